#include "script/sqlserver/sql_column_compare_texts.h"

#include "core/class_cast.h"
#include "core/run_control.h"
#include "core/trace_checkpoints.h"
#include "script/sqlserver/sql_script_manager.h"
#include "script/sqlserver/sql_svr_column_script.h"

TColumnCompareTexts DescribeColumnCompareTexts(TSQLScriptManager& Manager, TBasicObject* Column, TSelectForm Form)
{
    if (!Column) {
        return {};
    }
    LogCheckpoint(cpCompareText);
    std::unique_ptr<TSQLSvrScript> script = Manager.CreateObjectScript(Column, skColumn);
    auto* column = ClassCast<TSQLSvrColumnScript>(script.get());
    if (!column) {
        return {};
    }
    TColumnCompareTexts texts;
    texts.DataType = column->DescribeDataType(false);
    if (Form != TSelectForm::None) {
        column->WithBrackets = true;
        // The select form casts what the data compare cannot read as it is;
        // the raw form is the bare name.
        texts.Select = column->DescribeColName(Form == TSelectForm::Select);
    }
    return texts;
}

#pragma once

#include "script/base_script.h"
#include "script/dialect_manager.h"
#include "script/oracle_mysql/mysql_script_manager.h"

#include <memory>

class TBaseList;

// The Oracle script manager: an Oracle script has no transaction frame, so
// its transaction writers give nothing.
class TOracleScriptManager : public TDialectScriptManager {
    Q_GADGET

public:
    // Throws EScriptError when the source schema is not an Oracle schema.
    TOracleScriptManager(TSchema* SourceSchema, TSchema* TargetSchema, bool DetectSource);
    ~TOracleScriptManager() override;

    QString Describe_Start() override;
    QString Describe_End() override;
    QString Describe_Start_Trans(bool ChangeState) override;
    QString Describe_End_Trans(bool TheLast, bool ChangeState) override;
    QString Describe_Top_Running_Trans(bool ChangeState) override;

    TBaseList* SourceSBList() const { return FSourceSBList.get(); }
    TBaseList* TargetSBList() const { return FTargetSBList.get(); }

private:
    std::unique_ptr<TBaseList> FSourceSBList;
    std::unique_ptr<TBaseList> FTargetSBList;
};

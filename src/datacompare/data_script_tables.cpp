#include "datacompare/data_script_tables.h"

#include "project/dc_project.h"
#include "project/dc_tables.h"

TDCTable* DataScriptMapping(TBaseProject* Project, int Index)
{
    auto* project = dynamic_cast<TDataCompareProject*>(Project);
    const TDC_Tables* tables = project ? project->MappedTables() : nullptr;
    if (!tables || Index < 0 || Index >= tables->Count()) {
        return nullptr;
    }
    return tables->GetItem(Index);
}

TBaseList* DataScriptResults(TBaseProject* Project)
{
    auto* project = dynamic_cast<TDataCompareProject*>(Project);
    return project ? project->DataCompareResults() : nullptr;
}

TBaseSchema* DataScriptSchema(TBaseProject* Project, bool Source)
{
    auto* project = dynamic_cast<TDataCompareProject*>(Project);
    if (!project) {
        return nullptr;
    }
    return Source ? project->SourceDataSchema() : project->TargetDataSchema();
}

void DataScriptTargetName(const TDCTable& Table, QString& Owner, QString& Name)
{
    Owner = Table.TgtOwner;
    Name = Table.TgtTable;
}

TDataScriptTable DescribeDataScriptTable(TDCTable& Table, bool RecalcPositions)
{
    if (RecalcPositions) {
        Table.CalcIndexCols(true);
    }
    TDataScriptTable result;
    result.TgtTable = Table.TgtTable;
    result.TgtOwner = Table.TgtOwner;
    const TDC_Columns* columns = Table.MappedCols();
    int position = 0;
    for (int k = 0; columns && k < columns->Count(); ++k) {
        const TDCColumn* column = columns->GetItem(k);
        TDataScriptColumn info;
        info.Column = column;
        info.TgtCol = column->TgtCol;
        info.Active = column->Active();
        info.Scriptable = info.Active && !column->FTgtNotScriptable;
        info.TgtIdentity = column->fIsTgtIdentity;
        info.TgtClr = column->FIsTgtClr;
        if (info.Active && column->SrcOC && column->TgtOC) {
            info.Compare = position++;
            info.Value = position++;
        } else if (info.Active || column->IndexPos > 0) {
            info.Compare = position;
            info.Value = position++;
        }
        result.Columns.push_back(info);
    }
    // The key columns are copies: they are found among the mapped columns
    // by their names.
    const TDC_Columns* keys = Table.IndexCols();
    for (int n = 0; keys && n < keys->Count(); ++n) {
        const TDCColumn* key = keys->GetItem(n);
        for (const TDataScriptColumn& info : result.Columns) {
            if (info.Column->SrcCol == key->SrcCol && info.Column->TgtCol == key->TgtCol) {
                result.Keys.push_back({info.Column, info.TgtCol, info.TgtClr, info.Value});
                break;
            }
        }
    }
    return result;
}

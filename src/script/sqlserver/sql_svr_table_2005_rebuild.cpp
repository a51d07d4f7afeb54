// The rebuild of a SQL Server 2005-and-later table: through a temporary
// table that takes the table's name once the rows are in it, or, where the
// new table cannot be made under another name and renamed (a memory-
// optimised new table, a system-versioned old one), by copying the rows out
// into a plain temporary table and back into the new table.
//
// Either way a table that holds rows is dropped only in a batch that first
// compares its row count with the copy's and stops the script on a
// difference: the old table after the copy, and on the copy-back path the
// temporary table after the copy back, when it holds the only other copy.

#include "script/sqlserver/sql_svr_table_script.h"

#include "core/format_invariant.h"
#include "core/scoped_value.h"
#include "model/sqlserver/sql_tables.h"
#include "script/script_manager.h"

namespace {

const TSQL2008Table* As2008(const TSQLTable* Table)
{
    return dynamic_cast<const TSQL2008Table*>(Table);
}

bool IsMemoryTable(const TSQLTable* Table)
{
    const TSQL2008Table* table = As2008(Table);
    return table && table->IsMemoryOpt;
}

bool IsVersioned(const TSQLTable* Table)
{
    const TSQL2008Table* table = As2008(Table);
    return table && table->TemporalType == 2;
}

} // namespace

bool TSQLSvr2005TableScript::DescribeAsReCreate(TSQLTable* TargetTable)
{
    SourceIsMem = false;
    TargetIsMem = false;
    ClearAllScript();
    TSQLTable* table = Table();
    if (!table) {
        return false;
    }
    SourceIsMem = IsMemoryTable(table);
    TargetIsMem = IsMemoryTable(TargetTable);
    if (SourceIsMem || TargetIsMem) {
        SetIsMemType(IsMemType() + 1);
    }
    const bool inlined = WritesInline(*table);
    if (SourceIsMem || IsVersioned(TargetTable)) {
        return DescribeReCreateCopyBack(table, TargetTable);
    }

    TempTableName = GenRecreateTableName(table->Name());
    FDoingReCreate = true;
    QString permanentName;
    {
        TScopedValue<QString> permanent(TempTableName, QString());
        permanentName = ObjectScriptName(table);
    }
    if (ShowHints) {
        AddStr(QStringLiteral("-- Table Structure"), teNo);
    }
    DoShowPrint(QStringLiteral("Rebuilding ") + permanentName + QStringLiteral(" using Temp Table ") + TempTableName,
                true);
    AddStr(DescribeName(5, true), teNo);
    {
        TScopedValue<bool> tempDefaults(FTempDefaultNames, true);
        if (TargetIsAzure()) {
            // Here the bindings of the columns follow the replacement of
            // the old table, when the temporary name is gone: they name
            // the table.
            TScopedValue<QString> own(TempTableName, QString());
            DescribeCols(table, false);
        } else {
            DescribeCols(table, false);
        }
    }
    DescribePeriod();
    if (inlined) {
        FUseTempName = true;
        GenerateInlineConstraints = true;
        DescribeInlineIndexes();
        DescribeNeededInlineConstraints();
    }
    DescribeTableEnd();
    if (!TargetIsAzure()) {
        // The defaults and rules bound to the new table follow its CREATE
        // TABLE.
        AddStrs(FPostScript, teNone);
        FPostScript.Clear();
    }
    CopyTableData(table, true);
    ReplaceOldTable(table, TargetTable);
    if (inlined) {
        AddStrs(FPostScript, teNone);
        FPostScript.Clear();
        DescribeNonInlineIndexes();
        AddStrs(FIndexes, teNone);
    } else {
        if (DescribeIndexes()) {
            AddStrs(FIndexes, teNone);
        }
        if (DescribeConstraints()) {
            AddStrs(FConstraints, teNone);
        }
        FConstraints.Clear();
    }
    DescribeTableProperties(false);
    if (DescribeCheckConstraints()) {
        AddStrs(FConstraints, teNone);
    }
    if (GenScriptAs != 2006) {
        DescribeChangeTracking(false, false);
    }
    DescribeFKs();
    DescribeFTIWithDepend();
    // The rebuild's copy and checks were written for one transaction
    // state; the steps above (a full-text child) must not change it.
    if (FScriptMgr) {
        FScriptMgr->StopTransaction = SourceIsMem || TargetIsMem;
    }
    return true;
}

bool TSQLSvr2005TableScript::DescribeReCreateCopyBack(TSQLTable* Table, TSQLTable* TargetTable)
{
    TempTableName = GenRecreateTableName(Table->Name());
    FDoingReCreate = true;
    QString permanentName;
    {
        TScopedValue<QString> permanent(TempTableName, QString());
        permanentName = ObjectScriptName(Table);
    }
    const QString temporaryName = ObjectScriptName(Table);
    if (ShowHints) {
        AddStr(QStringLiteral("-- Table Structure"), teNo);
    }
    DoShowPrint(QStringLiteral("Rebuilding ") + permanentName + QStringLiteral(" using Temp Table ") + TempTableName,
                true);
    // A plain table for the rows: no period, no keys, no storage options.
    AddStr(DescribeName(5, true), teNo);
    DescribeCols(Table, true);
    AddStr(QStringLiteral(")"), teNo);
    AddGo(nullptr);
    if (!TargetIsAzure()) {
        AddStrs(FPostScript, teNone);
        FPostScript.Clear();
    }
    CopyTableData(Table, true);

    const QString savedTemp = TempTableName;
    TempTableName.clear();
    if (TargetTable) {
        if (TargetIsMem) {
            KeepOutOfTransaction();
        }
        const auto* versioned = As2008(TargetTable);
        if (IsVersioned(TargetTable)) {
            DescribeStopVersioning(TargetTable, Table, true);
            if (!versioned->HistoryTableName.isEmpty()) {
                AlertHistoryKept(*TargetTable, OwnerQualifiedName(versioned->HistoryTableOwner,
                                                                  versioned->HistoryTableName));
            }
        }
        QString oldName;
        {
            TScopedValue<bool> withOwner(FOverrideNoOwner, true);
            oldName = ObjectUnmappedName(TargetTable);
        }
        DoShowPrint(FormatInvariant(QStringLiteral("Dropping Table %s"), ObjectPrintName(TargetTable)), true);
        AddCheckedStatement(oldName, TargetIsMem, temporaryName, false,
                            {FormatInvariant(QStringLiteral("DROP TABLE %s"), oldName)});
    }

    AddStr(DescribeName(Table->HasColumns() ? 0 : 4, true), teNo);
    DescribeCols(Table, false);
    DescribePeriod();
    GenerateInlineConstraints = true;
    DescribeInlineIndexes();
    DescribeNeededInlineConstraints();
    DescribeTableEnd();

    TempTableName = savedTemp;
    RemoveTemporalInsertColumns();
    CopyTableData(Table, false);
    // The temporary table holds the only other copy of the rows: it goes
    // only once the new table holds as many, under the name it was made.
    TempTableName.clear();
    AddCheckedStatement(temporaryName, false, permanentName, SourceIsMem,
                        {FormatInvariant(QStringLiteral("DROP TABLE %s"), temporaryName)});

    if (DescribeNonInlineIndexes()) {
        AddStrs(FIndexes, teNone);
    }
    if (DescribeCheckConstraints()) {
        AddStrs(FConstraints, teNone);
    }
    if (GenScriptAs != 2006) {
        DescribeChangeTracking(false, false);
    }
    DescribeFKs();
    DescribeFTIWithDepend();
    if (FScriptMgr) {
        FScriptMgr->StopTransaction = SourceIsMem || TargetIsMem;
    }
    return true;
}

// The rebuild of a SQL Server table through a temporary table at the
// 7.0/2000 level: the new table under a temporary name, the copy of the old
// rows, the checked drop of the old table, the renames, and then the
// indexes, constraints and foreign keys.
//
// A rebuild must never lose rows: the old table is dropped only in a batch
// that counts the rows of both tables first. @@ERROR cannot prove the copy
// across batches (every statement in between resets it), and without
// XACT_ABORT a failed INSERT leaves the transaction open.

#include "script/sqlserver/sql_svr_table_script.h"

#include "core/format_invariant.h"
#include "core/scoped_value.h"
#include "model/alert_list.h"
#include "model/base_list.h"
#include "model/sqlserver/sql_tables.h"
#include "script/depender.h"
#include "script/sqlserver/sql_svr_names.h"

#include <vector>

namespace {

const QString NoColumnsComment = QStringLiteral("-- No matching columns found to copy from target");

// The mapping entries that take part in a copy: period columns only when
// the copy goes into the temporary table from a memory-optimised source.
std::vector<const TInsertColumn*> CopiedColumns(const TBaseList* Columns, bool WithPeriods)
{
    std::vector<const TInsertColumn*> result;
    for (int i = 0; Columns && i < Columns->Count(); ++i) {
        const auto* entry = Columns->ItemAs<TInsertColumn>(i);
        if (entry && (!entry->TemporalType || WithPeriods)) {
            result.push_back(entry);
        }
    }
    return result;
}

bool AnyIdentity(const TBaseList* Columns)
{
    for (int i = 0; Columns && i < Columns->Count(); ++i) {
        const auto* entry = Columns->ItemAs<TInsertColumn>(i);
        if (entry && entry->HasIdentity) {
            return true;
        }
    }
    return false;
}

QString CountOf(const QString& Name, bool MemoryOptimised)
{
    // A memory-optimised table is read under snapshot isolation.
    return FormatInvariant(QStringLiteral("(SELECT COUNT_BIG(*) FROM %s%s)"), Name,
                           MemoryOptimised ? QStringLiteral(" WITH (SNAPSHOT)") : QString());
}

} // namespace

bool TSQLSvrTableScript::DescribeAsReCreate(TSQLTable* TargetTable)
{
    ClearAllScript();
    TSQLTable* table = Table();
    if (!table) {
        return false;
    }
    TempTableName = GenRecreateTableName(table->Name());
    FDoingReCreate = true;
    QString permanentName;
    {
        TScopedValue<QString> permanent(TempTableName, QString());
        permanentName = ObjectScriptName(table);
    }
    DoShowPrint(QStringLiteral("Generate ") + TempTableName + QStringLiteral(" to Recreate ") + permanentName, true);
    AddStr(DescribeName(5, true), teNo);
    {
        TScopedValue<bool> tempDefaults(FTempDefaultNames, true);
        DescribeCols(table, false);
    }
    AddRow(QStringLiteral(")"));
    // The defaults and rules bound to the new table follow its CREATE TABLE.
    AddStrs(FPostScript, teNone);
    FPostScript.Clear();
    CopyTableData(table, true);
    ReplaceOldTable(table, TargetTable);
    if (DescribeIndexes()) {
        AddStrs(FIndexes, teNone);
    }
    if (DescribeConstraints()) {
        AddStrs(FConstraints, teNone);
    }
    if (DescribeCheckConstraints()) {
        AddStrs(FConstraints, teNone);
    }
    DescribeFKs();
    return true;
}

bool TSQLSvrTableScript::CopyTableData(TSQLTable* Table, bool IntoTemp)
{
    const std::vector<const TInsertColumn*> copied = CopiedColumns(FInsertColumns, IntoTemp && SourceIsMem);
    if (copied.empty()) {
        // With nothing to copy the new table stays empty; the checked drop
        // keeps an old table that holds rows.
        FScript.Add(NoColumnsComment);
        return true;
    }
    const QString tempName = TempTableName;
    TScopedValue<QString> restore(TempTableName, tempName);
    QString permanentName;
    {
        TScopedValue<QString> permanent(TempTableName, QString());
        permanentName = ObjectScriptName(Table);
    }
    const QString temporaryName = ObjectScriptName(Table);
    const QString receiving = IntoTemp ? temporaryName : permanentName;
    const QString giving = IntoTemp ? permanentName : temporaryName;

    QStringList names;
    QStringList values;
    for (const TInsertColumn* entry : copied) {
        names << QuoteName(entry->SourceName);
        QString value = !entry->IsTargetDefined         ? QStringLiteral("NULL")
                        : !entry->CastValue.isEmpty() ? entry->CastValue
                                                      : entry->TargetName;
        // An expression stands in the statement as it is; a batch
        // separator row inside it would split the copy.
        RefuseBatchBreak(QStringLiteral("\n") + value);
        values << value;
    }

    const int ifRow = FScript.Count();
    FScript.Add(RebuildInTransaction() ? QStringLiteral("IF (@@TRANCOUNT > 0) AND (@@ERROR = 0)")
                                       : QStringLiteral("IF (@@ERROR = 0)"));
    FScript.Add(FormatInvariant(QStringLiteral("INSERT INTO %s"), receiving));
    AddStr(FormatInvariant(QStringLiteral("%s%s(%s)"), ISpaces(), ISpaces(), names.join(QStringLiteral(", "))),
           teNo);
    AddStr(QStringLiteral("SELECT ") + values.join(QStringLiteral(", ")), teNo);
    const bool snapshot = TargetIsMem && IntoTemp;
    AddStr(FormatInvariant(snapshot ? QStringLiteral("%sFROM %s WITH (SNAPSHOT)") : QStringLiteral("%sFROM %s"),
                           ISpaces(), giving),
           teGO);
    if (AnyIdentity(FInsertColumns)) {
        if (WithGO) {
            FScript.Insert(ifRow, QStringLiteral("GO"));
        }
        FScript.Insert(ifRow, FormatInvariant(QStringLiteral("SET IDENTITY_INSERT %s ON"), receiving));
        AddStr(FormatInvariant(QStringLiteral("SET IDENTITY_INSERT %s OFF"), receiving), teGO);
        if (!TargetIsAzure() && !SourceIsMem) {
            // The receiving table continues after the giving table's
            // identity, which may lie beyond its highest row left after
            // deletes: identity values once handed out are not reused. A
            // seed already further along (its own rows) is kept.
            const QString into = Literal(receiving);
            AddStr(QStringLiteral("DECLARE @SeedVal bigint"), teNo);
            AddStr(FormatInvariant(QStringLiteral("SELECT @SeedVal = IDENT_CURRENT(%s)"), Literal(giving)), teNo);
            AddStr(FormatInvariant(QStringLiteral("IF @SeedVal IS NOT NULL AND ((IDENT_INCR(%s) > 0 AND @SeedVal > "
                                                  "IDENT_CURRENT(%s))"),
                                   into, into),
                   teNo);
            AddStr(FormatInvariant(QStringLiteral("   OR (IDENT_INCR(%s) < 0 AND @SeedVal < IDENT_CURRENT(%s)))"), into,
                                   into),
                   teNo);
            AddStr(FormatInvariant(QStringLiteral("   DBCC CHECKIDENT(%s, RESEED, @SeedVal)"), into), teGO);
        }
    }
    return true;
}

bool TSQLSvrTableScript::RebuildInTransaction() const
{
    return TransActive() && !SourceIsMem && !TargetIsMem;
}

void TSQLSvrTableScript::AlertHistoryKept(const TBaseObject& Old, const QString& HistoryName)
{
    AddAlert(esWarning, QStringLiteral("History Table Kept"),
             FormatInvariant(QStringLiteral("Table %s is rebuilt with its system versioning switched off. Its history "
                                            "table %s is not dropped and keeps its rows; a rebuilt table that names "
                                            "it as its history table again needs columns that match it."),
                             Old.DisplayName(), HistoryName),
             -1, Old.DisplayName(), false);
}

void TSQLSvrTableScript::AddCheckedStatement(const QString& OldName, const QString& NewName,
                                             const QStringList& Statement)
{
    AddCheckedStatement(OldName, TargetIsMem, NewName, SourceIsMem, Statement);
}

void TSQLSvrTableScript::AddCheckedStatement(const QString& OldName, bool OldIsMem, const QString& NewName,
                                             bool NewIsMem, const QStringList& Statement)
{
    // Inside the transaction, a transaction that is gone means the copy is
    // gone; outside it (a memory-optimised table on either side) the
    // counts alone decide.
    const bool inTransaction = RebuildInTransaction();
    const bool copied = !CopiedColumns(FInsertColumns, SourceIsMem).empty();
    // The count statement is reached only when the new table exists, so a
    // missing table cannot end the batch before the stop.
    AddStr(FormatInvariant(QStringLiteral("IF %sOBJECT_ID(%s, N'U') IS NOT NULL"),
                           inTransaction ? QStringLiteral("(@@TRANCOUNT > 0) AND ") : QString(), Literal(NewName)),
           teNo);
    AddStr(FormatInvariant(QStringLiteral("   IF %s = %s"), CountOf(OldName, OldIsMem), CountOf(NewName, NewIsMem)),
           teNo);
    for (const QString& line : Statement) {
        AddStr(QStringLiteral("      ") + line, teNo);
    }
    AddStr(FormatInvariant(QStringLiteral("IF OBJECT_ID(%s, N'U') IS NOT NULL"), Literal(OldName)), teNo);
    AddStr(QStringLiteral("BEGIN"), teNo);
    const QString message =
        copied ? QStringLiteral("Table %s was not dropped: its rows are not all in %s, or the drop failed. "
                                "The script stops here.")
               : QStringLiteral("Table %s was not dropped: it holds rows and none of its columns can be copied to "
                                "%s, or the drop failed. The script stops here.");
    AddStr(FormatInvariant(QStringLiteral("   RAISERROR(%s, 16, 1, %s, %s)"), Literal(message), Literal(OldName),
                           Literal(NewName)),
           teNo);
    AddStr(QStringLiteral("   SET NOEXEC ON"), teNo);
    AddStr(QStringLiteral("END"), teGO);
}

bool TSQLSvrTableScript::ReplaceOldTable(TSQLTable* Table, TSQLTable* TargetTable)
{
    const QString tempName = TempTableName;
    TempTableName.clear();
    // Without the old table the rebuilt one stands for it: both carry the
    // table's name.
    TSQLTable* old = TargetTable ? TargetTable : Table;
    QString oldName;
    {
        TScopedValue<bool> withOwner(FOverrideNoOwner, true);
        oldName = ObjectUnmappedName(old);
    }
    QString newName;
    {
        TScopedValue<QString> temporary(TempTableName, tempName);
        newName = ObjectScriptName(Table);
    }

    if (TransActive() && TargetIsMem) {
        AddStr(QStringLiteral("-- Memory optimized tables must be outside of transactions"), teNo);
        AddStr(DescribeTestError(false), teNo);
    }
    QStringList statement;
    const auto* versioned = dynamic_cast<const TSQL2008Table*>(old);
    if (versioned && versioned->TemporalType == 2) {
        // The versioning switch waits for the same proof as the drop of the
        // table. The history table is the only copy of the old versions of
        // the rows: it stays, and the user is told.
        statement << QStringLiteral("BEGIN")
                  << FormatInvariant(QStringLiteral("   ALTER TABLE %s SET (SYSTEM_VERSIONING = OFF)"),
                                     ObjectScriptName(old));
        if (!versioned->HistoryTableName.isEmpty()) {
            AlertHistoryKept(*old, SqlSvrBracketed(versioned->HistoryTableOwner) + u'.' +
                                       SqlSvrBracketed(versioned->HistoryTableName));
        }
        statement << QStringLiteral("   IF (@@ERROR = 0)")
                  << FormatInvariant(QStringLiteral("      DROP TABLE %s"), oldName) << QStringLiteral("END");
    } else {
        statement << FormatInvariant(QStringLiteral("DROP TABLE %s"), oldName);
    }
    AddCheckedStatement(oldName, newName, statement);

    AddStr(FormatInvariant(QStringLiteral("exec sp_rename %s, %s"), Literal(newName), Literal(Table->Name())), teGO);
    const QString tableName = ObjectScriptName(Table);
    while (const TTempConstraint* entry = GetNextTempConstraint()) {
        if (entry->CType == 3 || entry->CType == 4) {
            // A default or check constraint belongs to the table's schema,
            // not to the table: it is named with the schema as the table is.
            QString defaultName;
            {
                TScopedValue<QString> named(TempTableName, entry->TempName);
                defaultName = ObjectScriptName(Table);
            }
            AddStr(FormatInvariant(QStringLiteral("exec sp_rename %s, %s, N'OBJECT'"), Literal(defaultName),
                                   Literal(entry->Original)),
                   teGO);
        } else {
            AddStr(FormatInvariant(QStringLiteral("exec sp_rename %s, %s, N'INDEX'"),
                                   Literal(tableName + u'.' + SqlSvrBracketed(entry->TempName)),
                                   Literal(entry->Original)),
                   teGO);
        }
        DeleteNextTempConstraint();
    }
    return true;
}

void TSQLSvrTableScript::RemoveTemporalInsertColumns()
{
    if (!FInsertColumns || FInsertColumns->Count() == 0) {
        FScript.Add(NoColumnsComment);
        return;
    }
    for (int i = FInsertColumns->Count() - 1; i >= 0; --i) {
        const auto* entry = FInsertColumns->ItemAs<TInsertColumn>(i);
        if (entry && entry->TemporalType) {
            FInsertColumns->Delete(i);
        }
    }
}

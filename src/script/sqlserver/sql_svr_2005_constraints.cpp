// The constraint definitions of SQL Server 2005 and later: unique and check
// constraints inline or as statements, the embedded keys and constraints
// of table types and inline-only tables, and the 2008 constraint list.

#include "script/sqlserver/sql_svr_2005_definitions.h"

#include "core/format_invariant.h"
#include "core/text_routines.h"
#include "model/base_list.h"
#include "model/constraint.h"
#include "model/index.h"
#include "model/sqlserver/sql_tables.h"
#include "project/options/compare_options.h"
#include "project/options/options.h"
#include "project/options/table_options.h"
#include "script/sqlserver/sql_svr_script.h"

namespace {

// Builds the T-SQL text for unique and check constraints, either as rows inside a CREATE TABLE
// body or as separate ALTER TABLE statements, and gathers a table's embedded keys and constraint
// lists. DescribeConstraint is the entry point: it hands each constraint to UniqueConstraint or
// CheckConstraint. Those put inline rows into the script's ttStd list through AddInlineRow, and
// put statements into S.FConstraints with a GO after each. DisableCheck adds a NOCHECK statement
// for checks that end up disabled, into ttPost for inline checks or after the ADD in FConstraints.
// DescribeEmbeddedConstraints and DescribeEmbeddedPK take items from the scripted table and
// produce inline rows. Describe2008Constraints passes ForceInline off, so it produces statements
// unless GenerateInlineConstraints is set.
const QString CRLF = QStringLiteral("\r\n");

// Reads one boolean member of the table options through a member pointer; with no options or no
// table options the flag counts as off, so nothing is ignored.
bool TableOption(const TSQLSvrScript& S, bool TBaseTableOptions::*Flag)
{
    const TBaseTableOptions* table = S.Options() ? S.Options()->GetTableOptions() : nullptr;
    return table && table->*Flag;
}

// Only compare options of the SQL Server kind carry this flag; any other kind, or none, leaves the
// lock options scripted.
bool IgnoringPageAndRowLocks(const TSQLSvrScript& S)
{
    const auto* compare =
        S.Options() ? dynamic_cast<const TSQLSvrCompareOptions*>(S.Options()->GetCompareOptions()) : nullptr;
    return compare && compare->IgnorePageLock_andRowLock;
}

// A disabled check is disabled again after its creation unless its trust
// state is to be left alone.
bool WillDisable(const TConstraint& CItem)
{
    return CItem.Disabled && CItem.ForceTrusted != -1;
}

} // namespace

// ---------------------------------------------------------------------------
// One constraint

QString TSQLSvr2005Definitions::DescribeConstraint(TConstraint* CItem, const QString& SourceName,
                                                   const QString& SourceOwner, bool ForceInline, bool ClearList)
{
    // A false ForceInline is only a default: GenerateInlineConstraints can still turn inline
    // output on, but a true argument is never turned off.
    if (!ForceInline) {
        ForceInline = S.GenerateInlineConstraints;
    }
    if (ClearList) {
        // Clearing comes before the null and wanted checks, so a call with ClearList set empties
        // FConstraints even when it then returns an empty string.
        S.FConstraints.Clear();
    }
    if (!CItem || !S.Want_IndexConstraints(true)) {
        return {};
    }
    const QString table = S.OwnerQualifiedName(SourceOwner, SourceName);
    const QString owner = S.MapName(SourceOwner, true);
    QString result;
    // Only unique and check types are handled; any other type yields an empty string but still
    // resets the set mode below.
    if (CItem->ConstraintType == ctUnique) {
        result = UniqueConstraint(*CItem, table, owner, ForceInline);
    } else if (CItem->ConstraintType == ctCheck) {
        result = CheckConstraint(*CItem, table, owner, ForceInline);
    }
    // The set mode goes back to ttStd after every call that gets past the checks, including calls
    // that produce nothing.
    S.CurrentSetMode = ttStd;
    return result;
}

QString TSQLSvr2005Definitions::UniqueConstraint(const TConstraint& CItem, const QString& Table,
                                                 const QString& MappedOwner, bool ForceInline)
{
    // A name is written only when the script neither suppresses constraint names nor has them
    // turned off by option; with FUseTempName it is replaced by a temporary one built from the
    // table and the original name.
    const bool named = !S.FNoNameConstraint && S.Want_IndConsNames();
    QString name = CItem.ConstraintName;
    if (named && S.FUseTempName) {
        name = S.NewTempConstraint(Table, CItem.ConstraintName, 0);
    }
    QString text;
    if (ForceInline) {
        text = S.ISpaces();
    } else {
        // In statement form, an existence guard, when one is returned for the possibly temporary
        // name, goes on its own line before the ALTER TABLE.
        text = S.DescribeIfExists(name, true, 2, MappedOwner);
        if (!text.isEmpty()) {
            text += CRLF;
        }
        text += FormatInvariant(QStringLiteral("ALTER TABLE %s ADD "), Table);
    }
    if (named) {
        text += FormatInvariant(QStringLiteral("CONSTRAINT %s "), S.QuoteName(name));
    }
    text += CItem.IsClustered ? QStringLiteral("UNIQUE CLUSTERED ") : QStringLiteral("UNIQUE NONCLUSTERED ");
    text += u'(' + S.KeyColumns(CItem) + QStringLiteral(") ") + ConstraintOptions(CItem);
    const QString group = CItem.ConstraintGroup();
    // The filegroup clause is left out when GenScriptAs is 2006, when constraints are generated
    // inline, when filegroups are ignored, or when the constraint names no group; a partition
    // column turns it into ON group (column).
    if (S.GenScriptAs != 2006 && !S.GenerateInlineConstraints &&
        !TableOption(S, &TBaseTableOptions::IgnoreFileGroups) && !group.isEmpty()) {
        if (!CItem.PartitionCol.isEmpty()) {
            text += FormatInvariant(QStringLiteral("ON %s (%s) "), S.QuoteName(group), S.QuoteName(CItem.PartitionCol));
        } else {
            text += FormatInvariant(QStringLiteral("ON %s "), S.QuoteName(group));
        }
    }
    // Each clause ends in a blank; the statement ends at its last clause.
    text = TrimmedRight(text);
    // Inline rows join the CREATE TABLE body, with a comma added to the previous row; statements
    // go to FConstraints followed by a GO.
    if (ForceInline) {
        AddInlineRow(text);
    } else {
        S.FConstraints.Add(text);
        S.AddGo(&S.FConstraints);
    }
    return text;
}

QString TSQLSvr2005Definitions::ConstraintOptions(const TConstraint& CItem) const
{
    // Fill factor, padding, lock and compression options are skipped when GenScriptAs is 2006;
    // STATISTICS_NORECOMPUTE is not.
    const bool azure = S.GenScriptAs == 2006;
    // Example: a fill factor of 80 with padding gives 'WITH (FILLFACTOR = 80, PAD_INDEX = ON) ',
    // ending in a blank like the other clauses; with no items the result is empty, so no empty
    // WITH () is written.
    QStringList items;
    if (!TableOption(S, &TBaseTableOptions::IgnoreFillFactors) && !azure) {
        // A fill factor of zero writes nothing.
        if (CItem.FillFactor != 0) {
            items << FormatInvariant(QStringLiteral("FILLFACTOR = %d"), CItem.FillFactor);
        }
        if (CItem.PadIndex) {
            items << QStringLiteral("PAD_INDEX = ON");
        }
    }
    if (!TableOption(S, &TBaseTableOptions::IgnoreSTATISTICS__NORECOMPUTE) && CItem.NoRecompute) {
        items << QStringLiteral("STATISTICS_NORECOMPUTE = ON");
    }
    if (!IgnoringPageAndRowLocks(S) && !azure) {
        // Only the OFF values of the lock options are written; allowed locks add no text.
        if (!CItem.AllowRowLocks) {
            items << QStringLiteral("ALLOW_ROW_LOCKS = OFF");
        }
        if (!CItem.AllowPageLocks) {
            items << QStringLiteral("ALLOW_PAGE_LOCKS = OFF");
        }
    }
    if (!TableOption(S, &TBaseTableOptions::IgnoreDataCompression) && !azure) {
        const QString compression = S.DescribeDataCompression(&CItem);
        if (!compression.isEmpty()) {
            items << compression;
        }
    }
    if (items.isEmpty()) {
        return {};
    }
    return QStringLiteral("WITH (") + items.join(QStringLiteral(", ")) + QStringLiteral(") ");
}

QString TSQLSvr2005Definitions::CheckConstraint(const TConstraint& CItem, const QString& Table,
                                                const QString& MappedOwner, bool ForceInline)
{
    S.RefuseBatchBreak(CItem.CheckClause);
    if (ForceInline) {
        // An inline check carries no name, unless the NOCHECK statement
        // that disables it afterwards must find it by its name (a table
        // type, which takes no names, cannot be altered afterwards). Made
        // beside the table it replaces, which holds that name in the same
        // schema, it takes a temporary one, renamed before the NOCHECK.
        QString row = S.ISpaces();
        QString name = CItem.ConstraintName;
        if (WillDisable(CItem) && !S.FNoNameConstraint) {
            if (S.FUseTempName) {
                name = S.NewTempConstraint(Table, CItem.ConstraintName, 4);
            }
            row += FormatInvariant(QStringLiteral("CONSTRAINT %s "), S.QuoteName(name));
        }
        row += QStringLiteral("CHECK ") + CItem.CheckClause;
        AddInlineRow(row);
        if (S.FUseTempName && S.GenScriptAs != 2006 && S.GenScriptAs != 2013 && CItem.InTable) {
            // The rows that follow come before the copy, on the new table
            // under its temporary name: the check is off while the old
            // rows, which it never checked, go in.
            DisableCheck(CItem, S.ObjectScriptName(CItem.InTable), name, MappedOwner, S.GetStringList(ttPost));
        } else {
            // Otherwise the NOCHECK names the given table and the constraint's own name, not any
            // temporary one, and still goes to ttPost so it comes after the CREATE TABLE.
            DisableCheck(CItem, Table, CItem.ConstraintName, MappedOwner, S.GetStringList(ttPost));
        }
        return row;
    }
    QString text = S.DescribeIfExists(CItem.ConstraintName, true, 22, MappedOwner);
    if (!text.isEmpty()) {
        text += CRLF;
    }
    text += FormatInvariant(QStringLiteral("ALTER TABLE %s "), Table);
    const bool ignoreNoCheck = TableOption(S, &TBaseTableOptions::IgnoreWithNOCHECK);
    // WITH NOCHECK is used for an untrusted check unless IgnoreWithNOCHECK is set and the check is
    // enabled, and always when ForceTrusted is -2. Example: untrusted, enabled, IgnoreWithNOCHECK
    // on gives plain ADD; the same check disabled gives WITH NOCHECK ADD.
    const bool noCheck = (CItem.NotTrusted && (CItem.Disabled || !ignoreNoCheck)) || CItem.ForceTrusted == -2;
    text += noCheck ? QStringLiteral("WITH NOCHECK ADD ") : QStringLiteral("ADD ");
    if (S.Want_IndConsNames()) {
        text += FormatInvariant(QStringLiteral("CONSTRAINT %s "), S.QuoteName(CItem.ConstraintName));
    }
    // NOT FOR REPLICATION is dropped when GenScriptAs is 2006 or 2013, or when replication
    // settings are ignored.
    const bool azure = S.GenScriptAs == 2006 || S.GenScriptAs == 2013;
    if (CItem.NotReplicated && !azure && !TableOption(S, &TBaseTableOptions::IgnoreReplicationSettings)) {
        text += QStringLiteral("CHECK NOT FOR REPLICATION ") + CItem.CheckClause;
    } else {
        text += QStringLiteral("CHECK ") + CItem.CheckClause;
    }
    S.FConstraints.Add(text);
    S.AddGo(&S.FConstraints);
    // The NOCHECK follows the ADD and its GO in the same list, so the check exists before it is
    // disabled.
    DisableCheck(CItem, Table, CItem.ConstraintName, MappedOwner, S.FConstraints);
    return text;
}

void TSQLSvr2005Definitions::DisableCheck(const TConstraint& CItem, const QString& Table, const QString& Name,
                                          const QString& MappedOwner, TStringList& List)
{
    // Only a disabled check whose trust state is not to be left alone gets a NOCHECK here.
    if (!WillDisable(CItem)) {
        return;
    }
    // The table's guard text is only tested for emptiness and then discarded; when it is
    // non-empty, the constraint's own guard is added instead.
    if (!S.DescribeIfExists(Table, false, 0, QString()).isEmpty()) {
        List.Add(S.DescribeIfExists(Name, false, 2, MappedOwner));
    }
    List.Add(FormatInvariant(QStringLiteral("ALTER TABLE %s NOCHECK CONSTRAINT %s"), Table, S.QuoteName(Name)));
    S.AddGo(&List);
}

void TSQLSvr2005Definitions::AddInlineRow(const QString& Row)
{
    // The previous last row gets its comma only when another row follows, so the final row of the
    // body carries none. Example: ['  a int'] plus '  b int' becomes ['  a int,', '  b int']. A
    // blank last row, or one already ending in a comma, is left unchanged.
    TStringList& list = S.GetStringList(ttStd);
    if (list.Count() > 0) {
        const int last = list.Count() - 1;
        const QString lastRow = TrimmedRight(list[last]);
        if (!lastRow.isEmpty() && !lastRow.endsWith(u',')) {
            list.Put(last, lastRow + u',');
        }
    }
    list.Add(Row);
}

// ---------------------------------------------------------------------------
// Embedded definitions

bool TSQLSvr2005Definitions::DescribeEmbeddedConstraints(bool& HasInlineConstraints)
{
    HasInlineConstraints = false;
    auto* table = dynamic_cast<TSQLTable*>(S.GetScriptObject());
    if (!table || !S.Want_IndexConstraints(true)) {
        return false;
    }
    // FIndexes is emptied whether or not any index is written.
    S.FIndexes.Clear();
    // Inline plain indexes exist from 2014 on (and on Azure V12).
    const bool plainIndexes = S.GenScriptAs == 2013 || S.GenScriptAs >= 2014;
    const TBaseList* indexes = table->Indexes();
    for (int i = 0; indexes && i < indexes->Count(); ++i) {
        auto* index = indexes->ItemAs<TIndex>(i);
        // Without plain-index support, indexes of type itIndex are skipped; all other index types
        // are still described inline.
        if (!index || (!plainIndexes && index->IndexType == itIndex)) {
            continue;
        }
        // Trailing blanks are trimmed first, so AddInlineRow's comma lands right after the text.
        const QString text = TrimmedRight(S.DescribeIndex(index, table->Name(), table->Owner(), true, 0, true));
        if (!text.isEmpty()) {
            AddInlineRow(text);
            HasInlineConstraints = true;
        }
    }
    // Constraints follow the indexes, regular ones before check constraints; each is embedded only
    // if its name is system-generated or inline generation is on.
    for (const TBaseList* list : {table->Constraints(), table->CheckConstraints()}) {
        const bool checks = list == table->CheckConstraints();
        for (int i = 0; list && i < list->Count(); ++i) {
            auto* constraint = list->ItemAs<TConstraint>(i);
            if (!constraint || !(constraint->SystemGeneratedName || S.GenerateInlineConstraints)) {
                continue;
            }
            // Checks and system-named constraints are forced inline; the rest pass false, which
            // DescribeConstraint turns inline from GenerateInlineConstraints. ClearList empties
            // FConstraints on every call.
            S.DescribeConstraint(constraint, table->Name(), table->Owner(),
                                 checks || constraint->SystemGeneratedName, true);
            // The flag is set even when DescribeConstraint wrote nothing, for example when the
            // type is neither unique nor check.
            HasInlineConstraints = true;
        }
    }
    return true;
}

bool TSQLSvr2005Definitions::DescribeEmbeddedPK(bool WithTemp, bool& HasInlineConstraints)
{
    HasInlineConstraints = false;
    auto* table = dynamic_cast<TSQLTable*>(S.GetScriptObject());
    if (!table) {
        return false;
    }
    const TBaseList* indexes = table->Indexes();
    TIndex* key = nullptr;
    // Only the first primary index found is used.
    for (int i = 0; indexes && i < indexes->Count() && !key; ++i) {
        auto* index = indexes->ItemAs<TIndex>(i);
        if (index && index->IndexType == itPrimary) {
            key = index;
        }
    }
    if (!key) {
        // A table without a primary key still counts as success, with HasInlineConstraints left
        // false.
        return true;
    }
    QString tableName = table->Name();
    // With WithTemp the key is written against the temporary table name, the original key name and
    // owner are kept in the script, and the temporary index gets a name from GenRecreateTableName.
    if (WithTemp) {
        S.OriginalPK = key->IndexName();
        S.OriginalPKOwner = table->Owner();
        S.TempIndexName = S.GenRecreateTableName(key->IndexName());
        tableName = S.TempTableName;
    }
    const QString text = TrimmedRight(S.DescribeIndex(key, tableName, table->Owner(), true, 1, false));
    if (!text.isEmpty()) {
        AddInlineRow(text);
        HasInlineConstraints = true;
    }
    return true;
}

bool TSQLSvr2005Definitions::Describe2008Constraints()
{
    auto* table = dynamic_cast<TSQL2008Table*>(S.GetScriptObject());
    if (!table || !S.Want_IndexConstraints(true)) {
        return false;
    }
    S.FConstraints.Clear();
    const bool fileStream = table->HasFileStream();
    const TBaseList* constraints = table->Constraints();
    for (int i = 0; constraints && i < constraints->Count(); ++i) {
        auto* constraint = constraints->ItemAs<TConstraint>(i);
        // A FILESTREAM table's unique constraints stand in its CREATE TABLE.
        if (!constraint || (fileStream && constraint->ConstraintType == ctUnique)) {
            continue;
        }
        // ForceInline is false and nothing is cleared, so statements accumulate in FConstraints
        // across the loop.
        S.DescribeConstraint(constraint, table->Name(), table->Owner(), false, false);
    }
    // Each insert goes to position 0, so they end up in reverse order: PRINT, GO, the hint
    // comment, then the constraints.
    if (S.FConstraints.Count() > 0) {
        if (S.ShowHints) {
            S.FConstraints.Insert(0, QStringLiteral("-- Constraints"));
        }
        if (S.ShowPrint) {
            S.FConstraints.Insert(0, QStringLiteral("GO"));
            S.FConstraints.Insert(0, QStringLiteral("PRINT ") +
                                         S.Literal(QStringLiteral("Creating Constraints for ") + table->DisplayName()));
        }
    }
    return true;
}

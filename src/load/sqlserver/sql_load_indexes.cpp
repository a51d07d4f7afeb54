/*
 * Loads the indexes, statistics and unique constraints of SQL Server 7.0/2000 tables and views
 * from one query whose rows each hold one key column. LoadIndexes walks the ordered rows alongside
 * the table list and then the view list, matching by object id. ReadIndex2000 and
 * ReadUniqueConstraint2000 build one object from the current row, and ReadKeyColumns2000 consumes
 * every row of that key, so each read leaves the query on the next key's first row. When a table
 * has a full-text index entry, that entry receives the name of the index marked as its full-text
 * key.
 */
#include "load/sqlserver/sql_load.h"

#include "core/format_invariant.h"
#include "load/db/db_query.h"
#include "load/sqlserver/sql_load_support.h"
#include "model/base_list.h"
#include "model/constraint_col.h"
#include "model/list_kind.h"
#include "model/sqlserver/sql_constraint.h"
#include "model/sqlserver/sql_fulltext.h"
#include "model/sqlserver/sql_index.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"
#include "model/views.h"

#include <exception>
#include <new>
#include <stdexcept>

namespace {

// Positions in the 7.0/2000 index query.
enum IndexColumn2000 {
    // This is the column order of IndexQuery2000's select list. RowInt and ReadText take these
    // values as field positions, so the enum has to change with the query.
    icID,
    icIndexName,
    icIndexType,
    icIsUnique,
    icIsClustered,
    icFillFactor,
    icPadIndex,
    icNoRecompute,
    icIgnoreDupKey,
    icFullTextKey,
    icStatistic,
    icFileGroup,
    icColName,
    icKeyNo,
    icSortDir,
    icObjectType
};

// Values of the IndexType column.
constexpr int PrimaryKeyRow = 0;
// The IndexType value 1, a plain index, has no constant. ReadIndex2000 treats anything but
// PrimaryKeyRow as itIndex, and LoadIndexes sends a table's UniqueConstraintRow rows to the
// constraint reader instead.
constexpr int UniqueConstraintRow = 2;
// Values of the objecttype column.
constexpr int TableRows = 0;
// The query orders by this column, so all table rows (0) come before all view rows (1).
constexpr int ViewRows = 1;

// A flag column counts as set only when it holds 1; NULL reads as 0.
bool FlagSet(const DbQuery& Query, int Index)
{
    return RowInt(Query, Index) == 1;
}

QString RowName(const DbQuery& Query)
{
    // A null name reads as empty rather than raising. ReadKeyColumns2000 compares these names to
    // tell where one key's rows end.
    const DbField Field = Query.Field(icIndexName);
    return Field.IsNull() ? QString() : Field.AsString();
}

// The full-text entry a table's full-text key names; nullptr when the
// owner is no table or has no full-text index.
TSQLFullTextIndex* FullTextEntryOf(TBaseObject& Owner)
{
    auto* Table = dynamic_cast<TSQLTable*>(&Owner);
    if (!Table || !Table->HasFullTextIndex())
        return nullptr;
    return Table->FullTextIndexes()->ItemAs<TSQLFullTextIndex>(0);
}

} // namespace

QStringList TSQLLoad::IndexQuery2000()
{
    // With system objects, system tables ('S') join the object types and the MS-shipped and
    // system-table filters are dropped.
    const bool SystemObjects = LoadSystemDatabases();
    // IndexType maps the status bits to 0, 1 or 2, matched by PrimaryKeyRow and
    // UniqueConstraintRow. The other Case columns turn status bits into the 0/1 values FlagSet
    // reads.
    QStringList Lines{
        QStringLiteral("Select sysobjects.id, sysindexes.name as IndexName,"),
        QStringLiteral("Case When (sysindexes.status & 2048) <> 0 Then 0 When (sysindexes.status & 4096) = 0 Then 1 "
                       "Else 2 End as IndexType,"),
        QStringLiteral("INDEXPROPERTY(sysindexes.id, sysindexes.name, 'IsUnique') as IsUnique,"),
        QStringLiteral("INDEXPROPERTY(sysindexes.id, sysindexes.name, 'IsClustered') as IsClustered,"),
        QStringLiteral("INDEXPROPERTY(sysindexes.id, sysindexes.name, 'IndexFillFactor') as IndexFillFactor,"),
        QStringLiteral("INDEXPROPERTY(sysindexes.id, sysindexes.name, 'IsPadIndex') as PadIndex,"),
        QStringLiteral("Case When (sysindexes.status & 0x1000000) = 0 Then 0 Else 1 End as NoRecompute,"),
        QStringLiteral("Case When (sysindexes.status & 0x1) = 0 Then 0 Else 1 End as IgnoreDupKey,"),
        QStringLiteral("INDEXPROPERTY(sysindexes.id, sysindexes.name, 'IsFulltextKey') as FullTextKey,"),
        QStringLiteral("INDEXPROPERTY(sysindexes.id, sysindexes.name, 'IsStatistics') as Statistic,"),
        QStringLiteral("sysfilegroups.groupname as FileGroup, syscolumns.name as colname, sysindexkeys.keyno,")};
    // 7.0 keeps no sort direction of a key column.
    Lines << (ServerVersion() == sv7
                  ? QStringLiteral("-1 as SortDir,")
                  : QStringLiteral("INDEXKEY_PROPERTY(sysobjects.id, sysindexes.indid, sysindexkeys.keyno, "
                                   "'IsDescending') as SortDir,"));
    // The Order By gives the layout LoadIndexes needs: tables before views, then object id, index
    // id and key position. One key's columns are therefore consecutive and in key order.
    Lines << QStringLiteral("Case When sysobjects.xtype in ('U', 'S') Then 0 Else 1 End as objecttype")
          << QStringLiteral("From dbo.sysindexes WITH (NOLOCK)") << QStringLiteral("Inner Join dbo.sysobjects WITH (NOLOCK)")
          << QStringLiteral("On sysindexes.id = sysobjects.id") << QStringLiteral("Inner Join dbo.sysindexkeys WITH (NOLOCK)")
          << QStringLiteral("On sysindexes.id = sysindexkeys.id and sysindexes.indid = sysindexkeys.indid")
          << QStringLiteral("Inner Join dbo.syscolumns WITH (NOLOCK)")
          << QStringLiteral("On sysobjects.id = syscolumns.id and sysindexkeys.colid = syscolumns.colid")
          << QStringLiteral("Inner Join dbo.sysfilegroups WITH (NOLOCK)")
          << QStringLiteral("On sysindexes.groupid = sysfilegroups.groupid");
    if (SystemObjects) {
        Lines << QStringLiteral("Where sysobjects.xtype In ('U', 'V','S')");
    } else {
        Lines << QStringLiteral("Where sysobjects.xtype In ('U', 'V') and sysobjects.status >= 0")
              << QStringLiteral("And OBJECTPROPERTY(sysobjects.id, 'IsMSShipped') = 0")
              << QStringLiteral("And OBJECTPROPERTY(sysobjects.id, 'IsSystemTable') = 0");
    }
    // Fake tables, automatic statistics and hypothetical indexes are filtered out for both object
    // kinds.
    Lines << QStringLiteral("And Case When sysobjects.xtype in ('U', 'S') Then OBJECTPROPERTY(sysobjects.id, "
                            "'TableIsFake') Else 0 End = 0")
          << QStringLiteral("And INDEXPROPERTY(sysindexes.id, sysindexes.name, 'IsAutoStatistics') = 0")
          << QStringLiteral("And INDEXPROPERTY(sysindexes.id, sysindexes.name, 'IsHypothetical') = 0")
          << QStringLiteral("Order By objecttype, sysobjects.id, sysindexes.indid, sysindexkeys.keyno");
    return Lines;
}

bool TSQLLoad::LoadIndexes()
{
    // Result turns false on cancellation or on error, and in either case the view pass is skipped.
    bool Result = true;
    try {
        TSQLSvrBaseSchema& Target = SQLSchema();
        const QStringList Lines = IndexQuery2000();
        DbQuery& Query = Q();
        const TQueryCloser Closer(Query);
        Query.Close();
        SetLines(Query, Lines);
        Query.Open();
        // RowInt reads a null as 0, so a null id or object kind is treated as 0.
        const auto RowID = [&Query] { return RowInt(Query, icID); };
        const auto RowKind = [&Query] { return RowInt(Query, icObjectType); };

        const TBaseList& Tables = *Target.Tables();
        // The walk needs Tables in rising ID order, as the query is: rows with a smaller id are
        // skipped. The RowKind test keeps the table phase from running into view rows.
        for (int Index = 0; Index < Tables.Count(); ++Index) {
            if (Index % 10 == 0 && CancelProcess(QStringLiteral("Loading Indexes"), Index, Tables.Count())) {
                Result = false;
                break;
            }
            if (Query.Eof())
                break;
            auto* Table = Tables.ItemAs<TBaseTable>(Index);
            if (!Table)
                continue;
            while (!Query.Eof() && RowKind() == TableRows && RowID() < Table->ID())
                Query.Next();
            // No Next() is needed here, because each reader consumes all rows of the key it
            // builds. The loop ends when the next row belongs to another object or kind.
            // UniqueConstraintRow rows become constraints; every other row becomes an index,
            // including primary keys and statistics.
            while (!Query.Eof() && RowKind() == TableRows && RowID() == Table->ID()) {
                if (RowInt(Query, icIndexType) == UniqueConstraintRow)
                    Table->Constraints()->Add(ReadUniqueConstraint2000(*Table));
                else
                    Table->Indexes()->Add(ReadIndex2000(*Table));
            }
        }

        // The view pass runs only when the table pass ended without cancellation and rows remain.
        // Table rows left over, from owners not in the list, are skipped first.
        if (Result && !Query.Eof()) {
            while (!Query.Eof() && RowKind() < ViewRows)
                Query.Next();
            const TBaseList& Views = *Target.Views();
            for (int Index = 0; Index < Views.Count(); ++Index) {
                if (Index % 10 == 0 && CancelProcess(QStringLiteral("Loading View Indexes"), Index, Views.Count())) {
                    Result = false;
                    break;
                }
                if (Query.Eof())
                    break;
                auto* View = Views.ItemAs<TBaseView>(Index);
                if (!View)
                    continue;
                while (!Query.Eof() && RowID() < View->ID())
                    Query.Next();
                // View rows never go to the constraint reader: any index type on a view becomes a
                // TSQLIndex.
                while (!Query.Eof() && RowID() == View->ID())
                    View->Indexes()->Add(ReadIndex2000(*View));
            }
        }
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception& Error) {
        // A cancelled load returns false without marking any list; only this error path marks
        // indexes and constraints incomplete.
        AddAlert(LoadFailureText(Error), esBad, QStringLiteral("Std Indexes"));
        // The owners past the failure lack their keys: the other side's are
        // not to be taken for ones this database dropped.
        if (Schema()) {
            Schema()->MarkListIncomplete(lkIndexes);
            Schema()->MarkListIncomplete(lkConstraints);
        }
        Result = false;
    }
    return Result;
}

std::unique_ptr<TSQLIndex> TSQLLoad::ReadIndex2000(TBaseObject& Owner)
{
    DbQuery& Query = Q();
    auto Index = std::make_unique<TSQLIndex>();
    // ID takes the row's sysobjects id, the owning object's id, not an index number.
    // ReadKeyColumns2000 pairs it with the index name to group the key's rows.
    Index->ID = RowInt(Query, icID);
    Index->SetIndexName(ReadText(Query, icIndexName, QString(), esBad,
                                 FormatInvariant(QStringLiteral("Index Name for an Index is Null for Table %s"),
                                                 Owner.Name())));
    // Only PrimaryKeyRow yields itPrimary. Types 1 and 2 both become itIndex, and type 2 reaches
    // here only for views.
    Index->IndexType = RowInt(Query, icIndexType) == PrimaryKeyRow ? itPrimary : itIndex;
    Index->IsPrimaryKey = Index->IndexType == itPrimary;
    Index->InTableView = &Owner;
    Index->Statistic = FlagSet(Query, icStatistic);
    // A statistics entry reads none of the option, fill factor, full-text key or file group
    // columns; it keeps the values a new TSQLIndex starts with.
    if (!Index->Statistic) {
        Index->IsUnique = FlagSet(Query, icIsUnique);
        Index->IsClustered = FlagSet(Query, icIsClustered);
        Index->PadIndex = FlagSet(Query, icPadIndex);
        Index->NoRecompute = FlagSet(Query, icNoRecompute);
        Index->IgnoreDupKey = FlagSet(Query, icIgnoreDupKey);
        Index->FillFactor = RowInt(Query, icFillFactor);
        // This affects only a table that has a full-text entry: that entry's UniqueIndex gets this
        // index's name.
        if (FlagSet(Query, icFullTextKey)) {
            if (TSQLFullTextIndex* FullText = FullTextEntryOf(Owner))
                FullText->UniqueIndex = Index->IndexName();
        }
        Index->SetIndexGroup(ReadText(Query, icFileGroup, QString(), esBad,
                                      FormatInvariant(QStringLiteral("Index Group is Null for Index %s for TableView %s"),
                                                      Index->IndexName(), Owner.Name())));
    }
    // This call advances the query past every row of the index, leaving it on the next key's first
    // row for the caller's loop.
    ReadKeyColumns2000(*Index, Index->ID, Index->IndexName(),
                       FormatInvariant(QStringLiteral("Index Constraint Column is Null for Table %s"), Owner.Name()));
    return Index;
}

std::unique_ptr<TSQL2000Constraint> TSQLLoad::ReadUniqueConstraint2000(TBaseTable& Table)
{
    DbQuery& Query = Q();
    auto Constraint = std::make_unique<TSQL2000Constraint>();
    Constraint->InTable = &Table;
    // A null id is reported at esBad and stored as -1. The key grouping below still uses the raw
    // row values.
    Constraint->ID = ReadInt(Query, icID, -1, esBad,
                             FormatInvariant(QStringLiteral("Constraint ID is Null for Table %s"), Table.Name()));
    Constraint->ConstraintName =
        ReadText(Query, icIndexName, QString(), esBad,
                 FormatInvariant(QStringLiteral("Constraint Name is Null for Table %s"), Table.Name()));
    Constraint->ConstraintType = ctUnique;
    Constraint->IsClustered = FlagSet(Query, icIsClustered);
    Constraint->FillFactor = RowInt(Query, icFillFactor);
    // These three flags are not in the query, so every constraint read here gets false.
    Constraint->NotTrusted = false;
    Constraint->NotReplicated = false;
    Constraint->Disabled = false;
    // The key's index options are real differences between two databases
    // and part of its script, as for an index.
    Constraint->PadIndex = FlagSet(Query, icPadIndex);
    Constraint->NoRecompute = FlagSet(Query, icNoRecompute);
    Constraint->IgnoreDupKey = FlagSet(Query, icIgnoreDupKey);
    if (FlagSet(Query, icFullTextKey)) {
        if (TSQLFullTextIndex* FullText = FullTextEntryOf(Table))
            FullText->UniqueIndex = RowName(Query);
    }
    Constraint->SetConstraintGroup(
        ReadText(Query, icFileGroup, QString(), esBad,
                 FormatInvariant(QStringLiteral("Constraint Group is Null for Constraint %s for Table %s"),
                                 Constraint->ConstraintName, Table.Name())));
    // The row id and RowName are passed, the same reads the Belongs test makes on later rows, so
    // the first row and its successors compare alike.
    ReadKeyColumns2000(*Constraint, RowInt(Query, icID), RowName(Query),
                       FormatInvariant(QStringLiteral("Constraint Column Name is Null in Constraint %s for Table %s"),
                                       Constraint->ConstraintName, Table.Name()));
    return Constraint;
}

void TSQLLoad::ReadKeyColumns2000(TConstraintObject& Key, int ObjectID, const QString& Name,
                                  const QString& NullColumnMsg)
{
    // Callers must call this with a current row: the do loop reads the first row without an Eof
    // check.
    DbQuery& Query = Q();
    // Belongs is false at the end of data, or once the id or the index name changes. Example: rows
    // (7, PK_A, a), (7, PK_A, b), (7, IX_B, c) give PK_A columns a and b and stop on the IX_B row.
    const auto Belongs = [&] { return !Query.Eof() && RowInt(Query, icID) == ObjectID && RowName(Query) == Name; };
    // The first row always belongs to the key being read; the loop ends on
    // the first row of the next one.
    do {
        auto Column = std::make_unique<TConstraintCol>();
        Column->SetColName(ReadText(Query, icColName, QString(), esBad, NullColumnMsg));
        Column->SetColPos(RowInt(Query, icKeyNo));
        const int SortDir = RowInt(Query, icSortDir);
        // -1 is the 7.0 constant from the query and gives sdNA. Any other nonzero value is
        // descending, and 0, or a null read as 0, is ascending.
        Column->SortDir = SortDir == -1 ? sdNA : SortDir != 0 ? sdDesc : sdAsc;
        Key.Columns()->Add(std::move(Column));
        Query.Next();
    } while (Belongs());
}

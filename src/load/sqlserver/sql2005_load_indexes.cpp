/*
 * Loads the indexes and unique constraints of tables, views and table types, and the paths of
 * selective XML indexes, from one catalog query. Its rows are ordered by owner kind, object id,
 * index id and key ordinal. LoadIndexesAndConstraints opens the query on Q and hands the same
 * cursor in turn to the table, view and table-type loaders. Each loader walks its model list in ID
 * order and moves the cursor in step with it. ReadIndex and ReadUniqueConstraint read the header
 * of one index from its first row, and ReadKeyRows then consumes all that index's rows, so every
 * reader leaves the cursor on the next index. Selective XML indexes gathered during the walk get
 * their paths from a second query afterwards.
 */
#include "load/sqlserver/sql2005_load.h"

#include "core/format_invariant.h"
#include "core/string_list.h"
#include "load/db/db_query.h"
#include "load/sqlserver/sql_load_support.h"
#include "load/sqlserver/sql_version_sets.h"
#include "model/constraint_col.h"
#include "model/list_kind.h"
#include "model/sqlserver/sql_constraint.h"
#include "model/sqlserver/sql_index.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"
#include "model/sqlserver/sql_udt.h"
#include "model/sqlserver/sql_views.h"
#include "model/sqlserver/table_partition.h"
#include "model/views.h"
#include "project/options/options.h"

#include <new>
#include <stdexcept>

namespace {

// Positions in the index query that every version shares.
constexpr int ObjectIDPos = 0;
constexpr int NamePos = 1;
constexpr int TypePos = 2;
constexpr int IsUniquePos = 3;
constexpr int IsUniqueConstraintPos = 4;
constexpr int IsPrimaryKeyPos = 5;
constexpr int FillFactorPos = 6;
constexpr int IsPaddedPos = 7;
constexpr int NoRecomputePos = 8;
constexpr int IgnoreDupKeyPos = 9;
constexpr int IsDisabledPos = 10;
constexpr int ColNamePos = 11;
constexpr int KeyOrdinalPos = 12;
// Position 13 is partition_ordinal, which nothing reads by position.
constexpr int IsDescendingPos = 14;
constexpr int IsIncludedPos = 15;
constexpr int AllowRowLocksPos = 16;
constexpr int AllowPageLocksPos = 17;
constexpr int FileGroupPos = 18;
constexpr int PartitionColPos = 19;
constexpr int ObjectTypePos = 20;
constexpr int UsingXMLIndexPos = 21;
constexpr int SecondaryTypePos = 22;
constexpr int IndexIDPos = 23;
// Positions of the later versions' columns.
constexpr int FilterPos = 24;
// These positions hold only for InCompressionSet versions. Position 27 is is_system_named, whose
// place moves with the version (see SystemNamedPos). Positions from 28 on exist only for In2014Set
// versions and assume the filter and compression columns come before them.
constexpr int CompressionPos = 25;
constexpr int PartitionNumberPos = 26;
constexpr int BucketCountPos = 28;
constexpr int XMLIndexTypePos = 29;
constexpr int XMLPathIDPos = 30;
constexpr int XMLURIPos = 31;
constexpr int XMLPrefixPos = 32;
constexpr int SecondXMLIDPos = 33;
constexpr int SecondXMLNamePos = 34;
constexpr int SequentialKeyPos = 35;

// Owner kinds of the objecttype column, in the query's order.
constexpr int TableKind = 0;
// Table types come out as ViewKind + 1 (2) when they are queried, and system tables ('S') are
// counted as TableKind.
constexpr int ViewKind = 1;

// The versions whose query has the filter column, and that can query table types.
bool In2008Set(TSQLServerVersion Version)
{
    return InVersionSet(TVersionSet::AllBut2005, Version);
}

// The versions with data compression and index partitions.
bool InCompressionSet(TSQLServerVersion Version)
{
    return In2008Set(Version) && Version != svAZ;
}

// The versions with hash and selective XML indexes.
bool In2014Set(TSQLServerVersion Version)
{
    return Version == svAZ12 || InVersionSet(TVersionSet::Since2014, Version);
}

// is_system_named follows whichever optional columns precede it. sv9 has neither filter nor
// compression, so it is at 24. svAZ has the filter (24) but no compression, so it is at 25. The
// others have filter 24, compression 25 and partition number 26, so it is at 27.
int SystemNamedPos(TSQLServerVersion Version)
{
    if (Version == sv9)
        return 24;
    return Version == svAZ ? 25 : 27;
}

// Any version not named here, svAZ12 among them, gets the 2014 class.
std::unique_ptr<TSQLIndex> NewIndex(TSQLServerVersion Version)
{
    switch (Version) {
    case sv9:
        return std::make_unique<TSQL2005Index>();
    case svAZ:
        return std::make_unique<TSQLAZIndex>();
    case sv10:
        return std::make_unique<TSQL2008Index>();
    case sv11:
        return std::make_unique<TSQL2012Index>();
    case sv19:
        return std::make_unique<TSQL2019Index>();
    default:
        return std::make_unique<TSQL2014Index>();
    }
}

bool IsAzure(TSQLServerVersion Version)
{
    return Version == svAZ || Version == svAZ12;
}

// Whether Owner is a memory-optimised table of a level that has them: its
// indexes have neither file group nor lock options.
bool IsMemoryOptimizedOwner(const TBaseObject& Owner, TSQLServerVersion Version)
{
    // Versions outside In2014Set have no memory-optimised tables, so their owners are never
    // treated as such.
    if (!In2014Set(Version))
        return false;
    if (const auto* Table = dynamic_cast<const TSQL2014Table*>(&Owner))
        return Table->IsMemoryOpt;
    // Azure V12 keeps its memory-optimised tables in a class of its own.
    if (const auto* Table = dynamic_cast<const TSQLAzure12MTable*>(&Owner))
        return Table->IsMemoryOpt;
    return false;
}

// A node or edge table, whose hidden graph columns are no model columns.
const TBaseTable* GraphTableOf(const TBaseObject& Owner)
{
    const auto* Table = dynamic_cast<const TSQL2017Table*>(&Owner);
    return Table && (Table->IsGraphNode || Table->IsGraphEdge) ? Table : nullptr;
}

// Whether the current row belongs to the index or key with these ids.
bool SameIndex(const DbQuery& Query, int ObjectID, int IndexID)
{
    // Eof is tested first, so the loops built on this stop at the end of the result.
    return !Query.Eof() && RowInt(Query, ObjectIDPos) == ObjectID && RowInt(Query, IndexIDPos) == IndexID;
}

// The data compression of the current row; NULL, a value that cannot be
// read and one the enumeration does not name give none.
TDataCompression CompressionOf(const DbQuery& Query)
{
    try {
        // Only values strictly above dcNone and up to dcColStoreAchive are cast. For example,
        // dcNone itself, a negative value, or any value past the last enumerator returns dcNone.
        const int Value = RowInt(Query, CompressionPos);
        if (Value > dcNone && Value <= dcColStoreAchive)
            return static_cast<TDataCompression>(Value);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception&) {
        // An unreadable compression leaves the partition uncompressed.
    }
    return dcNone;
}

// Type is the catalog's ind.type, or -1 when it is NULL, and -1 falls to the default and keeps
// Current. For type 3, a NULL using_xml_index_id makes a primary XML index and a value makes a
// secondary one.
TIndexType IndexTypeOf(const DbQuery& Query, int Type, bool PrimaryKey, TIndexType Current)
{
    switch (Type) {
    case 0:
    case 1:
    case 2:
    case 4:
        return PrimaryKey ? itPrimary : itIndex;
    case 3:
        return Query.Field(UsingXMLIndexPos).IsNull() ? itPXML : itXML;
    case 5:
        return itClusterColumnStore;
    case 6:
        return itColumnStore;
    case 7:
        return itHashIndex;
    default:
        return Current;
    }
}

} // namespace

QStringList TSQL2005Load::IndexQuery()
{
    const TSQLServerVersion Version = ServerVersion();
    const bool SystemObjects = LoadSystemDatabases();
    // Table types are queried only when the version has them and at least one user table type was
    // counted.
    const bool WithTableTypes = In2008Set(Version) && FTotalUTT >= 1;
    const bool FileGroups = FTotalFileGroups > 0;
    const TBaseTableOptions* TableOptions = LoadOptions() ? LoadOptions()->GetTableOptions() : nullptr;
    QStringList Lines{QStringLiteral("Select ind.object_id, ind.name, ind.type, ind.is_unique,"),
                      QStringLiteral("ind.is_unique_constraint, ind.is_primary_key, ind.fill_factor, ind.is_padded,"),
                      QStringLiteral("stat.no_recompute, ind.ignore_dup_key, ind.is_disabled,"),
                      QStringLiteral("col.name as colname, icol.key_ordinal, icol.partition_ordinal,"),
                      QStringLiteral("icol.is_descending_key, icol.is_included_column,"),
                      QStringLiteral("ind.allow_row_locks, ind.allow_page_locks,")};
    // The null placeholders keep positions 18 and 19, so every later position stays the same
    // without file groups.
    Lines << (FileGroups ? QStringLiteral("dspace.name as filegroup, COL_NAME(iicol.object_id,iicol.column_id) AS "
                                          "part_column_name,")
                         : QStringLiteral("null as filegroup, null as partitioncol,"));
    // With table types, anything that is not a table, system table or view gets objecttype 2.
    Lines << (WithTableTypes ? QStringLiteral("Case When obj.type in (N'U', N'S') Then 0 When obj.type = N'V' Then 1 "
                                              "Else 2 End as objecttype,")
                             : QStringLiteral("Case When obj.type in (N'U', N'S') Then 0 Else 1 End as objecttype,"));
    // svAZ has no sys.xml_indexes join, so constants hold positions 21 and 22.
    Lines << (Version == svAZ ? QStringLiteral("'' as using_xml_index_id, '' as secondary_type_desc, ind.index_id")
                              : QStringLiteral("xml.using_xml_index_id, xml.secondary_type_desc, ind.index_id"));
    if (In2008Set(Version))
        Lines << QStringLiteral(", ind.filter_definition");
    if (InCompressionSet(Version))
        Lines << QStringLiteral(", pa.data_compression") << QStringLiteral(", pa.partition_number AS DC_PartNo");
    // The place of this column depends on the optional columns before it, which is why
    // ReadUniqueConstraint asks SystemNamedPos for it.
    Lines << QStringLiteral(", kc.is_system_named");
    if (In2014Set(Version)) {
        Lines << QStringLiteral(", hind.bucket_count") << QStringLiteral(", xml.xml_index_type")
              << QStringLiteral(", xml.path_id") << QStringLiteral(", xmlns.uri") << QStringLiteral(", xmlns.prefix")
              << QStringLiteral(", xml2.index_id as SecXMLID") << QStringLiteral(", xml2.name as SecXMLName");
    }
    if (Version == sv19)
        Lines << QStringLiteral(", optimize_for_sequential_key");
    Lines << QStringLiteral("From sys.indexes ind WITH (NOLOCK)")
          << (SystemObjects ? QStringLiteral("Inner Join sys.all_objects obj WITH (NOLOCK)")
                            : QStringLiteral("Inner Join sys.objects obj WITH (NOLOCK)"))
          << QStringLiteral("On ind.object_id = obj.object_id")
          << QStringLiteral("Left Join sys.stats stat WITH (NOLOCK)")
          << QStringLiteral("On ind.object_id = stat.object_id And ind.index_id = stat.stats_id")
          << QStringLiteral("Inner Join sys.index_columns icol WITH (NOLOCK)")
          << QStringLiteral("On ind.object_id = icol.object_id And ind.index_id = icol.index_id")
          << (SystemObjects ? QStringLiteral("Inner Join sys.all_columns col WITH (NOLOCK)")
                            : QStringLiteral("Inner Join sys.columns col WITH (NOLOCK)"))
          << QStringLiteral("On icol.object_id = col.object_id And icol.column_id = col.column_id");
    if (Version != svAZ) {
        Lines << QStringLiteral("Left Join sys.xml_indexes xml WITH (NOLOCK)")
              << QStringLiteral("On ind.object_id = xml.object_id And ind.index_id = xml.index_id");
    }
    if (FileGroups) {
        Lines << QStringLiteral("Left Join sys.data_spaces as dspace WITH (NOLOCK)")
              << QStringLiteral("On ind.data_space_id = dspace.data_space_id")
              << QStringLiteral("Left Join sys.index_columns iicol WITH (NOLOCK)")
              << QStringLiteral("On ind.object_id = iicol.object_id And ind.index_id = iicol.index_id")
              << QStringLiteral("And iicol.partition_ordinal != 0");
    }
    if (InCompressionSet(Version)) {
        Lines << QStringLiteral("Left Join sys.partitions pa WITH (NOLOCK)")
              << QStringLiteral("ON pa.object_id=obj.object_id AND pa.index_id = ind.index_id");
    }
    Lines << QStringLiteral("Left Join sys.key_constraints kc WITH (NOLOCK)")
          << QStringLiteral("On ind.object_id = kc.parent_object_id and [ind].[index_id] = [kc].[unique_index_id]");
    if (In2014Set(Version)) {
        Lines << QStringLiteral("Left Join sys.hash_indexes hind WITH (NOLOCK)")
              << QStringLiteral("On ind.object_id = hind.object_id And ind.index_id = hind.index_id")
              << QStringLiteral("Left Join sys.selective_xml_index_namespaces xmlns WITH (NOLOCK)")
              << QStringLiteral("ON ind.object_id=xmlns.object_id And ind.index_id = xmlns.index_id")
              << QStringLiteral("Left Join sys.xml_indexes xml2 WITH (NOLOCK)")
              << QStringLiteral("ON xml.object_id=xml2.object_id And xml.using_xml_index_id = xml2.index_id");
    }
    // 'S' is added only with system objects, and system tables then come out with objecttype 0,
    // among the tables.
    QString Types = WithTableTypes ? QStringLiteral("N'U',N'V',N'T',N'TT'") : QStringLiteral("N'U',N'V',N'T'");
    if (SystemObjects)
        Types += QStringLiteral(",'S'");
    Lines << QStringLiteral("WHERE obj.type in (") + Types + QStringLiteral(")");
    // Spatial indexes have a loader of their own.
    if (In2008Set(Version))
        Lines << QStringLiteral("AND ind.type <> 4");
    // Hypothetical indexes are dropped. So is the row of a column that sits in the index only as
    // its partitioning column (key ordinal 0, partition ordinal 1), so it never becomes a key or
    // included column.
    Lines << QStringLiteral("AND ind.is_hypothetical = 0")
          << QStringLiteral("AND Not (icol.key_ordinal = 0 and icol.partition_ordinal = 1)");
    // Shipped objects are left out. With table types, shipped table types are kept.
    Lines << (WithTableTypes ? QStringLiteral("And CAST(Case When obj.is_ms_shipped = 1 And obj.type != N'TT' Then 1")
                             : QStringLiteral("And CAST(Case When obj.is_ms_shipped = 1 Then 1"))
          << QStringLiteral("Else 0 end AS bit) = 0");
    // When the option to ignore replication settings is on, indexes named like 'MSmerge_%' are
    // left out.
    if (TableOptions && TableOptions->IgnoreReplicationSettings)
        Lines << QStringLiteral("AND ind.name NOT like 'MSmerge_%'");
    // The loaders depend on this order. Owners come by kind and id, the rows of one index are
    // contiguous, and within an index the rows follow key ordinal, so included columns (ordinal 0)
    // come first.
    Lines << (Version == svAZ ? QStringLiteral("Order By objecttype, ind.object_id, ind.index_id, icol.key_ordinal, "
                                               "icol.index_column_id")
                              : QStringLiteral("Order By objecttype, ind.object_id, ind.index_id, icol.key_ordinal, "
                                               "icol.index_column_id, xml.using_xml_index_id"));
    return Lines;
}

// Columns 0 and 1 match a path to its index, and ReadXMLPath reads 2 to 14. The ordering matches
// the order in which LoadSelectiveXMLPaths walks the indexes.
QStringList TSQL2005Load::SelectiveXMLPathQuery()
{
    return {QStringLiteral("Select xmlp.object_id, xmlp.index_id"),
            QStringLiteral(",xmlp.path_id"),
            QStringLiteral(",xmlp.path"),
            QStringLiteral(",xmlp.name"),
            QStringLiteral(",xmlp.path_type"),
            QStringLiteral(",xmlp.xquery_type_description"),
            QStringLiteral(",xmlp.xquery_max_length"),
            QStringLiteral(",typ.name"),
            QStringLiteral(",xmlp.max_length"),
            QStringLiteral(",xmlp.precision"),
            QStringLiteral(",xmlp.scale"),
            QStringLiteral(",xmlp.collation_name"),
            QStringLiteral(",xmlp.is_node"),
            QStringLiteral(",xmlp.is_singleton"),
            QStringLiteral("From sys.selective_xml_index_paths xmlp WITH (NOLOCK)"),
            QStringLiteral("Left Join sys.types typ WITH (NOLOCK)"),
            QStringLiteral("On xmlp.user_type_id = typ.user_type_id"),
            QStringLiteral("Order By xmlp.object_id, xmlp.index_id, xmlp.path_id")};
}

// Returns false when a loader stops or a catalog read fails. The cursor is passed through the
// three loaders in objecttype order on the single query Q.
bool TSQL2005Load::LoadIndexesAndConstraints()
{
    bool Result = true;
    // ReadIndex appends raw pointers to these lists. They are cleared here and again after
    // loading, so no pointer from an earlier load is kept past this call.
    FPrimarySelective.clear();
    FSecondarySelective.clear();
    try {
        const bool IgnoreGroups = IgnoreFileGroupsOn();
        const TSQLServerVersion Version = ServerVersion();
        const QStringList Lines = IndexQuery();
        DbQuery& Query = Q();
        const TQueryCloser Closer(Query);
        SetLines(Query, Lines);
        Query.Open();
        // Each loader leaves the cursor at the first row it did not take. The rows of tables that
        // are not in the model are skipped below, up to the first view row.
        if (!LoadTableIndexes(Query, IgnoreGroups))
            Result = false;
        while (!Query.Eof() && RowInt(Query, ObjectTypePos) < ViewKind)
            Query.Next();
        if (!LoadViewIndexes(Query, IgnoreGroups))
            Result = false;
        // ViewKind + 1 is the table-type kind, so this skips view rows that LoadViewIndexes did
        // not consume.
        while (!Query.Eof() && RowInt(Query, ObjectTypePos) < ViewKind + 1)
            Query.Next();
        if (!LoadTableTypeIndexes(Query, IgnoreGroups))
            Result = false;
        // Paths are loaded only when all three loaders succeeded, a primary selective index was
        // read, and the version has selective XML indexes.
        if (Result && !FPrimarySelective.empty() && In2014Set(Version))
            LoadSelectiveXMLPaths(Query);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception& Error) {
        AddAlert(LoadFailureText(Error), esBad, QStringLiteral("Indexes, Constraints"));
        Result = false;
    }
    FPrimarySelective.clear();
    FSecondarySelective.clear();
    if (!Result) {
        // Owners past the point of failure lack their indexes and keys:
        // those of the other side are never to be dropped for that.
        SQLSchema().MarkListIncomplete(lkIndexes);
        SQLSchema().MarkListIncomplete(lkConstraints);
    }
    return Result;
}

// Walks the model's tables and the query together, both ascending by id. For each table it skips
// rows of lower ids, which belong to objects not in the model, then reads this table's rows.
// Example: for tables 5 and 9 and rows 3, 5, 5, 9, the row for 3 is skipped, then 5's and 9's are
// read. Every reader must move the cursor past its whole index, or the inner loop would never end.
bool TSQL2005Load::LoadTableIndexes(DbQuery& Query, bool IgnoreGroups)
{
    TBaseList* Tables = SQLSchema().Tables();
    for (int Index = 0; Index < Tables->Count(); ++Index) {
        if (Index % 2 == 0 && CancelProcess(QStringLiteral("Loading Indexes && Constraints"), Index, 1))
            return false;
        // Once the cursor has left the table rows, the remaining tables have no indexes to read.
        if (Query.Eof() || RowInt(Query, ObjectTypePos) > TableKind)
            break;
        auto* Table = Tables->ItemAs<TBaseTable>(Index);
        if (!Table)
            continue;
        while (!Query.Eof() && RowInt(Query, ObjectIDPos) < Table->ID() && RowInt(Query, ObjectTypePos) == TableKind)
            Query.Next();
        while (!Query.Eof() && RowInt(Query, ObjectIDPos) == Table->ID()
               && RowInt(Query, ObjectTypePos) == TableKind) {
            // The unique-constraint flag separates constraints from indexes. Primary keys arrive
            // here as indexes flagged IsPrimaryKey.
            if (RowInt(Query, IsUniqueConstraintPos) != 0) {
                if (auto Constraint = ReadUniqueConstraint(*Table, IgnoreGroups))
                    Table->Constraints()->Add(std::move(Constraint));
            } else if (auto Read = ReadIndex(*Table, *Table->Indexes(), IgnoreGroups)) {
                Table->Indexes()->Add(std::move(Read));
            }
        }
    }
    return true;
}

bool TSQL2005Load::LoadViewIndexes(DbQuery& Query, bool IgnoreGroups)
{
    TBaseList* Views = SQLSchema().Views();
    for (int Index = 0; Index < Views->Count(); ++Index) {
        if (Index % 2 == 0 && CancelProcess(QStringLiteral("Loading Indexes && Constraints"), 1, 1))
            return false;
        if (Query.Eof() || RowInt(Query, ObjectTypePos) > ViewKind)
            break;
        auto* View = Views->ItemAs<TBaseView>(Index);
        if (!View)
            continue;
        while (!Query.Eof() && RowInt(Query, ObjectIDPos) < View->ID() && RowInt(Query, ObjectTypePos) == ViewKind)
            Query.Next();
        // A view has no unique constraints of its own: every row is an
        // index's.
        while (!Query.Eof() && RowInt(Query, ObjectIDPos) == View->ID() && RowInt(Query, ObjectTypePos) == ViewKind) {
            if (auto Read = ReadIndex(*View, *View->Indexes(), IgnoreGroups))
                View->Indexes()->Add(std::move(Read));
        }
    }
    return true;
}

bool TSQL2005Load::LoadTableTypeIndexes(DbQuery& Query, bool IgnoreGroups)
{
    // Table types have no kind test here. After the view rows, only table-type rows (kind 2)
    // remain.
    TBaseList* Types = SQLSchema().UDTs();
    for (int Index = 0; Index < Types->Count(); ++Index) {
        if (Index % 2 == 0 && CancelProcess(QStringLiteral("Loading Indexes && Constraints"), 1, 1))
            return false;
        if (Query.Eof())
            break;
        // UDTs that are not of the 2008 class, or that have no table, are skipped.
        const auto* Type = Types->ItemAs<TSQL2008UDT>(Index);
        TUDTTable* Table = Type ? Type->Table() : nullptr;
        if (!Table)
            continue;
        while (!Query.Eof() && RowInt(Query, ObjectIDPos) < Table->ID())
            Query.Next();
        while (!Query.Eof() && RowInt(Query, ObjectIDPos) == Table->ID()) {
            // The same split as for tables, with the tests the other way round.
            if (RowInt(Query, IsUniqueConstraintPos) == 0) {
                if (auto Read = ReadIndex(*Table, *Table->Indexes(), IgnoreGroups))
                    Table->Indexes()->Add(std::move(Read));
            } else if (auto Constraint = ReadUniqueConstraint(*Table, IgnoreGroups)) {
                Table->Constraints()->Add(std::move(Constraint));
            }
        }
    }
    return true;
}

// Consumes every row of the index at the cursor, so the callers' loops move on to the next index.
// Callers call it only when the cursor is on a row.
void TSQL2005Load::SkipIndexRows(DbQuery& Query)
{
    const int ObjectID = RowInt(Query, ObjectIDPos);
    const int IndexID = RowInt(Query, IndexIDPos);
    while (SameIndex(Query, ObjectID, IndexID))
        Query.Next();
}

// Reads the header of the index from its first row on Q, the cursor the loaders walk, then lets
// ReadKeyRows consume all its rows. It returns null when the index is refused or touches a hidden
// graph column, and in both cases the cursor ends past the index.
std::unique_ptr<TSQLIndex> TSQL2005Load::ReadIndex(TBaseObject& Owner, const TBaseList& OwnerIndexes,
                                                   bool IgnoreGroups)
{
    const TSQLServerVersion Version = ServerVersion();
    DbQuery& Query = Q();
    const DbField TypeField = Query.Field(TypePos);
    // A NULL type reads as -1. IndexTypeOf then keeps the class default, and the index is not
    // refused by the option to ignore indexes.
    const int Type = TypeField.IsNull() ? -1 : TypeField.AsInteger();
    const bool PrimaryKey = ReadBool(Query, IsPrimaryKeyPos, false, esIgnore, QString());
    // Leaving indexes out keeps the primary keys, whatever their kind: a
    // memory-optimised table's key is a hash index, and the table cannot
    // be made without it.
    const bool Refused = (Type == 3 && Version == svAZ) || !WantAnyIndexesAndConstraints()
        || (IgnoringIndexesAndConstraints() && !TypeField.IsNull() && !PrimaryKey);
    // The whole index is passed over: reading on from its second row would
    // make an index of the remaining columns.
    if (Refused) {
        SkipIndexRows(Query);
        return nullptr;
    }

    std::unique_ptr<TSQLIndex> Index = NewIndex(Version);
    // Each cast is null when the class of the version does not derive from that class, so sv9's
    // index has no filter or partitions.
    auto* Later = dynamic_cast<TSQL2005Index*>(Index.get());
    auto* Filtered = dynamic_cast<TSQL2008Index*>(Index.get());
    Index->ID = ReadInt(Query, ObjectIDPos, 0, esIgnore, QString());
    Index->IndexID = ReadInt(Query, IndexIDPos, 0, esIgnore, QString());
    // A NULL name keeps the index's current name.
    Index->SetIndexName(ReadText(Query, NamePos, Index->IndexName(), esBad,
                                 FormatInvariant(QStringLiteral("IndexName is Null in Index ID %d"), Index->ID)));
    Index->InTableView = &Owner;
    Index->IndexType = IndexTypeOf(Query, Type, PrimaryKey, Index->IndexType);
    Index->IsUnique = ReadBool(Query, IsUniquePos, false, esIgnore, QString());
    // Only type 1 counts as clustered.
    Index->IsClustered = Type == 1;
    Index->FillFactor = ReadInt(Query, FillFactorPos, 0, esIgnore, QString());
    Index->PadIndex = ReadBool(Query, IsPaddedPos, false, esIgnore, QString());
    Index->IgnoreDupKey = ReadBool(Query, IgnoreDupKeyPos, false, esIgnore, QString());
    Index->Statistic = false;

    const TSQLSvrBaseSchema& Target = SQLSchema();
    // Azure always gets "primary" without a default group. Ignoring groups leaves the group empty.
    // Otherwise the row's file group is used, with the schema default when it is NULL.
    if (IsAzure(Version)) {
        Index->SetIndexGroup(QStringLiteral("primary"));
    } else if (!IgnoreGroups) {
        Index->SetIndexGroup(ReadText(Query, FileGroupPos, Target.DefaultFileGroup, esIgnore, QString()));
        Index->DefaultFileGroup = Target.DefaultFileGroup;
    } else {
        Index->SetIndexGroup(QString());
    }
    // Runs after the group has been set so that it overrides it. Memory-optimised indexes get no
    // group and no lock or recompute options.
    if (IsMemoryOptimizedOwner(Owner, Version)) {
        Index->SetIndexGroup(QString());
        Index->DefaultFileGroup.clear();
        if (Later) {
            Later->AllowRowLocks = false;
            Later->AllowPageLocks = false;
        }
        Index->NoRecompute = false;
    } else {
        if (Later) {
            Later->AllowRowLocks = ReadBool(Query, AllowRowLocksPos, false, esIgnore, QString());
            Later->AllowPageLocks = ReadBool(Query, AllowPageLocksPos, false, esIgnore, QString());
        }
        Index->NoRecompute = ReadBool(Query, NoRecomputePos, false, esIgnore, QString());
    }
    Index->Disabled = ReadBool(Query, IsDisabledPos, false, esIgnore, QString());
    // The filter is read only where the query has a filter column at position 24.
    if (Filtered && In2008Set(Version))
        Filtered->FilterDefinition = ReadText(Query, FilterPos, QString(), esIgnore, QString());
    Index->IsPrimaryKey = PrimaryKey;
    if (In2014Set(Version)) {
        Index->Bucket_count = ReadInt(Query, BucketCountPos, 0, esIgnore, QString());
        Index->XML_Index_Type = ReadInt(Query, XMLIndexTypePos, 0, esIgnore, QString());
        // An XML index whose XML index type is 0 is a primary one, whatever IndexTypeOf chose.
        if (Index->IndexType == itXML && Index->XML_Index_Type == 0)
            Index->IndexType = itPXML;
        Index->XML_Path_ID = ReadInt(Query, XMLPathIDPos, 0, esIgnore, QString());
        Index->XML_URI = ReadText(Query, XMLURIPos, QString(), esIgnore, QString());
        Index->XML_NS_Prefix = ReadText(Query, XMLPrefixPos, QString(), esIgnore, QString());
        Index->XML_Second_ID = ReadInt(Query, SecondXMLIDPos, 0, esIgnore, QString());
        Index->XML_Second_Name = ReadText(Query, SecondXMLNamePos, QString(), esIgnore, QString());
    }
    if (Filtered && Version == sv19)
        Filtered->Optimize_for_sequential_key = ReadBool(Query, SequentialKeyPos, false, esIgnore, QString());
    // A partition column is kept only for owners of the 2005 table or view classes.
    if (Later && !Query.Field(PartitionColPos).IsNull()
        && (dynamic_cast<const TSQL2005Table*>(&Owner) || dynamic_cast<const TSQL2005View*>(&Owner)))
        Later->PartitionCol = Query.Field(PartitionColPos).AsString();
    // The primary index is looked up by index id among the owner's indexes, searching from the
    // end. Only table owners are searched.
    if (Later && (Index->IndexType == itPXML || Index->IndexType == itXML) && dynamic_cast<TBaseTable*>(&Owner)) {
        int PrimaryID = 0;
        try {
            // If RowInt throws a std::exception, PrimaryID stays 0 and no primary name is set.
            PrimaryID = RowInt(Query, UsingXMLIndexPos);
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::logic_error&) {
            throw;
        } catch (const std::exception&) {
            // No readable primary index: the name stays empty.
        }
        if (PrimaryID > 0) {
            for (int Item = OwnerIndexes.Count() - 1; Item >= 0; --Item) {
                const auto* Primary = OwnerIndexes.ItemAs<TIndex>(Item);
                if (Primary && Primary->IndexID == PrimaryID) {
                    Later->XMLPrimaryIndex = Primary->IndexName();
                    break;
                }
            }
        }
        if (!Query.Field(SecondaryTypePos).IsNull())
            Later->XMLSecondaryType = Query.Field(SecondaryTypePos).AsString();
    }

    // The included list is cleared so that ReadKeyRows is the only source of its entries.
    TStringList* Included = Later ? Later->Included() : nullptr;
    if (Included)
        Included->Clear();
    // An index on a hidden graph column is the server's own business: it
    // is left out whichever of its rows names that column.
    if (!ReadKeyRows(*Index, Filtered ? Filtered->Partitions() : nullptr, Included,
                     FormatInvariant(QStringLiteral("ColName is Null in Index Constraint %s"), Index->IndexName()),
                     GraphTableOf(Owner), IgnoreGroups))
        return nullptr;
    // The index is listed only after ReadKeyRows kept it. Type 2 goes to the primary selective
    // list and type 3 to the secondary one. The pointer stays valid after the caller moves the
    // owner into the index list.
    if (Index->XML_Index_Type == 2)
        FPrimarySelective.push_back(Index.get());
    else if (Index->XML_Index_Type == 3)
        FSecondarySelective.push_back(Index.get());
    return Index;
}

// Reads a unique constraint from its first row and consumes all its rows. When the options leave
// indexes out, it returns null after skipping the rows.
std::unique_ptr<TSQL2005Constraint> TSQL2005Load::ReadUniqueConstraint(TBaseTable& Table, bool IgnoreGroups)
{
    DbQuery& Query = Q();
    // Unique constraints are indexes of the server: an option that leaves
    // indexes and constraints out leaves them out too.
    if (!WantAnyIndexesAndConstraints() || IgnoringIndexesAndConstraints()) {
        SkipIndexRows(Query);
        return nullptr;
    }
    const TSQLServerVersion Version = ServerVersion();
    std::unique_ptr<TSQL2005Constraint> Constraint;
    TSQL2008Constraint* Later = nullptr;
    // sv9 gets the base class, and any other version gets the 2008 class, which has a partitions
    // list.
    if (Version == sv9) {
        Constraint = std::make_unique<TSQL2005Constraint>();
    } else {
        auto Made = std::make_unique<TSQL2008Constraint>();
        Later = Made.get();
        Constraint = std::move(Made);
    }
    Constraint->InTable = &Table;
    Constraint->ID = ReadInt(Query, ObjectIDPos, 0, esIgnore, QString());
    Constraint->ConstraintName =
        ReadText(Query, NamePos, Constraint->ConstraintName, esBad,
                 FormatInvariant(QStringLiteral("ConstraintName is Null in %s"), Table.Name()));
    Constraint->ConstraintType = ctUnique;
    Constraint->IsClustered = RowInt(Query, TypePos) == 1;
    Constraint->FillFactor = ReadInt(Query, FillFactorPos, 0, esIgnore, QString());
    Constraint->PadIndex = ReadBool(Query, IsPaddedPos, false, esIgnore, QString());
    Constraint->Disabled = ReadBool(Query, IsDisabledPos, false, esIgnore, QString());

    const TSQLSvrBaseSchema& Target = SQLSchema();
    // The group is cleared first. Azure always gets "primary". A non-null file group column is
    // used as it is. Only when it is NULL and groups are not ignored does the schema default fill
    // in.
    Constraint->SetConstraintGroup(QString());
    if (IsAzure(Version)) {
        Constraint->SetConstraintGroup(QStringLiteral("primary"));
    } else if (!Query.Field(FileGroupPos).IsNull()) {
        Constraint->SetConstraintGroup(Query.Field(FileGroupPos).AsString());
        Constraint->DefaultFileGroup = Target.DefaultFileGroup;
    } else if (!IgnoreGroups) {
        Constraint->SetConstraintGroup(Target.DefaultFileGroup);
    }
    // For memory-optimised tables NoRecompute is not read and keeps its initial value.
    if (IsMemoryOptimizedOwner(Table, Version)) {
        Constraint->SetConstraintGroup(QString());
        Constraint->DefaultFileGroup.clear();
        Constraint->AllowRowLocks = false;
        Constraint->AllowPageLocks = false;
    } else {
        Constraint->NoRecompute = ReadBool(Query, NoRecomputePos, false, esIgnore, QString());
        Constraint->AllowRowLocks = ReadBool(Query, AllowRowLocksPos, false, esIgnore, QString());
        Constraint->AllowPageLocks = ReadBool(Query, AllowPageLocksPos, false, esIgnore, QString());
    }
    Constraint->IgnoreDupKey = ReadBool(Query, IgnoreDupKeyPos, false, esIgnore, QString());
    // The position of is_system_named moves with the version's optional columns.
    Constraint->SystemGeneratedName = ReadBool(Query, SystemNamedPos(Version), false, esIgnore, QString());
    if (!Query.Field(PartitionColPos).IsNull() && dynamic_cast<const TSQL2005Table*>(&Table))
        Constraint->PartitionCol = Query.Field(PartitionColPos).AsString();
    // The result is not checked: with no graph table, ReadKeyRows always returns true. Included is
    // null, so every distinct column becomes a key column.
    ReadKeyRows(*Constraint, Later ? Later->Partitions() : nullptr, nullptr, QStringLiteral("ColName is Null in "),
                nullptr, IgnoreGroups);
    return Constraint;
}

// Consumes every row of the index at the cursor and returns false only when a graph table is given
// and a row names a column that table does not have.
bool TSQL2005Load::ReadKeyRows(TConstraintObject& Object, TBaseList* Partitions, TStringList* Included,
                               const QString& NullColumnMsg, const TBaseTable* GraphTable, bool IgnoreGroups)
{
    DbQuery& Query = Q();
    const bool Compression = InCompressionSet(ServerVersion());
    const bool KeepCompression = !IgnoreDataCompressionOn();
    const int ObjectID = RowInt(Query, ObjectIDPos);
    const int IndexID = RowInt(Query, IndexIDPos);
    bool PartitionRecorded = false;
    bool Complete = true;
    QString LastColumn;
    // The rows of one index: one per column, repeated for each partition
    // and, for a selective XML index, each namespace.
    while (SameIndex(Query, ObjectID, IndexID)) {
        // A partition entry is taken only from rows of key ordinal 1, which gives one per
        // partition. Example: with 2 key columns on 3 partitions, the three rows of the first
        // column give three entries, and the repeated rows are skipped as columns below.
        if (Compression && Partitions && RowInt(Query, KeyOrdinalPos) == 1) {
            const TDataCompression Compressed = CompressionOf(Query);
            // Without file groups one entry stands for the object's
            // compression.
            if (!IgnoreGroups || (KeepCompression && !PartitionRecorded && Compressed != dcNone)) {
                auto Partition = std::make_unique<TSQLTablePartition>();
                Partition->Partition = ReadInt(Query, PartitionNumberPos, 0, esIgnore, QString());
                Partition->Compression = Compressed;
                Partitions->Add(std::move(Partition));
                PartitionRecorded = true;
            }
        }
        const DbField NameField = Query.Field(ColNamePos);
        const QString ColumnName = NameField.IsNull() ? QString() : NameField.AsString();
        // A hidden graph column marks the index incomplete, but its remaining rows are still
        // consumed.
        if (GraphTable && !GraphTable->GetAColumn(ColumnName, true))
            Complete = false;
        // A repeat of the previous column is a further partition's or
        // namespace's row.
        if (ColumnName != LastColumn) {
            LastColumn = ColumnName;
            // With an included list, included columns go there. Without one, every column becomes
            // a key column.
            if (Included && ReadBool(Query, IsIncludedPos, false, esIgnore, QString())) {
                if (!NameField.IsNull())
                    Included->Add(ColumnName);
            } else {
                auto Column = std::make_unique<TConstraintCol>();
                // The name is read again through ReadText so that a NULL is reported with
                // NullColumnMsg.
                Column->SetColName(ReadText(Query, ColNamePos, QString(), esBad, NullColumnMsg));
                Column->SetColPos(ReadInt(Query, KeyOrdinalPos, 0, esIgnore, QString()));
                Column->SortDir = ReadBool(Query, IsDescendingPos, false, esIgnore, QString()) ? sdDesc : sdAsc;
                Object.Columns()->Add(std::move(Column));
            }
        }
        // The loop always advances, so it ends on the first row of the next index or at the end of
        // the result.
        Query.Next();
    }
    return Complete;
}

// Reuses the caller's query, which the caller's closer still closes. The paths are matched to the
// primary selective indexes by object and index id in one forward pass.
void TSQL2005Load::LoadSelectiveXMLPaths(DbQuery& Query)
{
    Query.Close();
    SetLines(Query, SelectiveXMLPathQuery());
    Query.Open();
    for (TSQLIndex* Index : FPrimarySelective) {
        // The list follows the owners' ID order and each owner's index
        // order, as the rows do.
        while (!Query.Eof()
               && (RowInt(Query, 0) < Index->ID || (RowInt(Query, 0) == Index->ID && RowInt(Query, 1) < Index->IndexID)))
            Query.Next();
        while (!Query.Eof() && RowInt(Query, 0) == Index->ID && RowInt(Query, 1) == Index->IndexID) {
            // Each matching row becomes one path of the index.
            Index->XMLPaths()->Add(ReadXMLPath(Query));
            Query.Next();
        }
    }
    CopySecondaryXMLPaths();
}

// Reads one path from the current row of the selective XML path query, using its column positions
// 2 to 14.
std::unique_ptr<TSQLXMLPath> TSQL2005Load::ReadXMLPath(const DbQuery& Query)
{
    auto Path = std::make_unique<TSQLXMLPath>();
    Path->PathID = ReadInt(Query, 2, 0, esIgnore, QString());
    Path->Path = ReadText(Query, 3, QString(), esIgnore, QString());
    Path->PathName = ReadText(Query, 4, QString(), esIgnore, QString());
    Path->PathType = ReadInt(Query, 5, 0, esIgnore, QString());
    Path->XQ_TypeDesc = ReadText(Query, 6, QString(), esIgnore, QString());
    Path->XQ_MaxLen = ReadInt(Query, 7, 0, esIgnore, QString());
    Path->DataType = ReadText(Query, 8, QString(), esIgnore, QString());
    Path->MaxLen = ReadInt(Query, 9, 0, esIgnore, QString());
    // The catalog counts bytes; a Unicode path's length is in characters.
    if (Path->MaxLen > 0
        && (Path->DataType.compare(QStringLiteral("nvarchar"), Qt::CaseInsensitive) == 0
            || Path->DataType.compare(QStringLiteral("nchar"), Qt::CaseInsensitive) == 0))
        Path->MaxLen /= 2;
    Path->Precision = ReadInt(Query, 10, 0, esIgnore, QString());
    Path->Scale = ReadInt(Query, 11, 0, esIgnore, QString());
    Path->Collation = ReadText(Query, 12, QString(), esIgnore, QString());
    Path->IsNode = ReadBool(Query, 13, false, esIgnore, QString());
    Path->IsSingleton = ReadBool(Query, 14, false, esIgnore, QString());
    return Path;
}

// Each secondary selective index gets a copy of the one path of its primary whose PathID equals
// its XML_Path_ID. The primary is found by the same object id, with XML_Second_ID equal to the
// primary's index id. A matched secondary is erased whether or not a path was found, so each
// secondary is handled at most once, and the outer loop stops once none are left.
void TSQL2005Load::CopySecondaryXMLPaths()
{
    for (const TSQLIndex* Primary : FPrimarySelective) {
        if (FSecondarySelective.empty())
            break;
        for (auto It = FSecondarySelective.begin(); It != FSecondarySelective.end();) {
            TSQLIndex* Secondary = *It;
            if (Secondary->ID != Primary->ID || Secondary->XML_Second_ID != Primary->IndexID) {
                ++It;
                continue;
            }
            for (int Item = 0; Item < Primary->XMLPaths()->Count(); ++Item) {
                const auto* Source = Primary->XMLPaths()->ItemAs<TSQLXMLPath>(Item);
                if (!Source || Source->PathID != Secondary->XML_Path_ID)
                    continue;
                // Copied field by field, so the secondary owns a path of its own instead of
                // sharing the primary's.
                auto Copy = std::make_unique<TSQLXMLPath>();
                Copy->PathID = Source->PathID;
                Copy->Path = Source->Path;
                Copy->PathName = Source->PathName;
                Copy->PathType = Source->PathType;
                Copy->XQ_TypeDesc = Source->XQ_TypeDesc;
                Copy->XQ_MaxLen = Source->XQ_MaxLen;
                Copy->DataType = Source->DataType;
                Copy->MaxLen = Source->MaxLen;
                Copy->Precision = Source->Precision;
                Copy->Scale = Source->Scale;
                Copy->Collation = Source->Collation;
                Copy->IsNode = Source->IsNode;
                Copy->IsSingleton = Source->IsSingleton;
                Secondary->XMLPaths()->Add(std::move(Copy));
                break;
            }
            It = FSecondarySelective.erase(It);
        }
    }
}

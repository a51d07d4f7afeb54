/*
 * Loads user-created statistics and spatial indexes from the SQL Server catalog and attaches them
 * to the tables and views already loaded. Each loader builds its query text, opens it on the
 * shared query Q() and merges the ordered rows against the schema's lists by object ID. It hands
 * each run of matching rows to a reader, which builds one index object. Readers pick the index
 * class by server version and read columns by fixed positions, which must match the query text.
 * Errors other than allocation or logic errors become alerts and mark the index list incomplete.
 */
#include "load/sqlserver/sql2005_load.h"

#include "core/format_invariant.h"
#include "load/db/db_query.h"
#include "load/sqlserver/sql_load_support.h"
#include "load/sqlserver/sql_version_sets.h"
#include "model/base_table.h"
#include "model/constraint_col.h"
#include "model/list_kind.h"
#include "model/sqlserver/sql_index.h"
#include "model/sqlserver/sql_schema.h"
#include "model/views.h"

#include <new>
#include <stdexcept>

namespace {

// Positions in the statistics query.
constexpr int StatObjectIDPos = 0;
constexpr int StatIDPos = 1;
constexpr int StatNamePos = 2;
constexpr int StatNoRecomputePos = 3;
constexpr int StatColNamePos = 4;
constexpr int StatColumnIDPos = 5;
constexpr int StatOwnerKindPos = 6;
// This column is present only when the query was built for the AllBut2005 set, and it is read only
// under the same test.
constexpr int StatFilterPos = 7;

// Positions in the spatial index query.
constexpr int SpatialObjectIDPos = 0;
constexpr int SpatialIndexIDPos = 1;

bool In2008Set(TSQLServerVersion Version)
{
    return InVersionSet(TVersionSet::AllBut2005, Version);
}

std::unique_ptr<TSQLIndex> NewStatisticIndex(TSQLServerVersion Version)
{
    // Version sv9 gets the 2005 class and every other version gets the 2008 class, which the
    // filter and spatial fields below are cast to.
    if (Version == sv9)
        return std::make_unique<TSQL2005Index>();
    return std::make_unique<TSQL2008Index>();
}

QString RowText(const DbQuery& Query, int Index)
{
    const DbField Field = Query.Field(Index);
    // A null field becomes an empty QString, so comparing it with a stored name still gives a
    // plain result.
    return Field.IsNull() ? QString() : Field.AsString();
}

TSpatialIndexType SpatialTypeOf(int Value, TSpatialIndexType Current)
{
    // Values 1 and 3 give siGeometry, 2 and 4 give siGeography and 0 gives siNone; any other
    // value, e.g. 7, returns Current unchanged.
    switch (Value) {
    case 0:
        return siNone;
    case 1:
    case 3:
        return siGeometry;
    case 2:
    case 4:
        return siGeography;
    default:
        return Current;
    }
}

} // namespace

TGridLevel TSQL2005Load::GridCellsToLevel(int Cells)
{
    // Only these three exact counts map to a level: 64 gives glMedium, while 32 or 0 give
    // glNotSet.
    switch (Cells) {
    case 16:
        return glLow;
    case 64:
        return glMedium;
    case 256:
        return glHigh;
    default:
        return glNotSet;
    }
}

QStringList TSQL2005Load::StatisticsQuery()
{
    QStringList Lines{QStringLiteral("Select s.object_id, s.stats_id, s.name, s.no_recompute,"),
                      QStringLiteral("oc.name as colname, sc.stats_column_id,"),
                      QStringLiteral("Case o.type When 'U' Then 0 Else 1 End as type")};
    // The filter column is appended last in the select list, so it lands at StatFilterPos 7 only
    // on these versions.
    if (In2008Set(ServerVersion()))
        Lines << QStringLiteral(", s.filter_definition");
    // Rows come tables first (type 0), then views, each ordered by object ID, name and column
    // position. LoadStatistics walks them in this order, and ReadStatistic groups a statistic's
    // columns from consecutive rows.
    Lines << QStringLiteral("From sys.stats s WITH (NOLOCK)")
          << QStringLiteral("Inner Join sys.stats_columns sc WITH (NOLOCK)")
          << QStringLiteral("On s.stats_id = sc.stats_id") << QStringLiteral("And s.object_id = sc.object_id")
          << QStringLiteral("Inner Join sys.objects o WITH (NOLOCK)") << QStringLiteral("On s.object_id = o.object_id")
          << QStringLiteral("Inner Join sys.columns oc WITH (NOLOCK)")
          << QStringLiteral("On o.object_id = oc.object_id") << QStringLiteral("And sc.column_id = oc.column_id")
          << QStringLiteral("Where user_created = 1") << QStringLiteral("And o.type in (N'U','V')")
          << QStringLiteral("Order By type, s.object_id, s.name, sc.stats_column_id");
    return Lines;
}

QStringList TSQL2005Load::SpatialIndexQuery()
{
    const bool FileGroups = FTotalFileGroups > 0;
    // Without file groups, a null filegroup column keeps the select list the same width, so
    // positions 12 to 21 stay valid and ReadSpatialIndex falls back to the default group.
    QStringList Lines{QStringLiteral("Select ind.object_id, ind.index_id, ind.name, ind.fill_factor,"),
                      QStringLiteral("ind.is_padded, ind.ignore_dup_key, ind.is_disabled, col.name as colname,"),
                      QStringLiteral("ind.allow_row_locks, ind.allow_page_locks, stat.no_recompute,"),
                      FileGroups ? QStringLiteral("dspace.name as filegroup,") : QStringLiteral("null as filegroup,"),
                      QStringLiteral("ind.spatial_index_type, tes.bounding_box_xmin, tes.bounding_box_ymin,"),
                      QStringLiteral("tes.bounding_box_xmax, tes.bounding_box_ymax, tes.level_1_grid,"),
                      QStringLiteral("tes.level_2_grid, tes.level_3_grid, tes.level_4_grid, tes.cells_per_object"),
                      QStringLiteral("From sys.spatial_indexes ind"),
                      QStringLiteral("Inner Join sys.spatial_index_tessellations tes"),
                      QStringLiteral("On ind.object_id = tes.object_id"),
                      QStringLiteral("And ind.index_id = tes.index_id"),
                      QStringLiteral("Inner Join sys.index_columns icol WITH (NOLOCK)"),
                      QStringLiteral("On ind.object_id = icol.object_id And ind.index_id = icol.index_id")};
    // When system databases are loaded, sys.all_columns is joined so that columns of system
    // objects are found as well.
    Lines << (LoadSystemDatabases() ? QStringLiteral("Inner Join sys.all_columns col WITH (NOLOCK)")
                                    : QStringLiteral("Inner Join sys.columns col WITH (NOLOCK)"))
          << QStringLiteral("On icol.object_id = col.object_id And icol.column_id = col.column_id");
    if (FileGroups) {
        Lines << QStringLiteral("Inner Join sys.data_spaces as dspace WITH (NOLOCK)")
              << QStringLiteral("On ind.data_space_id = dspace.data_space_id");
    }
    // An index's statistics row is the one of its own table and id: a
    // statistic of the same name on another table is another index's.
    Lines << QStringLiteral("Left Join sys.stats stat WITH (NOLOCK)")
          << QStringLiteral("On ind.object_id = stat.object_id And ind.index_id = stat.stats_id")
          << QStringLiteral("Where ind.is_hypothetical = 0") << QStringLiteral("Order By ind.object_id, ind.index_id");
    return Lines;
}

bool TSQL2005Load::LoadStatistics()
{
    bool Result = true;
    try {
        const QStringList Lines = StatisticsQuery();
        DbQuery& Query = Q();
        const TQueryCloser Closer(Query);
        SetLines(Query, Lines);
        Query.Open();
        TBaseList* Tables = SQLSchema().Tables();
        // This is a merge: rows are ordered by object ID and the table list is stepped in order,
        // so tables are matched only when the list is in ascending ID order like the rows.
        for (int Index = 0; Index < Tables->Count(); ++Index) {
            // Cancellation is checked at even positions only; a cancel leaves the index list
            // marked incomplete below.
            if (Index % 2 == 0 && CancelProcess(QStringLiteral("Loading Statistics"), Index, 1)) {
                Result = false;
                break;
            }
            if (Query.Eof())
                break;
            auto* Table = Tables->ItemAs<TBaseTable>(Index);
            if (!Table)
                continue;
            // The owner-kind test stops the skip at the first view row, so it never consumes view
            // statistics while looking for a table.
            while (!Query.Eof() && RowInt(Query, StatObjectIDPos) < Table->ID()
                   && RowInt(Query, StatOwnerKindPos) == 0)
                Query.Next();
            // Each ReadStatistic call consumes every row of one statistic, so this loop adds one
            // index per statistic of the table.
            while (!Query.Eof() && RowInt(Query, StatObjectIDPos) == Table->ID())
                Table->Indexes()->Add(ReadStatistic(*Table));
        }
        // This is skipped after a cancel. Otherwise, table rows left unmatched are passed over to
        // reach the view rows, whose kind is 1.
        if (Result && !Query.Eof()) {
            while (!Query.Eof() && RowInt(Query, StatOwnerKindPos) < 1)
                Query.Next();
            TBaseList* Views = SQLSchema().Views();
            for (int Index = 0; Index < Views->Count(); ++Index) {
                if (Index % 2 == 0 && CancelProcess(QStringLiteral("Loading View Statistics"), Index, 1)) {
                    Result = false;
                    break;
                }
                if (Query.Eof())
                    break;
                auto* View = Views->ItemAs<TBaseView>(Index);
                if (!View)
                    continue;
                // Views are matched the same way; no kind test is needed because only view rows
                // remain.
                while (!Query.Eof() && RowInt(Query, StatObjectIDPos) < View->ID())
                    Query.Next();
                while (!Query.Eof() && RowInt(Query, StatObjectIDPos) == View->ID())
                    View->Indexes()->Add(ReadStatistic(*View));
            }
        }
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception& Error) {
        AddAlert(LoadFailureText(Error), esBad, QStringLiteral("Statistics"));
        Result = false;
    }
    // Both a cancel and a caught error leave the index list flagged incomplete.
    if (!Result)
        SQLSchema().MarkListIncomplete(lkIndexes);
    return Result;
}

std::unique_ptr<TSQLIndex> TSQL2005Load::ReadStatistic(TBaseObject& Owner)
{
    const TSQLServerVersion Version = ServerVersion();
    DbQuery& Query = Q();
    std::unique_ptr<TSQLIndex> Index = NewStatisticIndex(Version);
    // ID holds the owner's object ID, which the grouping loop below compares each following row
    // against.
    Index->ID = ReadInt(Query, StatObjectIDPos, 0, esIgnore, QString());
    Index->IndexID = ReadInt(Query, StatIDPos, 0, esIgnore, QString());
    Index->SetIndexName(ReadText(Query, StatNamePos, QString(), esBad, QStringLiteral("IndexName is Null in ")));
    Index->IndexType = itIndex;
    Index->Statistic = true;
    Index->NoRecompute = ReadBool(Query, StatNoRecomputePos, false, esIgnore, QString());
    Index->InTableView = &Owner;
    // The filter is read only when the object is the 2008 class and the query carries the filter
    // column.
    if (auto* Filtered = dynamic_cast<TSQL2008Index*>(Index.get());
        Filtered && In2008Set(Version) && !Query.Field(StatFilterPos).IsNull())
        Filtered->FilterDefinition = Query.Field(StatFilterPos).AsString();
    const QString Name = Index->IndexName();
    // At least the statistic's own row is read, whatever its name reads as.
    do {
        auto Column = std::make_unique<TConstraintCol>();
        Column->SetColName(ReadText(Query, StatColNamePos, QString(), esBad, QStringLiteral("ColName is Null in ")));
        Column->SetColPos(ReadInt(Query, StatColumnIDPos, 0, esIgnore, QString()));
        Index->Columns()->Add(std::move(Column));
        Query.Next();
    } while (!Query.Eof() && RowText(Query, StatNamePos) == Name && RowInt(Query, StatObjectIDPos) == Index->ID);
    return Index;
}

bool TSQL2005Load::LoadSpatialIndexes()
{
    bool Result = true;
    try {
        const bool IgnoreGroups = IgnoreFileGroupsOn();
        // Asked before the query opens: the connection asks the server on
        // the same query, and the rows read the answer it keeps.
        ServerVersion();
        const QStringList Lines = SpatialIndexQuery();
        DbQuery& Query = Q();
        const TQueryCloser Closer(Query);
        SetLines(Query, Lines);
        Query.Open();
        TBaseList* Tables = SQLSchema().Tables();
        for (int Index = 0; Index < Tables->Count(); ++Index) {
            if (Index % 2 == 0 && CancelProcess(QStringLiteral("Loading Spatial Indexes"), Index, 1)) {
                Result = false;
                break;
            }
            if (Query.Eof())
                break;
            auto* Table = Tables->ItemAs<TBaseTable>(Index);
            if (!Table)
                continue;
            while (!Query.Eof() && RowInt(Query, SpatialObjectIDPos) < Table->ID())
                Query.Next();
            while (!Query.Eof() && RowInt(Query, SpatialObjectIDPos) == Table->ID()) {
                // This is kept to recognise further rows of the same index, because
                // ReadSpatialIndex does not advance the query.
                const int IndexID = RowInt(Query, SpatialIndexIDPos);
                Table->Indexes()->Add(ReadSpatialIndex(*Table, IgnoreGroups));
                // One index has one row; a repeat (several statistics rows
                // joined to it) would script the index twice.
                do
                    Query.Next();
                while (!Query.Eof() && RowInt(Query, SpatialObjectIDPos) == Table->ID()
                       && RowInt(Query, SpatialIndexIDPos) == IndexID);
            }
        }
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::logic_error&) {
        throw;
    } catch (const std::exception& Error) {
        AddAlert(LoadFailureText(Error), esBad, QStringLiteral("Spatial Indexes"));
        Result = false;
    }
    if (!Result)
        SQLSchema().MarkListIncomplete(lkIndexes);
    return Result;
}

std::unique_ptr<TSQLIndex> TSQL2005Load::ReadSpatialIndex(TBaseObject& Owner, bool IgnoreGroups)
{
    const TSQLServerVersion Version = ServerVersion();
    DbQuery& Query = Q();
    std::unique_ptr<TSQLIndex> Index = NewStatisticIndex(Version);
    Index->ID = ReadInt(Query, SpatialObjectIDPos, 0, esIgnore, QString());
    Index->IndexID = ReadInt(Query, SpatialIndexIDPos, 0, esIgnore, QString());
    // Positions 2 to 21 follow SpatialIndexQuery's select list: name, fill factor, padding,
    // duplicate keys, disabled, column name, row locks, page locks, no_recompute, filegroup, type,
    // four box bounds, four grid levels and cells per object.
    Index->SetIndexName(ReadText(Query, 2, QString(), esBad,
                                 FormatInvariant(QStringLiteral("IndexName is Null in Spatial Index %d"), Index->ID)));
    Index->IndexType = itSpatial;
    Index->InTableView = &Owner;
    Index->IsUnique = false;
    Index->IsClustered = false;
    Index->FillFactor = ReadInt(Query, 3, 0, esIgnore, QString());
    Index->PadIndex = ReadBool(Query, 4, false, esIgnore, QString());
    Index->NoRecompute = ReadBool(Query, 10, false, esIgnore, QString());
    Index->IgnoreDupKey = ReadBool(Query, 5, false, esIgnore, QString());
    Index->Statistic = false;
    const TSQLSvrBaseSchema& Target = SQLSchema();
    // Azure versions always get the primary group; on other versions a group is set only when
    // groups are not ignored.
    if (Version == svAZ || Version == svAZ12) {
        Index->SetIndexGroup(QStringLiteral("primary"));
    } else if (!IgnoreGroups) {
        // A null filegroup, including the null selected when no file groups exist, means the
        // schema's default group. An explicit group also records the default alongside it.
        if (Query.Field(11).IsNull()) {
            Index->SetIndexGroup(Target.DefaultFileGroup);
        } else {
            Index->SetIndexGroup(Query.Field(11).AsString());
            Index->DefaultFileGroup = Target.DefaultFileGroup;
        }
    }
    // Lock options are set only when the object is the 2005 class or derives from it.
    if (auto* Later = dynamic_cast<TSQL2005Index*>(Index.get())) {
        Later->AllowRowLocks = ReadBool(Query, 8, false, esIgnore, QString());
        Later->AllowPageLocks = ReadBool(Query, 9, false, esIgnore, QString());
    }
    Index->Disabled = ReadBool(Query, 6, false, esIgnore, QString());
    auto Column = std::make_unique<TConstraintCol>();
    Column->SetColName(ReadText(Query, 7, QString(), esBad,
                                FormatInvariant(QStringLiteral("ColName is Null in %s"), Index->IndexName())));
    // The spatial index gets a single column at position 0, sorted ascending.
    Column->SetColPos(0);
    Column->SortDir = sdAsc;
    Index->Columns()->Add(std::move(Column));
    auto* Spatial = dynamic_cast<TSQL2008Index*>(Index.get());
    // Spatial settings need both the 2008 class and a version in the 2008 set; on sv9 they keep
    // their defaults.
    if (Spatial && In2008Set(Version)) {
        if (!Query.Field(12).IsNull())
            Spatial->SpatialIndexType = SpatialTypeOf(Query.Field(12).AsInteger(), Spatial->SpatialIndexType);
        // Positions 13 to 16 fill xmin, ymin, xmax and ymax in that order; a null bound keeps the
        // field's current value.
        double* Box[] = {&Spatial->BoxXMin, &Spatial->BoxYMin, &Spatial->BoxXMax, &Spatial->BoxYMax};
        for (int Item = 0; Item < 4; ++Item) {
            if (!Query.Field(13 + Item).IsNull())
                *Box[Item] = Query.Field(13 + Item).AsFloat();
        }
        // Grid cell counts become levels through GridCellsToLevel, e.g. 256 gives glHigh; a null
        // level leaves that grid untouched.
        const auto Level = [&Query](int Index) { return GridCellsToLevel(Query.Field(Index).AsInteger()); };
        if (!Query.Field(17).IsNull())
            Spatial->SetLvl1Grid(Level(17));
        if (!Query.Field(18).IsNull())
            Spatial->SetLvl2Grid(Level(18));
        if (!Query.Field(19).IsNull())
            Spatial->SetLvl3Grid(Level(19));
        if (!Query.Field(20).IsNull())
            Spatial->SetLvl4Grid(Level(20));
        if (!Query.Field(21).IsNull())
            Spatial->CellsPerObject = Query.Field(21).AsInteger();
    }
    return Index;
}

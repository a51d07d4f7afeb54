/*
 * Checks how the 2005-and-later loader reads statistics and spatial indexes from a replayed
 * server. A fixture sets a server version, which also builds the schema the loader fills. It then
 * answers one golden statement with canned rows and adds tables and views by ID, so the loader has
 * objects to attach the indexes it reads to. Each test runs one load step and inspects the
 * resulting indexes, their columns and the alerts. Parameterized suites cover the statement texts
 * per version and setting, the file group a spatial index ends up in, and how a grid cell count
 * maps to a grid level.
 */
#include "load/sqlserver/sql2005_load.h"

#include "core/qstring_printer.h"
#include "load/sqlserver/sql_load_tables_support.h"
#include "model/alert_list.h"
#include "model/constraint_col.h"
#include "model/sqlserver/sql_index.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"
#include "model/sqlserver/sql_views.h"
#include "project/options/options.h"
#include "project/server_connections.h"

#include <gtest/gtest.h>

#include <memory>

namespace sql2005_load_statistics_test {

namespace {

// Fixture pairing a TablesTestLoad on the replay connection with its options and a borrowed
// pointer to the schema the loader owns.
class StatisticsLoadTest : public ReplayLoadTest {
protected:
    StatisticsLoadTest()
    {
        // The options type is set before the options are handed to the loader, so the table
        // options the tests later cast to TCustomSQLSvrTableOptions are already of the SQL Server
        // comparison kind.
        Loader.SetClock(&Clock);
        Options.SetOptionsType(otSSComp);
        Loader.SetLoadOptions(&Options);
    }

    void UseVersion(const QString& Name)
    {
        // Builds the server version and a matching schema from the named version text. Schema
        // keeps a raw pointer taken before ownership moves into the loader; after the move, Made
        // is empty.
        const ServerVersionText& Version = VersionText(Name);
        UseServerVersion(QString::fromLatin1(Version.ProductVersion), QString::fromLatin1(Version.Edition));
        auto Made = SchemaForVersion(Name);
        Schema = Made.get();
        Loader.SetSchema(std::move(Made));
    }

    void Answer(const char* Golden, const QString& Body)
    {
        // A golden name that is missing from the file fails here. The ASSERT only returns from
        // this helper, so the calling test carries on without that answer registered.
        const auto Goldens = ReadQueryGoldens("index_queries.golden");
        ASSERT_TRUE(Goldens.contains(QString::fromLatin1(Golden))) << Golden;
        UseFixtureText(StatementFor(Goldens.value(QString::fromLatin1(Golden)), Body));
    }

    TSQL2008Table& AddTable(int ID)
    {
        // The reference is taken before the table moves into the list, so it stays usable for
        // inspecting the indexes the loader attaches to it.
        auto Table = std::make_unique<TSQL2008Table>();
        TSQL2008Table& Result = *Table;
        Table->SetID(ID);
        Schema->Tables()->AddByID(ID, std::move(Table));
        return Result;
    }

    TSQL2008View& AddView(int ID)
    {
        auto View = std::make_unique<TSQL2008View>();
        TSQL2008View& Result = *View;
        View->SetID(ID);
        // Unlike tables, views are added without an explicit ID key; the ID is only set on the
        // object.
        Schema->Views()->Add(std::move(View));
        return Result;
    }

    static QStringList Names(const TBaseList& List)
    {
        QStringList Result;
        // Collects names in list order, so comparing the result also checks the order the loader
        // kept.
        for (int Index = 0; Index < List.Count(); ++Index)
            Result << List.ItemAs<TIndex>(Index)->IndexName();
        return Result;
    }

    static QStringList Columns(const TIndex& Index)
    {
        QStringList Result;
        for (int Item = 0; Item < Index.Columns()->Count(); ++Item) {
            const auto* Column = Index.Columns()->ItemAs<TConstraintCol>(Item);
            // Renders each column as "name position", for example "Region 1", so a single
            // comparison checks both order and position.
            Result << QStringLiteral("%1 %2").arg(Column->ColName()).arg(Column->ColPos());
        }
        return Result;
    }

    template <class T>
    static const T& At(const TBaseList& List, int Index)
    {
        // A dynamic_cast on a reference throws std::bad_cast when the item is of another type, and
        // gtest reports that as a test failure.
        return dynamic_cast<const T&>(*List.Items(Index));
    }

    QStringList AlertTexts() const
    {
        QStringList Result;
        for (int Index = 0; Index < Loader.SchemaAlerts()->Count(); ++Index)
            Result << Loader.SchemaAlerts()->Items(Index)->Msg;
        return Result;
    }

    TOptions Options;
    TablesTestLoad Loader{&Connect};
    // Not owned, and null until UseVersion runs, so every test calls UseVersion before adding
    // objects or touching the schema.
    TSQLSvrBaseSchema* Schema = nullptr;
};

// One case of the statement-text suite: the version, file group count and system-object flag that
// shape the statements, plus the golden names expected for the statistics and spatial queries.
struct StatisticsQueryCase {
    const char* Version;
    int FileGroups;
    bool SystemObjects;
    const char* Statistics;
    const char* Spatial;
};

class StatisticsQueryTest : public StatisticsLoadTest, public ::testing::WithParamInterface<StatisticsQueryCase> {};

TEST_P(StatisticsQueryTest, MatchesTheGoldenTexts)
{
    const StatisticsQueryCase& Case = GetParam();
    const auto Goldens = ReadQueryGoldens("index_queries.golden");
    UseVersion(QString::fromLatin1(Case.Version));
    Info.LoadSystemDatabases = Case.SystemObjects;
    Loader.SetTotalFileGroups(Case.FileGroups);
    // svAZ12 is expected to produce the same statistics text as sv10, and only the sv10 case with
    // two file groups and system objects expects the file-group spatial text.
    EXPECT_EQ(Loader.StatisticsQuery(), Goldens.value(QString::fromLatin1(Case.Statistics)));
    EXPECT_EQ(Loader.SpatialIndexQuery(), Goldens.value(QString::fromLatin1(Case.Spatial)));
    // The selective XML path query is static and is checked against one golden, whatever the
    // version.
    EXPECT_EQ(TSQL2005Load::SelectiveXMLPathQuery(), Goldens.value(QStringLiteral("selective XML paths")));
}

INSTANTIATE_TEST_SUITE_P(
    Versions, StatisticsQueryTest,
    ::testing::Values(StatisticsQueryCase{"sv9", 0, false, "statistics sv9", "spatial indexes"},
                      StatisticsQueryCase{"sv10", 2, true, "statistics sv10",
                                          "spatial indexes file groups, system objects"},
                      StatisticsQueryCase{"svAZ12", 0, false, "statistics sv10", "spatial indexes"}));

TEST_F(StatisticsLoadTest, StatisticsOfTablesAndViewsKeepColumnOrderAndFilter)
{
    UseVersion(QStringLiteral("sv10"));
    // The sv10 fixture carries rows for tables 101 and 102 and view 300, so each object must
    // receive only its own statistics.
    Answer("statistics sv10", ReadFixtureBody("statistics_sv10.rows"));
    auto& Orders = AddTable(101);
    auto& Next = AddTable(102);
    auto& Totals = AddView(300);
    ASSERT_TRUE(Loader.LoadStatistics());
    EXPECT_EQ(AlertTexts(), QStringList());
    // ST_Filtered coming before ST_Two shows that the row order is kept.
    ASSERT_EQ(Names(*Orders.Indexes()), (QStringList{QStringLiteral("ST_Filtered"), QStringLiteral("ST_Two")}));
    const auto& Filtered = At<TSQL2008Index>(*Orders.Indexes(), 0);
    EXPECT_TRUE(Filtered.Statistic);
    EXPECT_EQ(Filtered.IndexType, itIndex);
    EXPECT_TRUE(Filtered.NoRecompute);
    EXPECT_EQ(Filtered.IndexID, 3);
    EXPECT_EQ(Filtered.FilterDefinition, QStringLiteral("([Date]>'20000101')"));
    // Each statistic points back at the table or view it was attached to.
    EXPECT_EQ(Filtered.InTableView, &Orders);
    const auto& Two = At<TSQL2008Index>(*Orders.Indexes(), 1);
    EXPECT_EQ(Columns(Two), (QStringList{QStringLiteral("Region 1"), QStringLiteral("Year 2")}));
    EXPECT_EQ(Two.FilterDefinition, QString());
    EXPECT_EQ(Names(*Next.Indexes()), QStringList{QStringLiteral("ST_Next")});
    ASSERT_EQ(Names(*Totals.Indexes()), QStringList{QStringLiteral("ST_View")});
    EXPECT_EQ(At<TSQL2008Index>(*Totals.Indexes(), 0).InTableView, &Totals);
}

TEST_F(StatisticsLoadTest, StatisticsOf2005HaveNoFilter)
{
    UseVersion(QStringLiteral("sv9"));
    // Both rows share object 11 and stats_id 2, so they merge into one statistic with columns A
    // and B at positions 1 and 2; the sv9 columns include no filter.
    Answer("statistics sv9", QStringLiteral("column: \"object_id\" int 10 0\n"
                                            "column: \"stats_id\" int 10 0\n"
                                            "column: \"name\" QString 128 0\n"
                                            "column: \"no_recompute\" bool 1 0\n"
                                            "column: \"colname\" QString 128 0\n"
                                            "column: \"stats_column_id\" int 10 0\n"
                                            "column: \"type\" int 10 0\n"
                                            "row: \"11\" \"2\" \"ST_Pair\" \"False\" \"A\" \"1\" \"0\"\n"
                                            "row: \"11\" \"2\" \"ST_Pair\" \"False\" \"B\" \"2\" \"0\"\n"));
    auto Table = std::make_unique<TSQL2005Table>();
    TSQL2005Table& Customers = *Table;
    Table->SetID(11);
    Schema->Tables()->AddByID(11, std::move(Table));
    ASSERT_TRUE(Loader.LoadStatistics());
    EXPECT_EQ(AlertTexts(), QStringList());
    ASSERT_EQ(Customers.Indexes()->Count(), 1);
    const auto& Pair = At<TSQLIndex>(*Customers.Indexes(), 0);
    // The exact type must be TSQL2005Index; a 2008 subclass would fail this typeid comparison.
    EXPECT_EQ(typeid(Pair), typeid(TSQL2005Index));
    EXPECT_EQ(Columns(Pair), (QStringList{QStringLiteral("A 1"), QStringLiteral("B 2")}));
}

TEST_F(StatisticsLoadTest, SpatialIndexesAreReadOncePerTable)
{
    UseVersion(QStringLiteral("sv19"));
    // System objects, three file groups and IgnoreFileGroups set to false select the golden text
    // that includes file groups and system objects.
    Info.LoadSystemDatabases = true;
    Loader.SetTotalFileGroups(3);
    dynamic_cast<TCustomSQLSvrTableOptions&>(*Options.GetTableOptions()).IgnoreFileGroups = false;
    Answer("spatial indexes file groups, system objects", ReadFixtureBody("spatial_sv19.rows"));
    auto& Areas = AddTable(101);
    auto& Outlines = AddTable(102);
    ASSERT_TRUE(Loader.LoadSpatialIndexes()) << AlertTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(AlertTexts(), QStringList());
    ASSERT_EQ(Names(*Areas.Indexes()), QStringList{QStringLiteral("SIX_Shape")});
    const auto& Geography = At<TSQL2008Index>(*Areas.Indexes(), 0);
    EXPECT_EQ(Geography.IndexType, itSpatial);
    EXPECT_EQ(Geography.SpatialIndexType, siGeography);
    EXPECT_EQ(Geography.Lvl1Grid(), glLow);
    EXPECT_EQ(Geography.Lvl2Grid(), glMedium);
    EXPECT_EQ(Geography.Lvl3Grid(), glHigh);
    EXPECT_EQ(Geography.Lvl4Grid(), glHigh);
    EXPECT_EQ(Geography.CellsPerObject, 16);
    EXPECT_EQ(Geography.FillFactor, 90);
    EXPECT_TRUE(Geography.NoRecompute);
    EXPECT_TRUE(Geography.AllowRowLocks);
    EXPECT_FALSE(Geography.AllowPageLocks);
    EXPECT_FALSE(Geography.IsUnique);
    EXPECT_EQ(Geography.InTableView, &Areas);
    EXPECT_EQ(Columns(Geography), QStringList{QStringLiteral("Area 0")});
    ASSERT_EQ(Names(*Outlines.Indexes()), QStringList{QStringLiteral("SIX_Shape")});
    const auto& Geometry = At<TSQL2008Index>(*Outlines.Indexes(), 0);
    EXPECT_EQ(Geometry.SpatialIndexType, siGeometry);
    // A bounding box is read here only for the geometry index; the geography index is checked for
    // grid levels instead.
    EXPECT_DOUBLE_EQ(Geometry.BoxXMin, -10);
    EXPECT_DOUBLE_EQ(Geometry.BoxYMin, 0);
    EXPECT_DOUBLE_EQ(Geometry.BoxXMax, 100.5);
    EXPECT_DOUBLE_EQ(Geometry.BoxYMax, 200);
    EXPECT_EQ(Geometry.CellsPerObject, 8);
    EXPECT_FALSE(Geometry.NoRecompute);
    // Even with file groups enabled, this geometry index reports SPATIAL as its group.
    EXPECT_EQ(Geometry.IndexGroup(), QStringLiteral("SPATIAL"));
}

// One case of the file group suite: the version, whether file groups are ignored, the group the
// row carries, and the group the index should report.
struct SpatialGroupCase {
    const char* Version;
    bool IgnoreFileGroups;
    const char* FileGroup;   // nullptr: NULL
    const char* Expected;
};

class SpatialGroupTest : public StatisticsLoadTest, public ::testing::WithParamInterface<SpatialGroupCase> {};

TEST_P(SpatialGroupTest, FollowsTheVersionAndOptions)
{
    const SpatialGroupCase& Case = GetParam();
    UseVersion(QString::fromLatin1(Case.Version));
    // A known default group lets the sv19 NULL case show that NULL falls back to the schema
    // default.
    Schema->DefaultFileGroup = QStringLiteral("DATA");
    dynamic_cast<TCustomSQLSvrTableOptions&>(*Options.GetTableOptions()).IgnoreFileGroups = Case.IgnoreFileGroups;
    Info.LoadSystemDatabases = true;
    Loader.SetTotalFileGroups(3);
    const QString Group =
        Case.FileGroup ? QStringLiteral("\"%1\"").arg(QString::fromLatin1(Case.FileGroup)) : QStringLiteral("NULL");
    // section up to the first "row:" marker keeps only the column lines of the fixture and drops
    // all of its sample rows.
    QString Body = ReadFixtureBody("spatial_sv19.rows").section(QStringLiteral("row:"), 0, 0);
    // A single spatial row for object 7, with the file group inserted either as a quoted name or
    // as a bare NULL.
    Body += QStringLiteral("row: \"7\" \"2\" \"SIX\" \"0\" \"False\" \"False\" \"False\" \"Area\" \"True\" \"True\" "
                           "\"False\" %1 \"1\" \"0\" \"0\" \"1\" \"1\" \"16\" \"16\" \"16\" \"16\" \"4\"\n")
                .arg(Group);
    Answer("spatial indexes file groups, system objects", Body);
    auto& Table = AddTable(7);
    ASSERT_TRUE(Loader.LoadSpatialIndexes());
    ASSERT_EQ(Table.Indexes()->Count(), 1);
    EXPECT_EQ(At<TSQLIndex>(*Table.Indexes(), 0).IndexGroup(), QString::fromLatin1(Case.Expected));
}

// On sv19 a NULL group becomes the default DATA; on sv10 the named group is kept; ignoring file
// groups gives an empty group on both. The svAZ cases give "primary" whatever the options or row
// value.
INSTANTIATE_TEST_SUITE_P(FileGroups, SpatialGroupTest,
                         ::testing::Values(SpatialGroupCase{"sv19", false, nullptr, "DATA"},
                                           SpatialGroupCase{"sv19", true, nullptr, ""},
                                           SpatialGroupCase{"sv10", false, "FG2", "FG2"},
                                           SpatialGroupCase{"sv10", true, "FG2", ""},
                                           SpatialGroupCase{"svAZ12", false, nullptr, "primary"},
                                           SpatialGroupCase{"svAZ", true, "FG2", "primary"}));

struct GridCase {
    int Cells;
    TGridLevel Level;
};

class GridCellsTest : public ::testing::TestWithParam<GridCase> {};

TEST_P(GridCellsTest, NamesTheDensity)
{
    EXPECT_EQ(TSQL2005Load::GridCellsToLevel(GetParam().Cells), GetParam().Level);
}

// Only 16, 64 and 256 name a level; any other count, including powers of two such as 32 and 1024,
// gives glNotSet.
INSTANTIATE_TEST_SUITE_P(Cells, GridCellsTest,
                         ::testing::Values(GridCase{16, glLow}, GridCase{64, glMedium}, GridCase{256, glHigh},
                                           GridCase{0, glNotSet}, GridCase{32, glNotSet}, GridCase{1024, glNotSet}));

// Nothing is answered, so both statements fail in replay. Each step returns false and adds one
// alert prefixed with its section name, and the Indexes list is marked incomplete.
TEST_F(StatisticsLoadTest, AFailingQueryLeavesAnAlertAndTheIndexesIncomplete)
{
    UseVersion(QStringLiteral("sv19"));
    AddTable(101);
    EXPECT_FALSE(Loader.LoadStatistics());
    EXPECT_FALSE(Loader.LoadSpatialIndexes());
    const QStringList Alerts = AlertTexts();
    ASSERT_EQ(Alerts.size(), 2);
    EXPECT_TRUE(Alerts[0].startsWith(QStringLiteral("Within:Statistics - "))) << Alerts[0].toStdString();
    EXPECT_TRUE(Alerts[1].startsWith(QStringLiteral("Within:Spatial Indexes - "))) << Alerts[1].toStdString();
    EXPECT_TRUE(Schema->ListIncomplete(QStringLiteral("Indexes")));
}

} // namespace

}  // namespace sql2005_load_statistics_test

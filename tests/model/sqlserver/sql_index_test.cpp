/*
 * Tests the SQL Server index classes from the base through the 2005, 2008, 2012, 2014 and 2019
 * levels and the two AZ variants. It covers display and fix-up of single indexes, sort order, and
 * what ConvertPublishedProperties keeps, drops or rewrites across levels or from the Oracle and
 * MySQL fixtures. Single-index conversions go through Survives, which builds the target by class
 * name. Table conversions go through SQLIndexTableTest, which converts a whole table, so the table
 * name, the column types and the owning schema's alert list are there for the index.
 */
#include "model/sqlserver/sql_index.h"

#include "dialect_fixtures.h"
#include "model/alert_list.h"
#include "model/base_list.h"
#include "model/base_table.h"
#include "core/class_registry.h"
#include "model/column.h"
#include "model/constraint_col.h"
#include "model/schema.h"
#include "core/string_list.h"
#include "project/persist/property_copier.h"
#include "sqltext/data_map_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <set>

namespace sql_index_test {

namespace {

// Builds an index of class T with the given name, kind and flags; Clustered and Unique default to
// false.
template <class T>
std::unique_ptr<T> MakeIndex(const QString& Name, TIndexType Kind, bool Clustered = false, bool Unique = false)
{
    auto index = std::make_unique<T>();
    index->SetIndexName(Name);
    index->IndexType = Kind;
    index->IsClustered = Clustered;
    index->IsUnique = Unique;
    return index;
}

// Appends a constraint column named Name to the index's column list, which takes ownership of it.
void AddIndexColumn(TIndex& Index, const QString& Name)
{
    auto column = std::make_unique<TConstraintCol>();
    column->SetColName(Name);
    Index.Columns()->Add(std::move(column));
}

// Whether a conversion of Source into a new object of TargetClass keeps it.
bool Survives(const TPersistent& Source, const QString& TargetClass, TDataMapList* MapList = nullptr)
{
    // If CreateInstance yields null, the && short-circuits and Survives reports false without
    // converting anything.
    std::unique_ptr<TPersistent> target = CreateInstance(TargetClass);
    return target && ConvertPublishedProperties(&Source, target.get(), false, MapList);
}

class SQLIndexTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterDialectFixtures(); }
};

} // namespace

// DisplayIncColumns brackets each included name and joins them with ", ", doubling a closing
// bracket inside a name: Odd]Name becomes [Odd]]Name]. With no included columns the result is
// empty.
TEST_F(SQLIndexTest, IncludedColumnsInBrackets)
{
    TSQL2005Index index;
    EXPECT_TRUE(index.DisplayIncColumns().isEmpty());
    index.Included()->Add(QStringLiteral("Qty"));
    index.Included()->Add(QStringLiteral("Price"));
    EXPECT_EQ(index.DisplayIncColumns(), QStringLiteral("[Qty], [Price]"));
    index.Included()->Add(QStringLiteral("Odd]Name"));
    EXPECT_EQ(index.DisplayIncColumns(), QStringLiteral("[Qty], [Price], [Odd]]Name]"));
}

// FixUpSnapshot turns itXML into itPXML when XMLPrimaryIndex is empty, and leaves itXML when a
// primary is named.
TEST_F(SQLIndexTest, XMLIndexWithoutPrimaryIsThePrimaryOneAfterLoading)
{
    TSQL2005Index index;
    index.IndexType = itXML;
    index.FixUpSnapshot();
    EXPECT_EQ(index.IndexType, itPXML);
    index.IndexType = itXML;
    index.XMLPrimaryIndex = QStringLiteral("PXML_Doc");
    index.FixUpSnapshot();
    EXPECT_EQ(index.IndexType, itXML);
}

// Lvl1Grid is never set here. It reads glNotSet, reads glMedium only while IsComparing is true,
// and reads glNotSet again afterwards; an explicitly set level reads as set.
TEST_F(SQLIndexTest, GridLevelNeverSetReadsMediumOnlyWhileComparing)
{
    TSQL2008Index index;
    EXPECT_EQ(index.Lvl1Grid(), glNotSet);
    index.IsComparing = true;
    EXPECT_EQ(index.Lvl1Grid(), glMedium);
    index.SetLvl2Grid(glHigh);
    EXPECT_EQ(index.Lvl2Grid(), glHigh);
    index.IsComparing = false;
    EXPECT_EQ(index.Lvl1Grid(), glNotSet);
}

// IsPK follows IsPrimaryKey even on a hash index. The comparison checks use endsWith and contains
// on exact spacing, so the separators in these lists matter.
TEST_F(SQLIndexTest, A2014IndexCanCarryThePrimaryKey)
{
    TSQL2014Index index;
    index.IndexType = itHashIndex;
    EXPECT_FALSE(index.IsPK());
    index.IsPrimaryKey = true;
    EXPECT_TRUE(index.IsPK());
    EXPECT_TRUE(index.NoCompareList().endsWith(QStringLiteral(" XML_Path_ID, XML_Second_ID, ")));
    EXPECT_TRUE(index.NoCompareList().contains(QStringLiteral(" IndexName, ID, IndexID, ")));
    TSQLXMLPath path;
    EXPECT_TRUE(path.NoCompareList().endsWith(QStringLiteral(" PathID, ")));
}

// Which kinds a conversion from the highest level drops, per target class.
namespace {

// One parameter row: the target class, the index kinds a 2019 source loses when converted into it,
// and the cap on XML_Index_Type.
struct AbortCase {
    const char* TargetClass;
    std::set<TIndexType> Dropped;
    int MaxXMLIndexType;   // the highest XML index type that survives
};

// Lets gtest label a failing row by its target class alone.
void PrintTo(const AbortCase& Case, std::ostream* os)
{
    *os << Case.TargetClass;
}

class IndexLevelAbortTest : public ::testing::TestWithParam<AbortCase> {
protected:
    static void SetUpTestSuite() { RegisterDialectFixtures(); }
};

} // namespace

TEST_P(IndexLevelAbortTest, DropsTheKindsTheTargetLevelLacks)
{
    const AbortCase& c = GetParam();
    // Casts each integer from itPrimary to itXML to a kind, so every value in that range is tried
    // on a fresh 2019 source. A kind must survive exactly when it is not in Dropped.
    for (int kind = itPrimary; kind <= itXML; ++kind) {
        TSQL2019Index source;
        source.IndexType = static_cast<TIndexType>(kind);
        const bool dropped = c.Dropped.count(source.IndexType) > 0;
        EXPECT_EQ(Survives(source, QString::fromLatin1(c.TargetClass)), !dropped) << "kind " << kind;
    }
    // Separately, a plain itIndex with XML_Index_Type 0, 1 or 2 must survive only up to
    // MaxXMLIndexType. For TSQL2005Index the cap is 0, so types 1 and 2 are dropped.
    for (int xmlType = 0; xmlType <= 2; ++xmlType) {
        TSQL2019Index source;
        source.IndexType = itIndex;
        source.XML_Index_Type = xmlType;
        EXPECT_EQ(Survives(source, QString::fromLatin1(c.TargetClass)), xmlType <= c.MaxXMLIndexType)
            << "XML index type " << xmlType;
    }
}

// The base and 2019 targets drop nothing. Only the AZ class loses both XML kinds, and 2012 and
// 2014 keep plain columnstore but drop clustered columnstore and hash from a 2019 source.
INSTANTIATE_TEST_SUITE_P(Targets, IndexLevelAbortTest, ::testing::Values(
    AbortCase{"TSQLIndex", {}, 2},
    AbortCase{"TSQL2005Index", {itSpatial, itColumnStore, itClusterColumnStore, itHashIndex}, 0},
    AbortCase{"TSQLAZIndex", {itPXML, itXML, itColumnStore, itClusterColumnStore, itHashIndex}, 1},
    AbortCase{"TSQL2008Index", {itColumnStore, itClusterColumnStore, itHashIndex}, 1},
    AbortCase{"TSQLAZ12Index", {itColumnStore, itClusterColumnStore, itHashIndex}, 1},
    AbortCase{"TSQL2012Index", {itClusterColumnStore, itHashIndex}, 1},
    AbortCase{"TSQL2014Index", {itClusterColumnStore, itHashIndex}, 1},
    AbortCase{"TSQL2019Index", {}, 2}));

// A 2014 hash index survives into 2014 but not into 2008, and a 2005 spatial index survives into
// 2005.
TEST_F(SQLIndexTest, AnIndexOfTheSameOrALowerLevelIsKept)
{
    auto hash = MakeIndex<TSQL2014Index>(QStringLiteral("IX_Hash"), itHashIndex);
    EXPECT_TRUE(Survives(*hash, QStringLiteral("TSQL2014Index")));
    EXPECT_FALSE(Survives(*hash, QStringLiteral("TSQL2008Index")));
    auto spatial = MakeIndex<TSQL2005Index>(QStringLiteral("IX_Shape"), itSpatial);
    EXPECT_TRUE(Survives(*spatial, QStringLiteral("TSQL2005Index")));
}

// A MySQL-fixture spatial index survives into TSQL2005Index, the same target that drops a spatial
// index coming from 2019.
TEST_F(SQLIndexTest, OtherDialectsSkipTheLevelRules)
{
    auto spatial = MakeIndex<TFixtureMySQLIndex>(QStringLiteral("IX_Shape"), itSpatial);
    EXPECT_TRUE(Survives(*spatial, QStringLiteral("TSQL2005Index")));
}

// Unlike a 2019 source, whose hash index the AZ12 row above drops, a 2014 source's hash index is
// accepted by AZ12.
TEST_F(SQLIndexTest, HashAndClusteredColumnstoreBecomePlainIndexesBelow2014Classes)
{
    TSQL2014Index source;
    source.IndexType = itHashIndex;
    TSQLAZ12Index azure;   // the same level: kept, as a plain index
    ASSERT_TRUE(ConvertPublishedProperties(&source, &azure, false, nullptr));
    EXPECT_EQ(azure.IndexType, itIndex);

    source.IndexType = itClusterColumnStore;
    TSQL2019Index raised;   // a higher level keeps the kind
    ASSERT_TRUE(ConvertPublishedProperties(&source, &raised, false, nullptr));
    EXPECT_EQ(raised.IndexType, itClusterColumnStore);
}

TEST_F(SQLIndexTest, OracleFunctionIndexBecomesPlainAndOtherOracleKindsAreDropped)
{
    // Oracle primary, plain and primary XML indexes pass unchanged, a function index becomes
    // itIndex, and reverse and bitmap indexes make the conversion return false. Result is checked
    // only for the kept rows.
    const struct { TIndexType Kind; bool Kept; TIndexType Result; } cases[] = {
        {itPrimary, true, itPrimary}, {itIndex, true, itIndex}, {itPXML, true, itPXML},
        {itFunction, true, itIndex}, {itReverse, false, itReverse}, {itBitmap, false, itBitmap}};
    for (const auto& c : cases) {
        auto source = MakeIndex<TFixtureOracleIndex>(QStringLiteral("IX_A"), c.Kind);
        TSQLIndex target;
        EXPECT_EQ(ConvertPublishedProperties(source.get(), &target, false, nullptr), c.Kept) << c.Kind;
        if (c.Kept) {
            EXPECT_EQ(target.IndexType, c.Result) << c.Kind;
        }
    }
}

TEST_F(SQLIndexTest, SQLServerSourceHandsOverThePrimaryKeyFlag)
{
    TSQL2014Index source;
    source.IndexType = itHashIndex;
    source.IsPrimaryKey = true;
    TSQL2012Index lowered;
    // The kind is reset to itIndex before converting, so a plain index carrying the flag goes down
    // to 2012 and back up to 2014.
    source.IndexType = itIndex;
    ASSERT_TRUE(ConvertPublishedProperties(&source, &lowered, false, nullptr));
    EXPECT_TRUE(lowered.IsPrimaryKey);
    TSQL2014Index raisedAgain;
    ASSERT_TRUE(ConvertPublishedProperties(&lowered, &raisedAgain, false, nullptr));
    EXPECT_TRUE(raisedAgain.IsPK());
}

// Each included column must appear once in the target, in source order.
TEST_F(SQLIndexTest, IncludedColumnsArriveOnce)
{
    TSQL2014Index source;
    source.IndexType = itIndex;
    source.Included()->Add(QStringLiteral("Qty"));
    source.Included()->Add(QStringLiteral("Price"));
    TSQL2008Index target;
    ASSERT_TRUE(ConvertPublishedProperties(&source, &target, false, nullptr));
    EXPECT_EQ(target.DisplayIncColumns(), QStringLiteral("[Qty], [Price]"));
}

namespace {

// Each test fills the source table Orders and converts it whole into FTarget. FTarget's index list
// is switched to store TSQL2008Index so that items can be read back as that class, and the map
// list points at FSchema, whose alerts the tests count.
class SQLIndexTableTest : public SQLIndexTest {
protected:
    void SetUp() override
    {
        FSource.SetName(QStringLiteral("Orders"));
        FTarget.Indexes()->ChangeStoreClass(&TClassRegistry::ClassOf(typeid(TSQL2008Index)));
        FMapList.OwnerSchema = &FSchema;
    }

    // DataType and BaseType both get Type, for example geometry or GEOGRAPHY, which later decides
    // the spatial kind.
    void AddColumn(const QString& Name, const QString& Type)
    {
        auto column = std::make_unique<TColumn>();
        column->SetColName(Name);
        column->DataType = Type;
        column->BaseType = Type;
        FSource.Columns()->Add(std::move(column));
    }

    TIndex& AddSourceIndex(std::unique_ptr<TIndex> Index, const QString& ColName)
    {
        AddIndexColumn(*Index, ColName);
        // The reference is taken before the move; afterwards the list owns the index.
        TIndex& added = *Index;
        FSource.Indexes()->Add(std::move(Index));
        return added;
    }

    // Converts the whole table on every call and returns the index at that position. A failed
    // conversion is recorded by EXPECT_TRUE and does not stop the test.
    TSQL2008Index& Converted(int Index)
    {
        EXPECT_TRUE(ConvertPublishedProperties(&FSource, &FTarget, false, &FMapList));
        return *FTarget.Indexes()->ItemAs<TSQL2008Index>(Index);
    }

    TBaseTable FSource;
    TBaseTable FTarget;
    TSchema FSchema;
    TDataMapList FMapList;
};

} // namespace

// The MySQL index named PRIMARY becomes PK_ followed by the table name, here PK_Orders.
TEST_F(SQLIndexTableTest, MySQLPrimaryIndexIsNamedAfterItsTable)
{
    AddColumn(QStringLiteral("Id"), QStringLiteral("int"));
    AddSourceIndex(MakeIndex<TFixtureMySQLIndex>(QStringLiteral("PRIMARY"), itPrimary, false, true),
                   QStringLiteral("Id"));
    EXPECT_EQ(Converted(0).IndexName(), QStringLiteral("PK_Orders"));
}

TEST_F(SQLIndexTableTest, MySQLSpatialIndexGetsGuessedDefaultsAndOneWarning)
{
    AddColumn(QStringLiteral("Id"), QStringLiteral("int"));
    AddColumn(QStringLiteral("Shape"), QStringLiteral("geometry"));
    AddSourceIndex(MakeIndex<TFixtureMySQLIndex>(QStringLiteral("PRIMARY"), itPrimary, false, true),
                   QStringLiteral("Id"));
    // The index names SHAPE while the column is Shape, yet the geometry type is expected to be
    // found.
    AddSourceIndex(MakeIndex<TFixtureMySQLIndex>(QStringLiteral("SP_Shape"), itSpatial), QStringLiteral("SHAPE"));

    // Guessed defaults: geometry, 16 cells per object, a box from 0,0 to 500,200 and medium grid
    // levels. The primary index becomes clustered, and the schema gets exactly one warning.
    const TSQL2008Index& spatial = Converted(1);
    EXPECT_EQ(spatial.SpatialIndexType, siGeometry);
    EXPECT_EQ(spatial.CellsPerObject, 16);
    EXPECT_EQ(spatial.BoxXMin, 0);
    EXPECT_EQ(spatial.BoxYMin, 0);
    EXPECT_EQ(spatial.BoxXMax, 500);
    EXPECT_EQ(spatial.BoxYMax, 200);
    EXPECT_EQ(spatial.Lvl1Grid(), glMedium);
    EXPECT_EQ(spatial.Lvl4Grid(), glMedium);
    EXPECT_TRUE(FTarget.Indexes()->ItemAs<TIndex>(0)->IsClustered);
    ASSERT_EQ(FSchema.SchemaAlerts()->Count(), 1);
    EXPECT_EQ(FSchema.SchemaAlerts()->Items(0)->AlertType, esWarning);
    EXPECT_EQ(FSchema.SchemaAlerts()->Items(0)->Msg,
              QStringLiteral("Spatial Index from MySQL for Table Orders does not have enough infomation for "
                             "transfer. The required defaults have been guessed."));
}

// A GEOGRAPHY column gives siGeography and still 16 cells, but no bounding box, and the grid
// levels stay unset.
TEST_F(SQLIndexTableTest, MySQLSpatialIndexOnGeographyGetsNoBoundingBox)
{
    AddColumn(QStringLiteral("Place"), QStringLiteral("GEOGRAPHY"));
    AddSourceIndex(MakeIndex<TFixtureMySQLIndex>(QStringLiteral("SP_Place"), itSpatial), QStringLiteral("Place"));
    const TSQL2008Index& spatial = Converted(0);
    EXPECT_EQ(spatial.SpatialIndexType, siGeography);
    EXPECT_EQ(spatial.CellsPerObject, 16);
    EXPECT_EQ(spatial.BoxXMax, 0);
    EXPECT_EQ(spatial.Lvl1Grid(), glNotSet);
}

// A SQL Server source gets none of these guesses: the spatial type stays siNone and no alert is
// raised.
TEST_F(SQLIndexTableTest, SpatialIndexOfAnotherDialectKeepsItsSettings)
{
    AddColumn(QStringLiteral("Shape"), QStringLiteral("geometry"));
    AddSourceIndex(MakeIndex<TSQL2008Index>(QStringLiteral("SP_Shape"), itSpatial), QStringLiteral("Shape"));
    EXPECT_EQ(Converted(0).SpatialIndexType, siNone);
    EXPECT_EQ(FSchema.SchemaAlerts()->Count(), 0);
}

// A 2008 itPXML that names an XMLPrimaryIndex arrives in the target as itXML.
TEST_F(SQLIndexTableTest, PrimaryXMLIndexNamingItsPrimaryIsASecondaryOne)
{
    AddColumn(QStringLiteral("Doc"), QStringLiteral("xml"));
    auto index = MakeIndex<TSQL2008Index>(QStringLiteral("XML_Doc"), itPXML);
    index->XMLPrimaryIndex = QStringLiteral("PXML_Doc");
    AddSourceIndex(std::move(index), QStringLiteral("Doc"));
    EXPECT_EQ(Converted(0).IndexType, itXML);
}

namespace {

// The factories build a fresh pair for each run, and First must sort before Second.
struct SortCase {
    const char* Name;
    std::function<std::unique_ptr<TIndex>()> First;
    std::function<std::unique_ptr<TIndex>()> Second;
};

void PrintTo(const SortCase& Case, std::ostream* os)
{
    *os << Case.Name;
}

class SQL2005IndexSortTest : public ::testing::TestWithParam<SortCase> {};

} // namespace

// Both directions are checked, so a comparator returning one fixed sign fails.
TEST_P(SQL2005IndexSortTest, PutsTheFirstBeforeTheSecond)
{
    const auto first = GetParam().First();
    const auto second = GetParam().Second();
    EXPECT_LT(TSQL2005Index::SortIndex(first.get(), second.get()), 0);
    EXPECT_GT(TSQL2005Index::SortIndex(second.get(), first.get()), 0);
}

// Clustered unique sorts before non-clustered unique, and unique sorts before non-unique whatever
// the name. Names come last, ignoring case, so a comes before B. The kind-based rows name the
// earlier index Z, which shows that the kind decides before the name, including for plain TIndex
// objects.
INSTANTIATE_TEST_SUITE_P(Orders, SQL2005IndexSortTest, ::testing::Values(
    SortCase{"ClusteredPrimaryBeforeUnique",
             [] { return MakeIndex<TSQL2005Index>(QStringLiteral("Z_PK"), itIndex, true, true); },
             [] { return MakeIndex<TSQL2005Index>(QStringLiteral("A_UQ"), itIndex, false, true); }},
    SortCase{"UniqueBeforeNonUnique",
             [] { return MakeIndex<TSQL2005Index>(QStringLiteral("Z"), itIndex, false, true); },
             [] { return MakeIndex<TSQL2005Index>(QStringLiteral("A"), itIndex, false, false); }},
    SortCase{"ByNameLast",
             [] { return MakeIndex<TSQL2005Index>(QStringLiteral("a"), itIndex); },
             [] { return MakeIndex<TSQL2005Index>(QStringLiteral("B"), itIndex); }},
    SortCase{"PrimaryXMLAfterOtherKinds",
             [] { return MakeIndex<TSQL2005Index>(QStringLiteral("Z"), itColumnStore); },
             [] { return MakeIndex<TSQL2005Index>(QStringLiteral("A"), itPXML, true, true); }},
    SortCase{"HashFirst",
             [] { return MakeIndex<TSQL2014Index>(QStringLiteral("Z"), itHashIndex); },
             [] { return MakeIndex<TSQL2014Index>(QStringLiteral("A"), itIndex, true, true); }},
    SortCase{"SecondaryXMLAfterPrimary",
             [] { return MakeIndex<TSQL2005Index>(QStringLiteral("Z"), itPXML); },
             [] {
                 auto index = MakeIndex<TSQL2005Index>(QStringLiteral("A"), itXML, true, true);
                 index->XMLSecondaryType = QStringLiteral("P");
                 return index;
             }},
    SortCase{"SelectiveXMLByItsType",
             [] {
                 auto index = MakeIndex<TSQL2014Index>(QStringLiteral("Z"), itXML);
                 index->XML_Index_Type = 1;
                 return index;
             },
             [] {
                 auto index = MakeIndex<TSQL2014Index>(QStringLiteral("A"), itXML, true, true);
                 index->XML_Index_Type = 2;
                 return index;
             }},
    SortCase{"OtherClassesByKindFirst",
             [] { return MakeIndex<TIndex>(QStringLiteral("Z"), itIndex); },
             [] { return MakeIndex<TIndex>(QStringLiteral("A"), itPXML, true, true); }}));

// SortIndex returns 0 when one of its arguments is not an index.
TEST(SQL2005IndexSort, NonIndexesCompareEqual)
{
    TSQL2005Index index;
    TColumn column;
    EXPECT_EQ(TSQL2005Index::SortIndex(&index, &column), 0);
}

}  // namespace sql_index_test

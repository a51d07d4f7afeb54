/*
 * Checks TIndex: its kind, uniqueness and active queries, how the file group reads back, how a
 * placeholder name is completed once a table is attached, its column text and its sort order. The
 * Index helper builds heap indexes for the group and sort tests. The group and name-fixup cases
 * run as parameterised suites, each instance named after its Name field.
 */
#include "model/index.h"

#include "model/base_list.h"
#include "model/base_table.h"
#include "model/constraint_col.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace index_test {

namespace {

// Sets only the name, the type and the two flags; every other member keeps its TIndex default.
std::unique_ptr<TIndex> Index(const QString& Name, TIndexType Type, bool Clustered, bool Unique)
{
    auto index = std::make_unique<TIndex>();
    index->SetIndexName(Name);
    index->IndexType = Type;
    index->IsClustered = Clustered;
    index->IsUnique = Unique;
    return index;
}

struct FixupCase {
    const char* Name;
    QString IndexName;
    bool NeedsFixup;
    bool GivesTable;
    QString Expected;
    bool StillNeedsFixup;
};

void PrintTo(const FixupCase& Case, std::ostream* os)
{
    *os << Case.Name;
}

class IndexNameFixupTest : public ::testing::TestWithParam<FixupCase> {};

} // namespace

TEST(Index, IsAPrimaryKeyUntilItsTypeIsSet)
{
    TIndex index;
    // A new index counts as a primary key until its type is changed.
    EXPECT_TRUE(index.IsPK());
    index.IndexType = itIndex;
    EXPECT_FALSE(index.IsPK());
    EXPECT_FALSE(index.IsIdxUnique());
    index.IsUnique = true;
    EXPECT_TRUE(index.IsIdxUnique());
    EXPECT_TRUE(index.IsActive());
    index.Disabled = true;
    // Setting Disabled alone is enough to make IsActive false.
    EXPECT_FALSE(index.IsActive());
    EXPECT_EQ(index.ObjectScriptPosition(), 36);
    EXPECT_TRUE(index.NoCompareList().endsWith(QStringLiteral(" IndexName, ID, IndexID, ")));
}

TEST(Index, FileGroupReadsEmptyWhenItIsTheDefault)
{
    TIndex index;
    index.DefaultFileGroup = QStringLiteral("PRIMARY");
    index.SetIndexGroup(QStringLiteral("PRIMARY"));
    // A stored group equal to DefaultFileGroup reads back empty; any other group, here FG2, reads
    // back as stored.
    EXPECT_TRUE(index.IndexGroup().isEmpty());
    index.SetIndexGroup(QStringLiteral("FG2"));
    EXPECT_EQ(index.IndexGroup(), "FG2");
}

namespace {

struct IndexGroupCase {
    const char* Name;
    TIndexType Type;
    QString Stored;
    QString Expected;
};

void PrintTo(const IndexGroupCase& Case, std::ostream* os)
{
    *os << Case.Name;
}

class IndexGroupTest : public ::testing::TestWithParam<IndexGroupCase> {};

} // namespace

TEST_P(IndexGroupTest, GroupTextLeavesOutTheDefaultFileGroup)
{
    const IndexGroupCase& c = GetParam();
    auto index = Index(QStringLiteral("IX"), c.Type, false, false);
    index->DefaultFileGroup = QStringLiteral("PRIMARY");
    index->SetIndexGroup(c.Stored);
    EXPECT_EQ(index->IndexGroup(), c.Expected);
}

// Only a group matching the default PRIMARY is blanked, whatever the index kind. A partition
// scheme such as PS_Date, or an empty group, comes back as it was.
INSTANTIATE_TEST_SUITE_P(
    Kinds, IndexGroupTest,
    ::testing::Values(IndexGroupCase{"PrimaryOnDefault", itPrimary, "PRIMARY", ""},
                      IndexGroupCase{"IndexOnOwnGroup", itIndex, "FG2", "FG2"},
                      IndexGroupCase{"IndexOnDefault", itIndex, "PRIMARY", ""},
                      IndexGroupCase{"SpatialOnPartitionScheme", itSpatial, "PS_Date", "PS_Date"},
                      IndexGroupCase{"ColumnStoreOnDefault", itColumnStore, "PRIMARY", ""},
                      IndexGroupCase{"XmlWithoutGroup", itXML, "", ""}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_P(IndexNameFixupTest, CompletesThePlaceholderNameWithTheTables)
{
    const FixupCase& c = GetParam();
    TBaseTable table;
    table.SetName(QStringLiteral("Orders"));
    TIndex index;
    index.SetIndexName(c.IndexName);
    index.NeedsNameFixup = c.NeedsFixup;
    // No source is passed, so the table alone drives the name fixup and InTableView.
    index.SetTableView(c.GivesTable ? &table : nullptr, nullptr);
    EXPECT_EQ(index.IndexName(), c.Expected);
    EXPECT_EQ(index.NeedsNameFixup, c.StillNeedsFixup);
    EXPECT_EQ(index.InTableView, c.GivesTable ? &table : nullptr);
}

// With the flag set and a table given, PK_%%%% becomes PK_Orders and the flag clears, even for a
// name with no placeholder. Without the flag nothing changes. Without a table, both the name and
// the flag stay as they were.
INSTANTIATE_TEST_SUITE_P(
    Names, IndexNameFixupTest,
    ::testing::Values(FixupCase{"PlaceholderTakesTheTableName", "PK_%%%%", true, true, "PK_Orders", false},
                      FixupCase{"OtherNamesStayAndTheFlagClears", "IX_Orders", true, true, "IX_Orders", false},
                      FixupCase{"WithoutTheFlagNothingChanges", "PK_%%%%", false, true, "PK_%%%%", false},
                      FixupCase{"WithoutATableNothingChanges", "PK_%%%%", true, false, "PK_%%%%", true}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(Index, ColumnsAsTextSkipsUnnamedEntries)
{
    TIndex index;
    // Two of the four columns get empty names.
    for (const char* name : {"A", "", "B", ""}) {
        auto column = std::make_unique<TConstraintCol>();
        column->SetColName(QString::fromLatin1(name));
        index.Columns()->Add(std::move(column));
    }
    // Empty names are skipped and the rest are joined by a bare comma, so A, "", B, "" gives A,B.
    EXPECT_EQ(index.ColsAsText(), "A,B");
    EXPECT_EQ(index.DisplayName(), index.CompareName());
}

TEST(Index, SortsByTypeClusteringUniquenessAndName)
{
    const auto primary = Index(QStringLiteral("z_pk"), itPrimary, false, false);
    const auto clusteredUnique = Index(QStringLiteral("a_cu"), itIndex, true, true);
    const auto nonClustered = Index(QStringLiteral("a_nc"), itIndex, false, true);
    const auto nonUnique = Index(QStringLiteral("a_nu"), itIndex, false, false);
    const auto xml = Index(QStringLiteral("a_xml"), itXML, true, true);
    const auto sameKind = Index(QStringLiteral("B_nu"), itIndex, false, false);

    // Primary keys sort first, even though z_pk would come last by name.
    EXPECT_LT(TIndex::SortIndex(primary.get(), clusteredUnique.get()), 0);
    // A clustered unique index sorts before a nonclustered unique one.
    EXPECT_LT(TIndex::SortIndex(clusteredUnique.get(), nonClustered.get()), 0);
    EXPECT_LT(TIndex::SortIndex(nonClustered.get(), nonUnique.get()), 0);
    // Among indexes of the same kind, the name decides without regard to case: a_nu before B_nu.
    EXPECT_LT(TIndex::SortIndex(nonUnique.get(), sameKind.get()), 0);
    EXPECT_LT(TIndex::SortIndex(nonUnique.get(), xml.get()), 0);   // type 15 after type 1
    // SortIndexName looks at names only, so z_pk sorts after a_cu here.
    EXPECT_GT(TIndex::SortIndexName(primary.get(), clusteredUnique.get()), 0);
    TBaseTable other;
    // Comparing with an object that is not an index yields 0.
    EXPECT_EQ(TIndex::SortIndex(primary.get(), &other), 0);
}

}  // namespace index_test

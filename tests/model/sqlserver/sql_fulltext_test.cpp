/*
 * Tests the SQL Server full-text index classes: how Active is derived, how a default file group
 * reads back, which sources a conversion refuses, and how full-text columns compare when sorting.
 * The dialect fixtures are registered once per suite.
 */
#include "model/sqlserver/sql_fulltext.h"

#include "dialect_fixtures.h"
#include "model/base_list.h"
#include "core/class_registry.h"
#include "project/persist/property_copier.h"

#include <gtest/gtest.h>

namespace sql_fulltext_test {

namespace {

class SQLFullTextTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterDialectFixtures(); }
};

} // namespace

// Active() depends only on whether Catalog is non-empty. IndexActive true with no catalog gives
// false, and false with a catalog gives true, yet the published Active property still reports the
// stored false.
TEST_F(SQLFullTextTest, ActiveMeansACatalogIsNamedWhateverTheStoredFlag)
{
    TSQLFullTextIndex index;
    index.IndexActive = true;
    EXPECT_FALSE(index.Active());
    index.Catalog = QStringLiteral("FTC");
    index.IndexActive = false;
    EXPECT_TRUE(index.Active());
    const TPropInfo* stored = TClassRegistry::ClassOf(typeid(TSQLFullTextIndex)).FindProperty(u"Active");
    ASSERT_NE(stored, nullptr);
    EXPECT_FALSE(stored->GetValue(&index).toBool());
}

TEST_F(SQLFullTextTest, FileGroupReadsEmptyWhenItIsTheDefault)
{
    TSQL2008FullTextIndex index;
    index.DefaultFileGroup = QStringLiteral("PRIMARY");
    index.SetFileGroup(QStringLiteral("PRIMARY"));
    // Reads empty because the value equals DefaultFileGroup; any other group reads back as set.
    EXPECT_TRUE(index.FileGroup().isEmpty());
    index.SetFileGroup(QStringLiteral("FT_DATA"));
    EXPECT_EQ(index.FileGroup(), QStringLiteral("FT_DATA"));
}

TEST_F(SQLFullTextTest, IndexWithoutCatalogIsNotCarriedOver)
{
    TSQL2008FullTextIndex source;
    TSQL2012FullTextIndex target;
    // A source with an empty Catalog makes the conversion return false. Once Catalog is set, the
    // same source converts and the catalog is copied.
    EXPECT_FALSE(ConvertPublishedProperties(&source, &target, false, nullptr));

    source.Catalog = QStringLiteral("FTC");
    TSQL2012FullTextIndex kept;
    ASSERT_TRUE(ConvertPublishedProperties(&source, &kept, false, nullptr));
    EXPECT_EQ(kept.Catalog, QStringLiteral("FTC"));
}

// Only the MySQL full-text class itself gets the marker; a class that merely
// has MySQL in its name is treated as any other source.
TEST_F(SQLFullTextTest, OnlyTheMySQLClassGetsTheCatalogMarker)
{
    TFixtureMySQLFullTextIndex source;
    TSQLFullTextIndex target;
    EXPECT_FALSE(ConvertPublishedProperties(&source, &target, false, nullptr));
    // The marker string is checked as it stands.
    EXPECT_EQ(TSQLFullTextIndex::MySQLCatalogMarker(), QStringLiteral("**CVTFROMMYSQL**"));
}

// Columns are ordered by ColName ignoring case, so body comes before Title and body equals BODY.
// Comparing against an object that is not a full-text column returns 0.
TEST_F(SQLFullTextTest, ColumnsSortByNameIgnoringCase)
{
    TSQLFullTextColumn a;
    a.ColName = QStringLiteral("body");
    TSQLFullTextColumn b;
    b.ColName = QStringLiteral("Title");
    TSQLFullTextColumn c;
    c.ColName = QStringLiteral("BODY");
    EXPECT_LT(a.SortFTColumn(&a, &b), 0);
    EXPECT_GT(a.SortFTColumn(&b, &a), 0);
    EXPECT_EQ(a.SortFTColumn(&a, &c), 0);
    TSQLFullTextIndex index;
    EXPECT_EQ(a.SortFTColumn(&a, &index), 0);
}

}  // namespace sql_fulltext_test

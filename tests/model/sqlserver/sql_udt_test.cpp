/*
 * Tests the SQL Server user-defined type classes. It covers how the size text comes from base
 * type, raw size, precision and scale, and how the 2008 level holds its table-type table. It also
 * covers which properties comparison skips per level, and that a table type comes over to an older
 * level.
 */
#include "model/sqlserver/sql_udt.h"

#include "model/sqlserver/sql_test_fixtures.h"

#include <gtest/gtest.h>

#include <ostream>

namespace sql_udt_test {

namespace {

struct UDTSizeCase {
    QString BaseType;
    int RawSize;
    int Precision;
    int Scale;
    QString Size;
};

// Names each parameter row by base type and raw size, so test output tells the rows apart.
void PrintTo(const UDTSizeCase& Case, std::ostream* os)
{
    *os << Case.BaseType.toStdString() << ' ' << Case.RawSize;
}

class SQLUDTSizeTest : public ::testing::TestWithParam<UDTSizeCase> {};

} // namespace

TEST_P(SQLUDTSizeTest, ShowsTheSizeAsColumnsDo)
{
    const UDTSizeCase& c = GetParam();
    TSQL2005UDT type;
    type.BaseType = c.BaseType;
    type.Precision = c.Precision;
    type.Scale = c.Scale;
    // RawSize is set through its registry property, and the test stops if the property refuses the
    // value.
    ASSERT_TRUE(type.ClassType().FindProperty(u"RawSize")->SetOrd(&type, c.RawSize));
    EXPECT_EQ(type.RawSize(), c.RawSize);
    EXPECT_EQ(type.Size(), c.Size);
}

// For nvarchar, the size is half the raw count (200 gives 100), while -1 stays -1. Varbinary keeps
// the raw count. Time shows its scale when non-zero, else the raw size. Decimal shows precision
// and scale, and int shows nothing.
INSTANTIATE_TEST_SUITE_P(BaseTypes, SQLUDTSizeTest,
                         ::testing::Values(UDTSizeCase{"nvarchar", 200, 0, 0, "100"},
                                           UDTSizeCase{"nvarchar", -1, 0, 0, "-1"},
                                           UDTSizeCase{"varbinary", 16, 0, 0, "16"},
                                           UDTSizeCase{"time", 5, 16, 3, "3"}, UDTSizeCase{"time", 5, 16, 0, "5"},
                                           UDTSizeCase{"decimal", 9, 12, 4, "12, 4"},
                                           UDTSizeCase{"int", 4, 10, 0, ""}));

TEST(SQLUDTTest, AddTableMakesAMemoryOptimisedTableType)
{
    TSQL2008UDT type;
    EXPECT_EQ(type.Table()->ClassName(), "TUDTTable");
    // AddTable fills the existing table with ID, name, owner and the memory-optimised flag, and
    // switches the kind to table type.
    EXPECT_TRUE(type.AddTable(7, QStringLiteral("OrderLines"), QStringLiteral("dbo"), true));
    EXPECT_EQ(type.UDTType, utTableType);
    EXPECT_EQ(type.Table()->ID(), 7);
    EXPECT_EQ(type.Table()->Name(), "OrderLines");
    EXPECT_EQ(type.Table()->Owner(), "dbo");
    EXPECT_TRUE(type.Table()->IsMemoryOpt);
}

TEST(SQLUDTTest, TableIsFilledInPlaceNeverReplaced)
{
    TSQL2008UDT type;
    TUDTTable* table = type.Table();
    const TPropInfo* prop = type.ClassType().FindProperty(u"Table");
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(prop->GetObject(&type), table);
    prop->SetObject(&type, std::make_unique<TUDTTable>());   // freed, not taken
    EXPECT_EQ(type.Table(), table);
    // Handing the same table back through SetTable keeps the pointer as well. The 2005 level has
    // no Table property at all.
    type.SetTable(table);
    EXPECT_EQ(type.Table(), table);
    EXPECT_EQ(TSQL2005UDT().ClassType().FindProperty(u"Table"), nullptr);
}

TEST(SQLUDTTest, ComparisonSkipsPerLevel)
{
    const TSQLUDT type;
    EXPECT_FALSE(type.NoCompareList().contains(QStringLiteral("Permissions")));
    // The 2008 list ends with Table and Permissions, while the base list never names Permissions.
    // An Azure alias type also skips its default and rule fields, but not once it becomes a table
    // type.
    EXPECT_TRUE(TSQL2008UDT().NoCompareList().endsWith(QStringLiteral(" ID, Modified, Table, Permissions, ")));
    TSQLAzureUDT alias;
    EXPECT_TRUE(alias.NoCompareList().endsWith(QStringLiteral(", DefaultName, DefaultOwner, RuleName, RuleOwner, ")));
    alias.UDTType = utTableType;
    EXPECT_FALSE(alias.NoCompareList().contains(QStringLiteral("RuleName")));
}

TEST(SQLUDTTest, EveryKindOfTypeComesOver)
{
    const TSQL2008UDT source;
    TSQL2000UDT target;
    // TransInt returns utTableType unchanged for the 2000 target and leaves AbortCopy false, so
    // table types copy down too.
    EXPECT_EQ(target.TransInt(utTableType, QStringLiteral("UDTType"), &source, nullptr), utTableType);
    EXPECT_FALSE(target.AbortCopy);
}

}  // namespace sql_udt_test

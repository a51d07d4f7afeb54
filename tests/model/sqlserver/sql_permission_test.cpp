/*
 * Tests the SQL Server permission classes: their order under SortPermission, their sort value and
 * comparison exclusions, which source dialects TransStr accepts, and how conversion fills
 * ActionName and IncludeOwner. The conversion fixtures are registered once per suite.
 */
#include "model/sqlserver/sql_permission.h"

#include "model/base_list.h"
#include "model/sqlserver/sql_test_fixtures.h"
#include "project/persist/property_copier.h"

#include <gtest/gtest.h>

#include <memory>

namespace sql_permission_test {

namespace {

class SQLPermissionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterConversionFixtures(); }
};

// Builds a permission for User with the given action name and a TPermission protect type constant.
std::unique_ptr<TSQLPermission> MakePermission(const QString& User, const QString& ActionName, int ProtectType)
{
    auto permission = std::make_unique<TSQLPermission>();
    permission->User = User;
    permission->ActionName = ActionName;
    permission->ProtectType = ProtectType;
    return permission;
}

} // namespace

TEST_F(SQLPermissionTest, SortsByUserActionProtectTypeAndColumn)
{
    // audit sorts first, which rules out a plain case-sensitive comparison of users. sales and
    // Sales then tie and are ordered by protect type, putting ptGrant before ptDeny.
    TBaseList list(QStringLiteral("Permissions"), &TClassRegistry::ClassOf(typeid(TSQLPermission)));
    list.Add(MakePermission(QStringLiteral("sales"), QStringLiteral("SELECT"), TPermission::ptDeny));
    list.Add(MakePermission(QStringLiteral("Sales"), QStringLiteral("SELECT"), TPermission::ptGrant));
    list.Add(MakePermission(QStringLiteral("audit"), QStringLiteral("UPDATE"), TPermission::ptGrantWithGrant));
    list.CustomSort(&TSQLPermission::SortPermission);

    ASSERT_EQ(list.ItemAs<TSQLPermission>(0)->User, "audit");
    EXPECT_EQ(list.ItemAs<TSQLPermission>(1)->ProtectType, TPermission::ptGrant);
    EXPECT_EQ(list.ItemAs<TSQLPermission>(2)->ProtectType, TPermission::ptDeny);
    const TFixtureOracleSourceColumn other;
    // An object that is not a permission compares equal to a permission.
    EXPECT_EQ(TSQLPermission::SortPermission(&other, list.Items(0)), 0);
}

TEST_F(SQLPermissionTest, DescribesItselfForSortAndComparison)
{
    const std::unique_ptr<TSQLPermission> permission =
        MakePermission(QStringLiteral("sales"), QStringLiteral("SELECT"), TPermission::ptGrant);
    permission->Column = QStringLiteral("Price");
    // SortValue writes User, ActionName, the protect type as an integer and Column, each followed
    // by one space.
    EXPECT_EQ(permission->SortValue(), "sales SELECT 205 Price ");
    EXPECT_TRUE(permission->NoCompareList().endsWith(QStringLiteral(" ID, Action,")));
    // The defaults are checked here: script position 99, Action 26, neither a database permission
    // nor including the owner.
    EXPECT_EQ(permission->ObjectScriptPosition(), 99);
    EXPECT_EQ(permission->Action, 26);
    EXPECT_FALSE(permission->DatabasePermission);
    EXPECT_FALSE(permission->IncludeOwner);
    // In the registry, TSQL2005Permission derives directly from TSQLPermission.
    EXPECT_EQ(TClassRegistry::Find(u"TSQL2005Permission")->Parent()->Name(), "TSQLPermission");
}

TEST_F(SQLPermissionTest, ComesOverOnlyFromSqlServerAndMySQL)
{
    const TFixtureOracleSourceColumn oracle;
    const TFixtureMySQLSourceColumn mysql;
    TSQLPermission fromOracle;
    // TransStr from an Oracle source sets AbortCopy, while a MySQL source gets its value back
    // unchanged and AbortCopy stays clear.
    fromOracle.TransStr(QStringLiteral("sales"), QStringLiteral("User"), &oracle, nullptr);
    EXPECT_TRUE(fromOracle.AbortCopy);

    TSQLPermission fromMySQL;
    EXPECT_EQ(fromMySQL.TransStr(QStringLiteral("sales"), QStringLiteral("User"), &mysql, nullptr), "sales");
    EXPECT_FALSE(fromMySQL.AbortCopy);

    // The 2005 entry takes every value as it is, quotes included.
    TSQL2005Permission level2005;
    EXPECT_EQ(level2005.TransStr(QStringLiteral("\"sales\""), QStringLiteral("User"), &oracle, nullptr), "\"sales\"");
    // An empty value comes back empty.
    EXPECT_EQ(level2005.TransStr({}, QStringLiteral("ActionName"), &oracle, nullptr), "");
    EXPECT_FALSE(level2005.AbortCopy);
}

// From a 2005 source, ActionName is derived from Action, with 193 expected to give SELECT.
// IncludeOwner is cleared and OwnerClass is kept, whereas a plain TSQLPermission source keeps
// IncludeOwner set.
TEST_F(SQLPermissionTest, ConversionNamesTheActionAndDropsTheOwnerOfLaterEntries)
{
    TSQL2005Permission source;
    source.User = QStringLiteral("sales");
    source.Action = 193;
    source.IncludeOwner = true;
    source.OwnerClass = QStringLiteral("SCHEMA");
    TSQLPermission target;
    ASSERT_TRUE(ConvertPublishedProperties(&source, &target, false, nullptr));
    EXPECT_EQ(target.ActionName, "SELECT");
    EXPECT_FALSE(target.IncludeOwner);
    EXPECT_EQ(target.OwnerClass, "SCHEMA");

    TSQLPermission same;
    source.ActionName = QStringLiteral("Select");
    TSQLPermission plainSource;
    plainSource.IncludeOwner = true;
    plainSource.OwnerClass = QStringLiteral("OBJECT");
    // plainSource leaves Action at its default, so the target's action name comes from that
    // default.
    ASSERT_TRUE(ConvertPublishedProperties(&plainSource, &same, false, nullptr));
    EXPECT_TRUE(same.IncludeOwner);
    EXPECT_EQ(same.ActionName, "REFERENCES");   // the default action 26
}

}  // namespace sql_permission_test

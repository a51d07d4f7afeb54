#include "model/sqlserver/sql_principals.h"

#include "model/sqlserver/sql_test_fixtures.h"

#include <gtest/gtest.h>


namespace {

class SQLPrincipalClassTest : public ::testing::TestWithParam<TClassFacts> {};

// Keeps the user's setting of other tests.
class GeneratedLoginPasswordTest : public ::testing::Test {
protected:
    GeneratedLoginPasswordTest() : FSaved(GeneratedLoginPassword()) {}
    ~GeneratedLoginPasswordTest() override { SetGeneratedLoginPassword(FSaved); }

    QString FSaved;
};

} // namespace

TEST_P(SQLPrincipalClassTest, FixesKindPositionScriptAndPermissionClass)
{
    ExpectClassFacts(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Principals, SQLPrincipalClassTest,
    ::testing::Values(TClassFacts{"TSQLUser", "TBaseUser", otUser, 1, "TSQLSvrUserScript", "TSQLPermission"},
                      TClassFacts{"TSQL2005User", "TBaseUser", otUser, 1, "TSQLSvr2005UserScript", ""},
                      TClassFacts{"TSQLLogin", "TSQLBaseObject", otTable, 0, "TSQLSvrLoginScript",
                                    "TSQL2005Permission"},
                      TClassFacts{"TSQL2005Login", "TSQLLogin", otLogin, 1, "TSQLSvrLoginScript", "TSQLPermission"},
                      TClassFacts{"TSQLRole", "TRole", otRole, 1, "TSQLSvrRoleScript", "TSQLPermission"},
                      TClassFacts{"TSQL2005Role", "TSQLRole", otRole, 1, "TSQLSvr2005RoleScript",
                                    "TSQLPermission"}));

TEST(SQLPrincipalTest, New2005UserHasAccessAndOwnsA2005Login)
{
    const TSQL2005User user;
    EXPECT_TRUE(user.HasDBAccess);
    ASSERT_NE(user.Login(), nullptr);
    EXPECT_EQ(user.Login()->ObjectType(), otLogin);
    EXPECT_EQ(user.Login()->LoginType, utSQL);
    EXPECT_EQ(user.Permissions()->StoreClass()->Name(), "TSQLPermission");
    EXPECT_EQ(user.ClassType().FindProperty(u"Login")->GetObject(&user), user.Login());
    EXPECT_EQ(user.ClassType().FindProperty(u"Permissions"), nullptr);
}

TEST(SQLPrincipalTest, UserOwnsItsLoginAndTakesAnother)
{
    TSQLUser user;
    ASSERT_NE(user.Login(), nullptr);
    EXPECT_EQ(user.Login()->ClassName(), "TSQLLogin");
    const TPropInfo* login = user.ClassType().FindProperty(u"Login");
    auto replacement = std::make_unique<TSQLLogin>();
    replacement->SetName(QStringLiteral("app"));
    ASSERT_TRUE(login->SetObject(&user, std::move(replacement)));
    EXPECT_EQ(user.Login()->Name(), "app");
    user.SetLogin(user.Login());   // the same object stays
    EXPECT_EQ(user.Login()->Name(), "app");
}

TEST(SQLPrincipalTest, ComparisonLeavesOutPasswordsAndPermissions)
{
    const TSQLUser user;
    const TSQL2005Login login;
    EXPECT_TRUE(user.NoCompareList().endsWith(QStringLiteral(" Password, Definition, Permissions, ")));
    EXPECT_TRUE(login.NoCompareList().endsWith(QStringLiteral(" ID, Modified, ObjectType, Permissions,  Password, ")));
}

TEST(SQLPrincipalTest, The2005RoleTakesNamesAsTheyAre)
{
    RegisterConversionFixtures();
    const TFixtureOracleSourceColumn oracle;
    TSQL2005Role level2005;
    TSQLRole role;
    EXPECT_EQ(level2005.TransStr(QStringLiteral("\"Clerks\""), QStringLiteral("Name"), &oracle, nullptr), "\"Clerks\"");
    EXPECT_EQ(role.TransStr(QStringLiteral("\"Clerks\""), QStringLiteral("Name"), &oracle, nullptr), "Clerks");

    const TSQL2005Role source;
    TSQL2005Role other;
    EXPECT_EQ(role.TransStr(QStringLiteral("sales"), QStringLiteral("DefaultSchema"), &source, nullptr), "");
    EXPECT_EQ(other.TransStr(QStringLiteral("sales"), QStringLiteral("DefaultSchema"), &role, nullptr), "sales");
}

TEST_F(GeneratedLoginPasswordTest, LoginWithoutPasswordGetsThePlaceholderOfTheSetting)
{
    SetGeneratedLoginPassword({});
    EXPECT_EQ(GeneratedLoginPassword(), "Qm7vR@wz2");

    TSQL2005Login login;
    login.GeneratePassword();
    EXPECT_EQ(login.Password, "Qm7vR@wz2");

    SetGeneratedLoginPassword(QStringLiteral("Xy9#long-Secret"));
    login.GeneratePassword();   // a set password stays
    EXPECT_EQ(login.Password, "Qm7vR@wz2");

    TSQL2005Login other;
    other.GeneratePassword();
    EXPECT_EQ(other.Password, "Xy9#long-Secret");

    TSQL2005Login withPassword;
    withPassword.Password = QStringLiteral("own");
    withPassword.GeneratePassword();
    EXPECT_EQ(withPassword.Password, "own");
}

/*
 * Tests SQL Server users, logins and roles. A user owns a login of its level and can take a
 * replacement; the tests also check which properties comparison skips, how roles translate names,
 * and how logins without a password get one. GeneratePassword uses the process-wide setting read
 * by GeneratedLoginPassword when it is non-empty, and otherwise generates a value. The fixture
 * restores that setting after each test that changes it.
 */
#include "model/sqlserver/sql_principals.h"

#include "model/alert_list.h"
#include "model/sqlserver/sql_test_fixtures.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace sql_principals_test {

namespace {

// Keeps the user's setting of other tests.
class GeneratedLoginPasswordTest : public ::testing::Test {
protected:
    // Saves the setting on construction and restores it in the destructor, so it is put back even
    // when an assertion ends a test early.
    GeneratedLoginPasswordTest() : FSaved(GeneratedLoginPassword()) {}
    ~GeneratedLoginPasswordTest() override { SetGeneratedLoginPassword(FSaved); }

    QString FSaved;
};

} // namespace

// A new 2005 user has database access and already holds an otLogin login of type utSQL. Its
// Permissions list stores TSQLPermission but is not published, while Login is published and
// returns the same object.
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
    // SetObject through the published property hands the replacement's ownership to the user.
    ASSERT_TRUE(login->SetObject(&user, std::move(replacement)));
    EXPECT_EQ(user.Login()->Name(), "app");
    user.SetLogin(user.Login());   // the same object stays
    EXPECT_EQ(user.Login()->Name(), "app");
}

TEST(SQLPrincipalTest, ComparisonLeavesOutPasswordsAndPermissions)
{
    const TSQLUser user;
    const TSQL2005Login login;
    // endsWith compares exact text, so the double space before Password in the login's list is
    // part of what is checked.
    EXPECT_TRUE(user.NoCompareList().endsWith(QStringLiteral(" Password, Definition, Permissions, ")));
    EXPECT_TRUE(login.NoCompareList().endsWith(QStringLiteral(" ID, Modified, ObjectType, Permissions,  Password, ")));
}

TEST(SQLPrincipalTest, The2005RoleTakesNamesAsTheyAre)
{
    // This test has no suite setup, so it registers the conversion fixtures itself.
    RegisterConversionFixtures();
    const TFixtureOracleSourceColumn oracle;
    TSQL2005Role level2005;
    TSQLRole role;
    // From an Oracle source, the 2005 role keeps the quotes while the base role strips them.
    EXPECT_EQ(level2005.TransStr(QStringLiteral("\"Clerks\""), QStringLiteral("Name"), &oracle, nullptr), "\"Clerks\"");
    EXPECT_EQ(role.TransStr(QStringLiteral("\"Clerks\""), QStringLiteral("Name"), &oracle, nullptr), "Clerks");

    const TSQL2005Role source;
    TSQL2005Role other;
    // For DefaultSchema, the base role given a 2005 source yields an empty string, while a 2005
    // role given a base-role source keeps sales.
    EXPECT_EQ(role.TransStr(QStringLiteral("sales"), QStringLiteral("DefaultSchema"), &source, nullptr), "");
    EXPECT_EQ(other.TransStr(QStringLiteral("sales"), QStringLiteral("DefaultSchema"), &role, nullptr), "sales");
}

// No two logins, and no two servers, share a password nobody chose: each
// login gets its own from the secure generator, and the alert names it.
TEST_F(GeneratedLoginPasswordTest, EachLoginWithoutPasswordGetsItsOwnAndIsNamedInAnAlert)
{
    // An empty setting makes GeneratePassword generate a value.
    SetGeneratedLoginPassword({});
    TAlertList alerts;
    TSQL2005Login first;
    // The name holds a bracket, so the alert must carry the name exactly as set.
    first.SetName(QStringLiteral("app]reader"));
    TSQL2005Login second;
    second.SetName(QStringLiteral("loader"));
    first.GeneratePassword(&alerts);
    second.GeneratePassword(&alerts);

    // A generated password is @ followed by 10 characters drawn from digits, colon, @ and letters.
    const QRegularExpression form(QStringLiteral("^@[0-9:@A-Za-z]{10}$"));
    EXPECT_TRUE(form.match(first.Password).hasMatch()) << first.Password.toStdString();
    EXPECT_TRUE(form.match(second.Password).hasMatch()) << second.Password.toStdString();
    EXPECT_NE(first.Password, second.Password);

    ASSERT_EQ(alerts.Count(), 2);
    for (int i = 0; i < alerts.Count(); ++i) {
        const TAlertListItem* alert = alerts.Items(i);
        const QString name = i == 0 ? QStringLiteral("app]reader") : QStringLiteral("loader");
        EXPECT_EQ(alert->AlertType, esWarning);
        EXPECT_EQ(alert->ObjectType, otLogin);
        EXPECT_EQ(alert->ObjectName, name);
        EXPECT_TRUE(alert->Msg.contains(name)) << alert->Msg.toStdString();
        // The message must contain the login name but never its password.
        EXPECT_FALSE(alert->Msg.contains(i == 0 ? first.Password : second.Password)) << "the alert shows the password";
    }

    const QString kept = first.Password;
    first.GeneratePassword(&alerts);   // called again: it has one now
    EXPECT_EQ(first.Password, kept);
    EXPECT_EQ(alerts.Count(), 2);
}

TEST_F(GeneratedLoginPasswordTest, ThePasswordOfTheSettingIsUsedAndASetPasswordStays)
{
    // A non-empty setting becomes the password of a login without one, and still raises one alert.
    SetGeneratedLoginPassword(QStringLiteral("Xy9#long-Secret"));
    EXPECT_EQ(GeneratedLoginPassword(), "Xy9#long-Secret");
    TAlertList alerts;
    TSQL2005Login login;
    login.SetName(QStringLiteral("loader"));
    login.GeneratePassword(&alerts);
    EXPECT_EQ(login.Password, "Xy9#long-Secret");
    EXPECT_EQ(alerts.Count(), 1);

    // A login that already has a password keeps it and adds no alert.
    TSQL2005Login withPassword;
    withPassword.Password = QStringLiteral("own");
    withPassword.GeneratePassword(&alerts);
    EXPECT_EQ(withPassword.Password, "own");
    EXPECT_EQ(alerts.Count(), 1);

    SetGeneratedLoginPassword({});
    EXPECT_TRUE(GeneratedLoginPassword().isEmpty());
    TSQL2005Login noAlerts;
    // With no alert list passed, GeneratePassword still fills in the password.
    noAlerts.GeneratePassword();
    EXPECT_FALSE(noAlerts.Password.isEmpty());
}

}  // namespace sql_principals_test

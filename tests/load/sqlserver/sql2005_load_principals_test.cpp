/*
 * Checks how TSQL2005Load loads database users and roles from canned query results. Each test
 * picks a version string and settings, answers statements from principal_queries.golden with
 * fixture rows, runs LoadUsers or LoadRoles, and then reads back the schema lists and the alerts.
 * The parameterized statement tests answer only the expected golden text, and only with an empty
 * result, so they confirm which statement each version and setting asks. The user tests pair a
 * users result with a logins result, and users find their login through the login ID. The role
 * tests feed one row per member and expect the rows of one role to be gathered into a single role.
 */
#include "load/sqlserver/sql2005_load.h"

#include "core/qstring_printer.h"
#include "core/string_list.h"
#include "load/sqlserver/sql2005_load_support.h"
#include "model/sqlserver/sql_principals.h"

#include <gtest/gtest.h>

namespace sql2005_load_principals_test {

namespace {

// The golden file that Answer and Fail take statements from. Each statement is picked by the key
// passed beside it, such as "users" or "logins".
const char* const Principals = "principal_queries.golden";

// ---- Statements

class PrincipalStatementTest : public ModernLoadTest, public ::testing::WithParamInterface<StatementCase> {};

// Only the goldens listed for the case are answered, and each is answered with no rows. A step
// that asked any other text would go unanswered. So a step that returns true, raises no alert and
// leaves both lists empty has asked exactly the expected statement.
TEST_P(PrincipalStatementTest, AsksTheGoldenStatementAndTakesAnEmptyResult)
{
    const StatementCase& Case = GetParam();
    UseVersion(QString::fromLatin1(Case.Version));
    UseSettings(Case.Settings);
    // A case may list several goldens, and every one of them gets the same empty result.
    for (const char* Golden : Case.Goldens)
        Answer(Principals, QString::fromLatin1(Golden), NoRows());
    // The .* operator calls the member function stored in Case.Step on the fixture's Loader, so
    // one test body covers both LoadUsers and LoadRoles.
    EXPECT_TRUE((Loader.*Case.Step)());
    EXPECT_EQ(AlertTexts(), QStringList());
    // Users and roles are summed because the case may run either step, and with empty results
    // neither list may gain an item.
    EXPECT_EQ(Schema->Users()->Count() + Schema->Roles()->Count(), 0);
}

// One golden can serve several versions and settings. "users" is expected both for sv9 with
// default settings and for sv19 with lsSQLServerOptions, so those two combinations must ask the
// same text.
INSTANTIATE_TEST_SUITE_P(
    Principals, PrincipalStatementTest,
    ::testing::Values(
        StatementCase{"users", &TSQL2005Load::LoadUsers, "sv9", lsDefaultSettings, {"users"}},
        StatementCase{"users", &TSQL2005Load::LoadUsers, "sv19", lsSQLServerOptions, {"users"}},
        StatementCase{"users system objects", &TSQL2005Load::LoadUsers, "sv16", lsSystemObjects,
                      {"users system objects"}},
        StatementCase{"users on Azure", &TSQL2005Load::LoadUsers, "svAZ", lsDefaultSettings, {"users on Azure"}},
        StatementCase{"users on Azure, system objects", &TSQL2005Load::LoadUsers, "svAZ12", lsSystemObjects,
                      {"users on Azure, system objects"}},
        StatementCase{"roles", &TSQL2005Load::LoadRoles, "sv10", lsDefaultSettings, {"roles"}},
        StatementCase{"roles", &TSQL2005Load::LoadRoles, "svAZ", lsSQLServerOptions, {"roles"}},
        StatementCase{"roles system objects", &TSQL2005Load::LoadRoles, "sv17", lsSystemObjects,
                      {"roles system objects"}},
        StatementCase{"roles replication ignored", &TSQL2005Load::LoadRoles, "svAZ12", lsReplicationIgnored,
                      {"roles replication ignored"}}));

// ---- Users

const QString UserColumns = QStringLiteral("column: \"principal_id\" int 10 0\n"
                                           "column: \"login\" int 10 0\n"
                                           "column: \"name\" QString 128 0\n"
                                           "column: \"modify_date\" QDateTime 23 3\n"
                                           "column: \"IsSystemObject\" bool 1 0\n"
                                           "column: \"HasDBAccess\" bool 1 0\n"
                                           "column: \"type\" QString 1 0\n"
                                           "column: \"Certificate\" QString 128 0\n"
                                           "column: \"AsymmetricKey\" QString 128 0\n"
                                           "column: \"default_schema_name\" QString 128 0\n");

// Users in login order: a certificate user without a login, the fixed
// principals in odd cases, two users of one SQL login, a Windows user.
const QString UserRows = UserColumns + QStringLiteral(
    "row: \"9\" NULL \"certuser\" NULL \"False\" \"True\" \"C\" \"SignCert\" NULL \"dbo\"\n"
    "row: \"1\" \"1\" \"DBO\" NULL \"False\" \"True\" \"S\" NULL NULL \"dbo\"\n"
    "row: \"2\" NULL \"Guest\" NULL \"False\" \"False\" \"S\" NULL NULL \"guest\"\n"
    "row: \"3\" NULL \"information_schema\" NULL \"False\" \"False\" \"S\" NULL NULL NULL\n"
    "row: \"4\" NULL \"SYS\" NULL \"False\" \"False\" \"S\" NULL NULL NULL\n"
    "row: \"5\" \"300\" \"alice\" \"2024-01-02T03:04:05.000\" \"False\" \"True\" \"S\" NULL NULL \"sales\"\n"
    "row: \"6\" \"300\" \"bob\" NULL \"False\" \"False\" \"S\" NULL NULL \"dbo\"\n"
    "row: \"7\" \"301\" \"CORP\\\\carol\" NULL \"False\" \"True\" \"U\" NULL NULL \"dbo\"\n");

// The logins are keyed by principal_id. Login 300 is shared by alice and bob, and 301 is
// CORP\carol's login. No loaded user refers to login 1 or 400. In the source, four backslashes
// become the one backslash the tests expect in "CORP\\carol".
const QString LoginRows = QStringLiteral(
    "column: \"principal_id\" int 10 0\n"
    "column: \"sid\" QByteArray 85 0\n"
    "column: \"name\" QString 128 0\n"
    "column: \"modify_date\" QDateTime 23 3\n"
    "column: \"type\" QString 1 0\n"
    "column: \"default_language_name\" QString 128 0\n"
    "column: \"is_disabled\" bool 1 0\n"
    "column: \"Certificate\" QString 128 0\n"
    "column: \"AsymmetricKey\" QString 128 0\n"
    "column: \"credential_id\" int 10 0\n"
    "column: \"credential_name\" QString 128 0\n"
    "column: \"credential_identity\" QString 4000 0\n"
    "column: \"is_policy_checked\" bool 1 0\n"
    "column: \"is_expiration_checked\" bool 1 0\n"
    "row: \"1\" \"01\" \"sa\" NULL \"S\" \"us_english\" \"False\" NULL NULL NULL NULL NULL \"True\" \"False\"\n"
    "row: \"300\" \"0A0B\" \"shop_app\" \"2024-02-03T04:05:06.000\" \"S\" \"Deutsch\" \"True\" NULL NULL \"65536\" "
    "\"ShopCred\" \"shop\\\\svc\" \"True\" \"True\"\n"
    "row: \"301\" \"0C0D\" \"CORP\\\\carol\" NULL \"U\" \"us_english\" \"False\" NULL NULL NULL NULL NULL NULL NULL\n"
    "row: \"400\" \"0E0F\" \"reporting\" NULL \"S\" NULL \"False\" NULL NULL NULL NULL NULL \"False\" \"False\"\n");

// Helpers that read loaded users back by position. Positions follow the order of UserRows, leaving
// out the rows the loader skips.
class UserLoadTest : public ModernLoadTest {
protected:
    // The reference dynamic_cast throws std::bad_cast if the item is not a TSQL2005User. The test
    // then fails rather than reading the item as the wrong type.
    TSQL2005User& User(int Index) const { return dynamic_cast<TSQL2005User&>(*Schema->Users()->Items(Index)); }
    // Collects the names in list order so that a test can compare the whole sequence, order
    // included, in one check.
    QStringList UserNames() const
    {
        QStringList Names;
        for (int Index = 0; Index < Schema->Users()->Count(); ++Index)
            Names << Schema->Users()->ItemAs<TBaseObject>(Index)->Name();
        return Names;
    }
};

// Of the eight user rows only certuser, alice, bob and CORP\carol remain, still in row order. DBO,
// Guest, information_schema and SYS are dropped even though their letter case differs from the
// usual spelling.
TEST_F(UserLoadTest, FixedPrincipalsAreNeverLoadedWhateverTheirCase)
{
    UseVersion(QStringLiteral("sv10"));
    Answer(Principals, QStringLiteral("users"), UserRows);
    Answer(Principals, QStringLiteral("logins"), LoginRows);
    ASSERT_TRUE(Loader.LoadUsers());
    EXPECT_EQ(UserNames(), (QStringList{QStringLiteral("certuser"), QStringLiteral("alice"), QStringLiteral("bob"),
                                        QStringLiteral("CORP\\carol")}));
}

// Positions 1 and 2 are alice and bob, who both name login 300. Each must reach a login that
// carries every column of row 300, including the credential fields and both check flags. Each
// login must also have a non-empty password, although the logins result has no password column.
TEST_F(UserLoadTest, UsersOfOneSQLLoginBothFindIt)
{
    UseVersion(QStringLiteral("sv10"));
    Answer(Principals, QStringLiteral("users"), UserRows);
    Answer(Principals, QStringLiteral("logins"), LoginRows);
    ASSERT_TRUE(Loader.LoadUsers());
    for (int Index : {1, 2}) {
        const TSQL2005Login& Login = *User(Index).Login();
        EXPECT_EQ(Login.ID(), 300);
        EXPECT_EQ(Login.Name(), QStringLiteral("shop_app"));
        EXPECT_EQ(Login.LoginType, utSQL);
        EXPECT_EQ(Login.Language, QStringLiteral("Deutsch"));
        EXPECT_TRUE(Login.Disabled);
        EXPECT_EQ(Login.CredentialID, 65536);
        EXPECT_EQ(Login.Credential, QStringLiteral("ShopCred"));
        EXPECT_EQ(Login.CredentialIdentity, QStringLiteral("shop\\svc"));
        EXPECT_TRUE(Login.PolicyChecked);
        EXPECT_TRUE(Login.ExpirationChecked);
        EXPECT_FALSE(Login.Password.isEmpty());
    }
    const TSQL2005User& Alice = User(1);
    EXPECT_EQ(Alice.ID(), 5);
    EXPECT_EQ(Alice.UserType, utSQL);
    EXPECT_TRUE(Alice.HasDBAccess);
    // HasDBAccess is read from the user row, not from the login: alice's row says True and bob's
    // says False, even though they share a login.
    EXPECT_FALSE(User(2).HasDBAccess);
    EXPECT_EQ(Alice.DefaultSchema, QStringLiteral("sales"));
}

// Neither a Windows login nor a missing login gets a password. The certificate user's login column
// is NULL, but it still has a Login object, one with an empty name.
TEST_F(UserLoadTest, WindowsAndCertificateUsersGetNoPassword)
{
    UseVersion(QStringLiteral("sv14"));
    Answer(Principals, QStringLiteral("users"), UserRows);
    Answer(Principals, QStringLiteral("logins"), LoginRows);
    ASSERT_TRUE(Loader.LoadUsers());
    const TSQL2005User& Carol = User(3);
    EXPECT_EQ(Carol.UserType, utWinUser);
    EXPECT_EQ(Carol.Login()->Name(), QStringLiteral("CORP\\carol"));
    EXPECT_EQ(Carol.Login()->LoginType, utWinUser);
    EXPECT_EQ(Carol.Login()->Password, QString());
    const TSQL2005User& Cert = User(0);
    EXPECT_EQ(Cert.UserType, utCert);
    EXPECT_EQ(Cert.Certificate, QStringLiteral("SignCert"));
    EXPECT_EQ(Cert.Login()->Name(), QString());
    EXPECT_EQ(Cert.Login()->Password, QString());
}

// Only a SQL login gets a generated password. The single warning must name shop_app exactly once,
// even though two users share that login, and it must not mention the Windows login.
TEST_F(UserLoadTest, OneWarningNamesTheLoginsGivenAGeneratedPassword)
{
    UseVersion(QStringLiteral("sv19"));
    Answer(Principals, QStringLiteral("users"), UserRows);
    Answer(Principals, QStringLiteral("logins"), LoginRows);
    ASSERT_TRUE(Loader.LoadUsers());
    ASSERT_EQ(Loader.SchemaAlerts()->Count(), 1);
    const TAlertListItem& Warning = *Alert(0);
    EXPECT_EQ(Warning.AlertType, esWarning);
    // A count of 1 shows that the shared login is listed once, not once per user. The streamed
    // message is printed if the check fails.
    EXPECT_EQ(Warning.Msg.count(QStringLiteral("shop_app")), 1) << Warning.Msg.toStdString();
    EXPECT_FALSE(Warning.Msg.contains(QStringLiteral("carol")));
    // The warning never shows the password itself.
    EXPECT_FALSE(Warning.Msg.contains(User(1).Login()->Password));
}

// For svAZ12 the loader asks the "users on Azure" statement and never asks the logins statement.
// Every user's login is then left nameless and without a password, and no warning is raised.
TEST_F(UserLoadTest, OnAzureNoLoginIsAskedAndNoneGetsAPassword)
{
    UseVersion(QStringLiteral("svAZ12"));
    // No login statement is answered: asking it would fail the load.
    Answer(Principals, QStringLiteral("users on Azure"), UserRows);
    ASSERT_TRUE(Loader.LoadUsers());
    EXPECT_EQ(AlertTexts(), QStringList());
    // As in the other user tests, four users remain once the four fixed principals are skipped.
    ASSERT_EQ(Schema->Users()->Count(), 4);
    for (int Index = 0; Index < 4; ++Index) {
        EXPECT_EQ(User(Index).Login()->Name(), QString());
        EXPECT_EQ(User(Index).Login()->Password, QString());
    }
}

// Fail makes the logins statement raise the given error. The step must then return false and raise
// one esBad alert whose text mentions Users, even though the users rows were read.
TEST_F(UserLoadTest, AFailingLoginStatementEndsTheLoadWithAnAlert)
{
    UseVersion(QStringLiteral("sv11"));
    Answer(Principals, QStringLiteral("users"), UserRows);
    Fail(Principals, QStringLiteral("logins"), QStringLiteral("VIEW SERVER STATE permission denied"));
    EXPECT_FALSE(Loader.LoadUsers());
    ASSERT_EQ(Loader.SchemaAlerts()->Count(), 1);
    EXPECT_EQ(Alert(0)->AlertType, esBad);
    EXPECT_TRUE(Alert(0)->Msg.contains(QStringLiteral("Users")));
}

// Settings choose which golden statement is answered, and Flag is the IsSystemObject text that
// both rows receive.
struct SystemFlagCase {
    const char* Title;
    unsigned Settings;
    const char* Golden;
    const char* Flag;   // what the server answers for the principal 16382
};

// Lets gtest show a case by its title, rather than as raw bytes, when a check fails.
void PrintTo(const SystemFlagCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class SystemFlagTest : public UserLoadTest, public ::testing::WithParamInterface<SystemFlagCase> {};

// dbo is dropped as a fixed principal, leaving only the ##MS_Agent## row. That row's SystemObject
// must match the flag text, which shows the flag is read from the rows of the statement the
// setting selected.
TEST_P(SystemFlagTest, TheFlagComesFromTheStatementOfTheSetting)
{
    UseVersion(QStringLiteral("sv10"));
    UseSettings(GetParam().Settings);
    // %1 appears in both rows, and the single arg call fills both with the case's flag text.
    Answer(Principals, QString::fromLatin1(GetParam().Golden),
           UserColumns
               + QStringLiteral("row: \"1\" NULL \"dbo\" NULL \"%1\" \"True\" \"S\" NULL NULL NULL\n"
                                "row: \"16382\" NULL \"##MS_Agent##\" NULL \"%1\" \"False\" \"C\" NULL NULL NULL\n")
                     .arg(QString::fromLatin1(GetParam().Flag)));
    ASSERT_TRUE(Loader.LoadUsers());
    ASSERT_EQ(UserNames(), QStringList{QStringLiteral("##MS_Agent##")});
    EXPECT_EQ(User(0).SystemObject(), QString::fromLatin1(GetParam().Flag) == QLatin1String("True"));
}

// Default settings answer "users" with False, and lsSystemObjects answers "users system objects"
// with True.
INSTANTIATE_TEST_SUITE_P(Settings, SystemFlagTest,
                         ::testing::Values(SystemFlagCase{"user objects", lsDefaultSettings, "users", "False"},
                                           SystemFlagCase{"system objects", lsSystemObjects,
                                                          "users system objects", "True"}));

// ---- Roles

const QString RoleRows = QStringLiteral(
    "column: \"principal_id\" int 10 0\n"
    "column: \"name\" QString 128 0\n"
    "column: \"owner_name\" QString 128 0\n"
    "column: \"modify_date\" QDateTime 23 3\n"
    "column: \"type\" QString 1 0\n"
    "column: \"default_schema_name\" QString 128 0\n"
    "column: \"is_fixed_role\" bool 1 0\n"
    "column: \"user_name\" QString 128 0\n"
    "row: \"0\" \"public\" \"dbo\" NULL \"R\" NULL \"False\" NULL\n"
    "row: \"10\" \"Sales\" \"dbo\" \"2024-01-02T03:04:05.000\" \"R\" NULL \"False\" \"alice\"\n"
    "row: \"10\" \"Sales\" \"dbo\" \"2024-01-02T03:04:05.000\" \"R\" NULL \"False\" \"O'Neil\"\n"
    "row: \"10\" \"Sales\" \"dbo\" \"2024-01-02T03:04:05.000\" \"R\" NULL \"False\" \"bob\"\n"
    "row: \"11\" \"Reporting\" \"dbo\" NULL \"A\" \"rpt\" \"False\" NULL\n"
    "row: \"12\" \"Empty\" NULL NULL \"R\" NULL \"False\" \"\"\n"
    "row: \"16384\" \"db_owner\" \"dbo\" NULL \"R\" NULL \"True\" \"alice\"\n"
    "row: \"16385\" \"DB_DataReader\" \"dbo\" NULL \"R\" NULL \"True\" NULL\n");

// Reads loaded roles back by position, with the same std::bad_cast check as User.
class RoleLoadTest : public ModernLoadTest {
protected:
    TSQL2005Role& Role(int Index) const { return dynamic_cast<TSQL2005Role&>(*Schema->Roles()->Items(Index)); }
};

// RoleRows has eight rows. public, db_owner and DB_DataReader are not loaded, and the three Sales
// rows differ only in user_name. That leaves three roles, Sales, Reporting and Empty, in row
// order.
TEST_F(RoleLoadTest, MemberRowsAreGatheredIntoTheirRole)
{
    UseVersion(QStringLiteral("sv10"));
    Answer(Principals, QStringLiteral("roles"), RoleRows);
    ASSERT_TRUE(Loader.LoadRoles());
    EXPECT_EQ(AlertTexts(), QStringList());
    ASSERT_EQ(Schema->Roles()->Count(), 3);
    const TSQL2005Role& Sales = Role(0);
    EXPECT_EQ(Sales.ID(), 10);
    EXPECT_EQ(Sales.Name(), QStringLiteral("Sales"));
    // Principal() is taken from the row's owner_name.
    EXPECT_EQ(Sales.Principal(), QStringLiteral("dbo"));
    EXPECT_FALSE(Sales.AppRole);
    EXPECT_EQ(Sales.Password, QString());
    // A member's name is kept as the catalog gives it: the writers quote it
    // once, and a doubled quote here would be doubled again there.
    EXPECT_EQ(Sales.Users()->Count(), 3);
    EXPECT_GE(Sales.Users()->IndexOf(QStringLiteral("alice")), 0);
    EXPECT_GE(Sales.Users()->IndexOf(QStringLiteral("bob")), 0);
    EXPECT_GE(Sales.Users()->IndexOf(QStringLiteral("O'Neil")), 0);
    EXPECT_LT(Sales.Users()->IndexOf(QStringLiteral("O''Neil")), 0);
    // Empty's user_name is an empty string rather than NULL, and it still adds no member.
    EXPECT_EQ(Role(2).Name(), QStringLiteral("Empty"));
    EXPECT_EQ(Role(2).Users()->Count(), 0);
}

// Reporting's type is "A", which makes it an application role with a generated password. Its
// default_schema_name "rpt" is kept as DefaultSchema.
TEST_F(RoleLoadTest, AnApplicationRoleGetsAGeneratedPassword)
{
    UseVersion(QStringLiteral("sv16"));
    Answer(Principals, QStringLiteral("roles"), RoleRows);
    ASSERT_TRUE(Loader.LoadRoles());
    const TSQL2005Role& Reporting = Role(1);
    EXPECT_TRUE(Reporting.AppRole);
    EXPECT_FALSE(Reporting.Password.isEmpty());
    EXPECT_EQ(Reporting.DefaultSchema, QStringLiteral("rpt"));
}

// Pairs an object filter text with the loader step that the filter should skip.
struct SkippedKindCase {
    const char* Filter;
    LoaderStep Step;
};

class SkippedPrincipalTest : public ModernLoadTest, public ::testing::WithParamInterface<SkippedKindCase> {};

// With the kind named in the filter, the step must return true without raising an alert. Because
// nothing is answered, any query it made would end in an alert instead.
TEST_P(SkippedPrincipalTest, TheKindsEntryInTheFilterSkipsTheLoad)
{
    UseVersion(QStringLiteral("sv10"));
    Connect.SetObjFilter(QString::fromLatin1(GetParam().Filter));
    // No statement is answered: a query would fail the load.
    EXPECT_TRUE((Loader.*GetParam().Step)());
    EXPECT_EQ(AlertTexts(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Kinds, SkippedPrincipalTest,
                         ::testing::Values(SkippedKindCase{"{Users}", &TSQL2005Load::LoadUsers},
                                           SkippedKindCase{"{Roles}", &TSQL2005Load::LoadRoles}));

} // namespace

}  // namespace sql2005_load_principals_test

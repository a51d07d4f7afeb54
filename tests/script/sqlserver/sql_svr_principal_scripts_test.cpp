// Logins, users and roles: the statements by level and mode, membership
// rewrites, the passwords a script must carry (escaped, warned of, never in
// an alert) and hostile names in every name a statement takes.

#include "script/sqlserver/sql_svr_principal_scripts.h"

#include "core/qstring_printer.h"
#include "model/alert_list.h"
#include "model/base_list.h"
#include "model/sqlserver/sql_permission.h"
#include "model/sqlserver/sql_principals.h"
#include "model/sqlserver/sql_schema.h"
#include "project/options/compare_options.h"
#include "project/options/script_options.h"
#include "script/sqlserver/sql_script_factory.h"
#include "script/sqlserver/sql_svr_names.h"
#include "sql_script_harness.h"
#include "tsql_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>

namespace sql_svr_principal_scripts_test {

namespace {

// The class a script really is, by its type name (not every script class
// is in the class registry).
std::string MadeClass(const TSQLSvrScript& Script)
{
    // Strips the leading digits of the type's name, so a name given as its length followed by the
    // class, such as 18TSQLSvrLoginScript, becomes TSQLSvrLoginScript; a name that starts with no
    // digit, or that is digits only, comes back whole.
    const std::string mangled = typeid(Script).name();
    const size_t digits = mangled.find_first_not_of("0123456789");
    return digits == std::string::npos ? mangled : mangled.substr(digits);
}

// The quote inside makes every script that writes this password show that the literal is escaped,
// and the Pa55 part is what the alert checks look for, since it holds no quote.
const QString SettingPassword = QStringLiteral("Tmp'Pa55");

// Keeps the user's login password setting for one test.
class TPasswordSetting {
public:
    // Saves the current setting before overriding it, and the destructor puts it back, so one
    // test's password never leaks into the next.
    explicit TPasswordSetting(const QString& Value) : FSaved(GeneratedLoginPassword())
    {
        SetGeneratedLoginPassword(Value);
    }
    ~TPasswordSetting() { SetGeneratedLoginPassword(FSaved); }
    // Copies are deleted so that the saved value is restored once only.
    TPasswordSetting(const TPasswordSetting&) = delete;
    TPasswordSetting& operator=(const TPasswordSetting&) = delete;

private:
    QString FSaved;
};

// Shared by every principal test: builds scripts over the fixture's schemas, collects their alerts
// in one list and gathers golden text section by section.
class PrincipalScriptTest : public ::testing::Test {
protected:
    // These options hold for every test here; the hostile-name suite sets ShowBrackets again in
    // its own constructor, which runs after this one.
    PrincipalScriptTest() : Password(SettingPassword)
    {
        Fx.ScriptOptions().AddNotExistCheck = true;
        Fx.ScriptOptions().AddGO = true;
        Fx.ScriptOptions().ShowBrackets = true;
    }

    template <class TScript>
    std::unique_ptr<TScript> Make(TBasicObject* Object, int Level, TGenScriptMode Mode = gsmScripter)
    {
        // The same schema level serves as both source and target, with the object as the only one
        // given.
        auto script = std::make_unique<TScript>(Fx.Schema(Level), Fx.Schema(Level), Object, nullptr, nullptr);
        script->SetOptions(&Fx.Options());
        script->GenScriptMode = Mode;
        // GenScriptAs takes the same level as the schema, so level and syntax agree in each
        // script.
        script->GenScriptAs = Level;
        script->ShowHints = true;
        script->ShowPrint = true;
        // Every script writes to the fixture's Alerts, so a test can count the warnings of several
        // scripts together.
        script->SetAlerts(&Alerts);
        return script;
    }

    // Runs Write on a new script of Object and adds its lists to the golden
    // text under Label.
    template <class TScript>
    void Section(const char* Label, TBasicObject* Object, int Level, const std::function<void(TScript&)>& Write,
                 TGenScriptMode Mode = gsmScripter)
    {
        auto script = Make<TScript>(Object, Level, Mode);
        Write(*script);
        // Each section is a comment line with the label, ended by CRLF, followed by all the lists
        // the script wrote.
        Text += QStringLiteral("-- ") + QString::fromUtf8(Label) + QStringLiteral("\r\n") + AllLists(*script);
    }

    // Creates a login in the fixture with no owner, named Name, of the given login type.
    TSQL2005Login* Login(const QString& Name, TUserType Type)
    {
        auto* login = Fx.Object<TSQL2005Login>(QString(), Name, otLogin);
        login->LoginType = Type;
        return login;
    }

    TSQL2005User* User(const QString& Name, const QString& LoginName, TUserType Type)
    {
        auto* user = Fx.Object<TSQL2005User>(QString(), Name, otUser);
        user->UserType = Type;
        // The user's login takes the user's type, so a certificate or key user gets a login of the
        // same kind; an empty LoginName stands for a user without a login.
        user->Login()->SetName(LoginName);
        user->Login()->LoginType = Type;
        return user;
    }

    template <class TRoleClass>
    TRoleClass* Role(const QString& Name, const QStringList& Members)
    {
        // Serves both role model classes; members are added by name only, in the order given.
        auto* role = Fx.Object<TRoleClass>(QString(), Name, otRole);
        for (const QString& member : Members) {
            role->Users()->Add(member);
        }
        return role;
    }

    QString AlertTexts() const
    {
        QString texts;
        for (int i = 0; i < Alerts.Count(); ++i) {
            const TAlertListItem* alert = Alerts.Items(i);
            // One line per alert as Header|Msg|ObjectName, so a search for "|name" followed by a
            // newline matches only an alert whose ObjectName is exactly that name.
            texts += alert->Header + u'|' + alert->Msg + u'|' + alert->ObjectName + u'\n';
        }
        return texts;
    }

    // Declared first so it is built before the fixture and destroyed after it, restoring the
    // setting once no script is left.
    TPasswordSetting Password;
    TSqlScriptFixture Fx;
    TAlertList Alerts;
    QString Text;
};

TEST_F(PrincipalScriptTest, LoginsAndUsersGolden)
{
    auto* sqlLogin = Login(QStringLiteral("app_login"), utSQL);
    sqlLogin->Language = QStringLiteral("us_english");
    sqlLogin->ExpirationChecked = true;
    sqlLogin->Credential = QStringLiteral("cred");
    // A backslash and a quote in the identity check that both come through the literal.
    sqlLogin->CredentialIdentity = QStringLiteral("DOM\\svc'x");
    const auto describe = [](auto& S) { S.Describe(); };
    Section<TSQLSvrLoginScript>("sql login 2016", sqlLogin, 2016, describe);
    Section<TSQLSvrLoginScript>("sql login 2005", sqlLogin, 2005, describe);
    // The labels give level 2013 as the azure form.
    Section<TSQLSvrLoginScript>("sql login azure", sqlLogin, 2013, describe);
    auto* windows = Login(QStringLiteral("DOM\\Group"), utWinGroup);
    windows->Language = QStringLiteral("British");
    Section<TSQLSvrLoginScript>("windows login azure", windows, 2013, describe);
    auto* certLogin = Login(QStringLiteral("cert_login"), utCert);
    certLogin->Certificate = QStringLiteral("Cert1");
    Section<TSQLSvrLoginScript>("certificate login", certLogin, 2005, describe);
    auto* keyLogin = Login(QStringLiteral("key_login"), utKey);
    keyLogin->AsymmetricKey = QStringLiteral("Key1");
    Section<TSQLSvrLoginScript>("key login", keyLogin, 2005, describe);

    auto* user2000 = Fx.Object<TSQLUser>(QString(), QStringLiteral("u_win"), otUser);
    user2000->Login()->SetName(QStringLiteral("DOM\\u_win"));
    // A 2000 user takes its login from Login(), named here as a Windows account.
    Section<TSQLSvrUserScript>("2000 user with a windows login", user2000, 2000, describe);
    auto* sqlUser2000 = Fx.Object<TSQLUser>(QString(), QStringLiteral("u_sql"), otUser);
    sqlUser2000->Login()->SetName(QStringLiteral("l_sql"));
    Section<TSQLSvrUserScript>("2000 user with a sql login", sqlUser2000, 2000, describe);
    auto* bareUser2000 = Fx.Object<TSQLUser>(QString(), QStringLiteral("u_bare"), otUser);
    // No login name is set on this one, for the user-only form.
    Section<TSQLSvrUserScript>("2000 user without login", bareUser2000, 2000, describe);
    Section<TSQLSvrUserScript>("2000 user drop", sqlUser2000, 2000,
                               [sqlUser2000](auto& S) { S.DescribeDrop(sqlUser2000); });

    auto* user = User(QStringLiteral("u1"), QStringLiteral("new_login"), utSQL);
    user->DefaultSchema = QStringLiteral("sales");
    Section<TSQLSvr2005UserScript>("2005 user", user, 2016, describe);
    // The same 2005 user through the 2000 script class, so the golden file records what that class
    // writes for a 2005 object.
    Section<TSQLSvrUserScript>("2005 user through the 2000 class", user, 2016, describe);
    auto* certUser = User(QStringLiteral("u_cert"), QString(), utCert);
    certUser->Certificate = QStringLiteral("Cert1");
    // The golden file shows whether a certificate user's default schema is written at all.
    certUser->DefaultSchema = QStringLiteral("ignored");
    Section<TSQLSvr2005UserScript>("certificate user without login", certUser, 2016, describe);
    auto* keyUser = User(QStringLiteral("u_key"), QStringLiteral("key_login"), utKey);
    keyUser->Login()->AsymmetricKey = QStringLiteral("Key1");
    keyUser->DefaultSchema = QStringLiteral("dbo");
    Section<TSQLSvr2005UserScript>("key user with login", keyUser, 2016, describe);
    auto* noLogin = User(QStringLiteral("u_none"), QString(), utSQL);
    Section<TSQLSvr2005UserScript>("user without login", noLogin, 2016, describe);

    // Same user name with a different login, so DescribeAlter moves u1 from old_login to
    // new_login.
    auto* oldUser = User(QStringLiteral("u1"), QStringLiteral("old_login"), utSQL);
    Section<TSQLSvr2005UserScript>("user moved to another login", user, 2016,
                                   [oldUser](auto& S) { S.DescribeAlter(oldUser, 0); });
    // The target's user has no login, for the alter case where there is none to move from.
    auto* targetNoLogin = User(QStringLiteral("u1"), QString(), utSQL);
    Section<TSQLSvr2005UserScript>("user whose target has no login", user, 2016,
                                   [targetNoLogin](auto& S) { S.DescribeAlter(targetNoLogin, 0); });
    auto* winUser = User(QStringLiteral("DOM\\u2"), QStringLiteral("DOM\\u2"), utWinUser);
    // Two Windows users that differ only in the login, for the recreated case named in the label.
    auto* oldWinUser = User(QStringLiteral("DOM\\u2"), QStringLiteral("DOM\\u2old"), utWinUser);
    Section<TSQLSvr2005UserScript>("windows user recreated", winUser, 2016,
                                   [oldWinUser](auto& S) { S.DescribeAlter(oldWinUser, 0); });

    // Set after the sections above have been written, so it changes only the two that follow.
    Fx.CompareOptions().IgnoreUserProperties = true;
    Section<TSQLSvr2005UserScript>("ignored properties: certificate user in plain form", certUser, 2016, describe);
    Section<TSQLSvr2005UserScript>("ignored properties: alter writes the login only", user, 2016,
                                   [oldUser](auto& S) { S.DescribeAlter(oldUser, 0); });

    // The whole gathered text must match the golden file and also parse as T-SQL.
    EXPECT_TRUE(MatchesGolden(Text, QStringLiteral("principal_logins_users.sql")));
    EXPECT_TRUE(WellFormedTsql(Text));
}

TEST_F(PrincipalScriptTest, RolesGolden)
{
    const auto describe = [](auto& S) { S.Describe(); };
    // A member name with a quote checks that member names are escaped in the membership calls.
    auto* role2000 = Role<TSQLRole>(QStringLiteral("Readers"), {QStringLiteral("ann"), QStringLiteral("O'Neil")});
    Section<TSQLSvrRoleScript>("2000 role", role2000, 2000, describe);
    Section<TSQLSvrRoleScript>("2000 role drop", role2000, 2000, [role2000](auto& S) { S.DescribeDrop(role2000); });
    auto* appRole2000 = Role<TSQLRole>(QStringLiteral("App"), {});
    appRole2000->AppRole = true;
    // The quote in the password checks that the application role's password literal is escaped.
    appRole2000->Password = QStringLiteral("s3cr'et");
    Section<TSQLSvrRoleScript>("2000 application role", appRole2000, 2000, describe);
    Section<TSQLSvrRoleScript>("2000 application role drop", appRole2000, 2000,
                               [appRole2000](auto& S) { S.DescribeDrop(appRole2000); });
    // A 2000 role object written for a 2016 target.
    Section<TSQLSvrRoleScript>("2000 role read for a 2016 target", role2000, 2016, describe);

    auto* source = Role<TSQL2005Role>(QStringLiteral("Writers"), {QStringLiteral("both"), QStringLiteral("new")});
    // The two roles share "both" and differ in one member each, so the golden file shows how
    // membership is rewritten when it changes.
    auto* target = Role<TSQL2005Role>(QStringLiteral("Writers"), {QStringLiteral("both"), QStringLiteral("gone")});
    source->SetPrincipal(QStringLiteral("owner_user"));
    Section<TSQLSvrRoleScript>("membership rewritten whole", source, 2016,
                               [target](auto& S) { S.Describe_AlterRoleUsers(target); });
    auto* empty = Role<TSQL2005Role>(QStringLiteral("Writers"), {});
    // A source with no members against the same target, for the case where every member goes.
    Section<TSQLSvrRoleScript>("all members removed", empty, 2016,
                               [target](auto& S) { S.Describe_AlterRoleUsers(target); });

    Section<TSQLSvr2005RoleScript>("2005 role", source, 2016, describe);
    Section<TSQLSvr2005RoleScript>("2005 role azure", source, 2013, describe);
    auto* noPrincipal = Role<TSQL2005Role>(QStringLiteral("Plain"), {});
    noPrincipal->SetOwner(QStringLiteral("dbo"));
    Section<TSQLSvr2005RoleScript>("role with owner but no principal", noPrincipal, 2016, describe);
    auto* appRole = Role<TSQL2005Role>(QStringLiteral("App2"), {});
    appRole->AppRole = true;
    appRole->Password = QStringLiteral("pw'1");
    appRole->DefaultSchema = QStringLiteral("app");
    Section<TSQLSvr2005RoleScript>("application role", appRole, 2016, describe);
    // Level 2006 in scripter mode and then in display mode, so the golden file shows how the mode
    // changes the application role text.
    Section<TSQLSvr2005RoleScript>("application role azure scripter", appRole, 2006, describe);
    Section<TSQLSvr2005RoleScript>("application role azure display", appRole, 2006, describe, gsmDisplay);
    // The same drop at three levels, one section each.
    for (const auto& [label, level] : {std::pair{"role drop for 2000", 2000}, std::pair{"role drop for 2006", 2006},
                                       std::pair{"role drop for 2016", 2016}}) {
        Section<TSQLSvr2005RoleScript>(label, source, level, [source](auto& S) { S.DescribeDrop(source); });
    }
    Section<TSQLSvr2005RoleScript>("application role drop", appRole, 2016,
                                   [appRole](auto& S) { S.DescribeDrop(appRole); });

    Section<TSQLSvr2005RoleScript>("owner change", source, 2016, [](auto& S) {
        // Hints are off so the section holds only the owner change itself.
        S.ShowHints = false;
        S.AsAlter = true;
        S.Describe_AlterAuth();
    });
    Section<TSQLSvr2005RoleScript>("default schema change", appRole, 2016, [](auto& S) {
        S.ShowHints = false;
        S.AsAlter = true;
        S.Describe_Common_Alter();
    });

    EXPECT_TRUE(MatchesGolden(Text, QStringLiteral("principal_roles.sql")));
    EXPECT_TRUE(WellFormedTsql(Text));
}

// Four scripts whose passwords come two ways: the login and the 2000 user have none in the model
// and so take the setting, the first application role has its own and the second has none.
TEST_F(PrincipalScriptTest, EachGivenPasswordIsWarnedOfAndNeverInAnAlert)
{
    auto* sqlLogin = Login(QStringLiteral("l1"), utSQL);
    auto* user2000 = Fx.Object<TSQLUser>(QString(), QStringLiteral("u2000"), otUser);
    auto* appRole = Role<TSQL2005Role>(QStringLiteral("App"), {});
    appRole->AppRole = true;
    appRole->Password = QStringLiteral("RolePw9");
    auto* generatedRole = Role<TSQLRole>(QStringLiteral("App0"), {});
    generatedRole->AppRole = true;

    QString written;
    // Each lambda builds, describes and returns its script, and AllLists reads it before it is
    // destroyed at the end of the statement.
    written += AllLists(*[&] { auto s = Make<TSQLSvrLoginScript>(sqlLogin, 2016); s->Describe(); return s; }());
    written += AllLists(*[&] { auto s = Make<TSQLSvrUserScript>(user2000, 2000); s->Describe(); return s; }());
    written += AllLists(*[&] { auto s = Make<TSQLSvr2005RoleScript>(appRole, 2016); s->Describe(); return s; }());
    written += AllLists(*[&] { auto s = Make<TSQLSvrRoleScript>(generatedRole, 2000); s->Describe(); return s; }());

    // The setting is searched in the literal form SqlSvrLiteral gives it, so the escaped quote
    // must be there.
    EXPECT_TRUE(written.contains(SqlSvrLiteral(SettingPassword))) << ::testing::PrintToString(written);
    EXPECT_TRUE(written.contains(QStringLiteral("N'RolePw9'"))) << ::testing::PrintToString(written);
    // The model keeps no password it did not have.
    EXPECT_TRUE(sqlLogin->Password.isEmpty());
    EXPECT_TRUE(generatedRole->Password.isEmpty());

    // One warning per script; each is matched by its ObjectName, and neither password may show in
    // any alert.
    ASSERT_EQ(Alerts.Count(), 4) << ::testing::PrintToString(AlertTexts());
    const QString texts = AlertTexts();
    for (const QString& name : {QStringLiteral("l1"), QStringLiteral("u2000"), QStringLiteral("App"),
                                QStringLiteral("App0")}) {
        EXPECT_TRUE(texts.contains(u'|' + name + u'\n'))
            << ::testing::PrintToString(name) << ::testing::PrintToString(texts);
    }
    for (int i = 0; i < Alerts.Count(); ++i) {
        EXPECT_EQ(Alerts.Items(i)->AlertType, esWarning);
    }
    EXPECT_FALSE(texts.contains(QStringLiteral("Pa55"))) << ::testing::PrintToString(texts);
    EXPECT_FALSE(texts.contains(QStringLiteral("RolePw9"))) << ::testing::PrintToString(texts);
}

TEST_F(PrincipalScriptTest, APasswordThatWouldSplitTheScriptIsRefusedWithoutShowingIt)
{
    // The CRLF GO CRLF inside would cut the script into batches; shown is the escaped form of its
    // first part, which the message must not hold either.
    const QString secret = QStringLiteral("Se\r\nGO\r\ncret");
    const QString shown = QStringLiteral("Se\\r\\nGO");
    // The login and the 2000 user take this setting, since neither has a password of its own.
    const TPasswordSetting splitting{secret};
    auto* appRole = Role<TSQL2005Role>(QStringLiteral("App"), {});
    appRole->AppRole = true;
    appRole->Password = secret;
    const std::vector<std::pair<const char*, std::function<void()>>> writers = {
        {"login", [&] { Make<TSQLSvrLoginScript>(Login(QStringLiteral("l1"), utSQL), 2016)->Describe(); }},
        {"2000 user",
         [&] {
             Make<TSQLSvrUserScript>(Fx.Object<TSQLUser>(QString(), QStringLiteral("u"), otUser), 2000)->Describe();
         }},
        {"2000 application role", [&] { Make<TSQLSvrRoleScript>(appRole, 2000)->Describe(); }},
        {"application role", [&] { Make<TSQLSvr2005RoleScript>(appRole, 2016)->Describe(); }},
    };
    // Each writer must throw EScriptError; returning normally is reported as a failure under its
    // label.
    for (const auto& [label, write] : writers) {
        try {
            write();
            ADD_FAILURE() << label << " accepted the password";
        } catch (const EScriptError& error) {
            const QString message = QString::fromUtf8(error.what());
            EXPECT_TRUE(message.contains(QStringLiteral("password"))) << label << ": " << error.what();
            // The message must name the problem without giving any part of the password, raw or
            // escaped.
            EXPECT_FALSE(message.contains(QStringLiteral("cret")) || message.contains(shown))
                << label << ": " << error.what();
        }
    }
    EXPECT_FALSE(AlertTexts().contains(QStringLiteral("cret"))) << ::testing::PrintToString(AlertTexts());
}

TEST_F(PrincipalScriptTest, WithoutASettingEachLoginGetsARandomPassword)
{
    // An empty setting makes each login get a password the script makes itself.
    const TPasswordSetting none{QString()};
    QStringList passwords;
    for (const QString& name : {QStringLiteral("a"), QStringLiteral("b")}) {
        auto script = Make<TSQLSvrLoginScript>(Login(name, utSQL), 2016);
        script->Describe();
        const QString text = AllLists(*script);
        const qsizetype at = text.indexOf(QStringLiteral("WITH PASSWORD = N'"));
        ASSERT_GE(at, 0) << ::testing::PrintToString(text);
        const TTsqlCheck check = CheckTsql(text);
        EXPECT_TRUE(check.Problems.isEmpty()) << ::testing::PrintToString(check.Problems.join(u'\n'));
        // Takes the text from "WITH PASSWORD = N'" up to the comma before CHECK_EXPIRATION, so the
        // prefix and the closing quote are included.
        passwords << text.mid(at, text.indexOf(QStringLiteral(", CHECK_EXPIRATION"), at) - at);
    }
    EXPECT_NE(passwords[0], passwords[1]);
    for (const QString& password : passwords) {
        // "WITH PASSWORD = N''" is 19 characters, so the length must exceed 27, meaning the
        // password itself is longer than 8 characters.
        EXPECT_GT(password.size(), QStringLiteral("WITH PASSWORD = N''").size() + 8)
            << ::testing::PrintToString(password);
        // Cuts the 18-character prefix and the closing quote: a 30-character piece gives mid(18,
        // 11), the 11-character password, which no alert may hold.
        EXPECT_FALSE(AlertTexts().contains(password.mid(18, password.size() - 19)))
            << ::testing::PrintToString(AlertTexts());
    }
}

TEST_F(PrincipalScriptTest, NothingForForeignObjectsOrIgnoredKinds)
{
    auto* table = Fx.Object<TBaseObject>(QStringLiteral("dbo"), QStringLiteral("t"), otTable);
    auto* user = User(QStringLiteral("u"), QStringLiteral("l"), utSQL);
    auto* role = Role<TSQL2005Role>(QStringLiteral("r"), {QStringLiteral("m")});
    auto* oldLogin = Fx.Object<TSQLLogin>(QString(), QStringLiteral("old"), otLogin);

    // Takes the script by value, runs Op on it, requires that nothing was written and returns Op's
    // result.
    const auto empty = [](auto Script, auto&& Op) {
        const bool result = Op(*Script);
        EXPECT_EQ(AllLists(*Script), QString());
        return result;
    };
    // A TSQLLogin, not a TSQL2005Login, gives no login script.
    EXPECT_FALSE(empty(Make<TSQLSvrLoginScript>(oldLogin, 2016), [](auto& S) { return S.Describe(); }));
    EXPECT_FALSE(empty(Make<TSQLSvrLoginScript>(table, 2016), [](auto& S) { return S.Describe(); }));
    EXPECT_FALSE(empty(Make<TSQLSvr2005UserScript>(table, 2016), [](auto& S) { return S.Describe(); }));
    EXPECT_FALSE(empty(Make<TSQLSvr2005RoleScript>(table, 2016), [](auto& S) { return S.Describe(); }));
    // The 2000 user class writes no 2005 user at level 2006, and no drop of one at 2016.
    EXPECT_FALSE(empty(Make<TSQLSvrUserScript>(user, 2006), [](auto& S) { return S.Describe(); }));
    EXPECT_FALSE(empty(Make<TSQLSvrUserScript>(user, 2016), [user](auto& S) { return S.DescribeDrop(user); }));

    // With users and roles ignored, every user and role writer below must return false or an empty
    // string and write nothing.
    Fx.CompareOptions().IgnoreUsers = true;
    Fx.CompareOptions().IgnoreRoles = true;
    EXPECT_FALSE(empty(Make<TSQLSvr2005UserScript>(user, 2016), [](auto& S) { return S.Describe(); }));
    EXPECT_FALSE(empty(Make<TSQLSvr2005UserScript>(user, 2016), [user](auto& S) { return S.DescribeAlter(user, 0); }));
    EXPECT_FALSE(empty(Make<TSQLSvrRoleScript>(role, 2000), [](auto& S) { return S.Describe(); }));
    EXPECT_FALSE(empty(Make<TSQLSvr2005RoleScript>(role, 2016), [role](auto& S) { return S.DescribeDrop(role); }));
    EXPECT_TRUE(empty(Make<TSQLSvrRoleScript>(role, 2016), [](auto& S) { return S.Describe_AlterAuth().isEmpty(); }));
    EXPECT_TRUE(
        empty(Make<TSQLSvrRoleScript>(role, 2016), [](auto& S) { return S.Describe_Common_Alter().isEmpty(); }));
    // Describe_AlterRoleUsers returns nothing here, so only the empty lists are checked.
    EXPECT_TRUE(empty(Make<TSQLSvrRoleScript>(role, 2000), [role](auto& S) {
        S.Describe_AlterRoleUsers(role);
        return true;
    }));
    // None of these calls may raise a warning.
    EXPECT_EQ(Alerts.Count(), 0);
}

TEST_F(PrincipalScriptTest, AUsersPermissionsFollowItOnlyOutsideScripterMode)
{
    auto* user = User(QStringLiteral("u"), QString(), utSQL);
    auto grant = std::make_unique<TSQLPermission>();
    grant->User = QStringLiteral("u");
    grant->ActionName = QStringLiteral("IMPERSONATE");
    // The fields make up a grant on the user itself, which display mode writes as GRANT
    // IMPERSONATE ON USER::[u] TO [u].
    grant->ProtectType = 205;
    grant->OwnerClass = QStringLiteral("USER");
    user->Permissions()->Add(std::move(grant));
    auto* old = User(QStringLiteral("u"), QString(), utSQL);
    struct TCase {
        TGenScriptMode Mode;
        bool Alter;
        bool Granted;
    };
    // Both Describe and DescribeAlter in each mode: the grant must appear only in display mode,
    // while the CREATE USER is always there.
    for (const TCase& c : {TCase{gsmScripter, false, false}, TCase{gsmDisplay, false, true},
                           TCase{gsmScripter, true, false}, TCase{gsmDisplay, true, true}}) {
        auto script = Make<TSQLSvr2005UserScript>(user, 2016, c.Mode);
        // ShowProperties is on in all four cases, so the mode alone decides whether the grant is
        // written.
        script->ShowProperties = true;
        if (c.Alter) {
            script->DescribeAlter(old, 0);
        } else {
            script->Describe();
        }
        const QString text = AllLists(*script);
        EXPECT_TRUE(text.contains(QStringLiteral("CREATE USER [u] WITHOUT LOGIN"))) << ::testing::PrintToString(text);
        EXPECT_EQ(text.contains(QStringLiteral("GRANT IMPERSONATE ON USER::[u] TO [u]")), c.Granted)
            << ::testing::PrintToString(text);
    }
}

TEST_F(PrincipalScriptTest, AUserRunsBeforeTheTransactionAndARoleDropPutsTheSectionBack)
{
    auto* user = User(QStringLiteral("u"), QStringLiteral("l"), utSQL);
    auto userScript = Make<TSQLSvr2005UserScript>(user, 2016);
    userScript->Describe();
    // A user and its login are written to PreTransScript, leaving the main script empty.
    EXPECT_EQ(userScript->Script().Count(), 0);
    EXPECT_TRUE(userScript->PreTransScript().Text().contains(QStringLiteral("CREATE LOGIN [l]")));
    EXPECT_TRUE(userScript->PreTransScript().Text().contains(QStringLiteral("CREATE USER [u]")));
    // The login's own script warns through the user's alert list.
    ASSERT_EQ(Alerts.Count(), 1) << ::testing::PrintToString(AlertTexts());
    EXPECT_EQ(Alerts.Items(0)->ObjectName, QStringLiteral("l"));

    auto* role = Role<TSQL2005Role>(QStringLiteral("r"), {QStringLiteral("m")});
    auto roleScript = Make<TSQLSvr2005RoleScript>(role, 2016);
    roleScript->DescribeDrop(role);
    // After a role drop the set mode is ttStd, with the member removals in PreTransScript and DROP
    // ROLE in the main script.
    EXPECT_EQ(roleScript->CurrentSetMode, ttStd);
    EXPECT_TRUE(roleScript->PreTransScript().Text().contains(QStringLiteral("sp_droprolemember")));
    EXPECT_TRUE(roleScript->Script().Text().contains(QStringLiteral("DROP ROLE [r]")));
}

TEST(SecurityScriptFactoryTest, MakesEveryPrincipalSecurityAndAssemblyClass)
{
    // The classes must be registered before MakeSqlSvrScript can build them by name.
    RegisterSqlSvrScriptClasses();
    for (const char* name :
         {"TSQLSvrLoginScript", "TSQLSvrUserScript", "TSQLSvr2005UserScript", "TSQLSvrRoleScript",
          "TSQLSvr2005RoleScript", "TSQLSvrDBSchemaScript", "TSQLSvrAsymmetricKeyScript", "TSQLSvrSymmetricKeyScript",
          "TSQLSvrCertificateScript", "TSQLSvrMasterKeyScript", "TSQLSvrColEncKeyScript", "TSQLSvrEncKeyValuesScript",
          "TSQLSecurityPolicyScript", "TSQLSvrAssemblyScript"}) {
        auto script = MakeSqlSvrScript(QString::fromLatin1(name), nullptr, nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(script) << ::testing::PrintToString(name);
        // The type name is compared, so a name that builds some other class fails here.
        EXPECT_EQ(MadeClass(*script), name);
    }
}

// Every name a principal statement takes, hostile, with brackets on and off.
struct PrincipalHostileCase {
    THostileName Name;
    bool Brackets;
};

// gtest needs a test name of letters, digits and underscores only, so the label is joined with
// Brackets or Bare.
std::string PrincipalCaseName(const ::testing::TestParamInfo<PrincipalHostileCase>& Info)
{
    return std::string(Info.param.Name.Label) + (Info.param.Brackets ? "Brackets" : "Bare");
}

std::vector<PrincipalHostileCase> PrincipalCases()
{
    std::vector<PrincipalHostileCase> cases;
    // Each hostile name is run twice, with brackets on and with brackets off.
    for (const THostileName& name : HostileNames()) {
        for (const bool brackets : {true, false}) {
            cases.push_back({name, brackets});
        }
    }
    return cases;
}

class PrincipalHostileTest : public PrincipalScriptTest,
                             public ::testing::WithParamInterface<PrincipalHostileCase> {
protected:
    // Runs after the base constructor, so this value replaces its ShowBrackets = true.
    PrincipalHostileTest() { Fx.ScriptOptions().ShowBrackets = GetParam().Brackets; }

    const QString& Hostile() const { return GetParam().Name.Name; }

    template <class TScript>
    void Check(const char* Writer, TBasicObject* Object, int Level, const std::function<void(TScript&)>& Write)
    {
        SCOPED_TRACE(Writer);
        auto script = Make<TScript>(Object, Level);
        // A thrown EScriptError is accepted only when the name is marked Refused, and then nothing
        // else is checked.
        try {
            Write(*script);
        } catch (const EScriptError& error) {
            EXPECT_TRUE(GetParam().Name.Refused) << error.what();
            return;
        }
        const QString text = AllLists(*script);
        // A refused name that did not throw must not carry its sentinel into the text.
        EXPECT_FALSE(GetParam().Name.Refused && text.contains(HostileSentinel)) << ::testing::PrintToString(text);
        // A name is quoted when brackets are on or when it is not a regular name, which makes
        // quoting always needed.
        const bool quoted = GetParam().Brackets || !IsRegularSqlSvrName(Hostile());
        // The sentinel goes to WellFormedTsql only when the name has one and is quoted; otherwise
        // an empty string is passed.
        EXPECT_TRUE(WellFormedTsql(text, GetParam().Name.HasSentinel && quoted ? HostileSentinel : QString()));
    }
};

TEST_P(PrincipalHostileTest, EveryNameStaysQuoted)
{
    const QString& h = Hostile();
    auto* login = Login(h, utSQL);
    // Every text field of the login takes the hostile name too, so each place a name is written
    // gets tested.
    login->Language = h;
    login->Credential = h;
    login->CredentialIdentity = h;
    const auto describe = [](auto& S) { S.Describe(); };
    Check<TSQLSvrLoginScript>("sql login", login, 2016, describe);
    for (const TUserType type : {utWinUser, utCert, utKey}) {
        auto* other = Login(h, type);
        other->Language = h;
        other->Certificate = h;
        other->AsymmetricKey = h;
        Check<TSQLSvrLoginScript>("other login", other, 2016, describe);
    }

    auto* user2000 = Fx.Object<TSQLUser>(QString(), h, otUser);
    user2000->Login()->SetName(h);
    Check<TSQLSvrUserScript>("2000 user", user2000, 2000, describe);
    Check<TSQLSvrUserScript>("2000 user drop", user2000, 2000, [user2000](auto& S) { S.DescribeDrop(user2000); });
    for (const TUserType type : {utSQL, utCert, utKey}) {
        // Each user type is tried with the hostile login name and with none.
        for (const QString& loginName : {h, QString()}) {
            auto* user = User(h, loginName, type);
            user->DefaultSchema = h;
            user->Certificate = h;
            user->AsymmetricKey = h;
            // The old user's login differs by one character, so each alter has a login to move.
            auto* old = User(h, h + QStringLiteral("x"), utSQL);
            Check<TSQLSvr2005UserScript>("2005 user", user, 2016, describe);
            Check<TSQLSvr2005UserScript>("2005 user alter", user, 2016, [old](auto& S) { S.DescribeAlter(old, 0); });
        }
    }

    for (const bool appRole : {false, true}) {
        // The role and one member take the hostile name, with a plain member beside it; the loop
        // runs it as an ordinary role and as an application role.
        auto* role = Role<TSQL2005Role>(h, {h, QStringLiteral("plain")});
        role->AppRole = appRole;
        role->Password = h;
        role->DefaultSchema = h;
        role->SetPrincipal(h);
        Check<TSQLSvrRoleScript>("2000 role", role, 2000, describe);
        Check<TSQLSvrRoleScript>("2000 role drop", role, 2000, [role](auto& S) { S.DescribeDrop(role); });
        Check<TSQLSvr2005RoleScript>("2005 role", role, 2016, describe);
        Check<TSQLSvr2005RoleScript>("2005 role drop", role, 2016, [role](auto& S) { S.DescribeDrop(role); });
        Check<TSQLSvrRoleScript>("members", role, 2016, [role](auto& S) { S.Describe_AlterRoleUsers(role); });
        Check<TSQLSvrRoleScript>("owner", role, 2016, [](auto& S) { S.Describe_AlterAuth(); });
        Check<TSQLSvrRoleScript>("default schema", role, 2016, [](auto& S) { S.Describe_Common_Alter(); });
    }
}

INSTANTIATE_TEST_SUITE_P(Names, PrincipalHostileTest, ::testing::ValuesIn(PrincipalCases()), PrincipalCaseName);

} // namespace

}  // namespace sql_svr_principal_scripts_test

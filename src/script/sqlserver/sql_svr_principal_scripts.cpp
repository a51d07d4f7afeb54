/*
 * Writes the creation, alteration and removal of SQL Server logins, users and roles. The older
 * user and role classes hand the object to the 2005-and-later classes through DescribeThrough when
 * GenScriptMode is gsmScripter and GenScriptAs is above 2000. A 2005 user describes its login the
 * same way before itself. Each child shares the parent's settings and alert list, and the child's
 * text is appended to the parent. Passwords are written only through PasswordLiteral; a generated
 * password, or a stored application-role password, raises a warning alert that names only the
 * principal. Several writers switch CurrentSetMode to ttTranPre so their statements go before the
 * transaction.
 */
#include "script/sqlserver/sql_svr_principal_scripts.h"

#include "core/format_invariant.h"
#include "core/string_list.h"
#include "model/sqlserver/sql_principals.h"
#include "project/options/compare_options.h"
#include "project/options/options.h"
#include "script/sqlserver/sql_svr_names.h"

namespace {

const TSQLSvrCompareOptions* SqlSvrCompare(const TOptions* Options)
{
    return Options ? dynamic_cast<const TSQLSvrCompareOptions*>(Options->GetCompareOptions()) : nullptr;
}

bool AzureTarget(int GenScriptAs)
{
    // For these values the login writers leave out the existence guards and the SQL login options,
    // and the 2000 user script and the 2005 role's members and permissions are skipped.
    return GenScriptAs == 2006 || GenScriptAs == 2013;
}

// A login the script creates without a known password gets the user's
// setting, else a password from the system's secure generator. The warning
// names the login and never the password.
QString TemporaryLoginPassword(TSQLSvrScript& Script, const QString& LoginName)
{
    const QString setting = GeneratedLoginPassword();
    // The user's setting wins when non-empty, else TBaseObject::GenPassword supplies one; in both
    // cases the alert is raised.
    const QString password = setting.isEmpty() ? TBaseObject::GenPassword() : setting;
    Script.AddAlert(esWarning, QStringLiteral("Login password"),
                    QStringLiteral("The login %1 is created with a temporary password; change it after the script "
                                   "has run.")
                        .arg(LoginName),
                    otLogin, LoginName, false);
    return password;
}

// Describes Object through a script of another class that takes this
// script's settings, section and alert list, and appends its sections kept
// apart. The child is freed whether or not describing succeeds.
template <class TChild, class TDescribe>
void DescribeThrough(TSQLSvrScript& Parent, TBasicObject* Object, TDescribe&& Describe)
{
    // The child is built on the parent's schema, target schema, map list and script manager, so it
    // maps names through the same list.
    auto child = std::make_unique<TChild>(Parent.GetSchema(), Parent.GetTargetSchema(), Object, Parent.MapList(),
                                          Parent.ScriptMgr());
    child->SetItems(Parent);
    child->WithGO = Parent.WithGO;
    // Sharing the alert list puts the child's alerts, password warnings among them, into the
    // parent's list.
    child->SetAlerts(Parent.Alerts());
    Describe(*child);
    // The child's sections are appended after whatever the parent has written so far, so the point
    // of the call decides where they appear.
    Parent.AddAllStrs(*child, true, true);
}

// Restores the section a part of an operation switched away from.
class TSectionKeep {
public:
    // Copies the mode on construction and writes it back in the destructor, so an early return or
    // exception still restores it; copying is deleted so that exactly one object restores.
    explicit TSectionKeep(TToStringList& Mode) : FMode(Mode), FSaved(Mode) {}
    ~TSectionKeep() { FMode = FSaved; }
    TSectionKeep(const TSectionKeep&) = delete;
    TSectionKeep& operator=(const TSectionKeep&) = delete;

private:
    TToStringList& FMode;
    TToStringList FSaved;
};

// A password as the statement's literal. One holding a line that is only
// GO cannot be written; the refusal names the principal, never the
// password, since error texts reach alerts and logs.
QString PasswordLiteral(const QString& Password, const QString& Kind, const QString& Principal)
{
    // e.g. a password with a line reading only GO throws here; any other password comes back as a
    // SqlSvrLiteral literal.
    if (HasBatchSeparatorRow(Password)) {
        throw EScriptError(FormatInvariant(QStringLiteral("Cannot script the %s %s: its password holds a line that "
                                                          "is only GO, which would split the script there"),
                                           Kind, Principal)
                               .toStdString());
    }
    return SqlSvrLiteral(Password);
}

QString LoginName(const TSQL2005User& User)
{
    // A user without a login gives an empty name, which PlainCreate writes as WITHOUT LOGIN and
    // which rules out an in-place alter.
    return User.Login() ? User.Login()->Name() : QString();
}

} // namespace

// ---------------------------------------------------------------------------
// Logins

bool TSQLSvrLoginScript::DescribeDrop(TBasicObject* SchemaTargetObject)
{
    auto* login = dynamic_cast<TSQL2005Login*>(SchemaTargetObject);
    // Only a TSQL2005Login with a non-empty name is dropped; otherwise the method returns false
    // and writes nothing.
    if (!login || login->Name().isEmpty()) {
        return false;
    }
    DoShowPrint(FormatInvariant(QStringLiteral("Dropping Login %s"), login->DisplayName()), true);
    // For AzureTarget values the guard against sys.server_principals is left out, so DROP LOGIN
    // stands alone.
    if (!AzureTarget(GenScriptAs)) {
        AddStr(FormatInvariant(QStringLiteral("IF EXISTS (SELECT 1 FROM sys.server_principals WHERE name = %s)"),
                               Literal(login->Name())),
               teNo);
    }
    AddStr(QStringLiteral("DROP LOGIN ") + QuoteName(login->Name()), teGO);
    return true;
}

bool TSQLSvrLoginScript::Describe()
{
    ClearAllScript();
    auto* login = dynamic_cast<TSQL2005Login*>(FScriptObject);
    if (!login) {
        return false;
    }
    // The header and print are written when there is a credential or a named login, so a
    // credential alone still gets them.
    if (!login->Credential.isEmpty() || !login->Name().isEmpty()) {
        if (ShowHints) {
            AddStr(QStringLiteral("-- Login"), teNo);
        }
        DoShowPrint(FormatInvariant(QStringLiteral("%s Login"), login->DisplayName()), false);
    }
    if (!login->Credential.isEmpty()) {
        WriteCredential(*login);
    }
    // A login with no name stops after its credential and still reports true.
    if (login->Name().isEmpty()) {
        return true;
    }
    const bool azure = AzureTarget(GenScriptAs);
    if (!azure) {
        AddStr(FormatInvariant(QStringLiteral("if not exists (select * from sys.server_principals where name = %s)"),
                               Literal(login->Name())),
               teNo);
    }
    const QString create = ISpaces() + QStringLiteral("CREATE LOGIN ") + QuoteName(login->Name());
    switch (login->LoginType) {
    // SQL logins are written by WriteSqlLogin, which builds its own CREATE text with a password
    // rather than using create.
    case utSQL:
        WriteSqlLogin(*login, azure);
        break;
    case utWinUser:
    case utWinGroup: {
        QString text = create + QStringLiteral(" FROM WINDOWS");
        if (!login->Language.isEmpty()) {
            text += QStringLiteral(" WITH DEFAULT_LANGUAGE = ") + QuoteName(login->Language);
        }
        AddStr(text, teGO);
        break;
    }
    case utCert:
        AddStr(create + QStringLiteral(" FROM CERTIFICATE ") + QuoteName(login->Certificate), teGO);
        break;
    case utKey:
        AddStr(create + QStringLiteral(" FROM ASYMMETRIC KEY ") + QuoteName(login->AsymmetricKey), teGO);
        break;
    }
    return true;
}

void TSQLSvrLoginScript::WriteCredential(const TSQL2005Login& Login)
{
    // The credential is written before the login, so the CREDENTIAL option in WriteSqlLogin names
    // one the script has already created.
    AddStr(FormatInvariant(QStringLiteral("if not exists(select * from sys.credentials where name = %s)"),
                           Literal(Login.Credential)),
           teNo);
    AddStr(FormatInvariant(QStringLiteral("%sCREATE CREDENTIAL %s WITH IDENTITY = %s"), ISpaces(),
                           QuoteName(Login.Credential), Literal(Login.CredentialIdentity)),
           teGO);
}

// A model password is returned without an alert; only an empty one goes through
// TemporaryLoginPassword and raises the warning.
QString TSQLSvrLoginScript::PasswordFor(const TSQL2005Login& Login)
{
    // The catalog never reveals a password; one in the model was set by the
    // user and is written as it stands.
    return Login.Password.isEmpty() ? TemporaryLoginPassword(*this, Login.Name()) : Login.Password;
}

void TSQLSvrLoginScript::WriteSqlLogin(const TSQL2005Login& Login, bool Azure)
{
    AddStr(QStringLiteral("/* The Login is created with a temporary password - please change. */"), teNo);
    // An EScriptError from PasswordLiteral is not caught here or in Describe, so it leaves
    // Describe.
    QString text = FormatInvariant(QStringLiteral("%sCREATE LOGIN %s WITH PASSWORD = %s"), ISpaces(),
                                   QuoteName(Login.Name()),
                                   PasswordLiteral(PasswordFor(Login), QStringLiteral("login"), Login.Name()));
    // For AzureTarget values only the password is written, and language, expiration, policy and
    // credential are left off.
    if (!Azure) {
        if (!Login.Language.isEmpty()) {
            text += QStringLiteral(", DEFAULT_LANGUAGE = ") + QuoteName(Login.Language);
        }
        // Expiration and policy are always written explicitly, ON or OFF, so the server defaults
        // never decide them.
        text += Login.ExpirationChecked ? QStringLiteral(", CHECK_EXPIRATION = ON")
                                        : QStringLiteral(", CHECK_EXPIRATION = OFF");
        text += Login.PolicyChecked ? QStringLiteral(", CHECK_POLICY = ON") : QStringLiteral(", CHECK_POLICY = OFF");
        if (!Login.Credential.isEmpty()) {
            text += QStringLiteral(", CREDENTIAL = ") + QuoteName(Login.Credential);
        }
    }
    AddStr(text, teGO);
}

// ---------------------------------------------------------------------------
// Users of SQL Server 7.0 and 2000

bool TSQLSvrUserScript::Describe()
{
    ClearAllScript();
    const auto* compare = SqlSvrCompare(FOptions);
    // This class writes nothing and returns false for AzureTarget values or when users are
    // ignored.
    if (AzureTarget(GenScriptAs) || (compare && compare->IgnoreUsers)) {
        return false;
    }
    // In gsmScripter mode with GenScriptAs above 2000, a TSQL2005User goes to
    // TSQLSvr2005UserScript; other objects fall through to the procedure-based path.
    if (GenScriptMode == gsmScripter && GenScriptAs > 2000) {
        if (auto* user2005 = dynamic_cast<TSQL2005User*>(FScriptObject)) {
            DescribeThrough<TSQLSvr2005UserScript>(*this, user2005,
                                                   [](TSQLSvr2005UserScript& Child) { Child.Describe(); });
            return true;
        }
    }
    const auto* user = dynamic_cast<const TSQLUser*>(FScriptObject);
    if (!user) {
        return false;
    }
    if (ShowHints) {
        AddStr(QStringLiteral("-- User"), teNo);
    }
    DoShowPrint(FormatInvariant(QStringLiteral("%s User"), user->DisplayName()), false);
    const QString login = user->Login() ? user->Login()->Name() : QString();
    // With no login, the user's own name serves as the login name; e.g. user "sales" without a
    // login gets a login "sales" and then sp_grantdbaccess with that single name.
    const QString loginName = login.isEmpty() ? user->Name() : login;
    AddStr(FormatInvariant(QStringLiteral("if not exists (select * from master.dbo.syslogins where loginname = %s)"),
                           Literal(loginName)),
           teNo);
    // A backslash marks a Windows domain\name login, which sp_grantlogin admits without a
    // password; any other name goes through sp_addlogin with a generated password.
    if (loginName.contains(u'\\')) {
        AddStr(FormatInvariant(QStringLiteral("exec sp_grantlogin %s"), Literal(loginName)), teGO);
    } else {
        // Without a password sp_addlogin makes a login anyone can use.
        AddStr(FormatInvariant(
                   QStringLiteral("exec sp_addlogin %s, %s"), Literal(loginName),
                   PasswordLiteral(TemporaryLoginPassword(*this, loginName), QStringLiteral("login"), loginName)),
               teGO);
    }
    // The one-argument form is used when there was no login, because login and user then share the
    // name.
    if (login.isEmpty()) {
        AddStr(FormatInvariant(QStringLiteral("exec sp_grantdbaccess %s"), Literal(user->Name())), teGO);
    } else {
        AddStr(FormatInvariant(QStringLiteral("exec sp_grantdbaccess %s, %s"), Literal(login), Literal(user->Name())),
               teGO);
    }
    return true;
}

bool TSQLSvrUserScript::DescribeDrop(TBasicObject* /*SchemaTargetObject*/)
{
    ClearAllScript();
    const auto* compare = SqlSvrCompare(FOptions);
    const auto* user = dynamic_cast<const TBaseObject*>(FScriptObject);
    // Dropping through sp_revokedbaccess happens only when GenScriptAs is 2000 or below; the name
    // revoked is the described object's, not the target's.
    if (GenScriptAs > 2000 || (compare && compare->IgnoreUsers) || !user) {
        return false;
    }
    if (ShowHints) {
        AddStr(QStringLiteral("-- User"), teNo);
    }
    DoShowPrint(FormatInvariant(QStringLiteral("Drop %s User"), user->DisplayName()), true);
    AddStr(FormatInvariant(QStringLiteral("exec sp_revokedbaccess %s"), Literal(user->Name())), teGO);
    return true;
}

// ---------------------------------------------------------------------------
// Users of SQL Server 2005 and later

bool TSQLSvr2005UserScript::Skipped(const TSQL2005User* User) const
{
    const auto* compare = SqlSvrCompare(FOptions);
    // A null user or the IgnoreUsers option makes Describe and DescribeAlterUser return false
    // before writing.
    return !User || (compare && compare->IgnoreUsers);
}

void TSQLSvr2005UserScript::DescribeLogin(TSQL2005User& User)
{
    // A user whose login is missing or has an empty display name gets no login statements.
    if (!User.Login() || User.Login()->DisplayName().isEmpty()) {
        return;
    }
    DescribeThrough<TSQLSvrLoginScript>(*this, User.Login(), [](TSQLSvrLoginScript& Child) {
        Child.CurrentSetMode = ttTranPre;
        Child.Describe();
    });
}

bool TSQLSvr2005UserScript::Describe()
{
    // CurrentSetMode is set first, so the user and its login, which DescribeLogin also puts in
    // ttTranPre, land in the same section.
    CurrentSetMode = ttTranPre;
    ClearAllScript();
    auto* user = dynamic_cast<TSQL2005User*>(FScriptObject);
    if (Skipped(user)) {
        return false;
    }
    DescribeLogin(*user);
    if (ShowHints) {
        AddStr(QStringLiteral("-- User"), teNo);
    }
    DoShowPrint(FormatInvariant(QStringLiteral("%s User"), user->DisplayName()), false);
    WriteCreate(*user);
    // Extended properties and permissions are written only outside gsmScripter mode.
    if (GenScriptMode != gsmScripter) {
        WriteExtras(*user);
    }
    return true;
}

bool TSQLSvr2005UserScript::DescribeAlter(TBasicObject* SchemaTargetObject, int /*SpecialAction*/)
{
    return DescribeAlterUser(SchemaTargetObject, false);
}

// With PermsOnly true, all user statements are skipped, and only the login and, outside
// gsmScripter, the extras are written.
bool TSQLSvr2005UserScript::DescribeAlterUser(TBasicObject* SchemaTargetObject, bool PermsOnly)
{
    CurrentSetMode = ttTranPre;
    auto* user = dynamic_cast<TSQL2005User*>(FScriptObject);
    if (Skipped(user)) {
        return false;
    }
    DescribeLogin(*user);
    const auto* target = dynamic_cast<const TSQL2005User*>(SchemaTargetObject);
    // Only a SQL user whose login both sides name can move to another login
    // in place; any other change needs the user made again.
    const bool inPlace =
        target && user->UserType == utSQL && !LoginName(*user).isEmpty() && !LoginName(*target).isEmpty();
    const auto* compare = SqlSvrCompare(FOptions);
    // IgnoreUserProperties suppresses both the in-place ALTER and the drop and re-create.
    if (!(compare && compare->IgnoreUserProperties) && !PermsOnly) {
        if (inPlace) {
            AddStr(AlterInPlace(*user), teGO);
        } else {
            // The base TSQLSvrScript::DescribeDrop is named explicitly to write the drop of
            // SchemaTargetObject before the create.
            TSQLSvrScript::DescribeDrop(SchemaTargetObject);
            if (ShowHints) {
                AddStr(QStringLiteral("-- User"), teNo);
            }
            DoShowPrint(FormatInvariant(QStringLiteral("%s User"), user->DisplayName()), false);
            WriteCreate(*user);
        }
    }
    if (GenScriptMode != gsmScripter) {
        WriteExtras(*user);
    }
    return true;
}

void TSQLSvr2005UserScript::WriteCreate(const TSQL2005User& User)
{
    const auto* compare = SqlSvrCompare(FOptions);
    // With IgnoreUserProperties every user takes the plain form; otherwise only SQL and Windows
    // users do, and the rest take MappedCreate, where utCert selects the certificate form.
    if ((compare && compare->IgnoreUserProperties) || User.UserType == utSQL || User.UserType == utWinUser ||
        User.UserType == utWinGroup) {
        AddStr(PlainCreate(User), teGO);
    } else {
        AddStr(MappedCreate(User, User.UserType == utCert), teGO);
    }
}

QString TSQLSvr2005UserScript::PlainCreate(const TSQL2005User& User) const
{
    QString text = QStringLiteral("CREATE USER ") + QuoteName(User.Name());
    const QString login = LoginName(User);
    // e.g. user u with login L and schema s gives CREATE USER u FOR LOGIN L WITH DEFAULT_SCHEMA =
    // s, each name quoted.
    text += login.isEmpty() ? QStringLiteral(" WITHOUT LOGIN") : QStringLiteral(" FOR LOGIN ") + QuoteName(login);
    if (!User.DefaultSchema.isEmpty()) {
        text += QStringLiteral(" WITH DEFAULT_SCHEMA = ") + QuoteName(User.DefaultSchema);
    }
    return text;
}

QString TSQLSvr2005UserScript::MappedCreate(const TSQL2005User& User, bool Certificate) const
{
    QString text = ISpaces() + QStringLiteral("CREATE USER ") + QuoteName(User.Name());
    const QString login = LoginName(User);
    // A named login takes precedence over certificate and key, and the default schema is written
    // only together with a login.
    if (!login.isEmpty()) {
        text += QStringLiteral(" FOR LOGIN ") + QuoteName(login);
        if (!User.DefaultSchema.isEmpty()) {
            text += QStringLiteral(" WITH DEFAULT_SCHEMA = ") + QuoteName(User.DefaultSchema);
        }
    } else if (Certificate) {
        text += QStringLiteral(" FOR CERTIFICATE ") + QuoteName(User.Certificate);
    } else {
        text += QStringLiteral(" FOR ASYMMETRIC KEY ") + QuoteName(User.AsymmetricKey);
    }
    return text;
}

QString TSQLSvr2005UserScript::AlterInPlace(const TSQL2005User& User) const
{
    // Called only when both sides name a login, so the WITH LOGIN name is never empty.
    QString text = QStringLiteral("ALTER USER ") + QuoteName(User.Name()) + QStringLiteral(" WITH LOGIN = ") +
                   QuoteName(LoginName(User));
    if (!User.DefaultSchema.isEmpty()) {
        text += QStringLiteral(", DEFAULT_SCHEMA = ") + QuoteName(User.DefaultSchema);
    }
    return text;
}

void TSQLSvr2005UserScript::WriteExtras(TSQL2005User& User)
{
    // Permissions are written in every case; extended properties need both ShowExtended and
    // Want_ExtProperties.
    if (ShowExtended && Want_ExtProperties()) {
        DescribeExtendedProperties(User.Properties());
    }
    DescribePermissions();
}

// ---------------------------------------------------------------------------
// Roles of SQL Server 7.0 and 2000

TRole* TSQLSvrRoleScript::ScriptRole() const
{
    // A null result covers both IgnoreRoles and an object that is no TSQLRole; each role writer
    // here stops on it.
    const auto* compare = SqlSvrCompare(FOptions);
    if (compare && compare->IgnoreRoles) {
        return nullptr;
    }
    return dynamic_cast<TSQLRole*>(FScriptObject);
}

bool TSQLSvrRoleScript::HandedTo2005() const
{
    return GenScriptMode == gsmScripter && GenScriptAs > 2000;
}

bool TSQLSvrRoleScript::SqlSvrAuthorizationWanted() const
{
    const auto* compare = SqlSvrCompare(FOptions);
    // Missing or non-SQL Server compare options mean no AUTHORIZATION clause, whereas missing
    // options for the Ignore flags lead to writing.
    return compare && !compare->IgnoreAuthorization;
}

QString TSQLSvrRoleScript::AppRolePassword(const TRole& Role)
{
    // A stored password is written as it stands with one warning, and an empty one is replaced by
    // a generated password with another; both warnings name only the role.
    if (!Role.Password.isEmpty()) {
        AddAlert(esWarning, QStringLiteral("Application role password"),
                 QStringLiteral("The script carries the password of the application role %1; keep the saved script "
                                "safe or change the password after it has run.")
                     .arg(Role.Name()),
                 otRole, Role.Name(), false);
        return Role.Password;
    }
    // The catalog never reveals the password: the role gets one nobody
    // knows until it is changed.
    AddAlert(esWarning, QStringLiteral("Application role password"),
             QStringLiteral("The application role %1 is created with a temporary password; change it after the "
                            "script has run.")
                 .arg(Role.Name()),
             otRole, Role.Name(), false);
    return TBaseObject::GenPassword();
}

bool TSQLSvrRoleScript::Describe()
{
    ClearAllScript();
    TRole* role = ScriptRole();
    if (!role) {
        return false;
    }
    // The whole role, members and permissions included, is then written by TSQLSvr2005RoleScript.
    if (HandedTo2005()) {
        DescribeThrough<TSQLSvr2005RoleScript>(*this, role, [](TSQLSvr2005RoleScript& Child) { Child.Describe(); });
        return true;
    }
    if (GenScriptMode == gsmScripter) {
        CurrentSetMode = ttTranPre;
    }
    if (ShowHints) {
        AddStr(QStringLiteral("-- Role"), teNo);
    }
    DoShowPrint(FormatInvariant(QStringLiteral("%s Role"), role->DisplayName()), false);
    if (role->AppRole) {
        AddStr(
            FormatInvariant(QStringLiteral("exec sp_addapprole %s, %s"), Literal(role->Name()),
                            PasswordLiteral(AppRolePassword(*role), QStringLiteral("application role"), role->Name())),
            teGO);
    } else {
        AddStr(FormatInvariant(QStringLiteral("exec sp_addrole %s"), Literal(role->Name())), teGO);
    }
    // Members follow the creation, then permissions (only with ShowProperties), then extended
    // properties.
    Describe_RoleUsers(*role);
    if (ShowProperties) {
        DescribePermissions();
    }
    if (ShowExtended && Want_ExtProperties()) {
        DescribeExtendedProperties(role->Properties());
    }
    return true;
}

bool TSQLSvrRoleScript::DescribeDrop(TBasicObject* SchemaTargetObject)
{
    ClearAllScript();
    TRole* role = ScriptRole();
    if (!role) {
        return false;
    }
    if (HandedTo2005()) {
        DescribeThrough<TSQLSvr2005RoleScript>(*this, role, [SchemaTargetObject](TSQLSvr2005RoleScript& Child) {
            Child.DescribeDrop(SchemaTargetObject);
        });
        return true;
    }
    DoShowPrint(FormatInvariant(QStringLiteral("Dropping %s Role"), role->DisplayName()), true);
    AddStr(FormatInvariant(role->AppRole ? QStringLiteral("exec sp_dropapprole %s")
                                         : QStringLiteral("exec sp_droprole %s"),
                           Literal(role->Name())),
           teGO);
    return true;
}

void TSQLSvrRoleScript::WriteMembers(const TRole& Role, bool Add, bool Announce)
{
    const TStringList* members = Role.Users();
    // A role without a member list, or with no members, writes nothing, not even the hint.
    if (!members || members->Count() == 0) {
        return;
    }
    if (Announce) {
        if (ShowHints) {
            AddStr(QStringLiteral("-- Role Members"), teNo);
        }
        DoShowPrint(FormatInvariant(QStringLiteral("%s Role Members"), Role.DisplayName()), false);
    }
    const QString format =
        Add ? QStringLiteral("exec sp_addrolemember %s, %s;") : QStringLiteral("exec sp_droprolemember %s, %s;");
    // Member names are stored as the catalog gives them.
    for (int i = 0; i < members->Count(); ++i) {
        // One statement per member; e.g. role r with members a and b gives two sp_addrolemember
        // calls.
        AddStr(FormatInvariant(format, Literal(Role.Name()), Literal((*members)[i])), teGO);
    }
}

void TSQLSvrRoleScript::Describe_RoleUsers(const TRole& Role)
{
    WriteMembers(Role, true, true);
}

void TSQLSvrRoleScript::Describe_DropRoleUsers(const TRole& Role)
{
    WriteMembers(Role, false, true);
}

void TSQLSvrRoleScript::Describe_AlterRoleUsers(TBasicObject* TargetRole)
{
    if (GenScriptMode == gsmScripter) {
        CurrentSetMode = ttTranPre;
    }
    // Without the source role (ignored, or no role) the target's members
    // must not be removed with nothing to take their place.
    const auto* target = dynamic_cast<const TSQLRole*>(TargetRole);
    const TRole* source = ScriptRole();
    // The target's members are removed before the source's are added, so a member present in both
    // ends up in the role.
    if (!target || !source) {
        return;
    }
    Describe_DropRoleUsers(*target);
    Describe_RoleUsers(*source);
}

QString TSQLSvrRoleScript::Describe_AlterAuth()
{
    QString text;
    const TRole* role = ScriptRole();
    if (!role) {
        return text;
    }
    // The principal passes through MapName before quoting, so a mapped principal name is used.
    if (SqlSvrAuthorizationWanted() && !role->Principal().isEmpty()) {
        DoShowPrint(FormatInvariant(QStringLiteral("Alter %s Role Authorization"), role->DisplayName()), true);
        text = FormatInvariant(QStringLiteral("ALTER AUTHORIZATION ON ROLE::%s TO %s"), QuoteName(role->Name()),
                               QuoteName(MapName(role->Principal(), true)));
    }
    AddStr(text, teGO);
    return text;
}

QString TSQLSvrRoleScript::Describe_Common_Alter()
{
    QString text;
    const TRole* role = ScriptRole();
    if (!role) {
        return text;
    }
    DoShowPrint(FormatInvariant(QStringLiteral("Alter %s Role"), role->DisplayName()), true);
    // The common change of a role is its default schema, which only an
    // application role has.
    if (role->AppRole && !role->DefaultSchema.isEmpty()) {
        text = FormatInvariant(QStringLiteral("ALTER APPLICATION ROLE %s WITH DEFAULT_SCHEMA = %s"),
                               QuoteName(role->Name()), QuoteName(MapName(role->DefaultSchema, true)));
    }
    // The text goes through AddStr with teGO and is also returned to the caller.
    AddStr(text, teGO);
    return text;
}

// ---------------------------------------------------------------------------
// Roles of SQL Server 2005 and later

bool TSQLSvr2005RoleScript::Describe()
{
    ClearAllScript();
    // A role read from a 2000 database that reaches this class is written
    // the same way, rather than dropped from the script without a word.
    TRole* role = ScriptRole();
    if (!role) {
        return false;
    }
    if (ShowHints) {
        AddStr(QStringLiteral("-- Role"), teNo);
    }
    DoShowPrint(FormatInvariant(QStringLiteral("%s Role"), role->DisplayName()), false);
    AddStr(DescribeIfExists(role->Name(), true, 18, QString()), teNo);
    const QString name = QuoteName(role->Name());
    // In gsmScripter mode with GenScriptAs 2006, an application role is created as a plain role
    // without a password, so no password alert is raised.
    if (role->AppRole && GenScriptAs == 2006 && GenScriptMode == gsmScripter) {
        AddStr(QStringLiteral("CREATE ROLE ") + name, teNo);
    } else if (role->AppRole) {
        AddStr(QStringLiteral("CREATE APPLICATION ROLE ") + name, teNo);
        // The CREATE, password and schema parts are added as separate teNo pieces and closed
        // together by the AddGo call below.
        AddStr(QStringLiteral("WITH PASSWORD = ") +
                   PasswordLiteral(AppRolePassword(*role), QStringLiteral("application role"), role->Name()),
               teNo);
        if (!role->DefaultSchema.isEmpty()) {
            AddStr(QStringLiteral(", DEFAULT_SCHEMA = ") + QuoteName(MapName(role->DefaultSchema, true)), teNo);
        }
    } else {
        AddStr(QStringLiteral("CREATE ROLE ") + name, teNo);
        if (SqlSvrAuthorizationWanted() && !role->Principal().isEmpty()) {
            AddStr(QStringLiteral("AUTHORIZATION ") + QuoteName(MapName(role->Principal(), true)), teNo);
        }
    }
    AddGo(nullptr);
    // For AzureTarget values the role stops after its creation, with no members and no
    // permissions.
    if (AzureTarget(GenScriptAs)) {
        return true;
    }
    // Here ShowHints decides whether the members get a hint and print, while the 2000 class always
    // announces them.
    WriteMembers(*role, true, ShowHints);
    if (ShowProperties) {
        DescribePermissions();
    }
    return true;
}

bool TSQLSvr2005RoleScript::DescribeDrop(TBasicObject* /*SchemaTargetObject*/)
{
    ClearAllScript();
    TRole* role = ScriptRole();
    if (!role) {
        return false;
    }
    // Members are removed except when GenScriptAs is 2006; at the closing brace TSectionKeep
    // restores CurrentSetMode, so the DROP below is written in the caller's section.
    if (GenScriptAs != 2006) {
        // A role with members cannot be dropped: they leave it first, before
        // the transaction.
        TSectionKeep keep(CurrentSetMode);
        CurrentSetMode = ttTranPre;
        WriteMembers(*role, false, ShowHints);
    }
    // When GenScriptAs is 2000, only the members are removed and no DROP is written.
    if (GenScriptAs != 2000) {
        DoShowPrint(FormatInvariant(QStringLiteral("Dropping %s Role"), role->DisplayName()), true);
        AddStr(DescribeIfExists(role->Name(), false, 18, QString()), teNo);
        AddStr((role->AppRole ? QStringLiteral("DROP APPLICATION ROLE ") : QStringLiteral("DROP ROLE ")) +
                   QuoteName(role->Name()),
               teGO);
    }
    return true;
}

/*
 * Loads the database users and roles of a SQL Server database, and for each user the server login
 * it maps to. LoadUsers reads the user statement row by row. On the first row that names a login,
 * it opens the login statement and walks it in step with the users, since both are ordered by
 * login ID. FillUserLogin copies the matching login row into the user's login. SQL logins get a
 * generated password, and one alert names them all. LoadRoles reads one row per role member and
 * folds consecutive rows with the same role ID into one role and its member list.
 */
#include "load/sqlserver/sql2005_load.h"

#include "core/format_invariant.h"
#include "core/string_list.h"
#include "load/db/db_query.h"
#include "load/sqlserver/sql_load_support.h"
#include "load/sqlserver/sql_physical_connect.h"
#include "load/sqlserver/sql_version_sets.h"
#include "load/stop_load_names.h"
#include "model/base_list.h"
#include "model/sqlserver/sql_principals.h"
#include "model/sqlserver/sql_schema.h"
#include "project/options/options.h"

#include <QSet>

namespace {

// Columns of the user query.
enum UserColumn { ucID, ucLogin, ucName, ucModified, ucSystem, ucAccess, ucType, ucCertificate, ucKey, ucSchema };

// Columns of the login query.
enum LoginColumn {
    // The enumerators follow the select list of LoginQuery in order, so reordering either side
    // shifts every column read by index.
    lcID,
    lcSid,
    lcName,
    lcModified,
    lcType,
    lcLanguage,
    lcDisabled,
    lcCertificate,
    lcKey,
    lcCredentialID,
    lcCredential,
    lcCredentialIdentity,
    lcPolicy,
    lcExpiration
};

// Columns of the role query.
enum RoleColumn { rcID, rcName, rcOwner, rcModified, rcType, rcSchema, rcFixed, rcMember };

// Principals every database has; they are never compared or scripted.
bool IsFixedUser(const QString& Name)
{
    // The name is lower-cased before the comparison, so "DBO" and "Guest" count as fixed too.
    static const QStringList Fixed = {QStringLiteral("dbo"), QStringLiteral("guest"), QStringLiteral("sys"),
                                      QStringLiteral("information_schema")};
    return Fixed.contains(Name.toLower());
}

// The principal kind of a catalog type code; Default for an unknown one.
TUserType UserTypeOf(const QString& Code, TUserType Default)
{
    // Only the first character counts, upper-cased. For example, "u " gives utWinUser, "K" gives
    // utKey, and an empty or unknown code gives Default.
    switch (Code.isEmpty() ? u'\0' : Code.at(0).toUpper().unicode()) {
    case u'S':
        return utSQL;
    case u'U':
        return utWinUser;
    case u'G':
        return utWinGroup;
    case u'C':
        return utCert;
    case u'K':
        return utKey;
    default:
        return Default;
    }
}

// A NULL column reads as false.
bool Flag(const DbQuery& Query, int Index)
{
    const DbField Field = Query.Field(Index);
    return !Field.IsNull() && Field.AsBoolean();
}

// The text of column Index into Target when the column is not NULL.
void ReadOptionalText(const DbQuery& Query, int Index, QString& Target)
{
    // A NULL column leaves Target unchanged, so whatever value it held stays.
    const DbField Field = Query.Field(Index);
    if (!Field.IsNull())
        Target = Field.AsString();
}

// The system principals: dbo, guest, INFORMATION_SCHEMA, sys and the two
// certificate-mapped principals of the server.
const QString SystemPrincipals = QStringLiteral("(u.principal_id > 1 and u.principal_id < 5) Or u.principal_id in "
                                                "(16382, 16383)");

// On Azure there is no server login ID and no certificate or key join. The login column then holds
// the raw sid, and the certificate and key columns hold empty strings.
QStringList UserQuery(bool Azure, bool SystemObjects)
{
    QStringList Lines;
    Lines << (Azure ? QStringLiteral("Select u.principal_id, u.sid as login, u.name, u.modify_date,")
                    : QStringLiteral("Select u.principal_id, suser_id(suser_sname(u.sid)) as login, u.name, "
                                     "u.modify_date,"));
    // Without system objects every row is flagged 0, because the Where below then excludes the
    // system principals anyway.
    Lines << (SystemObjects ? QStringLiteral("CAST(Case When u.principal_id < 5 Or u.principal_id in (16382, 16383) "
                                             "Then 1 Else 0 End As bit) As IsSystemObject,")
                            : QStringLiteral("CAST(0 As bit) As IsSystemObject,"));
    // HasDBAccess is 1 when the user holds a CO permission row in state G or W. Any other state,
    // or no such row, gives 0.
    Lines << QStringLiteral("CAST(Case dp.state When N'G' Then 1 When 'W' Then 1 Else 0 End As bit) As HasDBAccess,");
    Lines << (Azure ? QStringLiteral("u.type, '' As Certificate, '' As AsymmetricKey, u.default_schema_name")
                    : QStringLiteral("u.type, c.name As Certificate, ak.name As AsymmetricKey, u.default_schema_name"));
    Lines << QStringLiteral("From sys.database_principals u WITH (NOLOCK)")
          << QStringLiteral("Left Outer Join sys.database_permissions dp WITH (NOLOCK)")
          << QStringLiteral("On u.principal_id = dp.grantee_principal_id And dp.type = N'CO'");
    if (!Azure) {
        Lines << QStringLiteral("Left Outer Join sys.certificates c WITH (NOLOCK)") << QStringLiteral("On u.sid = c.sid")
              << QStringLiteral("Left Outer Join sys.asymmetric_keys ak WITH (NOLOCK)")
              << QStringLiteral("On u.sid = ak.sid");
    }
    // Only the five principal types that UserTypeOf maps are read.
    Lines << QStringLiteral("Where u.type in (N'S', N'U', N'G', N'C', N'K')");
    if (!SystemObjects)
        Lines << QStringLiteral("And Not (") + SystemPrincipals + QLatin1Char(')');
    return Lines;
}

// The result is ordered by principal_id, so FillUserLogin can advance through it without ever
// going back. Server roles (type R) are left out.
QStringList LoginQuery()
{
    return {QStringLiteral("Select l.principal_id, l.sid, l.name, l.modify_date,"),
            QStringLiteral("l.type, l.default_language_name, l.is_disabled,"),
            QStringLiteral("c.name As Certificate, ak.name As AsymmetricKey,"),
            QStringLiteral("cr.credential_id, cr.name as credential_name, cr.credential_identity,"),
            QStringLiteral("sl.is_policy_checked, sl.is_expiration_checked"),
            QStringLiteral("From sys.server_principals l WITH (NOLOCK)"),
            QStringLiteral("Left Outer Join sys.sql_logins sl WITH (NOLOCK)"),
            QStringLiteral("On l.principal_id = sl.principal_id"),
            QStringLiteral("Left Outer Join master.sys.certificates c WITH (NOLOCK)"),
            QStringLiteral("On l.sid = c.sid"),
            QStringLiteral("Left Outer Join master.sys.asymmetric_keys ak WITH (NOLOCK)"),
            QStringLiteral("On l.sid = ak.sid"),
            QStringLiteral("Left Outer Join master.sys.credentials cr WITH (NOLOCK)"),
            QStringLiteral("On l.credential_id = cr.credential_id"),
            QStringLiteral("Where l.type != N'R'"),
            QStringLiteral("Order By l.principal_id")};
}

// Yields one row per role member. A role without members still gives one row, whose member name is
// NULL.
QStringList RoleQuery(bool SystemObjects, bool IgnoreReplication)
{
    QStringList Lines = {QStringLiteral("Select r.principal_id, r.name, User_Name(r.owning_principal_id) as owner_name,"),
                         QStringLiteral("r.modify_date, r.type, r.default_schema_name, r.is_fixed_role, u.name as "
                                        "user_name"),
                         QStringLiteral("From sys.database_principals r WITH (NOLOCK)"),
                         QStringLiteral("Left Outer Join sys.database_role_members rm WITH (NOLOCK)"),
                         QStringLiteral("On r.principal_id = rm.role_principal_id"),
                         QStringLiteral("Left Outer Join sys.database_principals u WITH (NOLOCK)"),
                         QStringLiteral("On rm.member_principal_id = u.principal_id")};
    // Part of the member join: the system principals are then no members.
    if (!SystemObjects)
        Lines << QStringLiteral("And Not (") + SystemPrincipals + QLatin1Char(')');
    Lines << QStringLiteral("Where r.type in (N'R', N'A')");
    // With IgnoreReplicationSettings, roles whose names match the MSmerge_ pattern are not loaded.
    if (IgnoreReplication)
        Lines << QStringLiteral("AND r.name NOT like 'MSmerge_%'");
    return Lines;
}

} // namespace

// Returns null when no query can be made. The caller then leaves every login unfilled.
std::unique_ptr<DbQuery> TSQL2005Load::OpenLoginQuery()
{
    std::unique_ptr<DbQuery> Logins = NewQuery();
    if (!Logins)
        return nullptr;
    SetLines(*Logins, LoginQuery());
    Logins->Open();
    return Logins;
}

// The calls must come in non-decreasing LoginID order, which the user statement's Order By login
// gives. A smaller ID than the current row's would find nothing.
void TSQL2005Load::FillUserLogin(DbQuery& Logins, int LoginID, TSQL2005Login& Login)
{
    // Both results are ordered by the login's principal id; the login query
    // stays on a matched row, so that every user of one login finds it.
    while (!Logins.Eof() && RowInt(Logins, lcID) < LoginID)
        Logins.Next();
    // When no row has this ID, the login is left unchanged. For example, with login rows 2 and 5,
    // a user with login 3 moves the query to 5 and returns, and a later user with login 5 then
    // fills its login from that row.
    if (Logins.Eof() || RowInt(Logins, lcID) != LoginID)
        return;
    Login.SetID(LoginID);
    // A NULL name keeps the login's current name, and esBad reports the row.
    Login.SetName(ReadText(Logins, lcName, Login.Name(), esBad,
                           FormatInvariant(QStringLiteral("Login Name is Null in %s"), Login.Name())));
    ReadModifiedDate(Logins, lcModified, Login);
    // An unknown or NULL type keeps the login's current type.
    Login.LoginType = UserTypeOf(ReadText(Logins, lcType, QString(), esIgnore, QString()), Login.LoginType);
    ReadOptionalText(Logins, lcLanguage, Login.Language);
    Login.Disabled = Flag(Logins, lcDisabled);
    ReadOptionalText(Logins, lcCertificate, Login.Certificate);
    ReadOptionalText(Logins, lcKey, Login.AsymmetricKey);
    // The credential ID and the two password-policy flags are set only when the column is not
    // NULL.
    if (!Logins.Field(lcCredentialID).IsNull())
        Login.CredentialID = Logins.Field(lcCredentialID).AsInteger();
    ReadOptionalText(Logins, lcCredential, Login.Credential);
    ReadOptionalText(Logins, lcCredentialIdentity, Login.CredentialIdentity);
    if (!Logins.Field(lcPolicy).IsNull())
        Login.PolicyChecked = Logins.Field(lcPolicy).AsBoolean();
    if (!Logins.Field(lcExpiration).IsNull())
        Login.ExpirationChecked = Logins.Field(lcExpiration).AsBoolean();
}

bool TSQL2005Load::LoadUsers()
{
    TKindLoad Kind;
    Kind.Kind = StopLoadName(TStopLoadKind::Users);
    Kind.Caption = QStringLiteral("Users");
    Kind.Progress = QStringLiteral("Loading Users");
    Kind.Total = 1;
    const bool Azure = InVersionSet(TVersionSet::Azure, ServerVersion());
    Kind.Select = UserQuery(Azure, LoadSystemDatabases());
    // Ordering by login is what lets FillUserLogin walk the login rows forward only once.
    Kind.OrderBy = {QStringLiteral("Order By login, u.name")};

    // The login statement runs beside the user statement once that is open,
    // and is freed however the load ends.
    std::unique_ptr<DbQuery> Logins;
    // LoginsAsked makes the login statement open at most once, even when opening it fails.
    bool LoginsAsked = false;
    // Collects each login name once, for the single alert after the load.
    QStringList PasswordLogins;
    const TKindResult Result = LoadKind(Kind, [&](DbQuery& Query) {
        // Fixed users are skipped before anything is built from the row.
        if (IsFixedUser(ReadText(Query, ucName, QString(), esIgnore, QString())))
            return;
        auto User = std::make_unique<TSQL2005User>();
        User->SetID(RowInt(Query, ucID));
        User->SetName(ReadText(Query, ucName, User->Name(), esBad,
                               FormatInvariant(QStringLiteral("Name is Null in User ID %d"), User->ID())));
        ReadModifiedDate(Query, ucModified, *User);
        User->SetSystemObject(Flag(Query, ucSystem));
        User->HasDBAccess = Flag(Query, ucAccess);
        User->UserType = UserTypeOf(ReadText(Query, ucType, QString(), esBad,
                                             FormatInvariant(QStringLiteral("utype is Null in %s"), User->Name())),
                                    User->UserType);
        ReadOptionalText(Query, ucCertificate, User->Certificate);
        ReadOptionalText(Query, ucKey, User->AsymmetricKey);
        ReadOptionalText(Query, ucSchema, User->DefaultSchema);
        // On Azure the login column holds a sid rather than a login ID, so it is never matched
        // against login rows.
        if (!Azure && !Query.Field(ucLogin).IsNull()) {
            if (!LoginsAsked) {
                LoginsAsked = true;
                // The login statement is opened lazily, on the first user that has a login. If it
                // yields null, no later user gets login details.
                Logins = OpenLoginQuery();
            }
            if (Logins)
                FillUserLogin(*Logins, Query.Field(ucLogin).AsInteger(), *User->Login());
        }
        TSQL2005Login& Login = *User->Login();
        // Only a SQL login whose name was filled gets a generated password. A login that
        // FillUserLogin never matched keeps an empty name here.
        if (!Login.Name().isEmpty() && Login.LoginType == utSQL) {
            Login.GeneratePassword();
            // Several users can map to one login, but the alert names that login only once.
            if (!PasswordLogins.contains(Login.Name()))
                PasswordLogins << Login.Name();
        }
        SQLSchema().Users()->Add(std::move(User));
    });
    // Runs after LoadKind returns, whether the load succeeded, failed or was stopped.
    if (Logins)
        Logins->Close();
    if (!PasswordLogins.isEmpty()) {
        // The catalog never reveals a login's password: a script that
        // creates these logins gives them a generated one, which the user
        // must replace.
        AddAlert(QStringLiteral("Scripts that create the logins %1 give them a generated password; set their real "
                                "passwords after deployment.")
                     .arg(PasswordLogins.join(QStringLiteral(", "))),
                 esWarning, QStringLiteral("Users"));
    }
    return KindSucceeded(Result);
}

bool TSQL2005Load::LoadRoles()
{
    TKindLoad Kind;
    Kind.Kind = StopLoadName(TStopLoadKind::Roles);
    Kind.Caption = QStringLiteral("Roles");
    Kind.Progress = QStringLiteral("Loading Roles");
    Kind.Total = 1;
    const TBaseTableOptions* Tables = LoadOptions() ? LoadOptions()->GetTableOptions() : nullptr;
    Kind.Select = RoleQuery(LoadSystemDatabases(), Tables && Tables->IgnoreReplicationSettings);
    // Ordering by principal ID keeps all member rows of a role together, and the grouping below
    // depends on that.
    Kind.OrderBy = {QStringLiteral("Order By r.principal_id")};

    // PreviousID and Current describe the role started by the most recent first row. -1 matches no
    // role.
    int PreviousID = -1;
    TSQL2005Role* Current = nullptr;
    // Member names are kept as the catalog gives them: the writers quote
    // them once, when they put them into SQL, and the dependency analysis
    // matches them with the users' names.
    const auto AddMember = [](TSQL2005Role& Role, const DbQuery& Query) {
        const DbField Member = Query.Field(rcMember);
        if (!Member.IsNull() && !Member.AsString().isEmpty())
            Role.Users()->Add(Member.AsString());
    };
    // The handler returns true when a row starts a new role. It returns false when the row is
    // skipped or only adds a member.
    const TKindResult Result = LoadGroupedKind(Kind, [&](DbQuery& Query) {
        const DbField NameField = Query.Field(rcName);
        // A fixed database role is skipped on every one of its rows, so none of its members are
        // kept.
        if (!NameField.IsNull() && IsFixedDatabaseRole(NameField.AsString()))
            return false;
        const int ID = RowInt(Query, rcID);
        // A row with the same ID as the previous role only adds its member to that role.
        if (Current && ID == PreviousID) {
            AddMember(*Current, Query);
            return false;
        }
        auto Role = std::make_unique<TSQL2005Role>();
        Role->SetID(ID);
        Role->SetName(ReadText(Query, rcName, Role->Name(), esBad,
                               FormatInvariant(QStringLiteral("Name is Null in Role ID %d"), ID)));
        Role->SetPrincipal(ReadText(Query, rcOwner, Role->Principal(), esIgnore, QString()));
        ReadModifiedDate(Query, rcModified, *Role);
        // The role is an application role when its trimmed type equals A, compared without regard
        // to case.
        Role->AppRole = ReadText(Query, rcType, QString(), esBad,
                                 FormatInvariant(QStringLiteral("AppRole is Null in %s"), Role->Name()))
                            .trimmed()
                            .compare(QLatin1String("A"), Qt::CaseInsensitive)
                        == 0;
        // A NULL default schema keeps the role's current one.
        Role->DefaultSchema = ReadText(Query, rcSchema, Role->DefaultSchema, esIgnore, QString());
        Role->SetSystemObject(Flag(Query, rcFixed));
        // An application role gets a generated password, just as a SQL login does, but no alert
        // names it.
        if (Role->AppRole)
            Role->GeneratePassword();
        // The first row of a group carries a member too, unless the role has none.
        AddMember(*Role, Query);
        PreviousID = ID;
        Current = Role.get();
        SQLSchema().Roles()->Add(std::move(Role));
        return true;
    });
    return KindSucceeded(Result);
}

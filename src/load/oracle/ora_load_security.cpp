// The Oracle loader's storage and security steps: tablespaces with their
// data and temp files, users and roles with their granted roles and
// quotas, and the object, column and system privileges.

#include "load/oracle/ora_load.h"

#include "core/date_time.h"
#include "core/sqlqrx_error.h"
#include "load/db/db_query.h"
#include "load/oracle/ora_load_step.h"
#include "load/oracle/ora_physical_connect.h"
#include "load/sqlserver/sql_load_support.h"
#include "load/stop_load_names.h"
#include "model/base_list.h"
#include "model/list_kind.h"
#include "model/oracle/ora_permission.h"
#include "model/oracle/ora_principals.h"
#include "model/oracle/ora_schema.h"
#include "model/oracle/ora_tablespace.h"
#include "project/server_system_settings.h"
#include "project/system_settings.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace {

// Loads server-level objects into the Oracle schema: tablespaces with their files, users with
// their quotas and granted roles, roles with theirs, and object and system privileges. Each load
// checks the schema's dictionary rights first, and without them it marks the list incomplete
// rather than leaving it looking empty. The selects sort each owner's rows together; a loop reads
// the header fields from the first row of a run, then consumes the run for files or roles. Quotas
// and privileges are gathered first and given to their owners afterwards: quotas by user name,
// privileges through a sort and AssignPermissions.
enum TablespaceField {
    tsName, tsContents, tsBigFile, tsFileName, tsFileSize, tsBlockSize, tsAutoExtensible, tsLogging, tsForceLogging,
    tsStatus, tsExtentManagement, tsAllocationType, tsSegmentSpace, tsRetention, tsTempName, tsTempSize,
    tsTempAutoExtensible, tsGroup, tsExtent
};

// PERMANENT and TEMPORARY map to their own types. Any other contents text, an empty one included,
// is taken as undo.
TCatalogType CatalogTypeOf(const QString& Text)
{
    if (Text == QLatin1String("PERMANENT"))
        return ctPermanent;
    if (Text == QLatin1String("TEMPORARY"))
        return ctTemporary;
    return ctUndo;
}

enum UserField {
    usId, usName, usPassword, usCreated, usStatus, usDefaultSpace, usTempSpace, usProfile, usRole, usAdminOption,
    usDefaultRole, usExternalName
};
// The user's own view has no profile and roles: the external name follows
// the temporary tablespace.
constexpr int OwnUserExternalName = 7;
// Column positions of the quota, role, object privilege and system privilege selects, in the order
// each select lists them.
enum QuotaField { qtUser, qtTablespace, qtMaxBytes };
enum RoleField { rlId, rlName, rlPassword, rlCreated, rlRole, rlAdminOption, rlDefault };
enum ObjectPrivilegeField { opGrantee, opOwner, opName, opGrantor, opPrivilege, opGrantable, opHierarchy, opColumn };
enum SystemPrivilegeField { spGrantee, spPrivilege, spAdminOption };

// Reads three adjacent columns from RolePos: role, admin option and default. The user select has
// them at 8, 9 and 10, and the role select at 4, 5 and 6. Only the text YES sets either flag.
std::unique_ptr<TOracleAssignedRole> ReadAssignedRole(TOraStepRows& Rows, int RolePos)
{
    auto Role = std::make_unique<TOracleAssignedRole>();
    Role->Role = Rows.Text(RolePos, QString(), QStringLiteral("Assigned role is null"));
    Role->AdminOption =
        Rows.Text(RolePos + 1, QString(), QStringLiteral("Role admin option is null")) == QLatin1String("YES");
    Role->Default = Rows.Text(RolePos + 2, QString(), QStringLiteral("Role default is null")) == QLatin1String("YES");
    return Role;
}

// Any account status other than OPEN, EXPIRED or LOCKED, an empty one included, falls to
// usExpiredLocked.
TUserStatus UserStatusOf(const QString& Text)
{
    if (Text == QLatin1String("OPEN"))
        return usOpen;
    if (Text == QLatin1String("EXPIRED"))
        return usExpired;
    if (Text == QLatin1String("LOCKED"))
        return usLocked;
    return usExpiredLocked;
}

// The field is read from the query directly, not through the rows reader, so a null or unreadable
// date raises no alert. Only a valid date overwrites the object's modified time.
void ReadCreated(const DbQuery& Query, int Pos, TBaseObject& Object)
{
    const DbField Field = Query.Field(Pos);
    if (Field.IsNull())
        return;
    try {
        const QDateTime Created = Field.AsDateTime();
        if (Created.isValid())
            Object.SetModified(DateTimeFrom(Created));
    } catch (const ESqlqrxError&) {
        // A creation date the driver cannot read leaves the object's own.
    }
}

// A file's size in megabytes; an empty file still counts as one.
qint64 FileSize(TOraStepRows& Rows, int Pos)
{
    // A null size reads as 0 with an alert, and text that is not a number also converts to 0; both
    // become 1. The select already rounds bytes to megabytes, so a 300 KB file arrives as 0 and is
    // stored as 1.
    const qint64 Size = Rows.Text(Pos, QStringLiteral("0"), QStringLiteral("Tablespace filesize is null")).toLongLong();
    return Size == 0 ? 1 : Size;
}

} // namespace

QStringList TOracleLoad::TablespaceQueryLines(TOracleVersion Version) const
{
    // The column order here must match TablespaceField for every server version.
    QStringList Lines{QStringLiteral("Select spaces.tablespace_name, spaces.contents,")};
    // Servers up to 9i have no bigfile column, and servers before 10i have no retention or group
    // column. A literal null takes each missing column's place, so later positions never shift.
    Lines << (Version <= svo9i ? QStringLiteral("null bigfile,") : QStringLiteral("spaces.bigfile,"));
    Lines << QStringLiteral("dfiles.file_name, ROUND(dfiles.bytes/1048576) bytes, spaces.block_size, dfiles.autoextensible,")
          << QStringLiteral("spaces.logging, spaces.force_logging, spaces.status, spaces.extent_management,")
          << QStringLiteral("spaces.allocation_type, spaces.segment_space_management,");
    Lines << (Version < svo10i ? QStringLiteral("null as retention,") : QStringLiteral("spaces.retention,"));
    // Temp files are measured in megabytes like the data files.
    Lines << QStringLiteral("tfiles.file_name, ROUND(tfiles.bytes/1048576) tfilesbytes, tfiles.autoextensible,");
    Lines << (Version < svo10i ? QStringLiteral("null as group_name,") : QStringLiteral("groups.group_name,"));
    Lines << QStringLiteral("ROUND(spaces.initial_extent/1024) extent") << QStringLiteral("From sys.dba_tablespaces spaces")
          << QStringLiteral("Left Join sys.dba_data_files dfiles")
          << QStringLiteral("On spaces.tablespace_name = dfiles.tablespace_name")
          << QStringLiteral("Left Join sys.dba_temp_files tfiles")
          << QStringLiteral("On spaces.tablespace_name = tfiles.tablespace_name");
    // The group join is added only from 10i, matching the group column chosen above.
    if (Version >= svo10i) {
        Lines << QStringLiteral("Left Join sys.dba_tablespace_groups groups")
              << QStringLiteral("On spaces.tablespace_name = groups.tablespace_name");
    }
    // The listed default tablespaces are left out. Ordering by name keeps each tablespace's rows
    // together for the file loop.
    Lines << QStringLiteral("Where spaces.tablespace_name NOT IN ('SYSAUX', 'SYSTEM', 'TEMP', 'UNDOTBS1', 'USERS')")
          << QStringLiteral("Order By spaces.tablespace_name");
    return Lines;
}

bool TOracleLoad::LoadTablespaces()
{
    TOracleSchema* Target = OraSchema();
    // No schema, no connection, or a catalog stop-load setting skips the step and reports success.
    if (!Target || !OraConnect() || OraConnect()->IsStopLoad(StopLoadName(TStopLoadKind::Catalog)))
        return true;
    if (!Target->SelectAnyDictionary && !Target->DBARole && !Target->SelectCatalogRole) {
        // Unread, not empty: the other side's tablespaces are no drops.
        Target->MarkListIncomplete(*Target->Catalogs());
        return true;
    }
    try {
        DbQuery& Query = Q();
        SetLines(Query, TablespaceQueryLines(OraConnect()->ServerVersion()));
        Query.Open();
        // A refused Check ends the loop early, but Close and Finish below still run.
        TOraStepRows Rows(*this, Query, QStringLiteral("Loading Tablespaces"), 500);
        while (!Query.Eof()) {
            if (!Rows.Check())
                break;
            Rows.Advance(false);
            auto Space = std::make_unique<TOracleCatalog>();
            Space->SetName(Rows.Name(tsName, QString(), QStringLiteral("Tablespace name is null")));
            Space->CatalogType = CatalogTypeOf(Rows.Text(tsContents, QString(), QStringLiteral("Tablespace mode is null")));
            Space->BigFile = Rows.Flag(tsBigFile, QStringLiteral("YES"));
            Space->BlockSize = Rows.Int(tsBlockSize, 0);
            Space->Logging = Rows.Flag(tsLogging, QStringLiteral("LOGGING"));
            Space->ForceLogging = Rows.Flag(tsForceLogging, QStringLiteral("YES"));
            Space->Online = Rows.Flag(tsStatus, QStringLiteral("ONLINE"));
            Space->LocalExtentManagement = Rows.Flag(tsExtentManagement, QStringLiteral("LOCAL"));
            Space->UniformAllocationType = Rows.Flag(tsAllocationType, QStringLiteral("UNIFORM"));
            Space->AutoSegmentManagement = Rows.Flag(tsSegmentSpace, QStringLiteral("AUTO"));
            Space->Retention = Rows.Flag(tsRetention, QStringLiteral("NOT APPLY"));
            Space->Path = Rows.Text(tsExtent);
            Space->TablespaceGroup = Rows.Text(tsGroup);
            // One row per data or temp file of the tablespace.
            const QString Name = Space->Name();
            // The header fields come from the first row of a run. The loop then takes this row and
            // every following row with the same name as one file each.
            while (!Query.Eof() && Rows.Name(tsName) == Name) {
                auto File = std::make_unique<TOracleDatafile>();
                // A row with a data file name is read as a data file. Otherwise it is read from
                // the temp file columns, and a null temp file name is alerted.
                if (!Rows.Text(tsFileName).isEmpty()) {
                    File->Filename = Rows.Text(tsFileName);
                    File->Bytes = FileSize(Rows, tsFileSize);
                    File->AutoExtensible = Rows.Flag(tsAutoExtensible, QStringLiteral("YES"));
                } else {
                    File->Filename = Rows.Text(tsTempName, QString(), QStringLiteral("Tablespace filename is null"));
                    File->Bytes = FileSize(Rows, tsTempSize);
                    File->AutoExtensible = Rows.Flag(tsTempAutoExtensible, QStringLiteral("YES"));
                }
                Space->Files()->Add(std::move(File));
                Query.Next();
            }
            // Tablespaces are stored under their name in the catalog dictionary.
            Target->Catalogs()->AddDict(Name, std::move(Space));
        }
        Query.Close();
        return Rows.Finish();
    } catch (const ESqlqrxError& E) {
        // Without the tablespaces the objects still load.
        AddAlert(E.Message(), esWarning, QStringLiteral("Could not load Tablespace details"));
        // Tablespaces read before the error stay in the list, and the incomplete mark keeps them
        // from being taken as the whole list. The error is only a warning, and the step answers
        // true.
        Target->MarkListIncomplete(*Target->Catalogs());
        // The shared query is closed here so the next step finds it closed after a throw.
        Q().Close();
        return true;
    }
}

QString TOracleLoad::NullUserPassword()
{
    // Falls back to a default-constructed settings object's value when there are no global
    // settings or no Oracle settings.
    const TSystemSettings* Settings = GlobalSystemSettings();
    if (Settings && Settings->OracleSettings())
        return Settings->OracleSettings()->NullUserPassword;
    return TOracleSystemSettings().NullUserPassword;
}

QStringList TOracleLoad::UserQueryLines() const
{
    const TOracleSchema* Target = OraSchema();
    // Without dictionary rights only the logged-on user's row is selected, with the literal
    // 'nothing' as password. That column list ends at external name, which is why
    // OwnUserExternalName is read instead of usExternalName.
    if (!Target || (!Target->SelectAnyDictionary && !Target->DBARole)) {
        return {QStringLiteral("Select users.user_id, users.username, 'nothing' as password,"),
            QStringLiteral("users.created, users.account_status, users.default_tablespace,"),
            QStringLiteral("users.temporary_tablespace, "), QStringLiteral("users.external_name"),
            QStringLiteral("From sys.user_users users"), QStringLiteral("Order by users.username")};
    }
    QStringList Lines{QStringLiteral("Select users.user_id, users.username, users.password,"),
        QStringLiteral("users.created, users.account_status, users.default_tablespace,"),
        QStringLiteral("users.temporary_tablespace, users.profile, privs.granted_role,"),
        QStringLiteral("privs.admin_option, privs.default_role, users.external_name"),
        QStringLiteral("From sys.dba_users users"), QStringLiteral("Left Join sys.dba_role_privs privs"),
        QStringLiteral("On users.username = privs.grantee")};
    // The user name filter uses the users filter kind; an empty filter leaves the select without
    // WHERE.
    const QString Filter = ObjectFilter(QString(), QStringLiteral("users.username"), QStringLiteral("users"));
    if (!Filter.isEmpty())
        Lines << QStringLiteral(" WHERE ") + Filter;
    // Sorting by user name and then granted role keeps each user's role rows together for
    // LoadUsers.
    Lines << QStringLiteral("Order by users.username, privs.granted_role");
    return Lines;
}

QStringList TOracleLoad::QuotaQueryLines() const
{
    QStringList Lines{QStringLiteral("Select quota.username, quota.tablespace_name, quota.max_bytes"),
        QStringLiteral("From sys.dba_ts_quotas quota")};
    const QString Filter = ObjectFilter(QString(), QStringLiteral("quota.username"), QStringLiteral("users"));
    if (!Filter.isEmpty())
        Lines << QStringLiteral(" WHERE ") + Filter;
    Lines << QStringLiteral("Order By quota.username, quota.tablespace_name");
    return Lines;
}

bool TOracleLoad::LoadUsers()
{
    return RunKindStep(StopLoadName(TStopLoadKind::Users), QStringLiteral("Load users"), [this] {
        TOracleSchema* Target = OraSchema();
        if (!Target)
            throw ESqlqrxError(QStringLiteral("No Oracle schema to load the users into"));
        // Full user, profile and role data is read only with select-any-dictionary or DBA rights,
        // the same test UserQueryLines makes.
        const bool AllUsers = Target->SelectAnyDictionary || Target->DBARole;
        const QString NullPassword = NullUserPassword();
        DbQuery& Query = Q();
        SetLines(Query, UserQueryLines());
        Query.Open();
        TOraStepRows Rows(*this, Query, QStringLiteral("Loading Users"), 500);
        // This branch reads one row per user with no roles or quotas, and it answers with Stopped
        // rather than Finish.
        if (!AllUsers) {
            // The logged-on user stands for all: the others are unread.
            Target->MarkListIncomplete(*Target->Users());
            for (; !Query.Eof(); Query.Next()) {
                if (!Rows.Check())
                    break;
                Rows.Advance(false);
                auto User = std::make_unique<TOracleUser>();
                User->UseOraName = true;
                User->SetID(Rows.Int(usId, 0, QStringLiteral("User ID is null")));
                User->SetName(Rows.Text(usName, QString(), QStringLiteral("Username is null")));
                User->Password = Rows.Text(usPassword, NullPassword);
                ReadCreated(Query, usCreated, *User);
                User->Status = UserStatusOf(Rows.Text(usStatus));
                User->DefaultSchema = Rows.Text(usDefaultSpace);
                User->TempSchema = Rows.Text(usTempSpace);
                User->ExternalName = Rows.Text(OwnUserExternalName);
                Target->Users()->Add(std::move(User));
            }
            Query.Close();
            return !Rows.Stopped();
        }

        // The quotas by user name: matched by key, so that no sort order
        // of the server can make a user miss its quotas.
        std::unordered_map<QString, std::vector<std::unique_ptr<TOracleQuota>>> Quotas;
        // A second query is taken from the connection, so the quotas are read in full while the
        // shared user query stays open at its first row.
        const std::unique_ptr<DbQuery> QuotaQuery = OraConnect()->CreateQuery();
        SetLines(*QuotaQuery, QuotaQueryLines());
        QuotaQuery->Open();
        TOraStepRows QuotaRows(*this, *QuotaQuery, QString());
        for (; !QuotaQuery->Eof(); QuotaQuery->Next()) {
            // A null user name is read once more with an alert so that it is reported; the quota
            // is then skipped.
            if (QuotaRows.IsNull(qtUser)) {
                QuotaRows.Text(qtUser, QString(), QStringLiteral("Quota username is null"));
                continue;
            }
            auto Quota = std::make_unique<TOracleQuota>();
            Quota->Tablespace = QuotaRows.Name(qtTablespace, QString(), QStringLiteral("Quota tablespace is null"));
            Quota->MaxSize = QuotaRows.Text(qtMaxBytes, QStringLiteral("0"), QStringLiteral("Quota maxsize is null"))
                                 .toLongLong();
            // Quotas are grouped under the user name as text, so a quota reaches only a user whose
            // Name() equals that text exactly.
            Quotas[QuotaRows.Text(qtUser)].push_back(std::move(Quota));
        }
        QuotaQuery->Close();

        while (!Query.Eof()) {
            if (!Rows.Check())
                break;
            Rows.Advance(false);
            auto User = std::make_unique<TOracleUser>();
            User->UseOraName = true;
            const int ID = Rows.Int(usId, 0, QStringLiteral("User ID is null"));
            User->SetID(ID);
            User->SetName(Rows.Text(usName, QString(), QStringLiteral("Username is null")));
            // A hash stays in the model for deployment scripts; it is never
            // written to an alert or a log.
            User->Password = Rows.Text(usPassword, NullPassword);
            ReadCreated(Query, usCreated, *User);
            User->Status = UserStatusOf(Rows.Text(usStatus));
            User->DefaultSchema = Rows.Text(usDefaultSpace);
            User->TempSchema = Rows.Text(usTempSpace);
            User->Profile = Rows.Text(usProfile);
            User->ExternalName = Rows.Text(usExternalName);
            // A user's quotas are moved out and the map entry erased. Quotas of users that are
            // never read are freed with the map.
            if (const auto Found = Quotas.find(User->Name()); Found != Quotas.end()) {
                for (std::unique_ptr<TOracleQuota>& Quota : Found->second)
                    User->Quotas()->Add(std::move(Quota));
                Quotas.erase(Found);
            }
            // One row per granted role, the user's rows together.
            while (!Query.Eof() && Rows.Int(usId, 0) == ID) {
                // The left join gives a user without roles one row with a null role. That row is
                // consumed but adds nothing, and the run ends at the first row with another user
                // ID.
                if (!Rows.IsNull(usRole))
                    User->AssignedRoles()->Add(ReadAssignedRole(Rows, usRole));
                Query.Next();
            }
            Target->Users()->Add(std::move(User));
        }
        Query.Close();
        // When a stop breaks the loop, the users read so far stay in the list and Finish decides
        // the answer.
        return Rows.Finish();
    });
}

QStringList TOracleLoad::RoleQueryLines()
{
    // The inner join with dba_roles keeps only the user$ entries that are roles. The left join
    // gives one row per granted role, sorted by role name.
    return {QStringLiteral("Select roles.user#, roles.name, roles.password, roles.ctime,"),
        QStringLiteral("privs.granted_role, privs.admin_option, privs.default_role"), QStringLiteral("From sys.user$ roles"),
        QStringLiteral("Inner Join sys.dba_roles filter"), QStringLiteral("On roles.name = filter.role"),
        QStringLiteral("Left Join sys.dba_role_privs privs"), QStringLiteral("On roles.name = privs.grantee"),
        QStringLiteral("Order By roles.name, privs.granted_role")};
}

bool TOracleLoad::LoadRoles()
{
    TOracleSchema* Target = OraSchema();
    if (!Target || !OraConnect())
        return true;
    // Roles need the same rights as the full user list; without them the list is only marked
    // incomplete.
    if (!Target->SelectAnyDictionary && !Target->DBARole) {
        Target->MarkListIncomplete(*Target->Roles());
        return true;
    }
    try {
        DbQuery& Query = Q();
        SetLines(Query, RoleQueryLines());
        Query.Open();
        TOraStepRows Rows(*this, Query, QStringLiteral("Loading Roles"), 500);
        while (!Query.Eof()) {
            if (!Rows.Check())
                break;
            Rows.Advance(false);
            auto Role = std::make_unique<TOracleRole>();
            Role->UseOraName = true;
            const int ID = Rows.Int(rlId, 0, QStringLiteral("Role ID is null"));
            Role->SetID(ID);
            Role->SetName(Rows.Text(rlName, QString(), QStringLiteral("Role name is null")));
            // A role's password hash stays in the model only.
            Role->Password = Rows.Text(rlPassword);
            ReadCreated(Query, rlCreated, *Role);
            // As with users, a role's rows are grouped by ID, and a row with a null granted role
            // adds nothing.
            while (!Query.Eof() && Rows.Int(rlId, 0) == ID) {
                if (!Rows.IsNull(rlRole))
                    Role->AssignedRoles()->Add(ReadAssignedRole(Rows, rlRole));
                Query.Next();
            }
            Target->Roles()->Add(std::move(Role));
        }
        Query.Close();
        return Rows.Finish();
    } catch (const ESqlqrxError& E) {
        // A failure here is alerted as bad, not as a warning, yet the step still answers true with
        // the list marked incomplete.
        AddAlert(E.Message(), esBad, QStringLiteral("Load Roles"));
        Target->MarkListIncomplete(*Target->Roles());
        Q().Close();
        return true;
    }
}

QStringList TOracleLoad::ObjectPrivilegeQueryLines() const
{
    const QString Filter = ObjectFilter(QString(), QStringLiteral("privs.owner"), QStringLiteral("permission"));
    // Table privileges carry a null column and column privileges a null hierarchy, so both halves
    // of the union fit ObjectPrivilegeField.
    QStringList Lines{QStringLiteral("Select privs.grantee, privs.owner, privs.table_name, privs.grantor, "
                                     "privs.privilege, privs.grantable, privs.hierarchy, null as column_name"),
        QStringLiteral("From dba_tab_privs privs")};
    if (!Filter.isEmpty())
        Lines << QStringLiteral("WHERE ") + Filter;
    Lines << QStringLiteral("Union All Select privs.grantee, privs.owner, privs.table_name, privs.grantor, "
                            "privs.privilege, privs.grantable, null as hierarchy, privs.column_name")
          << QStringLiteral("From dba_col_privs privs");
    if (!Filter.isEmpty())
        Lines << QStringLiteral("WHERE ") + Filter;
    // No order is given, because the privileges are sorted in memory before they are assigned.
    return Lines;
}

QStringList TOracleLoad::SystemPrivilegeQueryLines() const
{
    QStringList Lines{QStringLiteral("Select privs.grantee, privs.privilege, privs.admin_option"),
        QStringLiteral("From sys.dba_sys_privs privs")};
    // System privileges are filtered on the grantee, while object privileges are filtered on the
    // owner.
    const QString Filter = ObjectFilter(QString(), QStringLiteral("privs.grantee"), QStringLiteral("permission"));
    if (!Filter.isEmpty())
        Lines << QStringLiteral("WHERE ") + Filter;
    return Lines;
}

bool TOracleLoad::LoadPermissions()
{
    TOracleSchema* Target = OraSchema();
    if (!Target || !OraConnect())
        return true;
    if (!Target->SelectAnyDictionary && !Target->DBARole) {
        // Without rights the permissions are only marked incomplete, and the answer comes from
        // closing the progress with CancelProcess.
        Target->MarkListIncomplete(lkPermissions);
        return !CancelProcess(QStringLiteral("Loading Permissions"), 100, 100);
    }
    // The privileges read, until the objects they name take them; the rest
    // are freed with the list.
    TBaseList Permissions(QStringLiteral("Permissions"));
    try {
        DbQuery& Query = Q();
        SetLines(Query, ObjectPrivilegeQueryLines());
        Query.Open();
        TOraStepRows Rows(*this, Query, QStringLiteral("Loading Permissions"), 500);
        for (; !Query.Eof(); Query.Next()) {
            if (!Rows.Check())
                break;
            Rows.Advance(false);
            auto Permission = std::make_unique<TOraclePermission>();
            Permission->User = Rows.Text(opGrantee, QString(), QStringLiteral("Grantee is null"));
            Permission->Owner = Rows.Name(opOwner, QString(), QStringLiteral("Owner is null"));
            Permission->Name = Rows.Name(opName, QString(), QStringLiteral("Owner name is null"));
            Permission->Grantor = Rows.Text(opGrantor);
            Permission->ActionName = Rows.Text(opPrivilege, QString(), QStringLiteral("Privilege is null"));
            // Only the text YES makes a grant grantable; any other value gives a plain grant.
            Permission->ProtectType =
                Rows.Text(opGrantable, QString(), QStringLiteral("Grantable is null")) == QLatin1String("YES")
                ? TPermission::ptGrantWithGrant
                : TPermission::ptGrant;
            Permission->Hierarchy = Rows.Flag(opHierarchy, QStringLiteral("YES"));
            Permission->Column = Rows.Text(opColumn);
            Permissions.Add(std::move(Permission));
        }
        Query.Close();
        // A stop during the object privileges returns before any privilege is assigned; the list
        // frees them.
        if (Rows.Stopped())
            return false;

        SetLines(Query, SystemPrivilegeQueryLines());
        Query.Open();
        // The row counter runs on from the object privileges.
        TOraStepRows SystemRows(*this, Query, QStringLiteral("Loading Permissions"), 500, Rows.Counter());
        for (; !Query.Eof(); Query.Next()) {
            if (!SystemRows.Check())
                break;
            SystemRows.Advance(false);
            auto Permission = std::make_unique<TOraclePermission>();
            Permission->User = SystemRows.Text(spGrantee, QString(), QStringLiteral("Grantee is null"));
            // A system privilege names its grantee as its object and has no owner or column.
            Permission->Name = Permission->User;
            Permission->ActionName = SystemRows.Text(spPrivilege, QString(), QStringLiteral("Privilege is null"));
            // The admin option plays the part of grantable for system privileges.
            Permission->ProtectType = SystemRows.Flag(spAdminOption, QStringLiteral("YES"))
                ? TPermission::ptGrantWithGrant
                : TPermission::ptGrant;
            Permissions.Add(std::move(Permission));
        }
        Query.Close();
        // A stop here also returns before anything is assigned, so no partial set of privileges
        // reaches the schema.
        if (SystemRows.Stopped())
            return false;

        // The list is sorted with TempSortPermission first. BaseListLoop then runs
        // AssignPermissions over the schema with this list, where objects take the privileges that
        // name them.
        Permissions.CustomSort(&TOraclePermission::TempSortPermission);
        Target->BaseListLoop(&TOraclePermission::AssignPermissions, &Permissions, nullptr);
        return !CancelProcess(QStringLiteral("Loading Permissions"), 100, 100);
    } catch (const ESqlqrxError& E) {
        AddAlert(E.Message(), esBad,
            QStringLiteral("Permissions not available. Please ensure your access has sufficient privileges."));
        // Privileges gathered before the error are not assigned, and the permissions are marked
        // incomplete instead.
        Target->MarkListIncomplete(lkPermissions);
        Q().Close();
        return true;
    }
}

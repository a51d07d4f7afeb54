// The Oracle loader's storage and security steps: tablespaces with their
// data and temp files, and users with their granted roles and quotas.

#include "load/oracle/ora_load.h"

#include "core/date_time.h"
#include "core/sqlqrx_error.h"
#include "load/db/db_query.h"
#include "load/oracle/ora_load_step.h"
#include "load/oracle/ora_physical_connect.h"
#include "load/sqlserver/sql_load_support.h"
#include "model/base_list.h"
#include "model/oracle/ora_principals.h"
#include "model/oracle/ora_schema.h"
#include "model/oracle/ora_tablespace.h"
#include "project/server_system_settings.h"
#include "project/system_settings.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace {

enum TablespaceField {
    tsName, tsContents, tsBigFile, tsFileName, tsFileSize, tsBlockSize, tsAutoExtensible, tsLogging, tsForceLogging,
    tsStatus, tsExtentManagement, tsAllocationType, tsSegmentSpace, tsRetention, tsTempName, tsTempSize,
    tsTempAutoExtensible, tsGroup, tsExtent
};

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
enum QuotaField { qtUser, qtTablespace, qtMaxBytes };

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
    const qint64 Size = Rows.Text(Pos, QStringLiteral("0"), QStringLiteral("Tablespace filesize is null")).toLongLong();
    return Size == 0 ? 1 : Size;
}

} // namespace

QStringList TOracleLoad::TablespaceQueryLines(TOracleVersion Version) const
{
    QStringList Lines{QStringLiteral("Select spaces.tablespace_name, spaces.contents,")};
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
    if (Version >= svo10i) {
        Lines << QStringLiteral("Left Join sys.dba_tablespace_groups groups")
              << QStringLiteral("On spaces.tablespace_name = groups.tablespace_name");
    }
    Lines << QStringLiteral("Where spaces.tablespace_name NOT IN ('SYSAUX', 'SYSTEM', 'TEMP', 'UNDOTBS1', 'USERS')")
          << QStringLiteral("Order By spaces.tablespace_name");
    return Lines;
}

bool TOracleLoad::LoadTablespaces()
{
    TOracleSchema* Target = OraSchema();
    if (!Target || !OraConnect() || OraConnect()->IsStopLoad(QStringLiteral("Catalog")))
        return true;
    if (!Target->SelectAnyDictionary && !Target->DBARole && !Target->SelectCatalogRole)
        return true;
    try {
        DbQuery& Query = Q();
        SetLines(Query, TablespaceQueryLines(OraConnect()->ServerVersion()));
        Query.Open();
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
            while (!Query.Eof() && Rows.Name(tsName) == Name) {
                auto File = std::make_unique<TOracleDatafile>();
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
            Target->Catalogs()->AddDict(Name, std::move(Space));
        }
        Query.Close();
        return Rows.Finish();
    } catch (const ESqlqrxError& E) {
        // Without the tablespaces the objects still load.
        AddAlert(E.Message(), esWarning, QStringLiteral("Could not load Tablespace details"));
        Q().Close();
        return true;
    }
}

QString TOracleLoad::NullUserPassword()
{
    const TSystemSettings* Settings = GlobalSystemSettings();
    if (Settings && Settings->OracleSettings())
        return Settings->OracleSettings()->NullUserPassword;
    return TOracleSystemSettings().NullUserPassword;
}

QStringList TOracleLoad::UserQueryLines() const
{
    const TOracleSchema* Target = OraSchema();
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
    const QString Filter = ObjectFilter(QString(), QStringLiteral("users.username"), QStringLiteral("users"));
    if (!Filter.isEmpty())
        Lines << QStringLiteral(" WHERE ") + Filter;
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
    return RunKindStep(QStringLiteral("Users"), QStringLiteral("Load users"), [this] {
        TOracleSchema* Target = OraSchema();
        if (!Target)
            throw ESqlqrxError(QStringLiteral("No Oracle schema to load the users into"));
        const bool AllUsers = Target->SelectAnyDictionary || Target->DBARole;
        const QString NullPassword = NullUserPassword();
        DbQuery& Query = Q();
        SetLines(Query, UserQueryLines());
        Query.Open();
        TOraStepRows Rows(*this, Query, QStringLiteral("Loading Users"), 500);
        if (!AllUsers) {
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
        const std::unique_ptr<DbQuery> QuotaQuery = OraConnect()->CreateQuery();
        SetLines(*QuotaQuery, QuotaQueryLines());
        QuotaQuery->Open();
        TOraStepRows QuotaRows(*this, *QuotaQuery, QString());
        for (; !QuotaQuery->Eof(); QuotaQuery->Next()) {
            if (QuotaRows.IsNull(qtUser)) {
                QuotaRows.Text(qtUser, QString(), QStringLiteral("Quota username is null"));
                continue;
            }
            auto Quota = std::make_unique<TOracleQuota>();
            Quota->Tablespace = QuotaRows.Name(qtTablespace, QString(), QStringLiteral("Quota tablespace is null"));
            Quota->MaxSize = QuotaRows.Text(qtMaxBytes, QStringLiteral("0"), QStringLiteral("Quota maxsize is null"))
                                 .toLongLong();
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
            if (const auto Found = Quotas.find(User->Name()); Found != Quotas.end()) {
                for (std::unique_ptr<TOracleQuota>& Quota : Found->second)
                    User->Quotas()->Add(std::move(Quota));
                Quotas.erase(Found);
            }
            // One row per granted role, the user's rows together.
            while (!Query.Eof() && Rows.Int(usId, 0) == ID) {
                if (!Rows.IsNull(usRole)) {
                    auto Role = std::make_unique<TOracleAssignedRole>();
                    Role->Role = Rows.Text(usRole, QString(), QStringLiteral("Assigned role is null"));
                    Role->AdminOption =
                        Rows.Text(usAdminOption, QString(), QStringLiteral("Role admin option is null")) == QLatin1String("YES");
                    Role->Default =
                        Rows.Text(usDefaultRole, QString(), QStringLiteral("Role default is null")) == QLatin1String("YES");
                    User->AssignedRoles()->Add(std::move(Role));
                }
                Query.Next();
            }
            Target->Users()->Add(std::move(User));
        }
        Query.Close();
        return Rows.Finish();
    });
}

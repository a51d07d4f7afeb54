/*
 * Holds the per-server-kind defaults and the e-mail message of the system settings. Each Assign
 * copies the fields only when the source is of exactly its own class (checked by dynamic_cast);
 * any other source leaves the target unchanged. The Oracle settings start with a default schema
 * filter and a default password. RegisterServerSystemSettingsClasses adds all four classes to the
 * class registry.
 */
#include "project/server_system_settings.h"

#include "core/class_registry.h"

namespace {

// The list keeps its blanks after the first five commas only, as users have
// always seen it.
const QString OracleSystemSchemas = QStringLiteral(
    "ANONYMOUS, CTXSYS, DBSNMP, DIP, DMSYS, EXFSYS,MDDATA,MDSYS,MGMT_VIEW,ODM,ODM_MTR,OLAPSYS,ORDPLUGINS,ORDSYS,"
    "OUTLN,PUBLIC,QS,QS_ADM,QS_CB,QS_CBADM,QS_CS,QS_ES,QS_OS,QS_WS,RMAN,SCOTT,SI_INFORMTN_SCHEMA,SYS,SYSMAN,SYSTEM,"
    "WKPROXY,WKSYS,WK_TEST,WMSYS,XDB");

} // namespace

void TSQLServerSystemSettings::Assign(const TPersistent* Source)
{
    if (const auto* source = dynamic_cast<const TSQLServerSystemSettings*>(Source)) {
        LoadSystemDatabases = source->LoadSystemDatabases;
        DriverType = source->DriverType;
    }
}

void TMySQLSystemSettings::Assign(const TPersistent* Source)
{
    // LoadSystemDatabases is copied as well, although it has no property declared in the class.
    if (const auto* source = dynamic_cast<const TMySQLSystemSettings*>(Source)) {
        UseExternalDLL = source->UseExternalDLL;
        EmbeddedMySQL = source->EmbeddedMySQL;
        LoadSystemDatabases = source->LoadSystemDatabases;
    }
}

// The defaults are set in the constructor, so a newly made settings object already has a filter
// and a password before anything is loaded or assigned.
TOracleSystemSettings::TOracleSystemSettings()
    : SystemSchemaFilter(OracleSystemSchemas)
    , NullUserPassword(QStringLiteral("K#mvtqrz"))
{
}

void TOracleSystemSettings::Assign(const TPersistent* Source)
{
    if (const auto* source = dynamic_cast<const TOracleSystemSettings*>(Source)) {
        SystemSchemaFilter = source->SystemSchemaFilter;
        NullUserPassword = source->NullUserPassword;
    }
}

void TEmail::Assign(const TPersistent* Source)
{
    if (const auto* source = dynamic_cast<const TEmail*>(Source)) {
        ToList = source->ToList;
        CCList = source->CCList;
        BCCList = source->BCCList;
        Subject = source->Subject;
        Body = source->Body;
        Attachments = source->Attachments;
        UseHTML = source->UseHTML;
        // ProjectItemID is copied too, so the copy stays tied to the same project list entry.
        ProjectItemID = source->ProjectItemID;
    }
}

void RegisterServerSystemSettingsClasses()
{
    RegisterClass<TSQLServerSystemSettings>();
    RegisterClass<TMySQLSystemSettings>();
    RegisterClass<TOracleSystemSettings>();
    RegisterClass<TEmail>();
}

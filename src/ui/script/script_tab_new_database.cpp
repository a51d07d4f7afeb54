// The new-database mode: the CREATE DATABASE preview of a connection being
// set up in the project editor.

#include "ui/script/script_tab_form.h"

#include "model/mysql/mysql_schema.h"
#include "model/sqlserver/sql_schema.h"
#include "project/project.h"
#include "project/server_connections.h"
#include "project/system_settings.h"
#include "script/engine/make_script_engine.h"
#include "script/oracle_mysql/mysql_make_script_engine.h"
#include "script/sqlserver/sql_planning.h"
#include "ui/data/std_data_display.h"

#include <QLabel>
#include <QPushButton>

#include <memory>

void TfSvrSync::ScriptNewDatabase()
{
    TBaseConnection* connection = FCurPMItem->TmpConnect;
    TBaseProject* project = FCurPMItem->EditProject();
    if (!connection || !project) {
        return;
    }
    std::unique_ptr<TSchema> schema;
    std::unique_ptr<TMakeScriptEngine> engine;
    if (connection->GetLoadType() == ltSQLServer && dynamic_cast<TSQLConnection*>(connection)) {
        schema = std::make_unique<TSQLSvrBaseSchema>();
        engine = std::make_unique<TSQLSvr_MakeScriptEngine>();
    } else if (connection->GetLoadType() == ltMySQL) {
        schema = std::make_unique<TMySQLSchema>();
        engine = std::make_unique<TMySQL_MakeScriptEngine>();
    } else {
        return;
    }
    // The edited project owns the empty source schema from here on.
    TSchema* emptySchema = schema.release();
    project->SetSourceSchema(emptySchema, false);
    // The database does not exist yet: the script runs without one.
    connection->SetDatabase(QString());
    engine->SetProject(project, FCurPMItem->SwitchActive());
    FlServer->setText(QStringLiteral("Target Server: %1").arg(connection->ServerName()));
    FlDatabase->clear();
    FNewDBScript = engine->Generate_DBCreateScript(connection->FCreateInfo);
    FSQLDetail->Load(emptySchema, FNewDBScript);
    FbAutoRefresh->setChecked(false);
    const TSystemSettings* settings = GlobalSystemSettings();
    const bool byProject = settings && settings->TabDisplay == tnsProject;
    setWindowTitle(QStringLiteral("Preview Script for %1")
                       .arg(byProject ? FCurPMItem->ProjectName : connection->ServerName()));
    FinalizeDisplay();
}

#include "datacompare/data_script.h"

#include "datacompare/mysql_data_make_script_engine.h"
#include "datacompare/oracle_data_make_script_engine.h"
#include "datacompare/sqlsvr_data_make_script_engine.h"
#include "project/connection.h"
#include "project/project.h"

#include <QFile>
#include <QTextStream>

#include <memory>

TDataScript::TDataScript() = default;
TDataScript::~TDataScript() = default;

void TDataScript::Load()
{
    auto* project = dynamic_cast<TSchemaCompareProject*>(Project);
    if (!project || !project->TargetConnection()) {
        return;
    }
    ScriptFilename.clear();
    std::unique_ptr<TData_MakeScriptEngine> engine;
    switch (project->TargetConnection()->ConnectType()) {
    case TConnectType::ctSQLServer:
        engine = std::make_unique<TSQLSvr_Data_MakeScriptEngine>();
        break;
    case TConnectType::ctMySQL:
        engine = std::make_unique<TMySQL_Data_MakeScriptEngine>();
        break;
    case TConnectType::ctOracle:
        engine = std::make_unique<TOracle_Data_MakeScriptEngine>();
        break;
    default:
        return;
    }
    engine->OnProcess = OnProcess;
    engine->SysSettings = SysSettings;
    engine->SetProject(Project, false);
    engine->GenerateScript();
    ScriptFilename = engine->ScriptFileName;
    if (engine->FailureCount() > 0) {
        ErrorMsg = QStringLiteral("The data script has %1 generation failures; the script file %2 names them in its "
                                  "\"-- Script Generation Failure\" lines and must not be run as it is")
                       .arg(engine->FailureCount())
                       .arg(ScriptFilename);
    }
}

bool DataScriptFileNamesFailures(const QString& Filename)
{
    QFile file(Filename);
    if (!file.open(QIODevice::ReadOnly)) {
        return true;
    }
    // The byte-order mark the engine writes tells the stream the encoding.
    QTextStream stream(&file);
    QString line;
    while (stream.readLineInto(&line)) {
        if (line.startsWith(QStringLiteral("-- Script Generation Failure")) ||
            line.startsWith(QStringLiteral("-- Generating script process failed due to"))) {
            return true;
        }
    }
    return stream.status() != QTextStream::Ok;
}

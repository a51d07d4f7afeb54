/*
 * Runs MySQL script text against a test MariaDB server in three ways and loads a server database
 * into a MySQL schema model the way a comparison does. The three ways are the program's script
 * runner over a Qt SQL connection, the program's MySQL physical connection, and the mariadb
 * command-line client. Each runner turns its failures into text, so an empty result means the
 * script ran through. FillMySqlRunSettings is shared by the connection run and the load, so both
 * reach the same server and database with the same timeout.
 */
#include "script/oracle_mysql/mysql_server_run.h"

#include "load/oracle_mysql/mysql_load.h"
#include "load/oracle_mysql/mysql_physical_connect.h"
#include "load/sqlserver/base_physical_connect.h"
#include "mariadb_test_database.h"
#include "model/alert_list.h"
#include "model/data_rows.h"
#include "model/mysql/mysql_schema.h"
#include "project/options/options.h"
#include "project/server_connections.h"
#include "sqltext/script_exec.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlError>
#include <QSqlQuery>

QStringList RunMySqlScript(const QSqlDatabase& Database, const QString& Script)
{
    // Both callbacks capture this list by reference and add one "statement -> message" entry for
    // each failure.
    QStringList errors;
    TScriptExec2 runner;
    runner.SetLang(ltMySQL);
    // Each statement is executed on Database. Clearing Continue on a failed exec is what stops
    // ProcessScript at that statement.
    runner.OnRunScript = [&errors, &Database](TScriptExec2*, const QString& Statement, bool, bool& Continue, int,
                                              QString&) {
        QSqlQuery query(Database);
        if (!query.exec(Statement)) {
            errors.append(Statement + QStringLiteral(" -> ") + query.lastError().text());
            Continue = false;
        }
    };
    // Errors raised by the runner itself, not by the server, are recorded in the same form and
    // also stop the run.
    runner.OnScriptError = [&errors](TScriptExec2*, const QString& Message, const QString& Statement,
                                     bool& Continue, int) {
        errors.append(Statement + QStringLiteral(" -> ") + Message);
        Continue = false;
    };
    // The script must be loaded before ProcessScript, and Finish closes the run before the errors
    // are returned.
    runner.Load(Script);
    runner.ProcessScript();
    runner.Finish();
    return errors;
}

namespace {

void FillMySqlRunSettings(TMySQLConnection& Settings, const sqlqrx::test::MariaDbServer& Server,
                          const QString& Database, const QString& User, const QString& Password)
{
    Settings.SetServerName(Server.Host);
    Settings.Port = Server.Port;
    // An empty User takes the server's user and password together. A given User is always paired
    // with the given Password, even an empty one.
    Settings.SetUserName(User.isEmpty() ? Server.User : User);
    Settings.Password = User.isEmpty() ? Server.Password : Password;
    Settings.SetDatabase(Database);
    Settings.ConnectionTimeOut = 10;
}

} // namespace

QStringList RunThroughMySqlConnection(const sqlqrx::test::MariaDbServer& Server, const QString& Database,
                                      const QString& Script)
{
    TMySQLConnection settings;
    FillMySqlRunSettings(settings, Server, Database, {}, {});
    TMySQLPhysicalConnect connect;
    connect.SetConnection(&settings);
    QStringList errors;
    // The handler takes ownership of every row it receives, so each row is deleted. Only error
    // rows with at least one column add their first column's text.
    connect.OnDataLoad = [&errors](QObject*, PRowData Data, int, TDataStatus&) {
        std::unique_ptr<TRowData> row(Data);
        if (row->Status == dsError && !row->ColData.empty()) {
            errors.append(row->ColData.front().Text);
        }
    };
    const TScriptRunResult run = connect.ProcessScriptBlock(Script);
    // A failed run with no error row falls back to FirstFailure, or to a fixed text when that is
    // empty, so a failed run never returns an empty list.
    if (!run.Succeeded() && errors.isEmpty()) {
        errors.append(run.FirstFailure.isEmpty() ? QStringLiteral("the run stopped") : run.FirstFailure);
    }
    return errors;
}

QString RunWithMariaDbClient(const sqlqrx::test::MariaDbTestDatabase& Db, const QString& Script, bool GoOnAfterErrors)
{
    const sqlqrx::test::MariaDbServer& server = Db.Server();
    QStringList arguments{QStringLiteral("--batch"), QStringLiteral("--user=") + server.User};
    if (GoOnAfterErrors) {
        // --force lets the client go on past failed statements instead of stopping at the first
        // one.
        arguments << QStringLiteral("--force");
    }
    // A socket path, when the server has one, is used instead of host and port.
    if (!server.Socket.isEmpty()) {
        arguments << QStringLiteral("--protocol=socket") << QStringLiteral("--socket=") + server.Socket;
    } else {
        arguments << QStringLiteral("--protocol=tcp") << QStringLiteral("--host=") + server.Host
                  << QStringLiteral("--port=") + QString::number(server.Port);
    }
    arguments << Db.Name();
    QProcess client;
    // The password goes through the environment, not the command line that
    // any user can list.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("MYSQL_PWD"), server.Password);
    client.setProcessEnvironment(environment);
    client.start(QStringLiteral("mariadb"), arguments);
    if (!client.waitForStarted()) {
        return QStringLiteral("mariadb client did not start: ") + client.errorString();
    }
    // The script is fed on standard input. Closing the write channel sends end of input, so the
    // client exits after the last statement instead of waiting.
    client.write(Script.toUtf8());
    client.closeWriteChannel();
    // Waits at most 60000 ms; a hung client is killed and then waited for, so the process is gone
    // before returning.
    if (!client.waitForFinished(60000)) {
        client.kill();
        client.waitForFinished();
        return QStringLiteral("mariadb client did not finish");
    }
    const QString errors = QString::fromUtf8(client.readAllStandardError());
    // On a crash or a nonzero exit code, the result is never empty: it is stderr or a fixed text.
    // On success, whatever stderr holds is still returned.
    if (client.exitStatus() != QProcess::NormalExit || client.exitCode() != 0) {
        return errors.isEmpty() ? QStringLiteral("mariadb client failed") : errors;
    }
    return errors;
}

std::unique_ptr<TMySQLSchema> LoadMySqlDatabase(const sqlqrx::test::MariaDbServer& Server, const QString& Database,
                                                QString& Error, const QString& User, const QString& Password)
{
    TMySQLConnection settings;
    FillMySqlRunSettings(settings, Server, Database, User, Password);
    TOptions options;
    options.SetOptionsType(otMySQLComp);
    TMySQLPhysicalConnect connect;
    connect.SetConnection(&settings);
    TMySQLLoad load(&connect);
    load.SetLoadOptions(&options);
    // On failure, every schema alert message goes into Error, one per line.
    if (!load.LoadSchema()) {
        QStringList alerts;
        for (int i = 0; i < load.SchemaAlerts()->Count(); ++i) {
            alerts.append(load.SchemaAlerts()->Items(i)->Msg);
        }
        Error = QStringLiteral("loading %1 failed: %2").arg(Database, alerts.join(u'\n'));
        return nullptr;
    }
    // TakeSchema hands over ownership. If the cast fails, the unique_ptr still owns the schema and
    // deletes it on return. Otherwise it is released only after the cast, so exactly one owner
    // remains.
    std::unique_ptr<TSchema> schema = load.TakeSchema();
    auto* mysql = dynamic_cast<TMySQLSchema*>(schema.get());
    if (!mysql) {
        Error = QStringLiteral("loading %1 gave no MySQL schema").arg(Database);
        return nullptr;
    }
    schema.release();
    return std::unique_ptr<TMySQLSchema>(mysql);
}

#include "script/oracle_mysql/mysql_server_run.h"

#include "mariadb_test_database.h"
#include "sqltext/script_exec.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlError>
#include <QSqlQuery>

QStringList RunMySqlScript(const QSqlDatabase& Database, const QString& Script)
{
    QStringList errors;
    TScriptExec2 runner;
    runner.SetLang(ltMySQL);
    runner.OnRunScript = [&errors, &Database](TScriptExec2*, const QString& Statement, bool, bool& Continue, int,
                                              QString&) {
        QSqlQuery query(Database);
        if (!query.exec(Statement)) {
            errors.append(Statement + QStringLiteral(" -> ") + query.lastError().text());
            Continue = false;
        }
    };
    runner.OnScriptError = [&errors](TScriptExec2*, const QString& Message, const QString& Statement,
                                     bool& Continue, int) {
        errors.append(Statement + QStringLiteral(" -> ") + Message);
        Continue = false;
    };
    runner.Load(Script);
    runner.ProcessScript();
    runner.Finish();
    return errors;
}

QString RunWithMariaDbClient(const sqlqrx::test::MariaDbTestDatabase& Db, const QString& Script)
{
    const sqlqrx::test::MariaDbServer& server = Db.Server();
    QStringList arguments{QStringLiteral("--batch"), QStringLiteral("--user=") + server.User};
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
    client.write(Script.toUtf8());
    client.closeWriteChannel();
    if (!client.waitForFinished(60000)) {
        client.kill();
        client.waitForFinished();
        return QStringLiteral("mariadb client did not finish");
    }
    const QString errors = QString::fromUtf8(client.readAllStandardError());
    if (client.exitStatus() != QProcess::NormalExit || client.exitCode() != 0) {
        return errors.isEmpty() ? QStringLiteral("mariadb client failed") : errors;
    }
    return errors;
}

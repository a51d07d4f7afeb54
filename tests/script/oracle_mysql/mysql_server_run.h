#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <memory>

class TMySQLSchema;

namespace sqlqrx::test {
class MariaDbTestDatabase;
struct MariaDbServer;
}

// Runs a MySQL script through the system's script runner on Database,
// stopping at the first failed statement; the errors, empty when all ran.
QStringList RunMySqlScript(const QSqlDatabase& Database, const QString& Script);

// Runs a MySQL script as the program does, through the MySQL connection's
// script run on Database, answering every row so that the run goes on after
// a failure; the error rows, empty when all ran.
QStringList RunThroughMySqlConnection(const sqlqrx::test::MariaDbServer& Server, const QString& Database,
                                      const QString& Script);

// Runs a script through the mariadb command-line client on the database,
// stopping at the first error unless GoOnAfterErrors; the client's error
// output, empty when it ran through.
QString RunWithMariaDbClient(const sqlqrx::test::MariaDbTestDatabase& Db, const QString& Script,
                             bool GoOnAfterErrors = false);

// Loads a database of the test server as a comparison does, with its
// definitions filled by the MySQL script manager; as User when one is given,
// else as the server's user. nullptr and the load's alerts in Error when the
// load fails.
std::unique_ptr<TMySQLSchema> LoadMySqlDatabase(const sqlqrx::test::MariaDbServer& Server, const QString& Database,
                                                QString& Error, const QString& User = {},
                                                const QString& Password = {});

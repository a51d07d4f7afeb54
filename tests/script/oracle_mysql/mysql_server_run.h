#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace sqlqrx::test {
class MariaDbTestDatabase;
}

// Runs a MySQL script through the system's script runner on Database,
// stopping at the first failed statement; the errors, empty when all ran.
QStringList RunMySqlScript(const QSqlDatabase& Database, const QString& Script);

// Runs a script through the mariadb command-line client on the database;
// the client's error output, empty when it ran through.
QString RunWithMariaDbClient(const sqlqrx::test::MariaDbTestDatabase& Db, const QString& Script);

#pragma once

#include "load/db/db_result.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QString>

#include <memory>

// Reading through the MariaDB client under a QMYSQL session. The Qt driver
// holds a whole result in client memory and keeps date-times to the
// millisecond; this path streams the rows (mysql_use_result) and keeps each
// value's text as the server sent it.

// True when the session is a QMYSQL session, or one of the layer's own
// MariaDB driver, that this build can read natively.
bool MySqlNativeAvailable(const QSqlDatabase& Session);
// Runs Sql on the session and streams its rows. Throws EDbError with the
// server's message, SQLSTATE and error number.
std::unique_ptr<DbResultSource> MySqlNativeOpen(const QSqlDatabase& Session, const QString& Sql);
// As MySqlNativeOpen, on a driver whose handle is the client's MYSQL*.
std::unique_ptr<DbResultSource> MySqlNativeOpen(const QSqlDriver& Driver, const QString& Sql);
// The SQLSTATE of the session's last error (empty when not QMYSQL).
QString MySqlNativeSqlState(const QSqlDatabase& Session);
// The server's id of the session (what KILL takes); 0 when not MariaDB.
qulonglong MySqlNativeThreadId(const QSqlDatabase& Session);

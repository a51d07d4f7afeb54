#pragma once

#include "load/db/db_result.h"

#include <QSqlDatabase>
#include <QString>

#include <memory>

// Reading through the MariaDB client under a QMYSQL session. The Qt driver
// holds a whole result in client memory and keeps date-times to the
// millisecond; this path streams the rows (mysql_use_result) and keeps each
// value's text as the server sent it.

// True when the session is a QMYSQL session this build can read natively.
bool MySqlNativeAvailable(const QSqlDatabase& Session);
// Runs Sql on the session and streams its rows. Throws EDbError with the
// server's message, SQLSTATE and error number.
std::unique_ptr<DbResultSource> MySqlNativeOpen(const QSqlDatabase& Session, const QString& Sql);
// The SQLSTATE of the session's last error (empty when not QMYSQL).
QString MySqlNativeSqlState(const QSqlDatabase& Session);

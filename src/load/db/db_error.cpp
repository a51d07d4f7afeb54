/*
 * Builds the exception that carries a driver failure's codes and statement, and merges a Qt
 * error's server and driver texts into one message, skipping the driver text when the server text
 * already contains it.
 */
#include "load/db/db_error.h"

#include <QSqlError>

EDbError::EDbError(const QString& Message, const QString& SqlState, int NativeCode, const QString& Statement)
    : ESqlqrxError(Message)
    , FSqlState(SqlState)
    , FNativeCode(NativeCode)
    , FStatement(Statement)
{
}

QString DbErrorText(const QSqlError& Error)
{
    const QString Database = Error.databaseText().trimmed();
    const QString Driver = Error.driverText().trimmed();
    if (Database.isEmpty())
        return Driver;
    if (Driver.isEmpty() || Database.contains(Driver))
        return Database;
    return Driver + QStringLiteral(": ") + Database;
}

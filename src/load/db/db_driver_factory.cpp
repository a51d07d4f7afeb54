/*
 * Builds the Qt connection behind each session and turns driver errors into SQLSTATE and native
 * codes. DefaultDbDriverFactory returns a process-wide Qt factory unless a ScopedDbDriverFactory
 * has swapped another one into an atomic pointer. Each scope puts back the pointer it displaced,
 * so nested scopes must end in reverse order. Create only adds the named Qt connection with the
 * given settings; opening it is left to the caller. Codes reads the native error text differently
 * for each driver family.
 */
#include "load/db/db_driver_factory.h"

#include "load/db/mariadb_driver.h"
#include "load/db/mysql_native.h"

#include <QSqlDriver>
#include <QSqlError>

#include <atomic>

namespace {

// A function-local static, so the Qt factory is built on first use rather than at program start.
QtDbDriverFactory& QtFactory()
{
    static QtDbDriverFactory Factory;
    return Factory;
}

std::atomic<DbDriverFactory*> Replacement{nullptr};

} // namespace

DbErrorCodes DbDriverFactory::Codes(const QSqlError& Error, const QSqlDatabase& Session) const
{
    DbErrorCodes Codes;
    const QString Native = Error.nativeErrorCode();
    const QString Driver = Session.driverName();
    // MySQL and MariaDB: the native text is the server's error number, so "1234" gives NativeCode
    // 1234, and text that is not a number gives 0 through toInt.
    if (Driver == QLatin1String("QMYSQL") || Driver == MariaDbDriverName()) {
        // The driver reports the server's error number; the SQLSTATE stays on
        // the client handle until the next statement.
        Codes.NativeCode = Native.toInt();
        Codes.SqlState = MySqlNativeSqlState(Session);
    } else if (Driver == QLatin1String("QODBC")) {
        // The ODBC driver reports the SQLSTATE records, joined by ";".
        Codes.SqlState = Native.section(u';', 0, 0).left(5);
    } else {
        // Other drivers: a numeric native code becomes NativeCode, and anything else, empty text
        // included, is kept as the SqlState.
        bool Ok = false;
        const int Number = Native.toInt(&Ok);
        if (Ok)
            Codes.NativeCode = Number;
        else
            Codes.SqlState = Native;
    }
    return Codes;
}

QSqlDatabase QtDbDriverFactory::Create(const DbConnectParams& Params, const QString& ConnectionName)
{
    if (Params.DriverName == MariaDbDriverName())
        RegisterMariaDbDriver();
    // This check runs after RegisterMariaDbDriver has been called for that driver name, so the
    // on-demand driver is checked like any installed one.
    if (!QSqlDatabase::isDriverAvailable(Params.DriverName))
        throw EDbError(QStringLiteral("The database driver %1 is not installed").arg(Params.DriverName));
    // addDatabase under a name already in use replaces that Qt connection, so each live session
    // needs its own ConnectionName.
    QSqlDatabase Db = QSqlDatabase::addDatabase(Params.DriverName, ConnectionName);
    Db.setHostName(Params.HostName);
    Db.setPort(Params.Port);
    Db.setDatabaseName(Params.DatabaseName);
    Db.setUserName(Params.UserName);
    Db.setPassword(Params.Password);
    Db.setConnectOptions(Params.ConnectOptions);
    return Db;
}

DbDriverFactory& DefaultDbDriverFactory()
{
    DbDriverFactory* Factory = Replacement.load();
    return Factory ? *Factory : QtFactory();
}

// Swaps the factory in atomically and keeps the displaced one, which the destructor stores back.
ScopedDbDriverFactory::ScopedDbDriverFactory(DbDriverFactory& Factory)
    : FPrevious(Replacement.exchange(&Factory))
{
}

ScopedDbDriverFactory::~ScopedDbDriverFactory()
{
    Replacement.store(FPrevious);
}

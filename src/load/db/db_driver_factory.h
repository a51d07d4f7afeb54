#pragma once

#include "load/db/db_error.h"

#include <QSqlDatabase>
#include <QString>

// What a connection class hands to the access layer: the Qt driver's name and
// the settings of one session. Several sessions of one connection use the
// same settings.
struct DbConnectParams {
    QString DriverName;        // "QODBC", "QMYSQL", ...
    QString HostName;
    int Port = -1;
    QString DatabaseName;      // for QODBC the whole connection string
    QString UserName;
    QString Password;
    QString ConnectOptions;    // the driver's own options, as QSqlDatabase takes them
};

// Makes the Qt connection of a session. Connection code never picks a driver
// itself: the real drivers in the program, the replay driver in the tests.
class DbDriverFactory {
public:
    virtual ~DbDriverFactory() = default;
    // Adds (not opens) a Qt connection under ConnectionName.
    virtual QSqlDatabase Create(const DbConnectParams& Params, const QString& ConnectionName) = 0;
    // The SQLSTATE and native code of an error of a session made here.
    virtual DbErrorCodes Codes(const QSqlError& Error, const QSqlDatabase& Session) const;
};

// The Qt drivers installed with the program.
class QtDbDriverFactory : public DbDriverFactory {
public:
    QSqlDatabase Create(const DbConnectParams& Params, const QString& ConnectionName) override;
};

// The factory of connections made without one: the Qt drivers, unless a
// ScopedDbDriverFactory replaces them.
DbDriverFactory& DefaultDbDriverFactory();

// Replaces the default factory while it lives (tests).
class ScopedDbDriverFactory {
public:
    explicit ScopedDbDriverFactory(DbDriverFactory& Factory);
    ~ScopedDbDriverFactory();
    ScopedDbDriverFactory(const ScopedDbDriverFactory&) = delete;
    ScopedDbDriverFactory& operator=(const ScopedDbDriverFactory&) = delete;

private:
    DbDriverFactory* FPrevious;
};

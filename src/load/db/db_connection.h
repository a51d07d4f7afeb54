#pragma once

#include "load/db/db_driver_factory.h"
#include "load/db/tick_clock.h"

#include <QSqlDatabase>
#include <QString>

#include <memory>
#include <set>
#include <vector>

class DbQuery;
class DbCommand;
class QThread;

// A connection to one database: the stand-in of the client library's
// connection object under the connection classes. It opens sessions (Qt
// connections) with one set of settings; a query that finds the main session
// busy with another active result gets a second session, as servers and
// drivers that serve one active result per session require. All sessions
// belong to the thread that opened the connection and are used there only.
class DbConnection {
public:
    explicit DbConnection(const DbConnectParams& Params = DbConnectParams(), DbDriverFactory* Factory = nullptr,
        TickClock* Clock = nullptr);
    ~DbConnection();
    DbConnection(const DbConnection&) = delete;
    DbConnection& operator=(const DbConnection&) = delete;

    // Closes the connection and keeps the new settings for the next open.
    void SetParams(const DbConnectParams& Params);
    const DbConnectParams& Params() const { return FParams; }
    // Whether a busy main session may be joined by further sessions (on by
    // default); off, a second active result is an error.
    void SetMultipleConnections(bool Value) { FMultipleConnections = Value; }
    bool MultipleConnections() const { return FMultipleConnections; }
    // Whether a statement on a closed connection opens it with the current
    // settings (on by default), as client libraries that connect implicitly
    // do; connection classes whose callers close the connection and rely on
    // the next statement reconnecting set it on explicitly. Off, such a
    // statement fails.
    void SetImplicitConnect(bool Value) { FImplicitConnect = Value; }
    bool ImplicitConnect() const { return FImplicitConnect; }

    // Opens the main session on the calling thread; throws EDbError with the
    // driver's message. Opening an open connection does nothing.
    void Open();
    // Closes every query on it and every session. Never throws.
    void Close();
    bool Connected() const { return !FSessions.empty(); }
    // How long the last open took, by the connection's clock.
    qint64 ConnectMilliseconds() const { return FConnectMilliseconds; }
    TickClock& Clock() const { return *FClock; }
    // Sessions open now (the main one and the extra ones).
    int SessionCount() const { return static_cast<int>(FSessions.size()); }

    // Record mode: every statement run through the connection is appended,
    // with its columns and rows or its failure, to this fixture file for the
    // replay driver. Empty ends recording.
    void SetRecordFile(const QString& Path) { FRecordFile = Path; }
    const QString& RecordFile() const { return FRecordFile; }

    // The Qt driver name of the main session (empty when closed).
    QString DriverName() const;
    // The driver's handle of the main session (a MYSQL* for QMYSQL).
    QVariant NativeHandle() const;

private:
    friend class DbQuery;
    friend class DbCommand;

    struct Session {
        QString Name;
        QSqlDatabase Database;
        bool Busy = false;
    };

    Session& AcquireSession();
    void ReleaseSession(Session& Used);
    Session& OpenSession();
    void RemoveSession(Session& Gone);
    void CheckThread() const;
    EDbError Error(const QSqlError& Error, const Session& On, const QString& Statement) const;
    void Attach(DbQuery* Query) { FQueries.insert(Query); }
    void Detach(DbQuery* Query) { FQueries.erase(Query); }

    DbConnectParams FParams;
    DbDriverFactory* FFactory;
    DbDriverFactory* FOpenFactory = nullptr;  // the one that made the sessions
    TickClock* FClock;
    bool FMultipleConnections = true;
    bool FImplicitConnect = true;
    qint64 FConnectMilliseconds = 0;
    QString FRecordFile;
    QThread* FThread = nullptr;
    std::vector<std::unique_ptr<Session>> FSessions;
    std::set<DbQuery*> FQueries;
};

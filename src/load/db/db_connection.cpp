/*
 * Manages one logical database connection as a pool of Qt sessions, each a QSqlDatabase under its
 * own name. Open records the opening thread and factory and times the first session.
 * AcquireSession hands out a free session and opens an extra one only when multiple connections
 * are allowed; ReleaseSession just marks a session free. Close first closes every registered
 * query, then closes each session and removes its name from Qt. The destructor clears each
 * remaining query's back pointer, so a query that outlives the connection sees null.
 */
#include "load/db/db_connection.h"

#include "load/db/db_query.h"

#include <QSqlError>
#include <QSqlDriver>
#include <QThread>

#include <atomic>

namespace {

// Qt's connection registry is global by name, so the counter is shared across all connections and
// atomic, giving names such as sqlqrx_db_0 and then sqlqrx_db_1.
std::atomic<quint64> NextSession{0};

} // namespace

DbConnection::DbConnection(const DbConnectParams& Params, DbDriverFactory* Factory, TickClock* Clock)
    : FParams(Params)
    , FFactory(Factory)
    , FClock(Clock ? Clock : &DefaultTickClock())
{
}

DbConnection::~DbConnection()
{
    Close();
    for (DbQuery* Query : FQueries)
        Query->FConnection = nullptr;
}

void DbConnection::SetParams(const DbConnectParams& Params)
{
    Close();
    FParams = Params;
}

void DbConnection::Open()
{
    if (Connected())
        return;
    FThread = QThread::currentThread();
    FOpenFactory = FFactory ? FFactory : &DefaultDbDriverFactory();
    const qint64 Start = FClock->Ticks();
    OpenSession();
    // Only the first session is timed; extra sessions opened by AcquireSession are not.
    FConnectMilliseconds = FClock->Ticks() - Start;
}

void DbConnection::Close()
{
    // Iterates a copy, so the loop stays valid even when a query's Close changes FQueries.
    const std::set<DbQuery*> Queries = FQueries;
    for (DbQuery* Query : Queries)
        Query->Close();
    for (std::unique_ptr<Session>& Gone : FSessions) {
        Gone->Database.close();
        // The handle is dropped before removeDatabase, because Qt expects no QSqlDatabase still in
        // use for that name.
        Gone->Database = QSqlDatabase();
        QSqlDatabase::removeDatabase(Gone->Name);
    }
    FSessions.clear();
}

QString DbConnection::DriverName() const
{
    return FSessions.empty() ? QString() : FSessions.front()->Database.driverName();
}

QVariant DbConnection::NativeHandle() const
{
    if (FSessions.empty() || !FSessions.front()->Database.driver())
        return QVariant();
    return FSessions.front()->Database.driver()->handle();
}

DbConnection::Session& DbConnection::AcquireSession()
{
    // As the client library's implicit connect: a statement on a closed
    // connection opens it.
    if (!Connected()) {
        if (!FImplicitConnect)
            throw EDbError(QStringLiteral("The database connection is not open"));
        Open();
    }
    CheckThread();
    for (std::unique_ptr<Session>& Candidate : FSessions) {
        if (!Candidate->Busy) {
            Candidate->Busy = true;
            return *Candidate;
        }
    }
    if (!FMultipleConnections)
        throw EDbError(QStringLiteral("The connection is busy with the result of another query"));
    Session& Extra = OpenSession();
    Extra.Busy = true;
    return Extra;
}

void DbConnection::ReleaseSession(Session& Used)
{
    Used.Busy = false;
}

DbConnection::Session& DbConnection::OpenSession()
{
    auto Made = std::make_unique<Session>();
    Made->Name = QStringLiteral("sqlqrx_db_%1").arg(NextSession.fetch_add(1));
    QSqlDatabase Db = FOpenFactory->Create(FParams, Made->Name);
    if (!Db.open()) {
        // The error and its codes are read before Db is reset, since both come from the open
        // attempt.
        const QSqlError Failure = Db.lastError();
        const DbErrorCodes Codes = FOpenFactory->Codes(Failure, Db);
        Db = QSqlDatabase();
        // The name is removed on failure as well, so the registry keeps no entry for a session
        // that never opened.
        QSqlDatabase::removeDatabase(Made->Name);
        throw EDbError(DbErrorText(Failure), Codes.SqlState, Codes.NativeCode);
    }
    Made->Database = Db;
    FSessions.push_back(std::move(Made));
    return *FSessions.back();
}

void DbConnection::CheckThread() const
{
    // A Qt connection belongs to the thread that opened it.
    if (QThread::currentThread() != FThread)
        throw EDbError(QStringLiteral("A database connection is used on a thread other than the one that opened it"));
}

EDbError DbConnection::Error(const QSqlError& Failure, const Session& On, const QString& Statement) const
{
    const DbErrorCodes Codes = FOpenFactory->Codes(Failure, On.Database);
    return EDbError(DbErrorText(Failure), Codes.SqlState, Codes.NativeCode, Statement);
}

/*
 * Serves Qt SQL queries from a fixture set instead of a server. Each ReplayDriver session creates
 * ReplayResult objects, which look up the statement text, give out the fixture's rows forward
 * only, or fail with the fixture's error. A result with rows marks itself as its driver's active
 * result unless several results are allowed, and it is counted in the ReplayOpenResults shared by
 * the factory's sessions. Release undoes both on reset, detach or destruction. The factory
 * registers each session under its connection name and splits the "SQLSTATE;native" code back into
 * its parts.
 */
#include "load/db/replay_driver.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>

#include <algorithm>

// The replay driver reports its error codes as "SQLSTATE;native".
class ReplayResult : public QSqlResult {
public:
    explicit ReplayResult(const ReplayDriver* Driver)
        : QSqlResult(Driver)
        , FDriver(Driver)
        , FOpen(Driver->FOpen)
    {
    }

    ~ReplayResult() override { Release(); }

protected:
    bool reset(const QString& Query) override
    {
        // Releasing first matters: if this result still held the session, the busy check below
        // would refuse its own next statement.
        Release();
        FStatement = nullptr;
        setActive(false);
        setAt(QSql::BeforeFirstRow);
        if (FDriver->FActive && !FDriver->FSeveralResults) {
            setLastError(QSqlError(QStringLiteral("Connection is busy with results for another command"),
                QString(), QSqlError::StatementError, QStringLiteral("HY000;0")));
            return false;
        }
        const DbFixtureStatement* Found = FDriver->FFixtures->Find(Query);
        if (!Found) {
            setLastError(QSqlError(QString(), FDriver->FFixtures->MissingMessage(Query), QSqlError::StatementError,
                QStringLiteral("HY000;0")));
            return false;
        }
        if (Found->Fails) {
            setLastError(QSqlError(QString(), Found->ErrorText, QSqlError::StatementError,
                QStringLiteral("%1;%2").arg(Found->SqlState).arg(Found->NativeCode)));
            return false;
        }
        FStatement = Found;
        // A statement without rows becomes active but neither holds the session nor counts as
        // open.
        setSelect(Found->HasRows);
        setActive(true);
        if (Found->HasRows) {
            if (!FDriver->FSeveralResults)
                FDriver->FActive = this;
            FHeld = true;
            FOpen->Opened();
        }
        return true;
    }

    bool fetch(int Index) override
    {
        // The fixture's row failure comes before the range check. With FailingRow 2, fetching rows
        // 0 and 1 succeeds, but fetching row 2 fails with "08S01;0" and leaves the result after
        // its last row.
        if (FStatement && Index >= 0 && Index >= at() && FStatement->FailingRow >= 0
            && Index >= FStatement->FailingRow) {
            setLastError(QSqlError(QString(), FStatement->FetchError, QSqlError::StatementError,
                QStringLiteral("08S01;0")));
            setAt(QSql::AfterLastRow);
            return false;
        }
        if (!FStatement || Index < 0 || Index >= static_cast<int>(FStatement->Rows.size())) {
            setAt(QSql::AfterLastRow);
            return false;
        }
        // Forward only, as a server cursor.
        if (Index < at())
            return false;
        setAt(Index);
        return true;
    }

    // Succeeds only from before the first row, so a second fetchFirst fails instead of rewinding.
    bool fetchFirst() override { return at() == QSql::BeforeFirstRow && fetch(0); }
    // With no rows, this asks for row -1, which fails.
    bool fetchLast() override { return FStatement && fetch(static_cast<int>(FStatement->Rows.size()) - 1); }

    QVariant data(int Column) override
    {
        if (!FStatement || at() < 0 || Column < 0 || Column >= static_cast<int>(FStatement->Columns.size()))
            return QVariant();
        return FStatement->Rows[static_cast<size_t>(at())][static_cast<size_t>(Column)];
    }

    bool isNull(int Column) override { return data(Column).isNull(); }

    // The size is known only for statements with rows; -1 otherwise.
    int size() override { return FStatement && FStatement->HasRows ? static_cast<int>(FStatement->Rows.size()) : -1; }

    int numRowsAffected() override { return FStatement ? FStatement->RowsAffected : -1; }

    QSqlRecord record() const override
    {
        QSqlRecord Record;
        if (!FStatement)
            return Record;
        for (const DbColumn& Column : FStatement->Columns) {
            QSqlField Field(Column.Name, Column.Type);
            Field.setLength(Column.Length);
            Field.setPrecision(Column.Precision);
            Field.setSqlType(Column.SqlType);
            Record.append(Field);
        }
        return Record;
    }

    void detachFromResultSet() override { Release(); }

private:
    void Release()
    {
        // FHeld keeps the count from dropping twice when reset, detach and the destructor each
        // call Release.
        if (FHeld) {
            --FOpen->Now;
            FHeld = false;
        }
        // The driver may be gone before a result that outlived its session.
        if (driver() && FDriver->FActive == this)
            FDriver->FActive = nullptr;
    }

    const ReplayDriver* FDriver;
    std::shared_ptr<ReplayOpenResults> FOpen;
    bool FHeld = false;
    const DbFixtureStatement* FStatement = nullptr;
};

ReplayDriver::ReplayDriver(std::shared_ptr<const DbFixtureSet> Fixtures, QObject* Parent)
    : ReplayDriver(std::move(Fixtures), false, std::make_shared<ReplayOpenResults>(), Parent)
{
}

ReplayDriver::ReplayDriver(std::shared_ptr<const DbFixtureSet> Fixtures, bool SeveralResults,
    std::shared_ptr<ReplayOpenResults> Open, QObject* Parent)
    : QSqlDriver(Parent)
    , FFixtures(std::move(Fixtures))
    , FSeveralResults(SeveralResults)
    , FOpen(Open ? std::move(Open) : std::make_shared<ReplayOpenResults>())
{
}

bool ReplayDriver::hasFeature(DriverFeature Feature) const
{
    switch (Feature) {
    case QuerySize:
    case Unicode:
    case LowPrecisionNumbers:
        return true;
    default:
        return false;
    }
}

bool ReplayDriver::open(const QString&, const QString&, const QString&, const QString&, int, const QString&)
{
    // Opening always succeeds and ignores every parameter; no server is contacted.
    setOpen(true);
    setOpenError(false);
    return true;
}

void ReplayDriver::close()
{
    setOpen(false);
}

QSqlResult* ReplayDriver::createResult() const
{
    return new ReplayResult(this);
}

ReplayDriverFactory::ReplayDriverFactory(std::shared_ptr<const DbFixtureSet> Fixtures)
    : FFixtures(std::move(Fixtures))
{
}

QSqlDatabase ReplayDriverFactory::Create(const DbConnectParams& Params, const QString& ConnectionName)
{
    // Each session gets its own driver over the same fixtures and counter. SeveralResults is read
    // now, so changing it later affects only later sessions.
    QSqlDatabase Db = QSqlDatabase::addDatabase(new ReplayDriver(FFixtures, SeveralResults, FOpen), ConnectionName);
    Db.setHostName(Params.HostName);
    Db.setDatabaseName(Params.DatabaseName);
    Db.setUserName(Params.UserName);
    // OnOpen runs inside Create, before the database is returned.
    if (OnOpen)
        OnOpen();
    return Db;
}

DbErrorCodes ReplayDriverFactory::Codes(const QSqlError& Error, const QSqlDatabase&) const
{
    DbErrorCodes Codes;
    const QString Native = Error.nativeErrorCode();
    // "42000;208" gives SqlState "42000" and NativeCode 208; a code without ";" gives NativeCode
    // 0.
    Codes.SqlState = Native.section(u';', 0, 0);
    Codes.NativeCode = Native.section(u';', 1, 1).toInt();
    return Codes;
}

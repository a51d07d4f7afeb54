#pragma once

#include "load/db/db_driver_factory.h"
#include "load/db/db_fixture.h"

#include <QSqlDriver>

#include <atomic>
#include <functional>
#include <memory>

class ReplayResult;

// The results the sessions of one factory hold open: now and at most.
// Shared by the sessions of one factory, which tests may run on several
// threads at once (each side of a data comparison reads on its own).
struct ReplayOpenResults {
    std::atomic<int> Now = 0;
    std::atomic<int> Most = 0;

    void Opened()
    {
        const int now = ++Now;
        int most = Most.load();
        while (most < now && !Most.compare_exchange_weak(most, now)) {
        }
    }
};

// A Qt SQL driver that answers each statement from a fixture keyed by the
// statement's exact text. An unknown text fails, naming itself and where
// the nearest fixture differs. Like FreeTDS it serves one active result per
// session: a second statement while a result is still open is refused until
// that result is finished. With SeveralResults it serves any number of open
// results at once, as Oracle's cursors do.
class ReplayDriver : public QSqlDriver {
    Q_OBJECT

public:
    explicit ReplayDriver(std::shared_ptr<const DbFixtureSet> Fixtures, QObject* Parent = nullptr);
    ReplayDriver(std::shared_ptr<const DbFixtureSet> Fixtures, bool SeveralResults,
        std::shared_ptr<ReplayOpenResults> Open, QObject* Parent = nullptr);

    bool hasFeature(DriverFeature Feature) const override;
    bool open(const QString& Db, const QString& User, const QString& Password, const QString& Host, int Port,
        const QString& Options) override;
    void close() override;
    QSqlResult* createResult() const override;

private:
    friend class ReplayResult;

    std::shared_ptr<const DbFixtureSet> FFixtures;
    bool FSeveralResults = false;
    std::shared_ptr<ReplayOpenResults> FOpen;
    // The result holding the session, if any.
    mutable const ReplayResult* FActive = nullptr;
};

// Makes replay sessions over one fixture set; every session is a driver of
// its own, so a second session serves a second active result.
class ReplayDriverFactory : public DbDriverFactory {
public:
    explicit ReplayDriverFactory(std::shared_ptr<const DbFixtureSet> Fixtures);
    QSqlDatabase Create(const DbConnectParams& Params, const QString& ConnectionName) override;
    DbErrorCodes Codes(const QSqlError& Error, const QSqlDatabase& Session) const override;
    // Called with each session's open, before it opens (tests: a slow
    // connect on a manual clock).
    std::function<void()> OnOpen;
    // Sessions made from now on serve several open results at once (Oracle).
    bool SeveralResults = false;
    // The most results the sessions held open at the same time.
    int MostOpenResults() const { return FOpen->Most; }

private:
    std::shared_ptr<const DbFixtureSet> FFixtures;
    std::shared_ptr<ReplayOpenResults> FOpen = std::make_shared<ReplayOpenResults>();
};

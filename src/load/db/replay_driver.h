#pragma once

#include "load/db/db_driver_factory.h"
#include "load/db/db_fixture.h"

#include <QSqlDriver>

#include <functional>
#include <memory>

class ReplayResult;

// A Qt SQL driver that answers each statement from a fixture keyed by the
// statement's exact text. An unknown text fails, naming itself and where
// the nearest fixture differs. Like FreeTDS it serves one active result per
// session: a second statement while a result is still open is refused until
// that result is finished.
class ReplayDriver : public QSqlDriver {
    Q_OBJECT

public:
    explicit ReplayDriver(std::shared_ptr<const DbFixtureSet> Fixtures, QObject* Parent = nullptr);

    bool hasFeature(DriverFeature Feature) const override;
    bool open(const QString& Db, const QString& User, const QString& Password, const QString& Host, int Port,
        const QString& Options) override;
    void close() override;
    QSqlResult* createResult() const override;

private:
    friend class ReplayResult;

    std::shared_ptr<const DbFixtureSet> FFixtures;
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

private:
    std::shared_ptr<const DbFixtureSet> FFixtures;
};

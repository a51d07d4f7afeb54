#pragma once

#include "load/db/db_connection.h"
#include "load/db/db_fixture.h"
#include "load/db/db_query.h"
#include "load/db/replay_driver.h"
#include "load/db/tick_clock.h"
#include "load/sqlserver/base_physical_connect.h"

#include <gtest/gtest.h>

#include <memory>

// A connection whose queries answer from replay fixtures, for loaders that
// read the catalog through their connection's queries.
class TReplayPhysicalConnect : public TBasePhysicalConnect {
public:
    explicit TReplayPhysicalConnect(DbConnection& Connection)
        : FConnection(Connection)
    {
    }

    std::unique_ptr<DbQuery> CreateQuery() override { return std::make_unique<DbQuery>(FConnection); }
    bool GetIsSupported() override { return true; }

private:
    DbConnection& FConnection;
};

// The replay connection of a loader test over fixtures read from
// tests/fixtures/sqlserver_load or written by the test; a statement no
// fixture knows fails.
class ReplayLoadTest : public ::testing::Test {
protected:
    ReplayLoadTest()
        : Fixtures(std::make_shared<DbFixtureSet>())
        , Factory(Fixtures)
        , Connection(DbConnectParams(), &Factory, &Clock)
        , Connect(Connection)
    {
        Clock.Advance(100000);
    }

    void UseFixtureFile(const char* Name)
    {
        Fixtures->LoadFile(QStringLiteral(SQLQRX_TEST_FIXTURES "/sqlserver_load/") + QString::fromLatin1(Name));
    }
    void UseFixtureText(const QString& Text) { Fixtures->Parse(Text, QStringLiteral("test")); }

    std::shared_ptr<DbFixtureSet> Fixtures;
    ReplayDriverFactory Factory;
    ManualTickClock Clock;
    DbConnection Connection;
    TReplayPhysicalConnect Connect;
};

#pragma once

#include "load/db/db_connection.h"
#include "load/db/db_fixture.h"
#include "load/db/db_query.h"
#include "load/db/replay_driver.h"
#include "load/db/tick_clock.h"
#include "load/sqlserver/sql_physical_connect.h"
#include "project/server_connections.h"

#include <gtest/gtest.h>

#include <memory>

// A SQL Server connection of a loader test on the replay driver, over
// fixtures read from tests/fixtures/sqlserver_load or written by the test;
// a statement no fixture knows fails.
class ReplayLoadTest : public ::testing::Test {
protected:
    ReplayLoadTest()
        : Fixtures(std::make_shared<DbFixtureSet>())
        , Factory(Fixtures)
        , Connect(&Factory, &Clock)
    {
        Clock.Advance(100000);
        Info.SetServerName(QStringLiteral("replay"));
        Info.SetDatabase(QStringLiteral("Shop"));
        Connect.SetConnection(&Info);
    }

    // The server's answer to the version question.
    void UseServerVersion(const QString& ProductVersion, const QString& Edition)
    {
        UseFixtureText(QStringLiteral("statement\n"
                                      "sql: SELECT SERVERPROPERTY('productversion'), SERVERPROPERTY('edition')\n"
                                      "column: \"productversion\" QString 128 0\n"
                                      "column: \"edition\" QString 128 0\n"
                                      "row: \"%1\" \"%2\"\n"
                                      "end\n")
                           .arg(ProductVersion, Edition));
    }

    void UseFixtureFile(const char* Name)
    {
        Fixtures->LoadFile(QStringLiteral(SQLQRX_TEST_FIXTURES "/sqlserver_load/") + QString::fromLatin1(Name));
    }
    void UseFixtureText(const QString& Text) { Fixtures->Parse(Text, QStringLiteral("test")); }

    std::shared_ptr<DbFixtureSet> Fixtures;
    ReplayDriverFactory Factory;
    ManualTickClock Clock;
    TSQLConnection Info;
    TSQLPhysicalConnect Connect;
};

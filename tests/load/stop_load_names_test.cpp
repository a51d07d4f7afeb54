#include "load/db/db_fixture.h"
#include "load/db/replay_driver.h"
#include "load/db/tick_clock.h"
#include "load/oracle/ora_load.h"
#include "load/oracle/ora_physical_connect.h"
#include "load/oracle_mysql/mysql_load.h"
#include "load/oracle_mysql/mysql_physical_connect.h"
#include "load/sqlserver/sql2005_load.h"
#include "load/sqlserver/sql_load.h"
#include "load/sqlserver/sql_physical_connect.h"
#include "load/stop_load_names.h"
#include "model/mysql/mysql_schema.h"
#include "model/oracle/ora_schema.h"
#include "model/sqlserver/sql_schema.h"
#include "project/server_connections.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace stop_load_names_test {

// A connection that notes every kind name a loader asks about and stops
// each of them, so that every kind step ends at its test.
template <typename TConnect>
class TStopNameRecorder : public TConnect {
public:
    using TConnect::TConnect;
    bool IsStopLoad(const QString& LoadName) const override
    {
        Asked.insert(LoadName);
        return true;
    }
    mutable QSet<QString> Asked;
};

// Replayed connections that know no statement: a step that asks the server
// anything before its kind test fails there, which the walk ignores.
class StopLoadNamesTest : public ::testing::Test {
protected:
    StopLoadNamesTest()
        : Fixtures(std::make_shared<DbFixtureSet>())
        , Factory(Fixtures)
    {
    }

    // Runs every step of the loader's tables, whatever each answers.
    template <typename TStep, typename TLoader>
    static void RunEverySql(const std::vector<TStep>& Steps, TLoader& Loader)
    {
        for (const TStep& Step : Steps) {
            try {
                Step.Run(Loader);
            } catch (...) {
                // Only the kind tests matter here.
            }
        }
    }

    QSet<QString> WalkSql2000()
    {
        TStopNameRecorder<TSQLPhysicalConnect> Connect(&Factory, &Clock);
        TSQLConnection Info;
        Connect.SetConnection(&Info);
        TSQLLoad Loader(&Connect);
        Loader.SetClock(&Clock);
        Loader.SetSchema(std::make_unique<TSQL2000Schema>());
        RunEverySql(TSQLLoad::DefaultSchemaSteps2000(), Loader);
        RunEverySql(TSQLLoad::DefaultDataSchemaSteps2000(), Loader);
        return Connect.Asked;
    }

    QSet<QString> WalkSql2005()
    {
        TStopNameRecorder<TSQLPhysicalConnect> Connect(&Factory, &Clock);
        TSQLConnection Info;
        Connect.SetConnection(&Info);
        TSQL2005Load Loader(&Connect);
        Loader.SetClock(&Clock);
        auto Schema = std::make_unique<TSQL2016Schema>();
        Schema->IsPublisher = true;
        Loader.SetSchema(std::move(Schema));
        RunEverySql(TSQL2005Load::DefaultSchemaSteps(), Loader);
        RunEverySql(TSQL2005Load::DefaultDataSchemaSteps(), Loader);
        return Connect.Asked;
    }

    QSet<QString> WalkOracle()
    {
        TOracleClientLibrary Client;
        TStopNameRecorder<TOraclePhysicalConnect> Connect(&Factory, &Clock, &Client);
        TOracleConnection Info;
        Connect.SetConnection(&Info);
        TOracleLoad Loader(&Connect);
        Loader.SetClock(&Clock);
        auto Schema = std::make_unique<TOracle12Schema>();
        // Privileges that let every catalog step reach its kind test.
        Schema->SelectAnyDictionary = true;
        Loader.SetSchema(std::move(Schema));
        for (const auto* Steps : {&TOracleLoad::SchemaSteps(), &TOracleLoad::DataSchemaSteps()}) {
            for (const TOraLoadStep& Step : *Steps) {
                try {
                    (Loader.*Step.Run)();
                } catch (...) {
                    // Only the kind tests matter here.
                }
            }
        }
        return Connect.Asked;
    }

    QSet<QString> WalkMySQL()
    {
        TStopNameRecorder<TMySQLPhysicalConnect> Connect(&Factory);
        TMySQLConnection Info;
        Connect.SetConnection(&Info);
        TMySQLLoad Loader(&Connect);
        Loader.SetSchema(std::make_unique<TMySQLSchema>());
        for (bool (TMySQLLoad::*Step)() : {&TMySQLLoad::LoadTables, &TMySQLLoad::LoadViews,
                 &TMySQLLoad::LoadProcedures, &TMySQLLoad::LoadFunctions, &TMySQLLoad::LoadTriggers}) {
            try {
                (Loader.*Step)();
            } catch (...) {
                // Only the kind tests matter here.
            }
        }
        return Connect.Asked;
    }

    std::shared_ptr<DbFixtureSet> Fixtures;
    ReplayDriverFactory Factory;
    ManualTickClock Clock;
};

TEST_F(StopLoadNamesTest, EveryKindALoaderTestsIsOnTheList)
{
    const QSet<QString> Listed(StopLoadNames().cbegin(), StopLoadNames().cend());
    QSet<QString> Tested;
    for (const auto& [Loader, Asked] : {std::pair{"SQL Server 2000", WalkSql2000()},
             std::pair{"SQL Server 2005", WalkSql2005()}, std::pair{"Oracle", WalkOracle()},
             std::pair{"MySQL", WalkMySQL()}}) {
        EXPECT_FALSE(Asked.isEmpty()) << Loader;
        for (const QString& Name : Asked)
            EXPECT_TRUE(Listed.contains(Name)) << Loader << " tests \"" << Name.toStdString() << "\"";
        Tested.unite(Asked);
    }
    // And every name offered stops some kind: none is a token that does nothing.
    for (const QString& Name : StopLoadNames())
        EXPECT_TRUE(Tested.contains(Name)) << "no loader tests \"" << Name.toStdString() << "\"";
}

} // namespace stop_load_names_test

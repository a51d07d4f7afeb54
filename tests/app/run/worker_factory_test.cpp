/*
 * Checks two parts of the worker factory. CreateSQLServerLoad is checked to pick the plain SQL
 * Server loader for svNA, sv7 and sv8, and the 2005 loader for every later version in the list,
 * the svAZ ones included. OpenSide is checked to copy a switch from the global system settings
 * onto a side's connection before that connection opens. The second group runs taTestConnect
 * through a control unit whose fake factory returns connections that, when opened, write what they
 * see into the factory's Seen string. The test reads Seen only after the worker has ended.
 */
#include "app/run/worker_factory.h"

#include "app/run/control_unit.h"
#include "app/run/load_thread.h"
#include "load/sqlserver/sql2005_load.h"
#include "load/sqlserver/sql_load.h"
#include "load/sqlserver/sql_physical_connect.h"
#include "project/project_list_item.h"
#include "project/server_connections.h"
#include "project/system_settings.h"
#include "run_test_support.h"

#include <gtest/gtest.h>

namespace worker_factory_test {

// A SQL Server version and whether its catalog needs the 2005-and-later
// loader.
struct TVersionCase {
    TSQLServerVersion Version;
    bool Needs2005Loader;
};

class SQLServerLoaderTest : public ::testing::TestWithParam<TVersionCase> {};

TEST_P(SQLServerLoaderTest, PicksTheLoaderByVersion)
{
    // A null connection is enough, because the loader is only inspected and never run.
    const std::unique_ptr<TLoad> Loader = TWorkerFactory::CreateSQLServerLoad(GetParam().Version, nullptr);
    ASSERT_NE(dynamic_cast<TSQLLoad*>(Loader.get()), nullptr);
    // Every loader is a TSQLLoad; only versions marked true may also be a TSQL2005Load.
    EXPECT_EQ(dynamic_cast<TSQL2005Load*>(Loader.get()) != nullptr, GetParam().Needs2005Loader);
}

// Case by case, svNA, sv7 and sv8 expect the plain loader and all the rest the 2005 loader.
INSTANTIATE_TEST_SUITE_P(Versions, SQLServerLoaderTest,
    ::testing::Values(TVersionCase{svNA, false}, TVersionCase{sv7, false}, TVersionCase{sv8, false},
        TVersionCase{sv9, true}, TVersionCase{svAZ, true}, TVersionCase{sv10, true}, TVersionCase{svAZ12, true},
        TVersionCase{sv11, true}, TVersionCase{sv14, true}, TVersionCase{sv16, true}, TVersionCase{sv17, true},
        TVersionCase{sv19, true}));

// Live connections that note, when opened, the switch of the system
// settings their side took.
class TNotingConnect : public TBasePhysicalConnect {
public:
    explicit TNotingConnect(QString* Seen)
        : FSeen(Seen)
    {
    }
    bool OpenConnection(TBaseConnection* Connect) override
    {
        // Oracle sides record their schema filter and MySQL sides record embedded or client; any
        // other kind leaves Seen as it was.
        if (auto* Oracle = dynamic_cast<TOracleConnection*>(Connect))
            *FSeen = Oracle->FSystemSchemaFilter;
        else if (auto* MySQL = dynamic_cast<TMySQLConnection*>(Connect))
            *FSeen = MySQL->UseEmbedded ? QStringLiteral("embedded") : QStringLiteral("client");
        return true;
    }
    bool CloseConnection() override { return true; }
    bool GetIsSupported() override { return true; }

private:
    QString* FSeen;
};

class TNotingServerConnect : public TSQLPhysicalConnect {
public:
    explicit TNotingServerConnect(QString* Seen)
        : FSeen(Seen)
    {
    }
    bool OpenConnection(TBaseConnection*) override
    {
        *FSeen = UseServerSideCursor() ? QStringLiteral("server cursor") : QStringLiteral("client cursor");
        return true;
    }
    bool CloseConnection() override { return true; }
    bool GetIsSupported() override { return true; }

private:
    QString* FSeen;
};

class TNotingFactory : public run_test::TFakeFactory {
public:
    QString Seen;   // written by the worker, read once it is done

    std::unique_ptr<TBasePhysicalConnect> CreatePhysicalConnect(const TBaseConnection& Connection) override
    {
        // SQL Server connections get the cursor-noting class, because the cursor choice is read
        // through TSQLPhysicalConnect.
        if (Connection.ConnectType() == TConnectType::ctSQLServer)
            return std::make_unique<TNotingServerConnect>(&Seen);
        return std::make_unique<TNotingConnect>(&Seen);
    }
};

// A side's server and the switch of the system settings it takes.
struct TSwitchCase {
    const char* Name;
    std::function<std::unique_ptr<TBaseConnection>()> Connection;
    std::function<void(TSystemSettings&)> Set;
    QString Seen;
};

class ConnectSwitchTest : public ::testing::TestWithParam<TSwitchCase> {
protected:
    // The settings object lives on the test's stack, so the global pointer is cleared before it
    // goes.
    ~ConnectSwitchTest() override { SetGlobalSystemSettings(nullptr); }
};

TEST_P(ConnectSwitchTest, TheSideTakesTheSettingsSwitchBeforeItOpens)
{
    TSystemSettings Settings;
    GetParam().Set(Settings);
    SetGlobalSystemSettings(&Settings);
    auto Factory = std::make_shared<TNotingFactory>();
    // Replaces the worker's job with a bare OpenSide call, so the command does nothing but open
    // the side.
    Factory->Work = [](TLoadThread& Worker) { return TWorkerFactory::OpenSide(Worker, false); };
    TControlUnit Control(nullptr, Factory);
    run_test::TRecordingReceiver Receiver;
    TProjectListItem Item;
    const std::unique_ptr<TBaseConnection> Connection = GetParam().Connection();
    Connection->SetServerName(QStringLiteral("db.example"));
    ASSERT_TRUE(Control.Command(taTestConnect, &Item, {MakeEventRec(etiConnect, QStringLiteral("OnConnect"))},
        nullptr, &Receiver, Connection.get()));
    // Seen is written on the worker thread and read only once the wait has returned.
    ASSERT_TRUE(run_test::WaitForWorker(Control.LoaderThread()));
    EXPECT_EQ(Factory->Seen, GetParam().Seen);
    const auto Calls = Receiver.CallsOf(QStringLiteral("OnConnect"));
    ASSERT_EQ(Calls.size(), 1u);
    // Argument 1 of OnConnect is the connect status.
    EXPECT_EQ(Calls.front().Args[1], QString::number(csOK));
}

INSTANTIATE_TEST_SUITE_P(Servers, ConnectSwitchTest,
    ::testing::Values(
        TSwitchCase{"OracleSystemSchemas", [] { return std::make_unique<TOracleConnection>(); },
            [](TSystemSettings& S) { S.OracleSettings()->SystemSchemaFilter = QStringLiteral("SYS,AUDSYS"); },
            QStringLiteral("SYS,AUDSYS")},
        TSwitchCase{"MySQLEmbedded", [] { return std::make_unique<TMySQLConnection>(); },
            [](TSystemSettings& S) { S.MySQLSettings()->EmbeddedMySQL = true; }, QStringLiteral("embedded")},
        TSwitchCase{"MySQLClient", [] {
                auto Made = std::make_unique<TMySQLConnection>();
                // Starts as embedded, so the expected "client" shows that the default settings
                // overwrote this flag before the open.
                Made->UseEmbedded = true;
                return Made;
            },
            [](TSystemSettings&) {}, QStringLiteral("client")},
        TSwitchCase{"SQLServerCursor", [] { return std::make_unique<TSQLConnection>(); },
            [](TSystemSettings& S) { S.ServerSide = true; }, QStringLiteral("server cursor")}),
    [](const ::testing::TestParamInfo<TSwitchCase>& Info) { return std::string(Info.param.Name); });

} // namespace worker_factory_test

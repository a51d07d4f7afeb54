#include "app/run/control_unit.h"

#include "app/run/load_thread.h"
#include "mariadb_test_database.h"
#include "project/project_list_item.h"
#include "project/server_connections.h"
#include "run_test_support.h"

#include <gtest/gtest.h>

namespace run_mariadb_test {

using run_test::TRecordingReceiver;
using run_test::WaitForWorker;

// Schema loads of the real MySQL loader on the test server, run by the run
// control on its workers.
class RunMariaDbTest : public sqlqrx::test::MariaDbSuite {
protected:
    static void SetUpTestSuite()
    {
        MariaDbSuite::SetUpTestSuite();
        try {
            for (int I = 0; I < 12; ++I)
                Exec(QStringLiteral("CREATE TABLE t%1 (id INT PRIMARY KEY, name VARCHAR(20))").arg(I));
        } catch (const std::runtime_error&) {
            // SetUp reports the missing database.
        }
    }

    void SetUp() override
    {
        MariaDbSuite::SetUp();
        Connection.SetServerName(Db().Server().Host);
        Connection.Port = Db().Server().Port;
        Connection.SetUserName(Db().Server().User);
        Connection.Password = Db().Server().Password;
        Connection.SetDatabase(Db().Name());
        Connection.ConnectionTimeOut = 10;
        Item.ID = 3;
    }

    TLoadThread* LoadSchema()
    {
        EXPECT_TRUE(Control.Command(taLoadSchema, &Item,
            {MakeEventRec(etiLoadMessage, QStringLiteral("OnLoadMessage")),
                MakeEventRec(etiLoadSchema, QStringLiteral("OnLoadComplete"))},
            nullptr, &Receiver, &Connection));
        return Control.LoaderThread();
    }

    TRecordingReceiver Receiver;
    TMySQLConnection Connection;
    TProjectListItem Item;
    TControlUnit Control;
};

TEST_F(RunMariaDbTest, SchemaLoadHandsTheSchemaBackByName)
{
    TLoadThread* Worker = LoadSchema();
    ASSERT_TRUE(WaitForWorker(Worker));
    const auto Calls = Receiver.CallsOf(QStringLiteral("OnLoadComplete"));
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_EQ(Calls.front().Args[1], QStringLiteral("TMySQLSchema")) << Calls.front().Args[4].toStdString();
    EXPECT_EQ(Calls.front().Args[3], QString::number(rsOK));
    EXPECT_EQ(Receiver.Taken.size(), 1u);
    EXPECT_FALSE(Receiver.CallsOf(QStringLiteral("OnLoadMessage")).empty());
}

TEST_F(RunMariaDbTest, StopDuringTheLoadEndsTheWorkerWithoutASchema)
{
    TLoadThread* Worker = nullptr;
    // Asked from inside the first progress report, so the load is running.
    Receiver.DuringLoadMessage = [&] {
        if (Worker) {
            Worker->StopLoad();
            Worker->StopDataLoad();
        }
    };
    Worker = LoadSchema();
    ASSERT_TRUE(run_test::ProcessUntil([this] { return !Receiver.CallsOf(QStringLiteral("OnLoadMessage")).empty(); }));
    // The stop was asked; the kill's bounded wait sees the worker end.
    EXPECT_TRUE(Control.KillThread(Worker, false));
    EXPECT_TRUE(Worker->WorkDone());
    for (const auto& Call : Receiver.CallsOf(QStringLiteral("OnLoadComplete"))) {
        EXPECT_EQ(Call.Args[1], QStringLiteral("null"));
        EXPECT_EQ(Call.Args[3], QString::number(rsError));
    }
    EXPECT_TRUE(Receiver.Taken.empty());
}

} // namespace run_mariadb_test

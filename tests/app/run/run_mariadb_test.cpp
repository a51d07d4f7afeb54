/*
 * Runs the run control's commands against the MariaDB test server: a schema load, a stop during a
 * load, a connection test, database and server-default lists, schema names and data statements.
 * Each command starts through TControlUnit::Command with a recording receiver and is then waited
 * for on the main thread's event loop. Suite setup creates tables t0 to t11 once, so that loads
 * and filters have objects to find. A last test checks that a filter handed to the server during a
 * load keeps the same tables as ApplyObjectFilter run on an unfiltered load.
 */
#include "app/run/control_unit.h"

#include "app/run/load_thread.h"
#include "app/run/object_load_filter.h"
#include "load/oracle_mysql/mysql_load.h"
#include "load/oracle_mysql/mysql_physical_connect.h"
#include "model/base_list.h"
#include "model/base_object.h"
#include "model/base_schema.h"
#include "mariadb_mysql_load.h"
#include "project/project_list_item.h"
#include "project/server_connections.h"
#include "run_test_support.h"

#include <QSqlQuery>
#include <QVariant>

#include <gtest/gtest.h>

namespace run_mariadb_test {

using run_test::TRecordingReceiver;
using run_test::WaitForWorker;

// Schema loads of the real MySQL loader on the test server, run by the run
// control on its workers.
class RunMariaDbTest : public sqlqrx::test::MariaDbSuite {
protected:
    // Runs once for the whole suite, so the twelve tables are shared by every test here.
    static void SetUpTestSuite()
    {
        MariaDbSuite::SetUpTestSuite();
        try {
            // Twelve tables give names t0 to t11, so t1 shares its prefix with t10 and t11, which
            // the filter test relies on.
            for (int I = 0; I < 12; ++I)
                Exec(QStringLiteral("CREATE TABLE t%1 (id INT PRIMARY KEY, name VARCHAR(20))").arg(I));
        } catch (const std::runtime_error&) {
            // SetUp reports the missing database.
        }
    }

    void SetUp() override
    {
        MariaDbSuite::SetUp();
        // Each test points its own connection settings at the suite's database before issuing any
        // command.
        sqlqrx::test::PointAtMariaDb(Connection, Db());
        Item.ID = 3;
    }

    // Maps the progress event to OnLoadMessage and the schema event to OnLoadComplete by method
    // name, then returns the worker that Command started.
    TLoadThread* LoadSchema()
    {
        EXPECT_TRUE(Control.Command(taLoadSchema, &Item,
            {MakeEventRec(etiLoadMessage, QStringLiteral("OnLoadMessage")),
                MakeEventRec(etiLoadSchema, QStringLiteral("OnLoadComplete"))},
            nullptr, &Receiver, &Connection));
        // Returned without waiting, so a test can still reach the worker while it runs.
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
    // OnLoadComplete records the item ID, the handed item's class name, side, status, message and
    // error state; Args[1] is the class and Args[4] the message shown on failure.
    EXPECT_EQ(Calls.front().Args[1], QStringLiteral("TMySQLSchema")) << Calls.front().Args[4].toStdString();
    EXPECT_EQ(Calls.front().Args[3], QString::number(rsOK));
    // The receiver takes the schema only for rsOK, so exactly one object changed owner.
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
    // Keeps the event loop running until the first progress message is recorded; the stop is asked
    // during that same call.
    ASSERT_TRUE(run_test::ProcessUntil([this] { return !Receiver.CallsOf(QStringLiteral("OnLoadMessage")).empty(); }));
    // The stop was asked; the kill's bounded wait sees the worker end.
    EXPECT_TRUE(Control.KillThread(Worker, false));
    EXPECT_TRUE(Worker->WorkDone());
    // Zero completions also pass; any completion that does arrive must carry no schema and
    // rsError.
    for (const auto& Call : Receiver.CallsOf(QStringLiteral("OnLoadComplete"))) {
        EXPECT_EQ(Call.Args[1], QStringLiteral("null"));
        EXPECT_EQ(Call.Args[3], QString::number(rsError));
    }
    EXPECT_TRUE(Receiver.Taken.empty());
}

// The commands of a side on the test server, each run by the run control's
// worker and reported to the receiver.
class RunMariaDbCommandTest : public RunMariaDbTest {
protected:
    // Like LoadSchema, but with a chosen action, event kind and callback name, and it waits for
    // the worker; a failed wait is recorded, yet the worker is still returned.
    TLoadThread* Run(TCUAction Action, TEventTypeItem Kind, const char* Method)
    {
        EXPECT_TRUE(Control.Command(Action, &Item,
            {MakeEventRec(etiLoadMessage, QStringLiteral("OnLoadMessage")),
                MakeEventRec(Kind, QString::fromLatin1(Method))},
            nullptr, &Receiver, &Connection));
        TLoadThread* Worker = Control.LoaderThread();
        EXPECT_TRUE(WaitForWorker(Worker));
        return Worker;
    }

    // The message text (Args[3]) of each recorded progress call, in arrival order.
    QStringList Progress() const
    {
        QStringList Texts;
        for (const auto& Call : Receiver.CallsOf(QStringLiteral("OnLoadMessage")))
            Texts.append(Call.Args[3]);
        return Texts;
    }

    // Status enums are recorded as decimal texts, so expected values are turned into the same
    // form.
    static QString Num(int Value) { return QString::number(Value); }
};

TEST_F(RunMariaDbCommandTest, TestConnectReportsConnectingThenConnected)
{
    Run(taTestConnect, etiConnect, "OnConnect");
    const auto Calls = Receiver.CallsOf(QStringLiteral("OnConnect"));
    ASSERT_EQ(Calls.size(), 1u);
    // OnConnect records applier name, status and message, so Args[2] explains a failed status.
    EXPECT_EQ(Calls.front().Args[1], Num(csOK)) << Calls.front().Args[2].toStdString();
    const QString Host = Connection.ServerName();
    // Exactly two progress messages, in this order, each naming the host.
    EXPECT_EQ(Progress(), (QStringList{QStringLiteral("Connecting to ") + Host, QStringLiteral("Connected to ") + Host}));
}

TEST_F(RunMariaDbCommandTest, AWrongPasswordGivesTheServersTextWithoutThePassword)
{
    // A distinctive tail lets the check below find any echo of the password in the error text.
    Connection.Password = QStringLiteral("not-the-password-4711");
    Run(taTestConnect, etiConnect, "OnConnect");
    const auto Calls = Receiver.CallsOf(QStringLiteral("OnConnect"));
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_EQ(Calls.front().Args[1], Num(csError));
    EXPECT_FALSE(Calls.front().Args[2].isEmpty());
    EXPECT_FALSE(Calls.front().Args[2].contains(QStringLiteral("4711")));
    // Never connected: only the attempt is reported.
    EXPECT_EQ(Progress(), QStringList{QStringLiteral("Connecting to ") + Connection.ServerName()});
}

TEST_F(RunMariaDbCommandTest, DatabaseListNamesTheDatabase)
{
    Run(taLoadDatabases, etiDBList, "OnList");
    const auto Calls = Receiver.CallsOf(QStringLiteral("OnList"));
    ASSERT_EQ(Calls.size(), 1u);
    // OnList records applier, list and status: the status is Args[2] and the list text is Args[1].
    EXPECT_EQ(Calls.front().Args[2], Num(csOK)) << Calls.front().Args[1].toStdString();
    EXPECT_TRUE(Calls.front().Args[1].contains(Db().Name())) << Calls.front().Args[1].toStdString();
}

TEST_F(RunMariaDbCommandTest, ServerDefaultsGiveCharacterSetsAndCollations)
{
    Run(taServerDefaults, etiServerDefaults, "OnList");
    const auto Calls = Receiver.CallsOf(QStringLiteral("OnList"));
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_EQ(Calls.front().Args[2], Num(csOK)) << Calls.front().Args[1].toStdString();
    // The reply holds two sections split at a carriage return; each section must mention a utf8
    // entry.
    const QStringList Parts = Calls.front().Args[1].split(u'\r');
    ASSERT_EQ(Parts.size(), 2);
    EXPECT_TRUE(Parts[0].contains(QStringLiteral("utf8"))) << Parts[0].toStdString();
    EXPECT_TRUE(Parts[1].contains(QStringLiteral("utf8"))) << Parts[1].toStdString();
}

TEST_F(RunMariaDbCommandTest, SchemaNamesListTheBoundDatabase)
{
    Run(taLoadSchemaNames, etiSchemaList, "OnLoadComplete");
    const auto Calls = Receiver.CallsOf(QStringLiteral("OnLoadComplete"));
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_EQ(Calls.front().Args[3], Num(rsOK)) << Calls.front().Args[4].toStdString();
}

TEST_F(RunMariaDbCommandTest, AFailingStatementArrivesAsAnError)
{
    // The statement the data command runs names a table that does not exist.
    Connection.FObjectQuery = QStringLiteral("SELECT * FROM no_such_table_here");
    Run(taLoadData, etiLoadData, "OnData");
    const auto Calls = Receiver.CallsOf(QStringLiteral("OnData"));
    ASSERT_FALSE(Calls.empty());
    bool SawError = false;
    for (const auto& Call : Calls)
        SawError = SawError || Call.Args[2] == Num(dsError);
    EXPECT_TRUE(SawError);
}

TEST_F(RunMariaDbCommandTest, ARefusedConnectRunsNothingAndSaysWhy)
{
    Connection.Password = QStringLiteral("not-the-password");
    // A statement with a visible effect: if it ran despite the refused login, the table would
    // exist afterwards.
    Connection.FObjectQuery = QStringLiteral("CREATE TABLE must_not_exist (id INT)");
    Run(taLoadData, etiLoadData, "OnData");
    const auto Calls = Receiver.CallsOf(QStringLiteral("OnData"));
    // Exactly two calls: the error that carries the server's text, then the end.
    ASSERT_EQ(Calls.size(), 2u);
    EXPECT_EQ(Calls[0].Args[2], Num(dsError));
    EXPECT_FALSE(Calls[0].Args[1].isEmpty());
    EXPECT_EQ(Calls[1].Args[2], Num(dsDone));
    // Checks through the suite's own connection, not the refused settings.
    QSqlQuery Count(Database());
    ASSERT_TRUE(Count.exec(QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = "
                                          "DATABASE() AND TABLE_NAME = 'must_not_exist'")));
    ASSERT_TRUE(Count.next());
    EXPECT_EQ(Count.value(0).toInt(), 0);
}

// The live names of Tables after loading the test database with Filter
// handed to the server, or (Filter empty) unfiltered.
QStringList LiveTableNames(TMySQLConnection& Settings, const QString& Filter, std::unique_ptr<TSchema>& Loaded)
{
    // Loads through TMySQLLoad directly rather than through the run control. Loaded receives the
    // schema so the caller keeps it; the returned names are copies.
    TMySQLPhysicalConnect Connect;
    Connect.SetConnection(&Settings);
    Connect.SetObjFilter(Filter);
    TMySQLLoad Load(&Connect);
    EXPECT_TRUE(Load.LoadSchema()) << Load.ErrorMsg().toStdString();
    Loaded = Load.TakeSchema();
    QStringList Names;
    // A failed cast leaves Names empty, because the loop condition also tests Schema.
    auto* Schema = dynamic_cast<TBaseSchema*>(Loaded.get());
    for (int I = 0; Schema && I < Schema->Tables()->Count(); ++I)
        Names.append(Schema->Tables()->ItemAs<TBaseObject>(I)->Name());
    // Sorted so that comparisons do not depend on load order.
    Names.sort();
    return Names;
}

TEST_F(RunMariaDbCommandTest, TheSameFilterKeepsTheSameObjectsLiveAndInMemory)
{
    // Whatever its syntax, the expectations below require this filter to keep t1 and to drop t10
    // and t2.
    const QString Filter = QStringLiteral("t1_, <table>t2%,{view}");
    std::unique_ptr<TSchema> Filtered;
    const QStringList Live = LiveTableNames(Connection, Filter, Filtered);
    std::unique_ptr<TSchema> Whole;
    // Unfiltered load; only the schema left in Whole is used, and the name list is ignored.
    LiveTableNames(Connection, QString(), Whole);
    ASSERT_NE(Whole, nullptr);
    // Filters in memory the same schema the server returned whole.
    ApplyObjectFilter(*Whole, Filter);
    QStringList InMemory;
    auto* Schema = dynamic_cast<TBaseSchema*>(Whole.get());
    for (int I = 0; I < Schema->Tables()->Count(); ++I)
        InMemory.append(Schema->Tables()->ItemAs<TBaseObject>(I)->Name());
    InMemory.sort();
    // Both lists are sorted, so equality means both paths keep the same set of table names.
    EXPECT_EQ(InMemory, Live);
    EXPECT_FALSE(Live.contains(QStringLiteral("t10")));
    EXPECT_FALSE(Live.contains(QStringLiteral("t2")));
    EXPECT_TRUE(Live.contains(QStringLiteral("t1")));
}

} // namespace run_mariadb_test

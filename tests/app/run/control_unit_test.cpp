/*
 * Tests TControlUnit, which runs commands on TLoadThread workers and hands their results back to a
 * receiver on the main thread. Each test sets Factory->Work, the function a worker runs, then
 * calls Command with event records naming the receiver methods to call. It waits for the worker
 * and checks the calls that TRecordingReceiver wrote down as text arguments. Further tests cover
 * pausing a data comparison, stopping queries, batched select rows, two-connection project runs,
 * shutdown, deleted receivers, Oracle probing, the global service hooks and connection validation.
 */
#include "app/run/control_unit.h"

#include "app/run/load_thread.h"
#include "core/persistent.h"
#include "core/qstring_printer.h"
#include "load/sqlserver/load.h"
#include "model/data_rows.h"
#include "model/mysql/mysql_schema.h"
#include "project/dc_tables.h"
#include "project/map_list.h"
#include "project/project.h"
#include "project/project_list_item.h"
#include "project/server_connections.h"
#include "run_test_support.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <numeric>
#include <optional>
#include <set>
#include <thread>

namespace control_unit_test {

using run_test::ProcessUntil;
using run_test::TBatchRecordingReceiver;
using run_test::TFakeFactory;
using run_test::TGate;
using run_test::TRecordingReceiver;
using run_test::WaitForWorker;

// The recording receiver writes every argument as text, so enum values are compared as their
// decimal strings.
QString Num(int Value)
{
    return QString::number(Value);
}

class ControlUnitTest : public ::testing::Test {
protected:
    // The applier's object name comes back as the first argument of connect and list callbacks,
    // and the item's ID 7 as the first of load callbacks.
    ControlUnitTest()
    {
        Applier.setObjectName(QStringLiteral("applier"));
        Connection.SetServerName(QStringLiteral("db.example"));
        Connection.SetUserName(QStringLiteral("reader"));
        Connection.SetDatabase(QStringLiteral("shop"));
        Item.ID = 7;
    }

    // Starts a plain command reporting to Receiver; the worker started.
    TLoadThread* Start(TCUAction Action, const QList<TEventRec>& Events)
    {
        // EXPECT rather than ASSERT because a fatal assertion cannot return a value; the tests use
        // LoaderThread, read right after Command, as this command's worker.
        EXPECT_TRUE(Control->Command(Action, &Item, Events, &Applier, &Receiver, &Connection));
        return Control->LoaderThread();
    }

    static QList<TEventRec> One(TEventTypeItem Kind, const char* Method)
    {
        return {MakeEventRec(Kind, QString::fromLatin1(Method))};
    }

    TRecordingReceiver Receiver;
    QObject Applier;
    TMySQLConnection Connection;
    TProjectListItem Item;
    ManualTickClock Clock;
    std::shared_ptr<TFakeFactory> Factory = std::make_shared<TFakeFactory>();
    // Declared last, so the control unit and its workers are destroyed before the factory, clock,
    // item, connection, applier and receiver it was given.
    std::unique_ptr<TControlUnit> Control = std::make_unique<TControlUnit>(nullptr, Factory, &Clock);
};

// One callback kind: the command that serves it, the fake work, and the
// arguments its method receives, as the recording receiver writes them.
struct TKindCase {
    // Work returns 1 for success and 0 for failure, matching the Ok and Failed results below; a
    // null Work appears where a fatal failure with no result object is expected.
    const char* Name;
    TEventTypeItem Kind;
    TCUAction Action;
    const char* Method;
    std::function<int(TLoadThread&)> Work;
    QStringList Expected;
};

class CallbackKindTest : public ControlUnitTest, public ::testing::WithParamInterface<TKindCase> {};

TEST_P(CallbackKindTest, HandsTheKindsArgumentsInOrder)
{
    const TKindCase& Case = GetParam();
    Factory->Work = Case.Work;
    TLoadThread* Worker = Start(Case.Action, One(Case.Kind, Case.Method));
    ASSERT_TRUE(WaitForWorker(Worker));
    const auto Calls = Receiver.CallsOf(QString::fromLatin1(Case.Method));
    // Exactly one call: the record is neither dropped nor served twice.
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_EQ(Calls.front().Args, Case.Expected);
}

const QString NoText;
const QString Source = Num(csiSource);
const QString Ok = Num(rsOK);
const QString Failed = Num(rsError);

// OnLoadComplete arguments run: item ID, class name of the handed object or "null", the side
// (Source for one connection), result status, error text, severity.
INSTANTIATE_TEST_SUITE_P(Kinds, CallbackKindTest,
    ::testing::Values(
        TKindCase{"Connect", etiConnect, taTestConnect, "OnConnect",
            [](TLoadThread& W) {
                // Connect passes the worker's status and the error message set on it.
                W.LastConnectStatus = csError;
                W.SetErrorMsg(QStringLiteral("refused"));
                return 0;
            },
            {QStringLiteral("applier"), Num(csError), QStringLiteral("refused")}},
        TKindCase{"DatabaseList", etiDBList, taLoadDatabases, "OnList",
            [](TLoadThread& W) {
                // The database, server and defaults lists all reach OnList, each taken from its
                // own worker field.
                W.DatabaseList = QStringLiteral("shop,stock");
                W.LastConnectStatus = csOK;
                return 1;
            },
            {QStringLiteral("applier"), QStringLiteral("shop,stock"), Num(csOK)}},
        TKindCase{"ServerList", etiServerList, taLoadServers, "OnList",
            [](TLoadThread& W) {
                W.ServerList = QStringLiteral("east");
                W.LastConnectStatus = csOK;
                return 1;
            },
            {QStringLiteral("applier"), QStringLiteral("east"), Num(csOK)}},
        TKindCase{"ServerDefaults", etiServerDefaults, taServerDefaults, "OnList",
            [](TLoadThread& W) {
                W.Defaults = QStringLiteral("/data");
                W.LastConnectStatus = csOK;
                return 1;
            },
            {QStringLiteral("applier"), QStringLiteral("/data"), Num(csOK)}},
        TKindCase{"SchemaList", etiSchemaList, taLoadSchemaNames, "OnLoadComplete",
            [](TLoadThread& W) {
                // A schema name list travels in DatabaseList and is handed as a TStringList.
                W.DatabaseList = QStringLiteral("dbo,sales");
                W.LastConnectStatus = csOK;
                return 1;
            },
            {Num(7), QStringLiteral("TStringList"), Source, Ok, NoText, Num(esNone)}},
        TKindCase{"LoadedSchema", etiLoadSchema, taLoadSchema, "OnLoadComplete",
            [](TLoadThread& W) {
                // The schema set on the worker's loader becomes the handed object.
                W.SetLoad(std::make_unique<TLoad>(W.PhysicalConnect()))->SetSchema(std::make_unique<TMySQLSchema>());
                return 1;
            },
            {Num(7), QStringLiteral("TMySQLSchema"), Source, Ok, NoText, Num(esNone)}},
        TKindCase{"FailedSchema", etiLoadSchema, taLoadSchema, "OnLoadComplete",
            [](TLoadThread& W) {
                // Returning 0 after the same setup withholds the schema: the object is null, the
                // status an error, the severity fatal, and the worker's message is the text.
                W.SetLoad(std::make_unique<TLoad>(W.PhysicalConnect()))->SetSchema(std::make_unique<TMySQLSchema>());
                W.SetErrorMsg(QStringLiteral("lost"));
                return 0;
            },
            {Num(7), QStringLiteral("null"), Source, Failed, QStringLiteral("lost"), Num(esFatal)}},
        TKindCase{"ComplexDepend", etiComplexDepend, taComplexDepend, "OnLoadComplete", nullptr,
            {Num(7), QStringLiteral("null"), Source, Failed, NoText, Num(esFatal)}},
        TKindCase{"LoadMessage", etiLoadMessage, taLoadSchema, "OnLoadMessage",
            [](TLoadThread& W) {
                // Progress reaches OnLoadMessage as item, side, status, text, then the two counts.
                W.LoadProgress()(QStringLiteral("Loading Tables"), 3, 9, rsProgress);
                return 1;
            },
            {Num(7), Source, Num(rsProgress), QStringLiteral("Loading Tables"), Num(3), Num(9)}},
        TKindCase{"DataMessage", etiLoadDataMsg, taDataRunProject, "OnDataMsg",
            [](TLoadThread& W) {
                QString Msg = QStringLiteral("Comparing");
                TDataStatus Status = dsRow;
                // Message and status are passed as variables since the receiver may answer through
                // them; the call records message, counts, status, the two trailing values and a
                // final 0.
                W.CompareProgress()(Msg, 2, 5, Status, 0, 7);
                return 1;
            },
            {QStringLiteral("Comparing"), Num(2), Num(5), Num(dsRow), Num(0), Num(7), Num(0)}},
        TKindCase{"ErrorNotice", etiLoadData, taLoadData, "OnData",
            [](TLoadThread& W) {
                // Relays are attached before the connection reports; the error row carries its
                // text in the first two arguments, then status and row number.
                W.AttachDataRelays(*W.PhysicalConnect());
                TDataStatus Status = dsError;
                W.PhysicalConnect()->SetExecRow(QStringLiteral("boom"), 1, 4, Status);
                return 0;
            },
            {QStringLiteral("boom"), QStringLiteral("boom"), Num(dsError), Num(4)}},
        TKindCase{"ProjectData", etiLoadProjectData, taDataRunProject, "OnProjectData",
            [](TLoadThread& W) {
                // A data comparison handed back arrives as a TBaseList followed by two null
                // objects.
                W.SetDataCompare(std::make_unique<TBaseDCEngine>());
                return 1;
            },
            {Num(7), QStringLiteral("TBaseList"), QStringLiteral("null"), QStringLiteral("null"), Source, Ok, NoText,
                Num(esNone)}},
        TKindCase{"DataScriptWithoutWriter", etiGenDataScript, taGenDataScript, "OnLoadComplete", nullptr,
            {Num(7), QStringLiteral("null"), Source, Failed, NoText, Num(esFatal)}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(ControlUnitTest, UnknownMethodIsSkippedAndTheNextRecordServed)
{
    // The record with an unknown method name is skipped, not fatal: the following record still
    // gets its call.
    TLoadThread* Worker = Start(taTestConnect,
        {MakeEventRec(etiConnect, QStringLiteral("NoSuchMethod")), MakeEventRec(etiConnect, QStringLiteral("OnConnect"))});
    ASSERT_TRUE(WaitForWorker(Worker));
    EXPECT_EQ(Receiver.CallsOf(QStringLiteral("OnConnect")).size(), 1u);
}

TEST_F(ControlUnitTest, TerminatedWorkerHandsNothingBack)
{
    TGate Gate;
    Factory->Work = [&Gate](TLoadThread& W) {
        QString Msg = QStringLiteral("working");
        W.LoadProgress()(Msg, 1, 2, rsProgress);
        Gate.Wait(W);
        return 1;
    };
    // The receiver forgets itself during the first progress message; the gate is never opened
    // here, and the completion must not reach the receiver, leaving one recorded call.
    Receiver.DuringLoadMessage = [this] { Control->ForgetCaller(&Receiver); };
    TLoadThread* Worker = Start(taLoadSchema,
        {MakeEventRec(etiLoadMessage, QStringLiteral("OnLoadMessage")),
            MakeEventRec(etiLoadSchema, QStringLiteral("OnLoadComplete"))});
    ASSERT_TRUE(WaitForWorker(Worker));
    EXPECT_EQ(Receiver.Calls.size(), 1u);
    EXPECT_TRUE(Receiver.CallsOf(QStringLiteral("OnLoadComplete")).empty());
}

TEST_F(ControlUnitTest, PassingAlertsStayWithTheWorker)
{
    Factory->Work = [](TLoadThread& W) {
        // An esBad alert on a successful load makes the alert list the handed object, with
        // severity esPassingAlerts.
        W.SetLoad(std::make_unique<TLoad>(W.PhysicalConnect()))
            ->AddAlert(QStringLiteral("no tables"), esBad, QStringLiteral("shop"));
        return 1;
    };
    TLoadThread* Worker = Start(taLoadSchema, One(etiLoadSchema, "OnLoadComplete"));
    ASSERT_TRUE(WaitForWorker(Worker));
    const auto Calls = Receiver.CallsOf(QStringLiteral("OnLoadComplete"));
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_EQ(Calls.front().Args[1], QStringLiteral("TAlertList"));
    EXPECT_EQ(Calls.front().Args[5], Num(esPassingAlerts));
    // Nothing entered the receiver's Taken list, so the alert list stays with the worker.
    EXPECT_TRUE(Receiver.Taken.empty());
    // Freed with the worker; LeakSanitizer and AddressSanitizer watch both.
    Control->CleanUpThreads();
    // CleanUpThreads drops finished workers from the load list.
    EXPECT_TRUE(Control->LoadList().empty());
}

// A data comparison of three tables whose middle one's name holds a comma
// and a colon; the receiver pauses it, skips that table in the pause and
// carries on.
class PauseTest : public ControlUnitTest {
protected:
    PauseTest()
    {
        // The middle name holds a comma and a colon, the separators of ActiveTables'
        // "state:owner.table" entries joined by commas; the expected text shows they pass through
        // unchanged.
        for (const char* Name : {"A", "a, b:c", "D"}) {
            TDCTable* Table = Tables.Add();
            Table->SrcOwner = Table->TgtOwner = QStringLiteral("dbo");
            Table->SrcTable = Table->TgtTable = QString::fromUtf8(Name);
            Table->SetSelected(true);
        }
        Factory->Work = [this](TLoadThread& W) {
            TBaseDCEngine* Engine = W.SetDataCompare(std::make_unique<TBaseDCEngine>());
            Engine->SetMappedTables(&Tables);
            QString Msg = QStringLiteral("Comparing A");
            TDataStatus Status = dsRow;
            // The worker reports one row of progress; FinalStatus then keeps whatever status
            // OnProcess left once any pause ended.
            Engine->OnProcess(Msg, 1, 3, Status, 0, 7);
            FinalStatus = Status;
            TablesAfter = Engine->ActiveTables();
            return 1;
        };
    }

    TDC_Tables Tables;
    // Written by the worker, read once its work is done.
    TDataStatus FinalStatus = dsRow;
    QString TablesAfter;
    std::vector<int> Statuses;
    QStringList ListedTables;
};

TEST_F(PauseTest, PausedComparisonWaitsForRestartAndAppliesTheSkips)
{
    // Answering dsRow with dsBreak asks for a pause; the receiver then gets dsBreakList with the
    // tables, and later dsBreakInfo, where it marks tables and answers dsExecute to go on.
    Receiver.AnswerDataMsg = [this](QString&, TDataStatus& Status, TBreakTables& Answer) {
        Statuses.push_back(Status);
        if (Status == dsRow) {
            Status = dsBreak;
        } else if (Status == dsBreakList) {
            for (const TBreakTable& Entry : Answer)
                ListedTables << Entry.Table;
            // RestartThread is posted to the event loop rather than called here, so it runs after
            // this answer has returned to the waiting worker.
            QTimer::singleShot(0, [this] { Control->RestartThread(); });
        } else if (Status == dsBreakInfo) {
            for (TBreakTable& Entry : Answer) {
                // State 3 is set only on the middle table; the expected text shows 3 beside it and
                // 0 beside the others.
                if (Entry.Table == QStringLiteral("a, b:c"))
                    Entry.State = 3;
            }
            Status = dsExecute;
        }
    };
    TLoadThread* Worker = Start(taDataRunProject, One(etiLoadDataMsg, "OnDataMsg"));
    ASSERT_TRUE(WaitForWorker(Worker));
    EXPECT_EQ(Statuses, (std::vector<int>{dsRow, dsBreakList, dsBreakInfo}));
    EXPECT_EQ(ListedTables, (QStringList{QStringLiteral("A"), QStringLiteral("a, b:c"), QStringLiteral("D")}));
    EXPECT_EQ(FinalStatus, dsExecute);
    EXPECT_EQ(TablesAfter, QStringLiteral("0:dbo.A,3:dbo.a, b:c,0:dbo.D"));
}

TEST_F(PauseTest, StoppingAPausedWorkerEndsIt)
{
    bool Listed = false;
    Receiver.AnswerDataMsg = [&Listed](QString&, TDataStatus& Status, TBreakTables&) {
        if (Status == dsRow)
            Status = dsBreak;
        Listed = Listed || Status == dsBreakList;
    };
    TLoadThread* Worker = Start(taDataRunProject, One(etiLoadDataMsg, "OnDataMsg"));
    // Waits until the pause list has arrived, so the worker is sitting in its pause when it is
    // killed.
    ASSERT_TRUE(ProcessUntil([&Listed] { return Listed; }));
    // A kill without force still ends a paused worker: it is done when KillThread returns, leaves
    // dsPleaseStop and marks no table.
    EXPECT_TRUE(Control->KillThread(Worker, false));
    EXPECT_TRUE(Worker->WorkDone());
    EXPECT_EQ(FinalStatus, dsPleaseStop);
    EXPECT_EQ(TablesAfter, QStringLiteral("0:dbo.A,0:dbo.a, b:c,0:dbo.D"));
}

TEST_F(ControlUnitTest, StopDataWithoutARunningQueryStartsAWorkerThatOnlyReports)
{
    // With no query running for the item, taStopData still starts a worker, but the factory runs
    // no command and only OnConnect is called.
    TLoadThread* Worker = Start(taStopData, One(etiConnect, "OnConnect"));
    ASSERT_NE(Worker, nullptr);
    ASSERT_TRUE(WaitForWorker(Worker));
    EXPECT_EQ(Factory->Commands.load(), 0);
    EXPECT_EQ(Receiver.CallsOf(QStringLiteral("OnConnect")).size(), 1u);
}

TEST_F(ControlUnitTest, StopDataStopsTheItemsRunningQuery)
{
    std::atomic<bool> Stopped{false};
    Factory->Work = [&Stopped](TLoadThread& W) {
        // A query that runs until its connection is told to stop.
        while (!W.PhysicalConnect()->GetStopDataLoad())
            std::this_thread::yield();
        Stopped = true;
        return 0;
    };
    TLoadThread* Query = Start(taLoadData, One(etiLoadData, "OnData"));
    // With a query running for the same item, taStopData returns false and adds no worker; it sets
    // that query's stop flag, which ends the loop above.
    EXPECT_FALSE(Control->Command(taStopData, &Item, One(etiConnect, "OnConnect"), &Applier, &Receiver, &Connection));
    ASSERT_TRUE(WaitForWorker(Query));
    EXPECT_TRUE(Stopped.load());
    EXPECT_EQ(Control->LoadList().size(), 1u);
}

TEST_F(ControlUnitTest, ReceiverAskingToStopEndsTheQuery)
{
    std::atomic<bool> ConnectionStopped{false};
    Factory->Work = [&ConnectionStopped](TLoadThread& W) {
        TBasePhysicalConnect& Connect = *W.PhysicalConnect();
        W.AttachDataRelays(Connect);
        for (int Row = 1; Row <= 3; ++Row) {
            auto Data = std::make_unique<TRowData>();
            Data->ColData = {TColData{QStringLiteral("row %1").arg(Row)}};
            TDataStatus Status = dsRow;
            Connect.OnDataLoad(&Connect, Data.release(), Row, Status);
        }
        ConnectionStopped = Connect.GetStopDataLoad();
        return 1;
    };
    // Answering dsPleaseStop to the first row sets the connection's stop flag; the other two rows
    // are not handed on, so OnData is called once.
    Receiver.AnswerData = [](TDataStatus& Status) { Status = dsPleaseStop; };
    TLoadThread* Worker = Start(taLoadData, One(etiLoadData, "OnData"));
    ASSERT_TRUE(WaitForWorker(Worker));
    const auto Calls = Receiver.CallsOf(QStringLiteral("OnData"));
    ASSERT_EQ(Calls.size(), 1u);
    EXPECT_EQ(Calls.front().Args.front(), QStringLiteral("row 1"));
    EXPECT_TRUE(ConnectionStopped.load());
}

// A select of many rows with a notice in the middle, through the worker's
// row relays: the rows travel in batches, which must keep their order, put
// the notice where it came, and end at the row the receiver answers a stop,
// whether the receiver takes them row by row or a batch at a time.
struct TRowRelayCase {
    const char* Name;
    bool ByBatch;
};

class RowRelayTest : public ControlUnitTest, public ::testing::WithParamInterface<TRowRelayCase> {
protected:
    // Nearly three full batches, so that the worker can read a whole batch
    // ahead while the main thread holds one.
    static constexpr int RowsBeforeNotice = 3 * int(RowBatchMaxRows) - 36;
    static constexpr int RowsAfterNotice = 300;

    // The work emits numbered rows, a notice with status dsExecute, more rows, then a completion
    // without a row, recorded as "null"; each row loop checks the stop flag so an answered stop
    // ends the select.
    RowRelayTest()
    {
        Factory->Work = [this](TLoadThread& W) {
            TBasePhysicalConnect& Connect = *W.PhysicalConnect();
            W.AttachDataRelays(Connect);
            int Number = 0;
            const auto Rows = [&](int Count) {
                for (int Row = 0; Row < Count && !Connect.GetStopDataLoad(); ++Row) {
                    auto Data = std::make_unique<TRowData>();
                    Data->ColData = {TColData{QStringLiteral("row %1").arg(++Number)}};
                    TDataStatus Status = dsRow;
                    Connect.OnDataLoad(&Connect, Data.release(), Number, Status);
                    // Published after each row so the main thread can see how far the worker has
                    // read.
                    Produced = Number;
                }
            };
            Rows(RowsBeforeNotice);
            auto Notice = std::make_unique<TRowData>();
            Notice->ColData = {TColData{QStringLiteral("notice")}};
            TDataStatus NoticeStatus = dsExecute;
            Connect.OnDataLoad(&Connect, Notice.release(), Number, NoticeStatus);
            Rows(RowsAfterNotice);
            TDataStatus End = dsDone;
            Connect.OnDataComplete(&Connect, Number, End, nullptr);
            return 1;
        };
    }

    // Row-by-row cases use the fixture receiver and batch cases the batch receiver; every check
    // goes through this choice.
    TRecordingReceiver& Rows() { return GetParam().ByBatch ? BatchReceiver : Receiver; }

    TLoadThread* StartSelect()
    {
        EXPECT_TRUE(Control->Command(taLoadData, &Item, One(etiLoadData, "OnData"), &Applier, &Rows(), &Connection));
        return Control->LoaderThread();
    }

    // The first column of every call, in order.
    QStringList Received()
    {
        QStringList Texts;
        for (const auto& Call : Rows().CallsOf(QStringLiteral("OnData")))
            Texts.append(Call.Args.front());
        return Texts;
    }

    static QStringList RowTexts(int First, int Last)
    {
        QStringList Texts;
        for (int Row = First; Row <= Last; ++Row)
            Texts.append(QStringLiteral("row %1").arg(Row));
        return Texts;
    }

    TBatchRecordingReceiver BatchReceiver;
    // The rows the worker has handed to its relay so far.
    std::atomic<int> Produced{0};
};

TEST_P(RowRelayTest, RowsAndNoticeArriveInOrderAndTheRunEnds)
{
    TLoadThread* Worker = StartSelect();
    ASSERT_TRUE(WaitForWorker(Worker));
    // All rows in number order, the notice in its place between the two parts, and the empty
    // completion last.
    const QStringList Expected = RowTexts(1, RowsBeforeNotice) + QStringList{QStringLiteral("notice")}
        + RowTexts(RowsBeforeNotice + 1, RowsBeforeNotice + RowsAfterNotice) + QStringList{QStringLiteral("null")};
    EXPECT_EQ(Received(), Expected);
    EXPECT_EQ(Rows().CallsOf(QStringLiteral("OnData")).back().Args[2], Num(dsDone));
    if (GetParam().ByBatch) {
        // Every row but the first of each select part came in a batch.
        EXPECT_EQ(std::accumulate(BatchReceiver.BatchSizes.begin(), BatchReceiver.BatchSizes.end(), size_t{0}),
            size_t(RowsBeforeNotice + RowsAfterNotice - 2));
        for (const size_t Size : BatchReceiver.BatchSizes)
            EXPECT_LE(Size, RowBatchMaxRows);
    }
}

TEST_P(RowRelayTest, StopAnsweredInsideABatchEndsTheSelectAtThatRow)
{
    constexpr int StopAt = 700;
    int Seen = 0;
    // Seen counts every row the receiver answers, whether it comes in its own call or as an entry
    // of a batch.
    Rows().AnswerData = [&Seen](TDataStatus& Status) {
        if (++Seen == StopAt)
            Status = dsPleaseStop;
    };
    TLoadThread* Worker = StartSelect();
    ASSERT_TRUE(WaitForWorker(Worker));
    // No row after the stop is delivered, and the final empty call carries dsStopped.
    const QStringList Expected = RowTexts(1, StopAt) + QStringList{QStringLiteral("null")};
    EXPECT_EQ(Received(), Expected);
    EXPECT_EQ(Rows().CallsOf(QStringLiteral("OnData")).back().Args[2], Num(dsStopped));
}

INSTANTIATE_TEST_SUITE_P(Receivers, RowRelayTest,
    ::testing::Values(TRowRelayCase{"RowByRow", false}, TRowRelayCase{"ByBatch", true}),
    [](const ::testing::TestParamInfo<TRowRelayCase>& Info) { return std::string(Info.param.Name); });

// While the main thread takes a batch the worker reads on, but no further
// than the next batch: rows never pile up beyond two batches.
class RowBatchOverlapTest : public RowRelayTest {};

TEST_P(RowBatchOverlapTest, TheWorkerReadsOnWhileABatchIsTakenButOnlyOneBatchAhead)
{
    // The first row goes alone and the first batch is full at this row.
    const int Handed = 1 + int(RowBatchMaxRows);
    std::optional<int> ReadOnDuringFirstBatch;
    BatchReceiver.DuringBatch = [&] {
        if (ReadOnDuringFirstBatch)
            return;
        const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Waits, at most ten seconds, until the worker has read one batch less one row beyond the
        // held batch, which it can reach while that batch is held.
        while (Produced.load() < Handed + int(RowBatchMaxRows) - 1 && std::chrono::steady_clock::now() < Deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Had the worker run further, it would have got there by now.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Records how far past the held batch the worker got after a further 50 ms pause.
        ReadOnDuringFirstBatch = Produced.load() - Handed;
    };
    TLoadThread* Worker = StartSelect();
    ASSERT_TRUE(WaitForWorker(Worker));
    // The next batch was read while the first was held, up to the row that
    // completes it, which waits for the first batch's end.
    EXPECT_EQ(ReadOnDuringFirstBatch, int(RowBatchMaxRows) - 1);
    // Two more than the rows: the notice and the final empty call.
    EXPECT_EQ(Received().size(), RowsBeforeNotice + RowsAfterNotice + 2);
}

INSTANTIATE_TEST_SUITE_P(Receivers, RowBatchOverlapTest, ::testing::Values(TRowRelayCase{"ByBatch", true}),
    [](const ::testing::TestParamInfo<TRowRelayCase>& Info) { return std::string(Info.param.Name); });

// A schema comparison project of two connections.
class ProjectRunTest : public ControlUnitTest {
protected:
    // The project's source is a MySQL connection on database shop; GiveTarget adds a target on
    // shop_copy.
    ProjectRunTest()
    {
        Project.SetSourceType(QStringLiteral("TMySQLConnection"));
        static_cast<TMySQLConnection*>(Project.SourceConnection())->SetDatabase(QStringLiteral("shop"));
    }

    void GiveTarget()
    {
        Project.SetTargetType(QStringLiteral("TMySQLConnection"));
        static_cast<TMySQLConnection*>(Project.TargetConnection())->SetDatabase(QStringLiteral("shop_copy"));
    }

    bool Run()
    {
        // The project itself is passed as the connection, and no applier is given.
        return Control->Command(taSchemaRunProject, &Item, One(etiLoadSchema, "OnLoadComplete"), nullptr, &Receiver,
            &Project);
    }

    TSchemaCompareProject Project;
};

TEST_F(ProjectRunTest, RunWithoutTargetConnectionIsRefused)
{
    // Without a target, Command refuses before starting any worker and writes the reason to the
    // item's AlertMsg.
    Project.AdoptTargetConnection(nullptr);
    EXPECT_FALSE(Run());
    EXPECT_TRUE(Control->LoadList().empty());
    EXPECT_TRUE(Item.AlertMsg.contains(QStringLiteral("target connection")));
    EXPECT_EQ(Factory->Commands.load(), 0);
}

TEST_F(ProjectRunTest, TwoMySQLConnectionsMapTheirDatabases)
{
    GiveTarget();
    TGate Gate;
    // The gate holds both workers, so both are still in the load list while inspected.
    Factory->Work = [&Gate](TLoadThread& W) {
        Gate.Wait(W);
        return 1;
    };
    ASSERT_TRUE(Run());
    ASSERT_EQ(Control->LoadList().size(), 2u);
    // The run added a map item pairing the two databases, last in the project's map list.
    ASSERT_TRUE(Project.MapList()->Active());
    const TMapItem* Added = Project.MapList()->GetItem(Project.MapList()->Count() - 1);
    EXPECT_EQ(Added->SourceName(), QStringLiteral("shop"));
    EXPECT_EQ(Added->TargetName(), QStringLiteral("shop_copy"));
    const TLoadThread* SourceWorker = Control->LoadList()[0].get();
    const TLoadThread* TargetWorker = Control->LoadList()[1].get();
    EXPECT_FALSE(SourceWorker->IsTarget());
    EXPECT_TRUE(TargetWorker->IsTarget());
    // Only the source worker carries an active map list, with as many entries as the project's.
    EXPECT_TRUE(SourceWorker->MapList()->Active());
    EXPECT_EQ(SourceWorker->MapList()->Count(), Project.MapList()->Count());
    EXPECT_FALSE(TargetWorker->MapList()->Active());
    Gate.Open();
    EXPECT_TRUE(WaitForWorker(SourceWorker));
    EXPECT_TRUE(WaitForWorker(TargetWorker));
    EXPECT_EQ(Receiver.CallsOf(QStringLiteral("OnLoadComplete")).size(), 2u);
}

TEST_F(ControlUnitTest, TheTraceListsOfConnectionAndLoaderJoinTheWorkersAtTheEnd)
{
    Factory->Work = [](TLoadThread& W) {
        // Marker numbers are written into the connection's trace list and, below, the loader's.
        LogCheckpoint(W.PhysicalConnect()->THLog, 91001);
        TLoad* Loader = W.SetLoad(std::make_unique<TLoad>(nullptr));
        LogCheckpoint(Loader->THLog, 91002);
        // A failure ends the command on another path; the lists move all the same.
        return 0;
    };
    TLoadThread* Worker = Start(taLoadDataSchema, One(etiLoadDataSchema, "OnLoadComplete"));
    ASSERT_TRUE(WaitForWorker(Worker));
    // After the worker ends, its own THLog holds both markers even though the work returned
    // failure.
    for (const int Number : {91001, 91002})
        EXPECT_NE(std::find(Worker->THLog.begin(), Worker->THLog.end(), Number), Worker->THLog.end()) << Number;
}

TEST_F(ControlUnitTest, IdentifiersStayUniqueAfterCleanUp)
{
    std::set<int> Seen;
    for (int Round = 0; Round < 3; ++Round) {
        // Six workers over three rounds: each ThreadID is new even after CleanUpThreads emptied
        // the list, so identifiers are not handed out again.
        for (int I = 0; I < 2; ++I) {
            TLoadThread* Worker = Start(taTestConnect, One(etiConnect, "OnConnect"));
            EXPECT_TRUE(Seen.insert(Worker->ThreadID()).second);
            ASSERT_TRUE(WaitForWorker(Worker));
        }
        Control->CleanUpThreads();
        EXPECT_TRUE(Control->LoadList().empty());
    }
}

TEST_F(ControlUnitTest, KillWithoutForceLeavesAWorkerThatIsHandingBack)
{
    TLoadThread* Worker = nullptr;
    bool StillRunning = false;
    Receiver.DuringLoadComplete = [&] {
        EXPECT_TRUE(Control->KillThread(Worker, false));
        // The worker waits for this very call: a kill that waited for it
        // could not have returned yet.
        StillRunning = !Worker->WorkDone();
    };
    Worker = Start(taLoadSchema, One(etiLoadSchema, "OnLoadComplete"));
    ASSERT_TRUE(WaitForWorker(Worker));
    // StillRunning shows that the kill returned while the worker was still in its hand-back.
    EXPECT_TRUE(StillRunning);
}

TEST_F(ControlUnitTest, ShutDownEndsEveryWorker)
{
    Factory->Work = [](TLoadThread& W) {
        // Each worker spins until told to terminate, so only GoShutDown can end them.
        while (!W.Terminated())
            std::this_thread::yield();
        return 1;
    };
    std::vector<TLoadThread*> Workers;
    for (int I = 0; I < 3; ++I)
        Workers.push_back(Start(taLoadSchema, One(etiLoadSchema, "OnLoadComplete")));
    Control->GoShutDown();
    // Every worker is done once GoShutDown returns, and none reached the receiver.
    for (const TLoadThread* Worker : Workers)
        EXPECT_TRUE(Worker->WorkDone());
    EXPECT_TRUE(Receiver.Calls.empty());
}

TEST_F(ControlUnitTest, DeletedReceiverIsNeverCalled)
{
    TGate Gate;
    Factory->Work = [&Gate](TLoadThread& W) {
        Gate.Wait(W);
        W.LoadProgress()(QStringLiteral("late"), 1, 1, rsProgress);
        return 1;
    };
    auto Gone = std::make_unique<TRecordingReceiver>();
    // CallCount is shared, so it can still be read after the receiver is deleted.
    const std::shared_ptr<std::atomic<int>> Count = Gone->CallCount;
    ASSERT_TRUE(Control->Command(taLoadSchema, &Item,
        {MakeEventRec(etiLoadMessage, QStringLiteral("OnLoadMessage")),
            MakeEventRec(etiLoadSchema, QStringLiteral("OnLoadComplete"))},
        &Applier, Gone.get(), &Connection));
    TLoadThread* Worker = Control->LoaderThread();
    // Deleted while the worker waits at the gate; neither the progress message nor the completion
    // that follow may reach it.
    Gone.reset();
    Gate.Open();
    ASSERT_TRUE(WaitForWorker(Worker));
    EXPECT_EQ(Count->load(), 0);
}

TEST_F(ControlUnitTest, OracleClientIsProbedOnceOnAWorker)
{
    TOracleConnection Oracle;
    Oracle.SetServerName(QStringLiteral("ora.example"));
    // Two test connects on an Oracle connection: the client ends up loaded, probed at most once,
    // and never on the main thread.
    for (int I = 0; I < 2; ++I) {
        ASSERT_TRUE(Control->Command(taTestConnect, &Item, One(etiConnect, "OnConnect"), &Applier, &Receiver, &Oracle));
        ASSERT_TRUE(WaitForWorker(Control->LoaderThread()));
    }
    EXPECT_TRUE(OraPreLoaded());
    EXPECT_LE(Factory->OracleProbes.load(), 1);
    EXPECT_FALSE(Factory->ProbedOnMainThread.load());
}

TEST_F(ControlUnitTest, ServicesReachTheRunControlWhileItLives)
{
    // ControlUnitCommand and ControlUnitValidate are set while a control unit exists; calling the
    // first serves a command like Command does, and both are cleared when the unit is destroyed.
    ASSERT_TRUE(ControlUnitCommand);
    ASSERT_TRUE(ControlUnitValidate);
    EXPECT_TRUE(ControlUnitCommand(taTestConnect, &Item, One(etiConnect, "OnConnect"), &Applier, &Receiver, &Connection));
    ASSERT_TRUE(WaitForWorker(Control->LoaderThread()));
    EXPECT_EQ(Receiver.Calls.size(), 1u);
    Control.reset();
    EXPECT_FALSE(ControlUnitCommand);
    EXPECT_FALSE(ControlUnitValidate);
}

TEST_F(ControlUnitTest, ObjectIsFreedOnAWorkerOfItsOwn)
{
    // KillRunProject hands the object to a thread of its own, kept out of the load list, and
    // returns a guarded pointer that turns null when that thread is gone.
    const QPointer<QThread> Freer = Control->KillRunProject(std::make_unique<TMySQLSchema>());
    ASSERT_FALSE(Freer.isNull());
    EXPECT_TRUE(Control->LoadList().empty());
    // The worker frees the object and then itself; LeakSanitizer sees both.
    EXPECT_TRUE(ProcessUntil([&Freer] { return Freer.isNull(); }));
}

// An empty Error means the connection is expected to pass.
struct TValidateCase {
    const char* Name;
    std::function<std::unique_ptr<TBaseConnection>()> Make;
    QString Error;
};

class ValidateTest : public ::testing::TestWithParam<TValidateCase> {};

TEST_P(ValidateTest, NamesWhatIsMissing)
{
    const std::unique_ptr<TBaseConnection> Connection = GetParam().Make();
    // Starting from stale text shows that Validate overwrites Error, leaving it empty on success.
    QString Error = QStringLiteral("stale");
    // Validate returns true exactly when no error text is expected.
    EXPECT_EQ(TControlUnit::Validate(Connection.get(), Error), GetParam().Error.isEmpty());
    EXPECT_EQ(Error, GetParam().Error);
}

template <class T>
std::function<std::unique_ptr<TBaseConnection>()> MakeConnection(const char* Server, const char* User, int Auth = 0)
{
    return [=] {
        auto Made = std::make_unique<T>();
        Made->SetServerName(QString::fromLatin1(Server));
        Made->SetUserName(QString::fromLatin1(User));
        // if constexpr drops this call for the other connection types, so they need no
        // SetAuthType.
        if constexpr (std::is_same_v<T, TSQLConnection>)
            Made->SetAuthType(Auth);
        return Made;
    };
}

// A server name is always needed; a user name is needed for MySQL, Oracle and SQL Server logins,
// but not with Windows authentication.
INSTANTIATE_TEST_SUITE_P(Connections, ValidateTest,
    ::testing::Values(TValidateCase{"NoServer", MakeConnection<TMySQLConnection>("", "u"),
                          QStringLiteral("Server Name not defined")},
        TValidateCase{"MySQLWithoutUser", MakeConnection<TMySQLConnection>("h", ""),
            QStringLiteral("User Name not defined")},
        TValidateCase{"OracleWithoutUser", MakeConnection<TOracleConnection>("h", ""),
            QStringLiteral("User Name not defined")},
        TValidateCase{"SqlServerLoginWithoutUser",
            MakeConnection<TSQLConnection>("h", "", TSQLConnection::SQLServerAuth),
            QStringLiteral("User Name not defined")},
        TValidateCase{"WindowsLoginWithoutUser", MakeConnection<TSQLConnection>("h", "", TSQLConnection::WindowsAuth),
            QString()},
        TValidateCase{"Complete", MakeConnection<TMySQLConnection>("h", "u"), QString()}),
    [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace control_unit_test

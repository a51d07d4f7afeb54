/*
 * Tests the window-message functions and the error-report queue, which are process-wide state.
 * SetUp installs a recording router through SetWindowMessageRouter, so broadcasts, posts and sends
 * can be checked. TearDown removes the router, discards queued reports and turns off the
 * command-line run flag, so no test leaks state into the next. The tests cover return values with
 * and without a router, report texts, order and thread safety, the auto-run list and event
 * records.
 */
#include "project/window_messages.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace window_messages_test {

namespace {

// Records what reaches the windows.
class TRecordingRouter : public TWindowMessageRouter {
public:
    // Returns 3 so tests can see that the router's count is passed back to the caller.
    int Broadcast(TMessage& Message, bool Post) override
    {
        Broadcasts.push_back({Message.Msg, Post});
        return 3;
    }
    // Writing 7 into Result shows that the router's result reaches the caller's message.
    void SendToProjectManager(TMessage& Message) override { Message.Result = 7; }
    void PostToProjectManager(const TMessage&) override {}
    void PostToMainForm(const TMessage& Message) override { MainForm.push_back(Message.Msg); }

    struct TBroadcast {
        quint32 Msg;
        bool Post;
    };
    std::vector<TBroadcast> Broadcasts;
    std::vector<quint32> MainForm;
};

class WindowMessagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reports left over from other tests would otherwise be taken by this test's TakeErrorRec
        // calls.
        DiscardErrorRecs();
        SetWindowMessageRouter(&FRouter);
    }
    void TearDown() override
    {
        SetWindowMessageRouter(nullptr);
        DiscardErrorRecs();
        SetCLIRun(false);
    }
    TRecordingRouter FRouter;
};

} // namespace

TEST_F(WindowMessagesTest, RoutesMessagesThroughTheInstalledRouter)
{
    TMessage status = MakeMessage(WM_PROJECT_STATUS, 0, 42);
    // PostToAllForms reaches Broadcast with Post true, and BroadcastMessage passes its own flag.
    // Both return the router's count.
    EXPECT_EQ(PostToAllForms(status), 3);
    EXPECT_EQ(BroadcastMessage(status, false), 3);
    ASSERT_EQ(FRouter.Broadcasts.size(), 2u);
    EXPECT_TRUE(FRouter.Broadcasts[0].Post);
    EXPECT_FALSE(FRouter.Broadcasts[1].Post);

    TMessage run = MakeMessage(WM_RUN_PROJECT, 1, 2);
    SendToProjectManager(run);
    EXPECT_EQ(run.Result, 7);
}

TEST_F(WindowMessagesTest, WithoutARouterMessagesReachNobody)
{
    // Without a router a broadcast returns 0 and Result keeps the 0 from MakeMessage, but reports
    // are still queued.
    SetWindowMessageRouter(nullptr);
    TMessage message = MakeMessage(WM_RUN_PROJECT, 0, 0);
    EXPECT_EQ(BroadcastMessage(message, true), 0);
    SendToProjectManager(message);
    EXPECT_EQ(message.Result, 0);
    ReportErrorText("No windows", "", teReport);
    // value_or makes an empty queue fail the comparison instead of throwing.
    EXPECT_EQ(TakeErrorRec().value_or(TErrorRec{}).EMsg, "No windows");
}

TEST_F(WindowMessagesTest, AnEventCarriesItsMessageAsItsType)
{
    TWindowMessageEvent event(MakeMessage(WM_HANDLE_ERROR, 5, 6));
    EXPECT_EQ(static_cast<int>(event.type()), 11073);
    EXPECT_EQ(event.Message.WParam, 5);
    EXPECT_EQ(event.Message.LParam, 6);
}

TEST_F(WindowMessagesTest, AnErrorReportKeepsTheExceptionsTextAndClassAndPostsToTheMainWindow)
{
    const std::invalid_argument error("bad value");
    // The headline and the exception text are joined with CRLF, the exception's class name is
    // recorded, and WM_HANDLE_ERROR is posted to the main form once.
    ReportError("Load failed", &error, teNoReport);

    ASSERT_EQ(PendingErrorRecCount(), 1);
    const TErrorRec report = TakeErrorRec().value();
    // TakeErrorRec removes the report it returns, so a second call finds the queue empty.
    EXPECT_FALSE(TakeErrorRec().has_value());
    EXPECT_EQ(report.EMsg, "Load failed\r\nbad value");
    EXPECT_EQ(report.ExceptionClass, "std::invalid_argument");
    EXPECT_EQ(report.ExceptionMessage, "bad value");
    EXPECT_EQ(report.Mode, teNoReport);
    EXPECT_FALSE(report.Silent);
    EXPECT_EQ(FRouter.MainForm, std::vector<quint32>{WM_HANDLE_ERROR});
}

// Reports queue up in the order made, each with its own texts, and each is
// announced to the main window once.
TEST_F(WindowMessagesTest, ReportsQueueUpInOrder)
{
    // Only ReportErrorSilent sets Silent. An empty detail adds no separator, and a detail is set
    // off by a blank line (CRLF CRLF). ReportException uses teReport mode.
    ReportErrorSilent("Background failure", nullptr, teHidden);
    ReportErrorText("Headline", "", teReport);
    ReportErrorText("Headline", "Detail", teNoReport);
    ReportException("Headline", std::runtime_error("why"));
    EXPECT_EQ(FRouter.MainForm.size(), 4u);

    struct Expected {
        const char* EMsg;
        TErrorMode Mode;
        bool Silent;
    };
    const Expected Reports[] = {
        {"Background failure", teHidden, true},
        {"Headline", teReport, false},
        {"Headline\r\n\r\nDetail", teNoReport, false},
        {"Headline\r\nwhy", teReport, false},
    };
    for (const Expected& expected : Reports) {
        const std::optional<TErrorRec> report = TakeErrorRec();
        ASSERT_TRUE(report.has_value()) << expected.EMsg;
        EXPECT_EQ(report->EMsg, expected.EMsg);
        EXPECT_EQ(report->Mode, expected.Mode);
        EXPECT_EQ(report->Silent, expected.Silent);
    }
    EXPECT_FALSE(TakeErrorRec().has_value());
}

// Workers report at the same time; every report arrives whole.
TEST_F(WindowMessagesTest, ReportsFromSeveralThreadsAllArrive)
{
    // The router is removed because its vectors have no locking and the threads would otherwise
    // write to them at the same time.
    SetWindowMessageRouter(nullptr);
    constexpr int Threads = 8;
    constexpr int PerThread = 200;
    std::vector<std::thread> workers;
    for (int t = 0; t < Threads; ++t) {
        workers.emplace_back([t] {
            for (int i = 0; i < PerThread; ++i) {
                const std::runtime_error error(std::to_string(i));
                ReportError(QStringLiteral("worker %1").arg(t), &error, teReport);
            }
        });
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
    std::set<QString> seen;
    while (const std::optional<TErrorRec> report = TakeErrorRec()) {
        // Each record's text must end with its own exception message. If fields from different
        // threads were mixed, the two would not match.
        EXPECT_TRUE(report->EMsg.endsWith(QStringLiteral("\r\n") + report->ExceptionMessage)) << report->EMsg.toStdString();
        seen.insert(report->EMsg);
    }
    // Every thread and index pair gives a distinct text, so the set must hold all 1600 reports.
    EXPECT_EQ(seen.size(), static_cast<size_t>(Threads * PerThread));
}

TEST_F(WindowMessagesTest, AutoRunListWorksOnlyDuringACommandLineRun)
{
    int first = 0;
    int second = 0;
    // Items added outside a command-line run are not kept.
    AddAutoRunItem(&first);
    EXPECT_FALSE(IsAutoRunItem(&first));

    SetCLIRun(true);
    AddAutoRunItem(&first);
    AddAutoRunItem(&second);
    // Adding first a second time does not stop one removal from dropping it.
    AddAutoRunItem(&first);
    EXPECT_TRUE(IsAutoRunItem(&first));
    RemoveAutoRunItem(&first);
    EXPECT_FALSE(IsAutoRunItem(&first));
    EXPECT_TRUE(IsAutoRunItem(&second));

    SetCLIRun(false);
    // Outside a command-line run the query answers false even for an item that was added.
    EXPECT_FALSE(IsAutoRunItem(&second));
    SetCLIRun(true);
    // second is removed while the run is on, in case the list keeps it across tests.
    RemoveAutoRunItem(&second);
}

TEST_F(WindowMessagesTest, EventRecordsNameTheReceiversMethod)
{
    const TEventRec rec = MakeEventRec(etiLoadSchema, "SchemaLoaded");
    EXPECT_EQ(rec.EventType, etiLoadSchema);
    EXPECT_EQ(rec.EventName, "SchemaLoaded");
}

}  // namespace window_messages_test

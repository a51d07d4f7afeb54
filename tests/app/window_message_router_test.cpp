/*
 * Exercises the widget message router: broadcasts, posts, sends and text messages between threads
 * and the named windows made in SetUp. Each test installs a TWidgetMessageRouter and three
 * recording windows named fMaster, fProjectManager and fSettings, then checks what each window
 * receives and answers. A worker's post is queued and needs two rounds of event processing to
 * reach a window. A worker's send waits for the main thread unless AppClosing is set or the send
 * timeout expires. TearDown resets AppClosing, the router, the send timeout and the pending error
 * records.
 */
#include "app/window_message_router.h"

#include "project/project.h"
#include "project/save_queue.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace window_message_router_test {

namespace {

// A window that records the numbered messages it receives and answers sent
// ones with its Answer.
class TRecordingForm : public QWidget {
public:
    explicit TRecordingForm(const QString& Name, qintptr Answer = 0) : FAnswer(Answer) { setObjectName(Name); }

    std::vector<quint32> Received;

protected:
    bool event(QEvent* Event) override
    {
        // Any event type from WM_FIRST_MESSAGE upward is taken as a router message; a sender reads
        // back Result, so the form's answer is written there.
        if (Event->type() >= static_cast<QEvent::Type>(WM_FIRST_MESSAGE)) {
            auto* message = static_cast<TWindowMessageEvent*>(Event);
            Received.push_back(message->Message.Msg);
            message->Message.Result = FAnswer;
            return true;
        }
        return QWidget::event(Event);
    }

private:
    // fProjectManager answers 99, which the send tests expect back in Result.
    qintptr FAnswer;
};

class WidgetMessageRouterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DiscardErrorRecs();
        FMaster = std::make_unique<TRecordingForm>("fMaster");
        FManager = std::make_unique<TRecordingForm>("fProjectManager", 99);
        FOther = std::make_unique<TRecordingForm>("fSettings");
        SetWindowMessageRouter(&FRouter);
    }
    void TearDown() override
    {
        // Puts back the shared globals the tests change, so a test that sets AppClosing or a short
        // timeout affects no other test.
        AppClosing = false;
        SetWindowMessageRouter(nullptr);
        SetWorkerSendTimeout(30000);
        DiscardErrorRecs();
    }

    TWidgetMessageRouter FRouter;
    std::unique_ptr<TRecordingForm> FMaster;
    std::unique_ptr<TRecordingForm> FManager;
    std::unique_ptr<TRecordingForm> FOther;
};

// A worker's post first reaches the main thread, which then posts to the
// window: two rounds of events.
void DeliverWorkersPosts()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

} // namespace

TEST_F(WidgetMessageRouterTest, ABroadcastReachesEveryWindow)
{
    TMessage message = MakeMessage(WM_PROJECT_STATUS, 0, 5);
    // A broadcast reaches each of the three windows synchronously and returns how many it reached.
    EXPECT_EQ(BroadcastMessage(message, false), 3);
    EXPECT_EQ(FMaster->Received, std::vector<quint32>{WM_PROJECT_STATUS});
    EXPECT_EQ(FOther->Received, std::vector<quint32>{WM_PROJECT_STATUS});

    // A post is counted at once but only queued: the manager holds just the broadcast until
    // processEvents delivers the post.
    EXPECT_EQ(PostToAllForms(message), 3);
    EXPECT_EQ(FManager->Received.size(), 1u);
    QCoreApplication::processEvents();
    EXPECT_EQ(FManager->Received.size(), 2u);
}

// Keeps the texts of the text messages it receives.
class TTextForm : public QWidget {
public:
    QStringList Texts;
    std::vector<qintptr> Items;

protected:
    bool event(QEvent* Event) override
    {
        if (const auto* text = dynamic_cast<const TTextMessageEvent*>(Event)) {
            // LParam carries a pointer to the message's own QString and WParam carries the item
            // number.
            Texts << *reinterpret_cast<const QString*>(text->Message.LParam);
            Items.push_back(text->Message.WParam);
            return true;
        }
        return QWidget::event(Event);
    }
};

// Every window's event owns its copy: LeakSanitizer and ASan see a text
// freed once per event, whether from the main thread or a worker.
TEST_F(WidgetMessageRouterTest, ATextMessageGivesEveryWindowItsOwnCopy)
{
    TTextForm forms[3];
    for (TTextForm& form : forms) {
        RegisterForm(&form);
    }
    {
        const QString passing = QStringLiteral("On Completion: Sending Email");
        // At least the three text forms are reached.
        EXPECT_GE(PostTextToAllForms(WM_RUNNING_SCRIPT, 7, passing), 3);
    }
    std::thread worker([] { PostTextToAllForms(WM_RUNNING_SCRIPT, 8, QStringLiteral("from a worker")); });
    worker.join();
    DeliverWorkersPosts();
    for (const TTextForm& form : forms) {
        EXPECT_EQ(form.Texts, (QStringList{QStringLiteral("On Completion: Sending Email"),
                                   QStringLiteral("from a worker")}));
        EXPECT_EQ(form.Items, (std::vector<qintptr>{7, 8}));
    }
}

TEST_F(WidgetMessageRouterTest, TargetedMessagesFindTheirWindowByName)
{
    TMessage run = MakeMessage(WM_RUN_PROJECT, 0, 1);
    // A send from the main thread runs at once, so Result holds the manager's 99 before the call
    // returns.
    SendToProjectManager(run);
    EXPECT_EQ(run.Result, 99);
    EXPECT_EQ(FManager->Received, std::vector<quint32>{WM_RUN_PROJECT});

    // An error report is posted only to fMaster as WM_HANDLE_ERROR; fSettings sees nothing.
    ReportErrorText("Failure", "", teReport);
    QCoreApplication::processEvents();
    EXPECT_EQ(FMaster->Received, std::vector<quint32>{WM_HANDLE_ERROR});
    EXPECT_TRUE(FOther->Received.empty());
}

TEST_F(WidgetMessageRouterTest, WhileClosingABroadcastReachesNoWindowButCountsThem)
{
    AppClosing = true;
    TMessage message = MakeMessage(WM_PROJECT_STATUS, 0, 0);
    // While closing, the broadcast still returns the window count even though no window receives
    // it.
    EXPECT_EQ(BroadcastMessage(message, false), 3);
    PostToMainForm(message);
    QCoreApplication::processEvents();
    EXPECT_TRUE(FMaster->Received.empty());
    EXPECT_TRUE(FManager->Received.empty());
}

TEST_F(WidgetMessageRouterTest, AWorkersSendIsAnsweredWhileTheMainThreadRunsItsEvents)
{
    std::atomic<int> count{-1};
    std::atomic<qintptr> answer{0};
    std::thread worker([&] {
        TMessage status = MakeMessage(WM_PROJECT_STATUS, 0, 0);
        const int reached = BroadcastMessage(status, false);
        TMessage run = MakeMessage(WM_RUN_PROJECT, 0, 1);
        SendToProjectManager(run);
        answer = run.Result;
        count = reached;
    });
    // The main thread must keep running events, or the worker's send to the manager would wait
    // until its timeout.
    while (count < 0) {
        QCoreApplication::processEvents();
    }
    worker.join();
    EXPECT_EQ(count, 3);
    EXPECT_EQ(answer, 99);
    EXPECT_EQ(FOther->Received, std::vector<quint32>{WM_PROJECT_STATUS});
}

TEST_F(WidgetMessageRouterTest, OnceTheApplicationClosesAWorkersMessagesReachNoWindow)
{
    AppClosing = true;
    std::thread worker([] {
        TMessage message = MakeMessage(WM_PROJECT_STATUS, 0, 0);
        BroadcastMessage(message, false);
        PostToAllForms(message);
        PostToMainForm(message);
        SendToProjectManager(message);
    });
    worker.join();
    DeliverWorkersPosts();
    EXPECT_TRUE(FMaster->Received.empty());
    EXPECT_TRUE(FManager->Received.empty());
    EXPECT_TRUE(FOther->Received.empty());
    // The messages are dropped quietly: no error record is left behind.
    EXPECT_EQ(PendingErrorRecCount(), 0);
}

TEST_F(WidgetMessageRouterTest, AWorkersPostIsQueuedWhileTheMainThreadIsBlockedWaitingForIt)
{
    // The main thread joins without running events: a post that waited for
    // the main thread would never return.
    std::thread worker([] {
        PostToMainForm(MakeMessage(WM_REPORT_THREAD_DONE, 0, 0));
        PostToAllForms(MakeMessage(WM_PROJECT_STATUS, 0, 0));
        ReportErrorText(QStringLiteral("From the worker"), QString(), teReport);
    });
    worker.join();
    // Nothing is delivered until the main thread runs its events, and then the messages arrive in
    // the order posted.
    EXPECT_TRUE(FMaster->Received.empty());
    DeliverWorkersPosts();
    EXPECT_EQ(FMaster->Received,
              (std::vector<quint32>{WM_REPORT_THREAD_DONE, WM_PROJECT_STATUS, WM_HANDLE_ERROR}));
    EXPECT_EQ(FOther->Received, std::vector<quint32>{WM_PROJECT_STATUS});
    EXPECT_EQ(TakeErrorRec().value_or(TErrorRec{}).EMsg, QStringLiteral("From the worker"));
}

TEST_F(WidgetMessageRouterTest, AWorkersSendToABlockedMainThreadIsGivenUpWithAnError)
{
    // A 50 ms timeout makes the send give up quickly while the main thread is blocked in join.
    SetWorkerSendTimeout(50);
    qintptr answer = -1;
    std::thread worker([&answer] {
        TMessage run = MakeMessage(WM_RUN_PROJECT, 0, 1);
        SendToProjectManager(run);
        answer = run.Result;
    });
    worker.join();
    // A send that was given up leaves Result at 0 and records an error naming the message number.
    EXPECT_EQ(answer, 0);
    const std::optional<TErrorRec> report = TakeErrorRec();
    ASSERT_TRUE(report.has_value());
    EXPECT_TRUE(report->EMsg.contains(QString::number(WM_RUN_PROJECT))) << report->EMsg.toStdString();
    // The late delivery finds the send given up and reaches no window.
    DeliverWorkersPosts();
    EXPECT_TRUE(FManager->Received.empty());
}

TEST_F(WidgetMessageRouterTest, AFailedBackgroundSaveIsReportedWhileTheMainThreadWaitsForTheSaver)
{
    QTemporaryDir dir;
    TGlobalSaveList list;
    SetGlobalSaveList(&list);
    TSchemaViewProject project;
    project.SetSourceType(QStringLiteral("TSQLConnection"));
    project.SetProjectName(QStringLiteral("unsaved"));
    project.SetFilePath(QDir(dir.path()).filePath(QStringLiteral("missing")));
    // The file path lies in a directory that does not exist, so each save attempt fails.
    list.QueueProjectSave(&project, 1, false);

    {
        TProjectSaver saver;
        saver.SaveAll();
        saver.Wait();
        // Two runs give two failures: fMaster gets one WM_HANDLE_ERROR per run once the posts are
        // delivered.
        saver.SaveAll();
        // The destructor waits for the second run.
    }
    SetGlobalSaveList(nullptr);
    DeliverWorkersPosts();
    EXPECT_EQ(FMaster->Received, (std::vector<quint32>{WM_HANDLE_ERROR, WM_HANDLE_ERROR}));
    const std::optional<TErrorRec> report = TakeErrorRec();
    ASSERT_TRUE(report.has_value());
    EXPECT_TRUE(report->EMsg.contains(QStringLiteral("unsaved.rqx"))) << report->EMsg.toStdString();
}

}  // namespace window_message_router_test

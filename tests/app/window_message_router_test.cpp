#include "app/window_message_router.h"

#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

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
        if (Event->type() >= static_cast<QEvent::Type>(WM_FIRST_MESSAGE)) {
            auto* message = static_cast<TWindowMessageEvent*>(Event);
            Received.push_back(message->Message.Msg);
            message->Message.Result = FAnswer;
            return true;
        }
        return QWidget::event(Event);
    }

private:
    qintptr FAnswer;
};

class WidgetMessageRouterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FMaster = std::make_unique<TRecordingForm>("fMaster");
        FManager = std::make_unique<TRecordingForm>("fProjectManager", 99);
        FOther = std::make_unique<TRecordingForm>("fSettings");
        SetWindowMessageRouter(&FRouter);
    }
    void TearDown() override
    {
        AppClosing = false;
        SetWindowMessageRouter(nullptr);
    }

    TWidgetMessageRouter FRouter;
    std::unique_ptr<TRecordingForm> FMaster;
    std::unique_ptr<TRecordingForm> FManager;
    std::unique_ptr<TRecordingForm> FOther;
};

} // namespace

TEST_F(WidgetMessageRouterTest, ABroadcastReachesEveryWindow)
{
    TMessage message = MakeMessage(WM_PROJECT_STATUS, 0, 5);
    EXPECT_EQ(BroadcastMessage(message, false), 3);
    EXPECT_EQ(FMaster->Received, std::vector<quint32>{WM_PROJECT_STATUS});
    EXPECT_EQ(FOther->Received, std::vector<quint32>{WM_PROJECT_STATUS});

    EXPECT_EQ(PostToAllForms(message), 3);
    EXPECT_EQ(FManager->Received.size(), 1u);
    QCoreApplication::processEvents();
    EXPECT_EQ(FManager->Received.size(), 2u);
}

TEST_F(WidgetMessageRouterTest, TargetedMessagesFindTheirWindowByName)
{
    TMessage run = MakeMessage(WM_RUN_PROJECT, 0, 1);
    SendToProjectManager(run);
    EXPECT_EQ(run.Result, 99);
    EXPECT_EQ(FManager->Received, std::vector<quint32>{WM_RUN_PROJECT});

    ReportErrorText("Failure", "", teReport);
    QCoreApplication::processEvents();
    EXPECT_EQ(FMaster->Received, std::vector<quint32>{WM_HANDLE_ERROR});
    EXPECT_TRUE(FOther->Received.empty());
}

TEST_F(WidgetMessageRouterTest, WhileClosingABroadcastReachesNoWindowButCountsThem)
{
    AppClosing = true;
    TMessage message = MakeMessage(WM_PROJECT_STATUS, 0, 0);
    EXPECT_EQ(BroadcastMessage(message, false), 3);
    PostToMainForm(message);
    QCoreApplication::processEvents();
    EXPECT_TRUE(FMaster->Received.empty());
    EXPECT_TRUE(FManager->Received.empty());
}

TEST_F(WidgetMessageRouterTest, AWorkerThreadsBroadcastIgnoresTheMainThreadsClosingFlag)
{
    AppClosing = true;
    std::atomic<int> count{-1};
    std::thread worker([&] {
        TMessage message = MakeMessage(WM_PROJECT_STATUS, 0, 0);
        count = BroadcastMessage(message, false);
    });
    while (count < 0) {
        QCoreApplication::processEvents();
    }
    worker.join();
    EXPECT_EQ(count, 3);
    EXPECT_EQ(FOther->Received, std::vector<quint32>{WM_PROJECT_STATUS});
}

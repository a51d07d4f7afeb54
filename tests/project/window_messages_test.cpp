#include "project/window_messages.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

// Records what reaches the windows.
class TRecordingRouter : public TWindowMessageRouter {
public:
    int Broadcast(TMessage& Message, bool Post) override
    {
        Broadcasts.push_back({Message.Msg, Post});
        return 3;
    }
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
    void SetUp() override { SetWindowMessageRouter(&FRouter); }
    void TearDown() override
    {
        SetWindowMessageRouter(nullptr);
        SetCLIRun(false);
    }
    TRecordingRouter FRouter;
};

} // namespace

TEST_F(WindowMessagesTest, RoutesMessagesThroughTheInstalledRouter)
{
    TMessage status = MakeMessage(WM_PROJECT_STATUS, 0, 42);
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
    SetWindowMessageRouter(nullptr);
    TMessage message = MakeMessage(WM_RUN_PROJECT, 0, 0);
    EXPECT_EQ(BroadcastMessage(message, true), 0);
    SendToProjectManager(message);
    EXPECT_EQ(message.Result, 0);
    ReportErrorText("No windows", "", teReport);
    EXPECT_EQ(CurrentErrorRec().EMsg, "No windows");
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
    ReportError("Load failed", &error, teNoReport);

    const TErrorRec report = CurrentErrorRec();
    EXPECT_EQ(report.EMsg, "Load failed\r\nbad value");
    EXPECT_EQ(report.ExceptionClass, "std::invalid_argument");
    EXPECT_EQ(report.ExceptionMessage, "bad value");
    EXPECT_EQ(report.Mode, teNoReport);
    EXPECT_FALSE(report.Silent);
    EXPECT_EQ(FRouter.MainForm, std::vector<quint32>{WM_HANDLE_ERROR});
}

TEST_F(WindowMessagesTest, SilentReportsAndTheirClearing)
{
    ReportErrorSilent("Background failure", nullptr, teHidden);
    EXPECT_TRUE(CurrentErrorRec().Silent);
    EXPECT_TRUE(CurrentErrorRec().ExceptionClass.isEmpty());
    ClearErrorSilent();
    EXPECT_FALSE(CurrentErrorRec().Silent);
    EXPECT_EQ(CurrentErrorRec().EMsg, "Background failure");
}

TEST_F(WindowMessagesTest, ReportErrorTextAddsTheDetailOnlyWhenGiven)
{
    ReportErrorText("Headline", "", teReport);
    EXPECT_EQ(CurrentErrorRec().EMsg, "Headline");
    ReportErrorText("Headline", "Detail", teReport);
    EXPECT_EQ(CurrentErrorRec().EMsg, "Headline\r\n\r\nDetail");
    ReportException("Headline", std::runtime_error("why"));
    EXPECT_EQ(CurrentErrorRec().EMsg, "Headline\r\nwhy");
    EXPECT_EQ(CurrentErrorRec().Mode, teReport);
}

TEST_F(WindowMessagesTest, AutoRunListWorksOnlyDuringACommandLineRun)
{
    int first = 0;
    int second = 0;
    AddAutoRunItem(&first);
    EXPECT_FALSE(IsAutoRunItem(&first));

    SetCLIRun(true);
    AddAutoRunItem(&first);
    AddAutoRunItem(&second);
    AddAutoRunItem(&first);
    EXPECT_TRUE(IsAutoRunItem(&first));
    RemoveAutoRunItem(&first);
    EXPECT_FALSE(IsAutoRunItem(&first));
    EXPECT_TRUE(IsAutoRunItem(&second));

    SetCLIRun(false);
    EXPECT_FALSE(IsAutoRunItem(&second));
    SetCLIRun(true);
    RemoveAutoRunItem(&second);
}

TEST_F(WindowMessagesTest, EventRecordsNameTheReceiversMethod)
{
    const TEventRec rec = MakeEventRec(etiLoadSchema, "SchemaLoaded");
    EXPECT_EQ(rec.EventType, etiLoadSchema);
    EXPECT_EQ(rec.EventName, "SchemaLoaded");
}

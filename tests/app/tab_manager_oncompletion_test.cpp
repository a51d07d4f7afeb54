/*
 * Tests how the tab manager carries out the on-completion steps of a project list item's run. Each
 * test builds an item whose run project has an active on-completion list, usually with a tab whose
 * view records the script steps it is asked for. It then calls PerformOnComplete or
 * StartOnCompletion and checks what the recording router captured: step texts, broadcasts and
 * next-step posts to the project manager. SetUp installs the router before any tab exists, so
 * every message the manager sends lands in Texts. Two parameter tables cover how each tab type
 * maps action IDs to steps and the stop-on-error threshold; the single tests cover starting
 * another project, steps with no doer, ending the application, closing the tab and starting the
 * list.
 */
#include "app/tab_manager.h"

#include "app/tab_generators.h"
#include "app/tab_item.h"
#include "app/tab_stand_ins.h"
#include "core/run_control.h"
#include "project/command_line_outcome.h"
#include "project/oncompletion.h"
#include "project/project.h"
#include "tab_run_fixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace tab_manager_oncompletion_test {
namespace {

// A result view that notes the script steps it was asked to do.
class TSyncNotingView : public TStandInTabView {
public:
    using TStandInTabView::TStandInTabView;
    // Records How and reports success, so the manager treats the step as handed over; the table
    // compares SyncCalls with its Sync column.
    bool SyncOnCompletion(int How) override
    {
        SyncCalls.push_back(How);
        return true;
    }
    // Script steps in the order asked for; empty when the manager asked the view for nothing.
    std::vector<int> SyncCalls;
};

// Also keeps the step texts, which live only for the time of their send.
class TTextRouter : public tab_run_fixture::TRecordingRouter {
public:
    // Only WM_RUNNING_SCRIPT has its LParam read as a QString, and the text is copied at once;
    // every message then goes to the base recorder, so its own lists stay complete.
    int Broadcast(TMessage& Message, bool Post) override
    {
        if (Message.Msg == WM_RUNNING_SCRIPT) {
            StepTexts.push_back(*reinterpret_cast<const QString*>(Message.LParam));
        }
        return TRecordingRouter::Broadcast(Message, Post);
    }
    std::vector<QString> StepTexts;
};

class OnCompletionTest : public tab_run_fixture::TabRunTest {
protected:
    // Every run tab type gets a generator making a TSyncNotingView, which View() later casts back
    // to; a tab of any other kind would not be seen by View().
    void SetUp() override
    {
        TabRunTest::SetUp();
        SetWindowMessageRouter(&Texts);
        for (TTabType kind : {ttSchemaCompare, ttSchemaView, ttDataCompare}) {
            Tabs->RegisterTabGenerator(kind, TabViewGenerator(kind, [kind](QWidget* Parent) {
                                           return new TSyncNotingView(kind, Parent);
                                       }));
        }
    }

    // QuietMode and RunRequested are process-wide flags that single tests turn on; they are reset
    // before the base teardown so later tests start interactive.
    void TearDown() override
    {
        QuietMode = false;
        RunRequested = false;
        TabRunTest::TearDown();
    }

    // An item of Kind whose run project has an active list, with its tab.
    TProjectListItem& RunItem(TTabType Kind, bool WithTab = true)
    {
        // ttSchemaCompare and any kind not named here fall through to ptSchemaCompare.
        const TProjectType type = Kind == ttSchemaView ? ptSchemaView
                                  : Kind == ttDataCompare ? ptDataCompare
                                                          : ptSchemaCompare;
        TProjectListItem& item = AddItem(QStringLiteral("Nightly"), type);
        // The run project is a MySQL schema compare project whatever Kind is; only the item's
        // project type follows Kind.
        std::unique_ptr<TSchemaCompareProject> project = MySqlProject(item.ProjectName);
        // StartOnCompletion posts nothing for an inactive list, so every item made here starts
        // with its list active.
        project->OnCompletion()->Active = true;
        PrepareRun(item, std::move(project));
        if (WithTab) {
            TTabItem* tab = nullptr;
            Tabs->NewTab(Kind, &item, TProjectElements{}, tab, -1);
        }
        return item;
    }

    // Appends a step to the item's run project list and returns it, so a test can set its error
    // action, threshold or name before performing it.
    TCompleteItem& Action(TProjectListItem& Item, int ActionID)
    {
        TCompleteItem* action = Item.RunProject()->OnCompletion()->Add();
        action->ActionID = ActionID;
        return *action;
    }

    // Finds the item's tab by the item's own tab type; null when there is no tab or its form is
    // not a TSyncNotingView.
    TSyncNotingView* View(TProjectListItem& Item)
    {
        const TTabItem* tab = Tabs->GetTab(Tabs->FindTab(&Item, Item.GetTabType()));
        return tab ? dynamic_cast<TSyncNotingView*>(tab->Form.data()) : nullptr;
    }

    // Counts only WM_NEXT_ON_COMPLETION messages to the project manager whose LParam is this
    // item's ID, so posts for another item are not counted.
    int NextPosts(const TProjectListItem& Item) const
    {
        int count = 0;
        for (const TMessage& message : Texts.ToProjectManager) {
            count += message.Msg == WM_NEXT_ON_COMPLETION && message.LParam == Item.ID ? 1 : 0;
        }
        return count;
    }

    // Returns the first broadcast of Msg, so a second one of the same message is never looked at.
    std::optional<TMessage> Posted(quint32 Msg) const
    {
        for (const TMessage& message : Texts.Broadcasts) {
            if (message.Msg == Msg) {
                return message;
            }
        }
        return std::nullopt;
    }

    TTextRouter Texts;
};

// One table row: the tab type, the action ID and report choice performed, and what the manager
// must send for them.
struct TActionCase {
    TTabType Kind;
    int ActionID;
    TCompPrintAction Print;
    const char* StepText;  // empty: none
    int Sync;              // the view's script step; -1 none
    quint32 Msg;           // the message to the views; 0 none
    // The expected WParam of Msg; not checked when Msg is 0.
    qintptr WParam;
};

class PerformOnCompleteTable : public OnCompletionTest, public ::testing::WithParamInterface<TActionCase> {};

TEST_P(PerformOnCompleteTable, SendsTheStepOfItsTabType)
{
    const TActionCase& c = GetParam();
    TProjectListItem& item = RunItem(c.Kind);
    TCompleteItem& action = Action(item, c.ActionID);
    action.PrintAction = c.Print;

    Tabs->PerformOnComplete(&item, &action, 0);

    const QString expectedText = QString::fromUtf8(c.StepText);
    // An empty StepText means no WM_RUNNING_SCRIPT broadcast at all, so the expectation is an
    // empty vector, not one holding an empty string.
    EXPECT_EQ(Texts.StepTexts, expectedText.isEmpty() ? std::vector<QString>{} : std::vector<QString>{expectedText});
    ASSERT_NE(View(item), nullptr);
    EXPECT_EQ(View(item)->SyncCalls, c.Sync < 0 ? std::vector<int>{} : std::vector<int>{c.Sync});
    if (c.Msg != 0) {
        const std::optional<TMessage> message = Posted(c.Msg);
        ASSERT_TRUE(message.has_value());
        EXPECT_EQ(message->WParam, c.WParam);
        EXPECT_EQ(message->LParam, item.ID);
    }
    // The view or the window that does the step posts 11075 itself.
    EXPECT_EQ(NextPosts(item), 0);
    // The item's current step is still this action, since nothing has moved the list on yet.
    EXPECT_EQ(item.NextOnCom(), &action);
    // No error counted: the step found its doer.
    EXPECT_EQ(item.RunProject()->OnCompletion()->FLastErrorCount, 0);
}

// Action IDs mean different steps per tab type: ID 4 sends nothing on a schema compare tab but
// prints the schema tree on a schema view tab, and ID 3 on a schema compare tab prints a report
// whose WParam follows PrintAction (5, 6 or 1) while it sends nothing on a data compare tab.
INSTANTIATE_TEST_SUITE_P(
    Actions, PerformOnCompleteTable,
    ::testing::Values(
        TActionCase{ttSchemaCompare, 0, paSchemaSrc, "On Completion: Preparing to show script", socShow, 0, 0},
        TActionCase{ttSchemaCompare, 1, paSchemaSrc, "On Completion: Saving script", socSave, 0, 0},
        TActionCase{ttSchemaCompare, 2, paSchemaSrc, "On Completion: Deploying sync script", socRun, 0, 0},
        TActionCase{ttSchemaCompare, 3, paCompSchema, "On Completion: Generating report", -1, WM_PRINT_EXEC_SUMMARY, 5},
        TActionCase{ttSchemaCompare, 3, paCoSchemaDetail, "On Completion: Generating report", -1,
                    WM_PRINT_COMPARE_DETAILS, 6},
        TActionCase{ttSchemaCompare, 3, paSchemaTgt, "On Completion: Generating report", -1, WM_PRINT_SCHEMA_TREE, 1},
        TActionCase{ttSchemaCompare, 11, paSchemaSrc, "On Completion: Saving Snapshot", -1, WM_SAVE_SNAPSHOT, 0},
        TActionCase{ttSchemaCompare, 12, paSchemaSrc, "On Completion: Saving Snapshot", -1, WM_SAVE_SNAPSHOT_QUIET, 0},
        TActionCase{ttSchemaCompare, 4, paSchemaSrc, "", -1, 0, 0},
        TActionCase{ttSchemaView, 4, paSchemaSrc, "", -1, WM_PRINT_SCHEMA_TREE, 0},
        TActionCase{ttSchemaView, 10, paSchemaSrc, "", -1, WM_SAVE_VIEW_SNAPSHOT, 0},
        TActionCase{ttSchemaView, 0, paSchemaSrc, "", -1, 0, 0},
        TActionCase{ttDataCompare, 0, paSchemaSrc, "On Completion: Generating data script to display", socShow, 0, 0},
        TActionCase{ttDataCompare, 1, paSchemaSrc, "On Completion: Generating data script to save", socSave, 0, 0},
        TActionCase{ttDataCompare, 2, paSchemaSrc, "On Completion: Generating data script to deploy", socRun, 0, 0},
        TActionCase{ttDataCompare, 5, paDataDetail, "On Completion: Generating data report", -1, WM_PRINT_DATA_REPORT,
                    5},
        TActionCase{ttDataCompare, 14, paSchemaSrc, "On Completion: Running bulk export", -1, 11098, 5},
        TActionCase{ttDataCompare, 3, paCompSchema, "", -1, 0, 0}));

// An error count preset on the list, and whether a stop-on-error step with threshold 2 must stop
// the run.
struct TThresholdCase {
    int Errors;
    bool Stops;
};

class ThresholdTable : public OnCompletionTest, public ::testing::WithParamInterface<TThresholdCase> {};

TEST_P(ThresholdTable, StopsOnlyAboveTheThreshold)
{
    TProjectListItem& item = RunItem(ttSchemaCompare);
    TCompleteItem& action = Action(item, 1);
    action.ErrorAction = caStopOnError;
    action.ErrorThreshold = 2;
    TOnCompletion* list = item.RunProject()->OnCompletion();
    // The error count of the run so far, which the step compares with ErrorThreshold.
    list->FLastErrorCount = GetParam().Errors;

    Tabs->PerformOnComplete(&item, &action, 0);

    // With 2 errors the step goes on to its save; with 3 it sets FWantStop, asks the view for
    // nothing, marks the item psInternalFail, broadcasts one WM_RUN_FAILED and posts the next step
    // itself, since no view step will.
    EXPECT_EQ(list->FWantStop, GetParam().Stops);
    EXPECT_EQ(View(item)->SyncCalls.empty(), GetParam().Stops);
    EXPECT_EQ(NextPosts(item), GetParam().Stops ? 1 : 0);
    EXPECT_EQ(item.ItemStatus == psInternalFail, GetParam().Stops);
    EXPECT_EQ(Texts.CountOf(WM_RUN_FAILED), GetParam().Stops ? 1 : 0);
}

// Rows at and just above the threshold pin that only a count greater than the threshold stops.
INSTANTIATE_TEST_SUITE_P(Threshold, ThresholdTable,
                         ::testing::Values(TThresholdCase{2, false}, TThresholdCase{3, true}));

TEST_F(OnCompletionTest, AContinueRunOfTheNextProjectStartsItAndGoesOnAtOnce)
{
    TProjectListItem& item = RunItem(ttSchemaCompare);
    TProjectListItem& other = AddItem(QStringLiteral("Weekly"));
    // Action 8 starts another list item's project, named by ItemName.
    TCompleteItem& action = Action(item, 8);
    action.ErrorAction = caContinue;
    // Lower case against the item named "Weekly": the test expects the lookup to find it all the
    // same.
    action.ItemName = QStringLiteral("weekly");
    TCompleteItem& after = Action(item, 1);
    // Linked by hand, so the list's current step after the call can be checked against after.
    action.FNextOnCom = &after;
    std::vector<int> started;
    // The real run is replaced by a recorder, so the other project is only noted, not run.
    Tabs->RunListProject = [&started](TProjectListItem& Run) { started.push_back(Run.ID); };

    Tabs->PerformOnComplete(&item, &action, 0);

    EXPECT_EQ(started, std::vector<int>{other.ID});
    // caContinue does not wait for the started project: one next-step post follows at once and the
    // list moves on to after.
    EXPECT_EQ(NextPosts(item), 1);
    EXPECT_EQ(item.NextOnCom(), &after);
}

TEST_F(OnCompletionTest, AStoppedRunOfTheNextProjectStillGoesOn)
{
    TProjectListItem& item = RunItem(ttSchemaCompare);
    AddItem(QStringLiteral("Weekly"));
    TCompleteItem& action = Action(item, 8);
    action.ErrorAction = caStopOnError;
    // Threshold 0 with FLastCompFail set makes the stop-on-error step refuse to start Weekly, yet
    // one next-step post still follows so the list does not halt.
    action.ErrorThreshold = 0;
    action.ItemName = QStringLiteral("Weekly");
    item.RunProject()->OnCompletion()->FLastCompFail = true;
    int started = 0;
    Tabs->RunListProject = [&started](TProjectListItem&) { ++started; };

    Tabs->PerformOnComplete(&item, &action, 0);

    EXPECT_EQ(started, 0);
    EXPECT_EQ(NextPosts(item), 1);
}

// A step nobody can do yet is an error of the run, and the list goes on.
TEST_F(OnCompletionTest, AStepWithoutItsDoerCountsAsAnErrorAndGoesOn)
{
    TProjectListItem& item = RunItem(ttSchemaCompare);
    // The generator is swapped only after item's tab exists, so the plain item's tab gets a bare
    // TStandInTabView that takes no script steps.
    Tabs->RegisterTabGenerator(ttSchemaCompare, TabViewGenerator(ttSchemaCompare, [](QWidget* Parent) {
                                   return new TStandInTabView(ttSchemaCompare, Parent);
                               }));
    TProjectListItem& plain = AddItem(QStringLiteral("Plain"));
    std::unique_ptr<TSchemaCompareProject> project = MySqlProject(plain.ProjectName);
    project->OnCompletion()->Active = true;
    PrepareRun(plain, std::move(project));
    TTabItem* tab = nullptr;
    Tabs->NewTab(ttSchemaCompare, &plain, TProjectElements{}, tab, -1);
    // Each of the two steps finds nothing to do it, so each adds one error and one next-step post
    // for plain.
    for (int actionID : {2, 6}) {
        Tabs->PerformOnComplete(&plain, &Action(plain, actionID), 0);
    }
    EXPECT_EQ(plain.RunProject()->OnCompletion()->FLastErrorCount, 2);
    EXPECT_EQ(NextPosts(plain), 2);
    // The first item's list is untouched by plain's steps.
    EXPECT_EQ(NextPosts(item), 0);
}

TEST_F(OnCompletionTest, EndAllEndsAQuietRunThroughTheProjectManager)
{
    TProjectListItem& item = RunItem(ttSchemaCompare);
    int closed = 0;
    Tabs->CloseMainWindow = [&closed] { ++closed; };
    // With RunRequested and QuietMode set, the close-app step only posts the next step for the
    // project manager to end the run and leaves the main window open.
    RunRequested = true;
    QuietMode = true;
    Tabs->PerformOnComplete(&item, &Action(item, TCompleteItem::CloseAppAction), 0);
    EXPECT_EQ(NextPosts(item), 1);
    EXPECT_EQ(closed, 0);

    QuietMode = false;
    RunRequested = false;
    // Back to an interactive run, the legacy close action closes the main window directly, once.
    Tabs->PerformOnComplete(&item, &Action(item, TCompleteItem::CloseAppLegacyAction), 0);
    EXPECT_EQ(closed, 1);
}

TEST_F(OnCompletionTest, EndAllWaitsForTheBusyItemAtMostTheLongestWait)
{
    TProjectListItem& item = RunItem(ttSchemaCompare);
    // Emailing keeps the item busy, so the close step waits for it; with the longest wait at 50 ms
    // it gives up and counts one error.
    item.Emailing = true;
    Tabs->OnCompWaitMaxMSecs = 50;
    Tabs->CloseMainWindow = [] {};
    item.RunProject()->OnCompletion()->FLastErrorCount = 0;
    Tabs->PerformOnComplete(&item, &Action(item, TCompleteItem::CloseAppAction), 0);
    EXPECT_EQ(item.RunProject()->OnCompletion()->FLastErrorCount, 1);
}

TEST_F(OnCompletionTest, CloseTabClosesTheTabAndKeepsACommandLineRunsCounters)
{
    TProjectListItem& item = RunItem(ttSchemaCompare);
    // A command-line run with this item on its auto-run list and a fresh outcome, so ErrorsCounted
    // can only come from this close.
    SetCLIRun(true);
    AddAutoRunItem(&item);
    ResetCmdRunOutcome();
    item.RunProject()->OnCompletion()->FLastErrorCount = 2;
    const int tabs = TabCount();

    Tabs->PerformOnComplete(&item, &Action(item, TCompleteItem::CloseTabAction), 0);

    EXPECT_EQ(TabCount(), tabs - 1);
    EXPECT_EQ(NextPosts(item), 1);
    // Closing the tab counts the run's errors into the command-line outcome and removes the item
    // from the auto-run list.
    EXPECT_TRUE(CmdRunOutcome().ErrorsCounted);
    EXPECT_FALSE(IsAutoRunItem(&item));
    // The outcome is process-wide; reset so it does not carry into later tests.
    ResetCmdRunOutcome();
}

TEST_F(OnCompletionTest, StartPostsTheFirstStepOnlyForAnActiveList)
{
    TProjectListItem& item = RunItem(ttSchemaCompare);
    // Any widget serves as the view; only the posts are checked.
    QWidget view;
    Tabs->StartOnCompletion(&item, &view);
    EXPECT_EQ(NextPosts(item), 1);
    // PreventOnComp blocks the start, so the count stays at the 1 from the first call.
    item.PreventOnComp = true;
    Tabs->StartOnCompletion(&item, &view);
    EXPECT_EQ(NextPosts(item), 1);
    item.PreventOnComp = false;
    // An inactive list posts nothing either.
    item.RunProject()->OnCompletion()->Active = false;
    Tabs->StartOnCompletion(&item, &view);
    EXPECT_EQ(NextPosts(item), 1);
}

} // namespace
} // namespace tab_manager_oncompletion_test

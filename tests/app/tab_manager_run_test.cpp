/*
 * Tests what TTabManager::Command does when a project list item is run: which broken projects it
 * refuses and how it reports them, how a command-line source password fills an item, how an
 * existing compare tab is reused or refreshed, and that a new run stops the workers of the earlier
 * one. Each test uses the TabRunTest fixture to add an item, write or prepare its project, call
 * Command and then inspect the item's alert and statuses, the status codes the recording router
 * saw, the tab count and the control unit's load list. The broken-project cases share one
 * parameter table, with Prepare breaking one thing per case.
 */
#include "app/tab_manager.h"

#include "app/run/control_unit.h"
#include "app/run/load_thread.h"
#include "app/tab_generators.h"
#include "app/tab_item.h"
#include "app/tab_stand_ins.h"
#include "project/connection.h"
#include "project/project.h"
#include "project/project_files.h"
#include "project/run_status_codes.h"
#include "project/save_queue.h"
#include "project/window_messages.h"
#include "tab_run_fixture.h"

#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <thread>

namespace tab_manager_run_test {
namespace {

using tab_run_fixture::TabRunTest;

// How a project is broken before its run.
enum class TBreak {
    // The project file is never written, so the item names a file that is not there.
    MissingFile,
    // The file is missing, but a queued save holds the project; the case expects the run to start.
    QueuedCopyOfMissingFile,
    NoOptions,
    NoSourceConnection,
    SourceIncomplete,
    SourcePasswordMissing,
    TargetIncomplete,
    TargetPasswordMissing,
    // The tab generator fails, so no tab can be built for the run.
    TabCannotBeBuilt,
    // The project loads, but the run control will not run it.
    RunControlRefuses,
};

// One broken-project case; Status and DataStatus are the item's statuses after Command, and
// EditRequested is whether the router saw the item's editor asked for.
struct TBrokenCase {
    const char* Name;
    TBreak Break;
    // The start of the alert; empty for a run that starts.
    const char* Alert;
    int Code;   // the last status code posted
    TItemStatus Status;
    TItemStatus DataStatus;
    bool EditRequested;
};

// Prints only the case name, so gtest failure messages name the case.
std::ostream& operator<<(std::ostream& Out, const TBrokenCase& Case)
{
    return Out << Case.Name;
}

class TabRunBrokenProjectTest : public TabRunTest, public ::testing::WithParamInterface<TBrokenCase> {
protected:
    // The item of the case, its project broken as the case says.
    TProjectListItem& Prepare(TBreak Break)
    {
        // Each case starts from a whole MySQL project and the switch breaks one thing in it.
        TProjectListItem& item = AddItem(QStringLiteral("Sales Sync"));
        std::unique_ptr<TSchemaCompareProject> project = MySqlProject(item.ProjectName);
        switch (Break) {
        case TBreak::MissingFile: break;
        case TBreak::QueuedCopyOfMissingFile:
            // Names the queued copy after the item's file, which is never written, so only the
            // save queue holds it.
            project->SetFullFileName(item.ProjectFilename);
            Queue.QueueProjectSave(project.get(), 1, false);
            break;
        case TBreak::NoOptions:
            // The cases that call PrepareRun move the project into it; the write below runs only
            // while project still holds a pointer.
            project->AdoptOptions(nullptr);
            PrepareRun(item, std::move(project));
            break;
        case TBreak::NoSourceConnection:
            project->AdoptSourceConnection(nullptr);
            PrepareRun(item, std::move(project));
            break;
        case TBreak::SourceIncomplete: project->SourceConnection()->SetServerName(QString()); break;
        case TBreak::SourcePasswordMissing: project->SourceConnection()->SavePassword = false; break;
        case TBreak::TargetIncomplete: project->TargetConnection()->SetUserName(QString()); break;
        case TBreak::TargetPasswordMissing: project->TargetConnection()->SavePassword = false; break;
        case TBreak::TabCannotBeBuilt:
            // The generator only sets TabFailed and builds no window, so the manager sees a tab it
            // cannot create.
            Tabs->RegisterTabGenerator(ttSchemaCompare, [](TBaseTabManager& Manager, TTabItem&, TProjectListItem*,
                                                           const TProjectElements&, int) { Manager.TabFailed = true; });
            break;
        case TBreak::RunControlRefuses:
            // A data compare item whose project cannot compare data.
            item.ProjectType = ptDataCompare;
            PrepareRun(item, std::move(project));
            break;
        }
        // The broken project is written to the item's file so Command reads it back from disk; the
        // two file cases must stay off disk.
        if (Break != TBreak::MissingFile && Break != TBreak::QueuedCopyOfMissingFile && project) {
            WriteProject(item, *project);
        }
        return item;
    }

    void SetUp() override
    {
        TabRunTest::SetUp();
        // The queue becomes the process's save list, so Command can find the queued copy; it is
        // cleared after the base teardown.
        SetGlobalSaveList(&Queue);
    }

    void TearDown() override
    {
        TabRunTest::TearDown();
        SetGlobalSaveList(nullptr);
    }

    TGlobalSaveList Queue;
};

TEST_P(TabRunBrokenProjectTest, AlertsTheItemAndFreesItsRunProject)
{
    const TBrokenCase& expected = GetParam();
    TProjectListItem& item = Prepare(expected.Break);
    const int tabsBefore = TabCount();

    Tabs->Command(item.TabType(), &item, nullptr, TProjectElements{});

    const QString alert = QString::fromUtf8(expected.Alert);
    // Only the start of the alert is compared; an empty Alert demands no alert at all, and the
    // message is printed on failure.
    EXPECT_TRUE(alert.isEmpty() ? item.AlertMsg.isEmpty() : item.AlertMsg.startsWith(alert))
        << item.AlertMsg.toStdString();
    const std::vector<qintptr> codes = Router.StatusCodes(item.ID);
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.back(), expected.Code);
    EXPECT_EQ(item.ItemStatus, expected.Status);
    EXPECT_EQ(item.DataItemStatus, expected.DataStatus);
    EXPECT_EQ(Router.EditRequested(item.ID), expected.EditRequested);
    // A case without an alert is one whose run starts: the item keeps its run project, is Running
    // and has two load workers listed.
    const bool runs = alert.isEmpty();
    EXPECT_EQ(item.RunProject() != nullptr, runs);
    EXPECT_EQ(item.Running, runs);
    EXPECT_EQ(Tabs->ControlUnit->LoadList().size(), runs ? 2U : 0U);
    // A refused data compare run may already have made its tab, so the tab count is checked only
    // for the other failures.
    if (!runs && expected.Break != TBreak::RunControlRefuses) {
        EXPECT_EQ(TabCount(), tabsBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(
    BrokenProjects, TabRunBrokenProjectTest,
    ::testing::Values(
        TBrokenCase{"MissingFile", TBreak::MissingFile, "Cannot find the project ", rscProjectUnreadable,
                    psLoadFailed, psLoadFailed, false},
        TBrokenCase{"QueuedCopyOfMissingFile", TBreak::QueuedCopyOfMissingFile, "", rscStatusChanged, psNone, psNone,
                    false},
        TBrokenCase{"NoOptions", TBreak::NoOptions,
                    "The Project has no options. Try Edit and Save the project.\r\nThis may be caused",
                    rscProjectUnreadable, psLoadFailed, psLoadFailed, true},
        TBrokenCase{"NoSourceConnection", TBreak::NoSourceConnection,
                    "Cannot read the project Sales Sync specifically the source connection failed.",
                    rscNoSourceConnection, psLoadFailed, psLoadFailed, false},
        TBrokenCase{"SourceIncomplete", TBreak::SourceIncomplete, "Source Connection Details are not complete",
                    rscSourceIncomplete, psLoadFailed, psLoadFailed, true},
        TBrokenCase{"SourcePasswordMissing", TBreak::SourcePasswordMissing, "Source Password missing.",
                    rscSourcePasswordMissing, psLoadFailed, psLoadFailed, false},
        TBrokenCase{"TargetIncomplete", TBreak::TargetIncomplete, "Target Connection Details are not complete",
                    rscTargetIncomplete, psLoadFailed, psLoadFailed, true},
        TBrokenCase{"TargetPasswordMissing", TBreak::TargetPasswordMissing, "Target Password missing.",
                    rscTargetPasswordMissing, psLoadFailed, psLoadFailed, false},
        TBrokenCase{"TabCannotBeBuilt", TBreak::TabCannotBeBuilt,
                    "Cannot create the tab. Possibly too many resources in use", rscStatusChanged, psInternalFail,
                    psNone, false},
        TBrokenCase{"RunControlRefuses", TBreak::RunControlRefuses, "Could not run the project at this time.",
                    rscStatusChanged, psInternalFail, psNone, false}),
    [](const ::testing::TestParamInfo<TBrokenCase>& Info) { return std::string(Info.param.Name); });

// A data compare item given a schema compare project is refused by the run control; the tab
// already made goes on the kill list, one WM_CLEAR_ERROR_TAB is broadcast and DataRunning is left
// false.
TEST_F(TabRunTest, ARefusedRunKillsItsTabAndClearsTheErrorTab)
{
    TProjectListItem& item = AddItem(QStringLiteral("Data Sync"), ptDataCompare);
    PrepareRun(item, MySqlProject(item.ProjectName));

    Tabs->Command(ttDataCompare, &item, nullptr, TProjectElements{});

    EXPECT_EQ(Tabs->ActiveKillTabs.size(), 1);
    EXPECT_EQ(Router.CountOf(WM_CLEAR_ERROR_TAB), 1);
    EXPECT_FALSE(item.DataRunning);
}

// The command line's "/SP" password and the items it may fill.
struct TCmdPasswordCase {
    const char* Name;
    bool OnCommandLineList;
    // The item's own source password before the run; empty means none.
    const char* OwnPassword;
    // The password expected on the item and, when the run starts, on its source connection.
    const char* PasswordAfter;
    bool Runs;
};

std::ostream& operator<<(std::ostream& Out, const TCmdPasswordCase& Case)
{
    return Out << Case.Name;
}

class TabRunCommandLinePasswordTest : public TabRunTest, public ::testing::WithParamInterface<TCmdPasswordCase> {};

TEST_P(TabRunCommandLinePasswordTest, FillsOnlyACommandLineItemWithoutAPassword)
{
    const TCmdPasswordCase& expected = GetParam();
    SetCLIRun(true);
    // The "/SP" value a command-line run offers to items without a password.
    CLIData().SrcPass = QStringLiteral("from-command-line");
    TProjectListItem& item = AddItem(QStringLiteral("Nightly"));
    std::unique_ptr<TSchemaCompareProject> project = MySqlProject(item.ProjectName);
    // The project does not keep its source password, so the run needs one from the item or the
    // command line.
    project->SourceConnection()->SavePassword = false;
    WriteProject(item, *project);
    item.SourcePassword = QString::fromUtf8(expected.OwnPassword);
    if (expected.OnCommandLineList) {
        AddAutoRunItem(&item);
    }

    Tabs->Command(ttSchemaCompare, &item, nullptr, TProjectElements{});

    EXPECT_EQ(item.SourcePassword, QString::fromUtf8(expected.PasswordAfter));
    // An interactive run without any password is refused like SourcePasswordMissing, and its alert
    // is printed on failure.
    EXPECT_EQ(item.RunProject() != nullptr, expected.Runs) << item.AlertMsg.toStdString();
    if (item.RunProject()) {
        EXPECT_EQ(item.RunProject()->SourceConnection()->Password, QString::fromUtf8(expected.PasswordAfter));
    }
}

INSTANTIATE_TEST_SUITE_P(
    SlashSP, TabRunCommandLinePasswordTest,
    ::testing::Values(TCmdPasswordCase{"CommandLineItemWithoutPassword", true, "", "from-command-line", true},
                      TCmdPasswordCase{"CommandLineItemWithItsOwn", true, "typed", "typed", true},
                      TCmdPasswordCase{"InteractiveRunWithoutPassword", false, "", "", false}),
    [](const ::testing::TestParamInfo<TCmdPasswordCase>& Info) { return std::string(Info.param.Name); });

TEST_F(TabRunTest, AProjectWithoutAListItemIsRefusedWithAnError)
{
    std::unique_ptr<TSchemaCompareProject> project = MySqlProject(QStringLiteral("Loose"));

    // Command returns true even though nothing runs; the refusal comes as an error record naming
    // the project, and no workers start.
    EXPECT_TRUE(Tabs->Command(ttSchemaCompare, nullptr, project.get(), TProjectElements{}));

    const std::optional<TErrorRec> report = TakeErrorRec();
    ASSERT_TRUE(report.has_value());
    EXPECT_TRUE(report->EMsg.contains(QStringLiteral("Cannot run the project Loose"))) << report->EMsg.toStdString();
    EXPECT_TRUE(Tabs->ControlUnit->LoadList().empty());
}

TEST_F(TabRunTest, AnExistingCompareTabIsOnlySelectedUnlessTheRunRefreshesIt)
{
    TProjectListItem& item = AddItem(QStringLiteral("Orders"));
    WriteProject(item, *MySqlProject(item.ProjectName));
    Tabs->Command(ttSchemaCompare, &item, nullptr, TProjectElements{});
    // The first run's workers must finish before its view's pending count is read.
    ASSERT_TRUE(WorkersDone());
    const int compareTab = Tabs->FindTab(&item, ttSchemaCompare);
    ASSERT_GE(compareTab, 0);
    TStandInTabView* view = StandIn(compareTab);
    ASSERT_NE(view, nullptr);
    // The first run left one pending load on the view.
    EXPECT_EQ(view->PendingCount, 1);
    Tabs->SelectTab(0);
    const int tabs = TabCount();

    // A second normal run of the same item only selects its compare tab: no new tab, no new
    // workers and no new pending load.
    Tabs->Command(ttSchemaCompare, &item, nullptr, TProjectElements{});
    EXPECT_EQ(CurrentTabID(), compareTab);
    EXPECT_EQ(TabCount(), tabs);
    EXPECT_EQ(Tabs->ControlUnit->LoadList().size(), 2U);
    EXPECT_EQ(view->PendingCount, 1);

    // rsRefreshSchema reuses the tab but starts a new load: two more workers, a second pending
    // load on the view, and the tab marked pending.
    item.RunStyle = rsRefreshSchema;
    Tabs->Command(ttSchemaCompare, &item, nullptr, TProjectElements{});
    EXPECT_EQ(TabCount(), tabs);
    EXPECT_EQ(view->PendingCount, 2);
    EXPECT_TRUE(Tabs->GetTab(compareTab)->Pending);
    EXPECT_EQ(Tabs->ControlUnit->LoadList().size(), 4U);
    EXPECT_TRUE(item.Running);
}

TEST_F(TabRunTest, ARefreshWithoutItsTabEndsTheRunInsteadOfLeavingItRunning)
{
    TProjectListItem& item = AddItem(QStringLiteral("Gone"));
    WriteProject(item, *MySqlProject(item.ProjectName));
    // A refresh needs its tab; with none the run is ended: no workers, RunStyle back to rsNormal,
    // the run project freed, a status change posted, and only the project manager tab left.
    item.RunStyle = rsRefreshSchema;

    Tabs->Command(ttSchemaCompare, &item, nullptr, TProjectElements{});

    EXPECT_TRUE(Tabs->ControlUnit->LoadList().empty());
    EXPECT_EQ(item.RunStyle, rsNormal);
    EXPECT_FALSE(item.Running);
    EXPECT_EQ(item.RunProject(), nullptr);
    ASSERT_FALSE(Router.StatusCodes(item.ID).empty());
    EXPECT_EQ(Router.StatusCodes(item.ID).back(), rscStatusChanged);
    EXPECT_EQ(TabCount(), 1);
}

// Schema loads that go on until their worker is told to stop.
class TEndlessLoadFactory : public tab_run_fixture::TQuickFactory {
public:
    // Polls every 2 ms until the worker is told to stop, so the first run's loads are still going
    // when the second run starts.
    int LoadSchema(TLoadThread& Worker) override
    {
        while (!Worker.Terminated()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return 0;
    }
};

class TabRunRestartTest : public TabRunTest {
protected:
    // Every worker this fixture's control unit makes uses the endless loads.
    TabRunRestartTest()
        : TabRunTest(std::make_shared<TEndlessLoadFactory>())
    {
    }
};

TEST_F(TabRunRestartTest, ANewRunStopsTheWorkersOfTheEarlierOne)
{
    TProjectListItem& item = AddItem(QStringLiteral("Slow"));
    WriteProject(item, *MySqlProject(item.ProjectName));
    ASSERT_TRUE(Tabs->Command(ttSchemaCompare, &item, nullptr, TProjectElements{}));
    // A reference to the live list, so later sizes include the second run's workers.
    const auto& workers = Tabs->ControlUnit->LoadList();
    ASSERT_EQ(workers.size(), 2U);

    item.RunStyle = rsRefreshSchema;
    ASSERT_TRUE(Tabs->Command(ttSchemaCompare, &item, nullptr, TProjectElements{}));

    ASSERT_EQ(workers.size(), 4U);
    // The first run's two workers are told to stop while the second run's two keep going.
    EXPECT_TRUE(workers[0]->Terminated());
    EXPECT_TRUE(workers[1]->Terminated());
    EXPECT_FALSE(workers[2]->Terminated());
    EXPECT_FALSE(workers[3]->Terminated());
    // Stops the second run's endless loads so the test does not end with workers still polling.
    Tabs->ControlUnit->StopThreadforProject(item.ID, true);
}

} // namespace
} // namespace tab_manager_run_test

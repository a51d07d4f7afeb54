#include "app/tab_manager.h"

#include "app/project_manager_form.h"
#include "app/run/callback_invoke.h"
#include "app/tab_item.h"
#include "app/tab_stand_ins.h"
#include "core/run_control.h"
#include "core/string_list.h"
#include "model/alert_list.h"
#include "model/mysql/mysql_schema.h"
#include "project/dc_project.h"
#include "project/oncompletion.h"
#include "project/project.h"
#include "project/project_files.h"
#include "project/window_messages.h"
#include "tab_run_fixture.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace tab_manager_callbacks_test {
namespace {

using tab_run_fixture::TabRunTest;

// Stands in for the run control's workers: each call finds the manager's
// method by name and passes the arguments as a worker does.
class TabCallbackTest : public TabRunTest {
protected:
    // An item whose run is under way: its run project, its pending tab.
    TProjectListItem& StartRun(TProjectType Type = ptSchemaCompare)
    {
        // Every StartRun item is named "Orders"; StartRunOf also takes an item that is already in
        // a list.
        return StartRunOf(AddItem(QStringLiteral("Orders"), Type), Type);
    }

    TProjectListItem& StartRunOf(TProjectListItem& item, TProjectType Type)
    {
        // A schema compare gets a MySQL project; other types come from CreateProjectOfType with no
        // parent and are expected to open, then get their options.
        std::unique_ptr<TBaseProject> project;
        if (Type == ptSchemaCompare) {
            project = MySqlProject(item.ProjectName);
        } else {
            EXPECT_EQ(CreateProjectOfType(nullptr, Type, project), ProjectOpened);
            project->CreateOptions();
        }
        // PrepareRun receives ownership of the project.
        PrepareRun(item, std::move(project));
        TTabItem* tabItem = nullptr;
        // NewTab reports the tab through its out parameter; RunTab stays -1 when no tab was made.
        Tabs->NewTab(item.TabType(), &item, TProjectElements{}, tabItem, 0);
        EXPECT_NE(tabItem, nullptr);
        RunTab = tabItem ? tabItem->TabID : -1;
        // Sets the flags of a started run: DataRunning only for a data compare, and Loading for
        // every type.
        item.Running = true;
        item.DataRunning = Type == ptDataCompare;
        item.Loading = true;
        return item;
    }

    // The callback's six parameters are passed as addresses in its own order: id, new item, side,
    // status, message, error state. Msg is const_cast only because the list holds void pointers.
    void Schema(const TProjectListItem& Item, TPersistent* NewItem, TConnectSide Side, TRunStatus Status,
                const QString& Msg = {}, TErrorState State = esNone)
    {
        Call("LoadSchemaProcess", 6, {&Id(Item), &NewItem, &Side, &Status, const_cast<QString*>(&Msg), &State});
    }

    // A worker's rsOK hand-back: the schema is the manager's from here on.
    void Loaded(const TProjectListItem& Item, TConnectSide Side)
    {
        // Each call allocates a fresh schema and gives it to the manager, so each side gets its
        // own object.
        Schema(Item, new TMySQLSchema(), Side, rsOK);
    }

    void DataMsg(const TProjectListItem& Item, QString& Msg, TDataStatus& Status, TBreakTables& Tables,
                 int CurRec = 0, int TotalRec = 0)
    {
        // Msg, Status and Tables are passed by address, so the callback's answers reach the
        // caller's variables; the row count is always a local zero.
        int rows = 0;
        Call("DCMsgEvent", 7, {&Msg, &CurRec, &TotalRec, &Status, &rows, &Id(Item), &Tables});
    }

    // A fatal assertion here ends only Call, not the test, so the test goes on with its later
    // checks after a lookup or invoke failure.
    void Call(const char* Name, int Count, std::initializer_list<void*> Args)
    {
        const QMetaMethod method = FindCallback(Tabs.get(), Name, Count);
        ASSERT_TRUE(method.isValid()) << Name;
        ASSERT_TRUE(InvokeCallback(Tabs.get(), method, Args)) << Name;
    }

    // Item.ID cannot be passed by address through a const reference, so it is copied into FId. One
    // member means one Id per call.
    int& Id(const TProjectListItem& Item)
    {
        FId = Item.ID;
        return FId;
    }

    TStandInTabView* View() const { return StandIn(RunTab); }
    bool TabKilled() const { return Tabs->ActiveKillTabs.contains(RunTab); }

    // Spins a local event loop for the given time so that timers started by the manager can fire.
    void RunEvents(int Milliseconds)
    {
        QEventLoop loop;
        QTimer::singleShot(Milliseconds, &loop, &QEventLoop::quit);
        loop.exec();
    }

    int RunTab = -1;
    int FId = -1;
};

TEST_F(TabCallbackTest, TheTargetArrivingFirstWaitsAndTheSourceStartsTheOneComparison)
{
    TProjectListItem& item = StartRun();
    ASSERT_NE(View(), nullptr);

    // The first side to arrive only reports that it is complete; the view is not loaded and the
    // item keeps running.
    Loaded(item, csiTarget);
    EXPECT_EQ(item.UpdateMsg, QStringLiteral("Target Load Complete"));
    EXPECT_EQ(View()->LoadCount, 0);
    EXPECT_TRUE(item.Running);

    // The second side starts the comparison, loads the view once with this item, clears the
    // pending and running flags and resets the run style.
    Loaded(item, csiSource);
    const auto* project = dynamic_cast<const TSchemaCompareProject*>(item.RunProject());
    ASSERT_NE(project, nullptr);
    EXPECT_NE(project->CompareResults(), nullptr);
    EXPECT_EQ(item.AlertMsg, QStringLiteral("Schema Compare Complete"));
    EXPECT_EQ(View()->LoadCount, 1);
    EXPECT_EQ(View()->Item, &item);
    EXPECT_FALSE(Tabs->GetTab(RunTab)->Pending);
    EXPECT_FALSE(item.Running);
    EXPECT_FALSE(item.Comparing);
    EXPECT_EQ(item.RunStyle, rsNormal);
    EXPECT_FALSE(TabKilled());
    // Only the project manager's tab was selected: the result takes over.
    EXPECT_EQ(CurrentTabID(), RunTab);
}

struct TFailureCase {
    const char* Name;
    TConnectSide Side;
    const char* Message;
    // Whether the failed side's typed password is expected to be cleared.
    bool PasswordCleared;
};

// Lets gtest print a parameter by its case name.
std::ostream& operator<<(std::ostream& Out, const TFailureCase& Case)
{
    return Out << Case.Name;
}

class TabCallbackFailureTest : public TabCallbackTest, public ::testing::WithParamInterface<TFailureCase> {};

TEST_P(TabCallbackFailureTest, AFailedSideEndsTheRunAndTheOtherSidesSchemaIsFreedUncompared)
{
    const TFailureCase& failure = GetParam();
    TProjectListItem& item = StartRun();
    item.SourcePassword = QStringLiteral("typed source");
    item.TargetPassword = QStringLiteral("typed target");

    // The message carries two trailing spaces; the alert drops them and adds a side prefix, so
    // "Login failed for user 'sa'.  " becomes "In Source: Login failed for user 'sa'.".
    Schema(item, nullptr, failure.Side, rsError, QString::fromUtf8(failure.Message) + QStringLiteral("  "), esFatal);

    const bool source = failure.Side == csiSource;
    EXPECT_EQ(item.AlertMsg, (source ? QStringLiteral("In Source: ") : QStringLiteral("In Target: ")) +
                                 QString::fromUtf8(failure.Message));
    EXPECT_EQ(item.ItemStatus, psLoadFailed);
    EXPECT_FALSE(item.Running);
    EXPECT_TRUE(TabKilled());
    EXPECT_TRUE(Tabs->CancelRun);
    EXPECT_EQ(Router.CountOf(WM_RUN_FAILED), 1);
    EXPECT_TRUE(item.RunProject()->OnCompletion()->FLastCompFail);
    // The three login failures clear the failed side's password, while "Unknown database" keeps
    // it; the other side's password is never touched.
    const QString& failedSide = source ? item.SourcePassword : item.TargetPassword;
    const QString& otherSide = source ? item.TargetPassword : item.SourcePassword;
    EXPECT_EQ(failedSide.isEmpty(), failure.PasswordCleared);
    EXPECT_FALSE(otherSide.isEmpty());

    // The other side's worker finishes later: its schema is freed, nothing
    // is compared (LeakSanitizer reports a schema kept by nobody).
    Loaded(item, source ? csiTarget : csiSource);
    const auto* project = dynamic_cast<const TSchemaCompareProject*>(item.RunProject());
    EXPECT_EQ(project->SourceSchema(), nullptr);
    EXPECT_EQ(project->TargetSchema(), nullptr);
    EXPECT_EQ(View()->LoadCount, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Sides, TabCallbackFailureTest,
    ::testing::Values(
        TFailureCase{"SqlServerLogin", csiSource, "Login failed for user 'sa'.", true},
        TFailureCase{"MySqlLogin", csiSource, "Access denied for user 'app'@'10.0.0.4' (using password: YES)", true},
        TFailureCase{"OracleLogin", csiTarget, "ORA-01017: invalid username/password; logon denied", true},
        TFailureCase{"OtherError", csiTarget, "Unknown database 'sales_copy'", false}),
    [](const ::testing::TestParamInfo<TFailureCase>& Info) { return std::string(Info.param.Name); });

TEST_F(TabCallbackTest, TheLastAlertOfAPassedAlertListNamesTheFailureAndStaysTheWorkers)
{
    TProjectListItem& item = StartRun();
    item.SetAlertMsg(QStringLiteral("Earlier"));
    TAlertList alerts;
    alerts.AddAlert(esBad, QStringLiteral("Load"), QString());
    alerts.Items(0)->Msg = QStringLiteral("first");
    alerts.AddAlert(esFatal, QStringLiteral("Load"), QString());
    alerts.Items(1)->Msg = QStringLiteral("the last one");

    // With esPassingAlerts the alert list comes in as the new item and the message argument is not
    // used.
    Schema(item, &alerts, csiTarget, rsError, QStringLiteral("ignored"), esPassingAlerts);

    // The last alert's text is appended to the earlier alert after " + ", with the side prefix.
    // The list still has both alerts, so it stays with the caller.
    EXPECT_EQ(item.AlertMsg, QStringLiteral("Earlier + In Target: the last one"));
    EXPECT_EQ(alerts.Count(), 2);
}

TEST_F(TabCallbackTest, SuccessWithoutASchemaIsAFailureOfThatSide)
{
    TProjectListItem& item = StartRun();
    Loaded(item, csiSource);

    // rsOK with no schema, after the other side has loaded, fails the run just as an error would.
    Schema(item, nullptr, csiTarget, rsOK);

    EXPECT_EQ(item.AlertMsg, QStringLiteral("Target Load failed - schema not defined"));
    EXPECT_EQ(item.ItemStatus, psLoadFailed);
    EXPECT_FALSE(item.Running);
    EXPECT_TRUE(TabKilled());
    EXPECT_EQ(Router.CountOf(WM_RUN_FAILED), 1);
    EXPECT_EQ(View()->LoadCount, 0);
}

TEST_F(TabCallbackTest, ARunThatLostItsProjectEndsWithThatAlert)
{
    TProjectListItem& item = StartRun();
    // Takes the run project away mid-run so that the next load finds none.
    item.SetRunProject(nullptr);

    Loaded(item, csiSource);

    EXPECT_EQ(item.AlertMsg,
              QStringLiteral("Run Project has been lost in transit.|Sorry, this is likely an application error"));
    EXPECT_FALSE(item.Running);
    // The lost project closes the schema tab, kills the run's tab and sends one
    // WM_CLEAR_ERROR_TAB.
    EXPECT_TRUE(item.CloseSchemaTab);
    EXPECT_TRUE(TabKilled());
    EXPECT_EQ(Router.CountOf(WM_CLEAR_ERROR_TAB), 1);
}

TEST_F(TabCallbackTest, ASchemaViewShowsAfterItsOneSide)
{
    TProjectListItem& item = StartRun(ptSchemaView);
    ASSERT_NE(View(), nullptr);

    // A schema view needs only the source side; it loads the view at once and ends the run.
    Loaded(item, csiSource);

    EXPECT_NE(item.RunProject()->SourceSchema(), nullptr);
    EXPECT_EQ(View()->LoadCount, 1);
    EXPECT_FALSE(item.Running);
}

TEST_F(TabCallbackTest, ConnectingAndProgressTextsReachTheItem)
{
    TProjectListItem& item = StartRun();
    const std::vector<std::pair<TRunStatus, QString>> steps = {{rsConnecting, QStringLiteral("Connecting to db1...")},
                                                               {rsConnectDone, QStringLiteral("Connected")},
                                                               {rsProgress, QStringLiteral("Starting Schema Load...")}};
    for (const auto& [status, text] : steps) {
        TConnectSide side = csiSource;
        TRunStatus runStatus = status;
        QString msg = text;
        int pos = 0;
        int total = 0;
        // The six arguments follow LoadMessage's order: id, side, status, message, position,
        // total.
        Call("LoadMessage", 6, {&Id(item), &side, &runStatus, &msg, &pos, &total});
        EXPECT_EQ(item.UpdateMsg, text);
        // Connecting is true only for rsConnecting; the later statuses clear it again.
        EXPECT_EQ(item.Connecting, status == rsConnecting);
    }
    // Each step sends one status message for the item.
    EXPECT_EQ(Router.StatusCodes(item.ID).size(), steps.size());
}

struct TSoundCase {
    const char* Name;
    TSoundOnDone Sound;
    int Beeps;
};

std::ostream& operator<<(std::ostream& Out, const TSoundCase& Case)
{
    return Out << Case.Name;
}

class TabCallbackSoundTest : public TabCallbackTest, public ::testing::WithParamInterface<TSoundCase> {};

TEST_P(TabCallbackSoundTest, TheCompletionSignalBeepsTwiceWithoutHoldingTheMainThread)
{
    int beeps = 0;
    // Replaces the beep with a counter, so the test counts beeps without any sound.
    Tabs->Beep = [&beeps] { ++beeps; };
    TProjectListItem& item = StartRun();
    item.RunProject()->SoundOnDone = GetParam().Sound;

    Loaded(item, csiSource);
    Loaded(item, csiTarget);

    // The second beep waits for a timer.
    EXPECT_EQ(beeps, GetParam().Beeps > 0 ? 1 : 0);
    // 700 ms lets the delayed second beep fire; sodScriptDone and sodScriptLoad never beep after a
    // schema compare.
    RunEvents(700);
    EXPECT_EQ(beeps, GetParam().Beeps);
}

INSTANTIATE_TEST_SUITE_P(Settings, TabCallbackSoundTest,
                         ::testing::Values(TSoundCase{"All", sodALL, 2}, TSoundCase{"Compare", sodCompare, 2},
                                           TSoundCase{"ScriptDone", sodScriptDone, 0},
                                           TSoundCase{"ScriptLoad", sodScriptLoad, 0}),
                         [](const ::testing::TestParamInfo<TSoundCase>& Info) { return std::string(Info.param.Name); });

TEST_F(TabCallbackTest, APauseQuestionIsAnsweredWithTheChosenTablesOnce)
{
    TProjectListItem& item = StartRun(ptDataCompare);
    const TBreakTables chosen = {TBreakTable{3, QStringLiteral("dbo"), QStringLiteral("Orders, Old")},
                                 TBreakTable{0, QStringLiteral("dbo"), QStringLiteral("Lines")}};
    // SkipList holds the user's choice until the next pause question takes it.
    Tabs->SkipList = chosen;

    QString msg = QStringLiteral("question");
    TDataStatus status = dsBreakInfo;
    TBreakTables tables;
    DataMsg(item, msg, status, tables);
    // The first answer hands the chosen tables to the worker, switches the status to dsExecute and
    // clears the stored choice, so it is given once.
    EXPECT_EQ(status, dsExecute);
    ASSERT_EQ(tables.size(), chosen.size());
    EXPECT_EQ(tables[0].Table, chosen[0].Table);
    EXPECT_EQ(tables[0].State, chosen[0].State);
    EXPECT_FALSE(Tabs->SkipList.has_value());

    // Asked again with nothing chosen: an empty answer, the status as it was.
    msg = QStringLiteral("question");
    status = dsBreakInfo;
    tables.clear();
    DataMsg(item, msg, status, tables);
    EXPECT_EQ(status, dsBreakInfo);
    EXPECT_TRUE(msg.isEmpty());
    EXPECT_TRUE(tables.isEmpty());
}

TEST_F(TabCallbackTest, DataProgressTextsAndTheSkipRequest)
{
    TProjectListItem& item = StartRun(ptDataCompare);
    QString msg = QStringLiteral("Rows read");
    TDataStatus status = dsRow;
    TBreakTables tables;
    // With CurRec 42 the count is appended in brackets, and a row status comes back unchanged.
    DataMsg(item, msg, status, tables, 42, 0);
    EXPECT_EQ(item.UpdateMsg, QStringLiteral("Rows read (42)"));
    EXPECT_EQ(status, dsRow);

    // A skip request turns a dsPrint into dsBreak, and the shown text loses the count because
    // CurRec is back to 0.
    item.SkipRequested = true;
    status = dsPrint;
    DataMsg(item, msg, status, tables);
    EXPECT_EQ(item.UpdateMsg, QStringLiteral("Rows read"));
    EXPECT_EQ(status, dsBreak);

    int shown = 0;
    // dsBreakList shows the skip list through this hook once and clears the request.
    Tabs->ShowSkipList = [&shown](TProjectListItem&, const TBreakTables&) { ++shown; };
    status = dsBreakList;
    DataMsg(item, msg, status, tables);
    EXPECT_FALSE(item.SkipRequested);
    EXPECT_EQ(shown, 1);
}

TEST_F(TabCallbackTest, ClosingTheApplicationAsksTheDataComparisonToStop)
{
    TProjectListItem& item = StartRun(ptDataCompare);
    // While AppClosing is set, every status in the list is answered with dsPleaseStop. It is reset
    // at the end so later tests see a running application.
    AppClosing = true;
    for (TDataStatus incoming : {dsRow, dsPrint, dsBreakInfo}) {
        QString msg = QStringLiteral("progress");
        TDataStatus status = incoming;
        TBreakTables tables;
        DataMsg(item, msg, status, tables);
        EXPECT_EQ(status, dsPleaseStop);
    }
    AppClosing = false;
}

TEST_F(TabCallbackTest, AMissingScriptFileKillsTheDataScriptTab)
{
    TProjectListItem& item = StartRun(ptDataCompare);
    TTabItem* scriptTab = nullptr;
    Tabs->NewTab(ttDataScript, &item, TProjectElements{}, scriptTab, 0);
    ASSERT_NE(scriptTab, nullptr);
    const int scriptID = scriptTab->TabID;
    item.GeneratingScript = true;
    TStringList notes;
    // As with the schema callback, the new item goes by the address of a TPersistent pointer.
    TPersistent* given = &notes;
    TConnectSide side = csiSource;
    TRunStatus status = rsOK;
    // The "gone" folder is never created, so the script file cannot be saved there.
    QString file = Home.Path() + QStringLiteral("gone/script.sql");
    TErrorState state = esNone;

    Call("GenDataScriptProcess", 6, {&Id(item), &given, &side, &status, &file, &state});

    EXPECT_EQ(item.AlertMsg, QStringLiteral("Unable to save the script file. Check system options to ensure the "
                                            "script folder still exists"));
    // The failure kills the script tab and ends script generation; the alert is also the last note
    // shown.
    EXPECT_TRUE(Tabs->ActiveKillTabs.contains(scriptID));
    EXPECT_FALSE(item.GeneratingScript);
    ASSERT_FALSE(Notes.empty());
    EXPECT_EQ(Notes.back().first, item.AlertMsg);
}

struct TQuietCase {
    const char* Name;
    bool OnCommandLineRun;
    TRunStyle Style;
    bool AsCmdDone;
    // Whether the project manager is expected to get WM_NEXT_ON_COMPLETION for the item.
    bool Continues;
};

std::ostream& operator<<(std::ostream& Out, const TQuietCase& Case)
{
    return Out << Case.Name;
}

class TabCallbackQuietTest : public TabCallbackTest, public ::testing::WithParamInterface<TQuietCase> {
protected:
    // Quiet mode, the run request, the auto-run items and the command-line flag are process state;
    // they are reset before the base teardown so the next case starts clean.
    void TearDown() override
    {
        QuietMode = false;
        RunRequested = false;
        ClearAutoRunItems();
        SetCLIRun(false);
        TabCallbackTest::TearDown();
    }
};

// A command-line item without on-completion steps: its shown result tells
// the project manager that the item's run is over, so the command line goes
// on; an interactive run and a refresh the user asked for do not.
TEST_P(TabCallbackQuietTest, AShownResultTellsACommandLineRunThatThisRunIsOver)
{
    const TQuietCase& run = GetParam();
    // Both flags are set before StartRun, so the item's run begins under them.
    QuietMode = true;
    RunRequested = true;
    TProjectListItem& item = StartRun();
    if (run.OnCommandLineRun) {
        SetCLIRun(true);
        AddAutoRunItem(&item);
    }
    item.RunStyle = run.Style;
    item.AsCmdDone = run.AsCmdDone;

    Loaded(item, csiSource);
    Loaded(item, csiTarget);

    // Counts only continuation posts whose LParam is this item's ID.
    const auto next = std::count_if(Router.ToProjectManager.begin(), Router.ToProjectManager.end(),
                                    [&item](const TMessage& Message) {
                                        return Message.Msg == WM_NEXT_ON_COMPLETION && Message.LParam == item.ID;
                                    });
    EXPECT_EQ(next, run.Continues ? 1 : 0);
    // Every case ends with the run style back at rsNormal, whether or not it continues.
    EXPECT_EQ(item.RunStyle, rsNormal);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, TabCallbackQuietTest,
    ::testing::Values(TQuietCase{"CommandLineRun", true, rsNormal, false, true},
                      TQuietCase{"RefreshOfACommand", true, rsRefreshSchema, true, true},
                      TQuietCase{"RefreshAskedFor", true, rsRefreshSchema, false, false},
                      TQuietCase{"InteractiveRun", false, rsNormal, false, false}),
    [](const ::testing::TestParamInfo<TQuietCase>& Info) { return std::string(Info.param.Name); });

TEST_F(TabCallbackTest, SwitchingSidesComparesAgainAndReloadsTheView)
{
    TProjectListItem& item = StartRun();
    Loaded(item, csiSource);
    Loaded(item, csiTarget);
    auto* project = dynamic_cast<TSchemaCompareProject*>(item.RunProject());
    ASSERT_NE(project, nullptr);
    const TSchema* source = project->SourceSchema();
    const TSchema* target = project->TargetSchema();
    ASSERT_EQ(View()->LoadCount, 1);

    // Switching swaps the two schema pointers without copying them, compares again and loads the
    // view a second time, and the tab is kept.
    Tabs->SwitchActiveProject(&item);

    EXPECT_EQ(project->SourceSchema(), target);
    EXPECT_EQ(project->TargetSchema(), source);
    EXPECT_NE(project->CompareResults(), nullptr);
    EXPECT_EQ(View()->LoadCount, 2);
    EXPECT_FALSE(TabKilled());
}

// The compare tab's switch goes to the project manager, which finds the
// item in its own list by the message's identifier and hands it on.
TEST_F(TabCallbackTest, TheProjectManagerHandsTheSwitchOfItsItemToTheTabManager)
{
    TfProjectManager manager(Tabs.get());
    // The tab manager looks items up in the manager's list for this test; the fixture's own List
    // is restored at the end.
    Tabs->MasterProjectList = &manager.ProjectList();
    TProjectListItem& item = *manager.ProjectList().Add();
    item.ProjectName = QStringLiteral("Orders");
    item.ProjectType = ptSchemaCompare;
    item.ProjectFilename = Home.Path() + QStringLiteral("Orders.rqx");
    StartRunOf(item, ptSchemaCompare);
    Loaded(item, csiSource);
    Loaded(item, csiTarget);
    auto* project = dynamic_cast<TSchemaCompareProject*>(item.RunProject());
    ASSERT_NE(project, nullptr);
    const TSchema* source = project->SourceSchema();
    const TSchema* target = project->TargetSchema();

    // An identifier that is not in the manager's list changes nothing: the schemas stay where they
    // were and the view is not reloaded.
    TWindowMessageEvent other(MakeMessage(WM_SWITCH_ACTIVE_PROJECT, 0, item.ID + 1));
    QCoreApplication::sendEvent(&manager, &other);
    EXPECT_EQ(project->SourceSchema(), source);
    EXPECT_EQ(View()->LoadCount, 1);

    TWindowMessageEvent mine(MakeMessage(WM_SWITCH_ACTIVE_PROJECT, 0, item.ID));
    QCoreApplication::sendEvent(&manager, &mine);
    EXPECT_EQ(project->SourceSchema(), target);
    EXPECT_EQ(project->TargetSchema(), source);
    EXPECT_EQ(View()->LoadCount, 2);
    EXPECT_FALSE(TabKilled());

    // The tab lets go of the item before the manager's list goes.
    Tabs->CloseAll(&item);
    // The manager is a local that dies when the test ends, so the tab manager is pointed back at
    // the fixture's list before teardown.
    Tabs->MasterProjectList = &List;
}

} // namespace
} // namespace tab_manager_callbacks_test

/*
 * Drives TfEditProject through its actions: running a project, copying and swapping sides, the
 * data compare line, connection tests, adding groups, the create-database dialog and its result,
 * Alt accelerators and the header at two widths. Each case builds on TEditProjectFixture and
 * usually calls LoadNew, so every present side holds srv1/db1/sa. It then acts on the editor and
 * checks the project, the frames, the shown notes, the router's Sent and Posted lists and any
 * recorded run commands. Messages meant for the editor arrive through Deliver.
 */
#include "ui/project/edit_project.h"

#include "connect_test_support.h"
#include "core/sqlqrx_error.h"
#include "edit_project_fixture.h"
#include "project/connection.h"
#include "project/dc_project.h"
#include "project/map_list.h"
#include "project/project.h"
#include "project/project_groups.h"
#include "project/project_list_item.h"
#include "project/server_connections.h"
#include "project/snapshot_connections.h"
#include "project/window_messages.h"
#include "ui/controls/msg_dialog.h"
#include "ui/project/new_database.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <vector>

namespace edit_project_actions_test {

using namespace connect_test_support;
using namespace edit_project_fixture;

class EditProjectActionsTest : public TEditProjectFixture {
protected:
    // The static cast holds because the fixture's frame factory creates only TEditTestFrame.
    static TEditTestFrame* FrameOf(TfDataSource* Panel)
    {
        return static_cast<TEditTestFrame*>(Panel->ActiveConnectForm());
    }
    // Puts server, database and user into a side's frame and its connection.
    static void FillFrame(TfDataSource* Panel, const QString& Server, const QString& Database, const QString& User)
    {
        TEditTestFrame* frame = FrameOf(Panel);
        frame->cbServer->setText(Server);
        frame->cbDatabase->setText(Database);
        frame->eUser->setText(User);
        // ActiveUpdate copies the frame's new texts into the side's connection, so project-level
        // checks see srv2 and the other values.
        Panel->ActiveUpdate();
    }
    // The static cast assumes a schema compare project; every case that calls Compare first loads
    // ptSchemaCompare.
    TSchemaCompareProject* Compare() const { return static_cast<TSchemaCompareProject*>(FEditor->Project()); }
    void Deliver(quint32 Msg, qintptr WParam)
    {
        // The message carries the item's ID, and sendEvent dispatches it at once, so the checks
        // after Deliver already see its effect.
        TWindowMessageEvent event(MakeMessage(Msg, WParam, FItem->ID));
        QCoreApplication::sendEvent(FEditor.get(), &event);
    }
};

// --- Run -------------------------------------------------------------------------

struct TRunCase {
    // Name labels the case; State prepares the list item before the run; Ran is the expected
    // RunProject result; Note is the one expected note, where empty means none.
    const char* Name;
    bool SourcePassword;
    bool TargetPassword;
    std::function<void(TProjectListItem&)> State;
    bool Ran;
    QString Note;
};

class EditProjectRunTest : public EditProjectActionsTest, public ::testing::WithParamInterface<TRunCase> {};

TEST_P(EditProjectRunTest, RunsOnlyWhenNothingStandsInTheWay)
{
    LoadNew(ptSchemaCompare);
    // Both sides start with SavePassword off, so each password case depends only on the Password
    // value set next.
    FEditor->Source()->DSConnect()->SavePassword = false;
    FEditor->Target()->DSConnect()->SavePassword = false;
    FEditor->Source()->DSConnect()->Password = GetParam().SourcePassword ? QStringLiteral("pw") : QString();
    FEditor->Target()->DSConnect()->Password = GetParam().TargetPassword ? QStringLiteral("pw") : QString();
    GetParam().State(*FItem);
    // Clearing notes here leaves only the notes that RunProject raises for the check below.
    EndNotes();

    EXPECT_EQ(FEditor->RunProject(), GetParam().Ran);
    std::vector<quint32> sent;
    // Each message sent to the manager must carry the item ID in LParam and 1 in WParam.
    for (const TMessage& message : FRouter.Sent) {
        EXPECT_EQ(message.LParam, FItem->ID);
        EXPECT_EQ(message.WParam, 1);
        sent.push_back(message.Msg);
    }
    // Tabs are closed only when the run goes ahead and the item already holds a run project, as in
    // with_run_tab.
    const bool closesTabs = GetParam().Ran && FItem->RunProject();
    EXPECT_EQ(sent, closesTabs ? std::vector<quint32>{WM_CLOSE_PROJECT_TABS} : std::vector<quint32>{});
    // A run that goes ahead posts exactly one WM_RUN_PROJECT with WParam 0 and sets ScriptDisplay
    // to sdAlways, even after with_run_tab set sdNever.
    ASSERT_EQ(FRouter.Posted.size(), GetParam().Ran ? 1U : 0U);
    if (GetParam().Ran) {
        EXPECT_EQ(FRouter.Posted.front().Msg, WM_RUN_PROJECT);
        EXPECT_EQ(FRouter.Posted.front().WParam, 0);
        EXPECT_EQ(FRouter.Posted.front().LParam, FItem->ID);
        EXPECT_EQ(FItem->ScriptDisplay, sdAlways);
    }
    const QStringList notes = Notes();
    EXPECT_EQ(notes, GetParam().Note.isEmpty() ? QStringList() : QStringList{GetParam().Note});
    // The project was saved before anything else.
    EXPECT_TRUE(FItem->Saved());
}

const QString kScriptingNote = QStringLiteral(
    "This project is currently scripting and cannot be run at this time. Try again when the scripting process is "
    "complete");
const QString kRunningNote = QStringLiteral(
    "This project is currently running and cannot be re-run at this time. Try again when the process is complete");
const QString kPasswordNote = QStringLiteral(
    "The connection details require a password. If the server password is blank then check the save password "
    "option");

// Each blocked case produces exactly one note. data_scripting_while_running shows that scripting
// takes precedence over running, and a blank password on either side blocks the run.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditProjectRunTest,
    ::testing::Values(
        TRunCase{"ready", true, true, [](TProjectListItem&) {}, true, {}},
        TRunCase{"with_run_tab", true, true,
                 [](TProjectListItem& I) {
                     I.ScriptDisplay = sdNever;
                     // A run project on the item makes a run that goes ahead send
                     // WM_CLOSE_PROJECT_TABS first.
                     I.SetRunProject(std::make_unique<TSchemaCompareProject>());
                 },
                 true, {}},
        TRunCase{"scripting", true, true, [](TProjectListItem& I) { I.Scripting = true; }, false, kScriptingNote},
        TRunCase{"data_scripting_while_running", true, true,
                 [](TProjectListItem& I) {
                     I.DataScripting = true;
                     I.Running = true;
                 },
                 false, kScriptingNote},
        TRunCase{"running", true, true, [](TProjectListItem& I) { I.Running = true; }, false, kRunningNote},
        TRunCase{"data_running", true, true, [](TProjectListItem& I) { I.DataRunning = true; }, false, kRunningNote},
        TRunCase{"source_lacks_password", false, true, [](TProjectListItem&) {}, false, kPasswordNote},
        TRunCase{"target_lacks_password", true, false, [](TProjectListItem&) {}, false, kPasswordNote}),
    [](const ::testing::TestParamInfo<TRunCase>& Info) { return Info.param.Name; });

TEST_F(EditProjectActionsTest, ASchemaViewNeedsNoTargetPassword)
{
    // A schema view has no target panel, as TestingAMissingSideRaises shows, so the source
    // password alone lets it run.
    LoadNew(ptSchemaView);
    FEditor->Source()->DSConnect()->Password = QStringLiteral("pw");
    EXPECT_TRUE(FEditor->RunProject());
    ASSERT_EQ(FRouter.Posted.size(), 1U);
}

TEST_F(EditProjectActionsTest, AProjectWhoseSaveFailedDoesNotRun)
{
    const QString blocked = FFolder.filePath(QStringLiteral("blocked"));
    ASSERT_TRUE(QDir().mkpath(blocked));
    // A folder under a plain file cannot be written by anyone, root included.
    QFile file(blocked + QStringLiteral("/plain"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The project folder is set below a plain file, so the save that precedes a run fails.
    FSettings.ProjectFolder = blocked + QStringLiteral("/plain/");
    LoadNew(ptSchemaCompare);
    FEditor->Source()->DSConnect()->Password = QStringLiteral("pw");
    FEditor->Target()->DSConnect()->Password = QStringLiteral("pw");
    // A failed save stops RunProject before anything is sent or posted.
    EXPECT_FALSE(FEditor->RunProject());
    EXPECT_TRUE(FRouter.Posted.empty());
    EXPECT_TRUE(FRouter.Sent.empty());
}

// --- Copy and Swap ------------------------------------------------------------------

TEST_F(EditProjectActionsTest, CopyOfTheSameTypeTakesTheSourceDetails)
{
    LoadNew(ptSchemaCompare);
    FillFrame(FEditor->Target(), QStringLiteral("srv2"), QStringLiteral("db2"), QStringLiteral("u2"));
    // The target ends with the source's srv1 and db1 in both its frame and its connection, the
    // source keeps its own values, and the map is marked for refresh.
    FEditor->CopySource();
    EXPECT_EQ(FrameOf(FEditor->Target())->cbServer->text(), QStringLiteral("srv1"));
    EXPECT_EQ(Compare()->TargetConnection()->ServerName(), QStringLiteral("srv1"));
    EXPECT_EQ(Compare()->TargetConnection()->Database(), QStringLiteral("db1"));
    EXPECT_EQ(Compare()->SourceConnection()->ServerName(), QStringLiteral("srv1"));
    EXPECT_TRUE(FEditor->MapRefreshForced());
}

TEST_F(EditProjectActionsTest, CopyOfAnotherTypeGivesTheTargetTheSourceType)
{
    LoadNew(ptSchemaCompare);
    // When the types differ, the target panel takes the source's type, and its OriginalConnect
    // becomes the project's new target connection.
    FEditor->Target()->SetConnectType(TConnectType::ctMySQL);
    FEditor->CopySource();
    EXPECT_EQ(FEditor->Target()->ConnectType(), TConnectType::ctSQLServer);
    EXPECT_EQ(Compare()->TargetConnection()->ConnectType(), TConnectType::ctSQLServer);
    EXPECT_EQ(Compare()->TargetConnection()->ServerName(), QStringLiteral("srv1"));
    EXPECT_EQ(FEditor->Target()->OriginalConnect(), Compare()->TargetConnection());
}

TEST_F(EditProjectActionsTest, SwapOfTheSameTypeExchangesTheValues)
{
    LoadNew(ptSchemaCompare);
    FillFrame(FEditor->Target(), QStringLiteral("srv2"), QStringLiteral("db2"), QStringLiteral("u2"));
    TfDataSource* source = FEditor->Source();
    // With equal types the panels stay in place and only the values move; through
    // TEditTestFrame::SwitchConnect the source goes srv1→srv2 and the target srv2→srv1.
    FEditor->SwapSides();
    EXPECT_EQ(FEditor->Source(), source);
    EXPECT_EQ(FrameOf(FEditor->Source())->cbServer->text(), QStringLiteral("srv2"));
    EXPECT_EQ(FrameOf(FEditor->Target())->cbServer->text(), QStringLiteral("srv1"));
    EXPECT_EQ(Compare()->SourceConnection()->Database(), QStringLiteral("db2"));
    EXPECT_EQ(Compare()->TargetConnection()->Database(), QStringLiteral("db1"));
    EXPECT_TRUE(FEditor->MapRefreshForced());
}

TEST_F(EditProjectActionsTest, SwapOfDifferentTypesExchangesThePanelsAndAnActiveMap)
{
    LoadNew(ptSchemaCompare);
    // An Oracle side switches the map list on.
    FEditor->Target()->SetConnectType(TConnectType::ctOracle);
    FillFrame(FEditor->Target(), QStringLiteral("ora1"), QString(), QStringLiteral("hr"));
    // The active map pairs source schema dbo with target schema hr, so a swap should read hr→dbo.
    TMapItem* item = Compare()->MapList()->Add();
    item->ObjectType = mtSchema;
    item->SetSourceName(QStringLiteral("dbo"));
    item->SetTargetName(QStringLiteral("hr"));
    ASSERT_TRUE(Compare()->MapList()->Active());
    TfDataSource* oldSource = FEditor->Source();
    TfDataSource* oldTarget = FEditor->Target();

    // With different types the panels change places and take the opposite modes and FIsTarget
    // flags, the connections follow them, and the active map item's names are exchanged.
    FEditor->SwapSides();
    EXPECT_EQ(FEditor->Source(), oldTarget);
    EXPECT_EQ(FEditor->Target(), oldSource);
    EXPECT_EQ(FEditor->Source()->DataSourceMode(), dsmSource);
    EXPECT_EQ(FEditor->Target()->DataSourceMode(), dsmTarget);
    EXPECT_FALSE(FEditor->Source()->DSConnect()->FIsTarget);
    EXPECT_TRUE(FEditor->Target()->DSConnect()->FIsTarget);
    EXPECT_EQ(Compare()->SourceConnection()->ConnectType(), TConnectType::ctOracle);
    EXPECT_EQ(Compare()->SourceConnection()->ServerName(), QStringLiteral("ora1"));
    EXPECT_EQ(Compare()->TargetConnection()->ConnectType(), TConnectType::ctSQLServer);
    EXPECT_EQ(Compare()->TargetConnection()->ServerName(), QStringLiteral("srv1"));
    EXPECT_EQ(Compare()->MapList()->GetItem(0)->SourceName(), QStringLiteral("hr"));
    EXPECT_EQ(Compare()->MapList()->GetItem(0)->TargetName(), QStringLiteral("dbo"));
    EXPECT_EQ(FEditor->Source()->OriginalConnect(), Compare()->SourceConnection());
    EXPECT_EQ(FEditor->Target()->OriginalConnect(), Compare()->TargetConnection());
    // Saving writes the exchanged sides.
    ASSERT_TRUE(FEditor->Save(true));
    // The item's types are written by Save, so they show the swapped order.
    EXPECT_EQ(FItem->SourceType, TConnectType::ctOracle);
    EXPECT_EQ(FItem->TargetType, TConnectType::ctSQLServer);
}

// --- The data compare line --------------------------------------------------------------

struct TDCInfoCase {
    const char* Name;
    // Mode is the value given to SetUpdateMode; Flags are selection flags set true before the line
    // is rebuilt; Text follows the fixed prefix; Hint is the expected tooltip.
    int Mode;
    std::vector<int> Flags;
    QString Text;
    QString Hint;
};

class EditProjectDCInfoTest : public EditProjectActionsTest, public ::testing::WithParamInterface<TDCInfoCase> {};

const QString kAutomaticHint = QStringLiteral(
    "Everytime compare all tables that have a primary key\r\nTable selection is not needed in this mode "
    "however\r\nfilters and other settings will have an effect");
const QString kManualHint = QStringLiteral(
    "Compare only your selected tables/views and this won't change unless you change them.\r\nExcept if an item has "
    "been dropped");
const QString kSemiHint = QStringLiteral(
    "Varies depending on settings and can be the same as Automatic mode or Manual mode.\r\nWhen add only New "
    "Tables/Columns is set then any table that wasn't \r\nin the first selection will not be added but new tables "
    "or columns will.");

TEST_P(EditProjectDCInfoTest, SaysHowTheTablesAreChosen)
{
    LoadNew(ptDataCompare);
    auto* project = static_cast<TDataCompareProject*>(FEditor->Project());
    project->SetUpdateMode(GetParam().Mode);
    for (const int flag : GetParam().Flags) {
        project->SetSelectionFlag(flag, true);
    }
    // The tooltip depends only on the mode: every mode 3 case shares kSemiHint whatever flags are
    // set.
    FEditor->UpdateDCInfo();
    EXPECT_EQ(FEditor->DCInfoLabel()->text(), QStringLiteral("Data Compare Project is set to ") + GetParam().Text);
    EXPECT_EQ(FEditor->DCInfoLabel()->toolTip(), GetParam().Hint);
}

// Modes 1, 2 and 3 read Automatic, Manual and Semi-Automatic. In mode 3 the flag set chooses a
// suffix, and the design-time wording is expected when 15 is set, even with 7, 13 and 8 set as
// well.
INSTANTIATE_TEST_SUITE_P(
    Modes, EditProjectDCInfoTest,
    ::testing::Values(
        TDCInfoCase{"automatic", 1, {}, QStringLiteral("Automatic"), kAutomaticHint},
        TDCInfoCase{"manual", 2, {}, QStringLiteral("Manual"), kManualHint},
        TDCInfoCase{"semi_plain", 3, {}, QStringLiteral("Semi-Automatic"), kSemiHint},
        TDCInfoCase{"semi_design_time_first", 3, {15, 7, 13, 8},
                    QStringLiteral("Semi-Automatic and auto changes at design time only"), kSemiHint},
        TDCInfoCase{"semi_column_changes", 3, {7, 13},
                    QStringLiteral("Semi-Automatic with any Column schema changes auto updated"), kSemiHint},
        TDCInfoCase{"semi_table_changes", 3, {7, 8},
                    QStringLiteral("Semi-Automatic with any Table/Columns schema changes auto updated"), kSemiHint},
        TDCInfoCase{"semi_never_seen", 3, {13, 8},
                    QStringLiteral("Semi-Automatic with never seen Tables/Columns auto added"), kSemiHint},
        TDCInfoCase{"semi_all_columns", 3, {8},
                    QStringLiteral("Semi-Automatic with  All available Columns auto added to project"), kSemiHint}),
    [](const ::testing::TestParamInfo<TDCInfoCase>& Info) { return Info.param.Name; });

TEST_F(EditProjectActionsTest, OnlyDataCompareProjectsHaveTheLine)
{
    // Other project types leave the line empty and hidden.
    LoadNew(ptSchemaCompare);
    FEditor->UpdateDCInfo();
    EXPECT_TRUE(FEditor->DCInfoLabel()->text().isEmpty());
    EXPECT_FALSE(FEditor->DCInfoLabel()->isVisibleTo(FEditor.get()));
}

// --- Connection tests ----------------------------------------------------------------------

TEST_F(EditProjectActionsTest, ATestRunsOncePerSideUntilItsEndArrives)
{
    // runControl records each command the editor issues, and AnswerConnect replies to the command
    // at the given index.
    TRecordingRunControl runControl;
    LoadNew(ptSchemaCompare);
    // With this driver type set, the source tooltip later shows its numeric ID, while the
    // untouched target shows Auto.
    static_cast<TSQLConnection*>(FEditor->Source()->DSConnect())->DriverType = adtNative11;
    FEditor->TestConnection(dsmSource);
    // A second request for a side whose test is still running is ignored, so only two commands are
    // recorded.
    FEditor->TestConnection(dsmSource);
    FEditor->TestConnection(dsmTarget);
    ASSERT_EQ(runControl.Commands.size(), 2U);
    EXPECT_EQ(runControl.Commands[0].Action, taTestConnect);
    EXPECT_EQ(runControl.Commands[0].Connection, FEditor->Source()->DSConnect());
    EXPECT_EQ(runControl.Commands[1].Connection, FEditor->Target()->DSConnect());
    EXPECT_TRUE(FEditor->TestRunning(dsmSource));
    EXPECT_TRUE(FEditor->TestRunning(dsmTarget));

    // The panel ends its test and tells every window, the editor among them.
    ASSERT_TRUE(runControl.AnswerConnect(0, csOK, QString()));
    // The answer makes the panel broadcast WM_TEST_CONNECT_DONE with the side in WParam, 0 for
    // source and 1 for target. The editor clears its running flag only when that message is
    // delivered to it.
    ASSERT_EQ(FRouter.Count(WM_TEST_CONNECT_DONE), 1);
    EXPECT_EQ(FRouter.Messages.back().WParam, 0);
    Deliver(WM_TEST_CONNECT_DONE, 0);
    EXPECT_FALSE(FEditor->TestRunning(dsmSource));
    EXPECT_TRUE(FEditor->TestRunning(dsmTarget));
    EXPECT_EQ(FEditor->TestButton(dsmSource)->toolTip(),
              QStringLiteral("Test Source Connection - Driver ID: %1").arg(int(adtNative11)));
    // A failed answer ends the target test the same way, using WParam 1.
    ASSERT_TRUE(runControl.AnswerConnect(1, csError, QStringLiteral("Login failed|details")));
    EXPECT_EQ(FRouter.Messages.back().WParam, 1);
    Deliver(WM_TEST_CONNECT_DONE, 1);
    EXPECT_FALSE(FEditor->TestRunning(dsmTarget));
    EXPECT_EQ(FEditor->TestButton(dsmTarget)->toolTip(), QStringLiteral("Test Target Connection - Driver ID: Auto"));
    // Once the source test has ended, a new request for it issues a third command.
    FEditor->TestConnection(dsmSource);
    EXPECT_EQ(runControl.Commands.size(), 3U);
}

TEST_F(EditProjectActionsTest, AnIncompleteSideIsNotTested)
{
    TRecordingRunControl runControl;
    FItem->ProjectType = ptSchemaCompare;
    ASSERT_TRUE(FEditor->Load(FItem, ptSchemaCompare, true));
    FillSide(FEditor->Source());
    std::vector<QStringList> told;
    // TellUser takes the place of the message box, so the call's dialog name, title and text can
    // be checked.
    FEditor->TellUser = [&told](const QString& Name, const QString& Title, const QString& Msg) {
        told.push_back({Name, Title, Msg});
    };
    // Only the source was filled, so testing the target reports a validation error, issues no
    // command and marks nothing as running.
    FEditor->TestConnection(dsmTarget);
    EXPECT_TRUE(runControl.Commands.empty());
    ASSERT_EQ(told.size(), 1U);
    EXPECT_EQ(told.front(), (QStringList{QStringLiteral("epvalerr"), QStringLiteral("Validation Error"),
                                         QStringLiteral("Cannot validate your Target Connection\r\n\r\n")}));
    EXPECT_FALSE(FEditor->TestRunning(dsmTarget));
}

TEST_F(EditProjectActionsTest, AFileSideIsNotTestedAndHidesItsTestButton)
{
    TRecordingRunControl runControl;
    LoadNew(ptSchemaCompare);
    // A snapshot side tests nothing: its test button is hidden while the source button stays
    // visible, and a request issues no command.
    FEditor->Target()->SetConnectType(TConnectType::ctSnapshot);
    static_cast<TSnapshotConnection*>(FEditor->Target()->DSConnect())->Filename = FFolder.filePath("s.xml");
    EXPECT_TRUE(FEditor->TestButton(dsmTarget)->isHidden());
    EXPECT_FALSE(FEditor->TestButton(dsmSource)->isHidden());
    FEditor->TestConnection(dsmTarget);
    EXPECT_TRUE(runControl.Commands.empty());
    EXPECT_FALSE(FEditor->TestRunning(dsmTarget));
}

TEST_F(EditProjectActionsTest, TestingAMissingSideRaises)
{
    LoadNew(ptSchemaView);
    // A schema view has no target panel, so asking to test one throws ESqlqrxError and leaves no
    // test running.
    EXPECT_THROW(FEditor->TestConnection(dsmTarget), ESqlqrxError);
    EXPECT_FALSE(FEditor->TestRunning(dsmTarget));
}

TEST_F(EditProjectActionsTest, EscapeCancelsTheSourceTestFirst)
{
    TRecordingRunControl runControl;
    LoadNew(ptSchemaCompare);
    FEditor->TestConnection(dsmSource);
    FEditor->TestConnection(dsmTarget);
    // Each cancel ends one running test, the source before the target, and puts "Canceled by user"
    // into that side's frame.
    FEditor->CancelConnectionTest();
    EXPECT_FALSE(FEditor->TestRunning(dsmSource));
    EXPECT_TRUE(FEditor->TestRunning(dsmTarget));
    EXPECT_EQ(FrameOf(FEditor->Source())->ConnectError(), QStringLiteral("Canceled by user"));
    // The cancelled test's late answer ends nothing.
    runControl.AnswerConnect(0, csOK, QString());
    // No done message is broadcast, and the frame keeps the cancel text instead of the late
    // result.
    EXPECT_EQ(FRouter.Count(WM_TEST_CONNECT_DONE), 0);
    EXPECT_EQ(FrameOf(FEditor->Source())->ConnectError(), QStringLiteral("Canceled by user"));
    FEditor->CancelConnectionTest();
    EXPECT_FALSE(FEditor->TestRunning(dsmTarget));
    EXPECT_EQ(FrameOf(FEditor->Target())->ConnectError(), QStringLiteral("Canceled by user"));
}

// --- Groups ----------------------------------------------------------------------------------

struct TGroupCase {
    const char* Name;
    // Typed is what AskText returns, where empty means cancelled; Groups is the expected count of
    // groups and combo entries; Selected is the combo's expected current text.
    QString Typed;
    int Groups;
    QString Selected;
    QString Note;
};

class EditProjectGroupTest : public EditProjectActionsTest, public ::testing::WithParamInterface<TGroupCase> {};

TEST_P(EditProjectGroupTest, AddsANewGroupOnlyUnderAFreeName)
{
    TProjectGroups groups;
    TProjectGroup* existing = groups.Add();
    existing->GroupName = QStringLiteral("Dev");
    // The groups are attached before loading, so the combo already lists Dev.
    FEditor->SetProjectElements(&groups, nullptr);
    LoadNew(ptSchemaCompare);
    EndNotes();
    // AskText takes the place of the input box: it logs the name and caption and returns the
    // case's text.
    FEditor->AskText = [this](const QString& Name, const QString&, const QString& Caption) {
        FAsked.push_back(Name + u'|' + Caption);
        return GetParam().Typed;
    };
    FEditor->AddGroup();
    EXPECT_EQ(FAsked, std::vector<QString>{QStringLiteral("EP|Add a new group")});
    EXPECT_EQ(groups.Count(), GetParam().Groups);
    EXPECT_EQ(FEditor->GroupCombo()->count(), GetParam().Groups);
    EXPECT_EQ(FEditor->GroupCombo()->currentText(), GetParam().Selected);
    EXPECT_EQ(Notes(), GetParam().Note.isEmpty() ? QStringList() : QStringList{GetParam().Note});
    // Only when a group was added does the case save, so the item's ProjectGroupID can be checked
    // against the new group at index 1.
    if (GetParam().Groups == 2) {
        ASSERT_TRUE(FEditor->Save(false));
        EXPECT_EQ(FItem->ProjectGroupID, groups.GetItem(1)->GroupID);
    }
}

// Names are trimmed, so " Ops " becomes Ops, and compared without case, so dev clashes with Dev
// and leaves one group and a note. An empty answer adds nothing and shows no note.
INSTANTIATE_TEST_SUITE_P(
    Names, EditProjectGroupTest,
    ::testing::Values(TGroupCase{"new", QStringLiteral(" Ops "), 2, QStringLiteral("Ops"), {}},
                      TGroupCase{"taken", QStringLiteral("dev"), 1, QString(),
                                 QStringLiteral("The new group name dev already exists.")},
                      TGroupCase{"cancelled", QString(), 1, QString(), {}}),
    [](const ::testing::TestParamInfo<TGroupCase>& Info) { return Info.param.Name; });

// --- The create-database dialog and its result ------------------------------------------------

TEST_F(EditProjectActionsTest, ShowsTheCreateDatabaseDialogOverTheEditorUntilItEnds)
{
    TRecordingRunControl runControl;
    FMainForm.show();
    LoadNew(ptSchemaCompare);
    TfConnectForm* frame = FEditor->Target()->ActiveConnectForm();
    // The frame creates the dialog and asks for it to be shown through WM_SHOW_NEW_DATABASE; the
    // editor shows it when that message reaches it.
    frame->OpenNewDatabaseDialog();
    QPointer<TfNewDatabase> dialog = frame->NewDatabaseDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(FRouter.Count(WM_SHOW_NEW_DATABASE), 1);

    // On delivery the editor keeps the dialog, shows it as its own descendant and records it as
    // open under its object name.
    Deliver(WM_SHOW_NEW_DATABASE, 0);
    EXPECT_EQ(FEditor->NewDatabase(), dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(FEditor->isAncestorOf(dialog));
    EXPECT_TRUE(IsDialogOpen(dialog->objectName()));

    // Cancelling at once clears the editor's pointer and the open record, but the widget is freed
    // only when deferred deletes run, which is why the QPointer empties only after
    // sendPostedEvents.
    dialog->CancelClick();
    EXPECT_EQ(FEditor->NewDatabase(), nullptr);
    EXPECT_FALSE(IsDialogOpen(QStringLiteral("fNewDatabase")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
}

struct TCreatedCase {
    const char* Name;
    QString Messages;   // empty: the run succeeded
    QString Note;
};

class EditProjectCreatedTest : public EditProjectActionsTest, public ::testing::WithParamInterface<TCreatedCase> {};

TEST_P(EditProjectCreatedTest, NotesTheEndOfTheCreateDatabaseRun)
{
    LoadNew(ptSchemaCompare);
    FItem->ScriptDisplay = sdNever;
    EndNotes();
    const QString messages = GetParam().Messages;
    // Success delivers WParam 0; failure passes the address of the message text, which outlives
    // the call because sendEvent is synchronous. In both cases ScriptDisplay becomes sdAlways, and
    // the note is either the fixed success line or the text itself.
    Deliver(WM_CREATE_DB_DONE, messages.isEmpty() ? 0 : reinterpret_cast<qintptr>(&messages));
    EXPECT_EQ(Notes(), QStringList{GetParam().Note});
    EXPECT_EQ(FItem->ScriptDisplay, sdAlways);
}

INSTANTIATE_TEST_SUITE_P(
    Results, EditProjectCreatedTest,
    ::testing::Values(TCreatedCase{"success", {}, QStringLiteral("Your Database was successfully created.")},
                      TCreatedCase{"failure", QStringLiteral("Msg 1801: Database 'x' already exists"),
                                   QStringLiteral("Msg 1801: Database 'x' already exists")}),
    [](const ::testing::TestParamInfo<TCreatedCase>& Info) { return Info.param.Name; });

// --- Accelerators ------------------------------------------------------------------------------

struct TKeyCase {
    const char* Name;
    Qt::Key Key;
    // Done reports whether the key's effect has happened; it is polled until it is true or the
    // deadline passes.
    std::function<bool(TfEditProject&)> Done;
};

class EditProjectKeyTest : public EditProjectActionsTest, public ::testing::WithParamInterface<TKeyCase> {};

TEST_P(EditProjectKeyTest, AltKeysReachTheirControls)
{
    FMainForm.show();
    // The main form is shown and made active so that Alt mnemonics reach the editor's widgets.
    QApplication::setActiveWindow(&FMainForm);
    LoadNew(ptSchemaCompare);
    // The target holds srv2, so copy and swap each change a server name that can be seen.
    FillFrame(FEditor->Target(), QStringLiteral("srv2"), QStringLiteral("db2"), QStringLiteral("u2"));
    // Focus starts on a button, so the name case shows focus moving to the name edit.
    FEditor->TestButton(dsmSource)->setFocus(Qt::OtherFocusReason);
    // The press goes to the focused widget, or to the editor when nothing has focus.
    QWidget* focused = QApplication::focusWidget() ? QApplication::focusWidget() : FEditor.get();
    QKeyEvent press(QEvent::KeyPress, GetParam().Key, Qt::AltModifier);
    QApplication::sendEvent(focused, &press);
    // Let Alt go, or Qt's record of held keys tells later tests it is down.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier);
    QApplication::sendEvent(focused, &release);
    // A button answers its mnemonic with an animated click, which ends a
    // moment later: wait for it, within bounds.
    QDeadlineTimer deadline(5000);
    while (!GetParam().Done(*FEditor) && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_TRUE(GetParam().Done(*FEditor)) << GetParam().Name;
}

// Alt+P focuses the name edit, Alt+Y copies the source (the target server becomes srv1), Alt+W
// swaps (the source server becomes srv2), and Alt+O opens the options tab.
INSTANTIATE_TEST_SUITE_P(
    Keys, EditProjectKeyTest,
    ::testing::Values(
        TKeyCase{"name", Qt::Key_P, [](TfEditProject& E) { return E.NameEdit()->hasFocus(); }},
        TKeyCase{"copy", Qt::Key_Y,
                 [](TfEditProject& E) {
                     return static_cast<TSchemaCompareProject*>(E.Project())->TargetConnection()->ServerName() ==
                            QStringLiteral("srv1");
                 }},
        TKeyCase{"swap", Qt::Key_W,
                 [](TfEditProject& E) {
                     return E.Project()->SourceConnection()->ServerName() == QStringLiteral("srv2");
                 }},
        TKeyCase{"tab", Qt::Key_O, [](TfEditProject& E) { return E.CurrentTab() == etProjectOptions; }}),
    [](const ::testing::TestParamInfo<TKeyCase>& Info) { return Info.param.Name; });

// --- The header as the editor narrows -----------------------------------------------------------

struct TNarrowCase {
    const char* Name;
    int Width;
    bool Labels;
};

class EditProjectNarrowTest : public EditProjectActionsTest, public ::testing::WithParamInterface<TNarrowCase> {};

TEST_P(EditProjectNarrowTest, HeaderLabelsHideAsTheEditorNarrows)
{
    LoadNew(ptSchemaCompare);
    FEditor->resize(GetParam().Width, 800);
    // At width 2000 every header label shows and at 700 all of them hide; at both widths the
    // project panel stays narrower than the editor and the name edit stays within 240.
    FEditor->ConfigMainPosition();
    for (const QLabel* label : FEditor->HeaderLabels()) {
        EXPECT_EQ(label->isVisibleTo(FEditor.get()), GetParam().Labels) << label->text().toStdString();
    }
    EXPECT_LT(FEditor->ProjectPanel()->width(), GetParam().Width);
    EXPECT_LE(FEditor->NameEdit()->width(), 240);
}

INSTANTIATE_TEST_SUITE_P(Widths, EditProjectNarrowTest,
                         ::testing::Values(TNarrowCase{"wide", 2000, true}, TNarrowCase{"narrow", 700, false}),
                         [](const ::testing::TestParamInfo<TNarrowCase>& Info) { return Info.param.Name; });

}  // namespace edit_project_actions_test

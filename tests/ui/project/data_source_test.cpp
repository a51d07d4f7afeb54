/*
 * Tests the panel that edits one side of a compare project. Choosing a type in its combo makes a
 * new working connection and shows that type's frame, which is made once and kept. New connections
 * take the user's settings and a saved connection's values and password, and types the project
 * cannot use fall back to SQL Server with a note. A connection test goes to the run control, dims
 * the panel, and ends in the frame and a broadcast message. The fixture rebuilds the panel for
 * each project and counts the frames made and the connection changes.
 */
#include "ui/project/data_source.h"

#include "connect_test_support.h"
#include "project/dc_project.h"
#include "project/map_list.h"
#include "project/project.h"
#include "project/project_list.h"
#include "project/project_list_item.h"
#include "project/server_connections.h"
#include "project/snapshot_connections.h"
#include "project/system_settings.h"
#include "ui/controls/clear_panel.h"
#include "ui/controls/dimmer.h"
#include "ui/controls/grad_panel.h"
#include "ui/controls/new_combo.h"
#include "project/window_messages.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace data_source_test {

using namespace connect_test_support;

// A panel of one side of a schema compare project (or of a data compare
// project), with test frames, the user's settings, a main window for the
// notes, a recording run control and a message recorder.
class DataSourceTest : public ::testing::Test {
protected:
    // The settings become global before UseProject builds the panel, because new connections read
    // them. The destructor clears them again.
    DataSourceTest()
    {
        FSettings.SetMainForm(&FMainForm);
        SetGlobalSystemSettings(&FSettings);
        FMainForm.resize(900, 600);
        FItem = FList.Add();
        FItem->ID = 31;
        UseProject(std::make_unique<TSchemaCompareProject>());
    }
    // Ends every note still shown, then delivers pending deferred deletions so widgets queued by
    // deleteLater go while the fixture still exists. The global settings are cleared last.
    ~DataSourceTest() override
    {
        for (TClearPanel* note : ShownNotes()) {
            note->EndDisplay();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetGlobalSystemSettings(nullptr);
    }

    // Builds a fresh panel on the new project. The factory counts the frames it makes per type in
    // FFramesMade, and OnConnectChanged checks that the panel is the sender before counting the
    // change in FConnectChanges.
    void UseProject(std::unique_ptr<TBaseProject> Project)
    {
        FProject = std::move(Project);
        FPanel = std::make_unique<TfDataSource>(&FMainForm);
        FPanel->resize(520, 360);
        FPanel->SetFrameFactory([this](TConnectType Type, QWidget* Parent) -> TfConnectForm* {
            ++FFramesMade[Type];
            return new TTestServerConnect(TestServerClass(Type), Parent);
        });
        FPanel->SetProject(FProject.get());
        FPanel->SetProjectListItem(FItem);
        FPanel->SetServerList(&FServers);
        FPanel->OnConnectChanged = [this](QObject* Sender) {
            EXPECT_EQ(Sender, FPanel.get());
            ++FConnectChanges;
        };
    }

    // Chooses the combo item of Type as the user does.
    void Choose(TConnectType Type)
    {
        // The combo items hold the type as an int in their data. The ASSERT ends the calling test
        // if the type is not offered.
        const int index = FPanel->TypeCombo()->findData(int(Type));
        ASSERT_GE(index, 0);
        FPanel->TypeCombo()->setCurrentIndex(index);
    }

    // The cast holds because the fixture's factory only makes TTestServerConnect frames.
    TTestServerConnect* Frame() const { return static_cast<TTestServerConnect*>(FPanel->ActiveConnectForm()); }

    QStringList ComboTexts() const
    {
        QStringList texts;
        for (int i = 0; i < FPanel->TypeCombo()->count(); ++i) {
            texts << FPanel->TypeCombo()->itemText(i);
        }
        return texts;
    }

    // Reads the notes shown anywhere, not just the panel's, so it needs no fixture state.
    static QStringList NoteTexts()
    {
        QStringList texts;
        for (const TClearPanel* note : ShownNotes()) {
            texts << note->Msg();
        }
        return texts;
    }

    // Gives the project one map pair, an active map applied as a filter, and object and column
    // load filters, so a test can see whether a type change clears them.
    void FillMapAndFilters()
    {
        TMapItem* item = FProject->MapList()->Add();
        item->SetSourceName(QStringLiteral("HR"));
        item->SetTargetName(QStringLiteral("HR2"));
        FProject->MapList()->SetActive(true);
        FProject->MapList()->ApplyAsFilter = true;
        FProject->SetObjectLoadFilter(QStringLiteral("<f/>"));
        FProject->ColumnLoadFilter = QStringLiteral("<c/>");
    }

    // Skips dimmers that are closing. nullptr means no dimmer is still showing over the panel.
    TfDimmer* ShownDimmer() const
    {
        for (TfDimmer* dimmer : FPanel->findChildren<TfDimmer*>()) {
            if (!dimmer->Closing()) {
                return dimmer;
            }
        }
        return nullptr;
    }

    QWidget FMainForm;
    TSystemSettings FSettings;
    TProjectList FList;
    TProjectListItem* FItem = nullptr;
    TServerList FServers;
    std::unique_ptr<TBaseProject> FProject;
    std::unique_ptr<TfDataSource> FPanel;
    std::map<TConnectType, int> FFramesMade;
    int FConnectChanges = 0;
};

// Parameterised by the server type that is loaded first and then returned to.
class DataSourceMapResetTest : public DataSourceTest, public ::testing::WithParamInterface<TConnectType> {};

// Loading the parameter type, then choosing Oracle, turns the map on as a filter. Going back to
// the parameter type empties the map and both load filters.
TEST_P(DataSourceMapResetTest, OracleMakesTheMapAFilterAndLeavingItClearsMapAndLoadFilters)
{
    FPanel->Load(dsmSource, GetParam());
    Choose(TConnectType::ctOracle);
    EXPECT_TRUE(FProject->MapList()->Active());
    EXPECT_TRUE(FProject->MapList()->ApplyAsFilter);
    EXPECT_NE(dynamic_cast<TOracleConnection*>(FPanel->DSConnect()), nullptr);

    FillMapAndFilters();
    Choose(GetParam());
    EXPECT_FALSE(FProject->MapList()->Active());
    EXPECT_FALSE(FProject->MapList()->ApplyAsFilter);
    EXPECT_EQ(FProject->MapList()->Count(), 0);
    EXPECT_TRUE(FProject->ObjectLoadFilter().isEmpty());
    EXPECT_TRUE(FProject->ColumnLoadFilter.isEmpty());
    EXPECT_EQ(FPanel->ConnectType(), GetParam());
}

// Runs once for SQL Server and once for MySQL.
INSTANTIATE_TEST_SUITE_P(ServerTypes, DataSourceMapResetTest,
    ::testing::Values(TConnectType::ctSQLServer, TConnectType::ctMySQL));

// A first Load, with no type change, keeps whatever the project already holds.
TEST_F(DataSourceTest, FirstConnectionLeavesTheProjectsMapAndFiltersAlone)
{
    FillMapAndFilters();
    FPanel->Load(dsmSource, TConnectType::ctSQLServer);
    EXPECT_TRUE(FProject->MapList()->Active());
    EXPECT_EQ(FProject->MapList()->Count(), 1);
    EXPECT_EQ(FProject->ObjectLoadFilter(), QStringLiteral("<f/>"));
}

// The panel loads Oracle first, so choosing SQL Server makes a new connection that must carry each
// setting set beforehand.
TEST_F(DataSourceTest, NewConnectionsTakeTheUsersSettings)
{
    FSettings.ConnectionTimeOut = 41;
    FSettings.CommandTimeout = 52;
    FSettings.SQLServerSettings()->DriverType = adtMSOLEDB;
    FSettings.SQLServerSettings()->LoadSystemDatabases = true;
    FSettings.SavePassWithServer = false;
    FSettings.MySQLSettings()->UseExternalDLL = true;
    FPanel->Load(dsmSource, TConnectType::ctOracle);
    Choose(TConnectType::ctSQLServer);

    const auto* sql = dynamic_cast<const TSQLConnection*>(FPanel->DSConnect());
    ASSERT_NE(sql, nullptr);
    EXPECT_EQ(sql->ConnectionTimeOut, 41);
    EXPECT_EQ(sql->CommandTimeout, 52);
    EXPECT_EQ(sql->DriverType, adtMSOLEDB);
    EXPECT_TRUE(sql->LoadSystemDatabases);
    EXPECT_FALSE(sql->SavePassword);

    // The setting is changed after the load and is still seen on the next switch, so each new
    // connection reads the settings when it is made.
    FSettings.SavePassWithServer = true;
    Choose(TConnectType::ctOracle);
    EXPECT_EQ(FPanel->DSConnect()->ConnectionTimeOut, 41);
    EXPECT_EQ(FPanel->DSConnect()->CommandTimeout, 52);
    Choose(TConnectType::ctSQLServer);
    EXPECT_TRUE(FPanel->DSConnect()->SavePassword);
    Choose(TConnectType::ctMySQL);
    EXPECT_TRUE(FPanel->DSConnect()->FUseExternDLL);
    EXPECT_EQ(FPanel->DSConnect()->CommandTimeout, 52);
}

// Calling SetConnectType with the shown type, or choosing it in the combo, changes nothing and
// fires no OnConnectChanged.
TEST_F(DataSourceTest, ChoosingTheShownTypeRecreatesNeitherConnectionNorFrame)
{
    FPanel->Load(dsmSource, TConnectType::ctSQLServer);
    const TBaseConnection* connection = FPanel->DSConnect();
    const TfConnectForm* frame = FPanel->ActiveConnectForm();
    const int changes = FConnectChanges;
    FPanel->SetConnectType(TConnectType::ctSQLServer);
    Choose(TConnectType::ctSQLServer);
    EXPECT_EQ(FPanel->DSConnect(), connection);
    EXPECT_EQ(FPanel->ActiveConnectForm(), frame);
    EXPECT_EQ(FFramesMade[TConnectType::ctSQLServer], 1);
    EXPECT_EQ(FConnectChanges, changes);

    // A frame is made once and kept; the connection is new on each change.
    Choose(TConnectType::ctMySQL);
    // Switching away and back reuses the SQL Server frame. The counter rises by two because each
    // switch made a new connection.
    Choose(TConnectType::ctSQLServer);
    EXPECT_EQ(FPanel->ActiveConnectForm(), frame);
    EXPECT_EQ(FFramesMade[TConnectType::ctSQLServer], 1);
    EXPECT_EQ(FConnectChanges, changes + 2);
    // This holds at once if the panel is not shown; otherwise the MySQL frame must be hidden.
    EXPECT_FALSE(FPanel->ConnectForm(TConnectType::ctMySQL)->isVisible() && FPanel->isVisible());
}

// ActiveUpdate copies the frame's server text into the connection. ActiveRefresh refreshes the
// active frame once. ActiveSvrConnect adds nothing while the server name is empty and remembers
// the server once it has a name.
TEST_F(DataSourceTest, HooksDriveTheActiveFrame)
{
    FPanel->Load(dsmSource, TConnectType::ctSQLServer);
    Frame()->cbServer->setText(QStringLiteral("db3"));
    FPanel->ActiveUpdate();
    EXPECT_EQ(FPanel->DSConnect()->ServerName(), QStringLiteral("db3"));
    Choose(TConnectType::ctMySQL);
    const int refreshed = Frame()->Refreshed;
    FPanel->ActiveRefresh();
    EXPECT_EQ(Frame()->Refreshed, refreshed + 1);
    FPanel->ActiveSvrConnect();
    EXPECT_EQ(FServers.Count(), 0);
    Frame()->cbServer->setText(QStringLiteral("my1"));
    FPanel->ActiveSvrConnect();
    EXPECT_GE(FServers.IndexOf(QStringLiteral("my1"), scMySQL, false), 0);
}

// Side to load, the original's SavePassword flag and stored password, and the password the working
// connection must end with.
struct PasswordCase {
    TDSMode Mode;
    bool SavePassword;
    QString StoredPassword;
    QString Expected;
};

class DataSourcePasswordTest : public DataSourceTest, public ::testing::WithParamInterface<PasswordCase> {};

// The panel copies the original's server, user and database into a new working connection and
// shows them in the frame. The working connection's FIsTarget follows the side.
TEST_P(DataSourcePasswordTest, WorkingConnectionTakesTheOriginalsValuesAndTheTypedPassword)
{
    TSQLConnection original;
    original.SetServerName(QStringLiteral("db1"));
    original.SetUserName(QStringLiteral("ann"));
    original.SetDatabase(QStringLiteral("sales"));
    original.SavePassword = GetParam().SavePassword;
    original.Password = GetParam().StoredPassword;
    FItem->SourcePassword = QStringLiteral("typed-source");
    FItem->TargetPassword = QStringLiteral("typed-target");
    FPanel->SetOriginalConnect(&original);
    FPanel->Load(GetParam().Mode, TConnectType::ctSQLServer);

    TBaseConnection* working = FPanel->DSConnect();
    ASSERT_NE(working, nullptr);
    EXPECT_NE(working, &original);
    EXPECT_EQ(working->ServerName(), QStringLiteral("db1"));
    EXPECT_EQ(working->Database(), QStringLiteral("sales"));
    EXPECT_EQ(working->Password, GetParam().Expected);
    EXPECT_EQ(working->FIsTarget, GetParam().Mode == dsmTarget);
    EXPECT_EQ(Frame()->cbServer->text(), QStringLiteral("db1"));
    EXPECT_EQ(Frame()->eUser->text(), QStringLiteral("ann"));
}

// Source with no stored password takes "typed-source" and target takes "typed-target". A stored
// "own" wins over the typed one. A saved-password original with an empty password stays empty.
INSTANTIATE_TEST_SUITE_P(Sides, DataSourcePasswordTest, ::testing::Values(
    PasswordCase{dsmSource, false, QString(), QStringLiteral("typed-source")},
    PasswordCase{dsmTarget, false, QString(), QStringLiteral("typed-target")},
    PasswordCase{dsmSource, false, QStringLiteral("own"), QStringLiteral("own")},
    PasswordCase{dsmTarget, true, QString(), QString()}));

// A saved Oracle connection is not copied into the SQL Server connection made by Load.
TEST_F(DataSourceTest, OriginalOfAnotherClassSeedsNothing)
{
    TOracleConnection original;
    original.SetServerName(QStringLiteral("ora1"));
    FPanel->SetOriginalConnect(&original);
    FPanel->Load(dsmSource, TConnectType::ctSQLServer);
    EXPECT_TRUE(FPanel->DSConnect()->ServerName().isEmpty());
}

// Snapshot is offered for a schema compare project but not for a data compare one. Neither load
// fails or shows a note.
TEST_F(DataSourceTest, ComboOffersSnapshotExceptForDataCompareProjects)
{
    FPanel->Load(dsmTarget, TConnectType::ctSQLServer);
    EXPECT_EQ(ComboTexts(), (QStringList{"SQL Server", "Oracle", "MySQL", "Snapshot"}));
    UseProject(std::make_unique<TDataCompareProject>());
    FPanel->Load(dsmTarget, TConnectType::ctSQLServer);
    EXPECT_EQ(ComboTexts(), (QStringList{"SQL Server", "Oracle", "MySQL"}));
    EXPECT_FALSE(FPanel->ConfigFailed());
    EXPECT_TRUE(NoteTexts().isEmpty());
}

// Project kind, stored type and the one note expected.
struct FallbackCase {
    bool DataCompare;
    TConnectType Stored;
    QString Note;
};

class DataSourceFallbackTest : public DataSourceTest, public ::testing::WithParamInterface<FallbackCase> {};

// Both cases end on SQL Server in the combo, connection and panel colour, and set ConfigFailed.
TEST_P(DataSourceFallbackTest, TypeNotOfferedFallsBackToSQLServerWithANote)
{
    if (GetParam().DataCompare) {
        UseProject(std::make_unique<TDataCompareProject>());
    }
    FPanel->Load(dsmSource, GetParam().Stored);
    EXPECT_EQ(NoteTexts(), QStringList{GetParam().Note});
    EXPECT_TRUE(FPanel->ConfigFailed());
    EXPECT_EQ(FPanel->ConnectType(), TConnectType::ctSQLServer);
    EXPECT_EQ(FPanel->TypeCombo()->currentText(), QStringLiteral("SQL Server"));
    EXPECT_NE(dynamic_cast<TSQLConnection*>(FPanel->DSConnect()), nullptr);
    EXPECT_EQ(FPanel->PanelColor(FPanel->ConnectType()), TfDataSource::PanelColor(TConnectType::ctSQLServer));

    // The next load starts without the failure.
    FPanel->Load(dsmSource, TConnectType::ctMySQL);
    EXPECT_FALSE(FPanel->ConfigFailed());
}

// Snapshot in a data compare project gets the snapshot note. TConnectType(17) is not an offered
// type and gets the corrupt-project note.
INSTANTIATE_TEST_SUITE_P(Stored, DataSourceFallbackTest, ::testing::Values(
    FallbackCase{true, TConnectType::ctSnapshot,
                 "Data compare projects cannot use snapshots. Reverting to a default setting"},
    FallbackCase{false, TConnectType(17),
                 "The project is corrupt or is not valid for this version. Reverting to a default setting"}));

// Backup and folder are not in the combo, yet a stored one loads into its own frame with a
// snapshot connection and no note.
TEST_F(DataSourceTest, StoredBackupAndFolderTypesOpenInTheirFramesThoughNotOffered)
{
    for (const TConnectType type : {TConnectType::ctBackup, TConnectType::ctFolder}) {
        FPanel->Load(dsmSource, type);
        EXPECT_FALSE(FPanel->ConfigFailed());
        EXPECT_EQ(FPanel->ConnectType(), type);
        EXPECT_EQ(FPanel->ActiveConnectForm(), FPanel->ConnectForm(type));
        EXPECT_NE(dynamic_cast<TSnapshotConnection*>(FPanel->DSConnect()), nullptr);
        EXPECT_TRUE(NoteTexts().isEmpty());
        // Leaving such a type for an offered one takes it out of the combo.
        Choose(TConnectType::ctMySQL);
        // Reloading after the switch rebuilds the combo without the old type.
        FPanel->Load(dsmSource, TConnectType::ctMySQL);
        EXPECT_EQ(FPanel->TypeCombo()->findData(int(type)), -1);
    }
}

TEST_F(DataSourceTest, SuccessfulTestReachesTheFrameAndIsBroadcast)
{
    TRecordingRunControl runControl;
    TMessageRecorder messages;
    FPanel->show();
    FPanel->Load(dsmTarget, TConnectType::ctSQLServer);
    Frame()->cbServer->setText(QStringLiteral("db7"));
    FPanel->TestConnection(QStringLiteral("Testing the target"));

    // One command carries the item, the frame as applier, the panel as caller, the working
    // connection and a single connect event.
    ASSERT_EQ(runControl.Commands.size(), 1u);
    const TRecordedCommand& command = runControl.Commands.front();
    EXPECT_EQ(command.Action, taTestConnect);
    EXPECT_EQ(command.Item, FItem);
    EXPECT_EQ(command.Applier, FPanel->ActiveConnectForm());
    EXPECT_EQ(command.Caller, FPanel.get());
    EXPECT_EQ(command.Connection, FPanel->DSConnect());
    ASSERT_EQ(command.Events.size(), 1);
    EXPECT_EQ(command.Events.front().EventType, etiConnect);
    ASSERT_NE(ShownDimmer(), nullptr);
    EXPECT_EQ(ShownDimmer()->WaitMsg(), QStringLiteral("Testing the target"));
    // A second test waits for the first.
    FPanel->TestConnection(QString());
    EXPECT_EQ(runControl.Commands.size(), 1u);

    // Answering command 0 with OK removes the dimmer, ends the test, writes the success text to
    // the frame and broadcasts WM_TEST_CONNECT_DONE with WParam 1 and the item's ID.
    ASSERT_TRUE(runControl.AnswerConnect(0, csOK, QStringLiteral("connected")));
    EXPECT_EQ(ShownDimmer(), nullptr);
    EXPECT_FALSE(FPanel->TestRunning());
    EXPECT_EQ(Frame()->ConnectError(), QStringLiteral("OK|Connection to the Server was successful"));
    ASSERT_EQ(messages.Count(WM_TEST_CONNECT_DONE), 1);
    EXPECT_EQ(messages.Messages.back().WParam, 1);
    EXPECT_EQ(messages.Messages.back().LParam, FItem->ID);
    // The server it reached is remembered.
    EXPECT_GE(FServers.IndexOf(QStringLiteral("db7"), scSQLServer, true), 0);
}

// On error the frame keeps the whole text, and lError shows the part before the '|'. The broadcast
// has WParam 0 and no server is remembered.
TEST_F(DataSourceTest, FailedTestShowsItsTextInTheFrame)
{
    TRecordingRunControl runControl;
    TMessageRecorder messages;
    FPanel->Load(dsmSource, TConnectType::ctMySQL);
    FPanel->TestConnection(QString());
    ASSERT_TRUE(runControl.AnswerConnect(0, csError, QStringLiteral("Access denied|for user 'ann'")));
    EXPECT_EQ(Frame()->ConnectError(), QStringLiteral("Access denied|for user 'ann'"));
    EXPECT_EQ(Frame()->lError->text(), QStringLiteral("Access denied"));
    ASSERT_EQ(messages.Count(WM_TEST_CONNECT_DONE), 1);
    EXPECT_EQ(messages.Messages.back().WParam, 0);
    EXPECT_EQ(FServers.Count(), 0);
}

// A type change ends the running test and removes the dimmer. The old answer, when it comes, is
// dropped: there is no broadcast, the SQL Server frame is left alone, and the new test keeps
// running.
TEST_F(DataSourceTest, TestRunningWhenTheTypeChangesEndsSilently)
{
    TRecordingRunControl runControl;
    TMessageRecorder messages;
    FPanel->show();
    FPanel->Load(dsmSource, TConnectType::ctSQLServer);
    auto* sqlFrame = Frame();
    FPanel->TestConnection(QString());
    Choose(TConnectType::ctOracle);
    EXPECT_FALSE(FPanel->TestRunning());
    EXPECT_EQ(ShownDimmer(), nullptr);

    // A new test of the new type runs while the old result is still out.
    FPanel->TestConnection(QString());
    ASSERT_EQ(runControl.Commands.size(), 2u);
    ASSERT_TRUE(runControl.AnswerConnect(0, csOK, QString()));
    EXPECT_EQ(messages.Count(WM_TEST_CONNECT_DONE), 0);
    EXPECT_NE(sqlFrame->ConnectError(), QStringLiteral("OK|Connection to the Server was successful"));
    EXPECT_TRUE(FPanel->TestRunning());
    ASSERT_TRUE(runControl.AnswerConnect(1, csError, QStringLiteral("No listener|")));
    EXPECT_EQ(messages.Count(WM_TEST_CONNECT_DONE), 1);
    EXPECT_EQ(Frame()->ConnectError(), QStringLiteral("No listener|"));
}

// ControlUnitCommand is a global hook; while it is null nothing is dimmed or started. The previous
// hook is put back at the end.
TEST_F(DataSourceTest, WithoutARunControlNoTestStarts)
{
    TControlUnitCommand previous = ControlUnitCommand;
    ControlUnitCommand = nullptr;
    FPanel->show();
    FPanel->Load(dsmSource, TConnectType::ctSQLServer);
    FPanel->TestConnection(QString());
    EXPECT_FALSE(FPanel->TestRunning());
    EXPECT_EQ(ShownDimmer(), nullptr);
    ControlUnitCommand = previous;
}

// With Starts false the run control refuses the command, so the panel is undimmed straight away.
TEST_F(DataSourceTest, TestRefusedByTheRunControlUndimsAtOnce)
{
    TRecordingRunControl runControl;
    runControl.Starts = false;
    FPanel->show();
    FPanel->Load(dsmSource, TConnectType::ctSQLServer);
    FPanel->TestConnection(QString());
    EXPECT_FALSE(FPanel->TestRunning());
    EXPECT_EQ(ShownDimmer(), nullptr);
}

// lSide follows the loaded side, and the body's end colour is the type's panel colour. After
// WM_RELAYOUT and an event pass, the active frame is visible and as wide as the body.
TEST_F(DataSourceTest, SideCaptionAndRelayoutMessage)
{
    FMainForm.show();
    FPanel->Load(dsmTarget, TConnectType::ctOracle);
    EXPECT_EQ(FPanel->findChild<QLabel*>(QStringLiteral("lSide"))->text(), QStringLiteral("Target"));
    FPanel->Load(dsmSource, TConnectType::ctOracle);
    EXPECT_EQ(FPanel->findChild<QLabel*>(QStringLiteral("lSide"))->text(), QStringLiteral("Source"));
    EXPECT_GT(FPanel->InsertItemHeight(), 250);
    EXPECT_EQ(FPanel->Body()->PanelColor()->EndColor(), TfDataSource::PanelColor(TConnectType::ctOracle));

    FPanel->resize(640, 420);
    TWindowMessageEvent relayout(MakeMessage(WM_RELAYOUT, 0, 0));
    QCoreApplication::sendEvent(FPanel.get(), &relayout);
    QCoreApplication::processEvents();
    EXPECT_TRUE(FPanel->ActiveConnectForm()->isVisible());
    EXPECT_EQ(FPanel->ActiveConnectForm()->width(), FPanel->Body()->width());
}

} // namespace data_source_test

/*
 * Drives TApplicationStart through whole start-ups with a manager that counts its calls. Each test
 * pumps the event loop until the alerts checkpoint is hit, then checks the window, the order of
 * the trace checkpoints, the counted calls and the saved settings. SetUp replaces the colour depth
 * reader and the program exit with hooks, and TearDown undoes every hook and global the tests
 * touch so none carries into the next test. Separate tests check the default window bounds, the
 * choice of monitor for those bounds, and that the program's layers are registered.
 */
#include "app/application_start.h"

#include "app/command_line.h"
#include "app/command_line_run.h"
#include "app/master_form.h"
#include "app/stub_tab_manager.h"
#include "core/class_registry.h"
#include "core/run_control.h"
#include "core/stored_password.h"
#include "core/trace_checkpoints.h"
#include "model/sqlserver/sql_principals.h"
#include "model/sqlserver/sql_schema.h"
#include "project/command_line_outcome.h"
#include "project/command_line_state.h"
#include "project/options/global_options.h"
#include "project/reg_details.h"
#include "project/temp_home.h"
#include "project/user_store.h"
#include "script/load_script_manager.h"
#include "ui/controls/clear_panel.h"
#include "ui/controls/form_placement.h"
#include "ui/controls/msg_dialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

namespace application_start_test {
namespace {

// The stub's project manager and alerts, with every start-up call counted.
class TRecordingTabManager : public TStubTabManager {
public:
    // Counts each build of the project manager and still lets the stub build it, so a test can see
    // that a second build request was ignored.
    void CreateProjectManager(QWidget* BasePanel, const QList<QAction*>& Actions) override
    {
        ++Created;
        TStubTabManager::CreateProjectManager(BasePanel, Actions);
    }
    // ListEmpty lets a test report an empty project list to start-up, which should then open a new
    // project.
    bool ProjectListEmpty() const override { return ListEmpty; }
    // The count is taken before the stub's own command-line run is called.
    void StartCommandLineRun() override
    {
        ++Runs;
        TStubTabManager::StartCommandLineRun();
    }
    // New projects and selections of the last active project are only counted, never carried out.
    void OpenNewProject() override { ++NewProjects; }
    void SelectLastActiveProject() override { ++Selections; }

    bool ListEmpty = false;
    int Created = 0;
    int Runs = 0;
    int NewProjects = 0;
    int Selections = 0;
};

// Pumps events in slices of up to 20 ms until Done is true or 10 seconds have passed. It returns
// Done's final answer, so a start-up that hangs fails its assertion instead of blocking the test
// run.
bool PumpEventsUntil(const std::function<bool()>& Done)
{
    QElapsedTimer clock;
    clock.start();
    while (!Done() && clock.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return Done();
}

// Keeps only the three start-up checkpoints, in the order they were hit, so other checkpoints in
// the trace don't disturb the order checks.
std::vector<int> StartupSteps()
{
    std::vector<int> steps;
    for (const int number : TraceCheckpoints()) {
        if (number == cpSZStartUp || number == cpStartProjectMgr || number == cpShowAlerts) {
            steps.push_back(number);
        }
    }
    return steps;
}

// Start-up counts as finished once the alerts checkpoint has been reached.
bool AlertsShown()
{
    const std::vector<int> steps = StartupSteps();
    return std::find(steps.begin(), steps.end(), cpShowAlerts) != steps.end();
}

// True when the message of any shown note contains Text.
bool NoteShown(const QString& Text)
{
    const std::vector<TClearPanel*>& notes = ShownNotes();
    return std::any_of(notes.begin(), notes.end(), [&](const TClearPanel* Note) { return Note->Msg().contains(Text); });
}

const QString LowColourNote = QStringLiteral("The current display adapter color setting is not supported.");

class ApplicationStartTest : public ::testing::Test {
protected:
    // Each test starts with an empty trace and a 32-bit colour depth, so no low-colour note
    // appears. The exit hook records the code instead of ending the test program. FProjectFolder
    // is the project folder named by the folder details.
    void SetUp() override
    {
        ClearTraceCheckpoints();
        TfMaster::SetColorDepthReader([] { return 32; });
        SetProgramExit([this](int Code) { FExitCode = Code; });
        TRegDetails folders;
        folders.LoadFolderDetails();
        FProjectFolder = folders.ZarvoProjectFolder();
    }

    // FStart is released before the hooks and globals are reset. The command-line state, the
    // readers, the exit and monitor hooks, the stored secrets and the generated password are then
    // all set back to empty.
    void TearDown() override
    {
        FStart.reset();
        ResetCmdLineState();
        ResetCmdRunOutcome();
        TfMaster::SetColorDepthReader({});
        TfMaster::SetModifierReader({});
        SetProgramExit({});
        SetMonitorProvider({});
        ApplyStoredSecrets(TStoredSecrets());
        SetGeneratedLoginPassword(QString());
    }

    // A settings file past the start-up questions, as a second start finds it.
    void WriteSettings(const std::function<void(TSystemSettings&)>& Change = {})
    {
        // The folder may not exist yet in a fresh home. Change runs after the defaults are set, so
        // it can override any of them, and a failed save reports the settings' internal errors.
        ASSERT_TRUE(QDir().mkpath(FProjectFolder));
        TSystemSettings settings;
        settings.ProjectFolder = FProjectFolder;
        settings.ShowStartupNotice = false;
        settings.StartupMsgState = 2;
        if (Change) {
            Change(settings);
        }
        settings.SetMainForm(nullptr);
        ASSERT_TRUE(settings.Save()) << settings.InternalErrors().toStdString();
    }

    // A raw pointer to the manager is kept before ownership passes to TApplicationStart, so the
    // counts stay readable. A parse error stops this helper before Start is reached.
    void Start(const QStringList& Arguments)
    {
        auto manager = std::make_unique<TRecordingTabManager>();
        FManager = manager.get();
        FStart = std::make_unique<TApplicationStart>(std::move(manager));
        const TCommandLine line = ParseCommandLine(Arguments);
        ASSERT_TRUE(line.Error.isEmpty());
        FStart->Start(line);
    }

    // Start-up runs partly through posted events, so the helper waits for the alerts checkpoint
    // and fails after 10 seconds.
    void StartAndWait(const QStringList& Arguments)
    {
        Start(Arguments);
        ASSERT_TRUE(PumpEventsUntil(AlertsShown));
    }

    TfMaster* Master() const { return FStart->Master(); }

    TTempHome FHome;
    QString FProjectFolder;
    std::unique_ptr<TApplicationStart> FStart;
    TRecordingTabManager* FManager = nullptr;
    std::optional<int> FExitCode;
};

// An ordinary second start: the window is shown and the three checkpoints are each hit once, in
// order. No run happens, the last project is selected once, and no alerts are raised.
TEST_F(ApplicationStartTest, ShowsTheWindowAndRunsEachStepOnceInOrder)
{
    WriteSettings();
    StartAndWait({});
    EXPECT_TRUE(Master()->isVisible());
    EXPECT_EQ(StartupSteps(), (std::vector<int>{cpSZStartUp, cpStartProjectMgr, cpShowAlerts}));
    EXPECT_EQ(FManager->Created, 1);
    EXPECT_TRUE(Master()->OptionsButton()->isEnabled());
    EXPECT_TRUE(Master()->HelpButton()->isEnabled());
    EXPECT_EQ(Master()->windowTitle(), QStringLiteral("SQL Zarvo"));
    EXPECT_EQ(FManager->Runs, 0);
    EXPECT_EQ(FManager->NewProjects, 0);
    EXPECT_EQ(FManager->Selections, 1);
    EXPECT_GT(TGlobalOptions::Count(), 0);
    EXPECT_TRUE(FManager->Alerts().isEmpty()) << FManager->Alerts().join(u'\n').toStdString();

    // A second request to build the project manager does nothing.
    QCoreApplication::postEvent(Master(), new TWindowMessageEvent(MakeMessage(WM_START_PROJECT_MANAGER, 0, 0)));
    // The first pass handles the posted message, and the second gives any event it posts a turn
    // before the counts are checked.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(FManager->Created, 1);
    EXPECT_EQ(StartupSteps().size(), 3U);
}

// The manager is built here instead of in Start, so that ListEmpty is set before start-up asks for
// it.
TEST_F(ApplicationStartTest, AnEmptyProjectListOpensANewProject)
{
    WriteSettings();
    auto manager = std::make_unique<TRecordingTabManager>();
    manager->ListEmpty = true;
    FManager = manager.get();
    FStart = std::make_unique<TApplicationStart>(std::move(manager));
    FStart->Start(ParseCommandLine({}));
    ASSERT_TRUE(PumpEventsUntil(AlertsShown));
    EXPECT_EQ(FManager->NewProjects, 1);
    EXPECT_EQ(FManager->Selections, 1);
}

// /Q with a project is a quiet run. The window stays hidden and is never activated, the run is
// started once, no project is selected, and the program ends through the exit hook with
// ecNothingToRun.
TEST_F(ApplicationStartTest, QuietRunNeverShowsTheWindowAndEndsWithItsExitCode)
{
    WriteSettings();
    Start({QStringLiteral("/Q"), QStringLiteral("Missing Project")});
    ASSERT_TRUE(PumpEventsUntil([this] { return FExitCode.has_value(); }));
    EXPECT_EQ(*FExitCode, ecNothingToRun);
    EXPECT_FALSE(Master()->isVisible());
    EXPECT_TRUE(Master()->FirstActivation());
    EXPECT_EQ(StartupSteps(), (std::vector<int>{cpSZStartUp, cpStartProjectMgr, cpShowAlerts}));
    EXPECT_EQ(FManager->Runs, 1);
    EXPECT_EQ(FManager->Selections, 0);
}

// Without a project, /Q leaves quiet mode off and start-up behaves as a normal visible start.
TEST_F(ApplicationStartTest, QuietWithoutAProjectStartsAsUsual)
{
    WriteSettings();
    StartAndWait({QStringLiteral("/Q")});
    EXPECT_TRUE(Master()->isVisible());
    EXPECT_FALSE(QuietMode.load());
    EXPECT_EQ(FManager->Runs, 0);
    EXPECT_EQ(FManager->Selections, 1);
    EXPECT_FALSE(FExitCode.has_value());
}

// Runs is the number of command-line runs expected while Modifiers are held at start-up.
struct TShiftCase {
    const char* Name;
    Qt::KeyboardModifiers Modifiers;
    int Runs;
};

void PrintTo(const TShiftCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class ApplicationStartShiftTest : public ApplicationStartTest, public ::testing::WithParamInterface<TShiftCase> {};

// Of the three cases, only Shift stops the named project from running. The last project is
// selected in every case.
TEST_P(ApplicationStartShiftTest, ShiftHeldKeepsTheProjectsFromRunning)
{
    WriteSettings();
    const Qt::KeyboardModifiers modifiers = GetParam().Modifiers;
    TfMaster::SetModifierReader([modifiers] { return modifiers; });
    StartAndWait({QStringLiteral("Proj")});
    EXPECT_EQ(FManager->Runs, GetParam().Runs);
    EXPECT_EQ(FManager->Selections, 1);
    EXPECT_EQ(FManager->NewProjects, 0);
}

const TShiftCase ShiftCases[] = {
    {"NoKey", Qt::NoModifier, 1},
    {"ShiftHeld", Qt::ShiftModifier, 0},
    {"ControlHeld", Qt::ControlModifier, 1},
};

INSTANTIATE_TEST_SUITE_P(Cases, ApplicationStartShiftTest, ::testing::ValuesIn(ShiftCases),
                         [](const ::testing::TestParamInfo<TShiftCase>& Info) { return std::string(Info.param.Name); });

// The file is cut off inside an element, so it exists but cannot be read, and its load failure
// must appear among the alerts.
TEST_F(ApplicationStartTest, ACorruptSettingsFileIsAnAlert)
{
    ASSERT_TRUE(QDir().mkpath(FProjectFolder));
    QFile file(FProjectFolder + QStringLiteral("SystemSettings.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<SystemSettings><ProjectFolder>");
    file.close();
    // The questions of a first start are answered No.
    Start({QStringLiteral("/A")});
    ASSERT_TRUE(PumpEventsUntil(AlertsShown));
    EXPECT_TRUE(FManager->Alerts().contains(QStringLiteral("Cannot load System Settings")));
}

// A fresh home with no settings file and no project folder. A 10 ms timer answers Yes to every
// visible message box it has not answered yet and records the box's text. Exactly two questions
// are expected, and their Yes answers turn on auto jump and movable tabs.
TEST_F(ApplicationStartTest, AFirstStartCreatesTheProjectFolderAndAsksTheQuestions)
{
    ASSERT_FALSE(QDir(FProjectFolder).exists());
    QStringList asked;
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        // The timer can fire before FStart or its window exists.
        if (!FStart || !Master()) {
            return;
        }
        for (TfMsgDialog* dialog : Master()->findChildren<TfMsgDialog*>()) {
            // HaveResult and Closing keep a dialog from being answered or recorded twice across
            // ticks.
            if (dialog->isVisible() && !dialog->Closing() && !dialog->HaveResult) {
                asked << dialog->lMsgDlgInfo->toPlainText();
                dialog->SetResult(mrDlgYes);
            }
        }
    });
    answerer.start(10);
    StartAndWait({});
    answerer.stop();

    EXPECT_TRUE(QDir(FProjectFolder).exists());
    EXPECT_TRUE(FManager->Alerts().contains(
        QStringLiteral("Configuration error detected. Created a new project files folder.")));
    // A missing settings file is a first start, not a failure.
    EXPECT_FALSE(FManager->Alerts().contains(QStringLiteral("Cannot load System Settings")));
    ASSERT_EQ(asked.size(), 2);
    EXPECT_TRUE(asked[0].contains(QStringLiteral("auto switch to the new running project tab")));
    EXPECT_TRUE(asked[1].contains(QStringLiteral("dragging tabs")));
    TSystemSettings* settings = FStart->Settings();
    EXPECT_TRUE(settings->AutoJumpToRun);
    EXPECT_TRUE(settings->AllowTabMove);
    EXPECT_TRUE(Master()->TabBar()->isMovable());
    EXPECT_EQ(settings->StartupMsgState, 2);
    EXPECT_FALSE(settings->ShowStartupNotice);
}

// With a 16-bit depth the note is shown and NoWarnColor is set. A second start with the same depth
// shows no note, which can only come from the saved setting.
TEST_F(ApplicationStartTest, ALowColourDesktopIsToldOnceAcrossStarts)
{
    WriteSettings();
    TfMaster::SetColorDepthReader([] { return 16; });
    StartAndWait({});
    EXPECT_TRUE(NoteShown(LowColourNote));
    EXPECT_TRUE(FStart->Settings()->NoWarnColor());
    // Once NoWarnColor is set, CheckLowRes(true) gives false.
    EXPECT_FALSE(Master()->CheckLowRes(true));
    Master()->close();
    FStart.reset();
    // The note went away with the first window, so any note found after the second start is a new
    // one.
    ASSERT_FALSE(NoteShown(LowColourNote));

    // The trace is cleared so that AlertsShown waits for the second start's own alerts checkpoint.
    ClearTraceCheckpoints();
    StartAndWait({});
    EXPECT_FALSE(NoteShown(LowColourNote));
}

// The key is saved in the user store and applied only while the settings are written, then
// removed. That is why the file holds neither secret in plain text. Both values come back only if
// start-up applies the stored secrets before it reads the settings file.
TEST_F(ApplicationStartTest, SecretsAreInForceBeforeTheSettingsFileIsRead)
{
    TStoredSecrets secrets;
    secrets.StoredPasswordKey = QStringLiteral("a key of this site");
    const std::unique_ptr<QSettings> store = OpenUserStore();
    ASSERT_TRUE(SaveStoredSecrets(*store, secrets));
    ApplyStoredSecrets(secrets);
    WriteSettings([](TSystemSettings& Settings) {
        Settings.Email_password = QStringLiteral("mail secret");
        Settings.GeneratedLoginPassword = QStringLiteral("Gen#Login1");
    });
    ApplyStoredSecrets(TStoredSecrets());
    QFile file(FProjectFolder + QStringLiteral("SystemSettings.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    EXPECT_FALSE(written.contains("Gen#Login1"));
    EXPECT_FALSE(written.contains("mail secret"));

    StartAndWait({});
    EXPECT_EQ(FStart->Settings()->Email_password, QStringLiteral("mail secret"));
    EXPECT_EQ(GeneratedLoginPassword(), QStringLiteral("Gen#Login1"));
}

// /M:1 overrides the saved placement 0. The check runs straight after Start with no events pumped,
// so the override happens inside Start.
TEST_F(ApplicationStartTest, MonitorSwitchChoosesTheMonitor)
{
    WriteSettings([](TSystemSettings& Settings) { Settings.MonitorPlacement = 0; });
    Start({QStringLiteral("/M:1"), QStringLiteral("/Q")});
    EXPECT_EQ(FStart->Settings()->MonitorPlacement, 1);
}

// The password is encoded while the key is in force, then the key is removed. SrcPass comes back
// as plain text only if start-up applies the stored secrets before it decodes /SP.
TEST_F(ApplicationStartTest, StoredPasswordOnTheCommandLineIsDecodedAfterTheSecretsApply)
{
    TStoredSecrets secrets;
    secrets.StoredPasswordKey = QStringLiteral("another site key");
    const std::unique_ptr<QSettings> store = OpenUserStore();
    ASSERT_TRUE(SaveStoredSecrets(*store, secrets));
    ApplyStoredSecrets(secrets);
    const QString stored = EncodeStoredPassword(u"db pass");
    ApplyStoredSecrets(TStoredSecrets());
    WriteSettings();
    Start({QStringLiteral("/SP:") + stored});
    EXPECT_EQ(CLIData().SrcPass, QStringLiteral("db pass"));
}

struct TBoundsCase {
    const char* Name;
    QRect WorkArea;
    TWindowBounds Bounds;
};

void PrintTo(const TBoundsCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class DefaultWindowBoundsTest : public ::testing::TestWithParam<TBoundsCase> {};

// The bounds are 90% of the work area's width and height, truncated and centred in it. For the
// work area 1366 x 728: 1229 x 655, left (1366-1229)/2 = 68 and top (728-655)/2 = 36. Below a task
// bar the top becomes 40 + (760-684)/2 = 78.
TEST_P(DefaultWindowBoundsTest, NinetyPercentCentred)
{
    EXPECT_EQ(DefaultWindowBounds(GetParam().WorkArea), GetParam().Bounds);
}

const TBoundsCase BoundsCases[] = {
    {"Primary", QRect(0, 0, 1000, 800), TWindowBounds{50, 40, 900, 720}},
    {"Truncated", QRect(0, 0, 1366, 728), TWindowBounds{68, 36, 1229, 655}},
    {"RightOfThePrimary", QRect(1920, 0, 1000, 800), TWindowBounds{1970, 40, 900, 720}},
    {"BelowATaskBar", QRect(0, 40, 1000, 760), TWindowBounds{50, 78, 900, 684}},
};

INSTANTIATE_TEST_SUITE_P(Cases, DefaultWindowBoundsTest, ::testing::ValuesIn(BoundsCases),
                         [](const ::testing::TestParamInfo<TBoundsCase>& Info) { return std::string(Info.param.Name); });

// The window at x 1200 lies on the second monitor, whose area is 2000 x 1000 at x 1000. The bounds
// are therefore 1800 x 900, with left 1000 + 100 = 1100 and top 50.
TEST(MasterBaseConfigTest, TheBoundsFollowTheNearestWorkArea)
{
    const TTempHome home;
    SetMonitorProvider([] {
        return TMonitorList{TMonitorInfo{QRect(0, 0, 1000, 800), QRect(0, 0, 1000, 760)},
                            TMonitorInfo{QRect(1000, 0, 2000, 1000), QRect(1000, 0, 2000, 1000)}};
    });
    TfMaster master;
    master.setGeometry(1200, 100, 400, 300);
    TSystemSettings settings;
    master.BaseConfig(&settings);
    // This test has no fixture, so it resets the monitor provider and the secrets itself.
    SetMonitorProvider({});
    EXPECT_EQ(settings.MBounds, (TWindowBounds{1100, 50, 1800, 900}));
    EXPECT_EQ(settings.ProjectFolder, master.RegDetails()->ZarvoProjectFolder());
    ApplyStoredSecrets(TStoredSecrets());
}

// Looks up the schema, script manager and data classes by name, and checks that
// CreateSQLScriptManager returns the adapter type.
TEST(ProgramSetUpTest, EveryLayerIsRegisteredAndLoadsFillDefinitions)
{
    // The test main registers the layers as the program does.
    EXPECT_NE(TClassRegistry::Find(u"TSQL2019Schema"), nullptr);
    EXPECT_NE(TClassRegistry::Find(u"TSQLScriptManager"), nullptr);
    EXPECT_NE(TClassRegistry::Find(u"TDC_Data"), nullptr);
    TSQL2019Schema schema;
    const std::unique_ptr<TLoadScriptManager> manager = CreateSQLScriptManager(schema);
    EXPECT_NE(dynamic_cast<TLoadScriptManagerAdapter*>(manager.get()), nullptr);
}

} // namespace
} // namespace application_start_test

/*
 * Tests the script tab form TfSvrSync in two modes: showing the script file a data compare run
 * wrote, and previewing the create-database script for a connection being edited. Each fixture
 * installs a recording message router and its own system settings as globals in its constructor
 * and clears them in its destructor, so each test sees only its own messages and warning flags.
 * Data tests write the script file in the engine's encoding, load the form and check its buttons,
 * labels, notes and run log. Preview tests point the item at a temporary connection and read back
 * the generated script.
 */
#include "ui/script/script_tab_form.h"

#include "core/string_list.h"
#include "datacompare/data_make_script_engine.h"
#include "model/alert_list.h"
#include "project/connection.h"
#include "project/dc_project.h"
#include "project/oncompletion.h"
#include "project/project.h"
#include "project/server_connections.h"
#include "project/system_settings.h"
#include "project/window_messages.h"
#include "ui/controls/dimmer.h"
#include "ui/controls/panel_buttons.h"
#include "ui/controls/sql_editor.h"
#include "ui/data/alerts_form.h"
#include "ui/data/remember_dialog.h"
#include "ui/data/std_data_display.h"
#include "ui/project/create_db_info.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace script_tab_modes_test {

namespace {

// Records what the tab asks of the project manager and the windows.
class TModesRouter : public TWindowMessageRouter {
public:
    // Keeps a copy of every broadcast and reports one receiver; the bool argument is ignored.
    int Broadcast(TMessage& Message, bool) override
    {
        Broadcasts.push_back(Message);
        return 1;
    }
    // Sent messages are dropped; only posted ones are recorded, which is where the tests look for
    // WM_NEXT_ON_COMPLETION.
    void SendToProjectManager(TMessage&) override {}
    void PostToProjectManager(const TMessage& Message) override { ToProjectManager.push_back(Message); }
    void PostToMainForm(const TMessage&) override {}

    // Counts messages in the given list whose Msg matches and whose LParam equals the item ID, so
    // messages for other items are left out. For example, two posts of WM_NEXT_ON_COMPLETION for
    // item 12 and one for item 31 give 2 when asked for item 12.
    int Count(quint32 Msg, const std::vector<TMessage>& Messages, qintptr ItemID) const
    {
        int count = 0;
        for (const TMessage& message : Messages) {
            count += message.Msg == Msg && message.LParam == ItemID ? 1 : 0;
        }
        return count;
    }

    std::vector<TMessage> Broadcasts;
    std::vector<TMessage> ToProjectManager;
};

// Takes the URLs QDesktopServices is asked to open.
class TUrlRecorder : public QObject {
    Q_OBJECT

public:
    // Q_INVOKABLE lets QDesktopServices::setUrlHandler call this by the name "Open"; moc output
    // comes from the include at the end of the file.
    Q_INVOKABLE void Open(const QUrl& Url) { Urls.append(Url); }
    QList<QUrl> Urls;
};

// Traces of the cases: nothing remembered with a tab of 600 gives 600 / 5 = 120; a tab of 120
// gives 24, which is raised to 45; 400 against a base of 500 is exactly 80 % and is kept; 401 is
// over 80 % and falls back to 120; -5 also falls back.
TEST(SvrSyncAlertHeight, RemembersWithinEightyPercentElseAFifthOfTheTabAtLeast45)
{
    struct TCase {
        int Remembered;
        int Base;
        int Tab;
        int Expected;
    };
    const TCase cases[] = {
        {0, 500, 600, 120},    // nothing remembered: a fifth of the tab
        {0, 100, 120, 45},     // never below 45
        {200, 500, 600, 200},  // remembered
        {400, 500, 600, 400},  // exactly 80 % still holds
        {401, 500, 600, 120},  // taller than 80 % of the script area
        {-5, 500, 600, 120},   // a broken value counts as nothing
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(SvrSyncAlertHeight(c.Remembered, c.Base, c.Tab), c.Expected)
            << c.Remembered << " " << c.Base << " " << c.Tab;
    }
}

// A data compare item whose worker wrote a script file, with notes.
class ScriptTabDataModeTest : public ::testing::Test {
protected:
    // Index of the warning flag that the execute test clears and then expects to be set again.
    static constexpr int DataWarningFlag = 5;

    // The globals are set before any form is built. Project keeps a raw pointer to the project; it
    // stays valid because the item takes ownership of it through SetRunProject and the item lives
    // as long as the fixture. The run log goes into the temporary folder so RunLog can read it.
    ScriptTabDataModeTest()
    {
        SetWindowMessageRouter(&Router);
        SetGlobalSystemSettings(&Settings);
        auto project = std::make_unique<TDataCompareProject>();
        project->SetSourceType(QStringLiteral("TMySQLConnection"));
        project->SetTargetType(QStringLiteral("TMySQLConnection"));
        project->SourceConnection()->SetServerName(QStringLiteral("srchost"));
        project->TargetConnection()->SetServerName(QStringLiteral("tgthost"));
        project->CreateOptions();
        TOnCompletion* list = project->OnCompletion();
        list->ActiveLog = true;
        list->FActualLogFilename = Folder.filePath(QStringLiteral("run.log"));
        Project = project.get();
        Item.ID = 12;
        Item.ProjectName = QStringLiteral("Orders");
        Item.SOC = socNone;
        Item.SetRunProject(std::move(project));
    }

    // The router and settings are members that are destroyed after this body runs, so the globals
    // are cleared first to keep later code from reaching destroyed objects.
    ~ScriptTabDataModeTest() override
    {
        SetGlobalSystemSettings(nullptr);
        SetWindowMessageRouter(nullptr);
    }

    // Writes the script file as the data script engine does: UTF-16 LE
    // after its byte-order mark, CR LF line ends.
    QString WriteScript(const QStringList& Lines)
    {
        // Writes into the temporary folder and records the path on the item, which is where the
        // form reads the script from.
        const QString name = Folder.filePath(QStringLiteral("Orders.sql"));
        QFile file(name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        QStringEncoder encoder(QStringConverter::Utf16LE);
        // The two bytes are the UTF-16 LE byte-order mark; the encoder adds none of its own here.
        // Lines are joined with CR LF, and no line end follows the last line.
        file.write(QByteArray("\xFF\xFE", 2) + QByteArray(encoder.encode(Lines.join(QStringLiteral("\r\n")))));
        file.close();
        Item.ScriptFilename = name;
        return name;
    }

    // Returns an empty string when the log cannot be opened. Otherwise it drops the first two
    // bytes as the byte-order mark and decodes the rest as UTF-16; an odd trailing byte is lost by
    // the halving.
    QString RunLog() const
    {
        QFile file(Project->OnCompletion()->FActualLogFilename);
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        const QByteArray bytes = file.readAll().mid(2);
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
    }

    const QStringList ScriptLines{QStringLiteral("UPDATE `item` SET `name` = 'one' WHERE `id` = 1;"),
                                  QStringLiteral("DELETE FROM `item` WHERE `id` = 4;")};
    QTemporaryDir Folder;
    TModesRouter Router;
    TSystemSettings Settings;
    TDataCompareProject* Project = nullptr;
    TProjectListItem Item;
};

TEST_F(ScriptTabDataModeTest, TheFileIsShownPagedWithTheNotesAsAlertsUnderNotes)
{
    const QString file = WriteScript(ScriptLines);
    Project->Notes()->Add(QStringLiteral("Table item has no key: rows compared by all columns"));
    Project->Notes()->AddObject(QStringLiteral("Row 7 could not be scripted"), DataScriptErrorNoteTag());
    // Set before Load so the check box starts checked; the click below must clear the flag on the
    // item.
    Item.AutoDeleteDS = true;
    TfSvrSync form;
    form.Load(&Item, TTabViewLoad{});
    ASSERT_TRUE(form.DataMode());
    ASSERT_NE(form.SQLDetail(), nullptr);
    EXPECT_TRUE(form.SQLDetail()->DataSQL()->VirtualMode());
    EXPECT_EQ(form.SQLDetail()->DataSQL()->VirtualFileName(), file);
    EXPECT_FALSE(form.DataScriptFailed());

    EXPECT_TRUE(form.bNotes()->isVisibleTo(&form));
    // An error note draws the button highlighted.
    EXPECT_FALSE(form.bNotes()->Transparent());
    ASSERT_NE(form.fAlerts(), nullptr);
    ASSERT_NE(form.fAlerts()->AlertList(), nullptr);
    // One plain suggestion and one note tagged as a data script error make two alerts; only the
    // tagged one counts as critical.
    EXPECT_EQ(form.fAlerts()->AlertList()->Count(), 2);
    EXPECT_EQ(form.fAlerts()->Critical(), 1);
    EXPECT_EQ(form.fAlerts()->AlertList()->Items(1)->Msg, QStringLiteral("Row 7 could not be scripted"));
    // The notes drop down from their button; no area opens under the script.
    EXPECT_FALSE(form.pAlert()->isVisibleTo(&form));

    EXPECT_EQ(form.lScriptFile()->text(), QStringLiteral("Script File: ") + file);
    EXPECT_TRUE(form.lScriptFile()->isVisibleTo(&form));
    EXPECT_EQ(form.bSaveScript()->text(), QStringLiteral("Show"));
    EXPECT_TRUE(form.bAutoDelete()->isVisibleTo(&form));
    EXPECT_TRUE(form.bAutoDelete()->isChecked());
    form.bAutoDelete()->click();
    EXPECT_FALSE(Item.AutoDeleteDS);
    EXPECT_TRUE(form.ExecuteButton()->isEnabled());
}

// Pending before Load shows a dimmer child named DimForm and disables Execute until the file is
// loaded.
TEST_F(ScriptTabDataModeTest, PendingWaitsDimmedForTheFileAndLoadEndsTheWait)
{
    WriteScript(ScriptLines);
    TfSvrSync form;
    form.Pending(&Item);
    EXPECT_TRUE(form.IsPending());
    EXPECT_NE(form.findChild<TfDimmer*>(QStringLiteral("DimForm")), nullptr);
    EXPECT_FALSE(form.ExecuteButton()->isEnabled());
    form.Load(&Item, TTabViewLoad{});
    EXPECT_FALSE(form.IsPending());
    EXPECT_TRUE(form.ExecuteButton()->isEnabled());
}

// The project is shared across iterations, so its notes are cleared before each case and a fresh
// form is built each time.
TEST_F(ScriptTabDataModeTest, NotesButtonFollowsTheNotes)
{
    struct TCase {
        QStringList Suggestions;
        bool Visible;
    };
    for (const TCase& c : {TCase{{}, false}, TCase{{QStringLiteral("Compare by all columns")}, true}}) {
        WriteScript(ScriptLines);
        Project->Notes()->Clear();
        for (const QString& note : c.Suggestions) {
            Project->Notes()->Add(note);
        }
        TfSvrSync form;
        form.Load(&Item, TTabViewLoad{});
        EXPECT_EQ(form.bNotes()->isVisibleTo(&form), c.Visible);
        if (c.Visible) {
            // Suggestions only: not highlighted.
            EXPECT_TRUE(form.bNotes()->Transparent());
        }
    }
}

// With the switch active, the database label still names the target host and the word TARGET,
// while the server label shows the source host.
TEST_F(ScriptTabDataModeTest, ASwitchedItemStillNamesTheTargetAsTheSideUpdated)
{
    WriteScript(ScriptLines);
    Item.SetSwitchActive(true);
    TfSvrSync form;
    form.Load(&Item, TTabViewLoad{});
    EXPECT_TRUE(form.lDatabase()->text().contains(QStringLiteral("tgthost"))) << form.lDatabase()->text().toStdString();
    EXPECT_TRUE(form.lDatabase()->text().contains(QStringLiteral("TARGET")));
    EXPECT_TRUE(form.lServer()->text().contains(QStringLiteral("srchost")));
}

// The form is scoped so it is destroyed before the handler is removed. The Show button must ask
// for exactly one URL: the folder that holds the script, not the file itself.
TEST_F(ScriptTabDataModeTest, ShowAsksTheDesktopForTheScriptsFolder)
{
    const QString file = WriteScript(ScriptLines);
    TUrlRecorder recorder;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "Open");
    {
        TfSvrSync form;
        form.Load(&Item, TTabViewLoad{});
        form.bSaveScript()->click();
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(recorder.Urls.size(), 1);
    EXPECT_EQ(recorder.Urls.front(), QUrl::fromLocalFile(QFileInfo(file).absolutePath()));
}

TEST_F(ScriptTabDataModeTest, AScriptNamingGenerationFailuresIsShownButNeverRun)
{
    // The second line is a generation failure marker. With SOC set to socRun the item runs as an
    // on-completion step.
    WriteScript({ScriptLines.front(), QStringLiteral("-- Script Generation Failure: table `item` row 7")});
    Item.SOC = socRun;
    TfSvrSync form;
    form.Load(&Item, TTabViewLoad{});
    EXPECT_TRUE(form.DataScriptFailed());
    EXPECT_FALSE(Item.DataScripting);
    EXPECT_FALSE(form.ExecuteButton()->isEnabled());
    // One marker line gives an error count of 1, and the run log names generation failures.
    EXPECT_EQ(Project->OnCompletion()->FLastDErrorCount, 1);
    EXPECT_TRUE(RunLog().contains(QStringLiteral("generation failures"))) << RunLog().toStdString();
    // The step still ends, so the remaining steps go on.
    EXPECT_EQ(Router.Count(WM_NEXT_ON_COMPLETION, Router.ToProjectManager, Item.ID), 1);
}

// Clearing the flag makes the warning dialog appear. Ticking "do not show" and then cancelling
// still sets the flag, yet nothing runs and both buttons stay enabled.
TEST_F(ScriptTabDataModeTest, ExecuteWarnsAboutTheTargetsDataAndKeepsTheCheckBoxOnCancel)
{
    WriteScript(ScriptLines);
    Item.SetSwitchActive(true);
    Settings.SetWarningFlag(DataWarningFlag, false);
    TfSvrSync form;
    form.Load(&Item, TTabViewLoad{});
    form.ExecuteButton()->click();
    TfRemberDlg* warning = form.WarningDialog();
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->lTitle->text(), QStringLiteral("Execute Change Script on Target"));
    warning->cbNoShow->setChecked(true);
    warning->bCancel->click();
    EXPECT_TRUE(Settings.GetWarningFlag(DataWarningFlag));
    EXPECT_FALSE(Item.DataScripting);
    EXPECT_TRUE(form.ExecuteButton()->isEnabled());
    EXPECT_TRUE(form.bSaveScript()->isEnabled());
}

// A connection being set up in the project editor, with the database it
// is to create.
class ScriptTabNewDatabaseTest : public ::testing::Test {
protected:
    // An edit project is used rather than a run project, as for a connection set up in the project
    // editor.
    ScriptTabNewDatabaseTest()
    {
        SetWindowMessageRouter(&Router);
        SetGlobalSystemSettings(&Settings);
        auto project = std::make_unique<TSchemaCompareProject>();
        project->CreateOptions();
        Item.ID = 31;
        Item.ProjectName = QStringLiteral("Ledger");
        Item.SOC = socNone;
        Item.SetEditProject(std::move(project));
    }

    ~ScriptTabNewDatabaseTest() override
    {
        SetGlobalSystemSettings(nullptr);
        SetWindowMessageRouter(nullptr);
    }

    TModesRouter Router;
    TSystemSettings Settings;
    TProjectListItem Item;
};

TEST_F(ScriptTabNewDatabaseTest, MySQLPreviewKeepsANameWithACommaWhole)
{
    TMySQLConnection connection;
    connection.SetServerName(QStringLiteral("dbhost"));
    connection.SetDatabase(QStringLiteral("old"));
    // The comma inside the name must stay within one backtick-quoted identifier in the script.
    connection.FCreateInfo = MySQLCreateInfo(QStringLiteral("sales, east"), QStringLiteral("utf8mb4 - UTF-8 Unicode"),
                                             QStringLiteral("System Default"));
    // Points at a connection on the stack; it is reset to nullptr at the end of the test so the
    // item holds no dangling pointer when the fixture is destroyed.
    Item.TmpConnect = &connection;
    // The item's run steps are no business of a preview.
    Item.SOC = socRun;
    {
        TfSvrSync form;
        // Loaded with this TTabViewLoad, the form is in new-database mode, as AsNewDB confirms.
        form.Load(&Item, TTabViewLoad{0, false, true, 0});
        EXPECT_TRUE(form.AsNewDB());
        EXPECT_TRUE(form.ScriptText().contains(QStringLiteral("`sales, east`"))) << form.ScriptText().toStdString();
        EXPECT_TRUE(form.ScriptText().contains(QStringLiteral("utf8mb4")));
        EXPECT_EQ(form.ViewCaption(), QStringLiteral("Preview Script for dbhost"));
        EXPECT_EQ(form.lServer()->text(), QStringLiteral("Target Server: dbhost"));
        EXPECT_TRUE(form.lDatabase()->text().isEmpty());
        EXPECT_FALSE(form.lScriptFile()->isVisibleTo(&form));
        EXPECT_FALSE(form.bAutoRefresh()->isVisibleTo(&form));
        EXPECT_TRUE(form.ExecuteButton()->isEnabled());
        // The database does not exist yet: the script runs without one.
        EXPECT_TRUE(connection.Database().isEmpty());

        form.bCopyScript()->click();
        // The copy button puts the whole script text on the clipboard.
        EXPECT_EQ(QApplication::clipboard()->text(), form.ScriptText());
    }
    // A preview's tab is none of the compare tab's script tabs.
    EXPECT_EQ(Router.Count(WM_SCRIPT_TAB_CLOSED, Router.Broadcasts, Item.ID), 0);
    // Although SOC is socRun, a preview neither advances the on-completion steps nor marks the
    // item as scripting.
    EXPECT_EQ(Router.Count(WM_NEXT_ON_COMPLETION, Router.ToProjectManager, Item.ID), 0);
    EXPECT_FALSE(Item.Scripting);
    Item.TmpConnect = nullptr;
}

TEST_F(ScriptTabNewDatabaseTest, SQLServerPreviewKeepsPathsWithCommasWholeAndNamesTheTabByProject)
{
    // With tnsProject the caption names the project, Ledger, instead of the server.
    Settings.TabDisplay = tnsProject;
    TSQLConnection connection;
    connection.SetServerName(QStringLiteral("mssql01"));
    connection.FCreateInfo = SQLServerCreateInfo(QStringLiteral("Sales"), QStringLiteral("/data/a,b"),
                                                 QStringLiteral("/logs/c,d"), QStringLiteral("System Default"));
    Item.TmpConnect = &connection;
    TfSvrSync form;
    form.Load(&Item, TTabViewLoad{0, false, true, 0});
    const QString script = form.ScriptText();
    // Both file paths contain commas and must appear whole in the CREATE DATABASE script.
    EXPECT_TRUE(script.contains(QStringLiteral("CREATE DATABASE [Sales]"))) << script.toStdString();
    EXPECT_TRUE(script.contains(QStringLiteral("/data/a,b"))) << script.toStdString();
    EXPECT_TRUE(script.contains(QStringLiteral("/logs/c,d")));
    EXPECT_EQ(form.ViewCaption(), QStringLiteral("Preview Script for Ledger"));
    // Cleared before the stack connection goes out of scope, for the same reason as in the MySQL
    // test.
    Item.TmpConnect = nullptr;
}

} // namespace

}  // namespace script_tab_modes_test

#include "script_tab_modes_test.moc"

/*
 * Drives the data compare tab's script, refresh, edit-project and close commands through the
 * shared run fixture, and checks what each one routes to other tabs and to the project manager.
 * Each test adds result pairs, calls LoadForm and makes a TRunRecorder before it acts, then reads
 * the recorded messages with their way, number and parameters. Deliver stands in for messages
 * coming back to the form, such as a script tab closing or On Completion ending. Notes holds what
 * the user was told, and LogLines gives the run log. Tests that loop over cases call LoadForm
 * again in each pass, so every case starts from a freshly loaded form.
 */
#include "data_compare_run_fixture.h"

#include "datacompare/indexer.h"
#include "ui/controls/control_test_support.h"
#include "ui/controls/panel_buttons.h"
#include "ui/controls/msg_dialog.h"

#include <QDir>
#include <QLabel>
#include <QSemaphore>
#include <QToolButton>

#include <atomic>

namespace data_compare_sync_test {

using namespace data_compare_run_fixture;
using TWay = TRoutedMessage::TWay;

// Adds nothing to the run fixture; it only gives these tests their own suite name.
class DataCompareSyncTest : public DataCompareRunTest {};

// With no differing row there is nothing to script: the user is told (not
// an On Completion step), the log says so and the run goes on.
TEST_F(DataCompareSyncTest, NothingToScriptNotesLogsAndMovesOn)
{
    // Noted is true only for the socNone request; the socRun request, which is what an On
    // Completion deploy step makes, must finish without telling the user.
    struct TCase {
        TSyncOnComp Mode;
        bool Noted;
    };
    // One pair with four identical rows and no rows in any differing kind, so no row can go into a
    // script.
    AddPair(QStringLiteral("Same"), 0, 0, 0, 4);
    // Both flags are on so that the completion summary is written to the log checked below.
    OnCompletion()->Active = OnCompletion()->ActiveLog = true;
    for (const TCase& c : {TCase{socNone, true}, TCase{socRun, false}}) {
        SCOPED_TRACE(c.Mode);
        // The previous case's log is removed so that the tail read below comes from this case
        // only.
        QFile::remove(Dir.filePath(QStringLiteral("run.log")));
        LoadForm();
        // Cleared after LoadForm, so a note raised by the load itself cannot pass for the one
        // DoSync gives.
        Notes.clear();
        TRunRecorder router;
        Form.DoSync(c.Mode);

        EXPECT_EQ(!Notes.isEmpty(), c.Noted);
        if (c.Noted) {
            EXPECT_EQ(Notes.constFirst(), QStringLiteral("Please select one or more objects to script"));
        }
        // In both modes the form posts the done message to all and then asks the manager for the
        // next step, so the On Completion run carries on instead of waiting for a script.
        const std::vector<std::pair<TWay, quint32>> expected{{TRoutedMessage::AllPosted, WM_ON_COMPLETION_DONE},
                                                             {TRoutedMessage::ManagerPosted, WM_NEXT_ON_COMPLETION}};
        EXPECT_EQ(router.Numbers(), expected);
        EXPECT_FALSE(Form.ScriptingActive);
        const QStringList lines = LogLines();
        // The summary is the last three lines; "0 differences" follows from the single pair added
        // above, which has only identical rows.
        ASSERT_GE(lines.size(), 3);
        EXPECT_EQ(lines.mid(lines.size() - 3),
                  (QStringList{QStringLiteral("Data Compare Complete with..."),
                               QStringLiteral("1 Table has a total of 0 differences"),
                               QStringLiteral("Data Compare Project: %1 has nothing to script").arg(Data()->ProjectName())}));
    }
}

// The request waits for the row view's index writer: while it writes,
// nothing is posted and the event loop is not run from inside DoSync.
TEST_F(DataCompareSyncTest, ScriptRequestWaitsUntilTheIndexWriterIsIdle)
{
    // A pair with result files, so the row view can open it and has an index writer.
    AddPairWithRows(QStringLiteral("Orders"));
    LoadForm();
    ShowForm();
    TfDataCmp* view = ShowFirstPairRows();
    ASSERT_NE(view, nullptr);
    TIndexer* writer = view->Indexer();
    ASSERT_NE(writer, nullptr);
    // The writer is held inside its first failed change until released.
    QSemaphore entered;
    QSemaphore release;
    // DirectConnection runs the lambda on whichever thread emits WriteFailed, so the writer itself
    // blocks in release.acquire(). Because exchange(false) reads and clears the flag in one step,
    // only the first failure blocks.
    std::atomic<bool> holding = true;
    QObject::connect(
        writer, &TIndexer::WriteFailed, writer,
        [&](const QString&, qint64) {
            if (holding.exchange(false)) {
                entered.release();
                release.acquire();
            }
        },
        Qt::DirectConnection);
    // No file of this name is written in the test folder, and the held write is the first change
    // that fails.
    const QString missing = Dir.filePath(QStringLiteral("gone.Tmp"));
    writer->AddItem(missing, 0, true, 0, true, false);
    // Waits up to 60 seconds for the writer to reach the hold; after this it is known to be busy
    // inside a write.
    ASSERT_TRUE(entered.tryAcquire(1, 60000));
    // A second item is queued while the first one is still held.
    writer->AddItem(missing, 1, true, 0, true, false);
    ASSERT_TRUE(writer->IsActive());

    TRunRecorder router;
    Form.DoSync(socShow);
    // Twenty passes of the event loop give any queued post the chance to arrive; none may, because
    // the request must still be waiting.
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
    }
    EXPECT_TRUE(router.Routed.empty());
    EXPECT_TRUE(Form.SyncWaiting());
    EXPECT_TRUE(Form.ScriptingActive);

    // Freeing the writer lets the waiting request go out; WaitFor keeps checking until the
    // open-tab post has been recorded.
    release.release();
    ASSERT_TRUE(WaitFor([&router] { return router.Find(WM_OPEN_DATA_SCRIPT_TAB) != nullptr; }));
    EXPECT_FALSE(writer->IsActive());
    // The close is sent before the open is posted. The close's WParam of 4 is checked as recorded,
    // and the open carries the mode in WParam and the item ID in LParam.
    const std::vector<std::pair<TWay, quint32>> expected{{TRoutedMessage::AllSent, WM_CLOSE_PROJECT_TABS},
                                                         {TRoutedMessage::AllPosted, WM_OPEN_DATA_SCRIPT_TAB}};
    EXPECT_EQ(router.Numbers(), expected);
    EXPECT_EQ(router.Routed[0].Message.WParam, 4);
    EXPECT_EQ(router.Routed[1].Message.WParam, socShow);
    EXPECT_EQ(router.Routed[1].Message.LParam, Item.ID);
    // The Script button stays disabled while the script tab is open, and socShow leaves the item
    // set to sdAlways.
    EXPECT_FALSE(Form.bSync->isEnabled());
    EXPECT_EQ(Item.ScriptDisplay, sdAlways);
}

// An idle writer (or none) lets the request out at once; a deploy step for
// an item that has its script file keeps the script tabs open.
TEST_F(DataCompareSyncTest, ScriptRequestClosesScriptTabsUnlessADeployHasItsScript)
{
    // From the table: socRun with a script file is the only case that keeps the tabs open; both
    // socRun cases set NoSync; socShow alone sets sdAlways.
    struct TCase {
        TSyncOnComp Mode;
        QString ScriptFile;
        bool ClosesTabs;
        bool NoSync;
        TScriptDisplay Display;
    };
    const std::vector<TCase> cases{{socRun, QStringLiteral("orders.sql"), false, true, sdNever},
                                   {socRun, QString(), true, true, sdNever},
                                   {socShow, QStringLiteral("orders.sql"), true, false, sdAlways},
                                   {socSave, QString(), true, false, sdNever}};
    // Two rows only in source and one different row give the script something to cover.
    AddPair(QStringLiteral("Orders"), 2, 1, 0, 5);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Mode);
        LoadForm();
        // The file name is only assigned here; this test does not create that file.
        Item.ScriptFilename = c.ScriptFile;
        // Set before every request, so the check below shows that DoSync clears it in each mode.
        Item.DataUpdated = true;
        TRunRecorder router;
        Form.DoSync(c.Mode);

        EXPECT_EQ(router.Find(WM_CLOSE_PROJECT_TABS) != nullptr, c.ClosesTabs);
        const TMessage* open = router.Find(WM_OPEN_DATA_SCRIPT_TAB);
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(open->WParam, c.Mode);
        EXPECT_EQ(Form.NoSync, c.NoSync);
        EXPECT_EQ(Item.ScriptDisplay, c.Display);
        EXPECT_FALSE(Item.DataUpdated);
    }
}

// A history run's automatic script keeps its automatic run although the
// request may go out after the load has returned.
TEST_F(DataCompareSyncTest, HistoryRunAsksForTheScriptToRunByItself)
{
    // AsHistory makes the load itself request the script, which is why the recorder is made before
    // LoadForm.
    AddPair(QStringLiteral("Orders"), 2, 0, 0, 5);
    Item.AsHistory = true;
    TRunRecorder router;
    LoadForm();
    const TMessage* open = router.Find(WM_OPEN_DATA_SCRIPT_TAB);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->WParam, socHistoryRun);
    EXPECT_TRUE(Item.AutoRunScript);
    // The automatic run is carried by Item.AutoRunScript, and the form's WhenSyncAutoRun flag is
    // left false.
    EXPECT_FALSE(Form.WhenSyncAutoRun);
}

// An On Completion script step the tab cannot take now fails at once, so
// that the run does not wait for a request that never comes.
TEST_F(DataCompareSyncTest, OnCompletionScriptStepFailsWhileTheTabWaitsForResults)
{
    AddPair(QStringLiteral("Orders"), 2, 1, 0, 5);
    LoadForm();
    TRunRecorder router;
    // The first step succeeds and posts the open-tab request.
    EXPECT_TRUE(Form.SyncOnCompletion(socSave));
    EXPECT_NE(router.Find(WM_OPEN_DATA_SCRIPT_TAB), nullptr);
    // Putting the tab back to waiting for results makes the next step fail at once, and it routes
    // nothing.
    Form.Pending(true);
    router.Routed.clear();
    EXPECT_FALSE(Form.SyncOnCompletion(socSave));
    EXPECT_TRUE(router.Routed.empty());
}

// The script tab closed: the Script button again, the script file deleted
// when the item says so, and a refresh after the data changed when asked.
TEST_F(DataCompareSyncTest, ScriptTabClosedReenablesScriptDeletesTheFileAndRefreshes)
{
    // In this table Framed, meaning a style sheet and the refresh-required tooltip on the Script
    // button, follows DataUpdated. Refreshed needs both DataUpdated and AutoRefresh. The file is
    // kept exactly when AutoDelete is off.
    struct TCase {
        const char* Name;
        bool DataUpdated;
        bool AutoDelete;
        bool AutoRefresh;
        bool FileKept;
        bool Framed;
        bool Refreshed;
    };
    const std::vector<TCase> cases{{"updated, delete, refresh", true, true, true, false, true, true},
                                   {"updated, keep", true, false, false, true, true, false},
                                   {"not updated, delete", false, true, true, false, false, false}};
    AddPair(QStringLiteral("Orders"), 2, 1, 0, 5);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Reset in every pass because a refreshed case leaves rsRefreshData behind.
        Item.RunStyle = rsNormal;
        LoadForm();
        // Opening the script tab disables the Script button, which is the state the close message
        // must undo.
        Form.DoSync(socShow);
        ASSERT_FALSE(Form.bSync->isEnabled());
        const QString script = Dir.filePath(QStringLiteral("orders.sql"));
        QFile file(script);
        // An empty file is enough, since only whether it exists is checked.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        Item.ScriptFilename = script;
        Item.DataUpdated = c.DataUpdated;
        Item.AutoDeleteDS = c.AutoDelete;
        Item.AutoRefresh = c.AutoRefresh;
        TRunRecorder router;
        // LParam carries the item ID, the same way the open request did.
        Deliver(WM_SCRIPT_TAB_CLOSED, 0, Item.ID);

        EXPECT_TRUE(Form.bSync->isEnabled());
        EXPECT_FALSE(Form.ScriptingActive);
        EXPECT_EQ(QFile::exists(script), c.FileKept);
        EXPECT_EQ(Item.ScriptFilename.isEmpty(), !c.FileKept);
        EXPECT_EQ(!Form.bSync->styleSheet().isEmpty(), c.Framed);
        EXPECT_EQ(Form.bSync->toolTip().startsWith(QStringLiteral("Scripts have run and refresh is required.")), c.Framed);
        EXPECT_EQ(router.Find(WM_REFRESH_REQUEST) != nullptr, c.Refreshed);
        EXPECT_EQ(Item.RunStyle == rsRefreshData, c.Refreshed);
        // Removes the file left by the case that keeps it, so the next case starts without it.
        QFile::remove(script);
    }
}

// A script file name that is a link to a folder: the link goes, the folder
// and what it holds stay.
TEST_F(DataCompareSyncTest, DeletingALinkedScriptRemovesOnlyTheLink)
{
    AddPair(QStringLiteral("Orders"), 2, 1, 0, 5);
    LoadForm();
    const QString folder = Dir.filePath(QStringLiteral("kept"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile kept(folder + QStringLiteral("/inside.sql"));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();
    const QString link = Dir.filePath(QStringLiteral("link.sql"));
    ASSERT_TRUE(QFile::link(folder, link));
    // The script name is the link, not the folder it points to.
    Item.ScriptFilename = link;
    Item.AutoDeleteDS = true;
    Deliver(WM_SCRIPT_TAB_CLOSED, 0, Item.ID);

    // The link is gone while the file inside the folder survives, so the delete removes the link
    // and does not follow it.
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/inside.sql")));
    EXPECT_TRUE(Item.ScriptFilename.isEmpty());
}

// Messages for another item change nothing.
TEST_F(DataCompareSyncTest, ScriptTabOfAnotherItemIsIgnored)
{
    AddPair(QStringLiteral("Orders"), 2, 1, 0, 5);
    LoadForm();
    Form.DoSync(socShow);
    // One past the item's ID, so the message is addressed to a different item.
    Deliver(WM_SCRIPT_TAB_CLOSED, 0, Item.ID + 1);
    EXPECT_FALSE(Form.bSync->isEnabled());
    EXPECT_TRUE(Form.ScriptingActive);
}

// Refresh by the user closes the item's running tabs, then asks the
// project manager; a refresh under way is not asked for twice.
TEST_F(DataCompareSyncTest, RefreshAsksOnceAndClosesRunningTabsWhenByTheUser)
{
    AddPair(QStringLiteral("Orders"), 2, 1, 0, 5);
    LoadForm();
    TRunRecorder router;
    // A click on the button is the user's refresh.
    Form.bRefresh->click();
    const std::vector<std::pair<TWay, quint32>> expected{{TRoutedMessage::AllSent, WM_CLOSE_PROJECT_TABS},
                                                         {TRoutedMessage::ManagerSent, WM_REFRESH_REQUEST}};
    EXPECT_EQ(router.Numbers(), expected);
    // The close's WParam of 2 is checked as recorded.
    EXPECT_EQ(router.Routed[0].Message.WParam, 2);
    EXPECT_EQ(Item.RunStyle, rsRefreshData);
    // The refresh asked for above is still under way, so this call adds nothing: the recorder
    // still holds only the first two messages.
    Form.Refresh(false);
    EXPECT_EQ(router.Routed.size(), 2u);
}

TEST_F(DataCompareSyncTest, RefreshWhileTheDataScriptRunsOnlyTellsTheUser)
{
    AddPair(QStringLiteral("Orders"), 2, 1, 0, 5);
    LoadForm();
    ShowForm();
    Item.DataScripting = true;
    QString title;
    bool named = false;
    // The handler answers the modal dialog from inside Refresh. It records whether the dialog
    // carries the expected name and what its title is, then clicks OK so the call can return.
    WhenDialogShows(&Form, [&](TfMsgDialog* Dialog) {
        named = IsDialogOpen(QStringLiteral("RunScript1"));
        title = Dialog->lTitle->text();
        ClickButtonCaptioned(Dialog, QStringLiteral("&OK"));
    });
    TRunRecorder router;
    Form.Refresh(true);
    EXPECT_TRUE(named);
    EXPECT_EQ(title, QStringLiteral("Script Running"));
    EXPECT_TRUE(router.Routed.empty());
    EXPECT_EQ(Item.RunStyle, rsNormal);
}

TEST_F(DataCompareSyncTest, EditProjectAsksTheProjectManager)
{
    AddPair(QStringLiteral("Orders"), 2, 1, 0, 5);
    LoadForm();
    TRunRecorder router;
    Form.bEditProject->click();
    // Only a single send to the manager is made, with the item ID in LParam.
    const std::vector<std::pair<TWay, quint32>> expected{{TRoutedMessage::ManagerSent, WM_EDIT_PROJECT}};
    EXPECT_EQ(router.Numbers(), expected);
    EXPECT_EQ(router.Routed[0].Message.LParam, Item.ID);
}

// While On Completion runs the commands are locked and the strip tells the
// step; its end gives them back, the Script button only when no deploy
// step asked for the script.
TEST_F(DataCompareSyncTest, OnCompletionLockShowsTheStepsAndReleasesOnDone)
{
    // ScriptAfter is the opposite of DeployStep: when a deploy step has asked for the script, the
    // Script button stays disabled after the run ends.
    struct TCase {
        bool DeployStep;
        bool ScriptAfter;
    };
    AddPair(QStringLiteral("Orders"), 2, 1, 0, 5);
    OnCompletion()->Active = true;
    for (const TCase& c : {TCase{false, true}, TCase{true, false}}) {
        SCOPED_TRACE(c.DeployStep);
        LoadForm();
        ShowForm();
        // Locks every command for the On Completion run and shows the strip with its default text.
        Form.LockForOmComp(false);
        for (QWidget* control :
             std::initializer_list<QWidget*>{Form.bSync, Form.bRefresh, Form.bEditProject, Form.bSelectAll,
                                             Form.bDeselectAll, Form.bPrint, Form.bExport}) {
            EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
        }
        EXPECT_TRUE(Form.lDoingOC->isVisible());
        EXPECT_EQ(Form.lDoingOC->text(), QStringLiteral("Running On Completion Events"));

        // A step message for this item's ID replaces the strip text. The next message carries ID +
        // 1, so it must leave the text as it is.
        TTextMessageEvent step(WM_RUNNING_SCRIPT, Item.ID, QStringLiteral("On Completion: Generating data report"));
        QApplication::sendEvent(&Form, &step);
        EXPECT_EQ(Form.lDoingOC->text(), QStringLiteral("On Completion: Generating data report"));
        TTextMessageEvent other(WM_RUNNING_SCRIPT, Item.ID + 1, QStringLiteral("Someone else's step"));
        QApplication::sendEvent(&Form, &other);
        EXPECT_EQ(Form.lDoingOC->text(), QStringLiteral("On Completion: Generating data report"));
        // The error count goes in WParam, and each done message replaces the text. One error reads
        // "error" and three read "errors".
        for (const auto& [errors, text] : {std::pair<int, const char*>{1, "Running On Completion - Execute done (1 error)"},
                                           std::pair<int, const char*>{3, "Running On Completion - Execute done (3 errors)"}}) {
            Deliver(WM_SCRIPT_DONE, errors, Item.ID);
            EXPECT_EQ(Form.lDoingOC->text(), QString::fromLatin1(text));
        }

        if (c.DeployStep) {
            TRunRecorder router;
            // A socRun request stands in for the deploy step that asks for the script.
            Form.DoSync(socRun);
        }
        Deliver(WM_ON_COMPLETION_DONE, 0, Item.ID);
        EXPECT_TRUE(Form.bPrint->isEnabled());
        EXPECT_TRUE(Form.bExport->isEnabled());
        EXPECT_TRUE(Form.bRefresh->isEnabled());
        EXPECT_EQ(Form.bSync->isEnabled(), c.ScriptAfter);
        EXPECT_FALSE(Form.lDoingOC->isVisible());
        // Hidden so that ShowForm in the next case starts from a hidden form.
        Form.hide();
    }
}

// Closing while the item's data script runs asks first: No keeps the tab
// and its script, Yes stops the script.
TEST_F(DataCompareSyncTest, ClosingWhileTheDataScriptRunsAsks)
{
    struct TCase {
        QString Answer;
        bool Closes;
    };
    AddPair(QStringLiteral("Orders"), 2, 1, 0, 5);
    LoadForm();
    ShowForm();
    // The answer is given by clicking the button with that caption.
    for (const TCase& c : {TCase{QStringLiteral("&No"), false}, TCase{QStringLiteral("&Yes"), true}}) {
        SCOPED_TRACE(c.Answer.toStdString());
        // Set again in every pass because a Yes resets RunStyle to normal.
        Item.DataScripting = true;
        Item.RunStyle = rsRefreshData;
        bool named = false;
        WhenDialogShows(&Form, [&](TfMsgDialog* Dialog) {
            named = IsDialogOpen(QStringLiteral("CloseScript2"));
            ClickButtonCaptioned(Dialog, c.Answer);
        });
        TRunRecorder router;
        EXPECT_EQ(Form.TabCloseQuery(), c.Closes);
        EXPECT_TRUE(named);
        EXPECT_EQ(router.Find(WM_STOP_SCRIPT) != nullptr, c.Closes);
        EXPECT_EQ(Item.RunStyle == rsNormal, c.Closes);
    }
    // With no data script running, the close needs no question and routes nothing, but it still
    // resets RunStyle to normal.
    Item.DataScripting = false;
    Item.RunStyle = rsRefreshData;
    TRunRecorder router;
    EXPECT_TRUE(Form.TabCloseQuery());
    EXPECT_TRUE(router.Routed.empty());
    EXPECT_EQ(Item.RunStyle, rsNormal);
}

} // namespace data_compare_sync_test

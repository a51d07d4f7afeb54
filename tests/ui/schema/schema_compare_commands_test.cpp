/*
 * Tests the schema compare tab's commands (Script, Single, Refresh, Edit Project, reports,
 * snapshots, the compare log and the on-completion lock) against compare results built in memory,
 * and against two live MariaDB databases. A recording router installs itself as the process-wide
 * message router for its lifetime, so each check reads what the form broadcast or sent to the
 * project manager while that router lived. The in-memory fixture gives a project list item a
 * MySQL-typed project with built results and a run log in a temporary folder, then shows and loads
 * the form and clears every selection. Dialogs are answered by a polling timer. Report builders
 * and save prompts are replaced through the form's MakePrint and AskSaveFileName hooks.
 */
#include "ui/schema/schema_compare_form.h"

#include "compare_results_builder.h"
#include "app/run/snapshot_load.h"
#include "compare/compare_engine.h"
#include "script/oracle_mysql/mysql_script_manager.h"
#include "core/string_list.h"
#include "load/oracle_mysql/mysql_load.h"
#include "load/oracle_mysql/mysql_physical_connect.h"
#include "mariadb_mysql_load.h"
#include "project/options/options.h"
#include "ui/controls/sql_editor.h"
#include "ui/schema/compare_display.h"
#include "ui/schema/compare_item.h"
#include "ui/schema/compare_results_model.h"
#include "ui/schema/zarvo_cmp_panel.h"
#include "model/mysql/mysql_schema.h"
#include "project/file_schema.h"
#include "project/oncompletion.h"
#include "project/project.h"
#include "project/project_list.h"
#include "project/project_list_item.h"
#include "project/server_connections.h"
#include "project/window_messages.h"
#include "ui/data/base_print.h"
#include "ui/data/server_print.h"
#include "project/system_settings.h"
#include "ui/controls/clear_panel.h"
#include "ui/controls/msg_dialog.h"
#include "ui/controls/new_button.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <vector>

namespace schema_compare_commands_test {

using namespace compare_results_builder;

namespace {

// Records every message the tab sends, posts or broadcasts.
class TCommandsRouter : public TWindowMessageRouter {
public:
    // Registers itself on construction and unregisters on destruction, so only messages sent while
    // an instance lives are recorded. Copying is deleted because a copy's destructor would clear
    // the registration while the original still expects messages.
    TCommandsRouter() { SetWindowMessageRouter(this); }
    ~TCommandsRouter() override { SetWindowMessageRouter(nullptr); }
    TCommandsRouter(const TCommandsRouter&) = delete;
    TCommandsRouter& operator=(const TCommandsRouter&) = delete;

    // Every broadcast is kept in arrival order and reported as handled by returning 1; the second
    // argument is ignored.
    int Broadcast(TMessage& Message, bool) override
    {
        ToAll.push_back(Message);
        return 1;
    }
    // Sends and posts land in the same vector, so the tests cannot tell them apart; posts to the
    // main form are dropped.
    void SendToProjectManager(TMessage& Message) override { ToProjectManager.push_back(Message); }
    void PostToProjectManager(const TMessage& Message) override { ToProjectManager.push_back(Message); }
    void PostToMainForm(const TMessage&) override {}

    // The messages numbered Msg among Messages.
    static std::vector<TMessage> Numbered(const std::vector<TMessage>& Messages, quint32 Msg)
    {
        // Keeps the original order. For example, filtering [WM_A, WM_B, WM_A] for WM_A gives both
        // WM_A messages, first one first.
        std::vector<TMessage> found;
        for (const TMessage& message : Messages) {
            if (message.Msg == Msg) {
                found.push_back(message);
            }
        }
        return found;
    }

    // Messages from Broadcast, in the order they arrived.
    std::vector<TMessage> ToAll;
    // Messages sent or posted to the project manager, in the order they arrived.
    std::vector<TMessage> ToProjectManager;
};

// Presses Caption on the newest dialog over Area once its loop runs; the
// text of the dialog is kept in Shown.
void AnswerDialog(QWidget* Area, const QString& Caption, QString* Shown = nullptr)
{
    // The timer is parented to Area, so it is dropped if Area is destroyed. Dialogs that are
    // hidden, closing or already answered are skipped, so an earlier dialog is never pressed
    // twice. Captions are compared with their '&' mnemonic, as in "&Yes".
    QTimer::singleShot(5, Area, [Area, Caption, Shown] {
        for (TfMsgDialog* dialog : Area->findChildren<TfMsgDialog*>()) {
            if (!dialog->isVisible() || dialog->Closing() || dialog->HaveResult) {
                continue;
            }
            // Records the text of each eligible dialog it looks at, so Shown holds the last one
            // examined even when its button is not found.
            if (Shown && dialog->lMsgDlgInfo) {
                *Shown = dialog->lMsgDlgInfo->toPlainText();
            }
            for (TNewButton* button : dialog->findChildren<TNewButton*>()) {
                if (button->isVisible() && button->text() == Caption) {
                    button->click();
                    return;
                }
            }
        }
        // No matching button yet: the modal loop may not have shown the dialog, so it polls again
        // 5 ms later and keeps going until a button is pressed or Area is gone.
        AnswerDialog(Area, Caption, Shown);
    });
}

// Text without its empty lines and line ends: what the side-by-side
// display keeps of a definition once it has aligned the two sides.
QStringList SqueezedLines(const QString& Text)
{
    QStringList lines;
    // The alternatives are tried in order, so "\r\n" counts as one line end rather than two. For
    // example, "a\r\n\r\n  b " gives ["a", "b"].
    for (const QString& line : Text.split(QRegularExpression(QStringLiteral("\\r\\n|\\n|\\r")))) {
        if (!line.trimmed().isEmpty()) {
            lines.append(line.trimmed());
        }
    }
    return lines;
}

void ClearNotes()
{
    // Takes the whole list before deleting any note.
    const std::vector<TClearPanel*> notes = ShownNotes();
    for (TClearPanel* note : notes) {
        delete note;
    }
}

// Substring match, so a short text such as "Snapshot file" matches any note that contains it.
bool NoteShown(const QString& Text)
{
    for (const TClearPanel* note : ShownNotes()) {
        if (note->Msg().contains(Text)) {
            return true;
        }
    }
    return false;
}

// The run log's text (UTF-16 with byte-order mark).
QString ReadRunLog(const QString& FileName)
{
    QFile file(FileName);
    // A missing or unreadable log reads as empty, so the "contains" checks fail instead of
    // erroring.
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // mid(2) drops the two-byte byte-order mark. The rest is read as UTF-16 code units in the
    // machine's byte order, and an odd trailing byte is lost to the division by 2: for example, 11
    // bytes give 4 characters.
    const QByteArray bytes = file.readAll().mid(2);
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
}

// A loaded compare tab over results built in the test: two changed tables,
// a table only in the source and a view only in the target, with a run
// log and on-completion list in a folder of its own.
class SchemaCompareCommandsTest : public ::testing::Test {
protected:
    // The item's ID 21 is the LParam that the tab's messages must carry and that Send addresses.
    // The Tables group is built as modified, same, deleted, modified, so Result(0, 0) and
    // Result(0, 3) are the two changed tables. The single Views row is Result(1, 0).
    void SetUp() override
    {
        ASSERT_TRUE(FFolder.isValid());
        FItem = FList.Add();
        FItem->ID = 21;
        FItem->ProjectName = QStringLiteral("Nightly");
        FItem->Source = QStringLiteral("db1:sales");
        FItem->Target = QStringLiteral("db2:sales_copy");
        FItem->SourceType = TConnectType::ctMySQL;
        FItem->TargetType = TConnectType::ctMySQL;
        auto project = std::make_unique<TSchemaCompareProject>();
        project->SetProjectName(QStringLiteral("Nightly"));
        project->SetSourceType(QStringLiteral("TMySQLConnection"));
        project->SetTargetType(QStringLiteral("TMySQLConnection"));
        project->CreateOptions();
        // Runs before the results are attached, so derived fixtures can give the project schemas
        // first.
        PrepareProject(*project);
        auto results = BuildResults({{QStringLiteral("Tables"), otTable, {osModified, osSame, osDeleted, osModified}},
                                     {QStringLiteral("Views"), otView, {osAdded}}});
        project->SetCompareResults(std::move(results));
        TOnCompletion* list = project->OnCompletion();
        TCompletionEnvironment env;
        // The trailing slash lets snapshot steps append a bare file name to the folder.
        env.ScriptFolder = FFolder.path() + QLatin1Char('/');
        list->SetEnvironment(env);
        // Points the list's log at the file that RunLog reads back.
        list->FActualLogFilename = FFolder.filePath(QStringLiteral("run.log"));
        FProject = project.get();
        // The item takes ownership of the project; FProject is only a pointer to reach it.
        FItem->SetRunProject(std::move(project));
        FForm.CurPMItem = FItem;
        FForm.resize(1100, 700);
        FForm.show();
        // Clears the pending state before loading; the refresh test sets it to true before
        // swapping projects, and a pending tab refuses to print.
        FForm.Pending(false);
        FForm.Load();
        // A load selects every difference; the cases choose their own.
        SelectNone();
    }

    virtual void PrepareProject(TSchemaCompareProject& /*Project*/) {}

    // Walks every group and row, so no difference stays selected.
    void SelectNone()
    {
        TCompareResults& results = *FProject->CompareResults();
        for (int group = 0; group < results.ResultGroups()->Count(); ++group) {
            for (int row = 0; row < results.Group(group)->GetResultCount(); ++row) {
                results.Group(group)->Result(row)->SetSelected(false);
            }
        }
    }

    TOnCompletion& List() { return *FProject->OnCompletion(); }
    // Indexes the loaded results directly: group 0 holds the tables and group 1 the view.
    TCompareResult& Result(int Group, int Row) { return *FProject->CompareResults()->Group(Group)->Result(Row); }
    QString RunLog() const { return ReadRunLog(FFolder.filePath(QStringLiteral("run.log"))); }

    // An on-completion step saving to Name (empty: a step without a name).
    TCompleteItem* Step(const QString& Name)
    {
        // Appends the step to the list and makes it the item's current on-completion step, which
        // the report and snapshot handlers act on.
        TCompleteItem* step = List().Add();
        step->ItemName = Name;
        FItem->SetNextOnCom(step);
        return step;
    }

    void Send(quint32 Msg, qintptr WParam)
    {
        // MakeMessage is given the item's ID as the third argument. sendEvent dispatches
        // synchronously, so the tab has handled the message by the time Send returns.
        TWindowMessageEvent event(MakeMessage(Msg, WParam, FItem->ID));
        QCoreApplication::sendEvent(&FForm, &event);
    }

    // Members are destroyed in reverse order: the form goes before the list that owns its item and
    // project, and the temporary folder is removed last.
    QTemporaryDir FFolder;
    TProjectList FList;
    TProjectListItem* FItem = nullptr;
    TSchemaCompareProject* FProject = nullptr;
    TfSchemaCompare FForm;
};

TEST_F(SchemaCompareCommandsTest, ScriptRequestsFollowTheItemAndTheSelection)
{
    // Requests, Note and NothingLogged are the outcomes expected from DoSync. Display is the
    // script display the item should hold after a request.
    struct SyncCase {
        const char* Name;
        bool Updated;
        bool Selected;
        TSyncOnComp OnComp;
        bool Requests;          // WM_OPEN_SCRIPT_TAB with OnComp
        bool Note;              // "Please select ..." shown
        bool NothingLogged;     // the nothing-to-script log written
        TScriptDisplay Display;
    };
    const SyncCase cases[] = {
        {"updated item skips the step", true, true, socShow, false, false, false, sdAlways},
        {"Script without selection", false, false, socNone, false, true, true, sdAlways},
        {"on-completion show without selection", false, false, socShow, false, false, true, sdAlways},
        {"deploy of a selection", false, true, socRun, true, false, false, sdNever},
        {"save of a selection", false, true, socSave, true, false, false, sdNever},
        {"Script of a selection", false, true, socNone, true, false, false, sdAlways},
    };
    for (const SyncCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TCommandsRouter router;
        // Removes the log so each case's nothing-to-script check only sees lines written by that
        // case.
        QFile::remove(FFolder.filePath(QStringLiteral("run.log")));
        List().ActiveLog = true;
        List().Active = true;
        FItem->Updated = c.Updated;
        // Starts the item on the opposite display mode, so the check below proves that DoSync
        // wrote c.Display.
        FItem->ScriptDisplay = c.Display == sdAlways ? sdNever : sdAlways;
        Result(0, 0).SetSelected(c.Selected);
        // Releases any on-completion lock before each case, so bSync starts enabled.
        FForm.LockForOmComp(true);

        FForm.DoSync(c.OnComp);

        const auto requests = TCommandsRouter::Numbered(router.ToAll, WM_OPEN_SCRIPT_TAB);
        // A request case must send exactly one WM_OPEN_SCRIPT_TAB; any other case must send none.
        ASSERT_EQ(requests.size(), c.Requests ? 1U : 0U);
        const auto next = TCommandsRouter::Numbered(router.ToProjectManager, WM_NEXT_ON_COMPLETION);
        if (c.Requests) {
            // The request's WParam carries the on-completion mode that was passed to DoSync, and
            // its LParam carries the item.
            EXPECT_EQ(requests.front().WParam, c.OnComp);
            EXPECT_EQ(requests.front().LParam, FItem->ID);
            EXPECT_FALSE(FForm.bSync->isEnabled());
            EXPECT_FALSE(FForm.bSingleScript->isEnabled());
            EXPECT_FALSE(FItem->Updated);
            EXPECT_EQ(FItem->ScriptDisplay, c.Display);
            EXPECT_TRUE(next.empty());
        } else {
            // Without a request, the tab advances the on-completion list itself with WParam 1 and
            // leaves Script enabled.
            ASSERT_EQ(next.size(), 1U);
            EXPECT_EQ(next.front().WParam, 1);
            EXPECT_TRUE(FForm.bSync->isEnabled());
        }
        EXPECT_EQ(NoteShown(QStringLiteral("Please select one or more objects to script")), c.Note);
        EXPECT_EQ(RunLog().contains(QStringLiteral("Schema Compare Project: Nightly has nothing to script")),
                  c.NothingLogged);
        ClearNotes();
    }
}

TEST_F(SchemaCompareCommandsTest, SingleScriptsTheSelectionOrShowsTheNote)
{
    TCommandsRouter router;
    // Nothing is selected yet, so the first call only shows the note and advances the list.
    FForm.SingleScript();
    EXPECT_TRUE(TCommandsRouter::Numbered(router.ToAll, WM_OPEN_SCRIPT_TAB).empty());
    EXPECT_TRUE(NoteShown(QStringLiteral("Please select one or more objects to script")));
    ASSERT_EQ(TCommandsRouter::Numbered(router.ToProjectManager, WM_NEXT_ON_COMPLETION).size(), 1U);

    // Selects the second changed table. The router keeps the first call's messages, but those held
    // no request, so exactly one appears.
    Result(0, 3).SetSelected(true);
    FForm.SingleScript();
    const auto requests = TCommandsRouter::Numbered(router.ToAll, WM_OPEN_SCRIPT_TAB);
    ASSERT_EQ(requests.size(), 1U);
    // A single script asks with WParam -1, unlike DoSync, which passes its mode.
    EXPECT_EQ(requests.front().WParam, -1);
    EXPECT_FALSE(FForm.bSync->isEnabled());
    EXPECT_TRUE(FForm.ScriptRequested());
}

TEST_F(SchemaCompareCommandsTest, ScriptAsksBeforeScriptingHiddenSelectedRows)
{
    // The view only in the target (a drop) and a changed table are selected
    // and filtered out of sight.
    Result(0, 0).SetSelected(true);
    Result(1, 0).SetSelected(true);
    // Hides row 0 of each group, which are the selected view and the selected changed table. The
    // visibility only reaches the grid through ApplyRowVisibility.
    for (const QModelIndex& group : {FForm.Model()->index(1, 0), FForm.Model()->index(0, 0)}) {
        FForm.Model()->NodeRecord(FForm.Model()->index(0, 0, group))->Visible = false;
    }
    FForm.Model()->ApplyRowVisibility();
    struct AskCase {
        QString Answer;
        std::size_t Requests;
    };
    // Answering No must send no request; answering Yes must send one.
    const AskCase cases[] = {{QStringLiteral("&No"), 0}, {QStringLiteral("&Yes"), 1}};
    for (const AskCase& c : cases) {
        TCommandsRouter router;
        QString shown;
        AnswerDialog(&FForm, c.Answer, &shown);
        FForm.DoSync(socNone);
        // The dialog counts both hidden selections and singles out the view, the one whose script
        // is a drop.
        EXPECT_TRUE(shown.contains(QStringLiteral("2 selected objects are"))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("1 of them will be dropped"))) << shown.toStdString();
        EXPECT_EQ(TCommandsRouter::Numbered(router.ToAll, WM_OPEN_SCRIPT_TAB).size(), c.Requests);
    }
    // An on-completion step never asks.
    TCommandsRouter router;
    FForm.DoSync(socShow);
    EXPECT_EQ(TCommandsRouter::Numbered(router.ToAll, WM_OPEN_SCRIPT_TAB).size(), 1U);
}

TEST_F(SchemaCompareCommandsTest, OnCompletionLockDisablesTheCommandsAndShowsTheNotice)
{
    // The twelve controls that an on-completion run must disable.
    const std::vector<QToolButton*> locked{FForm.bSync,    FForm.bSingleScript,   FForm.bRefresh, FForm.bSnapshot,
                                           FForm.bEditProject, FForm.bIgnoreDep, FForm.bDisplayOptions,
                                           FForm.bFilter,  FForm.iSum,           FForm.iAdded,   FForm.iDiff,
                                           FForm.iDelete};
    // The argument works in reverse: false locks the tab and true releases it, as the checks below
    // show.
    FForm.LockForOmComp(false);
    for (QToolButton* control : locked) {
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    }
    EXPECT_TRUE(FForm.lOnCompNotice->isVisible());
    EXPECT_EQ(FForm.lOnCompNotice->text(), QStringLiteral("Running On Completion Events"));
    EXPECT_TRUE(FForm.OnCompletionLocked());

    FForm.LockForOmComp(true);
    for (QToolButton* control : locked) {
        EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
    }
    EXPECT_FALSE(FForm.lOnCompNotice->isVisible());
    EXPECT_FALSE(FForm.OnCompletionLocked());

    // A pending script request keeps Script and Single off.
    Result(0, 0).SetSelected(true);
    // Makes a script request with the changed table selected. A lock and release afterwards must
    // not re-enable Script or Single while that request is open, but Refresh comes back.
    FForm.GenSync(socShow);
    FForm.LockForOmComp(false);
    FForm.LockForOmComp(true);
    EXPECT_FALSE(FForm.bSync->isEnabled());
    EXPECT_FALSE(FForm.bSingleScript->isEnabled());
    EXPECT_TRUE(FForm.bRefresh->isEnabled());
}

TEST_F(SchemaCompareCommandsTest, LoadLocksWhileTheOnCompletionListRunsUntilItEnds)
{
    // With the list active, Load starts locked because on-completion steps are still to run.
    List().Active = true;
    FForm.Load();
    EXPECT_TRUE(FForm.OnCompletionLocked());
    struct NoticeCase {
        quint32 Msg;
        int Errors;
        QString Text;
    };
    // The notice uses "error" only for a count of 1, and "errors" for 0 and 2.
    const NoticeCase cases[] = {
        {WM_SCRIPT_DONE, 1, QStringLiteral("Running On Completion - Execute done (1 error)")},
        {WM_SCRIPT_DONE, 2, QStringLiteral("Running On Completion - Execute done (2 errors)")},
        {WM_SCRIPT_DONE, 0, QStringLiteral("Running On Completion - Execute done (0 errors)")},
    };
    for (const NoticeCase& c : cases) {
        Send(c.Msg, c.Errors);
        EXPECT_EQ(FForm.lOnCompNotice->text(), c.Text);
    }
    // The running-script event carries its own text, which replaces the notice word for word.
    TTextMessageEvent running(WM_RUNNING_SCRIPT, FItem->ID, QStringLiteral("Executing step 2 of 3"));
    QCoreApplication::sendEvent(&FForm, &running);
    EXPECT_EQ(FForm.lOnCompNotice->text(), QStringLiteral("Executing step 2 of 3"));
    // Another item's messages leave the tab alone.
    TWindowMessageEvent other(MakeMessage(WM_ON_COMPLETION_DONE, 0, FItem->ID + 1));
    QCoreApplication::sendEvent(&FForm, &other);
    EXPECT_TRUE(FForm.OnCompletionLocked());

    // The done message for this item releases the lock, hides the notice and re-enables both
    // script commands.
    Send(WM_ON_COMPLETION_DONE, 0);
    EXPECT_FALSE(FForm.OnCompletionLocked());
    EXPECT_FALSE(FForm.lOnCompNotice->isVisible());
    EXPECT_TRUE(FForm.bSync->isEnabled());
    EXPECT_TRUE(FForm.bSingleScript->isEnabled());
}

TEST_F(SchemaCompareCommandsTest, ClosedScriptTabGivesScriptBackAndRefreshesAnUpdatedItem)
{
    struct ClosedCase {
        const char* Name;
        bool Updated;
        bool AutoRefresh;
        TSyncOnComp SOC;
        bool Enabled;
        bool Refreshes;
    };
    // Enabled is whether Script and Single come back. Refreshes is whether a refresh is requested:
    // only for an updated item that auto-refreshes and was not deployed.
    const ClosedCase cases[] = {
        {"not updated", false, true, socShow, true, false},
        {"updated, no auto refresh", true, false, socShow, false, false},
        {"updated after a deploy", true, true, socRun, false, false},
        {"updated, auto refresh", true, true, socShow, false, true},
    };
    for (const ClosedCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Reloads per case so each case starts from the same grid.
        FForm.Pending(false);
        FForm.Load();
        TCommandsRouter router;
        FItem->RunStyle = rsNormal;
        FItem->Updated = c.Updated;
        FItem->AutoRefresh = c.AutoRefresh;
        FItem->SOC = c.SOC;
        // Disables both commands, as an open script request would, so the closed-tab message alone
        // must decide whether they return.
        FForm.bSync->setEnabled(false);
        FForm.bSingleScript->setEnabled(false);
        Send(WM_SCRIPT_TAB_CLOSED, 0);
        EXPECT_EQ(FForm.bSync->isEnabled(), c.Enabled);
        EXPECT_EQ(FForm.bSingleScript->isEnabled(), c.Enabled);
        // A deploy mode is reset to socNone when its tab closes; other modes are kept.
        EXPECT_EQ(FItem->SOC, c.SOC == socRun ? socNone : c.SOC);
        EXPECT_EQ(TCommandsRouter::Numbered(router.ToAll, WM_REFRESH_REQUEST).size(), c.Refreshes ? 1U : 0U);
        // Not pressed by the user: the item's other tabs stay.
        EXPECT_TRUE(TCommandsRouter::Numbered(router.ToAll, WM_CLOSE_PROJECT_TABS).empty());
    }
}

TEST_F(SchemaCompareCommandsTest, RefreshIsRefusedWhileAScriptRuns)
{
    TCommandsRouter router;
    // With a script running, Refresh shows a dialog, answered here with OK, and leaves the item,
    // messages and grid untouched.
    FItem->Scripting = true;
    QString shown;
    AnswerDialog(&FForm, QStringLiteral("&OK"), &shown);
    FForm.Refresh(true);
    EXPECT_TRUE(shown.contains(QStringLiteral("A script is currently executing and refreshing the project")))
        << shown.toStdString();
    EXPECT_TRUE(router.ToAll.empty());
    EXPECT_EQ(FItem->RunStyle, rsNormal);
    EXPECT_GT(FForm.Model()->rowCount(), 0);

    FItem->Scripting = false;
    FForm.Refresh(true);
    // Once allowed, the item switches to rsRefreshSchema and the grid is emptied at once.
    EXPECT_EQ(FItem->RunStyle, rsRefreshSchema);
    EXPECT_EQ(FForm.Model()->rowCount(), 0);
    ASSERT_EQ(router.ToAll.size(), 2U);
    // Order matters: the item's other tabs are closed with WParam 2 before the refresh is
    // requested for this item.
    EXPECT_EQ(router.ToAll[0].Msg, quint32(WM_CLOSE_PROJECT_TABS));
    EXPECT_EQ(router.ToAll[0].WParam, 2);
    EXPECT_EQ(router.ToAll[1].Msg, quint32(WM_REFRESH_REQUEST));
    EXPECT_EQ(router.ToAll[1].LParam, FItem->ID);
    // A refresh already asked for is not asked again.
    FForm.Refresh(true);
    EXPECT_EQ(router.ToAll.size(), 2U);
}

TEST_F(SchemaCompareCommandsTest, EditProjectAsksTheProjectManager)
{
    TCommandsRouter router;
    // Clicking the button sends exactly one WM_EDIT_PROJECT to the project manager, carrying the
    // item's ID.
    FForm.bEditProject->click();
    ASSERT_EQ(router.ToProjectManager.size(), 1U);
    EXPECT_EQ(router.ToProjectManager.front().Msg, quint32(WM_EDIT_PROJECT));
    EXPECT_EQ(router.ToProjectManager.front().LParam, FItem->ID);
}

// A report builder that records what the tab asked of it.
class TRecordingPrint : public TBasePrint {
public:
    // The flags and options in effect at the moment of a print call.
    struct TCall {
        QString Operation;
        bool AsOnComp = false;
        bool NoScriptData = false;
        bool IgnoreFilters = false;
        bool IgnoreChecked = false;
    };

    // Calls is held by reference and must outlive the builder. With Builds false, every print
    // fails with an error message.
    TRecordingPrint(std::vector<TCall>& Calls, bool Builds)
        : FCalls(Calls)
        , FBuilds(Builds)
    {
    }

    bool PrintSchemaCompare() override { return Record(QStringLiteral("compare")); }
    bool PrintSchemaExecSummary() override { return Record(QStringLiteral("exec summary")); }
    bool PrintSchemaTree(bool UseTarget, TBasicObject*) override
    {
        return Record(UseTarget ? QStringLiteral("target tree") : QStringLiteral("source tree"));
    }

private:
    bool Record(const QString& Operation)
    {
        // Reads the flags and PrintOptions while the call is running, so a record shows what the
        // tab set up before it asked for the report.
        FCalls.push_back({Operation, FAsOnCompEvent, FNoScriptData, PrintOptions()->IgnoreFilters,
                          PrintOptions()->IgnoreChecked});
        // A failing build leaves a reason behind for the tab to show or log.
        if (!FBuilds) {
            SetErrorMsg(QStringLiteral("Cannot configure report folder"));
        }
        return FBuilds;
    }

    std::vector<TCall>& FCalls;
    bool FBuilds;
};

TEST_F(SchemaCompareCommandsTest, OnCompletionReportStepsPrintWhatTheFilterShowsAndAlwaysAdvance)
{
    struct StepCase {
        quint32 Msg;
        qintptr WParam;
        bool Builds;
        bool HideTab;
        QString Operation;
        int PrintType;
        bool AsOnComp;
        bool OpensTab;
    };
    // WParam 0 asks for the source tree and 1 for the target tree. A hidden tab or a failed build
    // opens no report tab, and the expected PrintType is stored on the item in either case.
    const StepCase cases[] = {
        {WM_PRINT_SCHEMA_TREE, 0, true, false, QStringLiteral("source tree"), 4, true, true},
        {WM_PRINT_SCHEMA_TREE, 1, true, true, QStringLiteral("target tree"), 5, true, false},
        {WM_PRINT_COMPARE_DETAILS, 0, true, false, QStringLiteral("compare"), 3, true, true},
        {WM_PRINT_EXEC_SUMMARY, 0, false, false, QStringLiteral("exec summary"), 1, true, false},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.Operation.toStdString());
        std::vector<TRecordingPrint::TCall> calls;
        std::vector<TLoadType> families;
        // Records each family the tab asks a builder for and returns a recorder for this case.
        FForm.MakePrint = [&](TLoadType Family) {
            families.push_back(Family);
            return std::make_unique<TRecordingPrint>(calls, c.Builds);
        };
        // What the Print panel chose last must not narrow an unattended report.
        FForm.PrintOptions = {true, false};
        List().ActiveLog = true;
        // The error count builds up across cases, so only the change made by this case is checked.
        const int failedBefore = List().FLastErrorCount;
        TCommandsRouter router;
        // Without a current step the message is not this tab's business.
        FItem->SetNextOnCom(nullptr);
        Send(c.Msg, c.WParam);
        EXPECT_TRUE(router.ToProjectManager.empty());
        EXPECT_TRUE(calls.empty());

        // The step is named "report"; HideTab decides whether the report tab opens.
        Step(QStringLiteral("report"))->HideTab = c.HideTab;
        Send(c.Msg, c.WParam);
        ASSERT_EQ(calls.size(), 1U);
        EXPECT_EQ(calls[0].Operation, c.Operation);
        EXPECT_EQ(calls[0].AsOnComp, c.AsOnComp);
        EXPECT_FALSE(calls[0].IgnoreFilters);
        EXPECT_TRUE(calls[0].IgnoreChecked);
        EXPECT_EQ(FItem->PrintType, c.PrintType);
        // The fixture's schemas are of neither side: the builder of its family by default.
        EXPECT_EQ(families, std::vector<TLoadType>{ltSQLServer});
        const auto open = TCommandsRouter::Numbered(router.ToAll, WM_OPEN_REPORT_TAB);
        ASSERT_EQ(open.size(), c.OpensTab ? 1U : 0U);
        if (c.OpensTab) {
            // A step that opens a report tab sends WParam 9 and the item's ID.
            EXPECT_EQ(open.front().WParam, 9);
            EXPECT_EQ(open.front().LParam, FItem->ID);
        }
        const auto next = TCommandsRouter::Numbered(router.ToProjectManager, WM_NEXT_ON_COMPLETION);
        ASSERT_EQ(next.size(), 1U);
        // Every step advances the list exactly once with WParam 0, whether or not the build
        // failed.
        EXPECT_EQ(next.front().WParam, 0);
        // A report that failed is an error of the unattended run, with its reason in the log.
        EXPECT_EQ(List().FLastErrorCount, failedBefore + (c.Builds ? 0 : 1));
        EXPECT_EQ(RunLog().contains(QStringLiteral("Report failed: Cannot configure report folder")), !c.Builds);
    }
}

TEST_F(SchemaCompareCommandsTest, ReportsFromThePrintPanelFollowItsOptionsAndAPendingTabPrintsNothing)
{
    std::vector<TRecordingPrint::TCall> calls;
    // Every print succeeds; the records show which options each entry point passes on.
    FForm.MakePrint = [&calls](TLoadType) { return std::make_unique<TRecordingPrint>(calls, true); };
    FForm.PrintOptions = {true, false};
    // The panel's summary keeps the panel's filter choice (IgnoreFilters true) and stores
    // PrintType 2 on the item.
    ASSERT_TRUE(FForm.PrintSchemaCompareSummary(nullptr));
    ASSERT_EQ(calls.size(), 1U);
    // The summary is the compare report without the definitions.
    EXPECT_EQ(calls[0].Operation, QStringLiteral("compare"));
    EXPECT_TRUE(calls[0].NoScriptData);
    EXPECT_FALSE(calls[0].AsOnComp);
    EXPECT_TRUE(calls[0].IgnoreFilters);
    EXPECT_FALSE(calls[0].IgnoreChecked);
    EXPECT_EQ(FItem->PrintType, 2);
    // The executive summary is always marked as unattended and shows the filter's rows.
    ASSERT_TRUE(FForm.PrintSchemaExecSummary());
    EXPECT_TRUE(calls[1].AsOnComp);
    EXPECT_FALSE(calls[1].IgnoreFilters);
    EXPECT_TRUE(calls[1].IgnoreChecked);

    // A pending tab refuses to print and never reaches the builder, so the two earlier records are
    // all there is.
    FForm.Pending(true);
    EXPECT_FALSE(FForm.PrintSchemaCompare(nullptr));
    EXPECT_EQ(calls.size(), 2U);
}

TEST_F(SchemaCompareCommandsTest, CompareLogIsWrittenAfterALoadWhenAskedFor)
{
    FItem->DoDefaultLog = true;
    // DoDefaultLog makes Load write the compare summary to the run log, each line ending in
    // "\r\n".
    FForm.Load();
    const QString log = RunLog();
    // Counts from the fixture: 2 modified tables, 1 deleted table and 1 added view make 4
    // different, and the unchanged table is the 1 equal, for 5 located.
    for (const QString& line :
         {QStringLiteral("Schema Compare Project: Nightly \r\n"), QStringLiteral("Source: db1:sales, Target: db2:sales_copy \r\n"),
          QStringLiteral("Compare Complete: Located 5 Objects, 4 Different and 1 Equal\r\n"),
          QStringLiteral("Not found in Source Total: 1  Different Total: 2  Not found in Target Total: 1\r\n"),
          QStringLiteral("Total Source Alerts: 0  Total Target Alerts: 0 \r\n")}) {
        EXPECT_TRUE(log.contains(line)) << line.toStdString() << log.toStdString();
    }
    // The list's compare error count equals the 4 differences.
    EXPECT_EQ(List().FLastCompError, 4);
    // The nothing-to-script lines follow in the same file.
    SelectNone();
    List().ActiveLog = true;
    // With nothing selected, the appended Compare Complete line reports 0 Different while the
    // located and equal counts stay the same.
    FForm.DoSync(socShow);
    EXPECT_TRUE(RunLog().startsWith(log));
    EXPECT_TRUE(RunLog().contains(QStringLiteral("Compare Complete: Located 5 Objects, 0 Different and 1 Equal")));
}

// A snapshot side of MySQL kind, named as an instance and a database with
// characters a file name may not hold.
class SchemaCompareSnapshotTest : public SchemaCompareCommandsTest {
protected:
    // The backslash and slash in the names are what the proposed file name must not contain. The
    // schema is given to the project as its source before the results are attached.
    void PrepareProject(TSchemaCompareProject& Project) override
    {
        auto* schema = new TMySQLSchema();
        schema->ServerName = QStringLiteral("host\\inst");
        schema->DatabaseName = QStringLiteral("a/b");
        schema->ServerVersion = QStringLiteral("10.11.6");
        Project.SetSourceSchema(schema, false);
    }

    void SetUp() override
    {
        SchemaCompareCommandsTest::SetUp();
        // Records each filter and proposed name. Until a test sets Answer, the hook returns an
        // empty name, which the tab treats as a cancelled dialog.
        FForm.AskSaveFileName = [this](const QString&, const QString& Filter, const QString& Proposed) {
            Filters.append(Filter);
            Proposals.append(Proposed);
            return Answer;
        };
    }

    QStringList Filters;
    QStringList Proposals;
    QString Answer;
};

TEST_F(SchemaCompareSnapshotTest, SavedSnapshotReadsBackAndTheProposedNameIsAFileName)
{
    Answer = FFolder.filePath(QStringLiteral("source.xml"));
    // With no file name given, the tab asks the hook exactly once.
    ASSERT_TRUE(FForm.SaveSnapshot(false, {}, true));
    ASSERT_EQ(Proposals.size(), 1);
    EXPECT_FALSE(Proposals.front().contains(QLatin1Char('/')));
    EXPECT_FALSE(Proposals.front().contains(QLatin1Char('\\')));
    // The proposal keeps the server name's leading text after the "Snap_" prefix but drops the
    // path separators.
    EXPECT_TRUE(Proposals.front().startsWith(QStringLiteral("Snap_host"))) << Proposals.front().toStdString();
    EXPECT_TRUE(NoteShown(QStringLiteral("Snapshot file %1 saved").arg(Answer)));

    TFileSchema read;
    ASSERT_TRUE(read.Load(Answer)) << read.FErrorMsg.toStdString();
    // The file keeps the original names, separators included; only the proposed file name was
    // cleaned.
    EXPECT_EQ(read.ServerName, QStringLiteral("host\\inst"));
    EXPECT_EQ(read.DatabaseName, QStringLiteral("a/b"));
    EXPECT_EQ(read.LoadType, ltMySQL);
    EXPECT_EQ(read.ServerVersion, QStringLiteral("10.11.6"));
    EXPECT_FALSE(read.IsFiltered);
    ASSERT_NE(read.Schema(), nullptr);
    EXPECT_EQ(read.Schema()->DatabaseName, QStringLiteral("a/b"));
    // The schema stays the project's.
    EXPECT_NE(FProject->SourceSchema(), nullptr);
}

TEST_F(SchemaCompareSnapshotTest, CancelledDialogsSaveNothingAndEachOffersItsOwnFilter)
{
    auto log = std::make_unique<TStringList>();
    log->Add(QStringLiteral("compared 5 objects"));
    FProject->CompareResults()->SetLogFile(std::move(log));
    // Answer is still empty, so both dialogs count as cancelled and nothing is written to the
    // folder.
    FForm.SaveCompareLog();
    EXPECT_FALSE(FForm.SaveSnapshot(false, {}, true));
    // The filters arrive in call order: text for the compare log, XML for the snapshot.
    EXPECT_EQ(Filters, (QStringList{QStringLiteral("Txt|*.txt"), QStringLiteral("XML|*.xml")}));
    EXPECT_TRUE(QDir(FFolder.path()).entryList(QDir::Files).isEmpty());

    Answer = FFolder.filePath(QStringLiteral("compare.txt"));
    // With a name given, the compare log's lines are written to that file.
    FForm.SaveCompareLog();
    QFile saved(Answer);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("compared 5 objects"));
}

TEST_F(SchemaCompareSnapshotTest, OnCompletionSnapshotStepsSaveAnXmlFileAndAlwaysAdvance)
{
    struct StepCase {
        quint32 Msg;
        QString Name;
        QString Written;   // empty: nothing written
        bool Note;
    };
    // A named step writes its name plus ".xml" into the script folder. The quiet message writes
    // the file without a note, and an unnamed step writes nothing.
    const StepCase cases[] = {
        {WM_SAVE_SNAPSHOT, QStringLiteral("nightly"), QStringLiteral("nightly.xml"), true},
        {WM_SAVE_SNAPSHOT_QUIET, QStringLiteral("quiet"), QStringLiteral("quiet.xml"), false},
        {WM_SAVE_SNAPSHOT, QString(), QString(), false},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.Name.toStdString());
        ClearNotes();
        TCommandsRouter router;
        // Only files that are new since this case started are compared, so earlier cases' files do
        // not count.
        const QStringList before = QDir(FFolder.path()).entryList(QDir::Files);
        Step(c.Name);
        Send(c.Msg, 0);
        const auto next = TCommandsRouter::Numbered(router.ToProjectManager, WM_NEXT_ON_COMPLETION);
        ASSERT_EQ(next.size(), 1U);
        EXPECT_EQ(next.front().WParam, 0);
        QStringList written = QDir(FFolder.path()).entryList(QDir::Files);
        for (const QString& name : before) {
            written.removeAll(name);
        }
        EXPECT_EQ(written, c.Written.isEmpty() ? QStringList() : QStringList{c.Written});
        EXPECT_EQ(NoteShown(QStringLiteral("Snapshot file")), c.Note);
    }
    // Unattended steps never call the save prompt.
    EXPECT_TRUE(Proposals.isEmpty());
}


// Two databases on the MariaDB test server, loaded and compared.
class SchemaCompareCommandsMariaDbTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The two databases differ in orders.note (VARCHAR(40) against VARCHAR(10)), and only the
        // source has only_source and the view order_notes.
        try {
            FSource = std::make_unique<sqlqrx::test::MariaDbTestDatabase>(QStringLiteral("sc_cmd_source"));
            FTarget = std::make_unique<sqlqrx::test::MariaDbTestDatabase>(QStringLiteral("sc_cmd_target"));
            FSource->Exec(QStringLiteral("CREATE TABLE orders (id INT PRIMARY KEY, note VARCHAR(40))"));
            FSource->Exec(QStringLiteral("CREATE TABLE only_source (id INT PRIMARY KEY)"));
            FSource->Exec(QStringLiteral("CREATE VIEW order_notes AS SELECT id, note FROM orders"));
            FTarget->Exec(QStringLiteral("CREATE TABLE orders (id INT PRIMARY KEY, note VARCHAR(10))"));
        } catch (const std::runtime_error& error) {
            FError = QString::fromUtf8(error.what());
        }
    }
    static void TearDownTestSuite()
    {
        FSource.reset();
        FTarget.reset();
    }

    void SetUp() override { ASSERT_TRUE(FError.isEmpty()) << FError.toStdString(); }


    // A compared project of Source against Target (Target nullptr: the
    // target database).
    static std::unique_ptr<TSchemaCompareProject> Compared(std::unique_ptr<TSchema> Target = nullptr)
    {
        auto project = std::make_unique<TSchemaCompareProject>();
        project->SetProjectType(ptSchemaCompare);
        project->SetSourceType(QStringLiteral("TMySQLConnection"));
        project->SetTargetType(QStringLiteral("TMySQLConnection"));
        project->CreateOptions();
        auto& source = dynamic_cast<TMySQLConnection&>(*project->SourceConnection());
        auto& target = dynamic_cast<TMySQLConnection&>(*project->TargetConnection());
        // Both connections are pointed at their test databases before the schemas are loaded
        // through them.
        sqlqrx::test::PointAtMariaDb(source, *FSource);
        sqlqrx::test::PointAtMariaDb(target, *FTarget);
        project->SetSourceSchema(sqlqrx::test::LoadMariaDbSchema(source, *project->Options()).release(), false);
        project->SetTargetSchema(Target ? Target.release() : sqlqrx::test::LoadMariaDbSchema(target, *project->Options()).release(), false);
        // Attaches empty results for the compare engine to fill in.
        project->SetCompareResults(std::make_unique<TCompareResults>());
        TCompareEngine compare(project.get());
        EXPECT_TRUE(compare.CompareSchemas()) << compare.ErrorMsg().toStdString();
        return project;
    }

    void Show(TfSchemaCompare& Form, TProjectListItem& Item)
    {
        // ID 31 marks this item's messages; the form is then shown and loaded as in the in-memory
        // fixture.
        Item.ID = 31;
        Item.ProjectName = QStringLiteral("MariaDB commands");
        Item.SourceType = TConnectType::ctMySQL;
        Item.TargetType = TConnectType::ctMySQL;
        Form.CurPMItem = &Item;
        Form.resize(1100, 700);
        Form.show();
        Form.Pending(false);
        Form.Load();
    }

    static void ProcessEventsFor(int Milliseconds)
    {
        // Pumps the event loop for the given time, so that queued and timed display updates run
        // before the checks. Each pass waits at most 10 ms.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < Milliseconds) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
    }

    static std::unique_ptr<sqlqrx::test::MariaDbTestDatabase> FSource;
    static std::unique_ptr<sqlqrx::test::MariaDbTestDatabase> FTarget;
    static QString FError;
};

std::unique_ptr<sqlqrx::test::MariaDbTestDatabase> SchemaCompareCommandsMariaDbTest::FSource;
std::unique_ptr<sqlqrx::test::MariaDbTestDatabase> SchemaCompareCommandsMariaDbTest::FTarget;
QString SchemaCompareCommandsMariaDbTest::FError;

TEST_F(SchemaCompareCommandsMariaDbTest, FocusedRowsShowTheirDefinitionsAndARefreshLeavesNoneBehind)
{
    TProjectList list;
    TProjectListItem* item = list.Add();
    item->SetRunProject(Compared());
    TfSchemaCompare form;
    Show(form, *item);
    const QModelIndex first = form.Model()->FirstResultIndex();
    // Checks the first result row and the one after it, skipping the second when the group holds
    // only one row.
    for (const QModelIndex& row : {first, form.Model()->index(first.row() + 1, 0, first.parent())}) {
        if (!row.isValid()) {
            continue;
        }
        // Focusing a row shows its definitions. Empty lines and line ends are ignored in the
        // comparison because the display aligns the two sides.
        form.Grid()->setCurrentIndex(row);
        ProcessEventsFor(150);
        TfCompareDisplay* display = form.CompareDisplay();
        ASSERT_NE(display, nullptr);
        EXPECT_TRUE(display->isVisibleTo(&form));
        EXPECT_EQ(SqueezedLines(display->defCompare()->SynEditLeft()->text()),
                  SqueezedLines(form.ShownSourceDefinition()));
        EXPECT_EQ(SqueezedLines(display->defCompare()->SynEditRight()->text()),
                  SqueezedLines(form.ShownTargetDefinition()));
        EXPECT_FALSE((form.ShownSourceDefinition() + form.ShownTargetDefinition()).isEmpty());
    }
    // A refresh frees the rows, results and managers the display pointed
    // into; every tab of the display is then drawn from nothing.
    form.Pending(true);
    item->SetRunProject(Compared());
    for (int tab = 0; tab < form.CompareDisplay()->TabBar()->count(); ++tab) {
        form.CompareDisplay()->TabBar()->setCurrentIndex(tab);
        form.CompareDisplay()->grab();
    }
    // After the reload, the display must show the new project's definitions.
    form.Load();
    ProcessEventsFor(150);
    EXPECT_EQ(SqueezedLines(form.CompareDisplay()->defCompare()->SynEditLeft()->text()),
              SqueezedLines(form.ShownSourceDefinition()));
}

TEST_F(SchemaCompareCommandsMariaDbTest, SnapshotOfTheSourceReadsBackEqual)
{
    TProjectList list;
    TProjectListItem* item = list.Add();
    item->SetRunProject(Compared());
    TfSchemaCompare form;
    Show(form, *item);
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("source.xml"));
    // Saves straight to a given file name.
    ASSERT_TRUE(form.SaveSnapshot(false, fileName, false));

    TFileSchema read;
    ASSERT_TRUE(read.Load(fileName)) << read.FErrorMsg.toStdString();
    EXPECT_EQ(read.LoadType, ltMySQL);
    EXPECT_EQ(read.DatabaseName, FSource->Name());
    // Completed as the snapshot loader completes a file's schema, then
    // matched with the source database: every object on both sides, with
    // the same definition up to its layout.
    std::unique_ptr<TSchema> snapshot = read.ReleaseSchema();
    QString failure;
    TSchemaCompareProject options;
    options.CreateOptions();
    ASSERT_TRUE(SortSnapshotSchema(*snapshot, ltMySQL, options.Options(), nullptr, failure)) << failure.toStdString();
    // The completed snapshot becomes the target against the live source, so equal schemas give
    // results with both sides present.
    const std::unique_ptr<TSchemaCompareProject> again = Compared(std::move(snapshot));
    TMySQLScriptManager describe(again->SourceSchema(), again->TargetSchema(), false);
    describe.SetOptions(again->Options());
    const TCompareResults* results = again->CompareResults();
    int compared = 0;
    for (int g = 0; g < results->ResultGroups()->Count(); ++g) {
        for (int r = 0; r < results->Group(g)->GetResultCount(); ++r) {
            const TCompareResult* result = results->Group(g)->Result(r);
            ++compared;
            ASSERT_NE(result->Source(), nullptr) << results->Group(g)->ObjectType.toStdString();
            ASSERT_NE(result->Target(), nullptr) << results->Group(g)->ObjectType.toStdString();
            // A view's text is laid out again as a snapshot is completed.
            const QRegularExpression space(QStringLiteral("\\s+"));
            EXPECT_EQ(describe.Describe(result->Source()).remove(space),
                      describe.Describe(result->Target()).remove(space));
        }
    }
    // At least the two tables and the view must have been compared.
    EXPECT_GE(compared, 3);
}

// The text of a report file as the builder wrote it (UTF-8).
QString ReportText(const QString& FileName)
{
    // A missing file reads as empty.
    QFile file(FileName);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST_F(SchemaCompareCommandsMariaDbTest, PrintPanelReportsShowTheGridsRowsOrTheFocusedOneAndSayWhyTheyFail)
{
    TProjectList list;
    TProjectListItem* item = list.Add();
    item->SetRunProject(Compared());
    QTemporaryDir folder;
    TSystemSettings settings;
    settings.ProjectFolder = folder.path();
    settings.Reportfolder = folder.path();
    TfSchemaCompare form;
    // Builds real report builders that write into the temporary folder.
    form.MakePrint = [&settings](TLoadType Family) {
        std::unique_ptr<TBasePrint> print = CreateServerPrint(Family);
        print->SetSystemSettings(&settings);
        return print;
    };
    Show(form, *item);
    TResult* onlySource = nullptr;
    // Finds the grid record for the table that exists only in the source; if several match, the
    // last one is kept.
    for (TResult* record : form.Model()->AllRecords()) {
        if (record->SourceName == QStringLiteral("only_source")) {
            onlySource = record;
        }
    }
    ASSERT_NE(onlySource, nullptr);
    form.Grid()->setCurrentIndex(form.Model()->RecordIndex(*onlySource));
    TfCompareItem* panel = form.CompareItem();
    ASSERT_NE(panel, nullptr);

    struct ReportCase {
        TCompareReport Report;
        int Tab;
        bool ShowsView;
    };
    // The current-object report opens tab 7 and covers only the focused table. The details report
    // opens tab 1 and also lists the view.
    for (const ReportCase& c : {ReportCase{TCompareReport::CurrentObject, 7, false},
                                ReportCase{TCompareReport::CompareDetails, 1, true}}) {
        TCommandsRouter router;
        // Cleared first, so a path left over from the earlier case cannot satisfy the checks.
        item->FileToPrint.clear();
        panel->PrintReport(c.Report);
        const auto open = TCommandsRouter::Numbered(router.ToAll, WM_OPEN_REPORT_TAB);
        ASSERT_EQ(open.size(), 1U) << form.ReportError().toStdString();
        EXPECT_EQ(open.front().WParam, c.Tab);
        const QString report = ReportText(item->FileToPrint);
        EXPECT_TRUE(report.contains(QStringLiteral("only_source")));
        EXPECT_EQ(report.contains(QStringLiteral("order_notes")), c.ShowsView);
        // The report file must be written inside the temporary folder.
        EXPECT_TRUE(QFileInfo(item->FileToPrint).absolutePath().startsWith(QFileInfo(folder.path()).absoluteFilePath()));
    }

    // A report folder that is a file: the details report says why it failed.
    ClearNotes();
    const QString notAFolder = folder.filePath(QStringLiteral("file"));
    QFile file(notAFolder);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Both folder settings point at a plain file, so the report builder cannot use them as a
    // folder.
    settings.Reportfolder = notAFolder;
    settings.ProjectFolder = notAFolder;
    TCommandsRouter router;
    panel->PrintReport(TCompareReport::CompareDetails);
    EXPECT_TRUE(TCommandsRouter::Numbered(router.ToAll, WM_OPEN_REPORT_TAB).empty());
    // The failure opens no tab, keeps a reason, and shows that same reason as a note.
    EXPECT_FALSE(form.ReportError().isEmpty());
    EXPECT_TRUE(NoteShown(form.ReportError()));
}

} // namespace

} // namespace schema_compare_commands_test

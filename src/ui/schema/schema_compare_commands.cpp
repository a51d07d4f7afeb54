/*
 * Adds the Snapshot menu, the Edit Project button and the on-completion notice to the compare tab,
 * and runs the tab's commands: sync and single scripts, refresh, editing the project and the
 * on-completion lock. The commands do little themselves: they post or broadcast messages carrying
 * the current item's ID to the project manager and the other forms. Most return at once when the
 * tab is blocked, closed or has no current item. When nothing gets scripted, or the item was
 * already updated, WM_NEXT_ON_COMPLETION is posted so an on-completion run moves on. NoSync keeps
 * Sync and Single Script off once a script was requested, even when the lock is released.
 */
#include "ui/schema/schema_compare_form.h"

#include "project/compare_results.h"
#include "project/hidden_selection.h"
#include "project/oncompletion.h"
#include "project/project.h"
#include "project/project_list_item.h"
#include "project/window_messages.h"
#include "ui/controls/clear_panel.h"
#include "ui/controls/msg_dialog.h"
#include "ui/schema/compare_results_model.h"
#include "ui/schema/compare_script_questions.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSet>
#include <QToolButton>
#include <QTreeView>

namespace {

// Passed to ShowNote as how long the "select objects" note stays.
constexpr int kSchemaCommandsNoteTime = 10000;

QToolButton* SchemaCommandsButton(QWidget* Parent, const char* Name, const QString& Caption, const QString& Hint)
{
    auto* button = new QToolButton(Parent);
    button->setObjectName(QString::fromLatin1(Name));
    button->setText(Caption);
    button->setToolTip(Hint);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

// The on-completion lock covers also the controls other parts of the tab
// add (selection, navigation, printing); they are found by name.
const char* const kSchemaCommandsLockedByName[] = {"bPrint", "bAllowDrop", "bSelect", "bDeselect",
                                                   "bNext", "bPrevious", "lDirection"};

// Only these three connection types enable the matching snapshot entry; any other source or target
// type disables it.
bool SchemaCommandsConnectsToDatabase(TConnectType Type)
{
    return Type == TConnectType::ctSQLServer || Type == TConnectType::ctOracle || Type == TConnectType::ctMySQL;
}

} // namespace

void TfSchemaCompare::BuildCommandControls()
{
    // PM's layout must be a QHBoxLayout; the cast does not check.
    auto* bar = static_cast<QHBoxLayout*>(PM->layout());
    bSnapshot = SchemaCommandsButton(PM, "bSnapshot", QStringLiteral("Snapshot"),
                                     QStringLiteral("Save a schema as a snapshot file"));
    auto* menu = new QMenu(bSnapshot);
    // The first argument picks the side: false saves the source, true the target.
    QAction* saveSource = menu->addAction(QStringLiteral("Save Source..."), this, [this] { SaveSnapshot(false, {}, true); });
    QAction* saveTarget = menu->addAction(QStringLiteral("Save Target..."), this, [this] { SaveSnapshot(true, {}, true); });
    // The entries are enabled afresh each time the menu opens, so they follow whatever item is
    // current then.
    connect(menu, &QMenu::aboutToShow, this, [this, saveSource, saveTarget] {
        saveSource->setEnabled(CurPMItem && SchemaCommandsConnectsToDatabase(CurPMItem->SourceType));
        saveTarget->setEnabled(CurPMItem && SchemaCommandsConnectsToDatabase(CurPMItem->TargetType));
    });
    connect(bSnapshot, &QToolButton::clicked, this,
            [this, menu] { menu->popup(bSnapshot->mapToGlobal(QPoint(-15, bSnapshot->height()))); });
    bEditProject = SchemaCommandsButton(
        PM, "bEditProject", QStringLiteral("Edit Project"),
        QStringLiteral("Open an Edit Project tab.\r\n\r\nChanges made to the edit project are not automatically "
                       "reflected here. After saving the changes click Refresh."));
    // Both go in at the same index, so the bar reads Refresh, Snapshot, Edit Project.
    const int afterRefresh = bar->indexOf(bRefresh) + 1;
    bar->insertWidget(afterRefresh, bEditProject);
    bar->insertWidget(afterRefresh, bSnapshot);
    lOnCompNotice = new QLabel(QStringLiteral("Running On Completion Events"), gpInfo);
    lOnCompNotice->setObjectName(QStringLiteral("lOnCompNotice"));
    lOnCompNotice->setTextFormat(Qt::PlainText);
    // Hidden until LockForOmComp(false) shows it.
    lOnCompNotice->hide();

    connect(bSync, &QToolButton::clicked, this, [this] { DoSync(socNone); });
    connect(bSingleScript, &QToolButton::clicked, this, [this] { SingleScript(); });
    connect(bRefresh, &QToolButton::clicked, this, [this] { Refresh(true); });
    connect(bEditProject, &QToolButton::clicked, this, [this] { EditProject(); });
    connect(bLog, &QToolButton::clicked, this, [this] { SaveCompareLog(); });
}

bool TfSchemaCompare::IsOwnItem(qintptr ItemID) const
{
    return CurPMItem && CurPMItem->ID == ItemID;
}

bool TfSchemaCompare::HasSelectedRows() const
{
    const TCompareResults* results = Project ? Project->CompareResults() : nullptr;
    return results && results->TotalSelected() > 0;
}

void TfSchemaCompare::DoSync(TSyncOnComp OnComp)
{
    if (Blocked() || FClosed || !CurPMItem) {
        return;
    }
    // An item already updated is not scripted again; the on-completion run is told to go on.
    if (CurPMItem->Updated) {
        PostToProjectManager(MakeMessage(WM_NEXT_ON_COMPLETION, 1, CurPMItem->ID));
        return;
    }
    // A run, save or print step is unattended and never shows the script; any other value always
    // shows it.
    const bool unattended = OnComp == socRun || OnComp == socSave || OnComp == socPrint;
    CurPMItem->ScriptDisplay = unattended ? sdNever : sdAlways;
    if (!HasSelectedRows()) {
        // The note is shown only to a user; unattended runs just log and move on.
        NothingToScript(OnComp == socNone);
        return;
    }
    // Only the user can be asked; an unattended run logs what it drops.
    if (OnComp == socNone && !ConfirmHiddenSelection()) {
        return;
    }
    GenSync(OnComp);
}

void TfSchemaCompare::GenSync(TSyncOnComp OnComp)
{
    if (!CurPMItem) {
        return;
    }
    // OnComp travels as the message's first parameter; SingleScript sends -1 there instead.
    PostToAllForms(MakeMessage(WM_OPEN_SCRIPT_TAB, OnComp, CurPMItem->ID));
    bSync->setEnabled(false);
    bSingleScript->setEnabled(false);
    NoSync = true;
    CurPMItem->Updated = false;
}

void TfSchemaCompare::SingleScript()
{
    if (Blocked() || FClosed || !CurPMItem) {
        return;
    }
    CurPMItem->ScriptDisplay = sdAlways;
    if (!HasSelectedRows()) {
        NothingToScript(true);
        return;
    }
    // Unlike GenSync, Single Script leaves its own button enabled.
    PostToAllForms(MakeMessage(WM_OPEN_SCRIPT_TAB, -1, CurPMItem->ID));
    bSync->setEnabled(false);
    NoSync = true;
    CurPMItem->Updated = false;
}

void TfSchemaCompare::NothingToScript(bool ShowTheNote)
{
    if (ShowTheNote) {
        ShowNote(this, QStringLiteral("Please select one or more objects to script"), QImage(),
                 kSchemaCommandsNoteTime);
    }
    // Callers have already checked CurPMItem, which this dereferences.
    GenerateNoScriptLog();
    PostToProjectManager(MakeMessage(WM_NEXT_ON_COMPLETION, 1, CurPMItem->ID));
}

bool TfSchemaCompare::ConfirmHiddenSelection()
{
    const TCompareResults* results = Project ? Project->CompareResults() : nullptr;
    if (!results) {
        return true;
    }
    // A result is shown when the grid has a row for it: the model leaves
    // filtered rows out.
    QSet<const TCompareResult*> shown;
    // A result counts as shown only if its grid row is visible; the lambda lets
    // CountHiddenSelection count selected results missing from this set.
    for (const QModelIndex& index : ResultIndexes()) {
        if (const TResult* record = FModel->NodeRecord(index); record && record->CResult && record->Visible) {
            shown.insert(record->CResult);
        }
    }
    const QString question = HiddenSelectionQuestion(
        CountHiddenSelection(*results, [&shown](const TCompareResult& Result) { return shown.contains(&Result); }));
    // No question means nothing hidden is selected; otherwise only Yes lets the script go ahead.
    return question.isEmpty() ||
           ShowMsg(QStringLiteral("ScriptHidden1"), this, PM, QStringLiteral("Hidden Objects Selected"), question,
                   bttYesNo) == mrDlgYes;
}

void TfSchemaCompare::LockForOmComp(bool DoRelease)
{
    // Named controls not found are skipped, so the lock works whether or not the other parts added
    // them.
    QList<QWidget*> controls{bRefresh, bSnapshot, bEditProject, bIgnoreDep, bDisplayOptions,
                             bFilter,  iSum,      iAdded,       iDiff,      iDelete};
    for (const char* name : kSchemaCommandsLockedByName) {
        if (auto* control = findChild<QWidget*>(QString::fromLatin1(name))) {
            controls.append(control);
        }
    }
    for (QWidget* control : controls) {
        control->setEnabled(DoRelease);
    }
    // Releasing the lock re-enables scripting only when no script was requested.
    bSync->setEnabled(DoRelease && !NoSync);
    bSingleScript->setEnabled(DoRelease && !NoSync);
    lOnCompNotice->setText(QStringLiteral("Running On Completion Events"));
    lOnCompNotice->setVisible(!DoRelease);
    // DispOnComp is true exactly while the lock is on.
    DispOnComp = !DoRelease;
    SetInfoLayoutSizes();
    if (!DoRelease) {
        // Lets the disabled controls and the notice paint before the on-completion work starts.
        QCoreApplication::processEvents();
    }
}

void TfSchemaCompare::Refresh(bool ByUser)
{
    // A disabled Refresh button, as during the lock, also blocks a refresh called from code.
    if (Blocked() || FClosed || !CurPMItem || !bRefresh->isEnabled()) {
        return;
    }
    if (RefusedWhileScriptRuns()) {
        return;
    }
    // A refresh already under way is not started twice; RunStyle is set before rows are disposed.
    if (CurPMItem->RunStyle == rsRefreshSchema) {
        return;
    }
    CurPMItem->RunStyle = rsRefreshSchema;
    pDetails->hide();
    DisposeRows();
    RequestNewRun(WM_REFRESH_REQUEST, ByUser);
}

bool TfSchemaCompare::RefusedWhileScriptRuns()
{
    // The leading :: calls the free function of the same name with the item's Scripting state.
    return ::RefusedWhileScriptRuns(CurPMItem->Scripting, this, PM);
}

void TfSchemaCompare::RequestNewRun(quint32 Request, bool CloseRunningTabs)
{
    if (CloseRunningTabs) {
        // Other tabs of this project are asked to close (parameter 2) before the new run is
        // requested.
        TMessage close = MakeMessage(WM_CLOSE_PROJECT_TABS, 2, CurPMItem->ID);
        BroadcastMessage(close, false);
    }
    TMessage request = MakeMessage(Request, 0, CurPMItem->ID);
    BroadcastMessage(request, false);
}

void TfSchemaCompare::EditProject()
{
    if (!CurPMItem) {
        return;
    }
    TMessage edit = MakeMessage(WM_EDIT_PROJECT, 0, CurPMItem->ID);
    SendToProjectManager(edit);
}

void TfSchemaCompare::FinishLoadCommands()
{
    const TOnCompletion* list = Project ? Project->OnCompletion() : nullptr;
    // Needs a current item; the lock goes on only for a normal run with an active on-completion
    // list the item does not prevent, but the log is always written.
    if (!CurPMItem->PreventOnComp && list && list->Active && CurPMItem->RunStyle == rsNormal) {
        LockForOmComp(false);
    }
    GenerateLog();
}

/*
 * Carries out a project's on-completion list one step at a time. StartOnCompletion begins an
 * active list by posting WM_NEXT_ON_COMPLETION. PerformOnComplete handles each step by its action
 * ID. End-all and close-app steps wait for the item to go idle, close-tab closes the view, the
 * error threshold stops the list, mail and script steps go to SendOnCompEmail and
 * ExecOnCompScript, and the rest go to PerformTabAction by tab type. Each step either posts the
 * next request itself or leaves that to the view, message handler or worker it started. Failed
 * steps add to FLastErrorCount, which later threshold checks read.
 */
#include "app/tab_manager.h"

#include "app/tab_item.h"
#include "core/completion_log.h"
#include "core/run_control.h"
#include "project/command_line_outcome.h"
#include "project/command_line_state.h"
#include "project/oncompletion.h"
#include "project/project.h"
#include "project/project_list.h"
#include "project/system_settings.h"
#include "project/window_messages.h"
#include "ui/controls/tab_view.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <stdexcept>

namespace {

// Everything an end-all or close-tab step waits for before it acts.
bool OnCompItemIdle(const TProjectListItem& Item)
{
    // SendOnCompEmail sets Emailing and ExecOnCompScript sets Scripting, so those steps also hold
    // back an end-all or close-tab step.
    return !Item.Scripting && !Item.DataScripting && !Item.Running && !Item.DataRunning && !Item.Printing &&
           !Item.Emailing;
}

void OnCompPostNext(const TProjectListItem& Item)
{
    PostToProjectManager(MakeMessage(WM_NEXT_ON_COMPLETION, 0, Item.ID));
}

// The item's view shows the step text; every window's event owns a copy.
void OnCompStepText(const TProjectListItem& Item, const QString& Text)
{
    PostTextToAllForms(WM_RUNNING_SCRIPT, Item.ID, Text);
}

void OnCompPostToAll(quint32 Msg, qintptr WParam, const TProjectListItem& Item)
{
    PostToAllForms(MakeMessage(Msg, WParam, Item.ID));
}

TOnCompletion* OnCompList(const TProjectListItem& Item)
{
    TOnCompletion* list = Item.RunProject() ? Item.RunProject()->OnCompletion() : nullptr;
    // The folders are taken again each time the list is fetched, so later steps expand with the
    // current settings.
    if (list && GlobalSystemSettings()) {
        // The steps' file names expand the user's folders.
        list->TakeSystemFolders(*GlobalSystemSettings());
    }
    return list;
}

void OnCompLog(TOnCompletion* List, const QStringList& Lines)
{
    if (!List || !List->ActiveLog || Lines.isEmpty() || !OpenLogFile(List->GetLogFilename(), true, true)) {
        return;
    }
    for (qsizetype i = 0; i < Lines.size(); ++i) {
        // Writing stops at the first line that fails.
        if (!WriteLogLine(Lines[i], i + 1 == Lines.size())) {
            return;
        }
    }
}

// A step that could not do its work counts as an error of the run, so a
// quiet run does not end as if it had succeeded.
void OnCompFailStep(TOnCompletion* List, const QString& LogLine)
{
    if (List) {
        ++List->FLastErrorCount;
    }
    OnCompLog(List, {LogLine});
}

// Lets window messages run until the item is idle; false when the wait
// reached MaxMSecs first.
bool OnCompWaitIdle(const TProjectListItem& Item, int MaxMSecs)
{
    QElapsedTimer clock;
    clock.start();
    // Each pass handles events for at most 50 ms, so handlers can clear the busy flags. Ending on
    // timeout or closing rechecks idleness, so an item that became idle on the last pass still
    // succeeds.
    while (!OnCompItemIdle(Item)) {
        if (clock.elapsed() >= MaxMSecs || AppClosing.load()) {
            return OnCompItemIdle(Item);
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

// Every action that OnCompReportMessage maps to a message also has a parameter here, so -1 never
// reaches a message.
int OnCompReportParam(TCompPrintAction Action)
{
    switch (Action) {
    case paSchemaSrc: return 0;
    case paCompSchema: return 5;
    case paCoSchemaDetail: return 6;
    case paScript: return 0;
    case paSchemaTgt: return 1;
    default: return -1;
    }
}

quint32 OnCompReportMessage(TCompPrintAction Action)
{
    switch (Action) {
    case paSchemaSrc:
    case paSchemaTgt: return WM_PRINT_SCHEMA_TREE;
    case paCompSchema: return WM_PRINT_EXEC_SUMMARY;
    case paCoSchemaDetail: return WM_PRINT_COMPARE_DETAILS;
    case paScript: return 11070;
    default: return 0;
    }
}

} // namespace

void TTabManager::StartOnCompletion(TProjectListItem* ProjectItem, QObject* View)
{
    // An item marked PreventOnComp never starts its list here.
    if (!ProjectItem || !View || ProjectItem->PreventOnComp) {
        return;
    }
    const TOnCompletion* list = OnCompList(*ProjectItem);
    if (list && list->Active) {
        // Nothing runs here; the first step starts only when the posted request is answered.
        OnCompPostNext(*ProjectItem);
        return;
    }
    if (RunRequested.load() && IsAutoRunItem(ProjectItem) && !ProjectItem->AsHistory) {
        // The project manager ends the item's command-line run and records
        // its outcome on this 11075.
        OnCompPostNext(*ProjectItem);
    }
}

void TTabManager::PerformOnComplete(TProjectListItem* ProjectItem, TCompleteItem* Next, int /*FromTabType*/)
{
    if (!ProjectItem) {
        return;
    }
    // A std::exception from any step is reported through ReportErrorSilent, and no next step is
    // posted for it.
    try {
        TOnCompletion* list = OnCompList(*ProjectItem);
        // A quiet run's exit code comes from the outcome record of every
        // finished project, which the project manager keeps.
        const int action = Next ? Next->GetActionID() : -1;
        // These run even with no step, and they go on after a wait that timed out, once the
        // failure is counted.
        if (ProjectItem->EnditAll() || action == TCompleteItem::CloseAppAction) {
            if (!OnCompWaitIdle(*ProjectItem, OnCompWaitMaxMSecs)) {
                OnCompFailStep(list, QStringLiteral("On Completion: the project did not become idle in time"));
            }
            if (RunRequested.load() && QuietMode.load()) {
                // The quiet run ends with its outcome recorded.
                OnCompPostNext(*ProjectItem);
            } else if (CloseMainWindow) {
                CloseMainWindow();
            }
            return;
        }
        if (!Next) {
            return;
        }
        // The flag is spent on one step, and with no post the list halts there.
        if (ProjectItem->PreventOnComp) {
            ProjectItem->PreventOnComp = false;
            return;
        }
        // Without stop-on-error, actions 8 and 9 run the next project right away, even with no
        // open tab. With it, they pass through the threshold check below to PerformTabAction.
        if ((action == 8 || action == 9) && Next->ErrorAction != caStopOnError) {
            RunNextProject(*ProjectItem, *Next, true);
            return;
        }
        const TTabType tabType = ProjectItem->GetTabType();
        const int tabID = FindTab(ProjectItem, tabType);
        TTabItem* tab = tabID >= 0 ? GetTab(tabID) : nullptr;
        // Without an active list or an open view, the step ends with no next post.
        if (!list || !list->Active || !tab || !tab->Form) {
            return;
        }
        if (action == TCompleteItem::CloseTabAction) {
            if (!OnCompWaitIdle(*ProjectItem, OnCompWaitMaxMSecs)) {
                OnCompFailStep(list, QStringLiteral("On Completion: the project did not become idle in time"));
            }
            // Closing the tab frees the run project with its counters: a
            // command-line run keeps them first. The next action is left
            // to the project manager, which takes it from the list.
            if (IsAutoRunItem(ProjectItem)) {
                RecordProjectOutcome(CmdRunOutcome(), *list);
            }
            // The pending step is cleared before the tab closes, so nothing refers to it
            // afterward.
            ProjectItem->SetNextOnCom(nullptr);
            CloseTab(tabID);
            ProjectItem->ScriptFilename.clear();
            RemoveAutoRunItem(ProjectItem);
            OnCompPostNext(*ProjectItem);
            return;
        }
        ProjectItem->SetNextOnCom(Next);
        // With ErrorThreshold 2, a count of 3 stops the list, since 2 < 3. Once set, FWantStop
        // stops every later step the same way, including the one posted here.
        if (list->FWantStop || (Next->ErrorAction == caStopOnError && Next->ErrorThreshold < list->FLastErrorCount)) {
            // The threshold line is logged only the first time, not on each later stop.
            if (list->ActiveLog && !list->FWantStop) {
                OnCompLog(list, {QStringLiteral("On Completion ended - Error threshold reached.")});
            }
            if (!QuietMode.load()) {
                ProjectItem->SetAlertMsg(QStringLiteral("Error threshold reached and On Completion stopped"));
                ProjectItem->ItemStatus = psInternalFail;
                OnCompPostToAll(WM_RUN_FAILED, 0, *ProjectItem);
            }
            OnCompPostNext(*ProjectItem);
            list->FWantStop = true;
            return;
        }
        // Actions 6 and 7 both go to SendOnCompEmail, which itself picks action 7 for the log
        // body.
        if (action == 6 || action == 7) {
            SendOnCompEmail(ProjectItem->ID);
            return;
        }
        if (action == TCompleteItem::ExecScriptAction) {
            ExecOnCompScript(ProjectItem, Next);
            return;
        }
        PerformTabAction(*ProjectItem, *Next, *tab, *list);
    } catch (const std::exception& error) {
        ReportErrorSilent(QStringLiteral("On completion step"), &error, teReport);
    }
}

void TTabManager::PerformTabAction(TProjectListItem& Item, TCompleteItem& Next, TTabItem& Tab, TOnCompletion& List)
{
    // A form that is not a TTabView leaves view null, and viewSync then fails the step.
    auto* view = dynamic_cast<TTabView*>(Tab.Form.data());
    const int action = Next.GetActionID();
    // When SyncOnCompletion returns true the view carries the step on; otherwise the step fails
    // and the list moves on here.
    const auto viewSync = [&](const QString& Text, TSyncOnComp How) {
        OnCompStepText(Item, Text);
        if (!view || !view->SyncOnCompletion(static_cast<int>(How))) {
            OnCompFailStep(&List, Text + QStringLiteral(" - not available"));
            OnCompPostNext(Item);
        }
    };
    // postToView posts nothing more, so the step's follow-up is left to the forms that handle the
    // message.
    const auto postToView = [&](const QString& Text, quint32 Msg, qintptr WParam) {
        if (!Text.isEmpty()) {
            OnCompStepText(Item, Text);
        }
        OnCompPostToAll(Msg, WParam, Item);
    };
    // With ErrorThreshold 1 under stop-on-error, a compare failure plus one error gives 2 > 1, so
    // the other project is not run, but the list still moves on.
    const auto nextProject = [&](int Failures) {
        RunNextProject(Item, Next, !(Next.ErrorAction == caStopOnError && Next.ErrorThreshold < Failures));
    };
    // A failed comparison adds one failure, however many errors it logged.
    const int compFail = List.FLastCompFail ? 1 : 0;
    switch (Item.GetTabType()) {
    case ttSchemaCompare:
        switch (action) {
        case 0: viewSync(QStringLiteral("On Completion: Preparing to show script"), socShow); return;
        case 1: viewSync(QStringLiteral("On Completion: Saving script"), socSave); return;
        case 2: viewSync(QStringLiteral("On Completion: Deploying sync script"), socRun); return;
        case 3:
            OnCompStepText(Item, QStringLiteral("On Completion: Generating report"));
            // A print action with no message posts nothing, and the step ends there.
            if (const quint32 msg = OnCompReportMessage(Next.PrintAction); msg != 0) {
                TMessage message = MakeMessage(msg, OnCompReportParam(Next.PrintAction), Item.ID);
                // The target schema report goes out through BroadcastMessage instead of
                // PostToAllForms.
                if (Next.PrintAction == paSchemaTgt) {
                    BroadcastMessage(message, false);
                } else {
                    PostToAllForms(message);
                }
            }
            return;
        case 8:
        case 9: nextProject(compFail + List.FLastErrorCount); return;
        case 11: postToView(QStringLiteral("On Completion: Saving Snapshot"), WM_SAVE_SNAPSHOT, 0); return;
        case 12: postToView(QStringLiteral("On Completion: Saving Snapshot"), WM_SAVE_SNAPSHOT_QUIET, 0); return;
        default: return;
        }
    case ttSchemaView:
        // A schema view acts only on a source schema print and on action 10; any other step ends
        // without a post.
        if (action == 4 && Next.PrintAction == paSchemaSrc) {
            postToView(QString(), WM_PRINT_SCHEMA_TREE, 0);
        } else if (action == 10) {
            postToView(QString(), WM_SAVE_VIEW_SNAPSHOT, 0);
        }
        return;
    case ttDataCompare:
        switch (action) {
        case 0: viewSync(QStringLiteral("On Completion: Generating data script to display"), socShow); return;
        case 1: viewSync(QStringLiteral("On Completion: Generating data script to save"), socSave); return;
        case 2: viewSync(QStringLiteral("On Completion: Generating data script to deploy"), socRun); return;
        case 5:
            OnCompStepText(Item, QStringLiteral("On Completion: Generating data report"));
            // The data report is posted only for paData or paDataDetail print actions.
            if (Next.PrintAction == paData || Next.PrintAction == paDataDetail) {
                OnCompPostToAll(WM_PRINT_DATA_REPORT, 5, Item);
            }
            return;
        case 8:
        // Data comparisons count FLastDErrorCount where schema comparisons count FLastErrorCount.
        case 9: nextProject(compFail + List.FLastDErrorCount); return;
        case 14: postToView(QStringLiteral("On Completion: Running bulk export"), WM_BULK_EXPORT_ON_COMPLETION, 5); return;
        default: return;
        }
    default: return;
    }
}

void TTabManager::RunNextProject(TProjectListItem& ProjectItem, TCompleteItem& Next, bool Run)
{
    try {
        if (Run && MasterProjectList) {
            // The other project is found by its name; a command-line run also marks it for
            // automatic running before it starts.
            if (TProjectListItem* other = MasterProjectList->FindByName(Next.ItemName)) {
                if (RunRequested.load()) {
                    AddAutoRunItem(other);
                }
                if (RunListProject) {
                    RunListProject(*other);
                }
            }
        }
    } catch (const std::exception&) {
        // The current project's list goes on whatever the other run did.
    }
    // The step's own successor becomes pending whether or not the other project ran, so the list
    // always advances here.
    ProjectItem.SetNextOnCom(Next.FNextOnCom);
    OnCompPostNext(ProjectItem);
}

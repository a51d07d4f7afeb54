/*
 * Starts a run of one project list item. RunProjectItem chains six steps with &&, so the first
 * step that returns false ends the run. The steps run in this order: clear what an earlier run
 * left, load the project, complete and check the source connection, do the same for a compare
 * project's target, open or refresh the result tab, and hand the run to the control unit. Most
 * failing steps set the item's alert and statuses, post a status code to every form and free the
 * run project before returning. The item holds the run's state: its run project, passwords, flags
 * and statuses. CancelRun and TabFailed are manager fields that the steps set and read.
 */
#include "app/tab_manager.h"

#include "app/run/control_unit.h"
#include "app/tab_item.h"
#include "core/persistent.h"
#include "model/schema.h"
#include "project/connection.h"
#include "project/oncompletion.h"
#include "project/options/load_options.h"
#include "project/options/options.h"
#include "project/project.h"
#include "project/project_files.h"
#include "project/project_list.h"
#include "project/run_status_codes.h"
#include "project/save_queue.h"
#include "project/system_settings.h"
#include "project/window_messages.h"

#include <QCoreApplication>

namespace {

// How long the note stays up when a run corrects the item's source or target display name; it is
// passed to ShowTabNote.
constexpr int TabRunNoteMs = 10000;

void TabRunPostStatus(int Code, const TProjectListItem& Item)
{
    // Every form gets the status code and the item's ID as the message's two parameters.
    PostToAllForms(MakeMessage(WM_PROJECT_STATUS, Code, Item.ID));
}

// Only SQL Server, Oracle and MySQL connections count as live servers here. Any other connect
// type, or a null connection, gives false.
bool TabRunIsLiveServer(const TBaseConnection* Connection)
{
    if (!Connection) {
        return false;
    }
    const TConnectType type = Connection->ConnectType();
    return type == TConnectType::ctSQLServer || type == TConnectType::ctOracle || type == TConnectType::ctMySQL;
}

// Only a schema compare project yields a target. For any other project the cast fails and the
// result is nullptr, which RunCheckTarget treats as incomplete target details.
TBaseConnection* TabRunTarget(const TBaseProject& Project)
{
    const auto* compare = dynamic_cast<const TSchemaCompareProject*>(&Project);
    return compare ? compare->TargetConnection() : nullptr;
}

// The command line's password serves only the items the command line runs;
// an empty typed password is all it fills.
void TabRunFillPassword(const TProjectListItem& Item, bool Asks, QString& Typed, const QString& FromCommandLine)
{
    // Example: an item that asks for its password, is run from the command line and has no typed
    // password takes the command line's password. A password the user already typed is never
    // overwritten.
    if (Asks && Typed.isEmpty() && !FromCommandLine.isEmpty() && IsAutoRunItem(&Item)) {
        Typed = FromCommandLine;
    }
}

// The connection settings the project's load options and the system
// settings give a run's source connection.
void TabRunApplyLoadOptions(const TBaseProject& Project, TBaseConnection& Connection)
{
    const TBaseLoadOptions* load = Project.Options() ? Project.Options()->LoadOptions() : nullptr;
    // Only SQL Server load options set Encrypt. For null options or any other options type the
    // cast gives nullptr, and the connection keeps its Encrypt value.
    if (const auto* sqlServer = dynamic_cast<const TSQLSvrLoadOptions*>(load)) {
        Connection.Encrypt = sqlServer->EncryptedConnection;
    }
    // With no load options, the slow-connect flag and both timeouts stay as the connection already
    // had them.
    if (!load) {
        return;
    }
    const TSystemSettings* settings = GlobalSystemSettings();
    Connection.FIsSlowConnect = load->SlowConnection;
    // A zero in the load options means the system setting is used, and with no system settings the
    // timeout becomes 0. Example: a load timeout of 0 with a system value of 30 gives 30, while a
    // load timeout of 15 gives 15 whatever the system says.
    Connection.ConnectionTimeOut =
        load->ConnectionTimeout != 0 ? load->ConnectionTimeout : (settings ? settings->ConnectionTimeOut : 0);
    Connection.CommandTimeout =
        load->CommandTimeout != 0 ? load->CommandTimeout : (settings ? settings->CommandTimeout : 0);
}

void TabRunResetOnCompletion(TBaseProject& Project)
{
    TOnCompletion* list = Project.OnCompletion();
    if (!list) {
        return;
    }
    // Clears the stop request, the last error counts, the compare-failure flags and the done list,
    // so a rerun does not start with the previous run's on-completion results.
    list->FWantStop = false;
    list->FLastErrorCount = 0;
    list->FLastCompFail = false;
    list->FLastCompError = 0;
    list->FLastDErrorCount = 0;
    list->ResetDoneList();
}

} // namespace

// The shared ending for a failing step. The alert and one status are written to both the schema
// and data statuses before the code is posted, so every form that reacts already sees them.
void TTabManager::RunFails(TProjectListItem& Item, const QString& Alert, TItemStatus Status, int Code)
{
    Item.SetAlertMsg(Alert);
    Item.ItemStatus = Status;
    Item.DataItemStatus = Status;
    TabRunPostStatus(Code, Item);
}

// Does nothing when the item holds no run project, so failure paths may call it after a step that
// already freed it.
void TTabManager::FreeRunProject(TProjectListItem& Item)
{
    if (Item.RunProject()) {
        // A large project's objects are freed off the main thread.
        ControlUnit->KillRunProject(Item.TakeRunProject());
    }
}

// Clears the progress flags, the alert and both statuses. With EndRun, the item also stops running
// and drops its run project. CancelRun copies EndRun, so the reset at the start of a run clears a
// cancel left by an earlier run.
void TTabManager::ResetRunState(TProjectListItem* ProjectItem, bool EndRun)
{
    if (!ProjectItem) {
        return;
    }
    ProjectItem->Updated = false;
    ProjectItem->Scripting = false;
    ProjectItem->DataScripting = false;
    ProjectItem->DataUpdated = false;
    ProjectItem->Comparing = false;
    ProjectItem->DataComparing = false;
    ProjectItem->SetAlertMsg(QString());
    ProjectItem->ItemStatus = psNone;
    ProjectItem->DataItemStatus = psNone;
    if (EndRun) {
        ProjectItem->Running = false;
        ProjectItem->DataRunning = false;
        FreeRunProject(*ProjectItem);
    }
    CancelRun = EndRun;
}

void TTabManager::RequestProjectEdit(TProjectListItem& Item)
{
    // The item stops running even while the application closes. Only when it is not closing is the
    // item flagged to warn in edit, the run cancelled and the edit tab shown.
    Item.Running = false;
    Item.DataRunning = false;
    if (AppClosing) {
        return;
    }
    Item.WarnInEdit = true;
    CancelRun = true;
    const int editTab = FindTab(&Item, ttProjectEdit);
    // With no edit tab for the item, the project manager is asked by item ID to open one;
    // otherwise the existing edit tab is selected.
    if (editTab < 0) {
        TMessage message = MakeMessage(WM_EDIT_PROJECT, 0, Item.ID);
        SendToProjectManager(message);
    } else {
        SelectTab(editTab);
    }
}

void TTabManager::RunProjectDirect(TTabType Cmd, TBaseProject* Project)
{
    // A run reports its progress, alerts and results through its project
    // list item; a project without one has nowhere to report to.
    ReportErrorText(QStringLiteral("Cannot run the project %1: only a project of the project list can run.")
                        .arg(Project ? Project->ProjectName() : QString()),
                    QStringLiteral("Command %1").arg(int(Cmd)), teReport);
}

bool TTabManager::RunProjectItem(TTabType /*Cmd*/, TProjectListItem* ProjectItem)
{
    // Nothing starts without an item or while the application is closing.
    if (!ProjectItem || AppClosing) {
        return false;
    }
    TProjectListItem& item = *ProjectItem;
    try {
        bool refreshed = false;
        // The order matters because later steps dereference what earlier ones checked. For
        // example, RunCheckSource uses the run project and source connection that RunLoadProject
        // confirmed exist.
        return RunCloseEarlierRun(item) && RunLoadProject(item) && RunCheckSource(item) && RunCheckTarget(item) &&
               RunOpenTab(item, refreshed) && RunHandOver(item, refreshed);
    } catch (const std::runtime_error& error) {
        // A runtime_error thrown from any step is reported under the title Run project, and the
        // run counts as not started.
        ReportErrorSilent(QStringLiteral("Run project"), &error, teReport);
        return false;
    }
}

// A new run replaces what an earlier run of the item left.
bool TTabManager::RunCloseEarlierRun(TProjectListItem& Item)
{
    Item.StartedRun = DateTimeNow();
    ResetRunState(&Item, false);
    // Forms learn at once that the reset cleared the item's statuses and alert.
    TabRunPostStatus(rscStatusChanged, Item);
    if (!Item.RunProject()) {
        return true;
    }
    // Only a normal run calls CloseAllRunning for the item. A refresh style keeps its tabs for
    // RunOpenTab to refresh.
    if (Item.RunStyle == rsNormal) {
        CloseAllRunning(&Item, false, false);
    }
    // Workers of the earlier run would hand their results to this one.
    ControlUnit->StopThreadforProject(Item.ID, true);
    // A temporary item's project was prepared for this run.
    if (!Item.IsTemporary) {
        FreeRunProject(Item);
    }
    return true;
}

// The item's run project, read from its file (or the copy
// waiting in the save queue) unless the item brings one.
bool TTabManager::RunLoadProject(TProjectListItem& Item)
{
    QString readError;
    if (!Item.RunProject()) {
        Item.UpdateMsg.clear();
        Item.SetAlertMsg(QString());
        const TGlobalSaveList* queue = GlobalSaveList();
        // A project still waiting in the save queue counts as present even when its file cannot be
        // found in the project folder.
        const bool queued = queue && queue->FindQueuedProject(Item.ProjectFilename);
        const QString folder = SystemSettings ? SystemSettings->ProjectFolder : QString();
        if (!queued && !Item.TestProjectFileName(folder)) {
            RunFails(Item, QStringLiteral("Cannot find the project %1.").arg(Item.ProjectFilename), psLoadFailed,
                     rscProjectUnreadable);
            return false;
        }
        std::unique_ptr<TBaseProject> project;
        try {
            // OpenProjectFile's result becomes the item status, so any result other than psNone
            // fails the check below.
            Item.ItemStatus = static_cast<TItemStatus>(
                OpenProjectFile(nullptr, Item.ProjectFilename, Item.ProjectType, project));
            if (project) {
                readError = project->ProcessError();
            }
        } catch (const std::runtime_error& error) {
            // A throw discards any partly read project, and readError keeps the exception text for
            // the alert built below.
            project.reset();
            readError = QString::fromUtf8(error.what());
            RunFails(Item, QStringLiteral("Cannot read the project %1. Try Edit and Save the project.")
                               .arg(Item.ProjectName),
                     psLoadFailed, rscProjectUnreadable);
        }
        // The item takes the project even when it is null; the check below then reports it as
        // missing.
        Item.SetRunProject(std::move(project));
    }
    TBaseProject* project = Item.RunProject();
    // Example: a missing project becomes psMissing with "The project was not defined.", and
    // missing options become psLoadFailed with their own text. A project that has options but a
    // non-psNone status from the reader keeps the generic alert and that status.
    if (!project || !project->Options() || Item.ItemStatus != psNone) {
        QString alert = QStringLiteral("The project was not defined.");
        if (!project) {
            Item.ItemStatus = psMissing;
            Item.DataItemStatus = psMissing;
        } else if (!project->Options()) {
            alert = QStringLiteral("The Project has no options. Try Edit and Save the project.\r\nThis may be caused "
                                   "by an invalid project file or major application change to the project data.");
            Item.ItemStatus = psLoadFailed;
            Item.DataItemStatus = psLoadFailed;
        }
        // Why the file could not be read, where the reader said.
        if (!readError.isEmpty()) {
            alert += QStringLiteral("\r\n") + readError;
        }
        Item.SetAlertMsg(alert);
        // Sends the user to the editor to repair the project. RequestProjectEdit also cancels the
        // run unless the application is closing.
        RequestProjectEdit(Item);
        TabRunPostStatus(rscProjectUnreadable, Item);
        FreeRunProject(Item);
        return false;
    }
    if (!project->SourceConnection()) {
        // Example: with readError empty, the alert says that the source connection specifically
        // failed; otherwise it names the reader's error instead.
        const QString failed = readError.isEmpty() ? QStringLiteral("the source connection") : readError;
        Item.SetAlertMsg(QStringLiteral("Cannot read the project %1 specifically %2 failed. Try Edit and Save the "
                                        "project.")
                             .arg(Item.ProjectName, failed));
        Item.ItemStatus = psLoadFailed;
        Item.DataItemStatus = psLoadFailed;
        CancelRun = true;
        Item.Running = false;
        Item.DataRunning = false;
        TabRunPostStatus(rscNoSourceConnection, Item);
        FreeRunProject(Item);
        return false;
    }
    return true;
}

// The source connection is complete and has its password.
bool TTabManager::RunCheckSource(TProjectListItem& Item)
{
    // RunLoadProject has already made sure the run project and its source connection exist, so
    // these dereferences need no checks.
    TBaseProject& project = *Item.RunProject();
    TBaseConnection& source = *project.SourceConnection();
    TabRunFillPassword(Item, Item.GetAskSrcPassword(), Item.SourcePassword, CLIData().SrcPass);
    // Only a non-empty password replaces the one the connection already holds.
    if (!Item.SourcePassword.isEmpty()) {
        source.Password = Item.SourcePassword;
    }
    // An incomplete source both opens the editor and fails the run.
    if (!source.Validate(true)) {
        Item.SetAlertMsg(QStringLiteral("Source Connection Details are not complete"));
        RequestProjectEdit(Item);
        RunFails(Item, Item.AlertMsg, psLoadFailed, rscSourceIncomplete);
        FreeRunProject(Item);
        return false;
    }
    // The password check comes after the fill above, so a password taken from the command line
    // counts.
    if (!Item.HasSourcePassword()) {
        RunFails(Item, QStringLiteral("Source Password missing."), psLoadFailed, rscSourcePasswordMissing);
        FreeRunProject(Item);
        return false;
    }
    TabRunApplyLoadOptions(project, source);
    // For a live server, the list's Source text is updated to the connection actually used, and a
    // note tells the user for TabRunNoteMs.
    if (TabRunIsLiveServer(&source) && source.DisplayName() != Item.Source) {
        Item.Source = source.DisplayName();
        ShowTabNote(QStringLiteral("Run Project source details are different to those shown in the project list. The "
                                   "project list has been updated"),
                    TabRunNoteMs);
    }
    return true;
}

// The same for a compare project's target; then the project learns its
// item and starts its on-completion actions afresh.
bool TTabManager::RunCheckTarget(TProjectListItem& Item)
{
    TBaseProject& project = *Item.RunProject();
    if (project.GetIsCompareProject()) {
        TBaseConnection* target = TabRunTarget(project);
        TabRunFillPassword(Item, Item.GetAskTgtPassword(), Item.TargetPassword, CLIData().TgtPass);
        if (target && !Item.TargetPassword.isEmpty()) {
            target->Password = Item.TargetPassword;
        }
        // A compare project with no target, because it is not a schema compare project, fails
        // exactly as an incomplete target does.
        if (!target || !target->Validate(true)) {
            Item.SetAlertMsg(QStringLiteral("Target Connection Details are not complete"));
            RequestProjectEdit(Item);
            RunFails(Item, Item.AlertMsg, psLoadFailed, rscTargetIncomplete);
            FreeRunProject(Item);
            return false;
        }
        if (!Item.HasTargetPassword()) {
            RunFails(Item, QStringLiteral("Target Password missing."), psLoadFailed, rscTargetPasswordMissing);
            FreeRunProject(Item);
            return false;
        }
        const TBaseLoadOptions* load = project.Options() ? project.Options()->LoadOptions() : nullptr;
        if (const auto* sqlServer = dynamic_cast<const TSQLSvrLoadOptions*>(load)) {
            target->Encrypt = sqlServer->EncryptedConnection;
        }
        const TBaseConnection& source = *project.SourceConnection();
        // The target copies the source's timeouts and slow flag. This relies on RunCheckSource
        // having already applied the load options to the source.
        target->ConnectionTimeOut = source.ConnectionTimeOut;
        target->CommandTimeout = source.CommandTimeout;
        target->FIsSlowConnect = source.FIsSlowConnect;
        if (TabRunIsLiveServer(&source) && target->DisplayName() != Item.Target) {
            Item.Target = target->DisplayName();
            ShowTabNote(QStringLiteral("Run Project target details are different to those shown in the project list. "
                                       "The project list has been updated"),
                        TabRunNoteMs);
        }
    }
    // Every project, compare or not, gets the item's ID and group and a cleared on-completion
    // state before its tab opens.
    project.FProjectID = Item.ID;
    project.SetGroupID(Item.ProjectGroupID);
    TabRunResetOnCompletion(project);
    return true;
}

// The item's result tab, new or back to pending.
bool TTabManager::RunOpenTab(TProjectListItem& Item, bool& Refreshed)
{
    TTabItem* tabItem = nullptr;
    // Cleared first so that only a failure in this call's NewTab or RefreshTab is seen below.
    TabFailed = false;
    switch (Item.RunStyle) {
    // Refreshed keeps RefreshTab's answer for RunHandOver, which ends a refresh-style run when the
    // answer is false.
    case rsRefreshSchema: Refreshed = RefreshTab(ttSchemaCompare, &Item); break;
    case rsRefreshData: Refreshed = RefreshTab(ttDataCompare, &Item); break;
    default:
        NewTab(Item.TabType(), &Item, TProjectElements{}, tabItem, 0);
        ResizeTabs();
        break;
    }
    if (!TabFailed) {
        return true;
    }
    // A failed tab ends the run. The style goes back to normal, so the next run takes the NewTab
    // branch.
    Item.RunStyle = rsNormal;
    ResetRunState(&Item, true);
    Item.SetAlertMsg(
        QStringLiteral("Cannot create the tab. Possibly too many resources in use, restart with less tabs open."));
    Item.ItemStatus = psInternalFail;
    TabRunPostStatus(rscStatusChanged, Item);
    return false;
}

// The run goes to the run control.
bool TTabManager::RunHandOver(TProjectListItem& Item, bool Refreshed)
{
    const TTabType kind = Item.TabType();
    Item.Loading = true;
    Item.Comparing = false;
    (kind == ttDataCompare ? Item.DataRunning : Item.Running) = true;
    if (AppClosing) {
        return false;
    }
    TBaseProject& project = *Item.RunProject();
    project.BeginOnCompletion();
    // A refresh style whose RefreshTab returned false stops here, and the item goes back to a
    // normal run.
    if (Item.RunStyle != rsNormal && !Refreshed) {
        Item.RunStyle = rsNormal;
        ResetRunState(&Item, true);
        TabRunPostStatus(rscStatusChanged, Item);
        return false;
    }
    bool started = false;
    if (kind == ttDataCompare) {
        ChangeTabState(&Item, true, kind);
        if (TOptions* options = project.Options();
            options && (options->OptionsType() == otSSMySQLComp || options->OptionsType() == otMySQLSSComp)) {
            options->SetOptionsType(otSSMySQLDataComp);
        }
        // Each event record pairs an event ID with a handler name for the control unit to report
        // through this manager. The item, not a project pointer, tells the control unit what to
        // run.
        started = ControlUnit->Command(taDataRunProject, &Item,
                                       {MakeEventRec(etiLoadProjectData, QStringLiteral("LoadDataProcess")),
                                        MakeEventRec(etiLoadDataMsg, QStringLiteral("DCMsgEvent"))},
                                       nullptr, this, static_cast<TBaseProject*>(nullptr));
    } else if (kind == ttSchemaCompare || kind == ttSchemaView) {
        ChangeTabState(&Item, true, kind);
        started = ControlUnit->Command(taSchemaRunProject, &Item,
                                       {MakeEventRec(etiLoadSchema, QStringLiteral("LoadSchemaProcess")),
                                        MakeEventRec(etiLoadMessage, QStringLiteral("LoadMessage"))},
                                       nullptr, this, static_cast<TBaseProject*>(nullptr));
    } else {
        // No kind of run for this tab type: the item must not stay running.
        ResetRunState(&Item, true);
        TabRunPostStatus(rscStatusChanged, Item);
        return false;
    }
    if (started) {
        return true;
    }
    Item.RunStyle = rsNormal;
    ResetRunState(&Item, true);
    // A schema view that fails to start is only reset. Compare kinds also get an alert, lose their
    // tab and clear the error tab.
    if (kind == ttSchemaView) {
        TabRunPostStatus(rscStatusChanged, Item);
        return false;
    }
    RunFails(Item,
             QStringLiteral("Could not run the project at this time. Try restarting SQL Zarvo or creating a new "
                            "project"),
             psInternalFail, rscStatusChanged);
    // RunFails set both statuses to psInternalFail; the data status goes back to psNone, leaving
    // only the schema status failed.
    Item.DataItemStatus = psNone;
    KillTab(&Item, kind);
    PostToAllForms(MakeMessage(WM_CLEAR_ERROR_TAB, 0, 0));
    return false;
}

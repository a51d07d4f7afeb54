/*
 * Runs projects from the list and carries each run through its on-completion steps, both for runs
 * started in the window and for command-line runs. RunProject sends items to the tab manager,
 * first holding back a run whose passwords are missing so the row's password editor can take them.
 * GoCmdLine starts the command-line projects, matched by list name, by selection or by an imported
 * .rqx file, and records their IDs in FCmdRunIDs. The completion and failure handlers take those
 * IDs out again, and EndCommandLineRunIfDone ends the run once the set is empty and
 * FStartingCmdLine is false. Window messages arrive through event and HandleMessage, which route
 * them by message number to these handlers.
 */
#include "app/project_manager_form.h"

#include "app/base_tab_manager.h"
#include "app/command_line_run.h"
#include "app/project_tree_model.h"
#include "app/tab_manager.h"
#include "core/run_control.h"
#include "core/stored_password.h"
#include "project/command_line_outcome.h"
#include "project/command_line_state.h"
#include "project/connection.h"
#include "project/oncompletion.h"
#include "project/project.h"
#include "project/project_files.h"
#include "project/project_groups.h"
#include "project/system_settings.h"
#include "project/project_list.h"
#include "project/reg_details.h"
#include "project/server_system_settings.h"
#include "project/save_queue.h"
#include "project/window_messages.h"
#include "ui/controls/clear_panel.h"
#include "ui/controls/tab_bar_painter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QImage>
#include <QLineEdit>
#include <QTreeView>

#include <algorithm>
#include <cstdio>

namespace {

// Only these four load or connection failures count as failed; every other status, psNeedPass
// included, does not.
bool ProjectItemFailed(const TProjectListItem& Item)
{
    switch (Item.ItemStatus) {
    case psMissing:
    case psLoadFailed:
    case psCntFailed:
    case psInternalFail:
        return true;
    default:
        return false;
    }
}

// Nothing of the item's run is still going on, its mail included.
bool ProjectItemIdle(const TProjectListItem& Item)
{
    // WaitUntilRunIdle needs every one of these flags to be false on every item of the list.
    return !Item.Running && !Item.DataRunning && !Item.Scripting && !Item.DataScripting && !Item.GeneratingScript &&
           !Item.Printing && !Item.Emailing;
}

// A command-line password beginning with "!" is stored enciphered.
QString ProjectManagerCmdPassword(const QString& Value)
{
    // With a leading '!', the rest of the value goes to DecodeStoredPassword; any other value is
    // used as typed.
    return Value.startsWith(QLatin1Char('!')) ? DecodeStoredPassword(QStringView(Value).mid(1)) : Value;
}

void ProjectManagerApplyCmdSide(TBaseConnection& Connection, const QString& Server, const QString& User,
                          const QString& Password, const QString& Database)
{
    // An empty value keeps the project's own setting, so only the parts named on the command line
    // change.
    if (!Server.isEmpty()) {
        Connection.SetServerName(Server);
    }
    if (!User.isEmpty()) {
        Connection.SetUserName(User);
    }
    if (!Password.isEmpty()) {
        Connection.Password = ProjectManagerCmdPassword(Password);
    }
    if (!Database.isEmpty()) {
        Connection.SetDatabase(Database);
    }
}

} // namespace

bool TfProjectManager::SendCommand(TTabType Cmd, TProjectListItem* Item)
{
    // Returns false when there is no tab manager or it refuses the command, and callers treat
    // false as a run that never started.
    return FTabMgr && FTabMgr->Command(Cmd, Item, nullptr, TProjectElements{});
}

bool TfProjectManager::RunProject(const QModelIndex& Node, TProjectListItem* Item, bool AllSelected, bool AsHistory)
{
    std::vector<QModelIndex> nodes;
    // Filtering ProjectRows against the selection keeps the tree's order rather than the order of
    // selecting. For example, with rows A, B and C and with C then A selected, A runs first and
    // then C.
    if (AllSelected) {
        const std::vector<QModelIndex> rows = FModel->ProjectRows();
        const QModelIndexList selected = vEd->selectionModel()->selectedRows();
        std::copy_if(rows.begin(), rows.end(), std::back_inserter(nodes),
                     [&selected](const QModelIndex& Row) { return selected.contains(Row); });
    } else {
        nodes.push_back(Node);
    }
    bool answer = false;
    for (const QModelIndex& node : nodes) {
        // An explicit Item is used only for a single run; otherwise the node's item is used, or
        // the current row's item when the node is invalid.
        TProjectListItem* item = (Item && !AllSelected) ? Item : FModel->ItemAt(node.isValid() ? node : vEd->currentIndex());
        if (!item) {
            continue;
        }
        // History runs skip AddHistory and keep the item's AsHistory flag. Other runs clear it and
        // record whether Alt was held, which NextOnCompletion reads as PreventOnComp.
        if (!AsHistory) {
            AddHistory(*item);
            item->AsHistory = false;
            item->PreventOnComp = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier);
        }
        TProjectListItem* focused = FocusedItem();
        // A command-line run has nobody to type a password: the run itself
        // reports the missing one.
        const bool checkPassword =
            (!Node.isValid() || AllSelected) && focused && !FCmdRunIDs.contains(item->ID);
        // Only runs with no node or of the whole selection, with a focused row, outside the
        // command-line run, are checked. A set WantedToRun means the editor was already shown, so
        // the repeated call from PasswordEditEnded runs even if a password is still missing.
        if (checkPassword && !WantedToRun && (!item->HasSourcePassword() || !item->HasTargetPassword())
            && FocusRowForPassword(item)) {
            // The row's password editor takes the password; accepting it runs
            // the project again.
            WantedToRun = true;
            item->ItemStatus = psNeedPass;
            UpdateVisibleRows(item);
            // Returning here abandons the remaining rows of a multi-row run; only
            // PasswordEditEnded restarts the held-back one.
            return false;
        }
        FProjectList->ProjectSettings()->LastActive = item->ID;
        UpdateHistoryFreq(*item);
        answer = SendCommand(item->GetTabType(), item);
        // The flag is cleared after each send, so a later run asks for passwords again.
        WantedToRun = false;
    }
    // The result reflects only the last item sent, not whether every item started.
    return answer;
}

// The password editor opens on the focused row and accepting it runs that
// row, so a run asked for another project (from its editor, say) moves the
// focus there first. A row hidden by the list's filters cannot take it: the
// run goes on and reports the missing password itself.
bool TfProjectManager::FocusRowForPassword(TProjectListItem* Item)
{
    if (FocusedItem() != Item) {
        FocusNode(Item);
    }
    const QModelIndex node = vEd->currentIndex();
    // Returns true only when the focus really landed on Item and its row is not hidden; a
    // filtered-out row leaves FocusNode's attempt without effect here.
    return FocusedItem() == Item && !vEd->isRowHidden(node.row(), node.parent());
}

void TfProjectManager::RunFromCommandLine(TProjectListItem& Item, const QModelIndex& Node, bool ByName)
{
    // The ID is entered before the run starts, so a failure reported during RunProject already
    // finds it in FCmdRunIDs.
    FCmdRunIDs.insert(Item.ID);
    AddAutoRunItem(&Item);
    Item.DoDefaultLog = true;
    // The project counts as run before it is sent, so a refused one is counted both as run and as
    // failed.
    ++CmdRunOutcome().ProjectsRun;
    bool accepted = false;
    if (ByName) {
        // Passing the item directly as history skips AddHistory and the password check; the item's
        // AsHistory comes from the command-line state.
        Item.AsHistory = CmdLineState().CmdAsHistory;
        accepted = RunProject(QModelIndex(), &Item, false, true);
    } else {
        accepted = RunProject(Node, nullptr, false, false);
    }
    // A run the tab manager refused never reports back.
    if (!accepted) {
        FailCommandLineItem(&Item);
    }
}

void TfProjectManager::GoCmdLine()
{
    const TCmdLineState& state = CmdLineState();
    QStringList files;
    QStringList unmatched;
    // An entry containing ".rqx" anywhere, ignoring case, is taken as a file, and any other entry
    // as a name. Both lists shrink as rows match below.
    for (const QString& entry : state.CmdProjects) {
        (entry.contains(QStringLiteral(".rqx"), Qt::CaseInsensitive) ? files : unmatched) << entry;
    }
    bool started = false;
    // The run list keeps the command line's items, and only they take its
    // passwords; it stays empty until the run is marked as one.
    SetCLIRun(true);
    // Items refused while the run starts must not end it before the rest
    // have started.
    FStartingCmdLine = true;
    // Running rows are skipped, so an entry that names only a running project stays unmatched and
    // is reported.
    for (const QModelIndex& row : FModel->ProjectRows()) {
        TProjectListItem* item = FModel->ItemAt(row);
        if (!item || item->Running) {
            continue;
        }
        // With run-all, each selected row runs by its node and is not checked against the named
        // entries.
        if (state.CmdRunAll && item->Selected) {
            RunFromCommandLine(*item, row, false);
            started = true;
            continue;
        }
        const auto named = std::find_if(state.CmdProjects.begin(), state.CmdProjects.end(), [item](const QString& E) {
            return E.compare(item->ProjectName, Qt::CaseInsensitive) == 0;
        });
        // Only the first entry equal to the project name, ignoring case, is used.
        if (named == state.CmdProjects.end()) {
            continue;
        }
        // The matched entry is removed from whichever list holds it, so it is neither imported
        // below nor reported as not found.
        files.removeIf([&named](const QString& F) { return F.compare(*named, Qt::CaseInsensitive) == 0; });
        unmatched.removeIf([&named](const QString& U) { return U.compare(*named, Qt::CaseInsensitive) == 0; });
        RunFromCommandLine(*item, row, true);
        started = true;
    }
    for (const QString& file : std::as_const(files)) {
        // A file that fails to import joins the unmatched entries and is reported with them.
        if (StartCommandLineFile(file)) {
            started = true;
        } else {
            unmatched << file;
        }
    }
    // Only from here on can refusals end the run. The check below also covers items that all
    // finished while starting.
    FStartingCmdLine = false;
    ReportUnmatched(unmatched);
    if (started) {
        EndCommandLineRunIfDone();
    } else {
        // A quiet run that found nothing ends with the code saying so.
        if (QuietMode.load() && EndQuietRun) {
            EndQuietRun();
        } else {
            FinishCommandLineRun();
        }
    }
}

void TfProjectManager::ReportUnmatched(const QStringList& Entries) const
{
    for (const QString& entry : Entries) {
        const QString line = QStringLiteral("Project not found: %1\n").arg(entry);
        // Each entry gives one line on stderr in the local 8-bit encoding.
        std::fputs(line.toLocal8Bit().constData(), stderr);
    }
    std::fflush(stderr);
}

bool TfProjectManager::StartCommandLineFile(const QString& FileName)
{
    TProjectListItem* item = nullptr;
    QString error;
    // The path is made absolute before import, and a false result or a null item both count as a
    // file that was not found.
    if (!FProjectList->ImportV6Project(QFileInfo(FileName).absoluteFilePath(), item, error, false) || !item) {
        std::fputs(QStringLiteral("%1: %2\n").arg(FileName, error).toLocal8Bit().constData(), stderr);
        // A file named on the command line that exists but cannot be read
        // is a failed project; a missing one was never found.
        if (QFileInfo::exists(FileName)) {
            CmdRunOutcome().ProjectFailed = true;
        }
        return false;
    }
    std::unique_ptr<TBaseProject> project;
    try {
        // The opener's return value is cast and stored as the item's status.
        item->ItemStatus = static_cast<TItemStatus>(
            OpenProjectFile(nullptr, item->ProjectFilename, item->ProjectType, project));
    } catch (const std::runtime_error& error) {
        // A project file that cannot be read is a failed project of the run.
        std::fputs(QStringLiteral("%1: %2\n").arg(FileName, QString::fromUtf8(error.what())).toLocal8Bit().constData(),
                   stderr);
        item->ItemStatus = psLoadFailed;
        CmdRunOutcome().ProjectFailed = true;
        // Returning true keeps the file off the unmatched list, and since its ID was never
        // entered, it does not hold the run open.
        return true;
    }
    // Without a project object, the item is still sent to the tab manager below.
    if (project) {
        project->SetProjectName(item->ProjectName);
        project->SetFullFileName(item->ProjectFilename);
        UpdateProItem(*item, *project);
        // Only temporary items take the command-line connection values.
        if (item->IsTemporary) {
            ApplyCommandLineConnections(*item, *project);
        }
        // The item takes ownership of the opened project, leaving project empty.
        item->SetRunProject(std::move(project));
    }
    // The same bookkeeping as RunFromCommandLine, but the item goes straight to the tab manager,
    // with no history and no password check.
    FCmdRunIDs.insert(item->ID);
    AddAutoRunItem(item);
    item->DoDefaultLog = true;
    ++CmdRunOutcome().ProjectsRun;
    if (!SendCommand(item->GetTabType(), item)) {
        FailCommandLineItem(item);
    }
    return true;
}

// The command line's connection values serve only the items imported for
// this run, never a project of the list.
void TfProjectManager::ApplyCommandLineConnections(TProjectListItem& Item, TBaseProject& Project)
{
    const TCLI_Data& cli = CLIData();
    if (TBaseConnection* source = Project.SourceConnection()) {
        ProjectManagerApplyCmdSide(*source, cli.SrcServer, cli.SrcUser, cli.SrcPass, cli.SrcDB);
        Item.Source = source->DisplayName();
    }
    // Only the two compare types have a target; every other type returns after the source.
    if (Item.ProjectType != ptSchemaCompare && Item.ProjectType != ptDataCompare) {
        return;
    }
    // A data compare gets its target only if it also casts to TSchemaCompareProject.
    if (auto* compare = dynamic_cast<TSchemaCompareProject*>(&Project); compare && compare->TargetConnection()) {
        ProjectManagerApplyCmdSide(*compare->TargetConnection(), cli.TgtServer, cli.TgtUser, cli.TgtPass, cli.TgtDB);
        Item.Target = compare->TargetConnection()->DisplayName();
    }
}

void TfProjectManager::UpdateProItem(TProjectListItem& Item, const TBaseProject& Project)
{
    Item.ProjectName = Project.ProjectName();
    Item.ProjectFilename = Project.GetFullFileName();
    if (const TBaseConnection* source = Project.SourceConnection()) {
        // The password needs and values are copied from the connections so RunProject can check
        // the row's passwords.
        Item.SetAskSrcPassword(source->GetNeedsPassword());
        Item.SourcePassword = source->Password;
        Item.Source = source->DisplayName();
    }
    // False when the project has no on-completion list or the list is inactive.
    Item.HasOnCompletion = Project.OnCompletion() && Project.OnCompletion()->Active;
    if (const auto* compare = dynamic_cast<const TSchemaCompareProject*>(&Project)) {
        if (const TBaseConnection* target = compare->TargetConnection()) {
            Item.Target = target->DisplayName();
            Item.TargetPassword = target->Password;
            Item.SetAskTgtPassword(target->GetNeedsPassword());
        }
    }
}

void TfProjectManager::NextOnCompletion(qintptr FromTabType, qintptr ItemID)
{
    // ItemID -1 names no item and only checks whether the command-line run can end.
    if (ItemID == -1) {
        EndCommandLineRunIfDone();
        return;
    }
    TProjectListItem* item = FProjectList->FindByID(static_cast<int>(ItemID));
    if (!item) {
        return;
    }
    TBaseProject* project = item->RunProject();
    if (!project) {
        // With no run project, an item whose EnditAll is true is handed to the tab manager with no
        // step; otherwise its completion ends at once.
        if (item->EnditAll() && FTabMgr) {
            FTabMgr->PerformOnComplete(item, nullptr, static_cast<int>(FromTabType));
            return;
        }
        OnCompletionDone(*item);
        return;
    }
    // A run started with Alt held stops here unless it belongs to the command-line run, which
    // still has to finish.
    if (item->PreventOnComp && !FCmdRunIDs.contains(item->ID)) {
        return;
    }
    TOnCompletion* onCompletion = project->OnCompletion();
    const bool listActive = onCompletion && onCompletion->Active && !item->PreventOnComp;
    if (listActive) {
        // The pass begins once, and each later message continues it.
        if (!project->OnCompletionRunning()) {
            project->BeginOnCompletion();
        }
        // Each message hands one step to the tab manager and returns; a null next means the list
        // is exhausted.
        if (TCompleteItem* next = project->NextOnCompletion()) {
            if (FTabMgr) {
                FTabMgr->PerformOnComplete(item, next, static_cast<int>(FromTabType));
            }
            return;
        }
    }
    // A command-line item ends its run here even without on-completion
    // steps, or the run would never end.
    if ((item->AsHistory || !listActive) && !FCmdRunIDs.contains(item->ID)) {
        return;
    }
    // For a window run, this is reached only after the last step of an active list, and not as
    // history.
    OnCompletionDone(*item);
}

void TfProjectManager::OnCompletionDone(TProjectListItem& Item)
{
    // Only the one found entry is erased, so the check below keeps the item in the auto-run list
    // while any entry for its ID remains.
    const bool ofCommandLine = TakeCmdRunID(Item.ID);
    if (Item.RunProject()) {
        Item.RunProject()->EndOnCompletion();
    }
    if (ofCommandLine && Item.RunProject() && Item.RunProject()->OnCompletion()) {
        // Only command-line items add their on-completion results to the run's outcome.
        RecordProjectOutcome(CmdRunOutcome(), *Item.RunProject()->OnCompletion());
    }
    TMessage done = MakeMessage(WM_ON_COMPLETION_DONE, 0, Item.ID);
    BroadcastMessage(done, true);
    if (!FCmdRunIDs.contains(Item.ID)) {
        RemoveAutoRunItem(&Item);
    }
    EndCommandLineRunIfDone();
}

bool TfProjectManager::TakeCmdRunID(int ID)
{
    // Returns whether the ID belonged to the command-line run, erasing one matching entry when it
    // did.
    const auto found = FCmdRunIDs.find(ID);
    if (found == FCmdRunIDs.end()) {
        return false;
    }
    FCmdRunIDs.erase(found);
    return true;
}

void TfProjectManager::FailCommandLineItem(TProjectListItem* Item)
{
    if (Item) {
        FailCommandLineRun(CmdLineFailureOf(*Item));
    }
}

TfProjectManager::TCmdLineFailure TfProjectManager::CmdLineFailureOf(const TProjectListItem& Item)
{
    // The reason is the item's alert message at this moment, copied before tabs may discard the
    // item.
    return {Item.ID, &Item, Item.ProjectName, Item.AlertMsg};
}

void TfProjectManager::FailCommandLineRun(const TCmdLineFailure& Failure)
{
    // A failure of an item outside the command-line run, or of one already settled, changes
    // nothing.
    if (!TakeCmdRunID(Failure.ID)) {
        return;
    }
    if (!FCmdRunIDs.contains(Failure.ID)) {
        RemoveAutoRunItem(Failure.Item);
    }
    // A quiet run has no window: the reason goes where its caller sees it.
    if (QuietMode.load()) {
        // For example, project X with an empty alert prints "The project X failed: no reason
        // given".
        const QString reason = Failure.Reason.isEmpty() ? QStringLiteral("no reason given") : Failure.Reason;
        std::fputs(qPrintable(QStringLiteral("The project %1 failed: %2\n").arg(Failure.ProjectName, reason)),
                   stderr);
    }
    CmdRunOutcome().ProjectFailed = true;
    EndCommandLineRunIfDone();
}

void TfProjectManager::EndCommandLineRunIfDone()
{
    // Nothing ends while items are still starting, when no run was requested, or while any
    // command-line ID remains.
    if (FStartingCmdLine || !RunRequested.load() || !FCmdRunIDs.empty()) {
        return;
    }
    if (!QuietMode.load()) {
        FinishCommandLineRun();
        return;
    }
    // After a timeout, the run still ends, but it is counted as having errors.
    if (!WaitUntilRunIdle()) {
        CmdRunOutcome().ErrorsCounted = true;
        std::fputs("The run's projects did not become idle in time.\n", stderr);
    }
    if (EndQuietRun) {
        EndQuietRun();
    } else {
        FinishCommandLineRun();
    }
}

// A mail or script of the run may still be going when its last step is
// done; ending now would lose it and report success.
bool TfProjectManager::WaitUntilRunIdle()
{
    const auto allIdle = [this] {
        // Every item of the list is checked, not only those of the command-line run.
        for (int i = 0; i < FProjectList->Count(); ++i) {
            if (!ProjectItemIdle(*FProjectList->GetItem(i))) {
                return false;
            }
        }
        return true;
    };
    QElapsedTimer clock;
    clock.start();
    while (!allIdle()) {
        // IdleWaitMSecs bounds the total wait in milliseconds.
        if (clock.elapsed() >= IdleWaitMSecs) {
            return false;
        }
        // Events are processed for up to 50 ms per pass, so the pending mail and script work can
        // deliver the messages that clear their flags.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

void TfProjectManager::HandleProjectStatus(TProjectListItem* Item)
{
    const bool running = Item->Running || Item->DataRunning;
    // Runtimer follows this item's state. For example, a stopped item stops the timer even if
    // another item still runs.
    if (!running && Runtimer.isActive()) {
        Runtimer.stop();
    } else if (running && !Runtimer.isActive()) {
        Runtimer.start();
    }
    UpdateVisibleRows(Item);
    // Only an item that has stopped with a failed status fails the command-line run.
    if (!running && ProjectItemFailed(*Item)) {
        FailCommandLineItem(Item);
    }
}

void TfProjectManager::HandleRunFailed(TProjectListItem* Item)
{
    // Taken first because closing the tabs may discard the item.
    const TCmdLineFailure failure = CmdLineFailureOf(*Item);
    if (FTabMgr) {
        FTabMgr->CloseAllRunning(Item, false, false);
    }
    // Closing the run's tabs discards an item that was never saved, as one
    // imported for a command-line run is: the run still learns of its failure.
    Item = FProjectList->FindByID(failure.ID);
    if (!Item) {
        FailCommandLineRun(failure);
        return;
    }
    if (!Item->Running && !Item->DataRunning && Runtimer.isActive()) {
        Runtimer.stop();
    }
    UpdateVisibleRows(Item);
    FailCommandLineItem(Item);
}

bool TfProjectManager::HandOverMail(int ItemID, qintptr Email)
{
    // LParam carries a pointer to the mail, and a zero value is refused with false.
    const auto* email = reinterpret_cast<const TEmail*>(Email);
    if (!email) {
        return false;
    }
    // IDs queue in hand-over order, and MailDone pairs each finished mail with the oldest queued
    // ID.
    FMailItemIDs.append(ItemID);
    TRegDetails().SendEmail(this, *email, GlobalSystemSettings());
    return true;
}

void TfProjectManager::MailDone(qintptr WParam)
{
    // With an empty queue or an unknown ID, the finished mail changes nothing.
    TProjectListItem* item = FMailItemIDs.isEmpty() ? nullptr : FProjectList->FindByID(FMailItemIDs.takeFirst());
    if (!item) {
        return;
    }
    item->Emailing = false;
    TOnCompletion* list = item->RunProject() ? item->RunProject()->OnCompletion() : nullptr;
    // A negative WParam marks a failed mail.
    if (WParam < 0 && list) {
        ++list->FLastErrorCount;
    }
    // The mail ends after the run's outcome was taken from its last step;
    // a failed one still counts in the command line's exit code.
    if (WParam < 0 && RunRequested.load()) {
        CmdRunOutcome().ErrorsCounted = true;
    }
}

bool TfProjectManager::event(QEvent* Event)
{
    const auto type = static_cast<quint32>(Event->type());
    // Only event types from WM_FIRST_MESSAGE to WM_GROUP_SORT_CHANGED are handled here; every
    // other type goes to QWidget.
    if (type < WM_FIRST_MESSAGE || type > WM_GROUP_SORT_CHANGED) {
        return QWidget::event(Event);
    }
    auto* message = static_cast<TWindowMessageEvent*>(Event);
    if (type == WM_SEND_EMAIL) {
        // The mail handover's result goes back in the message itself and bypasses HandleMessage.
        message->Message.Result = HandOverMail(static_cast<int>(message->Message.WParam), message->Message.LParam);
        return true;
    }
    try {
        HandleMessage(type, message->Message.WParam, message->Message.LParam);
    } catch (const std::runtime_error& error) {
        // A thrown error is reported, and the event still counts as handled.
        ReportErrorSilent(QStringLiteral("Project manager message %1").arg(type), &error, teReport);
    }
    return true;
}

void TfProjectManager::HandleMessage(quint32 Msg, qintptr WParam, qintptr LParam)
{
    if (Msg == WM_SAVER_FINISHED) {
        ProjectSaver.reset();
        return;
    }
    if (Msg == WM_NEXT_ON_COMPLETION) {
        NextOnCompletion(WParam, LParam);
        return;
    }
    if (Msg == WM_SAVE_PROJECT_LIST) {
        SaveProjectStuff(false, true);
        return;
    }
    if (Msg == WM_LIST_SETTINGS_CHANGED) {
        SaveProjectSettings();
        return;
    }
    if (Msg == WM_GROUP_SORT_CHANGED) {
        if (const TSystemSettings* settings = GlobalSystemSettings()) {
            FProjectGroups->CaseSensitive = !settings->PGIgnoreCaseSort;
        }
        FProjectGroups->Sort(gssFavName, true);
        RefreshProjectList();
        return;
    }
    if (Msg == WM_TAB_SELECTED) {
        FocusFirstRow();
        return;
    }
    if (Msg == WM_OPEN_HELP_TAB) {
        if (FTabMgr) {
            // A help command carries its help number where others carry a project.
            FTabMgr->Command(ttHelp, nullptr, reinterpret_cast<TBaseProject*>(LParam), TProjectElements{});
        }
        return;
    }
    if (Msg == WM_EMAIL_DONE) {
        MailDone(WParam);
        return;
    }
    // Messages from here on carry the item's ID in LParam, and an unknown ID gives null.
    TProjectListItem* item = FProjectList->FindByID(static_cast<int>(LParam));
    if (Msg == WM_PROJECT_SAVED) {
        // While the application closes tab by tab, each closing editor would
        // write the list again; the close query writes it once.
        if (AppClosing.load() && FTabMgr && FTabMgr->Master && FTabMgr->Master->count() > 1) {
            return;
        }
        // With no item, both flags are true; with an item, the second follows WParam == 1.
        SaveProjectStuff(!item, !item || WParam == 1);
        if (auto* tabs = qobject_cast<TTabManager*>(FTabMgr); item && tabs) {
            tabs->DoEditFormChanged(item->ID, true);
        }
        return;
    }
    // The remaining messages need an item and are ignored while the application closes.
    if (!item || AppClosing.load()) {
        return;
    }
    switch (Msg) {
    case WM_RUN_PROJECT:
        FProjectList->ProjectSettings()->LastActive = item->ID;
        RunProject(QModelIndex(), item, false, false);
        if (WParam == 1) {
            // WParam 1 also queues a WM_JUMP_TO_TAB for the item, handled after this message
            // returns.
            QCoreApplication::postEvent(this, new TWindowMessageEvent(MakeMessage(WM_JUMP_TO_TAB, 4, item->ID)));
        }
        return;
    case WM_PROJECT_STATUS: HandleProjectStatus(item); return;
    case WM_RUN_FAILED: HandleRunFailed(item); return;
    case WM_REFRESH_REQUEST: SendCommand(item->GetTabType(), item); return;
    case WM_OPEN_REPORT_TAB: SendCommand(ttPrint, item); return;
    case WM_OPEN_SCRIPT_TAB:
        // WParam -1 means no sync setting and a single-script tab; other values are cast to the
        // sync setting.
        item->SOC = WParam == -1 ? socNone : static_cast<TSyncOnComp>(WParam);
        SendCommand(WParam == -1 ? ttSingleScript : ttScript, item);
        return;
    case WM_OPEN_NEW_DB_TAB: SendCommand(ttNewDB, item); return;
    case WM_OPEN_DATA_SCRIPT_TAB:
        // Only the low byte of WParam is used as the sync setting.
        item->SOC = static_cast<TSyncOnComp>(WParam & 0xFF);
        SendCommand(ttDataScript, item);
        return;
    case WM_SCRIPT_STATE_CHANGED: ScriptStateChanged(item); return;
    case WM_CLOSE_PROJECT_TABS: CloseProjectTabs(*item, WParam); return;
    case WM_EDIT_PROJECT: EditProject(*item); return;
    case WM_SWITCH_ACTIVE_PROJECT:
        // The compare tab's direction switch: compare again the other way.
        if (auto* tabs = qobject_cast<TTabManager*>(FTabMgr)) {
            tabs->SwitchActiveProject(item);
        }
        return;
    case WM_EDIT_FORM_CHANGED:
        // An editor changed or saved its project: its tab shows the new name.
        if (auto* tabs = qobject_cast<TTabManager*>(FTabMgr)) {
            tabs->DoEditFormChanged(item->ID, WParam != 0);
        }
        return;
    case WM_JUMP_TO_TAB: JumpToTab(*item, WParam); return;
    case WM_PROJECT_TAB_CLOSED:
        // A history tab closing during a requested run marks the item's command-line work as done.
        if (item->AsHistory && RunRequested.load()) {
            item->AsCmdDone = true;
        }
        item->AsHistory = false;
        return;
    default: return;
    }
}

void TfProjectManager::ScriptStateChanged(TProjectListItem* Item)
{
    try {
        if (FTabMgr) {
            const bool data = Item->ProjectType == ptDataCompare;
            // Data compare items use the data scripting flag and tab type; all others use the
            // schema ones.
            FTabMgr->ChangeTabState(Item, data ? Item->DataScripting : Item->Scripting, data ? ttDataScript : ttScript);
        }
    } catch (const std::runtime_error& error) {
        ReportErrorSilent(QStringLiteral("AST %1").arg(QString::fromUtf8(error.what())), &error, teReport);
    }
    // This runs even after a caught error, so the row and the run timer still update.
    HandleProjectStatus(Item);
}

void TfProjectManager::FocusFirstRow()
{
    if (!isVisible()) {
        return;
    }
    // When the current index is not a project row, the first unhidden project row becomes current;
    // with none, the focus goes to bFind.
    if (!FModel->ItemAt(vEd->currentIndex())) {
        for (const QModelIndex& row : FModel->ProjectRows()) {
            if (!FModel->IsRowHidden(row)) {
                vEd->setCurrentIndex(row);
                break;
            }
        }
    }
    if (vEd->currentIndex().isValid()) {
        vEd->setFocus();
    } else {
        bFind->setFocus();
    }
}

void TfProjectManager::CloseProjectTabs(TProjectListItem& Item, qintptr How)
{
    if (!FTabMgr) {
        return;
    }
    // Values 1 to 4 choose CloseAllRunning flag combinations or the current tab, and any other
    // value closes all of the item's tabs.
    switch (How) {
    case 1: FTabMgr->CloseAllRunning(&Item, false, false); break;
    case 2: FTabMgr->CloseAllRunning(&Item, true, false); break;
    case 3: {
        // Only a positive tab ID is closed.
        const int selected = FTabMgr->Master ? FTabMgr->TabIDAt(FTabMgr->Master->currentIndex()) : -1;
        if (selected > 0) {
            FTabMgr->CloseTab(selected);
        }
        break;
    }
    case 4: FTabMgr->CloseAllRunning(&Item, true, true); break;
    default: FTabMgr->CloseAll(&Item); break;
    }
}

void TfProjectManager::EditProject(TProjectListItem& Item)
{
    if (Item.IsTemporary) {
        ShowNote(this,
                 QStringLiteral("This project was imported for command line processing and cannot be edited in this "
                                "session."),
                 QImage(), 10000);
        return;
    }
    FProjectList->ProjectSettings()->LastActive = Item.ID;
    if (FTabMgr) {
        FTabMgr->Command(ttProjectEdit, &Item, nullptr, MakeProjectElements(FProjectGroups.get(), FServerList.get()));
    }
}

void TfProjectManager::JumpToTab(TProjectListItem& Item, qintptr Value)
{
    if (!FTabMgr) {
        return;
    }
    // Value -99 stands for the item's own tab type. A negative target jumps the item to that tab
    // type; zero or above goes to the current tab's associate. For example, -99 on a ttScript item
    // gives -ttScript, which calls JumpTab with ttScript.
    const qintptr target = Value == -99 ? -static_cast<qintptr>(Item.GetTabType()) : Value;
    if (target < 0) {
        FTabMgr->JumpTab(&Item, static_cast<TTabType>(-target));
    } else if (FTabMgr->Master) {
        FTabMgr->GotoAssociate(FTabMgr->TabIDAt(FTabMgr->Master->currentIndex()), static_cast<TTabType>(target));
    }
}

/*
 * Runs the script step of an on-completion list on a source or target connection and follows it to
 * its end. ExecOnCompScript checks the script's hash, earlier errors and the connection. It then
 * starts a taLoadData worker through ControlUnit, with the connection's query swapped for the
 * script only around that start. Results come back through LoadData, which frees each handed-over
 * row or header, counts and logs errors, and on dsDone or dsStopped writes the closing lines. A
 * timer calling OnCompScriptTick watches the worker and the wait limits, and ends the step through
 * EndOnCompScript. FScriptWaitSecs decides who posts the next step: a negative value means the
 * list already moved on, so the script's end posts nothing.
 */
#include "app/tab_manager.h"

#include "app/run/control_unit.h"
#include "app/run/load_thread.h"
#include "core/completion_log.h"
#include "model/data_rows.h"
#include "project/connection.h"
#include "project/oncompletion.h"
#include "project/project.h"
#include "project/window_messages.h"

#include <QElapsedTimer>

#include <memory>

namespace {

TOnCompletion* OnCompScriptList(const TProjectListItem& Item)
{
    return Item.RunProject() ? Item.RunProject()->OnCompletion() : nullptr;
}

void OnCompScriptLog(const TOnCompletion* List, const QStringList& Lines, bool Close)
{
    // Callers pass Close only with their final batch, so the log stays open between the begin
    // lines and the lines that end the step.
    if (!List || !List->ActiveLog || !OpenLogFile(const_cast<TOnCompletion*>(List)->GetLogFilename(), true, true)) {
        return;
    }
    for (qsizetype i = 0; i < Lines.size(); ++i) {
        WriteLogLine(Lines[i], Close && i + 1 == Lines.size());
    }
}

qint64 OnCompScriptDefaultClock()
{
    // One function-local clock, started on first use, gives elapsed milliseconds whenever
    // OnCompClock has not been set.
    static QElapsedTimer clock;
    if (!clock.isValid()) {
        clock.start();
    }
    return clock.elapsed();
}

// The connection the script runs on, or the log line that says why none.
TBaseConnection* OnCompScriptConnection(TProjectListItem& Item, const TCompleteItem& Next, QString& Refusal)
{
    TBaseProject* project = Item.RunProject();
    const TTabType kind = Item.GetTabType();
    // Schema view and snapshot tabs always use the source; other tabs use the source only when the
    // step asks, and otherwise the target of a schema comparison.
    const bool onSource = Next.ExecScriptOnSrc || kind == ttSchemaView || kind == ttSnapshot;
    if (onSource) {
        TBaseConnection* source = project->SourceConnection();
        if (!source) {
            Refusal = QStringLiteral("Executing script stopped - no source connection");
        } else if (!Item.HasSourcePassword()) {
            Refusal = QStringLiteral("Executing script stopped - no source password");
        }
        // Refusal must be empty on entry; a connection is returned only when no refusal was set.
        return Refusal.isEmpty() ? source : nullptr;
    }
    auto* compare = dynamic_cast<TSchemaCompareProject*>(project);
    TBaseConnection* target = compare ? compare->TargetConnection() : nullptr;
    if (!target) {
        Refusal = QStringLiteral("Executing script stopped - no target connection");
    } else if (!Item.HasTargetPassword()) {
        Refusal = QStringLiteral("Executing script stopped - no target password");
    }
    return Refusal.isEmpty() ? target : nullptr;
}

} // namespace

void TTabManager::ExecOnCompScript(TProjectListItem* ProjectItem, TCompleteItem* Next)
{
    // Both flags are reset first, so every early return leaves no script marked as running or
    // logging.
    ExecLogging = false;
    RunningScript = false;
    if (AppClosing.load() || !ProjectItem || !ProjectItem->RunProject() || !Next) {
        return;
    }
    TOnCompletion* list = OnCompScriptList(*ProjectItem);
    // next is called on each path that ends the step here rather than leaving the timer or
    // LoadData to finish it.
    const auto next = [ProjectItem] {
        PostToProjectManager(MakeMessage(WM_NEXT_ON_COMPLETION, 0, ProjectItem->ID));
    };
    if (Next->ExecScript.trimmed().isEmpty()) {
        next();
        return;
    }
    // Any ExecScriptState other than 0 runs the script without the hash check, and the begin lines
    // say so.
    const bool checked = Next->ExecScriptState == 0;
    // The hash is keyed by this user's prefix and suffix, so a project file
    // cannot carry a script together with a hash that passes.
    const bool altered = Next->GetHashScript() != Next->ExecScriptHash;
    PostTextToAllForms(WM_RUNNING_SCRIPT, ProjectItem->ID, QStringLiteral("On Completion: Executing script"));
    ExecLogging = true;
    // refuse counts an error, writes its line as the last one of the log, and moves the list on.
    const auto refuse = [&](const QString& Line) {
        if (list) {
            ++list->FLastErrorCount;
        }
        OnCompScriptLog(list, {Line}, true);
        ExecLogging = false;
        next();
    };
    if (checked && altered) {
        refuse(QStringLiteral("Executing script stopped - script altered without permission"));
        return;
    }
    QStringList begin{QStringLiteral("Begin execute a script"),
                      QStringLiteral("Script starts with : %1").arg(Next->ExecScript.left(30))};
    if (!checked) {
        begin.append(QStringLiteral("script integrity not checked"));
    }
    OnCompScriptLog(list, begin, false);
    // Unless ExecAlways is set, any error already counted in this list stops the script, and no
    // new error is added for that.
    if (!Next->ExecAlways && list && list->FLastErrorCount > 0) {
        OnCompScriptLog(list, {QStringLiteral("Executing script stopped due to prior errors and always execute is "
                                              "switched off")},
                        true);
        ExecLogging = false;
        next();
        return;
    }
    QString refusal;
    TBaseConnection* connection = OnCompScriptConnection(*ProjectItem, *Next, refusal);
    if (!connection) {
        refuse(refusal);
        return;
    }
    // The connection's own query and action are restored right after Command, whether or not the
    // worker started.
    const QString heldQuery = connection->FObjectQuery;
    const TExecScriptAction heldAction = connection->FExecScriptAction;
    connection->FObjectQuery = Next->ExecScript;
    connection->FExecScriptAction = esaRunQuery;
    RunHasError = false;
    // LoadData reads this flag to ask the worker to stop at its first error.
    StopScriptAtFirstError = connection->ScriptStopsAtFirstError();
    const bool started = ControlUnit &&
                         ControlUnit->Command(taLoadData, ProjectItem,
                                              {MakeEventRec(etiLoadData, QStringLiteral("LoadData")),
                                               MakeEventRec(etiLoadDataMsg, QStringLiteral("LoadDataMsgEvent"))},
                                              this, this, connection);
    connection->FObjectQuery = heldQuery;
    connection->FExecScriptAction = heldAction;
    if (!started) {
        refuse(QStringLiteral("Executing script failed"));
        return;
    }
    RunningScript = true;
    ProjectItem->Scripting = true;
    // Later LoadData and tick calls find the item through this ID.
    FScriptItemID = ProjectItem->ID;
    FScriptWaitSecs = Next->ExecScriptWait;
    // A negative wait lets the list go on at once while the script runs, with no timer started.
    if (FScriptWaitSecs < 0) {
        next();
        return;
    }
    if (!OnCompClock) {
        OnCompClock = OnCompScriptDefaultClock;
    }
    FScriptWaitStart = OnCompClock();
    FScriptWorkerGoneTicks = 0;
    // The timer is created once, owned by this manager, and reused by later scripts.
    if (!FScriptTimer) {
        FScriptTimer = new QTimer(this);
        connect(FScriptTimer, &QTimer::timeout, this, &TTabManager::OnCompScriptTick);
    }
    FScriptTimer->start(OnCompTickMSecs);
}

void TTabManager::OnCompScriptTick()
{
    // The item is looked up on every tick, so a removed item stops the timer.
    TProjectListItem* item = MasterProjectList ? MasterProjectList->FindByID(FScriptItemID) : nullptr;
    const qint64 waited = OnCompClock() - FScriptWaitStart;
    if (!RunningScript || AppClosing.load() || !item) {
        FScriptTimer->stop();
        return;
    }
    // With ExecScriptWait 30, the tick at or after 30000 ms moves the list on; a wait of 0 sets no
    // limit of its own.
    if (FScriptWaitSecs > 0 && waited >= qint64(FScriptWaitSecs) * 1000) {
        // The script goes on; the list no longer waits for it, and its end
        // posts nothing more.
        FScriptTimer->stop();
        // Setting -1 keeps EndOnCompScript and LoadData from posting the next step a second time.
        FScriptWaitSecs = -1;
        PostToProjectManager(MakeMessage(WM_NEXT_ON_COMPLETION, 0, item->ID));
        return;
    }
    bool workerAlive = false;
    // A worker counts as alive only if it belongs to this item, runs taLoadData and has not
    // reported WorkDone.
    for (const auto& worker : ControlUnit->LoadList()) {
        if (worker && worker->ProjectItemID == item->ID && worker->Thread_Action() == taLoadData &&
            !worker->WorkDone()) {
            workerAlive = true;
        }
    }
    // The worker's last rows may still be on their way to this thread: its
    // end counts once a further tick found it gone too.
    FScriptWorkerGoneTicks = workerAlive ? 0 : FScriptWorkerGoneTicks + 1;
    // The step fails on the second tick in a row that finds no live worker; if LoadData saw the
    // end first, RunningScript is already false and the tick stops at its first check.
    if (FScriptWorkerGoneTicks > 1) {
        EndOnCompScript(item, QStringLiteral("Executing script failed - the script run ended without finishing"));
    } else if (waited >= OnCompWaitMaxMSecs) {
        EndOnCompScript(item, QStringLiteral("Executing script failed - no end within the longest wait"));
    }
}

// A non-empty FailLine counts an error and closes the log with that line; the next step is posted
// only while the list still waits for the script.
void TTabManager::EndOnCompScript(TProjectListItem* Item, const QString& FailLine)
{
    if (FScriptTimer) {
        FScriptTimer->stop();
    }
    RunningScript = false;
    Item->Scripting = false;
    TOnCompletion* list = OnCompScriptList(*Item);
    if (!FailLine.isEmpty()) {
        if (list) {
            ++list->FLastErrorCount;
        }
        OnCompScriptLog(list, {FailLine}, true);
        ExecLogging = false;
    }
    if (FScriptWaitSecs >= 0) {
        PostToProjectManager(MakeMessage(WM_NEXT_ON_COMPLETION, 0, Item->ID));
    }
}

void TTabManager::LoadData(void* Data, const QString& ErrorMsg, TDataStatus& Status, int /*RowsProcessed*/)
{
    // The rows are this manager's to free once handed over.
    if (Status == dsHeader) {
        // Each unique_ptr frees its header or row when its block ends, before the closing check,
        // so every call frees what it was given.
        std::unique_ptr<TRowHeader> header(static_cast<TRowHeader*>(Data));
    } else {
        std::unique_ptr<TRowData> row(static_cast<TRowData*>(Data));
    }
    if (AppClosing.load()) {
        return;
    }
    TProjectListItem* item = MasterProjectList ? MasterProjectList->FindByID(FScriptItemID) : nullptr;
    TOnCompletion* list = item ? OnCompScriptList(*item) : nullptr;
    if (Status == dsError) {
        RunHasError = true;
        if (StopScriptAtFirstError) {
            // Status is a reference, so dsPleaseStop goes back to the caller as a request to stop.
            Status = dsPleaseStop;
        }
        if (list) {
            ++list->FLastErrorCount;
        }
        OnCompScriptLog(list, {QStringLiteral("Executing script failed"), QStringLiteral("Message: %1").arg(ErrorMsg)},
                        false);
        // Error lines leave the log open, so the closing lines still follow at the end of the run.
        return;
    }
    // Header and row statuses need nothing more here.
    if (Status != dsDone && Status != dsStopped) {
        return;
    }
    QStringList lines{QStringLiteral("Finished execute a script")};
    // The success line is written only while this step is still logging and no error came in.
    if (ExecLogging && !RunHasError) {
        lines.append(QStringLiteral("Executing script complete without reported errors"));
    }
    OnCompScriptLog(list, lines, true);
    ExecLogging = false;
    if (FScriptTimer) {
        FScriptTimer->stop();
    }
    RunningScript = false;
    if (item) {
        item->Scripting = false;
        // A negative wait means the list already moved on when the script started or when its wait
        // ran out.
        if (FScriptWaitSecs >= 0) {
            PostToProjectManager(MakeMessage(WM_NEXT_ON_COMPLETION, 0, item->ID));
        }
    }
}

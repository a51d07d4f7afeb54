/*
 * Keeps the application's worker threads in FLoadList, each owned by a unique_ptr, and publishes
 * Command and Validate through two global function objects while the run control exists. A plain
 * command goes through NewWorker into NewDualWorker, takes its options from the item's edit or run
 * project, and is started at once. A project run picks its project, checks its connections, builds
 * one or two workers, and starts them only once all are made. Each worker's end-of-work event
 * holds a weak pointer to FAlive and the worker's identifier, so WorkerDone runs only while both
 * still exist. Stopping and shutdown use bounded waits that spin a short local event loop.
 */
#include "app/run/control_unit.h"

#include "app/run/load_thread.h"
#include "app/run/main_thread_call.h"
#include "app/run/worker_factory.h"
#include "core/property_assign.h"
#include "core/run_control.h"
#include "model/base_list.h"
#include "model/base_schema.h"
#include "project/connection.h"
#include "project/dc_project.h"
#include "project/dc_result.h"
#include "project/map_list.h"
#include "project/options/options.h"
#include "project/project.h"
#include "project/project_list_item.h"
#include "project/server_connections.h"
#include "project/system_settings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <stdexcept>

// Empty until the constructor fills them and emptied again by the destructor.
TControlUnitCommand ControlUnitCommand;
TControlUnitValidate ControlUnitValidate;

namespace {

// The bounded waits, in milliseconds and steps.
constexpr int ControlUnitProjectStopWaitMs = 500;
// KillThread repeats its wait while the worker stays listed: at most 150 waits of 500 ms, which is
// 75 seconds per worker.
constexpr int ControlUnitKillWaitMs = 500;
constexpr int ControlUnitKillWaits = 150;
// GoShutDown's first, gentle wait for each worker.
constexpr int ControlUnitShutDownWaitMs = 1000;
// How often a wait looks at the worker.
constexpr int ControlUnitWaitStepMs = 5;

// Identifiers are never reused while the process runs.
std::atomic<int> ControlUnitNextThreadID{1};

// A worker counts as ended once it reports its work done or its thread is not running, so a worker
// that was never started also counts as ended.
bool ControlUnitWorkerEnded(const TLoadThread* Worker)
{
    return Worker->WorkDone() || !Worker->isRunning();
}

// Waits up to Milliseconds for the worker to end, running the event loop
// meanwhile, so that a worker inside a callback can finish; answers whether
// it ended. The worker is looked at between short sleeps of the event loop:
// its end reaches the main thread through no Qt signal (main_thread_call.h).
bool ControlUnitWaitForWorker(TLoadThread* Worker, int Milliseconds)
{
    // A callback run meanwhile may free the worker.
    const QPointer<QThread> Guard(Worker);
    // Each pass runs a nested event loop that the timer quits after 5 ms, so a 500 ms budget
    // allows about 100 looks at the worker.
    QElapsedTimer Waited;
    Waited.start();
    while (Guard && !ControlUnitWorkerEnded(Worker) && Waited.elapsed() < Milliseconds) {
        QEventLoop Loop;
        QTimer::singleShot(ControlUnitWaitStepMs, &Loop, &QEventLoop::quit);
        Loop.exec();
    }
    // A worker freed during the wait counts as ended.
    return !Guard || ControlUnitWorkerEnded(Worker);
}

// The worker receives its own copy of the options, made through Assign; a null source gives no
// options at all.
std::unique_ptr<TOptions> ControlUnitCopyOptions(const TOptions* Options)
{
    if (!Options)
        return nullptr;
    auto Copy = std::make_unique<TOptions>();
    Copy->Assign(Options);
    return Copy;
}

bool ControlUnitIsMySQL(const TBaseConnection* Connection)
{
    // A null connection counts as not MySQL.
    return Connection && Connection->ConnectType() == TConnectType::ctMySQL;
}

} // namespace

// Callers pass whether the source connection exists, so a present source blames the target; for
// example, a missing source passes false and the message reads "source".
QString MissingConnectionAlert(bool Target)
{
    return QStringLiteral("Cannot run this project at this time. If this error persists try restarting SQL Zarvo. "
                          "Error in %1 connection data.")
        .arg(Target ? QStringLiteral("target") : QStringLiteral("source"));
}

// A null factory is replaced by a default TWorkerFactory, which all of this run control's workers
// then share.
TControlUnit::TControlUnit(QObject* Owner, std::shared_ptr<TWorkerFactory> Factory, TickClock* Clock)
    : FOwner(Owner)
    , FFactory(Factory ? std::move(Factory) : std::make_shared<TWorkerFactory>())
    , FClock(Clock)
{
    // The lambda captures this, so it must be emptied before the run control goes away, as the
    // destructor does first.
    ControlUnitCommand = [this](TCUAction Action, TProjectListItem* ProjectItem, const QList<TEventRec>& Events,
                             QObject* Applier, QObject* Caller, TBaseConnection* Connection) {
        return Command(Action, ProjectItem, Events, Applier, Caller, Connection);
    };
    // Validate is static and needs no instance.
    ControlUnitValidate = &TControlUnit::Validate;
}

TControlUnit::~TControlUnit()
{
    // Emptying the global services first stops windows from starting new workers while shutdown
    // waits.
    ControlUnitCommand = nullptr;
    ControlUnitValidate = nullptr;
    GoShutDown();
    // Once FAlive is released, the weak pointers held by end-of-work events fail to lock, so those
    // events never reach this freed object.
    FAlive.reset();
    // Ended workers are freed with the list; running ones are released from ownership instead.
    for (std::unique_ptr<TLoadThread>& Worker : FLoadList) {
        if (ControlUnitWorkerEnded(Worker.get()))
            continue;
        // Still running after every bounded wait: it cannot be ended by
        // force, and freeing it would pull its objects from under it.
        (void)Worker.release();
    }
    FLoadList.clear();
}

TLoadThread* TControlUnit::Worker(int Position) const
{
    // Any negative position, including the -2 failure code, gives nullptr.
    return Position >= 0 && size_t(Position) < FLoadList.size() ? FLoadList[size_t(Position)].get() : nullptr;
}

int TControlUnit::FindThreadIndex(const TLoadThread* AThread) const
{
    for (size_t I = 0; I < FLoadList.size(); ++I) {
        if (FLoadList[I].get() == AThread)
            return int(I);
    }
    return -1;
}

TLoadThread* TControlUnit::FindThread(int ThreadID) const
{
    for (const std::unique_ptr<TLoadThread>& Worker : FLoadList) {
        if (Worker->ThreadID() == ThreadID)
            return Worker.get();
    }
    return nullptr;
}

int TControlUnit::NewWorker(const TBaseConnection* Connection, TCUAction Action, bool IsTarget,
    const QList<TEventRec>& Events, QObject* Applier, QObject* Caller)
{
    // A plain worker belongs to no project item (-1) and carries no options.
    return NewDualWorker(Connection, nullptr, Action, Events, Applier, Caller, -1, nullptr, IsTarget);
}

int TControlUnit::NewSideWorker(const TBaseConnection* Connection, TCUAction Action, bool IsTarget,
    const QList<TEventRec>& Events, QObject* Applier, QObject* Caller, int ProjectItemID, const TOptions* Options)
{
    return NewDualWorker(Connection, nullptr, Action, Events, Applier, Caller, ProjectItemID, Options, IsTarget);
}

int TControlUnit::NewDualWorker(const TBaseConnection* Connection, const TBaseConnection* TgtConnection,
    TCUAction Action, const QList<TEventRec>& Events, QObject* Applier, QObject* Caller, int ProjectItemID,
    const TOptions* Options, bool IsTarget)
{
    // -2 means no worker: either the application is closing or construction threw a runtime_error.
    if (AppClosing)
        return -2;
    try {
        auto Made = std::make_unique<TLoadThread>(Connection, TgtConnection, FFactory);
        // The worker takes a copy of the global system settings when they exist.
        if (const TSystemSettings* Settings = GlobalSystemSettings())
            Made->SysSettings->Assign(Settings);
        Made->FIsTarget = IsTarget;
        Made->FThread_Action = Action;
        Made->Caller = Caller;
        Made->Applier = Applier;
        Made->Events = Events;
        Made->ProjectItemID = ProjectItemID;
        Made->LoadOptions = ControlUnitCopyOptions(Options);
        Made->Clock = FClock;
        // Post-increment on the atomic: the first worker gets 1, the next 2, and so on.
        Made->FThreadId = ControlUnitNextThreadID++;
        TLoadThread* Raw = Made.get();
        // Found again by its identifier: the run control or the worker may
        // be gone by the time the event runs.
        const std::weak_ptr<TControlUnit*> Alive = FAlive;
        const int ID = Raw->FThreadId;
        // Only the identifier and the weak pointer are captured, never raw pointers, so the event
        // looks the worker up again when it runs.
        Raw->OnWorkDone = [Alive, ID] {
            if (const std::shared_ptr<TControlUnit*> Control = Alive.lock()) {
                if (TLoadThread* Ended = (*Control)->FindThread(ID))
                    (*Control)->WorkerDone(Ended);
            }
        };
        // The new worker becomes FLoaderThread, and its position is the index it was given; for
        // example, the third worker returns 2.
        FLoadList.push_back(std::move(Made));
        FLoaderThread = Raw;
        return int(FLoadList.size()) - 1;
    } catch (const std::runtime_error&) {
        return -2;
    }
}

void TControlUnit::DropUnstarted(int Position)
{
    // A worker that is running is never erased; an invalid position erases nothing but still
    // recomputes FLoaderThread.
    if (Worker(Position) && !Worker(Position)->isRunning())
        FLoadList.erase(FLoadList.begin() + Position);
    // FLoaderThread falls back to the last listed worker, or nullptr when none are left.
    FLoaderThread = FLoadList.empty() ? nullptr : FLoadList.back().get();
}

bool TControlUnit::Command(TCUAction Action, TProjectListItem* ProjectItem, const QList<TEventRec>& Events,
    QObject* Applier, QObject* Caller, TBaseConnection* Connection)
{
    // Without an item, the worker is tied to item -1.
    const int ItemID = ProjectItem ? ProjectItem->ID : -1;
    // taStopData stops the item's running taLoadData workers and starts nothing; only when none
    // are running does it start a worker of its own.
    if (Action == taStopData) {
        const bool Running = std::any_of(FLoadList.begin(), FLoadList.end(), [ItemID](const auto& Worker) {
            return !ControlUnitWorkerEnded(Worker.get()) && Worker->Thread_Action() == taLoadData
                && Worker->ProjectItemID == ItemID;
        });
        if (Running) {
            StopThreadforProject(ItemID, true);
            return false;
        }
    }
    // The connection is recorded even when the command is refused below.
    FConnection = Connection;
    if (AppClosing)
        return false;
    // The worker's side comes from the connection's own FIsTarget flag; a null connection gives
    // the source side.
    FNewThreadID = NewWorker(Connection, Action, Connection && Connection->FIsTarget, Events, Applier, Caller);
    TLoadThread* Made = Worker(FNewThreadID);
    if (!Made)
        return false;
    // Replaces the -1 that NewWorker set.
    Made->ProjectItemID = ItemID;
    const TBaseProject* Edit = ProjectItem ? ProjectItem->EditProject() : nullptr;
    const TBaseProject* Run = ProjectItem ? ProjectItem->RunProject() : nullptr;
    // The edit project wins over the run project; the object filter, the column filter and the map
    // list are taken only for taLoadDataSchema.
    if (Edit && Edit->Options()) {
        if (Action == taLoadDataSchema) {
            Made->FObjFilter = Edit->ObjectLoadFilter();
            Made->FColFilter = Edit->ColumnLoadFilter;
            Made->SetMapList(Edit->MapList());
        }
        Made->LoadOptions = ControlUnitCopyOptions(Edit->Options());
    } else if (Run && Run->Options()) {
        Made->LoadOptions = ControlUnitCopyOptions(Run->Options());
    }
    // Started only after every field is set, since the thread reads them.
    Made->start();
    return true;
}

bool TControlUnit::Command(TCUAction Action, TProjectListItem* ProjectItem, const QList<TEventRec>& Events,
    QObject* Applier, QObject* Caller, TBaseProject* Project)
{
    if (AppClosing || !ProjectItem)
        return false;
    // The explicit project wins, then the run project, then the edit project.
    TBaseProject* Chosen = Project ? Project
        : ProjectItem->RunProject()  ? ProjectItem->RunProject()
                                     : ProjectItem->EditProject();
    if (!Chosen)
        return false;
    switch (Action) {
    case taSchemaRunProject:
        return RunSchemaProject(*ProjectItem, *Chosen, Events, Applier, Caller);
    case taDataRunProject:
        return RunDataProject(*ProjectItem, *Chosen, Events, Applier, Caller);
    case taGenDataScript:
        return RunDataScript(*ProjectItem, *Chosen, Events, Applier, Caller);
    // Any other action is refused before any worker is made.
    default:
        return false;
    }
}

bool TControlUnit::RunSchemaProject(TProjectListItem& Item, TBaseProject& Project, const QList<TEventRec>& Events,
    QObject* Applier, QObject* Caller)
{
    // The run action is recorded before the checks, so it stays set on a refused run.
    Project.FRunAction = raLoadSourceSchema;
    // The cast is tried only when the project says it is a comparison; a plain schema load has no
    // target side.
    auto* Compare = Project.GetIsCompareProject() ? dynamic_cast<TSchemaCompareProject*>(&Project) : nullptr;
    // Both sides are checked before anything starts: a run missing one
    // would leave the other's worker and the item running for ever.
    if (!Project.SourceConnection() || (Compare && !Compare->TargetConnection())) {
        Item.SetAlertMsg(MissingConnectionAlert(Project.SourceConnection() != nullptr));
        return false;
    }
    // When both sides are MySQL, an entry pairing the two database names is added to the project's
    // map list and the list is turned on, before the workers are given the map list.
    if (Compare && Project.MapList() && ControlUnitIsMySQL(Project.SourceConnection())
        && ControlUnitIsMySQL(Compare->TargetConnection())) {
        Project.MapList()->SetActive(true);
        TMapItem* Databases = Project.MapList()->Add();
        Databases->SetSourceName(Project.SourceConnection()->Database());
        Databases->SetTargetName(Compare->TargetConnection()->Database());
    }
    // Returns the position from NewSideWorker, negative when no worker was made; dependency
    // analysis is requested only for comparisons.
    const auto MakeSide = [&](const TBaseConnection* Connection, bool Target) {
        const int Position = NewSideWorker(
            Connection, taLoadSchema, Target, Events, Applier, Caller, Item.ID, Project.Options());
        TLoadThread* Made = Worker(Position);
        if (!Made)
            return Position;
        Made->FWantDependAnal = Compare != nullptr;
        Made->FObjFilter = Project.ObjectLoadFilter();
        Made->FColFilter = Project.ColumnLoadFilter;
        Made->SetMapList(Project.MapList());
        // The target worker's own map list is switched off.
        if (Target)
            Made->MapList()->SetActive(false);
        return Position;
    };
    const int Source = MakeSide(Project.SourceConnection(), false);
    if (Source < 0)
        return false;
    TLoadThread* SourceWorker = Worker(Source);
    TLoadThread* TargetWorker = nullptr;
    if (Compare) {
        Project.FRunAction = raLoadTargetSchema;
        // A failed target gives position -2, and Worker turns that into nullptr.
        TargetWorker = Worker(MakeSide(Compare->TargetConnection(), true));
        if (!TargetWorker) {
            // Takes the unstarted source worker back out so that no half-built run is left listed.
            DropUnstarted(FindThreadIndex(SourceWorker));
            return false;
        }
    }
    // Both sides start together, only after both exist.
    SourceWorker->start();
    if (TargetWorker)
        TargetWorker->start();
    return true;
}

bool TControlUnit::RunDataProject(TProjectListItem& Item, TBaseProject& Project, const QList<TEventRec>& Events,
    QObject* Applier, QObject* Caller)
{
    Project.FRunAction = raCompareData;
    // Anything other than a data comparison is refused, with FRunAction already set.
    auto* Data = dynamic_cast<TDataCompareProject*>(&Project);
    if (!Data)
        return false;
    if (!Data->SourceConnection() || !Data->TargetConnection()) {
        Item.SetAlertMsg(MissingConnectionAlert(Data->SourceConnection() != nullptr));
        return false;
    }
    // Both connections go to one dual worker, which runs as the source side.
    TLoadThread* Made = Worker(NewDualWorker(Data->SourceConnection(), Data->TargetConnection(), taDataRunProject,
        Events, Applier, Caller, Item.ID, Data->Options()));
    if (!Made)
        return false;
    Made->FObjFilter = Data->ObjectLoadFilter();
    Made->FColFilter = Data->ColumnLoadFilter;
    // The worker owns a separate copy of the project, made with the same owner and filled by
    // Assign.
    Made->FDataProject = std::make_unique<TDataCompareProject>(Data->Owner());
    Made->FDataProject->Assign(Data);
    Made->SetMapList(Data->MapList());
    Made->start();
    return true;
}

bool TControlUnit::RunDataScript(TProjectListItem& Item, TBaseProject& Project, const QList<TEventRec>& Events,
    QObject* Applier, QObject* Caller)
{
    Project.FRunAction = raGenScript;
    auto* Data = dynamic_cast<TDataCompareProject*>(&Project);
    if (!Data)
        return false;
    // Script generation takes no connections at all.
    TLoadThread* Made = Worker(
        NewDualWorker(nullptr, nullptr, taGenDataScript, Events, Applier, Caller, Item.ID, Data->Options()));
    if (!Made)
        return false;
    auto Copy = std::make_unique<TDataCompareProject>(Data->Owner());
    Copy->Assign(Data);
    if (const TBaseSchema* Target = Data->TargetDataSchema())
        Copy->FMaxPacket = Target->MaxPacketSize;
    // The copy shares the stored result files; only their owner deletes them.
    Copy->FIsDuplicate = true;
    // The stored results are rebuilt one by one through their published properties; a null entry
    // still adds a default result, so the count and order match the stored list.
    if (const TBaseList* Stored = Data->DataCompareResults()) {
        auto Results = std::make_unique<TBaseList>();
        for (int I = 0; I < Stored->Count(); ++I) {
            auto Result = std::make_unique<TDC_Result>();
            if (const TPersistent* Source = Stored->Items(I))
                AssignPublishedProperties(*Source, *Result);
            Results->Add(std::move(Result));
        }
        Copy->SetDataCompareResults(std::move(Results));
    }
    Made->FDataProject = std::move(Copy);
    Made->SetMapList(Data->MapList());
    Made->start();
    return true;
}

// A null connection passes. Otherwise the server name is checked first, then the user name for SQL
// Server authentication, Oracle and MySQL; for example, a MySQL connection with a server but no
// user fails with "User Name not defined".
bool TControlUnit::Validate(const TBaseConnection* Connection, QString& ErrMsg)
{
    ErrMsg.clear();
    if (!Connection)
        return true;
    if (Connection->ServerName().isEmpty()) {
        ErrMsg = QStringLiteral("Server Name not defined");
        return false;
    }
    bool NeedsUser = false;
    switch (Connection->ConnectType()) {
    case TConnectType::ctSQLServer:
        // The static cast relies on ctSQLServer connections being TSQLConnection objects.
        NeedsUser = static_cast<const TSQLConnection*>(Connection)->AuthType() == TSQLConnection::SQLServerAuth;
        break;
    case TConnectType::ctOracle:
    case TConnectType::ctMySQL:
        NeedsUser = true;
        break;
    default:
        break;
    }
    if (NeedsUser && Connection->UserName().isEmpty()) {
        ErrMsg = QStringLiteral("User Name not defined");
        return false;
    }
    return true;
}

bool TControlUnit::StopThreadforProject(int ProjectItemID, bool Wait)
{
    Q_UNUSED(Wait);
    // The workers are gathered first, because the waits below run callbacks that may change
    // FLoadList.
    std::vector<TLoadThread*> Workers;
    for (const auto& Worker : FLoadList) {
        if (Worker->ProjectItemID == ProjectItemID && !ControlUnitWorkerEnded(Worker.get()))
            Workers.push_back(Worker.get());
    }
    // Every worker gets all three stop requests before any wait begins.
    for (TLoadThread* Worker : Workers) {
        Worker->StopLoad();
        Worker->StopDataLoad();
        Worker->Terminate();
    }
    // The waits run one after another, up to 500 ms each, so three workers can take up to 1.5
    // seconds; Wait is not used and the result is always true.
    for (TLoadThread* Worker : Workers) {
        // A callback run while waiting may have freed workers.
        if (FindThreadIndex(Worker) >= 0)
            ControlUnitWaitForWorker(Worker, ControlUnitProjectStopWaitMs);
    }
    QCoreApplication::processEvents();
    return true;
}

bool TControlUnit::KillThread(TLoadThread* AThread, bool Force)
{
    if (!AThread)
        return true;
    // Without Force, a worker that has ended or reports its load at an end is left alone.
    if (!Force && (ControlUnitWorkerEnded(AThread) || AThread->LoadIsAtAnEnd()))
        return true;
    AThread->StopDataLoad();
    AThread->StopLoad();
    // The loop ends once the worker leaves the list or has ended; the result is true either way.
    for (int Wait = 0; Wait < ControlUnitKillWaits && FindThreadIndex(AThread) >= 0; ++Wait) {
        if (ControlUnitWaitForWorker(AThread, ControlUnitKillWaitMs))
            break;
    }
    return true;
}

void TControlUnit::KillAnyThreadForTab(const TProjectListItem* AProjectItem)
{
    if (!AProjectItem)
        return;
    std::vector<TLoadThread*> Workers;
    for (const auto& Worker : FLoadList) {
        // Selects by the Terminated flag rather than by whether the worker has ended.
        if (!Worker->Terminated() && Worker->ProjectItemID == AProjectItem->ID)
            Workers.push_back(Worker.get());
    }
    for (TLoadThread* Worker : Workers) {
        if (FindThreadIndex(Worker) >= 0)
            KillThread(Worker, false);
    }
}

void TControlUnit::ForgetCaller(const QObject* Caller)
{
    for (const auto& Worker : FLoadList) {
        if (Worker->Caller.data() == Caller)
            Worker->Terminate();
    }
}

TLoadThread* TControlUnit::KillRunProject(std::unique_ptr<TPersistent> Ptr)
{
    if (!Ptr)
        return nullptr;
    // The freeing worker is never added to FLoadList, so the run control never lists or waits for
    // it.
    auto* Freer = new TLoadThread(std::move(Ptr));
    Freer->start();
    return Freer;
}

void TControlUnit::RestartThread()
{
    for (const auto& Worker : FLoadList)
        Worker->Restart();
}

void TControlUnit::CleanUpThreads()
{
    // Unstarted workers count as ended, so they are freed here as well.
    std::erase_if(FLoadList, [](const std::unique_ptr<TLoadThread>& Worker) {
        return ControlUnitWorkerEnded(Worker.get());
    });
    // Clears FLoaderThread when its worker has just been freed.
    if (std::none_of(FLoadList.begin(), FLoadList.end(),
            [this](const auto& Worker) { return Worker.get() == FLoaderThread; }))
        FLoaderThread = nullptr;
}

// Runs in two phases: each running worker is told to terminate and waited on for up to 1 second,
// then any survivor still listed is force-killed, which can add up to 75 seconds per worker.
void TControlUnit::GoShutDown()
{
    std::vector<TLoadThread*> Workers;
    for (const auto& Worker : FLoadList) {
        if (!ControlUnitWorkerEnded(Worker.get()))
            Workers.push_back(Worker.get());
    }
    for (TLoadThread* Worker : Workers) {
        if (FindThreadIndex(Worker) < 0)
            continue;
        Worker->Terminate();
        ControlUnitWaitForWorker(Worker, ControlUnitShutDownWaitMs);
    }
    for (TLoadThread* Worker : Workers) {
        if (FindThreadIndex(Worker) >= 0 && !ControlUnitWorkerEnded(Worker))
            KillThread(Worker, true);
    }
}

void TControlUnit::WorkerDone(TLoadThread* AThread)
{
    // Ignores stale events: the worker must still be listed and must report its work done, not
    // merely a stopped thread.
    if (FindThreadIndex(AThread) < 0 || !AThread->WorkDone())
        return;
    // The trace lists are gathered before EndThread frees what the worker owns.
    AppendThreadTrace(AThread->THLog);
    MoveTraceLog(AThread->DebugLog, MovedTraceList());
    AThread->EndThread();
}

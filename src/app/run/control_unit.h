#pragma once

#include "project/window_messages.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QObject;
class TBaseConnection;
class TBaseProject;
class TLoadThread;
class TOptions;
class TPersistent;
class TProjectListItem;
class TWorkerFactory;
class TickClock;

// The run control: the one registry of the application's worker threads
// (load_thread.h). It creates, starts, lists and stops them; it never calls
// the receivers itself. Every operation runs on the main thread.
//
// Using it:
// - A plain command (a connection test, a list, a schema or query load):
//   Command(action, item, events, applier, caller, connection). The caller
//   is the QObject whose methods the events name (load_thread.h lists each
//   kind's parameters); the applier is handed to the connection and list
//   callbacks as their first argument. Windows that do not own the run
//   control reach it through ControlUnitCommand and ControlUnitValidate.
// - A project run (taSchemaRunProject, taDataRunProject, taGenDataScript):
//   Command(action, item, events, nullptr, caller, project). A run whose
//   connections are not all there is refused: false, the reason in the
//   item's AlertMsg, and no worker started.
// - Stopping: StopThreadforProject (every worker of an item, nothing more
//   handed back), KillThread (one worker, which still reports), and
//   KillAnyThreadForTab; a receiver that goes away calls ForgetCaller first.
//   RestartThread releases a data comparison waiting in its pause.
//
// No wait blocks the main thread: each runs the event loop, so that a
// worker inside a callback can finish, and is bounded. A worker that has
// not ended when the run control is freed is left to the process's end,
// never destroyed while it runs.
class TControlUnit {
public:
    // Factory makes what the workers use (the real classes when nullptr);
    // Clock is handed to the workers (the system's when nullptr).
    explicit TControlUnit(QObject* Owner = nullptr, std::shared_ptr<TWorkerFactory> Factory = nullptr,
        TickClock* Clock = nullptr);
    ~TControlUnit();
    TControlUnit(const TControlUnit&) = delete;
    TControlUnit& operator=(const TControlUnit&) = delete;

    // A plain command; true when a worker was started. taStopData stops the
    // item's running queries instead, when it has any (false).
    bool Command(TCUAction Action, TProjectListItem* ProjectItem, const QList<TEventRec>& Events,
        QObject* Applier, QObject* Caller, TBaseConnection* Connection);
    // A project run of Project (else the item's run project, else its edit
    // project); true when its workers were started.
    bool Command(TCUAction Action, TProjectListItem* ProjectItem, const QList<TEventRec>& Events,
        QObject* Applier, QObject* Caller, TBaseProject* Project);
    // Whether Connection names enough to connect; the reason in ErrMsg.
    static bool Validate(const TBaseConnection* Connection, QString& ErrMsg);

    // The workers, in the order they were created.
    const std::vector<std::unique_ptr<TLoadThread>>& LoadList() const { return FLoadList; }
    // The worker's position in LoadList, or -1.
    int FindThreadIndex(const TLoadThread* AThread) const;
    // The worker whose ThreadID is ThreadID, or nullptr.
    TLoadThread* FindThread(int ThreadID) const;

    bool StopThreadforProject(int ProjectItemID, bool Wait);
    bool KillThread(TLoadThread* AThread, bool Force);
    void KillAnyThreadForTab(const TProjectListItem* AProjectItem);
    // Tells every worker reporting to Caller to hand nothing more back.
    void ForgetCaller(const QObject* Caller);
    // Frees Ptr on a short-lived worker of its own, which frees itself once
    // it has ended (watch it through a QPointer); nullptr for no object.
    TLoadThread* KillRunProject(std::unique_ptr<TPersistent> Ptr);
    void RestartThread();
    // Frees the workers that have ended.
    void CleanUpThreads();
    // Stops every worker, waiting a bounded time for each.
    void GoShutDown();
    // Run when a worker's thread has ended: gathers its trace lists and
    // frees what it owns.
    void WorkerDone(TLoadThread* AThread);

    // A new worker for the command; its position in LoadList, or -2.
    int NewWorker(const TBaseConnection* Connection, TCUAction Action, bool IsTarget, const QList<TEventRec>& Events,
        QObject* Applier, QObject* Caller);
    int NewSideWorker(const TBaseConnection* Connection, TCUAction Action, bool IsTarget,
        const QList<TEventRec>& Events, QObject* Applier, QObject* Caller, int ProjectItemID, const TOptions* Options);
    int NewDualWorker(const TBaseConnection* Connection, const TBaseConnection* TgtConnection, TCUAction Action,
        const QList<TEventRec>& Events, QObject* Applier, QObject* Caller, int ProjectItemID, const TOptions* Options,
        bool IsTarget = false);

    QObject* Owner() const { return FOwner; }
    TLoadThread* LoaderThread() const { return FLoaderThread; }
    // The position of the worker created last; negative when that failed.
    int NewThreadID() const { return FNewThreadID; }
    // The connection of the last plain command (not owned).
    TBaseConnection* Connection() const { return FConnection; }

private:
    bool RunSchemaProject(TProjectListItem& Item, TBaseProject& Project, const QList<TEventRec>& Events,
        QObject* Applier, QObject* Caller);
    bool RunDataProject(TProjectListItem& Item, TBaseProject& Project, const QList<TEventRec>& Events,
        QObject* Applier, QObject* Caller);
    bool RunDataScript(TProjectListItem& Item, TBaseProject& Project, const QList<TEventRec>& Events,
        QObject* Applier, QObject* Caller);
    TLoadThread* Worker(int Position) const;
    // Removes a worker that was made but never started.
    void DropUnstarted(int Position);

    QObject* FOwner;
    std::shared_ptr<TWorkerFactory> FFactory;
    TickClock* FClock;
    std::vector<std::unique_ptr<TLoadThread>> FLoadList;
    TLoadThread* FLoaderThread = nullptr;
    int FNewThreadID = -1;
    TBaseConnection* FConnection = nullptr;
    // Lets a worker's end-of-thread event, queued for the main thread, see
    // whether this run control still exists.
    std::shared_ptr<TControlUnit*> FAlive = std::make_shared<TControlUnit*>(this);
};

// The run control's services for windows that must not depend on it: set
// by the run control while it exists, empty otherwise. Callers test them
// before use and do nothing when they are empty. Main thread only.
using TControlUnitCommand = std::function<bool(TCUAction Action, TProjectListItem* ProjectItem,
    const QList<TEventRec>& Events, QObject* Applier, QObject* Caller, TBaseConnection* Connection)>;
using TControlUnitValidate = std::function<bool(const TBaseConnection* Connection, QString& ErrMsg)>;
extern TControlUnitCommand ControlUnitCommand;
extern TControlUnitValidate ControlUnitValidate;

// The alert left on a project item whose run lacks a connection.
QString MissingConnectionAlert(bool Target);

#pragma once

#include "app/run/row_batch.h"
#include "app/run/started_main_call.h"
#include "core/run_control.h"
#include "datacompare/dc_engine.h"
#include "model/data_rows.h"
#include "project/window_messages.h"
#include "sqltext/model_enums.h"

#include <QList>
#include <QMetaMethod>
#include <QPointer>
#include <QString>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QMetaMethod;
class TBaseConnection;
class TBasePhysicalConnect;
class TDataCompareProject;
class TDataScript;
class TLoad;
class TMapList;
class TOptions;
class TPersistent;
class TSchema;
class TSystemSettings;
class TStringList;
class TWorkerFactory;
class TickClock;

// The worker thread of the run control: it carries out one command on
// private copies of what it was given and then ends. It never touches a
// window: every result, progress text and row goes back through a
// synchronisation call (main_thread_call.h) into a method of the receiver
// (Caller) that it finds by the name its event records give
// (callback_invoke.h). A name that finds nothing is skipped; a receiver that
// is gone is never called.
//
// The receiver's methods, by event kind (declare them Q_INVOKABLE with these
// parameter types; the names are the receiver's own):
//
//   etiConnect        (QObject* Applier, TConnectStatus Status, const QString& Msg)
//   etiDBList, etiServerList, etiServerDefaults
//                     (QObject* Applier, const QString& List, TConnectStatus Status)
//   etiSchemaList, etiLoadSchema, etiLoadDataSchema, etiComplexDepend, etiGenDataScript
//                     (int ProjectItemID, TPersistent* NewItem, TConnectSide Side, TRunStatus Status,
//                      const QString& Msg, TErrorState ErrorState)
//   etiLoadProjectData
//                     (int ProjectItemID, TPersistent* Results, TPersistent* TableMap, TPersistent* NewSchema,
//                      TConnectSide Side, TRunStatus Status, const QString& Msg, TErrorState ErrorState)
//   etiLoadMessage    (int ProjectItemID, TConnectSide Side, TRunStatus Status, const QString& Msg,
//                      int CurPos, int Total)
//   etiLoadDataMsg    (QString& Msg, int CurRec, int TotalRec, TDataStatus& Status, int RowsProcessed,
//                      int ProjectItemID, TBreakTables& Tables)
//   etiLoadData       (void* Data, const QString& ErrorMsg, TDataStatus& Status, int RowsProcessed)
//
// What a final callback receives changes owner only when the call was made
// with rsOK: a schema (etiLoadSchema, etiLoadDataSchema), the result list
// (a TBaseList of TDC_Result), the table map and the target data schema
// (etiLoadProjectData) then belong to the receiver; otherwise the worker
// frees them. The alert list handed with esPassingAlerts, the schema name
// list of etiSchemaList and the notes of etiGenDataScript stay the worker's:
// the receiver reads them during the call. The row or header of an
// etiLoadData call belongs to the receiver of the first record called. A
// select's rows after its first go over in batches: a sole etiLoadData
// record whose receiver also has the batch method (row_batch.h) takes each
// batch in one call, any other receiver row by row.
// The pause of a data comparison hands Tables (the tables with their states)
// with dsBreakList and again with dsBreakInfo; a receiver that answers
// dsExecute has its changes applied to the comparison.
// Whether a worker of this process has probed the Oracle client yet.
bool OraPreLoaded();

class TLoadThread : public QThread {
public:
    // A worker that only frees Object and then itself, on the main thread's
    // event loop (taFreeObject).
    explicit TLoadThread(std::unique_ptr<TPersistent> Object);
    // A worker on private copies of Connection and TgtConnection (either
    // may be nullptr) that makes its live connections, loaders and engines
    // through Factory.
    TLoadThread(const TBaseConnection* Connection, const TBaseConnection* TgtConnection,
        std::shared_ptr<TWorkerFactory> Factory);
    ~TLoadThread() override;
    TLoadThread(const TLoadThread&) = delete;
    TLoadThread& operator=(const TLoadThread&) = delete;

    // What the run control sets before the worker starts; read-only after.
    TCUAction FThread_Action = taTestConnect;
    int FThreadId = 0;   // never reused within the process
    bool FIsTarget = false;
    QPointer<QObject> Caller;   // read on the main thread only
    QObject* Applier = nullptr; // handed on, never touched
    QList<TEventRec> Events;
    int ProjectItemID = -1;
    std::unique_ptr<TOptions> LoadOptions;
    std::unique_ptr<TSystemSettings> SysSettings;
    QString FObjFilter;
    QString FColFilter;
    bool FWantDependAnal = false;
    std::unique_ptr<TDataCompareProject> FDataProject;
    TickClock* Clock = nullptr;   // the system's when nullptr
    // Queued for the main thread once the work and the hand-back are over
    // (the run control's end-of-thread event).
    std::function<void()> OnWorkDone;

    TCUAction Thread_Action() const { return FThread_Action; }
    int ThreadID() const { return FThreadId; }
    bool IsTarget() const { return FIsTarget; }
    TConnectSide Side() const { return FIsTarget ? csiTarget : csiSource; }
    TMapList* MapList() const { return FMapList.get(); }
    // Empties the worker's own list (making it on first use) and copies
    // Value into it.
    void SetMapList(const TMapList* Value);

    // The private copies of the connections; nullptr when not given.
    TBaseConnection* Connection() const { return FConnection.get(); }
    TBaseConnection* TgtConnection() const { return FTgtConnection.get(); }

    // State the main thread may read while the worker runs.
    bool LoadIsAtAnEnd() const { return FLoadIsAtAnEnd.load(); }
    bool WaitingForExt() const { return FWaitingForExt.load(); }
    bool DataLoadActive() const { return FDataLoadActive.load(); }
    bool LoadActive() const { return FLoadActive.load(); }
    // Told to terminate: it hands nothing more back.
    bool Terminated() const { return FTerminated.load(); }
    // The work and the hand-back are over (the thread may still be ending).
    bool WorkDone() const { return FWorkDone.load(std::memory_order_acquire); }
    // The outcome: 0 failure, any other value success.
    int ReturnValue() const { return FReturnValue.load(); }

    // Stops from the main thread. Each sets the flags that the live
    // connections, the loader and the data compare engine poll.
    // StopDataLoad: the running query and comparison (the return value
    // becomes 1); StopLoad: the comparison and the catalog load; Terminate:
    // both, and nothing more is handed back. Each also wakes a paused
    // comparison.
    void StopDataLoad();
    void StopLoad();
    void Terminate();
    // Releases a comparison waiting in its pause.
    void Restart();
    // Frees what the worker owns; harmless twice. Only once the work is done.
    void EndThread();
    // The worker's checkpoints, handed to the trace lists when it is done.
    TTraceLog THLog;
    TTraceLog DebugLog;

    // For the work (the factory's commands), on the worker thread.
    TBasePhysicalConnect* PhysicalConnect() const { return FPhysicalConnect.get(); }
    TBasePhysicalConnect* TgtPhysicalConnect() const { return FTgtPhysicalConnect.get(); }
    TLoad* Load() const { return FLoad.get(); }
    TLoad* SetLoad(std::unique_ptr<TLoad> Value);
    // Frees the loader once its trace list joined the worker's.
    void FreeLoad();
    // Moves the trace lists of the live connections and the loader into the
    // worker's, at most TraceMoveSize entries of each.
    void MoveWorkTraces();
    TBaseDCEngine* DataCompare() const { return FDataCompare.get(); }
    TBaseDCEngine* SetDataCompare(std::unique_ptr<TBaseDCEngine> Value);
    TDataScript* DataScript() const { return FDataScript.get(); }
    void SetDataScript(std::unique_ptr<TDataScript> Value);
    // A schema read without a loader (a snapshot), until it is handed over.
    void SetSchema(std::unique_ptr<TSchema> Value);
    const QString& ErrorMsg() const { return FErrorMsg; }
    void SetErrorMsg(const QString& Value) { FErrorMsg = Value; }
    bool HasError() const { return !FErrorMsg.isEmpty(); }
    TConnectStatus LastConnectStatus = csUnknown;
    QString DatabaseList;
    QString Defaults;
    QString ServerList;
    void SetDataLoadActive(bool Value) { FDataLoadActive = Value; }
    void SetLoadActive(bool Value) { FLoadActive = Value; }
    // The progress event a loader or data script writer takes (mode 1).
    TLoadMessageEvent LoadProgress();
    // The progress event a data compare engine takes (mode 2).
    TLoadDataMsgEvent CompareProgress();
    // Makes the worker the receiver of Connect's row, header and complete
    // events; each becomes one DoData call, a select's rows after its first
    // in batches of one main-thread call each (in order, before any other
    // report).
    void AttachDataRelays(TBasePhysicalConnect& Connect);

    // The three hand-backs, on the worker thread. EventBackToMain hands the
    // final results to every record's method; EventMessage reports progress
    // (Mode 1: a plain text, shown as dsPrint to data receivers; 2: the
    // status passes unchanged) and runs the pause hand-shake when a data
    // receiver answers dsBreak; DoData hands a row, header or notice to the
    // etiLoadData records. Status is a TRunStatus for etiLoadMessage and a
    // TDataStatus for etiLoadDataMsg, and comes back as answered.
    void EventBackToMain();
    void EventMessage(QString& Text, int& Status, int Mode, int CurPos, int Total);
    // Data is a row or a header (or neither); it passes to the receiver.
    struct TDataItem {
        std::unique_ptr<TRowData> Row;
        std::unique_ptr<TRowHeader> Header;
    };
    void DoData(TDataItem Data, TDataStatus& Status, int RowsProcessed);

protected:
    void run() override;

private:
    enum class TCallOutcome { Called, NoMethod, NoReceiver };
    // Calls the record's method with ArgCount arguments on the main thread
    // through Call, unless the receiver is gone, the worker was told to
    // terminate, or the application is closing.
    TCallOutcome CallReceiver(const TEventRec& Record, int ArgCount,
        const std::function<void(QObject* Receiver, const QMetaMethod& Method)>& Call);
    // The receiver's method for a record, looked up by name once per kind
    // of receiver: the rows of a query call the same method one by one.
    // Main thread only.
    QMetaMethod CachedCallback(const QObject* Receiver, const QString& Name, int ArgCount);
    void Execute();
    int RunWork();
    void MakeLiveConnections();
    void FreeLiveConnections();
    void ProbeOracleClient();
    bool GiveUpCallback() const;
    // EventBackToMain's hand-over of one record by kind.
    TCallOutcome HandBack(const TEventRec& Record, TRunStatus Status, const QString& ErrorText);
    TCallOutcome HandBackList(const TEventRec& Record, const QString& List);
    TCallOutcome HandBackSchemaList(const TEventRec& Record, const QString& ErrorText);
    TCallOutcome HandBackLoadSchema(const TEventRec& Record, TRunStatus Status, const QString& ErrorText);
    TCallOutcome HandBackLoadDataSchema(const TEventRec& Record, const QString& ErrorText);
    TCallOutcome HandBackProjectData(const TEventRec& Record, TRunStatus Status, const QString& ErrorText);
    TCallOutcome HandBackDataScript(const TEventRec& Record);
    TCallOutcome HandBackLoadComplete(const TEventRec& Record, TPersistent* Item, TRunStatus Status,
        const QString& ErrorText, TErrorState ErrorState);
    // The pause of a data comparison; the final status.
    int RunPause(const TEventRec& Record, QString& Text, int Status, int CurPos, int Total);
    bool WaitForRestart();
    // A select's row kept for the next batch, which is handed over when it
    // is full or old enough. HandRowBatch hands over what is kept without
    // waiting, so that the worker reads the next batch while the main
    // thread takes this one; AwaitRowBatch waits until the batch handed
    // over is taken (at most one is ever on its way). FlushRowBatch does
    // both: before any other report, so the order holds, and before the
    // worker reads or writes what the main thread's batch call touches.
    void BatchRow(std::unique_ptr<TRowData> Row, int RowsProcessed);
    void HandRowBatch();
    void AwaitRowBatch();
    void FlushRowBatch();
    // On the main thread: the batch to the receivers, whole or row by row.
    void DeliverRowBatch(TRowBatch& Batch);
    TCallOutcome DeliverWholeBatch(TRowBatch& Batch);
    bool StopAsked() const { return FTerminated.load() || FStopAsked.load(); }

    std::shared_ptr<TWorkerFactory> FFactory;
    std::unique_ptr<TPersistent> FObjectToFree;
    std::unique_ptr<TBaseConnection> FConnection;
    std::unique_ptr<TBaseConnection> FTgtConnection;
    std::unique_ptr<TMapList> FMapList;
    std::unique_ptr<TSchema> FSchema;
    std::unique_ptr<TDataScript> FDataScript;
    QString FErrorMsg;
    bool FStop = false;   // a row receiver asked the query to stop
    struct TFoundCallback {
        const QMetaObject* Meta = nullptr;
        QString Name;
        int ArgCount = 0;
        QMetaMethod Method;
    };
    std::vector<TFoundCallback> FFoundCallbacks;
    qint64 FMsgStartTime = 0;
    TRowBatch FRowBatch;
    // The batch on its way to the main thread and its call.
    TRowBatch FRowBatchSent;
    TStartedMainCall FRowBatchCall;
    qint64 FRowBatchStart = 0;
    bool FRowFollowsRow = false;   // the last report was a select's row

    // The live objects, which the stops reach from the main thread: made
    // and freed under the lock on the worker, read under it by the stops.
    mutable std::mutex FLiveLock;
    std::unique_ptr<TBasePhysicalConnect> FPhysicalConnect;
    std::unique_ptr<TBasePhysicalConnect> FTgtPhysicalConnect;
    std::unique_ptr<TLoad> FLoad;
    std::unique_ptr<TBaseDCEngine> FDataCompare;

    // The pause event: auto-reset, also woken by every stop.
    std::mutex FPauseLock;
    std::condition_variable FPauseEvent;
    bool FPauseSignalled = false;
    bool FPaused = false;   // waiting in the pause: only then does Restart count

    std::atomic<bool> FLoadIsAtAnEnd{false};
    std::atomic<bool> FWaitingForExt{false};
    std::atomic<bool> FDataLoadActive{false};
    std::atomic<bool> FLoadActive{false};
    std::atomic<bool> FTerminated{false};
    std::atomic<bool> FStopAsked{false};
    std::atomic<bool> FStopLoadAsked{false};
    std::atomic<bool> FWorkDone{false};
    std::atomic<int> FReturnValue{0};
    bool FEnded = false;
};

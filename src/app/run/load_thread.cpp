/*
 * Runs one command of the run control on a worker thread and hands every result back to receiver
 * methods on the main thread. run either frees a single object or calls Execute, which makes the
 * live connections through the factory, probes the Oracle client once per process, dispatches the
 * command by FThread_Action, flushes pending rows, gathers trace lists, hands back the final
 * results and frees the live objects. Stops, terminate and restart come from the main thread: they
 * set atomic flags, reach the live loader, engine and connections under FLiveLock, and wake the
 * pause under FPauseLock. A select's rows travel in batches, at most one of them on its way to the
 * main thread at a time.
 */
#include "app/run/load_thread.h"

#include "app/run/callback_invoke.h"
#include "app/run/main_thread_call.h"
#include "app/run/worker_factory.h"
#include "core/class_registry.h"
#include "core/persistent.h"
#include "core/sqlqrx_error.h"
#include "datacompare/data_script.h"
#include "datacompare/dc_engine.h"
#include "load/db/tick_clock.h"
#include "load/sqlserver/base_physical_connect.h"
#include "load/sqlserver/load.h"
#include "model/schema.h"
#include "project/connection.h"
#include "project/dc_project.h"
#include "project/map_list.h"
#include "project/options/options.h"
#include "project/system_settings.h"

#include <stdexcept>

namespace {

// Checkpoints of a worker's life in its own trace list.
constexpr int LoadThreadStartCheckpoint = 4101;
constexpr int LoadThreadWorkDoneCheckpoint = 4102;
constexpr int LoadThreadEndCheckpoint = 4104;
constexpr int LoadThreadOraProbeFailedCheckpoint = 4105;

// The Oracle client is probed once per process, by the first Oracle worker.
std::mutex LoadThreadOraProbeLock;
// Read without the lock as a fast path; ProbeOracleClient checks it again under
// LoadThreadOraProbeLock before probing.
std::atomic<bool> LoadThreadOraPreLoaded{false};

// A private copy of a connection, of the same class.
std::unique_ptr<TBaseConnection> CopyLoadThreadConnection(const TBaseConnection* Source)
{
    // A missing side stays missing: the worker then has no connection for it.
    if (!Source)
        return nullptr;
    std::unique_ptr<TPersistent> Made = CreateInstance(Source->ClassName());
    auto* Copy = dynamic_cast<TBaseConnection*>(Made.get());
    // When the registered class is no connection, Made still owns the object and frees it as the
    // exception leaves.
    if (!Copy)
        throw ESqlqrxError(QStringLiteral("The connection class %1 cannot be copied.").arg(Source->ClassName()));
    // Ownership passes from Made to Result only after the cast succeeded, so the object is never
    // owned twice.
    Made.release();
    std::unique_ptr<TBaseConnection> Result(Copy);
    Result->Assign(Source);
    return Result;
}

} // namespace

bool OraPreLoaded()
{
    return LoadThreadOraPreLoaded.load();
}

// A worker with no connections and no factory: run takes its taFreeObject branch only.
TLoadThread::TLoadThread(std::unique_ptr<TPersistent> Object)
    : FThread_Action(taFreeObject)
    , FObjectToFree(std::move(Object))
{
}

// A connection that cannot be copied throws out of the constructor, before the worker exists.
TLoadThread::TLoadThread(const TBaseConnection* Connection, const TBaseConnection* TgtConnection,
    std::shared_ptr<TWorkerFactory> Factory)
    : FFactory(std::move(Factory))
    , FConnection(CopyLoadThreadConnection(Connection))
    , FTgtConnection(CopyLoadThreadConnection(TgtConnection))
{
    // Without a given factory the worker makes the plain one.
    if (!FFactory)
        FFactory = std::make_shared<TWorkerFactory>();
    SysSettings = std::make_unique<TSystemSettings>();
}

// Waits first, so EndThread below runs on a stopped thread and passes its running check.
TLoadThread::~TLoadThread()
{
    // The run control frees only workers whose work is done; the rest of
    // their thread's end takes no time.
    if (isRunning())
        wait();
    EndThread();
}

// The list is made once and reused; a nullptr Value copies nothing into it.
void TLoadThread::SetMapList(const TMapList* Value)
{
    if (!FMapList)
        FMapList = std::make_unique<TMapList>();
    FMapList->SetActive(false);
    if (Value)
        FMapList->Assign(Value);
}

TLoad* TLoadThread::SetLoad(std::unique_ptr<TLoad> Value)
{
    // The lock makes a stop from the main thread see either the old loader or the new one.
    const std::lock_guard lock(FLiveLock);
    FLoad = std::move(Value);
    // A stop asked before the loader existed still reaches it here; without this the new loader
    // would run on regardless.
    if (FLoad && (FStopLoadAsked || FTerminated))
        FLoad->SetStopLoad(true);
    return FLoad.get();
}

TBaseDCEngine* TLoadThread::SetDataCompare(std::unique_ptr<TBaseDCEngine> Value)
{
    const std::lock_guard lock(FLiveLock);
    FDataCompare = std::move(Value);
    if (FDataCompare) {
        // The engine's progress goes through EventMessage in mode 2, so its status answer comes
        // back to it.
        FDataCompare->OnProcess = CompareProgress();
        if (StopAsked() || FStopLoadAsked)
            FDataCompare->SetStopCompare(true);
    }
    return FDataCompare.get();
}

void TLoadThread::FreeLoad()
{
    // The loader leaves the shared slot under the lock but is freed outside it, after its trace
    // list joined the worker's, so a stop is not held up by its destruction.
    std::unique_ptr<TLoad> Freed;
    {
        const std::lock_guard lock(FLiveLock);
        Freed = std::move(FLoad);
    }
    if (Freed)
        MoveTraceLog(Freed->THLog, THLog);
}

void TLoadThread::MoveWorkTraces()
{
    // Only this thread writes these lists; the lock keeps the objects alive.
    const std::lock_guard lock(FLiveLock);
    // Either side may have no live connection.
    for (TBasePhysicalConnect* Connect : {FPhysicalConnect.get(), FTgtPhysicalConnect.get()}) {
        if (Connect)
            MoveTraceLog(Connect->THLog, THLog);
    }
    if (FLoad)
        MoveTraceLog(FLoad->THLog, THLog);
}

void TLoadThread::SetDataScript(std::unique_ptr<TDataScript> Value)
{
    FDataScript = std::move(Value);
}

void TLoadThread::SetSchema(std::unique_ptr<TSchema> Value)
{
    FSchema = std::move(Value);
}

void TLoadThread::StopDataLoad()
{
    // Set before the lock, so that MakeLiveConnections, publishing under the same lock, stops a
    // connection made after this call.
    FStopAsked = true;
    {
        const std::lock_guard lock(FLiveLock);
        if (FPhysicalConnect) {
            FPhysicalConnect->SetStopDataLoad(true);
            if (FDataCompare)
                FDataCompare->SetStopCompare(true);
        }
    }
    // Notifying under FPauseLock keeps a WaitForRestart that is about to sleep from missing the
    // wake.
    const std::lock_guard pause(FPauseLock);
    FPauseEvent.notify_all();
}

void TLoadThread::StopLoad()
{
    FStopLoadAsked = true;
    {
        const std::lock_guard lock(FLiveLock);
        if (FDataCompare)
            FDataCompare->SetStopCompare(true);
        if (FLoad)
            FLoad->SetStopLoad(true);
    }
    const std::lock_guard pause(FPauseLock);
    FPauseEvent.notify_all();
}

void TLoadThread::Terminate()
{
    FTerminated = true;
    // Besides the worker's own flag, Qt's interruption request is set for code that polls it.
    requestInterruption();
    const std::lock_guard pause(FPauseLock);
    FPauseEvent.notify_all();
}

void TLoadThread::Restart()
{
    const std::lock_guard pause(FPauseLock);
    // A restart outside the pause is dropped, and RunPause clears any signal left from before.
    if (FPaused) {
        FPauseSignalled = true;
        FPauseEvent.notify_all();
    }
}

bool TLoadThread::WaitForRestart()
{
    std::unique_lock pause(FPauseLock);
    // Sleeps until a restart or any stop; the predicate also covers a wake that came before the
    // wait.
    FPauseEvent.wait(pause, [this] { return FPauseSignalled || StopAsked() || FStopLoadAsked; });
    // A restart that arrives together with a stop counts as a stop.
    const bool Restarted = FPauseSignalled && !StopAsked() && !FStopLoadAsked;
    // Both flags reset, so the next pause waits afresh, as an auto-reset event would.
    FPauseSignalled = false;
    FPaused = false;
    return Restarted;
}

void TLoadThread::EndThread()
{
    // A running worker keeps what it owns until its work is done; afterwards a second call finds
    // everything already empty.
    if (isRunning() && !WorkDone())
        return;
    FreeLiveConnections();
    // The data script is detached from its project before either is freed.
    if (FDataScript)
        FDataScript->Project = nullptr;
    FDataScript.reset();
    FDataProject.reset();
    FSchema.reset();
    LoadOptions.reset();
    SysSettings.reset();
    FMapList.reset();
    FConnection.reset();
    FTgtConnection.reset();
    FObjectToFree.reset();
}

void TLoadThread::run()
{
    if (FThread_Action == taFreeObject) {
        // The object is freed on the worker thread; the worker itself is deleted on the main
        // thread, which first waits for run to return.
        FObjectToFree.reset();
        FWorkDone.store(true, std::memory_order_release);
        TLoadThread* Self = this;
        PostToMainThread([Self] {
            Self->wait();
            delete Self;
        });
        return;
    }
    Execute();
    LogCheckpoint(THLog, LoadThreadEndCheckpoint);
    // Taken first: once the work is marked done, the main thread may free
    // this worker at any moment.
    std::function<void()> Done = std::move(OnWorkDone);
    // The release store pairs with WorkDone's acquire load, so the main thread sees every result
    // written before it.
    FWorkDone.store(true, std::memory_order_release);
    if (Done)
        PostToMainThread(std::move(Done));
}

void TLoadThread::Execute()
{
    LogCheckpoint(THLog, LoadThreadStartCheckpoint);
    FMsgStartTime = 0;
    // Only std::runtime_error and its subclasses become a failure here, with their text as the
    // error message.
    try {
        MakeLiveConnections();
        ProbeOracleClient();
        FReturnValue = RunWork();
    } catch (const std::runtime_error& E) {
        // Rows still on their way read the message: it is set after them.
        FlushRowBatch();
        FErrorMsg = QString::fromUtf8(E.what());
        FReturnValue = 0;
    }
    // Rows of a run that ended without its complete report.
    FlushRowBatch();
    // Every command's end, whichever way it went.
    MoveWorkTraces();
    LogCheckpoint(THLog, LoadThreadWorkDoneCheckpoint);
    // A data query gets no final hand-back, and a terminated worker hands nothing back.
    if (FThread_Action != taLoadData && !Terminated())
        EventBackToMain();
    // The live objects go on the worker thread at the end of the work; EndThread later frees the
    // rest.
    FreeLiveConnections();
}

int TLoadThread::RunWork()
{
    TWorkerFactory& Work = *FFactory;
    // An action without a command here returns 0, a failure.
    switch (FThread_Action) {
    case taTestConnect:
        return Work.Connect(*this);
    case taLoadDatabases:
        return Work.LoadDatabaseList(*this);
    case taLoadServers:
        return Work.LoadServerList(*this);
    case taLoadSchemaNames:
        return Work.LoadSchemaNames(*this);
    case taDataRunProject:
        return Work.RunDataCompare(*this);
    case taLoadSchema:
        return Work.LoadSchema(*this);
    case taLoadData:
        return Work.RunDataQuery(*this);
    case taServerDefaults:
        return Work.LoadServerDefaults(*this);
    case taLoadDataSchema:
        return Work.LoadDataSchema(*this);
    case taGenDataScript:
        return Work.GenerateDataScript(*this);
    default:
        return 0;
    }
}

void TLoadThread::MakeLiveConnections()
{
    std::unique_ptr<TBasePhysicalConnect> Source;
    std::unique_ptr<TBasePhysicalConnect> Target;
    // The live connections are made outside the lock and only published under it, so a stop does
    // not wait for a slow creation.
    if (FConnection)
        Source = FFactory->CreatePhysicalConnect(*FConnection);
    if (FTgtConnection)
        Target = FFactory->CreatePhysicalConnect(*FTgtConnection);
    const std::lock_guard lock(FLiveLock);
    for (auto* Made : {&Source, &Target}) {
        if (!*Made)
            continue;
        (*Made)->SetInThread(this);
        (*Made)->THLog = THLog;
        // A stop asked before publishing reaches the new connection here.
        if (FStopAsked || FTerminated)
            (*Made)->SetStopDataLoad(true);
    }
    FPhysicalConnect = std::move(Source);
    FTgtPhysicalConnect = std::move(Target);
}

void TLoadThread::FreeLiveConnections()
{
    // The loader and the engine read through the connections: they go first.
    std::unique_ptr<TLoad> Loader;
    std::unique_ptr<TBaseDCEngine> Engine;
    std::unique_ptr<TBasePhysicalConnect> Source;
    std::unique_ptr<TBasePhysicalConnect> Target;
    {
        const std::lock_guard lock(FLiveLock);
        Loader = std::move(FLoad);
        Engine = std::move(FDataCompare);
        Source = std::move(FPhysicalConnect);
        Target = std::move(FTgtPhysicalConnect);
    }
    // Loader and engine are freed explicitly first; Target and then Source go at the end of the
    // scope, in reverse order of declaration.
    Loader.reset();
    Engine.reset();
}

void TLoadThread::ProbeOracleClient()
{
    const TBaseConnection* Oracle = nullptr;
    // When both sides are Oracle, the target's connection is the one probed.
    for (const TBaseConnection* Side : {FConnection.get(), FTgtConnection.get()}) {
        if (Side && Side->ConnectType() == TConnectType::ctOracle)
            Oracle = Side;
    }
    if (!Oracle || LoadThreadOraPreLoaded)
        return;
    // Workers that find the flag clear queue here; the first one probes and the rest see its
    // result on the second check.
    const std::lock_guard lock(LoadThreadOraProbeLock);
    if (LoadThreadOraPreLoaded)
        return;
    // A failed probe leaves the flag clear, so that the next worker tries.
    try {
        FFactory->ProbeOracleClient(*Oracle);
        LoadThreadOraPreLoaded = true;
    } catch (const std::runtime_error&) {
        LogCheckpoint(THLog, LoadThreadOraProbeFailedCheckpoint);
    }
}

bool TLoadThread::GiveUpCallback() const
{
    return FTerminated.load() || AppClosing.load();
}

TLoadThread::TCallOutcome TLoadThread::CallReceiver(const TEventRec& Record, int ArgCount,
    const std::function<void(QObject* Receiver, const QMetaMethod& Method)>& Call)
{
    TCallOutcome Outcome = TCallOutcome::NoReceiver;
    // Outcome is written by the main-thread lambda; if the call is given up before that lambda
    // runs, it stays NoReceiver.
    CallOnMainThread(
        [&] {
            QObject* Receiver = Caller.data();
            // A gone receiver, termination and application close all report NoReceiver, which
            // makes EventMessage and DoData stop at once.
            if (!Receiver || FTerminated.load() || AppClosing.load())
                return;
            // The argument count is part of the lookup, so one name with a different count is a
            // different method.
            const QMetaMethod Method = CachedCallback(Receiver, Record.EventName, ArgCount);
            if (!Method.isValid()) {
                Outcome = TCallOutcome::NoMethod;
                return;
            }
            Outcome = TCallOutcome::Called;
            try {
                Call(Receiver, Method);
            } catch (const std::runtime_error& E) {
                // A failing receiver ends its own call only.
                ReportException(QStringLiteral("A background task could not hand its result to %1.")
                                    .arg(Record.EventName),
                    E);
            }
        },
        [this] { return GiveUpCallback(); });
    return Outcome;
}

// Linear search over the cache, which is only touched on the main thread and so needs no lock.
QMetaMethod TLoadThread::CachedCallback(const QObject* Receiver, const QString& Name, int ArgCount)
{
    const QMetaObject* meta = Receiver->metaObject();
    for (const TFoundCallback& found : FFoundCallbacks) {
        if (found.Meta == meta && found.ArgCount == ArgCount && found.Name == Name)
            return found.Method;
    }
    const QMetaMethod method = FindCallback(Receiver, Name.toUtf8(), ArgCount);
    // A method that was not found is cached too, so an absent callback is not searched again for
    // each row.
    FFoundCallbacks.push_back({meta, Name, ArgCount, method});
    return method;
}

TLoadMessageEvent TLoadThread::LoadProgress()
{
    // The loader's status goes in, but the receiver's answer is not passed back to the loader.
    return [this](const QString& Msg, int CurRec, int TotalRec, TRunStatus Status) {
        QString Text = Msg;
        int Answer = int(Status);
        EventMessage(Text, Answer, 1, CurRec, TotalRec);
    };
}

TLoadDataMsgEvent TLoadThread::CompareProgress()
{
    return [this](QString& Msg, int CurRec, int TotalRec, TDataStatus& Status, int, int) {
        int Answer = int(Status);
        EventMessage(Msg, Answer, 2, CurRec, TotalRec);
        // The receiver's answer, for example dsBreak or a stop, returns to the compare engine.
        Status = TDataStatus(Answer);
    };
}

void TLoadThread::EventMessage(QString& Text, int& Status, int Mode, int CurPos, int Total)
{
    if (Terminated())
        return;
    // Records are handled in order; one whose receiver is gone ends the whole message.
    for (const TEventRec& Record : Events) {
        if (Terminated())
            return;
        TCallOutcome Outcome = TCallOutcome::NoMethod;
        if (Record.EventType == etiLoadMessage) {
            Outcome = CallReceiver(Record, 6, [&](QObject* Receiver, const QMetaMethod& Method) {
                // The arguments are copies, so a receiver cannot change the worker's values
                // through the pointers.
                int Id = ProjectItemID;
                TConnectSide OnSide = Side();
                TRunStatus RunStatus = TRunStatus(Status);
                QString Msg = Text;
                int Pos = CurPos;
                int Count = Total;
                InvokeCallback(Receiver, Method, {&Id, &OnSide, &RunStatus, &Msg, &Pos, &Count});
            });
        } else if (Record.EventType == etiLoadDataMsg) {
            FMsgStartTime = (Clock ? *Clock : DefaultTickClock()).Ticks();
            // A mode 1 text reaches data receivers as dsPrint whatever its status.
            TDataStatus DataStatus = Mode == 1 ? dsPrint : TDataStatus(Status);
            TBreakTables NoTables;
            Outcome = CallReceiver(Record, 7, [&](QObject* Receiver, const QMetaMethod& Method) {
                int Pos = CurPos;
                int Count = Total;
                int Rows = 0;
                int Id = ProjectItemID;
                InvokeCallback(Receiver, Method, {&Text, &Pos, &Count, &DataStatus, &Rows, &Id, &NoTables});
            });
            // Only a called receiver's dsBreak, with a comparison running, starts the pause;
            // otherwise its answer is passed on as it is.
            if (Outcome == TCallOutcome::Called && DataStatus == dsBreak && FDataCompare)
                DataStatus = TDataStatus(RunPause(Record, Text, DataStatus, CurPos, Total));
            Status = int(DataStatus);
        }
        if (Outcome == TCallOutcome::NoReceiver)
            return;
    }
}

// The pause hands the active table list with dsBreakList, waits for a restart or a stop, then
// hands the list again with dsBreakInfo, and applies the receiver's edits when it answers
// dsExecute.
int TLoadThread::RunPause(const TEventRec& Record, QString& Text, int Status, int CurPos, int Total)
{
    {
        // A restart asked while the receiver still shows the list counts.
        const std::lock_guard pause(FPauseLock);
        FPaused = true;
        FPauseSignalled = false;
    }
    TBreakTables Tables = FDataCompare->ActiveTableList();
    TDataStatus DataStatus = dsBreakList;
    const auto Ask = [&] {
        return CallReceiver(Record, 7, [&](QObject* Receiver, const QMetaMethod& Method) {
            int Pos = CurPos;
            int Count = Total;
            int Rows = 0;
            int Id = ProjectItemID;
            InvokeCallback(Receiver, Method, {&Text, &Pos, &Count, &DataStatus, &Rows, &Id, &Tables});
        });
    };
    // A first call that reached no method leaves the pause with the status it came with.
    if (Ask() != TCallOutcome::Called) {
        const std::lock_guard pause(FPauseLock);
        FPaused = false;
        return Status;
    }
    // A stop during the pause ends the comparison with dsPleaseStop.
    if (!WaitForRestart())
        return dsPleaseStop;
    DataStatus = dsBreakInfo;
    if (Ask() != TCallOutcome::Called)
        return dsBreakInfo;
    if (DataStatus == dsExecute)
        FDataCompare->UpdateTables(Tables);
    return DataStatus;
}

void TLoadThread::DoData(TDataItem Data, TDataStatus& Status, int RowsProcessed)
{
    if (Terminated())
        return;
    // For these notices the first column's text of the row becomes the error text handed to the
    // receivers.
    const bool Notice = Status == dsError || Status == dsExecute || Status == dsPrint;
    if (Notice && Data.Row && !Data.Row->ColData.empty())
        FErrorMsg = Data.Row->ColData.front().Text;
    if (Status == dsStopped) {
        if (Data.Row && !Data.Row->ColData.empty())
            FErrorMsg = Data.Row->ColData.front().Text;
        // A stopped report keeps its text in FErrorMsg but drops its row or header, which the
        // receivers then get as a null pointer.
        Data = {};
    }
    // The row wins when both are present; neither gives a null pointer.
    void* Pointer = Data.Row ? static_cast<void*>(Data.Row.get()) : static_cast<void*>(Data.Header.get());
    for (const TEventRec& Record : Events) {
        if (Terminated())
            return;
        if (Record.EventType != etiLoadData)
            continue;
        const TCallOutcome Outcome = CallReceiver(Record, 4, [&](QObject* Receiver, const QMetaMethod& Method) {
            QString Error = FErrorMsg;
            int Rows = RowsProcessed;
            InvokeCallback(Receiver, Method, {&Pointer, &Error, &Status, &Rows});
        });
        if (Outcome == TCallOutcome::NoReceiver)
            return;
        if (Outcome != TCallOutcome::Called)
            continue;
        // The first receiver called owns the data.
        (void)Data.Row.release();
        (void)Data.Header.release();
        // Any receiver's dsPleaseStop stops the query; afterwards each later record's call asks
        // the stop again.
        if (Status == dsPleaseStop)
            FStop = true;
        if (FStop)
            StopDataLoad();
    }
}

void TLoadThread::AttachDataRelays(TBasePhysicalConnect& Connect)
{
    TBasePhysicalConnect* Source = &Connect;
    // Quiet once the connection was told to stop or its data load failed.
    const auto Quiet = [Source] { return Source->GetStopDataLoad() || Source->DataLoadFailed(); };
    Connect.OnDataLoad = [this, Quiet](QObject*, PRowData Row, int RowsProcessed, TDataStatus& Status) {
        // The row is owned at once, so each early return frees it.
        std::unique_ptr<TRowData> Owned(Row);
        // A select's rows after its first wait for their batch: the
        // connection reads no answer from a row (a stop reaches it through
        // its stop flag). The first row after any other report goes over at
        // once, so a result shows as soon as it starts.
        if (Status == dsRow && FRowFollowsRow) {
            if (!Quiet())
                BatchRow(std::move(Owned), RowsProcessed);
            return;
        }
        // The rows on their way go first: a stop answered to one of them
        // silences this report.
        FlushRowBatch();
        // A failure reaches the receiver even after a stop.
        if (Status != dsError && Quiet())
            return;
        // Marks a row so that the next row of the same select goes into a batch.
        FRowFollowsRow = Status == dsRow;
        DoData({std::move(Owned), nullptr}, Status, RowsProcessed);
    };
    Connect.OnDataHeader = [this, Quiet](QObject*, PHeaderData Header, TDataStatus& Status) {
        std::unique_ptr<TRowHeader> Owned(Header);
        FlushRowBatch();
        FRowFollowsRow = false;
        if (Quiet())
            return;
        // The receivers always see a header as dsHeader, whatever status the connection passed.
        Status = dsHeader;
        DoData({nullptr, std::move(Owned)}, Status, 0);
    };
    Connect.OnDataComplete = [this, Quiet](QObject*, int RowsProcessed, TDataStatus& Status, void*) {
        FlushRowBatch();
        FRowFollowsRow = false;
        // The end of a stopped or failed load is reported as dsStopped, any other as dsDone.
        Status = Quiet() ? dsStopped : dsDone;
        DoData({}, Status, RowsProcessed);
    };
}

void TLoadThread::BatchRow(std::unique_ptr<TRowData> Row, int RowsProcessed)
{
    // The batch's age counts from its first row and is checked only when a row arrives: a lone old
    // row waits for the next row or a flush.
    const qint64 Now = (Clock ? *Clock : DefaultTickClock()).Ticks();
    if (FRowBatch.empty())
        FRowBatchStart = Now;
    // The row's contents move into the batch; the emptied TRowData is freed with Row.
    FRowBatch.push_back({std::move(*Row), RowsProcessed});
    if (FRowBatch.size() >= RowBatchMaxRows || Now - FRowBatchStart >= RowBatchMaxAgeMs)
        HandRowBatch();
}

void TLoadThread::HandRowBatch()
{
    if (FRowBatch.empty())
        return;
    // Waiting first keeps one batch on its way at most and frees FRowBatchSent for reuse.
    AwaitRowBatch();
    // The emptied vector of the last batch keeps its room for the next.
    FRowBatchSent.swap(FRowBatch);
    FRowBatch.reserve(RowBatchMaxRows);
    // A terminated worker drops the rows instead of handing them over.
    if (Terminated()) {
        FRowBatchSent.clear();
        return;
    }
    // Starts the main-thread call without waiting; the worker leaves FRowBatchSent alone until
    // AwaitRowBatch.
    FRowBatchCall = TStartedMainCall::Start([this] { DeliverRowBatch(FRowBatchSent); });
}

void TLoadThread::AwaitRowBatch()
{
    if (FRowBatchCall.Pending())
        (void)FRowBatchCall.Wait([this] { return GiveUpCallback(); });
    // The rows no receiver took, or all of a batch given up.
    FRowBatchSent.clear();
}

void TLoadThread::FlushRowBatch()
{
    // Hands over what is kept and waits, so no batch is on its way afterwards.
    HandRowBatch();
    AwaitRowBatch();
}

void TLoadThread::DeliverRowBatch(TRowBatch& Batch)
{
    // Rows go one by one only when no whole-batch method answered; a called or gone receiver ends
    // here.
    if (FStop || Terminated() || DeliverWholeBatch(Batch) != TCallOutcome::NoMethod)
        return;
    // Each row goes through DoData as it would alone, in order, and a
    // receiver's stop answer ends the batch there, as it ends the select.
    for (TBatchedRow& Item : Batch) {
        if (FStop || Terminated())
            return;
        TDataStatus Status = dsRow;
        // Each row gets a fresh TRowData so that DoData can pass ownership as for a single row.
        DoData({std::make_unique<TRowData>(std::move(Item.Row)), nullptr}, Status, Item.RowsProcessed);
    }
}

TLoadThread::TCallOutcome TLoadThread::DeliverWholeBatch(TRowBatch& Batch)
{
    // Rows go whole only to a sole receiver: with several, each row would
    // have to reach all of them, as DoData hands it.
    const TEventRec* RowRecord = nullptr;
    // Zero or several etiLoadData records give NoMethod, which sends the rows one by one.
    for (const TEventRec& Record : Events) {
        if (Record.EventType != etiLoadData)
            continue;
        if (RowRecord)
            return TCallOutcome::NoMethod;
        RowRecord = &Record;
    }
    if (!RowRecord)
        return TCallOutcome::NoMethod;
    TEventRec BatchRecord = *RowRecord;
    // The batch method has the record's name followed by RowBatchCallbackSuffix and takes the
    // batch and a status.
    BatchRecord.EventName += QLatin1String(RowBatchCallbackSuffix);
    TDataStatus Status = dsRow;
    const TCallOutcome Outcome = CallReceiver(BatchRecord, 2, [&](QObject* Receiver, const QMetaMethod& Method) {
        void* Rows = &Batch;
        InvokeCallback(Receiver, Method, {&Rows, &Status});
    });
    // A stop answer ends the select as DoData's would.
    if (Outcome == TCallOutcome::Called && Status == dsPleaseStop) {
        FStop = true;
        StopDataLoad();
    }
    return Outcome;
}

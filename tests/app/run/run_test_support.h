#pragma once

#include "app/run/control_unit.h"
#include "app/run/load_thread.h"
#include "app/run/worker_factory.h"
#include "datacompare/dc_engine.h"
#include "load/db/tick_clock.h"
#include "load/sqlserver/base_physical_connect.h"
#include "project/window_messages.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class TPersistent;

namespace run_test {

// Runs the main thread's event loop until Done answers true or a generous
// bound passes; answers Done's last answer. The bound only keeps a broken
// test from hanging.
bool ProcessUntil(const std::function<bool()>& Done, int Milliseconds = 20000);

// Waits (running the event loop) until the worker's work and hand-back
// are over.
bool WaitForWorker(const TLoadThread* Worker);

// A gate a fake command waits at until the test opens it.
class TGate {
public:
    void Open();
    // Waits until opened or the worker was told to terminate.
    void Wait(const TLoadThread& Worker);

private:
    std::mutex FLock;
    std::condition_variable FOpened;
    bool FOpen = false;
};

// A live connection that opens nothing.
class TFakeConnect : public TBasePhysicalConnect {
public:
    bool OpenConnection(TBaseConnection*) override { return true; }
    bool CloseConnection() override { return true; }
};

// Every command runs Work (on the worker thread); the live connections are
// fakes, and the Oracle probe only counts.
class TFakeFactory : public TWorkerFactory {
public:
    std::function<int(TLoadThread&)> Work;
    std::atomic<int> Commands{0};
    std::atomic<int> OracleProbes{0};
    std::atomic<bool> ProbedOnMainThread{false};

    std::unique_ptr<TBasePhysicalConnect> CreatePhysicalConnect(const TBaseConnection&) override
    {
        return std::make_unique<TFakeConnect>();
    }
    bool ProbeOracleClient(const TBaseConnection&) override;
    int Connect(TLoadThread& Worker) override { return Run(Worker); }
    int LoadDatabaseList(TLoadThread& Worker) override { return Run(Worker); }
    int LoadServerList(TLoadThread& Worker) override { return Run(Worker); }
    int LoadSchemaNames(TLoadThread& Worker) override { return Run(Worker); }
    int RunDataCompare(TLoadThread& Worker) override { return Run(Worker); }
    int LoadSchema(TLoadThread& Worker) override { return Run(Worker); }
    int RunDataQuery(TLoadThread& Worker) override { return Run(Worker); }
    int LoadServerDefaults(TLoadThread& Worker) override { return Run(Worker); }
    int LoadDataSchema(TLoadThread& Worker) override { return Run(Worker); }
    int GenerateDataScript(TLoadThread& Worker) override { return Run(Worker); }

private:
    int Run(TLoadThread& Worker);
};

// A receiver with one method of each callback kind. Each call is recorded
// as its method name and its arguments as texts, in order. A schema handed
// over with rsOK (not as passing alerts) and the lists of a project data
// result with rsOK it takes; everything else stays the worker's.
class TRecordingReceiver : public QObject {
    Q_OBJECT

public:
    struct TCall {
        QString Method;
        QStringList Args;
    };
    std::vector<TCall> Calls;
    std::vector<std::unique_ptr<TPersistent>> Taken;
    // Counts every call, also after the receiver is gone.
    std::shared_ptr<std::atomic<int>> CallCount = std::make_shared<std::atomic<int>>(0);
    // Answers of the progress and row callbacks.
    std::function<void(QString& Msg, TDataStatus& Status, TBreakTables& Tables)> AnswerDataMsg;
    std::function<void(TDataStatus& Status)> AnswerData;
    std::function<void()> DuringLoadComplete;
    std::function<void()> DuringLoadMessage;

    Q_INVOKABLE void OnConnect(QObject* Applier, TConnectStatus Status, const QString& Msg);
    Q_INVOKABLE void OnList(QObject* Applier, const QString& List, TConnectStatus Status);
    Q_INVOKABLE void OnLoadComplete(int ProjectItemID, TPersistent* NewItem, TConnectSide Side, TRunStatus Status,
        const QString& Msg, TErrorState ErrorState);
    Q_INVOKABLE void OnProjectData(int ProjectItemID, TPersistent* Results, TPersistent* TableMap,
        TPersistent* NewSchema, TConnectSide Side, TRunStatus Status, const QString& Msg, TErrorState ErrorState);
    Q_INVOKABLE void OnLoadMessage(int ProjectItemID, TConnectSide Side, TRunStatus Status, const QString& Msg,
        int CurPos, int Total);
    Q_INVOKABLE void OnDataMsg(QString& Msg, int CurRec, int TotalRec, TDataStatus& Status, int RowsProcessed,
        int ProjectItemID, TBreakTables& Tables);
    Q_INVOKABLE void OnData(void* Data, const QString& ErrorMsg, TDataStatus& Status, int RowsProcessed);

    // The calls of one method.
    std::vector<TCall> CallsOf(const QString& Method) const;

private:
    void Record(const char* Method, QStringList Args);
};

// A recording receiver that also takes a select's rows a batch at a time:
// each row of a batch is recorded as OnData records a row, and each batch's
// size is kept. DuringBatch, when set, runs inside each batch call.
class TBatchRecordingReceiver : public TRecordingReceiver {
    Q_OBJECT

public:
    std::vector<size_t> BatchSizes;
    std::function<void()> DuringBatch;

    Q_INVOKABLE void OnDataBatch(void* Rows, TDataStatus& Status);
};

// The class name of an object handed to a callback, or "null".
QString DescribeItem(const TPersistent* Item);

} // namespace run_test

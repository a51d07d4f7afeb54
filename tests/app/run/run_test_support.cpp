/*
 * Helpers for run control tests. Waits that keep the main thread's event loop turning let
 * callbacks queued by workers run while a test waits. A gate lets a fake command on a worker
 * thread block until the test opens it or the worker is told to terminate. A fake worker factory
 * counts commands and routes every command to one test-set function. Receivers turn each callback
 * into a recorded method name with text arguments, and keep the objects they take ownership of in
 * Taken.
 */
#include "run_test_support.h"

#include "app/run/main_thread_call.h"
#include "core/persistent.h"
#include "model/data_rows.h"
#include "model/schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <chrono>

namespace run_test {

bool ProcessUntil(const std::function<bool()>& Done, int Milliseconds)
{
    QElapsedTimer Timer;
    Timer.start();
    // Done is checked before every short wait; with the default bound, the loop gives up after
    // 20000 ms.
    while (!Done() && Timer.elapsed() < Milliseconds) {
        // Sleeps in the event loop until an event comes or a short while
        // passes, so that the worker's calls run as they arrive.
        QEventLoop Loop;
        // The timer belongs to this loop, so each pass ends after 5 ms at most if no event comes.
        QTimer::singleShot(5, &Loop, &QEventLoop::quit);
        Loop.exec();
    }
    // Asks once more, so a condition met during the last pass still counts.
    return Done();
}

bool WaitForWorker(const TLoadThread* Worker)
{
    // Worker must be non-null; its finished flag is polled on every pass of the loop.
    return ProcessUntil([Worker] { return Worker->WorkDone(); });
}

void TGate::Open()
{
    // Setting the flag under the lock means a waiter between its check and its wait cannot miss
    // the wake-up.
    const std::lock_guard Lock(FLock);
    // The gate stays open, so later waits return at once.
    FOpen = true;
    FOpened.notify_all();
}

void TGate::Wait(const TLoadThread& Worker)
{
    std::unique_lock Lock(FLock);
    // The worker's terminate flag is polled: nothing signals this gate then.
    while (!FOpen && !Worker.Terminated())
        FOpened.wait_for(Lock, std::chrono::milliseconds(5));
}

bool TFakeFactory::ProbeOracleClient(const TBaseConnection&)
{
    // Counts probes and notes whether any probe ran on the main thread; it always reports the
    // client as present.
    ++OracleProbes;
    if (OnMainThread())
        ProbedOnMainThread = true;
    return true;
}

int TFakeFactory::Run(TLoadThread& Worker)
{
    ++Commands;
    // With no Work set, each command returns 1.
    return Work ? Work(Worker) : 1;
}

QString DescribeItem(const TPersistent* Item)
{
    return Item ? Item->ClassName() : QStringLiteral("null");
}

namespace {

QString ObjectText(const QObject* Object)
{
    // The applier's object name, or "null" when none was given.
    return Object ? Object->objectName() : QStringLiteral("null");
}

} // namespace

void TRecordingReceiver::Record(const char* Method, QStringList Args)
{
    // Counted through the shared pointer, so a copy held elsewhere still sees the count after the
    // receiver is destroyed.
    ++*CallCount;
    Calls.push_back(TCall{QString::fromLatin1(Method), std::move(Args)});
}

// Copies of the matching calls, in recorded order; empty when the method was never called.
std::vector<TRecordingReceiver::TCall> TRecordingReceiver::CallsOf(const QString& Method) const
{
    std::vector<TCall> Found;
    for (const TCall& Call : Calls) {
        if (Call.Method == Method)
            Found.push_back(Call);
    }
    return Found;
}

void TRecordingReceiver::OnConnect(QObject* Applier, TConnectStatus Status, const QString& Msg)
{
    Record("OnConnect", {ObjectText(Applier), QString::number(Status), Msg});
}

void TRecordingReceiver::OnList(QObject* Applier, const QString& List, TConnectStatus Status)
{
    Record("OnList", {ObjectText(Applier), List, QString::number(Status)});
}

void TRecordingReceiver::OnLoadComplete(int ProjectItemID, TPersistent* NewItem, TConnectSide Side,
    TRunStatus Status, const QString& Msg, TErrorState ErrorState)
{
    Record("OnLoadComplete", {QString::number(ProjectItemID), DescribeItem(NewItem), QString::number(Side),
                                 QString::number(Status), Msg, QString::number(int(ErrorState))});
    // The hook runs after recording, so it already sees this call in Calls.
    if (DuringLoadComplete)
        DuringLoadComplete();
    // Of what this kind hands over, only a schema changes owner.
    if (dynamic_cast<TSchema*>(NewItem) && Status == rsOK && ErrorState != esPassingAlerts)
        Taken.emplace_back(NewItem);
}

void TRecordingReceiver::OnProjectData(int ProjectItemID, TPersistent* Results, TPersistent* TableMap,
    TPersistent* NewSchema, TConnectSide Side, TRunStatus Status, const QString& Msg, TErrorState ErrorState)
{
    Record("OnProjectData", {QString::number(ProjectItemID), DescribeItem(Results), DescribeItem(TableMap),
                                DescribeItem(NewSchema), QString::number(Side), QString::number(Status), Msg,
                                QString::number(int(ErrorState))});
    // On rsOK, every non-null result, table map and schema is taken, whatever the error state.
    if (Status == rsOK) {
        for (TPersistent* Item : {Results, TableMap, NewSchema}) {
            if (Item)
                Taken.emplace_back(Item);
        }
    }
}

void TRecordingReceiver::OnLoadMessage(int ProjectItemID, TConnectSide Side, TRunStatus Status, const QString& Msg,
    int CurPos, int Total)
{
    Record("OnLoadMessage", {QString::number(ProjectItemID), QString::number(Side), QString::number(Status), Msg,
                                QString::number(CurPos), QString::number(Total)});
    // Runs after recording; a test can act on the worker from here while the load is still going.
    if (DuringLoadMessage)
        DuringLoadMessage();
}

void TRecordingReceiver::OnDataMsg(QString& Msg, int CurRec, int TotalRec, TDataStatus& Status, int RowsProcessed,
    int ProjectItemID, TBreakTables& Tables)
{
    Record("OnDataMsg", {Msg, QString::number(CurRec), QString::number(TotalRec), QString::number(int(Status)),
                            QString::number(RowsProcessed), QString::number(ProjectItemID),
                            QString::number(Tables.size())});
    // The hook may change Msg, Status and Tables by reference, and the caller reads back those
    // answers.
    if (AnswerDataMsg)
        AnswerDataMsg(Msg, Status, Tables);
}

void TRecordingReceiver::OnData(void* Data, const QString& ErrorMsg, TDataStatus& Status, int RowsProcessed)
{
    // Rows are the only data these tests send; the receiver owns them.
    std::unique_ptr<TRowData> Row(static_cast<TRowData*>(Data));
    // The first column's text, or "null" when there is no row or the row has no columns; the row
    // is freed when this call returns.
    Record("OnData", {Row && !Row->ColData.empty() ? Row->ColData.front().Text : QStringLiteral("null"), ErrorMsg,
                         QString::number(int(Status)), QString::number(RowsProcessed)});
    // Status is a reference, so an answer set here reaches the sender.
    if (AnswerData)
        AnswerData(Status);
}

void TBatchRecordingReceiver::OnDataBatch(void* Rows, TDataStatus& Status)
{
    auto& Batch = *static_cast<TRowBatch*>(Rows);
    // The size is kept before the rows are moved out of the batch.
    BatchSizes.push_back(Batch.size());
    if (DuringBatch)
        DuringBatch();
    // Each row is moved into a new heap row that OnData takes over, and the batch's answer becomes
    // what ForEachBatchedRow returns.
    Status = ForEachBatchedRow(Batch, [this](TRowData& Row, int RowsProcessed, TDataStatus& Answer) {
        OnData(new TRowData(std::move(Row)), QString(), Answer, RowsProcessed);
    });
}

} // namespace run_test

#pragma once

#include "datacompare/dc_engine.h"
#include "model/data_rows.h"
#include "ui/data/kept_rows.h"
#include "sqltext/model_enums.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class TBaseConnection;
class TBaseObject;
class TProjectListItem;

// One data set of the schema view's data browser: the rows of one object's
// table or view, or of one free query, read on a worker of the run control
// and handed to the main thread through LoadData. It keeps the header and
// the rows (at most MaxHeldRows of them), ends once (done, stopped,
// executed or failed) and remembers when, so that its browser can show it
// again without a new read and drop it when it grows stale.
//
// The worker hands every report over by a blocking queued call and waits for
// the answer (the returned status): LoadData never runs the event loop.
class TDataRows : public QObject {
    Q_OBJECT

public:
    using TNotifyEvent = std::function<void(TDataRows* Sender)>;
    using TClock = std::function<QDateTime()>;

    // The rows kept by default, whatever the row limit: a table read whole
    // must not exhaust the machine's memory.
    static constexpr int kDefaultMaxHeldRows = 1000000;
    // The rows after which the display is refreshed once during a load.
    static constexpr int kFirstUpdateRows = 100;
    // The row limit of ExecQuery.
    static constexpr int kExecMaxRows = 10;

    // APMItem is the item whose connections are used, ALoadObject the object
    // whose data this is (nullptr for a free query); neither is owned.
    // NoteParent is the window notes are shown over (may be nullptr).
    TDataRows(TProjectListItem* APMItem, TBaseObject* ALoadObject, QWidget* NoteParent = nullptr);
    ~TDataRows() override;
    TDataRows(const TDataRows&) = delete;
    TDataRows& operator=(const TDataRows&) = delete;

    // Starts a read of Qry with at most MaxRows rows (-1: no limit but
    // MaxHeldRows) on the run project's source connection, or on the
    // item's temporary connection when no project runs.
    void RunQuery(const QString& Qry, int MaxRows);
    // Starts a run of the script file FName on the same connection.
    void RunFileQuery(const QString& FName);
    // Starts a run of Qry on Connection, ten rows at most.
    void ExecQuery(const QString& Qry, TBaseConnection* Connection);

    // The worker's callbacks, found by these names. Data is a TRowHeader for
    // dsHeader and a TRowData otherwise (or nullptr); the data set owns it.
    Q_INVOKABLE void LoadData(void* Data, const QString& ErrorMsg, TDataStatus& Status, int RowsProcessed);
    // A select's rows after its first, a TRowBatch (app/run/row_batch.h) at a
    // time: each as LoadData takes it.
    Q_INVOKABLE void LoadDataBatch(void* Rows, TDataStatus& Status);
    Q_INVOKABLE void LoadDataMsgEvent(QString& Msg, int CurRec, int TotalRec, TDataStatus& Status,
        int RowsProcessed, int ProjectItemID, TBreakTables& Tables);

    // The load has ended: no longer started, completed, stamped now.
    void MarkLoaded();
    // Detaches OnDone, OnHeader, OnStopped and OnRowUpdate: later reports
    // reach nobody.
    void Stopping();
    // Frees every row and the header.
    void Clear();

    int RowCount() const { return static_cast<int>(FRowList.size()); }
    // The kept row Index (0-based), in arrival order.
    const TRowData* Row(int Index) const { return &FRowList.at(static_cast<size_t>(Index)); }
    TRowHeader* Header() const { return FHeader.get(); }
    int ColCount() const { return FHeader ? static_cast<int>(FHeader->ColHeader.size()) : 0; }

    TProjectListItem* CurPMItem() const { return FCurPMItem; }
    TBaseObject* LoadObject() const { return FLoadObject; }
    bool LoadStarted() const { return FLoadStarted; }
    bool LoadedHeader() const { return FLoadedHeader; }
    bool LoadCompleted() const { return FLoadCompleted; }
    const QDateTime& LastLoaded() const { return FLastLoaded; }
    bool HasExecMsg() const { return FHasExecMsg; }
    bool HasError() const { return FHasError; }
    // The data set may be dropped at the next pruning.
    bool Kill() const { return FKill; }
    void SetKill(bool Value) { FKill = Value; }
    // The main thread asks the worker to stop; the next report answers it.
    bool StopLoad() const { return FStopLoad; }
    void SetStopLoad(bool Value) { FStopLoad = Value; }
    // The most rows kept; later rows are dropped and the read is asked to
    // stop.
    int MaxHeldRows() const { return FMaxHeldRows; }
    void SetMaxHeldRows(int Value) { FMaxHeldRows = Value; }
    // A row beyond MaxHeldRows arrived and was dropped.
    bool CapReached() const { return FCapReached; }
    // What "now" is when the load ends (the system's clock by default).
    void SetClock(TClock Value) { FClock = std::move(Value); }

    TNotifyEvent OnDone;
    TNotifyEvent OnHeader;
    TNotifyEvent OnRowUpdate;
    TNotifyEvent OnStopped;
    TDataExecuteEvent OnDataExecute;
    TDataPrintEvent OnDataPrint;
    TDataErrorEvent OnDataError;

private:
    // The connection of RunQuery and RunFileQuery, or nullptr after the
    // note that says why.
    TBaseConnection* SourceConnection() const;
    bool HasPasswordFor(const TBaseConnection& Connection) const;
    void StartLoad(TBaseConnection& Connection, const QString& Qry, const QString& FileName, int MaxRows);
    void ShowLoadNote(const QString& Msg) const;
    // A report as LoadData takes it; Row (may be nullptr) is moved from
    // when kept.
    void LoadReport(std::unique_ptr<TRowHeader> Header, TRowData* Row, const QString& ErrorMsg, TDataStatus& Status,
        int RowsProcessed);
    void KeepRow(TRowData& Row);
    void EndLoad(TNotifyEvent& Event);

    TProjectListItem* FCurPMItem;
    TBaseObject* FLoadObject;
    QPointer<QWidget> FNoteParent;
    TKeptRows FRowList;
    // While a batch of the worker's rows is taken: rows are kept as copies.
    bool FRowsFromWorker = false;
    std::unique_ptr<TRowHeader> FHeader;
    TClock FClock;
    QDateTime FLastLoaded;
    int FMaxHeldRows = kDefaultMaxHeldRows;
    bool FLoadStarted = false;
    bool FLoadedHeader = false;
    bool FLoadCompleted = false;
    bool FKill = false;
    bool FHasExecMsg = false;
    bool FHasError = false;
    bool FStopLoad = false;
    bool FCapReached = false;
};

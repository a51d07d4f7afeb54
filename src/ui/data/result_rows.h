#pragma once

#include "datacompare/dc_engine.h"
#include "model/data_rows.h"
#include "ui/data/kept_rows.h"
#include "sqltext/model_enums.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TBaseConnection;
class TProjectListItem;

// Runs one SQL text or one script file against a connection of a project
// item on a worker of the run control, and keeps on the main thread what
// the worker reports: the column header, the rows and messages in arrival
// order, and the error count. It asks the worker to stop when too many
// errors follow each other and appends the closing line of each run. It has
// no window; its display subscribes to its events and shows its rows.
//
// The worker hands every report over by a blocking queued call and waits for
// the answer (the returned status), so LoadData never runs the event loop
// itself: the main loop keeps running between reports.
class TResultRows : public QObject {
    Q_OBJECT

public:
    using TNotifyEvent = std::function<void(TResultRows* Sender)>;

    // APMItem is the item whose connection runs; BaseForm the display that
    // owns the runner (either may be nullptr; notes then have no window).
    TResultRows(TProjectListItem* APMItem, QObject* BaseForm);
    ~TResultRows() override;
    TResultRows(const TResultRows&) = delete;
    TResultRows& operator=(const TResultRows&) = delete;

    // Frees every kept row and the header.
    void Clear();
    // Starts a run of the SQL text Qry; UseTempCon runs it on the item's
    // temporary connection.
    void ExecQuery(const QString& Qry, bool UseTempCon);
    // Starts a run of the script file Filename.
    void ExecFileQuery(const QString& Filename);
    // Appends the closing line of a run.
    void AddFinishedStatement();
    // Appends the line that ends a run the user stopped, with its errors.
    void AddStoppedStatement();

    int RowCount() const { return static_cast<int>(FRowList.size()); }
    // The kept row Index (0-based), in arrival order.
    const TRowData* Row(int Index) const { return &FRowList.at(static_cast<size_t>(Index)); }
    // Calls Visit(Row, Index) for every kept row from First on, in order:
    // cheaper than Row for each, which seeks the row's place.
    template <class TVisit>
    void ForEachRowFrom(int First, TVisit&& Visit) const
    {
        FRowList.ForEachFrom(static_cast<size_t>(First),
            [&Visit](const TRowData& Row, size_t Index) { Visit(Row, static_cast<int>(Index)); });
    }
    const TRowHeader* Header() const { return FHeader.get(); }
    // The kept rows that are a select's data rows (status dsRow); the others
    // are messages.
    int DataRowCount() const { return FDataRowCount; }
    // Appends to Positions the index of every kept row from First on that is
    // a data row (Data) or a message (!Data), in order; DataRowsBefore is
    // DataRowCount as it was when First rows were kept. Rows all of one kind
    // (a script's messages, a select's rows) are taken without reading them.
    void AppendPositionsFrom(int First, int DataRowsBefore, bool Data, std::vector<int>& Positions) const;

    // The worker's callbacks, found by these names. Data is a TRowHeader for
    // dsHeader and a TRowData otherwise (or nullptr); the runner owns it.
    Q_INVOKABLE void LoadData(void* Data, const QString& ErrorMsg, TDataStatus& Status, int RowsProcessed);
    // A select's rows after its first, a TRowBatch (app/run/row_batch.h) at a
    // time: each as LoadData takes it.
    Q_INVOKABLE void LoadDataBatch(void* Rows, TDataStatus& Status);
    Q_INVOKABLE void LoadDataMsgEvent(QString& Msg, int CurRec, int TotalRec, TDataStatus& Status,
        int RowsProcessed, int ProjectItemID, TBreakTables& Tables);

    // Events. OnRowUpdate and OnDataExecute receive the row (nullptr for the
    // end-of-run call of OnRowUpdate) and may change the status answered.
    TNotifyEvent OnDone;
    TNotifyEvent OnHeader;
    TNotifyEvent OnStopped;
    TDataExecuteEvent OnRowUpdate;
    TDataExecuteEvent OnDataExecute;

    bool LoadStarted() const { return FLoadStarted; }
    bool LoadedHeader() const { return FLoadedHeader; }
    int MaxRows() const { return FMaxRows; }
    void SetMaxRows(int Value) { FMaxRows = Value; }
    int TotalErrors() const { return FTotalErrors; }
    // The run stops when more errors than this follow each other; 0 or less
    // never stops.
    int ErrorStopValue() const { return FErrorStopValue; }
    void SetErrorStopValue(int Value) { FErrorStopValue = Value; }
    // Sync style: column headers are discarded; a data synchronisation
    // script (sync style on a data compare project) ends at its first error.
    bool IsSyncStyle() const { return FIsSyncStyle; }
    void SetIsSyncStyle(bool Value) { FIsSyncStyle = Value; }
    TProjectListItem* CurPMItem() const { return FCurPMItem; }
    // The owner asks the running script to stop; the next report answers it.
    bool StopLoad() const { return FStopLoad; }
    void SetStopLoad(bool Value) { FStopLoad = Value; }
    // The owning display is being destroyed: reports are ignored from now on.
    void SetBaseFormDestroying(bool Value) { FBaseFormDestroying = Value; }

    // Called on every report: keeps the computer awake during a run where the
    // platform needs it (nothing by default).
    static std::function<void()> KeepSystemAwake;

private:
    // The connection a run uses, or nullptr after the note that says why.
    TBaseConnection* ChooseConnection(bool FileRun, bool UseTempCon);
    void StartRun(const QString& Qry, const QString& Filename, bool FileRun, bool UseTempCon);
    bool BaseFormGone() const;
    void ShowRunnerNote(const QString& Msg) const;
    void KeepHeader(std::unique_ptr<TRowHeader> Header);
    void EndRun(TDataStatus& Status);
    // A report as LoadData takes it; Row (may be nullptr) is moved from
    // when kept.
    void LoadReport(std::unique_ptr<TRowHeader> Header, TRowData* Row, const QString& ErrorMsg, TDataStatus& Status,
        int RowsProcessed);
    void HandleRow(TRowData& Row, TDataStatus& Status, int RowsProcessed);
    // The error row of a report that came without one (a connection that
    // did not open).
    static std::unique_ptr<TRowData> ErrorRowOf(const QString& ErrorMsg);
    // A data synchronisation script runs no further than its first error.
    bool IsDataSyncRun() const;
    void SoundCompletion() const;

    TProjectListItem* FCurPMItem;
    QPointer<QObject> FBaseForm;
    bool FHadBaseForm;
    bool FBaseFormDestroying = false;
    TKeptRows FRowList;
    int FDataRowCount = 0;
    // While a batch of the worker's rows is taken: rows are kept as copies.
    bool FRowsFromWorker = false;
    std::unique_ptr<TRowHeader> FHeader;
    bool FLoadStarted = false;
    bool FLoadedHeader = false;
    int FMaxRows = 1;
    int FTotalErrors = 0;
    int FActiveErrorCount = 0;
    int FActiveValidCount = 0;
    int FErrorStopValue = 5;
    bool FIsSyncStyle = false;
    bool FStopLoad = false;
};

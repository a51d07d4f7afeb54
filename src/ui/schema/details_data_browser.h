#pragma once

#include "ui/data/zoom_detail.h"

#include <QDateTime>
#include <QModelIndex>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QAbstractItemView;
class QAction;
class QMenu;
class QTimer;
class TBaseConnection;
class TBaseObject;
class TBasicObject;
class TDataRows;
class TDetailsDataModel;
class TfSchemaDetails;
struct TStepData;

// The "Data" page of the details pane: reads the shown table's or view's
// rows, or runs the typed query, as data sets (TDataRows) on workers of the
// run control, shows the active one in the result grid and keeps one data
// set per object so that returning to an object shows its rows again
// without a new read. Also the page's bottom bar, the copy commands, the
// zoom of a cell, drops from the object tree into the data editor, and
// running the editor's text whole or batch by batch.
class TDetailsDataBrowser : public QObject {
    Q_OBJECT

public:
    using TClock = std::function<QDateTime()>;
    using TDropObjectOf = std::function<TBasicObject*(const QModelIndex& Node)>;
    using TDropTextOf = std::function<QString(const QModelIndex& Node)>;

    // Data sets kept before pruning starts.
    static constexpr int kMaxDataSets = 10;
    // Whole minutes after which a data set is stale.
    static constexpr int kStaleMinutes = 5;

    explicit TDetailsDataBrowser(TfSchemaDetails& Pane);
    ~TDetailsDataBrowser() override;

    // What "now" is for the age of data sets (the system's clock by default).
    void SetClock(TClock Value) { FClock = std::move(Value); }
    // The most rows one data set keeps, whatever the row limit.
    int MaxHeldRows = 0;
    // How a node dropped from the object tree becomes its object and its
    // text; the schema view's by default.
    TDropObjectOf DropObjectOf;
    TDropTextOf DropTextOf;

    // The delayed load of the Data tab ran out.
    void FocusTimerTick();
    // Shows the shown object's data set or starts its load; Force drops a
    // cached one first.
    void LoadObjectData(bool Force);
    // Shows the data set at DataItem, or the active one, or starts a new
    // load whose status text begins with Msg.
    void InitDataDisplay(const QString& Msg, int DataItem);
    // Runs the data editor's text (the view's "Run Query").
    void RunQuery();
    // Runs the data editor's text whole on the source, or on the target of
    // a schema compare project when UseTarget.
    void ExecQuery(bool UseTarget);
    // Runs the next batch of the data editor's script.
    void StepQuery(TStepData* StepInfo, bool UseTarget);
    void StopAllData();
    bool AnyActiveDataRows() const;
    bool AnyFailedDataRows() const;
    // Closes the zoom window.
    void DlgSubsResult();
    // The pane shows another object: the active data set is forgotten and
    // the next Copy Cell starts a new clipboard text.
    void ForgetActiveData();
    // Detaches the loads still running and frees every data set.
    void ClearDataList();

    void GenerateDataHeader(bool DoResize);
    void UpdateData(bool DoResize);
    // The automatic width of column Column, from its caption and the first
    // rows.
    int AutoColumnWidth(int Column) const;
    // 0: nothing shown, 1: the result grid, 2: the message box.
    void ShowDataDisplay(int Mode);
    void HideQueryResults();
    void PruneDataList();

    // The bottom bar and the actions menu.
    void bCancelClick();
    void bApplyLimitClick();
    void bRefreshClick();
    void CopyCell();
    void CopySelectedRows();
    void ClearClipboard();
    void ZoomCell();
    // A drop of the focused node of Source onto the data editor.
    void DataSQLDragDrop(QAbstractItemView* Source, Qt::KeyboardModifiers Modifiers);

    const std::vector<std::unique_ptr<TDataRows>>& DataList() const { return FDataList; }
    TDataRows* ActiveDataRows() const { return FActiveDataRows; }
    int ActiveLoads() const { return static_cast<int>(FRunning.size()); }
    TDetailsDataModel* Model() const { return FModel; }
    QMenu* pDataActions() const { return FDataActions; }
    QAction* mIncludeHeader() const { return FIncludeHeader; }
    TfZoomDetail* Zoom() const { return FZoom; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void BuildActionsMenu();
    void ConnectPane();
    int IndexOfDataRows() const;
    void DropDataRows(int Index);
    bool IsStale(const TDataRows& Rows) const;
    int RowLimit() const;
    // A new data set with the pane's events, active and in the list.
    TDataRows* NewActiveDataRows(TBaseObject* LoadObject, bool WithPrint);
    // A data set whose load did not start is dropped; true when it started.
    bool KeepIfStarted(TDataRows* Rows);
    void LoadEnded(TDataRows* Rows);
    void EmptyGrid();
    void ShowResultsPanel(bool WithBar);
    QString ObjectName(const TDataRows* Rows) const;
    TBaseConnection* ExecConnection(bool UseTarget, QString& ErrorMsg) const;
    QStringList ScriptBatches(const QString& Script, const TBaseConnection& Connection) const;
    int DataTextWidth(const QString& Text) const;
    void StoreColumnWidth(int Column, int Width);
    void AppendMessage(const QString& Msg);
    void ShowStatusMessage(const QString& Text);
    void HideStatusMessage();

    // The data sets' callbacks.
    void DataHeaderArrived(TDataRows* Rows);
    void DataRowsUpdated(TDataRows* Rows);
    void DataRowsDone(TDataRows* Rows);
    void DataRowsStopped(TDataRows* Rows);
    void SetCompleteMsg(TDataRows* Rows, const QString& Msg, int RowsProcessed);
    void SetErrorMsg(TDataRows* Rows, const QString& Msg);
    void SetPrintMsg(const QString& Msg);

    TfSchemaDetails& Pane;
    TDetailsDataModel* FModel = nullptr;
    std::vector<std::unique_ptr<TDataRows>> FDataList;
    TDataRows* FActiveDataRows = nullptr;
    // The data sets whose load has started and not yet ended.
    std::vector<TDataRows*> FRunning;
    bool DataFound = false;
    bool DataDisplayIsActive = false;
    bool FirstClip = true;
    bool DoingFocus = false;
    bool WantFocus = false;
    // Set while the browser itself sizes the grid's columns.
    bool FSizingColumns = false;
    QPointer<TfZoomDetail> FZoom;
    QTimer* MsgTimer = nullptr;
    QMenu* FDataActions = nullptr;
    QAction* FIncludeHeader = nullptr;
    TClock FClock;
};

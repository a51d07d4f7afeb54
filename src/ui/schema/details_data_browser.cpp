/*
 * Manages the data sets of the details pane's Data page. Each TDataRows reads one object's rows or
 * a typed query and is owned by FDataList; while it runs, it is also listed in FRunning.
 * FActiveDataRows is the set the grid shows, and callbacks from any set touch the grid only when
 * they come from the active one. The end callbacks and DropDataRows pass through LoadEnded, which
 * hides the progress bar and Cancel once no load runs. LoadObjectData and RunQuery both lead to
 * InitDataDisplay, which reuses a cached set, adopts a running one or starts a new one.
 */
#include "ui/schema/details_data_browser.h"

#include "model/base_object.h"
#include "project/layouts.h"
#include "ui/controls/sql_editor.h"
#include "ui/data/data_rows.h"
#include "ui/schema/details_data_model.h"
#include "ui/schema/schema_details.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QSplitter>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {

// How long the status label stays.
constexpr int DataBrowserStatusMs = 6000;

} // namespace

// Pane is both the QObject parent and a held reference, so the browser is destroyed with the pane;
// FClock defaults to the current UTC time and is handed to every new data set.
TDetailsDataBrowser::TDetailsDataBrowser(TfSchemaDetails& Pane)
    : QObject(&Pane)
    , MaxHeldRows(TDataRows::kDefaultMaxHeldRows)
    , Pane(Pane)
    , FModel(new TDetailsDataModel(this))
    , MsgTimer(new QTimer(this))
    , FClock([] { return QDateTime::currentDateTimeUtc(); })
{
    setObjectName(QStringLiteral("DataBrowser"));
    Pane.vtData->setModel(FModel);
    Pane.vtData->setContextMenuPolicy(Qt::CustomContextMenu);
    // Cancel is enabled but hidden; NewActiveDataRows shows it, and LoadEnded hides it again once
    // no load runs.
    Pane.bCancel->setEnabled(true);
    Pane.bCancel->hide();
    Pane.LNumRows->hide();
    MsgTimer->setSingleShot(true);
    MsgTimer->setInterval(DataBrowserStatusMs);
    BuildActionsMenu();
    ConnectPane();
}

// Running loads are stopped before the unique_ptrs free their data sets.
TDetailsDataBrowser::~TDetailsDataBrowser()
{
    ClearDataList();
}

void TDetailsDataBrowser::ConnectPane()
{
    connect(&Pane, &TfSchemaDetails::DataLoadDue, this, &TDetailsDataBrowser::FocusTimerTick);
    connect(MsgTimer, &QTimer::timeout, this, &TDetailsDataBrowser::HideStatusMessage);
    connect(Pane.bCancel, &QToolButton::clicked, this, &TDetailsDataBrowser::bCancelClick);
    connect(Pane.bApplyLimit, &QToolButton::clicked, this, &TDetailsDataBrowser::bApplyLimitClick);
    connect(Pane.bRefresh, &QToolButton::clicked, this, &TDetailsDataBrowser::bRefreshClick);
    connect(Pane.bActions, &QToolButton::clicked, this, [this] {
        Pane.bActions->setToolTip(Pane.bActions->toolTip());
        // The actions menu opens at the button's bottom-left corner, just under it.
        FDataActions->popup(Pane.bActions->mapToGlobal(QPoint(0, Pane.bActions->height())));
    });
    connect(Pane.vtData, &QWidget::customContextMenuRequested, this, [this](const QPoint& Pos) {
        FDataActions->popup(Pane.vtData->viewport()->mapToGlobal(Pos));
    });
    connect(Pane.vtData, &QAbstractItemView::doubleClicked, this, &TDetailsDataBrowser::ZoomCell);
    connect(Pane.vtData->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int Column, int /*Old*/, int Width) { StoreColumnWidth(Column, Width); });
    // Toggling Append Clip means the next Copy Cell is no longer the first, and the choice is
    // stored in the view layout when there is one.
    connect(Pane.mAppendClip, &QAction::triggered, this, [this](bool Checked) {
        FirstClip = false;
        if (Pane.ViewLayout) {
            Pane.ViewLayout->AppendClip = Checked;
        }
    });
    Pane.DataSQL->viewport()->installEventFilter(this);
}

void TDetailsDataBrowser::FocusTimerTick()
{
    // A tick that arrives while a tick is still loading only sets WantFocus; the running tick then
    // restarts the pane's FocusTimer, so the request is retried later instead of nesting a second
    // load.
    if (DoingFocus) {
        WantFocus = true;
        return;
    }
    DoingFocus = true;
    LoadObjectData(false);
    if (WantFocus) {
        Pane.FocusTimer->start();
    }
    DoingFocus = false;
    WantFocus = false;
}

int TDetailsDataBrowser::IndexOfDataRows() const
{
    // With no object shown, the query set is taken to be at index 0; with an object, it is the set
    // whose LoadObject is that object; otherwise the result is -1.
    if (!Pane.Details() && !FDataList.empty()) {
        return 0;
    }
    for (size_t i = 0; i < FDataList.size(); ++i) {
        if (Pane.Details() && FDataList[i]->LoadObject() == Pane.Details()) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void TDetailsDataBrowser::DropDataRows(int Index)
{
    // Both pointers to the set are cleared first, so neither the browser nor the grid model holds
    // it after erase frees it; the set is also removed from FRunning before that.
    TDataRows* rows = FDataList.at(static_cast<size_t>(Index)).get();
    if (rows == FActiveDataRows) {
        FActiveDataRows = nullptr;
    }
    if (FModel->DataRows() == rows) {
        FModel->SetDataRows(nullptr);
    }
    rows->Stopping();
    LoadEnded(rows);
    FDataList.erase(FDataList.begin() + Index);
}

bool TDetailsDataBrowser::IsStale(const TDataRows& Rows) const
{
    // secsTo divided by 60 counts whole minutes, so with kStaleMinutes at 5 a set loaded 359
    // seconds ago (5) is fresh and one loaded 360 seconds ago (6) is stale; a set still loading is
    // never stale.
    return Rows.LoadCompleted() && Rows.LastLoaded().secsTo(FClock()) / 60 > kStaleMinutes;
}

void TDetailsDataBrowser::LoadObjectData(bool Force)
{
    // Pruning runs only once the list is past kMaxDataSets, so it can hold kMaxDataSets + 1 sets
    // before the next load prunes it.
    if (static_cast<int>(FDataList.size()) > kMaxDataSets) {
        PruneDataList();
    }
    int index = IndexOfDataRows();
    // Force drops a cached set whose load has not started, so that InitDataDisplay reads it anew;
    // clearing FActiveDataRows makes InitDataDisplay pick the set again and rebuild its header.
    if (Force && index >= 0) {
        // A running load stays and shows the rows it has so far.
        if (!FDataList[static_cast<size_t>(index)]->LoadStarted()) {
            DropDataRows(index);
            index = -1;
        }
        FActiveDataRows = nullptr;
    }
    InitDataDisplay(QStringLiteral("Loading"), index);
}

void TDetailsDataBrowser::PruneDataList()
{
    // Sorting puts the oldest first by LastLoaded; stable_sort keeps equal times in list order, so
    // find_if below meets the oldest droppable set first.
    std::stable_sort(FDataList.begin(), FDataList.end(),
                     [](const auto& A, const auto& B) { return A->LastLoaded() < B->LastLoaded(); });
    const auto droppable = [this](const TDataRows& Rows) {
        return &Rows != FActiveDataRows && Rows.LoadCompleted();
    };
    // Walking from the end keeps the indices still to visit valid while DropDataRows erases.
    for (int i = static_cast<int>(FDataList.size()) - 1; i >= 0; --i) {
        const TDataRows& rows = *FDataList[static_cast<size_t>(i)];
        if (droppable(rows) && (rows.Kill() || IsStale(rows))) {
            DropDataRows(i);
        }
    }
    // If every remaining set is active or still loading, the loop stops and the list stays over
    // the limit.
    while (static_cast<int>(FDataList.size()) > kMaxDataSets) {
        const auto oldest = std::find_if(FDataList.begin(), FDataList.end(),
                                         [&droppable](const auto& Rows) { return droppable(*Rows); });
        if (oldest == FDataList.end()) {
            break;
        }
        DropDataRows(static_cast<int>(oldest - FDataList.begin()));
    }
}

void TDetailsDataBrowser::InitDataDisplay(const QString& Msg, int DataItem)
{
    if (Pane.Details()) {
        ShowResultsPanel(true);
    }
    // A set exists to show: switching to a different one rebuilds the header without resizing,
    // while the same set is only repainted.
    if (FActiveDataRows || DataItem != -1) {
        if (!FActiveDataRows || (DataItem != -1 && FDataList[static_cast<size_t>(DataItem)].get() != FActiveDataRows)) {
            FActiveDataRows = DataItem != -1 ? FDataList[static_cast<size_t>(DataItem)].get() : nullptr;
            GenerateDataHeader(false);
        }
        if (FActiveDataRows && IsStale(*FActiveDataRows)) {
            const QString name = ObjectName(FActiveDataRows);
            ShowStatusMessage(name.isEmpty()
                                  ? QStringLiteral("The data is more than 5 minutes old - use Refersh to update")
                                  : QStringLiteral("%1 data is more than 5 minutes old - use Refersh to update").arg(name));
        }
        Pane.vtData->viewport()->update();
        return;
    }
    // No set to show, so the grid and the messages are emptied before a new load.
    EmptyGrid();
    DataFound = false;
    Pane.mMsg->clear();
    ShowDataDisplay(0);
    // With an object shown, a load of that object that is already running is adopted instead of
    // starting a second one.
    if (Pane.Details() || FDataList.empty()) {
        const int index = IndexOfDataRows();
        if (index >= 0 && FDataList[static_cast<size_t>(index)]->LoadStarted()
            && !FDataList[static_cast<size_t>(index)]->LoadCompleted()) {
            FActiveDataRows = FDataList[static_cast<size_t>(index)].get();
            return;
        }
    }
    // Without an object, the set at index 0 is dropped before the new query starts.
    if (!Pane.Details() && !FDataList.empty()) {
        DropDataRows(0);
    }
    const int limit = RowLimit();
    // A script too large for the editor runs from its file, with its PRINT
    // output shown as it comes.
    const bool fromFile = Pane.DataSQL->VirtualMode();
    TDataRows* rows = NewActiveDataRows(Pane.Details(), fromFile);
    const QString name = ObjectName(rows);
    ShowStatusMessage(name.isEmpty() ? QStringLiteral("%1...").arg(Msg) : QStringLiteral("%1 %2...").arg(Msg, name));
    if (fromFile) {
        rows->RunFileQuery(Pane.DataSQL->VirtualFileName());
    } else {
        rows->RunQuery(Pane.DataSQL->text(), limit);
    }
    // If neither run call started the load, the new set is removed again, and DropDataRows also
    // clears FActiveDataRows.
    KeepIfStarted(rows);
}

int TDetailsDataBrowser::RowLimit() const
{
    // A checked Apply Limit gives -1. Otherwise eRows gives the limit: " 500 " gives 500, and
    // "abc" gives the same -1.
    if (Pane.bApplyLimit->isChecked()) {
        return -1;
    }
    bool isNumber = false;
    const int limit = Pane.eRows->text().trimmed().toInt(&isNumber);
    return isNumber ? limit : -1;
}

TDataRows* TDetailsDataBrowser::NewActiveDataRows(TBaseObject* LoadObject, bool WithPrint)
{
    // FDataList owns the set; FRunning holds a second pointer that LoadEnded removes.
    auto made = std::make_unique<TDataRows>(Pane.CurPMItem, LoadObject, &Pane);
    TDataRows* rows = made.get();
    rows->SetClock(FClock);
    rows->SetMaxHeldRows(MaxHeldRows);
    rows->OnDone = [this](TDataRows* Sender) { DataRowsDone(Sender); };
    rows->OnHeader = [this](TDataRows* Sender) { DataHeaderArrived(Sender); };
    rows->OnRowUpdate = [this](TDataRows* Sender) { DataRowsUpdated(Sender); };
    rows->OnStopped = [this](TDataRows* Sender) { DataRowsStopped(Sender); };
    rows->OnDataError = [this](QObject* Sender, const QString& Msg, int, TDataStatus&, void*) {
        SetErrorMsg(static_cast<TDataRows*>(Sender), Msg);
    };
    rows->OnDataExecute = [this](QObject* Sender, const QString& Msg, int RowsProcessed, TDataStatus&, void*) {
        SetCompleteMsg(static_cast<TDataRows*>(Sender), Msg, RowsProcessed);
    };
    // Print output is wired only for scripts run from their file.
    if (WithPrint) {
        rows->OnDataPrint = [this](QObject*, const QString& Msg, int, TDataStatus&, void*) { SetPrintMsg(Msg); };
    }
    FActiveDataRows = rows;
    FDataList.push_back(std::move(made));
    FRunning.push_back(rows);
    Pane.bCancel->show();
    Pane.PB->setEnabled(true);
    Pane.PB->show();
    return rows;
}

bool TDetailsDataBrowser::KeepIfStarted(TDataRows* Rows)
{
    if (Rows->LoadStarted() || Rows->LoadCompleted()) {
        return true;
    }
    // The note that says why is showing; a retry reads anew.
    const auto found = std::find_if(FDataList.begin(), FDataList.end(),
                                    [Rows](const auto& Item) { return Item.get() == Rows; });
    if (found != FDataList.end()) {
        DropDataRows(static_cast<int>(found - FDataList.begin()));
    }
    return false;
}

void TDetailsDataBrowser::LoadEnded(TDataRows* Rows)
{
    // Every copy of Rows is removed, so a second call for the same set changes nothing, but it
    // still hides the bar when no load runs.
    FRunning.erase(std::remove(FRunning.begin(), FRunning.end(), Rows), FRunning.end());
    if (FRunning.empty()) {
        Pane.PB->hide();
        Pane.PB->setEnabled(false);
        Pane.bCancel->hide();
    }
}

QString TDetailsDataBrowser::ObjectName(const TDataRows* Rows) const
{
    return Rows && Rows->LoadObject() ? Rows->LoadObject()->DisplayName() : QString();
}

void TDetailsDataBrowser::RunQuery()
{
    if (!Pane.DataSQL->VirtualMode() && Pane.DataSQL->text().trimmed().isEmpty()) {
        return;
    }
    ShowResultsPanel(true);
    const int half = Pane.pData->height() / 2;
    Pane.Split->setSizes({half, std::max(Pane.pData->height() - half, 1)});
    FActiveDataRows = nullptr;
    InitDataDisplay(QStringLiteral("Running Query "), -1);
}

void TDetailsDataBrowser::ForgetActiveData()
{
    FActiveDataRows = nullptr;
    FirstClip = true;
    EmptyGrid();
    Pane.mMsg->clear();
    ShowDataDisplay(0);
}

void TDetailsDataBrowser::StopAllData()
{
    for (const auto& rows : FDataList) {
        if (!rows->LoadCompleted()) {
            rows->SetStopLoad(true);
        }
    }
}

bool TDetailsDataBrowser::AnyActiveDataRows() const
{
    return std::any_of(FDataList.begin(), FDataList.end(), [](const auto& Rows) { return !Rows->LoadCompleted(); });
}

bool TDetailsDataBrowser::AnyFailedDataRows() const
{
    return std::any_of(FDataList.begin(), FDataList.end(), [](const auto& Rows) { return Rows->HasError(); });
}

void TDetailsDataBrowser::ClearDataList()
{
    FActiveDataRows = nullptr;
    FModel->SetDataRows(nullptr);
    for (const auto& rows : FDataList) {
        if (rows->LoadStarted()) {
            rows->Stopping();
        }
    }
    FRunning.clear();
    FDataList.clear();
}

void TDetailsDataBrowser::DataHeaderArrived(TDataRows* Rows)
{
    if (Rows == FActiveDataRows) {
        GenerateDataHeader(true);
    }
}

void TDetailsDataBrowser::DataRowsUpdated(TDataRows* Rows)
{
    if (Rows == FActiveDataRows) {
        UpdateData(false);
    }
}

void TDetailsDataBrowser::DataRowsDone(TDataRows* Rows)
{
    LoadEnded(Rows);
    // The active set rebuilds its header with resizing; a background set only resets its column
    // widths.
    if (Rows != FActiveDataRows) {
        // Measured again when it is shown.
        if (TRowHeader* header = Rows->Header()) {
            for (TDataHeader& column : header->ColHeader) {
                column.DisplayWidth = -1;
            }
        }
    } else {
        GenerateDataHeader(true);
    }
    const QString name = ObjectName(Rows);
    QString text;
    if (!Rows->LoadObject()) {
        text = QStringLiteral("Query execution complete");
    } else if (FRunning.empty()) {
        text = QStringLiteral("Finished loading %1").arg(name);
    } else {
        text = QStringLiteral("Finished loading %1 and still loading %2 more").arg(name).arg(FRunning.size());
    }
    if (Rows->CapReached()) {
        text += QStringLiteral(" - row cap reached: only the first %1 rows are kept").arg(Rows->MaxHeldRows());
    }
    ShowStatusMessage(text);
}

void TDetailsDataBrowser::DataRowsStopped(TDataRows* Rows)
{
    // A stop clears the stop request of the active set, whichever set reported it.
    if (FActiveDataRows) {
        FActiveDataRows->SetStopLoad(false);
    }
    LoadEnded(Rows);
    if (Rows == FActiveDataRows) {
        UpdateData(false);
    }
    ShowStatusMessage(QStringLiteral("Stopped data load"));
}

void TDetailsDataBrowser::SetCompleteMsg(TDataRows* Rows, const QString& Msg, int RowsProcessed)
{
    int line = 0;
    int index = 0;
    Pane.DataSQL->getCursorPosition(&line, &index);
    Pane.DataSQL->setCursorPosition(std::min(line + RowsProcessed, std::max(Pane.DataSQL->lines() - 1, 0)), 0);
    ShowDataDisplay(2);
    AppendMessage(Msg);
    LoadEnded(Rows);
    ShowStatusMessage(QStringLiteral("Query execution complete"));
}

void TDetailsDataBrowser::SetErrorMsg(TDataRows* Rows, const QString& Msg)
{
    ShowDataDisplay(2);
    AppendMessage(Msg);
    LoadEnded(Rows);
    ShowStatusMessage(QStringLiteral("Query execution complete"));
}

void TDetailsDataBrowser::SetPrintMsg(const QString& Msg)
{
    AppendMessage(Msg);
}

void TDetailsDataBrowser::AppendMessage(const QString& Msg)
{
    Pane.mMsg->append(Msg);
}

void TDetailsDataBrowser::ShowStatusMessage(const QString& Text)
{
    // While the pane is hidden, no status is shown and the timer is not restarted.
    if (Pane.isHidden()) {
        return;
    }
    Pane.LNumRows->setText(Text);
    Pane.LNumRows->show();
    // Each message restarts the single-shot timer, so a new message gets the full
    // DataBrowserStatusMs before it hides.
    MsgTimer->start();
}

void TDetailsDataBrowser::HideStatusMessage()
{
    MsgTimer->stop();
    Pane.LNumRows->clear();
    Pane.LNumRows->hide();
}

/*
 * Runs a query or script file on a project connection and collects what the worker reports back.
 * StartRun chooses a connection, sets it up and asks ControlUnitCommand to start the load with
 * LoadData and LoadDataMsgEvent as events. The worker then calls LoadData or LoadDataBatch for
 * each header, row, notice and end state. LoadReport dispatches on the status: headers are kept,
 * rows and errors are stored in FRowList and counted, notices are only reported, and dsDone or
 * dsPleaseStop add the closing line. The On callbacks inform the display, and Status is written
 * back to ask the worker to stop.
 */
#include "ui/data/result_rows.h"

#include "app/run/control_unit.h"
#include "app/run/row_batch.h"
#include "core/format_invariant.h"
#include "project/connection.h"
#include "project/dc_project.h"
#include "project/project.h"
#include "project/project_list_item.h"
#include "project/window_messages.h"
#include "ui/controls/clear_panel.h"
#include "ui/data/held_query_settings.h"
#include "ui/data/load_data_parts.h"

#include <QApplication>
#include <QImage>
#include <QScopedValueRollback>
#include <QTimer>
#include <QWidget>

#include <cstddef>
#include <numeric>
#include <stdexcept>

namespace {

// How long the runner's notes stay.
constexpr int ResultRowsNoteMs = 10000;
// "Executed" notices in a row after which the consecutive-error count
// starts again.
constexpr int ResultRowsValidRunReset = 20;
// The pause between the two completion tones.
constexpr int ResultRowsToneGapMs = 500;

const QString ResultRowsNoConnection = QStringLiteral("Internal error, connection to server incorrectly defined");
const QString ResultRowsNoPassword = QStringLiteral("There is no password for this connection");

} // namespace

// Optional hook, called for each report while the base form lives; nothing is called while it is
// empty.
std::function<void()> TResultRows::KeepSystemAwake;

// FHadBaseForm records whether a form was given, so BaseFormGone can tell a destroyed form from a
// runner that never had one.
TResultRows::TResultRows(TProjectListItem* APMItem, QObject* BaseForm)
    : FCurPMItem(APMItem)
    , FBaseForm(BaseForm)
    , FHadBaseForm(BaseForm != nullptr)
{
}

TResultRows::~TResultRows()
{
    Clear();
}

void TResultRows::Clear()
{
    FRowList.clear();
    FDataRowCount = 0;
    FHeader.reset();
}

// Counts come from the stored totals. Example: First 10, 14 rows, DataRowsBefore 6 and
// FDataRowCount 10 means 4 rows are new and all 4 are data rows, so 10 to 13 are added without
// reading a row.
void TResultRows::AppendPositionsFrom(int First, int DataRowsBefore, bool Data, std::vector<int>& Positions) const
{
    const int Rows = RowCount() - First;
    const int DataRows = FDataRowCount - DataRowsBefore;
    const int Wanted = Data ? DataRows : Rows - DataRows;
    if (Wanted == 0)
        return;
    if (Wanted == Rows) {
        const size_t At = Positions.size();
        Positions.resize(At + static_cast<size_t>(Rows));
        std::iota(Positions.begin() + static_cast<std::ptrdiff_t>(At), Positions.end(), First);
        return;
    }
    // A mix of data and message rows needs a scan, testing each new row's status.
    ForEachRowFrom(First, [&Positions, Data](const TRowData& Row, int Index) {
        if ((Row.Status == dsRow) == Data)
            Positions.push_back(Index);
    });
}

void TResultRows::ExecQuery(const QString& Qry, bool UseTempCon)
{
    StartRun(Qry, QString(), false, UseTempCon);
}

void TResultRows::ExecFileQuery(const QString& Filename)
{
    StartRun(QString(), Filename, true, false);
}

TBaseConnection* TResultRows::ChooseConnection(bool FileRun, bool UseTempCon)
{
    TBaseProject* Project = FCurPMItem->RunProject();
    TBaseConnection* Connection = nullptr;
    bool SourceSide = true;
    // A file run uses the temporary connection only when there is no project; a query also uses it
    // when UseTempCon asks for it.
    if (FileRun ? !Project : (UseTempCon || !Project)) {
        Connection = FCurPMItem->TmpConnect;
    } else if (!FileRun && FCurPMItem->SwitchActive()) {
        Connection = Project->SourceConnection();
    } else {
        // Otherwise the target of a schema compare project; any other project type leaves no
        // connection and shows the note.
        auto* Compare = dynamic_cast<TSchemaCompareProject*>(Project);
        Connection = Compare ? Compare->TargetConnection() : nullptr;
        SourceSide = false;
    }
    if (!Connection) {
        ShowRunnerNote(ResultRowsNoConnection);
        return nullptr;
    }
    // The password is checked for the side the connection was taken from.
    if (!(SourceSide ? FCurPMItem->HasSourcePassword() : FCurPMItem->HasTargetPassword())) {
        ShowRunnerNote(ResultRowsNoPassword);
        return nullptr;
    }
    return Connection;
}

void TResultRows::StartRun(const QString& Qry, const QString& Filename, bool FileRun, bool UseTempCon)
{
    if (!FCurPMItem)
        return;
    try {
        TBaseConnection* Connection = ChooseConnection(FileRun, UseTempCon);
        if (!Connection)
            return;
        // Thrown inside the try, so it ends up as a note like any other failure.
        if (!ControlUnitCommand)
            throw std::runtime_error("The run control is not available");
        const THeldQuerySettings Held(*Connection);
        // A file run clears the query; a query run does not touch FQueryFileName.
        Connection->FObjectQuery = FileRun ? QString() : Qry;
        if (FileRun)
            Connection->FQueryFileName = Filename;
        Connection->FExecScriptAction = FileRun ? esaRunQryFile : esaRunQuery;
        Connection->FMaxRecords = FMaxRows;
        FLoadStarted = true;
        FStopLoad = false;
        if (FileRun) {
            // Only a file run resets the consecutive counts; a query run keeps counting from the
            // previous run.
            FActiveErrorCount = 0;
            FActiveValidCount = 0;
        }
        const QList<TEventRec> Events{MakeEventRec(etiLoadData, QStringLiteral("LoadData")),
            MakeEventRec(etiLoadDataMsg, QStringLiteral("LoadDataMsgEvent"))};
        if (!ControlUnitCommand(taLoadData, FCurPMItem, Events, this, this, Connection)) {
            // A refused start clears the flag and shows the control's AlertMsg, or a generic text
            // when it is empty.
            FLoadStarted = false;
            ShowRunnerNote(FCurPMItem->AlertMsg.isEmpty() ? QStringLiteral("The script run could not be started")
                                                          : FCurPMItem->AlertMsg);
        }
    } catch (const std::exception& E) {
        // Any std::exception from setup or from the command becomes a note, with the load marked
        // as not started.
        FLoadStarted = false;
        ShowRunnerNote(QString::fromUtf8(E.what()));
    }
}

bool TResultRows::BaseFormGone() const
{
    // A null form counts as gone only if one was given at construction.
    return FBaseFormDestroying || (FHadBaseForm && !FBaseForm);
}

void TResultRows::ShowRunnerNote(const QString& Msg) const
{
    ShowNote(qobject_cast<QWidget*>(FBaseForm.data()), Msg, QImage(), ResultRowsNoteMs);
}

void TResultRows::LoadData(void* Data, const QString& ErrorMsg, TDataStatus& Status, int RowsProcessed)
{
    // The data is the runner's whatever happens to it.
    auto [Header, Row] = TakeLoadData(Data, Status);
    LoadReport(std::move(Header), Row.get(), ErrorMsg, Status, RowsProcessed);
}

void TResultRows::LoadReport(std::unique_ptr<TRowHeader> Header, TRowData* Row, const QString& ErrorMsg,
    TDataStatus& Status, int RowsProcessed)
{
    // Once the form is gone, reports are dropped, but the stop check below still runs.
    if (!BaseFormGone()) {
        if (KeepSystemAwake)
            KeepSystemAwake();
        switch (Status) {
        case dsHeader:
            KeepHeader(std::move(Header));
            break;
        case dsDone:
        case dsPleaseStop:
            EndRun(Status);
            break;
        case dsStopped:
            // No closing line is added for dsStopped; OnStopped tells the display.
            FLoadStarted = false;
            if (OnStopped)
                OnStopped(this);
            break;
        case dsError:
            // A failure without its own row (a connection that did not
            // open) still counts and shows.
            if (!Row && !ErrorMsg.isEmpty())
                HandleRow(*ErrorRowOf(ErrorMsg), Status, RowsProcessed);
            else if (Row)
                HandleRow(*Row, Status, RowsProcessed);
            break;
        case dsRow:
        case dsExecute:
        case dsPrint:
        case dsBatchPrint:
            if (Row)
                HandleRow(*Row, Status, RowsProcessed);
            break;
        default:
            break;
        }
    }
    // Checked after every report, so a stop requested by the user or by the closing application
    // reaches the worker at its next row.
    if (FStopLoad || AppClosing.load())
        Status = dsPleaseStop;
}

void TResultRows::LoadDataBatch(void* Rows, TDataStatus& Status)
{
    // The batch's rows stay the worker's, which frees them where it made
    // them: the rows kept are copies.
    const QScopedValueRollback FromWorker(FRowsFromWorker, true);
    Status = ForEachBatchedRow(*static_cast<TRowBatch*>(Rows),
        [this](TRowData& Row, int RowsProcessed, TDataStatus& RowStatus) {
            LoadReport(nullptr, &Row, QString(), RowStatus, RowsProcessed);
        });
}

void TResultRows::LoadDataMsgEvent(QString& Msg, int CurRec, int TotalRec, TDataStatus& Status, int RowsProcessed,
    int ProjectItemID, TBreakTables& Tables)
{
    // Progress messages are not used by this runner.
    Q_UNUSED(Msg);
    Q_UNUSED(CurRec);
    Q_UNUSED(TotalRec);
    Q_UNUSED(Status);
    Q_UNUSED(RowsProcessed);
    Q_UNUSED(ProjectItemID);
    Q_UNUSED(Tables);
}

void TResultRows::KeepHeader(std::unique_ptr<TRowHeader> Header)
{
    // Sync-style runs keep no header, and a missing header changes nothing, including
    // FLoadedHeader.
    if (!Header || FIsSyncStyle)
        return;
    FHeader = std::move(Header);
    FLoadedHeader = true;
    if (OnHeader)
        OnHeader(this);
}

void TResultRows::EndRun(TDataStatus& Status)
{
    FLoadStarted = false;
    // The closing line is added before OnRowUpdate so the display sees it; the null row and zero
    // count mark the end of the run.
    AddFinishedStatement();
    if (OnRowUpdate)
        OnRowUpdate(this, QString(), 0, Status, nullptr);
    if (OnDone)
        OnDone(this);
}

std::unique_ptr<TRowData> TResultRows::ErrorRowOf(const QString& ErrorMsg)
{
    auto Row = std::make_unique<TRowData>();
    // The second column is "1" for error lines and "0" otherwise, as in the closing lines.
    Row->ColData = {TColData{ErrorMsg}, TColData{QStringLiteral("1")}};
    Row->Status = dsError;
    return Row;
}

void TResultRows::HandleRow(TRowData& Row, TDataStatus& Status, int RowsProcessed)
{
    if (Row.Status == dsExecute) {
        ++FActiveValidCount;
        // Example: with errors counted, the 21st notice in a row restarts the consecutive error
        // count.
        if (FActiveValidCount > ResultRowsValidRunReset && FActiveErrorCount > 0)
            FActiveErrorCount = 0;
        // Notices are reported, never kept.
        if (OnDataExecute)
            OnDataExecute(this, QString(), RowsProcessed, Status, &Row);
        return;
    }
    // The row number is the worker's count of rows processed.
    Row.RowNum = RowsProcessed;
    // A select's row carries the reader's own speed mark in Status; the
    // display tells data rows from messages by dsRow.
    if (Status == dsRow)
        Row.Status = dsRow;
    // Batch rows stay the worker's, so they are copied; single rows are owned here and moved.
    TRowData* Kept = FRowsFromWorker ? &FRowList.KeepCopy(Row) : &FRowList.push_back(std::move(Row));
    if (Kept->Status == dsRow)
        ++FDataRowCount;
    // The reported Status, not the row's own, decides the error path.
    if (Status == dsError) {
        ++FActiveErrorCount;
        // Example: with FErrorStopValue 5, the sixth consecutive error returns dsSuspendTable; a
        // data-sync run suspends at its first error.
        if ((FErrorStopValue > 0 && FActiveErrorCount > FErrorStopValue) || IsDataSyncRun())
            Status = dsSuspendTable;
        // Resetting the notice count means the 20-notice reset needs notices after the latest
        // error.
        FActiveValidCount = 0;
        ++FTotalErrors;
    }
    if (OnRowUpdate)
        OnRowUpdate(this, QString(), RowsProcessed, Status, Kept);
}

bool TResultRows::IsDataSyncRun() const
{
    return FIsSyncStyle && FCurPMItem && dynamic_cast<const TDataCompareProject*>(FCurPMItem->RunProject());
}

void TResultRows::AddFinishedStatement()
{
    auto Row = std::make_unique<TRowData>();
    Row->Status = dsExecute;
    Row->RowNum = 0;
    if (FTotalErrors <= 0) {
        Row->ColData = {TColData{QStringLiteral("*** Script completed ***")}, TColData{QStringLiteral("0")}};
    } else {
        // Example: 1 error gives "with 1 error", 2 errors give "with 2 errors".
        const QString Text = FormatInvariant(QStringLiteral("*** Script completed with %d error%s ***"), FTotalErrors,
            FTotalErrors >= 2 ? QStringLiteral("s") : QString());
        Row->ColData = {TColData{Text}, TColData{QStringLiteral("1")}};
    }
    // Stored as a dsExecute row, so it is not counted as data and the grid does not show it.
    FRowList.push_back(std::move(*Row));
    SoundCompletion();
}

void TResultRows::AddStoppedStatement()
{
    auto Row = std::make_unique<TRowData>();
    Row->Status = dsStopped;
    const QString Errors = FTotalErrors <= 0 ? QString()
                                             : FormatInvariant(QStringLiteral(" with %d error%s"), FTotalErrors,
                                                   FTotalErrors >= 2 ? QStringLiteral("s") : QString());
    // The same wording as the completion line with "stopped by the user"; no tone is played.
    Row->ColData = {TColData{QStringLiteral("*** Script stopped by the user%1 ***").arg(Errors)},
        TColData{FTotalErrors > 0 ? QStringLiteral("1") : QStringLiteral("0")}};
    FRowList.push_back(std::move(*Row));
}

void TResultRows::SoundCompletion() const
{
    const TBaseProject* Project = FCurPMItem ? FCurPMItem->RunProject() : nullptr;
    // Only the sodALL and sodScriptDone settings sound.
    if (!Project || (Project->SoundOnDone != sodALL && Project->SoundOnDone != sodScriptDone))
        return;
    QApplication::beep();
    // The second tone follows 500 ms later on the application object, so it still sounds after
    // this runner is gone.
    QTimer::singleShot(ResultRowsToneGapMs, qApp, [] { QApplication::beep(); });
}

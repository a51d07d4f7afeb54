/*
 * Runs a query, or a query file, on the source connection through the run control and collects the
 * reported rows into a capped row list with a header. StartLoad puts the query, file name and row
 * cap on the connection, then asks ControlUnitCommand to run taLoadData with this object as the
 * receiver of its events. Each report passes through LoadReport, whether it comes singly through
 * LoadData or in a batch through LoadDataBatch. LoadReport stores the header, keeps rows up to
 * FMaxHeldRows, fires the callbacks, and records completion once through MarkLoaded. The
 * destructor calls Stopping before Clear, so the callbacks are dropped before the rows go.
 */
#include "ui/data/data_rows.h"

#include "app/run/control_unit.h"
#include "app/run/row_batch.h"
#include "project/connection.h"
#include "project/project.h"
#include "project/project_list_item.h"
#include "project/window_messages.h"
#include "ui/controls/clear_panel.h"
#include "ui/data/held_query_settings.h"
#include "ui/data/load_data_parts.h"

#include <QImage>
#include <QScopedValueRollback>

#include <algorithm>
#include <stdexcept>

namespace {

// How long the data set's notes stay.
constexpr int DataRowsNoteMs = 10000;

const QString DataRowsNoPassword = QStringLiteral("There is no password for this connection");
const QString DataRowsNoConnection = QStringLiteral("Internal error, connection to server incorrectly defined");

bool DataRowsEndingReport(TDataStatus Status)
{
    return Status == dsStopped || Status == dsDone || Status == dsPleaseStop;
}

} // namespace

TDataRows::TDataRows(TProjectListItem* APMItem, TBaseObject* ALoadObject, QWidget* NoteParent)
    : FCurPMItem(APMItem)
    , FLoadObject(ALoadObject)
    , FNoteParent(NoteParent)
    , FClock([] { return QDateTime::currentDateTimeUtc(); })
{
}

TDataRows::~TDataRows()
{
    Stopping();
    Clear();
}

void TDataRows::Clear()
{
    FRowList.clear();
    FHeader.reset();
}

void TDataRows::Stopping()
{
    // Only these four handlers are dropped; OnDataError, OnDataExecute and OnDataPrint stay set.
    OnDone = nullptr;
    OnHeader = nullptr;
    OnStopped = nullptr;
    OnRowUpdate = nullptr;
    FLoadStarted = false;
}

void TDataRows::MarkLoaded()
{
    FLoadStarted = false;
    FLoadCompleted = true;
    FLastLoaded = FClock();
    // Clearing FStopLoad lets the next load's reports count again.
    FStopLoad = false;
}

TBaseConnection* TDataRows::SourceConnection() const
{
    TBaseProject* Project = FCurPMItem->RunProject();
    // Without a run project, the item's temporary connection is used. A null result has already
    // shown its note by the time it is returned.
    TBaseConnection* Connection = Project ? Project->SourceConnection() : FCurPMItem->TmpConnect;
    if (!Connection)
        ShowLoadNote(DataRowsNoConnection);
    return Connection;
}

bool TDataRows::HasPasswordFor(const TBaseConnection& Connection) const
{
    // A connection outside the run project (the temporary one) carries its
    // own password.
    if (!FCurPMItem->RunProject())
        return true;
    // The password is checked for the side, source or target, that the connection belongs to.
    return Connection.FIsTarget ? FCurPMItem->HasTargetPassword() : FCurPMItem->HasSourcePassword();
}

void TDataRows::RunQuery(const QString& Qry, int MaxRows)
{
    if (!FCurPMItem)
        return;
    try {
        if (TBaseConnection* Connection = SourceConnection())
            StartLoad(*Connection, Qry, QString(), MaxRows);
    } catch (const std::exception& E) {
        // A failure while starting is shown as a note rather than passed on, and FLoadStarted is
        // cleared so the data set does not look busy.
        FLoadStarted = false;
        ShowLoadNote(QString::fromUtf8(E.what()));
    }
}

void TDataRows::RunFileQuery(const QString& FName)
{
    if (!FCurPMItem)
        return;
    try {
        if (TBaseConnection* Connection = SourceConnection())
            StartLoad(*Connection, QString(), FName, -1);
    } catch (const std::exception& E) {
        FLoadStarted = false;
        ShowLoadNote(QString::fromUtf8(E.what()));
    }
}

void TDataRows::ExecQuery(const QString& Qry, TBaseConnection* Connection)
{
    if (!FCurPMItem)
        return;
    try {
        if (!Connection)
            throw std::runtime_error(DataRowsNoConnection.toStdString());
        // kExecMaxRows is capped again by FMaxHeldRows inside StartLoad.
        StartLoad(*Connection, Qry, QString(), kExecMaxRows);
    } catch (const std::exception& E) {
        FLoadStarted = false;
        ShowLoadNote(QString::fromUtf8(E.what()));
    }
}

void TDataRows::StartLoad(TBaseConnection& Connection, const QString& Qry, const QString& FileName, int MaxRows)
{
    if (!HasPasswordFor(Connection)) {
        ShowLoadNote(DataRowsNoPassword);
        return;
    }
    if (!ControlUnitCommand)
        throw std::runtime_error("The run control is not available");
    FHasExecMsg = false;
    const THeldQuerySettings Held(Connection);
    const bool FileRun = !FileName.isEmpty();
    // A file run clears the query text, so only the file name drives the run.
    Connection.FObjectQuery = FileRun ? QString() : Qry;
    Connection.FQueryFileName = FileName;
    Connection.FExecScriptAction = FileRun ? esaRunQryFile : esaRunQuery;
    // No read runs beyond the rows the data set keeps.
    Connection.FMaxRecords = MaxRows < 0 ? FMaxHeldRows : std::min(MaxRows, FMaxHeldRows);
    FLoadStarted = true;
    FStopLoad = false;
    FHasError = false;
    const QList<TEventRec> Events{MakeEventRec(etiLoadData, QStringLiteral("LoadData")),
        MakeEventRec(etiLoadDataMsg, QStringLiteral("LoadDataMsgEvent"))};
    // On refusal the item's AlertMsg is shown when set, otherwise a general message.
    if (!ControlUnitCommand(taLoadData, FCurPMItem, Events, this, this, &Connection)) {
        FLoadStarted = false;
        ShowLoadNote(FCurPMItem->AlertMsg.isEmpty() ? QStringLiteral("The data load could not be started")
                                                    : FCurPMItem->AlertMsg);
    }
}

void TDataRows::ShowLoadNote(const QString& Msg) const
{
    ShowNote(FNoteParent.data(), Msg, QImage(), DataRowsNoteMs);
}

void TDataRows::LoadData(void* Data, const QString& ErrorMsg, TDataStatus& Status, int RowsProcessed)
{
    // The data is the data set's whatever happens to it.
    auto [Header, Row] = TakeLoadData(Data, Status);
    LoadReport(std::move(Header), Row.get(), ErrorMsg, Status, RowsProcessed);
}

void TDataRows::LoadReport(std::unique_ptr<TRowHeader> Header, TRowData* Row, const QString& ErrorMsg,
    TDataStatus& Status, int RowsProcessed)
{
    // After a stop only the ending reports count, so that the load ends.
    const bool Ignored = FStopLoad && !DataRowsEndingReport(Status);
    if (!Ignored && Status <= dsPleaseStop) {
        switch (Status) {
        case dsError:
            MarkLoaded();
            FHasError = true;
            if (OnDataError)
                OnDataError(this, ErrorMsg, RowsProcessed, Status, Row);
            // An error stops the load, so every later report is answered with dsPleaseStop.
            FStopLoad = true;
            break;
        case dsHeader:
            // A header report that carries no header is skipped.
            if (Header) {
                FHeader = std::move(Header);
                FLoadedHeader = true;
                if (OnHeader)
                    OnHeader(this);
            }
            break;
        case dsRow:
            if (Row)
                KeepRow(*Row);
            break;
        case dsStopped:
            // A read the row cap ended has all the rows it keeps.
            EndLoad(FCapReached ? OnDone : OnStopped);
            break;
        case dsExecute:
            // Only the first execute report counts: it marks the load complete and later ones are
            // ignored.
            if (!FLoadCompleted) {
                MarkLoaded();
                FHasExecMsg = true;
                if (OnDataExecute)
                    OnDataExecute(this, ErrorMsg, RowsProcessed, Status, Row);
            }
            break;
        case dsPrint:
            if (OnDataPrint)
                OnDataPrint(this, ErrorMsg, RowsProcessed, Status, Row);
            break;
        case dsDone:
        case dsPleaseStop:
            EndLoad(OnDone);
            break;
        default:
            break;
        }
    }
    // The worker is told to stop after a stop, or once the cap has been reached before the load
    // completed.
    if (FStopLoad || (FCapReached && !FLoadCompleted))
        Status = dsPleaseStop;
}

void TDataRows::EndLoad(TNotifyEvent& Event)
{
    // A load ends once; any later ending report fires nothing.
    if (FLoadCompleted)
        return;
    MarkLoaded();
    if (Event)
        Event(this);
}

void TDataRows::KeepRow(TRowData& Row)
{
    // Rows past the cap are dropped and only set FCapReached, so a later dsStopped ends the load
    // through OnDone.
    if (RowCount() >= FMaxHeldRows) {
        FCapReached = true;
        return;
    }
    if (FRowsFromWorker)
        FRowList.KeepCopy(Row);
    else
        FRowList.push_back(std::move(Row));
    // OnRowUpdate fires once, when the row count reaches exactly kFirstUpdateRows.
    if (RowCount() == kFirstUpdateRows && OnRowUpdate)
        OnRowUpdate(this);
}

void TDataRows::LoadDataBatch(void* Rows, TDataStatus& Status)
{
    // The batch's rows stay the worker's, which frees them where it made
    // them: the rows kept are copies.
    const QScopedValueRollback FromWorker(FRowsFromWorker, true);
    // Each batched row is reported without a header, and the status of the whole batch is what
    // ForEachBatchedRow returns.
    Status = ForEachBatchedRow(*static_cast<TRowBatch*>(Rows),
        [this](TRowData& Row, int RowsProcessed, TDataStatus& RowStatus) {
            LoadReport(nullptr, &Row, QString(), RowStatus, RowsProcessed);
        });
}

void TDataRows::LoadDataMsgEvent(QString& /*Msg*/, int /*CurRec*/, int /*TotalRec*/, TDataStatus& /*Status*/,
    int /*RowsProcessed*/, int /*ProjectItemID*/, TBreakTables& /*Tables*/)
{
    // The data set has no use for progress messages.
}

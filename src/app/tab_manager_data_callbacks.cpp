/*
 * Handles the worker's callbacks for data compare runs and data script generation. LoadDataProcess
 * hands the compare's results, table map and target schema to the data compare project. DCMsgEvent
 * carries progress and the skip-table pause between the worker and the user, and
 * GenDataScriptProcess with ShowDataScript puts a written script into the item's data script tab.
 * Status goes out through BroadcastMessage rather than a post, and every failure of a compare run
 * goes through DataRunFails. Each callback returns early when the application is closing or the
 * item is not found.
 */
#include "app/tab_manager.h"

#include "app/tab_item.h"
#include "core/date_time.h"
#include "core/persistent.h"
#include "core/string_list.h"
#include "model/base_list.h"
#include "model/base_schema.h"
#include "project/dc_project.h"
#include "project/dc_tables.h"
#include "project/project.h"
#include "project/window_messages.h"
#include "ui/controls/tab_bar_painter.h"
#include "ui/controls/tab_view.h"

#include <QCoreApplication>
#include <QFileInfo>

// The data compare and data script runs' callbacks.

namespace {

// How long the note about a failed script save stays shown, in milliseconds.
constexpr int DataCbNoteMs = 10000;

const QString DataCbNoMessage =
    QStringLiteral("There was a critical error however for some unknown reason no message is available.");

bool DataCbClosing()
{
    return AppClosing.load() || QCoreApplication::closingDown();
}

// These runs' status reaches the windows before the worker goes on.
void DataCbSendStatus(const TProjectListItem& Item)
{
    TMessage message = MakeMessage(WM_PROJECT_STATUS, 0, Item.ID);
    BroadcastMessage(message, false);
}

void DataCbPostClearErrorTab()
{
    PostToAllForms(MakeMessage(WM_CLEAR_ERROR_TAB, 0, 0));
}

template <class Kind>
std::unique_ptr<Kind> DataCbTake(TPersistent* Given, bool Owned)
{
    // Gives null when the object is not owned or is not a Kind; only a non-null result takes the
    // object.
    return std::unique_ptr<Kind>(Owned ? dynamic_cast<Kind*>(Given) : nullptr);
}

} // namespace

void TTabManager::DataRunFails(TProjectListItem& Item, const QString& Alert)
{
    // Ends the data run: an empty alert becomes the no-message text, the compare tab is killed and
    // DataCancelRun is set.
    Item.DataItemStatus = psLoadFailed;
    Item.DataRunning = false;
    Item.CloseDataTab = true;
    Item.SetAlertMsg(Alert.isEmpty() ? DataCbNoMessage : Alert);
    DataCancelRun = true;
    DataCbSendStatus(Item);
    KillTab(&Item, ttDataCompare);
    DataCbPostClearErrorTab();
}

void TTabManager::LoadDataProcess(int ProjectItemID, TPersistent* NewItem, TPersistent* TableMap,
                                  TPersistent* NewSchema, TConnectSide /*Side*/, TRunStatus Status,
                                  const QString& Msg, TErrorState ErrorState)
{
    // What arrives with rsOK is this manager's; each is freed unless the
    // project takes it.
    const bool owned = Status == rsOK;
    // Each object is taken only with rsOK, so on every early return below the smart pointers free
    // what the project did not take.
    std::unique_ptr<TBaseList> results = DataCbTake<TBaseList>(NewItem, owned);
    std::unique_ptr<TDC_Tables> tables = DataCbTake<TDC_Tables>(TableMap, owned);
    std::unique_ptr<TBaseSchema> schema = DataCbTake<TBaseSchema>(NewSchema, owned);
    try {
        TProjectListItem* item = ItemByID(ProjectItemID);
        // An item that is no longer running a data compare ignores the result.
        if (DataCbClosing() || !item || !item->DataRunning) {
            return;
        }
        auto* project = dynamic_cast<TDataCompareProject*>(item->RunProject());
        if (!project) {
            DataRunFails(*item, QStringLiteral("Run Project has been lost in transit.|Sorry, this is likely an "
                                               "application error"));
            return;
        }
        item->RunStyle = rsNormal;
        // A fatal error state fails the run even when the status is rsOK.
        if (Status != rsOK || ErrorState == esFatal) {
            DataRunFails(*item, Msg);
            return;
        }
        // The done status goes out before the schema check, so a missing schema turns the run into
        // a failure afterwards.
        item->SetAlertMsg(QStringLiteral("Data Compare complete"));
        item->LastRun = DateTimeNow();
        item->DataRunning = false;
        item->DataItemStatus = psDataCompareDone;
        DataCbSendStatus(*item);
        // Results and the table map are optional; a target schema is required.
        if (results) {
            project->SetDataCompareResults(std::move(results));
        }
        if (!schema) {
            DataRunFails(*item, QStringLiteral("Data Compare failed to generate a target schema."));
            return;
        }
        project->SetTargetDataSchema(std::move(schema));
        if (tables) {
            project->SetMap(std::move(tables));
        }
        item->Comparing = false;
        ChangeTabState(item, false, ttDataCompare);
        ShowRunResult(item);
    } catch (const std::exception& error) {
        ReportError(QStringLiteral("Load Data Process"), &error, teReport);
    }
}

// Status is read and written: the worker acts on the value it finds here on return.
void TTabManager::DCMsgEvent(QString& Msg, int CurRec, int TotalRec, TDataStatus& Status, int /*RowsProcessed*/,
                             int ProjectItemID, TBreakTables& Tables)
{
    if (DataCbClosing()) {
        // While closing, the worker is asked to stop.
        Status = dsPleaseStop;
        return;
    }
    try {
        TProjectListItem* item = ItemByID(ProjectItemID);
        if (!item) {
            return;
        }
        switch (Status) {
        case dsRow:
            // With Msg "Rows", CurRec 250 and TotalRec 0 the text is "Rows (250)"; with a known
            // total, or CurRec 0, Msg is used as it stands.
            item->UpdateMsg = CurRec != 0 && TotalRec == 0 ? QStringLiteral("%1 (%2)").arg(Msg).arg(CurRec) : Msg;
            break;
        case dsPrint: item->UpdateMsg = Msg; break;
        case dsBreakList:
            // A pending skip request is cleared before the list of tables is offered.
            item->SkipRequested = false;
            if (ShowSkipList) {
                ShowSkipList(*item, Tables);
            }
            break;
        case dsBreakInfo:
            // The tables the user chose answer once; a later pause asks
            // again.
            if (SkipList) {
                Tables = *SkipList;
                Status = dsExecute;
                SkipList.reset();
            }
            // Cleared whether or not the user has chosen tables.
            Msg.clear();
            break;
        default: break;
        }
        DataCbSendStatus(*item);
        // A skip request turns any status into dsBreak, after the status is sent.
        if (item->SkipRequested) {
            Status = dsBreak;
        }
    } catch (const std::exception&) {
        // The comparison goes on without its progress text.
    }
}

void TTabManager::GenDataScriptProcess(int ProjectItemID, TPersistent* NewItem, TConnectSide /*Side*/,
                                       TRunStatus Status, const QString& Msg, TErrorState /*ErrorState*/)
{
    try {
        TProjectListItem* item = ItemByID(ProjectItemID);
        if (DataCbClosing() || !item || !item->GeneratingScript) {
            return;
        }
        // Cleared as soon as a callback is accepted, so later calls for this generation stop at
        // the check above.
        item->GeneratingScript = false;
        if (!item->RunProject()) {
            KillTab(item, ttDataScript);
            DataCbPostClearErrorTab();
            return;
        }
        if (Status == rsConnecting) {
            item->UpdateMsg = Msg;
            DataCbSendStatus(*item);
            return;
        }
        if (Status != rsOK) {
            KillTab(item, ttDataScript);
            item->SetAlertMsg(Msg);
            DataCbSendStatus(*item);
            DataCbPostClearErrorTab();
            return;
        }
        item->UpdateMsg.clear();
        DataCbSendStatus(*item);
        // Msg carries the script's file name and NewItem the notes.
        ShowDataScript(*item, NewItem, Msg);
    } catch (const std::exception& error) {
        ReportError(QStringLiteral("Data Script Process"), &error, teReport);
    }
}

// The written script goes to the item's data script tab, seen or not.
void TTabManager::ShowDataScript(TProjectListItem& Item, const TPersistent* Notes, const QString& FileName)
{
    const int tabID = FindTab(&Item, ttDataScript);
    // A tab on the bar is found by ID; otherwise the item's unseen tabs are searched.
    TTabItem* tabItem = tabID >= 0 ? GetTab(tabID) : FindInUnseen(&Item, true);
    if (!tabItem || !tabItem->Form) {
        return;
    }
    const auto* notes = dynamic_cast<const TStringList*>(Notes);
    auto* project = dynamic_cast<TDataCompareProject*>(Item.RunProject());
    // The notes are copied only when both they and the project's notes exist.
    if (notes && project && project->Notes()) {
        project->Notes()->SetText(notes->Text());
    }
    auto* view = dynamic_cast<TTabView*>(tabItem->Form.data());
    // No file name, no file on disk or no view: the tab is killed and the user told why.
    if (FileName.isEmpty() || !QFileInfo(FileName).isFile() || !view) {
        KillTab(&Item, ttDataScript);
        Item.SetAlertMsg(QStringLiteral("Unable to save the script file. Check system options to ensure the script "
                                        "folder still exists"));
        ShowTabNote(Item.AlertMsg, DataCbNoteMs);
        DataCbSendStatus(Item);
        DataCbPostClearErrorTab();
        return;
    }
    Item.ScriptFilename = FileName;
    view->SetTabContext(tabItem->TabID, &Item);
    view->Load(&Item, TTabViewLoad{});
    int index = -1;
    // Only a tab on the bar gets its caption updated.
    if (tabID >= 0 && FindTabItem(tabID, index)) {
        SetCaption(view->ViewCaption(), view->ViewHint(), tabItem);
        ResizeTabs();
    }
    const TBaseProject* runProject = Item.RunProject();
    // A sound plays when the project asks for one on all completions or on script load.
    if (runProject && (runProject->SoundOnDone == sodALL || runProject->SoundOnDone == sodScriptLoad)) {
        SoundCompletion();
    }
    // Only a tab on the bar is selected; an unseen one stays unseen.
    if (tabID >= 0) {
        SelectTab(tabID);
    }
}

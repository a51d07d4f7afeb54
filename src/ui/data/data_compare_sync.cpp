// The data compare tab's requests for the data script, its refresh and
// project edit, the On Completion lock, and closing while a script runs.

#include "ui/data/data_compare.h"

#include "core/run_control.h"
#include "datacompare/indexer.h"
#include "project/dc_project.h"
#include "project/oncompletion.h"
#include "project/project_list_item.h"
#include "project/window_messages.h"
#include "ui/controls/panel_buttons.h"
#include "ui/data/data_cmp.h"
#include "ui/schema/compare_script_questions.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

namespace {

const QString DCSyncLoadedHint = QStringLiteral("Generate data deployment script for the target database.");
const QString DCSyncRefreshHint =
    QStringLiteral("Scripts have run and refresh is required.\r\n\r\nGenerate data deployment script for the target "
                   "database.");
// The frame that tells the data has changed since the comparison.
const QString DCSyncFrame = QStringLiteral("QToolButton#bSync { border: 1px solid rgb(255, 157, 157); }");

} // namespace

void TfDataCompare::WireSyncControls()
{
    connect(bSync, &QToolButton::clicked, this, [this] {
        if (CurPMItem) {
            CurPMItem->ScriptDisplay = sdAlways;
        }
        DoSync(socNone);
    });
    connect(bRefresh, &QToolButton::clicked, this, [this] { Refresh(true); });
}

void TfDataCompare::ResetSyncButton()
{
    bSync->setStyleSheet(QString());
    bSync->setToolTip(DCSyncLoadedHint);
}

bool TfDataCompare::SyncOnCompletion(int How)
{
    // A step the tab cannot take fails, so that the run goes on without it.
    if (FPending || !CurPMItem || AppClosing.load() || FDestroying || FSyncWaiting) {
        return false;
    }
    DoSync(static_cast<TSyncOnComp>(How));
    return true;
}

void TfDataCompare::DoSync(TSyncOnComp OnComp)
{
    if (FPending || !CurPMItem || AppClosing.load() || FDestroying || FSyncWaiting) {
        return;
    }
    const bool unattended = OnComp == socRun || OnComp == socSave || OnComp == socPrint;
    CurPMItem->ScriptDisplay = unattended ? sdNever : sdAlways;
    CurPMItem->DataUpdated = false;
    if (TotalDiffs == 0) {
        if (OnComp == socNone && OnNote) {
            OnNote(QStringLiteral("Please select one or more objects to script"));
        }
        GenerateNoScriptLog();
        PostToAllForms(MakeMessage(WM_ON_COMPLETION_DONE, 0, CurPMItem->ID));
        PostToProjectManager(MakeMessage(WM_NEXT_ON_COMPLETION, 0, CurPMItem->ID));
        return;
    }
    ScriptingActive = true;
    SetInfoLayout();
    // The mode and the automatic run are kept now: the request may go out
    // after the caller has returned.
    FSyncMode = OnComp;
    FSyncAutoRun = WhenSyncAutoRun;
    FSyncWaiting = true;
    TIndexer* writer = FCD ? FCD->Indexer() : nullptr;
    if (!writer) {
        FinishSync();
        return;
    }
    // Connected before asking, so that a writer falling idle in between is
    // still heard; a writer that goes has written all it had.
    FSyncIdle = connect(writer, &TIndexer::QueueEmptied, this, [this] { SelectionWriterIdle(); },
                        Qt::QueuedConnection);
    FSyncWriterGone = connect(writer, &QObject::destroyed, this, [this] { FinishSync(); });
    if (!writer->IsActive()) {
        FinishSync();
    }
}

void TfDataCompare::SelectionWriterIdle()
{
    const TIndexer* writer = FCD ? FCD->Indexer() : nullptr;
    // The writer may have been given more since it said it was empty.
    if (FSyncWaiting && !(writer && writer->IsActive())) {
        FinishSync();
    }
}

void TfDataCompare::FinishSync()
{
    if (!FSyncWaiting) {
        return;
    }
    FSyncWaiting = false;
    disconnect(FSyncIdle);
    disconnect(FSyncWriterGone);
    if (FPending || !CurPMItem || AppClosing.load() || FDestroying) {
        ScriptingActive = false;
        return;
    }
    if (!(FSyncMode == socRun && !CurPMItem->ScriptFilename.isEmpty())) {
        TMessage close = MakeMessage(WM_CLOSE_PROJECT_TABS, 4, CurPMItem->ID);
        BroadcastMessage(close, false);
    }
    if (FSyncAutoRun) {
        CurPMItem->AutoRunScript = true;
    }
    PostToAllForms(MakeMessage(WM_OPEN_DATA_SCRIPT_TAB, FSyncMode, CurPMItem->ID));
    bSync->setEnabled(false);
    if (FSyncMode == socRun) {
        NoSync = true;
    }
}

void TfDataCompare::ScriptTabClosed()
{
    bSync->setEnabled(true);
    if (CurPMItem->DataUpdated) {
        bSync->setStyleSheet(DCSyncFrame);
        bSync->setToolTip(DCSyncRefreshHint);
    }
    lStatus->hide();
    lStatus->clear();
    lFilterHint->show();
    ScriptingActive = false;
    SetInfoLayout();
    if (CurPMItem->AutoDeleteDS && !CurPMItem->ScriptFilename.isEmpty()) {
        // A link is removed, never what it points to.
        const QFileInfo script(CurPMItem->ScriptFilename);
        if (script.isSymLink() || !script.isDir()) {
            QFile::remove(CurPMItem->ScriptFilename);
        }
        CurPMItem->ScriptFilename.clear();
    }
    if (CurPMItem->DataUpdated && CurPMItem->AutoRefresh && !AppClosing.load() && !AppCloseRequested.load() &&
        !FPending) {
        Refresh(false);
    }
}

void TfDataCompare::Refresh(bool ByUser)
{
    if (FPending || !CurPMItem || AppClosing.load() || FDestroying) {
        return;
    }
    if (RefusedWhileScriptRuns(CurPMItem->DataScripting, this, PM)) {
        return;
    }
    SaveLayout();
    if (CurPMItem->RunStyle == rsRefreshData) {
        return;
    }
    CurPMItem->ScriptDisplay = sdAlways;
    CurPMItem->RunStyle = rsRefreshData;
    if (ByUser) {
        TMessage close = MakeMessage(WM_CLOSE_PROJECT_TABS, 2, CurPMItem->ID);
        BroadcastMessage(close, false);
    }
    if (FCD) {
        FCD->CloseData();
    }
    TMessage request = MakeMessage(WM_REFRESH_REQUEST, 0, CurPMItem->ID);
    SendToProjectManager(request);
}

void TfDataCompare::EditProject()
{
    if (CurPMItem) {
        TMessage edit = MakeMessage(WM_EDIT_PROJECT, 0, CurPMItem->ID);
        SendToProjectManager(edit);
    }
}

void TfDataCompare::LockForOmComp(bool DoRelease)
{
    for (QWidget* control : {static_cast<QWidget*>(bRefresh), static_cast<QWidget*>(bEditProject),
                             static_cast<QWidget*>(bSelectAll), static_cast<QWidget*>(bDeselectAll),
                             static_cast<QWidget*>(bPrint), static_cast<QWidget*>(bExport)}) {
        if (control) {
            control->setEnabled(DoRelease);
        }
    }
    bSync->setEnabled(DoRelease && !NoSync);
    lDoingOC->setText(QStringLiteral("Running On Completion Events"));
    lDoingOC->setVisible(!DoRelease);
    DispOnComp = !DoRelease;
    lDoingOC->update();
}

bool TfDataCompare::TabCloseQuery()
{
    FFocusTimer->stop();
    SaveLayout();
    if (!CurPMItem) {
        return true;
    }
    if (CurPMItem->DataScripting && !ConfirmCloseWhileScriptRuns(this, PM, CurPMItem->ID, true)) {
        return false;
    }
    CurPMItem->RunStyle = rsNormal;
    return true;
}

void TfDataCompare::closeEvent(QCloseEvent* Event)
{
    if (!TabCloseQuery()) {
        Event->ignore();
        return;
    }
    QWidget::closeEvent(Event);
}

// What a load does for the run that made it: the On Completion lock, the
// report writer, the run log, the script of a history run, and the end of
// a command-line refresh.
void TfDataCompare::FinishLoadRun()
{
    TOnCompletion* list = Project ? Project->OnCompletion() : nullptr;
    const bool onCompletion = list && list->Active;
    if (!CurPMItem->PreventOnComp && onCompletion && CurPMItem->RunStyle == rsNormal) {
        LockForOmComp(false);
        SetInfoLayout();
    }
    MakePrintWriter();
    if (CurPMItem->RunStyle == rsNormal) {
        GenerateLog();
    }
    if (CurPMItem->AsHistory && !onCompletion && TotalDiffs > 0) {
        CurPMItem->ScriptDisplay = sdAlways;
        WhenSyncAutoRun = true;
        DoSync(socHistoryRun);
        WhenSyncAutoRun = false;
    } else if (TotalDiffs == 0) {
        CurPMItem->AsHistory = false;
    }
    if (CurPMItem->RunStyle == rsRefreshData && RunRequested.load() && CurPMItem->AsCmdDone) {
        GenerateLog(true);
        PostToProjectManager(MakeMessage(WM_CLOSE_PROJECT_TABS, 1, CurPMItem->ID));
        PostToProjectManager(MakeMessage(WM_NEXT_ON_COMPLETION, 0, -1));
    }
}

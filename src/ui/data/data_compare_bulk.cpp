// The bulk export of the data compare tab: the walk over the pairs and
// kinds the bulk dialog chose, and the same walk as an On Completion step.
// The walk runs one pair per turn of the event loop, so that the dialog's
// progress shows and its Cancel stops it before the next pair.

#include "ui/data/data_compare.h"

#include "core/completion_log.h"
#include "model/base_list.h"
#include "project/completion_file_name.h"
#include "project/dc_project.h"
#include "project/oncompletion.h"
#include "project/project_list_item.h"
#include "project/window_messages.h"
#include "ui/controls/msg_dialog.h"
#include "ui/data/bulk_data_export.h"
#include "ui/data/bulk_export_model.h"
#include "ui/data/data_cmp.h"
#include "ui/data/data_cmp_grid.h"
#include "ui/data/data_compare_model.h"
#include "ui/data/data_export_names.h"

#include <QCheckBox>
#include <QDir>
#include <QTimer>
#include <QTreeView>

#include <memory>

// State of one bulk walk, reached through FBulkWalk. Because Walker is a QPointer, a deleted
// dialog reads as null, which BulkWalkStep treats as a cancel.
struct TfDataCompare::TBulkWalk {
    bool OnCompletion = false;
    QPointer<TfBulkDataExport> Walker;           // the dialog, or Hidden
    std::unique_ptr<TfBulkDataExport> Hidden;    // the On Completion step's list of pairs
    const TCompleteItem* Step = nullptr;
    int Kind = 0;                                // the On Completion kind
    int Style = 1;                               // the On Completion output style
    bool SideBySide = false;
    QString Folder;
    int Count = 0;                               // pairs written
    int FocusedResult = -1;                      // the pair focused before the walk
};

namespace {

// The export kind of an On Completion bulk style: all rows, not equal, in
// source, different, in target.
int DCBulkKindOfStyle(int BulkExportStyle)
{
    // Maps bulk styles 0 to 4 to export kinds 0, 5, 1, 3 and 2, and any other style to 0 (all
    // rows); for example, style 2 gives kind 1, rows only in the source.
    static const int kinds[] = {0, 5, 1, 3, 2};
    return BulkExportStyle >= 0 && BulkExportStyle < 5 ? kinds[BulkExportStyle] : 0;
}

// Bits of BulkExportMode: bit 1 selects side by side and bit 16 selects HTML, so mode 17 gives
// side-by-side HTML (Style 2).
constexpr int DCBulkSideBySideMode = 1;
constexpr int DCBulkHtmlMode = 16;

} // namespace

TfBulkDataExport* TfDataCompare::BulkDialog() const
{
    return FBulkDialog;
}

// Does nothing without results or while a walk runs. The dialog is created, hidden and loaded with
// the results once, then reused on later requests.
void TfDataCompare::OpenBulkDialog()
{
    if (!Project || !Project->DataCompareResults() || FBulkWalk) {
        return;
    }
    if (!FBulkDialog) {
        FBulkDialog = new TfBulkDataExport(this);
        FBulkDialog->hide();
        FBulkDialog->OnResult = [this](QObject* Sender, const QString& Name, int Result) {
            BulkExportResult(Sender, Name, Result);
        };
        FBulkDialog->Load(Project->DataCompareResults());
    }
    ShowBlockMsg(pResults, PM, FBulkDialog);
}

// Ignores results from any other sender. Result 0 starts a walk with the dialog's folder and
// side-by-side choice, leaving the dialog open for progress and Cancel. Any other result clears
// FBulkDialog before closing, so later calls see no dialog.
void TfDataCompare::BulkExportResult(QObject* FormSender, const QString& /*DlgName*/, int ModalResult)
{
    if (!FBulkDialog || FormSender != FBulkDialog.data()) {
        return;
    }
    if (ModalResult == 0) {
        auto walk = std::make_shared<TBulkWalk>();
        walk->Walker = FBulkDialog;
        walk->Folder = WithTrailingDelimiter(FBulkDialog->CurExportFolder);
        walk->SideBySide = FBulkDialog->cbSideBySide->isChecked();
        StartBulkWalk(std::move(walk));
        return;
    }
    TfBulkDataExport* dialog = FBulkDialog;
    FBulkDialog = nullptr;
    CloseDimMsg(pResults, PM, dialog);
    // The dialog may still close itself after this call.
    dialog->deleteLater();
}

// Only one walk runs at a time, and each walk gets a fresh set of file names. The focused pair is
// remembered by result index, and the list and row view stop repainting for every pair. The first
// step runs on the next turn of the event loop.
void TfDataCompare::StartBulkWalk(std::shared_ptr<TBulkWalk> Walk)
{
    if (FBulkWalk) {
        return;
    }
    FBulkWalk = std::move(Walk);
    FBulkNames = std::make_shared<TDataExportNames>();
    FBulkFolder = FBulkWalk->Folder;
    const QModelIndex focused = vtResults->currentIndex();
    FBulkWalk->FocusedResult = focused.isValid() ? FModel->ResultIndex(focused.row()) : -1;
    vtResults->setUpdatesEnabled(false);
    if (FCD) {
        FCD->VET()->setUpdatesEnabled(false);
    }
    QTimer::singleShot(0, this, [this] { BulkWalkStep(); });
}

void TfDataCompare::BulkWalkStep()
{
    // The local copy keeps the walk alive even if EndBulkWalk resets FBulkWalk during this step.
    const std::shared_ptr<TBulkWalk> walk = FBulkWalk;
    if (!walk) {
        return;
    }
    TfBulkDataExport* walker = walk->Walker;
    // Cancel closed the dialog, or the tab is going.
    if (!walker || (!walk->OnCompletion && !walker->CurExportActive) || FDestroying || AppClosing.load()) {
        EndBulkWalk({}, true);
        return;
    }
    try {
        int index = -1;
        int kind = -1;
        int style = walk->Style;
        // The On Completion walk uses its fixed kind; the dialog supplies the kind and style for
        // each of its items.
        if (walk->OnCompletion) {
            walker->GetCurrentExportItemForOnCom(index, kind, walk->Kind);
        } else {
            walker->GetCurrentExportItem(index, kind, style);
        }
        // A negative index or kind means no pairs are left, so the walk ends normally.
        if (index < 0 || kind < 0) {
            EndBulkWalk({}, false);
            return;
        }
        if (!walk->OnCompletion) {
            // Progress counts from 1: with CurExportNode at 2 of 10 rows, it shows 3 of 10.
            walker->ShowProgress(walker->CurExportNode + 1, walker->Model()->rowCount());
        }
        const int row = FModel->RowOfResult(index);
        // A result with no row in the list is skipped and not counted.
        if (row >= 0) {
            const QModelIndex node = FModel->index(row, 0);
            vtResults->setCurrentIndex(node);
            // Stopped so the focus move made just above does not queue a delayed display for every
            // pair.
            FFocusTimer->stop();
            if (walk->SideBySide) {
                ExportDataSideBySide(node, kind, walk->Folder, style, false, false);
            } else {
                ExportData(node, kind, walk->Folder, style, false, false);
            }
            ++walk->Count;
        }
        QTimer::singleShot(0, this, [this] { BulkWalkStep(); });
    } catch (const std::exception& Error) {
        EndBulkWalk(QString::fromUtf8(Error.what()), false);
    }
}

void TfDataCompare::EndBulkWalk(const QString& Failure, bool Cancelled)
{
    // Moving the walk out of FBulkWalk ends the walk, and repainting is turned back on even during
    // teardown.
    const std::shared_ptr<TBulkWalk> walk = std::move(FBulkWalk);
    FBulkNames.reset();
    vtResults->setUpdatesEnabled(true);
    if (FCD) {
        FCD->VET()->setUpdatesEnabled(true);
    }
    if (FDestroying) {
        return;
    }
    // The pair focused before the walk is focused again if it still has a row, and it is shown at
    // once rather than through the timer.
    const int row = FModel->RowOfResult(walk->FocusedResult);
    if (row >= 0) {
        const QModelIndex node = FModel->index(row, 0);
        vtResults->setCurrentIndex(node);
        FFocusTimer->stop();
        DisplayCompare(node);
    }
    vtResults->viewport()->update();
    if (walk->OnCompletion) {
        if (!Failure.isEmpty()) {
            WriteBulkLog(QStringLiteral("Bulk Data Export failed: %1").arg(Failure));
        } else {
            // Adds a space, then strips leading spaces. "Different" becomes "Different ", giving
            // "save Different rows"; an empty style ends up empty, giving "save rows".
            QString style = walk->Step->BulkStyle() + u' ';
            while (style.startsWith(u' ')) {
                style.remove(0, 1);
            }
            WriteBulkLog(walk->Count == 0
                             ? QStringLiteral("Bulk Data Export completed for save %1rows however there was nothing "
                                              "to export.")
                                   .arg(style)
                             : QStringLiteral("Bulk Data Export completed and saved all %1rows for %2 table%3 into %4")
                                   .arg(style, QString::number(walk->Count),
                                        walk->Count == 1 ? QString() : QStringLiteral("s"), walk->Folder));
        }
        // An On Completion walk always requests the next step, whether it succeeded or failed.
        PostToProjectManager(MakeMessage(WM_NEXT_ON_COMPLETION, 0, CurPMItem->ID));
        return;
    }
    // A failure closes the dialog by the same path as its close result, 1.
    if (FBulkDialog && !Failure.isEmpty()) {
        BulkExportResult(FBulkDialog, FBulkDialog->objectName(), 1);
    }
    if (OnNote) {
        OnNote(Cancelled             ? QStringLiteral("Bulk Data Export cancelled")
               : !Failure.isEmpty() ? QStringLiteral("Bulk Data Export failed with %1").arg(Failure)
                                    : QStringLiteral("Bulk Data Export complete"));
    }
}

// Without results or a step, or while a walk runs, only the next step is requested. Otherwise a
// hidden dialog, loaded with the results, supplies the pairs. It is marked active so that
// BulkWalkStep does not treat it as cancelled.
void TfDataCompare::BulkDataByOnComp()
{
    const TCompleteItem* step = CurPMItem ? CurPMItem->NextOnCom() : nullptr;
    TBaseList* results = Project ? Project->DataCompareResults() : nullptr;
    const auto next = [this] { PostToProjectManager(MakeMessage(WM_NEXT_ON_COMPLETION, 0, CurPMItem->ID)); };
    if (!results || !step || FBulkWalk) {
        next();
        return;
    }
    try {
        auto walk = std::make_shared<TBulkWalk>();
        walk->OnCompletion = true;
        walk->Step = step;
        walk->Hidden = std::make_unique<TfBulkDataExport>();
        // The hidden dialog reports no results.
        walk->Hidden->OnResult = nullptr;
        walk->Hidden->Load(results);
        walk->Walker = walk->Hidden.get();
        QString folder = step->GetSaveName(false);
        // A bare name is a folder under the script folder, not under
        // wherever the program happened to start.
        if (QDir::isRelativePath(folder) && step->OnComp()) {
            // For example, "exports" with script folder "scripts" becomes "scripts/exports", and
            // "scripts/exports/" after the delimiter is added.
            folder.prepend(WithTrailingDelimiter(step->OnComp()->Environment().ScriptFolder));
        }
        walk->Folder = WithTrailingDelimiter(folder);
        walk->Hidden->CurExportFolder = walk->Folder;
        walk->Hidden->CurExportActive = true;
        FBulkFolder = walk->Folder;
        // Whatever becomes of the folder, the next step is requested: a run
        // from the command line waits for it.
        if (folder.isEmpty() || !QDir().mkpath(walk->Folder)) {
            WriteBulkLog(QStringLiteral("Bulk Data Export failed: %1 cannot be created").arg(walk->Folder));
            next();
            return;
        }
        // Kind, layout and format come from the step's style and mode bits; the format is HTML (2)
        // when bit 16 is set, otherwise CSV (1).
        walk->Kind = DCBulkKindOfStyle(step->BulkExportStyle);
        walk->SideBySide = (step->BulkExportMode & DCBulkSideBySideMode) != 0;
        walk->Style = (step->BulkExportMode & DCBulkHtmlMode) != 0 ? 2 : 1;
        StartBulkWalk(std::move(walk));
    } catch (const std::exception& Error) {
        WriteBulkLog(QStringLiteral("Bulk Data Export failed: %1").arg(QString::fromUtf8(Error.what())));
        next();
    }
}

// Writes only when the project has an On Completion list, either its log is active or the item
// asks for the default log, and the log file opens. Otherwise the line is dropped.
void TfDataCompare::WriteBulkLog(const QString& Line)
{
    TOnCompletion* list = Project ? Project->OnCompletion() : nullptr;
    if (!list || !(list->ActiveLog || CurPMItem->DoDefaultLog) || !OpenLogFile(list->GetLogFilename(), true, true)) {
        return;
    }
    WriteLogLine(Line, true);
}

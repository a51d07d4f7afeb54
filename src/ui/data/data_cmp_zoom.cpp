// The row view's value zoom: the source and the target value of the
// focused cell in the zoom compare dialog, over the dimmed results panel.
#include "ui/data/data_cmp.h"

#include "ui/controls/clear_panel.h"
#include "ui/controls/msg_dialog.h"
#include "ui/data/data_cmp_grid.h"
#include "ui/data/zoom_data.h"
#include "ui/schema/zarvo_cmp_panel.h"

#include <QApplication>
#include <QScopeGuard>

namespace {

constexpr int DataCmpZoomNoteTime = 10000;
// The dialog takes 85 percent of the host's width and height.
constexpr double DataCmpZoomShare = 0.85;
// Index of the first data column in each layout, the same split as the find box uses.
constexpr int DataCmpZoomFirstStdData = 3;
constexpr int DataCmpZoomFirstSbsData = 2;

} // namespace

TfZoomData* TfDataCmp::Zoom() const
{
    return FZoom;
}

void TfDataCmp::WireZoom()
{
    connect(FGrid, &QAbstractItemView::doubleClicked, this,
            [this] { Guard(QStringLiteral("Zoom Data"), [this] { ZoomData(); }); });
}

// The value of Column as its cell shows it, whole; a column outside the
// row list gives the note and an empty text.
QString TfDataCmp::ZoomColumnValue(int Row, int Column)
{
    QString text;
    if (!FModel->FieldText(Row, Column, text)) {
        // Cleared here and set again at the start of each zoom, so it records whether any read for
        // the current zoom failed.
        FZoomColumnValid = false;
        ShowNote(MsgForm != nullptr ? MsgForm : this,
                 QStringLiteral("There is a problem reading the data to display in Zoom mode. Try refresh the data "
                                "compare to see if a reload fixes the problem."),
                 {}, DataCmpZoomNoteTime);
        return {};
    }
    return text;
}

// The source and target values of the focused cell; false when the
// column lies left of the data.
bool TfDataCmp::ZoomValues(QString& Source, QString& Target, bool& SrcIsUTF, bool& TgtIsUTF)
{
    const int row = FocusedRow();
    const int column = FGrid->currentIndex().column();
    const bool sideBySide = FModel->ViewMode() == TDataCmpModel::vmSideBySide;
    // A double click on the view's own columns shows nothing.
    if (column < (sideBySide ? DataCmpZoomFirstSbsData : DataCmpZoomFirstStdData)) {
        return false;
    }
    const THeadInfoList& heads = FModel->HeaderList();
    // Both sides take the UTF flag from the header of the clicked column; a column beyond the
    // header list counts as not UTF.
    SrcIsUTF = static_cast<std::size_t>(column) < heads.size() && heads[static_cast<std::size_t>(column)].Info.IsUTF;
    TgtIsUTF = SrcIsUTF;
    const int status = RowStatus(row);
    if (sideBySide) {
        // In this layout, a tag 2 column takes its source value from the column to its left, and a
        // tag 1 column takes its target value from the column to its right. Any other tag is one
        // shared column.
        const int tag = FModel->Columns()[static_cast<std::size_t>(column)].Tag;
        // The target column after a source column; empty outside the row.
        const auto targetAfter = [this, row, column] {
            QString text;
            return FModel->FieldText(row, column + 1, text) ? text : QString();
        };
        switch (status) {
        case DataCompareIndex::StatusInSource:
            // On a source-only row, a click on the target half still shows the source value from
            // the column to its left.
            Source = ZoomColumnValue(row, tag == 2 ? column - 1 : column);
            Target.clear();
            break;
        case DataCompareIndex::StatusInTarget:
            Source.clear();
            // On a target-only row, a click on the source half reads the column to its right, and
            // an empty value if that read fails.
            Target = tag == 1 ? targetAfter() : ZoomColumnValue(row, column);
            break;
        case DataCompareIndex::StatusDiffSource:
            if (tag == 2) {
                Source = ZoomColumnValue(row, column - 1);
                Target = ZoomColumnValue(row, column);
            } else if (tag == 1) {
                Source = ZoomColumnValue(row, column);
                Target = targetAfter();
            } else {
                Source = ZoomColumnValue(row, column);
                Target = Source;
            }
            break;
        default:
            Source = ZoomColumnValue(row, column);
            Target = Source;
            break;
        }
        return true;
    }
    // In the standard layout, a difference takes two rows in a row, source then target, so each
    // half reads its partner from the next or the previous row.
    Source = ZoomColumnValue(row, column);
    switch (status) {
    case DataCompareIndex::StatusInSource:
        Target.clear();
        break;
    case DataCompareIndex::StatusInTarget:
        Target = Source;
        Source.clear();
        break;
    case DataCompareIndex::StatusDiffSource:
        // On the last row there is no next row, so the source value stands for both sides.
        Target = row + 1 < FModel->rowCount() ? ZoomColumnValue(row + 1, column) : Source;
        break;
    case DataCompareIndex::StatusDiffTarget:
        Target = Source;
        Source = row > 0 ? ZoomColumnValue(row - 1, column) : Target;
        break;
    default:
        Target = Source;
        break;
    }
    return true;
}

void TfDataCmp::ZoomData()
{
    const int row = FocusedRow();
    // A zoom needs a focused row that loads, and only one zoom dialog may exist at a time.
    if (row < 0 || FZoom || !FModel->LoadRow(row)) {
        return;
    }
    FZoomColumnValid = true;
    QString source;
    QString target;
    bool srcIsUTF = false;
    bool tgtIsUTF = false;
    if (!ZoomValues(source, target, srcIsUTF, tgtIsUTF)) {
        return;
    }
    if (OnZoom) {
        // OnZoom receives the values before the dialog is built.
        OnZoom(source, target);
    }
    QWidget* host = MsgForm != nullptr ? MsgForm : this;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto* dialog = new TfZoomData(host);
    dialog->hide();
    // FZoom is set before the dialog is shown, so a second double click in the meantime is
    // ignored.
    FZoom = dialog;
    // The guard runs on every exit from this method, unlocking resizing and restoring the cursor
    // once SetData and the resize are done.
    const auto restore = qScopeGuard([dialog] {
        dialog->SetLockResize(false);
        QApplication::restoreOverrideCursor();
    });
    dialog->setObjectName(QStringLiteral("fZoomData"));
    dialog->SetSource(source);
    dialog->SetTarget(target);
    dialog->SetSrcIsUTF(srcIsUTF);
    dialog->SetTgtIsUTF(tgtIsUTF);
    dialog->SetLockResize(true);
    dialog->OnSubsResult = [this](QObject* Sender, const QString& Name, int Result) {
        DlgSubsResult(Sender, Name, Result);
    };
    dialog->SetData();
    dialog->resize(static_cast<int>(host->width() * DataCmpZoomShare),
                   static_cast<int>(host->height() * DataCmpZoomShare));
    // Shown once the double click that asked for it is over.
    QMetaObject::invokeMethod(this, [this] { Guard(QStringLiteral("Zoom Data"), [this] { ShowZoom(); }); },
                              Qt::QueuedConnection);
}

void TfDataCmp::ShowZoom()
{
    // The dialog may already have been closed between the queued call and now.
    if (!FZoom) {
        return;
    }
    ShowBlockMsg(MsgForm != nullptr ? MsgForm : this, LckPanel, FZoom);
    if (FZoom->ComparePanel()->isVisible()) {
        FZoom->ComparePanel()->setFocus();
    }
}

void TfDataCmp::DlgSubsResult(QObject* /*Sender*/, const QString& /*AName*/, int /*AModalResult*/)
{
    if (!FZoom) {
        return;
    }
    TfZoomData* dialog = FZoom;
    // FZoom is cleared before the dim panel is closed, so a later call finds no dialog and returns
    // at once.
    FZoom = nullptr;
    CloseDimMsg(MsgForm != nullptr ? MsgForm : this, LckPanel, dialog);
    // The dialog may still close itself after this call.
    dialog->deleteLater();
}

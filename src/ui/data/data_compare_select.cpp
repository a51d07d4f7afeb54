/*
 * Turns clicks, header releases, focus moves and hovers on the data compare results list into
 * changes to each table pair's in-source, in-target and different flags and options, selections of
 * one kind across all pairs, sorting, and the showing of the focused pair in the row view.
 * ToggleCell is the single path for a cell: it flips the pair's flag in its TDC_Result, passes the
 * change to the row view FCD when FCD shows that same pair, and refreshes the model row. Every
 * request that changes a selection is refused while a script is being generated. Focus moves go
 * through FFocusTimer to DisplayCompare, which creates FCD on first use.
 */
#include "ui/data/data_compare.h"

#include "project/dc_project.h"
#include "project/dc_result.h"
#include "project/window_messages.h"
#include "ui/controls/tree_routines.h"
#include "ui/data/data_cmp.h"
#include "ui/data/data_compare_cells.h"
#include "ui/data/data_compare_delegate.h"
#include "ui/data/data_compare_model.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSplitter>
#include <QTabBar>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// On header release, a count column narrower than 100 is widened to 112.
constexpr int DCSelectNarrowCountColumn = 100;
constexpr int DCSelectWidenedCountColumn = 112;

// Sets the kind's flag of Result (kind 0 every kind; 4 counts as the
// different rows too).
void DCSelectChooseKind(TDC_Result& Result, int AType, bool Value)
{
    if (AType == DataCompareCells::rkAll || AType == DataCompareCells::rkInSource) {
        Result.SetInSourceSel(Value);
    }
    if (AType == DataCompareCells::rkAll || AType == DataCompareCells::rkInTarget) {
        Result.SetInTargetSel(Value);
    }
    // rkAll sets all three flags, and kind 4 sets the different flag just as rkDifferent does.
    if (AType == DataCompareCells::rkAll || AType == DataCompareCells::rkDifferent || AType == 4) {
        Result.SetDiffSel(Value);
    }
}

} // namespace

// Answers true, with a note to the user, while a script is being generated; every caller then
// returns without changing anything.
bool TfDataCompare::RefusedWhileScripting()
{
    if (!ScriptingActive) {
        return false;
    }
    if (OnNote) {
        OnNote(QStringLiteral("While generating the script the results are read-only"));
    }
    return true;
}

void TfDataCompare::ToggleCell(const QModelIndex& Node, int Column, int X)
{
    if (RefusedWhileScripting()) {
        return;
    }
    TDC_Result* result = CurrentResult(Node);
    if (!result) {
        return;
    }
    const int kind = DataCompareCells::ColumnKind(Column);
    if (kind > 0) {
        const DataCompareCells::TCountCell cell = DataCompareCells::CountCell(*result, Column);
        // A count of zero cannot be chosen, so a click on an empty count cell changes nothing.
        if (cell.Count <= 0) {
            return;
        }
        // The new value is the opposite of the cell's flag, so a second click undoes the first.
        const bool chosen = !cell.Flag;
        DCSelectChooseKind(*result, kind, chosen);
        // The row view's rows follow only when it shows this very pair.
        if (FCD && FCD->CurrentResult() == result) {
            FCD->ChangeSelection(kind, chosen);
        }
    } else if (Column == DataCompareCells::colOptions) {
        // X is the click's position inside the cell; OptionAt maps it to the option picture that
        // lies under it.
        DataCompareCells::FlipOption(*result, DataCompareCells::OptionAt(X));
    }
    FModel->RefreshRow(Node.row());
}

void TfDataCompare::CellClicked(const QModelIndex& Node, int X)
{
    const int column = Node.column();
    // Clicks on columns with a negative kind are ignored, except on the options column.
    if (DataCompareCells::ColumnKind(column) < 0 && column != DataCompareCells::colOptions) {
        return;
    }
    if (RefusedWhileScripting()) {
        return;
    }
    const QModelIndexList rows = vtResults->selectionModel()->selectedRows(column);
    // The click applies to every selected row in that column, or only to the clicked node when
    // nothing is selected. Each row flips its own flag, so rows that differ before the click still
    // differ afterward.
    for (const QModelIndex& row : rows.isEmpty() ? QModelIndexList{Node} : rows) {
        ToggleCell(row, column, X);
    }
}

void TfDataCompare::CheckSelectedRows()
{
    if (RefusedWhileScripting()) {
        return;
    }
    for (const QModelIndex& row : vtResults->selectionModel()->selectedRows()) {
        // Only rows that RowVisible accepts are toggled. Each of the three count columns flips,
        // and cells with a zero count stay as they are.
        if (RowVisible(row.row())) {
            for (const int column : {DataCompareCells::colInSource, DataCompareCells::colDifferent, DataCompareCells::colInTarget}) {
                ToggleCell(row.siblingAtColumn(column), column);
            }
        }
    }
    vtResults->viewport()->update();
}

void TfDataCompare::SelectAllOfKind(int AType, bool Value)
{
    if (RefusedWhileScripting()) {
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Only kinds up to rkDifferent are passed to the row view.
    if (FCD && AType <= DataCompareCells::rkDifferent) {
        FCD->ChangeSelection(AType, Value);
    }
    // Unlike a click, this sets the flag on every pair in the model whatever its counts, and then
    // refreshes all rows once.
    for (int row = 0; row < FModel->rowCount(); ++row) {
        if (TDC_Result* result = FModel->Result(row)) {
            DCSelectChooseKind(*result, AType, Value);
        }
    }
    FModel->RefreshAll();
    QApplication::restoreOverrideCursor();
}

void TfDataCompare::HeaderReleased(int Column, int X)
{
    if (ScriptingActive || FPending) {
        return;
    }
    const int kind = DataCompareCells::ColumnKind(Column);
    if (kind > 0) {
        // A positive picture selects the kind and a negative one clears it. A click outside the
        // pictures widens a narrow count column and then goes on to the sort check.
        if (const int picture = TDataCompareHeader::PictureAt(X); picture != 0) {
            SelectAllOfKind(kind, picture > 0);
            return;
        }
        if (FHeader->sectionSize(Column) < DCSelectNarrowCountColumn) {
            FHeader->resizeSection(Column, DCSelectWidenedCountColumn);
        }
    }
    // Only columns from colSrcOwner through colTgtOwner sort.
    if (Column < DataCompareCells::colSrcOwner || Column > DataCompareCells::colTgtOwner) {
        return;
    }
    // The new order is derived from the column and order the model sorts by now.
    FModel->sort(Column, TDataCompareHeader::NextSortOrder(FModel->SortColumn(), FModel->SortOrder(), Column));
    FHeader->viewport()->update();
    // After the rows are reordered, the current row is scrolled back into view.
    if (vtResults->currentIndex().isValid()) {
        vtResults->scrollTo(vtResults->currentIndex());
    }
}

TDC_Result* TfDataCompare::CurrentResult(const QModelIndex& Node) const
{
    // Answers null when the node is invalid or the project has no results.
    if (!Node.isValid() || !Project || !Project->DataCompareResults()) {
        return nullptr;
    }
    return FModel->Result(Node.row());
}

void TfDataCompare::FocusMoved()
{
    LastCheckCol = 0;
    // A move that arrives while DisplayCompare is loading only sets Refocus. FocusTimerFired
    // checks that flag once the load has finished.
    if (ChangingFocus) {
        Refocus = true;
        return;
    }
    // QTimer::start restarts a running timer, so a burst of quick moves leads to one display.
    FFocusTimer->start();
}

void TfDataCompare::FocusTimerFired()
{
    // While a load is pending the timer is left running.
    if (FPending) {
        return;
    }
    FFocusTimer->stop();
    const QModelIndex focused = vtResults->currentIndex();
    if (!focused.isValid()) {
        return;
    }
    // ChangingFocus stays set for the whole load, so that moves arriving during it go through the
    // Refocus path.
    ChangingFocus = true;
    DisplayCompare(focused);
    ChangingFocus = false;
    const bool again = Refocus;
    Refocus = false;
    // A move that came while the pair was loading shows the pair it ended on.
    if (again && vtResults->currentIndex() != focused) {
        FFocusTimer->start();
    }
}

void TfDataCompare::DisplayCompare(const QModelIndex& Node)
{
    TDC_Result* result = CurrentResult(Node);
    // WaitingforShow blocks a second display from starting while one is still loading.
    if (AppClosing.load() || FDestroying || FPending || WaitingforShow || !result) {
        return;
    }
    WaitingforShow = true;
    if (FCD) {
        // An existing row view keeps its column widths before it loads another pair.
        FCD->SaveColSizes();
    } else {
        FCD = new TfDataCmp(pDetails);
        FCD->SetProject(Project);
        FCD->OnRecalcTabs = [this](const QString&, const QString&, const QString&, const QString&) { RecalTabs(); };
        FCD->ScriptingActive = [this] { return ScriptingActive; };
        FCD->MsgForm = pResults;
        FCD->LckPanel = PM;
        FCD->CompareLayout = CompareLayout;
        FDetailsLayout->insertWidget(FDetailsLayout->count() - 1, FCD, 1);
        // The row view takes the room the stretch kept while there was none;
        // the list keeps the height its layout gave it.
        FDetailsLayout->setStretch(FDetailsLayout->count() - 1, 0);
    }
    // The project's store flags are copied on every display, not only when the row view is
    // created.
    FCD->SetStoreDiffData(Project->StoreDiffData);
    FCD->SetStoreInSourceData(Project->StoreInSourceData);
    FCD->SetStoreInTargetData(Project->StoreInTargetData);
    FCD->SetStoreIdenticalData(Project->StoreIdenticalData);
    FCD->SetCurrentResult(result);
    // The record tab's data holds the page index the row view opens at.
    FCD->SetCurPageIndex(tabRecords->tabData(tabRecords->currentIndex()).toInt());
    FCD->Load();
    if (FCD->isHidden()) {
        FCD->show();
    }
    WaitingforShow = false;
}

void TfDataCompare::CloseRowView()
{
    FFocusTimer->stop();
    if (FCD) {
        // The data is closed before the view is hidden and scheduled for deletion. FCD is cleared,
        // so the next display builds a new view.
        FCD->CloseData();
        FCD->hide();
        FCD->deleteLater();
        FCD = nullptr;
    }
}

void TfDataCompare::RecalTabs()
{
    // With a current row only that row is refreshed; without one every row is.
    const QModelIndex focused = vtResults->currentIndex();
    if (focused.isValid()) {
        FModel->RefreshRow(focused.row());
    } else {
        FModel->RefreshAll();
    }
}

void TfDataCompare::ShowCellHint(const QPoint& Position)
{
    const QModelIndex node = vtResults->indexAt(Position);
    const TDC_Result* result = CurrentResult(node);
    if (!result) {
        QToolTip::hideText();
        return;
    }
    QString hint;
    if (node.column() == DataCompareCells::colOptions) {
        // The option is located from the mouse's x position measured from the cell's left edge.
        const int option = DataCompareCells::OptionAt(Position.x() - vtResults->visualRect(node).left());
        hint = option < 0 ? QString() : DataCompareCells::OptionHint(option, DataCompareCells::OptionSet(*result, option));
    } else {
        hint = DataCompareCells::CellHint(*result, node.column());
    }
    // Clipping is measured against the cell's text, or against the hint when the cell is empty.
    const QString measured = DataCompareCells::CellText(*result, node.column()).isEmpty() ? hint : DataCompareCells::CellText(*result, node.column());
    // A hint is shown only when there is one and the text is cut off in its cell.
    if (hint.isEmpty() || !IsTreeCellTextClipped(*vtResults, node, node.column(), measured)) {
        QToolTip::hideText();
        return;
    }
    QToolTip::showText(vtResults->viewport()->mapToGlobal(Position), hint, vtResults->viewport(),
                       vtResults->visualRect(node));
}

/*
 * Filters the data compare list by the kinds of rows each pair holds, and keeps the info strip and
 * the focus in step with what stays shown. The first item of the tab's compare filter list serves
 * as the count filter. A click on a count button sets one of that item's four flags. ApplyFilter
 * then hides every row whose pair matches a set flag, counts the hidden and shown rows, redraws
 * the info strip and moves focus off a row that was just hidden. Nothing is filtered while a load
 * is pending.
 */
#include "ui/data/data_compare.h"

#include "project/dc_project.h"
#include "project/dc_result.h"
#include "project/filter_list.h"
#include "project/project_list_item.h"
#include "ui/controls/image_list.h"
#include "ui/controls/img_mgr.h"
#include "ui/data/data_cmp.h"
#include "ui/data/data_compare_model.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QToolButton>
#include <QTreeView>

#include <array>

namespace {

constexpr int DCFilterInfoStripHeight = 30;
constexpr int DCFilterInfoStripTallHeight = 41;

// The flags of the count filter item, by button.
constexpr int DCFilterFilterInSource = 1;
constexpr int DCFilterFilterInTarget = 2;
constexpr int DCFilterFilterDifferent = 3;
constexpr int DCFilterFilterNoDifferences = 4;

// The project-group picture of a side's connection type.
int DCFilterSidePicture(TConnectType Type, bool Target)
{
    // Indexed by connection type; a type past the end of the tables falls back to the first entry
    // of each.
    static constexpr std::array<int, 6> source{2, 5, 7, 4, 4, 4};
    static constexpr std::array<int, 6> target{3, 6, 8, 4, 4, 4};
    const auto index = static_cast<size_t>(Type);
    if (index >= source.size()) {
        return Target ? 3 : 2;
    }
    return Target ? target[index] : source[index];
}

QPixmap DCFilterSidePixmap(TConnectType Type, bool Target)
{
    return QPixmap::fromImage(ImgMgr().ilProjectGroup()->Image(DCFilterSidePicture(Type, Target)));
}

} // namespace

// Returns the first item of the compare filter list, which holds the count flags. With Create, an
// empty list gets a new item marked as a system filter, and the list is marked to persist. Without
// Create, an empty list gives null, and so does a missing list in either case.
TFilterItem* TfDataCompare::CountFilterItem(bool Create)
{
    if (!CompareFilter) {
        return nullptr;
    }
    if (CompareFilter->Count() == 0) {
        if (!Create) {
            return nullptr;
        }
        TFilterItem* item = CompareFilter->Add();
        item->SystemFilter = true;
        CompareFilter->Persist = true;
        return item;
    }
    return CompareFilter->GetItem(0);
}

void TfDataCompare::CountButtonClicked(QToolButton* Button)
{
    if (FPending) {
        return;
    }
    TFilterItem* filter = CountFilterItem(true);
    if (!filter) {
        return;
    }
    // Any button other than the added, deleted and different ones sets flag 4, the same flag
    // RestoreCountButtons reads for the sum button.
    const int flag = Button == iAdded    ? DCFilterFilterInSource
                     : Button == iDelete ? DCFilterFilterInTarget
                     : Button == iDiff   ? DCFilterFilterDifferent
                                         : DCFilterFilterNoDifferences;
    filter->SetResultFilter(flag, Button->isChecked());
    ApplyFilter();
}

// True means the pair is hidden: some set flag matches a kind the pair has. Example: with only
// flag 3 set, a pair with Different 2 is hidden, while one with InSource 1 and Different 0 stays
// shown.
bool TfDataCompare::PairFiltered(const TDC_Result& Result, const TFilterItem& Filter) const
{
    return (Filter.GetResultFilter(DCFilterFilterInSource) && Result.InSource > 0) ||
           (Filter.GetResultFilter(DCFilterFilterInTarget) && Result.InTarget > 0) ||
           (Filter.GetResultFilter(DCFilterFilterDifferent) && Result.Different > 0) ||
           (Filter.GetResultFilter(DCFilterFilterNoDifferences) && Result.InSource + Result.InTarget + Result.Different == 0);
}

void TfDataCompare::ApplyFilter()
{
    // Without a count filter item, the rows' hidden state and the totals are left as they are.
    const TFilterItem* filter = CountFilterItem(false);
    if (FPending || !filter) {
        return;
    }
    FTotalFiltered = 0;
    FTotalAfterFilter = 0;
    // Repaints are held off while every row's hidden state is set, then allowed again once at the
    // end.
    vtResults->setUpdatesEnabled(false);
    for (int row = 0; row < FModel->rowCount(); ++row) {
        const TDC_Result* result = FModel->Result(row);
        // Rows without a result are never hidden.
        const bool hidden = result && PairFiltered(*result, *filter);
        vtResults->setRowHidden(row, QModelIndex(), hidden);
        (hidden ? FTotalFiltered : FTotalAfterFilter) += 1;
    }
    vtResults->setUpdatesEnabled(true);
    SetInfoLayout();
    // When every row is hidden, the row view is closed and focus is left alone; an empty list goes
    // on to the focus step instead.
    if (FTotalAfterFilter == 0 && FModel->rowCount() > 0) {
        CloseRowView();
        return;
    }
    // Focus moves to the first visible row when nothing is focused or when the focused row was
    // just hidden.
    const int focused = FocusedRow();
    if (focused < 0 || !RowVisible(focused)) {
        MakeFirstFocusNode(true);
    }
}

// The side labels and pictures change only while there is a current project item. The filter line
// stays empty while nothing is filtered. Otherwise it reads, for example, "1 object filtered from
// results" or "3 objects filtered from results", or "Everything has been filtered out" when no row
// is left. Scripting mode overrides all of these.
void TfDataCompare::SetInfoLayout()
{
    if (CurPMItem) {
        lSource->setText(CurPMItem->Source);
        lTarget->setText(CurPMItem->Target);
        iSource->setPixmap(DCFilterSidePixmap(CurPMItem->SourceType, false));
        iTarget->setPixmap(DCFilterSidePixmap(CurPMItem->TargetType, true));
    }
    lProject->setText(Project ? QStringLiteral("Data Compare: %1").arg(Project->ProjectName()) : QString());
    QString filterLine;
    if (ScriptingActive) {
        filterLine = QStringLiteral("Script active - Read Only Mode");
    } else if (FTotalFiltered > 0) {
        filterLine = FTotalAfterFilter == 0 ? QStringLiteral("Everything has been filtered out")
                     : FTotalFiltered == 1  ? QStringLiteral("%1 object filtered from results").arg(FTotalFiltered)
                                            : QStringLiteral("%1 objects filtered from results").arg(FTotalFiltered);
    }
    lFilter->setText(filterLine);
    lFilter->setVisible(!filterLine.isEmpty());
    // In read-only scripting mode the filter picture stays hidden even though the line shows.
    iFilter->setVisible(!filterLine.isEmpty() && !ScriptingActive);
    const bool tall = !filterLine.isEmpty() || DispOnComp;
    // The strip is 41 pixels high with a filter line or with DispOnComp, else 30, but never lower
    // than its contents' minimum size hint.
    gpInfo->setFixedHeight(qMax(tall ? DCFilterInfoStripTallHeight : DCFilterInfoStripHeight, gpInfo->minimumSizeHint().height()));
}

int TfDataCompare::FocusedRow() const
{
    const QModelIndex current = vtResults->currentIndex();
    return current.isValid() ? current.row() : -1;
}

bool TfDataCompare::RowVisible(int Row) const
{
    return Row >= 0 && Row < FModel->rowCount() && !vtResults->isRowHidden(Row, QModelIndex());
}

// Makes Row current and selects it as a whole row, scrolls it into view and has the model refresh
// it; with ClearSelection, any other selection is dropped first.
void TfDataCompare::FocusRow(int Row, bool ClearSelection)
{
    const QModelIndex node = FModel->index(Row, 0);
    QItemSelectionModel* selection = vtResults->selectionModel();
    if (ClearSelection) {
        selection->clearSelection();
    }
    selection->setCurrentIndex(node, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    vtResults->scrollTo(node);
    FModel->RefreshRow(Row);
}

// Without Force, a visible focused row is kept. The loop stops at the first visible row; if there
// is none, the row view is hidden. Focus only moves when that row is not already focused, and the
// list takes keyboard focus only while shown.
void TfDataCompare::MakeFirstFocusNode(bool Force)
{
    if (!Force && RowVisible(FocusedRow())) {
        return;
    }
    int first = -1;
    for (int row = 0; row < FModel->rowCount() && first < 0; ++row) {
        first = RowVisible(row) ? row : -1;
    }
    if (first < 0) {
        if (FCD) {
            FCD->hide();
        }
    } else if (first != FocusedRow()) {
        FocusRow(first, false);
    }
    if (vtResults->isVisible()) {
        vtResults->setFocus();
    }
}

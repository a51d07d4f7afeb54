// The data compare list's geometry: its columns spread over its width and
// rebalanced when one is resized, its height beside the row view as the tab
// is resized, the bulk export dialog's size, and the layout record the
// project item keeps of it.

#include "ui/data/data_compare.h"

#include "project/layouts.h"
#include "project/window_messages.h"
#include "ui/controls/event_hook.h"
#include "ui/data/bulk_data_export.h"
#include "ui/data/data_cmp.h"
#include "ui/data/data_compare_cells.h"
#include "ui/data/data_compare_delegate.h"
#include "ui/data/data_compare_layout_rules.h"
#include "ui/data/data_compare_model.h"
#include "ui/schema/compare_layout_rules.h"

#include <QHeaderView>
#include <QLayout>
#include <QResizeEvent>
#include <QSplitter>
#include <QTabBar>
#include <QTreeView>

#include <algorithm>
#include <numeric>

using namespace DataCompareCells;

namespace {

// The splitter's two parts: the list and the row view.
int DCLayoutShared(const QSplitter& Split)
{
    // The sum of the two parts; the splitter's own height is used when it does not hold exactly
    // two.
    const QList<int> sizes = Split.sizes();
    return sizes.size() == 2 ? sizes[0] + sizes[1] : Split.height();
}

// The list gets Height clamped to the shared room, and the row view gets the rest. For shared 600,
// Height 700 gives 600 and 0, and Height -5 gives 0 and 600.
void DCLayoutSetListHeight(QSplitter& Split, int Height)
{
    const int shared = DCLayoutShared(Split);
    const int list = std::clamp(Height, 0, shared);
    Split.setSizes({list, shared - list});
}

} // namespace

void TfDataCompare::WireLayout()
{
    // Every header section resize reaches ColumnResized, whether the user or code made it, which
    // is why code that sets widths raises FChangingColSize around it.
    connect(FHeader, &QHeaderView::sectionResized, this, [this](int Column) { ColumnResized(Column); });
    // Only the user's splitter moves are remembered here; FormResize then keeps the list at that
    // share of the room.
    connect(MainSplit, &QSplitter::splitterMoved, this, [this] { RememberSplitter(); });
    // The columns follow the list's width, also when its scroll bar comes
    // or goes; a change of height leaves them alone.
    vtResults->viewport()->installEventFilter(new TEventHook(this, [this](QEvent* Event) {
        const auto* resize = Event->type() == QEvent::Resize ? static_cast<QResizeEvent*>(Event) : nullptr;
        // Skipped while loading and while this code is setting widths itself, which would
        // otherwise feed back into this handler.
        if (resize && resize->size().width() != resize->oldSize().width() && !FPending && !FChangingColSize) {
            // A spread deferred while the list was hidden is done at the first width change,
            // instead of a rebalance.
            if (FSpreadWhenShown) {
                SetEvenColumns();
                return false;
            }
            const std::vector<int> widths = ColumnWidths();
            const int total = std::accumulate(widths.begin(), widths.end(), 0);
            const int client = vtResults->viewport()->width();
            // Columns wider than the viewport are spread anew. Narrower ones keep their widths,
            // and the gap goes to the name columns; Resized -1 leaves no column out.
            if (total > client) {
                SetEvenColumns();
            } else if (total < client) {
                FChangingColSize = true;
                ApplyColumnWidths(RebalanceDataCompareWidths(widths, client, -1));
                FChangingColSize = false;
            }
        }
        // The event is never consumed, so the viewport still handles its resize as usual.
        return false;
    }));
}

std::vector<int> TfDataCompare::ColumnWidths() const
{
    std::vector<int> widths;
    for (int column = 0; column < ColumnCount; ++column) {
        widths.push_back(FHeader->sectionSize(column));
    }
    return widths;
}

void TfDataCompare::ApplyColumnWidths(const std::vector<int>& Widths)
{
    // Applies only as many widths as both the header's columns and the vector hold.
    for (int column = 0; column < ColumnCount && column < static_cast<int>(Widths.size()); ++column) {
        FHeader->resizeSection(column, Widths[static_cast<size_t>(column)]);
    }
}

void TfDataCompare::SetEvenColumns()
{
    const int client = vtResults->viewport()->width();
    // Checked before FSpreadWhenShown is touched, so a call made while widths are being set
    // neither spreads nor defers.
    if (FChangingColSize) {
        return;
    }
    // A hidden list (a tab in the background) has no width of its own yet.
    FSpreadWhenShown = !vtResults->isVisible() || client <= 0;
    // The deferred spread is done by the viewport hook at the next width change.
    if (FSpreadWhenShown) {
        return;
    }
    FChangingColSize = true;
    ApplyColumnWidths(EvenDataCompareWidths(client));
    FChangingColSize = false;
}

void TfDataCompare::ColumnResized(int Column)
{
    const int client = vtResults->viewport()->width();
    // Ignores resizes made by this code, resizes during loading and resizes while the viewport has
    // no width.
    if (FChangingColSize || FPending || client <= 0) {
        return;
    }
    FChangingColSize = true;
    // The dragged column keeps its new width; the other columns give or take the difference, so
    // the columns still fill the viewport.
    ApplyColumnWidths(RebalanceDataCompareWidths(ColumnWidths(), client, Column));
    FChangingColSize = false;
}

void TfDataCompare::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    FormResize();
}

void TfDataCompare::showEvent(QShowEvent* Event)
{
    QWidget::showEvent(Event);
    // The splitter is recorded at each showing unless a load is pending.
    if (!FPending) {
        RememberSplitter();
    }
}

void TfDataCompare::FormResize()
{
    // Skipped while loading or while the tab is being destroyed.
    if (FPending || FDestroying) {
        return;
    }
    SetInfoLayout();
    // The bars above first: their heights decide what the list and the row
    // view share.
    layout()->activate();
    pResults->layout()->activate();
    // The list gets the share of the room it had when the splitter was last remembered.
    DCLayoutSetListHeight(*MainSplit, DataCompareListHeight(pResults->height(), gpInfo->height(),
                                                            FLastKnownSpliiterPos, FLastKnownFormHeight));
    // An open bulk export dialog is resized for the new panel and centred over it. The centre is
    // mapped into the coordinates of the dialog's parent.
    if (QWidget* dialog = VisibleBulkDialog()) {
        dialog->resize(DataCompareBulkDialogSize(pResults->size()));
        dialog->move(pResults->mapTo(dialog->parentWidget(), QPoint((pResults->width() - dialog->width()) / 2,
                                                                    (pResults->height() - dialog->height()) / 2)));
    }
}

void TfDataCompare::RememberSplitter()
{
    // Records the room the list and the row view share, and the list's part of it.
    // DataCompareListHeight keeps their ratio; for example, 300 of 600 keeps the list at half.
    FLastKnownFormHeight = pResults->height() - gpInfo->height();
    FLastKnownSpliiterPos = vtResults->height();
}

QWidget* TfDataCompare::VisibleBulkDialog() const
{
    // Null unless the dialog exists, is shown and has a parent; FormResize needs the parent to map
    // the dialog's position.
    QWidget* dialog = BulkDialog();
    return dialog && dialog->isVisible() && dialog->parentWidget() ? dialog : nullptr;
}

void TfDataCompare::SaveLayout()
{
    // Nothing is written while the application closes, or without a layout record or a project
    // item.
    if (AppClosing.load() || !CompareLayout || !CurPMItem) {
        return;
    }
    std::vector<int> positions;
    std::vector<Qt::Alignment> alignments;
    for (int column = 0; column < ColumnCount; ++column) {
        // positions holds, for each logical column, the place it is shown at.
        positions.push_back(FHeader->visualIndex(column));
        alignments.push_back(FModel->ColumnAlignment(column));
    }
    CompareLayout->ColumnsOrder = CompareOrderText(positions);
    CompareLayout->ColumnsAlign = CompareAlignText(alignments);
    CompareLayout->ColumnsWidths = CompareWidthsText(ColumnWidths());
    CompareLayout->TopHeight = pResults->height();
    CompareLayout->SplitHeight = vtResults->height();
    if (FCD) {
        // The position of each row view page's tab, by page.
        std::vector<int> positionOfPage(static_cast<size_t>(tabRecords->count()), 0);
        // Tabs whose page number falls outside the tab count are left out, and a page with no tab
        // keeps place 0.
        for (int index = 0; index < tabRecords->count(); ++index) {
            const int page = tabRecords->tabData(index).toInt();
            if (page >= 0 && page < static_cast<int>(positionOfPage.size())) {
                positionOfPage[static_cast<size_t>(page)] = index;
            }
        }
        CompareLayout->TabsOrder = CompareTabsOrderText(positionOfPage);
    }
}

void TfDataCompare::SetLayout()
{
    if (!CompareLayout) {
        return;
    }
    // Raised so that the header changes below do not set off ColumnResized's rebalancing.
    FChangingColSize = true;
    const std::vector<int> widths = ParseCompareWidths(CompareLayout->ColumnsWidths, ColumnCount);
    // Saved widths and alignments are applied only when the saved order parses.
    if (const auto positions = ParseCompareOrder(CompareLayout->ColumnsOrder, ColumnCount)) {
        // Place by place, so that each move keeps the places before it.
        for (int place = 0; place < ColumnCount; ++place) {
            // Finds the logical column saved at this place. For example, saved places {1, 0, 2}
            // move column 1 to place 0, after which column 0 lands at place 1.
            const auto column = std::find(positions->begin(), positions->end(), place) - positions->begin();
            FHeader->moveSection(FHeader->visualIndex(static_cast<int>(column)), place);
        }
        // A layout restored from the record cancels any spread deferred for a hidden list.
        FSpreadWhenShown = false;
        for (int column = 0; column < ColumnCount; ++column) {
            // A saved width of 10 pixels or less is not applied, and the column keeps its current
            // width.
            if (const int width = widths[static_cast<size_t>(column)]; width > 10) {
                FHeader->resizeSection(column, width);
            }
            if (const auto alignment = CompareColumnAlign(CompareLayout->ColumnsAlign, column)) {
                FModel->SetColumnAlignment(column, *alignment);
            }
        }
    }
    FChangingColSize = false;
    layout()->activate();
    pResults->layout()->activate();
    // The list height comes from the saved results panel height less the info strip. The saved
    // splitter height replaces it when it suits the window's height.
    int list = CompareResultsPanelHeight(CompareLayout->TopHeight, height()) - gpInfo->height();
    if (CompareSplitHeightUsable(CompareLayout->SplitHeight, window()->height())) {
        list = CompareLayout->SplitHeight;
    }
    DCLayoutSetListHeight(*MainSplit, list);
    // The next resize, also the first showing of a tab loaded in the
    // background, keeps the list at this part of the room.
    if (const int shared = pResults->height() - gpInfo->height(); shared > 0) {
        FLastKnownFormHeight = shared;
        FLastKnownSpliiterPos = std::clamp(list, 0, shared);
    }
    // pages gives the page wanted at each tab place. Each place is filled in turn by moving that
    // page's tab there, searching only from that place on, since the earlier places are already
    // set.
    const std::vector<int> pages = CompareTabsByPosition(CompareLayout->TabsOrder, tabRecords->count());
    for (int index = 0; index < static_cast<int>(pages.size()); ++index) {
        for (int from = index; from < tabRecords->count(); ++from) {
            if (tabRecords->tabData(from).toInt() == pages[static_cast<size_t>(index)]) {
                tabRecords->moveTab(from, index);
                break;
            }
        }
    }
}

// The schema compare tab's layout: what it writes into the project's
// compare layout and applies back, and how the grid and its splitter follow
// the window's size.

#include "ui/schema/schema_compare_form.h"

#include "project/layouts.h"
#include "ui/controls/event_hook.h"
#include "ui/schema/compare_display.h"
#include "ui/schema/compare_item.h"
#include "ui/schema/compare_layout_rules.h"
#include "ui/schema/compare_results_delegate.h"
#include "ui/schema/compare_results_model.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QSplitter>
#include <QTreeView>

#include <algorithm>
#include <numeric>

void TfSchemaCompare::BuildLayoutControls()
{
    connect(MainSplit, &QSplitter::splitterMoved, this, [this] { SplitterMoved(); });
    vtResults->header()->viewport()->installEventFilter(new TEventHook(this, [this](QEvent* Event) {
        const auto* mouse = Event->type() == QEvent::MouseButtonPress ? static_cast<QMouseEvent*>(Event) : nullptr;
        if (!mouse || mouse->button() != Qt::RightButton) {
            return false;
        }
        const int column = vtResults->header()->logicalIndexAt(mouse->position().toPoint());
        if (column < 0) {
            return false;
        }
        CycleColumnAlignment(column);
        return true;
    }));
    // The text columns spring with the grid, so that the columns keep
    // filling it as the window is resized.
    vtResults->viewport()->installEventFilter(new TEventHook(this, [this](QEvent* Event) {
        if (Event->type() == QEvent::Resize) {
            const auto* resize = static_cast<QResizeEvent*>(Event);
            if (resize->oldSize().width() > 0 && resize->oldSize().width() != resize->size().width()) {
                SpringColumns(resize->size().width() - resize->oldSize().width());
            }
        }
        return false;
    }));
    // A column the user drags to a new place is saved at once, as the
    // other changes of the grid are.
    connect(vtResults->header(), &QHeaderView::sectionMoved, this, [this] {
        if (!FApplyingOrder && !Blocked() && !FClosed) {
            SaveLayout(true);
        }
    });
    for (int column : {ccState, ccSelect}) {
        vtResults->header()->setSectionResizeMode(column, QHeaderView::Fixed);
    }
    // The grid keeps its height when the bars above change theirs; a
    // window resize sets it by the remembered ratio.
    MainSplit->setStretchFactor(0, 0);
    MainSplit->setStretchFactor(1, 1);
}

Qt::Alignment TfSchemaCompare::ColumnAlignment(int Column) const
{
    return FDelegate ? FDelegate->ColumnAlignment(Column) : Qt::Alignment(Qt::AlignLeft);
}

void TfSchemaCompare::CycleColumnAlignment(int Column)
{
    if (Blocked() || FClosed || Column < 0 || Column >= ccColumnCount) {
        return;
    }
    FDelegate->SetColumnAlignment(Column, NextCompareAlign(FDelegate->ColumnAlignment(Column)));
    vtResults->header()->viewport()->update();
    vtResults->viewport()->update();
    SaveLayout(true);
}

std::vector<int> TfSchemaCompare::ColumnWidths() const
{
    std::vector<int> widths;
    for (int column = 0; column < ccColumnCount; ++column) {
        widths.push_back(vtResults->header()->sectionSize(column));
    }
    return widths;
}

void TfSchemaCompare::ApplyColumnWidths(const std::vector<int>& Widths)
{
    FSpringing = true;
    for (int column = 0; column < ccColumnCount && column < static_cast<int>(Widths.size()); ++column) {
        vtResults->header()->resizeSection(column, std::max(Widths[static_cast<size_t>(column)], 0));
    }
    FSpringing = false;
}

void TfSchemaCompare::SaveLayout(bool CheckAuto)
{
    if (!vtResults || !CompareLayout || !fCompareItemFrm || FSaveLayoutOff) {
        return;
    }
    if (CheckAuto && !fCompareItemFrm->cbAutoSave->isChecked()) {
        return;
    }
    FUpdatingLayout = true;
    std::vector<int> positions;
    std::vector<Qt::Alignment> alignments;
    for (int column = 0; column < ccColumnCount; ++column) {
        positions.push_back(vtResults->header()->visualIndex(column));
        alignments.push_back(ColumnAlignment(column));
    }
    CompareLayout->ColumnsOrder = CompareOrderText(positions);
    CompareLayout->ColumnsAlign = CompareAlignText(alignments);
    CompareLayout->ColumnsWidths = CompareWidthsText(ColumnWidths());
    CompareLayout->TopHeight = pResults->height();
    CompareLayout->SplitHeight = vtResults->height();
    if (FDisplay) {
        CompareLayout->TabsOrder = FDisplay->CurrentTabsOrder();
    }
    FUpdatingLayout = false;
}

void TfSchemaCompare::SetLayout()
{
    if (!CompareLayout) {
        return;
    }
    setUpdatesEnabled(false);
    const std::vector<int> widths = ParseCompareWidths(CompareLayout->ColumnsWidths, ccColumnCount);
    QHeaderView* header = vtResults->header();
    if (const auto positions = ParseCompareOrder(CompareLayout->ColumnsOrder, ccColumnCount)) {
        // Place by place, so that each move keeps the places before it.
        // Saving now would write the alignments and widths not applied yet.
        FApplyingOrder = true;
        for (int place = 0; place < ccColumnCount; ++place) {
            const auto column = std::find(positions->begin(), positions->end(), place) - positions->begin();
            header->moveSection(header->visualIndex(static_cast<int>(column)), place);
        }
        FApplyingOrder = false;
    }
    FDelegate->GrayOwners = GrayOwners;
    FSpringing = true;
    for (int column = 0; column < ccColumnCount; ++column) {
        if (const int width = widths[static_cast<size_t>(column)]; width > 10) {
            header->resizeSection(column, width);
        }
        if (const auto alignment = CompareColumnAlign(CompareLayout->ColumnsAlign, column)) {
            FDelegate->SetColumnAlignment(column, *alignment);
        }
    }
    FSpringing = false;
    const int shared = SharedHeight();
    const int mainHeight = window()->height();
    SetGridHeight(std::min(CompareResultsPanelHeight(CompareLayout->TopHeight, height()), shared));
    if (CompareSplitHeightUsable(CompareLayout->SplitHeight, mainHeight)) {
        SetGridHeight(CompareLayout->SplitHeight);
    }
    if (FDisplay) {
        FDisplay->SetLayout();
    }
    if (!CompareWidthsFit(widths, vtResults->viewport()->width())) {
        SetEvenColumns();
    }
    header->viewport()->update();
    setUpdatesEnabled(true);
}

void TfSchemaCompare::SetEvenColumns()
{
    const int client = vtResults->viewport()->width();
    if (client <= 0) {
        return;
    }
    ApplyColumnWidths(EvenCompareColumnWidths(client, FSessionColZeroSize));
    SaveLayout(true);
}

void TfSchemaCompare::SpringColumns(int Change)
{
    if (FSpringing || FPending || FDestroying || !vtResults->isVisible() || FModel->rowCount() == 0) {
        return;
    }
    // Only the change is passed on: columns the user made wider than the
    // grid stay so.
    const std::vector<int> widths = ColumnWidths();
    const int total = std::accumulate(widths.begin(), widths.end(), 0);
    const std::vector<int> sprung = SpringCompareColumns(widths, total + Change);
    if (sprung != widths) {
        ApplyColumnWidths(sprung);
    }
}

int TfSchemaCompare::SharedHeight() const
{
    const QList<int> sizes = MainSplit->sizes();
    return sizes.size() == 2 ? sizes[0] + sizes[1] : MainSplit->height();
}

void TfSchemaCompare::SetGridHeight(int Height)
{
    const int shared = SharedHeight();
    const int grid = std::clamp(Height, 0, shared);
    // The results panel holds the grid and, while it shows, the caption.
    const int caption = pResultsCaption->isVisible() ? pResultsCaption->height() : 0;
    MainSplit->setSizes({grid + caption, std::max(shared - grid - caption, 0)});
}

void TfSchemaCompare::SettleGeometry()
{
    // The bars first: their heights decide what the grid and details share.
    PM->layout()->activate();
    gpInfo->layout()->activate();
    layout()->activate();
    pResults->layout()->activate();
    // Shown again after a wait, the details panel's handle comes back only
    // when the splitter recounts its parts.
    MainSplit->refresh();
}

void TfSchemaCompare::SplitterMoved()
{
    if (Blocked() || FClosed) {
        return;
    }
    // Position and height together, so that later resizes keep this ratio.
    FLastKnownSplitterPos = vtResults->height();
    FLastKnownFormHeight = SharedHeight();
    SaveLayout(false);
}

void TfSchemaCompare::FormResize()
{
    if (FDestroying || !CompareLayout || FPending || AppClosing.load() || FClosed) {
        return;
    }
    if (fCompareItemFrm) {
        fCompareItemFrm->ResizeSettings();
    }
    SetInfoLayoutSizes();
    SetStatusLayoutSizes();
    FLastKnownWidth = width();
    if (!vtResults->isVisible()) {
        return;
    }
    const int shared = SharedHeight();
    const TCompareSplitMemory memory{CompareLayout->SplitHeight, FLastKnownFormHeight, FLastKnownSplitterPos};
    const int grid = CompareGridHeight(shared, memory);
    if (CompareGridFirstFit(memory)) {
        if (CompareLayout->IsNew) {
            SetEvenColumns();
        } else {
            SetLayout();
        }
        SetGridHeight(grid);
        FLastKnownFormHeight = shared;
        FLastKnownSplitterPos = grid;
        return;
    }
    SetGridHeight(grid);
    // Without a stored height the first fit halves; later ones keep its ratio.
    if (FLastKnownFormHeight < 1) {
        FLastKnownFormHeight = shared;
        FLastKnownSplitterPos = grid;
    }
}

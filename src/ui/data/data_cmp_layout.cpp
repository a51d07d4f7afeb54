// The row view's columns: widths, "Display only different columns" and the
// layout options kept in the tab's compare layout.
#include "ui/data/data_cmp.h"

#include "project/dc_project.h"
#include "project/dc_result.h"
#include "project/dc_tables.h"
#include "project/layouts.h"
#include "ui/data/data_cmp_grid.h"
#include "ui/data/data_cmp_widths.h"

#include <QAction>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>

namespace {

constexpr int DataCmpDefaultFontSize = 8;
constexpr int DataCmpSmallestFontSize = 1;
// The first column "Display only different columns" may hide.
constexpr int DataCmpFirstHideable = 2;

} // namespace

TDCTable* TfDataCmp::CurrentTable() const
{
    return FModel->CurrentTable();
}

void TfDataCmp::resizeEvent(QResizeEvent* Event)
{
    QWidget::resizeEvent(Event);
    // The width plan depends on the grid's client width, so each resize plans the widths again.
    Guard(QStringLiteral("Column Widths"), [this] { SetColW(); });
}

void TfDataCmp::LoadColSize()
{
    // The list is cleared first, so with no table no sizes from an earlier table are left behind.
    ColSzList.clear();
    if (const TDCTable* table = CurrentTable()) {
        const bool sideBySide = FModel->ViewMode() == TDataCmpModel::vmSideBySide;
        // Each view mode keeps its own saved sizes on the table.
        ColSzList = ParseDataCmpColSizes(sideBySide ? table->VisColSizesSBS : table->VisColSizes);
    }
}

void TfDataCmp::SetColW()
{
    // The saved sizes are read again on every call, so the plan starts from whatever SaveColSizes
    // stored last.
    LoadColSize();
    QHeaderView* header = FGrid->horizontalHeader();
    const int columns = FModel->columnCount();
    TDataCmpWidthInput input;
    input.Stored = ColSzList;
    input.SideBySide = FModel->ViewMode() == TDataCmpModel::vmSideBySide;
    input.AutoFit = AutoFit();
    // The frame is taken off both sides to get the width the columns can fill.
    input.ClientWidth = FGrid->width() - 2 * FGrid->frameWidth();
    input.ScrollBarWidth = FGrid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, FGrid);
    const QFontMetrics captions(header->font());
    // Hidden flags and caption widths are collected for every column, one entry each, in column
    // order.
    for (int column = 0; column < columns; ++column) {
        input.Hidden.push_back(header->isSectionHidden(column));
        input.CaptionWidths.push_back(
            captions.horizontalAdvance(FModel->headerData(column, Qt::Horizontal).toString()));
    }
    const TDataCmpWidthPlan plan = PlanDataCmpWidths(input);
    // Updates are switched off while many sections are resized, so the grid repaints once at the
    // end.
    FGrid->setUpdatesEnabled(false);
    header->setStretchLastSection(plan.AutoResize);
    for (int column = 0; column < columns; ++column) {
        const int width = plan.Widths[static_cast<std::size_t>(column)];
        // A negative planned width leaves that column as it is.
        if (width < 0) {
            continue;
        }
        if (header->isSectionHidden(column)) {
            // A hidden column's planned width is kept, so showing or saving the column later uses
            // it.
            FHiddenWidths[column] = width;
        }
        header->resizeSection(column, width);
    }
    FGrid->setUpdatesEnabled(true);
}

int TfDataCmp::ColumnWidth(int Column) const
{
    QHeaderView* header = FGrid->horizontalHeader();
    if (!header->isSectionHidden(Column)) {
        return header->sectionSize(Column);
    }
    const auto kept = FHiddenWidths.find(Column);
    // A hidden section has no size of its own, so it reports the width kept when it was hidden, or
    // else the header's default.
    return kept != FHiddenWidths.end() ? kept->second : header->defaultSectionSize();
}

QString TfDataCmp::GetColSizes() const
{
    std::vector<int> widths;
    for (int column = 0; column < FModel->columnCount(); ++column) {
        widths.push_back(ColumnWidth(column));
    }
    return FormatDataCmpColSizes(widths);
}

void TfDataCmp::SaveColSizes()
{
    // Nothing is written back while the application is shutting down.
    if (QCoreApplication::closingDown()) {
        return;
    }
    TDCTable* table = CurrentTable();
    // With no table or no columns the stored sizes are kept as they were.
    if (table == nullptr || FModel->columnCount() == 0) {
        return;
    }
    if (FModel->ViewMode() == TDataCmpModel::vmSideBySide) {
        table->VisColSizesSBS = GetColSizes();
    } else {
        table->VisColSizes = GetColSizes();
    }
}

void TfDataCmp::SetColumnHidden(int Column, bool Hidden)
{
    QHeaderView* header = FGrid->horizontalHeader();
    // Returning when nothing changes keeps a second hide from overwriting the kept width with the
    // hidden section's size.
    if (header->isSectionHidden(Column) == Hidden) {
        return;
    }
    if (Hidden) {
        // The width is recorded before hiding, while the section still has its real size.
        FHiddenWidths[Column] = header->sectionSize(Column);
    } else {
        FHiddenWidths.erase(Column);
    }
    header->setSectionHidden(Column, Hidden);
}

void TfDataCmp::ApplyColumnVisibility()
{
    const auto& columns = FModel->Columns();
    for (std::size_t column = 0; column < columns.size(); ++column) {
        SetColumnHidden(static_cast<int>(column), columns[column].Hidden);
    }
}

void TfDataCmp::SetDiffColumnsOnly(bool Down)
{
    const auto& columns = FModel->Columns();
    const THeadInfoList& heads = FModel->HeaderList();
    const int count = static_cast<int>(columns.size());
    const bool sideBySide = FModel->ViewMode() == TDataCmpModel::vmSideBySide;
    const auto differs = [&columns](int Column) {
        const int tag = columns[static_cast<std::size_t>(Column)].Tag;
        // Tags 1 and 2 are the ones SetupColumns gives to a source or target column whose values
        // differ somewhere.
        return tag == 1 || tag == 2;
    };
    const auto isKey = [&heads](int Column) { return heads[static_cast<std::size_t>(Column)].Info.IsIndex; };
    const auto isTarget = [&heads](int Column) { return heads[static_cast<std::size_t>(Column)].Info.TgtCol; };
    if (!Down) {
        for (int column = 0; column < count; ++column) {
            // Side-by-side target columns are left as they stand, so the columns the model hid
            // stay hidden.
            if (!sideBySide || !isTarget(column)) {
                SetColumnHidden(column, false);
            }
        }
    } else if (!sideBySide) {
        // Columns 0 and 1 are never hidden by this option.
        for (int column = DataCmpFirstHideable; column < count; ++column) {
            if (!differs(column) && !isKey(column)) {
                SetColumnHidden(column, true);
            }
        }
    } else {
        // A kept source column keeps its target column after it.
        for (int column = DataCmpFirstHideable; column < count; ++column) {
            // The extra step skips the target column, so a kept source column keeps its target:
            // with column 2 differing, 2 and 3 stay and the loop goes on at 4.
            if (differs(column) || isKey(column)) {
                ++column;
            } else {
                SetColumnHidden(column, true);
            }
        }
    }
    // Hiding and showing columns changes the plan's input, so the widths are planned again.
    SetColW();
}

bool TfDataCmp::AutoFit() const
{
    return miAutoFit->isChecked();
}

bool TfDataCmp::FilterMode() const
{
    return miFilter->isChecked();
}

bool TfDataCmp::CaseSensitive() const
{
    return miCaseSensitive->isChecked();
}

int TfDataCmp::GridFontSize() const
{
    return FGrid->font().pointSize();
}

void TfDataCmp::ApplyLayout()
{
    if (CompareLayout == nullptr) {
        return;
    }
    // Options 1, 2 and 3 hold auto-fit, filter mode and case sensitivity, the same numbers
    // SaveLayout writes.
    miAutoFit->setChecked(CompareLayout->GetDCOption(1));
    if (CompareLayout->GetDCOption(2)) {
        SetFilterMode(false);
    } else {
        SetSearchMode(false);
    }
    miCaseSensitive->setChecked(CompareLayout->GetDCOption(3));
    QFont font = FGrid->font();
    // A stored size below 1, such as 0, is raised to 1 point.
    font.setPointSize(std::max(DataCmpSmallestFontSize, CompareLayout->FontSize));
    FGrid->ApplyFont(font);
}

void TfDataCmp::SaveLayout()
{
    if (CompareLayout == nullptr) {
        return;
    }
    CompareLayout->FontSize = GridFontSize();
    CompareLayout->SetDCOption(1, AutoFit());
    CompareLayout->SetDCOption(2, FilterMode());
    CompareLayout->SetDCOption(3, CaseSensitive());
}

void TfDataCmp::ChangeFontSize(int Delta)
{
    QFont font = FGrid->font();
    // The size never drops below 1 point: from 2 points with Delta -3 the font becomes 1.
    font.setPointSize(std::max(DataCmpSmallestFontSize, font.pointSize() + Delta));
    FGrid->ApplyFont(font);
    SaveLayout();
}

void TfDataCmp::RevertFontSize()
{
    QFont font = FGrid->font();
    // The size goes back to the default of 8 points, and the layout then stores it.
    font.setPointSize(DataCmpDefaultFontSize);
    FGrid->ApplyFont(font);
    SaveLayout();
}

void TfDataCmp::SetAutoFit(bool Checked)
{
    miAutoFit->setChecked(Checked);
    SaveLayout();
    // Turning auto-fit off keeps the current widths; turning it on refits them at once.
    if (Checked) {
        SetColW();
    }
}

// The result grid of the data browser: its columns, their widths and which
// of the grid and the message box the result area shows.
#include "ui/schema/details_data_browser.h"

#include "project/layouts.h"
#include "ui/data/data_rows.h"
#include "ui/schema/details_data_model.h"
#include "ui/schema/schema_details.h"

#include <QHeaderView>
#include <QLabel>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QTextEdit>

#include <algorithm>

namespace {

// Widths of a column without a header entry and beyond the grid.
constexpr int DataGridDefaultWidth = 50;
// Rows measured for a column's automatic width.
constexpr int DataGridMeasuredRows = 50;
// Room a text width adds beyond the text and its margins, and its limit.
constexpr int DataGridTextRoom = 12;
// Upper limit of every automatic text width.
constexpr int DataGridMaxTextWidth = 150;
// The message box's height above the grid after an execute message.
constexpr int DataGridMsgHeight = 70;

} // namespace

// Detaches the grid's data and marks the display inactive, so the next ShowDataDisplay(1) sets up
// the message box again.
void TDetailsDataBrowser::EmptyGrid()
{
    FModel->SetDataRows(nullptr);
    DataDisplayIsActive = false;
}

void TDetailsDataBrowser::GenerateDataHeader(bool DoResize)
{
    // With no active data set, the one IndexOfDataRows names becomes active; a negative index
    // leaves the grid as it is.
    if (!FActiveDataRows) {
        const int index = IndexOfDataRows();
        if (index < 0) {
            return;
        }
        FActiveDataRows = FDataList[static_cast<size_t>(index)].get();
    }
    TDataRows* rows = FActiveDataRows;
    // Emptied first so that switching data sets also resets DataDisplayIsActive.
    if (FModel->DataRows() != rows) {
        EmptyGrid();
    }
    DataFound = rows->ColCount() > 0;
    // With no columns the grid is hidden, and ShowDataDisplay(0) decides whether "no results"
    // shows.
    if (!DataFound) {
        ShowDataDisplay(0);
        return;
    }
    if (FModel->DataRows() != rows) {
        FModel->SetDataRows(rows);
    }
    FModel->ShowRows(rows->RowCount());
    // Column widths set here must not be stored back as user widths by StoreColumnWidth. The flag
    // is restored when this scope ends.
    const QScopedValueRollback sizing(FSizingColumns, true);
    for (int column = 0; column < rows->ColCount(); ++column) {
        TDataHeader& header = rows->Header()->ColHeader[static_cast<size_t>(column)];
        // A negative DisplayWidth means not measured yet. A stored width, such as one the user
        // dragged, is kept unless DoResize asks for a new measure.
        if (DoResize || header.DisplayWidth < 0) {
            header.DisplayWidth = AutoColumnWidth(column);
        }
        Pane.vtData->setColumnWidth(column, header.DisplayWidth);
    }
    ShowDataDisplay(1);
}

void TDetailsDataBrowser::UpdateData(bool DoResize)
{
    if (!FActiveDataRows) {
        return;
    }
    // Without a resize, only the shown row count grows and the column widths stay.
    if (DoResize) {
        GenerateDataHeader(true);
        return;
    }
    DataFound = FActiveDataRows->ColCount() > 0;
    if (FModel->DataRows() != FActiveDataRows) {
        FModel->SetDataRows(FActiveDataRows);
    }
    FModel->ShowRows(FActiveDataRows->RowCount());
    ShowDataDisplay(DataFound ? 1 : 0);
}

int TDetailsDataBrowser::DataTextWidth(const QString& Text) const
{
    // The text width plus a focus margin on each side and DataGridTextRoom. Text of 60 pixels with
    // a margin of 2 gives 60 + 4 + 12 = 76; any result above 150 is capped at 150.
    const int margin = Pane.vtData->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, Pane.vtData) + 1;
    const int width = Pane.vtData->fontMetrics().horizontalAdvance(Text) + 2 * margin + DataGridTextRoom;
    return std::min(width, DataGridMaxTextWidth);
}

int TDetailsDataBrowser::AutoColumnWidth(int Column) const
{
    // A column the model does not show gets the default width.
    if (Column >= FModel->columnCount()) {
        return DataGridDefaultWidth;
    }
    const QString caption = FModel->Caption(Column);
    int width = caption.isEmpty() ? DataGridDefaultWidth : DataTextWidth(caption);
    const int measured = std::min(FModel->rowCount(), DataGridMeasuredRows);
    // Measures at most the first 50 rows and stops as soon as the width reaches the cap. Each
    // value is cut to kCellChars first, the same cut the grid shows.
    for (int row = 0; row < measured && width < DataGridMaxTextWidth; ++row) {
        width = std::max(width, DataTextWidth(FModel->CellValue(row, Column).left(TDetailsDataModel::kCellChars)));
    }
    return width;
}

void TDetailsDataBrowser::StoreColumnWidth(int Column, int Width)
{
    // Ignores widths while the browser sizes columns itself, and while the grid shows a data set
    // other than the active one, so a width never lands in the wrong header.
    if (FSizingColumns || !FActiveDataRows || FModel->DataRows() != FActiveDataRows
        || Column >= FActiveDataRows->ColCount()) {
        return;
    }
    FActiveDataRows->Header()->ColHeader[static_cast<size_t>(Column)].DisplayWidth = Width;
}

// Mode 1 shows the grid, mode 2 shows only the message box, and any other mode shows neither.
void TDetailsDataBrowser::ShowDataDisplay(int Mode)
{
    switch (Mode) {
    case 1:
        // Set up only once per activation. When the run left an execute message, the message box
        // stays 70 pixels high above the grid; otherwise it is hidden.
        if (!DataDisplayIsActive) {
            const bool withMsg = FActiveDataRows && FActiveDataRows->HasExecMsg();
            Pane.mMsg->setMaximumHeight(withMsg ? DataGridMsgHeight : QWIDGETSIZE_MAX);
            Pane.mMsg->setVisible(withMsg);
            Pane.lNoResults->hide();
            Pane.vtData->show();
            DataDisplayIsActive = true;
        }
        break;
    case 2:
        Pane.vtData->hide();
        Pane.lNoResults->hide();
        // The message box alone takes the whole result area.
        Pane.mMsg->setMaximumHeight(QWIDGETSIZE_MAX);
        Pane.mMsg->show();
        DataDisplayIsActive = false;
        break;
    default:
        Pane.vtData->hide();
        Pane.mMsg->hide();
        // A finished read without columns says so.
        Pane.lNoResults->setVisible(FActiveDataRows && FActiveDataRows->LoadCompleted() && !DataFound
                                    && !FActiveDataRows->HasError() && !FActiveDataRows->HasExecMsg());
        DataDisplayIsActive = false;
        break;
    }
}

void TDetailsDataBrowser::ShowResultsPanel(bool WithBar)
{
    Pane.pBase->setVisible(WithBar);
    // When the results are already visible, only the bar's visibility changes.
    if (!Pane.pResults->isHidden()) {
        return;
    }
    Pane.pResults->show();
    // The editor takes its stored height again, not what the splitter left.
    Pane.ApplyDataSplit(Pane.ViewLayout ? Pane.ViewLayout->GridSplitHeight : Pane.pData->height() / 2);
}

void TDetailsDataBrowser::HideQueryResults()
{
    ShowDataDisplay(0);
    Pane.lNoResults->hide();
    Pane.pResults->hide();
    Pane.pBase->hide();
}

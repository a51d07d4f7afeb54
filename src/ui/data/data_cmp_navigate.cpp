// The row view's difference navigation and the row highlight that marks
// what a navigation or a search found.
#include "ui/data/data_cmp.h"

#include "ui/data/data_cmp_delegate.h"
#include "ui/data/data_cmp_grid.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTimer>
#include <QToolButton>

namespace {

constexpr int DataCmpNavigateHighlightTime = 3000;
// The first data column of the standard layout; Ctrl+click on a column
// before it is a plain next difference.
constexpr int DataCmpNavigateFirstStdData = 3;

} // namespace

void TfDataCmp::WireNavigation()
{
    connect(bNextDiff, &QToolButton::clicked, this,
            [this] { Guard(QStringLiteral("Next Difference"), [this] { GoNextDiff(); }); });
    connect(bPrevDiff, &QToolButton::clicked, this,
            [this] { Guard(QStringLiteral("Previous Difference"), [this] { GoPrevDiff(); }); });
    FDelegate->ViewState = [this](const QModelIndex& Index, TDataCellPaintInput& View) {
        if (FCurrentHMode == hmNone || Index.row() != FCurrentHNode) {
            return;
        }
        View.Highlighted = true;
        View.HighlightBrush = FCurrentHBColor;
        View.FoundCell = FCurrentHMode == hmFind && Index.column() == FCurrentHColumn;
    };
    // A highlight ends when the user moves on.
    connect(FGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& Current) {
                if (FActiveTimer != nullptr && FActiveTimer->isActive() && Current.row() != FCurrentHNode) {
                    EndHighlight();
                }
            });
}

bool TfDataCmp::RowVisible(int Row) const
{
    return Row >= 0 && Row < FModel->rowCount() && !FGrid->isRowHidden(Row);
}

int TfDataCmp::FocusedRow() const
{
    const QModelIndex current = FGrid->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void TfDataCmp::FocusFoundRow(int Row)
{
    const int column = std::max(FGrid->currentIndex().column(), 0);
    const QModelIndex found = FModel->index(Row, column);
    FGrid->selectionModel()->setCurrentIndex(found, QItemSelectionModel::ClearAndSelect |
                                                        QItemSelectionModel::Rows);
    FGrid->scrollTo(found);
    FGrid->setFocus();
}

void TfDataCmp::GoNextDiff()
{
    const int focused = FocusedRow();
    for (int row = focused < 0 ? 0 : focused + 1; row < FModel->rowCount(); ++row) {
        if (RowVisible(row) && RowStatus(row) > 0) {
            FocusFoundRow(row);
            HighlightRow(row, hmDiff, DataCmpNavigateHighlightTime, -1);
            return;
        }
    }
}

void TfDataCmp::GoPrevDiff()
{
    const int focused = FocusedRow();
    for (int row = focused < 0 ? FModel->rowCount() - 1 : focused - 1; row >= 0; --row) {
        if (RowVisible(row) && RowStatus(row) > 0) {
            FocusFoundRow(row);
            HighlightRow(row, hmDiff, DataCmpNavigateHighlightTime, -1);
            return;
        }
    }
}

// A difference row whose value in Column differs between its halves: in
// the standard layout the source half's row and the target half's row
// after it, side by side the source column and its target column.
bool TfDataCmp::ColumnDiffersAt(int Row, int Column)
{
    QString source;
    QString target;
    // A row too short for the column is taken, so that it can be looked at.
    if (!FModel->FieldText(Row, Column, source)) {
        return true;
    }
    if (FModel->ViewMode() == TDataCmpModel::vmSideBySide) {
        const THeadInfoList& heads = FModel->HeaderList();
        const bool paired = static_cast<std::size_t>(Column) + 1 < heads.size() &&
                            heads[static_cast<std::size_t>(Column) + 1].Info.TgtCol;
        return paired && FModel->FieldText(Row, Column + 1, target) && target != source;
    }
    return FModel->FieldText(Row + 1, Column, target) && target != source;
}

void TfDataCmp::NextDiffInColumn(int Column)
{
    const int focused = FocusedRow();
    if (focused < 0 || Column < 0 || Column >= FModel->columnCount() ||
        FModel->Columns()[static_cast<std::size_t>(Column)].Tag != 1) {
        return;
    }
    if (Column < DataCmpNavigateFirstStdData) {
        GoNextDiff();
        return;
    }
    const bool sideBySide = FModel->ViewMode() == TDataCmpModel::vmSideBySide;
    for (int row = focused + 1; row < FModel->rowCount(); ++row) {
        if (!RowVisible(row) || RowStatus(row) != DataCompareIndex::StatusDiffSource) {
            continue;
        }
        QString source;
        const bool shortRow = !FModel->FieldText(row, Column, source);
        if (!ColumnDiffersAt(row, Column)) {
            continue;
        }
        // The standard layout shows the target half, where the new value is.
        const int found = sideBySide || shortRow || !RowVisible(row + 1) ? row : row + 1;
        FocusFoundRow(found);
        HighlightRow(found, hmDiff, DataCmpNavigateHighlightTime, -1);
        return;
    }
}

void TfDataCmp::HighlightRow(int Row, THighlightMode HMode, int Duration, int Col)
{
    if (FActiveTimer == nullptr) {
        FActiveTimer = new QTimer(this);
        FActiveTimer->setSingleShot(true);
        connect(FActiveTimer, &QTimer::timeout, this, [this] { EndHighlight(); });
    }
    FActiveTimer->stop();
    FActiveTimer->setInterval(Duration);
    FCurrentHColumn = -1;
    if (HMode == hmFind) {
        FCurrentHBColor = QColor(173, 243, 10);
        FCurrentHColumn = Col;
    } else {
        FCurrentHBColor = QColor(13, 242, 197);
    }
    QPalette colours = FGrid->palette();
    // The grid's own colour is kept once, not the colour of a highlight
    // still showing.
    if (FCurrentHMode == hmNone) {
        FCurrentHotColor = colours.color(QPalette::Highlight);
    }
    colours.setColor(QPalette::Highlight, FCurrentHBColor);
    FGrid->setPalette(colours);
    FCurrentHNode = Row;
    FCurrentHMode = HMode;
    FGrid->viewport()->update();
    FActiveTimer->start();
}

void TfDataCmp::EndHighlight()
{
    if (FCurrentHMode != hmNone) {
        QPalette colours = FGrid->palette();
        colours.setColor(QPalette::Highlight, FCurrentHotColor);
        FGrid->setPalette(colours);
    }
    FCurrentHMode = hmNone;
    FCurrentHNode = -1;
    FCurrentHColumn = -1;
    if (FActiveTimer != nullptr) {
        FActiveTimer->stop();
    }
    FGrid->viewport()->update();
}

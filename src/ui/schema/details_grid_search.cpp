/*
 * Finds the next grid row, forwards or backwards from the focused one, whose display text in any
 * column contains the search text. RowHolds tests one row's cells. FindDetailsGridRow picks the
 * start row and walks in one direction without wrapping.
 */
#include "ui/schema/details_grid_search.h"

#include <QAbstractItemModel>

namespace {

bool RowHolds(const QAbstractItemModel& Model, int Row, const QString& Text, Qt::CaseSensitivity Case)
{
    for (int column = 0; column < Model.columnCount(); ++column) {
        if (Model.index(Row, column).data(Qt::DisplayRole).toString().contains(Text, Case)) {
            return true;
        }
    }
    return false;
}

} // namespace

int FindDetailsGridRow(const QAbstractItemModel& Model, int Focused, const QString& Text, int Flags)
{
    const int rows = Model.rowCount();
    if (Text.isEmpty() || rows == 0) {
        return -1;
    }
    // Whole-word mode appends a blank, so "ab" matches "ab c" but not a cell that ends in "ab".
    const QString wanted = (Flags & gsfWholeWord) ? Text + QLatin1Char(' ') : Text;
    const Qt::CaseSensitivity sensitivity = (Flags & gsfCaseSensitive) ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const bool backwards = (Flags & gsfBackwards) != 0;
    const int step = backwards ? -1 : 1;
    int row = Focused + step;
    // With 5 rows, Focused 4 forwards gives row 5, out of range, so the walk restarts at row 0;
    // Focused -1 starts at row 0, or at row 4 backwards.
    if (Focused < 0 || row < 0 || row >= rows) {
        row = backwards ? rows - 1 : 0;
    }
    for (; row >= 0 && row < rows; row += step) {
        if (RowHolds(Model, row, wanted, sensitivity)) {
            return row;
        }
    }
    return -1;
}

/*
 * Serves the details pane's result grid straight from a TDataRows without copying its texts.
 * SetDataRows attaches a data set and resets the view to its columns with no rows. ShowRows then
 * grows the visible row count by inserting rows, or resets when the count shrinks or the column
 * count changes. data() and headerData() read each cell and caption on demand, and CellValue hands
 * out the uncut value. FRows is a QPointer, so once the data set is deleted every accessor returns
 * empty values.
 */
#include "ui/schema/details_data_model.h"

#include "core/format_invariant.h"
#include "ui/data/data_rows.h"

namespace {

// The first Chars characters of a cell, made a string only as far as shown.
QString ShownCellText(QAnyStringView Text, qsizetype Chars)
{
    // Cuts the view to Chars before converting, so a long value is never made a full string just
    // to show its start.
    return Text.visit([Chars](auto View) { return QAnyStringView(View.left(Chars)).toString(); });
}

} // namespace

TDetailsDataModel::TDetailsDataModel(QObject* Parent)
    : QAbstractTableModel(Parent)
{
}

void TDetailsDataModel::SetDataRows(TDataRows* Rows)
{
    beginResetModel();
    FRows = Rows;
    FShownRows = 0;
    // Columns show at once; rows stay at 0 until ShowRows.
    FShownColumns = Rows ? Rows->ColCount() : 0;
    endResetModel();
}

TDataRows* TDetailsDataModel::DataRows() const
{
    return FRows.data();
}

void TDetailsDataModel::ShowRows(int Count)
{
    const int columns = FRows ? FRows->ColCount() : 0;
    // The count is clamped to the rows the data set has; with no data set it is 0.
    Count = FRows ? std::min(Count, FRows->RowCount()) : 0;
    // A column change or a smaller count resets the whole grid. With 100 rows shown, Count 80
    // resets the grid; Count 150 inserts rows 100 to 149.
    if (columns != FShownColumns || Count < FShownRows) {
        beginResetModel();
        FShownColumns = columns;
        FShownRows = Count;
        endResetModel();
        return;
    }
    if (Count > FShownRows) {
        beginInsertRows(QModelIndex(), FShownRows, Count - 1);
        FShownRows = Count;
        endInsertRows();
    }
}

QString TDetailsDataModel::CellValue(int Row, int Column) const
{
    // Bounds are the shown counts, so a row that has arrived but is not shown yet reads as empty.
    if (!FRows || Row < 0 || Row >= FShownRows || Column < 0 || Column >= FShownColumns) {
        return {};
    }
    const TRowData* data = FRows->Row(Row);
    // A row may hold fewer values than there are columns; a missing value is empty.
    if (static_cast<size_t>(Column) >= data->ColData.size()) {
        return {};
    }
    return data->ColData.View(static_cast<size_t>(Column)).toString();
}

QString TDetailsDataModel::Caption(int Column) const
{
    // Checked against the data set's column count, not the shown one.
    if (!FRows || !FRows->Header() || Column < 0 || Column >= FRows->ColCount()) {
        return {};
    }
    return FRows->Header()->ColHeader[static_cast<size_t>(Column)].ColName;
}

int TDetailsDataModel::rowCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : FShownRows;
}

int TDetailsDataModel::columnCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : FShownColumns;
}

QVariant TDetailsDataModel::data(const QModelIndex& Index, int Role) const
{
    if (!FRows || !Index.isValid() || Index.row() >= FShownRows || Index.column() >= FShownColumns) {
        return {};
    }
    const TRowData* row = FRows->Row(Index.row());
    if (static_cast<size_t>(Index.column()) >= row->ColData.size()) {
        return {};
    }
    const QAnyStringView value = row->ColData.View(static_cast<size_t>(Index.column()));
    if (Role == Qt::DisplayRole) {
        return ShownCellText(value, kCellChars);
    }
    if (Role == Qt::ToolTipRole) {
        // A hint longer than 100 characters shows its first 100 followed by "..."; a shorter one
        // shows whole.
        return value.size() > kHintChars ? ShownCellText(value, kHintChars) + QStringLiteral("...") : value.toString();
    }
    return {};
}

QVariant TDetailsDataModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    // Vertical headers and sections outside the shown columns keep the base class's header.
    if (Orientation != Qt::Horizontal || !FRows || !FRows->Header() || Section < 0 || Section >= FShownColumns) {
        return QAbstractTableModel::headerData(Section, Orientation, Role);
    }
    const TDataHeader& column = FRows->Header()->ColHeader[static_cast<size_t>(Section)];
    if (Role == Qt::DisplayRole) {
        return column.ColName;
    }
    if (Role == Qt::ToolTipRole) {
        return FormatInvariant(QStringLiteral("Position %d\nInternal Type: %s (%d)"), column.ColPos,
                               column.ColTypeString, column.ColSize);
    }
    return {};
}

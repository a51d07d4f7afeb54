/*
 * Shows a TResultRows runner's data rows as a table without copying them: the model keeps only the
 * runner indexes of the rows whose status is dsRow. SetRows resets the model and rescans from the
 * start. ShowNewRows then appends the data rows added since the last scan, falling back to a full
 * reset when the column count changed or the runner holds fewer rows. FScanned and
 * FDataRowsScanned record how far the runner has been read, which lets AppendPositionsFrom skip
 * scanning when every new row is a data row.
 */
#include "ui/data/result_grid_model.h"

#include "model/data_rows.h"
#include "ui/data/result_rows.h"

TResultGridModel::TResultGridModel(QObject* Parent)
    : QAbstractTableModel(Parent)
{
}

void TResultGridModel::SetRows(const TResultRows* Rows)
{
    // The reset brackets the field changes so that attached views never read positions from the
    // previous runner.
    beginResetModel();
    FRows = Rows;
    FScanned = 0;
    FDataRowsScanned = 0;
    FDataRows.clear();
    FColumns = HeaderColumns();
    endResetModel();
    // With FScanned at zero, this reads every row the runner already holds.
    ShowNewRows();
}

int TResultGridModel::HeaderColumns() const
{
    const TRowHeader* Header = FRows ? FRows->Header() : nullptr;
    return Header ? static_cast<int>(Header->ColHeader.size()) : 0;
}

void TResultGridModel::ShowNewRows()
{
    // Example: 0 columns were shown and a header with 3 columns arrives, so the reset rereads all
    // rows, including those passed over earlier.
    if (HeaderColumns() != FColumns) {
        // A new select brought its own columns.
        SetRows(FRows);
        return;
    }
    const int Kept = FRows ? FRows->RowCount() : 0;
    // A cleared or shortened runner invalidates the stored positions, so the model starts again.
    if (Kept < FScanned) {
        SetRows(FRows);
        return;
    }
    if (FColumns == 0) {
        // No select has brought its header: a script's messages are passed
        // over unread, and the header's arrival reads every row again.
        FScanned = Kept;
        FDataRowsScanned = FRows ? FRows->DataRowCount() : 0;
        return;
    }
    std::vector<int> Added;
    // True asks for dsRow rows only; message rows are skipped.
    FRows->AppendPositionsFrom(FScanned, FDataRowsScanned, true, Added);
    FScanned = Kept;
    FDataRowsScanned = FRows->DataRowCount();
    if (Added.empty())
        return;
    const int First = static_cast<int>(FDataRows.size());
    // Example: 5 rows shown and 3 added inserts rows 5 to 7.
    beginInsertRows(QModelIndex(), First, First + static_cast<int>(Added.size()) - 1);
    FDataRows.insert(FDataRows.end(), Added.begin(), Added.end());
    endInsertRows();
}

int TResultGridModel::rowCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : static_cast<int>(FDataRows.size());
}

int TResultGridModel::columnCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : FColumns;
}

QVariant TResultGridModel::data(const QModelIndex& Index, int Role) const
{
    if (Role != Qt::DisplayRole || !FRows || !Index.isValid() || Index.row() >= static_cast<int>(FDataRows.size()))
        return {};
    // FDataRows maps grid row i to the runner index of the i-th data row.
    const TRowData* Row = FRows->Row(FDataRows[static_cast<size_t>(Index.row())]);
    const auto Column = static_cast<size_t>(Index.column());
    // A row shorter than the header shows empty cells instead of reading past its data.
    return Column < Row->ColData.size() ? Row->ColData[Column].Text : QString();
}

QVariant TResultGridModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Role != Qt::DisplayRole)
        return {};
    if (Orientation == Qt::Vertical)
        return Section + 1;
    const TRowHeader* Header = FRows ? FRows->Header() : nullptr;
    if (!Header || Section < 0 || Section >= static_cast<int>(Header->ColHeader.size()))
        return {};
    return Header->ColHeader[static_cast<size_t>(Section)].ColName;
}

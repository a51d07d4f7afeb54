/*
 * Presents a project's data compare results as a flat Qt table without copying them. `SetResults`
 * stores pointers to the list's results, in list order, and an order vector that maps each row to
 * a result position. `data` builds cell texts, hints and alignment on request through
 * DataCompareCells. `sort` and `MoveRows` change only the order vector and remap persistent
 * indexes, so views keep their selection. Column alignments start from defaults and are stored
 * only once one is changed.
 */
#include "ui/data/data_compare_model.h"

#include "model/base_list.h"
#include "project/dc_result.h"
#include "ui/data/data_compare_cells.h"

#include <algorithm>
#include <numeric>

TDataCompareModel::TDataCompareModel(QObject* Parent)
    : QAbstractTableModel(Parent)
{
}

// A full reset also drops the sort state. Three results give FOrder {0,1,2}, with row i showing
// result i.
void TDataCompareModel::SetResults(TBaseList* Results)
{
    beginResetModel();
    FResults.clear();
    FSortColumn = -1;
    FSortOrder = Qt::AscendingOrder;
    // A null list leaves both vectors empty, so the table has zero rows.
    const int count = Results ? Results->Count() : 0;
    FResults.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        FResults.push_back(Results->ItemAs<TDC_Result>(i));
    }
    FOrder.resize(FResults.size());
    std::iota(FOrder.begin(), FOrder.end(), 0);
    endResetModel();
}

TDC_Result* TDataCompareModel::Result(int Row) const
{
    const int index = ResultIndex(Row);
    // Rows are turned into result positions through FOrder, so a sorted row still finds its
    // result.
    return index < 0 ? nullptr : FResults[static_cast<size_t>(index)];
}

int TDataCompareModel::ResultIndex(int Row) const
{
    return Row >= 0 && Row < static_cast<int>(FOrder.size()) ? FOrder[static_cast<size_t>(Row)] : -1;
}

int TDataCompareModel::RowOfResult(int ResultIndex) const
{
    const auto found = std::find(FOrder.begin(), FOrder.end(), ResultIndex);
    // A linear search over FOrder; the returned position is the current row.
    return found == FOrder.end() ? -1 : static_cast<int>(found - FOrder.begin());
}

void TDataCompareModel::RefreshRow(int Row)
{
    if (Row >= 0 && Row < rowCount()) {
        emit dataChanged(index(Row, 0), index(Row, DataCompareCells::ColumnCount - 1));
    }
}

void TDataCompareModel::RefreshAll()
{
    if (rowCount() > 0) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, DataCompareCells::ColumnCount - 1));
    }
}

Qt::Alignment TDataCompareModel::ColumnAlignment(int Column) const
{
    // FAlignments stays empty until the first SetColumnAlignment, so until then every column uses
    // its default.
    if (Column >= 0 && Column < static_cast<int>(FAlignments.size())) {
        return FAlignments[static_cast<size_t>(Column)];
    }
    return DataCompareCells::IsCountColumn(Column) ? Qt::AlignRight : Qt::AlignLeft;
}

void TDataCompareModel::SetColumnAlignment(int Column, Qt::Alignment Alignment)
{
    if (Column < 0 || Column >= DataCompareCells::ColumnCount) {
        return;
    }
    // Every column is filled with its current default before one is overridden, so the vector can
    // then be indexed by any valid column.
    if (FAlignments.empty()) {
        for (int column = 0; column < DataCompareCells::ColumnCount; ++column) {
            FAlignments.push_back(ColumnAlignment(column));
        }
    }
    // Only the horizontal bits are kept; `data` adds vertical centring when it reports the
    // alignment.
    FAlignments[static_cast<size_t>(Column)] = Alignment & Qt::AlignHorizontal_Mask;
    RefreshAll();
}

int TDataCompareModel::rowCount(const QModelIndex& Parent) const
{
    // The model is flat, so a valid parent has no child rows or columns.
    return Parent.isValid() ? 0 : static_cast<int>(FOrder.size());
}

int TDataCompareModel::columnCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : DataCompareCells::ColumnCount;
}

QVariant TDataCompareModel::data(const QModelIndex& Index, int Role) const
{
    const TDC_Result* result = Result(Index);
    if (!result) {
        return {};
    }
    switch (Role) {
    case Qt::DisplayRole: return DataCompareCells::CellText(*result, Index.column());
    // The options column shows no tooltip; every other column gets its hint text.
    case Qt::ToolTipRole: return Index.column() == DataCompareCells::colOptions ? QVariant() : QVariant(DataCompareCells::CellHint(*result, Index.column()));
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(ColumnAlignment(Index.column()) | Qt::AlignVCenter);
    default: return {};
    }
}

QVariant TDataCompareModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation == Qt::Horizontal && Role == Qt::DisplayRole) {
        return DataCompareCells::ColumnCaption(Section);
    }
    return QAbstractTableModel::headerData(Section, Orientation, Role);
}

Qt::ItemFlags TDataCompareModel::flags(const QModelIndex& Index) const
{
    return Index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void TDataCompareModel::sort(int Column, Qt::SortOrder Order)
{
    FSortColumn = Column;
    FSortOrder = Order;
    // The sort works on a copy, because MoveRows needs the old FOrder to map persistent indexes to
    // their new rows.
    std::vector<int> order = FOrder;
    const auto less = [this, Column](int Left, int Right) {
        return DataCompareCells::CompareByColumn(*FResults[static_cast<size_t>(Left)], *FResults[static_cast<size_t>(Right)], Column) < 0;
    };
    if (Order == Qt::AscendingOrder) {
        std::stable_sort(order.begin(), order.end(), less);
    } else {
        // Descending swaps the arguments of the same ordering. Equal pairs therefore keep their
        // current relative order in both directions.
        std::stable_sort(order.begin(), order.end(), [&less](int Left, int Right) { return less(Right, Left); });
    }
    MoveRows(std::move(order));
}

void TDataCompareModel::MoveRows(std::vector<int> NewOrder)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Where each result stands now, so that selection, focus and hidden
    // rows follow their pairs.
    std::vector<int> newRowOf(NewOrder.size());
    // Inverts the new order, mapping each result position to its new row. NewOrder {2,0,1} gives
    // newRowOf {1,2,0}.
    for (size_t row = 0; row < NewOrder.size(); ++row) {
        newRowOf[static_cast<size_t>(NewOrder[row])] = static_cast<int>(row);
    }
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& old : before) {
        // An old row goes through the old FOrder to its result position, then through newRowOf to
        // its new row. This must run before FOrder is replaced below.
        const int moved = newRowOf[static_cast<size_t>(FOrder[static_cast<size_t>(old.row())])];
        after.append(index(moved, old.column()));
    }
    FOrder = std::move(NewOrder);
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

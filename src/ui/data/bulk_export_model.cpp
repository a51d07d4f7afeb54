/*
 * Keeps one node for each comparison result, each with four export flags, and serves them to a
 * view as an eight-column table. SetResults rebuilds the nodes under a model reset. The flag
 * setters emit dataChanged only for the cells they touch. sort reorders the nodes through an index
 * permutation and moves the persistent indexes with them, so the view's focus and selection stay
 * on the same pairs.
 */
#include "ui/data/bulk_export_model.h"

#include "model/base_list.h"
#include "project/dc_result.h"
#include "ui/controls/image_list.h"
#include "ui/controls/img_mgr.h"
#include "ui/data/data_compare_cells.h"

#include <QIcon>
#include <QPixmap>

#include <algorithm>
#include <numeric>

namespace {

// These are indexes into the small image list for the checked and unchecked marks of the four flag
// columns.
constexpr int BulkCheckedPicture = 6;
constexpr int BulkUncheckedPicture = 5;

QIcon BulkSmallIcon(int Index)
{
    // Each call builds a new icon from the image list entry.
    return QIcon(QPixmap::fromImage(ImgMgr().plSmall()->Image(Index)));
}

} // namespace

TBulkExportModel::TBulkExportModel(QObject* Parent)
    : QAbstractTableModel(Parent)
{
}

void TBulkExportModel::SetResults(const TBaseList* Results)
{
    beginResetModel();
    FNodes.clear();
    FSortColumn = -1;
    // Items that are not TDC_Result get no row, but each node keeps its list position i, so rows
    // and list indexes can differ. Example: for a list of result, other, result, rows 0 and 1
    // carry indexes 0 and 2. A null list gives no rows. The sort column is cleared because the new
    // rows are in list order.
    for (int i = 0; Results && i < Results->Count(); ++i) {
        if (const auto* result = Results->ItemAs<TDC_Result>(i)) {
            FNodes.push_back({result, i});
        }
    }
    endResetModel();
}

const TDC_Result* TBulkExportModel::Result(int Row) const
{
    return Row >= 0 && Row < rowCount() ? FNodes[static_cast<size_t>(Row)].Result : nullptr;
}

int TBulkExportModel::ResultIndex(int Row) const
{
    return Row >= 0 && Row < rowCount() ? FNodes[static_cast<size_t>(Row)].ResultIndex : -1;
}

bool TBulkExportModel::Flag(int Row, int Column) const
{
    if (Row < 0 || Row >= rowCount() || !IsCheckColumn(Column)) {
        return false;
    }
    // Check columns 4 to 7 map to Flags 0 to 3.
    return FNodes[static_cast<size_t>(Row)].Flags[Column - colInSource];
}

void TBulkExportModel::SetFlag(int Row, int Column, bool Value)
{
    if (Row < 0 || Row >= rowCount() || !IsCheckColumn(Column)) {
        return;
    }
    FNodes[static_cast<size_t>(Row)].Flags[Column - colInSource] = Value;
    emit dataChanged(index(Row, Column), index(Row, Column));
}

void TBulkExportModel::SetFlagOfAll(int Column, bool Value)
{
    // The empty check matters, because with no rows index(rowCount() - 1, Column) would be
    // invalid. All rows then change under one dataChanged signal.
    if (!IsCheckColumn(Column) || FNodes.empty()) {
        return;
    }
    for (TNode& node : FNodes) {
        node.Flags[Column - colInSource] = Value;
    }
    emit dataChanged(index(0, Column), index(rowCount() - 1, Column));
}

QString TBulkExportModel::ColumnCaption(int Column)
{
    // The captions follow TColumn order, so a column number indexes its caption directly.
    static const char* const captions[] = {"Type",      "Source Owner", "Source Name", "Identical",
                                           "In Source", "Different",    "In Target",   "Export All"};
    return Column >= 0 && Column < ColumnCount ? QString::fromLatin1(captions[Column]) : QString();
}

int TBulkExportModel::rowCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : static_cast<int>(FNodes.size());
}

int TBulkExportModel::columnCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : ColumnCount;
}

QVariant TBulkExportModel::data(const QModelIndex& Index, int Role) const
{
    const TDC_Result* result = Result(Index.row());
    if (!result) {
        return {};
    }
    const int column = Index.column();
    if (Role == Qt::DecorationRole) {
        if (column == colType) {
            return QIcon(QPixmap::fromImage(ImgMgr().piObjList16()->Image(DataCompareCells::TypePicture(*result))));
        }
        if (IsCheckColumn(column)) {
            return BulkSmallIcon(Flag(Index.row(), column) ? BulkCheckedPicture : BulkUncheckedPicture);
        }
        return {};
    }
    if (Role == Qt::ToolTipRole && column == colType) {
        return DataCompareCells::TypeHint(*result);
    }
    if (Role != Qt::DisplayRole) {
        return {};
    }
    switch (column) {
    case colSrcOwner: return result->SrcOwner;
    case colSrcName: return result->SrcName;
    case colIdentical: return QString::number(result->Identical);
    // The in-source, different and in-target cells show the InSrcTotal, DiffSelTotal and
    // InTgtTotal counts, while the export walk tests InSource, Different and InTarget.
    case colInSource: return QString::number(result->InSrcTotal);
    case colDifferent: return QString::number(result->DiffSelTotal);
    case colInTarget: return QString::number(result->InTgtTotal);
    default: return {};
    }
}

QVariant TBulkExportModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation == Qt::Horizontal && Role == Qt::DisplayRole) {
        return ColumnCaption(Section);
    }
    return {};
}

void TBulkExportModel::sort(int Column, Qt::SortOrder Order)
{
    // Column and order are stored before the early return, so the header shows the sort mark even
    // when the rows keep their order.
    FSortColumn = Column;
    FSortOrder = Order;
    if (Column < colSrcOwner || Column > colInTarget) {
        // The type and "Export All" columns compare equal: the order stays.
        return;
    }
    // The columns 1 to 6 stand where the list of pairs has the same ones.
    const auto less = [this, Column](int Left, int Right) {
        return DataCompareCells::CompareByColumn(*FNodes[static_cast<size_t>(Left)].Result,
                                                 *FNodes[static_cast<size_t>(Right)].Result, Column) < 0;
    };
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Row numbers are sorted instead of nodes, so each entry keeps its old row. Descending swaps
    // the comparator's arguments, so stable_sort still keeps tied rows in their old order.
    std::vector<int> order(FNodes.size());
    std::iota(order.begin(), order.end(), 0);
    if (Order == Qt::AscendingOrder) {
        std::stable_sort(order.begin(), order.end(), less);
    } else {
        std::stable_sort(order.begin(), order.end(), [&less](int Left, int Right) { return less(Right, Left); });
    }
    std::vector<TNode> sorted;
    sorted.reserve(FNodes.size());
    std::vector<int> newRowOf(FNodes.size());
    // newRowOf maps each old row to its new row. Example: an order of 1, 0, 2 gives newRowOf 1, 0,
    // 2, so a focus on old row 0 moves to row 1.
    for (size_t row = 0; row < order.size(); ++row) {
        sorted.push_back(FNodes[static_cast<size_t>(order[row])]);
        newRowOf[static_cast<size_t>(order[row])] = static_cast<int>(row);
    }
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& old : before) {
        after << index(newRowOf[static_cast<size_t>(old.row())], old.column());
    }
    FNodes = std::move(sorted);
    // Persistent indexes are remapped before layoutChanged, so the view reads the new rows with
    // focus and selection already moved.
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

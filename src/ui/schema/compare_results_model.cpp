/*
 * Presents the compare rows as a two-level Qt tree without copying them: top-level rows are either
 * the flat result list or the group rows, and result rows hang under their group. Each index's
 * internal id names its slot (0 for a top-level row, group + 1 for a child), and a view row is
 * turned into a record through FShown, then FOrder's row IDs, then the rows' FindResultRow. FOrder
 * holds every record's sorted position and FShown keeps only the visible ones in that order.
 * SetRows rebuilds both. Sorting and visibility changes rebuild them inside ChangeLayout so
 * persistent indexes follow their records.
 */
#include "ui/schema/compare_results_model.h"

#include "ui/schema/compare_rows.h"

#include <QSize>

#include <algorithm>
#include <numeric>

namespace {

// Maps a group number to its slot in FOrder and FShown: -1 (the flat list) goes to slot 0 and
// group g to slot g + 1, so group 0 is slot 1.
std::size_t CompareModelSlot(int Group)
{
    return Group < 0 ? 0 : static_cast<std::size_t>(Group) + 1;
}

} // namespace

TCompareResultsModel::TCompareResultsModel(QObject* Parent)
    : QAbstractItemModel(Parent)
{
}

void TCompareResultsModel::SetRows(const TCompareRows* Rows)
{
    // The reset brackets the swap so no view reads the old order against the new rows.
    beginResetModel();
    FRows = Rows;
    ResetOrder();
    endResetModel();
}

void TCompareResultsModel::ResetOrder()
{
    FOrder.clear();
    FShown.clear();
    if (!FRows) {
        return;
    }
    // One slot per group plus slot 0; in a grouped style slot 0 is left empty, and in a flat style
    // the group slots are.
    FOrder.resize(FRows->GroupList().size() + 1);
    // Sets an order to the identity 0..Count-1, so row IDs start in the rows' own order; Count 3
    // gives {0, 1, 2}.
    const auto fill = [](std::vector<int>& Order, int Count) {
        Order.resize(static_cast<std::size_t>(Count));
        std::iota(Order.begin(), Order.end(), 0);
    };
    if (!Grouped()) {
        fill(FOrder[0], FRows->RootCount());
    } else {
        for (const auto& group : FRows->GroupList()) {
            fill(FOrder[CompareModelSlot(group->GroupID)], group->Children);
        }
    }
    // FShown must be rebuilt from the new order before the reset ends, because rowCount and
    // NodeRecord read it.
    ResetShown();
}

// Keeps FOrder's sequence and drops the records whose Visible is false or that FindResultRow
// cannot find, so hidden rows keep their sorted place and come back there.
void TCompareResultsModel::ResetShown()
{
    FShown.assign(FOrder.size(), {});
    for (std::size_t slot = 0; slot < FOrder.size(); ++slot) {
        const int group = static_cast<int>(slot) - 1;
        std::vector<int>& shown = FShown[slot];
        shown.reserve(FOrder[slot].size());
        for (int id : FOrder[slot]) {
            if (const TResult* record = FRows->FindResultRow(group, id); record && record->Visible) {
                shown.push_back(id);
            }
        }
    }
}

void TCompareResultsModel::ApplyRowVisibility()
{
    if (!FRows) {
        return;
    }
    // No sort order changes here, only which rows are present, hence no hint.
    ChangeLayout([this] { ResetShown(); }, QAbstractItemModel::NoLayoutChangeHint);
}

void TCompareResultsModel::ChangeLayout(const std::function<void()>& Change,
                                        QAbstractItemModel::LayoutChangeHint Hint)
{
    // The signal goes out before any state changes, and the keys are taken before Change so
    // NodeRecord still reads the old FShown.
    emit layoutAboutToBeChanged({}, Hint);
    const QModelIndexList before = persistentIndexList();
    std::vector<std::pair<int, int>> keys;   // (group, ID) of each persistent index
    keys.reserve(static_cast<std::size_t>(before.size()));
    for (const QModelIndex& index : before) {
        const TResult* record = NodeRecord(index);
        // A persistent index with no record (a group row, or a row no longer found) is keyed -2
        // and passed through unchanged.
        keys.emplace_back(record ? record->GroupID : -2, record ? record->ID : index.row());
    }
    Change();
    // Per group, row ID -> view row, made only for groups a persistent
    // index points into.
    std::vector<std::vector<int>> rowOfID(FShown.size());
    // Finds a record's new view row. The inverse table for a slot is built once, on first use,
    // from the new FShown. A hidden ID stays -1 and so does an out-of-range ID, and either drops
    // its index.
    const auto viewRow = [&](int Group, int ID) {
        const std::size_t slot = CompareModelSlot(Group);
        if (slot >= FShown.size()) {
            return -1;
        }
        std::vector<int>& rows = rowOfID[slot];
        if (rows.empty() && !FShown[slot].empty()) {
            rows.assign(FOrder[slot].size(), -1);
            for (std::size_t row = 0; row < FShown[slot].size(); ++row) {
                rows[static_cast<std::size_t>(FShown[slot][row])] = static_cast<int>(row);
            }
        }
        return ID >= 0 && static_cast<std::size_t>(ID) < rows.size() ? rows[static_cast<std::size_t>(ID)] : -1;
    };
    QModelIndexList after;
    after.reserve(before.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const QModelIndex& old = before[static_cast<int>(i)];
        if (keys[i].first == -2) {
            after.append(old);
            continue;
        }
        const int row = viewRow(keys[i].first, keys[i].second);
        // The new index keeps the old column and internal id, so it stays under the same group.
        after.append(row < 0 ? QModelIndex() : createIndex(row, old.column(), old.internalId()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, Hint);
}

void TCompareResultsModel::SetShowModDate(bool Value)
{
    if (FShowModDate == Value) {
        return;
    }
    // A full reset is used because the name texts and every result row's height change with the
    // date line.
    beginResetModel();
    FShowModDate = Value;
    endResetModel();
}

void TCompareResultsModel::SetSwitched(bool Value)
{
    FSwitched = Value;
    // Only the side headers are refreshed here; cell data is not.
    emit headerDataChanged(Qt::Horizontal, 0, ccColumnCount - 1);
}

bool TCompareResultsModel::Grouped() const
{
    return FRows && FRows->Style() != gsNone;
}

TResult* TCompareResultsModel::RowRecord(int Group, int Row) const
{
    const std::size_t slot = CompareModelSlot(Group);
    if (!FRows || slot >= FShown.size() || Row < 0 || static_cast<std::size_t>(Row) >= FShown[slot].size()) {
        return nullptr;
    }
    return FRows->FindResultRow(Group, FShown[slot][static_cast<std::size_t>(Row)]);
}

TResult* TCompareResultsModel::NodeRecord(const QModelIndex& Index) const
{
    if (!Index.isValid()) {
        return nullptr;
    }
    if (Index.internalId() == 0) {
        // In a grouped style a top-level row is a group row and has no record.
        return Grouped() ? nullptr : RowRecord(-1, Index.row());
    }
    return RowRecord(static_cast<int>(Index.internalId()) - 1, Index.row());
}

TResultGroup* TCompareResultsModel::GroupOfNode(const QModelIndex& Index) const
{
    if (!Index.isValid() || !Grouped()) {
        return nullptr;
    }
    // A group row's own row is its group number; a child's group comes from its internal id.
    const int group = Index.internalId() == 0 ? Index.row() : static_cast<int>(Index.internalId()) - 1;
    return FRows->Group(group);
}

QModelIndex TCompareResultsModel::FirstResultIndex() const
{
    if (!Grouped()) {
        return rowCount() > 0 ? index(0, 0) : QModelIndex();
    }
    for (int g = 0; g < rowCount(); ++g) {
        const QModelIndex group = index(g, 0);
        if (rowCount(group) > 0) {
            return index(0, 0, group);
        }
    }
    return {};
}

QModelIndex TCompareResultsModel::RecordIndex(const TResult& Record, int Column) const
{
    const int group = Grouped() ? Record.GroupID : -1;
    const std::size_t slot = CompareModelSlot(group);
    // Rejects a record that is not the one these rows hold under that group and ID, even if the ID
    // matches.
    if (!FRows || slot >= FShown.size() || FRows->FindResultRow(group, Record.ID) != &Record) {
        return {};
    }
    const std::vector<int>& shown = FShown[slot];
    // A linear search in the group's shown rows; its position is the view row.
    const auto found = std::find(shown.begin(), shown.end(), Record.ID);
    if (found == shown.end()) {
        return {};
    }
    const QModelIndex parent = Grouped() ? index(Record.GroupID, 0) : QModelIndex();
    return index(static_cast<int>(found - shown.begin()), Column, parent);
}

std::vector<TResult*> TCompareResultsModel::AllRecords() const
{
    std::vector<TResult*> records;
    if (!FRows) {
        return records;
    }
    records.reserve(FRows->ResultList().size());
    // Slot 0 is the flat list; in a grouped style it stays empty.
    for (std::size_t slot = 0; slot < FOrder.size(); ++slot) {
        for (int id : FOrder[slot]) {
            if (TResult* record = FRows->FindResultRow(static_cast<int>(slot) - 1, id)) {
                records.push_back(record);
            }
        }
    }
    return records;
}

QModelIndex TCompareResultsModel::index(int Row, int Column, const QModelIndex& Parent) const
{
    if (Row < 0 || Column < 0 || Column >= ccColumnCount || Row >= rowCount(Parent)) {
        return {};
    }
    // A child's internal id is its parent row + 1, so 0 always marks a top-level row.
    return createIndex(Row, Column, Parent.isValid() ? static_cast<quintptr>(Parent.row()) + 1 : 0);
}

QModelIndex TCompareResultsModel::parent(const QModelIndex& Child) const
{
    if (!Child.isValid() || Child.internalId() == 0) {
        return {};
    }
    // The parent is the group row whose row is the internal id minus 1, in column 0.
    return createIndex(static_cast<int>(Child.internalId()) - 1, 0, quintptr(0));
}

int TCompareResultsModel::rowCount(const QModelIndex& Parent) const
{
    if (!FRows) {
        return 0;
    }
    if (!Parent.isValid()) {
        // Group rows are never filtered, so the grouped root count is RootCount; the flat count is
        // the visible rows only.
        return Grouped() ? FRows->RootCount() : static_cast<int>(FShown.empty() ? 0 : FShown[0].size());
    }
    // Only column 0 of a group row has children, which keeps other columns of that row from
    // expanding.
    if (!Grouped() || Parent.internalId() != 0 || Parent.column() != 0) {
        return 0;
    }
    const std::size_t slot = CompareModelSlot(Parent.row());
    return slot < FShown.size() ? static_cast<int>(FShown[slot].size()) : 0;
}

int TCompareResultsModel::columnCount(const QModelIndex&) const
{
    return ccColumnCount;
}

QVariant TCompareResultsModel::data(const QModelIndex& Index, int Role) const
{
    const TResult* record = NodeRecord(Index);
    if (!record) {
        // A row with no record is a group row only when it is top-level; a filtered-out child
        // yields nothing.
        const TResultGroup* group = Index.internalId() == 0 ? GroupOfNode(Index) : nullptr;
        if (!group) {
            return {};
        }
        switch (Role) {
        case Qt::DisplayRole:
            // The Type column shows the group name with its child count, e.g. "Tables (12)"; the
            // count is the group's Children, hidden rows included.
            return Index.column() == ccType ? QStringLiteral("%1 (%2)").arg(group->GroupName).arg(group->Children)
                                            : QVariant();
        case Qt::SizeHintRole: return QSize(-1, GroupRowHeight());
        case GroupRole: return QVariant::fromValue(reinterpret_cast<quintptr>(group));
        default: return {};
        }
    }
    switch (Role) {
    case Qt::DisplayRole: return ResultCellText(*record, Index.column(), FShowModDate, FKindText);
    case Qt::ToolTipRole:
        if (Index.column() == ccState) {
            return ResultStateHint(*record, FSwitched);
        }
        if (Index.column() == ccSelect) {
            return ResultSelectHint(*record, FDependOn);
        }
        return {};
    case Qt::SizeHintRole: return QSize(-1, ResultRowHeight(FShowModDate));
    case RecordRole: return QVariant::fromValue(reinterpret_cast<quintptr>(record));
    case VisibleRole: return record->Visible;
    default: return {};
    }
}

QVariant TCompareResultsModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole) {
        return {};
    }
    // With the direction switched the two sides trade labels, so the Source Name column reads
    // "Target Name".
    const QString source = FSwitched ? QStringLiteral("Target") : QStringLiteral("Source");
    const QString target = FSwitched ? QStringLiteral("Source") : QStringLiteral("Target");
    switch (Section) {
    case ccType: return QStringLiteral("Type");
    case ccSourceOwner: return source + QStringLiteral(" Owner");
    case ccSourceName: return source + QStringLiteral(" Name");
    case ccTargetOwner: return target + QStringLiteral(" Owner");
    case ccTargetName: return target + QStringLiteral(" Name");
    default: return QString();
    }
}

Qt::ItemFlags TCompareResultsModel::flags(const QModelIndex& Index) const
{
    if (!Index.isValid()) {
        return Qt::NoItemFlags;
    }
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Group rows in a grouped style lack ItemNeverHasChildren so the view lets them expand.
    if (NodeRecord(Index) || !Grouped()) {
        flags |= Qt::ItemNeverHasChildren;
    }
    return flags;
}

void TCompareResultsModel::sort(int Column, Qt::SortOrder Order)
{
    if (!FRows || Column < 0 || Column >= ccColumnCount) {
        return;
    }
    ChangeLayout(
        [&] {
            for (std::size_t slot = 0; slot < FOrder.size(); ++slot) {
                const int group = static_cast<int>(slot) - 1;
                // stable_sort keeps rows that compare equal in their previous order; descending
                // reverses the test rather than the result, so ties still stay put.
                std::stable_sort(FOrder[slot].begin(), FOrder[slot].end(), [&](int A, int B) {
                    const int order = CompareResultRows(*FRows->FindResultRow(group, A),
                                                        *FRows->FindResultRow(group, B), Column, FActiveSortItem,
                                                        FShowModDate, FKindText);
                    return Order == Qt::AscendingOrder ? order < 0 : order > 0;
                });
            }
            // Hidden rows are sorted too, then the shown lists are rebuilt from the new order.
            ResetShown();
        },
        QAbstractItemModel::VerticalSortHint);
}

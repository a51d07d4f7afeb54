/*
 * Shows a TPropsList as a two-column, two-level Qt model without copying it. Each index's internal
 * id tells a top row from a sub row and names the sub row's parent. data() and rowCount() read the
 * list directly, so the list must outlive the model and Reload must follow any change to it.
 */
#include "ui/schema/details_props_model.h"

#include "ui/schema/details_props_list.h"

TPropsListModel::TPropsListModel(const TPropsList& List, QObject* Parent)
    : QAbstractItemModel(Parent)
    , FList(List)
{
}

void TPropsListModel::Reload()
{
    // Nothing is cached, so an empty reset is enough to make the views query rows and data again.
    beginResetModel();
    endResetModel();
}

QModelIndex TPropsListModel::index(int Row, int Column, const QModelIndex& Parent) const
{
    if (!hasIndex(Row, Column, Parent)) {
        return {};
    }
    // For example, sub row 2 under top row 4 gets id 5; parent() turns 5 back into row 4.
    return createIndex(Row, Column, Parent.isValid() ? static_cast<quintptr>(Parent.row() + 1) : 0);
}

QModelIndex TPropsListModel::parent(const QModelIndex& Child) const
{
    if (!Child.isValid() || Child.internalId() == 0) {
        return {};
    }
    // Parents are always column 0, whichever column the child is in.
    return createIndex(static_cast<int>(Child.internalId()) - 1, 0, quintptr{0});
}

int TPropsListModel::rowCount(const QModelIndex& Parent) const
{
    if (!Parent.isValid()) {
        return FList.CountNames();
    }
    // Two levels only: sub-properties have no children.
    return Parent.internalId() == 0 && Parent.column() == 0 ? FList.CountSubs(Parent.row()) : 0;
}

int TPropsListModel::columnCount(const QModelIndex&) const
{
    return 2;
}

QVariant TPropsListModel::data(const QModelIndex& Index, int Role) const
{
    // Every role other than DisplayRole reads as empty, so there are no icons, tooltips or edits.
    if (!Index.isValid() || Role != Qt::DisplayRole) {
        return {};
    }
    if (Index.internalId() == 0) {
        return Index.column() == 0 ? FList.GetItemName(Index.row()) : FList.GetItemValue(Index.row());
    }
    const int parentRow = static_cast<int>(Index.internalId()) - 1;
    return Index.column() == 0 ? FList.GetSubName(parentRow, Index.row()) : FList.GetSubValue(parentRow, Index.row());
}

QVariant TPropsListModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole) {
        return {};
    }
    // Any section other than 0 is labelled "Value".
    return Section == 0 ? QStringLiteral("Property") : QStringLiteral("Value");
}

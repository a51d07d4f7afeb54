/*
 * Shows database names from FDatabaseList as a flat Qt list model. The row count is FNodeCount,
 * set apart from the list, and FitNodeCount resets the model to match the list's size. Rows past
 * the list's end show empty text.
 */
#include "ui/schema/database_list_model.h"

#include "core/string_list.h"

TDatabaseListModel::TDatabaseListModel(QObject* Parent) : QAbstractListModel(Parent) {}

int TDatabaseListModel::ListCount() const
{
    return FDatabaseList == nullptr ? 0 : FDatabaseList->Count();
}

void TDatabaseListModel::SetNodeCount(int Count)
{
    beginResetModel();
    // A negative count becomes 0.
    FNodeCount = Count < 0 ? 0 : Count;
    endResetModel();
}

void TDatabaseListModel::FitNodeCount()
{
    // The model is reset only when the counts differ, so the view is not reset needlessly.
    if (ListCount() != FNodeCount) {
        SetNodeCount(ListCount());
    }
}

QString TDatabaseListModel::DatabaseName(int Row) const
{
    // A row beyond the list shows nothing.
    if (Row < 0 || Row >= ListCount()) {
        return {};
    }
    return FDatabaseList->Strings(Row);
}

QModelIndex TDatabaseListModel::MatchDatabaseName(const QString& Text) const
{
    // Without rows there is no index to return.
    if (FNodeCount == 0) {
        return {};
    }
    const QString wanted = Text.trimmed().toLower();
    // The match is trimmed and case-insensitive: "  Master " finds "master". Empty text skips the
    // loop and falls back to row 0.
    for (int row = 0; !wanted.isEmpty() && row < FNodeCount; ++row) {
        if (DatabaseName(row).toLower() == wanted) {
            return index(row);
        }
    }
    return index(0);
}

int TDatabaseListModel::rowCount(const QModelIndex& Parent) const
{
    // The list is flat: a valid parent has no children.
    return Parent.isValid() ? 0 : FNodeCount;
}

QVariant TDatabaseListModel::data(const QModelIndex& Index, int Role) const
{
    if (!Index.isValid() || Role != Qt::DisplayRole) {
        return {};
    }
    return DatabaseName(Index.row());
}

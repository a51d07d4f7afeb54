/*
 * Keeps a list of names with a check flag and a hidden flag for each row, and shows them to Qt
 * views as a one-column list model. SetNames resets all three stores together, so their sizes
 * always match; every row lookup relies on that. The row setters ignore rows out of range and
 * values that do not change, then emit their own signals. The hidden flag is only stored and
 * signalled: rowCount and data still report hidden rows, so anything that must leave them out has
 * to act on HiddenChanged.
 */
#include "ui/project/schema_name_model.h"

TSchemaNameModel::TSchemaNameModel(bool Checkable, QObject* Parent)
    : QAbstractListModel(Parent)
    , FCheckable(Checkable)
{
}

void TSchemaNameModel::SetNames(const QStringList& Names)
{
    beginResetModel();
    FNames = Names;
    // Both flag vectors are resized to the new row count, inside the reset, so views re-read a
    // consistent model.
    FChecked.assign(size_t(Names.size()), false);
    FHidden.assign(size_t(Names.size()), false);
    endResetModel();
}

int TSchemaNameModel::IndexOf(const QString& Name, bool ShownOnly) const
{
    for (int row = 0; row < Count(); ++row) {
        // Hidden rows are skipped only when ShownOnly is set, and names match without regard to
        // case: with "Sales" stored, IndexOf("SALES") returns that row.
        if ((!ShownOnly || !FHidden[size_t(row)]) && FNames.at(row).compare(Name, Qt::CaseInsensitive) == 0) {
            return row;
        }
    }
    return -1;
}

bool TSchemaNameModel::Checked(int Row) const
{
    return Row >= 0 && Row < Count() && FChecked[size_t(Row)];
}

void TSchemaNameModel::SetChecked(int Row, bool Value)
{
    // Returning early on an unchanged value keeps views and CheckChanged listeners from getting
    // events for no change.
    if (Row < 0 || Row >= Count() || FChecked[size_t(Row)] == Value) {
        return;
    }
    FChecked[size_t(Row)] = Value;
    const QModelIndex at = index(Row);
    // Only the check-state role is reported, so views redraw the box and not the text.
    emit dataChanged(at, at, {Qt::CheckStateRole});
    emit CheckChanged(Row);
}

QStringList TSchemaNameModel::CheckedNames() const
{
    QStringList names;
    for (int row = 0; row < Count(); ++row) {
        if (FChecked[size_t(row)]) {
            names.append(FNames.at(row));
        }
    }
    return names;
}

bool TSchemaNameModel::Hidden(int Row) const
{
    return Row >= 0 && Row < Count() && FHidden[size_t(Row)];
}

void TSchemaNameModel::SetHidden(int Row, bool Value)
{
    if (Row < 0 || Row >= Count() || FHidden[size_t(Row)] == Value) {
        return;
    }
    FHidden[size_t(Row)] = Value;
    // No dataChanged here, because no data role reflects the hidden flag.
    emit HiddenChanged(Row, Value);
}

void TSchemaNameModel::ShowAll()
{
    for (int row = 0; row < Count(); ++row) {
        // Going through SetHidden means only rows that were hidden emit HiddenChanged.
        SetHidden(row, false);
    }
}

int TSchemaNameModel::rowCount(const QModelIndex& Parent) const
{
    // The model is flat: a valid parent has no children.
    return Parent.isValid() ? 0 : Count();
}

QVariant TSchemaNameModel::data(const QModelIndex& Index, int Role) const
{
    if (!Index.isValid() || Index.row() >= Count()) {
        return {};
    }
    const QString& name = FNames.at(Index.row());
    switch (Role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        // Upper case applies only to what views show; FNames, IndexOf and CheckedNames keep the
        // original case.
        return FUpperCase ? name.toUpper() : name;
    case Qt::CheckStateRole:
        if (FCheckable) {
            // A model that is not checkable returns an empty value, so views draw no check box.
            return FChecked[size_t(Index.row())] ? Qt::Checked : Qt::Unchecked;
        }
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags TSchemaNameModel::flags(const QModelIndex& Index) const
{
    Qt::ItemFlags result = QAbstractListModel::flags(Index);
    if (FCheckable && Index.isValid()) {
        result |= Qt::ItemIsUserCheckable;
    }
    return result;
}

bool TSchemaNameModel::setData(const QModelIndex& Index, const QVariant& Value, int Role)
{
    if (!FCheckable || Role != Qt::CheckStateRole || !Index.isValid()) {
        return false;
    }
    // Any value other than Qt::Checked, Qt::PartiallyChecked included, unchecks the row;
    // SetChecked supplies the range check and both signals.
    SetChecked(Index.row(), Value.toInt() == Qt::Checked);
    return true;
}

QVariant TSchemaNameModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    // Only section 0 of a horizontal header has a caption.
    if (Section == 0 && Orientation == Qt::Horizontal && Role == Qt::DisplayRole) {
        return FTitle;
    }
    return {};
}

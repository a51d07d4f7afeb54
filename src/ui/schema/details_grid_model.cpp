/*
 * A flat, read-only table model over a details-grid source. SetSource resets the model once,
 * keeping the source, its columns from DetailsGridColumns and its row count from
 * DetailsGridRowCount. data and headerData then answer from those kept values, and ask
 * DetailsGridCellText and DetailsGridNullable for each cell. A source without an object, or with
 * no columns, gives an empty table. Any valid parent index has no rows and no columns, so the
 * model never nests.
 */
#include "ui/schema/details_grid_model.h"

TDetailsGridModel::TDetailsGridModel(QObject* Parent)
    : QAbstractTableModel(Parent)
{
}

void TDetailsGridModel::SetSource(const TDetailsGridSource& Source)
{
    beginResetModel();
    FSource = Source;
    // With no object, no columns are asked for, and the row count is not asked for either.
    FColumns = Source.Object ? DetailsGridColumns(Source) : QList<TDetailsGridColumn>();
    FRowCount = FColumns.isEmpty() ? 0 : DetailsGridRowCount(Source);
    endResetModel();
}

int TDetailsGridModel::rowCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : FRowCount;
}

int TDetailsGridModel::columnCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : static_cast<int>(FColumns.size());
}

bool TDetailsGridModel::IsNullableCell(const QModelIndex& Index) const
{
    // Column 2 of a column listing shows nullability as a check mark.
    return FSource.Mode == gdmColumn && Index.column() == 2;
}

QVariant TDetailsGridModel::data(const QModelIndex& Index, int Role) const
{
    // Indexes beyond the kept counts give no data, even if the source has changed.
    if (!Index.isValid() || Index.row() >= FRowCount || Index.column() >= FColumns.size()) {
        return {};
    }
    switch (Role) {
    case Qt::DisplayRole:
    // The tooltip repeats the cell text, so truncated cells can still be read.
    case Qt::ToolTipRole: return DetailsGridCellText(FSource, Index.row(), Index.column());
    case Qt::CheckStateRole:
        // Nullability is shown as a mark, not as text.
        if (IsNullableCell(Index)) {
            return DetailsGridNullable(FSource, Index.row()) ? Qt::Checked : Qt::Unchecked;
        }
        return {};
    case Qt::TextAlignmentRole:
        return FColumns.at(Index.column()).Centred ? QVariant(Qt::AlignCenter)
                                                   : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default: return {};
    }
}

QVariant TDetailsGridModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation != Qt::Horizontal || Section < 0 || Section >= FColumns.size()) {
        return {};
    }
    if (Role == Qt::DisplayRole) {
        return FColumns.at(Section).Caption;
    }
    if (Role == Qt::TextAlignmentRole) {
        return FColumns.at(Section).Centred ? QVariant(Qt::AlignCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return {};
}

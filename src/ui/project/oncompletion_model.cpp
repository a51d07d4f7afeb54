/*
 * Presents a TOnCompletion as a two-column table: the action caption and its Details text. The
 * model reads the list through FList and never deletes it; SetList swaps it in with a reset, and
 * Refresh resets views after the list changes in place. Row drags carry the model's own address
 * and the row, so DraggedRow accepts only drags from this model; a drop is turned into a from/to
 * pair handed to the FOnMove callback, and the model never moves rows itself.
 */
#include "ui/project/oncompletion_model.h"

#include "project/oncompletion.h"
#include "ui/project/oncompletion_kinds.h"

#include <QMimeData>

namespace {

const QString OnCompRowMimeType = QStringLiteral("application/x-sqlqrx-oncompletion-row");

// The dragged row with the model it comes from, so that only drags from the
// grid itself are taken.
QByteArray OnCompRowPayload(const void* Model, int Row)
{
    // Example: row 3 gives the model's address in decimal, a colon, then "3"; DraggedRow compares
    // the first part with its own address.
    return QByteArray::number(quintptr(Model)) + ':' + QByteArray::number(Row);
}

} // namespace

TOnCompletionModel::TOnCompletionModel(QObject* Parent) : QAbstractTableModel(Parent)
{
}

void TOnCompletionModel::SetList(TOnCompletion* List)
{
    beginResetModel();
    FList = List;
    endResetModel();
}

void TOnCompletionModel::Refresh()
{
    beginResetModel();
    endResetModel();
}

int TOnCompletionModel::rowCount(const QModelIndex& Parent) const
{
    return Parent.isValid() || !FList ? 0 : FList->Count();
}

int TOnCompletionModel::columnCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : 2;
}

QVariant TOnCompletionModel::data(const QModelIndex& Index, int Role) const
{
    // The row check keeps a view that has not yet been reset from reading past the end of a list
    // that shrank.
    if (!FList || !Index.isValid() || Index.row() >= FList->Count()) {
        return {};
    }
    if (Role != Qt::DisplayRole && Role != Qt::ToolTipRole) {
        return {};
    }
    const TCompleteItem* item = FList->GetItem(Index.row());
    if (Index.column() == 0) {
        return OnCompActionCaption(item->GetActionID());
    }
    QString details = OnCompDetailsText(*item);
    // The tooltip keeps the script's line breaks; only the cell text is flattened.
    if (Role == Qt::DisplayRole) {
        // A script's first lines share the one line of the cell.
        details.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ').replace(u'\r', u' ');
    }
    return details;
}

QVariant TOnCompletionModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole) {
        return {};
    }
    return Section == 0 ? QStringLiteral("Action") : QStringLiteral("Details");
}

Qt::ItemFlags TOnCompletionModel::flags(const QModelIndex& Index) const
{
    if (!Index.isValid()) {
        return Qt::NoItemFlags;
    }
    // Drop is enabled on every item, so a drop onto a row arrives with a valid Parent, which
    // DropRow reads as the target row.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled |
           Qt::ItemNeverHasChildren;
}

Qt::DropActions TOnCompletionModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

QStringList TOnCompletionModel::mimeTypes() const
{
    return {OnCompRowMimeType};
}

QMimeData* TOnCompletionModel::mimeData(const QModelIndexList& Indexes) const
{
    if (Indexes.isEmpty()) {
        return nullptr;
    }
    auto* data = new QMimeData;
    // Only the first index's row is sent; the two cells of one row give two indexes of the same
    // row, and any further rows are ignored.
    data->setData(OnCompRowMimeType, OnCompRowPayload(this, Indexes.front().row()));
    return data;
}

int TOnCompletionModel::DraggedRow(const QMimeData* Data) const
{
    if (!Data || !FList || !Data->hasFormat(OnCompRowMimeType)) {
        return -1;
    }
    const QList<QByteArray> parts = Data->data(OnCompRowMimeType).split(':');
    if (parts.size() != 2 || parts[0] != QByteArray::number(quintptr(this))) {
        return -1;
    }
    bool isNumber = false;
    const int row = parts[1].toInt(&isNumber);
    return isNumber && row >= 0 && row < FList->Count() ? row : -1;
}

int TOnCompletionModel::DropRow(int Row, const QModelIndex& Parent) const
{
    if (Parent.isValid()) {
        return Parent.row();
    }
    // Between rows or below the last: the row under the drop point.
    const int count = FList ? FList->Count() : 0;
    // Example: with 4 rows, a drop below the last arrives as Row -1 or 4 and targets row 3; with
    // an empty list this gives -1, which canDropMimeData refuses.
    return Row >= 0 && Row < count ? Row : count - 1;
}

bool TOnCompletionModel::canDropMimeData(const QMimeData* Data, Qt::DropAction Action, int Row, int /*Column*/,
                                         const QModelIndex& Parent) const
{
    if (Action != Qt::MoveAction) {
        return false;
    }
    const int from = DraggedRow(Data);
    const int to = DropRow(Row, Parent);
    // A drop onto the dragged row itself is refused, as is one from another model or of a copy.
    return from >= 0 && to >= 0 && from != to;
}

bool TOnCompletionModel::dropMimeData(const QMimeData* Data, Qt::DropAction Action, int Row, int Column,
                                      const QModelIndex& Parent)
{
    if (!canDropMimeData(Data, Action, Row, Column, Parent)) {
        return false;
    }
    if (FOnMove) {
        // Without FOnMove nothing moves, and the drop still reports false.
        FOnMove(DraggedRow(Data), DropRow(Row, Parent));
    }
    // The move is done: the view must not remove the dragged row as well.
    return false;
}

/*
 * Table model over the mapped columns of one TDCTable, read on each data() call rather than
 * copied. SetPair and Refresh reset the model, so views ask again for the row count. Row i is item
 * i of MappedCols. The Pos column shows IndexPos when it is positive and "-" otherwise. It also
 * carries a key image for a key column, or an empty-key image for a column that may join the key.
 */
#include "ui/project/key_columns_model.h"

#include "project/dc_tables.h"
#include "ui/controls/image_list.h"
#include "ui/controls/img_mgr.h"

#include <QPixmap>

TKeyColumnsModel::TKeyColumnsModel(QObject* Parent)
    : QAbstractTableModel(Parent)
{
}

void TKeyColumnsModel::SetPair(TDCTable* Pair)
{
    // The reset brackets the pointer change, so views drop the old rows before reading the new
    // count.
    beginResetModel();
    FPair = Pair;
    endResetModel();
}

void TKeyColumnsModel::Refresh()
{
    // An empty reset is enough, since rows are read live; views only need to query again.
    beginResetModel();
    endResetModel();
}

int TKeyColumnsModel::rowCount(const QModelIndex& Parent) const
{
    // A valid parent asks for children, and a flat table has none.
    return Parent.isValid() || !FPair ? 0 : FPair->MappedCols()->Count();
}

int TKeyColumnsModel::columnCount(const QModelIndex& Parent) const { return Parent.isValid() ? 0 : ColCount; }

QVariant TKeyColumnsModel::data(const QModelIndex& Index, int Role) const
{
    // The row check keeps a stale index from reading past a list that shrank before Refresh.
    if (!FPair || !Index.isValid() || Index.row() >= FPair->MappedCols()->Count()) {
        return {};
    }
    const TDCColumn* column = FPair->MappedCols()->GetItem(Index.row());
    // IndexPos 2 shows "2" with the key image, while IndexPos 0 shows "-".
    const bool inKey = column->IndexPos > 0;
    if (Role == Qt::DisplayRole) {
        switch (Index.column()) {
        case ColSrcType: return column->GetSrcType();
        case ColSrcName: return column->SrcCol;
        case ColPos: return inKey ? QString::number(column->IndexPos) : QStringLiteral("-");
        case ColTgtName: return column->TgtCol;
        case ColTgtType: return column->GetTgtType();
        default: return {};
        }
    }
    // A column outside the key gets the empty-key image only when GetAllowedInIndex holds;
    // otherwise it gets no image.
    if (Role == Qt::DecorationRole && Index.column() == ColPos && (inKey || column->GetAllowedInIndex())) {
        return QPixmap::fromImage(ImgMgr().plSmall()->Image(inKey ? KeyImage : EmptyKeyImage));
    }
    if (Role == Qt::TextAlignmentRole && Index.column() == ColPos) {
        return int(Qt::AlignCenter);
    }
    return {};
}

QVariant TKeyColumnsModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole) {
        return {};
    }
    static const char* const captions[ColCount] = {"Source Type", "Source Column", "Pos", "Target Column",
                                                   "Target Type"};
    // A section outside the five columns gets an empty variant.
    return Section >= 0 && Section < ColCount ? QString::fromLatin1(captions[Section]) : QVariant();
}

/*
 * Presents a project's schema map as a flat four-column table read in place from TMapList. SetMap
 * binds the map together with a shown flag. No rows appear unless a map is set and shown. Source
 * and Target cells show MapRowSideText, the Type and delete columns show pictures from two image
 * lists, and the delete cell has a tooltip.
 */
#include "ui/project/map_rows_model.h"

#include "project/map_list.h"
#include "ui/controls/image_list.h"
#include "ui/controls/img_mgr.h"

#include <QPixmap>

namespace {

// The pictures of the "Type" and the delete column.
constexpr int MapRowsSchemaImage = 23;   // object kinds: schema
constexpr int MapRowsDeleteImage = 23;   // small marks: red cross

} // namespace

QString MapRowSideText(const QString& Name)
{
    // For example, "" shows "<New>" and "sales" shows "SALES".
    return Name.isEmpty() ? QStringLiteral("<New>") : Name.toUpper();
}

TMapRowsModel::TMapRowsModel(QObject* Parent)
    : QAbstractTableModel(Parent)
{
}

void TMapRowsModel::SetMap(TMapList* Map, bool Shown)
{
    beginResetModel();
    FMap = Map;
    FShown = Shown;
    // A reset, so that the view asks again for the row count, which becomes zero when Shown is
    // false.
    endResetModel();
}

void TMapRowsModel::Refresh()
{
    beginResetModel();
    endResetModel();
}

TMapItem* TMapRowsModel::Item(int Row) const
{
    // Hidden or out-of-range rows give nullptr, which data treats as an empty cell.
    return FMap && FShown && Row >= 0 && Row < FMap->Count() ? FMap->GetItem(Row) : nullptr;
}

int TMapRowsModel::rowCount(const QModelIndex& Parent) const
{
    // The table is flat, and a hidden map has no rows.
    return Parent.isValid() || !FMap || !FShown ? 0 : FMap->Count();
}

int TMapRowsModel::columnCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : mcCount;
}

QVariant TMapRowsModel::data(const QModelIndex& Index, int Role) const
{
    const TMapItem* item = Index.isValid() ? Item(Index.row()) : nullptr;
    if (!item) {
        return {};
    }
    if (Role == Qt::DisplayRole) {
        switch (Index.column()) {
        case mcSource: return MapRowSideText(item->SourceName());
        case mcTarget: return MapRowSideText(item->TargetName());
        default: return {};
        }
    }
    if (Role == Qt::DecorationRole) {
        if (Index.column() == mcType) {
            return QPixmap::fromImage(ImgMgr().piObjList16()->Image(MapRowsSchemaImage));
        }
        if (Index.column() == mcDelete) {
            return QPixmap::fromImage(ImgMgr().plSmall()->Image(MapRowsDeleteImage));
        }
    }
    // Only the delete column has a tooltip.
    if (Role == Qt::ToolTipRole && Index.column() == mcDelete) {
        return QStringLiteral("Delete this map item");
    }
    return {};
}

QVariant TMapRowsModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole) {
        return {};
    }
    switch (Section) {
    case mcSource: return QStringLiteral("Source");
    case mcType: return QStringLiteral("Type");
    case mcTarget: return QStringLiteral("Target");
    // The delete column gets an empty caption.
    default: return QString();
    }
}

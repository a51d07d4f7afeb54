/*
 * Presents a THistoryList as a three-column table for the history panel, reading its entries in
 * place. Each row is the list item at the same index, and EntryAt range-checks every access, so a
 * null list or a stale index yields nothing. SetHistoryList and Reload reset the whole model,
 * while RemoveRow deletes a single entry between row-removal signals so views keep their state.
 * The free functions map a project type to its image index and hint, and build the run-count
 * tooltip.
 */
#include "app/project_history_model.h"

#include "app/project_item_texts.h"
#include "core/text_routines.h"
#include "project/history_list.h"
#include "project/project_enums.h"
#include "ui/controls/image_list.h"
#include "ui/controls/img_mgr.h"

#include <QIcon>
#include <QPixmap>

// Only the two compare types have images of their own; every other type, including schema view,
// gets the default.
int ProjectHistoryTypeImage(int ProjectType)
{
    switch (ProjectType) {
    case ptSchemaCompare: return 28;
    case ptDataCompare: return 31;
    default: return 27;
    }
}

QString ProjectHistoryTypeHint(int ProjectType)
{
    switch (ProjectType) {
    case ptSchemaCompare: return QStringLiteral("Schema Compare");
    case ptDataCompare: return QStringLiteral("Data Compare");
    default: return QStringLiteral("Schema View");
    }
}

QString ProjectHistoryRunHint(int Frequency)
{
    // Frequency fills in the number and, through Pluralize, also decides the word's form.
    return QStringLiteral("Run %1 %2").arg(Frequency).arg(Pluralize(u"time", Frequency));
}

TProjectHistoryModel::TProjectHistoryModel(QObject* Parent) : QAbstractTableModel(Parent) {}

void TProjectHistoryModel::SetHistoryList(THistoryList* List)
{
    // A full reset, because the whole list may be swapped; the model does not own the list.
    beginResetModel();
    FList = List;
    endResetModel();
}

void TProjectHistoryModel::Reload()
{
    // An empty reset tells views to re-read every row after the list changed outside the model.
    beginResetModel();
    endResetModel();
}

THistoryItem* TProjectHistoryModel::EntryAt(const QModelIndex& Index) const
{
    // A row at or past Count() can come from an index made before the list shrank; it yields
    // nullptr.
    if (!FList || !Index.isValid() || Index.row() >= FList->Count()) {
        return nullptr;
    }
    return FList->GetItem(Index.row());
}

void TProjectHistoryModel::RemoveRow(int Row)
{
    // A null list or an out-of-range row is ignored, so no removal signals are sent for it.
    if (!FList || Row < 0 || Row >= FList->Count()) {
        return;
    }
    beginRemoveRows(QModelIndex(), Row, Row);
    FList->Delete(Row);
    endRemoveRows();
}

int TProjectHistoryModel::rowCount(const QModelIndex& Parent) const
{
    // A flat table: any valid parent has no child rows.
    return Parent.isValid() || !FList ? 0 : FList->Count();
}

int TProjectHistoryModel::columnCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : ColumnCount;
}

QVariant TProjectHistoryModel::data(const QModelIndex& Index, int Role) const
{
    const THistoryItem* entry = EntryAt(Index);
    if (!entry) {
        return {};
    }
    switch (Index.column()) {
    case TypeColumn:
        if (Role == Qt::DecorationRole) {
            return QIcon(QPixmap::fromImage(ImgMgr().PNGList24()->Image(ProjectHistoryTypeImage(entry->ProjectType))));
        }
        return Role == Qt::ToolTipRole ? QVariant(ProjectHistoryTypeHint(entry->ProjectType)) : QVariant();
    case NameColumn:
        if (Role == Qt::DisplayRole) {
            return entry->HistoryName;
        }
        return Role == Qt::ToolTipRole ? QVariant(entry->ProjectDesc) : QVariant();
    case LastRunColumn:
        if (Role == Qt::DisplayRole) {
            // A LastUsed value of 0 is shown as an empty cell instead of a date.
            return entry->LastUsed.Value == 0 ? QString() : ProjectItemDateTimeText(entry->LastUsed);
        }
        if (Role == Qt::TextAlignmentRole) {
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        }
        return Role == Qt::ToolTipRole ? QVariant(ProjectHistoryRunHint(entry->Frequency)) : QVariant();
    default: return {};
    }
}

QVariant TProjectHistoryModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    // Only horizontal display text is given, and the type column has none.
    if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole) {
        return {};
    }
    switch (Section) {
    case NameColumn: return QStringLiteral("Project Name");
    case LastRunColumn: return QStringLiteral("Last Run");
    default: return {};
    }
}

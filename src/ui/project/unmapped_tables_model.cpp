/*
 * Lists one side's unpartnered tables for a list view. Fill keeps pointers to those entries of the
 * unmapped list that are ignored or lack the other side. The lookups search these rows from the
 * end, and RemoveEntry drops a row with the model's remove notifications. Row text comes from
 * UnmappedEntryText, so lookups and view share the owner.name form.
 */
#include "ui/project/unmapped_tables_model.h"

#include "project/dc_tables.h"

#include <algorithm>

QString UnmappedEntryText(const TDCTable& Entry, bool SourceSide)
{
    if (SourceSide) {
        // A blank or space-only source owner shows only the name; the target side always gets the
        // dot, so an empty owner with table T gives ".T".
        return Entry.SrcOwner.trimmed().isEmpty() ? Entry.SrcTable : Entry.SrcOwner + u'.' + Entry.SrcTable;
    }
    return Entry.TgtOwner + u'.' + Entry.TgtTable;
}

QString UnmappedEntryName(const QString& Text)
{
    // Splits at the first dot: "dbo.a.b" gives "a.b".
    const qsizetype dot = Text.indexOf(u'.');
    return dot < 0 ? Text : Text.mid(dot + 1);
}

TUnmappedTablesModel::TUnmappedTablesModel(bool SourceSide, QObject* Parent)
    : QAbstractListModel(Parent)
    , FSourceSide(SourceSide)
{
}

void TUnmappedTablesModel::Fill(const TDC_Tables* Unmapped)
{
    beginResetModel();
    FEntries.clear();
    // A null Unmapped leaves the model empty, because the loop condition checks it on every turn.
    for (int i = 0; Unmapped && i < Unmapped->Count(); ++i) {
        TDCTable* entry = Unmapped->GetItem(i);
        // Ignored entries show on both sides; otherwise the source side takes those without a
        // target and the target side those without a source.
        const bool listed = entry->MapState == cmsIgnored ||
                            entry->MapState == (FSourceSide ? cmsNoTarget : cmsNoSource);
        if (listed) {
            FEntries.push_back(entry);
        }
    }
    endResetModel();
}

TDCTable* TUnmappedTablesModel::Entry(int Row) const
{
    // Out-of-range rows give nullptr.
    return Row >= 0 && Row < static_cast<int>(FEntries.size()) ? FEntries[Row] : nullptr;
}

int TUnmappedTablesModel::LastRowWithText(const QString& Text) const
{
    // Searching from the end makes the last match win when texts repeat.
    for (int row = static_cast<int>(FEntries.size()) - 1; row >= 0; --row) {
        if (UnmappedEntryText(*FEntries[row], FSourceSide) == Text) {
            return row;
        }
    }
    return -1;
}

int TUnmappedTablesModel::LastRowWithName(const QString& Name) const
{
    for (int row = static_cast<int>(FEntries.size()) - 1; row >= 0; --row) {
        if (UnmappedEntryName(UnmappedEntryText(*FEntries[row], FSourceSide)) == Name) {
            return row;
        }
    }
    return -1;
}

void TUnmappedTablesModel::RemoveEntry(const TDCTable* Entry)
{
    // An entry not among the rows is ignored; only its first occurrence is removed.
    const auto found = std::find(FEntries.begin(), FEntries.end(), Entry);
    if (found == FEntries.end()) {
        return;
    }
    const int row = static_cast<int>(found - FEntries.begin());
    beginRemoveRows({}, row, row);
    FEntries.erase(found);
    endRemoveRows();
}

int TUnmappedTablesModel::rowCount(const QModelIndex& Parent) const
{
    // A flat list: a valid parent has no children.
    return Parent.isValid() ? 0 : static_cast<int>(FEntries.size());
}

QVariant TUnmappedTablesModel::data(const QModelIndex& Index, int Role) const
{
    const TDCTable* entry = Index.isValid() ? Entry(Index.row()) : nullptr;
    if (entry && (Role == Qt::DisplayRole || Role == Qt::AccessibleTextRole)) {
        return UnmappedEntryText(*entry, FSourceSide);
    }
    return {};
}

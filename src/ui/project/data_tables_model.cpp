/*
 * Presents the pair list of a TDC_Tables object as a Qt table model without copying the pairs.
 * FRows maps each visible row to a position in that list, and BuildRows rebuilds it inside a model
 * reset whenever SetTables, ShowAll, ApplyFilter or Refresh runs. data finds a row through Table,
 * takes the column's kind from FColumns and lets CellData answer each role, with CellText giving
 * the plain text. The filter state (on or off, text, case) survives Refresh, so an edit to the
 * list followed by Refresh keeps the same filter.
 */
#include "ui/project/data_tables_model.h"

#include "project/dc_tables.h"
#include "ui/controls/image_list.h"
#include "ui/controls/img_mgr.h"

#include <QPixmap>

#include <exception>

namespace {

// The plain and the ticked box of plSmall.
constexpr int DataTablesUncheckedImage = 5;
constexpr int DataTablesCheckedImage = 6;

} // namespace

const QColor TDataTablesModel::NewIncludedColor{0xDF, 0xF5, 0xDC};
const QColor TDataTablesModel::NewExcludedColor{0xFC, 0xF0, 0xD8};

TDataTablesModel::TDataTablesModel(std::vector<TPairColumn> Columns, QStringList Captions, QObject* Parent)
    : QAbstractTableModel(Parent)
    , FColumns(std::move(Columns))
    , FCaptions(std::move(Captions))
{
}

void TDataTablesModel::SetTables(TDC_Tables* Tables)
{
    // The list is not owned. ShowAll both drops any filter and resets the model, so views forget
    // the rows of the previous list.
    FTables = Tables;
    ShowAll();
}

void TDataTablesModel::BuildRows()
{
    FRows.clear();
    // A null list gives a count of 0, so FRows ends up empty and the view shows no rows.
    const int count = FTables ? FTables->Count() : 0;
    FRows.reserve(count);
    // Only read while filtering; FFilterCase keeps the choice of the last ApplyFilter call.
    const Qt::CaseSensitivity cs = FFilterCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (int i = 0; i < count; ++i) {
        if (!FFiltered) {
            FRows.push_back(i);
            continue;
        }
        const TDCTable* table = FTables->GetItem(i);
        // Without a search hook, only the source name is searched. For example, the filter "ord"
        // without case keeps a pair whose search text is "ORDERS".
        const QString search = FSearchText ? FSearchText(*table) : table->SrcTable;
        if (search.contains(FFilterText, cs)) {
            FRows.push_back(i);
        }
    }
}

void TDataTablesModel::ShowAll()
{
    beginResetModel();
    FFiltered = false;
    FFilterText.clear();
    BuildRows();
    endResetModel();
}

void TDataTablesModel::ApplyFilter(const QString& Text, bool CaseSensitive)
{
    // An empty filter would keep every row anyway; going through ShowAll also clears FFiltered, so
    // Filtered reports false.
    if (Text.isEmpty()) {
        ShowAll();
        return;
    }
    beginResetModel();
    FFiltered = true;
    FFilterText = Text;
    FFilterCase = CaseSensitive;
    BuildRows();
    endResetModel();
}

void TDataTablesModel::Refresh()
{
    beginResetModel();
    BuildRows();
    endResetModel();
}

void TDataTablesModel::RepaintRows()
{
    // With no rows, index(-1, …) would be invalid, so nothing is emitted.
    if (!FRows.empty()) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
}

TDCTable* TDataTablesModel::Table(int Row) const
{
    // Row is a view row, not a list position. Out-of-range rows and a missing list give nullptr
    // instead of reading outside FRows.
    if (!FTables || Row < 0 || Row >= static_cast<int>(FRows.size())) {
        return nullptr;
    }
    return FTables->GetItem(FRows[Row]);
}

int TDataTablesModel::RowOf(const TDCTable* Table) const
{
    const int count = FTables ? FTables->Count() : 0;
    for (int row = 0; row < static_cast<int>(FRows.size()); ++row) {
        // Positions past the list's end are skipped; they remain when the list shrank without a
        // Refresh. The match is by pointer, so Table must be the very object held in the list.
        if (FRows[row] < count && FTables->GetItem(FRows[row]) == Table) {
            return row;
        }
    }
    return -1;
}

int TDataTablesModel::ColumnOf(TPairColumn Kind) const
{
    for (int i = 0; i < static_cast<int>(FColumns.size()); ++i) {
        if (FColumns[i] == Kind) {
            return i;
        }
    }
    return -1;
}

int TDataTablesModel::rowCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TDataTablesModel::columnCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : static_cast<int>(FColumns.size());
}

QString TDataTablesModel::CellText(const TDCTable& Table, TPairColumn Kind) const
{
    switch (Kind) {
    case TPairColumn::Include:
        return {};
    case TPairColumn::Owner:
        return Table.SrcOwner;
    case TPairColumn::Source:
        return FSourceText ? FSourceText(Table) : Table.SrcTable;
    case TPairColumn::Target:
        return Table.TgtTable;
    case TPairColumn::TgtOwner:
        return Table.TgtOwner;
    }
    return {};
}

QVariant TDataTablesModel::data(const QModelIndex& Index, int Role) const
{
    // The column is checked because FColumns is indexed directly below.
    if (!Index.isValid() || Index.column() >= columnCount()) {
        return {};
    }
    // An exception from reading the row lands here. Only DisplayRole reports it, so other roles
    // for the same cell stay silent.
    try {
        const TDCTable* table = Table(Index.row());
        return table ? CellData(*table, FColumns[Index.column()], Role) : QVariant();
    } catch (const std::exception& Error) {
        if (FOnCellError && (Role == Qt::DisplayRole)) {
            FOnCellError(QStringLiteral("Cannot display item ") + QString::fromUtf8(Error.what()));
        }
        return {};
    }
}

QVariant TDataTablesModel::CellData(const TDCTable& Table, TPairColumn Kind, int Role) const
{
    switch (Role) {
    case Qt::DisplayRole:
        return CellText(Table, Kind);
    case Qt::DecorationRole:
        if (Kind == TPairColumn::Include) {
            // The include column shows a picture of the box, taken from the plSmall image list,
            // instead of a Qt check state.
            return QPixmap::fromImage(
                ImgMgr().plSmall()->Image(Table.FInclude ? DataTablesCheckedImage : DataTablesUncheckedImage));
        }
        return {};
    case Qt::AccessibleTextRole:
        if (Kind == TPairColumn::Include) {
            return Table.FInclude ? QStringLiteral("Included") : QStringLiteral("Not included");
        }
        // Other columns give screen readers the same text they display.
        return CellText(Table, Kind);
    case Qt::BackgroundRole:
        // Only new pairs get a background; all other rows keep the view's own.
        if (Table.FNewMap) {
            return Table.FInclude ? NewIncludedColor : NewExcludedColor;
        }
        return {};
    default:
        return {};
    }
}

QVariant TDataTablesModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    // Only horizontal display captions come from FCaptions. Sections past its size and all other
    // roles fall through to the base class.
    if (Orientation == Qt::Horizontal && Role == Qt::DisplayRole && Section >= 0 && Section < FCaptions.size()) {
        return FCaptions[Section];
    }
    return QAbstractTableModel::headerData(Section, Orientation, Role);
}

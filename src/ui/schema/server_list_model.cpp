/*
 * Presents the entries of a server list as a two-level Qt item model: server rows at the top, each
 * holding the database entries that joined it. Load groups consecutive entries of one server class
 * by server name, ignoring case, and sorts the server rows with CompareServerListItems. An index's
 * internal pointer is null for a server row and points at the parent TServerRow for a database
 * row; parent() finds that row's position by a linear search. ToggleFavourite and RemoveEntryRow
 * change the server list itself and then re-sort or remove rows with the matching model signals,
 * while data gives text, tooltips and the image indexes the view's delegate draws.
 */
#include "ui/schema/server_list_model.h"

#include "core/locale_compare.h"

#include <algorithm>

namespace {

// Servers that are not favourites sort after every favourite.
constexpr int ServerListNoFavouriteKey = 999999999;

// A Favourite of 0 means not starred; any other value is the star's rank and sorts as itself.
int ServerListFavouriteKey(const TServerListItem& Item)
{
    return Item.Favourite == 0 ? ServerListNoFavouriteKey : Item.Favourite;
}

} // namespace

// Example: A with Favourite 2 and B with 0 give keys 2 and 999999999, so A sorts first (-1). Two
// unstarred servers compare by their lower-cased names.
int CompareServerListItems(const TServerListItem& A, const TServerListItem& B)
{
    const int keyA = ServerListFavouriteKey(A);
    const int keyB = ServerListFavouriteKey(B);
    if (keyA != keyB) {
        return keyA < keyB ? -1 : 1;
    }
    return CompareTextLocale(A.ServerName.toLower(), B.ServerName.toLower());
}

TServerListModel::TServerListModel(QObject* Parent) : QAbstractItemModel(Parent) {}

TServerListModel::~TServerListModel() = default;

void TServerListModel::Load(TServerList* List, TServerClass LoadServerClass)
{
    // The reset brackets the whole rebuild, so views drop every old index before the rows they
    // point into are freed.
    beginResetModel();
    FServerList = List;
    FRows.clear();
    QString previousName;
    for (int i = 0; List != nullptr && i < List->Count(); ++i) {
        TServerListItem* item = List->GetItem(i);
        if (item->ServerClass == LoadServerClass) {
            AddEntry(item, previousName);
        }
    }
    // The stable sort keeps list order between rows of equal key, such as two runs of the same
    // server separated by another server in the list.
    std::stable_sort(FRows.begin(), FRows.end(), [](const auto& A, const auto& B) {
        return CompareServerListItems(*A->Item, *B->Item) < 0;
    });
    endResetModel();
}

// Example: entries "Srv" with no database, then "srv" with database "db1", give one server row
// whose Item is the first entry and whose Databases hold only the second; a first entry with a
// database name is also its own first database row. "Srv", "Other", "srv" give three server rows.
void TServerListModel::AddEntry(TServerListItem* Item, QString& PreviousName)
{
    // Only entries that follow each other join one server row.
    if (FRows.empty() || Item->ServerName.toLower() != PreviousName.toLower()) {
        auto row = std::make_unique<TServerRow>();
        row->Item = Item;
        if (!Item->DatabaseName.isEmpty()) {
            row->Databases.push_back(Item);
        }
        FRows.push_back(std::move(row));
    } else {
        FRows.back()->Databases.push_back(Item);
    }
    PreviousName = Item->ServerName;
}

// Only persistent indexes of server rows move: their internal pointer is null and their row number
// changes with the sort. Database indexes point at their heap TServerRow and keep their row inside
// it, so they are passed through unchanged.
void TServerListModel::SortServerRows()
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<const TServerRow*> rowsAt;
    for (const QModelIndex& index : before) {
        // Records which row each server index referred to before the sort, so its new position can
        // be found by pointer afterwards.
        rowsAt.push_back(index.internalPointer() == nullptr ? FRows[index.row()].get() : nullptr);
    }
    std::stable_sort(FRows.begin(), FRows.end(), [](const auto& A, const auto& B) {
        return CompareServerListItems(*A->Item, *B->Item) < 0;
    });
    QModelIndexList after;
    for (std::size_t i = 0; i < rowsAt.size(); ++i) {
        const QModelIndex& old = before[static_cast<qsizetype>(i)];
        if (rowsAt[i] == nullptr) {
            after.append(old);
            continue;
        }
        const auto found = std::find_if(FRows.begin(), FRows.end(),
                                        [&](const auto& Row) { return Row.get() == rowsAt[i]; });
        after.append(createIndex(static_cast<int>(found - FRows.begin()), old.column(), nullptr));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

TServerListModel::TServerRow* TServerListModel::ParentRow(const QModelIndex& Index) const
{
    return static_cast<TServerRow*>(Index.internalPointer());
}

// Invalid indexes give nullptr; a database index reads its parent row's Databases at its row, a
// server index the row's own entry. The column plays no part.
TServerListItem* TServerListModel::Entry(const QModelIndex& Index) const
{
    if (!Index.isValid()) {
        return nullptr;
    }
    if (const TServerRow* server = ParentRow(Index)) {
        return server->Databases[static_cast<std::size_t>(Index.row())];
    }
    return FRows[static_cast<std::size_t>(Index.row())]->Item;
}

bool TServerListModel::IsServerRow(const QModelIndex& Index) const
{
    return Index.isValid() && ParentRow(Index) == nullptr;
}

// Starring goes through the list's Favourite with the entry's index, unstarring through
// ClearFavourite. The whole top level is then reported changed, since the sort may have moved
// every server row and the star images follow the new order.
bool TServerListModel::ToggleFavourite(const QModelIndex& Index)
{
    if (!IsServerRow(Index) || FServerList == nullptr) {
        return false;
    }
    TServerListItem* item = Entry(Index);
    if (item->Favourite > 0) {
        FServerList->ClearFavourite(item);
    } else {
        FServerList->Favourite(item->Index());
    }
    SortServerRows();
    emit dataChanged(index(0, 0), index(rowCount() - 1, slcColumnCount - 1));
    return true;
}

// Returns true whenever the index is valid and a list is set; the row's kind picks the removal.
bool TServerListModel::RemoveEntryRow(const QModelIndex& Index)
{
    if (!Index.isValid() || FServerList == nullptr) {
        return false;
    }
    TServerRow* server = ParentRow(Index);
    if (server == nullptr) {
        RemoveServerRow(Index.row());
    } else {
        RemoveDatabaseRow(*server, Index.row(), parent(Index));
    }
    return true;
}

// The row is moved out of FRows before it is erased, so its entries can still be reached after
// endRemoveRows, when the view no longer shows them. Example: Item e1 with Databases [e1, e2]
// deletes e2 in the loop and e1 once after it.
void TServerListModel::RemoveServerRow(int Row)
{
    beginRemoveRows({}, Row, Row);
    const std::unique_ptr<TServerRow> server = std::move(FRows[static_cast<std::size_t>(Row)]);
    FRows.erase(FRows.begin() + Row);
    endRemoveRows();
    // The server row's entry may also be its first database row's.
    for (const TServerListItem* item : server->Databases) {
        if (item != server->Item) {
            FServerList->DeleteItem(item);
        }
    }
    FServerList->DeleteItem(server->Item);
}

// The row leaves the view before its entry is touched. A database row that is the server row's own
// entry loses only its database name, so the server row still has an entry to show.
void TServerListModel::RemoveDatabaseRow(TServerRow& Server, int Row, const QModelIndex& ServerIndex)
{
    beginRemoveRows(ServerIndex, Row, Row);
    TServerListItem* item = Server.Databases[static_cast<std::size_t>(Row)];
    Server.Databases.erase(Server.Databases.begin() + Row);
    endRemoveRows();
    if (item == Server.Item) {
        // Deleting it would leave the server row without an entry.
        item->DatabaseName.clear();
    } else {
        FServerList->DeleteItem(item);
    }
}

// Text " SRV1 " is trimmed and lower-cased to "srv1" and matches a server named "Srv1".
QModelIndex TServerListModel::MatchServerName(const QString& Text) const
{
    if (FRows.empty()) {
        return {};
    }
    const QString wanted = Text.trimmed().toLower();
    if (!wanted.isEmpty()) {
        for (int row = 0; row < rowCount(); ++row) {
            const QModelIndex server = index(row, slcMain);
            if (Entry(server)->ServerName.toLower() == wanted) {
                return server;
            }
            for (int child = 0; child < rowCount(server); ++child) {
                const QModelIndex database = index(child, slcMain, server);
                if (Entry(database)->ServerName.toLower() == wanted) {
                    return database;
                }
            }
        }
    }
    return index(0, slcMain);
}

// hasIndex checks Row and Column against rowCount and columnCount of Parent. Top-level indexes
// carry a null pointer; child indexes carry their parent's TServerRow, which Entry, IsServerRow
// and parent read back.
QModelIndex TServerListModel::index(int Row, int Column, const QModelIndex& Parent) const
{
    if (!hasIndex(Row, Column, Parent)) {
        return {};
    }
    if (!Parent.isValid()) {
        return createIndex(Row, Column, nullptr);
    }
    return createIndex(Row, Column, FRows[static_cast<std::size_t>(Parent.row())].get());
}

// The parent is always returned at column 0, where rowCount gives the database rows.
QModelIndex TServerListModel::parent(const QModelIndex& Child) const
{
    const TServerRow* server = Child.isValid() ? ParentRow(Child) : nullptr;
    if (server == nullptr) {
        return {};
    }
    const auto found =
        std::find_if(FRows.begin(), FRows.end(), [&](const auto& Row) { return Row.get() == server; });
    return createIndex(static_cast<int>(found - FRows.begin()), 0, nullptr);
}

// Only the main column of a server row has children; a database row or an icon cell has none.
int TServerListModel::rowCount(const QModelIndex& Parent) const
{
    if (!Parent.isValid()) {
        return static_cast<int>(FRows.size());
    }
    if (Parent.column() != slcMain || ParentRow(Parent) != nullptr) {
        return 0;
    }
    return static_cast<int>(FRows[static_cast<std::size_t>(Parent.row())]->Databases.size());
}

int TServerListModel::columnCount(const QModelIndex& /*Parent*/) const
{
    return slcColumnCount;
}

// A database row shows its database name, a server row the server name.
QString TServerListModel::RowText(const QModelIndex& Index) const
{
    const TServerListItem* item = Entry(Index);
    if (item == nullptr) {
        return {};
    }
    return IsServerRow(Index) ? item->ServerName : item->DatabaseName;
}

// Database rows have no favourite image (-1); every row shows the remove image in the delete
// column.
QVariant TServerListModel::ImageIndex(const QModelIndex& Index) const
{
    switch (Index.column()) {
    case slcMain:
        return IsServerRow(Index) ? sliServer : sliDatabase;
    case slcFavourite:
        if (!IsServerRow(Index)) {
            return -1;
        }
        return Entry(Index)->Favourite > 0 ? sliFavouriteOn : sliFavouriteOff;
    default:
        return sliRemove;
    }
}

// Database rows get no favourite hint, matching their missing star image.
QVariant TServerListModel::Hint(const QModelIndex& Index) const
{
    if (Index.column() == slcFavourite && IsServerRow(Index)) {
        return Entry(Index)->Favourite > 0 ? tr("Remove item from favorite") : tr("Save item as favorite");
    }
    if (Index.column() == slcDelete) {
        return tr("Remove item");
    }
    return {};
}

// Icon columns show no text, only the image the delegate reads through ImageIndexRole.
QVariant TServerListModel::data(const QModelIndex& Index, int Role) const
{
    if (!Index.isValid()) {
        return {};
    }
    switch (Role) {
    case Qt::DisplayRole:
        return Index.column() == slcMain ? RowText(Index) : QString();
    case Qt::ToolTipRole:
        return Hint(Index);
    case ImageIndexRole:
        return ImageIndex(Index);
    default:
        return {};
    }
}

// Only horizontal display-role headers have text, one per column.
QVariant TServerListModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole) {
        return {};
    }
    switch (Section) {
    case slcMain:
        return tr("Main");
    case slcFavourite:
        return tr("Favourite");
    case slcDelete:
        return tr("Delete");
    default:
        return {};
    }
}

#pragma once

#include "project/server_list.h"

#include <QAbstractItemModel>
#include <QString>

#include <memory>
#include <vector>

// The remembered servers of one server class as a two-level tree: a server
// row refers to the first entry of a run of entries of that server, and
// its database rows to the entries of the run. Favourites come first in the
// order they were starred, then the other servers by name. The model holds
// references only: the entries belong to the server list.
class TServerListModel : public QAbstractItemModel {
    Q_OBJECT

public:
    enum TServerListColumn { slcMain, slcFavourite, slcDelete, slcColumnCount };
    // The index into the frame's image list for a cell, -1 for none.
    static constexpr int ImageIndexRole = Qt::UserRole + 1;
    enum TServerListImage { sliServer, sliDatabase, sliFavouriteOff, sliFavouriteOn, sliRemove };

    explicit TServerListModel(QObject* Parent = nullptr);
    ~TServerListModel() override;

    // Rebuilds the rows from List (nullptr gives no rows), then sorts them.
    void Load(TServerList* List, TServerClass LoadServerClass);
    TServerList* ServerList() const { return FServerList; }

    TServerListItem* Entry(const QModelIndex& Index) const;
    bool IsServerRow(const QModelIndex& Index) const;

    // Stars or unstars the server of a server row and sorts again; a
    // database row changes nothing. Answers whether anything changed.
    bool ToggleFavourite(const QModelIndex& Index);
    // Forgets the entries of a row and removes it: a server row with its
    // database rows, a database row alone. The server row keeps its entry:
    // when a database row shows that same entry, only its database is
    // forgotten. Answers whether anything was removed.
    bool RemoveEntryRow(const QModelIndex& Index);

    // The first row in tree order whose server name equals Text, trimmed,
    // in any letter case; the first row when none does or Text is empty;
    // invalid without rows.
    QModelIndex MatchServerName(const QString& Text) const;

    QModelIndex index(int Row, int Column, const QModelIndex& Parent = {}) const override;
    QModelIndex parent(const QModelIndex& Child) const override;
    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;

private:
    struct TServerRow {
        TServerListItem* Item = nullptr;
        std::vector<TServerListItem*> Databases;
    };

    void AddEntry(TServerListItem* Item, QString& PreviousName);
    void SortServerRows();
    TServerRow* ParentRow(const QModelIndex& Index) const;
    QString RowText(const QModelIndex& Index) const;
    QVariant ImageIndex(const QModelIndex& Index) const;
    QVariant Hint(const QModelIndex& Index) const;
    void RemoveServerRow(int Row);
    void RemoveDatabaseRow(TServerRow& Server, int Row, const QModelIndex& ServerIndex);

    TServerList* FServerList = nullptr;
    // Heap rows, so that the database rows' indexes survive a sort.
    std::vector<std::unique_ptr<TServerRow>> FRows;
};

// Favourites (0 counting as last) in ascending order, then server names by
// the windows' collation on lower-cased text: negative, zero or positive.
int CompareServerListItems(const TServerListItem& A, const TServerListItem& B);

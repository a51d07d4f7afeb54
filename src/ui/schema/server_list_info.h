#pragma once

#include "project/server_list.h"
#include "ui/controls/drop_down_panel.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QModelIndex;
class QTreeView;
class TfDPCntr;
class TImageList;
class TServerListModel;

// The server combo's drop-down tree: the remembered servers of one server
// class with their databases, favourites on top. The user stars, unstars
// and removes entries in it and chooses the entry the frame connects to.
class TServerListInfo : public QObject {
    Q_OBJECT

public:
    // Without a tree nothing is shown, and Load fails.
    TServerListInfo(QObject* AOwner, QTreeView* Tree);
    ~TServerListInfo() override;

    // Fills the tree with the entries of LoadServerClass.
    void Load(TServerClass LoadServerClass);
    // For the combo's drop notification: loads and focuses the row that
    // matches the combo text.
    void DoDropDown(QObject* Sender);
    void DoCloseUp(QObject* Sender);
    void DroppedDown(QObject* Sender);

    // What a click on Column of the focused row does: star or unstar a
    // server (column 1), remove the row and its entries (column 2).
    void ColumnClick(int Column);
    // Hands the focused row's entry to the frame and closes the pop-up.
    void ChooseFocused();

    TImageList* ImageList() const { return FImageList; }
    void SetImageList(TImageList* Value);
    QString EmptyListMsg() const { return FEmptyListMsg; }
    // Shown by the tree while it has no rows.
    void SetEmptyListMsg(const QString& Value);
    TServerListItem* ActiveServerItem() const { return FActiveServerItem; }
    void SetActiveServerItem(TServerListItem* Value) { FActiveServerItem = Value; }
    TServerList* ServerList() const { return FServerList; }
    void SetServerList(TServerList* Value) { FServerList = Value; }
    TServerClass ShowServerClass() const { return FShowServerClass; }
    void SetShowServerClass(TServerClass Value) { FShowServerClass = Value; }
    bool ServerOnly() const { return FServerOnly; }

    // Called with the component as Sender after the user chose an entry.
    TDropNotifyEvent SelectedServerItem;

    TfDPCntr* Container = nullptr;
    QTreeView* Tree() const { return FTree; }
    TServerListModel* Model() const { return FModel; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void InstallTree();
    void SetUpColumns();
    void ToggleFavourite(const QModelIndex& Row);
    void RemoveRow(const QModelIndex& Row);
    // The combo that opened the pop-up; nullptr when another control did.
    class TZarvoDropCombo* PopupCombo() const;

    QString FEmptyListMsg;
    TImageList* FImageList = nullptr;
    TServerListItem* FActiveServerItem = nullptr;
    TServerList* FServerList = nullptr;
    TServerClass FShowServerClass = scSQLServer;
    bool FServerOnly = false;
    QPointer<QTreeView> FTree;
    QPointer<TZarvoDropPanel> FDropPanel;
    TServerListModel* FModel = nullptr;
};

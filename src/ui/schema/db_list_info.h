#pragma once

#include "ui/controls/drop_down_panel.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QTreeView;
class TDatabaseListModel;
class TfDPCntr;
class TStringList;
class TZarvoDropCombo;

// The database combo's drop-down tree: the names the frame fetched from the
// server, a loading face while it waits for them and a message face when
// there are none.
class TDBListInfo : public QObject {
    Q_OBJECT

public:
    TDBListInfo(QObject* AOwner, QTreeView* Tree);
    ~TDBListInfo() override;

    // One row per line of DatabaseList, then the list face.
    void Load();
    // False shows the loading face, true the list face.
    void Processing(bool TurnOff);
    // Shows Msg in place of the list.
    void ShowError(const QString& Msg);
    // Loads when there are names, then focuses the row matching the combo.
    void DoDropDown(QObject* Sender);
    void DroppedDown(QObject* Sender);
    void OnClosed(QObject* Sender);
    // Hands the focused name to the combo and closes the pop-up.
    void ChooseFocused();

    QString EmptyListMsg() const { return FEmptyListMsg; }
    // Shown by the tree while it has no rows.
    void SetEmptyListMsg(const QString& Value);
    // Owned by the frame.
    const TStringList* DatabaseList() const;
    void SetDatabaseList(const TStringList* Value);

    // Called with the component as Sender after the user chose a name.
    TDropNotifyEvent SelectedDBItem;

    TfDPCntr* Container = nullptr;
    QTreeView* Tree() const { return FTree; }
    TDatabaseListModel* Model() const { return FModel; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    TZarvoDropCombo* PopupCombo() const;
    void ShowInfo(const QString& Text, bool Loading);

    QString FEmptyListMsg;
    QPointer<QTreeView> FTree;
    QPointer<TZarvoDropPanel> FDropPanel;
    TDatabaseListModel* FModel = nullptr;
};

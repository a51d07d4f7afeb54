#pragma once

#include "project/window_messages.h"
#include "sqltext/model_enums.h"
#include "ui/project/edit_page.h"

#include <QString>
#include <QWidget>

class QCheckBox;
class QLabel;
class QTreeView;
class QPushButton;
class TBaseConnection;
class TListNotice;
class TMapItem;
class TMapList;
class TMapRowsModel;
class TPersistent;
class TSchemaNameModel;

// The owner mapping editor: the source database's schema names, the rows of
// the project's schema map and the target database's names side by side.
// Clicking names makes map rows; a name a row uses is hidden from its list.
// Every change goes straight into the edited project's map. The names come
// from the servers through the run control, or from the schema file of a
// snapshot, backup or folder side (a file side never asks a server). Names
// are shown in upper case and compared without regard to case.
class TfMapping : public QWidget, public TProjectEditPage {
    Q_OBJECT

public:
    explicit TfMapping(QWidget* Parent = nullptr);
    ~TfMapping() override;

    QWidget* PageWidget() override { return this; }
    // Binds the item's edit project (the project given when the item has
    // none); throws without either.
    void Load(TBaseProject* Project, TProjectListItem* Item) override;
    // Reloads the lists when forced or when a connection changed, and shows
    // the map's state.
    void NowShow() override;
    void GoSetFocus() override;
    void UpdateProject(TBaseProject* Project) override;
    void SetConnections(TBaseConnection* Source, TBaseConnection* Target) override;
    void ConnectChanged() override { FConnectChanged = true; }
    void ClearConnectChanged() { FConnectChanged = false; }

    // Full: empties both name lists and forgets that they loaded; the map
    // view is emptied in either case.
    void Reset(bool Full);
    // As a page of its own: the connection types changed, so everything goes.
    void Reset() override { Reset(true); }
    // Starts loading both name lists and shows the map rows.
    void GetData();
    // The run control's answer to a schema name request of one side.
    Q_INVOKABLE void GetSchemaConnectComplete(int ProjectItemID, TPersistent* NewItem, TConnectSide Side,
                                              TRunStatus Status, const QString& Msg, TErrorState ErrorState);
    // Gives each map row the place of its names in the lists and hides
    // them; a name a list lacks becomes <New>, a row <New> on both sides goes.
    void MatchMapToLists();
    // Shows the map's rows again when their count changed.
    void UpdateMapping();

    // The user's edits. A click with Shift or Ctrl held only moves the focus.
    void VTSourceClick(int Row, Qt::KeyboardModifiers Modifiers = Qt::NoModifier);
    void VTTargetClick(int Row, Qt::KeyboardModifiers Modifiers = Qt::NoModifier);
    void cbActiveClick();
    void cbFilterClick();
    void bAllMatchClick();
    void bRemoveClick();
    void bAddNewClick();
    void bSetNewClick();
    void DeleteMapRow(int Row);
    // Double-click in the map: releases the row's source or target name.
    void ReleaseMapSide(int Row, bool Target);
    // A header click or a double-click on an empty list: reload everything.
    void ForceFullReload();

    void SetForceReload(bool Value) { ForceReload = Value; }
    bool Loaded() const { return FLoaded; }
    TSchemaNameModel* SourceNames() const { return FSourceNames; }
    TSchemaNameModel* TargetNames() const { return FTargetNames; }
    TMapRowsModel* MapRows() const { return FMapRows; }
    QTreeView* SourceView() const { return VTSource; }
    QTreeView* TargetView() const { return VTTarget; }
    QTreeView* MapView() const { return VTMap; }
    QCheckBox* ActiveBox() const { return cbActive; }
    QCheckBox* FilterBox() const { return cbFilter; }
    QCheckBox* AutoAddBox() const { return cbAutoAdd; }
    // The notice over a side's list while shown, else empty.
    QString NoticeText(TConnectSide Side) const;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void CreateControls();
    void ConnectControls();
    TMapList* Map() const;
    bool IsCompare() const;
    // One side's part of GetData.
    void LoadSide(TConnectSide Side);
    // The names of a snapshot, backup or folder side; false when it has none.
    bool LoadSideFromFile(TConnectSide Side);
    void FinishLoad();
    void MatchSide(TConnectSide Side);
    void ShowMapRows();
    void FocusMapRow(int Row);
    int FocusedMapRow() const;
    // Shows a row's name in its list again and empties that side of the row.
    void ReleaseName(TMapItem& Item, TConnectSide Side);
    void HideName(TConnectSide Side, int Row);
    void MarkChanged();
    void EnableGroup(bool Enabled);
    void RefreshNotices();
    void SizeMapColumns();

    TSchemaNameModel* Names(TConnectSide Side) const;
    QTreeView* View(TConnectSide Side) const;
    TBaseConnection* Connect(TConnectSide Side) const;

    TProjectListItem* FProjectListItem = nullptr;
    TBaseProject* FProject = nullptr;
    TBaseConnection* SourceConnect = nullptr;
    TBaseConnection* TargetConnect = nullptr;
    bool FLoaded = false;
    bool FSourceLoading = false;
    bool FTargetLoading = false;
    int FLoadCount = 0;
    QString SourceError;
    QString TargetError;
    bool FConnectChanged = false;
    bool ForceReload = false;
    bool FDestroying = false;

    TSchemaNameModel* FSourceNames = nullptr;
    TSchemaNameModel* FTargetNames = nullptr;
    TMapRowsModel* FMapRows = nullptr;

    QLabel* lTitle = nullptr;
    QCheckBox* cbActive = nullptr;
    QCheckBox* cbFilter = nullptr;
    QCheckBox* cbAutoAdd = nullptr;
    QWidget* pGroup = nullptr;
    QTreeView* VTSource = nullptr;
    QTreeView* VTMap = nullptr;
    QTreeView* VTTarget = nullptr;
    TListNotice* FSourceNotice = nullptr;
    TListNotice* FTargetNotice = nullptr;
    QPushButton* bAllMatch = nullptr;
    QPushButton* bRemove = nullptr;
    QPushButton* bAddNew = nullptr;
    QPushButton* bSetNew = nullptr;
};

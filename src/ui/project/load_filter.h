#pragma once

#include "ui/project/edit_page.h"

#include <QStringList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListView;
class QPushButton;
class QStringListModel;

// The load filter page: the project's object filter (name patterns, and
// tokens such as "{View}" that stop a whole object kind) and its column
// filter (column name patterns). The loaders exclude what matches. Every
// change is stored into the project at once as delimited text.
class TfLoadFilter : public QWidget {
    Q_OBJECT

public:
    explicit TfLoadFilter(QWidget* Parent = nullptr);
    ~TfLoadFilter() override;

    void SetProjectListItem(TProjectListItem* Value) { FProjectListItem = Value; }
    // Binds the item's edit project (Project when the item has none) and
    // fills the lists from its filters; throws without a project.
    void Load(TBaseProject* Project = nullptr);
    void NowShow() { FConnectChanged = false; }
    void UpdateProject(TBaseProject* Project = nullptr);
    void SetConnectChanged(bool Value) { FConnectChanged = Value; }

    void cbActiveClick();
    void bAddObjClick();
    void bOvrObjClick();
    void bDelRowObjClick();
    void bDelAllObjClick();
    void bAddAllClick();
    void bAddColClick();
    void bOvrColClick();
    void bDelRowColClick();
    void bDelAllColClick();

    QCheckBox* ActiveBox() const { return cbActive; }
    QComboBox* ObjectCombo() const { return cbNewObj; }
    QLineEdit* ColumnEdit() const { return eNewCol; }
    QListView* ObjectList() const { return lbObjList; }
    QListView* ColumnList() const { return lbColList; }
    QStringList ObjectEntries() const;
    QStringList ColumnEntries() const;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void CreateControls();
    QGroupBox* CreateObjectPanel();
    QGroupBox* CreateColumnPanel();
    void ConnectControls();
    void EnablePanels(bool Enabled);
    // The project's filters become the lists' delimited texts.
    void StoreFilters();
    void Fill(QStringListModel* List, const QString& Delimited);
    static bool AddEntry(QStringListModel* List, const QString& Text);
    static bool ReplaceEntry(QListView* View, const QString& Text);
    // Removes the selected row; Reselect selects the row in its place.
    static bool DeleteEntry(QListView* View, bool Reselect);

    TProjectListItem* FProjectListItem = nullptr;
    TBaseProject* FProject = nullptr;
    bool FConnectChanged = false;
    bool FLoading = false;

    QCheckBox* cbActive = nullptr;
    QGroupBox* pObjectFilter = nullptr;
    QGroupBox* pColFilter = nullptr;
    QComboBox* cbNewObj = nullptr;
    QListView* lbObjList = nullptr;
    QStringListModel* FObjects = nullptr;
    QPushButton* bAddObj = nullptr;
    QPushButton* bOvrObj = nullptr;
    QPushButton* bDelRowObj = nullptr;
    QPushButton* bDelAllObj = nullptr;
    QPushButton* bAddAll = nullptr;
    QLineEdit* eNewCol = nullptr;
    QListView* lbColList = nullptr;
    QStringListModel* FColumns = nullptr;
    QPushButton* bAddCol = nullptr;
    QPushButton* bOvrCol = nullptr;
    QPushButton* bDelRowCol = nullptr;
    QPushButton* bDelAllCol = nullptr;
};

// The tokens the object filter offers, "{" + a load name + "}" each.
QStringList LoadFilterTokens();

#pragma once

#include "ui/schema/filter_manager.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QModelIndex;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTimer;
class QTreeView;
class TBaseProject;
class TDBListInfo;
class TDropDownTree;
class TFilterKindModel;
class TFilterList;
class TFilterOwnerModel;
class TFilterRuleRow;
class TServerListInfo;
class TZarvoDropPanel;

using TChangeFilterEvent = std::function<void(const QString& Filter)>;

// The drop-down panels the windows show and never the container itself:
// the server and database lists of the connection frames, and the three
// filter panels of the compare group headers and schema view groups (the
// object kinds to hide, the owners to hide and the rule rows). A host
// creates one container as its child and moves the panels it needs into its
// own drop-down; the container owns the panels and the list components.
class TfDPCntr : public QWidget, private TFilterRowModel {
    Q_OBJECT

public:
    explicit TfDPCntr(QWidget* Parent = nullptr);
    ~TfDPCntr() override;

    // A new server list component over VT, owned by the container.
    TServerListInfo* CreateSLI();
    // A new database list component over VTd, owned by the container.
    TDBListInfo* CreateDBLI();

    TZarvoDropPanel* ServerDropDownPanel = nullptr;
    TDropDownTree* VT = nullptr;
    TZarvoDropPanel* DBDropDownPanel = nullptr;
    QLabel* lInfo = nullptr;
    QProgressBar* PB = nullptr;
    TDropDownTree* VTd = nullptr;

    // ---- the filter panels
    TBaseProject* Project() const { return FFilter.Project; }
    void SetProject(TBaseProject* Value) { FFilter.Project = Value; }
    // The rule list being edited; the host owns it.
    TFilterList* CompareFilter() const { return FFilter.CompareFilter; }
    void SetCompareFilter(TFilterList* Value);
    bool AddAnS() const { return FFilter.AddAnS; }
    void SetAddAnS(bool Value) { FFilter.AddAnS = Value; }
    bool FilterChanged() const { return FFilter.FilterChanged; }
    void SetFilterChanged(bool Value) { FFilter.FilterChanged = Value; }
    bool ForceRegEx() const { return FFilter.ForceRegEx(); }
    void SetForceRegEx(bool Value) { FFilter.SetForceRegEx(Value); }
    int FilterActionIndex() const { return FFilter.FilterActionIndex; }
    void SetFilterActionIndex(int Value) { FFilter.FilterActionIndex = Value; }
    int RemoteID() const { return FFilter.RemoteID; }
    TFilterManager& FilterManager() { return FFilter; }
    const TFilterManager& FilterManager() const { return FFilter; }

    // Told of every kind toggled in the kind list.
    std::function<void(QObject* Sender)> OnActExecute;
    TChangeFilterEvent OnChangeFilter;

    void InitFilterMgr(bool HasCompareResult);
    void InitOwners(bool AsDataSelect);
    void DisplayFilterMgr();
    void ChangeFilterSelect(int Action);
    void ChangeOwnerSelect(int Action);
    void ChangeFilterAction(int Index);
    bool SetCompareFilter(const QString& FilterText, int ID, bool IsSystemFilter);
    void SetTextFilterRow(int Id, const QString& PrepText, int PrepMode, int PrepOper);
    bool SetRemoteTextFilter(const QString& FilterValue, int FilterType, int OperType);
    int GetRemoteID() const { return FFilter.GetRemoteID(); }
    QString GetRemoteFilter() const { return FFilter.GetRemoteFilter(); }
    void ClearRemoteFilter();
    void DeleteCompareFilter(int Index);
    void ClearAll();
    void RefreshCalcList();
    void RefreshPanelDisplay(bool ForceResize, bool ForInsert);
    void ResizeItems();
    void NoFiltersMsg();
    // Marks the rows with unapplied edits for a few seconds; true when any.
    bool NotSetFilters();
    // Clears the marks of NotSetFilters.
    void tNotSetTimer();
    // The visible child rows of Node in a host's tree.
    static int CountNotFilteredItems(const QTreeView* VTree, const QModelIndex& Node);
    // A host's mouse wheel over the kind list or the rule rows scrolls them.
    void RemoteMouseScroll(QObject* Sender, Qt::KeyboardModifiers Shift, int WheelDelta, const QPoint& MousePos,
                           bool& Handled);

    const std::vector<TFilterRuleRow*>& CalcItems() const { return FCalcItems; }

    QWidget* pObjectTree = nullptr;
    QTreeView* vtFilter = nullptr;
    QWidget* pOwner = nullptr;
    QTreeView* vtOwner = nullptr;
    QWidget* pFilterResults = nullptr;
    QScrollArea* SB = nullptr;
    QWidget* SBContents = nullptr;
    QPushButton* bAddFilter = nullptr;
    QLabel* lMsg = nullptr;
    QLabel* lNoFilter = nullptr;
    TFilterRuleRow* pBase = nullptr;
    QTimer* tNotSet = nullptr;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void CreateServerPanel();
    void CreateDBPanel();
    void CreateFilterPanels();
    QWidget* CreateListPanel(const QString& Name, QTreeView*& View, const QString& ListName);
    void CreateRulePanel();
    QList<int> SelectedRows(const QTreeView& View) const;
    bool ListClicked(QTreeView& View, QMouseEvent& Event);
    void ApplyRow(TFilterRuleRow* Row);
    void RowEdited(TFilterRuleRow* Row, bool LookIn);
    void RowActionClicked(TFilterRuleRow* Row);
    void SendFocusObjectType(const QString& KindName);

    // The rule rows, for the rule logic.
    int RowCount() const override;
    TFilterRowValues RowValues(int Row) const override;
    int CreateRow() override;
    void ShowRow(int Row, const TFilterRowDisplay& Display) override;
    void RemoveRow(int Row) override;
    void MarkRowApplied(int Row) override;
    void ShowRowChoices(int Row, int Operator, int RowAction) override;
    void RestackRows() override;
    void RowsChanged() override;
    void StopNoteTimer() override;
    void ShowAdvice(const QString& Text) override;

    TFilterManager FFilter;
    std::vector<TFilterRuleRow*> FCalcItems;
    TFilterKindModel* FKindModel = nullptr;
    TFilterOwnerModel* FOwnerModel = nullptr;
};

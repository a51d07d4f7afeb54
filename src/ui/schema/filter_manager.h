#pragma once

#include "project/filter_list.h"
#include "sqltext/model_enums.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TBaseProject;

// One object kind the kind list can hide: its caption, its kind, and whether
// toggling it has any effect.
struct TFilterKindAction {
    QString Caption;
    TObjectType Kind = otUnknown;
    bool Enabled = true;
};

// Every kind the kind list knows, in the order it shows them.
const std::vector<TFilterKindAction>& FilterKindActions();

// A kind the project's server type has; Checked marks it hidden.
struct TFilterKindEntry {
    TFilterKindAction Action;
    bool Checked = false;
};

// An owner of the owner list, upper case.
struct TFilterOwner {
    QString Name;
    bool Shown = true;
};

// What the controls of one rule row hold; choice indexes are -1 when none.
struct TFilterRowValues {
    QString Value;
    int ApplyTo = 0;
    QString ApplyToCaption;
    int LookIn = fioObject;
    int Operator = foContains;
    int RowAction = 0;   // And 0, Or 1
    int Result = 0;      // the compare result a result rule looks for
};

// How a rule row shows its rule.
struct TFilterRowDisplay {
    TFilterRowValues Values;
    bool ChoicesEnabled = true;
    bool RowActionVisible = false;
    bool RowActionEnabled = true;
    bool ResultVisible = false;
    bool ValueVisible = true;
    bool ValueReadOnly = false;
    QString ValueHint;
    bool ButtonsVisible = true;
    bool ApplyVisible = false;
    bool LockVisible = false;
};

// The editor rows the rule logic works through: the filter panels implement
// it over their row widgets, so that the logic itself needs no widgets.
class TFilterRowModel {
public:
    virtual ~TFilterRowModel() = default;
    virtual int RowCount() const = 0;
    virtual TFilterRowValues RowValues(int Row) const = 0;
    // Appends an empty row and answers its number.
    virtual int CreateRow() = 0;
    virtual void ShowRow(int Row, const TFilterRowDisplay& Display) = 0;
    // Frees the row; the rows after it move up without being renumbered.
    virtual void RemoveRow(int Row) = 0;
    // Hides the row's "OK" button and its note: nothing is left to apply.
    virtual void MarkRowApplied(int Row) = 0;
    // The row's operator, And/Or choice (-1 keeps it) after a change of the
    // filter action.
    virtual void ShowRowChoices(int Row, int Operator, int RowAction) = 0;
    // Restacks and renumbers the rows after one was removed, at their
    // normal height.
    virtual void RestackRows() = 0;
    // Row widths and the empty-list label after the rows changed.
    virtual void RowsChanged() = 0;
    virtual void StopNoteTimer() = 0;
    // The advice above the rows; an empty text hides it.
    virtual void ShowAdvice(const QString& Text) = 0;
};

// The rule logic of the filter panels: the kinds and owners to hide and the
// rule rows, kept in a filter list that the host owns and evaluates.
class TFilterManager {
public:
    static constexpr int HiddenKindsRule = -1;
    static constexpr int CompareResultsRule = -2;
    static constexpr int HiddenOwnersRule = -3;

    explicit TFilterManager(TFilterRowModel& Rows);

    TBaseProject* Project = nullptr;
    TFilterList* CompareFilter = nullptr;
    bool AddAnS = false;
    bool FilterChanged = false;
    int FilterActionIndex = faExclude;
    int RemoteID = -1;
    // Sends an object kind's singular display name to every form.
    std::function<void(const QString& KindName)> OnFocusObjectType;

    bool ForceRegEx() const { return FForceRegEx; }
    void SetForceRegEx(bool Value);

    const std::vector<TFilterKindEntry>& ButtonsMain() const { return FButtonsMain; }
    const std::vector<TFilterOwner>& OwnerList() const { return FOwnerList; }
    const QStringList& ApplyToChoices() const { return FApplyToChoices; }
    const QStringList& LookInChoices() const { return FLookInChoices; }
    static QStringList OperatorChoices();
    static QStringList RowActionChoices();
    static QStringList ResultChoices();
    static QString AndToOrAdvice();
    static QString OrToAndAdvice();

    // The display name of a kind from the project's schemas; plural with
    // AddAnS unless Singular.
    QString ObjectTypeName(TObjectType Kind, bool Singular = false) const;

    void InitFilterMgr(bool HasCompareResult);
    void InitOwners(bool AsDataSelect);

    // Action 0 toggles the selected kinds (entry indexes), 1 hides all, 2
    // shows all, 9 sends the first selected kind's name and changes nothing.
    void ChangeFilterSelect(int Action, const QList<int>& Selected);
    // Action 0 toggles the selected owners, 1 hides all, 2 shows all.
    void ChangeOwnerSelect(int Action, const QList<int>& Selected);
    void ChangeFilterAction(int Index);
    // The advice was clicked: turns the joins it advised on; true when a
    // rule changed.
    bool AdviceClicked();
    QString Advice() const { return FAdvice; }

    bool SetCompareFilter(const QString& FilterText, int ID, bool IsSystemFilter);
    void SetTextFilterRow(int Id, const QString& PrepText, int PrepMode, int PrepOper);
    // How row Id shows its rule, or a new row when Id is -1 or has no rule.
    TFilterRowDisplay RowDisplay(int Id, bool NewRow, const QString& PrepText, int PrepMode, int PrepOper) const;
    // A control of row Row changed; true when the row now waits for "OK".
    bool RowEdited(int Row);

    bool SetRemoteTextFilter(const QString& FilterValue, int FilterType, int OperType);
    int GetRemoteID() const;
    QString GetRemoteFilter() const;
    void ClearRemoteFilter();
    void DeleteCompareFilter(int Index);
    void ClearAll();
    void RefreshCalcList();

    // Sets the rule's four result flags from a comma list of result names.
    static void SetResultFlags(TFilterItem& Item, const QString& Results);

private:
    int SystemRuleCount() const;
    int FindSystemRule(TFilterObject LookIn) const;
    bool SetSystemFilter(const QString& FilterText, int ID);
    TFilterItem* InsertSystemRule(int Index, TFilterObject LookIn);
    void DefaultFirstRowAction();
    bool StoreRow(int ID);
    void StoreRowValues(TFilterItem& Item, const TFilterRowValues& Values, int ID) const;
    void SetFirstRuleOperators();
    void UpdateAdvice();
    void CollectOwners(bool AsDataSelect, QStringList& Owners) const;
    void MarkHiddenOwners();
    bool IsExistingRule(int Id) const;
    bool IsHiddenKind(const QString& KindName) const;

    TFilterRowModel& FRows;
    bool FForceRegEx = false;
    std::vector<TFilterKindEntry> FButtonsMain;
    std::vector<TFilterOwner> FOwnerList;
    QStringList FApplyToChoices;
    QStringList FLookInChoices;
    QString FAdvice;
};

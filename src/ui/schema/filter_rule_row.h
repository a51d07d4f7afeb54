#pragma once

#include "ui/controls/grad_panel.h"

#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
struct TFilterRowDisplay;
struct TFilterRowValues;

// The choices every rule row offers, taken from the filter manager.
struct TFilterRowChoices {
    QStringList ApplyTo;
    QStringList LookIn;
};

// One editor row of a filter rule: its value (or compare result), operator,
// Apply-to kind, Look-in choice, And/Or join, the "OK" and "Cancel" buttons,
// the padlock of a system rule and the note of unapplied edits. Its number
// is the index of its rule; the row and each control carry it as Tag and in
// their names.
class TFilterRuleRow : public TGradPanel {
    Q_OBJECT

public:
    static constexpr int RowHeight = 55;
    static constexpr int NoteRowHeight = 70;

    TFilterRuleRow(const TFilterRowChoices& Choices, QWidget* Parent);

    int Number() const { return FNumber; }
    // Names the row "pCalcItem<Number>" and its controls after their kind
    // with the number, and sets every Tag.
    void SetNumber(int Value);
    void SetChoices(const TFilterRowChoices& Choices);

    TFilterRowValues Values() const;
    void ShowDisplay(const TFilterRowDisplay& Display);
    void ShowChoices(int Operator, int RowAction);
    // The Look-in choice changed: a compare result rule picks from the
    // results instead of typing a value.
    void ShowLookIn();
    bool WaitsForApply() const;
    void MarkApplied();
    void ShowNote(bool Show);

    QLabel* lNotActive = nullptr;
    QLabel* iLock = nullptr;
    QLineEdit* eValue = nullptr;
    QToolButton* bApply = nullptr;
    QComboBox* cbOperator = nullptr;
    QToolButton* bDelete = nullptr;
    QComboBox* cbApplyTo = nullptr;
    QComboBox* cbLookIn = nullptr;
    QComboBox* cbRowAction = nullptr;
    QComboBox* cbResult = nullptr;

signals:
    void ApplyClicked(TFilterRuleRow* Row);
    void DeleteClicked(TFilterRuleRow* Row);
    // A control changed by the user; LookIn tells whether it was the
    // Look-in choice.
    void RowEdited(TFilterRuleRow* Row, bool LookIn);
    void RowActionClicked(TFilterRuleRow* Row);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void CreateControls();
    void LayOut();
    void Connect();

    int FNumber = -1;
};

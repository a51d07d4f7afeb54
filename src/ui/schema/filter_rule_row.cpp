/*
 * Builds one filter rule editor row, stacks its controls on three lines (note, value line, choice
 * line) and turns the user's actions into signals the host panels act on. Values() reads the
 * controls into a TFilterRowValues and ShowDisplay() writes a TFilterRowDisplay back, so the rule
 * logic deals in values only. The constructor's order matters: the controls must exist before
 * SetChoices fills the Apply-to and Look-in combos and before LayOut and Connect use them. Signals
 * come from user actions (activated, textEdited), not from the row setting its own controls.
 */
#include "ui/schema/filter_rule_row.h"

#include "project/filter_list.h"
#include "ui/schema/filter_manager.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

namespace {

// The padlock of a rule the panels made, drawn so it needs no image file.
QPixmap FilterRowPadlock()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0x70, 0x70, 0x70), 2));
    // Arc angles are in sixteenths of a degree: 0 to 180*16 draws the upper half, the shackle,
    // above the body drawn from y 7.
    painter.drawArc(QRectF(4, 1, 8, 10), 0, 180 * 16);
    painter.drawLine(QPointF(4, 6), QPointF(4, 8));
    painter.drawLine(QPointF(12, 6), QPointF(12, 8));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xd4, 0xa0, 0x17));
    painter.drawRoundedRect(QRectF(2, 7, 12, 8), 2, 2);
    return pixmap;
}

QComboBox* FilterRowCombo(const QStringList& Items, const QString& Hint, QWidget* Parent)
{
    auto* combo = new QComboBox(Parent);
    combo->addItems(Items);
    // The hint shows while nothing is chosen (index -1) and also names the combo for
    // accessibility.
    combo->setPlaceholderText(Hint);
    combo->setAccessibleName(Hint);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    combo->setFocusPolicy(Qt::StrongFocus);
    return combo;
}

void FilterRowSetChoices(QComboBox& Combo, const QStringList& Items)
{
    // Keeps the choice across a new list when it is still in range. Example: index 3 and a new
    // two-item list give -1; -1 stays -1.
    const int index = Combo.currentIndex();
    Combo.clear();
    Combo.addItems(Items);
    Combo.setCurrentIndex(index < Combo.count() ? index : -1);
}

} // namespace

TFilterRuleRow::TFilterRuleRow(const TFilterRowChoices& Choices, QWidget* Parent) : TGradPanel(Parent)
{
    setFixedHeight(RowHeight);
    SetShowCaption(false);
    CreateControls();
    SetChoices(Choices);
    LayOut();
    Connect();
}

void TFilterRuleRow::CreateControls()
{
    lNotActive = new QLabel(this);
    // The "not applied" note is drawn in maroon and starts hidden.
    QPalette maroon = lNotActive->palette();
    maroon.setColor(QPalette::WindowText, QColor(0x80, 0x00, 0x00));
    lNotActive->setPalette(maroon);
    lNotActive->setVisible(false);
    iLock = new QLabel(this);
    iLock->setPixmap(FilterRowPadlock());
    iLock->setToolTip(tr("This filter is set by the lists above"));
    iLock->setAccessibleName(tr("System filter"));
    iLock->setVisible(false);
    eValue = new QLineEdit(this);
    eValue->setPlaceholderText(QStringLiteral("Value"));
    eValue->setAccessibleName(tr("Filter value"));
    // Lets eventFilter see the value field's keys so Escape can be swallowed.
    eValue->installEventFilter(this);
    bApply = new QToolButton(this);
    bApply->setText(QStringLiteral("OK"));
    bApply->setToolTip(QStringLiteral("Apply Text Filter Changes"));
    bApply->setVisible(false);
    // The operator, join and result lists are fixed by the manager; Apply-to and Look-in start
    // empty until SetChoices.
    cbOperator = FilterRowCombo(TFilterManager::OperatorChoices(), QStringLiteral("Operation"), this);
    bDelete = new QToolButton(this);
    bDelete->setText(QStringLiteral("Cancel"));
    bDelete->setToolTip(QStringLiteral("Delete this filter"));
    cbApplyTo = FilterRowCombo({}, tr("Apply to"), this);
    cbLookIn = FilterRowCombo({}, tr("Look in"), this);
    cbRowAction = FilterRowCombo(TFilterManager::RowActionChoices(), tr("Join"), this);
    // The join and result combos start hidden; ShowDisplay and ShowLookIn decide when they show.
    cbRowAction->setVisible(false);
    cbResult = FilterRowCombo(TFilterManager::ResultChoices(), tr("Compare result"), this);
    cbResult->setVisible(false);
}

void TFilterRuleRow::LayOut()
{
    // Grid row 0 holds the note, row 1 the value line, row 2 the choice line.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(2, 1, 3, 1);
    grid->setHorizontalSpacing(3);
    grid->setVerticalSpacing(1);
    auto* valueLine = new QHBoxLayout;
    valueLine->setSpacing(3);
    // eValue and cbResult share the stretch; normally only one of them is visible.
    valueLine->addWidget(eValue, 1);
    valueLine->addWidget(cbResult, 1);
    valueLine->addWidget(cbOperator);
    valueLine->addWidget(bApply);
    valueLine->addWidget(bDelete);
    valueLine->addWidget(iLock);
    auto* choiceLine = new QHBoxLayout;
    choiceLine->setSpacing(3);
    choiceLine->addWidget(cbRowAction);
    choiceLine->addWidget(cbLookIn);
    choiceLine->addWidget(cbApplyTo, 1);
    grid->addWidget(lNotActive, 0, 0);
    grid->addLayout(valueLine, 1, 0);
    grid->addLayout(choiceLine, 2, 0);
}

void TFilterRuleRow::Connect()
{
    connect(bApply, &QToolButton::clicked, this, [this] { emit ApplyClicked(this); });
    // Return in the value field acts like the "OK" button.
    connect(eValue, &QLineEdit::returnPressed, this, [this] { emit ApplyClicked(this); });
    connect(bDelete, &QToolButton::clicked, this, [this] { emit DeleteClicked(this); });
    connect(eValue, &QLineEdit::textEdited, this, [this] { emit RowEdited(this, false); });
    // activated fires only on a user choice, so ShowDisplay setting the indexes raises no
    // RowEdited.
    for (QComboBox* combo : {cbOperator, cbApplyTo, cbRowAction, cbResult}) {
        connect(combo, &QComboBox::activated, this, [this] { emit RowEdited(this, false); });
    }
    // The value field and result combo are swapped before the signal, so the host reads the row
    // already showing its new Look-in kind.
    connect(cbLookIn, &QComboBox::activated, this, [this] {
        ShowLookIn();
        emit RowEdited(this, true);
    });
    // cbRowAction is connected twice: RowEdited from the loop runs first, then RowActionClicked,
    // in connection order.
    connect(cbRowAction, &QComboBox::activated, this, [this] { emit RowActionClicked(this); });
}

// Escape would otherwise reach the drop-down and close it under the user.
bool TFilterRuleRow::eventFilter(QObject* Watched, QEvent* Event)
{
    // Only Escape presses in the value field are eaten; every other event goes on to the base
    // filter.
    if (Watched == eValue && Event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Escape) {
        return true;
    }
    return TGradPanel::eventFilter(Watched, Event);
}

void TFilterRuleRow::SetNumber(int Value)
{
    FNumber = Value;
    const QString number = QString::number(Value);
    // Example: SetNumber(3) names the row "pCalcItem3" and the value field "eValue3", with Tag 3
    // on all of them.
    setObjectName(QStringLiteral("pCalcItem") + number);
    setProperty("Tag", Value);
    const std::pair<QWidget*, const char*> controls[] = {
        {lNotActive, "lNotActive"}, {iLock, "iLock"},         {eValue, "eValue"},           {bApply, "bApply"},
        {cbOperator, "cbOperator"}, {bDelete, "bDelete"},     {cbApplyTo, "cbApplyTo"},     {cbLookIn, "cbLookIn"},
        {cbRowAction, "cbRowAction"}, {cbResult, "cbResult"}};
    for (const auto& [control, name] : controls) {
        control->setObjectName(QLatin1String(name) + number);
        control->setProperty("Tag", Value);
    }
}

void TFilterRuleRow::SetChoices(const TFilterRowChoices& Choices)
{
    FilterRowSetChoices(*cbApplyTo, Choices.ApplyTo);
    FilterRowSetChoices(*cbLookIn, Choices.LookIn);
}

TFilterRowValues TFilterRuleRow::Values() const
{
    TFilterRowValues values;
    values.Value = eValue->text();
    values.ApplyTo = cbApplyTo->currentIndex();
    values.ApplyToCaption = cbApplyTo->currentText();
    values.LookIn = cbLookIn->currentIndex();
    values.Operator = cbOperator->currentIndex();
    // Join and result never read below 0, so an unset join counts as And and an unset result as
    // the first; ApplyTo, LookIn and Operator can still be -1.
    values.RowAction = std::max(0, cbRowAction->currentIndex());
    values.Result = std::max(0, cbResult->currentIndex());
    return values;
}

void TFilterRuleRow::ShowDisplay(const TFilterRowDisplay& Display)
{
    const TFilterRowValues& values = Display.Values;
    cbApplyTo->setCurrentIndex(values.ApplyTo);
    // A Look-in index past the list becomes -1 so the hint shows instead of a wrong choice.
    cbLookIn->setCurrentIndex(values.LookIn < cbLookIn->count() ? values.LookIn : -1);
    cbOperator->setCurrentIndex(values.Operator);
    cbRowAction->setCurrentIndex(values.RowAction);
    cbResult->setCurrentIndex(values.Result);
    for (QComboBox* combo : {cbApplyTo, cbLookIn, cbOperator, cbResult}) {
        combo->setEnabled(Display.ChoicesEnabled);
    }
    cbRowAction->setEnabled(Display.RowActionEnabled);
    cbRowAction->setVisible(Display.RowActionVisible);
    cbResult->setVisible(Display.ResultVisible);
    eValue->setVisible(Display.ValueVisible);
    eValue->setText(values.Value);
    eValue->setReadOnly(Display.ValueReadOnly);
    // An empty hint keeps the one shown before, at first "Value".
    if (!Display.ValueHint.isEmpty()) {
        eValue->setPlaceholderText(Display.ValueHint);
    }
    bDelete->setVisible(Display.ButtonsVisible);
    // "OK" shows only when the buttons show too.
    bApply->setVisible(Display.ButtonsVisible && Display.ApplyVisible);
    iLock->setVisible(Display.LockVisible);
}

void TFilterRuleRow::ShowChoices(int Operator, int RowAction)
{
    cbOperator->setCurrentIndex(Operator);
    // A negative RowAction leaves the join as it was.
    if (RowAction >= 0) {
        cbRowAction->setCurrentIndex(RowAction);
    }
}

void TFilterRuleRow::ShowLookIn()
{
    // isVisibleTo asks about the row's own setting, so it works while the row itself is off
    // screen; a result combo being newly shown starts at the first result.
    const bool result = cbLookIn->currentIndex() == fioResult;
    if (result && !cbResult->isVisibleTo(this)) {
        cbResult->setCurrentIndex(0);
    }
    cbResult->setVisible(result);
    eValue->setVisible(!result);
}

bool TFilterRuleRow::WaitsForApply() const
{
    // isHidden reads the button's own flag, so the answer is right even when the row is not on
    // screen.
    return !bApply->isHidden();
}

void TFilterRuleRow::MarkApplied()
{
    bApply->setVisible(false);
    ShowNote(false);
}

void TFilterRuleRow::ShowNote(bool Show)
{
    // The text is cleared when the note is hidden, not only the label.
    lNotActive->setText(Show ? QStringLiteral("This filter has not been applied") : QString());
    lNotActive->setVisible(Show);
}

/*
 * Builds and runs the row-selection controls of the compare results grid: the Select, Deselect and
 * Allow Drop buttons, the Depend toggle, and the keyboard and header mouse hooks on the grid. Cell
 * clicks, the space key, header glyph presses and the buttons all lead into WantCheckRow, directly
 * or through CheckSelectedRows. These defer to the shared helpers RowsOfAction and
 * WantCheckResult, then repaint the grid and refresh the selected-count label. Selection changes
 * are refused while the form is blocked or closed. Bulk changes and cell clicks are also refused
 * while DispOnComp is set. The Depend and Allow Drop toggles store their state on the current
 * project item.
 */
#include "ui/schema/schema_compare_form.h"

#include "project/project_list_item.h"
#include "project/window_messages.h"
#include "ui/controls/event_hook.h"
#include "ui/schema/compare_results_model.h"
#include "ui/schema/compare_selection.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QTreeView>

#include <functional>

namespace {

// Makes a text-only tool button on Parent, with the given object name, caption and tooltip.
QToolButton* SchemaCompareSelectionButton(QWidget* Parent, const char* Name, const QString& Caption,
                                          const QString& Hint)
{
    auto* button = new QToolButton(Parent);
    button->setObjectName(QString::fromLatin1(Name));
    button->setText(Caption);
    button->setToolTip(Hint);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

// Header becomes the first line of the tooltip, so the tip can show the button's current state.
QString SchemaCompareAllowDropsTip(const QString& Header)
{
    return Header +
           QStringLiteral("\nThis applies when Depend is ON and to unselected objects.\n\nWhen active Allow Drop will "
                          "auto include any dependent unselected drop objects for deployment. \nBy default Allow "
                          "Drop is not active and these unselected drop objects will be ignored to prevent "
                          "unexpected schema drops on target.\n\nSome objects may still be dropped where a Drop and "
                          "Create is required or as part of a change object script.\n\nWhy drop dependent "
                          "objects?\x0B"
                          "A UDT table may be changing and the UDT table exists in a function or SP. The function "
                          "must be dropped before the UDT can be changed.");
}

} // namespace

void TfSchemaCompare::BuildSelectionControls()
{
    auto* bar = qobject_cast<QHBoxLayout*>(PM->layout());
    bCheck = SchemaCompareSelectionButton(PM, "bCheck", QStringLiteral("Select"), QStringLiteral("Check All"));
    bUnCheck =
        SchemaCompareSelectionButton(PM, "bUnCheck", QStringLiteral("Deselect"), QStringLiteral("Remove Check All"));
    bAllowDrops = SchemaCompareSelectionButton(PM, "bAllowDrops", QStringLiteral("Allow Drop"),
                                               SchemaCompareAllowDropsTip(QStringLiteral("Allow Dependent Drops")));
    bAllowDrops->setCheckable(true);
    // The new buttons go into PM's horizontal layout straight after the Depend button, in the
    // order Allow Drop, Select, Deselect.
    const int afterDepend = bar->indexOf(bIgnoreDep) + 1;
    bar->insertWidget(afterDepend, bAllowDrops);
    bar->insertWidget(afterDepend + 1, bCheck);
    bar->insertWidget(afterDepend + 2, bUnCheck);
    connect(bCheck, &QToolButton::clicked, this, [this] { SelectButtonClicked(true); });
    connect(bUnCheck, &QToolButton::clicked, this, [this] { SelectButtonClicked(false); });
    connect(bIgnoreDep, &QToolButton::clicked, this, [this] { DependClicked(); });
    connect(bAllowDrops, &QToolButton::clicked, this, [this] { AllowDropsClicked(); });
    connect(vtResults, &QTreeView::clicked, this, [this](const QModelIndex& Index) { CellClicked(Index); });
    // Space with no modifiers toggles the highlighted rows and is consumed. Any other event passes
    // on to the grid.
    vtResults->installEventFilter(new TEventHook(this, [this](QEvent* Event) {
        const auto* key = Event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(Event) : nullptr;
        if (!key || key->key() != Qt::Key_Space || key->modifiers() != Qt::NoModifier) {
            return false;
        }
        CheckSelectedRows(csaToggle);
        return true;
    }));
    // The header's glyphs are told apart by where the press lands.
    vtResults->header()->viewport()->installEventFilter(new TEventHook(this, [this](QEvent* Event) {
        const auto* mouse = Event->type() == QEvent::MouseButtonPress ? static_cast<QMouseEvent*>(Event) : nullptr;
        if (!mouse || mouse->button() != Qt::LeftButton ||
            vtResults->header()->logicalIndexAt(mouse->position().toPoint()) != ccSelect) {
            return false;
        }
        SelectHeaderClicked(mouse->position().toPoint().x(), mouse->modifiers());
        // Returning false lets the header still handle the press after the glyph action has run.
        return false;
    }));
    BuildSwitchControls();
}

bool TfSchemaCompare::SelectionBlocked() const
{
    return Blocked() || FClosed;
}

void TfSchemaCompare::WantCheckRow(TResult* Node, int Column, int Action)
{
    // A null node or negative column is ignored. The grid repaints only when WantCheckResult
    // reports a change.
    if (SelectionBlocked() || !Node || Column < 0) {
        return;
    }
    if (WantCheckResult(*Node, Column, Action, CurPMItem)) {
        vtResults->viewport()->update();
    }
}

void TfSchemaCompare::CheckSelectedRows(int Action, int GroupID)
{
    // Bulk changes are also refused while DispOnComp is set.
    if (SelectionBlocked() || DispOnComp) {
        return;
    }
    std::vector<TResult*> highlighted;
    // Selected rows that have no record are left out.
    for (const QModelIndex& index : vtResults->selectionModel()->selectedRows()) {
        if (TResult* row = FModel->NodeRecord(index)) {
            highlighted.push_back(row);
        }
    }
    // RowsOfAction picks the rows to change from the action, the group and the highlighted rows.
    // Each one goes through WantCheckRow on the select column.
    for (TResult* row : RowsOfAction(FRows, Action, GroupID, highlighted)) {
        WantCheckRow(row, ccSelect, Action);
    }
    DisplayTotalChecked();
    vtResults->viewport()->update();
}

void TfSchemaCompare::ReinstateUnSelected()
{
    ::ReinstateUnSelected(FRows, CurPMItem);
}

void TfSchemaCompare::DisplayTotalChecked()
{
    // The label is hidden while its text and color change, then shown again only if the summary
    // has text.
    lSelected->hide();
    const TSelectionSummary summary = SelectionSummary(FRows);
    QPalette palette = lSelected->palette();
    palette.setColor(QPalette::WindowText, summary.Color);
    lSelected->setPalette(palette);
    lSelected->setText(summary.Text);
    lSelected->adjustSize();
    lSelected->setVisible(!summary.Text.isEmpty());
    CurrentTotalSelected = summary.Selected;
}

void TfSchemaCompare::SelectHeaderClicked(int X, Qt::KeyboardModifiers Modifiers)
{
    // HeaderGlyphAction turns the press position, the select column's left edge and whether Ctrl
    // is held into an action. A negative result means no glyph was hit.
    const int action =
        HeaderGlyphAction(X, vtResults->header()->sectionViewportPosition(ccSelect),
                          Modifiers.testFlag(Qt::ControlModifier));
    if (action >= 0) {
        CheckSelectedRows(action);
    }
}

void TfSchemaCompare::CellClicked(const QModelIndex& Index)
{
    if (DispOnComp || !Index.isValid()) {
        return;
    }
    // A group row's clicks belong to its header.
    TResult* focused = FModel->NodeRecord(vtResults->currentIndex());
    if (!focused) {
        return;
    }
    WantCheckRow(focused, Index.column(), csaToggle);
    DisplayTotalChecked();
    vtResults->viewport()->update();
}

void TfSchemaCompare::SelectButtonClicked(bool Select)
{
    // Each button replays a press on its header glyph: x is the select column's position plus that
    // glyph's offset, with the current keyboard modifiers.
    const int x = vtResults->header()->sectionViewportPosition(ccSelect) + HeaderGlyphOffset(Select);
    SelectHeaderClicked(x, QGuiApplication::keyboardModifiers());
    // Focus moves to the grid only when it is visible and can take focus.
    if (vtResults->isVisible() && vtResults->focusPolicy() != Qt::NoFocus) {
        vtResults->setFocus();
    }
}

void TfSchemaCompare::DependClicked()
{
    // A checked Depend button means dependents are ignored, shown as "Depend OFF". The item and
    // the model get the same flag.
    const bool down = bIgnoreDep->isChecked();
    if (CurPMItem) {
        CurPMItem->IgnoreDependents = down;
    }
    bIgnoreDep->setText(down ? QStringLiteral("Depend OFF") : QStringLiteral("Depend ON"));
    FModel->SetDependOn(down);
    UpdateToolButtons();
}

void TfSchemaCompare::AllowDropsClicked()
{
    // Unlike DependClicked, this toggle is refused while the form is blocked or closed.
    if (SelectionBlocked()) {
        return;
    }
    const bool down = bAllowDrops->isChecked();
    if (CurPMItem) {
        CurPMItem->AllowDependDrops = down;
    }
    // The tooltip header is rebuilt to say whether dependent drops are active.
    bAllowDrops->setToolTip(SchemaCompareAllowDropsTip(down ? QStringLiteral("Dependent Drops ARE Active")
                                                            : QStringLiteral("Dependent Drops NOT Active")));
    UpdateToolButtons();
}

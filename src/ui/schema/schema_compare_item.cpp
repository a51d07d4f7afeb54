// The tab's side of its helper window: the group headers painted into the
// grid, their clicks and hints, the group copy, and the buttons that drop
// down the Display, Print and Filters panels.

#include "project/project.h"
#include "ui/controls/drop_down_panel.h"
#include "ui/controls/event_hook.h"
#include "ui/schema/compare_group_texts.h"
#include "ui/schema/compare_item.h"
#include "ui/schema/compare_results_delegate.h"
#include "ui/schema/compare_results_model.h"
#include "ui/schema/schema_compare_form.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QStyleOptionViewItem>
#include <QToolButton>
#include <QToolTip>
#include <QTreeView>

namespace {

// Maps a view item's style state to the group header's look. Selected or focused wins over hover,
// so a focused row under the mouse paints as Focused; hover alone gives Hot, and anything else
// Plain.
TGroupRowState SchemaCompareItemRowState(const QStyleOptionViewItem& Option)
{
    if (Option.state.testFlag(QStyle::State_Selected) || Option.state.testFlag(QStyle::State_HasFocus)) {
        return TGroupRowState::Focused;
    }
    return Option.state.testFlag(QStyle::State_MouseOver) ? TGroupRowState::Hot : TGroupRowState::Plain;
}

} // namespace

// Adds Print after bEditProject in PM's bar and wires the Print, Display and Filters buttons to
// drop their panels from fCompareItemFrm; each handler does nothing while the helper is absent or
// Blocked() holds. The four counters become checkable and report to CounterClicked, group rows are
// painted through PaintGroupRow via the delegate, and the grid viewport's events pass through
// GroupRowEvent.
void TfSchemaCompare::BuildCompareItemControls()
{
    bPrint = new QToolButton(PM);
    bPrint->setObjectName(QStringLiteral("bPrint"));
    bPrint->setText(QStringLiteral("Print"));
    bPrint->setToolTip(QStringLiteral("Generate an HTML report for the compare results and display in separate tab"));
    bPrint->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* bar = static_cast<QHBoxLayout*>(PM->layout());
    bar->insertWidget(bar->indexOf(bEditProject) + 1, bPrint);
    connect(bPrint, &QToolButton::clicked, this, [this] {
        if (fCompareItemFrm && !Blocked()) {
            fCompareItemFrm->ShowPanel(bPrint, fCompareItemFrm->dpPrint);
        }
    });
    connect(bDisplayOptions, &QToolButton::clicked, this, [this] {
        if (fCompareItemFrm && !Blocked()) {
            // A tooltip still showing is hidden before the Display panel drops down over it.
            QToolTip::hideText();
            fCompareItemFrm->ShowPanel(bDisplayOptions, fCompareItemFrm->pDisplay);
        }
    });
    connect(bFilter, &QToolButton::clicked, this, [this] {
        if (fCompareItemFrm && !Blocked()) {
            // The filter manager is set up again on each click, before the Filters panel shows.
            fCompareItemFrm->InitFilterMgr();
            fCompareItemFrm->ShowPanel(bFilter, fCompareItemFrm->pSettings);
        }
    });
    for (QToolButton* counter : {iSum, iAdded, iDiff, iDelete}) {
        counter->setCheckable(true);
        connect(counter, &QToolButton::clicked, this, [this, counter] { CounterClicked(counter); });
    }
    FDelegate->PaintGroupRow = [this](QPainter& Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) {
        return PaintGroupRow(Painter, Option, Index);
    };
    FGroupRowFilter = new TEventHook(this, [this](QEvent* Event) { return GroupRowEvent(Event); });
    vtResults->viewport()->installEventFilter(FGroupRowFilter);
}

// The helper is made once and kept across calls; every call reapplies the layout's group style to
// it, if a layout is set.
void TfSchemaCompare::MakeCompareItem()
{
    if (!fCompareItemFrm) {
        fCompareItemFrm = new TfCompareItem(this, Project, CompareFilter, CurPMItem);
        fCompareItemFrm->OnFiltersClosed = [this] { FiltersPanelClosed(); };
        fCompareItemFrm->SaveLayout = [this](bool CheckAuto) { SaveLayout(CheckAuto); };
        // The result buttons and the counters show a persisted filter's
        // result rule from the start.
        if (CompareFilter) {
            fCompareItemFrm->InitFilterMgr();
        }
    }
    if (CompareLayout) {
        fCompareItemFrm->SetDisplayGroup(static_cast<int>(CompareLayout->GroupStyle), CompareLayout);
    }
}

void TfSchemaCompare::DropCompareItem()
{
    if (!fCompareItemFrm) {
        return;
    }
    // A panel's own button may be what led here.
    fCompareItemFrm->hide();
    // deleteLater leaves the object alive until control returns to the event loop, so a handler of
    // its own button can finish; the pointer is cleared at once, so the guards elsewhere see no
    // helper.
    fCompareItemFrm->deleteLater();
    fCompareItemFrm = nullptr;
}

int TfSchemaCompare::ResultsPanelHeight() const
{
    return pResults->contentsRect().height();
}

// Each counter maps to one of the helper's result buttons (iSum to bSame, iAdded to bNotInTarget,
// iDiff to bDifferent, any other to bNotInSource); the helper sets the result filter and
// PostApplyFilter applies it. Without a helper, or while blocked, the click is undone by
// unchecking the counter.
void TfSchemaCompare::CounterClicked(QToolButton* Counter)
{
    if (!fCompareItemFrm || Blocked()) {
        Counter->setChecked(false);
        return;
    }
    QToolButton* button = Counter == iSum     ? fCompareItemFrm->bSame
                          : Counter == iAdded ? fCompareItemFrm->bNotInTarget
                          : Counter == iDiff  ? fCompareItemFrm->bDifferent
                                              : fCompareItemFrm->bNotInSource;
    fCompareItemFrm->SetResultFilter(button);
    PostApplyFilter();
}

// Returning true tells the delegate the row is painted; false leaves it to the default painting.
// Only top-level rows the model maps to a group are drawn here, and only in the visually first
// column: if column 3 is dragged to the front, logicalIndex(0) is 3 and column 3's cell draws the
// header. The helper is sized to the row and bound to the group before it paints.
bool TfSchemaCompare::PaintGroupRow(QPainter& Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index)
{
    // A group row spans from the first column shown, whichever that is.
    const bool spanStart = Index.column() == vtResults->header()->logicalIndex(0);
    const TResultGroup* group = spanStart ? FModel->GroupOfNode(Index) : nullptr;
    if (!fCompareItemFrm || !group || Index.parent().isValid()) {
        return false;
    }
    fCompareItemFrm->DoResize(Option.rect);
    fCompareItemFrm->SetGroupPanel(group, vtResults, Index);
    fCompareItemFrm->PaintGroupPanel(Painter, Option.rect, SchemaCompareItemRowState(Option));
    return true;
}

// Left-button releases over a top-level row go to the helper's DoClick, yet the event still passes
// on (false), so the view's own selection handling runs. Tooltips over top-level rows are answered
// with the helper's hint and consumed; other rows keep the view's tooltips. Nothing is handled
// while rows are ungrouped.
bool TfSchemaCompare::GroupRowEvent(QEvent* Event)
{
    if (!fCompareItemFrm || Blocked() || FRows.Style() == gsNone) {
        return false;
    }
    if (Event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(Event);
        const QModelIndex hit = vtResults->indexAt(mouse->position().toPoint());
        if (mouse->button() == Qt::LeftButton && hit.isValid() && !hit.parent().isValid()) {
            fCompareItemFrm->DoClick(vtResults, mouse->position().toPoint(), mouse->modifiers());
        }
        return false;
    }
    if (Event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(Event);
        const QModelIndex hit = vtResults->indexAt(help->pos());
        if (!hit.isValid() || hit.parent().isValid()) {
            return false;
        }
        const QString hint = fCompareItemFrm->GetHintText(vtResults, help->pos(), hit);
        if (hint.isEmpty()) {
            QToolTip::hideText();
        } else {
            QToolTip::showText(help->globalPos(), hint, vtResults->viewport());
        }
        return true;
    }
    return false;
}

// The lines are joined with CRLF. Rows without a CResult are skipped, and when no line results the
// clipboard is left as it was.
void TfSchemaCompare::CopyGroupItemsToClip()
{
    if (FDestroying || FPending || AppClosing.load() || FClosed) {
        return;
    }
    const QModelIndex focused = vtResults->currentIndex();
    if (!focused.isValid()) {
        return;
    }
    // From the focused row, or the first row of a focused group, to the end
    // of its group, in the order shown.
    QModelIndex parent = focused.parent();
    int first = focused.row();
    // A node with no record is a group row; its column-0 index is the parent of its results, so
    // the walk starts at that group's first child. For a result row, the walk runs from it to the
    // last sibling after it.
    if (!FModel->NodeRecord(focused)) {
        parent = focused.sibling(focused.row(), 0);
        first = 0;
    }
    QStringList lines;
    // Rows a filter hides are not in the model.
    for (int r = first; r < FModel->rowCount(parent); ++r) {
        if (const TResult* row = FModel->NodeRecord(FModel->index(r, 0, parent)); row && row->CResult) {
            lines << GroupClipboardLine(*row);
        }
    }
    if (lines.isEmpty()) {
        return;
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(lines.join(QStringLiteral("\r\n")));
}

/*
 * A delegate that paints the project tree's project and group rows and runs the in-place password
 * edit. Row sizes are cached and rebuilt only when the viewport width changes. RowContext gathers
 * sizes, font and row state, and RowPicture turns them into a picture that paint draws and that
 * DoClick and GetHintText hit-test. Painting the current row while it needs a password queues an
 * edit. createEditor builds the panel, setModelData stores the passwords, and destroyEditor clears
 * the shared edit state; PasswordEditEnded reports, queued, whether a run should follow.
 */
#include "app/project_item_form.h"

#include "app/project_edit_panel.h"
#include "app/project_item_paint.h"
#include "app/project_tree_model.h"
#include "project/project_groups.h"
#include "project/project_list.h"
#include "project/system_settings.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QTreeView>

namespace {

// A missing settings object counts as deletion not being allowed.
bool ProjectItemFormAllowDelete()
{
    const TSystemSettings* settings = GlobalSystemSettings();
    return settings && settings->AllowDelete;
}

} // namespace

TfProjectItem::TfProjectItem(TProjectTreeModel* Model, QTreeView* Tree, QObject* Parent)
    : QStyledItemDelegate(Parent), FModel(Model), FTree(Tree)
{
    ConfigPageSize();
    TakeViewportWidth();
}

void TfProjectItem::ConfigPageSize()
{
    // The layout for the screen's vertical DPI sets the tree font's point size; row heights and
    // text widths are later measured from that font.
    FFontLayout = ::ConfigPageSize(FTree->logicalDpiY());
    QFont font = FTree->font();
    font.setPointSize(FFontLayout.PointSize);
    FTree->setFont(font);
}

void TfProjectItem::DoResize(const QRect& /*Bounds*/)
{
    TakeViewportWidth();
    FTree->viewport()->update();
}

void TfProjectItem::TakeViewportWidth() const
{
    const int width = FTree->viewport()->width();
    // Sizes are rebuilt only on a width change, which is why every reader of FSizes calls this
    // first.
    if (width != FSizesWidth) {
        FSizesWidth = width;
        FSizes = SetProjectItemSizes(width);
    }
}

const TProjItemSizes& TfProjectItem::CurrentItemSizes() const
{
    TakeViewportWidth();
    return FSizes;
}

TProjectListItem* TfProjectItem::ItemOf(const QModelIndex& Node) const
{
    // Every column of a row maps to the item held at column 0.
    return FModel->ItemAt(Node.siblingAtColumn(0));
}

TProjectRowContext TfProjectItem::RowContext(const QModelIndex& Node, bool Hot) const
{
    TProjectRowContext context;
    TakeViewportWidth();
    context.Sizes = FSizes;
    context.Font = FFontLayout;
    context.RowWidth = FTree->viewport()->width();
    context.AllowDelete = ProjectItemFormAllowDelete();
    const QModelIndex row = Node.siblingAtColumn(0);
    // Focus and selection are compared on column 0, so any column of the row counts.
    context.State.Focused = FTree->currentIndex().siblingAtColumn(0) == row;
    context.State.Selected = FTree->selectionModel() && FTree->selectionModel()->isSelected(row);
    context.State.Hot = Hot;
    // No row below means this is the last visible row of the tree.
    context.State.LastRow = !FTree->indexBelow(row).isValid();
    const QFont font = FTree->font();
    context.LineHeight = QFontMetrics(font).height();
    // The measuring function keeps its own copy of the font; a positive Pixels overrides the size,
    // while 0 or less keeps the tree font's size.
    context.TextWidth = [font](const QString& Text, int Pixels) {
        QFont measured = font;
        if (Pixels > 0) {
            measured.setPixelSize(Pixels);
        }
        return QFontMetrics(measured).horizontalAdvance(Text);
    };
    return context;
}

TProjectRowPicture TfProjectItem::RowPicture(const QModelIndex& Node, bool Hot) const
{
    const TProjectRowContext context = RowContext(Node, Hot);
    if (const TProjectListItem* item = ItemOf(Node)) {
        return SetProjectItem(*item, context);
    }
    const QModelIndex row = Node.siblingAtColumn(0);
    const TProjectGroup* group = FModel->GroupAt(row);
    if (!group) {
        return {};
    }
    TProjectGroupRowInput input;
    input.Name = group->GroupName;
    // With a text filter the count says how many of the group show.
    int count = 0;
    // Without a text filter every child counts; with one, only children not hidden by it count.
    for (int child = 0; child < FModel->rowCount(row); ++child) {
        const QModelIndex project = FModel->index(child, 0, row);
        count += FModel->TextFilter().isEmpty() || !FModel->IsRowHidden(project) ? 1 : 0;
    }
    input.Count = count;
    input.Favourite = group->Favourite;
    input.Expanded = FTree->isExpanded(row);
    // Groups are top-level rows, so the row above is looked up from the root.
    const QModelIndex above = row.row() > 0 ? FModel->index(row.row() - 1, 0) : QModelIndex();
    // The row above counts as expanded only when it is open and has children.
    input.PreviousExpanded = above.isValid() && FTree->isExpanded(above) && FModel->rowCount(above) > 0;
    return SetProjectGroupItem(input, context);
}

void TfProjectItem::paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const
{
    const bool hot = Option.state.testFlag(QStyle::State_MouseOver);
    const TProjectRowPicture row = RowPicture(Index, hot);
    // The row is painted across the whole viewport width, not only the column's rectangle.
    const QRect rect(0, Option.rect.top(), FTree->viewport()->width(), Option.rect.height());
    TProjectRowPaint how;
    how.MarqueeStep = FMarqueeStep;
    how.Editing = FEditingNode.isValid() && FEditingNode == Index.siblingAtColumn(0);
    PaintProjectRow(*Painter, rect, row, FTree->font(), how);
    // If the picture's height differs from the row's laid-out height, a queued sizeHintChanged
    // makes the view ask sizeHint again. The persistent index guards against the row being removed
    // in the meantime.
    if (row.Height != Option.rect.height()) {
        // The row's status changed its height: the view measures it again.
        QMetaObject::invokeMethod(
            const_cast<TfProjectItem*>(this),
            [self = const_cast<TfProjectItem*>(this), node = QPersistentModelIndex(Index)] {
                if (node.isValid()) {
                    emit self->sizeHintChanged(node);
                }
            },
            Qt::QueuedConnection);
    }
    const TProjectListItem* item = ItemOf(Index);
    const bool wantsPassword = item && (item->ItemStatus == psNeedPass || item->DataItemStatus == psNeedPass);
    // The password editor auto-opens only for the current row, and only when no edit is already
    // open.
    if (wantsPassword && !FEditingNode.isValid() && FTree->currentIndex().siblingAtColumn(0) == Index.siblingAtColumn(0)) {
        OpenEditorLater(Index.siblingAtColumn(0));
    }
}

// Painting must not open a widget; the editor opens once the paint is over.
void TfProjectItem::OpenEditorLater(const QModelIndex& Node) const
{
    // FEditQueued stops repeated paints from queueing more than one open.
    if (FEditQueued) {
        return;
    }
    FEditQueued = true;
    QMetaObject::invokeMethod(
        const_cast<TfProjectItem*>(this),
        [this, node = QPersistentModelIndex(Node)] {
            FEditQueued = false;
            // Checked again when the queued call runs, since the row may be gone or another edit
            // may have opened by then.
            if (node.isValid() && !FEditingNode.isValid()) {
                FTree->edit(node);
            }
        },
        Qt::QueuedConnection);
}

QSize TfProjectItem::sizeHint(const QStyleOptionViewItem& /*Option*/, const QModelIndex& Index) const
{
    const TProjectListItem* item = ItemOf(Index);
    // Width is always the viewport's; a project row's height comes from CalcNodeHeight, while a
    // group row's height is fixed.
    return {FTree->viewport()->width(), item ? CalcNodeHeight(item) : ProjectGroupRowHeight};
}

bool TfProjectItem::DoClick(QTreeView* Tree, const QPoint& Point)
{
    if (Tree != FTree) {
        return false;
    }
    const QModelIndex node = Tree->indexAt(Point).siblingAtColumn(0);
    if (!node.isValid()) {
        return false;
    }
    const QRect rowRect = Tree->visualRect(node);
    const TProjectRowPicture row = RowPicture(node, true);
    // Parts are hit-tested in row coordinates, so the y value is made relative to the row's top.
    const TProjectRowPart* part = ClickedProjectRowPart(row, QPoint(Point.x(), Point.y() - rowRect.top()));
    if (!part) {
        return false;
    }
    // Returning true tells editorEvent that the click was consumed.
    emit ControlClicked(part->Control, node);
    return true;
}

bool TfProjectItem::GetHintText(QTreeView* Tree, const QPoint& Point, QString& Text, QModelIndex& Node) const
{
    if (Tree != FTree) {
        return false;
    }
    Node = Tree->indexAt(Point).siblingAtColumn(0);
    if (!Node.isValid()) {
        return false;
    }
    const QRect rowRect = Tree->visualRect(Node);
    const TProjectRowPicture row = RowPicture(Node, true);
    const TProjectRowPart* part = HintedProjectRowPart(row, QPoint(Point.x(), Point.y() - rowRect.top()));
    if (!part) {
        return false;
    }
    Text = part->Hint;
    return true;
}

int TfProjectItem::GetTargetPos() const
{
    TakeViewportWidth();
    // The target edit's left edge: past the first buttons and the project column, plus half the
    // detail column and 26 pixels. With sizes 40, 200 and 300 it is 40 + 200 + 150 + 26 = 416.
    return FSizes.FirstButtons + FSizes.Project + FSizes.Detail / 2 + 5 + 21;
}

int TfProjectItem::GetTargetServerRight() const
{
    TakeViewportWidth();
    // The right end of the detail column.
    return FSizes.FirstButtons + FSizes.Project + FSizes.Detail;
}

bool TfProjectItem::editorEvent(QEvent* Event, QAbstractItemModel* /*Model*/, const QStyleOptionViewItem& /*Option*/,
                                const QModelIndex& /*Index*/)
{
    // Only left-button releases are handled; returning false lets the view deal with everything
    // else.
    if (Event->type() != QEvent::MouseButtonRelease) {
        return false;
    }
    const auto* mouse = static_cast<QMouseEvent*>(Event);
    if (mouse->button() != Qt::LeftButton) {
        return false;
    }
    return DoClick(FTree, mouse->position().toPoint());
}

bool TfProjectItem::helpEvent(QHelpEvent* Event, QAbstractItemView* View, const QStyleOptionViewItem& /*Option*/,
                              const QModelIndex& /*Index*/)
{
    if (Event->type() != QEvent::ToolTip) {
        return false;
    }
    QString text;
    QModelIndex node;
    if (GetHintText(FTree, Event->pos(), text, node)) {
        QToolTip::showText(Event->globalPos(), text, View);
    } else {
        QToolTip::hideText();
    }
    // Tooltip events are always consumed; when no part has a hint, any visible tooltip is hidden.
    return true;
}

QWidget* TfProjectItem::createEditor(QWidget* Parent, const QStyleOptionViewItem& /*Option*/,
                                     const QModelIndex& Index) const
{
    const TProjectListItem* item = ItemOf(Index);
    if (!item) {
        return nullptr;
    }
    // The panel starts hidden; updateEditorGeometry later places and shows it.
    auto* panel = new TProjEdPanel(FTree, Parent);
    panel->hide();
    panel->PrepareEdit(*item);
    FEditingNode = Index.siblingAtColumn(0);
    FEditPanel = panel;
    FEditCommitted = false;
    // createEditor is const, so the lambda captures a non-const pointer in order to call
    // PanelFinished.
    connect(panel, &TProjEdPanel::Finished, this,
            [self = const_cast<TfProjectItem*>(this), panel](bool Accepted) { self->PanelFinished(panel, Accepted); });
    return panel;
}

void TfProjectItem::PanelFinished(TProjEdPanel* Panel, bool Accepted)
{
    if (Accepted) {
        // Accepting commits first, so setModelData runs before the editor closes. Cancelling
        // closes with a revert and gives focus back to the tree.
        emit commitData(Panel);
        emit closeEditor(Panel, QAbstractItemDelegate::NoHint);
    } else {
        emit closeEditor(Panel, QAbstractItemDelegate::RevertModelCache);
        FTree->setFocus();
    }
}

void TfProjectItem::CancelEditing()
{
    if (FEditPanel) {
        // Ends an open edit the same way the Cancel button does.
        PanelFinished(FEditPanel, false);
    }
}

bool TfProjectItem::eventFilter(QObject* Watched, QEvent* Event)
{
    // When focus leaves the panel for a widget outside it, the edit is cancelled; returning false
    // still lets the panel see the event.
    auto* panel = qobject_cast<TProjEdPanel*>(Watched);
    if (!panel || Event->type() != QEvent::FocusOut) {
        return QStyledItemDelegate::eventFilter(Watched, Event);
    }
    const QWidget* focused = QApplication::focusWidget();
    if (panel->isVisible() && (!focused || !panel->isAncestorOf(focused))) {
        PanelFinished(panel, false);
    }
    return false;
}

void TfProjectItem::setEditorData(QWidget* /*Editor*/, const QModelIndex& /*Index*/) const
{
    // The panel took the item's passwords when it was made.
}

// The end of an edit: the item takes the typed passwords for the session.
void TfProjectItem::setModelData(QWidget* Editor, QAbstractItemModel* /*Model*/, const QModelIndex& Index) const
{
    auto* panel = qobject_cast<TProjEdPanel*>(Editor);
    TProjectListItem* item = ItemOf(Index);
    // FEditCommitted makes the passwords be taken only once per edit, even if commitData arrives
    // again.
    if (!panel || !item || FEditCommitted) {
        return;
    }
    FEditCommitted = true;
    // Clearing both statuses stops the row from asking for a password, and from auto-opening the
    // editor on the next paint.
    item->ItemStatus = psNone;
    item->DataItemStatus = psNone;
    QString lastTaken;
    if (item->GetAskSrcPassword()) {
        item->SourcePassword = panel->SourceEdit()->text();
        lastTaken = item->SourcePassword;
    }
    // The target password is taken only for types up to ptDataCompare and never for a schema view,
    // which matches the edit PrepareEdit showed.
    if (item->GetAskTgtPassword() && item->ProjectType <= ptDataCompare && item->ProjectType != ptSchemaView) {
        item->TargetPassword = panel->TargetEdit()->text();
        lastTaken = item->TargetPassword;
    }
    // A run follows only on Accept with a non-empty password; when both edits are shown, the
    // target password decides.
    const bool runWanted = panel->Accepted() && !lastTaken.isEmpty();
    // Queued, so listeners act after the editor has closed.
    QMetaObject::invokeMethod(
        const_cast<TfProjectItem*>(this), [self = const_cast<TfProjectItem*>(this), runWanted] {
            emit self->PasswordEditEnded(runWanted);
        },
        Qt::QueuedConnection);
}

void TfProjectItem::updateEditorGeometry(QWidget* Editor, const QStyleOptionViewItem& Option,
                                         const QModelIndex& /*Index*/) const
{
    auto* panel = qobject_cast<TProjEdPanel*>(Editor);
    if (!panel) {
        return;
    }
    const QRect row(0, Option.rect.top(), FTree->viewport()->width(), Option.rect.height());
    // Each geometry update also calls BeginEdit, which shows the panel and moves focus to its
    // first visible edit.
    panel->SetBounds(row, GetTargetPos(), GetTargetServerRight());
    panel->BeginEdit();
}

// An editor closed without its passwords taken was cancelled: the row
// stops asking and the held-back run is dropped.
void TfProjectItem::destroyEditor(QWidget* Editor, const QModelIndex& Index) const
{
    if (!FEditCommitted) {
        if (TProjectListItem* item = ItemOf(Index)) {
            // Clearing the statuses here as well keeps the next paint of the current row from
            // opening the editor again.
            item->ItemStatus = psNone;
            item->DataItemStatus = psNone;
        }
        QMetaObject::invokeMethod(
            const_cast<TfProjectItem*>(this),
            [self = const_cast<TfProjectItem*>(this)] { emit self->PasswordEditEnded(false); }, Qt::QueuedConnection);
    }
    // Resetting these lets paint queue a new edit and gives the next createEditor a clean start.
    FEditingNode = QPersistentModelIndex();
    FEditPanel = nullptr;
    FEditCommitted = false;
    QStyledItemDelegate::destroyEditor(Editor, Index);
    // Repaints so the row loses its editing look.
    FTree->viewport()->update();
}

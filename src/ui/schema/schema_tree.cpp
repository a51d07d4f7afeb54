/*
 * Shows a schema's objects in a QTreeView over TSchemaTreeModel and handles navigation, search and
 * filtering. Load builds the model from Schema and ScriptManager, and ApplyFilter runs the model's
 * filter, keeps its counts and expands what remains. Current-node changes go out through
 * FOnSelected, held back while DoingRefresh is set or the application is closing; RefreshRequested
 * sets that flag and Load clears it. Finding, searching and next or previous moves all end in
 * FocusNode, which selects the node and either scrolls to it or expands its ancestors. A filter on
 * the viewport shows a node's text as a tooltip when it does not fit.
 */
#include "ui/schema/schema_tree.h"

#include "model/base_schema.h"
#include "project/filter_list.h"
#include "project/project_list_item.h"
#include "project/window_messages.h"

#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QToolTip>
#include <QTreeView>
#include <QVBoxLayout>

TfSchemaTree::TfSchemaTree(QWidget* Parent)
    : QWidget(Parent)
{
    setObjectName(QStringLiteral("fSchemaTree"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    SchemaTree = new QTreeView(this);
    SchemaTree->setObjectName(QStringLiteral("SchemaTree"));
    SchemaTree->setHeaderHidden(true);
    SchemaTree->setUniformRowHeights(true);
    SchemaTree->setExpandsOnDoubleClick(true);
    SchemaTree->setSelectionMode(QAbstractItemView::SingleSelection);
    SchemaTree->setDragEnabled(true);
    SchemaTree->setDragDropMode(QAbstractItemView::DragOnly);
    SchemaTree->setAccessibleName(QStringLiteral("Schema objects"));
    FModel = new TSchemaTreeModel(this);
    SchemaTree->setModel(FModel);
    // Tooltip events go to the viewport, not the tree itself, so the filter is installed there.
    SchemaTree->viewport()->installEventFilter(this);
    layout->addWidget(SchemaTree);
    // currentChanged also fires on keyboard moves and on FocusNode's setCurrentIndex, so every
    // change of node reaches FocusChanged.
    connect(SchemaTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& Current) { FocusChanged(Current); });
}

TfSchemaTree::~TfSchemaTree()
{
    // The script manager belongs to the details pane: forget it, never free it.
    ScriptManager = nullptr;
    // Clearing the callback means no change of current node during teardown can call out.
    FOnSelected = nullptr;
}

void TfSchemaTree::Load()
{
    // These flags are reset even when there is no schema; clearing DoingRefresh ends the quiet
    // period that RefreshRequested started.
    DoingRefresh = false;
    ForceRegEx = false;
    IgnorePM = false;
    FCurrentlyExpanded = false;
    if (!Schema) {
        return;
    }
    FModel->Build(Schema, ScriptManager);
}

QModelIndex TfSchemaTree::FocusedNode() const
{
    return SchemaTree->currentIndex();
}

void TfSchemaTree::ApplyFilter()
{
    // The counts are zeroed first, so without a filter list they read zero.
    FTotalAfterFilter = FTotalFiltered = FTotalConstAfterFilter = 0;
    if (!SchemaFilter) {
        return;
    }
    // The script manager is passed again before filtering, in case it changed since Load.
    FModel->SetScriptManager(ScriptManager);
    const TSchemaTreeCounts counts = FModel->ApplyFilter(*SchemaFilter);
    FTotalAfterFilter = counts.TotalAfterFilter;
    FTotalFiltered = counts.TotalFiltered;
    FTotalConstAfterFilter = counts.TotalConstAfterFilter;
    if (SchemaFilter->HasFilters()) {
        ExpandFiltered();
    }
}

// A top row is either an owner holding groups or a group itself. Example: an owner whose group A
// has 3 rows and group B none gets A and itself expanded. An owner with only empty groups is
// expanded only when there is an object-type rule.
void TfSchemaTree::ExpandFiltered()
{
    const bool typeRule = SchemaFilter->HasObjectTypeFilter();
    for (int top = 0; top < FModel->rowCount(); ++top) {
        const QModelIndex first = FModel->index(top, 0);
        const bool owner = FModel->NodeKind(first) == TSchemaTreeNode::Owner;
        bool ownerExpands = false;
        const int groups = owner ? FModel->rowCount(first) : 1;
        for (int g = 0; g < groups; ++g) {
            const QModelIndex group = owner ? FModel->index(g, 0, first) : first;
            if (FModel->rowCount(group) > 0) {
                SchemaTree->expand(group);
                ownerExpands = true;
            }
        }
        if (owner && (ownerExpands || typeRule)) {
            SchemaTree->expand(first);
        }
    }
}

void TfSchemaTree::FocusNode(const QModelIndex& Node, bool Scroll)
{
    if (!Node.isValid()) {
        return;
    }
    // ClearAndSelect leaves this node as the only selected one.
    SchemaTree->selectionModel()->setCurrentIndex(Node, QItemSelectionModel::ClearAndSelect);
    if (Scroll) {
        SchemaTree->scrollTo(Node);
    } else {
        // Without scrolling, each ancestor is expanded so the node is at least open in the tree.
        for (QModelIndex up = Node.parent(); up.isValid(); up = up.parent()) {
            SchemaTree->expand(up);
        }
    }
    SchemaTree->viewport()->update();
}

void TfSchemaTree::FocusChanged(const QModelIndex& Current)
{
    if (DoingRefresh || AppClosing.load() || !FOnSelected || !Current.isValid()) {
        return;
    }
    // The callback receives the tree, the node's text, its schema object and its index.
    FOnSelected(this, FModel->NodeText(Current), FModel->SchemaObject(Current), Current);
}

bool TfSchemaTree::FindItem(const QString& Text)
{
    const QModelIndex found = FModel->FindItem(Text);
    if (found.isValid()) {
        FindSchemaNode(found);
    }
    return found.isValid();
}

void TfSchemaTree::FindSchemaNode(const QModelIndex& Node)
{
    if (!Node.isValid()) {
        return;
    }
    // Checked before FocusNode, which would make it true.
    const bool alreadyFocused = SchemaTree->currentIndex() == Node;
    FocusNode(Node, false);
    // A node that was focused already raises no change of its own.
    if (alreadyFocused) {
        FocusChanged(Node);
    }
}

bool TfSchemaTree::SearchItem(const QString& FindText, int Features)
{
    if (AppClosing.load()) {
        return false;
    }
    // The search starts from the current node and uses the ForceRegEx setting.
    const QModelIndex found = FModel->SearchItem(SchemaTree->currentIndex(), FindText, Features, ForceRegEx);
    if (!found.isValid()) {
        return false;
    }
    SchemaTree->clearSelection();
    FocusNode(found, true);
    return true;
}

void TfSchemaTree::NextObject(bool Sibling)
{
    const QModelIndex focused = SchemaTree->currentIndex();
    if (!focused.isValid()) {
        return;
    }
    QModelIndex next;
    if (Sibling) {
        // Past the last sibling, the index is invalid, and the move goes to the parent's next
        // sibling; past the last top row it stays put.
        next = focused.sibling(focused.row() + 1, 0);
        if (!next.isValid()) {
            // The next node at the parent's level.
            const QModelIndex up = focused.parent();
            next = up.isValid() ? up.sibling(up.row() + 1, 0) : QModelIndex();
        }
    } else {
        next = FModel->NextIndex(focused);
    }
    // With nowhere to go, the current node is kept but still scrolled into view.
    FocusNode(next.isValid() ? next : focused, true);
}

void TfSchemaTree::PrevObject(bool Sibling)
{
    const QModelIndex focused = SchemaTree->currentIndex();
    if (!focused.isValid()) {
        return;
    }
    QModelIndex prev;
    if (Sibling) {
        // From a first child, the move goes to the parent's previous sibling, not to the parent
        // itself.
        prev = focused.row() > 0 ? focused.sibling(focused.row() - 1, 0) : QModelIndex();
        if (!prev.isValid()) {
            const QModelIndex up = focused.parent();
            prev = up.isValid() && up.row() > 0 ? up.sibling(up.row() - 1, 0) : QModelIndex();
        }
    } else {
        prev = FModel->PrevIndex(focused);
    }
    FocusNode(prev.isValid() ? prev : focused, true);
}

void TfSchemaTree::MakeFirstFocusNode(bool Force)
{
    const QModelIndex focused = SchemaTree->currentIndex();
    // An empty visual rect means the node is not laid out, for example under a collapsed parent.
    const bool shown = focused.isValid() && !SchemaTree->visualRect(focused).isEmpty();
    if (Force || !shown) {
        FocusNode(FModel->FirstIndex(), true);
    }
    if (SchemaTree->isVisible() && SchemaTree->isEnabled()) {
        SchemaTree->setFocus();
    }
}

void TfSchemaTree::ExpandContract()
{
    if (FCurrentlyExpanded) {
        SchemaTree->collapseAll();
    } else {
        SchemaTree->expandAll();
    }
    // The flag tracks only this whole-tree toggle, not expands made by hand; Load resets it.
    FCurrentlyExpanded = !FCurrentlyExpanded;
}

void TfSchemaTree::PMSelected()
{
    if (AppClosing.load() || AppCloseRequested.load()) {
        return;
    }
    // IgnorePM skips a single call and is then cleared, so the next call acts again.
    if (FModel->rowCount() > 0 && !IgnorePM) {
        MakeFirstFocusNode(false);
    }
    IgnorePM = false;
}

void TfSchemaTree::RefreshRequested(int ItemID)
{
    // Only a refresh of the current project's item starts the quiet period; Load ends it.
    if (CurPMItem && CurPMItem->ID == ItemID) {
        DoingRefresh = true;
    }
}

bool TfSchemaTree::eventFilter(QObject* Watched, QEvent* Event)
{
    // A node's text is its hint when the text runs past the tree's edge.
    if (Watched == SchemaTree->viewport() && Event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(Event);
        const QModelIndex node = SchemaTree->indexAt(help->pos());
        const QRect rect = SchemaTree->visualRect(node);
        const int textWidth = SchemaTree->fontMetrics().horizontalAdvance(FModel->NodeText(node));
        // The icon width is added because the text starts after the icon. Example: left 20 + icon
        // 16 + text 300 = 336, which is more than a 250 px viewport, so the tooltip shows; a
        // negative left means the view is scrolled sideways.
        const int textRight = rect.left() + SchemaTree->iconSize().width() + textWidth;
        if (node.isValid() && (textRight > SchemaTree->viewport()->width() || rect.left() < 0)) {
            QToolTip::showText(help->globalPos(), FModel->NodeText(node), SchemaTree);
        } else {
            QToolTip::hideText();
        }
        // Every viewport tooltip event is consumed, so only this hint is ever shown over nodes.
        return true;
    }
    return QWidget::eventFilter(Watched, Event);
}

/*
 * Handles clicks on the controls painted inside each project-list row. BuildItemPainter puts a
 * TfProjectItem delegate on the tree vEd and connects its signals. A click reaches
 * ProjectRowClicked, which makes the row current and then hands the control to ProjectRowAction
 * for a project row or to GroupRowAction for a group row. Run and delete pass an invalid index and
 * so act on the current row. PasswordEditEnded resumes a run that RunProject held back through
 * WantedToRun once the row's password editor closes.
 */
#include "app/project_manager_form.h"

#include "app/project_item_form.h"
#include "app/project_tree_model.h"
#include "project/project_groups.h"
#include "project/project_list.h"
#include "project/window_messages.h"
#include "ui/controls/msg_dialog.h"

#include <QTreeView>

void TfProjectManager::BuildItemPainter()
{
    // The delegate paints and hit-tests every row, and its signals connected below are the route
    // from row controls into this form.
    FItemPainter = new TfProjectItem(FModel, vEd, this);
    vEd->setItemDelegate(FItemPainter);
    // One painted row spans the tree: no second column, no indentation.
    vEd->setColumnHidden(1, true);
    vEd->setIndentation(0);
    vEd->setRootIsDecorated(false);
    // Mouse tracking and WA_Hover make the viewport receive hover events while no mouse button is
    // pressed.
    vEd->setMouseTracking(true);
    vEd->viewport()->setAttribute(Qt::WA_Hover);
    // Each change of the tree's bounds reaches the delegate's DoResize, so its row layout follows
    // the tree's size.
    connect(this, &TfProjectManager::TreeBoundsChanged, FItemPainter, &TfProjectItem::DoResize);
    connect(FItemPainter, &TfProjectItem::ControlClicked, this, &TfProjectManager::ProjectRowClicked);
    connect(FItemPainter, &TfProjectItem::PasswordEditEnded, this, &TfProjectManager::PasswordEditEnded);
}

// An editor closed without a password to use drops the held-back run;
// otherwise the run goes on with the focused row.
void TfProjectManager::PasswordEditEnded(bool RunWanted)
{
    if (!RunWanted) {
        // Clearing the flag makes the check below skip the run; when RunWanted is true, the flag
        // keeps whatever RunProject last set.
        WantedToRun = false;
    }
    TProjectListItem* item = FocusedItem();
    if (item) {
        UpdateVisibleRows(item);
    }
    if (WantedToRun && item) {
        // An invalid index makes RunProject fall back to the current row, which is the focused
        // item checked above.
        RunProject(QModelIndex(), nullptr, false, false);
    }
}

void TfProjectManager::ProjectRowClicked(TProjectRowControl Control, const QModelIndex& Node)
{
    if (!Node.isValid()) {
        return;
    }
    // The row is made current before dispatch because the run and delete actions pass an invalid
    // index and so act on the current row.
    vEd->setCurrentIndex(Node);
    if (TProjectListItem* item = FModel->ItemAt(Node)) {
        ProjectRowAction(Control, *item);
    } else if (TProjectGroup* group = FModel->GroupAt(Node)) {
        GroupRowAction(Control, Node, *group);
    }
}

void TfProjectManager::ProjectRowAction(TProjectRowControl Control, TProjectListItem& Item)
{
    using TRowCtl = TProjectRowControl;
    switch (Control) {
    case TRowCtl::iRun: RunProject(QModelIndex(), nullptr, false, false); break;
    case TRowCtl::iEdit: EditProject(Item); break;
    case TRowCtl::iDelete: DeleteProject(QModelIndex(), true, true); break;
    case TRowCtl::iChecked:
    case TRowCtl::iUnchecked:
        // Selected takes the opposite of the state shown: clicking iUnchecked sets it true, and
        // clicking iChecked sets it false.
        Item.Selected = Control == TRowCtl::iUnchecked;
        UpdateVisibleRows(&Item);
        FilterProjectListByStyle();
        break;
    case TRowCtl::iFavourite: ToggleFavourite(Item); break;
    case TRowCtl::iAlertClose: ClearItemAlert(Item); break;
    case TRowCtl::iSrcLock:
    case TRowCtl::iTgtLock:
        // A lock click only flags the row as psNeedPass and repaints it; no password is asked for
        // here.
        Item.ItemStatus = psNeedPass;
        UpdateVisibleRows(&Item);
        break;
    // This only records the request; nothing is stopped here.
    case TRowCtl::lPause: Item.SkipRequested = true; break;
    default: break;
    }
}

void TfProjectManager::ToggleFavourite(TProjectListItem& Item)
{
    // Any Favourite value above zero counts as a favourite, and zero or below counts as not one.
    if (Item.Favourite > 0) {
        FProjectList->ClearFavourite(Item.Index());
    } else {
        FProjectList->MakeFavourite(Item.Index());
    }
    // The item is focused again after the list's favourite change.
    FocusNode(&Item);
}

void TfProjectManager::ClearItemAlert(TProjectListItem& Item)
{
    // With nothing to clear, there is no broadcast and no repaint.
    if (Item.ItemStatus == psNone && Item.DataItemStatus == psNone) {
        return;
    }
    Item.ItemStatus = psNone;
    Item.DataItemStatus = psNone;
    Item.AlertMsg.clear();
    Item.AlertMsgTarget.clear();
    // Other forms learn by item ID that this item's status changed.
    PostToAllForms(MakeMessage(WM_PROJECT_STATUS, 0, Item.ID));
    UpdateVisibleRows(&Item);
}

void TfProjectManager::GroupRowAction(TProjectRowControl Control, const QModelIndex& Node, TProjectGroup& Group)
{
    using TRowCtl = TProjectRowControl;
    switch (Control) {
    case TRowCtl::iGroupCheck:
    case TRowCtl::iGroupUnCheck:
        // The check applies to every project of the group through its GroupID, so the filter runs
        // again and the whole viewport repaints.
        FProjectList->SetSelect(Group.GroupID, Control == TRowCtl::iGroupCheck);
        FilterProjectListByStyle();
        vEd->viewport()->update();
        break;
    case TRowCtl::iGroupFavourite: {
        const int index = Group.Index();
        if (Group.Favourite > 0) {
            FProjectGroups->ClearFavourite(index);
        } else {
            FProjectGroups->MakeFavourite(index);
        }
        // The groups are sorted again and the tree is rebuilt because a favourite change can move
        // the group.
        FProjectGroups->Sort(gssFavName, true);
        RebuildTree(false);
        break;
    }
    case TRowCtl::iGroupUp:
    case TRowCtl::iGroupDown:
        // Both arrow controls toggle the row. For example, an expanded node gets Expanded set to
        // false and collapses, and the stored flag follows the view.
        Group.Expanded = !vEd->isExpanded(Node);
        vEd->setExpanded(Node, Group.Expanded);
        break;
    case TRowCtl::lGroupName: RenameGroup(Group); break;
    case TRowCtl::iGroupRun: GroupAction(atRun, Group.GroupID); break;
    case TRowCtl::iDeleteGroup: GroupAction(atDelete, Group.GroupID); break;
    default: break;
    }
}

void TfProjectManager::RenameGroup(TProjectGroup& Group)
{
    QString name;
    InputMsgEx(QStringLiteral("NameEdit"), this, {FToolPanel, FHeaderPanel}, QStringLiteral("Change Group Name"),
               QStringLiteral("Group Name:"), Group.GroupName, name);
    // An empty answer leaves the group's name as it was.
    if (!name.isEmpty()) {
        Group.GroupName = name;
        vEd->viewport()->update();
    }
}

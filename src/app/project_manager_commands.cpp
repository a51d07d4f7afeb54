// The project manager's commands on projects and groups: new, edit,
// duplicate, delete, the group actions, checking rows, expanding groups,
// the search box's filter, Find and Run and Change Group.

#include "app/project_manager_form.h"

#include "app/base_tab_manager.h"
#include "app/project_tree_model.h"
#include "project/layouts.h"
#include "project/project_groups.h"
#include "project/project_list.h"
#include "project/server_list.h"
#include "project/system_settings.h"
#include "project/window_messages.h"
#include "ui/controls/clear_panel.h"
#include "ui/controls/msg_dialog.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTreeView>

namespace {

constexpr int ProjectCommandNoteMs = 10000;

// A project counts as active while any one of its run or script flags is set. DeleteProject
// refuses to delete such a project.
bool ProjectCommandItemActive(const TProjectListItem& Item)
{
    return Item.Running || Item.DataRunning || Item.DataScripting || Item.Scripting;
}

// The file a deletion removes with the entry, or empty when it stays.
QString ProjectCommandDeletedFile(const TProjectListItem& Item)
{
    // A file is named only when the settings exist and allow deletion, the item is not temporary,
    // and IsDeletableProjectFile accepts the file for the project folder. AskDeleteProject uses
    // the result only to word its question.
    const TSystemSettings* settings = GlobalSystemSettings();
    if (!settings || !settings->AllowDelete || Item.IsTemporary
        || !IsDeletableProjectFile(Item.ProjectFilename, settings->ProjectFolder)) {
        return {};
    }
    return Item.ProjectFilename;
}

} // namespace

int TfProjectManager::NewProject()
{
    // A new project joins the focused group, or the group of a focused project that sits under a
    // group row. A top-level focus, or a tree without groups, leaves the list's own group in
    // place.
    const QModelIndex focused = vEd->currentIndex();
    int groupID = -1;
    if (FModel->DisplayWithGroups() && focused.isValid()) {
        if (const TProjectGroup* group = FModel->GroupAt(focused)) {
            groupID = group->GroupID;
        } else if (const TProjectListItem* sibling = FModel->ItemAt(focused); sibling && focused.parent().isValid()) {
            groupID = sibling->ProjectGroupID;
        }
    }
    // The item is added before the editor opens so that FocusNode can find and select its row.
    TProjectListItem* item = FProjectList->Add();
    if (groupID >= 0) {
        item->ProjectGroupID = groupID;
    }
    FocusNode(item);
    // An item whose editor never opened would stay in the list unnamed.
    if (!FTabMgr ||
        !FTabMgr->Command(ttProjectEdit, item, nullptr, MakeProjectElements(FProjectGroups.get(), FServerList.get()))) {
        // The item is removed by its index and the tree rebuilt, so the list holds no item without
        // an editor. NewProject returns 1 on every path.
        FProjectList->Delete(item->Index());
        RefreshProjectList();
    }
    return 1;
}

bool TfProjectManager::EditProject(const QModelIndex& Node)
{
    TProjectListItem* item = FModel->ItemAt(Node.isValid() ? Node : vEd->currentIndex());
    if (!item) {
        return false;
    }
    EditProject(*item);
    return true;
}

int TfProjectManager::DupProject(const QModelIndex& Node)
{
    TProjectListItem* item = FModel->ItemAt(Node.isValid() ? Node : vEd->currentIndex());
    if (!item) {
        return 0;
    }
    // An unsaved new project cannot be duplicated; a note says so and nothing else happens.
    if (item->IsNew) {
        ShowNote(this, QStringLiteral("Save the new project first and then you can create a duplicate."), QImage(),
                 ProjectCommandNoteMs);
        return 0;
    }
    item->RevertPathToStd = false;
    const TSystemSettings* settings = GlobalSystemSettings();
    // Both paths are cleaned and compared without case, so a trailing separator or a change of
    // case alone does not trigger the question.
    const QString folder = QDir::cleanPath(item->ProjectPath());
    if (settings && folder.compare(QDir::cleanPath(settings->ProjectFolder), Qt::CaseInsensitive) != 0) {
        const int answer =
            ShowMsg(QStringLiteral("path"), vEd, FToolPanel, QStringLiteral("Confirmation"),
                    QStringLiteral("The proposed Project Path differs from the default project path. Use the proposed "
                                   "Project Path?\r\n\r\nPath = %1")
                        .arg(item->ProjectPath()),
                    bttYesNo);
        // Any answer other than yes sets RevertPathToStd. The flag was cleared just before, so it
        // never carries over from an earlier duplicate.
        item->RevertPathToStd = answer != mrDlgYes;
        // The application may have started closing while the modal question was open; in that case
        // nothing more is done.
        if (AppClosing.load()) {
            return 0;
        }
    }
    // LastActive records the source project before the duplicate tab opens. DupProject returns 0
    // on every path.
    FProjectList->ProjectSettings()->LastActive = item->ID;
    if (FTabMgr) {
        FTabMgr->Command(ttProjectDup, item, nullptr, MakeProjectElements(FProjectGroups.get(), FServerList.get()));
    }
    return 0;
}

void TfProjectManager::DeleteProject(const QModelIndex& Node, bool DoRefresh, bool Ask)
{
    // The index is moved to column 0, so a click in any column finds the same row.
    const QModelIndex node = (Node.isValid() ? Node : vEd->currentIndex()).siblingAtColumn(0);
    TProjectListItem* item = FModel->ItemAt(node);
    if (!item) {
        return;
    }
    // The next row is kept as IDs, not as an index, because the deletion and the rebuild make
    // every index stale.
    const QModelIndex next = vEd->indexBelow(node);
    const TProjectListItem* nextItem = FModel->ItemAt(next);
    const TProjectGroup* nextGroup = FModel->GroupAt(next);
    const int nextItemID = nextItem ? nextItem->ID : -1;
    const int nextGroupID = nextGroup ? nextGroup->GroupID : -1;
    if (ProjectCommandItemActive(*item)) {
        ShowNote(this, QStringLiteral("Your project %1 is active. Close the tab and try again").arg(item->ProjectName),
                 QImage(), ProjectCommandNoteMs);
        return;
    }
    // A new project has no saved file or layout, so only its tabs are closed. There is no question
    // and no removal from the list here.
    if (item->IsNew) {
        if (FTabMgr) {
            FTabMgr->CloseAll(item);
        }
    } else {
        if (Ask && !AskDeleteProject(*item)) {
            return;
        }
        // A tab that refuses to close keeps its project.
        if (FTabMgr && !FTabMgr->CloseAll(item)) {
            return;
        }
        DeleteProjectFromList(*item);
    }
    // GroupAction passes DoRefresh false and rebuilds once after all of its deletions.
    if (DoRefresh) {
        FocusAfterDelete(nextItemID, nextGroupID);
    }
    if (vEd->isVisible()) {
        vEd->setFocus();
    }
}

bool TfProjectManager::AskDeleteProject(const TProjectListItem& Item)
{
    QString question = QStringLiteral("Delete %1 project").arg(Item.ProjectName);
    // The settings let a deletion remove the file too: the question says so.
    const QString deleted = ProjectCommandDeletedFile(Item);
    if (!deleted.isEmpty()) {
        question += QStringLiteral("\r\n\r\nThe project file %1 will be deleted.").arg(deleted);
    }
    return ShowMsg(QStringLiteral("DeleteMsg"), vEd, FToolPanel, QStringLiteral("Confirmation"), question,
                   bttYesNo) == mrDlgYes;
}

void TfProjectManager::DeleteProjectFromList(TProjectListItem& Item)
{
    // The compare layout stored under the project's ID is removed before the item, while Item is
    // still valid.
    TCompareLayouts* layouts = FProjectList->SysLayout()->CompareLayoutsList();
    if (const TCompareLayout* layout = layouts->FindLayout(Item.ID)) {
        layouts->Delete(layouts->FindLayoutIndex(layout));
    }
    FProjectList->Delete(Item.Index());
}

void TfProjectManager::FocusAfterDelete(int NextItemID, int NextGroupID)
{
    // The rebuild comes first so that IndexOfItem and GroupNode see the tree without the deleted
    // row.
    RebuildTree(false);
    QModelIndex next;
    // The next project is used when it still exists, and the next group row otherwise. When
    // neither is found, the current index is left as it is.
    if (TProjectListItem* item = FProjectList->FindByID(NextItemID)) {
        next = FModel->IndexOfItem(item);
    } else if (NextGroupID >= 0) {
        next = GroupNode(NextGroupID);
    }
    if (next.isValid()) {
        vEd->setCurrentIndex(next);
        vEd->scrollTo(next);
    }
}

void TfProjectManager::DeleteProjectItem(int Index)
{
    // An index outside the list is ignored.
    if (Index < 0 || Index >= FProjectList->Count()) {
        return;
    }
    FProjectList->Delete(Index);
    RefreshProjectList();
}

QModelIndex TfProjectManager::GroupNode(int GroupID) const
{
    // Only the top-level rows are searched, and only when groups are shown; otherwise the index is
    // invalid.
    if (!FModel->DisplayWithGroups()) {
        return {};
    }
    for (int r = 0; r < FModel->rowCount(); ++r) {
        const QModelIndex row = FModel->index(r, 0);
        const TProjectGroup* group = FModel->GroupAt(row);
        if (group && group->GroupID == GroupID) {
            return row;
        }
    }
    return {};
}

bool TfProjectManager::AskDeleteGroup(int GroupID, const QModelIndex& GroupNode)
{
    QString question;
    // GroupID -1 means the checked projects across all groups, and it is asked about without a
    // group row. Any other ID needs its group row.
    if (GroupID == -1) {
        question = QStringLiteral("Delete all checked projects?");
    } else if (!GroupNode.isValid()) {
        return false;
    } else if (FProjectList->CountInGroup(GroupID) > 0) {
        question = QStringLiteral("Delete all projects within the group?");
    } else if (GroupID == 0) {
        // The default group stays, and an empty one is not worth a question.
        return false;
    } else {
        question = QStringLiteral("Delete the group reference?");
    }
    return ShowMsg(QStringLiteral("GroupMsg"), vEd, FToolPanel, QStringLiteral("Confirmation"), question, bttYesNo) ==
           mrDlgYes;
}

void TfProjectManager::DeleteEmptyGroup(int GroupID)
{
    const int position = FProjectGroups->IDPosInList(GroupID);
    if (position >= 0) {
        FProjectGroups->Delete(position);
    }
    RebuildTree(false);
}

// The group row is looked up only for a real group ID. -1 has no row and acts on the checked
// projects instead.
void TfProjectManager::GroupAction(TActionType ActionType, int GroupID)
{
    const QModelIndex groupNode = GroupID >= 0 ? GroupNode(GroupID) : QModelIndex();
    if (ActionType == atDelete) {
        if (!AskDeleteGroup(GroupID, groupNode)) {
            return;
        }
        // A group with no projects left is simply removed. Only a non-default group gets this far,
        // because AskDeleteGroup refuses an empty default group.
        if (GroupID >= 0 && FProjectList->CountInGroup(GroupID) == 0) {
            DeleteEmptyGroup(GroupID);
            return;
        }
    }
    // The IDs first: a deletion changes the rows, and each project is
    // visited once.
    std::vector<int> ids;
    for (const QModelIndex& row : FModel->ProjectRows()) {
        const TProjectListItem* item = FModel->ItemAt(row);
        // Running projects are always skipped. With -1 a project's checkbox decides, and otherwise
        // its group ID must match.
        if (item && !item->Running && (GroupID == -1 ? item->Selected : item->ProjectGroupID == GroupID)) {
            ids.push_back(item->ID);
        }
    }
    for (const int id : ids) {
        TProjectListItem* item = FProjectList->FindByID(id);
        const QModelIndex node = FModel->IndexOfItem(item);
        // A project removed by an earlier step, or one with no row in the tree any more, is
        // skipped.
        if (!item || !node.isValid()) {
            continue;
        }
        switch (ActionType) {
        case atRun: RunProject(node, item, false, false); break;
        case atEdit: EditProject(*item); break;
        // Each deletion runs without its own question or refresh, since the group's question was
        // already answered.
        case atDelete: DeleteProject(node, false, false); break;
        }
    }
    if (ActionType == atDelete) {
        RebuildTree(false);
    }
}

void TfProjectManager::MarkProjectListItems(int GroupID, bool Selected)
{
    // Without groups the GroupID is ignored and every visible project is marked.
    const bool anyGroup = GroupID == -1 || !FModel->DisplayWithGroups();
    for (const QModelIndex& row : FModel->ProjectRows()) {
        TProjectListItem* item = FModel->ItemAt(row);
        // A row counts as visible only when it is not hidden by a filter and its group, if it has
        // one, is expanded. Rows inside collapsed groups keep their marks.
        const bool visible = !vEd->isRowHidden(row.row(), row.parent()) &&
                             (!row.parent().isValid() || vEd->isExpanded(row.parent()));
        if (item && visible && (anyGroup || item->ProjectGroupID == GroupID)) {
            item->Selected = Selected;
        }
    }
    vEd->viewport()->update();
}

void TfProjectManager::ExpandCollapseAll()
{
    int expanded = 0;
    int collapsed = 0;
    for (int r = 0; r < FModel->rowCount(); ++r) {
        const QModelIndex row = FModel->index(r, 0);
        // A group without projects never shows as expanded.
        if (FModel->GroupAt(row) && FModel->rowCount(row) > 0) {
            (vEd->isExpanded(row) ? expanded : collapsed) += 1;
        }
    }
    // The flag is first brought into line with the tree. Example: a user expands every group by
    // hand while the flag is false; collapsed is 0, so the flag becomes true, the tree collapses,
    // and the flag ends as false.
    if (WasFullExpand && expanded == 0) {
        WasFullExpand = false;
    } else if (!WasFullExpand && collapsed == 0) {
        WasFullExpand = true;
    }
    if (WasFullExpand) {
        vEd->collapseAll();
    } else {
        vEd->expandAll();
    }
    // The flag is flipped after acting, so the next call does the opposite.
    WasFullExpand = !WasFullExpand;
}

TProjectListItem* TfProjectManager::MatchingProject() const
{
    const TProjectListItem* focused = FocusedItem();
    // Only schema-compare and data-compare projects have a counterpart; for any other type, or no
    // focus, the result is null.
    if (!focused || (focused->ProjectType != ptSchemaCompare && focused->ProjectType != ptDataCompare)) {
        return nullptr;
    }
    const TProjectType wanted = focused->ProjectType == ptSchemaCompare ? ptDataCompare : ptSchemaCompare;
    for (int i = 0; i < FProjectList->Count(); ++i) {
        TProjectListItem* item = FProjectList->GetItem(i);
        // The first project of the opposite compare type with equal Source and Target wins.
        if (item->ProjectType == wanted && item->Source == focused->Source && item->Target == focused->Target) {
            return item;
        }
    }
    return nullptr;
}

void TfProjectManager::FindAndRun()
{
    if (TProjectListItem* match = MatchingProject()) {
        // A password the match wants is asked on its own row.
        FocusNode(match);
        // An invalid index with the item given lets RunProject work on the match itself rather
        // than on the current row.
        RunProject(QModelIndex(), match, false, false);
    }
}

void TfProjectManager::ChangeGroup(int GroupID)
{
    TProjectListItem* item = FocusedItem();
    // A focus on no project, or a group ID that is not in the group list, does nothing.
    if (!item || FProjectGroups->IDPosInList(GroupID) < 0) {
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    item->ProjectGroupID = GroupID;
    // The list is saved at once and the tree rebuilt. FocusNode then rebuilds once more and
    // selects the moved project in its new group.
    SaveProjectStuff(false, false);
    FocusNode(item);
    QApplication::restoreOverrideCursor();
}

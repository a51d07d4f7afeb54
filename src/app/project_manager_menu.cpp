// The project manager's tool and header buttons, its context menu with the
// captions that follow the focused row, and the keys of the tree and of the
// search box.

#include "app/project_manager_form.h"

#include "app/project_drop_panels.h"
#include "app/project_tree_model.h"
#include "project/project_groups.h"
#include "project/project_list.h"
#include "project/window_messages.h"
#include "ui/controls/img_mgr.h"
#include "ui/controls/image_list.h"
#include "ui/project/project_group_menu.h"

#include <QAction>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QTreeView>

namespace {

// Indexes into ImgMgr's PNGList24 images for the find button, one index for each of its two
// states.
constexpr int ProjectMenuSearchImage = 24;
constexpr int ProjectMenuClearImage = 25;

// Builds an icon from the image at the given index of PNGList24.
QIcon ProjectMenuIcon(int Image)
{
    return QIcon(QPixmap::fromImage(ImgMgr().PNGList24()->Image(Image)));
}

// The button shows the given action, so its caption, hint, enabled state and trigger all come from
// that action.
QToolButton* MakeProjectCommandButton(QWidget* Parent, const char* Name, QAction* Action)
{
    auto* button = new QToolButton(Parent);
    button->setObjectName(QString::fromLatin1(Name));
    button->setDefaultAction(Action);
    button->setAutoRaise(true);
    return button;
}

} // namespace

// Creates an action owned by and added to the form. With WidgetWithChildrenShortcut its shortcut
// works while focus is anywhere inside the form, and an empty Shortcut leaves the action without
// one. Triggering runs a copy of Run.
QAction* TfProjectManager::AddCommand(const char* Name, const QString& Caption, const QString& Hint,
                                      const QKeySequence& Shortcut, const std::function<void()>& Run)
{
    auto* action = new QAction(Caption, this);
    action->setObjectName(QString::fromLatin1(Name));
    action->setToolTip(Hint);
    action->setStatusTip(Hint);
    if (!Shortcut.isEmpty()) {
        action->setShortcut(Shortcut);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    connect(action, &QAction::triggered, this, [Run] { Run(); });
    addAction(action);
    return action;
}

// The commands that need the list not to be empty do nothing on an empty one.
bool TfProjectManager::CommandsBlocked() const
{
    return FProjectList->Count() == 0;
}

// Creates every command in FActions. The button row and the context menu both fire these actions,
// so this must run before AddCommandButtons and BuildPopMenu read FActions.
void TfProjectManager::BuildCommandActions()
{
    FActions.NewProject = AddCommand("aNewProject", QStringLiteral("New Project"), QStringLiteral("Create a new project"),
                                     QKeySequence(Qt::CTRL | Qt::Key_N), [this] { NewProject(); });
    FActions.Duplicate =
        AddCommand("aDuplicate", QStringLiteral("Duplicate"),
                   QStringLiteral("Copy the selected project and create a new project using the copied details."), {},
                   [this] {
                       // Duplicate, Run and Edit check CommandsBlocked inside the handler, so they
                       // stay enabled but do nothing while the list is empty.
                       if (!CommandsBlocked()) {
                           DupProject(QModelIndex());
                       }
                   });
    FActions.Import = AddCommand(
        "aImport", QStringLiteral("Import"),
        QStringLiteral("Import a version 5/6 project.\r\n\r\nIf you delete a project it can be added back into the "
                       "project list by using import.\r\nVersion 5 projects are partially imported because the new "
                       "projects are a little different."),
        {}, [this] { ChooseImportFiles(); });
    FActions.Export = AddCommand("aExport", QStringLiteral("Export"),
                                 QStringLiteral("Copy the current project to a new location. Basically this is the "
                                                "same a copying from File Manager."),
                                 {}, [this] { ChooseExportFile(); });
    FActions.RunProject = AddCommand("aRunProject", QStringLiteral("Run"), QStringLiteral("Execute the selected project."),
                                     {}, [this] {
                                         if (!CommandsBlocked()) {
                                             // The Run command passes true as the third RunProject
                                             // argument. The Enter key in the tree passes false
                                             // with the same null index and item.
                                             RunProject(QModelIndex(), nullptr, true, false);
                                         }
                                     });
    FActions.EditProject = AddCommand("aEditProject", QStringLiteral("Edit"), QStringLiteral("Edit the selected project"),
                                      {}, [this] {
                                          if (!CommandsBlocked()) {
                                              EditProject(QModelIndex());
                                          }
                                      });
    // F4 toggles the filter drop panel and Ctrl+H toggles the history panel. Sort has no shortcut.
    FActions.Filter = AddCommand("aFilter", QStringLiteral("Filters"), QStringLiteral("Filters"),
                                 QKeySequence(Qt::Key_F4), [this] { ToggleDropPanel(TProjectDropKind::Filter); });
    FActions.Sort = AddCommand("aSort", QStringLiteral("Sort"), QStringLiteral("Change the project list sort order"), {},
                               [this] { ToggleDropPanel(TProjectDropKind::Sort); });
    FActions.History = AddCommand("aHistory", QStringLiteral("History"), QStringLiteral("History"),
                                  QKeySequence(Qt::CTRL | Qt::Key_H), [this] { ToggleDropPanel(TProjectDropKind::History); });
    // Find and Run starts with no hint. UpdateFindAndRun sets its caption, hint and enabled state
    // each time the context menu opens.
    FActions.FindAndRun = AddCommand("aRun", QStringLiteral("Find and Run"), QString(), {}, [this] { FindAndRun(); });
}

void TfProjectManager::AddCommandButtons(QHBoxLayout* Row, QWidget* Panel)
{
    // Sort and FindAndRun get no button in this row.
    const std::pair<const char*, QAction*> buttons[] = {
        {"bNewProject", FActions.NewProject}, {"bDupProject", FActions.Duplicate},
        {"bImportProject", FActions.Import},  {"bExportProject", FActions.Export},
        {"bRun", FActions.RunProject},        {"bEdit", FActions.EditProject},
        {"bFilter", FActions.Filter},         {"bHistory", FActions.History},
    };
    for (const auto& [name, action] : buttons) {
        Row->addWidget(MakeProjectCommandButton(Panel, name, action));
    }
}

void TfProjectManager::BuildSearchButton()
{
    // The built-in clear button is off because the trailing action serves as both search and
    // clear, switched by FFindShowsClear.
    bFind->setClearButtonEnabled(false);
    FFindButton = bFind->addAction(ProjectMenuIcon(ProjectMenuSearchImage), QLineEdit::TrailingPosition);
    FFindButton->setObjectName(QStringLiteral("bFindButton"));
    // Clicking passes Forced as false. If the button shows clear, the box and filter are emptied.
    // Otherwise the box text is applied.
    connect(FFindButton, &QAction::triggered, this, [this] { SetFilterValue(bFind->text(), false); });
}

// Unless Forced, a box in the clear state is emptied and the filter becomes empty. Otherwise Text
// becomes the filter, and the clear state is shown exactly when Text is not empty. For example,
// typing abc and clicking filters by abc and switches the icon to clear. Clicking again empties
// both the box and the filter.
void TfProjectManager::SetFilterValue(const QString& Text, bool Forced)
{
    QString filter;
    if (FFindShowsClear && !Forced) {
        FFindShowsClear = false;
        // Blocks the box's signals, so clear() reaches no text-change listener while the box is
        // reset.
        const QSignalBlocker quiet(bFind);
        bFind->clear();
    } else {
        filter = Text;
        FFindShowsClear = !Text.isEmpty();
    }
    ShowFindButtonState();
    TProjectListSettings& settings = *FProjectList->ProjectSettings();
    // The stored setting and the model are updated together, and only when either one differs, so
    // an unchanged filter does not refilter the model.
    if (settings.TextFilter != filter || FModel->TextFilter() != filter) {
        settings.TextFilter = filter;
        FModel->SetTextFilter(filter);
    }
}

void TfProjectManager::ShowFindButtonState()
{
    FFindButton->setIcon(ProjectMenuIcon(FFindShowsClear ? ProjectMenuClearImage : ProjectMenuSearchImage));
    FFindButton->setToolTip(FFindShowsClear ? QStringLiteral("Clear filter") : QStringLiteral("Search"));
}

// Builds the context menu once. Entries that forward to FActions trigger the same actions as the
// buttons, so the CommandsBlocked checks cover both.
void TfProjectManager::BuildPopMenu()
{
    popMenu = new QMenu(this);
    popMenu->setObjectName(QStringLiteral("popMenu"));
    const auto add = [this](QMenu* Menu, const char* Name, const QString& Caption, const std::function<void()>& Run) {
        QAction* action = Menu->addAction(Caption);
        action->setObjectName(QString::fromLatin1(Name));
        connect(action, &QAction::triggered, this, [Run] { Run(); });
        return action;
    };
    FMenu.RunProject = add(popMenu, "mRunProject", QStringLiteral("Run Project"), [this] { FActions.RunProject->trigger(); });
    FMenu.EditProject = add(popMenu, "mEditProject", QStringLiteral("&Edit Project"), [this] { FActions.EditProject->trigger(); });
    add(popMenu, "NewProject1", QStringLiteral("&New Project"), [this] { NewProject(); });
    add(popMenu, "mDuplicateProject", QStringLiteral("&Duplicate Project"), [this] { FActions.Duplicate->trigger(); });
    FMenu.DeleteProject = add(popMenu, "mDeleteProject", QStringLiteral("Delete Project"), [this] { MenuDeleteProject(); });
    popMenu->addSeparator();
    add(popMenu, "ImportProject1", QStringLiteral("&Import Project"), [this] { ChooseImportFiles(); });
    add(popMenu, "ExportProject1", QStringLiteral("&Export Project"), [this] { ChooseExportFile(); });
    popMenu->addSeparator();
    FMenu.MarkFav = add(popMenu, "mMarkFav", QStringLiteral("&Mark Project as Favorite"), [this] { MenuMarkFavourite(); });
    popMenu->addAction(FActions.FindAndRun);
    popMenu->addSeparator();
    // The display entries toggle the matching buttons, so the menu and buttons share one state.
    // Their captions are rewritten in PreparePopMenu before each popup.
    FMenu.Group = add(popMenu, "mGroup", QStringLiteral("Show Grouping"), [this] { bHideGroups->toggle(); });
    FMenu.ShowView = add(popMenu, "mShowView", QStringLiteral("Show View Projects"), [this] { bHideSchemaView->toggle(); });
    FMenu.ShowCompare =
        add(popMenu, "mShowCompare", QStringLiteral("Show Compare Projects"), [this] { bHideCompare->toggle(); });
    FMenu.ShowData = add(popMenu, "mShowData", QStringLiteral("Show Data Projects"), [this] { bHideData->toggle(); });
    FMenu.ShowChecked =
        add(popMenu, "mShowChecked", QStringLiteral("Show Checked Projects"), [this] { bShowChecked->toggle(); });
    QMenu* sort = popMenu->addMenu(QStringLiteral("Sort"));
    sort->setObjectName(QStringLiteral("Sort1"));
    // The sort entries pass 0 to 3, the values ApplySortValue stores in SortValue and presses in
    // the sort panel.
    add(sort, "mByDateRecent", QStringLiteral("By Date Recent"), [this] { ApplySortValue(0); });
    add(sort, "mByDateOld", QStringLiteral("By Date Oldest"), [this] { ApplySortValue(1); });
    add(sort, "mByName", QStringLiteral("By Name"), [this] { ApplySortValue(2); });
    add(sort, "mByNameDesc", QStringLiteral("By Name Descending"), [this] { ApplySortValue(3); });
    mChangeGroup = popMenu->addMenu(QStringLiteral("Change Group"));
    mChangeGroup->setObjectName(QStringLiteral("mChangeGroup"));
    // The tree asks for a custom menu, which PreparePopMenu refreshes before it pops up at the
    // click point mapped from the viewport.
    vEd->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(vEd, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& Pos) { PreparePopMenu()->popup(vEd->viewport()->mapToGlobal(Pos)); });
}

// Refreshes captions and enabled states before each popup. The filter captions read the settings'
// current flags, and Run and Edit need a project row. The favourite and delete captions follow
// either the focused project or the group at the current node. The change-group submenu is cleared
// and disabled first, and it is refilled only for a project shown with groups.
QMenu* TfProjectManager::PreparePopMenu()
{
    TProjectListSettings& settings = *FProjectList->ProjectSettings();
    FMenu.Group->setText(settings.GroupsOn() ? QStringLiteral("Hide &Grouping") : QStringLiteral("Show &Grouping"));
    FMenu.ShowView->setText(settings.SchemaViewFilter() ? QStringLiteral("Show View Projects")
                                                        : QStringLiteral("Hide View Projects"));
    FMenu.ShowCompare->setText(settings.CompareFilter() ? QStringLiteral("Show Schema Compare Projects")
                                                        : QStringLiteral("Hide Schema Compare Projects"));
    FMenu.ShowData->setText(settings.DataFilter() ? QStringLiteral("Show Data Projects")
                                                  : QStringLiteral("Hide Data Projects"));
    FMenu.ShowChecked->setText(settings.AllChecked() ? QStringLiteral("Hide Checked Projects")
                                                     : QStringLiteral("Show Only Checked Projects"));
    mChangeGroup->setEnabled(false);
    mChangeGroup->clear();
    const TProjectListItem* item = FocusedItem();
    const TProjectGroup* group = FModel->GroupAt(vEd->currentIndex());
    FMenu.RunProject->setEnabled(item != nullptr);
    FMenu.EditProject->setEnabled(item != nullptr);
    if (item) {
        FMenu.MarkFav->setText(item->Favourite > 0 ? QStringLiteral("Remove as Favorite")
                                                   : QStringLiteral("Mark as Favorite"));
        FMenu.DeleteProject->setText(QStringLiteral("Delete Project"));
        if (FModel->DisplayWithGroups()) {
            FillChangeGroupMenu(*item);
        }
    } else if (group) {
        FMenu.MarkFav->setText(group->Favourite > 0 ? QStringLiteral("Remove as Favorite")
                                                    : QStringLiteral("Mark as Favorite"));
        // A group that holds projects offers to delete them all. An empty group offers to delete
        // just the group.
        FMenu.DeleteProject->setText(FProjectList->CountInGroup(group->GroupID) > 0
                                         ? QStringLiteral("Delete All Projects in Group")
                                         : QStringLiteral("Delete Group"));
    }
    UpdateFindAndRun(item);
    return popMenu;
}

// Only schema and data compare projects can find a counterpart. The action is disabled for any
// other row or for no row, and its caption names the opposite type. The doubled ampersand shows
// one & instead of marking a shortcut key.
void TfProjectManager::UpdateFindAndRun(const TProjectListItem* Item)
{
    QAction* action = FActions.FindAndRun;
    const bool schema = Item && Item->ProjectType == ptSchemaCompare;
    const bool data = Item && Item->ProjectType == ptDataCompare;
    action->setEnabled(schema || data);
    if (schema) {
        action->setText(QStringLiteral("Find && Run Matching Data Project"));
        action->setToolTip(QStringLiteral("Look for corresponding Data Compare project and run."));
    } else if (data) {
        action->setText(QStringLiteral("Find && Run Matching Schema Compare"));
        action->setToolTip(QStringLiteral("Look for corresponding Schema Compare project and run."));
    }
}

// Passes the item's current group ID to MenuListSet. Choosing an entry hands the group ID stored
// in that action's data to ChangeGroup.
void TfProjectManager::FillChangeGroupMenu(const TProjectListItem& Item)
{
    mChangeGroup->setEnabled(true);
    MenuListSet(*FProjectGroups, mChangeGroup, Item.ProjectGroupID,
                [this](QAction* Chosen) { ChangeGroup(Chosen->data().toInt()); });
}

// Acts on the current node. A group goes to GroupAction with atDelete, a project goes to
// DeleteProject, and any other node does nothing.
void TfProjectManager::MenuDeleteProject()
{
    const QModelIndex node = vEd->currentIndex();
    if (const TProjectGroup* group = FModel->GroupAt(node)) {
        GroupAction(atDelete, group->GroupID);
    } else if (FModel->ItemAt(node)) {
        DeleteProject(node, true, true);
    }
}

// Group and project nodes map to their own favourite row controls, so the menu reuses the row's
// click handling.
void TfProjectManager::MenuMarkFavourite()
{
    const QModelIndex node = vEd->currentIndex();
    if (FModel->GroupAt(node)) {
        ProjectRowClicked(TProjectRowControl::iGroupFavourite, node);
    } else if (FModel->ItemAt(node)) {
        ProjectRowClicked(TProjectRowControl::iFavourite, node);
    }
}

// Keeps the sort panel's buttons, the stored SortValue and the list in step, refreshing last.
void TfProjectManager::ApplySortValue(int SortValue)
{
    FDropPanels->PressSortButton(SortValue);
    FProjectList->ProjectSettings()->SortValue = SortValue;
    RefreshProjectList();
}

// Returns true for the keys it acts on and false for the rest. Enter runs and Ctrl+Enter edits,
// Space toggles checks, Delete deletes, and Ctrl+F focuses the search box. Ctrl+Up and Ctrl+Down
// jump between siblings only when groups are shown. Plain arrows are never handled here.
bool TfProjectManager::TreeKeyPressed(QKeyEvent* Event)
{
    const bool ctrl = Event->modifiers().testFlag(Qt::ControlModifier);
    switch (Event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (ctrl) {
            EditProject(QModelIndex());
        } else {
            RunProject(QModelIndex(), nullptr, false, false);
        }
        return true;
    case Qt::Key_Space: ToggleSpaceCheck(); return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (!ctrl || !FModel->DisplayWithGroups()) {
            return false;
        }
        MoveToSiblingNode(Event->key() == Qt::Key_Down);
        return true;
    case Qt::Key_Delete: MenuDeleteProject(); return true;
    case Qt::Key_F:
        if (!ctrl) {
            return false;
        }
        bFind->setFocus();
        return true;
    default: return false;
    }
}

// On a group node, the group's ID goes to SetSelect with true. On a project with fewer than two
// selected rows, only that project flips. With several selected rows, each visible selected
// project flips on its own. For example, with three rows selected and two of them checked, one is
// checked afterwards. The viewport repaint shows the new marks, and the list is then refiltered.
void TfProjectManager::ToggleSpaceCheck()
{
    const QModelIndex node = vEd->currentIndex();
    if (const TProjectGroup* group = FModel->GroupAt(node)) {
        FProjectList->SetSelect(group->GroupID, true);
    } else if (TProjectListItem* item = FModel->ItemAt(node)) {
        const QModelIndexList selected = vEd->selectionModel()->selectedRows();
        if (selected.size() < 2) {
            item->Selected = !item->Selected;
        } else {
            for (const QModelIndex& row : selected) {
                TProjectListItem* chosen = FModel->ItemAt(row);
                if (chosen && !vEd->isRowHidden(row.row(), row.parent())) {
                    chosen->Selected = !chosen->Selected;
                }
            }
        }
    }
    vEd->viewport()->update();
    FilterProjectListByStyle();
}

// Moves to the nearest visible row in the given direction under the same parent. When none is
// left, it stays at the last visible row going down, or the first going up. For example, with five
// rows, the current row at 3 and row 4 hidden, Down finds nothing further and the fallback lands
// back on row 3.
void TfProjectManager::MoveToSiblingNode(bool Down)
{
    const QModelIndex node = vEd->currentIndex();
    const QModelIndex parent = node.parent();
    const int rows = FModel->rowCount(parent);
    QModelIndex target;
    for (int r = node.row() + (Down ? 1 : -1); r >= 0 && r < rows; r += Down ? 1 : -1) {
        if (!vEd->isRowHidden(r, parent)) {
            target = FModel->index(r, 0, parent);
            break;
        }
    }
    if (!target.isValid()) {
        // None further: the first or last visible node of the level.
        for (int i = 0; i < rows; ++i) {
            const int r = Down ? rows - 1 - i : i;
            if (!vEd->isRowHidden(r, parent)) {
                target = FModel->index(r, 0, parent);
                break;
            }
        }
    }
    if (target.isValid()) {
        vEd->setCurrentIndex(target);
        vEd->scrollTo(target);
    }
}

// Enter applies the box text with Forced true, so it filters even when the button shows clear,
// then returns focus to the tree. Escape on an empty box only moves focus. On a filled box, Escape
// sets the clear state so that SetFilterValue empties both the box and the filter.
bool TfProjectManager::SearchKeyPressed(QKeyEvent* Event)
{
    if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) {
        SetFilterValue(bFind->text(), true);
        vEd->setFocus();
        return true;
    }
    if (Event->key() == Qt::Key_Escape) {
        if (bFind->text().isEmpty()) {
            vEd->setFocus();
        } else {
            FFindShowsClear = true;
            SetFilterValue(QString(), false);
        }
        return true;
    }
    return false;
}

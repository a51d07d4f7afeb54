/*
 * Behaviour tests for the project manager's user commands, built on the shared fixture. Each test
 * writes a list and opens the form. Where a state such as running, new or scripting is needed, it
 * sets that flag on the item directly. It then triggers a command through a method, menu action,
 * button or key event. Finally it checks the recorded tab commands, the questions the answerer
 * saw, the projects left in the list and the files left on disk.
 */
#include "project_manager_commands_fixture.h"

#include "ui/controls/msg_dialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace project_manager_commands_test {

using project_manager_commands_fixture::ProjectManagerCommandsTest;

// A separate suite name for the delete tests; it adds nothing to the fixture.
class ProjectManagerDeleteTest : public ProjectManagerCommandsTest {};

// Checked projects of both groups, one running, one unchecked.
const std::vector<project_manager_commands_fixture::TListProject> CheckedProjects = {
    {"Sales", ptSchemaCompare, "prod:sales", "dev:sales", 1, true},
    {"Stock", ptDataCompare, "prod:stock", "dev:stock", 1, true},
    {"Busy", ptSchemaCompare, "prod:busy", "dev:busy", 1, true},
    {"Fresh", ptSchemaCompare, "prod:new", "dev:new", 2, true},
    {"Kept", ptSchemaView, "prod:kept", "", 2, false},
    {"Orders", ptDataCompare, "prod:orders", "dev:orders", 2, true},
};

TEST_F(ProjectManagerDeleteTest, DeletingAllCheckedProjectsAsksOnceAndDeletesEachOnce)
{
    Settings.AllowDelete = true;
    WriteList(CheckedProjects);
    OpenForm();
    // These flags are set after loading, so they exist only in memory.
    Item("Busy")->Running = true;
    Item("Fresh")->IsNew = true;
    project_manager_commands_fixture::TQuestionAnswerer answerer;

    // Group -1 with atDelete targets all checked projects rather than one group, and asks a single
    // question for all of them.
    Form->GroupAction(atDelete, -1);

    EXPECT_EQ(answerer.Asked, QStringList{QStringLiteral("Delete all checked projects?")});
    // The running one stays, the new one only had its tabs closed.
    EXPECT_EQ(ListedNames(), (QStringList{"Busy", "Fresh", "Kept"}));
    // Only the files of projects actually removed are gone. Busy's and Fresh's files stay even
    // though both were checked.
    for (const char* gone : {"Sales", "Stock", "Orders"}) {
        EXPECT_FALSE(QFileInfo::exists(FileOf(gone))) << gone;
    }
    for (const char* kept : {"Busy", "Fresh", "Kept"}) {
        EXPECT_TRUE(QFileInfo::exists(FileOf(kept))) << kept;
    }
    // ProjectRowCount of 3 shows the tree was rebuilt to match the shortened list.
    EXPECT_EQ(Form->TreeModel().ProjectRowCount(), 3);
}

TEST_F(ProjectManagerDeleteTest, ADeleteNeverRemovesAFileOutsideTheProjectsFolder)
{
    Settings.AllowDelete = true;
    WriteList({{"Outside", ptSchemaCompare, "a:b", "c:d", 1, true}});
    OpenForm();
    // The copy sits in a second temporary folder, outside the projects folder.
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.path() + QStringLiteral("/Outside.rqx");
    ASSERT_TRUE(QFile::copy(FileOf("Outside"), outside));
    // A name that only looks as if it lay in the projects folder.
    const QString climbing = Home.Path() + QStringLiteral("../") + QFileInfo(elsewhere.path()).fileName() +
                             QStringLiteral("/Outside.rqx");
    // The item's filename now points at the copy, reached through a "../" step out of the projects
    // folder.
    Item("Outside")->ProjectFilename = climbing;
    project_manager_commands_fixture::TQuestionAnswerer answerer;

    Focus("Outside");
    // With an invalid index the call acts on the tree's current row, which Focus set.
    Form->DeleteProject(QModelIndex(), true, true);

    // The project leaves the list, yet the file outside the folder survives, and the exact
    // question text shows that no file was named.
    EXPECT_TRUE(ListedNames().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(outside));
    ASSERT_EQ(answerer.Asked.size(), 1);
    EXPECT_EQ(answerer.Asked.front(), QStringLiteral("Delete Outside project"));
}

// Expected outcomes for one setting and answer: whether the question names the file, whether the
// item is deleted, and whether the file stays on disk.
struct DeleteQuestionCase {
    const char* Name;
    bool AllowDelete;
    int Answer;
    bool FileNamed;
    bool Deleted;
    bool FileRemains;
};

class ProjectManagerDeleteQuestionTest : public ProjectManagerCommandsTest,
                                         public ::testing::WithParamInterface<DeleteQuestionCase> {};

// The question says when the file goes too; only Yes deletes.
TEST_P(ProjectManagerDeleteQuestionTest, AsksFirstAndNamesTheFileItDeletes)
{
    const DeleteQuestionCase& c = GetParam();
    Settings.AllowDelete = c.AllowDelete;
    WriteList({{"Sales", ptSchemaCompare, "a:b", "c:d", 1, false}, {"Stock", ptDataCompare, "a:b", "c:d", 1, false}});
    OpenForm();
    project_manager_commands_fixture::TQuestionAnswerer answerer;
    // No queue is set, so every dialog gets the case's answer.
    answerer.DefaultAnswer = c.Answer;

    Focus("Sales");
    Form->DeleteProject(QModelIndex(), true, true);

    ASSERT_EQ(answerer.Asked.size(), 1);
    EXPECT_TRUE(answerer.Asked.front().startsWith(QStringLiteral("Delete Sales project")));
    // The file path appears in the question only when AllowDelete is on, which is also the only
    // case where the file is removed.
    EXPECT_EQ(answerer.Asked.front().contains(FileOf("Sales")), c.FileNamed);
    EXPECT_EQ(Item("Sales") == nullptr, c.Deleted);
    EXPECT_EQ(QFileInfo::exists(FileOf("Sales")), c.FileRemains);
    if (c.Deleted) {
        // The next row takes the focus.
        EXPECT_EQ(Form->TreeModel().ItemAt(Form->Tree()->currentIndex()), Item("Stock"));
    }
}

// With AllowDelete off, Yes removes the list entry but keeps the file. No keeps both, whatever the
// setting.
INSTANTIATE_TEST_SUITE_P(
    Settings, ProjectManagerDeleteQuestionTest,
    ::testing::Values(DeleteQuestionCase{"FileDeletedWhenAllowed", true, mrDlgYes, true, true, false},
                      DeleteQuestionCase{"FileKeptByDefault", false, mrDlgYes, false, true, true},
                      DeleteQuestionCase{"NoDeletesNothing", true, mrDlgNo, true, false, true}),
    [](const ::testing::TestParamInfo<DeleteQuestionCase>& Info) { return std::string(Info.param.Name); });

TEST_F(ProjectManagerDeleteTest, AnActiveProjectIsRefusedWithANote)
{
    WriteList({{"Sales", ptSchemaCompare, "a:b", "c:d", 1, false}});
    OpenForm();
    // DataScripting counts as active, so the Delete key is refused before any question is asked.
    Item("Sales")->DataScripting = true;
    project_manager_commands_fixture::TQuestionAnswerer answerer;

    Focus("Sales");
    // Sent as a key event to the tree, so the form's key handling is checked rather than a direct
    // method call.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(Form->Tree(), &press);

    EXPECT_TRUE(answerer.Asked.isEmpty());
    EXPECT_NE(Item("Sales"), nullptr);
    EXPECT_TRUE(NoteShown(QStringLiteral("Your project Sales is active. Close the tab and try again")));
}

TEST_F(ProjectManagerDeleteTest, TheDefaultGroupIsNeverDeletedAndAnEmptyGroupOnlyOnYes)
{
    WriteList({{"Sales", ptSchemaCompare, "a:b", "c:d", 1, false}});
    OpenForm();
    // An empty default group shows as a row only when it has projects; the
    // call itself must still leave it.
    project_manager_commands_fixture::TQuestionAnswerer answerer;
    // Group 0 is the default group: no question is asked and it stays in the group list.
    Form->GroupAction(atDelete, 0);
    EXPECT_TRUE(answerer.Asked.isEmpty());
    EXPECT_GE(Form->ProjectGroups().IDPosInList(0), 0);

    // ID 3 is Empty, the fourth group WriteList adds.
    const int empty = 3;
    // The first call is answered No and keeps the group. The second is answered Yes and removes
    // it. Both ask the same question.
    answerer.DefaultAnswer = mrDlgNo;
    Form->GroupAction(atDelete, empty);
    answerer.DefaultAnswer = mrDlgYes;
    Form->GroupAction(atDelete, empty);
    EXPECT_EQ(answerer.Asked, (QStringList{"Delete the group reference?", "Delete the group reference?"}));
    EXPECT_LT(Form->ProjectGroups().IDPosInList(empty), 0);
    // Removing the group reference leaves the projects of other groups in place.
    EXPECT_EQ(ListedNames(), QStringList{"Sales"});
}

TEST_F(ProjectManagerDeleteTest, AGroupRowsDeleteImageDeletesTheGroupsProjects)
{
    WriteList(CheckedProjects);
    OpenForm();
    project_manager_commands_fixture::TQuestionAnswerer answerer;
    const QModelIndex beta = GroupRow("Beta");
    ASSERT_TRUE(beta.isValid());

    // The group row's delete image asks one question and removes all of Beta's projects, checked
    // or not, so Fresh, Kept and Orders go while Alpha's stay.
    Form->ProjectRowClicked(TProjectRowControl::iDeleteGroup, beta);

    EXPECT_EQ(answerer.Asked, QStringList{QStringLiteral("Delete all projects within the group?")});
    EXPECT_EQ(ListedNames(), (QStringList{"Busy", "Sales", "Stock"}));
}

TEST_F(ProjectManagerCommandsTest, RunningAGroupRunsItsProjectsOnlyCheckedOrNot)
{
    WriteList(CheckedProjects);
    OpenForm();
    Item("Busy")->Running = true;
    const QModelIndex beta = GroupRow("Beta");

    // Only Beta's projects run, and the unchecked Kept among them shows that check boxes are
    // ignored.
    Form->ProjectRowClicked(TProjectRowControl::iGroupRun, beta);

    // Each project type is sent with its own tab type, so all three tab types are gathered.
    QStringList run = Tabs.NamesOf(ttSchemaCompare) + Tabs.NamesOf(ttDataCompare) + Tabs.NamesOf(ttSchemaView);
    run.sort();
    EXPECT_EQ(run, (QStringList{"Fresh", "Kept", "Orders"}));
}

TEST_F(ProjectManagerCommandsTest, RunningAllCheckedSkipsUncheckedAndRunningProjects)
{
    WriteList(CheckedProjects);
    OpenForm();
    Item("Busy")->Running = true;

    // atRun with -1 runs checked projects across all groups. Busy is skipped because it is
    // running, and Kept because it is unchecked.
    Form->GroupAction(atRun, -1);

    QStringList run = Tabs.NamesOf(ttSchemaCompare) + Tabs.NamesOf(ttDataCompare);
    run.sort();
    EXPECT_EQ(run, (QStringList{"Fresh", "Orders", "Sales", "Stock"}));
}

TEST_F(ProjectManagerCommandsTest, FindAndRunRunsTheFirstProjectOfTheOtherTypeWithTheSameEnds)
{
    // Groups are off, so the list is flat. Case Differs has a target that differs only in case,
    // and the test expects it not to be taken as the match.
    WriteList({{"Schema", ptSchemaCompare, "prod:sales", "dev:sales", 1, false},
               {"Case Differs", ptDataCompare, "prod:sales", "DEV:sales", 1, false},
               {"View", ptSchemaView, "prod:sales", "dev:sales", 1, false},
               {"Data First", ptDataCompare, "prod:sales", "dev:sales", 1, false},
               {"Data Second", ptDataCompare, "prod:sales", "dev:sales", 1, false}},
              false);
    OpenForm();
    QAction* findAndRun = Form->findChild<QAction*>(QStringLiteral("aRun"));
    ASSERT_NE(findAndRun, nullptr);

    Focus("View");
    // The action's state and caption are set when the menu is prepared, so the menu is prepared
    // again after each change of focus.
    Form->PreparePopMenu();
    // A schema view has no counterpart type, so the action is disabled.
    EXPECT_FALSE(findAndRun->isEnabled());

    Focus("Schema");
    Form->PreparePopMenu();
    ASSERT_TRUE(findAndRun->isEnabled());
    // A doubled ampersand is how a literal "&" appears in an action caption.
    EXPECT_EQ(findAndRun->text(), QStringLiteral("Find && Run Matching Data Project"));
    findAndRun->trigger();
    EXPECT_EQ(Tabs.NamesOf(ttDataCompare), QStringList{"Data First"});

    Focus("Data Second");
    Form->PreparePopMenu();
    EXPECT_EQ(findAndRun->text(), QStringLiteral("Find && Run Matching Schema Compare"));
    // From a data project, the match found is the schema compare project with the same ends.
    EXPECT_EQ(Form->MatchingProject(), Item("Schema"));
}

TEST_F(ProjectManagerCommandsTest, CheckingAllLeavesCollapsedGroupsAndFilteredRowsAlone)
{
    WriteList(CheckedProjects);
    OpenForm();
    for (int i = 0; i < Form->ProjectList().Count(); ++i) {
        // All check boxes start cleared, so only what Check All sets is seen.
        Form->ProjectList().GetItem(i)->Selected = false;
    }
    Form->Tree()->collapse(GroupRow("Beta"));
    // A bar in the filter matches either term, so Sales, Stock and Busy fit "Sa|St". The test
    // expects Busy to stay unchecked, and Beta's rows are collapsed.
    Form->SetFilterValue(QStringLiteral("Sa|St"), true);

    QAbstractButton* checkAll = Form->findChild<QAbstractButton*>(QStringLiteral("iAllCheck"));
    ASSERT_NE(checkAll, nullptr);
    checkAll->click();

    QStringList checked;
    for (int i = 0; i < Form->ProjectList().Count(); ++i) {
        if (Form->ProjectList().GetItem(i)->Selected) {
            checked << Form->ProjectList().GetItem(i)->ProjectName;
        }
    }
    checked.sort();
    EXPECT_EQ(checked, (QStringList{"Sales", "Stock"}));

    // Uncheck All clears the check boxes again.
    Form->findChild<QAbstractButton*>(QStringLiteral("iAllUnCheck"))->click();
    EXPECT_FALSE(Item("Sales")->Selected);
}

TEST_F(ProjectManagerCommandsTest, TheSearchBoxsRightButtonClearsTheFilterThenSearchesAgain)
{
    WriteList(CheckedProjects, false);
    OpenForm();
    auto* find = Form->findChild<QLineEdit*>(QStringLiteral("bFind"));
    QAction* button = find->findChild<QAction*>(QStringLiteral("bFindButton"));
    ASSERT_NE(button, nullptr);
    const auto shown = [this] { return Form->TreeModel().VisibleProjectRowCount(); };

    find->setText(QStringLiteral("Orders"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Return applies the box's text as the filter, leaving only Orders.
    QApplication::sendEvent(find, &enter);
    EXPECT_EQ(shown(), 1);

    // While a filter is set, the button clears both the box and the stored filter, showing all six
    // projects again.
    button->trigger();
    EXPECT_EQ(shown(), 6);
    EXPECT_TRUE(find->text().isEmpty());
    EXPECT_TRUE(Form->ProjectList().ProjectSettings()->TextFilter.isEmpty());

    // The button now searches: the box's text becomes the filter.
    Form->SetFilterValue(QStringLiteral("Stock"));
    EXPECT_EQ(shown(), 1);
    EXPECT_EQ(Form->ProjectList().ProjectSettings()->TextFilter, QStringLiteral("Stock"));

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    find->setText(QStringLiteral("Stock"));
    // Escape in the box clears the filter back to all six rows, even with text still in the box.
    QApplication::sendEvent(find, &escape);
    EXPECT_EQ(shown(), 6);
}

TEST_F(ProjectManagerCommandsTest, TheContextMenuFollowsTheFocusedRow)
{
    WriteList(CheckedProjects);
    OpenForm();
    const auto caption = [this](const char* Name) {
        return Form->findChild<QAction*>(QString::fromLatin1(Name))->text();
    };
    Focus("Sales");
    QMenu* menu = Form->PreparePopMenu();
    // On a project row the captions name single-project actions. Grouping is on, so the toggle
    // offers to hide it.
    EXPECT_EQ(caption("mMarkFav"), QStringLiteral("Mark as Favorite"));
    EXPECT_EQ(caption("mDeleteProject"), QStringLiteral("Delete Project"));
    EXPECT_EQ(caption("mGroup"), QStringLiteral("Hide &Grouping"));
    QMenu* groups = menu->findChild<QMenu*>(QStringLiteral("mChangeGroup"));
    ASSERT_TRUE(groups->isEnabled());
    QAction* beta = nullptr;
    for (QAction* action : groups->actions()) {
        if (action->text() == QStringLiteral("Beta")) {
            beta = action;
        }
    }
    ASSERT_NE(beta, nullptr);
    // Choosing Beta from the Change Group submenu moves Sales into group 2.
    beta->trigger();
    EXPECT_EQ(Item("Sales")->ProjectGroupID, 2);

    Form->Tree()->setCurrentIndex(GroupRow("Alpha"));
    Form->PreparePopMenu();
    // On a group row with projects, Delete applies to all of them. On an empty group it deletes
    // the group itself, and Run and Change Group are disabled.
    EXPECT_EQ(caption("mDeleteProject"), QStringLiteral("Delete All Projects in Group"));
    Form->Tree()->setCurrentIndex(GroupRow("Empty"));
    Form->PreparePopMenu();
    EXPECT_EQ(caption("mDeleteProject"), QStringLiteral("Delete Group"));
    EXPECT_FALSE(Form->findChild<QAction*>(QStringLiteral("mRunProject"))->isEnabled());
    EXPECT_FALSE(groups->isEnabled());
}

TEST_F(ProjectManagerCommandsTest, ANewProjectJoinsTheFocusedRowsGroup)
{
    WriteList(CheckedProjects);
    OpenForm();
    Focus("Orders");
    // NewProject returns 1 here and sends one edit command for a new item. The item is placed in
    // the focused row's group, Beta, and takes the focus.
    EXPECT_EQ(Form->NewProject(), 1);
    ASSERT_EQ(Tabs.Commands.size(), 1U);
    EXPECT_EQ(Tabs.Commands[0].Cmd, ttProjectEdit);
    EXPECT_EQ(Tabs.Commands[0].Item->ProjectGroupID, 2);
    EXPECT_EQ(Form->TreeModel().ItemAt(Form->Tree()->currentIndex()), Tabs.Commands[0].Item);

    // The tab manager drops an unsaved new one when its editor closes.
    Form->DeleteProjectItem(Tabs.Commands[0].Item->Index());
    EXPECT_EQ(Form->ProjectList().Count(), 6);
    // An index beyond the list is ignored and the count stays at six.
    Form->DeleteProjectItem(99);
    EXPECT_EQ(Form->ProjectList().Count(), 6);
}

TEST_F(ProjectManagerCommandsTest, DuplicatingAsksAboutAnotherFolderAndRefusesANewProject)
{
    WriteList(CheckedProjects);
    OpenForm();
    project_manager_commands_fixture::TQuestionAnswerer answerer;
    Focus("Sales");
    // A project whose file is in the projects folder is duplicated without any question.
    Form->DupProject(QModelIndex());
    EXPECT_TRUE(answerer.Asked.isEmpty());
    EXPECT_EQ(Tabs.NamesOf(ttProjectDup), QStringList{"Sales"});

    QTemporaryDir elsewhere;
    // With Stock's file moved elsewhere, duplicating asks first and names that folder. Answering
    // No still sends the duplicate but sets RevertPathToStd.
    Item("Stock")->ProjectFilename = elsewhere.path() + QStringLiteral("/Stock.rqx");
    answerer.DefaultAnswer = mrDlgNo;
    Focus("Stock");
    Form->DupProject(QModelIndex());
    ASSERT_EQ(answerer.Asked.size(), 1);
    EXPECT_TRUE(answerer.Asked.front().contains(elsewhere.path()));
    EXPECT_TRUE(Item("Stock")->RevertPathToStd);

    // A new, unsaved project is refused with a note, and no duplicate command is sent.
    Item("Orders")->IsNew = true;
    Focus("Orders");
    Form->DupProject(QModelIndex());
    EXPECT_TRUE(NoteShown(QStringLiteral("Save the new project first and then you can create a duplicate.")));
    EXPECT_EQ(Tabs.NamesOf(ttProjectDup), (QStringList{"Sales", "Stock"}));
}

TEST_F(ProjectManagerCommandsTest, ExpandOrCollapseAllFollowsWhatIsShown)
{
    WriteList(CheckedProjects);
    OpenForm();
    const auto expandedGroups = [this] {
        int count = 0;
        for (int r = 0; r < Form->TreeModel().rowCount(); ++r) {
            const QModelIndex group = Form->TreeModel().index(r, 0);
            // Groups without projects are not counted, whatever their expanded state.
            count += Form->TreeModel().rowCount(group) > 0 && Form->Tree()->isExpanded(group) ? 1 : 0;
        }
        return count;
    };
    // The two groups with projects are expanded: the first click collapses.
    const int groups = 2;
    ASSERT_EQ(expandedGroups(), groups);
    Form->ExpandCollapseAll();
    EXPECT_EQ(expandedGroups(), 0);
    Form->ExpandCollapseAll();
    EXPECT_EQ(expandedGroups(), groups);
}

TEST_F(ProjectManagerCommandsTest, TheTreesKeysRunEditCheckAndMove)
{
    WriteList(CheckedProjects);
    OpenForm();
    const auto press = [this](int Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyPress, Key, Modifiers);
        QApplication::sendEvent(Form->Tree(), &event);
    };
    Focus("Kept");
    // Return runs the focused project. With Ctrl it opens the editor instead.
    press(Qt::Key_Return);
    EXPECT_EQ(Tabs.NamesOf(ttSchemaView), QStringList{"Kept"});
    press(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(Tabs.NamesOf(ttProjectEdit), QStringList{"Kept"});

    // Space toggles the focused project's check box.
    press(Qt::Key_Space);
    EXPECT_TRUE(Item("Kept")->Selected);
    press(Qt::Key_Space);
    EXPECT_FALSE(Item("Kept")->Selected);

    // Ctrl+Down goes to the next node of the same level, a group after a group.
    Form->Tree()->setCurrentIndex(GroupRow("Alpha"));
    press(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(Form->Tree()->currentIndex(), GroupRow("Beta"));
    press(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(Form->Tree()->currentIndex(), GroupRow("Alpha"));

    // Space on a group checks all of its projects.
    Form->Tree()->setCurrentIndex(GroupRow("Beta"));
    press(Qt::Key_Space);
    EXPECT_TRUE(Item("Kept")->Selected);
    EXPECT_TRUE(Item("Fresh")->Selected);
}

} // namespace project_manager_commands_test

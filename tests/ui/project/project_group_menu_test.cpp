/*
 * Checks MenuListSet, which fills a QMenu with one checkable action per project group. The fixture
 * holds three groups: Alpha, Beta and Gamma. Each action's data is its 1-based position. The
 * action matching the given number is checked, and the handler receives the triggered action. A
 * menu whose first caption already matches the first group is left unchanged. A menu with other
 * items gets the groups appended after them. A null menu, or an empty group list, adds nothing.
 */
#include "ui/project/project_group_menu.h"

#include "project/project_groups.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

namespace project_group_menu_test {

namespace {

class ProjectGroupMenuTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"Alpha", "Beta", "Gamma"}) {
            Groups.Add()->GroupName = QString::fromLatin1(name);
        }
    }

    TProjectGroups Groups;
    QMenu Menu;
};

TEST_F(ProjectGroupMenuTest, FillsOneCheckedItemPerGroupAndCallsTheHandler)
{
    int clicked = -1;
    // Number 2 selects Beta. Triggering the third action passes its data, 3, to the handler.
    MenuListSet(Groups, &Menu, 2, [&clicked](QAction* Item) { clicked = Item->data().toInt(); });

    const QList<QAction*> items = Menu.actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[1]->text(), QStringLiteral("Beta"));
    EXPECT_EQ(items[1]->data().toInt(), 2);
    EXPECT_TRUE(items[1]->isChecked());
    EXPECT_FALSE(items[0]->isChecked());
    items[2]->trigger();
    EXPECT_EQ(clicked, 3);
}

TEST_F(ProjectGroupMenuTest, LeavesACurrentMenuAloneEvenWhenLaterCaptionsDiffer)
{
    Menu.addAction(QStringLiteral("Alpha"));
    Menu.addAction(QStringLiteral("Old"));
    Menu.addAction(QStringLiteral("Older"));
    MenuListSet(Groups, &Menu, 1, nullptr);
    ASSERT_EQ(Menu.actions().size(), 3);
    EXPECT_EQ(Menu.actions()[1]->text(), QStringLiteral("Old"));
}

TEST_F(ProjectGroupMenuTest, AppendsAfterItemsOfAnotherMenu)
{
    Menu.addAction(QStringLiteral("Other"));
    MenuListSet(Groups, &Menu, 1, nullptr);
    ASSERT_EQ(Menu.actions().size(), 4);
    EXPECT_EQ(Menu.actions()[1]->text(), QStringLiteral("Alpha"));
}

TEST_F(ProjectGroupMenuTest, NothingWithoutMenuOrGroups)
{
    // A null menu must return without touching anything.
    MenuListSet(Groups, nullptr, 1, nullptr);
    TProjectGroups empty;
    MenuListSet(empty, &Menu, 1, nullptr);
    EXPECT_TRUE(Menu.actions().isEmpty());
}

} // namespace

}  // namespace project_group_menu_test

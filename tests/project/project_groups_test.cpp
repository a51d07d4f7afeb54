/*
 * Tests the list of project groups. New groups get one more than the highest ID, names are looked
 * up without regard to case, and favourites are numbered from 1 with the numbers closed up when
 * one is cleared. Sorting works by name or by favourite in either direction and keeps equal names
 * in display order, and active groups are counted. Groups are built through AddGroup, and Names
 * and Favourites read them back in list order for comparison.
 */
#include "project/project_groups.h"

#include <gtest/gtest.h>

#include <vector>

namespace project_groups_test {

namespace {

// Add chooses an ID itself, and this helper overwrites it with the one the test needs.
TProjectGroup* AddGroup(TProjectGroups& Groups, int ID, const QString& Name, int Favourite = 0)
{
    TProjectGroup* group = Groups.Add();
    group->GroupID = ID;
    group->GroupName = Name;
    group->Favourite = Favourite;
    return group;
}

std::vector<QString> Names(const TProjectGroups& Groups)
{
    std::vector<QString> names;
    for (int i = 0; i < Groups.Count(); ++i) {
        names.push_back(Groups.GetItem(i)->GroupName);
    }
    return names;
}

std::vector<int> Favourites(const TProjectGroups& Groups)
{
    std::vector<int> numbers;
    for (int i = 0; i < Groups.Count(); ++i) {
        numbers.push_back(Groups.GetItem(i)->Favourite);
    }
    return numbers;
}

TEST(ProjectGroupsTest, NewGroupsTakeOneMoreThanTheHighestID)
{
    TProjectGroups groups;
    // An empty list starts at ID 1.
    EXPECT_EQ(groups.Add()->GroupID, 1);

    TProjectGroups defaultOnly;
    AddGroup(defaultOnly, 0, QStringLiteral("(Default)"));
    // A default group with ID 0 still leads to 1.
    EXPECT_EQ(defaultOnly.Add()->GroupID, 1);

    TProjectGroups gap;
    AddGroup(gap, 0, QStringLiteral("a"));
    AddGroup(gap, 5, QStringLiteral("b"));
    TProjectGroup* added = gap.Add();
    // The highest ID is 5, so the new group gets 6 and the gap from 1 to 4 is not filled.
    EXPECT_EQ(added->GroupID, 6);
    // The third group gets display position 2, so positions count from zero.
    EXPECT_EQ(added->DisplayPosition, 2);
    EXPECT_EQ(added->GroupID, gap.GetItem(gap.IDPosInList(6))->GroupID);
    // IDPosInList returns -1 for an ID no group has.
    EXPECT_EQ(gap.IDPosInList(4), -1);
}

TEST(ProjectGroupsTest, LooksUpNamesInAnyCase)
{
    TProjectGroups groups;
    AddGroup(groups, 1, QStringLiteral("Sales"));
    AddGroup(groups, 2, QStringLiteral("Finance"));
    EXPECT_EQ(groups.IndexOf(QStringLiteral("FINANCE")), 1);
    EXPECT_EQ(groups.IndexOf(QStringLiteral("HR")), -1);

    QStringList lines;
    std::vector<int> ids;
    groups.ListSet(&lines, &ids);
    EXPECT_EQ(lines, QStringList({QStringLiteral("Sales"), QStringLiteral("Finance")}));
    EXPECT_EQ(ids, std::vector<int>({1, 2}));
    // A null list is accepted, and the ID vector may be left out.
    groups.ListSet(nullptr);
}

TEST(ProjectGroupsTest, FavouritesAreNumberedAndCloseTheGapWhenCleared)
{
    TProjectGroups groups;
    for (int i = 0; i < 4; ++i) {
        AddGroup(groups, i, QString::number(i));
    }
    // Favourites are numbered in the order they are made: group 2 gets 1, group 0 gets 2 and group
    // 3 gets 3. Index 9 is past the end and is ignored, giving {2, 0, 1, 3}.
    groups.MakeFavourite(2);
    groups.MakeFavourite(0);
    groups.MakeFavourite(3);
    groups.MakeFavourite(9);
    EXPECT_EQ(Favourites(groups), std::vector<int>({2, 0, 1, 3}));
    // Clearing group 0 removes its number 2, and group 3 moves down from 3 to 2.
    groups.ClearFavourite(0);
    EXPECT_EQ(Favourites(groups), std::vector<int>({0, 0, 1, 2}));
    // A group that is no favourite moves every favourite up one place.
    groups.ClearFavourite(1);
    EXPECT_EQ(Favourites(groups), std::vector<int>({0, 0, 0, 1}));
}

struct GroupSortCase {
    TGroupSortStyle Style;
    bool Ascending;
    bool CaseSensitive;
    std::vector<QString> Expected;
};

class ProjectGroupsSortTest : public ::testing::TestWithParam<GroupSortCase> {};

TEST_P(ProjectGroupsSortTest, OrdersGroups)
{
    const GroupSortCase& c = GetParam();
    TProjectGroups groups;
    AddGroup(groups, 1, QStringLiteral("beta"));
    AddGroup(groups, 2, QStringLiteral("Delta"), 2);
    AddGroup(groups, 3, QStringLiteral("alpha"));
    AddGroup(groups, 4, QStringLiteral("Charlie"), 1);
    AddGroup(groups, 5, QStringLiteral("Echo"));
    // Loaded is called before sorting, here and in EqualNamesKeepTheirDisplayOrder.
    groups.Loaded();
    groups.CaseSensitive = c.CaseSensitive;
    groups.Sort(c.Style, c.Ascending);
    EXPECT_EQ(Names(groups), c.Expected);
}

// By favourite, the favourites come first by number (Charlie 1, Delta 2), then the rest by name;
// descending reverses the whole order.
INSTANTIATE_TEST_SUITE_P(
    Styles, ProjectGroupsSortTest,
    ::testing::Values(
        GroupSortCase{gssGroupName, true, false,
                      {"alpha", "beta", "Charlie", "Delta", "Echo"}},
        GroupSortCase{gssGroupName, false, false,
                      {"Echo", "Delta", "Charlie", "beta", "alpha"}},
        // Capitals come first when letter case counts.
        GroupSortCase{gssGroupName, true, true,
                      {"Charlie", "Delta", "Echo", "alpha", "beta"}},
        GroupSortCase{gssFavName, true, false,
                      {"Charlie", "Delta", "alpha", "beta", "Echo"}},
        // Descending puts the groups that are no favourites first.
        GroupSortCase{gssFavName, false, false,
                      {"Echo", "beta", "alpha", "Delta", "Charlie"}}));

// The three names are equal when case is ignored, so they must keep their order by ID, 1 to 3.
TEST(ProjectGroupsTest, EqualNamesKeepTheirDisplayOrder)
{
    TProjectGroups groups;
    AddGroup(groups, 1, QStringLiteral("Same"));
    AddGroup(groups, 2, QStringLiteral("same"));
    AddGroup(groups, 3, QStringLiteral("SAME"));
    groups.Loaded();
    groups.CaseSensitive = false;
    groups.Sort(gssGroupName, true);
    EXPECT_EQ(groups.GetItem(0)->GroupID, 1);
    EXPECT_EQ(groups.GetItem(2)->GroupID, 3);
}

TEST(ProjectGroupsTest, CountsActiveGroups)
{
    TProjectGroups groups;
    AddGroup(groups, 1, QStringLiteral("a"))->Active = true;
    AddGroup(groups, 2, QStringLiteral("b"));
    AddGroup(groups, 3, QStringLiteral("c"))->Active = true;
    // Only the two groups marked Active are counted.
    EXPECT_EQ(groups.ActiveCount(), 2);
}

} // namespace

}  // namespace project_groups_test

/*
 * Tests TProjectTreeModel over a fixed set of five projects in three groups. The fixture fills a
 * TProjectList and a TProjectGroups, and the model reads both. Each test sets list settings or a
 * text filter, rebuilds through Show, and reads rows back through the model's index API. Grouped
 * display puts groups at the root with their projects as children, while flat display puts every
 * project at the root. Filtering hides project rows without removing them, and the header caption
 * counts what is still shown; a few tests call the free helpers for filter parsing, filter subject
 * and default row height directly.
 */
#include "app/project_tree_model.h"

#include "project/project_groups.h"
#include "project/project_list.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTreeView>

#include <gtest/gtest.h>

namespace project_tree_model_test {

namespace {

// One project row to create. LastRun decides the run-date sorts: in ascending order Sales Sync
// comes first, then Orders Data, Ledger Data, Stock View and Audit Compare.
struct ProjectSpec {
    const char* Name;
    TProjectType Type;
    const char* Source;
    const char* Target;
    int GroupID;
    bool Checked;
    double LastRun;
};

// Three groups; projects of each type, two of them checked.
class ProjectTreeFixture {
public:
    // Model gets pointers to the two list members, which are declared before it and so are already
    // built here.
    ProjectTreeFixture() : Model(&List, &Groups)
    {
        // The tests expect group IDs 1, 2 and 3 to fall under Alpha, Beta and Gamma, the order
        // they are added in.
        const char* groupNames[] = {"Alpha", "Beta", "Gamma"};
        for (const char* name : groupNames) {
            TProjectGroup* group = Groups.Add();
            group->GroupName = QString::fromLatin1(name);
        }
        // Three sources and three targets start with prod, which lets the text filter cases split
        // results by switch; only Sales Sync and Orders Data are checked.
        const ProjectSpec specs[] = {
            {"Sales Sync", ptSchemaCompare, "prod:sales", "dev:sales", 1, true, 45000.5},
            {"Stock View", ptSchemaView, "prod:stock", "prod:stock", 1, false, 45003.5},
            {"Orders Data", ptDataCompare, "prod:orders", "test:orders", 2, true, 45001.5},
            {"Audit Compare", ptSchemaCompare, "qa:audit", "prod:audit", 3, false, 45004.5},
            {"Ledger Data", ptDataCompare, "dev:ledger", "prod:ledger", 3, false, 45002.5},
        };
        for (const ProjectSpec& spec : specs) {
            TProjectListItem* item = List.Add();
            item->ProjectName = QString::fromLatin1(spec.Name);
            item->ProjectType = spec.Type;
            item->Source = QString::fromLatin1(spec.Source);
            item->Target = QString::fromLatin1(spec.Target);
            item->ProjectGroupID = spec.GroupID;
            item->Selected = spec.Checked;
            item->LastRun = TDateTime{spec.LastRun};
        }
    }

    // Grouping is set before Rebuild so the rebuilt rows follow it; with no groups the model stays
    // flat even when grouping is wanted.
    void Show(bool Grouped)
    {
        Model.SetGroupsWanted(Grouped);
        Model.Rebuild(false);
    }

    // Walks only project rows in display order, so group rows are never listed, and skips hidden
    // ones, giving the filter's visible set.
    QStringList VisibleNames() const
    {
        QStringList names;
        for (const QModelIndex& row : Model.ProjectRows()) {
            if (!Model.IsRowHidden(row)) {
                names << Model.ItemAt(row)->ProjectName;
            }
        }
        return names;
    }

    // Reads the display role of each child; a row without children gives an empty list.
    QStringList ChildNames(int GroupRow) const
    {
        QStringList names;
        const QModelIndex group = Model.index(GroupRow, 0);
        for (int r = 0; r < Model.rowCount(group); ++r) {
            names << Model.data(Model.index(r, 0, group)).toString();
        }
        return names;
    }

    // Declared before Model, so both lists are built before the model that points at them and
    // destroyed after it.
    TProjectList List;
    TProjectGroups Groups;
    TProjectTreeModel Model;
};

// SortValue 2 orders children by name ascending, as the expected child lists show.
TEST(ProjectTreeModelTest, GroupsAreRootRowsWithTheirProjectsAsChildren)
{
    ProjectTreeFixture tree;
    tree.List.ProjectSettings()->SortValue = 2;
    tree.Show(true);

    ASSERT_TRUE(tree.Model.DisplayWithGroups());
    ASSERT_EQ(tree.Model.rowCount(), 3);
    EXPECT_EQ(tree.Model.data(tree.Model.index(0, 0)).toString(), QStringLiteral("Alpha"));
    // IsGroupRole is what tells a group row from a project row.
    EXPECT_TRUE(tree.Model.data(tree.Model.index(0, 0), TProjectTreeModel::IsGroupRole).toBool());
    EXPECT_EQ(tree.ChildNames(0), (QStringList{"Sales Sync", "Stock View"}));
    EXPECT_EQ(tree.ChildNames(1), (QStringList{"Orders Data"}));
    EXPECT_EQ(tree.ChildNames(2), (QStringList{"Audit Compare", "Ledger Data"}));

    // Ledger Data is Gamma's second child once its children are sorted by name.
    const QModelIndex child = tree.Model.index(1, 0, tree.Model.index(2, 0));
    EXPECT_EQ(tree.Model.parent(child), tree.Model.index(2, 0));
    // IndexOfItem maps a project back to the same row that index() reaches from its group.
    EXPECT_EQ(tree.Model.IndexOfItem(tree.List.FindByName(QStringLiteral("Ledger Data"))), child);
    // GroupAt gives null for a project row.
    EXPECT_EQ(tree.Model.GroupAt(child), nullptr);
}

TEST(ProjectTreeModelTest, FlatDisplayListsEveryProjectAsARootRow)
{
    ProjectTreeFixture tree;
    tree.List.ProjectSettings()->SortValue = 2;
    tree.Show(false);

    EXPECT_FALSE(tree.Model.DisplayWithGroups());
    ASSERT_EQ(tree.Model.rowCount(), 5);
    EXPECT_EQ(tree.VisibleNames(),
              (QStringList{"Audit Compare", "Ledger Data", "Orders Data", "Sales Sync", "Stock View"}));
    for (const QModelIndex& row : tree.Model.ProjectRows()) {
        EXPECT_EQ(tree.Model.rowCount(row), 0);
        // Each flat row's item records its own row number in NodeIndex.
        EXPECT_EQ(tree.Model.ItemAt(row)->NodeIndex, row.row());
    }
}

TEST(ProjectTreeModelTest, GroupingWithoutGroupsFallsBackToTheFlatDisplay)
{
    ProjectTreeFixture tree;
    // Clearing the groups leaves projects whose group IDs match nothing, yet all five still show
    // at the root.
    tree.Groups.Clear();
    tree.Show(true);
    EXPECT_FALSE(tree.Model.DisplayWithGroups());
    EXPECT_EQ(tree.Model.rowCount(), 5);
}

// Expected orders for one SortValue: 0 puts the newest run first, 1 the oldest run first, 2 sorts
// names ascending, 3 names descending, and 7, outside these, gives the order of 0.
struct SortCase {
    int SortValue;
    QStringList Flat;
    QStringList LastGroup;   // the children of "Gamma"
};

class ProjectTreeSortTest : public ::testing::TestWithParam<SortCase> {};

TEST_P(ProjectTreeSortTest, OrdersRowsBySortValue)
{
    ProjectTreeFixture tree;
    tree.List.ProjectSettings()->SortValue = GetParam().SortValue;
    tree.Show(false);
    EXPECT_EQ(tree.VisibleNames(), GetParam().Flat);
    // The same sort applies inside groups; row 2 is Gamma, holding Audit Compare and Ledger Data.
    tree.Show(true);
    EXPECT_EQ(tree.ChildNames(2), GetParam().LastGroup);
}

INSTANTIATE_TEST_SUITE_P(
    SortValues, ProjectTreeSortTest,
    ::testing::Values(
        SortCase{0, {"Audit Compare", "Stock View", "Ledger Data", "Orders Data", "Sales Sync"},
                 {"Audit Compare", "Ledger Data"}},
        SortCase{1, {"Sales Sync", "Orders Data", "Ledger Data", "Stock View", "Audit Compare"},
                 {"Ledger Data", "Audit Compare"}},
        SortCase{2, {"Audit Compare", "Ledger Data", "Orders Data", "Sales Sync", "Stock View"},
                 {"Audit Compare", "Ledger Data"}},
        SortCase{3, {"Stock View", "Sales Sync", "Orders Data", "Ledger Data", "Audit Compare"},
                 {"Ledger Data", "Audit Compare"}},
        SortCase{7, {"Audit Compare", "Stock View", "Ledger Data", "Orders Data", "Sales Sync"},
                 {"Audit Compare", "Ledger Data"}}));

// The Hide flags hide schema compares, schema views and data compares; CheckedOnly keeps only rows
// whose Selected is set; Caption is the expected header text.
struct FilterCase {
    const char* Label;
    bool HideCompare;
    bool HideView;
    bool HideData;
    bool CheckedOnly;
    const char* Text;
    QStringList Visible;   // in name order
    const char* Caption;
};

class ProjectTreeFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(ProjectTreeFilterTest, HidesRowsAndCountsThemInTheHeader)
{
    const FilterCase& c = GetParam();
    // Each case runs in both flat and grouped display and must hide the same projects either way.
    for (const bool grouped : {false, true}) {
        SCOPED_TRACE(grouped ? "grouped" : "flat");
        ProjectTreeFixture tree;
        TProjectListSettings& settings = *tree.List.ProjectSettings();
        settings.SortValue = 2;
        settings.SetCompareFilter(c.HideCompare);
        settings.SetSchemaViewFilter(c.HideView);
        settings.SetDataFilter(c.HideData);
        settings.SetAllChecked(c.CheckedOnly);
        tree.Show(grouped);
        // The text filter is applied after the rebuild, without another one.
        tree.Model.SetTextFilter(QString::fromUtf8(c.Text));

        QStringList visible = tree.VisibleNames();
        // Sorted because grouped display order (Alpha, Beta, Gamma) is not name order.
        visible.sort();
        EXPECT_EQ(visible, c.Visible);
        EXPECT_EQ(tree.Model.HeaderCaption(), QString::fromUtf8(c.Caption));
        // Group rows stay visible even when every child is hidden, as in the case that hides all
        // projects.
        for (int g = 0; grouped && g < tree.Model.rowCount(); ++g) {
            EXPECT_FALSE(tree.Model.IsRowHidden(tree.Model.index(g, 0)));
        }
    }
}

// Text is matched without regard to case as a regular expression against name, source, target and
// run date; /s keeps only the source, /t only the target, and both together leave only the run
// date. An expression that does not parse, such as "sales(", hides nothing. A schema view has no
// target in the subject, so "/t prod" misses Stock View although its target is prod:stock. With
// nothing hidden the caption is "Project Details"; otherwise it counts shown rows against all
// five.
INSTANTIATE_TEST_SUITE_P(
    Settings, ProjectTreeFilterTest,
    ::testing::Values(
        FilterCase{"None", false, false, false, false, "",
                   {"Audit Compare", "Ledger Data", "Orders Data", "Sales Sync", "Stock View"}, "Project Details"},
        FilterCase{"NameOrConnection", false, false, false, false, "SALES",
                   {"Sales Sync"}, "Details  (1 shown out of 5)"},
        FilterCase{"SourcesOnly", false, false, false, false, "/s prod",
                   {"Orders Data", "Sales Sync", "Stock View"}, "Details  (3 shown out of 5)"},
        FilterCase{"SourceSwitchIgnoresNames", false, false, false, false, "audit/s",
                   {"Audit Compare"}, "Details  (1 shown out of 5)"},
        FilterCase{"TargetsOnlySkipsSchemaViews", false, false, false, false, "/t prod",
                   {"Audit Compare", "Ledger Data"}, "Details  (2 shown out of 5)"},
        FilterCase{"BothSwitchesLeaveTheRunDate", false, false, false, false, "/s /t prod",
                   {}, "Details  (0 shown out of 5)"},
        FilterCase{"RunDateMatches", false, false, false, false, "/s /t 2023/",
                   {"Audit Compare", "Ledger Data", "Orders Data", "Sales Sync", "Stock View"}, "Project Details"},
        FilterCase{"InvalidExpressionHidesNothing", false, false, false, false, "sales(",
                   {"Audit Compare", "Ledger Data", "Orders Data", "Sales Sync", "Stock View"}, "Project Details"},
        FilterCase{"SchemaComparesHidden", true, false, false, false, "",
                   {"Ledger Data", "Orders Data", "Stock View"}, "Details  (3 shown out of 5)"},
        FilterCase{"CheckedOnly", false, false, false, true, "",
                   {"Orders Data", "Sales Sync"}, "Details  (2 shown out of 5)"},
        FilterCase{"CheckedRowOfAHiddenTypeStaysHidden", false, false, true, true, "",
                   {"Sales Sync"}, "Details  (1 shown out of 5)"},
        FilterCase{"TypeAndText", false, true, true, false, "prod",
                   {"Audit Compare", "Sales Sync"}, "Details  (2 shown out of 5)"}),
    [](const ::testing::TestParamInfo<FilterCase>& Info) { return std::string(Info.param.Label); });

TEST(ProjectTreeModelTest, TextFilterSubjectFollowsTheSwitches)
{
    TProjectListItem item;
    item.ProjectName = QStringLiteral("Sales");
    item.Source = QStringLiteral("Prod:Sales");
    item.Target = QStringLiteral("Dev:Sales");
    item.LastRun = TDateTime{45000.5};   // 2023-03-15 12:00

    // Switches ignore case, may follow each other without a space, and are taken out of the
    // expression, which comes back lowercased and without spaces.
    const TProjectTextFilter both = ParseProjectTextFilter(QStringLiteral("X /S/t"));
    EXPECT_EQ(both.Expression, QStringLiteral("x"));
    EXPECT_TRUE(both.SourceOnly);
    EXPECT_TRUE(both.TargetOnly);

    // With both switches only the run date remains, possibly after spaces, hence the trim; it is
    // written with slashes and a # between hour and minute.
    const QString date = ProjectFilterSubject(item, both);
    EXPECT_TRUE(date.trimmed().startsWith(QStringLiteral("2023/"))) << date.toStdString();
    EXPECT_TRUE(date.endsWith(QStringLiteral("/15/12#00"))) << date.toStdString();
    // Without switches the subject is the lowercased name, source and target, each followed by a
    // space, then the run date.
    EXPECT_EQ(ProjectFilterSubject(item, ParseProjectTextFilter(QStringLiteral("x"))),
              QStringLiteral("sales prod:sales dev:sales ") + date.trimmed());
    // With /s only the lowercased source remains, between spaces, ahead of the run date.
    EXPECT_EQ(ProjectFilterSubject(item, ParseProjectTextFilter(QStringLiteral("/s"))),
              QStringLiteral(" prod:sales ") + date.trimmed());
}

TEST(ProjectTreeModelTest, RowsKeepTheirProjectsWhenTheListIsResorted)
{
    ProjectTreeFixture tree;
    tree.Show(false);
    TProjectListItem* ledger = tree.List.FindByName(QStringLiteral("Ledger Data"));
    const QModelIndex before = tree.Model.IndexOfItem(ledger);
    // Rows hold their project rather than a list position: after a descending name sort the old
    // index still yields Ledger Data, and setting its check state writes that project's Selected.
    tree.List.Sort(ssProjectName, false);
    EXPECT_EQ(tree.Model.ItemAt(before), ledger);

    EXPECT_TRUE(tree.Model.setData(before, Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(ledger->Selected);
}

struct TCaptionRowCase {
    int CaptionPixels;
    int RowHeight;
};

class ProjectTreeCaptionRowTest : public ::testing::TestWithParam<TCaptionRowCase> {};

// The rows grow in steps with the caption font; a font above the steps
// keeps the height the tree had.
TEST_P(ProjectTreeCaptionRowTest, RowsGrowInStepsWithTheCaptionFont)
{
    // The cases put 65 up to 11 pixels, 85 from 12 to 16, 120 for 17 and 18, and from 19 on the
    // second argument, 31 here, comes back.
    EXPECT_EQ(ProjectTreeDefaultRowHeight(GetParam().CaptionPixels, 31), GetParam().RowHeight);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ProjectTreeCaptionRowTest,
                         ::testing::Values(TCaptionRowCase{8, 65}, TCaptionRowCase{11, 65}, TCaptionRowCase{12, 85},
                                           TCaptionRowCase{16, 85}, TCaptionRowCase{17, 120},
                                           TCaptionRowCase{18, 120}, TCaptionRowCase{19, 31},
                                           TCaptionRowCase{40, 31}));

TEST(ProjectTreeModelTest, TheViewTakesNewRowHeightsForGroupAndProjectRows)
{
    ProjectTreeFixture tree;
    tree.Show(true);
    QTreeView view;
    // Without uniform heights the view asks each row for its size, so group and project rows may
    // differ.
    view.setUniformRowHeights(false);
    view.setModel(&tree.Model);
    view.expandAll();
    view.resize(400, 600);
    view.show();
    // Lets the shown view lay out its rows before their rectangles are read.
    QCoreApplication::processEvents();
    const QModelIndex group = tree.Model.index(0, 0);
    const QModelIndex project = tree.Model.index(0, 0, group);
    // Guards that the project rows are not already 85 high, so the later check shows a change.
    ASSERT_NE(view.visualRect(project).height(), 85);
    // The first argument sets group rows and the second project rows, as the checks below read
    // them.
    tree.Model.SetRowHeights(30, 85);
    QCoreApplication::processEvents();
    EXPECT_EQ(view.visualRect(group).height(), 30);
    EXPECT_EQ(view.visualRect(project).height(), 85);
    EXPECT_EQ(view.visualRect(tree.Model.index(1, 0, group)).height(), 85);
}

} // namespace

} // namespace project_tree_model_test

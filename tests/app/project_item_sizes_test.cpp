/*
 * Checks the size rules that lay out a project row and its surroundings. These cover the split of
 * a row's width into five zones, a row's height from its two statuses, and font size and top
 * offset from screen density. They also cover the shrinking of the last-run font, the history
 * panel's height, and where the header's separators, labels and buttons sit. Most rules are
 * checked through parameterised tables whose rounding cases are worked out beside them.
 */
#include "app/project_item_sizes.h"

#include "project/project_list_item.h"

#include <gtest/gtest.h>

namespace project_item_sizes_test {
namespace {

struct TZoneCase {
    int Width;
    int Project;
    int Action;
    int Detail;
};

class ProjectItemZoneTest : public ::testing::TestWithParam<TZoneCase> {};

// A quarter of what the button zones leave goes to the name (at most 300),
// a fifth to the last run, the rest to the details; halves round to even.
TEST_P(ProjectItemZoneTest, SplitsTheWidthIntoZones)
{
    const TProjItemSizes sizes = SetProjectItemSizes(GetParam().Width);
    EXPECT_EQ(sizes.FirstButtons, 70);
    EXPECT_EQ(sizes.ActionButtons, 85);
    EXPECT_EQ(sizes.Project, GetParam().Project);
    EXPECT_EQ(sizes.Action, GetParam().Action);
    EXPECT_EQ(sizes.Detail, GetParam().Detail);
    // Detail takes what rounding leaves, so the five zones must add back to the width exactly.
    EXPECT_EQ(sizes.FirstButtons + sizes.Project + sizes.Detail + sizes.Action + sizes.ActionButtons,
              GetParam().Width);
}

// At 1000 the zones share 845: 211.25 gives 211 for the name, a fifth gives 169, and 465 remains.
// At 2000 the name stops at 300 while the last run still takes a fifth of the full 1845, 369, so
// the cut goes to the details.
INSTANTIATE_TEST_SUITE_P(Widths, ProjectItemZoneTest,
                         ::testing::Values(TZoneCase{1000, 211, 169, 465},
                                           // 845 * 0.25 = 211.25; 157 * 0.25 = 39.25
                                           TZoneCase{312, 39, 31, 87},
                                           // 0.5 rests: 10 * 0.25 = 2.5 -> 2, 30 * 0.25 = 7.5 -> 8
                                           TZoneCase{165, 2, 2, 6}, TZoneCase{185, 8, 6, 16},
                                           // 22.5 -> 22 (even), 17.5 -> 18 (even)
                                           TZoneCase{245, 22, 18, 50},
                                           // the name zone stops at 300
                                           TZoneCase{1355, 300, 240, 660}, TZoneCase{2000, 300, 369, 1176}));

// Both statuses are set on the item; the row grows by 30 pixels when either one calls for the
// error line.
struct THeightCase {
    TItemStatus Status;
    TItemStatus DataStatus;
    int Height;
};

class ProjectItemHeightTest : public ::testing::TestWithParam<THeightCase> {};

TEST_P(ProjectItemHeightTest, GrowsForTheErrorLine)
{
    TProjectListItem item;
    item.ItemStatus = GetParam().Status;
    item.DataItemStatus = GetParam().DataStatus;
    EXPECT_EQ(CalcNodeHeight(&item), GetParam().Height);
}

// The two statuses differ: psDataCompareDone grows the row only as ItemStatus, psLoadDone only as
// DataItemStatus, and psNeedPass in both leaves it at 54.
INSTANTIATE_TEST_SUITE_P(
    Statuses, ProjectItemHeightTest,
    ::testing::Values(THeightCase{psNone, psNone, 54}, THeightCase{psLoadDone, psNone, 54},
                      THeightCase{psNeedPass, psNeedPass, 54}, THeightCase{psNone, psDataCompareDone, 54},
                      THeightCase{psLoadFailed, psNone, 84}, THeightCase{psCntFailed, psNone, 84},
                      THeightCase{psMsg, psNone, 84}, THeightCase{psDataCompareDone, psNone, 84},
                      THeightCase{psNone, psLoadDone, 84}, THeightCase{psNone, psInternalFail, 84},
                      THeightCase{psNone, psMissing, 84}));

// A null item stands for a group row.
TEST(ProjectItemHeightTest, AGroupRowIsAsHighAsTheGroupPanel)
{
    EXPECT_EQ(CalcNodeHeight(nullptr), ProjectGroupRowHeight);
}

struct TDpiCase {
    int Dpi;
    int Points;
    int Top;
};

class ProjectItemFontTest : public ::testing::TestWithParam<TDpiCase> {};

TEST_P(ProjectItemFontTest, TakesThePointSizeOfTheScreensDensity)
{
    const TProjectItemFontLayout layout = ConfigPageSize(GetParam().Dpi);
    EXPECT_EQ(layout.PointSize, GetParam().Points);
    EXPECT_EQ(layout.ProjectTop, GetParam().Top);
}

// Below 120 the size is 11 points and exactly 120 gives 9. Above 120 the size is 8, and the
// project text moves down from 3 to 5 pixels.
INSTANTIATE_TEST_SUITE_P(Densities, ProjectItemFontTest,
                         ::testing::Values(TDpiCase{96, 11, 3}, TDpiCase{119, 11, 3}, TDpiCase{120, 9, 3},
                                           TDpiCase{121, 8, 5}, TDpiCase{144, 8, 5}));

struct TFitCase {
    int LabelHeight;
    int FitsFrom;   // the largest pixel height whose text fits
    int Pixels;
};

class ProjectItemLastRunFontTest : public ::testing::TestWithParam<TFitCase> {};

// The font shrinks a pixel at a time until the text fits, never below 10.
TEST_P(ProjectItemLastRunFontTest, ShrinksUntilTheTextFits)
{
    const int fitsFrom = GetParam().FitsFrom;
    // The text is exactly the allowed 100 pixels at FitsFrom and below, and one pixel too wide
    // above it, so a width equal to the room counts as fitting.
    const auto widthAt = [fitsFrom](int Pixels) { return Pixels <= fitsFrom ? 100 : 101; };
    EXPECT_EQ(FitLastRunFontPixels(100, GetParam().LabelHeight, widthAt), GetParam().Pixels);
}

// The search starts at 13, or at the label height if that is smaller. It stops at the first size
// that fits and never goes under 10, even for an 8-pixel label or text fitting only at 3.
INSTANTIATE_TEST_SUITE_P(Texts, ProjectItemLastRunFontTest,
                         ::testing::Values(TFitCase{16, 20, 13}, TFitCase{12, 20, 12}, TFitCase{16, 11, 11},
                                           TFitCase{16, 10, 10}, TFitCase{16, 3, 10}, TFitCase{8, 20, 10}));


struct THistoryHeightCase {
    int ClientHeight;
    int Height;
};

class ProjectHistoryHeightTest : public ::testing::TestWithParam<THistoryHeightCase> {};

// Seven tenths of the window, halves to even, never below 300.
TEST_P(ProjectHistoryHeightTest, TakesSevenTenthsOfTheWindow)
{
    EXPECT_EQ(ProjectHistoryPanelHeight(GetParam().ClientHeight), GetParam().Height);
}

// 400 gives 280, raised to the floor of 300, as is an empty window.
INSTANTIATE_TEST_SUITE_P(Heights, ProjectHistoryHeightTest,
                         ::testing::Values(THistoryHeightCase{1000, 700}, THistoryHeightCase{600, 420},
                                           // 0.7 * 435 = 304.5 -> 304, 0.7 * 445 = 311.5 -> 312
                                           THistoryHeightCase{435, 304}, THistoryHeightCase{445, 312},
                                           THistoryHeightCase{400, 300}, THistoryHeightCase{0, 300}));

// The header stands over the zones of a 1000 pixel row: separators between
// the zones, labels in the middle of the name and detail zones, and the
// buttons 4 pixels left of the row's images.
TEST(ProjectHeaderPlacementTest, FollowsTheZonesOfTheRow)
{
    // Zones of 70, 211, 465, 169 and 85 put separators at 70, 70 + 211 = 281 and 281 + 465 = 746,
    // where the last-run zone starts.
    const TProjItemSizes sizes = SetProjectItemSizes(1000);
    const int actionLefts[3] = {917, 937, 957};
    const TProjectHeaderPlacement placement = ProjectHeaderPlacement(sizes, actionLefts);
    EXPECT_EQ(placement.Separators[0], 70);
    EXPECT_EQ(placement.Separators[1], 281);
    EXPECT_EQ(placement.Separators[2], 746);
    // Centres drop the half: 70 + 211 / 2 = 175 and 281 + 465 / 2 = 513.
    EXPECT_EQ(placement.ProjectCentre, 175);
    EXPECT_EQ(placement.DetailCentre, 513);
    EXPECT_EQ(placement.ButtonLefts[0], 913);
    EXPECT_EQ(placement.ButtonLefts[1], 933);
    EXPECT_EQ(placement.ButtonLefts[2], 953);
}

} // namespace
} // namespace project_item_sizes_test

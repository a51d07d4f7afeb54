#include "ui/project/edit_project_layout.h"

#include <gtest/gtest.h>

namespace edit_project_layout_test {

// --- The project panel in the editor ------------------------------------------

struct TPanelCase {
    int BaseWidth;
    int BaseHeight;
    QRect Panel;
};

class EditProjectPanelRectTest : public ::testing::TestWithParam<TPanelCase> {};

TEST_P(EditProjectPanelRectTest, SizesAndCentresTheProjectPanel)
{
    EXPECT_EQ(EditProjectPanelRect(GetParam().BaseWidth, GetParam().BaseHeight), GetParam().Panel);
}

INSTANTIATE_TEST_SUITE_P(
    BaseWidths, EditProjectPanelRectTest,
    ::testing::Values(
        // Below 1000 the panel narrows less than the base: (120 / 900 + 1) * 780.
        TPanelCase{900, 700, QRect(8, 17, 884, 665)},
        TPanelCase{1500, 1000, QRect(37, 5, 1425, 990)},
        TPanelCase{1720, 999, QRect(43, 25, 1634, 949)},
        TPanelCase{1800, 1200, QRect(90, 105, 1620, 990)},
        TPanelCase{1920, 1080, QRect(96, 45, 1728, 990)},
        TPanelCase{1921, 1080, QRect(144, 45, 1633, 990)},
        TPanelCase{2000, 1100, QRect(150, 55, 1700, 990)}));

// --- The header -----------------------------------------------------------------

struct THeaderCase {
    const char* Name;
    int HeaderWidth;
    int NameWidth;
    int TypeWidth;
    int GroupWidth;
    bool NameLabel;
    bool TypeLabel;
    bool GroupLabel;
};

class EditHeaderLayoutTest : public ::testing::TestWithParam<THeaderCase> {};

TEST_P(EditHeaderLayoutTest, ShrinksTheFieldsAndHidesLabelsAsTheHeaderNarrows)
{
    const TEditHeaderLabels labels{50, 45, 50};
    const TEditHeaderLayout layout = EditHeaderLayout(GetParam().HeaderWidth, labels);
    EXPECT_EQ(layout.NameWidth, GetParam().NameWidth);
    EXPECT_EQ(layout.TypeWidth, GetParam().TypeWidth);
    EXPECT_EQ(layout.GroupWidth, GetParam().GroupWidth);
    EXPECT_EQ(layout.SoundWidth, GetParam().GroupWidth);
    EXPECT_EQ(layout.NameLabel, GetParam().NameLabel);
    EXPECT_EQ(layout.TypeLabel, GetParam().TypeLabel);
    EXPECT_EQ(layout.GroupLabel, GetParam().GroupLabel);
}

INSTANTIATE_TEST_SUITE_P(
    Widths, EditHeaderLayoutTest,
    ::testing::Values(
        // Fields 690 and the name label 50 are 740; with the type and group
        // labels and 68 they need more than 903.
        THeaderCase{"all_labels", 904, 240, 230, 220, true, true, true},
        THeaderCase{"type_label_goes", 903, 240, 230, 220, true, false, true},
        THeaderCase{"group_labels_go", 858, 240, 230, 220, true, false, false},
        THeaderCase{"name_label_goes", 808, 240, 230, 220, false, false, false},
        // 738 does not fit 700: two steps of 10 bring the fields to 630.
        THeaderCase{"fields_shrink", 700, 220, 210, 200, false, false, false},
        THeaderCase{"one_step", 720, 230, 220, 210, false, false, false},
        THeaderCase{"shrinking_stops", 100, 80, 70, 60, false, false, false}),
    [](const ::testing::TestParamInfo<THeaderCase>& Info) { return Info.param.Name; });

// --- The connection page ----------------------------------------------------------

struct TPageCase {
    const char* Name;
    TEditConnectPageInput Page;
    TEditConnectPageLayout Expected;
};

class EditConnectPageLayoutTest : public ::testing::TestWithParam<TPageCase> {};

TEST_P(EditConnectPageLayoutTest, PlacesThePanelsAndTheDataCompareLine)
{
    const TEditConnectPageLayout layout = EditConnectPageLayout(GetParam().Page);
    const TEditConnectPageLayout& expected = GetParam().Expected;
    EXPECT_EQ(layout.Top, expected.Top);
    EXPECT_EQ(layout.PanelWidth, expected.PanelWidth);
    EXPECT_EQ(layout.PanelHeight, expected.PanelHeight);
    EXPECT_EQ(layout.Gap, expected.Gap);
    EXPECT_EQ(layout.ShowDCInfo, expected.ShowDCInfo);
    if (expected.ShowDCInfo) {
        EXPECT_EQ(layout.DCInfoTop, expected.DCInfoTop);
        EXPECT_EQ(layout.DCInfoWidth, expected.DCInfoWidth);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pages, EditConnectPageLayoutTest,
    ::testing::Values(
        // A quarter of the room under the panels goes above them.
        TPageCase{"wide", {1400, 800, 300, 30, 400, 275, true}, {118, 630, 300, 40, true, 458, 500}},
        // The frame's minimum width wins; between 788 and 824 the gap is half the rest of 784.
        TPageCase{"between", {800, 400, 300, 30, 400, 275, true}, {18, 400, 300, 8, false, 0, 0}},
        TPageCase{"gap_at_824", {824, 800, 300, 30, 400, 275, false}, {118, 400, 300, 40, false, 0, 0}},
        TPageCase{"gap_below_788", {787, 800, 300, 30, 400, 275, false}, {118, 400, 300, 4, false, 0, 0}},
        // Too low: the panels start at 3 and are cut above the button row.
        TPageCase{"too_low", {700, 300, 300, 30, 400, 275, true}, {3, 400, 267, 4, false, 0, 0}},
        // The frame's minimum height wins over the panel's own.
        TPageCase{"frame_taller", {1400, 800, 250, 30, 400, 290, false}, {130, 630, 290, 40, false, 0, 0}},
        TPageCase{"narrow_line", {480, 900, 300, 30, 200, 275, true}, {143, 216, 300, 4, true, 483, 460}}),
    [](const ::testing::TestParamInfo<TPageCase>& Info) { return Info.param.Name; });

}  // namespace edit_project_layout_test

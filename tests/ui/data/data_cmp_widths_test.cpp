/*
 * Tests for the pure width helpers of the comparison grid. ParseDataCmpColSizes reads a list of
 * widths that each end in a comma, stopping at the first item that is not a non-negative number
 * followed by its comma; FormatDataCmpColSizes writes the same form back. PlanDataCmpWidths turns
 * hidden flags, caption widths, stored widths, the client and scroll bar widths, the layout and
 * the auto-fit flag into per-column widths, and reports whether the columns should resize
 * automatically.
 */
#include "ui/data/data_cmp_widths.h"

#include <gtest/gtest.h>

namespace data_cmp_widths_test {

struct ColSizesCase {
    QString Text;
    std::vector<int> Widths;
};

class ParseColSizesTest : public ::testing::TestWithParam<ColSizesCase> {};

TEST_P(ParseColSizesTest, ReadsNumbersUpToTheFirstOtherItem)
{
    EXPECT_EQ(ParseDataCmpColSizes(GetParam().Text), GetParam().Widths);
}

// Spaces inside and around a number are dropped (" 3 7" reads as 37); a bad, negative or
// overflowing item stops the list; so does a last item without its comma, which is why "35,60"
// gives only 35.
INSTANTIATE_TEST_SUITE_P(Texts, ParseColSizesTest, ::testing::Values(
    ColSizesCase{"35,37,60,120,", {35, 37, 60, 120}},
    ColSizesCase{" 35 , 3 7,60,", {35, 37, 60}},
    ColSizesCase{"35,x,60,", {35}},
    ColSizesCase{"35,-4,60,", {35}},
    ColSizesCase{"35,99999999999,", {35}},
    ColSizesCase{"35,60", {35}},
    ColSizesCase{"", {}}));

TEST(FormatColSizesTest, WritesEachWidthWithItsComma)
{
    EXPECT_EQ(FormatDataCmpColSizes({35, 37, 60, 0}), QStringLiteral("35,37,60,0,"));
    EXPECT_EQ(ParseDataCmpColSizes(FormatDataCmpColSizes({1, 2, 3})), (std::vector<int>{1, 2, 3}));
}

// Five data columns after the view's own; Status hidden in one case.
struct PlanCase {
    // Name is the suffix of the instantiated test.
    const char* Name;
    bool SideBySide;
    std::vector<bool> Hidden;
    std::vector<int> Stored;
    int ClientWidth;
    bool AutoFit;
    std::vector<int> Widths;
    // AutoResize is true in the cases where the planned widths fill the client width, and false
    // where a floor or an auto-fit width pushes the sum past it.
    bool AutoResize;
};

class PlanWidthsTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PlanWidthsTest, GivesTheWidthsOfTheLayout)
{
    const PlanCase& c = GetParam();
    TDataCmpWidthInput input;
    input.Hidden = c.Hidden;
    // Every caption needs 40 pixels except the last, which needs 200, so only the last caption can
    // exceed a share when auto fit is on.
    input.CaptionWidths.assign(c.Hidden.size(), 40);
    input.CaptionWidths.back() = 200;
    input.Stored = c.Stored;
    input.ClientWidth = c.ClientWidth;
    input.ScrollBarWidth = 16;
    input.SideBySide = c.SideBySide;
    input.AutoFit = c.AutoFit;
    const TDataCmpWidthPlan plan = PlanDataCmpWidths(input);
    EXPECT_EQ(plan.Widths, c.Widths);
    EXPECT_EQ(plan.AutoResize, c.AutoResize);
}

// Standard layout: three view columns (35, 37, 60, which sum to 132) plus five data columns, none
// of them hidden.
const std::vector<bool> StandardShown(8, false);
// Side by side: two view columns (35 and 60, which sum to 95) plus data columns, where the target
// column at index 5 is hidden.
const std::vector<bool> SideBySideShown{false, false, false, false, false, true, false};

INSTANTIATE_TEST_SUITE_P(Layouts, PlanWidthsTest, ::testing::Values(
    // (1000 - 132 - 16) / 5 = 170.
    PlanCase{"StandardShares", false, StandardShown, {}, 1000, false, {35, 37, 60, 170, 170, 170, 170, 170}, true},
    PlanCase{"StoredOfMatchingCount", false, StandardShown, {1, 2, 3, 4, 5, 6, 7, 8}, 1000, false,
             {1, 2, 3, 4, 5, 6, 7, 8}, false},
    PlanCase{"StoredOfOtherCountIgnored", false, StandardShown, {50, 50, 50}, 1000, false,
             {35, 37, 60, 170, 170, 170, 170, 170}, true},
    // (400 - 132 - 16) / 5 = 50, below 76.
    PlanCase{"NarrowShareBecomes75", false, StandardShown, {}, 400, false, {35, 37, 60, 75, 75, 75, 75, 75}, false},
    // The hidden Status column leaves its place to the data columns:
    // (1000 - 72 - 16) / 5 = 182.
    PlanCase{"HiddenColumnsTakeNoShare", false, {false, false, true, false, false, false, false, false}, {}, 1000,
             false, {35, 37, 60, 182, 182, 182, 182, 182}, true},
    // (1000 - 95 - 16) / 4 = 222; the hidden target column keeps its width.
    PlanCase{"SideBySideShares", true, SideBySideShown, {}, 1000, false, {35, 60, 222, 222, 222, -1, 222}, true},
    // The last caption needs 224 pixels: the sum passes the client width.
    PlanCase{"AutoFitWidensToTheCaption", false, StandardShown, {}, 1000, true,
             {35, 37, 60, 170, 170, 170, 170, 224}, false},
    PlanCase{"AutoFitKeepsTheShareWhenWider", false, StandardShown, {}, 1400, true,
             {35, 37, 60, 250, 250, 250, 250, 250}, true}),
    [](const ::testing::TestParamInfo<PlanCase>& Info) { return std::string(Info.param.Name); });

} // namespace data_cmp_widths_test

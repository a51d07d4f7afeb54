/*
 * Tests the pure rules that store and restore the comparison grid's layout as text, and that fit
 * the layout to the grid. These cover column widths, column order, alignment letters and tab
 * order, each read back from text and written out again. They also spread widths evenly or stretch
 * them to the grid width, and give the results panel and split heights. Each rule is checked
 * against tables of inputs and expected outputs, mostly for seven columns, plus round trips and
 * sum checks.
 */
#include "ui/schema/compare_layout_rules.h"

#include <gtest/gtest.h>

#include <numeric>

namespace compare_layout_rules_test {

struct WidthsTextCase {
    const char* Text;
    std::vector<int> Widths;
};

class ParseCompareWidthsTest : public ::testing::TestWithParam<WidthsTextCase> {};

TEST_P(ParseCompareWidthsTest, GivesOneWidthPerColumn)
{
    // Seven columns: the trailing comma is optional, fields that are not numbers or are empty read
    // as 10, negatives stay, missing fields give 0 and extra ones are dropped.
    EXPECT_EQ(ParseCompareWidths(GetParam().Text, 7), GetParam().Widths);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseCompareWidthsTest,
    ::testing::Values(WidthsTextCase{"40,147,293,40,40,147,293,", {40, 147, 293, 40, 40, 147, 293}},
                      WidthsTextCase{"40,147,293", {40, 147, 293, 0, 0, 0, 0}},
                      WidthsTextCase{"", {0, 0, 0, 0, 0, 0, 0}},
                      WidthsTextCase{"40,wide,,-5,", {40, 10, 10, -5, 0, 0, 0}},
                      WidthsTextCase{"1,2,3,4,5,6,7,8,9,", {1, 2, 3, 4, 5, 6, 7}},
                      WidthsTextCase{"\xff\xfe,,,,,,,", {10, 10, 10, 10, 10, 10, 10}}));

TEST(CompareWidthsTextTest, EndsEachWidthWithAComma)
{
    const std::vector<int> widths = {40, 147, 293, 40, 40, 147, 293};
    EXPECT_EQ(CompareWidthsText(widths), QByteArray("40,147,293,40,40,147,293,"));
    // Writing and reading back gives the same widths.
    EXPECT_EQ(ParseCompareWidths(CompareWidthsText(widths), 7), widths);
}

struct WidthsFitCase {
    std::vector<int> Widths;
    int ClientWidth;
    bool Fits;
};

class CompareWidthsFitTest : public ::testing::TestWithParam<WidthsFitCase> {};

TEST_P(CompareWidthsFitTest, FitsOnlyWhenTheWidthsAddUpExactly)
{
    // 40+147+293+40+40+147+293 is 1000, so only 1000 fits; widths all 0 do not fit a width of 0,
    // while -10 and 10 do.
    EXPECT_EQ(CompareWidthsFit(GetParam().Widths, GetParam().ClientWidth), GetParam().Fits);
}

INSTANTIATE_TEST_SUITE_P(Widths, CompareWidthsFitTest,
                         ::testing::Values(WidthsFitCase{{40, 147, 293, 40, 40, 147, 293}, 1000, true},
                                           WidthsFitCase{{40, 147, 293, 40, 40, 147, 293}, 1001, false},
                                           WidthsFitCase{{40, 147, 293, 40, 40, 147, 293}, 999, false},
                                           WidthsFitCase{{0, 0, 0, 0, 0, 0, 0}, 0, false},
                                           WidthsFitCase{{-10, 10, 0, 0, 0, 0, 0}, 0, true}));

struct OrderCase {
    const char* Text;
    std::optional<std::vector<int>> Positions;
};

class ParseCompareOrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(ParseCompareOrderTest, PlacesEveryColumnOnce)
{
    // The digit at index i is where column i goes. A letter keeps index order at that place, a
    // wrong length gives nullopt, and a repeated or out-of-range digit falls back to index order.
    EXPECT_EQ(ParseCompareOrder(GetParam().Text, 7), GetParam().Positions);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseCompareOrderTest,
    ::testing::Values(OrderCase{"0123465", std::vector<int>{0, 1, 2, 3, 4, 6, 5}},
                      OrderCase{"6543210", std::vector<int>{6, 5, 4, 3, 2, 1, 0}},
                      // A letter keeps its column's index.
                      OrderCase{"x1234y6", std::vector<int>{0, 1, 2, 3, 4, 5, 6}},
                      OrderCase{"1x23456", std::vector<int>{0, 1, 2, 3, 4, 5, 6}},
                      OrderCase{"10x3456", std::vector<int>{1, 0, 2, 3, 4, 5, 6}},
                      // Not one character per column: the order stays as it is.
                      OrderCase{"012345", std::nullopt}, OrderCase{"01234567", std::nullopt},
                      OrderCase{"", std::nullopt},
                      // A place named twice or beyond the columns: index order.
                      OrderCase{"0000000", std::vector<int>{0, 1, 2, 3, 4, 5, 6}},
                      OrderCase{"0123459", std::vector<int>{0, 1, 2, 3, 4, 5, 6}}));

TEST(CompareOrderTextTest, WritesOneDigitPerColumn)
{
    EXPECT_EQ(CompareOrderText({0, 1, 2, 3, 4, 6, 5}), QByteArray("0123465"));
}

TEST(CompareAlignTest, ReadsAndWritesTheLetters)
{
    // Vertical flags are ignored when writing; a letter other than L, R or C and an index outside
    // the text give nullopt.
    EXPECT_EQ(CompareAlignText({Qt::AlignLeft, Qt::AlignRight | Qt::AlignVCenter, Qt::AlignHCenter}),
              QByteArray("LRC"));
    const QByteArray text = "LRCx";
    EXPECT_EQ(CompareColumnAlign(text, 0), Qt::Alignment(Qt::AlignLeft));
    EXPECT_EQ(CompareColumnAlign(text, 1), Qt::Alignment(Qt::AlignRight));
    EXPECT_EQ(CompareColumnAlign(text, 2), Qt::Alignment(Qt::AlignHCenter));
    EXPECT_EQ(CompareColumnAlign(text, 3), std::nullopt);
    EXPECT_EQ(CompareColumnAlign(text, 4), std::nullopt);
    EXPECT_EQ(CompareColumnAlign(text, -1), std::nullopt);
}

TEST(CompareAlignTest, CyclesLeftCentredRight)
{
    Qt::Alignment alignment = Qt::AlignLeft;
    std::vector<Qt::Alignment> seen;
    for (int i = 0; i < 4; ++i) {
        // Starting from left, four steps give centre, right, left, centre.
        alignment = NextCompareAlign(alignment);
        seen.push_back(alignment);
    }
    EXPECT_EQ(CompareAlignText(seen), QByteArray("CRLC"));
}

struct EvenCase {
    int ClientWidth;
    int TypeWidth;
    std::vector<int> Widths;
};

class EvenCompareColumnWidthsTest : public ::testing::TestWithParam<EvenCase> {};

TEST_P(EvenCompareColumnWidthsTest, SpreadsTheColumns)
{
    // In every case the Type column and columns 3 and 4 get 40 each up to 1024 pixels; at 1200 the
    // Type column takes the remembered 140, and the last name column takes what rounding leaves,
    // 320, so the sum is 1200.
    EXPECT_EQ(EvenCompareColumnWidths(GetParam().ClientWidth, GetParam().TypeWidth), GetParam().Widths);
}

INSTANTIATE_TEST_SUITE_P(
    Widths, EvenCompareColumnWidthsTest,
    ::testing::Values(
        // A 274, B 147, then 19 added to each name column.
        EvenCase{1000, 140, {40, 147, 293, 40, 40, 147, 293}},
        // 1024 still takes 40 for the Type column; wider takes the remembered width.
        EvenCase{1024, 140, {40, 151, 301, 40, 40, 151, 301}},
        EvenCase{1200, 140, {140, 169, 322, 40, 40, 169, 320}},
        // 0.15 x 270 is 40.5, which goes to the even 40; the excess 62 takes 15 off each text
        // column and the last 2 off the last name column.
        EvenCase{290, 140, {40, 25, 61, 40, 40, 25, 59}},
        // An odd remainder: 19 to each name column and the last pixel to the last one.
        EvenCase{777, 140, {40, 114, 214, 40, 40, 114, 215}},
        // The Type width runs over: a quarter of the excess comes off each text column.
        EvenCase{1100, 400, {400, 85, 225, 40, 40, 85, 225}}));

TEST(EvenCompareColumnWidthsTest, SpreadColumnsFillTheGridExactly)
{
    // Whatever the width, the seven widths add up to it exactly, which is what lets
    // CompareWidthsFit accept them later.
    for (int width : {500, 777, 1000, 1023, 1366, 1920}) {
        const std::vector<int> widths = EvenCompareColumnWidths(width, 140);
        const int total = std::accumulate(widths.begin(), widths.end(), 0);
        EXPECT_EQ(total, width);
    }
}

struct HeightCase {
    int TopHeight;
    int ClientHeight;
    int Height;
};

class CompareResultsPanelHeightTest : public ::testing::TestWithParam<HeightCase> {};

TEST_P(CompareResultsPanelHeightTest, UsesTheStoredHeightFromFiftyPixels)
{
    // From 50 pixels the stored height is used; below that, or -1, it is 70 % of the client height
    // rounded, so 700 gives 490 and 605 gives 424 for 423.5.
    EXPECT_EQ(CompareResultsPanelHeight(GetParam().TopHeight, GetParam().ClientHeight), GetParam().Height);
}

INSTANTIATE_TEST_SUITE_P(Heights, CompareResultsPanelHeightTest,
                         ::testing::Values(HeightCase{40, 700, 490}, HeightCase{49, 700, 490},
                                           HeightCase{50, 700, 50}, HeightCase{-1, 605, 424},
                                           HeightCase{600, 700, 600}));

TEST(CompareSplitHeightUsableTest, TakesHeightsAboveThirtyAndUnderThreeQuarters)
{
    // Usable means above 30 and below three quarters of the client height, which for 800 is 600,
    // itself excluded.
    EXPECT_FALSE(CompareSplitHeightUsable(30, 800));
    EXPECT_TRUE(CompareSplitHeightUsable(31, 800));
    EXPECT_TRUE(CompareSplitHeightUsable(599, 800));
    EXPECT_FALSE(CompareSplitHeightUsable(600, 800));
}

struct GridHeightCase {
    int Available;
    TCompareSplitMemory Memory;
    int Height;
};

class CompareGridHeightTest : public ::testing::TestWithParam<GridHeightCase> {};

TEST_P(CompareGridHeightTest, FitsTheGridIntoTheSharedHeight)
{
    // Stored 550 of 600 leaves 50 below, under 51, so 80 % gives 480; 549 leaves 51 and stays.
    // Later fits scale by the last ratio: 450 of 600 is 0.75, and 0.75 × 800 is 600; 150 of 600
    // times 400 is 100; 60 of 600 times 400 is 40, under 51, so 80 % of 400, 320.
    EXPECT_EQ(CompareGridHeight(GetParam().Available, GetParam().Memory), GetParam().Height);
}

INSTANTIATE_TEST_SUITE_P(
    Fits, CompareGridHeightTest,
    ::testing::Values(
        // First fit: the stored height, unless fewer than 51 pixels stay below.
        GridHeightCase{600, {300, 0, 0}, 300}, GridHeightCase{600, {550, 0, 0}, 480},
        GridHeightCase{600, {549, 0, 0}, 549}, GridHeightCase{600, {560, 0, 0}, 480},
        // No stored height: one half.
        GridHeightCase{600, {0, 0, 0}, 300},
        // Later fits keep the ratio of the last fit.
        GridHeightCase{800, {300, 600, 450}, 600}, GridHeightCase{400, {300, 600, 150}, 100},
        // A grid under 51 pixels takes 80 %.
        GridHeightCase{400, {300, 600, 60}, 320}, GridHeightCase{0, {0, 0, 0}, 0}));

struct SpringCase {
    std::vector<int> Widths;
    int ClientWidth;
    std::vector<int> Sprung;
};

class SpringCompareColumnsTest : public ::testing::TestWithParam<SpringCase> {};

TEST_P(SpringCompareColumnsTest, GivesTheDifferenceToTheTextColumns)
{
    // The widths add up to 720. At 840 the extra 120 goes 20, 40, 20, 40 to the text columns,
    // 1:2:1:2, and at 600 the same comes off. Text columns of width 0 share the 80 extra evenly,
    // 20 each.
    EXPECT_EQ(SpringCompareColumns(GetParam().Widths, GetParam().ClientWidth), GetParam().Sprung);
}

INSTANTIATE_TEST_SUITE_P(
    Widths, SpringCompareColumnsTest,
    ::testing::Values(SpringCase{{40, 100, 200, 40, 40, 100, 200}, 720, {40, 100, 200, 40, 40, 100, 200}},
                      // 120 more: in proportion 1:2:1:2, the rest to the last.
                      SpringCase{{40, 100, 200, 40, 40, 100, 200}, 840, {40, 120, 240, 40, 40, 120, 240}},
                      SpringCase{{40, 100, 200, 40, 40, 100, 200}, 600, {40, 80, 160, 40, 40, 80, 160}},
                      SpringCase{{40, 0, 0, 40, 40, 0, 0}, 200, {40, 20, 20, 40, 40, 20, 20}},
                      // Never below nothing, however small the grid.
                      SpringCase{{40, 100, 200, 40, 40, 100, 200}, 0, {40, 0, 0, 40, 40, 0, 0}},
                      // Fewer widths than columns: left alone.
                      SpringCase{{40, 100}, 500, {40, 100}}));

TEST(CompareTabsOrderTest, PlacesEachTabWhereItsDigitSays)
{
    // Tab 0 at position 2, tab 1 at 0, tab 2 at 1.
    EXPECT_EQ(CompareTabsByPosition(QStringLiteral("201"), 3), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(CompareTabsOrderText({2, 0, 1}), QStringLiteral("201"));
    // Positions without a digit keep their own tab.
    EXPECT_EQ(CompareTabsByPosition(QStringLiteral("10"), 4), (std::vector<int>{1, 0, 2, 3}));
    EXPECT_EQ(CompareTabsByPosition(QString(), 3), (std::vector<int>{0, 1, 2}));
    // A damaged text still gives one tab per position.
    EXPECT_EQ(CompareTabsByPosition(QStringLiteral("x0"), 2), (std::vector<int>{1, 1}));
}

} // namespace compare_layout_rules_test

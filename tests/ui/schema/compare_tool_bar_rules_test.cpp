/*
 * Tests the rules that size the comparison tool bar. From whether the Alerts and Log buttons are
 * shown and the available width, CompareToolWidthClass gives a class number and
 * CompareToolBarNarrow gives a narrow flag; CompareToolModes turns those two values into a
 * large-or-compact choice for each button. The width suites fix each border by testing the widths
 * on either side of it. The image test reads the buttons' pictures from the 24- and 16-pixel lists
 * of ImgMgr.
 */
#include "ui/schema/compare_tool_bar_rules.h"

#include "ui/controls/image_list.h"
#include "ui/controls/img_mgr.h"

#include <QImage>

#include <vector>

#include <gtest/gtest.h>

namespace compare_tool_bar_rules_test {

struct WidthCase {
    bool Alerts;
    bool Log;
    int Width;
    // WidthClass and Narrow are both expected from the same three inputs.
    int WidthClass;
    bool Narrow;
};

class CompareToolWidthTest : public ::testing::TestWithParam<WidthCase> {};

TEST_P(CompareToolWidthTest, GivesTheClassAndTheNarrowState)
{
    const WidthCase& c = GetParam();
    EXPECT_EQ(CompareToolWidthClass(c.Alerts, c.Log, c.Width), c.WidthClass);
    EXPECT_EQ(CompareToolBarNarrow(c.Alerts, c.Log, c.Width), c.Narrow);
}

// With both buttons shown, 879 is class 7, 880 to 975 class 3, 976 to 979 class 2, 980 to 999
// class 1, and 1000 and up class 0. The bar stays narrow through 1057 and stops being narrow at
// 1058, well after class 0 begins.
INSTANTIATE_TEST_SUITE_P(
    AlertsAndLog, CompareToolWidthTest,
    ::testing::Values(WidthCase{true, true, 879, 7, true}, WidthCase{true, true, 880, 3, true},
                      WidthCase{true, true, 975, 3, true}, WidthCase{true, true, 976, 2, true},
                      WidthCase{true, true, 978, 2, true}, WidthCase{true, true, 979, 2, true},
                      WidthCase{true, true, 980, 1, true}, WidthCase{true, true, 999, 1, true},
                      WidthCase{true, true, 1000, 0, true}, WidthCase{true, true, 1057, 0, true},
                      WidthCase{true, true, 1058, 0, false}));

// The cases switch between Alerts only and Log only, so the same borders are expected for either:
// 909 is class 6, 910 to 959 class 4, and 960 and up class 0; narrow ends at 1038.
INSTANTIATE_TEST_SUITE_P(
    OneOfThem, CompareToolWidthTest,
    ::testing::Values(WidthCase{true, false, 909, 6, true}, WidthCase{false, true, 910, 4, true},
                      WidthCase{true, false, 959, 4, true}, WidthCase{false, true, 960, 0, true},
                      WidthCase{true, false, 1037, 0, true}, WidthCase{false, true, 1038, 0, false}));

// With neither button shown, every width up to 885, including 0 and -5, is class 6, and 886 and up
// is class 0; narrow ends at 1008.
INSTANTIATE_TEST_SUITE_P(
    Neither, CompareToolWidthTest,
    ::testing::Values(WidthCase{false, false, 0, 6, true}, WidthCase{false, false, 885, 6, true},
                      WidthCase{false, false, 886, 0, true}, WidthCase{false, false, 1007, 0, true},
                      WidthCase{false, false, 1008, 0, false}, WidthCase{false, false, -5, 6, true}));

struct ModesCase {
    bool Narrow;
    int WidthClass;
    TCompareToolModes Modes;
};

class CompareToolModesTest : public ::testing::TestWithParam<ModesCase> {};

TEST_P(CompareToolModesTest, ChoosesLargeOrCompactPerButton)
{
    // When not narrow, every button is large. When narrow, Depend and Allow Drop are compact in
    // every tested class. Classes 1 to 3 each make one more of Log, Alerts and Single compact.
    // Class 4 keeps only Single large, and classes 6 and 7 keep none.
    const TCompareToolModes modes = CompareToolModes(GetParam().Narrow, GetParam().WidthClass);
    const TCompareToolModes& expected = GetParam().Modes;
    EXPECT_EQ(modes.DependLarge, expected.DependLarge);
    EXPECT_EQ(modes.AllowDropLarge, expected.AllowDropLarge);
    EXPECT_EQ(modes.SingleLarge, expected.SingleLarge);
    EXPECT_EQ(modes.AlertsLarge, expected.AlertsLarge);
    EXPECT_EQ(modes.LogLarge, expected.LogLarge);
}

// Depend, Allow Drop, Single, Alerts, Log.
INSTANTIATE_TEST_SUITE_P(
    Classes, CompareToolModesTest,
    ::testing::Values(ModesCase{false, 0, {true, true, true, true, true}},
                      ModesCase{true, 0, {false, false, true, true, true}},
                      ModesCase{true, 1, {false, false, true, true, false}},
                      ModesCase{true, 2, {false, false, true, false, false}},
                      ModesCase{true, 3, {false, false, false, false, false}},
                      ModesCase{true, 4, {false, false, true, false, false}},
                      ModesCase{true, 6, {false, false, false, false, false}},
                      ModesCase{true, 7, {false, false, false, false, false}}));

// With Alerts and Log shown, 978 pixels is class 2: Single large, Alerts and
// Log compact.
TEST(CompareToolModesTest, AlertsAndLogAt978PixelsKeepOnlySingleLarge)
{
    // Chains the width rules into the mode rules with the inputs the window would pass.
    const int widthClass = CompareToolWidthClass(true, true, 978);
    const TCompareToolModes modes = CompareToolModes(CompareToolBarNarrow(true, true, 978), widthClass);
    EXPECT_EQ(widthClass, 2);
    EXPECT_TRUE(modes.SingleLarge);
    EXPECT_FALSE(modes.AlertsLarge);
    EXPECT_FALSE(modes.LogLarge);
}

// The share of an image's pixels that are drawn: an index no window uses
// holds only a small dot.
double DrawnShare(const QImage& Image)
{
    // A pixel counts as drawn when its alpha is above zero; fully transparent pixels don't.
    int drawn = 0;
    for (int y = 0; y < Image.height(); ++y) {
        for (int x = 0; x < Image.width(); ++x) {
            drawn += qAlpha(Image.pixel(x, y)) > 0 ? 1 : 0;
        }
    }
    // A null image has zero width and height; the check returns 0 before the division, which would
    // otherwise divide 0 by 0.
    return Image.isNull() ? 0.0 : static_cast<double>(drawn) / (Image.width() * Image.height());
}

// Every picture the tool buttons name is drawn, and a button that changes
// its picture with its state shows two different ones.
TEST(CompareToolImagesTest, EveryButtonImageIsDrawnAndStatesLookDifferent)
{
    // Depend and Allow Drop have one large picture per state; Single, Alerts and Log have a large
    // picture and a compact one from the two lists.
    const TImageList* large = ImgMgr().PNGList24();
    const TImageList* compact = ImgMgr().PNGList16();
    const std::vector<int> largeImages = {CompareDependImage(true),    CompareDependImage(false),
                                          CompareAllowDropImage(true), CompareAllowDropImage(false),
                                          CompareSingleImages().Large, CompareAlertsImages().Large,
                                          CompareLogImages().Large};
    for (const int index : largeImages) {
        // Requiring more than a fifth of the pixels to be drawn rules out the near-empty dot.
        EXPECT_GT(DrawnShare(large->Image(index)), 0.2) << index;
    }
    for (const int index : {CompareSingleImages().Compact, CompareAlertsImages().Compact,
                            CompareLogImages().Compact}) {
        EXPECT_GT(DrawnShare(compact->Image(index)), 0.2) << index;
    }
    // QImage equality compares pixel contents, so two indexes holding identical pictures would
    // fail here.
    EXPECT_NE(large->Image(CompareDependImage(true)), large->Image(CompareDependImage(false)));
    EXPECT_NE(large->Image(CompareAllowDropImage(true)), large->Image(CompareAllowDropImage(false)));
}

} // namespace compare_tool_bar_rules_test

/*
 * Tests colour arithmetic on two scales. LightenColor and DarkenColor multiply the HSL lightness
 * by 1 plus or minus amount / 360, clamp it and round halves to even. ColorToHLS, HLSToColor,
 * ColorAdjustLuma and HighlightColor work on hue, luminance and saturation on a 0 to 240 scale.
 * Invalid colours stay invalid and alpha is kept.
 */
#include "ui/controls/color_arithmetic.h"

#include <QColor>

#include <gtest/gtest.h>

namespace color_arithmetic_test {

namespace {

// One lightness case: input colour, amount, whether to lighten or darken, and the exact colour
// expected.
struct LightnessCase {
    const char* Name;
    QColor In;
    int Amount;
    bool Lighten;
    QColor Out;
};

class LightnessTest : public ::testing::TestWithParam<LightnessCase> {};

TEST_P(LightnessTest, ScalesTheHslLightness)
{
    const LightnessCase& c = GetParam();
    // For example grey 100 lightened by 90 is 100 * 1.25 = 125, and grey 200 darkened by 180 is
    // 200 * 0.5 = 100.
    const QColor out = c.Lighten ? LightenColor(c.In, c.Amount) : DarkenColor(c.In, c.Amount);
    // Colours are compared by their opaque RGB value, so alpha plays no part in these cases.
    EXPECT_EQ(out.rgb(), c.Out.rgb()) << c.Name << ": got " << out.name().toStdString();
}

// Case names are built from the index, since gtest allows only letters, digits and underscores in
// them and Name has spaces.
INSTANTIATE_TEST_SUITE_P(
    Colors, LightnessTest,
    ::testing::Values(LightnessCase{"white stays white", QColor(255, 255, 255), 25, true, QColor(255, 255, 255)},
                      LightnessCase{"white stays white at any amount", QColor(255, 255, 255), 300, true,
                                    QColor(255, 255, 255)},
                      LightnessCase{"a colour darkened by 360 is black", QColor(200, 120, 40), 360, false,
                                    QColor(0, 0, 0)},
                      LightnessCase{"white darkened by 360 is black", QColor(255, 255, 255), 360, false,
                                    QColor(0, 0, 0)},
                      LightnessCase{"a grey keeps its grey, lightness scaled", QColor(100, 100, 100), 90, true,
                                    QColor(125, 125, 125)},
                      LightnessCase{"a grey darkened stays grey", QColor(200, 200, 200), 180, false,
                                    QColor(100, 100, 100)},
                      // 2 * 1.25 = 2.5 and 3 * (1 - 60 / 360) = 2.5: halves go to the even 2.
                      LightnessCase{"a half rounds down to even", QColor(2, 2, 2), 90, true, QColor(2, 2, 2)},
                      LightnessCase{"a darkened half rounds down to even", QColor(3, 3, 3), 60, false,
                                    QColor(2, 2, 2)},
                      // Pure red at half its lightness: 127.5 rounds to the even 128.
                      LightnessCase{"pure red at half lightness", QColor(255, 0, 0), 180, false, QColor(128, 0, 0)},
                      LightnessCase{"lightness beyond white clamps", QColor(0, 0, 255), 360, true,
                                    QColor(255, 255, 255)}),
    [](const ::testing::TestParamInfo<LightnessCase>& Info) { return "Case" + std::to_string(Info.index); });

// A negative amount lightens by a factor below 1, so it must match darkening by the same amount,
// black and white included.
TEST(LightnessTest, NegativeLightenEqualsDarken)
{
    for (const QColor& color : {QColor(200, 219, 238), QColor(255, 218, 89), QColor(12, 200, 7), QColor(90, 90, 90),
                                QColor(0, 0, 0), QColor(255, 255, 255)}) {
        EXPECT_EQ(LightenColor(color, -25).rgb(), DarkenColor(color, 25).rgb()) << color.name().toStdString();
    }
}

TEST(LightnessTest, GreysKeepSaturationZero)
{
    // Every 15th grey from 0 to 255 is checked; black stays 0 when lightened, hence the check
    // allows equality.
    for (int grey = 0; grey <= 255; grey += 15) {
        const QColor lighter = LightenColor(QColor(grey, grey, grey), 40);
        EXPECT_EQ(lighter.red(), lighter.green());
        EXPECT_EQ(lighter.green(), lighter.blue());
        EXPECT_GE(lighter.red(), grey);
    }
}

TEST(LightnessTest, KeepsHueOfAColour)
{
    const QColor darker = DarkenColor(QColor(255, 218, 89), 25);
    EXPECT_LT(darker.lightness(), QColor(255, 218, 89).lightness());
    // Rounding to whole channel values may move the hue, so up to 1 degree is allowed.
    EXPECT_NEAR(darker.hslHue(), QColor(255, 218, 89).hslHue(), 1);
}

TEST(LightnessTest, NoColourStaysNoColourAndAlphaIsKept)
{
    EXPECT_FALSE(LightenColor(QColor(), 20).isValid());
    EXPECT_FALSE(DarkenColor(QColor(), 20).isValid());
    // A fully transparent colour stays transparent.
    EXPECT_EQ(LightenColor(QColor(10, 20, 30, 0), 20).alpha(), 0);
}

struct HLSCase {
    QColor Color;
    int Hue;
    int Luminance;
    int Saturation;
};

class HLSScaleTest : public ::testing::TestWithParam<HLSCase> {};

TEST_P(HLSScaleTest, ConvertsBothWays)
{
    const HLSCase& c = GetParam();
    // Greys have no hue and are expected at 160. Mid grey 128 gives luminance 128 * 240 / 255 =
    // 120.47, so 120, and comes back as 120 * 255 / 240 = 127.5, rounding to 128.
    const THLSColor hls = ColorToHLS(c.Color);
    EXPECT_EQ(hls.Hue, c.Hue);
    EXPECT_EQ(hls.Luminance, c.Luminance);
    EXPECT_EQ(hls.Saturation, c.Saturation);
    EXPECT_EQ(HLSToColor(hls).rgb(), c.Color.rgb());
}

// Primaries and greys, whose places on the 0 to 240 scale are exact.
INSTANTIATE_TEST_SUITE_P(Colors, HLSScaleTest,
                         ::testing::Values(HLSCase{QColor(255, 0, 0), 0, 120, 240},
                                           HLSCase{QColor(0, 255, 0), 80, 120, 240},
                                           HLSCase{QColor(0, 0, 255), 160, 120, 240},
                                           HLSCase{QColor(0, 0, 0), 160, 0, 0},
                                           HLSCase{QColor(255, 255, 255), 160, 240, 0},
                                           HLSCase{QColor(128, 128, 128), 160, 120, 0}));

TEST(HLSScaleTest, AdjustLumaMovesLuminanceAndClamps)
{
    // Luminance is clamped to 0..240: black raised by the full 240 is white, white raised further
    // stays white, and red at 120 lowered by 120 reaches 0, black.
    EXPECT_EQ(ColorAdjustLuma(QColor(0, 0, 0), 240).rgb(), QColor(255, 255, 255).rgb());
    EXPECT_EQ(ColorAdjustLuma(QColor(255, 255, 255), 50).rgb(), QColor(255, 255, 255).rgb());
    EXPECT_EQ(ColorAdjustLuma(QColor(255, 0, 0), -120).rgb(), QColor(0, 0, 0).rgb());
    const QColor border(155, 185, 224);
    const THLSColor before = ColorToHLS(border);
    const THLSColor after = ColorToHLS(ColorAdjustLuma(border, 20));
    // Passing through whole RGB values may move luminance by 1 and hue by 2.
    EXPECT_NEAR(after.Luminance, before.Luminance + 20, 1);
    EXPECT_NEAR(after.Hue, before.Hue, 2);
}

TEST(HLSScaleTest, HighlightDarkensStronglySaturatedColoursAndLightensOthers)
{
    const QColor saturated(255, 0, 0);
    // Pure red has luminance 120, and highlighting by 50 takes it down to 70; the pale colour
    // instead gains luminance.
    EXPECT_EQ(ColorToHLS(HighlightColor(saturated, 50)).Luminance, 70);
    const QColor pale(186, 201, 219);
    EXPECT_GT(ColorToHLS(HighlightColor(pale, 30)).Luminance, ColorToHLS(pale).Luminance);
    EXPECT_FALSE(HighlightColor(QColor(), 30).isValid());
}

} // namespace

}  // namespace color_arithmetic_test

/*
 * Provides two colour schemes for control painting. LightenColor and DarkenColor convert a colour
 * to floating HSL through RgbToHslOfColorArithmetic, scale its lightness, and rebuild the channels
 * with HueToChannelOfColorArithmetic, rounding through ToChannelOfColorArithmetic. ColorToHLS and
 * HLSToColor use an integer 0..240 scale with rounded divisions instead. ColorAdjustLuma and
 * HighlightColor go through that integer pair and shift luminance rather than scale it. The two
 * schemes share no state and can give different results for the same colour.
 */
#include "ui/controls/color_arithmetic.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace {

// HSL with every component in 0..1; H is a fraction of a full turn, not degrees.
struct THslOfColorArithmetic {
    double H = 0;
    double S = 0;
    double L = 0;
};

// Channels are taken in 0..1. Greys (max equal to min) keep H and S at 0. Example: (1, 0, 0.5)
// gives L 0.5 and S 1, and a raw H of (0 - 0.5) / 1 = -0.5, which /6 is -0.083 and wraps to 0.917.
THslOfColorArithmetic RgbToHslOfColorArithmetic(double R, double G, double B)
{
    const double max = std::max({R, G, B});
    const double min = std::min({R, G, B});
    THslOfColorArithmetic hsl;
    hsl.L = (max + min) / 2;
    if (max == min) {
        return hsl;
    }
    const double d = max - min;
    hsl.S = hsl.L < 0.5 ? d / (max + min) : d / (2 - max - min);
    if (R == max) {
        hsl.H = (G - B) / d;
    } else if (G == max) {
        hsl.H = (B - R) / d + 2;
    } else {
        hsl.H = (R - G) / d + 4;
    }
    hsl.H /= 6;
    if (hsl.H < 0) {
        hsl.H += 1;
    }
    return hsl;
}

// Returns one channel from the HSL helpers P and Q at hue H in turns. Callers pass H plus or minus
// one third, so H may lie up to one turn outside 0..1 and is wrapped once. The four branches are
// the rising sixth, the flat top half-turn, the falling sixth and the flat bottom.
double HueToChannelOfColorArithmetic(double P, double Q, double H)
{
    if (H < 0) {
        H += 1;
    } else if (H > 1) {
        H -= 1;
    }
    if (6 * H < 1) {
        return P + (Q - P) * 6 * H;
    }
    if (2 * H < 1) {
        return Q;
    }
    if (3 * H < 2) {
        return P + (Q - P) * (2.0 / 3.0 - H) * 6;
    }
    return P;
}

// Halves go to the even neighbour (the default rounding mode), as the
// lightness arithmetic is defined.
int ToChannelOfColorArithmetic(double Value)
{
    // Out-of-range values from an overscaled lightness are clamped first, so 1.2 gives 255 and
    // -0.1 gives 0.
    return static_cast<int>(std::nearbyint(std::clamp(Value, 0.0, 1.0) * 255));
}

// Invalid colours come back unchanged. Lightness is multiplied, so a grey (128, 128, 128) with
// Factor 1.1 goes from L 0.502 to 0.552 and to channel 141; black stays black for any factor.
// Alpha is carried over from the input.
QColor ScaleLightnessOfColorArithmetic(const QColor& Color, double Factor)
{
    if (!Color.isValid()) {
        return Color;
    }
    const QColor rgb = Color.toRgb();
    THslOfColorArithmetic hsl = RgbToHslOfColorArithmetic(rgb.red() / 255.0, rgb.green() / 255.0, rgb.blue() / 255.0);
    hsl.L *= Factor;
    // With zero saturation every channel equals L, so the hue formulas are bypassed.
    if (hsl.S == 0) {
        const int grey = ToChannelOfColorArithmetic(hsl.L);
        return QColor(grey, grey, grey, rgb.alpha());
    }
    // q and p are the upper and lower channel bounds for this lightness; red samples a third of a
    // turn ahead of H and blue a third behind.
    const double q = hsl.L <= 0.5 ? hsl.L * (1 + hsl.S) : hsl.L + hsl.S - hsl.L * hsl.S;
    const double p = 2 * hsl.L - q;
    return QColor(ToChannelOfColorArithmetic(HueToChannelOfColorArithmetic(p, q, hsl.H + 1.0 / 3.0)),
                  ToChannelOfColorArithmetic(HueToChannelOfColorArithmetic(p, q, hsl.H)),
                  ToChannelOfColorArithmetic(HueToChannelOfColorArithmetic(p, q, hsl.H - 1.0 / 3.0)), rgb.alpha());
}

// The 0 to 240 scale works in integers throughout, rounding each division.
constexpr int kHLSMaxOfColorArithmetic = 240;
constexpr int kRGBMaxOfColorArithmetic = 255;
// The hue given to greys, whose hue is undefined.
constexpr int kGreyHueOfColorArithmetic = kHLSMaxOfColorArithmetic * 2 / 3;

// Gives one channel's distance below Max in sixths of the 240 hue circle (40 each), rounded by
// adding half of Delta. Example: max 255, channel 0 and delta 255 give (10200 + 127) / 255 = 40.
int HueDeltaOfColorArithmetic(int Max, int Channel, int Delta)
{
    return ((Max - Channel) * (kHLSMaxOfColorArithmetic / 6) + Delta / 2) / Delta;
}

// Integer counterpart of HueToChannelOfColorArithmetic on the 0..240 circle. Callers pass h plus
// or minus 80, which one wrap brings back in range. Both sloped sections round by adding half a
// sixth.
int HueToRGBOfColorArithmetic(int N1, int N2, int Hue)
{
    if (Hue < 0) {
        Hue += kHLSMaxOfColorArithmetic;
    } else if (Hue > kHLSMaxOfColorArithmetic) {
        Hue -= kHLSMaxOfColorArithmetic;
    }
    constexpr int sixth = kHLSMaxOfColorArithmetic / 6;
    if (Hue < sixth) {
        return N1 + ((N2 - N1) * Hue + sixth / 2) / sixth;
    }
    if (Hue < kHLSMaxOfColorArithmetic / 2) {
        return N2;
    }
    if (Hue < kHLSMaxOfColorArithmetic * 2 / 3) {
        return N1 + ((N2 - N1) * (kHLSMaxOfColorArithmetic * 2 / 3 - Hue) + sixth / 2) / sixth;
    }
    return N1;
}

// Scales 0..240 to 0..255 with rounding: 120 gives (30600 + 120) / 240 = 128, and values beyond
// 240 clamp to 255.
int ToRGBChannelOfColorArithmetic(int Value)
{
    return std::clamp((Value * kRGBMaxOfColorArithmetic + kHLSMaxOfColorArithmetic / 2) / kHLSMaxOfColorArithmetic, 0,
                      kRGBMaxOfColorArithmetic);
}

} // namespace

QColor LightenColor(const QColor& Color, int Amount)
{
    // Amount 36 gives a factor of 1.1, that is ten percent more lightness.
    return ScaleLightnessOfColorArithmetic(Color, 1 + Amount / 360.0);
}

QColor DarkenColor(const QColor& Color, int Amount)
{
    return ScaleLightnessOfColorArithmetic(Color, 1 - Amount / 360.0);
}

// Luminance is the rounded mean of max and min on the 0..240 scale: white gives (510 * 240 + 255)
// / 510 = 240, and pure red gives 120. Greys return hue 160 and saturation 0. Pure red gets
// saturation 240 and hue bDelta - gDelta = 40 - 40 = 0. Pure green gets 80 + 40 - 40 = 80, and
// pure blue gets 160.
THLSColor ColorToHLS(const QColor& Color)
{
    const QColor rgb = Color.toRgb();
    const int r = rgb.red();
    const int g = rgb.green();
    const int b = rgb.blue();
    const int max = std::max({r, g, b});
    const int min = std::min({r, g, b});
    const int sum = max + min;
    THLSColor hls;
    hls.Luminance = (sum * kHLSMaxOfColorArithmetic + kRGBMaxOfColorArithmetic) / (2 * kRGBMaxOfColorArithmetic);
    if (max == min) {
        hls.Hue = kGreyHueOfColorArithmetic;
        return hls;
    }
    const int delta = max - min;
    // The saturation divisor depends on which half of the luminance range the colour lies in, as
    // in the floating version.
    if (hls.Luminance <= kHLSMaxOfColorArithmetic / 2) {
        hls.Saturation = (delta * kHLSMaxOfColorArithmetic + sum / 2) / sum;
    } else {
        const int rest = 2 * kRGBMaxOfColorArithmetic - sum;
        hls.Saturation = (delta * kHLSMaxOfColorArithmetic + rest / 2) / rest;
    }
    const int rDelta = HueDeltaOfColorArithmetic(max, r, delta);
    const int gDelta = HueDeltaOfColorArithmetic(max, g, delta);
    const int bDelta = HueDeltaOfColorArithmetic(max, b, delta);
    if (r == max) {
        hls.Hue = bDelta - gDelta;
    } else if (g == max) {
        hls.Hue = kHLSMaxOfColorArithmetic / 3 + rDelta - bDelta;
    } else {
        hls.Hue = kHLSMaxOfColorArithmetic * 2 / 3 + gDelta - rDelta;
    }
    // Hue ends in 0..240; a hue of exactly 240 is left as it is.
    if (hls.Hue < 0) {
        hls.Hue += kHLSMaxOfColorArithmetic;
    } else if (hls.Hue > kHLSMaxOfColorArithmetic) {
        hls.Hue -= kHLSMaxOfColorArithmetic;
    }
    return hls;
}

QColor HLSToColor(const THLSColor& HLS)
{
    const int l = std::clamp(HLS.Luminance, 0, kHLSMaxOfColorArithmetic);
    const int s = std::clamp(HLS.Saturation, 0, kHLSMaxOfColorArithmetic);
    // Wraps any integer, negatives included, into 0..239: -10 becomes 230 and 250 becomes 10.
    const int h = ((HLS.Hue % kHLSMaxOfColorArithmetic) + kHLSMaxOfColorArithmetic) % kHLSMaxOfColorArithmetic;
    if (s == 0) {
        const int grey = ToRGBChannelOfColorArithmetic(l);
        return QColor(grey, grey, grey);
    }
    constexpr int half = kHLSMaxOfColorArithmetic / 2;
    // Traced for l 120 and s 240 (pure red): n2 = (120 * 480 + 120) / 240 = 240 and n1 = 0. Red
    // samples hue 80 and gets 240, mapped to 255; green at hue 0 and blue at hue 160 get 0.
    const int n2 = l <= half ? (l * (kHLSMaxOfColorArithmetic + s) + half) / kHLSMaxOfColorArithmetic
                             : l + s - (l * s + half) / kHLSMaxOfColorArithmetic;
    const int n1 = 2 * l - n2;
    return QColor(ToRGBChannelOfColorArithmetic(HueToRGBOfColorArithmetic(n1, n2, h + kHLSMaxOfColorArithmetic / 3)),
                  ToRGBChannelOfColorArithmetic(HueToRGBOfColorArithmetic(n1, n2, h)),
                  ToRGBChannelOfColorArithmetic(HueToRGBOfColorArithmetic(n1, n2, h - kHLSMaxOfColorArithmetic / 3)));
}

// Luminance is added, not scaled, and clamped inside HLSToColor. Pure red with N 19 reaches
// luminance 139, so n2 is 240 and n1 is 38, giving (255, 40, 40).
QColor ColorAdjustLuma(const QColor& Color, int N)
{
    if (!Color.isValid()) {
        return Color;
    }
    THLSColor hls = ColorToHLS(Color);
    hls.Luminance += N;
    return HLSToColor(hls);
}

QColor HighlightColor(const QColor& Color, int Amount)
{
    if (!Color.isValid()) {
        return Color;
    }
    const QPalette palette = QGuiApplication::palette();
    constexpr int kButtonHighlightAmount = 19;
    // QColor::rgb() reports the colour as opaque, so the match against the button colour ignores
    // alpha.
    if (Amount == kButtonHighlightAmount && Color.rgb() == palette.color(QPalette::Button).rgb()) {
        return palette.color(QPalette::Light);
    }
    THLSColor hls = ColorToHLS(Color);
    constexpr int kStrongSaturation = 220;
    // Pure red (saturation 240) with Amount 19 takes this branch and is darkened, its luminance
    // dropping from 120 to 101.
    if (hls.Saturation > kStrongSaturation) {
        hls.Luminance -= Amount;
        return HLSToColor(hls);
    }
    return ColorAdjustLuma(Color, Amount);
}

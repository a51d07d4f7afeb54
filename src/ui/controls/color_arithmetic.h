#pragma once

#include <QColor>

// Lightness arithmetic of the controls' colours. An invalid colour (no
// colour) stays invalid; the alpha channel is kept.

// The colour with its HSL lightness scaled by (1 + Amount / 360); hue and
// saturation stay. A negative Amount darkens.
QColor LightenColor(const QColor& Color, int Amount);

// The colour with its HSL lightness scaled by (1 - Amount / 360);
// DarkenColor(c, 360) is black.
QColor DarkenColor(const QColor& Color, int Amount);

// Hue, luminance and saturation on the 0 to 240 scale that panels and tabs
// use for their highlight lines.
struct THLSColor {
    int Hue = 0;
    int Luminance = 0;
    int Saturation = 0;
};

THLSColor ColorToHLS(const QColor& Color);
// Luminance and saturation are clamped to 0..240 and the hue wrapped.
QColor HLSToColor(const THLSColor& HLS);

// The colour with N added to its luminance on the 0 to 240 scale.
QColor ColorAdjustLuma(const QColor& Color, int N);

// The highlight of a colour by Amount: a strongly saturated colour (above
// 220) is darkened by Amount, any other is lightened by it. The palette's
// button colour with the amount 19 gives the palette's light colour, the
// platform's own button highlight.
QColor HighlightColor(const QColor& Color, int Amount);

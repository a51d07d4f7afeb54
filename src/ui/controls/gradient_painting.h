#pragma once

#include "ui/controls/control_enums.h"

#include <Qt>

#include <vector>

class QColor;
class QImage;
class QPainter;
class QPoint;
class QRect;
class TGroupColor;

// Fills Rect with a linear gradient whose first row (column) is From and
// whose last row (column) is To; with one row (column) From alone. Nothing
// is painted when either colour is no colour.
void FillGradient(QPainter& Painter, const QRect& Rect, const QColor& From, const QColor& To,
                  Qt::Orientation Orientation = Qt::Vertical);

// The group's vertical gradient over Rect: one band from StartColor to
// EndColor, or, with a middle position, an upper band StartColor to
// MidColorTo and a lower band MidColorFrom to EndColor. The bands meet at
// the row (bottom edge * MidPosition / 100), measured from 0 and not from
// the rectangle's top; nothing is painted outside Rect.
void DrawGroupGradient(QPainter& Painter, const QRect& Rect, const TGroupColor& Group);

// The framed gradient box of the buttons on an image: the group's gradient
// (when Group is given), then, when BorderColor is a colour, a one-pixel
// outline with softened corners. The four corner pixels keep what Canvas
// held before. Without a border colour only the gradient is painted. No
// painter may be active on Canvas.
void DrawGroupFrame(QImage& Canvas, const QRect& Rect, const TGroupColor* Group, const QColor& BorderColor);

// The small drop-down arrow (5 x 4 pixels pointing down, 4 x 5 pointing
// right) at Origin, with softened edge pixels and a black centre. No
// painter may be active on Canvas.
void PaintDropArrow(QImage& Canvas, const QPoint& Origin, const QColor& ArrowColor, TDropDownStyle Direction);

// The platform's plain arrow of Size rows in Color: pointing down its widest
// row (2 * Size - 1 pixels) is at Origin's row, pointing up its tip is at
// (Origin.x + Size - 1, Origin.y). Other directions draw nothing.
void DrawSizedArrow(QPainter& Painter, const QPoint& Origin, int Size, Qt::ArrowType Direction, const QColor& Color);

// One band of a band gradient: its first pixel and the pixel past it along
// the gradient, counted from the rectangle's start.
struct TGradientBand {
    int Start = 0;
    int End = 0;
};

// The bands of a band gradient over Extent pixels: Count (clamped to
// 1..32) bands a step of Extent / Count apart, each starting at the rounded
// step (halves to even) and Trunc(step) + 1 wide, but not past Extent.
std::vector<TGradientBand> GradientBands(int Extent, int Count);

// The colour of band Index of Count: each channel From + Round(Index *
// (To - From) / Count), halves to even.
QColor GradientBandColor(const QColor& From, const QColor& To, int Index, int Count);

// Fills Rect with Count bands of plain colour from FromColor towards
// ToColor, left to right when Horizontal, else top to bottom.
void DrawBandGradient(QPainter& Painter, const QColor& FromColor, const QColor& ToColor, bool Horizontal,
                      const QRect& Rect, int Count);

// The hover look of a splitter bar: with MirrorFrom a colour, the upper half
// from FromColor to ToColor and the lower half (from the middle row) from
// MirrorFrom to MirrorTo, each top to bottom; otherwise one gradient left to
// right. Nothing when not Enabled or FromColor is no colour; then a frame in
// FrameColor when it is a colour.
void DrawMirrorGradient(QPainter& Painter, const QRect& Rect, const QColor& FromColor, bool Enabled,
                        const QColor& FrameColor, const QColor& MirrorTo, const QColor& MirrorFrom,
                        const QColor& ToColor);

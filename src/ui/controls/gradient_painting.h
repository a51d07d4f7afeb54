#pragma once

#include "ui/controls/control_enums.h"

#include <Qt>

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

#pragma once

class QColor;
class QPainter;
class QRect;
class QString;

// The two-band caption that a window draws over an empty or loading tree:
// the upper half of Rect from TopStart to TopEnd, the lower half from
// BottomStart to BottomEnd, then Text in the painter's font and pen, 5
// pixels in from every side, top aligned: centred when it fits the width,
// else wrapped from the left. "<br>" in any letter case breaks the line.
void PaintGradientCaption(QPainter& Painter, const QColor& TopStart, const QColor& TopEnd, const QColor& BottomStart,
                          const QColor& BottomEnd, const QRect& Rect, const QString& Text);

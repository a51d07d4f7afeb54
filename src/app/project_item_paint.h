#pragma once

#include "app/project_item_row.h"

#include <QIcon>

class QFont;
class QPainter;
class QRect;

// How a row is painted besides its picture.
struct TProjectRowPaint {
    int MarqueeStep = 0;
    // The row's password editor is open: the password background in the
    // full row with the upper half of the row over it.
    bool Editing = false;
};

// Paints Row into Rect (the row's full width and height) with Font as the
// labels' font.
void PaintProjectRow(QPainter& Painter, const QRect& Rect, const TProjectRowPicture& Row, const QFont& Font,
                     const TProjectRowPaint& How);

// A row glyph as a Size x Size icon, for buttons that stand for the row's images.
QIcon ProjectRowGlyphIcon(TProjectRowGlyph Glyph, int Size);

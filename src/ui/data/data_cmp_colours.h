#pragma once

#include <QColor>

class QPainter;
class QRect;

// The colours of one cell of a table pair's row view: the grid's delegate
// and the report pages ask the same routine, so a page shows what the grid
// shows.

// What decides a cell's colours.
struct TDataCellPaintInput {
    bool SideBySide = false;
    int Status = 0;              // the entry's status, 0 to 4
    int ColumnTag = 0;           // 1 a column that differs somewhere, 2 its side-by-side target
    bool KeyColumn = false;
    bool TargetColumn = false;   // the target half of a side-by-side pair
    bool NotCompared = false;
    bool HasValue = false;       // the row was read and holds a text for the column
    int DisplayCode = 0;         // the text's display code
    int Marker = 0;              // 5 or 6 when the text is that single control character
    QColor HeaderFontColour = Qt::black;
    bool Highlighted = false;    // the node of a find or difference highlight
    bool FoundCell = false;      // the cell a find highlight found
    QColor HighlightBrush;       // the highlighted node's fill
    bool Focused = false;
};

struct TDataCellPaint {
    QColor Background;
    bool Hatched = false;        // hatch lines over the background
    QColor Text;
    QColor TextBackground;       // valid when the text is painted opaque
};

TDataCellPaint DataCellPaint(const TDataCellPaintInput& Cell);

// Hatches Content: from its top to its bottom in steps of 4 pixels, a light
// line across it and a darker one a pixel lower.
void PaintDataCellHatch(QPainter& Painter, const QRect& Content);

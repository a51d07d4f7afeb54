/*
 * DataCellPaint turns one cell's TDataCellPaintInput into a fill, an optional hatch, a text colour
 * and an optional text background. A highlight decides everything on its own and returns early.
 * Otherwise the row fill comes from the status, a per-layout pass may override it cell by cell,
 * and the text colour is worked out last. PaintDataCellHatch draws the line pattern for cells
 * whose Hatched flag is set.
 */
#include "ui/data/data_cmp_colours.h"

#include "datacompare/dc_data.h"

#include <QPainter>
#include <QRect>

namespace {

// Distance between the starts of two hatch pairs; each pair takes two pixel rows, so two
// background rows stay between pairs.
constexpr int DataCmpHatchStep = 4;

// Statuses 3 and 4 share one fill in the standard layout, but side by side they take the fills of
// statuses 1 and 2.
QColor DataCmpRowColour(const TDataCellPaintInput& Cell)
{
    switch (Cell.Status) {
    case 1:
        return QColor(232, 247, 230);
    case 2:
        return QColor(232, 245, 255);
    case 3:
        return Cell.SideBySide ? QColor(232, 247, 230) : QColor(255, 242, 227);
    case 4:
        return Cell.SideBySide ? QColor(232, 245, 255) : QColor(255, 242, 227);
    default:
        return Qt::white;
    }
}

// A cell without a read value never counts as differing, whatever its display code.
bool DataCmpDiffers(const TDataCellPaintInput& Cell)
{
    return Cell.HasValue && IsDifferenceCode(Cell.DisplayCode);
}

// Function-local statics are built on the first call and then shared by both layouts.
const QColor& DataCmpKeyOfIdentical()
{
    static const QColor colour(255, 255, 240);
    return colour;
}

const QColor& DataCmpNotComparedFill()
{
    static const QColor colour(234, 255, 248);
    return colour;
}

// Without a value the row fill stays. A key cell changes only on status 0, not-compared wins over
// a difference, and the difference fill needs status 3 or 4.
void DataCmpStandardBackground(const TDataCellPaintInput& Cell, TDataCellPaint& Paint)
{
    if (!Cell.HasValue) {
        return;
    }
    if (Cell.KeyColumn) {
        if (Cell.Status == 0) {
            Paint.Background = DataCmpKeyOfIdentical();
        }
    } else if (Cell.NotCompared) {
        Paint.Background = DataCmpNotComparedFill();
    } else if (DataCmpDiffers(Cell) && (Cell.Status == 3 || Cell.Status == 4)) {
        Paint.Background = QColor(254, 231, 203);
    }
}

// Source columns (neither key nor target) hatch on marker 5; target columns hatch on marker 6, and
// only when their tag is 2; other columns keep the row fill.
void DataCmpSideBySideBackground(const TDataCellPaintInput& Cell, TDataCellPaint& Paint)
{
    const QColor differs(169, 224, 160);
    if (!Cell.KeyColumn && !Cell.TargetColumn) {
        if (Cell.NotCompared) {
            Paint.Background = DataCmpNotComparedFill();
        } else if (DataCmpDiffers(Cell)) {
            Paint.Background = differs;
        }
        Paint.Hatched = Cell.HasValue && Cell.Marker == 5;
        return;
    }
    if (Cell.KeyColumn && Cell.Status == 0) {
        Paint.Background = DataCmpKeyOfIdentical();
    } else if (Cell.ColumnTag == 2) {
        if (DataCmpDiffers(Cell)) {
            Paint.Background = differs;
        }
        Paint.Hatched = Cell.HasValue && Cell.Marker == 6;
    }
}

// Later steps override earlier ones, so a difference colour beats focus. For example, a focused,
// differing, status-3 cell in the standard layout gets dark green, not black.
QColor DataCmpTextColour(const TDataCellPaintInput& Cell)
{
    QColor text = Cell.HeaderFontColour;
    const bool oneSide = Cell.Status == 1 || Cell.Status == 2;
    if (Cell.ColumnTag == 1 && oneSide) {
        text = Qt::black;
    } else if (Cell.ColumnTag == 2 && oneSide) {
        text = Qt::blue;
    }
    if (Cell.Focused) {
        text = Qt::black;
    }
    const QColor green = Qt::darkGreen;
    if (!Cell.SideBySide) {
        if (DataCmpDiffers(Cell)) {
            text = Cell.Status == 3 ? green : Cell.Status == 4 ? QColor(Qt::blue) : QColor(Qt::black);
        }
        return text;
    }
    switch (Cell.Status) {
    case 0:
        text = Qt::black;
        break;
    case 1:
        text = green;
        break;
    case 2:
        text = Qt::blue;
        break;
    default:
        break;
    }
    if (DataCmpDiffers(Cell)) {
        text = Cell.ColumnTag == 2 ? QColor(Qt::blue) : green;
    }
    return text;
}

} // namespace

TDataCellPaint DataCellPaint(const TDataCellPaintInput& Cell)
{
    TDataCellPaint paint;
    if (Cell.Highlighted) {
        paint.Background = Cell.FoundCell ? QColor(254, 245, 197) : Cell.HighlightBrush;
        paint.Text = Cell.FoundCell ? QColor(Qt::red) : QColor(Qt::white);
        if (Cell.FoundCell) {
            paint.TextBackground = Qt::yellow;
        }
        return paint;
    }
    paint.Background = DataCmpRowColour(Cell);
    if (Cell.SideBySide) {
        DataCmpSideBySideBackground(Cell, paint);
    } else {
        DataCmpStandardBackground(Cell, paint);
    }
    paint.Text = DataCmpTextColour(Cell);
    return paint;
}

// Save and restore keep the caller's pen. For content rows 0 to 8, lines go at 0, 1, 4, 5 and 8;
// the guard skips 9, which lies outside.
void PaintDataCellHatch(QPainter& Painter, const QRect& Content)
{
    Painter.save();
    for (int y = Content.top(); y <= Content.bottom(); y += DataCmpHatchStep) {
        Painter.setPen(QColor(219, 219, 219));
        Painter.drawLine(Content.left(), y, Content.right(), y);
        if (y + 1 <= Content.bottom()) {
            Painter.setPen(QColor(163, 163, 163));
            Painter.drawLine(Content.left(), y + 1, Content.right(), y + 1);
        }
    }
    Painter.restore();
}

#pragma once

#include "compare/text_compare.h"

#include <QColor>
#include <QObject>
#include <QRect>

#include <vector>

// The colours of the compare panel's overview strip, as packed 0x00BBGGRR
// values: the darkening of the rows in view subtracts from the packed value.
class TGraphSettings {
    Q_GADGET
    Q_PROPERTY(quint32 GraphColor READ GraphColor WRITE SetGraphColor)
    Q_PROPERTY(quint32 LeftEmpty READ LeftEmpty WRITE SetLeftEmpty)
    Q_PROPERTY(quint32 RightEmpty READ RightEmpty WRITE SetRightEmpty)
    Q_PROPERTY(quint32 Different READ Different WRITE SetDifferent)
    Q_PROPERTY(quint32 Scroller READ Scroller WRITE SetScroller)

public:
    quint32 Different() const { return fDifferent; }
    quint32 RightEmpty() const { return fRightEmpty; }
    quint32 Scroller() const { return fScroller; }
    quint32 LeftEmpty() const { return fLeftEmpty; }
    quint32 GraphColor() const { return FGraphColor; }
    void SetDifferent(quint32 Value) { fDifferent = Value; }
    void SetRightEmpty(quint32 Value) { fRightEmpty = Value; }
    void SetScroller(quint32 Value) { fScroller = Value; }
    void SetLeftEmpty(quint32 Value) { fLeftEmpty = Value; }
    void SetGraphColor(quint32 Value) { FGraphColor = Value; }
    void Assign(const TGraphSettings& Source) { *this = Source; }

    // The colour of a row kind; black for an unknown kind.
    quint32 KindColor(quint8 Kind) const;

private:
    quint32 fDifferent = 0x808080;
    quint32 fRightEmpty = 0xFF0000;
    quint32 fScroller = 0x0000FF;
    quint32 fLeftEmpty = 0x008000;
    quint32 FGraphColor = 0xF0FBFF;
};

// A packed 0x00BBGGRR colour as a QColor.
QColor QColorFromBgr(quint32 Value);

// One filled rectangle of the strip, in painting order.
struct TGraphBand {
    QRect Rect;
    quint32 Color = 0;
};

// What the strip shows: its size and the rows the editors show (0-based
// top row and the number of rows that fit in the window).
struct TGraphView {
    int Width = 0;
    int Height = 0;
    int TopRow = 0;
    int LinesInWindow = 0;
};

// The bands that paint the strip for the aligned rows, scaled to its
// height; later bands paint over earlier ones. With more rows than pixels
// runs of one kind share a band, and a differing run keeps at least one
// pixel line of its own.
std::vector<TGraphBand> GraphBands(const std::vector<TCmpRow>& Rows, const TGraphSettings& Settings,
                                   const TGraphView& View);

// The 0-based row that a click at Y on a strip Height pixels high goes to;
// -1 without rows.
int GraphRowAt(int RowCount, int Y, int Height);

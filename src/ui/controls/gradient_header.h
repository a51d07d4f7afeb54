#pragma once

#include <QFlags>
#include <QHeaderView>
#include <QRect>

class QPainter;

// What a header section's painter is asked to draw.
enum THeaderPaintElement {
    hpeBackground = 0x01,
    hpeDropMark = 0x02,
    hpeHeaderGlyph = 0x04,
    hpeSortGlyph = 0x08,
    hpeText = 0x10,
    hpeOverlay = 0x20,
};
Q_DECLARE_FLAGS(THeaderPaintElements, THeaderPaintElement)
Q_DECLARE_OPERATORS_FOR_FLAGS(THeaderPaintElements)

// One header section to paint.
struct THeaderPaintInfo {
    QRect PaintRectangle;
    // The section's visual position; -1 when the area holds no section.
    int Position = -1;
    bool IsDownIndex = false;
    bool IsHoverIndex = false;
};

// The gradient background of a tree header section in its pressed, hot or
// normal colours, with its top, bottom and right lines (and the left line
// of the first section) when DrawBorder is set. It draws only when asked
// for exactly the background.
void DrawGradientHeader(QPainter& Painter, const THeaderPaintInfo& PaintInfo, THeaderPaintElements Elements,
                        bool DrawBorder);

// A header whose sections have the gradient background and lines, with the
// style's own label and sort arrow on top.
class TGradientHeaderView : public QHeaderView {
    Q_OBJECT

public:
    explicit TGradientHeaderView(Qt::Orientation Orientation, QWidget* Parent = nullptr);

protected:
    void paintSection(QPainter* Painter, const QRect& Rect, int LogicalIndex) const override;
};

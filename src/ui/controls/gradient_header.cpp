/*
 * Paints tree header sections as two stacked gradients with a thin frame, in colours picked from
 * the section's pressed and hover state. TGradientHeaderView::paintSection reads that state from
 * the header's style option into a THeaderPaintInfo. It passes that to DrawGradientHeader for the
 * background, then lets the current style draw the label and any sort arrow on top.
 */
#include "ui/controls/gradient_header.h"

#include "ui/controls/gradient_painting.h"

#include <QColor>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionHeader>

namespace {

// The four band ends and the frame colour for one section state.
struct THeaderColorsOfGradientHeader {
    QColor UpperFrom;
    QColor UpperTo;
    QColor LowerFrom;
    QColor LowerTo;
    QColor Line;
};

// Pressed wins over hover. A pressed section is one flat colour with its own line colour, while
// the hover and normal states share the white top, the lower end and the line and differ only in
// their middle colours.
THeaderColorsOfGradientHeader ColorsOfGradientHeader(const THeaderPaintInfo& PaintInfo)
{
    if (PaintInfo.IsDownIndex) {
        const QColor pressed(167, 200, 233);
        return {pressed, pressed, pressed, pressed, QColor(68, 166, 238)};
    }
    const QColor white(255, 255, 255);
    const QColor lowerEnd(209, 233, 248);
    const QColor line(99, 146, 206);
    if (PaintInfo.IsHoverIndex) {
        const QColor hotMiddle(220, 236, 250);
        return {white, hotMiddle, hotMiddle, lowerEnd, line};
    }
    return {white, QColor(237, 245, 252), QColor(235, 245, 252), lowerEnd, line};
}

void DrawLinesOfGradientHeader(QPainter& Painter, const QRect& R, bool FirstSection, const QColor& Line)
{
    // Each section draws its bottom, right and top lines, and only the first also draws its left
    // line, so neighbouring sections share a single dividing line.
    Painter.fillRect(QRect(R.left(), R.bottom(), R.width(), 1), Line);
    Painter.fillRect(QRect(R.right(), R.top(), 1, R.height()), Line);
    Painter.fillRect(QRect(R.left(), R.top(), R.width(), 1), Line);
    if (FirstSection) {
        Painter.fillRect(QRect(R.left(), R.top(), 1, R.height()), Line);
    }
}

} // namespace

void DrawGradientHeader(QPainter& Painter, const THeaderPaintInfo& PaintInfo, THeaderPaintElements Elements,
                        bool DrawBorder)
{
    // The comparison is exact, so a request that combines the background with any other element
    // draws nothing.
    if (Elements != THeaderPaintElements(hpeBackground)) {
        return;
    }
    const QRect& r = PaintInfo.PaintRectangle;
    if (r.isEmpty()) {
        return;
    }
    const THeaderColorsOfGradientHeader colors = ColorsOfGradientHeader(PaintInfo);
    // The bands meet half way down the section itself, wherever its top.
    const int upperHeight = r.height() / 2;
    FillGradient(Painter, QRect(r.left(), r.top(), r.width(), upperHeight), colors.UpperFrom, colors.UpperTo);
    FillGradient(Painter, QRect(r.left(), r.top() + upperHeight, r.width(), r.height() - upperHeight),
                 colors.LowerFrom, colors.LowerTo);
    if (DrawBorder) {
        // Position 0 is the first visual section, which gets the extra left line; the default of
        // -1 never does.
        DrawLinesOfGradientHeader(Painter, r, PaintInfo.Position == 0, colors.Line);
    }
}

TGradientHeaderView::TGradientHeaderView(Qt::Orientation Orientation, QWidget* Parent)
    : QHeaderView(Orientation, Parent)
{
    // The hot colours follow the mouse.
    setAttribute(Qt::WA_Hover, true);
}

void TGradientHeaderView::paintSection(QPainter* Painter, const QRect& Rect, int LogicalIndex) const
{
    // A null painter or an invalid rectangle paints nothing.
    if (Painter == nullptr || !Rect.isValid()) {
        return;
    }
    QStyleOptionHeader option;
    // initStyleOptionForIndex fills in the state flags, text and sort indicator; rect is then set
    // to the section's own rectangle.
    initStyleOptionForIndex(&option, LogicalIndex);
    option.rect = Rect;
    THeaderPaintInfo info;
    info.PaintRectangle = Rect;
    // The visual index, not the logical one, decides the first section, so a moved column still
    // gets the left line where it is shown.
    info.Position = visualIndex(LogicalIndex);
    info.IsDownIndex = option.state.testFlag(QStyle::State_Sunken);
    info.IsHoverIndex = option.state.testFlag(QStyle::State_MouseOver);
    // save and restore keep the gradient and style calls from leaving state on the header's
    // painter.
    Painter->save();
    DrawGradientHeader(*Painter, info, hpeBackground, true);
    style()->drawControl(QStyle::CE_HeaderLabel, &option, Painter, this);
    // The arrow is drawn only when the section shows a sort indicator, and it goes in the
    // rectangle the style reserves for it.
    if (option.sortIndicator != QStyleOptionHeader::None) {
        QStyleOptionHeader arrow = option;
        arrow.rect = style()->subElementRect(QStyle::SE_HeaderArrow, &option, this);
        style()->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &arrow, Painter, this);
    }
    Painter->restore();
}

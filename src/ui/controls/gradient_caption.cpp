/*
 * Fills a rectangle with two stacked vertical gradients and draws a caption over them, centring
 * the text or wrapping it from the left depending on its one-line width.
 */
#include "ui/controls/gradient_caption.h"

#include "ui/controls/gradient_painting.h"

#include <QColor>
#include <QFontMetrics>
#include <QPainter>
#include <QRect>
#include <QRegularExpression>
#include <QString>

void PaintGradientCaption(QPainter& Painter, const QColor& TopStart, const QColor& TopEnd, const QColor& BottomStart,
                          const QColor& BottomEnd, const QRect& Rect, const QString& Text)
{
    // The bands meet half way down the rectangle itself, wherever its top.
    const int upperHeight = Rect.height() / 2;
    // For an odd height the lower band is one row taller: a height of 41 gives 20 and 21 rows.
    FillGradient(Painter, QRect(Rect.left(), Rect.top(), Rect.width(), upperHeight), TopStart, TopEnd);
    FillGradient(Painter, QRect(Rect.left(), Rect.top() + upperHeight, Rect.width(), Rect.height() - upperHeight),
                 BottomStart, BottomEnd);

    int flags = Qt::TextExpandTabs | Qt::AlignTop;
    // The width test measures Text as given, "<br>" markers included, against the full rectangle
    // rather than the inset one.
    if (Painter.fontMetrics().horizontalAdvance(Text) > Rect.width()) {
        flags |= Qt::TextWordWrap | Qt::AlignLeft;
    } else {
        flags |= Qt::AlignHCenter;
    }
    // The expression is static, so it is built once and reused on every call.
    static const QRegularExpression lineBreak(QStringLiteral("<br>"), QRegularExpression::CaseInsensitiveOption);
    QString shown = Text;
    shown.replace(lineBreak, QStringLiteral("\n"));
    constexpr int kCaptionInset = 5;
    // kCaptionInset shrinks only the text box, on all four sides; the gradients still fill the
    // whole Rect.
    Painter.drawText(Rect.adjusted(kCaptionInset, kCaptionInset, -kCaptionInset, -kCaptionInset), flags, shown);
}

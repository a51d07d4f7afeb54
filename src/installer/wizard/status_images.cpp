/*
 * Draws the status icons at run time as 20-pixel pixmaps: a filled, antialiased disc in the kind's
 * colour with a white sign on top. StatusImage clears to transparent and paints the disc with no
 * pen and ColourOf's brush. PaintSign then switches to a round-capped white pen and draws a tick,
 * a cross or a bar and dot, placed in the same 20-unit coordinates.
 */
#include "installer/wizard/status_images.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

namespace {

constexpr int ImageSize = 20;

QColor ColourOf(TStatusImage Kind)
{
    switch (Kind) {
    case TStatusImage::Ok: return QColor(46, 160, 67);
    case TStatusImage::Failed: return QColor(214, 45, 32);
    case TStatusImage::Warning: return QColor(236, 150, 20);
    case TStatusImage::Info: break;
    }
    // Info breaks out of the switch to this blue, which also serves any value outside the four
    // kinds.
    return QColor(39, 167, 243);
}

void PaintSign(QPainter& Painter, TStatusImage Kind)
{
    Painter.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    switch (Kind) {
    case TStatusImage::Ok: {
        QPainterPath tick;
        tick.moveTo(5.5, 10.5);
        tick.lineTo(8.8, 13.8);
        tick.lineTo(14.5, 6.8);
        Painter.drawPath(tick);
        break;
    }
    case TStatusImage::Failed:
        Painter.drawLine(QPointF(6.5, 6.5), QPointF(13.5, 13.5));
        Painter.drawLine(QPointF(13.5, 6.5), QPointF(6.5, 13.5));
        break;
    case TStatusImage::Warning:
        Painter.drawLine(QPointF(10, 5), QPointF(10, 11));
        Painter.drawPoint(QPointF(10, 15));
        break;
    case TStatusImage::Info:
        Painter.drawPoint(QPointF(10, 5.5));
        Painter.drawLine(QPointF(10, 9), QPointF(10, 15));
        break;
    }
}

} // namespace

QPixmap StatusImage(TStatusImage Kind)
{
    QPixmap image(ImageSize, ImageSize);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ColourOf(Kind));
    // Inset by half a pixel and one pixel smaller, so the antialiased edge of the 19-pixel disc
    // stays inside the 20-pixel image.
    painter.drawEllipse(QRectF(0.5, 0.5, ImageSize - 1, ImageSize - 1));
    PaintSign(painter, Kind);
    return image;
}

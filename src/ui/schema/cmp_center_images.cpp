/*
 * Draws the compare bar's marks as images, each a rounded coloured tile with a white symbol, with
 * the colour and symbol picked by mark kind. CmpCenterTile prepares the transparent canvas, the
 * tile and the white pen and brush, then hands the painter to a symbol function that draws
 * relative to the tile's centre and width.
 */
#include "ui/schema/cmp_center_images.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace {

const QColor kCmpCenterGreen(0x2E, 0xA0, 0x43);
const QColor kCmpCenterBlue(0x2F, 0x6F, 0xD6);
const QColor kCmpCenterOrange(0xE8, 0x7A, 0x00);

// A rounded tile in Color with a white symbol drawn by Symbol over it.
template <class TSymbol>
QImage CmpCenterTile(int Size, const QColor& Color, TSymbol Symbol)
{
    QImage image(Size, Size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // A one-pixel inset keeps the antialiased edge inside the image; at size 16 the tile is 14
    // wide with corner radius 3.2.
    const QRectF tile(1, 1, Size - 2, Size - 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Color);
    painter.drawRoundedRect(tile, Size / 5.0, Size / 5.0);
    // The pen width scales with size but never drops below 1.5: 2 at size 16, and 1.5 at size 8.
    painter.setPen(QPen(Qt::white, qMax(1.5, Size / 8.0), Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::white);
    Symbol(painter, tile);
    return image;
}

void DrawCmpCenterPlus(QPainter& Painter, const QRectF& Tile)
{
    const QPointF c = Tile.center();
    // Each arm reaches 28% of the tile width from the centre, about 3.9 pixels at size 16.
    const qreal arm = Tile.width() * 0.28;
    Painter.drawLine(QPointF(c.x() - arm, c.y()), QPointF(c.x() + arm, c.y()));
    Painter.drawLine(QPointF(c.x(), c.y() - arm), QPointF(c.x(), c.y() + arm));
}

void DrawCmpCenterNotEqual(QPainter& Painter, const QRectF& Tile)
{
    const QPointF c = Tile.center();
    const qreal arm = Tile.width() * 0.28;
    // Two bars 14% of the height above and below the centre, crossed by a slanted stroke.
    const qreal gap = Tile.height() * 0.14;
    Painter.drawLine(QPointF(c.x() - arm, c.y() - gap), QPointF(c.x() + arm, c.y() - gap));
    Painter.drawLine(QPointF(c.x() - arm, c.y() + gap), QPointF(c.x() + arm, c.y() + gap));
    Painter.drawLine(QPointF(c.x() + arm * 0.6, c.y() - arm), QPointF(c.x() - arm * 0.6, c.y() + arm));
}

// An arrow pointing from the left text towards the empty right side.
void DrawCmpCenterArrow(QPainter& Painter, const QRectF& Tile)
{
    const QPointF c = Tile.center();
    const qreal arm = Tile.width() * 0.3;
    Painter.drawLine(QPointF(c.x() - arm, c.y()), QPointF(c.x() + arm * 0.4, c.y()));
    // With no pen, the head is a triangle filled by the white brush, running from the centre to
    // the full arm; the shaft ends at 0.4 arm, inside the head.
    Painter.setPen(Qt::NoPen);
    Painter.drawPolygon(QPolygonF({QPointF(c.x() + arm, c.y()), QPointF(c.x(), c.y() - arm * 0.8),
                                   QPointF(c.x(), c.y() + arm * 0.8)}));
}

} // namespace

QImage CmpCenterImage(TCmpCenterImage Which, int Size)
{
    switch (Which) {
    case TCmpCenterImage::ciAdded:
        return CmpCenterTile(Size, kCmpCenterGreen, DrawCmpCenterPlus);
    case TCmpCenterImage::ciModified:
        return CmpCenterTile(Size, kCmpCenterOrange, DrawCmpCenterNotEqual);
    case TCmpCenterImage::ciDeletedBlue:
        return CmpCenterTile(Size, kCmpCenterBlue, DrawCmpCenterArrow);
    case TCmpCenterImage::ciDeletedGreen:
        return CmpCenterTile(Size, kCmpCenterGreen, DrawCmpCenterArrow);
    }
    // A value outside the enum gives a null image.
    return QImage();
}

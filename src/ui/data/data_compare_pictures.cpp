/*
 * Draws the six option badges at run time and caches them. `DataCompareOptionPicture` looks each
 * one up in QPixmapCache under a key for its index. On a miss, `DCPictureDrawAt` maps even indexes
 * to the grey form and odd indexes to the coloured, crossed form of one of three marks.
 */
#include "ui/data/data_compare_pictures.h"

#include <QFont>
#include <QPainter>
#include <QPixmapCache>

namespace {

// Every badge is a 16 by 16 pixel square.
constexpr int DCPictureSize = 16;

// A rounded badge with a short mark: grey while the option leaves the
// object alone, coloured and crossed out while the script applies it.
QPixmap DCPictureDraw(const QString& Mark, const QColor& Colour, bool Applied)
{
    QPixmap picture(DCPictureSize, DCPictureSize);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = Applied ? Colour : QColor(222, 225, 229);
    painter.setPen(Applied ? Colour.darker(140) : QColor(150, 156, 163));
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(0.5, 0.5, DCPictureSize - 1, DCPictureSize - 1), 3, 3);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(8);
    painter.setFont(font);
    painter.setPen(Applied ? Qt::white : QColor(80, 86, 94));
    painter.drawText(QRect(0, 0, DCPictureSize, DCPictureSize), Qt::AlignCenter, Mark);
    if (Applied) {
        painter.setPen(QPen(Qt::white, 1.5));
        // The white diagonal runs from the lower left to the upper right, crossing out the applied
        // badge.
        painter.drawLine(QPointF(3, 13), QPointF(13, 3));
    }
    return picture;
}

QPixmap DCPictureDrawAt(int Index)
{
    switch (Index) {
    // Each pair of indexes shares a mark and colour; the odd index of the pair draws the applied
    // form.
    case 0: case 1: return DCPictureDraw(QStringLiteral("FK"), QColor(200, 54, 43), Index == 1);
    case 2: case 3: return DCPictureDraw(QStringLiteral("TR"), QColor(224, 138, 30), Index == 3);
    case 4: case 5: return DCPictureDraw(QStringLiteral("IX"), QColor(45, 108, 181), Index == 5);
    default: return {};
    }
}

} // namespace

QPixmap DataCompareOptionPicture(int Index)
{
    const QString key = QStringLiteral("DataCompareOption%1").arg(Index);
    QPixmap picture;
    // The cache may evict an entry at any time, in which case the badge is simply drawn again.
    if (!QPixmapCache::find(key, &picture)) {
        picture = DCPictureDrawAt(Index);
        QPixmapCache::insert(key, picture);
    }
    return picture;
}

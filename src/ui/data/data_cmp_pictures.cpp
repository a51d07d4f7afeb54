/*
 * Draws the row view's small pictures with QPainter while the program runs: coloured discs with a
 * white sign for row states and some buttons, two framed panes for the layout buttons, and a disc
 * for the header. Only status pictures go through QPixmapCache, under a key built from the index,
 * so each status index is drawn at most once while its entry stays cached. Button and header
 * pictures are drawn again on every call. An index with no case gives a default-constructed, null
 * QPixmap.
 */
#include "ui/data/data_cmp_pictures.h"

#include <QFont>
#include <QPainter>
#include <QPixmapCache>

namespace {

// Side length in pixels of every picture drawn here, so each is a 16 by 16 square.
constexpr int DataCmpPictureSize = 16;

// A coloured disc with a white sign, the look of the other row states.
QPixmap DataCmpDisc(const QColor& Colour, const QString& Sign)
{
    QPixmap picture(DataCmpPictureSize, DataCmpPictureSize);
    // The transparent fill keeps the corners around the disc or panes see-through on any
    // background.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The outline is a slightly darker shade of the fill, which sets the disc off from a
    // background of a similar colour.
    painter.setPen(Colour.darker(130));
    painter.setBrush(Colour);
    // The disc is inset by one pixel on each side, spanning 1 to 15, so the outline pen is not
    // clipped at the picture's edge.
    painter.drawEllipse(QRectF(1, 1, DataCmpPictureSize - 2, DataCmpPictureSize - 2));
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(11);
    painter.setFont(font);
    painter.setPen(Qt::white);
    // The sign is centred on the whole square rather than on the inset disc.
    painter.drawText(QRect(0, 0, DataCmpPictureSize, DataCmpPictureSize), Qt::AlignCenter, Sign);
    return picture;
}

// Two panes: above each other, or side by side.
QPixmap DataCmpPanes(bool SideBySide)
{
    QPixmap picture(DataCmpPictureSize, DataCmpPictureSize);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QColor(45, 108, 181));
    painter.setBrush(QColor(220, 232, 247));
    if (SideBySide) {
        // Side by side: two 6 by 12 frames starting at x 1 and x 8, with a gap between them.
        painter.drawRect(1, 2, 6, 12);
        painter.drawRect(8, 2, 6, 12);
    } else {
        // Stacked: two 13 by 6 frames starting at y 1 and y 8.
        painter.drawRect(1, 1, 13, 6);
        painter.drawRect(1, 8, 13, 6);
    }
    return picture;
}

QPixmap DataCmpDrawStatusPicture(int Index)
{
    switch (Index) {
    case 11:
        return DataCmpDisc(QColor(45, 108, 181), QStringLiteral("B"));
    case 12:
        return DataCmpDisc(QColor(60, 154, 60), QStringLiteral("A"));
    case 13:
        return DataCmpDisc(QColor(224, 138, 30), QStringLiteral("~"));
    case 14:
        return DataCmpDisc(QColor(127, 135, 144), QStringLiteral("="));
    default:
        return {};
    }
}

} // namespace

QPixmap DataCmpStatusPicture(int Index)
{
    const QString key = QStringLiteral("DataCmpStatus%1").arg(Index);
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture)) {
        picture = DataCmpDrawStatusPicture(Index);
        QPixmapCache::insert(key, picture);
    }
    return picture;
}

QPixmap DataCmpButtonPicture(int Index)
{
    switch (Index) {
    case 9:
        return DataCmpPanes(false);
    case 10:
        return DataCmpPanes(true);
    case 14:
        return DataCmpDisc(QColor(127, 135, 144), QStringLiteral("="));
    case 17:
        return DataCmpDisc(QColor(200, 54, 43), QStringLiteral("\u2260"));
    default:
        return {};
    }
}

QPixmap DataCmpHeaderPicture()
{
    return DataCmpDisc(QColor(224, 138, 30), QStringLiteral("\u2260"));
}

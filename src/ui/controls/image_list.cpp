/*
 * Stores the images of a TImageList, brought to the list's size when added, and draws them, greyed
 * for a disabled control. Both grey conversions share one pixel loop and differ only in the
 * formula they pass in.
 */
#include "ui/controls/image_list.h"

#include <QPainter>
#include <QPoint>

#include <cmath>

namespace {

template <typename GreyOf>
QImage GreyImageOfImageList(const QImage& Image, GreyOf Grey)
{
    // A null image comes back unchanged, so callers need not test for it.
    if (Image.isNull()) {
        return Image;
    }
    // Converting to ARGB32 lets the loop treat each scan line as an array of QRgb whatever the
    // source format was.
    QImage grey = Image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            const int value = Grey(qRed(line[x]), qGreen(line[x]), qBlue(line[x]));
            line[x] = qRgba(value, value, value, qAlpha(line[x]));
        }
    }
    // The source's device pixel ratio is set on the result so the grey image draws at the same
    // logical size.
    grey.setDevicePixelRatio(Image.devicePixelRatio());
    return grey;
}

} // namespace

TImageList::TImageList(const QSize& ImageSize, QObject* Parent)
    : QObject(Parent)
    , FImageSize(ImageSize)
{
}

int TImageList::Add(const QImage& Image)
{
    // Null images are stored as they are; any other size is stretched to the list size ignoring
    // aspect ratio, and the returned index is the slot just added.
    FImages.push_back(Image.size() == FImageSize || Image.isNull()
                          ? Image
                          : Image.scaled(FImageSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return Count() - 1;
}

QImage TImageList::Image(int Index) const
{
    // A negative or too large index yields a null image rather than failing.
    return Index >= 0 && Index < Count() ? FImages[static_cast<std::size_t>(Index)] : QImage();
}

void TImageList::Draw(QPainter& Painter, const QPoint& Position, int Index, bool Enabled) const
{
    const QImage image = Image(Index);
    if (image.isNull()) {
        return;
    }
    // A disabled draw converts the image again on every call; no grey copy is kept.
    Painter.drawImage(Position, Enabled ? image : LuminanceGreyImage(image));
}

TActionList::TActionList(QObject* Parent)
    : QObject(Parent)
{
}

QImage AverageGreyImage(const QImage& Image)
{
    return GreyImageOfImageList(Image, [](int R, int G, int B) { return (R + G + B) / 3; });
}

QImage LuminanceGreyImage(const QImage& Image)
{
    return GreyImageOfImageList(Image, [](int R, int G, int B) {
        return static_cast<int>(std::lround(0.299 * R + 0.587 * G + 0.114 * B));
    });
}

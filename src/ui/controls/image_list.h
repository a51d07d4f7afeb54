#pragma once

#include <QImage>
#include <QObject>
#include <QSize>

#include <vector>

class QPainter;
class QPoint;

// A list of images of one size that the controls draw by index; a disabled
// control gets the image greyed.
class TImageList : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Width READ Width)
    Q_PROPERTY(int Height READ Height)

public:
    explicit TImageList(const QSize& ImageSize, QObject* Parent = nullptr);

    int Width() const { return FImageSize.width(); }
    int Height() const { return FImageSize.height(); }
    int Count() const { return static_cast<int>(FImages.size()); }

    // Adds the image, scaled to the list's size when it differs, and returns
    // its index.
    int Add(const QImage& Image);
    // The image at Index; a null image when Index is out of range.
    QImage Image(int Index) const;
    // Draws the image at Index with its top-left corner at Position; nothing
    // when Index is out of range.
    void Draw(QPainter& Painter, const QPoint& Position, int Index, bool Enabled = true) const;

private:
    QSize FImageSize;
    std::vector<QImage> FImages;
};

// The actions of a window with the image list their images come from; an
// action belongs to the list whose child it is.
class TActionList : public QObject {
    Q_OBJECT
    Q_PROPERTY(TImageList* Images READ Images WRITE SetImages)

public:
    explicit TActionList(QObject* Parent = nullptr);

    TImageList* Images() const { return FImages; }
    void SetImages(TImageList* Value) { FImages = Value; }

private:
    TImageList* FImages = nullptr;
};

// Each pixel's red, green and blue become their average (integer division);
// alpha is kept.
QImage AverageGreyImage(const QImage& Image);
// Each pixel's red, green and blue become round(0.299 R + 0.587 G + 0.114 B);
// alpha is kept.
QImage LuminanceGreyImage(const QImage& Image);

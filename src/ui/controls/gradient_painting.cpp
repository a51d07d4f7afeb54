/*
 * Gradient and small-glyph painting helpers for the controls. FillGradient, with exact end
 * colours, underlies the two-band group gradient. DrawGroupFrame paints that gradient onto a
 * QImage, then outlines it and rounds its corners through per-pixel writes that follow the image's
 * device pixel ratio. PaintDropArrow stamps a fixed pixel pattern, and DrawSizedArrow builds a
 * triangle row by row. GradientBands and GradientBandColor split an extent into stepped colour
 * bands for DrawBandGradient and DrawMirrorGradient.
 */
#include "ui/controls/gradient_painting.h"

#include "ui/controls/color_arithmetic.h"
#include "ui/controls/group_color.h"

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPoint>
#include <QRect>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The routines that set single pixels work in the painter's (logical)
// coordinates: on an image with a device pixel ratio above 1 a logical
// pixel covers a block of device pixels.
QRect DevicePixelsOfGradientPainting(const QImage& Image, int X, int Y)
{
    // Example: ratio 2 and X 3 give device columns 6 to 7, and ratio 1.5 and X 1 give columns 1 to
    // 2. The max keeps every block at least one device pixel wide, and the intersection gives an
    // empty rectangle for a pixel outside the image.
    const double ratio = Image.devicePixelRatio();
    const int left = static_cast<int>(std::floor(X * ratio));
    const int top = static_cast<int>(std::floor(Y * ratio));
    const int right = std::max(left + 1, static_cast<int>(std::floor((X + 1) * ratio)));
    const int bottom = std::max(top + 1, static_cast<int>(std::floor((Y + 1) * ratio)));
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).intersected(Image.rect());
}

// The colour of a logical pixel; no colour outside the image.
QColor PixelOfGradientPainting(const QImage& Image, int X, int Y)
{
    const QRect device = DevicePixelsOfGradientPainting(Image, X, Y);
    // Only the top-left device pixel of the block is read.
    return device.isEmpty() ? QColor() : Image.pixelColor(device.topLeft());
}

void SetPixelOfGradientPainting(QImage& Image, int X, int Y, const QColor& Color)
{
    // An invalid colour writes nothing, and neither does a pixel outside the image, because its
    // block is empty.
    if (!Color.isValid()) {
        return;
    }
    const QRect device = DevicePixelsOfGradientPainting(Image, X, Y);
    for (int y = device.top(); y <= device.bottom(); ++y) {
        for (int x = device.left(); x <= device.right(); ++x) {
            Image.setPixelColor(x, y, Color);
        }
    }
}

void LightenPixelOfGradientPainting(QImage& Image, int X, int Y, int Amount)
{
    // This reads and then writes the same logical pixel, so the lightening applies to whatever was
    // last drawn there.
    SetPixelOfGradientPainting(Image, X, Y, LightenColor(PixelOfGradientPainting(Image, X, Y), Amount));
}

// A corner of a rectangle and the directions that point inside from it.
struct TCornerOfGradientPainting {
    QPoint Pixel;
    // +1 or -1: the step from the corner towards the inside of the rectangle on each axis.
    int InwardX;
    int InwardY;
    // Marks the one corner that gets the weaker edge lightening.
    bool BottomRight;
};

std::array<TCornerOfGradientPainting, 4> CornersOfGradientPainting(const QRect& Rect)
{
    // The order of the corners fixes the index under which DrawGroupFrame saves each corner's
    // background colour.
    return {{{Rect.topLeft(), 1, 1, false},
             {Rect.topRight(), -1, 1, false},
             {Rect.bottomLeft(), 1, -1, false},
             {Rect.bottomRight(), -1, -1, true}}};
}

void DrawOutlineOfGradientPainting(QImage& Canvas, const QRect& Rect, const QColor& Color)
{
    QPainter painter(&Canvas);
    // Source mode replaces pixels, alpha included, so a translucent frame colour overwrites the
    // gradient instead of blending with it.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(QRect(Rect.left(), Rect.top(), Rect.width(), 1), Color);
    painter.fillRect(QRect(Rect.left(), Rect.bottom(), Rect.width(), 1), Color);
    painter.fillRect(QRect(Rect.left(), Rect.top(), 1, Rect.height()), Color);
    painter.fillRect(QRect(Rect.right(), Rect.top(), 1, Rect.height()), Color);
}

// Pixels next to the corner take a lightened frame colour and the two
// beyond them are lightened a little, so that the box looks rounded; the
// corner itself shows what lay behind.
void SoftenCornerOfGradientPainting(QImage& Canvas, const TCornerOfGradientPainting& Corner, const QColor& Behind,
                                    const QColor& BorderColor)
{
    const auto inward = [&Corner](int A, int B) {
        return Corner.Pixel + QPoint(A * Corner.InwardX, B * Corner.InwardY);
    };
    constexpr int kSoftAmount = 5;
    // The lightening runs first, then the three pixels around the corner are overwritten, and the
    // corner pixel comes last. For a top-left corner at (0,0), the lightened pixels are (2,1) and
    // (1,2), and the edge-coloured ones are (1,0), (0,1) and (1,1).
    for (const QPoint& pixel : {inward(2, 1), inward(1, 2)}) {
        LightenPixelOfGradientPainting(Canvas, pixel.x(), pixel.y(), kSoftAmount);
    }
    // The bottom-right corner is lightened by 10, the other three by 20.
    const QColor edge = LightenColor(BorderColor, Corner.BottomRight ? 10 : 20);
    for (const QPoint& pixel : {inward(1, 0), inward(0, 1), inward(1, 1)}) {
        SetPixelOfGradientPainting(Canvas, pixel.x(), pixel.y(), edge);
    }
    // Behind was read before the gradient was painted, so the corner shows the canvas as it was
    // before.
    SetPixelOfGradientPainting(Canvas, Corner.Pixel.x(), Corner.Pixel.y(), Behind);
}

enum class TArrowPixelOfGradientPainting { Arrow, Lighten, Black };

struct TArrowStepOfGradientPainting {
    int X;
    int Y;
    TArrowPixelOfGradientPainting Kind;
};

// The arrow pointing down; pointing right it is transposed.
constexpr std::array<TArrowStepOfGradientPainting, 14> kDownArrowOfGradientPainting{{
    {0, 0, TArrowPixelOfGradientPainting::Arrow},
    {1, 0, TArrowPixelOfGradientPainting::Arrow},
    {2, 0, TArrowPixelOfGradientPainting::Arrow},
    {3, 0, TArrowPixelOfGradientPainting::Arrow},
    {4, 0, TArrowPixelOfGradientPainting::Arrow},
    {0, 1, TArrowPixelOfGradientPainting::Lighten},
    {4, 1, TArrowPixelOfGradientPainting::Lighten},
    {1, 1, TArrowPixelOfGradientPainting::Arrow},
    {2, 1, TArrowPixelOfGradientPainting::Arrow},
    {3, 1, TArrowPixelOfGradientPainting::Arrow},
    {1, 2, TArrowPixelOfGradientPainting::Lighten},
    {3, 2, TArrowPixelOfGradientPainting::Lighten},
    {2, 2, TArrowPixelOfGradientPainting::Black},
    {2, 3, TArrowPixelOfGradientPainting::Lighten},
}};

// The amount by which each Lighten step brightens its pixel.
constexpr int kArrowTipLightenOfGradientPainting = 10;

} // namespace

void FillGradient(QPainter& Painter, const QRect& Rect, const QColor& From, const QColor& To,
                  Qt::Orientation Orientation)
{
    // An empty rectangle or an invalid colour at either end paints nothing.
    if (Rect.isEmpty() || !From.isValid() || !To.isValid()) {
        return;
    }
    const bool vertical = Orientation == Qt::Vertical;
    // With a single row or column both stops would fall on one point, so the rectangle is filled
    // plainly with From.
    if ((vertical ? Rect.height() : Rect.width()) == 1) {
        Painter.fillRect(Rect, From);
        return;
    }
    // The stops sit on the centres of the first and last pixel rows, so that
    // those rows show the end colours exactly.
    const QPointF first(Rect.left() + 0.5, Rect.top() + 0.5);
    // For a height of 10 from top 0, the stops sit at y 0.5 and 9.5, the centres of rows 0 and 9.
    const QPointF last = vertical ? QPointF(first.x(), Rect.bottom() + 0.5) : QPointF(Rect.right() + 0.5, first.y());
    QLinearGradient gradient(first, last);
    gradient.setColorAt(0, From);
    gradient.setColorAt(1, To);
    Painter.fillRect(Rect, gradient);
}

void DrawGroupGradient(QPainter& Painter, const QRect& Rect, const TGroupColor& Group)
{
    if (Rect.isEmpty()) {
        return;
    }
    // MidPosition 0 gives a single gradient from StartColor to EndColor, and the two middle
    // colours go unused.
    if (Group.MidPosition() == 0) {
        FillGradient(Painter, Rect, Group.StartColor(), Group.EndColor());
        return;
    }
    const int bottom = Rect.top() + Rect.height();
    // The split is a percentage of the bottom coordinate. Top 0, height 40 and MidPosition 50 give
    // bottom 40 and split 20, so rows 0 to 19 run from StartColor to MidColorTo and rows 20 to 39
    // from MidColorFrom to EndColor. MidPosition 100 leaves only the upper band.
    const int split = bottom * Group.MidPosition() / 100;
    Painter.save();
    // The clip keeps both bands inside Rect, and restore removes it again.
    Painter.setClipRect(Rect, Qt::IntersectClip);
    // Each band is skipped when it would have no rows.
    if (split > Rect.top()) {
        FillGradient(Painter, QRect(Rect.left(), Rect.top(), Rect.width(), split - Rect.top()), Group.StartColor(),
                     Group.MidColorTo());
    }
    if (bottom > split) {
        FillGradient(Painter, QRect(Rect.left(), split, Rect.width(), bottom - split), Group.MidColorFrom(),
                     Group.EndColor());
    }
    Painter.restore();
}

void DrawGroupFrame(QImage& Canvas, const QRect& Rect, const TGroupColor* Group, const QColor& BorderColor)
{
    if (Rect.isEmpty()) {
        return;
    }
    // The corner pixels are saved first, because the gradient overwrites them and the corner
    // softening puts them back.
    const std::array<TCornerOfGradientPainting, 4> corners = CornersOfGradientPainting(Rect);
    std::array<QColor, 4> behind;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        behind[i] = PixelOfGradientPainting(Canvas, corners[i].Pixel.x(), corners[i].Pixel.y());
    }
    // A null Group skips the fill and leaves only the frame.
    if (Group != nullptr) {
        // The painter lives only inside this block, so its painting has ended before the per-pixel
        // writes below.
        QPainter painter(&Canvas);
        DrawGroupGradient(painter, Rect, *Group);
    }
    // Without a valid border colour the filled rectangle keeps square corners and gets no outline.
    if (!BorderColor.isValid()) {
        return;
    }
    DrawOutlineOfGradientPainting(Canvas, Rect, BorderColor);
    for (std::size_t i = 0; i < corners.size(); ++i) {
        SoftenCornerOfGradientPainting(Canvas, corners[i], behind[i], BorderColor);
    }
}

void PaintDropArrow(QImage& Canvas, const QPoint& Origin, const QColor& ArrowColor, TDropDownStyle Direction)
{
    const bool right = Direction == ddsRight;
    // For ddsRight each step's X and Y are swapped, which turns the down arrow to point right.
    const auto paint = [&](int X, int Y, TArrowPixelOfGradientPainting Kind) {
        const int x = Origin.x() + (right ? Y : X);
        const int y = Origin.y() + (right ? X : Y);
        switch (Kind) {
        case TArrowPixelOfGradientPainting::Arrow: SetPixelOfGradientPainting(Canvas, x, y, ArrowColor); break;
        case TArrowPixelOfGradientPainting::Black: SetPixelOfGradientPainting(Canvas, x, y, Qt::black); break;
        case TArrowPixelOfGradientPainting::Lighten:
            LightenPixelOfGradientPainting(Canvas, x, y, kArrowTipLightenOfGradientPainting);
            break;
        }
    };
    for (const TArrowStepOfGradientPainting& step : kDownArrowOfGradientPainting) {
        paint(step.X, step.Y, step.Kind);
    }
}

void DrawSizedArrow(QPainter& Painter, const QPoint& Origin, int Size, Qt::ArrowType Direction, const QColor& Color)
{
    // Left and right arrows draw nothing.
    if (Direction != Qt::DownArrow && Direction != Qt::UpArrow) {
        return;
    }
    for (int row = 0; row < Size; ++row) {
        // A row's half width: narrowing downwards for a down arrow.
        const int half = Direction == Qt::DownArrow ? Size - 1 - row : row;
        // Example, Size 3 pointing down: the centre is Origin.x+2 and the rows are 5, 3 and 1
        // pixels wide, so the arrow takes 2*Size-1 columns from Origin.x. A Size of 0 or less
        // draws nothing.
        const int centre = Origin.x() + Size - 1;
        Painter.fillRect(QRect(centre - half, Origin.y() + row, 2 * half + 1, 1), Color);
    }
}

namespace {

// The upper limit for the band count: GradientBands and GradientBandColor clamp Count to the range
// 1 through 32.
constexpr int kMaxBandsOfGradientPainting = 32;
// The band count that DrawMirrorGradient always uses.
constexpr int kMirrorBandsOfGradientPainting = 32;

int ClampBandCountOfGradientPainting(int Count)
{
    return std::clamp(Count, 1, kMaxBandsOfGradientPainting);
}

}  // namespace

std::vector<TGradientBand> GradientBands(int Extent, int Count)
{
    const int count = ClampBandCountOfGradientPainting(Count);
    // Band i starts at i*step rounded to the nearest whole number and is trunc(step)+1 long,
    // capped at Extent, so neighbouring bands can overlap by a pixel and the later band covers it.
    // Extent 10 and Count 4 give step 2.5 and the bands 0-3, 2-5, 5-8 and 8-10, ends exclusive;
    // nearbyint rounds 2.5 to 2 under the default ties-to-even mode. Extent 0 gives empty bands.
    const double step = static_cast<double>(Extent) / count;
    std::vector<TGradientBand> bands;
    bands.reserve(count);
    for (int i = 0; i < count; ++i) {
        const int start = static_cast<int>(std::nearbyint(i * step));
        const int end = std::min(start + static_cast<int>(std::trunc(step)) + 1, Extent);
        bands.push_back({start, end});
    }
    return bands;
}

QColor GradientBandColor(const QColor& From, const QColor& To, int Index, int Count)
{
    const int count = ClampBandCountOfGradientPainting(Count);
    // Each channel moves Index/count of the way from From to To, rounded. From 0, To 255 and count
    // 4 give 0, 64, 128 and 191 for Index 0 to 3, so the last band DrawBandGradient paints stops
    // one step short of To. The result is built from red, green and blue only, so it is opaque.
    const auto channel = [&](int FromValue, int ToValue) {
        return FromValue + static_cast<int>(std::nearbyint(static_cast<double>(Index) * (ToValue - FromValue) / count));
    };
    const QColor from = From.toRgb();
    const QColor to = To.toRgb();
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()), channel(from.blue(), to.blue()));
}

void DrawBandGradient(QPainter& Painter, const QColor& FromColor, const QColor& ToColor, bool Horizontal,
                      const QRect& Rect, int Count)
{
    const std::vector<TGradientBand> bands = GradientBands(Horizontal ? Rect.width() : Rect.height(), Count);
    for (int i = 0; i < static_cast<int>(bands.size()); ++i) {
        const TGradientBand& band = bands[i];
        // Empty bands, such as those from a zero extent, are skipped.
        if (band.End <= band.Start) {
            continue;
        }
        const QColor colour = GradientBandColor(FromColor, ToColor, i, Count);
        if (Horizontal) {
            Painter.fillRect(QRect(Rect.left() + band.Start, Rect.top(), band.End - band.Start, Rect.height()), colour);
        } else {
            Painter.fillRect(QRect(Rect.left(), Rect.top() + band.Start, Rect.width(), band.End - band.Start), colour);
        }
    }
}

void DrawMirrorGradient(QPainter& Painter, const QRect& Rect, const QColor& FromColor, bool Enabled,
                        const QColor& FrameColor, const QColor& MirrorTo, const QColor& MirrorFrom,
                        const QColor& ToColor)
{
    // Nothing is filled when Enabled is false or FromColor is invalid, but the frame below is
    // still drawn.
    if (Enabled && FromColor.isValid()) {
        if (MirrorFrom.isValid()) {
            // The middle row as the exclusive bottom edge gives it.
            const int middle = (Rect.top() + Rect.top() + Rect.height()) / 2;
            DrawBandGradient(Painter, FromColor, ToColor, false,
                             QRect(Rect.left(), Rect.top(), Rect.width(), middle - Rect.top()),
                             kMirrorBandsOfGradientPainting);
            // The lower half runs from MirrorFrom to MirrorTo, the reverse of their order in the
            // parameter list.
            DrawBandGradient(Painter, MirrorFrom, MirrorTo, false,
                             QRect(Rect.left(), middle, Rect.width(), Rect.top() + Rect.height() - middle),
                             kMirrorBandsOfGradientPainting);
        } else {
            // Without MirrorFrom, the whole rectangle gets one left-to-right band gradient from
            // FromColor to ToColor.
            DrawBandGradient(Painter, FromColor, ToColor, true, Rect, kMirrorBandsOfGradientPainting);
        }
    }
    if (FrameColor.isValid()) {
        // A valid FrameColor outlines the outermost pixels of the rectangle.
        Painter.fillRect(QRect(Rect.left(), Rect.top(), Rect.width(), 1), FrameColor);
        Painter.fillRect(QRect(Rect.left(), Rect.bottom(), Rect.width(), 1), FrameColor);
        Painter.fillRect(QRect(Rect.left(), Rect.top(), 1, Rect.height()), FrameColor);
        Painter.fillRect(QRect(Rect.right(), Rect.top(), 1, Rect.height()), FrameColor);
    }
}

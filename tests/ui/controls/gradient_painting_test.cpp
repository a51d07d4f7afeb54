/*
 * Checks three painters. DrawGroupGradient paints a TGroupColor as one or two vertical bands split
 * at MidPosition percent of the rectangle's height. DrawGroupFrame fills a rectangle from a group,
 * draws a frame line round it and softens its corners. PaintDropArrow stamps a small arrow pattern
 * into an image. The band tests use four pure, distinct colours so each band end can be told
 * apart, the frame tests run once per corner of a 12 x 10 canvas, and the arrow test checks the
 * pattern pixel by pixel in both directions.
 */
#include "ui/controls/gradient_painting.h"

#include "ui/controls/color_arithmetic.h"
#include "ui/controls/control_test_support.h"
#include "ui/controls/group_color.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>

#include <gtest/gtest.h>

namespace gradient_painting_test {

namespace {

// This colour differs from all four band colours, so unpainted pixels can be recognised.
const QColor kBackground(90, 60, 30);
const QColor kStart(255, 0, 0);
const QColor kMidTo(0, 255, 0);
const QColor kMidFrom(0, 0, 255);
const QColor kEnd(255, 255, 0);

void SetBands(TGroupColor& Group, int MidPosition)
{
    Group.SetStartColor(kStart);
    Group.SetMidColorTo(kMidTo);
    Group.SetMidColorFrom(kMidFrom);
    Group.SetEndColor(kEnd);
    Group.SetMidPosition(MidPosition);
}

// The canvas is 4 pixels wide, and Height may exceed the painted rectangle so that rows below it
// can be checked as untouched.
QImage PaintedGradient(int Height, const QRect& Rect, int MidPosition)
{
    QImage image = FilledImage(4, Height, kBackground);
    TGroupColor group;
    SetBands(group, MidPosition);
    QPainter painter(&image);
    DrawGroupGradient(painter, Rect, group);
    return image;
}

TEST(DrawGroupGradientTest, HalfWaySplitsAtRowFifteenOfARectangleEndingAtRowThirtyOne)
{
    // QRect(0, 0, 4, 31) covers rows 0 to 30. At 50 percent the upper band takes 15 of those 31
    // rows (0 to 14, red to green) and the lower band takes rows 15 to 30 (blue to yellow), while
    // row 31 lies outside.
    const QImage image = PaintedGradient(32, QRect(0, 0, 4, 31), 50);
    EXPECT_EQ(RgbAt(image, 0, 0), kStart.rgb());
    EXPECT_EQ(RgbAt(image, 3, 14), kMidTo.rgb());
    EXPECT_EQ(RgbAt(image, 0, 15), kMidFrom.rgb());
    EXPECT_EQ(RgbAt(image, 2, 30), kEnd.rgb());
    EXPECT_EQ(RgbAt(image, 0, 31), kBackground.rgb());
}

TEST(DrawGroupGradientTest, FullMidPositionPaintsTheUpperBandOnly)
{
    const QImage image = PaintedGradient(32, QRect(0, 0, 4, 32), 100);
    EXPECT_EQ(RgbAt(image, 0, 0), kStart.rgb());
    EXPECT_EQ(RgbAt(image, 0, 31), kMidTo.rgb());
    // The lower band starts pure blue, so a zero blue channel on every row shows that band was
    // never painted.
    for (int y = 0; y < 32; ++y) {
        EXPECT_EQ(qBlue(RgbAt(image, 1, y)), 0) << "row " << y;
    }
}

TEST(DrawGroupGradientTest, NoMidPositionIsOneBandFromStartToEnd)
{
    // With MidPosition 0 the mid colours are skipped. Red to yellow keeps red at 255, while green
    // lies strictly between its two ends half way down.
    const QImage image = PaintedGradient(20, QRect(0, 0, 4, 20), 0);
    EXPECT_EQ(RgbAt(image, 0, 0), kStart.rgb());
    EXPECT_EQ(RgbAt(image, 0, 19), kEnd.rgb());
    EXPECT_EQ(qRed(RgbAt(image, 0, 10)), 255);
    EXPECT_GT(qGreen(RgbAt(image, 0, 10)), 0);
    EXPECT_LT(qGreen(RgbAt(image, 0, 10)), 255);
}

TEST(DrawGroupGradientTest, BandsReachingBeyondTheRectangleStayInside)
{
    // A MidPosition of 200 would stretch the upper band to twice the 10-row rectangle, yet rows 10
    // to 19 must keep the background.
    const QImage image = PaintedGradient(20, QRect(0, 0, 4, 10), 200);
    EXPECT_EQ(RgbAt(image, 0, 0), kStart.rgb());
    for (int y = 10; y < 20; ++y) {
        EXPECT_EQ(RgbAt(image, 2, y), kBackground.rgb()) << "row " << y;
    }
}

// One corner of a 12 x 10 box and the direction that points inside from it.
struct FrameCornerCase {
    const char* Name;
    QPoint Corner;
    int InwardX;
    int InwardY;
    // The amount by which the frame colour is lightened on the three pixels touching the corner:
    // the bottom-right case uses 10, the others 20.
    int EdgeLightening;
};

class DrawGroupFrameTest : public ::testing::TestWithParam<FrameCornerCase> {
protected:
    static constexpr int kWidth = 12;
    static constexpr int kHeight = 10;
    const QColor Fill{100, 150, 200};
    const QColor Frame{20, 60, 120};
    // Marks the corner pixel beforehand, so the test can see whether the corner keeps what lay
    // behind it.
    const QColor Behind{250, 5, 5};

    QImage CanvasWithMarkedCorner() const
    {
        QImage image = FilledImage(kWidth, kHeight, kBackground);
        image.setPixelColor(GetParam().Corner, Behind);
        return image;
    }

    // Equal start and end colours make the whole interior one colour, so a single expected Fill
    // value holds everywhere.
    void SolidGroup(TGroupColor& Group) const
    {
        Group.SetStartColor(Fill);
        Group.SetEndColor(Fill);
    }

    // Steps A pixels along x and B pixels along y towards the inside; the signs in each case turn
    // the same offsets round for its corner.
    QPoint Inward(int A, int B) const
    {
        return GetParam().Corner + QPoint(A * GetParam().InwardX, B * GetParam().InwardY);
    }
};

TEST_P(DrawGroupFrameTest, SoftensTheCornerAndKeepsWhatLayBehindIt)
{
    // Worked for the top-left corner: (0, 0) keeps Behind; (1, 0), (0, 1) and (1, 1) get the
    // lightened frame colour; (2, 1) and (1, 2) get the fill lightened by 5; (3, 0) and (0, 3) get
    // the plain frame; (3, 3) gets the plain fill.
    QImage image = CanvasWithMarkedCorner();
    TGroupColor group;
    SolidGroup(group);
    DrawGroupFrame(image, image.rect(), &group, Frame);
    EXPECT_EQ(image.pixelColor(GetParam().Corner).rgb(), Behind.rgb());
    const QRgb edge = LightenColor(Frame, GetParam().EdgeLightening).rgb();
    for (const QPoint& pixel : {Inward(1, 0), Inward(0, 1), Inward(1, 1)}) {
        EXPECT_EQ(image.pixelColor(pixel).rgb(), edge) << pixel.x() << "," << pixel.y();
    }
    for (const QPoint& pixel : {Inward(2, 1), Inward(1, 2)}) {
        EXPECT_EQ(image.pixelColor(pixel).rgb(), LightenColor(Fill, 5).rgb()) << pixel.x() << "," << pixel.y();
    }
    EXPECT_EQ(image.pixelColor(Inward(3, 0)).rgb(), Frame.rgb());
    EXPECT_EQ(image.pixelColor(Inward(0, 3)).rgb(), Frame.rgb());
    EXPECT_EQ(image.pixelColor(Inward(3, 3)).rgb(), Fill.rgb());
}

TEST_P(DrawGroupFrameTest, WithoutFrameColourPaintsTheGradientOnly)
{
    QImage image = CanvasWithMarkedCorner();
    TGroupColor group;
    SolidGroup(group);
    // An invalid QColor turns off both the frame and the corner softening, so even the corner
    // pixel is overwritten by the fill.
    DrawGroupFrame(image, image.rect(), &group, QColor());
    for (const QPoint& pixel : {GetParam().Corner, Inward(1, 0), Inward(1, 1), Inward(2, 1)}) {
        EXPECT_EQ(image.pixelColor(pixel).rgb(), Fill.rgb()) << pixel.x() << "," << pixel.y();
    }
}

TEST_P(DrawGroupFrameTest, WithoutGroupFramesWhatIsThere)
{
    QImage image = CanvasWithMarkedCorner();
    // A null group skips the fill. The interior keeps the canvas, and the softened pixels inside
    // the corner lighten the canvas colour instead of the fill.
    DrawGroupFrame(image, image.rect(), nullptr, Frame);
    EXPECT_EQ(image.pixelColor(GetParam().Corner).rgb(), Behind.rgb());
    EXPECT_EQ(image.pixelColor(Inward(1, 1)).rgb(), LightenColor(Frame, GetParam().EdgeLightening).rgb());
    EXPECT_EQ(image.pixelColor(Inward(2, 1)).rgb(), LightenColor(kBackground, 5).rgb());
    EXPECT_EQ(image.pixelColor(Inward(4, 4)).rgb(), kBackground.rgb());
    EXPECT_EQ(image.pixelColor(Inward(4, 0)).rgb(), Frame.rgb());
}

INSTANTIATE_TEST_SUITE_P(Corners, DrawGroupFrameTest,
                         ::testing::Values(FrameCornerCase{"TopLeft", QPoint(0, 0), 1, 1, 20},
                                           FrameCornerCase{"TopRight", QPoint(11, 0), -1, 1, 20},
                                           FrameCornerCase{"BottomLeft", QPoint(0, 9), 1, -1, 20},
                                           FrameCornerCase{"BottomRight", QPoint(11, 9), -1, -1, 10}),
                         [](const ::testing::TestParamInfo<FrameCornerCase>& Info) { return Info.param.Name; });

TEST(DrawGroupFrameTest, FramesOnlyTheGivenRectangle)
{
    QImage image = FilledImage(20, 20, kBackground);
    TGroupColor group;
    group.SetStartColor(QColor(1, 2, 3));
    group.SetEndColor(QColor(1, 2, 3));
    // QRect(5, 5, 8, 6) spans x 5 to 12 and y 5 to 10. The frame lines therefore sit on rows 5 and
    // 10 and on column 12, and all ink must stay exactly within the rectangle.
    DrawGroupFrame(image, QRect(5, 5, 8, 6), &group, QColor(200, 0, 0));
    EXPECT_EQ(RgbAt(image, 8, 5), QColor(200, 0, 0).rgb());
    EXPECT_EQ(RgbAt(image, 8, 10), QColor(200, 0, 0).rgb());
    EXPECT_EQ(RgbAt(image, 12, 8), QColor(200, 0, 0).rgb());
    EXPECT_EQ(RgbAt(image, 8, 8), QColor(1, 2, 3).rgb());
    EXPECT_EQ(InkBounds(image, image.rect(), kBackground), QRect(5, 5, 8, 6));
}

// What the arrow pattern does to the pixel (x, y) of its down form.
enum class ArrowPixel { Untouched, Arrow, Lightened, Black };

// X and Y are offsets from the arrow's origin in its down form.
struct ArrowPixelCase {
    int X;
    int Y;
    ArrowPixel Kind;
};

class PaintDropArrowTest : public ::testing::TestWithParam<TDropDownStyle> {};

TEST_P(PaintDropArrowTest, DrawsThePatternWithABlackCentre)
{
    const QColor arrow(30, 40, 200);
    const QPoint origin(3, 2);
    QImage image = FilledImage(12, 12, kBackground);
    PaintDropArrow(image, origin, arrow, GetParam());
    const ArrowPixelCase cases[] = {
        {0, 0, ArrowPixel::Arrow},     {2, 0, ArrowPixel::Arrow},     {4, 0, ArrowPixel::Arrow},
        {0, 1, ArrowPixel::Lightened}, {1, 1, ArrowPixel::Arrow},     {3, 1, ArrowPixel::Arrow},
        {4, 1, ArrowPixel::Lightened}, {1, 2, ArrowPixel::Lightened}, {2, 2, ArrowPixel::Black},
        {3, 2, ArrowPixel::Lightened}, {2, 3, ArrowPixel::Lightened}, {0, 2, ArrowPixel::Untouched},
        {4, 2, ArrowPixel::Untouched}, {1, 3, ArrowPixel::Untouched}, {3, 3, ArrowPixel::Untouched},
        {2, 4, ArrowPixel::Untouched}, {5, 0, ArrowPixel::Untouched},
    };
    // For ddsRight the pattern is transposed: the expectation for offset (X, Y) is checked at (Y,
    // X).
    const bool right = GetParam() == ddsRight;
    for (const ArrowPixelCase& c : cases) {
        const QPoint pixel = origin + (right ? QPoint(c.Y, c.X) : QPoint(c.X, c.Y));
        QColor expected = kBackground;
        switch (c.Kind) {
        case ArrowPixel::Arrow: expected = arrow; break;
        // A lightened pixel depends on what lay underneath: here it is the canvas colour lightened
        // by 10.
        case ArrowPixel::Lightened: expected = LightenColor(kBackground, 10); break;
        case ArrowPixel::Black: expected = Qt::black; break;
        case ArrowPixel::Untouched: break;
        }
        EXPECT_EQ(image.pixelColor(pixel).rgb(), expected.rgb()) << "pattern pixel " << c.X << "," << c.Y;
    }
    // The down arrow spans 5 x 4 pixels and the right arrow 4 x 5.
    EXPECT_EQ(InkBounds(image, image.rect(), kBackground).size(), right ? QSize(4, 5) : QSize(5, 4));
}

INSTANTIATE_TEST_SUITE_P(Directions, PaintDropArrowTest, ::testing::Values(ddsDown, ddsRight));

TEST(PaintDropArrowTest, ClipsAtTheImageEdge)
{
    QImage image = FilledImage(3, 3, kBackground);
    // From origin (1, 1) most of the pattern falls outside the 3 x 3 image. Pattern offset (1, 0)
    // lands on (2, 1) and is still drawn, while (0, 0) lies before the origin and is left alone.
    PaintDropArrow(image, QPoint(1, 1), Qt::red, ddsDown);
    EXPECT_EQ(RgbAt(image, 2, 1), QColor(Qt::red).rgb());
    EXPECT_EQ(RgbAt(image, 0, 0), kBackground.rgb());
}

} // namespace

}  // namespace gradient_painting_test

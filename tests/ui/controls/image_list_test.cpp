/*
 * Checks the two grey conversions and TImageList. The list resizes each added image to its own
 * size, hands images out by index, and draws a greyed copy when asked for a disabled one.
 */
#include "ui/controls/image_list.h"

#include "ui/controls/control_test_support.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace image_list_test {

namespace {

// Average is the mean of the three channels, e.g. (30 + 60 + 120) / 3 = 70. Luminance matches the
// 0.299, 0.587, 0.114 weights rounded to nearest: 8.97 + 35.22 + 13.68 = 57.87 gives 58, and pure
// blue 0.114 x 255 = 29.07 gives 29.
struct GreyCase {
    QColor In;
    int Average;
    int Luminance;
};

class GreyImageTest : public ::testing::TestWithParam<GreyCase> {};

TEST_P(GreyImageTest, GreysEachPixelAndKeepsAlpha)
{
    const GreyCase& c = GetParam();
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixelColor(0, 0, c.In);
    // The second pixel has the same colour with alpha 0, and greying must leave that alpha at 0.
    image.setPixelColor(1, 0, QColor(c.In.red(), c.In.green(), c.In.blue(), 0));
    const QImage average = AverageGreyImage(image);
    const QImage luminance = LuminanceGreyImage(image);
    EXPECT_EQ(average.pixelColor(0, 0), QColor(c.Average, c.Average, c.Average));
    EXPECT_EQ(luminance.pixelColor(0, 0), QColor(c.Luminance, c.Luminance, c.Luminance));
    EXPECT_EQ(average.pixelColor(1, 0).alpha(), 0);
    EXPECT_EQ(luminance.pixelColor(1, 0).alpha(), 0);
}

INSTANTIATE_TEST_SUITE_P(Colors, GreyImageTest,
                         ::testing::Values(GreyCase{QColor(30, 60, 120), 70, 58},
                                           GreyCase{QColor(255, 0, 0), 85, 76},
                                           GreyCase{QColor(0, 0, 255), 85, 29},
                                           GreyCase{QColor(255, 255, 255), 255, 255},
                                           GreyCase{QColor(1, 1, 2), 1, 1}));

TEST(GreyImageTest, NullImageStaysNull)
{
    EXPECT_TRUE(AverageGreyImage(QImage()).isNull());
    EXPECT_TRUE(LuminanceGreyImage(QImage()).isNull());
}

TEST(ImageListTest, HoldsImagesOfItsSizeByIndex)
{
    TImageList list(QSize(16, 16));
    QImage big(32, 32, QImage::Format_ARGB32);
    big.fill(Qt::red);
    // A 32 x 32 image is scaled to the list's 16 x 16 and gets index 0. Indexes past the end or
    // below zero give null images.
    EXPECT_EQ(list.Add(big), 0);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Image(0).size(), QSize(16, 16));
    EXPECT_TRUE(list.Image(1).isNull());
    EXPECT_TRUE(list.Image(-1).isNull());
}

TEST(ImageListTest, DrawsGreyedWhenDisabledAndNothingOutOfRange)
{
    TImageList list(QSize(4, 4));
    QImage blue(4, 4, QImage::Format_ARGB32);
    blue.fill(QColor(0, 0, 255));
    list.Add(blue);
    QImage canvas = FilledImage(12, 4, Qt::white);
    {
        QPainter painter(&canvas);
        // With the last argument true the image is drawn as is, and with false it is greyed, so
        // the blue square becomes 29, its luminance grey. Index 5 is out of range and leaves the
        // white canvas.
        list.Draw(painter, QPoint(0, 0), 0, true);
        list.Draw(painter, QPoint(4, 0), 0, false);
        list.Draw(painter, QPoint(8, 0), 5, true);
    }
    EXPECT_EQ(RgbAt(canvas, 1, 1), QColor(0, 0, 255).rgb());
    EXPECT_EQ(RgbAt(canvas, 5, 1), QColor(29, 29, 29).rgb());
    EXPECT_EQ(RgbAt(canvas, 9, 1), QColor(Qt::white).rgb());
}

} // namespace

}  // namespace image_list_test

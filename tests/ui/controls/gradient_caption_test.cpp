/*
 * Checks PaintGradientCaption, which fills a rectangle with two vertical gradient bands that meet
 * half way and draws the caption over them. The caption is centred when it fits, wrapped inside a
 * five-pixel margin when it does not, and broken at <br> tags in any letter case. PaintedCaption
 * passes white for all four band colours and paints with a black pen, so InkBounds against white
 * finds exactly the text.
 */
#include "ui/controls/gradient_caption.h"

#include "ui/controls/control_test_support.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>

#include <gtest/gtest.h>

namespace gradient_caption_test {

namespace {

// Serves both as all four band colours and as the colour InkBounds skips, so only glyph pixels
// count as ink.
const QColor kPaper(255, 255, 255);

QImage PaintedCaption(const QSize& Size, const QString& Text)
{
    // The black fill is wholly covered, because the caption rectangle is the whole image.
    QImage image = FilledImage(Size.width(), Size.height(), QColor(0, 0, 0));
    QPainter painter(&image);
    painter.setPen(Qt::black);
    PaintGradientCaption(painter, kPaper, kPaper, kPaper, kPaper, image.rect(), Text);
    return image;
}

TEST(PaintGradientCaptionTest, PaintsTwoBandsMeetingHalfWay)
{
    // The 21-row canvas leaves row 0 outside the rectangle that starts at y = 1, which shows
    // whether painting stays inside it.
    QImage image = FilledImage(10, 21, QColor(0, 0, 0));
    QPainter painter(&image);
    PaintGradientCaption(painter, QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255), QColor(255, 255, 0),
                         QRect(0, 1, 10, 20), QString());
    painter.end();
    EXPECT_EQ(RgbAt(image, 0, 0), QColor(0, 0, 0).rgb());
    // The 20 rows 1 to 20 split evenly: rows 1 to 10 run red to green and rows 11 to 20 run blue
    // to yellow.
    EXPECT_EQ(RgbAt(image, 5, 1), QColor(255, 0, 0).rgb());
    EXPECT_EQ(RgbAt(image, 5, 10), QColor(0, 255, 0).rgb());
    EXPECT_EQ(RgbAt(image, 5, 11), QColor(0, 0, 255).rgb());
    EXPECT_EQ(RgbAt(image, 5, 20), QColor(255, 255, 0).rgb());
}

TEST(PaintGradientCaptionTest, CentresAShortTextFiveRowsDown)
{
    const QImage image = PaintedCaption(QSize(300, 60), QStringLiteral("Loading..."));
    const QRect ink = InkBounds(image, image.rect(), kPaper);
    ASSERT_FALSE(ink.isEmpty());
    const int leftMargin = ink.left();
    const int rightMargin = image.width() - 1 - ink.right();
    // The two margins may differ by up to 3 pixels.
    EXPECT_LE(std::abs(leftMargin - rightMargin), 3) << leftMargin << " against " << rightMargin;
    EXPECT_GE(ink.top(), 5);
    EXPECT_LT(ink.bottom(), 5 + QFontMetrics(QFont()).height());
}

TEST(PaintGradientCaptionTest, WrapsAWideTextFromFivePixelsIn)
{
    const QString text = QStringLiteral("The mapping of the two schemas is being loaded from both servers now");
    const int lineHeight = QFontMetrics(QFont()).height();
    const QImage image = PaintedCaption(QSize(120, 10 * lineHeight), text);
    const QRect ink = InkBounds(image, image.rect(), kPaper);
    ASSERT_FALSE(ink.isEmpty());
    // The first glyph may reach a pixel into its left bearing.
    EXPECT_NEAR(ink.left(), 5, 2);
    EXPECT_LE(ink.right(), image.width() - 6);
    EXPECT_GE(ink.top(), 5);
    // More than two line heights of ink means the 120-pixel width forced at least three lines.
    EXPECT_GT(ink.height(), 2 * lineHeight);
}

TEST(PaintGradientCaptionTest, BreaksLinesAtBrInAnyLetterCase)
{
    const int lineHeight = QFontMetrics(QFont()).height();
    const QImage image = PaintedCaption(QSize(300, 5 * lineHeight), QStringLiteral("Loading<BR>the<br>tree"));
    const QRect ink = InkBounds(image, image.rect(), kPaper);
    EXPECT_GT(ink.height(), 2 * lineHeight);
    // Being narrower than the first two words with the literal tag between them shows the tags
    // were taken as breaks, not drawn.
    EXPECT_LT(ink.width(), QFontMetrics(QFont()).horizontalAdvance(QStringLiteral("Loading<BR>the")));
}

} // namespace

}  // namespace gradient_caption_test

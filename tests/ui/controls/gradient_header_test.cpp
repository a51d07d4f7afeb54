/*
 * Checks DrawGradientHeader and TGradientHeaderView. A parameterised suite repeats each check for
 * the pressed, hot and normal states. Each check builds a THeaderPaintInfo for a 30 x 20 section
 * and reads pixels at the top and bottom of each 10-row band and on the border lines. The last
 * test puts the view into a QTreeView and grabs it, so the normal-state colours must also come out
 * of real section painting.
 */
#include "ui/controls/gradient_header.h"

#include "ui/controls/control_test_support.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QStandardItemModel>
#include <QTreeView>

#include <gtest/gtest.h>

namespace gradient_header_test {

namespace {

// No header state uses this colour, so InkBounds against it shows whether anything at all was
// painted.
const QColor kUnpainted(1, 2, 3);

QImage PaintedHeader(const THeaderPaintInfo& Info, THeaderPaintElements Elements, bool DrawBorder)
{
    QImage image = FilledImage(30, 20, kUnpainted);
    QPainter painter(&image);
    DrawGradientHeader(painter, Info, Elements, DrawBorder);
    return image;
}

// Holds the expected colours at rows 0, 9, 10 and 19 of the 20-row section, plus the colour of its
// border lines.
struct HeaderStateCase {
    const char* Name;
    bool Down;
    bool Hover;
    QColor UpperTop;
    QColor UpperBottom;
    QColor LowerTop;
    QColor LowerBottom;
    QColor Line;
};

class DrawGradientHeaderTest : public ::testing::TestWithParam<HeaderStateCase> {
protected:
    // Position 0 is the first section, the only one that also gets a left line.
    THeaderPaintInfo Info(int Position) const
    {
        THeaderPaintInfo info;
        info.PaintRectangle = QRect(0, 0, 30, 20);
        info.Position = Position;
        info.IsDownIndex = GetParam().Down;
        info.IsHoverIndex = GetParam().Hover;
        return info;
    }
};

TEST_P(DrawGradientHeaderTest, PaintsTheStateColoursInTwoBands)
{
    // With the border off, rows 0 and 19 show the band colours rather than the line.
    const QImage image = PaintedHeader(Info(1), hpeBackground, false);
    EXPECT_EQ(RgbAt(image, 4, 0), GetParam().UpperTop.rgb());
    EXPECT_EQ(RgbAt(image, 4, 9), GetParam().UpperBottom.rgb());
    EXPECT_EQ(RgbAt(image, 4, 10), GetParam().LowerTop.rgb());
    EXPECT_EQ(RgbAt(image, 4, 19), GetParam().LowerBottom.rgb());
}

TEST_P(DrawGradientHeaderTest, DrawsTopBottomAndRightLinesAndTheFirstSectionsLeftLine)
{
    // Position 2 is an inner section: it gets lines on rows 0 and 19 and on column 29, but none on
    // column 0.
    const QImage inner = PaintedHeader(Info(2), hpeBackground, true);
    const QRgb line = GetParam().Line.rgb();
    EXPECT_EQ(RgbAt(inner, 10, 0), line);
    EXPECT_EQ(RgbAt(inner, 10, 19), line);
    EXPECT_EQ(RgbAt(inner, 29, 10), line);
    EXPECT_NE(RgbAt(inner, 0, 10), line);
    const QImage first = PaintedHeader(Info(0), hpeBackground, true);
    EXPECT_EQ(RgbAt(first, 0, 10), line);
    EXPECT_EQ(RgbAt(first, 29, 10), line);
}

TEST_P(DrawGradientHeaderTest, DrawsNothingWhenOtherElementsAreAsked)
{
    // Only the element set made of hpeBackground alone paints. Adding text or the overlay, text
    // alone, or the empty set each leave every pixel as it was.
    for (const THeaderPaintElements elements :
         {hpeBackground | hpeText, THeaderPaintElements(hpeText), THeaderPaintElements(), hpeBackground | hpeOverlay}) {
        const QImage image = PaintedHeader(Info(0), elements, true);
        EXPECT_TRUE(InkBounds(image, image.rect(), kUnpainted).isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    States, DrawGradientHeaderTest,
    ::testing::Values(
        HeaderStateCase{"Pressed", true, true, QColor(167, 200, 233), QColor(167, 200, 233), QColor(167, 200, 233),
                        QColor(167, 200, 233), QColor(68, 166, 238)},
        HeaderStateCase{"Hot", false, true, QColor(255, 255, 255), QColor(220, 236, 250), QColor(220, 236, 250),
                        QColor(209, 233, 248), QColor(99, 146, 206)},
        HeaderStateCase{"Normal", false, false, QColor(255, 255, 255), QColor(237, 245, 252), QColor(235, 245, 252),
                        QColor(209, 233, 248), QColor(99, 146, 206)}),
    [](const ::testing::TestParamInfo<HeaderStateCase>& Info) { return Info.param.Name; });

TEST(GradientHeaderViewTest, PaintsItsSectionsWithTheGradientAndLines)
{
    QTreeView tree;
    tree.setHeader(new TGradientHeaderView(Qt::Horizontal, &tree));
    QStandardItemModel model(2, 2);
    model.setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Type")});
    tree.setModel(&model);
    tree.resize(300, 120);
    // Section 0 is 100 wide, so its right line falls at x = 99. The pixel at x = 100 lies in the
    // next section, which at mid-height shows the normal state's lower-band top colour.
    tree.header()->resizeSection(0, 100);
    const QImage image = GrabbedImage(*tree.header());
    const QRgb line = QColor(99, 146, 206).rgb();
    EXPECT_EQ(RgbAt(image, 50, 0), line);
    EXPECT_EQ(RgbAt(image, 0, image.height() / 2), line);
    EXPECT_EQ(RgbAt(image, 99, image.height() / 2), line);
    EXPECT_EQ(RgbAt(image, 50, image.height() - 1), line);
    EXPECT_EQ(RgbAt(image, 100, image.height() / 2), QColor(235, 245, 252).rgb());
}

} // namespace

}  // namespace gradient_header_test

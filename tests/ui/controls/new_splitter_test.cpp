/*
 * Checks the geometry and colour helpers behind the splitter bar, then a live TNewSplitter inside
 * a vertical TNewSplitterHost. SplitterDotOrigins places nine dots centred along the bar.
 * GradientBands cuts a length into bands, with the count capped at 32, and GradientBandColor
 * interpolates each band's colour. DrawMirrorGradient combines them into either two mirrored
 * halves or one gradient across. The fixture builds a host with two 100-pixel panes and a 4-pixel
 * bar and colours bar 1 before showing it. ManualResize moves the bar at once when the pane is
 * enabled; otherwise it queues a request, which a later SetVisible replays only once
 * SetAllowDelayedSize is on.
 */
#include "ui/controls/new_splitter.h"

#include "ui/controls/control_test_support.h"
#include "ui/controls/gradient_painting.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace new_splitter_test {

namespace {

TEST(SplitterDotOriginsTest, NineDotsAcrossTheMiddleOfTheBar)
{
    // The middle, fifth dot lands on 853 / 2 = 426, so with 4-pixel steps the first dot sits at
    // 426 - 4 * 4 = 410.
    const std::vector<QPoint> across = SplitterDotOrigins(alTop, QSize(853, 4));
    ASSERT_EQ(across.size(), 9u);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(across[i], QPoint(410 + 4 * i, 1)) << i;
    }
    // For alRight the same run goes down the bar: the middle dot at 100 / 2 = 50 puts the first at
    // 34 and the last at 66.
    const std::vector<QPoint> down = SplitterDotOrigins(alRight, QSize(6, 100));
    ASSERT_EQ(down.size(), 9u);
    EXPECT_EQ(down.front(), QPoint(2, 34));
    EXPECT_EQ(down.back(), QPoint(2, 66));
    // alNone gives no dots at all.
    EXPECT_TRUE(SplitterDotOrigins(alNone, QSize(853, 4)).empty());
}

TEST(GradientBandsTest, BandsStartAtTheRoundedStepAndCoverAPixelAtLeast)
{
    const std::vector<TGradientBand> bands = GradientBands(10, 32);
    ASSERT_EQ(bands.size(), 32u);
    // Ten pixels in 32 bands is a step of 0.3125, and band i starts at round(i * 0.3125): band 3
    // at 0.9375 gives 1, band 9 at 2.8125 gives 3, and band 8 at exactly 2.5 gives 2, so halves
    // round to even.
    const int expectedStarts[] = {0, 0, 1, 1, 1, 2, 2, 2, 2, 3};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(bands[i].Start, expectedStarts[i]) << i;
    }
    // Every band but the last covers one pixel, even where two bands start on the same pixel.
    for (int i = 0; i < 31; ++i) {
        EXPECT_EQ(bands[i].End, bands[i].Start + 1) << i;
    }
    // 31 * 0.3125 = 9.6875 rounds to the rectangle's end: nothing is left.
    EXPECT_EQ(bands.back().Start, 10);
    EXPECT_EQ(bands.back().End, 10);

    // A count of 0 yields a single band spanning the whole length.
    ASSERT_EQ(GradientBands(10, 0).size(), 1u);
    EXPECT_EQ(GradientBands(10, 0).front().End, 10);
    // Counts above 32 are capped at 32.
    EXPECT_EQ(GradientBands(100, 50).size(), 32u);
    const std::vector<TGradientBand> wide = GradientBands(100, 32);
    // With 100 pixels the step is 3.125: band 1 starts at round(3.125) = 3 and ends at 7, so
    // neighbouring bands overlap, and the last end is clipped to the length, 100.
    EXPECT_EQ(wide[1].Start, 3);
    EXPECT_EQ(wide[1].End, 7);
    EXPECT_EQ(wide.back().End, 100);
}

TEST(GradientBandsTest, BandColoursRoundHalvesToEven)
{
    // Each channel moves from the first colour toward the second by index / count of the gap: 32,
    // 64 and 96 times 1 / 32 give 1, 2 and 3.
    EXPECT_EQ(GradientBandColor(QColor(0, 0, 0), QColor(32, 64, 96), 1, 32), QColor(1, 2, 3));
    // 16 * 1 / 32 = 0.5 rounds down to 0, and below, 16 * 3 / 32 = 1.5 rounds up to 2: both go to
    // the even neighbour.
    EXPECT_EQ(GradientBandColor(QColor(0, 0, 0), QColor(16, 16, 16), 1, 32), QColor(0, 0, 0));
    EXPECT_EQ(GradientBandColor(QColor(0, 0, 0), QColor(16, 16, 16), 3, 32), QColor(2, 2, 2));
    // Falling channels work the same way: 100 - 100 * 31 / 32 = 3.125 rounds to 3.
    EXPECT_EQ(GradientBandColor(QColor(100, 0, 0), QColor(0, 0, 0), 31, 32), QColor(3, 0, 0));
}

TEST(DrawMirrorGradientTest, HalvesTopToBottomOrOneGradientAcross)
{
    // The white fill makes any pixel the gradient does not paint stand out.
    QImage image = FilledImage(64, 20, Qt::white);
    {
        QPainter painter(&image);
        // With all colours valid except the fourth, the top half shades from the first colour to
        // the last and the bottom half from the sixth to the fifth.
        DrawMirrorGradient(painter, image.rect(), QColor(0, 0, 0), true, QColor(), QColor(0, 0, 255),
                           QColor(0, 0, 100), QColor(0, 255, 0));
    }
    // Bands 0 and 1 both start on the first row of each half; the later wins.
    EXPECT_EQ(RgbAt(image, 30, 0), GradientBandColor(QColor(0, 0, 0), QColor(0, 255, 0), 1, 32).rgb());
    EXPECT_EQ(RgbAt(image, 30, 10), GradientBandColor(QColor(0, 0, 100), QColor(0, 0, 255), 1, 32).rgb());
    // The colour changes only down the image, so both ends of row 9 match.
    EXPECT_EQ(RgbAt(image, 0, 9), RgbAt(image, 63, 9));

    image.fill(Qt::white);
    {
        QPainter painter(&image);
        // With the fifth and sixth colours invalid, one gradient runs left to right, and the valid
        // fourth colour shows at column 0 of row 10.
        DrawMirrorGradient(painter, image.rect(), QColor(0, 0, 0), true, QColor(255, 0, 0), QColor(), QColor(),
                           QColor(0, 255, 0));
    }
    EXPECT_EQ(RgbAt(image, 0, 10), qRgb(255, 0, 0));
    EXPECT_EQ(RgbAt(image, 1, 10), qRgb(0, 0, 0));
    // Rows 5 and 15 match in column 40 because the colour no longer changes down the image, while
    // columns 10 and 50 differ.
    EXPECT_EQ(RgbAt(image, 40, 5), RgbAt(image, 40, 15));
    EXPECT_NE(RgbAt(image, 10, 5), RgbAt(image, 50, 5));
}

// Colours shared by the fixture setup and the pixel checks.
const QColor kSplitterBarColour(226, 237, 250);
const QColor kSplitterDots(0, 128, 192);
const QColor kSplitterDotsHigh(0, 95, 140);

class NewSplitterTest : public ::testing::Test {
protected:
    NewSplitterTest() : Host(Qt::Vertical)
    {
        Host.setHandleWidth(4);
        Host.addWidget(Upper);
        Host.addWidget(Lower);
        // A height of 204 is two 100-pixel panes plus the 4-pixel handle, so setSizes can give
        // each pane exactly 100.
        Host.resize(200, 204);
        Host.setSizes({100, 100});
        // Bar(1) is the bar under test; the first test asserts that it exists and is aligned
        // alTop.
        Bar = Host.Bar(1);
        Bar->SetColor(kSplitterBarColour);
        Bar->SetColorTo(QColor(188, 213, 243));
        Bar->SetMirrorColorFrom(QColor(188, 213, 243));
        Bar->SetMirrorColorTo(QColor(209, 226, 248));
        Bar->SetDotsColor(kSplitterDots);
        Bar->SetDotsHighColor(kSplitterDotsHigh);
        Host.show();
        SettleEvents();
    }

    TNewSplitterHost Host;
    QWidget* Upper = new QWidget;
    QWidget* Lower = new QWidget;
    TNewSplitter* Bar = nullptr;
};

TEST_F(NewSplitterTest, PaintsDotsAndLightsUpUnderTheMouse)
{
    ASSERT_NE(Bar, nullptr);
    ASSERT_EQ(Bar->Align(), alTop);
    // The dot origin comes from the bar's actual size, so the check follows whatever width the
    // layout gave the bar.
    const QPoint dot = SplitterDotOrigins(alTop, Bar->size()).front();
    QImage image = GrabbedImage(*Bar);
    EXPECT_EQ(RgbAt(image, dot.x(), dot.y()), kSplitterDots.rgb());
    // Rows 0 and 3, away from the dots, show the flat bar colour while the mouse is outside.
    EXPECT_EQ(RgbAt(image, 2, 0), kSplitterBarColour.rgb());
    EXPECT_EQ(RgbAt(image, 2, 3), kSplitterBarColour.rgb());

    // Entering the bar switches it to the highlighted dots and the mirrored gradient.
    SendEnter(*Bar);
    image = GrabbedImage(*Bar);
    EXPECT_EQ(RgbAt(image, dot.x(), dot.y()), kSplitterDotsHigh.rgb());
    // Two rows a half and 32 bands: row 0 ends with band 8 (8 / 16 rounds to
    // 0), the second row of each half with band 23.
    EXPECT_EQ(RgbAt(image, 2, 0), GradientBandColor(kSplitterBarColour, QColor(188, 213, 243), 8, 32).rgb());
    EXPECT_EQ(RgbAt(image, 2, 3), GradientBandColor(QColor(188, 213, 243), QColor(209, 226, 248), 23, 32).rgb());
    SendLeave(*Bar);
    EXPECT_FALSE(Bar->MouseInside());
}

TEST_F(NewSplitterTest, ManualResizeDragsTheBar)
{
    const int before = Upper->height();
    // With (10, 21) the upper pane grows by 20; the bar then records its new position, and no
    // request stays queued.
    Bar->ManualResize(10, 21);
    EXPECT_EQ(Upper->height(), before + 20);
    EXPECT_EQ(Bar->LastManPosition(), Bar->pos());
    EXPECT_TRUE(Bar->DelayedRequests().empty());
}

TEST_F(NewSplitterTest, RequestsWithoutAPaneWaitForTheBarToShow)
{
    // A disabled upper pane makes ManualResize queue the request instead of resizing.
    Upper->setEnabled(false);
    const int before = Upper->height();
    Bar->ManualResize(10, 21);
    ASSERT_EQ(Bar->DelayedRequests().size(), 1u);
    EXPECT_EQ(Upper->height(), before);

    Upper->setEnabled(true);
    // Showing the bar does not replay the queue while SetAllowDelayedSize is off.
    Bar->SetVisible(true);
    EXPECT_EQ(Bar->DelayedRequests().size(), 1u);

    // With delayed sizing allowed, the request still waits while the pane is disabled; it is
    // replayed once both conditions hold, giving the same 20-pixel growth.
    Bar->SetAllowDelayedSize(true);
    Upper->setEnabled(false);
    Bar->SetVisible(true);
    ASSERT_EQ(Bar->DelayedRequests().size(), 1u);

    Upper->setEnabled(true);
    Bar->SetVisible(true);
    EXPECT_TRUE(Bar->DelayedRequests().empty());
    EXPECT_EQ(Upper->height(), before + 20);
}

}  // namespace

}  // namespace new_splitter_test

/*
 * Tests the gradient panel, both through the pure GradPanelCaptionRect helper, which places the
 * caption by vertical alignment, and through painted images of the widget. A fixture panel uses
 * flat fills and distinct border colours so each layer can be told apart by a single pixel:
 * gradient, side and edge lines, base border and group separators. Further tests check the hot
 * state, which follows mouse enter and leave, and which setters repaint or copy into the panel's
 * owned objects.
 */
#include "ui/controls/grad_panel.h"

#include "ui/controls/color_arithmetic.h"
#include "ui/controls/control_test_support.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>

#include <gtest/gtest.h>

#include <functional>

namespace grad_panel_test {

namespace {

struct CaptionRectCase {
    const char* Name;
    TVerticalAlignment Alignment;
    // Gap kept between the caption and the edge it is aligned to.
    int CaptionPadding;
    QMargins Padding;
    // Reserves rows for a bottom line under a bottom caption.
    bool BottomLineRoom;
    QRect Expected;
};

class GradPanelCaptionRectTest : public ::testing::TestWithParam<CaptionRectCase> {};

TEST_P(GradPanelCaptionRectTest, PlacesTheCaptionByItsVerticalAlignment)
{
    const CaptionRectCase& c = GetParam();
    TGradPanelCaptionInput input;
    input.Client = QRect(0, 0, 200, 75);
    input.MeasuredHeight = 32;
    input.Padding = c.Padding;
    input.CaptionPadding = c.CaptionPadding;
    input.VerticalAlignment = c.Alignment;
    input.BottomLineRoom = c.BottomLineRoom;
    EXPECT_EQ(GradPanelCaptionRect(input), c.Expected) << c.Name;
}

// With a 75-high client and a 32-high caption, a bottom caption with padding 5 starts at
// 75-5-32=38, and reserving the bottom line lifts it 3 more, to 35. Side padding narrows it to
// columns 5..195. A top caption starts at top padding plus caption padding, 4+3=7.
INSTANTIATE_TEST_SUITE_P(
    Alignments, GradPanelCaptionRectTest,
    ::testing::Values(
        // Rows 38 to 70: the bottom stays CaptionPadding above the panel's bottom.
        CaptionRectCase{"bottom", taAlignBottom, 5, QMargins(), false, QRect(0, 38, 200, 32)},
        CaptionRectCase{"bottom with side padding", taAlignBottom, 5, QMargins(5, 0, 5, 0), false,
                        QRect(5, 38, 190, 32)},
        CaptionRectCase{"bottom over a bottom line", taAlignBottom, 5, QMargins(), true, QRect(0, 35, 200, 32)},
        CaptionRectCase{"bottom with top padding", taAlignBottom, 3, QMargins(0, 4, 0, 0), false,
                        QRect(0, 36, 200, 32)},
        CaptionRectCase{"top", taAlignTop, 3, QMargins(0, 4, 0, 0), false, QRect(0, 7, 200, 32)},
        CaptionRectCase{"centre", taVerticalCenter, 3, QMargins(), false, QRect(0, 23, 200, 32)}),
    [](const ::testing::TestParamInfo<CaptionRectCase>& Info) { return "Case" + std::to_string(Info.index); });

const QColor kFill(200, 210, 220);
const QColor kHotFill(250, 240, 200);

// Start and end colours match, so the gradient is flat and any interior pixel equals kFill.
class GradPanelTest : public ::testing::Test {
protected:
    GradPanelTest()
    {
        Panel.resize(120, 40);
        Panel.PanelColor()->SetStartColor(kFill);
        Panel.PanelColor()->SetEndColor(kFill);
        Panel.PanelColor()->SetBorder(QColor(40, 80, 160));
        Panel.PanelHotColor()->SetStartColor(kHotFill);
        Panel.PanelHotColor()->SetEndColor(kHotFill);
        Panel.PanelHotColor()->SetBorder(QColor(240, 180, 20));
    }

    TGradPanel Panel;
};

// Sides, top and bottom lines, base border and both group separators are all on at once, so each
// check below shows which layer was painted last at that pixel.
TEST_F(GradPanelTest, PaintsTheLayersInOrder)
{
    TSpecialBorder& border = *Panel.SpecialBorder();
    border.SetShowSides(true);
    border.SetSidesColor(QColor(255, 0, 0));
    border.SetTopLine(sbsNormal);
    border.SetTopEdgeColor(QColor(0, 255, 0));
    border.SetBottomLine(sbsNormal);
    border.SetBottomEdgeColor(QColor(0, 0, 255));
    Panel.SetDrawBaseBorder(true);
    Panel.SetDrawAsGroup(true);
    Panel.SetGroupPosition(gpBoth);
    const QImage image = GrabbedImage(Panel);
    const QColor base = Panel.PanelColor()->Border();
    EXPECT_EQ(RgbAt(image, 60, 20), kFill.rgb());
    EXPECT_EQ(RgbAt(image, 0, 20), QColor(255, 0, 0).rgb());
    EXPECT_EQ(RgbAt(image, 119, 20), QColor(255, 0, 0).rgb());
    // The top line lies over the side lines, the base border over the bottom line.
    EXPECT_EQ(RgbAt(image, 0, 0), QColor(0, 255, 0).rgb());
    EXPECT_EQ(RgbAt(image, 60, 39), base.rgb());
    // The row above the base border is lightened by 20 in luma.
    EXPECT_EQ(RgbAt(image, 60, 38), ColorAdjustLuma(base, 20).rgb());
    // Separators over the gradient, the right one with its lighter groove.
    EXPECT_EQ(RgbAt(image, 2, 20), base.rgb());
    EXPECT_EQ(RgbAt(image, 118, 20), base.rgb());
    EXPECT_EQ(RgbAt(image, 117, 20), ColorAdjustLuma(base, 50).rgb());
    // Near the top the separator is not drawn, so the fill shows there.
    EXPECT_EQ(RgbAt(image, 2, 3), kFill.rgb());
}

// Side and edge colours are set, but the full frame must cover all four edges with its own colour,
// leaving the next pixel inward as plain fill.
TEST_F(GradPanelTest, FullFrameHidesTheOtherLines)
{
    TSpecialBorder& border = *Panel.SpecialBorder();
    border.SetShowSides(true);
    border.SetSidesColor(QColor(255, 0, 0));
    border.SetTopEdgeColor(QColor(0, 255, 0));
    border.SetBottomEdgeColor(QColor(0, 0, 255));
    border.SetAll(true);
    border.SetAllColor(QColor(90, 90, 90));
    const QImage image = GrabbedImage(Panel);
    for (const QPoint& pixel : {QPoint(0, 20), QPoint(119, 20), QPoint(60, 0), QPoint(60, 39)}) {
        EXPECT_EQ(image.pixelColor(pixel).rgb(), QColor(90, 90, 90).rgb()) << pixel.x() << "," << pixel.y();
    }
    EXPECT_EQ(RgbAt(image, 1, 20), kFill.rgb());
    EXPECT_EQ(RgbAt(image, 60, 1), kFill.rgb());
}

// Black at both ends and white at centre column 60; column 30 must lie strictly between them,
// which shows a blend rather than a step. With the bottom line off, the last row is fill.
TEST_F(GradPanelTest, GradientLinesRunFromTheEdgesToTheCentre)
{
    TSpecialBorder& border = *Panel.SpecialBorder();
    border.SetTopLine(sbsGradient);
    border.SetTopEdgeColor(QColor(0, 0, 0));
    border.SetTopCenterColor(QColor(255, 255, 255));
    border.SetBottomLine(sbsNone);
    const QImage image = GrabbedImage(Panel);
    EXPECT_EQ(RgbAt(image, 0, 0), QColor(0, 0, 0).rgb());
    EXPECT_EQ(RgbAt(image, 119, 0), QColor(0, 0, 0).rgb());
    EXPECT_EQ(RgbAt(image, 60, 0), QColor(255, 255, 255).rgb());
    EXPECT_GT(qRed(RgbAt(image, 30, 0)), 0);
    EXPECT_LT(qRed(RgbAt(image, 30, 0)), 255);
    EXPECT_EQ(RgbAt(image, 60, 39), kFill.rgb());
}

// Uses a shown top-level window and a paint counter, so the counted repaints are real. Hot follows
// the mouse even without ShowHot, but entering repaints only with ShowHot.
TEST_F(GradPanelTest, HotFollowsTheMouseAndRepaintsOnlyWithShowHot)
{
    QWidget window;
    auto* panel = new TGradPanel(&window);
    panel->resize(100, 30);
    window.show();
    SettleEvents();
    TPaintCounter paints(*panel);
    SendEnter(*panel);
    SettleEvents();
    EXPECT_TRUE(panel->Hot());
    EXPECT_EQ(paints.count(), 0);
    SendLeave(*panel);
    SettleEvents();
    EXPECT_FALSE(panel->Hot());
    EXPECT_EQ(paints.count(), 0);
    panel->SetShowHot(true);
    SendEnter(*panel);
    SettleEvents();
    EXPECT_TRUE(panel->Hot());
    EXPECT_GT(paints.count(), 0);
}

TEST_F(GradPanelTest, HotPanelShowsTheHotGroup)
{
    Panel.SetShowHot(true);
    SendEnter(Panel);
    EXPECT_EQ(RgbAt(GrabbedImage(Panel), 60, 20), kHotFill.rgb());
    SendLeave(Panel);
    EXPECT_EQ(RgbAt(GrabbedImage(Panel), 60, 20), kFill.rgb());
}

// A leave while disabled is ignored, so Hot stays set; after re-enabling, a fresh enter and leave
// clears it.
TEST_F(GradPanelTest, DisabledWhileHotStaysHotUntilEnabledAndLeft)
{
    SendEnter(Panel);
    Panel.setEnabled(false);
    SendLeave(Panel);
    EXPECT_TRUE(Panel.Hot());
    Panel.setEnabled(true);
    SendEnter(Panel);
    EXPECT_TRUE(Panel.Hot());
    SendLeave(Panel);
    EXPECT_FALSE(Panel.Hot());
}

// The wrapped caption's height is measured at the panel's width. Its ink must lie between row
// 70-height and row 69, where 70 is 75 less the caption padding 5, and it must be taller than one
// line to prove it wrapped.
TEST_F(GradPanelTest, BottomCaptionStaysInsideItsRows)
{
    QFont font;
    font.setPixelSize(13);
    Panel.setFont(font);
    Panel.resize(80, 75);
    Panel.SetCaption(QStringLiteral("Caption text that wraps"));
    Panel.SetVerticalAlignment(taAlignBottom);
    Panel.SetCaptionPadding(5);
    Panel.SpecialBorder()->SetBottomLine(sbsNone);
    Panel.SpecialBorder()->SetTopLine(sbsNone);
    const QImage image = GrabbedImage(Panel);
    const QRect ink = InkBounds(image, image.rect(), kFill);
    const int height = QFontMetrics(font).boundingRect(QRect(0, 0, 80, 75), Qt::TextWordWrap, Panel.Caption()).height();
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.top(), 70 - height);
    EXPECT_LE(ink.bottom(), 69);
    EXPECT_GT(ink.height(), QFontMetrics(font).height());
}

using PanelWriterCase = TWriterCase<TGradPanel>;

class GradPanelWriterTest : public ::testing::TestWithParam<PanelWriterCase> {};

TEST_P(GradPanelWriterTest, RepaintsAsTheWriterSays)
{
    EXPECT_EQ(RepaintsAfterWrite(GetParam(), QSize(60, 30)), GetParam().Repaints) << GetParam().Name;
}

// Writing PanelColor with its own values does not repaint, while setting SpecialBorder to itself
// still repaints; changing a field of an owned group repaints.
INSTANTIATE_TEST_SUITE_P(
    Writers, GradPanelWriterTest,
    ::testing::Values(
        PanelWriterCase{"ShowHot", [](TGradPanel& P) { P.SetShowHot(true); }, false},
        PanelWriterCase{"DrawAsGroup", [](TGradPanel& P) { P.SetDrawAsGroup(true); }, false},
        PanelWriterCase{"CaptionPadding", [](TGradPanel& P) { P.SetCaptionPadding(9); }, false},
        PanelWriterCase{"GroupPosition", [](TGradPanel& P) { P.SetGroupPosition(gpLeft); }, false},
        PanelWriterCase{"PanelColor with its own values", [](TGradPanel& P) { P.SetPanelColor(P.PanelColor()); },
                        false},
        PanelWriterCase{"PanelColor", [](TGradPanel& P) { P.PanelColor()->SetMidPosition(30); }, true},
        PanelWriterCase{"PanelHotColor", [](TGradPanel& P) { P.PanelHotColor()->SetBorder(QColor(1, 1, 1)); }, true},
        PanelWriterCase{"SpecialBorder", [](TGradPanel& P) { P.SetSpecialBorder(P.SpecialBorder()); }, true},
        PanelWriterCase{"DrawBaseBorder", [](TGradPanel& P) { P.SetDrawBaseBorder(true); }, true}),
    [](const ::testing::TestParamInfo<PanelWriterCase>& Info) { return "Case" + std::to_string(Info.index); });

// Setting an object through the setter or the Qt property copies its values into the panel's owned
// object, and the owned pointer stays the same.
TEST_F(GradPanelTest, WritersCopyIntoTheOwnedObjects)
{
    TSpecialBorder* owned = Panel.SpecialBorder();
    TSpecialBorder border;
    border.SetAll(true);
    Panel.setProperty("SpecialBorder", QVariant::fromValue(&border));
    EXPECT_EQ(Panel.SpecialBorder(), owned);
    EXPECT_TRUE(owned->All());
    TGroupColor group;
    group.SetMidPosition(40);
    Panel.SetPanelHotColor(&group);
    EXPECT_EQ(Panel.PanelHotColor()->MidPosition(), 40);
}

} // namespace

}  // namespace grad_panel_test

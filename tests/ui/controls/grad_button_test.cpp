/*
 * Tests the gradient button's pure layout helpers and its painting and property behaviour.
 * GradButtonLayout turns the size, spacing, image size and alignments into a top offset and image
 * and text boxes. GradButtonTextPlace then places the measured caption relative to that text box.
 * The widget tests grab rendered images and check pixel colours for frames, per-state images and
 * press offset, and the writer cases check which setters repaint.
 */
#include "ui/controls/grad_button.h"

#include "ui/controls/control_test_support.h"
#include "ui/controls/image_list.h"

#include <QColor>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace grad_button_test {

namespace {

struct GradLayoutCase {
    const char* Name;
    QSize Size;
    int Spacing;
    QSize Image;
    TTextAlign TextAlign;
    TIAlign ImageAlign;
    // Top offset shared by the image box and the text box.
    int T0;
    QRect ImageBox;
    QRect TextBox;
};

class GradButtonLayoutTest : public ::testing::TestWithParam<GradLayoutCase> {};

TEST_P(GradButtonLayoutTest, LaysOutImageAndTextBoxes)
{
    const GradLayoutCase& c = GetParam();
    TGradButtonLayoutInput input;
    input.Size = c.Size;
    input.Spacing = c.Spacing;
    input.ImageSize = c.Image;
    input.TextAlign = c.TextAlign;
    input.ImageAlign = c.ImageAlign;
    const TGradButtonLayout layout = GradButtonLayout(input);
    EXPECT_EQ(layout.T0, c.T0) << c.Name;
    EXPECT_EQ(layout.ImageBox, c.ImageBox) << c.Name;
    EXPECT_EQ(layout.TextBox, c.TextBox) << c.Name;
}

const QSize kGradBig(55, 55);
const QSize kGradImage24(24, 24);
const QSize kGradBar(100, 24);
const QSize kGradImage16(16, 16);

// In the 55-wide toolbar case the image is centred at (55-24)/2=15 and T0 equals the spacing, 4;
// with the caption on top, T0 becomes 55-4-24=27. On the 100x24 bar, T0=(24-16)/2=4 and a left
// image sits at the spacing, 3, so a right caption's box starts at 3+16+3=22 and is 100-22-3=75
// wide. A centred image sits at (100-16)/2=42 and a right one at 100-3-16=81. Without an image, T0
// is 24/2=12 and the text box collapses to column 50. A 10-high bar gives T0=(10-16)/2=-3, while
// the text box still starts at the spacing.
INSTANTIATE_TEST_SUITE_P(
    Cases, GradButtonLayoutTest,
    ::testing::Values(
        GradLayoutCase{"toolbar button", kGradBig, 4, kGradImage24, ttaBottom, tiaCenter, 4, QRect(15, 4, 24, 24),
                       QRect(15, 4, 25, 24)},
        GradLayoutCase{"caption above", kGradBig, 4, kGradImage24, ttaTop, tiaCenter, 27, QRect(15, 27, 24, 24),
                       QRect(15, 27, 25, 24)},
        GradLayoutCase{"caption right, image left", kGradBar, 3, kGradImage16, ttaRight, tiaLeft, 4, QRect(3, 4, 16, 16),
                       QRect(22, 4, 75, 16)},
        GradLayoutCase{"caption right, image centred", kGradBar, 3, kGradImage16, ttaRight, tiaCenter, 4,
                       QRect(42, 4, 16, 16), QRect(61, 4, 36, 16)},
        GradLayoutCase{"caption right, image right", kGradBar, 3, kGradImage16, ttaRight, tiaRight, 4, QRect(81, 4, 16, 16),
                       QRect(3, 4, 75, 16)},
        GradLayoutCase{"caption left, image left", kGradBar, 3, kGradImage16, ttaLeft, tiaLeft, 4, QRect(3, 4, 16, 16),
                       QRect(22, 4, 56, 16)},
        GradLayoutCase{"caption left, image centred", kGradBar, 3, kGradImage16, ttaLeft, tiaCenter, 4,
                       QRect(42, 4, 16, 16), QRect(3, 4, 94, 16)},
        GradLayoutCase{"caption left, image right", kGradBar, 3, kGradImage16, ttaLeft, tiaRight, 4, QRect(81, 4, 16, 16),
                       QRect(3, 4, 75, 16)},
        GradLayoutCase{"no image", kGradBar, 3, QSize(), ttaCenter, tiaLeft, 12, QRect(3, 12, 0, 0),
                       QRect(50, 12, 0, 0)},
        GradLayoutCase{"top starts at the spacing at least", QSize(40, 10), 3, kGradImage16, ttaRight, tiaLeft, -3,
                       QRect(3, -3, 16, 22), QRect(22, 3, 15, 16)}),
    [](const ::testing::TestParamInfo<GradLayoutCase>& Info) { return "Case" + std::to_string(Info.index); });

// The caption is centred on the button at (55-30)/2=12 and starts one spacing below the image box:
// 4+24+4=32.
TEST(GradButtonTextPlaceTest, ToolbarCaptionStartsBelowTheImage)
{
    const QRect box(15, 4, 25, 24);
    const TGradButtonTextPlace place = GradButtonTextPlace(ttaBottom, kGradBig, 4, box, QSize(30, 15));
    EXPECT_EQ(place.Rect, QRect(12, 32, 30, 15));
    EXPECT_EQ(place.Horizontal, Qt::AlignHCenter);
}

// Top rows end one spacing above the box, 4-14-3=-13, and bottom rows start one spacing below it,
// 4+16+3=23. Left and right columns sit at the spacing (3) and at 100-3-40=57, and centred ones at
// (100-40)/2=30. Only ttaLeft and ttaRight keep the text box width and change the horizontal
// alignment.
TEST(GradButtonTextPlaceTest, PlacesTheCaptionByTextAlign)
{
    const QRect box(22, 4, 75, 16);
    const QSize measured(40, 14);
    const struct {
        TTextAlign Align;
        QRect Rect;
        Qt::Alignment Horizontal;
    } cases[] = {
        {ttaTopLeft, QRect(3, -13, 40, 14), Qt::AlignHCenter},
        {ttaTop, QRect(30, -13, 40, 14), Qt::AlignHCenter},
        {ttaTopRight, QRect(57, -13, 40, 14), Qt::AlignHCenter},
        {ttaBottomRight, QRect(57, 23, 40, 14), Qt::AlignHCenter},
        {ttaBottomLeft, QRect(3, 23, 40, 14), Qt::AlignHCenter},
        {ttaCenter, QRect(30, 5, 40, 14), Qt::AlignHCenter},
        {ttaRight, QRect(22, 5, 75, 15), Qt::AlignRight},
        {ttaLeft, QRect(22, 5, 75, 15), Qt::AlignLeft},
    };
    for (const auto& c : cases) {
        const TGradButtonTextPlace place = GradButtonTextPlace(c.Align, kGradBar, 3, box, measured);
        EXPECT_EQ(place.Rect, c.Rect) << c.Align;
        EXPECT_EQ(place.Horizontal, c.Horizontal) << c.Align;
    }
}

// Writes outside -255..255 read back as the nearest bound; values inside are kept.
TEST(GradButtonTest, AutoBrightScaleIsClamped)
{
    TGradButton button;
    const struct {
        int Written;
        int Read;
    } cases[] = {{300, 255}, {256, 255}, {255, 255}, {-300, -255}, {-255, -255}, {-256, -255}, {17, 17}};
    for (const auto& c : cases) {
        button.SetAutoBrightScale(c.Written);
        EXPECT_EQ(button.AutoBrightScale(), c.Read) << c.Written;
    }
}

// Without images the size is just the caption's advance and line height, and the position must not
// move. An active 16x30 image then adds 21 columns and needs at least 33 rows.
TEST(GradButtonTest, AdjustBoundsFitsTheCaptionAndTheActiveImage)
{
    TGradButton button;
    button.move(7, 9);
    button.setText(QStringLiteral("12 changed"));
    button.AdjustBounds();
    const QFontMetrics metrics(button.font());
    EXPECT_EQ(button.size(), QSize(metrics.horizontalAdvance(button.text()), metrics.height()));
    EXPECT_EQ(button.pos(), QPoint(7, 9));
    TImageList images(QSize(16, 30));
    images.Add(QImage(16, 30, QImage::Format_ARGB32));
    button.Images()->ActiveImage = &images;
    button.AdjustBounds();
    EXPECT_EQ(button.size(),
              QSize(metrics.horizontalAdvance(button.text()) + 21, std::max(metrics.height(), 33)));
}

// Builds an image of one uniform colour, so any pixel read from it compares exactly.
QImage Solid(const QSize& Size, const QColor& Color)
{
    QImage image(Size, QImage::Format_ARGB32);
    image.fill(Color);
    return image;
}

// Parent that fills itself with one colour; any other pixel in a grab counts as ink drawn by the
// child.
class TFilledParent : public QWidget {
protected:
    void paintEvent(QPaintEvent* /*Event*/) override { QPainter(this).fillRect(rect(), QColor(10, 120, 90)); }
};

// White gradient colours are set, yet only the image may show. The button sits at (10,10) and its
// image box at (15,4), so ink starts at (25,14).
TEST(GradButtonTest, TransparentWithoutFramePaintsOnlyItsImage)
{
    TFilledParent parent;
    parent.resize(80, 80);
    auto* button = new TGradButton(&parent);
    button->setGeometry(10, 10, 55, 55);
    TImageList images(kGradImage24);
    images.Add(Solid(kGradImage24, QColor(250, 20, 20)));
    button->Images()->ActiveImage = &images;
    button->Images()->ActiveIndex = 0;
    button->SetTextAlign(ttaBottom);
    button->SetImageAlign(tiaCenter);
    button->SetSpacing(4);
    button->ButtonColor()->SetStartColor(QColor(255, 255, 255));
    button->ButtonColor()->SetEndColor(QColor(255, 255, 255));
    const QImage image = GrabbedImage(parent);
    EXPECT_EQ(InkBounds(image, image.rect(), QColor(10, 120, 90)), QRect(25, 14, 24, 24));
    EXPECT_EQ(RgbAt(image, 30, 20), QColor(250, 20, 20).rgb());

    // With a caption, ink appears only in the image and the caption's place.
    button->setText(QStringLiteral("Go"));
    const QImage captioned = GrabbedImage(parent);
    const QSize measured = QFontMetrics(button->font()).boundingRect(button->text()).size();
    // The expected caption place is computed in button coordinates, moved by the button's (10,10)
    // offset, and grown by one pixel on each side to allow for glyph overhang.
    const QRect caption = GradButtonTextPlace(ttaBottom, kGradBig, 4, QRect(15, 4, 25, 24), measured)
                              .Rect.translated(10, 10)
                              .adjusted(-1, -1, 1, 1);
    // Rows from 38 down lie below the image, which ends at 14+24=38, so any ink there belongs to
    // the caption.
    const QRect textInk = InkBounds(captioned, QRect(0, 38, 80, 42), QColor(10, 120, 90));
    ASSERT_FALSE(textInk.isEmpty());
    EXPECT_TRUE(caption.contains(textInk)) << textInk.x() << "," << textInk.y() << " " << textInk.width() << "x"
                                           << textInk.height();
    EXPECT_EQ(InkBounds(captioned, QRect(0, 0, 80, 38), QColor(10, 120, 90)), QRect(25, 14, 24, 24));
}

// Every group gets the same border colour, so row 0 shows whether a frame is drawn at all, while
// row 15 shows the fill of the current state.
TEST(GradButtonTest, FrameShowsTheGroupOfTheMouseState)
{
    TGradButton button;
    button.resize(40, 30);
    button.SetTransparent(false);
    button.SetHotTrack(true);
    for (TGroupColor* group : {button.ButtonColor(), button.ButtonHotColor(), button.ButtonDownColor()}) {
        group->SetBorder(QColor(1, 1, 1));
    }
    button.ButtonColor()->SetStartColor(QColor(10, 10, 200));
    button.ButtonColor()->SetEndColor(QColor(10, 10, 200));
    button.ButtonHotColor()->SetStartColor(QColor(250, 220, 90));
    button.ButtonHotColor()->SetEndColor(QColor(250, 220, 90));
    button.ButtonDownColor()->SetStartColor(QColor(120, 160, 230));
    button.ButtonDownColor()->SetEndColor(QColor(120, 160, 230));
    EXPECT_EQ(RgbAt(GrabbedImage(button), 20, 15), QColor(10, 10, 200).rgb());
    // The frame is off by default, so the top row does not show the border colour.
    EXPECT_NE(RgbAt(GrabbedImage(button), 20, 0), QColor(1, 1, 1).rgb());
    button.SetShowFrame(true);
    EXPECT_EQ(RgbAt(GrabbedImage(button), 20, 0), QColor(1, 1, 1).rgb());
    SendEnter(button);
    EXPECT_EQ(RgbAt(GrabbedImage(button), 20, 15), QColor(250, 220, 90).rgb());
    button.SetDown(true);
    // Row 3 is sampled instead of row 0, which would show the frame.
    EXPECT_EQ(RgbAt(GrabbedImage(button), 20, 3), QColor(120, 160, 230).rgb());
}

// One solid image per state makes the centre pixel show which image list the button drew from.
TEST(GradButtonTest, ImageFollowsTheStateFromTheImageSet)
{
    TImageList active(kGradImage16);
    active.Add(Solid(kGradImage16, QColor(200, 0, 0)));
    TImageList hot(kGradImage16);
    hot.Add(Solid(kGradImage16, QColor(0, 200, 0)));
    TImageList down(kGradImage16);
    down.Add(Solid(kGradImage16, QColor(0, 0, 200)));
    TGradButton button;
    button.resize(30, 30);
    button.SetFrameStyle(TGradButton::fsRegular);
    button.SetHotTrack(true);
    button.SetShowPressed(false);
    button.Images()->ActiveImage = &active;
    button.Images()->ActiveIndex = 0;
    button.Images()->HotImage = &hot;
    button.Images()->HotIndex = 0;
    button.Images()->DownImage = &down;
    button.Images()->DownIndex = 0;
    const QPoint centre(15, 15);
    EXPECT_EQ(GrabbedImage(button).pixelColor(centre).rgb(), QColor(200, 0, 0).rgb());
    SendEnter(button);
    EXPECT_EQ(GrabbedImage(button).pixelColor(centre).rgb(), QColor(0, 200, 0).rgb());
    SendMouse(button, QEvent::MouseButtonPress, centre);
    EXPECT_EQ(GrabbedImage(button).pixelColor(centre).rgb(), QColor(0, 0, 200).rgb());
    SendMouse(button, QEvent::MouseButtonRelease, centre);
    // The release comes first, so the disabled image is taken from the active list rather than the
    // down one.
    button.setEnabled(false);
    // Disabled: the active image greyed.
    EXPECT_EQ(GrabbedImage(button).pixelColor(centre).rgb(), QColor(60, 60, 60).rgb());
}

// Pixel (2,7) lies in the image at rest. Once the button is down with offset 3, the image moves 3
// in both directions, so (5,10) is red instead.
TEST(GradButtonTest, PressedImageMovesByThePressOffset)
{
    TImageList images(kGradImage16);
    images.Add(Solid(kGradImage16, QColor(200, 0, 0)));
    TGradButton button;
    button.resize(30, 30);
    button.SetTextAlign(ttaCenter);
    button.Images()->ActiveImage = &images;
    button.Images()->ActiveIndex = 0;
    const auto imageAt = [&button] {
        const QImage image = GrabbedImage(button);
        return image.pixelColor(2, 7).rgb() == QColor(200, 0, 0).rgb();
    };
    EXPECT_TRUE(imageAt());
    button.SetPressOffset(3);
    button.SetDown(true);
    EXPECT_FALSE(imageAt());
    EXPECT_EQ(GrabbedImage(button).pixelColor(5, 10).rgb(), QColor(200, 0, 0).rgb());
}

using GradWriterCase = TWriterCase<TGradButton>;

class GradButtonWriterTest : public ::testing::TestWithParam<GradWriterCase> {};

TEST_P(GradButtonWriterTest, RepaintsAsTheWriterSays)
{
    // RepaintsAfterWrite applies the case's writer to a 40x24 button and reports whether a repaint
    // followed.
    EXPECT_EQ(RepaintsAfterWrite(GetParam(), QSize(40, 24)), GetParam().Repaints) << GetParam().Name;
}

// Shared group with its own end colour, so assigning it to a button really changes the colours;
// the end colour is set again on each call.
TGroupColor& OtherGradGroup()
{
    static TGroupColor group;
    group.SetEndColor(QColor(4, 5, 6));
    return group;
}

// The first four setters only store their value; the rest affect drawing and must repaint.
INSTANTIATE_TEST_SUITE_P(
    Writers, GradButtonWriterTest,
    ::testing::Values(
        GradWriterCase{"DropdownMenu", [](TGradButton& B) { B.SetDropdownMenu(nullptr); }, false},
        GradWriterCase{"OnDropdown", [](TGradButton& B) { B.SetOnDropdown([] {}); }, false},
        GradWriterCase{"AutoBrightScale", [](TGradButton& B) { B.SetAutoBrightScale(40); }, false},
        GradWriterCase{"IsMainButton", [](TGradButton& B) { B.SetIsMainButton(true); }, false},
        GradWriterCase{"ButtonColor", [](TGradButton& B) { B.SetButtonColor(&OtherGradGroup()); }, true},
        GradWriterCase{"ButtonHotColor", [](TGradButton& B) { B.SetButtonHotColor(&OtherGradGroup()); }, true},
        GradWriterCase{"ButtonDownColor", [](TGradButton& B) { B.SetButtonDownColor(&OtherGradGroup()); }, true},
        GradWriterCase{"ShowFrame", [](TGradButton& B) { B.SetShowFrame(true); }, true},
        GradWriterCase{"DropdownButton", [](TGradButton& B) { B.SetDropdownButton(true); }, true},
        GradWriterCase{"DropdownPosition", [](TGradButton& B) { B.SetDropdownPosition(ddsRight); }, true},
        GradWriterCase{"DroppedDown", [](TGradButton& B) { B.SetDroppedDown(true); }, true},
        GradWriterCase{"DropdownSplit", [](TGradButton& B) { B.SetDropdownSplit(true); }, true},
        GradWriterCase{"ImageAlign", [](TGradButton& B) { B.SetImageAlign(tiaRight); }, true},
        GradWriterCase{"ShowCaption", [](TGradButton& B) { B.SetShowCaption(false); }, true},
        GradWriterCase{"ShortcutLetter", [](TGradButton& B) { B.SetShortcutLetter(QStringLiteral("S")); }, true}),
    [](const ::testing::TestParamInfo<GradWriterCase>& Info) { return Info.param.Name; });

// Each value written through a setter must read back through the Qt property of the same name.
TEST(GradButtonTest, StoredOnlyPropertiesReadBack)
{
    TGradButton button;
    button.SetDroppedDown(true);
    button.SetDropdownSplit(true);
    button.SetShortcutLetter(QStringLiteral("D"));
    button.SetIsMainButton(true);
    button.SetIsHighlight(true);
    button.SetAutoBright(true);
    EXPECT_TRUE(button.property("DroppedDown").toBool());
    EXPECT_TRUE(button.property("DropdownSplit").toBool());
    EXPECT_EQ(button.property("ShortcutLetter").toString(), QStringLiteral("D"));
    EXPECT_TRUE(button.property("IsMainButton").toBool());
    EXPECT_TRUE(button.property("IsHighlight").toBool());
    EXPECT_TRUE(button.property("AutoBright").toBool());
}

} // namespace

}  // namespace grad_button_test

/*
 * Checks TNewButton at two levels: the pure functions NewButtonFace and NewButtonLayout against
 * tables of expected results, and real buttons whose painted pixels are grabbed and compared. Face
 * cases map state flags to a colour group, and layout cases give exact image, caption and arrow
 * positions that the painting tests then confirm on screen. The image-source cases fix which list
 * or glyph supplies the picture. The writer cases record which setters repaint, and the property
 * tests read values back through Qt's property system.
 */
#include "ui/controls/new_button.h"

#include "ui/controls/control_test_support.h"
#include "ui/controls/group_color.h"
#include "ui/controls/image_list.h"

#include <QAction>
#include <QColor>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace new_button_test {

namespace {

// One row of the face table; Name is only printed when the expectation fails.
struct FaceCase {
    const char* Name;
    TNewButtonState State;
    TNewButtonFace Face;
};

// Arguments follow the field order of TNewButtonState. AutoShowGray defaults to true, so only the
// two "disabled without grey" rows pass a seventh argument.
TNewButtonState MakeState(bool Enabled, bool Highlight, bool Clicked, bool Focused, bool Down, bool Transparent,
                          bool AutoShowGray = true)
{
    return TNewButtonState{Enabled, Highlight, Clicked, Focused, Down, Transparent, AutoShowGray};
}

class NewButtonFaceTest : public ::testing::TestWithParam<FaceCase> {};

TEST_P(NewButtonFaceTest, ChoosesTheGroupOfTheState)
{
    EXPECT_EQ(NewButtonFace(GetParam().State), GetParam().Face) << GetParam().Name;
}

// The rows pin down the priority. A disabled button with AutoShowGray is Grey whatever the other
// flags, and without it it follows Highlight and Focused. When transparent, focus and a click held
// off the button both fall back to ParentShows, while the same opaque click still gives Down.
INSTANTIATE_TEST_SUITE_P(
    States, NewButtonFaceTest,
    ::testing::Values(
        FaceCase{"normal", MakeState(true, false, false, false, false, false), TNewButtonFace::Normal},
        FaceCase{"focused", MakeState(true, false, false, true, false, false), TNewButtonFace::Focus},
        FaceCase{"hot", MakeState(true, true, false, true, false, false), TNewButtonFace::Hot},
        FaceCase{"pressed", MakeState(true, true, true, true, false, false), TNewButtonFace::Down},
        FaceCase{"held with the mouse off it", MakeState(true, false, true, false, false, false),
                 TNewButtonFace::Down},
        FaceCase{"down and hot", MakeState(true, true, false, false, true, false), TNewButtonFace::Down},
        FaceCase{"disabled greys", MakeState(false, false, false, false, false, false), TNewButtonFace::Grey},
        FaceCase{"disabled ignores the mouse", MakeState(false, true, true, true, true, false),
                 TNewButtonFace::Grey},
        FaceCase{"disabled without grey follows the mouse", MakeState(false, true, false, false, false, false, false),
                 TNewButtonFace::Hot},
        FaceCase{"disabled without grey follows focus", MakeState(false, false, false, true, false, false, false),
                 TNewButtonFace::Focus},
        FaceCase{"transparent normal", MakeState(true, false, false, true, false, true), TNewButtonFace::ParentShows},
        FaceCase{"transparent hot", MakeState(true, true, false, false, false, true), TNewButtonFace::Hot},
        FaceCase{"transparent pressed", MakeState(true, true, true, false, false, true), TNewButtonFace::Down},
        FaceCase{"transparent down", MakeState(true, false, false, false, true, true), TNewButtonFace::Down},
        FaceCase{"transparent held off it", MakeState(true, false, true, false, false, true),
                 TNewButtonFace::ParentShows}));

// Expected layout for one input; Text is compared only when the input has a caption, and Image and
// Arrow only when their Has flags are set.
struct LayoutCase {
    const char* Name;
    TNewButtonLayoutInput Input;
    bool HasImage;
    QPoint Image;
    QRect Text;
    bool HasArrow;
    QPoint Arrow;
};

// Spacing is fixed at 3 for every case, which is where the 3-pixel offsets in the table come from;
// the arrow defaults to off and downward.
TNewButtonLayoutInput MakeInput(QSize Size, QSize Image, bool Caption, TButtonLayout Layout, bool Pressed,
                                bool Arrow = false, TDropDownStyle ArrowStyle = ddsDown)
{
    TNewButtonLayoutInput input;
    input.Size = Size;
    input.Spacing = 3;
    input.ImageSize = Image;
    input.HasCaption = Caption;
    input.Layout = Layout;
    input.Pressed = Pressed;
    input.DropdownButton = Arrow;
    input.DropdownPosition = ArrowStyle;
    return input;
}

class NewButtonLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(NewButtonLayoutTest, PlacesImageCaptionAndArrow)
{
    const LayoutCase& c = GetParam();
    const TNewButtonLayout layout = NewButtonLayout(c.Input);
    EXPECT_EQ(layout.HasImage, c.HasImage) << c.Name;
    if (c.HasImage) {
        EXPECT_EQ(layout.ImagePosition, c.Image) << c.Name;
    }
    if (c.Input.HasCaption) {
        EXPECT_EQ(layout.TextRect, c.Text) << c.Name;
    }
    EXPECT_EQ(layout.HasArrow, c.HasArrow) << c.Name;
    if (c.HasArrow) {
        EXPECT_EQ(layout.ArrowOrigin, c.Arrow) << c.Name;
    }
}

// kSmall fits a 16x16 image with 10 and 9 pixels to spare, so centring gives x 5 and y 4 after
// rounding down.
const QSize kSmall(26, 25);
const QSize kImage16(16, 16);
const QSize kWide(90, 26);

// Worked numbers on the 90x26 button with the glyph on the left: the image sits at x = Spacing 3
// and y = (26-16)/2 = 5. The text starts at 3+16+3 = 22 and is 90-22 = 68 wide. On the right, the
// text at 3 is 65 wide and the image sits at 3+65+3 = 71, ending 3 short of 90. Below the caption,
// the image is at 50-3-16 = 31 and the text rect is moved up by 19. Pressing shifts everything by
// (1,1) without resizing.
INSTANTIATE_TEST_SUITE_P(
    Cases, NewButtonLayoutTest,
    ::testing::Values(
        LayoutCase{"image only", MakeInput(kSmall, kImage16, false, blGlyphLeft, false), true, QPoint(5, 4), {},
                   false, {}},
        LayoutCase{"image only pressed", MakeInput(kSmall, kImage16, false, blGlyphLeft, true), true, QPoint(6, 5),
                   {}, false, {}},
        LayoutCase{"image only with a down arrow", MakeInput(kSmall, kImage16, false, blGlyphLeft, false, true), true,
                   QPoint(5, 1), {}, true, QPoint(10, 17)},
        LayoutCase{"image only with a right arrow",
                   MakeInput(kSmall, kImage16, false, blGlyphLeft, false, true, ddsRight), true, QPoint(2, 4), {},
                   true, QPoint(18, 9)},
        LayoutCase{"image left of the caption", MakeInput(kWide, kImage16, true, blGlyphLeft, false), true,
                   QPoint(3, 5), QRect(22, 0, 68, 26), false, {}},
        LayoutCase{"image left pressed", MakeInput(kWide, kImage16, true, blGlyphLeft, true), true, QPoint(3, 6),
                   QRect(23, 1, 68, 26), false, {}},
        LayoutCase{"image right of the caption", MakeInput(kWide, kImage16, true, blGlyphRight, false), true,
                   QPoint(71, 5), QRect(3, 0, 65, 26), false, {}},
        LayoutCase{"image above the caption", MakeInput(QSize(60, 50), kImage16, true, blGlyphTop, false), true,
                   QPoint(22, 3), QRect(0, 19, 60, 31), false, {}},
        LayoutCase{"image below the caption", MakeInput(QSize(60, 50), kImage16, true, blGlyphBottom, false), true,
                   QPoint(22, 31), QRect(0, -19, 60, 69), false, {}},
        LayoutCase{"caption alone", MakeInput(kWide, QSize(), true, blGlyphLeft, false), false, {},
                   QRect(0, 0, 90, 26), false, {}},
        LayoutCase{"caption alone pressed", MakeInput(kWide, QSize(), true, blGlyphLeft, true), false, {},
                   QRect(1, 1, 90, 26), false, {}}),
    [](const ::testing::TestParamInfo<LayoutCase>& Info) { return "Case" + std::to_string(Info.index); });

// Format_ARGB32 keeps the colour exact, so painted pixels can be matched against it with rgb().
QImage SolidImage(const QSize& Size, const QColor& Color)
{
    QImage image(Size, QImage::Format_ARGB32);
    image.fill(Color);
    return image;
}

const QColor kRed(220, 20, 20);
const QColor kGreen(20, 200, 20);
const QColor kMagenta(200, 20, 200);

TEST(NewButtonTest, ImageOnlyButtonPlacesItsImageAndMovesItWhenPressed)
{
    TImageList images(kImage16);
    images.Add(SolidImage(kImage16, kRed));
    TNewButton button;
    button.resize(kSmall);
    button.SetImages(&images);
    EXPECT_EQ(InkBounds(GrabbedImage(button), button.rect(), kRed).isEmpty(), false);
    // Scans every pixel for an exact kRed match and unions 1x1 rects, giving the image's bounding
    // box or an empty QRect when no red is drawn.
    const auto redBounds = [&button] {
        const QImage image = GrabbedImage(button);
        QRect red;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y).rgb() == kRed.rgb()) {
                    red |= QRect(x, y, 1, 1);
                }
            }
        }
        return red;
    };
    // Same position as the "image only" layout row, so the painted button agrees with
    // NewButtonLayout.
    EXPECT_EQ(redBounds(), QRect(QPoint(5, 4), kImage16));
    SendEnter(button);
    SendMouse(button, QEvent::MouseButtonPress, QPoint(10, 10));
    // Enter plus press makes the button hot and clicked, and the image takes the pressed (1,1)
    // shift.
    EXPECT_EQ(redBounds(), QRect(QPoint(6, 5), kImage16));
    // Held and moved off the button: the box stays down, the image goes back.
    SendMouse(button, QEvent::MouseMove, QPoint(40, 40));
    EXPECT_EQ(redBounds(), QRect(QPoint(5, 4), kImage16));
    SendMouse(button, QEvent::MouseButtonRelease, QPoint(40, 40));
    // Adding the down arrow lifts the image to y 1, as in the "image only with a down arrow"
    // layout row.
    button.SetDropdownButton(true);
    EXPECT_EQ(redBounds(), QRect(QPoint(5, 1), kImage16));
}

struct ImageSourceCase {
    const char* Name;
    bool WithAction;
    int ImageIndex;
    bool WithGlyph;
    QColor Expected;
};

class NewButtonImageSourceTest : public ::testing::TestWithParam<ImageSourceCase> {};

// The action's list holds red at indices 0 and 1, the button's own list holds green at index 0
// only, and the glyph is magenta. The expected colours show that the action list is tried first,
// then the own list, then the glyph, whenever an index is missing from a list.
TEST_P(NewButtonImageSourceTest, TakesTheFirstSourceHoldingTheIndex)
{
    const ImageSourceCase& c = GetParam();
    TActionList actions;
    TImageList actionImages(kImage16);
    actionImages.Add(SolidImage(kImage16, kRed));
    actionImages.Add(SolidImage(kImage16, kRed));
    actions.SetImages(&actionImages);
    // The action is parented to the action list, so QObject ownership deletes it with the list.
    auto* action = new QAction(QStringLiteral("Run"), &actions);
    TImageList ownImages(kImage16);
    ownImages.Add(SolidImage(kImage16, kGreen));

    TNewButton button;
    button.resize(kSmall);
    if (c.WithAction) {
        button.SetAction(action);
    }
    button.SetImages(&ownImages);
    button.SetImageIndex(c.ImageIndex);
    if (c.WithGlyph) {
        button.SetGlyph(SolidImage(kImage16, kMagenta));
    }
    const QImage image = GrabbedImage(button);
    // Point (12,12) lies inside the image placed at (5,4) on kSmall, so it samples the chosen
    // picture.
    EXPECT_EQ(image.pixelColor(12, 12).rgb(), c.Expected.rgb()) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(
    Sources, NewButtonImageSourceTest,
    ::testing::Values(ImageSourceCase{"action list first", true, 1, true, kRed},
                      ImageSourceCase{"own list without action", false, 0, true, kGreen},
                      ImageSourceCase{"action list holds index 0", true, 0, true, kRed},
                      ImageSourceCase{"index out of the own list falls to the glyph", false, 1, true, kMagenta},
                      ImageSourceCase{"index -1 falls to the glyph", true, -1, true, kMagenta},
                      ImageSourceCase{"index beyond every list falls to the glyph", true, 2, true, kMagenta}),
    [](const ::testing::TestParamInfo<ImageSourceCase>& Info) { return "Case" + std::to_string(Info.index); });

// With no image the caption should be centred in the whole button, not offset for a missing glyph.
TEST(NewButtonTest, WithoutAnyImageTheCaptionStandsAloneCentred)
{
    TNewButton button;
    button.resize(120, 30);
    button.SetImageIndex(-1);
    button.SetShowCaption(true);
    button.setText(QStringLiteral("OK"));
    const QImage image = GrabbedImage(button);
    // Ink is measured inside a 3-pixel inset, taking the colour at (3,3) as the background.
    const QRect ink = InkBounds(image, QRect(3, 3, 114, 24), image.pixelColor(3, 3));
    ASSERT_FALSE(ink.isEmpty());
    // 119 and 29 are the last column and row of the 120x30 button; the gaps on opposite sides may
    // differ by at most 3 pixels.
    EXPECT_LE(std::abs(ink.left() - (119 - ink.right())), 3);
    EXPECT_LE(std::abs(ink.top() - (29 - ink.bottom())), 3);
}

TEST(NewButtonTest, DisabledGlyphIsGreyedWithAutoGray)
{
    TNewButton button;
    button.resize(kSmall);
    button.SetGlyph(SolidImage(kImage16, QColor(30, 60, 120)));
    button.setEnabled(false);
    // With AutoGray the disabled glyph is drawn in the fixed grey given here rather than its own
    // colour; turning AutoGray off restores the original colour.
    EXPECT_EQ(GrabbedImage(button).pixelColor(12, 12).rgb(), QColor(70, 70, 70).rgb());
    button.SetAutoGray(false);
    EXPECT_EQ(GrabbedImage(button).pixelColor(12, 12).rgb(), QColor(30, 60, 120).rgb());
}

TEST(NewButtonTest, DisabledButtonShowsTheGreyBoxWhateverTheMouse)
{
    TNewButton button;
    button.resize(40, 24);
    button.setEnabled(false);
    SendEnter(button);
    // The button is disabled and hot, and the centre still shows the grey box colour; with
    // AutoShowGray off the face follows the mouse, so the colour changes.
    EXPECT_EQ(GrabbedImage(button).pixelColor(20, 12).rgb(), QColor(224, 224, 224).rgb());
    button.SetAutoShowGray(false);
    EXPECT_NE(GrabbedImage(button).pixelColor(20, 12).rgb(), QColor(224, 224, 224).rgb());
}

TEST(NewButtonTest, FrameFollowsShowFrameWhileATransparentButtonFramesItsHotBox)
{
    TNewButton button;
    button.resize(40, 24);
    const QColor border = button.ButtonColor()->Border();
    // Pixel (20,0) is on the top edge, where a frame would be drawn; by default it does not carry
    // the border colour.
    EXPECT_NE(GrabbedImage(button).pixelColor(20, 0).rgb(), border.rgb());
    button.SetShowFrame(true);
    EXPECT_EQ(GrabbedImage(button).pixelColor(20, 0).rgb(), border.rgb());
    button.SetShowFrame(false);
    button.SetTransparent(true);
    SendEnter(button);
    // A transparent hot button draws the hot group's border even with ShowFrame off.
    EXPECT_EQ(GrabbedImage(button).pixelColor(20, 0).rgb(), button.ButtonHotColor()->Border().rgb());
}

// A parent painted in one-pixel vertical stripes of changing colour.
class TStripedParent : public QWidget {
public:
    // Consecutive columns get different colours, so any horizontal shift of the parent's
    // background under the button shows up as a mismatch.
    static QColor StripeAt(int X) { return QColor((X * 37) % 256, (X * 11) % 256, 255 - X % 256); }

protected:
    void paintEvent(QPaintEvent* /*Event*/) override
    {
        QPainter painter(this);
        for (int x = 0; x < width(); ++x) {
            painter.fillRect(QRect(x, 0, 1, height()), StripeAt(x));
        }
    }
};

// A transparent child at x 7 must show each parent column at the same x, meaning the parent is
// drawn in its own coordinates and not the button's.
TEST(NewButtonTest, TransparentButtonShowsItsParentUnshifted)
{
    TStripedParent parent;
    parent.resize(80, 40);
    auto* button = new TNewButton(&parent);
    button->setGeometry(7, 5, 50, 26);
    button->SetTransparent(true);
    // The parent owns the button through the QObject parent, so the raw new needs no delete.
    const QImage image = GrabbedImage(parent);
    for (int x = 7; x < 57; ++x) {
        EXPECT_EQ(image.pixelColor(x, 15).rgb(), TStripedParent::StripeAt(x).rgb()) << "column " << x;
    }
}

using WriterCase = TWriterCase<TNewButton>;

class NewButtonWriterTest : public ::testing::TestWithParam<WriterCase> {};

TEST_P(NewButtonWriterTest, RepaintsAsTheWriterSays)
{
    // RepaintsAfterWrite applies the case's writer to a 40x24 button and reports whether a repaint
    // followed; the result must equal the case's Repaints flag.
    EXPECT_EQ(RepaintsAfterWrite(GetParam(), QSize(40, 24)), GetParam().Repaints) << GetParam().Name;
}

// Returns the same static group on every call, resetting its start colour each time.
TGroupColor& OtherGroup()
{
    static TGroupColor group;
    group.SetStartColor(QColor(1, 2, 3));
    return group;
}

// Only the OnDropdown callback and AutoShowGray are expected to change nothing on screen here;
// every other writer must repaint. Names are plain identifiers, so they serve directly as test
// names.
INSTANTIATE_TEST_SUITE_P(
    Writers, NewButtonWriterTest,
    ::testing::Values(
        WriterCase{"OnDropdown", [](TNewButton& B) { B.SetOnDropdown([] {}); }, false},
        WriterCase{"AutoShowGray", [](TNewButton& B) { B.SetAutoShowGray(false); }, false},
        WriterCase{"ButtonColor", [](TNewButton& B) { B.SetButtonColor(&OtherGroup()); }, true},
        WriterCase{"ButtonHotColor", [](TNewButton& B) { B.SetButtonHotColor(&OtherGroup()); }, true},
        WriterCase{"ButtonDownColor", [](TNewButton& B) { B.SetButtonDownColor(&OtherGroup()); }, true},
        WriterCase{"ButtonFocusColor", [](TNewButton& B) { B.SetButtonFocusColor(&OtherGroup()); }, true},
        WriterCase{"ShowFrame", [](TNewButton& B) { B.SetShowFrame(true); }, true},
        WriterCase{"Transparent", [](TNewButton& B) { B.SetTransparent(true); }, true},
        WriterCase{"Images", [](TNewButton& B) { B.SetImages(nullptr); }, true},
        WriterCase{"ImageIndex", [](TNewButton& B) { B.SetImageIndex(3); }, true},
        WriterCase{"ShowCaption", [](TNewButton& B) { B.SetShowCaption(true); }, true},
        WriterCase{"DropdownButton", [](TNewButton& B) { B.SetDropdownButton(true); }, true},
        WriterCase{"DropdownPosition", [](TNewButton& B) { B.SetDropdownPosition(ddsRight); }, true},
        WriterCase{"DroppedDown", [](TNewButton& B) { B.SetDroppedDown(true); }, true},
        WriterCase{"DropdownMenu", [](TNewButton& B) { B.SetDropdownMenu(nullptr); }, true},
        WriterCase{"DropdownSplit", [](TNewButton& B) { B.SetDropdownSplit(true); }, true},
        WriterCase{"FocusStyle", [](TNewButton& B) { B.SetFocusStyle(fsBorder); }, true},
        WriterCase{"ShortcutLetter", [](TNewButton& B) { B.SetShortcutLetter(QStringLiteral("O")); }, true},
        WriterCase{"Trimmer", [](TNewButton& B) { B.SetTrimmer(trEllipse); }, true}),
    [](const ::testing::TestParamInfo<WriterCase>& Info) { return Info.param.Name; });

// Values are read back by name through QObject::property, so each one must be a registered
// property; an unregistered name yields an invalid QVariant and the check fails.
TEST(NewButtonTest, StoredOnlyPropertiesReadBack)
{
    TNewButton button;
    QMenu menu;
    button.SetDroppedDown(true);
    button.SetDropdownMenu(&menu);
    button.SetDropdownSplit(true);
    button.SetFocusStyle(fsBorder);
    button.SetShortcutLetter(QStringLiteral("K"));
    button.SetTrimmer(trEllipse);
    bool dropped = false;
    button.SetOnDropdown([&dropped] { dropped = true; });
    EXPECT_TRUE(button.property("DroppedDown").toBool());
    EXPECT_EQ(button.property("DropdownMenu").value<QMenu*>(), &menu);
    EXPECT_TRUE(button.property("DropdownSplit").toBool());
    EXPECT_EQ(button.property("FocusStyle").value<TFocusStyle>(), fsBorder);
    EXPECT_EQ(button.property("ShortcutLetter").toString(), QStringLiteral("K"));
    EXPECT_EQ(button.property("Trimmer").value<TTrimmer>(), trEllipse);
    // OnDropdown returns the stored callable, and calling it must run the lambda given to
    // SetOnDropdown.
    button.OnDropdown()();
    EXPECT_TRUE(dropped);
}

// Writing a group through the property copies its colours into the button's own group; the pointer
// returned by ButtonColor stays the same.
TEST(NewButtonTest, ColourWritersCopyIntoTheOwnedGroups)
{
    TNewButton button;
    TGroupColor* owned = button.ButtonColor();
    TGroupColor source;
    source.SetEndColor(QColor(9, 8, 7));
    button.setProperty("ButtonColor", QVariant::fromValue(&source));
    EXPECT_EQ(button.ButtonColor(), owned);
    EXPECT_EQ(owned->EndColor(), QColor(9, 8, 7));
}

// The action supplies the caption, click() fires its triggered signal once, and disabling the
// action disables the button.
TEST(NewButtonTest, ActionGivesCaptionEnabledStateAndClick)
{
    QAction action(QStringLiteral("Browse"));
    int triggered = 0;
    QObject::connect(&action, &QAction::triggered, [&triggered] { ++triggered; });
    TNewButton button;
    button.SetAction(&action);
    EXPECT_EQ(button.text(), QStringLiteral("Browse"));
    button.click();
    EXPECT_EQ(triggered, 1);
    action.setEnabled(false);
    EXPECT_FALSE(button.isEnabled());
}

} // namespace

}  // namespace new_button_test

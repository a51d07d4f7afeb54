/*
 * Checks the painting and keyboard behaviour of TNewZarvoCombo by grabbing its pixels. The fixture
 * places the combo in a shown parent and gives each colour group the same start and end colour, so
 * every body, frame and button pixel can be compared exactly. Focus is moved to a neighbouring
 * line edit, so the combo's state group starts as the plain one. TextInk and ButtonRect divide the
 * image into text area and button part for the checks.
 */
#include "ui/controls/new_combo.h"

#include "ui/controls/control_test_support.h"
#include "ui/controls/gradient_painting.h"

#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace new_combo_test {

namespace {

// Start and end are set to the same colour, so the gradient fills are flat and a single pixel
// identifies each group.
const QColor kComboBody(200, 220, 240);
const QColor kComboHotBody(250, 240, 210);
const QColor kComboFrame(0, 128, 255);
const QColor kComboHotButton(180, 230, 180);
const QColor kComboHotButtonBorder(0, 100, 0);

class NewComboTest : public ::testing::Test {
protected:
    NewComboTest()
    {
        Parent.resize(300, 60);
        Combo = new TNewZarvoCombo(&Parent);
        Combo->setGeometry(10, 10, 200, 26);
        Combo->ComboColor()->SetStartColor(kComboBody);
        Combo->ComboColor()->SetEndColor(kComboBody);
        Combo->ComboColor()->SetBorder(kComboFrame);
        Combo->ComboHotColor()->SetStartColor(kComboHotBody);
        Combo->ComboHotColor()->SetEndColor(kComboHotBody);
        Combo->ComboHotColor()->SetBorder(kComboFrame);
        Combo->ComboHotBtnColor()->SetStartColor(kComboHotButton);
        Combo->ComboHotBtnColor()->SetEndColor(kComboHotButton);
        Combo->ComboHotBtnColor()->SetBorder(kComboHotButtonBorder);
        Combo->addItems({"MySQL", "SQL Server"});
        // The focus stays off the combo, which would take its focused colours.
        auto* focusHolder = new QLineEdit(&Parent);
        focusHolder->setGeometry(220, 10, 60, 26);
        // The parent is shown before setFocus, because focus only lands on a visible window;
        // SettleEvents lets the show and focus events arrive before any test grabs.
        Parent.show();
        focusHolder->setFocus();
        SettleEvents();
    }

    // The pixels of the text area that are neither body nor frame.
    QRect TextInk(const QImage& Image) const
    {
        // The area starts one pixel in from the frame and stops at the column just left of the
        // button, and InkBounds is taken against the body colour.
        QRect area = Combo->rect().adjusted(1, 1, -1, -1);
        area.setRight(Combo->ButtonRect().left() - 1);
        return InkBounds(Image, area, kComboBody);
    }

    QWidget Parent;
    TNewZarvoCombo* Combo = nullptr;
};

// With no current item the placeholder is drawn, and at least one of its pixels must be exactly
// grey (128,128,128).
TEST_F(NewComboTest, ListWithoutItemShowsItsHintInGrey)
{
    Combo->setPlaceholderText("Select an action");
    Combo->SetItemIndex(-1);
    const QImage image = GrabbedImage(*Combo);
    const QRect ink = TextInk(image);
    ASSERT_FALSE(ink.isEmpty());
    bool grey = false;
    // Stops at the first grey pixel found.
    for (int x = ink.left(); x <= ink.right() && !grey; ++x) {
        for (int y = ink.top(); y <= ink.bottom() && !grey; ++y) {
            grey = RgbAt(image, x, y) == QColor(128, 128, 128).rgb();
        }
    }
    EXPECT_TRUE(grey);
    // The hint must start no earlier than the frame plus the left margin.
    EXPECT_GE(ink.left(), 1 + Combo->Margins().left());
}

TEST_F(NewComboTest, ListWithoutItemOrHintShowsOnlyBodyAndArrow)
{
    Combo->setPlaceholderText("");
    Combo->SetItemIndex(-1);
    const QImage image = GrabbedImage(*Combo);
    EXPECT_TRUE(TextInk(image).isEmpty());
    // The only ink left in the button part is the arrow, 5 pixels wide and 3 tall, with its top
    // centre pixel in the frame colour.
    const QRect arrow = InkBounds(image, Combo->ButtonRect().adjusted(0, 1, -1, -1), kComboBody);
    EXPECT_EQ(arrow.size(), QSize(5, 3));
    EXPECT_EQ(RgbAt(image, arrow.center().x(), arrow.top()), kComboFrame.rgb());
}

TEST_F(NewComboTest, ListShowsTheCurrentItem)
{
    Combo->SetItemIndex(1);
    EXPECT_FALSE(TextInk(GrabbedImage(*Combo)).isEmpty());
}

TEST_F(NewComboTest, FrameOnlyWithShowBorderAndBodyOnePixelIn)
{
    // Sampling the middle row avoids the corners of the frame.
    const int middle = Combo->height() / 2;
    QImage image = GrabbedImage(*Combo);
    EXPECT_EQ(RgbAt(image, 0, middle), kComboFrame.rgb());
    EXPECT_EQ(RgbAt(image, 1, middle), kComboBody.rgb());

    Combo->SetShowBorder(false);
    image = GrabbedImage(*Combo);
    // Without the border, column 0 is neither frame nor body, and the top edge shows the same
    // colour, so the whole outer ring is left undrawn while the body still starts one pixel in.
    const QRgb outside = RgbAt(image, 0, middle);
    EXPECT_NE(outside, kComboFrame.rgb());
    EXPECT_NE(outside, kComboBody.rgb());
    EXPECT_EQ(RgbAt(image, 1, middle), kComboBody.rgb());
    EXPECT_EQ(RgbAt(image, Combo->width() / 2, 0), outside);
}

TEST_F(NewComboTest, MouseOverTheComboTakesTheHotColours)
{
    SendEnter(*Combo);
    // StateGroup is compared by address: hot on enter, plain on leave, and the selected group once
    // the combo has focus.
    EXPECT_EQ(&Combo->StateGroup(), Combo->ComboHotColor());
    EXPECT_EQ(RgbAt(GrabbedImage(*Combo), 1, Combo->height() / 2), kComboHotBody.rgb());
    SendLeave(*Combo);
    EXPECT_EQ(&Combo->StateGroup(), Combo->ComboColor());
    Combo->setFocus();
    EXPECT_EQ(&Combo->StateGroup(), Combo->ComboSelColor());
}

TEST_F(NewComboTest, EditableComboLightsItsButtonPartUnderTheMouse)
{
    Combo->setEditable(true);
    // An editable combo paints its edit area in Color, which the white check at the bottom-left
    // inner pixel confirms.
    Combo->SetColor(Qt::white);
    SettleEvents();
    const QRect button = Combo->ButtonRect().adjusted(0, 1, -1, -1);
    // Samples the button fill right of and below the centre.
    const QPoint inButton(button.center().x() + 5, button.bottom() - 1);

    QImage image = GrabbedImage(*Combo);
    EXPECT_EQ(RgbAt(image, inButton.x(), inButton.y()), kComboBody.rgb());
    EXPECT_EQ(RgbAt(image, 1, Combo->height() - 2), QColor(Qt::white).rgb());

    SendEnter(*Combo);
    SendMouse(*Combo, QEvent::MouseMove, button.center());
    ASSERT_TRUE(Combo->IsButtonHot());
    image = GrabbedImage(*Combo);
    EXPECT_EQ(RgbAt(image, inButton.x(), inButton.y()), kComboHotButton.rgb());
    EXPECT_EQ(RgbAt(image, button.left(), button.center().y()), kComboHotButtonBorder.rgb());

    // Moving into the text area must clear the hot button.
    SendMouse(*Combo, QEvent::MouseMove, QPoint(20, 10));
    EXPECT_FALSE(Combo->IsButtonHot());
}

// Records the key presses that reach it.
class TComboKeyRecorder : public QWidget {
public:
    // Counts key presses that propagate up from the combo.
    int Presses = 0;

protected:
    void keyPressEvent(QKeyEvent* Event) override
    {
        ++Presses;
        // Accepting stops the event from travelling further up.
        Event->accept();
    }
};

// Ctrl+F4 must be consumed by the combo, while Ctrl+F5 is left unaccepted and propagates to the
// parent, raising the count to exactly 1.
TEST(NewComboKeyTest, CtrlF4NeverReachesTheParent)
{
    TComboKeyRecorder parent;
    auto* combo = new TNewZarvoCombo(&parent);
    QKeyEvent closeKey(QEvent::KeyPress, Qt::Key_F4, Qt::ControlModifier);
    QApplication::sendEvent(combo, &closeKey);
    EXPECT_EQ(parent.Presses, 0);
    QKeyEvent other(QEvent::KeyPress, Qt::Key_F5, Qt::ControlModifier);
    QApplication::sendEvent(combo, &other);
    EXPECT_EQ(parent.Presses, 1);
}

}  // namespace

}  // namespace new_combo_test

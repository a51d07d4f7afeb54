/*
 * Tests TZarvoDropCombo, a line edit with a button part that shows a TZarvoDropPanel in a pop-up,
 * and DropComboTextTop, which places its text vertically. The fixture builds a shown, active
 * window with the combo, a second button and a hidden panel, and it counts the OnDropped and
 * OnClosed callbacks. Mouse and key input is sent straight to the combo and followed by
 * SettleEvents, so showing and hiding have finished before each check.
 */
#include "ui/controls/drop_combo.h"

#include "ui/controls/control_test_support.h"

#include <QKeyEvent>
#include <QPushButton>

#include <gtest/gtest.h>

namespace drop_combo_test {

struct TextTopCase {
    int ClientHeight;
    int TextHeight;
    int Expected;
};

class DropComboTextTopTest : public ::testing::TestWithParam<TextTopCase> {};

TEST_P(DropComboTextTopTest, CentresTheTextWhenThereIsRoom)
{
    EXPECT_EQ(DropComboTextTop(GetParam().ClientHeight, GetParam().TextHeight), GetParam().Expected);
}

// The text top is (client - text) / 2 rounded down: 25 and 17 give 4, 26 and 17 give 4 too, and a
// text as tall as the client or taller gives 0.
INSTANTIATE_TEST_SUITE_P(Heights, DropComboTextTopTest,
                         ::testing::Values(TextTopCase{25, 17, 4}, TextTopCase{26, 17, 4}, TextTopCase{17, 17, 0},
                                           TextTopCase{15, 17, 0}));

class DropComboTest : public ::testing::Test {
protected:
    DropComboTest()
    {
        FWindow.setGeometry(100, 100, 400, 300);
        FCombo = new TZarvoDropCombo(&FWindow);
        FCombo->setGeometry(10, 10, 180, 25);
        FCombo->SetFocusOnDrop = false;
        FOther = new QPushButton("other", &FWindow);
        FOther->setGeometry(250, 10, 80, 24);
        FPanel = new TZarvoDropPanel(&FWindow);
        FPanel->setVisible(false);
        FPanel->resize(180, 120);
        FCombo->SetDropDownPanel(FPanel);
        // The counters let tests check how many notifications each action raises.
        FCombo->OnDropped = [this](QObject*) { ++FDropped; };
        FCombo->OnClosed = [this](QObject*) { ++FClosed; };
        FWindow.show();
        FWindow.activateWindow();
        SettleEvents();
        FCombo->setFocus();
    }

    // Reads the visibility of the combo's pop-up window rather than the panel inside it.
    bool Open() const { return FCombo->Popup()->isVisible(); }

    // Enter and a move come before the press, as they would with a real pointer, so the combo sees
    // the pointer over it when the click arrives.
    void Click(const QPoint& Position)
    {
        SendEnter(*FCombo);
        SendMouse(*FCombo, QEvent::MouseMove, Position);
        SendMouse(*FCombo, QEvent::MouseButtonPress, Position);
        SendMouse(*FCombo, QEvent::MouseButtonRelease, Position);
        SettleEvents();
    }

    // Ten pixels in at mid-height falls on the text area; OnButton is the centre of the button
    // part.
    QPoint InText() const { return {10, FCombo->height() / 2}; }
    QPoint OnButton() const { return FCombo->ButtonRect().center(); }

    void Key(Qt::Key Which, const QString& Text = {})
    {
        QKeyEvent key(QEvent::KeyPress, Which, Qt::NoModifier, Text);
        QApplication::sendEvent(FCombo, &key);
        SettleEvents();
    }

    QWidget FWindow;
    TZarvoDropCombo* FCombo = nullptr;
    QPushButton* FOther = nullptr;
    TZarvoDropPanel* FPanel = nullptr;
    int FDropped = 0;
    int FClosed = 0;
};

// While editable, a click on the text does nothing when closed, and a click on the text while open
// closes the pop-up and clears Showing.
TEST_F(DropComboTest, EditableOpensOnTheButtonPartOnly)
{
    Click(InText());
    EXPECT_FALSE(Open());
    Click(OnButton());
    EXPECT_TRUE(Open());
    EXPECT_TRUE(FCombo->Showing);
    Click(InText());
    EXPECT_FALSE(Open());
    EXPECT_FALSE(FCombo->Showing);
}

// Read-only, a click anywhere opens; the double click that follows leaves no text selected.
TEST_F(DropComboTest, ReadOnlyOpensAnywhereAndSwallowsTheDoubleClick)
{
    FCombo->setText("server one");
    FCombo->SetReadOnly(true);
    Click(InText());
    EXPECT_TRUE(Open());
    FCombo->HidePanel();
    FCombo->deselect();
    SendMouse(*FCombo, QEvent::MouseButtonDblClick, InText());
    EXPECT_FALSE(FCombo->hasSelectedText());
}

// Escape closes with one OnClosed, Up after Down closes too, and Return with the pop-up closed
// leaves the text empty.
TEST_F(DropComboTest, KeysOpenAndClose)
{
    Key(Qt::Key_Down);
    EXPECT_TRUE(Open());
    Key(Qt::Key_Escape);
    EXPECT_FALSE(Open());
    EXPECT_EQ(FClosed, 1);
    Key(Qt::Key_Down);
    Key(Qt::Key_Up);
    EXPECT_FALSE(Open());
    Key(Qt::Key_Return, "\r");
    EXPECT_TRUE(FCombo->text().isEmpty());
}

// HidePanel raises OnClosed twice, while the outside click in the next test raises it once.
TEST_F(DropComboTest, NotifiesOnceOnDropAndTwiceOnHidePanel)
{
    FCombo->ShowPanel();
    EXPECT_EQ(FDropped, 1);
    FCombo->HidePanel();
    EXPECT_EQ(FClosed, 2);
}

TEST_F(DropComboTest, OutsideClickClosesWithOneNotification)
{
    FCombo->ShowPanel();
    // The press goes to the other button, outside both the combo and its pop-up.
    SendMouse(*FOther, QEvent::MouseButtonPress, QPoint(3, 3));
    SettleEvents();
    EXPECT_FALSE(Open());
    EXPECT_EQ(FClosed, 1);
}

TEST_F(DropComboTest, KeepsTheTextClearOfTheButtonPart)
{
    // The right text margin is at least the button part's width, so text stops before the button.
    EXPECT_GE(FCombo->textMargins().right(), FCombo->ButtonRect().width());
}

} // namespace drop_combo_test

/*
 * Tests TDropDownPanel, the pop-up window that hosts a TZarvoDropPanel next to an opening control
 * or at a point, and CalcPopupPoint, which places it on a monitor. The parameterised cases give
 * one monitor each and check the chosen top-left point. The fixture builds a shown window with a
 * line edit that opens the pop-up, a push button outside it and a hidden panel. Record logs the
 * before-drop, drop and close callbacks of both pop-up and panel so their order can be compared.
 * Other tests cover outside presses, Escape, focus changes, application deactivation, the close
 * message and removal of the pop-up's hooks on close or destruction.
 */
#include "ui/controls/drop_down_panel.h"

#include "project/window_messages.h"
#include "ui/controls/control_test_support.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

namespace drop_down_panel_test {

struct PopupPointCase {
    const char* Name;
    QRect Monitor;
    std::optional<QRect> Control;
    QPoint Point;
    QSize Size;
    bool IsVertical;
    QPoint Expected;
};

class CalcPopupPointTest : public ::testing::TestWithParam<PopupPointCase> {};

TEST_P(CalcPopupPointTest, KeepsThePopupOnTheMonitor)
{
    const PopupPointCase& c = GetParam();
    // Each monitor entry is the full rectangle plus a second one 40 pixels shorter at the bottom.
    const TMonitorList monitors{{c.Monitor, c.Monitor.adjusted(0, 0, 0, -40)}};
    EXPECT_EQ(CalcPopupPoint(monitors, c.Point.x(), c.Point.y(), c.Size.width(), c.Size.height(), c.Control,
                             c.IsVertical),
              c.Expected);
}

const QRect FullHd(0, 0, 1920, 1080);
// Screen bounds (1700, 500) to (1800, 525).
const QRect ControlNearRight(1700, 500, 100, 25);

// A 200-wide pop-up fits from 1700 to 1900, so it sits at the control's bottom, 525. A 300-wide
// one would pass 1920, so it ends at the control's right: 1800 - 300 = 1500. On a 600-high monitor
// 525 + 150 is too low, so it goes above: 500 - 150 = 350. A control past the edge gives 1920 -
// 200 = 1720. Beside without room goes left, 1800 - 200, and low down ends at the control's
// bottom, 1025 - 150 = 875. A point flips by the size: 1800 - 200, 1000 - 150.
INSTANTIATE_TEST_SUITE_P(
    Placements, CalcPopupPointTest,
    ::testing::Values(
        PopupPointCase{"BelowTheControl", FullHd, ControlNearRight, {}, {200, 150}, false, {1700, 525}},
        PopupPointCase{"RightAlignedWithTheControl", FullHd, ControlNearRight, {}, {300, 150}, false, {1500, 525}},
        PopupPointCase{"AboveTheControlNearTheBottom", QRect(0, 0, 1920, 600), ControlNearRight, {}, {200, 150},
                       false, {1700, 350}},
        PopupPointCase{"AtTheMonitorEdgeForAControlPastIt", FullHd, QRect(1850, 500, 100, 25), {}, {200, 150},
                       false, {1720, 525}},
        PopupPointCase{"BesideTheControl", FullHd, QRect(100, 100, 100, 25), {}, {200, 150}, true, {200, 100}},
        PopupPointCase{"BesideOnTheLeftWithoutRoomOnTheRight", FullHd, QRect(1800, 100, 100, 25), {}, {200, 150},
                       true, {1600, 100}},
        PopupPointCase{"BesideEndingAtTheControlBottom", FullHd, QRect(100, 1000, 100, 25), {}, {200, 150}, true,
                       {200, 875}},
        PopupPointCase{"AtThePoint", FullHd, std::nullopt, {100, 100}, {200, 150}, false, {100, 100}},
        PopupPointCase{"FlippedAtTheRightAndBottom", FullHd, std::nullopt, {1800, 1000}, {200, 150}, false,
                       {1600, 850}},
        PopupPointCase{"OnTheSecondMonitor", QRect(1920, 0, 1280, 1024), QRect(3000, 100, 100, 25), {}, {300, 150},
                       false, {2800, 125}}),
    [](const ::testing::TestParamInfo<PopupPointCase>& Info) { return std::string(Info.param.Name); });

// A window with the control that opens the pop-up, another control and a
// content panel, and a record of the notifications in their order.
class DropDownPanelTest : public ::testing::Test {
protected:
    DropDownPanelTest()
    {
        FWindow.setGeometry(100, 100, 400, 300);
        FOpener = new QLineEdit(&FWindow);
        FOpener->setGeometry(10, 10, 150, 24);
        FOther = new QPushButton("other", &FWindow);
        FOther->setGeometry(200, 10, 80, 24);
        // StrongFocus lets the button take focus by tab reason in the focus test.
        FOther->setFocusPolicy(Qt::StrongFocus);
        FPanel = new TZarvoDropPanel(&FWindow);
        FPanel->setVisible(false);
        FPanel->resize(200, 150);
        FWindow.show();
        FWindow.activateWindow();
        SettleEvents();
        FOpener->setFocus();
        // Counts presses delivered to the other button, so tests can tell whether an outside press
        // reached it or was consumed.
        QObject::connect(FOther, &QPushButton::pressed, [this] { ++FOtherPresses; });
    }

    void Record(TDropDownPanel& Popup)
    {
        Popup.OnBeforeDrop = [this](QObject*) { FLog.push_back("popup before drop"); };
        Popup.OnDrop = [this](QObject*) { FLog.push_back("popup drop"); };
        // Selected picks the log entry, so tests can see which close flag reached the callback.
        Popup.OnClose = [this](QObject*, bool Selected) {
            FLog.push_back(Selected ? "popup close selected" : "popup close");
        };
        FPanel->OnBeforeDrop = [this](QObject*) { FLog.push_back("panel before drop"); };
        FPanel->OnDrop = [this](QObject*) { FLog.push_back("panel drop"); };
        FPanel->OnClose = [this](QObject*, bool) { FLog.push_back("panel close"); };
    }

    // Opens below the line edit without focusing the panel's content.
    void Open(TDropDownPanel& Popup)
    {
        Popup.ShowPop(FOpener, FPanel, false);
        SettleEvents();
    }

    // sendEvent goes through QApplication::notify, so application-level event filters see these
    // presses as they would see real ones.
    static void Press(QWidget& Widget)
    {
        SendMouse(Widget, QEvent::MouseButtonPress, QPoint(3, 3));
        SendMouse(Widget, QEvent::MouseButtonRelease, QPoint(3, 3));
    }

    static void Escape(QWidget& Widget)
    {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&Widget, &key);
    }

    QWidget FWindow;
    QLineEdit* FOpener = nullptr;
    QPushButton* FOther = nullptr;
    TZarvoDropPanel* FPanel = nullptr;
    std::vector<std::string> FLog;
    int FOtherPresses = 0;
};

// The panel is reparented into the pop-up at (1, 1), and the pop-up is one pixel larger each way:
// 200 × 150 gives 201 × 151. Its top-left is the opener's bottom-left in global coordinates.
TEST_F(DropDownPanelTest, ShowsThePanelBelowItsControl)
{
    TDropDownPanel popup;
    Open(popup);
    ASSERT_TRUE(popup.isVisible());
    EXPECT_EQ(popup.PopupControl(), FOpener);
    EXPECT_EQ(FPanel->parentWidget(), &popup);
    EXPECT_EQ(FPanel->pos(), QPoint(1, 1));
    EXPECT_EQ(FPanel->DropDownPanel, &popup);
    EXPECT_EQ(FPanel->PopupControl, FOpener);
    EXPECT_EQ(popup.geometry().topLeft(), FOpener->mapToGlobal(QPoint(0, FOpener->height())));
    EXPECT_EQ(popup.size(), QSize(201, 151));
    EXPECT_TRUE(popup.testAttribute(Qt::WA_ShowWithoutActivating));
}

// At each stage the pop-up's callback runs before the panel's, and closing also forgets the
// control.
TEST_F(DropDownPanelTest, NotifiesInOrder)
{
    TDropDownPanel popup;
    Record(popup);
    Open(popup);
    popup.ClosePop(true, true);
    const std::vector<std::string> expected{"popup before drop", "panel before drop", "popup drop",
                                            "panel drop",        "popup close selected", "panel close"};
    EXPECT_EQ(FLog, expected);
    EXPECT_EQ(popup.PopupControl(), nullptr);
}

// A second ShowPop while open and a second ClosePop after closing raise no further callbacks.
TEST_F(DropDownPanelTest, IgnoresASecondShowAndASecondClose)
{
    TDropDownPanel popup;
    Record(popup);
    Open(popup);
    Open(popup);
    popup.ClosePop(false, false);
    popup.ClosePop(false, false);
    EXPECT_EQ(std::count(FLog.begin(), FLog.end(), "popup drop"), 1);
    EXPECT_EQ(std::count(FLog.begin(), FLog.end(), "popup close"), 1);
}

// With FocusOnClose left at its default, an outside press closes the pop-up, never reaches the
// other button, and focus goes back to the opener.
TEST_F(DropDownPanelTest, OutsidePressIsConsumedAndFocusReturnsWithFocusOnClose)
{
    TDropDownPanel popup;
    Open(popup);
    Press(*FOther);
    SettleEvents();
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(FOtherPresses, 0);
    EXPECT_EQ(QApplication::focusWidget(), FOpener);
}

// With FocusOnClose off, the same press closes the pop-up and is also delivered to the button.
TEST_F(DropDownPanelTest, OutsidePressReachesItsTargetWithoutFocusOnClose)
{
    TDropDownPanel popup;
    popup.FocusOnClose = false;
    Open(popup);
    Press(*FOther);
    SettleEvents();
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(FOtherPresses, 1);
}

// Presses on the opener or on the panel inside the pop-up do not count as outside.
TEST_F(DropDownPanelTest, PressOnTheOpeningControlOrInsideKeepsItOpen)
{
    TDropDownPanel popup;
    Open(popup);
    Press(*FOpener);
    Press(*FPanel);
    SettleEvents();
    EXPECT_TRUE(popup.isVisible());
}

// Sending the deactivation alone leaves the pop-up open; closing happens once the posted close
// request is handled, with the panel's close last and only one pop-up close.
TEST_F(DropDownPanelTest, ApplicationDeactivationClosesThroughThePostedMessage)
{
    TDropDownPanel popup;
    Record(popup);
    Open(popup);
    QEvent deactivate(QEvent::ApplicationDeactivate);
    QApplication::sendEvent(qApp, &deactivate);
    // Closed only once the posted close request arrives.
    EXPECT_TRUE(popup.isVisible());
    SettleEvents();
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(FLog.back(), "panel close");
    EXPECT_EQ(std::count(FLog.begin(), FLog.end(), "popup close"), 1);
}

TEST_F(DropDownPanelTest, CloseMessageCarriesSelected)
{
    TDropDownPanel popup;
    Record(popup);
    Open(popup);
    // WM_DROP_CLOSE with a first argument of 1 closes with Selected true.
    TWindowMessageEvent close(MakeMessage(WM_DROP_CLOSE, 1, 0));
    QApplication::sendEvent(&popup, &close);
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(std::count(FLog.begin(), FLog.end(), "popup close selected"), 1);
}

// Escape closes the pop-up whether it is sent to the opener or to a field inside the panel.
TEST_F(DropDownPanelTest, EscapeInTheControlOrThePopupCloses)
{
    TDropDownPanel popup;
    Open(popup);
    Escape(*FOpener);
    EXPECT_FALSE(popup.isVisible());

    auto* field = new QLineEdit(FPanel);
    Open(popup);
    Escape(*field);
    EXPECT_FALSE(popup.isVisible());
}

TEST_F(DropDownPanelTest, FocusMovingInTheOwningWindowCloses)
{
    TDropDownPanel popup;
    Open(popup);
    // Some platforms activate a tool window on showing it anyway.
    FWindow.activateWindow();
    SettleEvents();
    FOpener->setFocus();
    SettleEvents();
    ASSERT_TRUE(popup.isVisible());
    // Tab-reason focus moving to another control of the owning window closes the pop-up.
    FOther->setFocus(Qt::TabFocusReason);
    SettleEvents();
    EXPECT_FALSE(popup.isVisible());
}

TEST_F(DropDownPanelTest, FocusPopupFocusesTheContentAndStaysOpen)
{
    TDropDownPanel popup;
    auto* field = new QLineEdit(FPanel);
    // Opening with focus gives focus to the field inside the panel, and the pop-up stays open
    // until Escape there.
    popup.ShowPop(FOpener, FPanel, true);
    SettleEvents();
    EXPECT_TRUE(popup.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), field);
    Escape(*field);
    EXPECT_FALSE(popup.isVisible());
}

TEST_F(DropDownPanelTest, ShowsAtAPointWithoutControl)
{
    TDropDownPanel popup;
    // Opened at a point, the pop-up's top-left is that point with the usual 201 × 151 size, and
    // the panel records no control.
    popup.ShowPop(150, 160, FPanel, false);
    SettleEvents();
    EXPECT_EQ(popup.geometry(), QRect(150, 160, 201, 151));
    EXPECT_EQ(FPanel->PopupControl, nullptr);
    popup.ClosePop(false, false);
}

TEST_F(DropDownPanelTest, IgnoresMissingControlOrPanel)
{
    TDropDownPanel popup;
    QLineEdit orphan;
    // None of these calls shows the pop-up or installs its hooks: null control, a control that was
    // never shown, null panel, or the point form without a panel.
    popup.ShowPop(nullptr, FPanel, false);
    popup.ShowPop(&orphan, FPanel, false);
    popup.ShowPop(FOpener, nullptr, false);
    popup.ShowPop(0, 0, nullptr, false);
    popup.ShowPop(&orphan, 100, 100, false, false);
    EXPECT_FALSE(popup.isVisible());
    EXPECT_FALSE(popup.HooksInstalled());
}

TEST_F(DropDownPanelTest, TwoPopupsClosedInEitherOrderLeaveNoFilter)
{
    // Closing in both orders checks that no pop-up leaves hooks behind and that a press on the
    // other button afterwards reaches it once.
    for (const bool firstClosesFirst : {true, false}) {
        TDropDownPanel first;
        TDropDownPanel second;
        auto* otherPanel = new TZarvoDropPanel(&FWindow);
        otherPanel->resize(50, 50);
        first.FocusOnClose = false;
        second.FocusOnClose = false;
        first.ShowPop(FOpener, FPanel, false);
        second.ShowPop(FOther, otherPanel, false);
        SettleEvents();
        (firstClosesFirst ? first : second).ClosePop(false, false);
        (firstClosesFirst ? second : first).ClosePop(false, false);
        EXPECT_FALSE(first.HooksInstalled());
        EXPECT_FALSE(second.HooksInstalled());
        FOtherPresses = 0;
        Press(*FOther);
        EXPECT_EQ(FOtherPresses, 1) << firstClosesFirst;
        // Takes the panel back from the pop-up before the pop-ups are destroyed at the end of the
        // pass, so the next pass can reuse it.
        FPanel->setParent(&FWindow);
    }
}

TEST_F(DropDownPanelTest, DestroyingAnOpenPopupLeavesNoFilter)
{
    auto popup = std::make_unique<TDropDownPanel>();
    Open(*popup);
    ASSERT_TRUE(popup->HooksInstalled());
    // Takes the panel back so destroying the pop-up does not delete it as a child.
    FPanel->setParent(&FWindow);
    popup.reset();
    Press(*FOther);
    Escape(*FOpener);
    FOpener->setFocus();
    FOther->setFocus(Qt::TabFocusReason);
    SettleEvents();
    // The press arrives once after the pop-up is gone, showing it left no filter that consumes
    // presses.
    EXPECT_EQ(FOtherPresses, 1);
}

} // namespace drop_down_panel_test

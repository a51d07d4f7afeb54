/*
 * Drives a TZarvoPanelButton and a TPanelNewButton that open a TZarvoDropPanel in a popup, and
 * counts their callbacks. The fixture builds a shown window holding the button, an unrelated push
 * button and a hidden 200 by 150 panel; FDropped and FClosed count the callbacks. The tests show
 * that the popup exists only once a panel is set. ShowPanel and HidePanel each fire their callback
 * twice, while an outside click fires OnClosed once. OnBeforeDrop runs first, and OnPanelSize can
 * widen the popup without moving it.
 */
#include "ui/controls/panel_buttons.h"

#include "ui/controls/control_test_support.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace panel_buttons_test {

// A window with a panel button, another control and a content panel.
class PanelButtonsTest : public ::testing::Test {
protected:
    PanelButtonsTest()
    {
        FWindow.setGeometry(100, 100, 400, 300);
        FButton = new TZarvoPanelButton(&FWindow);
        FButton->setText("Print");
        FButton->setGeometry(10, 10, 70, 55);
        FOther = new QPushButton("other", &FWindow);
        FOther->setGeometry(200, 10, 80, 24);
        FPanel = new TZarvoDropPanel(&FWindow);
        // The panel stays hidden until the button shows it in the popup.
        FPanel->setVisible(false);
        FPanel->resize(200, 150);
        FButton->OnDropped = [this](QObject*) { ++FDropped; };
        FButton->OnClosed = [this](QObject*) { ++FClosed; };
        FWindow.show();
        FWindow.activateWindow();
        SettleEvents();
    }

    // A press and release at (5, 5) in widget coordinates, followed by settling, so handlers
    // queued by the click have run before the checks.
    static void Click(QWidget& Widget)
    {
        SendMouse(Widget, QEvent::MouseButtonPress, QPoint(5, 5));
        SendMouse(Widget, QEvent::MouseButtonRelease, QPoint(5, 5));
        SettleEvents();
    }

    QWidget FWindow;
    TZarvoPanelButton* FButton = nullptr;
    QPushButton* FOther = nullptr;
    TZarvoDropPanel* FPanel = nullptr;
    int FDropped = 0;
    int FClosed = 0;
};

TEST_F(PanelButtonsTest, CreatesItsPopupWithThePanel)
{
    // Without a panel, ShowPanel and HidePanel fire no callback; the popup only appears once
    // SetDropDownPanel is called.
    EXPECT_EQ(FButton->Popup(), nullptr);
    FButton->ShowPanel();
    FButton->HidePanel();
    EXPECT_FALSE(FButton->IsPanelVislble());
    EXPECT_EQ(FDropped + FClosed, 0);
    FButton->SetDropDownPanel(FPanel);
    EXPECT_NE(FButton->Popup(), nullptr);
}

TEST_F(PanelButtonsTest, ShowAndHidePanelNotifyTwice)
{
    FButton->SetDropDownPanel(FPanel);
    FButton->ShowPanel();
    EXPECT_TRUE(FButton->IsPanelVislble());
    // One ShowPanel fires OnDropped twice, and one HidePanel fires OnClosed twice.
    EXPECT_EQ(FDropped, 2);
    FButton->HidePanel();
    EXPECT_FALSE(FButton->IsPanelVislble());
    EXPECT_EQ(FClosed, 2);
}

TEST_F(PanelButtonsTest, OutsideClickClosesWithOneNotification)
{
    FButton->SetDropDownPanel(FPanel);
    FButton->ShowPanel();
    // Clicking another control closes the popup with a single OnClosed call, not the two that
    // HidePanel gives.
    Click(*FOther);
    EXPECT_FALSE(FButton->IsPanelVislble());
    EXPECT_EQ(FClosed, 1);
}

TEST_F(PanelButtonsTest, ClickTogglesThePanel)
{
    FButton->SetDropDownPanel(FPanel);
    // A click on the button opens the panel, and a second click closes it.
    Click(*FButton);
    EXPECT_TRUE(FButton->IsPanelVislble());
    EXPECT_EQ(FDropped, 2);
    Click(*FButton);
    EXPECT_FALSE(FButton->IsPanelVislble());
}

TEST_F(PanelButtonsTest, PanelSizeEnlargesWithoutMoving)
{
    FButton->SetDropDownPanel(FPanel);
    // The handler widens the requested width to 400; the popup ends up 401 wide.
    FButton->OnPanelSize = [](QObject*, int& XWidth, int&) { XWidth = 400; };
    FButton->ShowPanel();
    TDropDownPanel* popup = FButton->Popup();
    EXPECT_EQ(popup->width(), 401);
    // CalcPopupPosition with the panel's own 200 by 150 size gives the place an unenlarged popup
    // would take, and the widened popup must sit there too.
    const QPoint asPanel = TDropDownPanel::CalcPopupPosition(0, 0, 200, 150, FButton, false);
    EXPECT_EQ(popup->pos(), asPanel);
    FButton->HidePanel();
}

TEST_F(PanelButtonsTest, BeforeDropRunsBeforeTheDrop)
{
    std::vector<std::string> log;
    FButton->SetDropDownPanel(FPanel);
    FButton->OnBeforeDrop = [&log](QObject*) { log.push_back("before"); };
    FButton->OnDropped = [&log](QObject*) { log.push_back("dropped"); };
    FButton->ShowPanel();
    // OnBeforeDrop fires once, ahead of both OnDropped calls.
    const std::vector<std::string> expected{"before", "dropped", "dropped"};
    EXPECT_EQ(log, expected);
    FButton->HidePanel();
}

TEST_F(PanelButtonsTest, PushButtonRunsItsClickBeforeToggling)
{
    auto* button = new TPanelNewButton(&FWindow);
    button->setGeometry(10, 100, 80, 24);
    button->show();
    button->SetDropDownPanel(FPanel);
    std::vector<bool> openAtClick;
    // The handler records whether the popup was already open, which shows that clicked is emitted
    // before the button toggles the popup.
    QObject::connect(button, &QAbstractButton::clicked,
                     [&] { openAtClick.push_back(button->Popup()->isVisible()); });
    Click(*button);
    EXPECT_TRUE(button->Popup()->isVisible());
    Click(*button);
    EXPECT_FALSE(button->Popup()->isVisible());
    // First click: closed when clicked fires, then opened. Second click: open when clicked fires,
    // then closed.
    const std::vector<bool> expected{false, true};
    EXPECT_EQ(openAtClick, expected);
}

} // namespace panel_buttons_test

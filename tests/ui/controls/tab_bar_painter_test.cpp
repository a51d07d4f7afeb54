/*
 * Checks the tab bar painter in two layers: the free geometry and colour helpers are fed fixed
 * numbers, and a live three-tab `TJvTabBarZarvoPainter` is shown, driven with synthetic mouse
 * events and read back pixel by pixel. Pixel checks depend on a solid close image in one known
 * colour, so an inked close rect means the image was drawn there. Each fixture test calls
 * `SettleEvents` after changing tags, selection or sizes and before reading geometry or grabbing,
 * so layout and painting have caught up.
 */
#include "ui/controls/tab_bar_painter.h"

#include "ui/controls/color_arithmetic.h"
#include "ui/controls/control_test_support.h"

#include <QColor>
#include <QPixmap>

#include <gtest/gtest.h>

namespace tab_bar_painter_test {

namespace {

// One row of the parameterised size table; `Name` is streamed with a failure to tell cases apart,
// since generated test names only carry the index.
struct TabSizeCase {
    const char* Name;
    TTabSizeInput Input;
    QSize Expected;
};

class TabBarTabSizeTest : public ::testing::TestWithParam<TabSizeCase> {};

TEST_P(TabBarTabSizeTest, MeasuresCaptionCloseButtonAndImage)
{
    EXPECT_EQ(TabBarTabSize(GetParam().Input), GetParam().Expected) << GetParam().Name;
}

// Every case shares a 30-pixel bar and a 7-pixel top margin, so every expected height is 30 - 7 =
// 23. With no close button or image, caption 50 gives 68 wide. Tag 1 takes the 18-pixel close room
// away: 101 becomes 83 with an image, and a 120 tab width becomes 102. On a bar without a close
// button, tag 1 changes nothing (68 stays 68).
TTabSizeInput TabSizeCaseInput(int Caption, int Fixed, int TabWidth, bool Close, int Image, int Tag)
{
    TTabSizeInput input;
    input.CaptionWidth = Caption;
    input.FixedTabSize = Fixed;
    input.TabWidth = TabWidth;
    input.CloseButton = Close;
    input.ImageWidth = Image;
    input.Tag = Tag;
    input.BarHeight = 30;
    input.TabTopMargin = 7;
    return input;
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, TabBarTabSizeTest,
    ::testing::Values(TabSizeCase{"fixed caps a wide caption", TabSizeCaseInput(200, 100, 0, true, 16, 1), QSize(140, 23)},
                      TabSizeCase{"fixed keeps a narrow one", TabSizeCaseInput(50, 100, 0, false, 0, 0), QSize(76, 23)},
                      TabSizeCase{"measured", TabSizeCaseInput(50, 0, 0, false, 0, 0), QSize(68, 23)},
                      TabSizeCase{"close button and image", TabSizeCaseInput(50, 0, 0, true, 16, 0), QSize(101, 23)},
                      TabSizeCase{"tag 1 without close room", TabSizeCaseInput(50, 0, 0, true, 16, 1), QSize(83, 23)},
                      TabSizeCase{"tag 1 on a bar without close", TabSizeCaseInput(50, 0, 0, false, 0, 1), QSize(68, 23)},
                      TabSizeCase{"tab width, then tag 1", TabSizeCaseInput(50, 0, 120, true, 0, 1), QSize(102, 23)}),
    [](const ::testing::TestParamInfo<TabSizeCase>& Info) { return "Case" + std::to_string(Info.index); });

// Luminance 191 yields a lift of 17, while the much lighter (240, 245, 250) yields 50.
TEST(TabBarHighlightAmountTest, LiftsTheSecondBaseLineByLuminance)
{
    const QColor base(186, 201, 219);
    EXPECT_EQ(ColorToHLS(base).Luminance, 191);
    EXPECT_EQ(TabBarHighlightAmount(base), 17);
    EXPECT_EQ(TabBarHighlightAmount(QColor(240, 245, 250)), 50);
}

// For a tab at x 100, 80 wide, top 7, the close rect sits 20 in from the left of the right edge
// (160) and 5 below the top (12). The divider origin is 5 left of the tab (95), the close rect's
// left (160), or 5 inside the right edge (175), depending on the two flags; y is 21 in all three.
TEST(TabBarGeometryTest, CloseRectAndMoveDividerFollowTheTab)
{
    const QRect tab(100, 7, 80, 23);
    EXPECT_EQ(TabBarCloseRect(tab), QRect(160, 12, 15, 15));
    EXPECT_EQ(TabBarMoveDividerOrigin(tab, true, true), QPoint(95, 21));
    EXPECT_EQ(TabBarMoveDividerOrigin(tab, false, true), QPoint(160, 21));
    EXPECT_EQ(TabBarMoveDividerOrigin(tab, false, false), QPoint(175, 21));
}

class TabBarPainterTest : public ::testing::Test {
protected:
    // A 400 x 30 bar with three tabs and close buttons on; every test starts from this state.
    TabBarPainterTest()
    {
        Bar.setFixedSize(400, 30);
        Bar.addTab("Tables");
        Bar.addTab("Views");
        Bar.addTab("Script");
        Bar.SetCloseButton(true);
        // A solid 15 x 15 close image lets a single centre pixel prove whether the image was
        // painted.
        QPixmap close(15, 15);
        close.fill(kCloseInk);
        Bar.SetCloseImage(close);
        Bar.show();
        SettleEvents();
    }

    static constexpr QRgb kCloseInk = qRgb(200, 0, 0);
    TJvTabBarZarvoPainter Bar;
};

// A smaller top margin makes tabs taller: 30 - 3 = 27.
TEST_F(TabBarPainterTest, TabsTakeTheBarHeightLessTheTopMargin)
{
    EXPECT_EQ(Bar.tabRect(0).height(), 23);
    EXPECT_EQ(Bar.DisplayRect(0).top(), 7);
    Bar.SetTabTopMargin(3);
    Bar.SetFixedTabSize(Bar.FixedTabSize() + 1);
    SettleEvents();
    EXPECT_EQ(Bar.tabRect(0).height(), 27);
}

TEST_F(TabBarPainterTest, TagOneTabIsNarrowerAndShowsNoCloseImage)
{
    const int before = Bar.tabRect(1).width();
    // Tag 1 drops the close room, so this tab is exactly 18 pixels narrower.
    Bar.SetTabTag(1, kTabTagNoClose);
    SettleEvents();
    EXPECT_EQ(Bar.tabRect(1).width(), before - 18);

    // Both the selected and the unselected case are checked; only tab 0, untagged, shows the close
    // ink.
    for (int index : {0, 1}) {
        Bar.setCurrentIndex(index);
        SettleEvents();
        const QImage image = GrabbedImage(Bar);
        const QRect close = TabBarCloseRect(Bar.DisplayRect(index));
        const bool inked = RgbAt(image, close.center().x(), close.center().y()) == kCloseInk;
        EXPECT_EQ(inked, index == 0) << index;
    }
}

TEST_F(TabBarPainterTest, TagOneCaptionStandsTwoPixelsFurtherIn)
{
    // Same text on both tabs and tab 2 selected leave the tag as the only difference between them.
    // The inset rect skips the tab border, and ink is measured against white.
    Bar.setTabText(0, "Same");
    Bar.setTabText(1, "Same");
    Bar.SetTabTag(1, kTabTagNoClose);
    Bar.setCurrentIndex(2);
    SettleEvents();
    const QImage image = GrabbedImage(Bar);
    const auto captionIndent = [&](int Index) {
        const QRect tab = Bar.DisplayRect(Index);
        return InkBounds(image, tab.adjusted(1, 1, -1, -2), Qt::white).left() - tab.left();
    };
    EXPECT_EQ(captionIndent(1), captionIndent(0) + 2);
}

TEST_F(TabBarPainterTest, BackgroundWriterMovesAnEmptyMiddleToFifty)
{
    // `SetBackground` turns a middle of 0 into 50. The tab colour writers keep 0 but turn 150 and
    // -1 into 50.
    TGroupColor value;
    value.SetMidPosition(0);
    Bar.SetBackground(&value);
    EXPECT_EQ(Bar.Background()->MidPosition(), 50);

    Bar.SetTabColor(&value);
    EXPECT_EQ(Bar.TabColor()->MidPosition(), 0);
    value.SetMidPosition(150);
    Bar.SetTabColor(&value);
    EXPECT_EQ(Bar.TabColor()->MidPosition(), 50);
    value.SetMidPosition(-1);
    Bar.SetTabHotColor(&value);
    EXPECT_EQ(Bar.TabHotColor()->MidPosition(), 50);
}

// The state tag lightens both ends by 75 while the tab is neither hot nor selected. While it is
// hot, only the end colour is eased to 10. Once it is selected, the raw colours come back.
TEST_F(TabBarPainterTest, StateTagLightensAnUnselectedTab)
{
    const QColor start(40, 120, 60);
    const QColor end(20, 60, 140);
    Bar.TabStateColor()->SetStartColor(start);
    Bar.TabStateColor()->SetEndColor(end);
    Bar.SetTabTag(2, kTabTagState);
    Bar.setCurrentIndex(0);

    TGroupColor colours;
    Bar.TabColors(2, colours);
    EXPECT_EQ(colours.StartColor(), LightenColor(start, 75));
    EXPECT_EQ(colours.EndColor(), LightenColor(end, 75));

    SendMouse(Bar, QEvent::MouseMove, Bar.DisplayRect(2).center());
    ASSERT_EQ(Bar.HotIndex(), 2);
    Bar.TabColors(2, colours);
    EXPECT_EQ(colours.StartColor(), LightenColor(start, 75));
    EXPECT_EQ(colours.EndColor(), LightenColor(end, 10));

    Bar.setCurrentIndex(2);
    Bar.TabColors(2, colours);
    EXPECT_EQ(colours.StartColor(), start);
    EXPECT_EQ(colours.EndColor(), end);
}

// The last row carries the base border past the tabs and under unselected tab 1. The row above it
// is the border lifted by 17.
TEST_F(TabBarPainterTest, BaseLineRunsUnderUnselectedTabsOnly)
{
    Bar.setCurrentIndex(0);
    SettleEvents();
    const QImage image = GrabbedImage(Bar);
    const QColor base = Bar.BaseBorder();
    const int lastRow = Bar.height() - 1;
    const int beyondTabs = Bar.DisplayRect(2).right() + 20;
    EXPECT_EQ(RgbAt(image, beyondTabs, lastRow), base.rgb());
    EXPECT_EQ(RgbAt(image, beyondTabs, lastRow - 1), HighlightColor(base, 17).rgb());
    EXPECT_EQ(RgbAt(image, Bar.DisplayRect(1).center().x(), lastRow), base.rgb());
    // The selected tab opens into the page below.
    EXPECT_NE(RgbAt(image, Bar.DisplayRect(0).center().x(), lastRow), base.rgb());
}

// A press on tab 0's close image asks once to close it. A later press on tab 1's centre only
// selects tab 1 and adds no request.
TEST_F(TabBarPainterTest, ClickOnTheCloseImageAsksToCloseTheTab)
{
    TSignalCounter closes(&Bar, &QTabBar::tabCloseRequested);
    Bar.setCurrentIndex(0);
    SendMouse(Bar, QEvent::MouseButtonPress, TabBarCloseRect(Bar.DisplayRect(0)).center());
    EXPECT_EQ(closes.count(), 1);
    SendMouse(Bar, QEvent::MouseButtonRelease, Bar.DisplayRect(1).center());
    SendMouse(Bar, QEvent::MouseButtonPress, Bar.DisplayRect(1).center());
    EXPECT_EQ(Bar.currentIndex(), 1);
    EXPECT_EQ(closes.count(), 1);
}

// With moving allowed, dragging tab 0 over tab 2 sets the drop index. Releasing there moves
// "Tables" to index 2, shifts "Views" to 0 and resets the drop index to -1.
TEST_F(TabBarPainterTest, DraggedTabShowsWhereItGoesAndMovesThere)
{
    const QColor mark(37, 142, 192);
    Bar.SetMoveDividerColor(mark);
    Bar.SetAllowTabMoving(true);
    const QPoint start = Bar.DisplayRect(0).center();
    SendMouse(Bar, QEvent::MouseButtonPress, start);
    SendMouse(Bar, QEvent::MouseMove, Bar.DisplayRect(2).center());
    ASSERT_EQ(Bar.DropIndex(), 2);

    // Moving right, the mark stands left of the drop tab's close image; the
    // tip of the upward arrow is its top row.
    const QPoint origin = TabBarMoveDividerOrigin(Bar.DisplayRect(2), false, true);
    const QImage image = GrabbedImage(Bar);
    // Two mark pixels, 4 right of the origin on its row and 4 below it on its column, must carry
    // the divider colour.
    EXPECT_EQ(RgbAt(image, origin.x() + 4, origin.y()), mark.rgb());
    EXPECT_EQ(RgbAt(image, origin.x(), origin.y() + 4), mark.rgb());

    SendMouse(Bar, QEvent::MouseButtonRelease, Bar.DisplayRect(2).center());
    EXPECT_EQ(Bar.DropIndex(), -1);
    EXPECT_EQ(Bar.tabText(2), "Tables");
    EXPECT_EQ(Bar.tabText(0), "Views");
}

// Without `SetAllowTabMoving` the same drag sets no drop index and leaves the order alone.
TEST_F(TabBarPainterTest, TabsStayInPlaceWithoutTabMoving)
{
    SendMouse(Bar, QEvent::MouseButtonPress, Bar.DisplayRect(0).center());
    SendMouse(Bar, QEvent::MouseMove, Bar.DisplayRect(2).center());
    EXPECT_EQ(Bar.DropIndex(), -1);
    SendMouse(Bar, QEvent::MouseButtonRelease, Bar.DisplayRect(2).center());
    EXPECT_EQ(Bar.tabText(0), "Tables");
}

}  // namespace

}  // namespace tab_bar_painter_test

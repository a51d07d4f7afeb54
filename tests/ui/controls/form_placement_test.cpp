/*
 * Checks how a form rectangle is fitted to a monitor's work area. The pure functions
 * PlaceRectOnMonitor, MonitorNearestPoint and MonitorNearestRect are given hand-built monitor
 * lists. PlaceFormOnMonitor and SetFormPlacement are run on real widgets, the first with a
 * TFakeMonitors list. A placement returns both the bounds and the centring flag, and the cases fix
 * when that flag is cleared.
 */
#include "ui/controls/form_placement.h"

#include "ui/controls/control_test_support.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace form_placement_test {

namespace {

// Monitor geometry comes first and the work area second; the work area here loses 40 rows at the
// bottom.
const TMonitorInfo kWideMonitor{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040)};
// Lies entirely at negative x, so cases on it check that negative coordinates survive placement.
const TMonitorInfo kMonitorLeftOfWide{QRect(-1280, 0, 1280, 1024), QRect(-1280, 0, 1280, 984)};

struct PlacementCase {
    const char* Name;
    TMonitorList Monitors;
    QRect Form;
    // Request to centre the form; ExpectedFlag is the value the placement leaves in it.
    bool Flag;
    // Index into Monitors; -1 lets Owner choose the monitor, and an out-of-range index is a valid
    // input.
    int MonitorIndex;
    std::optional<QRect> Owner;
    QRect Expected;
    bool ExpectedFlag;
};

class PlaceRectOnMonitorTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PlaceRectOnMonitorTest, PlacesTheFormInsideTheMonitor)
{
    const PlacementCase& c = GetParam();
    const TFormPlacement placement = PlaceRectOnMonitor(c.Monitors, c.Form, c.Flag, c.MonitorIndex, c.Owner);
    EXPECT_EQ(placement.Bounds, c.Expected) << c.Name;
    EXPECT_EQ(placement.Flag, c.ExpectedFlag) << c.Name;
}

// Centring uses the work area: (1920-800)/2=560 and (1040-600)/2=220. The owner case centres
// vertically on the owner: 300+(500-400)/2=350. On the left monitor, -1280+(1280-800)/2=-1040 and
// (984-600)/2=192. An unknown index moves the form to (0,0) and keeps the flag set. An empty list
// changes nothing and clears the flag.
INSTANTIATE_TEST_SUITE_P(
    Monitors, PlaceRectOnMonitorTest,
    ::testing::Values(
        PlacementCase{"already on the monitor", {kWideMonitor}, QRect(100, 100, 800, 600), false, 0, {},
                      QRect(100, 100, 800, 600), false},
        PlacementCase{"centred on request", {kWideMonitor}, QRect(100, 100, 800, 600), true, 0, {},
                      QRect(560, 220, 800, 600), false},
        PlacementCase{"wider than the monitor", {kWideMonitor}, QRect(100, 100, 2000, 600), true, 0, {},
                      QRect(0, 220, 1920, 600), false},
        PlacementCase{"overflowing the owner's monitor", {kWideMonitor}, QRect(100, 100, 600, 400), true, -1,
                      QRect(1500, 300, 800, 500), QRect(0, 350, 1915, 400), false},
        PlacementCase{"higher than the monitor", {kWideMonitor}, QRect(100, 100, 800, 1200), true, 0, {},
                      QRect(560, 0, 800, 1080), false},
        PlacementCase{"unknown monitor", {kWideMonitor, kMonitorLeftOfWide}, QRect(300, 200, 800, 600), true, 5, {},
                      QRect(0, 0, 800, 600), true},
        PlacementCase{"no monitor at all", {}, QRect(300, 200, 800, 600), true, 0, {}, QRect(300, 200, 800, 600),
                      false},
        PlacementCase{"stays on a monitor left of the primary", {kWideMonitor, kMonitorLeftOfWide}, QRect(-1000, 100, 800, 600),
                      false, 1, {}, QRect(-1000, 100, 800, 600), false},
        PlacementCase{"centred on a monitor left of the primary", {kWideMonitor, kMonitorLeftOfWide},
                      QRect(-1000, 100, 800, 600), true, 1, {}, QRect(-1040, 192, 800, 600), false},
        PlacementCase{"moved from the primary to the left monitor", {kWideMonitor, kMonitorLeftOfWide},
                      QRect(100, 100, 800, 600), false, 1, {}, QRect(-1040, 192, 800, 600), false}),
    [](const ::testing::TestParamInfo<PlacementCase>& Info) { return "Case" + std::to_string(Info.index); });

// A point inside a monitor picks that monitor; otherwise the nearest one wins, so (-100,1030),
// just below the left monitor, gives index 1. A rect picks the monitor it overlaps most: 300
// columns on the left monitor beat 100 on the primary, and the reverse holds in the last check.
TEST(MonitorNearestTest, ChoosesTheMonitorHoldingOrClosestToThePoint)
{
    const TMonitorList list{kWideMonitor, kMonitorLeftOfWide};
    EXPECT_EQ(MonitorNearestPoint(list, QPoint(-5, 500)), 1);
    EXPECT_EQ(MonitorNearestPoint(list, QPoint(2500, 500)), 0);
    EXPECT_EQ(MonitorNearestPoint(list, QPoint(-100, 1030)), 1);
    EXPECT_EQ(MonitorNearestPoint({}, QPoint(0, 0)), -1);
    EXPECT_EQ(MonitorNearestRect(list, QRect(-300, 10, 400, 100)), 1);
    EXPECT_EQ(MonitorNearestRect(list, QRect(-100, 10, 400, 100)), 0);
}

TEST(PlaceFormOnMonitorTest, MovesAWindowToTheChosenFakeMonitor)
{
    const TFakeMonitors monitors({kWideMonitor, kMonitorLeftOfWide});
    QWidget form;
    form.setGeometry(100, 100, 400, 300);
    // Creates the native window, so the frame geometry, title bar included, is known before
    // placing.
    form.winId();
    bool flag = true;
    PlaceFormOnMonitor(form, flag, 1);
    EXPECT_FALSE(flag);
    // The frame, title bar included, is centred in the work area.
    const QRect frame = form.frameGeometry();
    EXPECT_EQ(frame.left(), -1280 + (1280 - frame.width()) / 2);
    EXPECT_EQ(frame.top(), (984 - frame.height()) / 2);
    EXPECT_EQ(form.size(), QSize(400, 300));

    flag = true;
    // Index 7 is out of range, so the flag stays set and the frame goes to the origin.
    PlaceFormOnMonitor(form, flag, 7);
    EXPECT_TRUE(flag);
    EXPECT_EQ(form.frameGeometry().topLeft(), QPoint(0, 0));
}

TEST(PlaceFormOnMonitorTest, WritesNothingToAWidgetWithoutAWindow)
{
    QWidget form;
    form.setGeometry(100, 100, 400, 300);
    // The widget has no native window here, so the call must leave its geometry untouched.
    SetFormPlacement(form, QRect(5, 5, 50, 50));
    EXPECT_EQ(form.geometry(), QRect(100, 100, 400, 300));
}

}  // namespace

}  // namespace form_placement_test

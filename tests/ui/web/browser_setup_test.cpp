#include "ui/web/browser_setup.h"

#include "app/web/loopback_peers.h"

#include <QProgressBar>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace browser_setup_test {

using namespace web_test_peers;

TEST(LoadingBarPositionTest, StepsWithTheTimeSpentLoadingAndStartsAgainAfterTheMaximum)
{
    const struct {
        qint64 ElapsedMs;
        int StepMs;
        int Maximum;
        int Position;
    } cases[] = {
        {0, 10, 1000, 1},       {9, 10, 1000, 1},     {10, 10, 1000, 2},  {500, 10, 1000, 51},
        {9999, 10, 1000, 1000}, {10000, 10, 1000, 1}, {10010, 10, 1000, 2}, {250, 100, 1000, 3},
        // A clock that went back, a step or a bar of nothing: the start.
        {-40, 10, 1000, 1},     {500, 0, 1000, 1},    {500, 10, 1, 1},    {500, 10, 0, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LoadingBarPosition(c.ElapsedMs, c.StepMs, c.Maximum), c.Position)
            << c.ElapsedMs << " ms, a step of " << c.StepMs << " ms, maximum " << c.Maximum;
    }
}

// A shown bar of the report tab's size, 10 ms a step.
class LoadingBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Bar->setRange(0, 1000);
        Bar->hide();
        Window.resize(400, 20);
        Window.show();
    }

    QTimer* RedrawTimer() const { return Loading.findChild<QTimer*>(); }

    QWidget Window;
    QProgressBar* Bar = new QProgressBar(&Window);
    TLoadingBar Loading{Bar, 10};
};

TEST_F(LoadingBarTest, RunsAtItsStepsButIsRedrawnSeveralStepsAtATime)
{
    Loading.ShowWait(false);
    EXPECT_TRUE(Bar->isVisible());
    EXPECT_TRUE(Bar->isEnabled());
    EXPECT_EQ(Bar->value(), 1);
    ASSERT_NE(RedrawTimer(), nullptr);
    EXPECT_TRUE(RedrawTimer()->isActive());
    // Every redraw recomposes the browser's whole window: not one a step.
    EXPECT_GE(RedrawTimer()->interval(), TLoadingBar::RedrawMs);

    // The first redraw comes half a second in and shows the steps of that
    // time at once (a timer may fire a little early).
    ASSERT_TRUE(WaitUntil([&] { return Bar->value() > 1; }));
    EXPECT_GE(Bar->value(), 40);

    Loading.ShowWait(true);
    EXPECT_FALSE(Bar->isVisible());
    EXPECT_FALSE(Bar->isEnabled());
    EXPECT_FALSE(RedrawTimer()->isActive());
}

} // namespace browser_setup_test

/*
 * Exercises TfDimmer, the overlay that darkens an area widget while showing an optional wait
 * panel. The fixture publishes a TSystemSettings whose HideTrans chooses between a stepped fade
 * and a direct jump, and it builds a shown area filled with one colour. TearDown clears the global
 * settings pointer so no later code sees the destroyed object. The tests cover the fade frames,
 * the darkened image, following a resize, the wait text and which children are disabled and given
 * back.
 */
#include "ui/controls/dimmer.h"

#include "project/system_settings.h"
#include "ui/controls/control_test_support.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace dimmer_test {

namespace {

// Publishes a settings object with the wanted HideTrans for one test.
class DimmerTest : public ::testing::Test {
protected:
    void UseHideTrans(bool Value)
    {
        // Only the address is published, so the object owned here must outlive every dimmer made
        // in the test.
        FSettings = std::make_unique<TSystemSettings>();
        FSettings->HideTrans = Value;
        SetGlobalSystemSettings(FSettings.get());
    }

    void TearDown() override { SetGlobalSystemSettings(nullptr); }

    // Auto-fill with the Window colour gives the area a uniform colour the dimmer's frame can be
    // checked against; replacing FArea deletes any previous area.
    QWidget* ShownArea(int Width, int Height, const QColor& Color)
    {
        FArea = std::make_unique<QWidget>();
        FArea->setAutoFillBackground(true);
        QPalette palette = FArea->palette();
        palette.setColor(QPalette::Window, Color);
        FArea->setPalette(palette);
        FArea->resize(Width, Height);
        FArea->show();
        return FArea.get();
    }

    std::unique_ptr<TSystemSettings> FSettings;
    std::unique_ptr<QWidget> FArea;
};

struct TDimmerFadeCase {
    bool HideTrans;
    std::vector<int> In;
    std::vector<int> Out;
};

// Counts from From up to To inclusive for a positive step, or down to just above To for a negative
// one. For example, (1, 150, 4) gives 1, 5, …, 149 and (150, 1, -4) gives 150, 146, …, 2, each 38
// values.
std::vector<int> DimmerSteps(int From, int To, int Step)
{
    std::vector<int> steps;
    for (int a = From; Step > 0 ? a <= To : a > To; a += Step) {
        steps.push_back(a);
    }
    return steps;
}

TEST_F(DimmerTest, FadeFramesOverAThousandPixelControl)
{
    // With HideTrans the fade in jumps straight to alpha 150 and the fade out to 2, one frame
    // each.
    const TDimmerFadeCase cases[] = {
        {false, DimmerSteps(1, 150, 4), DimmerSteps(150, 1, -4)},
        {true, {150}, {2}},
    };
    for (const TDimmerFadeCase& c : cases) {
        UseHideTrans(c.HideTrans);
        QWidget* area = ShownArea(1000, 300, Qt::white);
        auto* dimmer = new TfDimmer();
        std::vector<int> frames;
        dimmer->SetOnFrame([&frames](int Alpha) { frames.push_back(Alpha); });
        dimmer->ShowWait(area, true, nullptr, false, QString());
        EXPECT_EQ(frames, c.In) << c.HideTrans;
        // ShowWait makes the dimmer a child of the area rather than a top-level window.
        EXPECT_EQ(dimmer->parentWidget(), area);
        EXPECT_FALSE(dimmer->isWindow());
        frames.clear();
        dimmer->CloseWithAni();
        EXPECT_EQ(frames, c.Out) << c.HideTrans;
        if (!c.HideTrans) {
            EXPECT_EQ(frames.size(), 38u);
            EXPECT_EQ(frames.back(), 2);
        }
        dimmer->CloseDimmer();
    }
}

TEST_F(DimmerTest, DarkensWhatTheControlShowedAndItsBrushWhenHidden)
{
    QWidget* area = ShownArea(200, 100, QColor(200, 100, 40));
    auto* dimmer = new TfDimmer();
    dimmer->ShowWait(area, true, nullptr, false, QString());
    // Each channel is scaled by 106/256 with integer division: 200 → 82, 100 → 41, 40 → 16.
    const QRgb dark = qRgb(106 * 200 / 256, 106 * 100 / 256, 106 * 40 / 256);
    EXPECT_EQ(RgbAt(dimmer->DimFrame(), 10, 10), dark);
    // Checks the painted dimmer at another point as well as the stored frame.
    EXPECT_EQ(RgbAt(dimmer->grab().toImage(), 150, 80), dark);

    // This widget is never shown, so there is nothing on screen to capture; the dimmer still
    // darkens its palette's Window colour to the same value.
    QWidget hidden;
    QPalette palette = hidden.palette();
    palette.setColor(QPalette::Window, QColor(200, 100, 40));
    hidden.setPalette(palette);
    hidden.resize(50, 50);
    auto* overHidden = new TfDimmer();
    overHidden->ShowWait(&hidden, true, nullptr, false, QString());
    EXPECT_EQ(RgbAt(overHidden->DimFrame(), 5, 5), dark);
}

TEST_F(DimmerTest, AfterAResizeTheBackdropIsDarkenedSilver)
{
    QWidget* area = ShownArea(300, 200, Qt::white);
    auto* dimmer = new TfDimmer();
    dimmer->ShowWait(area, true, nullptr, false, QString());
    // After the area grows, the dimmer follows its size, and the whole frame is the single colour
    // 0x4F grey, so InkBounds with that background finds no other pixel.
    area->resize(400, 260);
    EXPECT_EQ(dimmer->size(), QSize(400, 260));
    const QImage frame = dimmer->DimFrame();
    EXPECT_EQ(InkBounds(frame, frame.rect(), QColor(0x4F, 0x4F, 0x4F)), QRect());
    EXPECT_GE(frame.width(), 400);
}

TEST_F(DimmerTest, WaitTextBreaksAtCommasAndBars)
{
    QWidget* area = ShownArea(800, 600, Qt::white);
    auto* dimmer = new TfDimmer();
    dimmer->ShowWait(area, true, nullptr, true, QStringLiteral("Waiting for compare results..."));
    ASSERT_NE(dimmer->WaitLabel(), nullptr);
    // For an 800 by 600 area the wait panel is 500 by 250, centred horizontally at x 150 and
    // placed at y 116.
    EXPECT_EQ(dimmer->WaitPanel()->geometry(), QRect(150, 116, 500, 250));
    // The comma and the bar each start a new line, giving three lines, while WaitMsg keeps the
    // text first given to ShowWait.
    dimmer->UpdateWaitMsg(QStringLiteral("Comparing tables, 10 of 20|Orders"));
    EXPECT_EQ(dimmer->WaitLabel()->text().split(QLatin1Char('\n')).size(), 3);
    EXPECT_EQ(dimmer->WaitMsg(), QStringLiteral("Waiting for compare results..."));
}

TEST_F(DimmerTest, UnlockGivesBackExactlyTheChildrenTheLockTook)
{
    // Only children the lock disabled get re-enabled: the button that was already disabled stays
    // so, and the tagged button's sqlqrxControlTag is still 20 after the round trip.
    QWidget* area = ShownArea(300, 200, Qt::white);
    QWidget panel(area);
    auto* enabled = new QPushButton(&panel);
    auto* tagged = new QPushButton(&panel);
    tagged->setProperty("sqlqrxControlTag", 20);
    auto* disabled = new QPushButton(&panel);
    disabled->setEnabled(false);
    auto* dimmer = new TfDimmer();
    dimmer->ShowWait(area, true, &panel, false, QString());
    EXPECT_FALSE(enabled->isEnabled());
    EXPECT_FALSE(tagged->isEnabled());
    dimmer->CloseDimmer();
    EXPECT_TRUE(enabled->isEnabled());
    EXPECT_TRUE(tagged->isEnabled());
    EXPECT_FALSE(disabled->isEnabled());
    EXPECT_EQ(tagged->property("sqlqrxControlTag").toInt(), 20);
}

} // namespace

}  // namespace dimmer_test

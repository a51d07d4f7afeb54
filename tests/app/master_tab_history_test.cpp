/*
 * Checks TMasterTabHistory, whose Items() the cases show newest first: after pushes of 0, 1, 2 and
 * 3 it is {3, 2, 1, 0}. Closing or moving a tab must renumber the entries so each still names its
 * own tab. Forward and Backward walk a run through the list from the selected tab.
 */
#include "app/master_tab_history.h"

#include <gtest/gtest.h>

#include <ostream>

namespace master_tab_history_test {
namespace {

// The history after the tabs 0, 1, 2 and 3 were used in that order.
TMasterTabHistory UsedInOrder()
{
    TMasterTabHistory history;
    for (const int tab : {0, 1, 2, 3}) {
        history.Push(tab);
    }
    return history;
}

struct TShiftCase {
    const char* Name;
    int From;     // moved from here to To unless Closed names a tab
    int To;
    int Closed;
    QList<int> Expected;
};

std::ostream& operator<<(std::ostream& Out, const TShiftCase& Case)
{
    return Out << Case.Name;
}

class MasterTabHistoryShiftTest : public ::testing::TestWithParam<TShiftCase> {};

TEST_P(MasterTabHistoryShiftTest, ClosingOrMovingATabKeepsEveryEntryOnItsTab)
{
    TMasterTabHistory history = UsedInOrder();
    if (GetParam().Closed >= 0) {
        history.TabClosed(GetParam().Closed);
    } else {
        history.TabMoved(GetParam().From, GetParam().To);
    }
    EXPECT_EQ(history.Items(), GetParam().Expected);
}

// Traced from {3, 2, 1, 0}: closing 1 drops it and moves 3 and 2 down to 2 and 1; moving 1 to 3
// turns 3 and 2 into 2 and 1 and 1 into 3, which gives {2, 1, 3, 0}.
const TShiftCase ShiftCases[] = {
    {"CloseAMiddleTab", -1, -1, 1, {2, 1, 0}},
    {"CloseTheLastTab", -1, -1, 3, {2, 1, 0}},
    {"MoveRight", 1, 3, -1, {2, 1, 3, 0}},
    {"MoveLeft", 3, 0, -1, {0, 3, 2, 1}},
};

INSTANTIATE_TEST_SUITE_P(Cases, MasterTabHistoryShiftTest, ::testing::ValuesIn(ShiftCases),
                         [](const ::testing::TestParamInfo<TShiftCase>& Info) { return std::string(Info.param.Name); });

// Forward gives the next older entry and wraps from the oldest back to the newest.
TEST(MasterTabHistoryTest, ARunWrapsAndSkipsTheSelectedTabAndAPushStartsOver)
{
    TMasterTabHistory history = UsedInOrder();
    EXPECT_EQ(history.Forward(3), 2);
    EXPECT_EQ(history.Forward(2), 1);
    EXPECT_EQ(history.Forward(1), 0);
    EXPECT_EQ(history.Forward(0), 3);
    EXPECT_EQ(history.Backward(), 0);
    history.Push(0);
    EXPECT_EQ(history.Forward(0), 3);
}

// An empty history and a single entry both answer -1, so -1 means there is no other tab to switch
// to.
TEST(MasterTabHistoryTest, FewerThanTwoEntriesGiveNoRun)
{
    TMasterTabHistory history;
    EXPECT_EQ(history.Forward(0), -1);
    history.Push(4);
    EXPECT_EQ(history.Forward(4), -1);
    EXPECT_EQ(history.Backward(), -1);
}

} // namespace
} // namespace master_tab_history_test

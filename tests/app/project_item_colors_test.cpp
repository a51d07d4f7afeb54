/*
 * Checks the rules that choose a project row's colour set and the group rows' fill, and that
 * loading a colour set replaces the previous one. Each table case puts an item into a given look,
 * pairs it with a row state and gives the expected SetProjectItemColor result. The cases where two
 * looks overlap show which rule wins. The case name becomes the test's name.
 */
#include "app/project_item_colors.h"

#include "project/project_list_item.h"
#include "ui/controls/group_color.h"

#include <gtest/gtest.h>

namespace project_item_colors_test {
namespace {

// Each value stands for one mix of item flags set by ApplyItemLook, including the mixes used to
// test which rule wins.
enum TItemLook { Plain, Failed, Generating, Running, DataRunning, Scripting, Favourite, OnCompletion, FavOnComp };

// Name must be a valid and unique test-name part, because the naming lambda below uses it as it
// is.
struct TColourCase {
    const char* Name;
    TItemLook Look;
    TProjectRowState State;
    TProjectRowColour Colour;
};

// Starts from a default item, so each look sets only its own flags. Failed and Generating also set
// Running, so their cases prove that they beat running. FavOnComp sets both favourite and
// on-completion to prove which of the two wins.
void ApplyItemLook(TProjectListItem& Item, TItemLook Look)
{
    switch (Look) {
    case Failed:
        Item.DataItemStatus = psCntFailed;
        Item.Running = true;
        break;
    case Generating:
        Item.GeneratingScript = true;
        Item.Running = true;
        break;
    case Running: Item.Running = true; break;
    case DataRunning: Item.DataRunning = true; break;
    case Scripting: Item.DataScripting = true; break;
    // Favourite uses 2 here and FavOnComp uses 1, so both non-zero values are exercised.
    case Favourite: Item.Favourite = 2; break;
    case OnCompletion: Item.HasOnCompletion = true; break;
    case FavOnComp:
        Item.Favourite = 1;
        Item.HasOnCompletion = true;
        break;
    case Plain: break;
    }
}

class ProjectRowColourTest : public ::testing::TestWithParam<TColourCase> {};

TEST_P(ProjectRowColourTest, FirstMatchingRuleColoursTheRow)
{
    TProjectListItem item;
    ApplyItemLook(item, GetParam().Look);
    EXPECT_EQ(SetProjectItemColor(item, GetParam().State), GetParam().Colour);
}

using F = TProjectFill;
// Idle has all four flags false; each other constant sets a different mix of the four in
// positional order.
constexpr TProjectRowState Idle{};
constexpr TProjectRowState Hot{false, false, true, false};
constexpr TProjectRowState Focused{true, true, false, false};
constexpr TProjectRowState FocusedHot{true, true, true, false};
constexpr TProjectRowState SelectedOnly{false, true, false, false};
constexpr TProjectRowState SelectedHot{false, true, true, false};
constexpr TProjectRowState Last{false, false, false, true};

INSTANTIATE_TEST_SUITE_P(
    Rules, ProjectRowColourTest,
    ::testing::Values(
        TColourCase{"FailedBeatsRunningAndSelection", Failed, FocusedHot, {F::ErrorFill, 0, true, false}},
        TColourCase{"GeneratingBeatsRunning", Generating, Idle, {F::GenScriptFill, 0, false, false}},
        TColourCase{"GeneratingDarkerHotAndFocused", Generating, FocusedHot, {F::GenScriptFill, 2, false, false}},
        TColourCase{"RunningAndSelectedKeepsRunColours", Running, SelectedOnly, {F::RunFill, 0, false, false}},
        TColourCase{"RunningFocusedIsLighter", Running, Focused, {F::RunFill, -1, false, false}},
        TColourCase{"DataRunningHotAndFocused", DataRunning, FocusedHot, {F::RunFill, -2, false, false}},
        TColourCase{"ScriptingHotIsDarker", Scripting, Hot, {F::ScriptFill, 1, false, false}},
        TColourCase{"PlainHot", Plain, Hot, {F::HotFill, 0, false, false}},
        TColourCase{"FavouriteHotIsHot", Favourite, Hot, {F::HotFill, 0, false, false}},
        TColourCase{"Plain", Plain, Idle, {F::StdFill, 0, false, false}},
        TColourCase{"PlainLastRowHasItsLine", Plain, Last, {F::StdFill, 0, false, true}},
        TColourCase{"Favourite", Favourite, Idle, {F::StdFavFill, 0, false, false}},
        TColourCase{"OnCompletion", OnCompletion, Idle, {F::OnCompFill, 0, false, false}},
        TColourCase{"FavouriteBeatsOnCompletion", FavOnComp, Idle, {F::StdFavFill, 0, false, false}},
        TColourCase{"Focused", Favourite, Focused, {F::SelectedFill, 0, false, false}},
        TColourCase{"FocusedHotIsLighter", Plain, FocusedHot, {F::SelectedFill, -1, false, false}},
        TColourCase{"SelectedNotFocused", Plain, SelectedOnly, {F::SelectFill, 0, false, false}},
        TColourCase{"SelectedHot", Plain, SelectedHot, {F::SelectFill, -1, false, false}}),
    [](const ::testing::TestParamInfo<TColourCase>& Info) { return std::string(Info.param.Name); });

TEST(ProjectGroupFillTest, FocusBeatsHot)
{
    EXPECT_EQ(ProjectGroupFill(Idle), TProjectFill::GroupFill);
    EXPECT_EQ(ProjectGroupFill(Hot), TProjectFill::GroupHotFill);
    // Focused and hot together give the select fill, so focus decides over hot.
    EXPECT_EQ(ProjectGroupFill(FocusedHot), TProjectFill::GroupSelectFill);
}

// Loading one set after another leaves nothing of the first behind.
TEST(ProjectFillTest, ASetReplacesTheColoursOfTheLast)
{
    TGroupColor loaded;
    // AlertFill is expected to have mid position 50; loading RunFill into the same object must
    // reset it to 0.
    LoadProjectFill(TProjectFill::AlertFill, loaded);
    EXPECT_EQ(loaded.MidPosition(), 50);
    LoadProjectFill(TProjectFill::RunFill, loaded);
    EXPECT_EQ(loaded.MidPosition(), 0);
    // RunFill's start, end and mid colours are all equal, so a colour left over from AlertFill
    // would show up here.
    EXPECT_EQ(loaded.StartColor(), loaded.EndColor());
    EXPECT_EQ(loaded.StartColor(), loaded.MidColorTo());
}

} // namespace
} // namespace project_item_colors_test

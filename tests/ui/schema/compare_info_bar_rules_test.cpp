/*
 * Checks CompareInfoBarShape, which turns the info bar's state flags into the bar's height and
 * whether its note row and a project row below show. Each case lists the six flags in the order
 * given above the suite, and its Name becomes the gtest case name through the lambda at the end.
 * The cases show 25 pixels by default, 38 with the notice or a message and 50 when switched.
 */
#include "ui/schema/compare_info_bar_rules.h"

#include <gtest/gtest.h>

namespace compare_info_bar_rules_test {

// Name must be a valid gtest parameter name, letters and digits only, because it names the
// generated test.
struct ShapeCase {
    const char* Name;
    TCompareInfoBarState State;
    int Height;
    bool NoteShown;
    bool ProjectBelow;
};

class CompareInfoBarShapeTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(CompareInfoBarShapeTest, GivesTheHeightAndTheSecondRow)
{
    const ShapeCase& c = GetParam();
    // The note and the project row come only with the notice together with rules that hid rows or
    // a selection action; with a message the note shows, and the project row still needs the
    // notice case.
    const TCompareInfoBarShape shape = CompareInfoBarShape(c.State);
    EXPECT_EQ(shape.Height, c.Height);
    EXPECT_EQ(shape.NoteShown, c.NoteShown);
    EXPECT_EQ(shape.ProjectBelow, c.ProjectBelow);
}

// The state's fields: rules, notice, rows filtered, selection action,
// switched, note is a message.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompareInfoBarShapeTest,
    ::testing::Values(
        ShapeCase{"Plain", {}, 25, false, false},
        ShapeCase{"FilteredWithoutTheNotice", {true, false, true, false, false, false}, 25, false, false},
        ShapeCase{"SelectionWithoutTheNotice", {true, false, false, true, false, false}, 25, false, false},
        ShapeCase{"NoticeAlone", {false, true, false, false, false, false}, 38, false, false},
        ShapeCase{"NoticeWithRulesThatHidNothing", {true, true, false, false, false, false}, 38, false, false},
        ShapeCase{"NoticeAndFilteredRows", {true, true, true, false, false, false}, 38, true, true},
        ShapeCase{"NoticeAndSelectionAction", {true, true, false, true, false, false}, 38, true, true},
        // Counts left from an earlier list mean nothing without rules.
        ShapeCase{"NoticeAndCountsWithoutRules", {false, true, true, true, false, false}, 38, false, false},
        ShapeCase{"Switched", {false, false, false, false, true, false}, 50, false, false},
        ShapeCase{"SwitchedWithNotice", {false, true, false, false, true, false}, 50, false, false},
        ShapeCase{"SwitchedNoticeAndFilteredRows", {true, true, true, false, true, false}, 50, true, true},
        ShapeCase{"SwitchedFilteredWithoutTheNotice", {true, false, true, false, true, false}, 50, false, false},
        // A failed pass or one that runs says so whatever else shows.
        ShapeCase{"MessageAlone", {false, false, false, false, false, true}, 38, true, false},
        ShapeCase{"MessageSwitched", {true, false, false, false, true, true}, 50, true, false},
        ShapeCase{"MessageDuringTheNotice", {true, true, true, false, false, true}, 38, true, true}),
    [](const ::testing::TestParamInfo<ShapeCase>& Info) { return std::string(Info.param.Name); });

} // namespace compare_info_bar_rules_test

/*
 * Counts the selected compare results that the grid filters hide and would still be scripted, and
 * turns that count into the question put to the user. The fixture builds groups of results and
 * decides which ones the grid shows, and CountHiddenSelection asks the fixture's predicate about
 * each result. The expectations pin down which statuses and groups are counted, and the exact
 * wording for singular, plural and drop counts.
 */
#include "project/hidden_selection.h"

#include "core/qstring_printer.h"
#include "model/base_object.h"
#include "project/compare_results.h"

#include <QSet>

#include <gtest/gtest.h>

#include <memory>

namespace hidden_selection_test {

namespace {

// Compare results of two groups; the grid shows the results the test
// names in Shown.
class HiddenSelectionTest : public ::testing::Test {
protected:
    // Adds empty groups until index Group exists, so tests may name groups in any order. Returns
    // the raw pointer because the group's list takes ownership of the result.
    TCompareResult* Add(int Group, TObjectStatus Status, bool Selected)
    {
        TBaseList* groups = Results.ResultGroups();
        while (groups->Count() <= Group) {
            groups->Add(std::make_unique<TCompareResultGroup>());
        }
        auto result = std::make_unique<TCompareResult>();
        result->Status = Status;
        result->SetSelected(Selected);
        TCompareResult* made = result.get();
        Results.Group(Group)->Results()->Add(std::move(result));
        return made;
    }

    THiddenSelection Count() const
    {
        // The predicate is the grid's view: a result counts as shown only if the test put its
        // address in Shown.
        return CountHiddenSelection(Results, [this](const TCompareResult& Result) { return Shown.contains(&Result); });
    }

    TCompareResults Results;
    QSet<const TCompareResult*> Shown;
};

TEST_F(HiddenSelectionTest, CountsTheSelectedDifferencesTheFiltersHideAndTheDropsAmongThem)
{
    Shown.insert(Add(0, osAdded, true));      // a drop the user sees
    Add(0, osAdded, true);                    // a hidden drop
    Add(0, osAdded, false);                   // hidden, not selected
    Add(1, osModified, true);                 // hidden change
    Add(1, osDeleted, true);                  // hidden creation
    Add(1, osSame, true);                     // equal: nothing to script
    Shown.insert(Add(1, osModified, true));
    // Of the three selected results that are hidden and not osSame (the second, fourth and fifth
    // added), only the osAdded one counts as a drop, so Rows is 3 and Drops is 1.
    const THiddenSelection hidden = Count();
    EXPECT_EQ(hidden.Rows, 3);
    EXPECT_EQ(hidden.Drops, 1);
}

TEST_F(HiddenSelectionTest, GroupsTheTargetCannotHoldAreNeverScriptedSoNeverCounted)
{
    Add(0, osAdded, true);
    // Marking the group as not supported drops its selected hidden result from both counts.
    Results.Group(0)->NotSupportedGroup = true;
    const THiddenSelection hidden = Count();
    EXPECT_EQ(hidden.Rows, 0);
    EXPECT_EQ(hidden.Drops, 0);
}

struct TQuestionCase {
    int Rows;
    int Drops;
    const char* Question;
};

class HiddenSelectionQuestionTest : public ::testing::TestWithParam<TQuestionCase> {};

TEST_P(HiddenSelectionQuestionTest, NamesHowManyAreHiddenAndHowManyDropped)
{
    EXPECT_EQ(HiddenSelectionQuestion(THiddenSelection{GetParam().Rows, GetParam().Drops}),
              QString::fromUtf8(GetParam().Question));
}

// Zero rows give an empty question. The drop sentence appears only when Drops is above zero, and a
// single row takes the singular wording.
INSTANTIATE_TEST_SUITE_P(
    Counts, HiddenSelectionQuestionTest,
    ::testing::Values(
        TQuestionCase{0, 0, ""},
        TQuestionCase{1, 0,
                      "1 selected object is hidden by the filters and will be scripted.\r\n\r\n"
                      "Script the hidden objects as well?"},
        TQuestionCase{4, 1,
                      "4 selected objects are hidden by the filters and will be scripted. 1 of them will be dropped "
                      "from the target.\r\n\r\nScript the hidden objects as well?"},
        TQuestionCase{5, 3,
                      "5 selected objects are hidden by the filters and will be scripted. 3 of them will be dropped "
                      "from the target.\r\n\r\nScript the hidden objects as well?"}));

} // namespace

}  // namespace hidden_selection_test

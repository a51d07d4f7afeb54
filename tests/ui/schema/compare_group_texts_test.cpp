/*
 * Checks the pure helpers that the comparison grid's group header rows use. GroupSelectionText
 * summarises the selection from a group's child rows. GroupNameText joins a group's total, its
 * filtered count and that summary in the style of its grouping. DifferenceGroupImage and
 * GroupHasSelectIcons decide the header's image and check icons. GroupClipboardLine writes one row
 * for the clipboard, and GroupPanelColors gives the header gradient for each row state. MakeRows
 * feeds the selection cases, and BuildResults from the results builder supplies real compare
 * results for the clipboard lines.
 */
#include "ui/schema/compare_group_texts.h"

#include "compare_results_builder.h"

#include <gtest/gtest.h>

namespace compare_group_texts_test {

using namespace compare_results_builder;

namespace {

// Rows of the statuses given; the first Selected of them selected.
std::vector<TResult> MakeRows(const std::vector<TObjectStatus>& Statuses, int Selected)
{
    // Rows are value-initialised and only Status and Selected are set; selection goes by position,
    // so Selected 2 with four statuses selects the first two rows whatever their status.
    std::vector<TResult> rows(Statuses.size());
    for (std::size_t i = 0; i < Statuses.size(); ++i) {
        rows[i].Status = Statuses[i];
        rows[i].Selected = static_cast<int>(i) < Selected;
    }
    return rows;
}

struct SelectionCase {
    std::vector<TObjectStatus> Statuses;
    int Selected;
    QString Expected;
};

class GroupSelectionTextTest : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(GroupSelectionTextTest, CountsTheSelectedAmongTheDifferingRows)
{
    // children holds raw pointers into rows, so rows must stay alive and unresized until
    // GroupSelectionText returns.
    const std::vector<TResult> rows = MakeRows(GetParam().Statuses, GetParam().Selected);
    std::vector<const TResult*> children;
    for (const TResult& row : rows) {
        children.push_back(&row);
    }
    EXPECT_EQ(GroupSelectionText(children), GetParam().Expected);
}

// With osSame among four statuses only three rows differ, so the count is "of 3"; the first three
// rows selected are exactly the differing ones, giving the "All 3" form, and an empty list gives
// its own text rather than a zero count.
INSTANTIATE_TEST_SUITE_P(
    Groups, GroupSelectionTextTest,
    ::testing::Values(SelectionCase{{}, 0, QStringLiteral("No Objects")},
                      SelectionCase{{osSame, osSame, osSame}, 0, QString()},
                      SelectionCase{{osModified, osAdded, osDeleted, osSame}, 0, QStringLiteral("(None Selected of 3)")},
                      SelectionCase{{osModified, osAdded, osDeleted, osSame}, 2, QStringLiteral("(2 Selected of 3)")},
                      SelectionCase{{osModified, osAdded, osDeleted, osSame}, 3, QStringLiteral("(All 3 Selected)")}));

struct NameCase {
    int GroupType;
    int Hidden;
    QString Expected;
};

class GroupNameTextTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(GroupNameTextTest, NamesTheHiddenRowsInTheFormatOfTheGrouping)
{
    TResultGroup group;
    group.GroupType = GetParam().GroupType;
    // The name only shapes the expected strings; GroupType picks the format, 0 for object kinds
    // and 1 for the difference grouping.
    group.GroupName = GetParam().GroupType == 0 ? QStringLiteral("Tables") : QStringLiteral("Different");
    group.Total = 10;
    EXPECT_EQ(GroupNameText(group, GetParam().Hidden, QStringLiteral("(2 Selected of 5)")), GetParam().Expected);
}

// Type 0 puts " - Filtered N objects" before the selection text, type 1 wraps the selection as
// "(Filtered N objects: ...)"; one hidden row takes the singular and zero drops the filtered part.
INSTANTIATE_TEST_SUITE_P(
    Groupings, GroupNameTextTest,
    ::testing::Values(NameCase{0, 0, QStringLiteral("10 Tables (2 Selected of 5)")},
                      NameCase{0, 3, QStringLiteral("10 Tables - Filtered 3 objects (2 Selected of 5)")},
                      NameCase{0, 1, QStringLiteral("10 Tables - Filtered 1 object (2 Selected of 5)")},
                      NameCase{1, 0, QStringLiteral("10 Different (2 Selected of 5)")},
                      NameCase{1, 4, QStringLiteral("10 Different (Filtered 4 objects: (2 Selected of 5))")},
                      NameCase{1, 1, QStringLiteral("10 Different (Filtered 1 object: (2 Selected of 5))")}));

TEST(GroupTextsTest, DifferenceGroupsTakeTheImageOfTheirStateAndOnlyChangesCanBeSelected)
{
    TResultGroup group;
    group.GroupType = 1;
    // Difference ids 0 to 4 all have an image, but only those below 3 carry select icons; id 5
    // gets -1.
    for (int id = 0; id <= 4; ++id) {
        group.GroupID = id;
        EXPECT_GE(DifferenceGroupImage(id), 0) << id;
        EXPECT_EQ(GroupHasSelectIcons(group), id < 3) << id;
    }
    EXPECT_EQ(DifferenceGroupImage(5), -1);
    TResultGroup kinds;
    // A default group, not of the difference grouping, shows the icons until it is marked
    // NotSupported.
    EXPECT_TRUE(GroupHasSelectIcons(kinds));
    kinds.NotSupported = true;
    EXPECT_FALSE(GroupHasSelectIcons(kinds));
}

TEST(GroupTextsTest, ClipboardLineNamesTheSidesThatHaveAnObject)
{
    // Row 0 exists on both sides, row 1 only in the target and row 2 only in the source; a side
    // without an object is written as "Not in Source" or "Not in Target", the latter with a
    // trailing space.
    auto results = BuildResults({{QStringLiteral("Tables"), otTable, {osSame, osAdded, osDeleted}}});
    TCompareResultGroup* group = results->Group(0);
    const QString expected[] = {QStringLiteral("Source: dbo.Tables_0 Equal Target: dbo.Tables_0"),
                                QStringLiteral("Not in Source Target: dbo.Tables_1"),
                                QStringLiteral("Source: dbo.Tables_2 Not in Target ")};
    for (int i = 0; i < 3; ++i) {
        TResult row;
        row.CResult = group->Result(i);
        EXPECT_EQ(GroupClipboardLine(row), expected[i]) << i;
    }
    // A row without a compare result gives an empty line.
    EXPECT_EQ(GroupClipboardLine(TResult{}), QString());
}

TEST(GroupTextsTest, FocusedHotAndPlainRowsDifferInLook)
{
    const TGroupPanelColors focused = GroupPanelColors(TGroupRowState::Focused);
    const TGroupPanelColors hot = GroupPanelColors(TGroupRowState::Hot);
    const TGroupPanelColors plain = GroupPanelColors(TGroupRowState::Plain);
    // Hot differs from plain only in the end colour, focused already in the start colour.
    EXPECT_NE(focused.Start, plain.Start);
    EXPECT_EQ(hot.Start, plain.Start);
    EXPECT_NE(hot.End, plain.End);
    // Light blue-grey tones, read in the platform's byte order.
    EXPECT_GT(focused.Start.blue(), focused.Start.red());
}

} // namespace

} // namespace compare_group_texts_test

/*
 * Tests the selection rules for schema comparison rows. It covers which rows each selection action
 * reaches and may change, and how deselections are remembered in a project item and reapplied to
 * rows built from a later comparison. It also checks what the state cell toggles, the text and
 * colour of the selection summary, and which header action a click offset picks. Most tests build
 * results with the builder helpers, turn them into rows with BuildResultRows, then call
 * WantCheckResult either on single rows or on the rows RowsOfAction returns. After every change,
 * each row's Selected flag must match its comparison result's Selected().
 */
#include "ui/schema/compare_selection.h"

#include "compare_results_builder.h"
#include "model/base_table.h"
#include "project/project_list_item.h"
#include "ui/schema/compare_row_texts.h"
#include "ui/schema/compare_rows.h"

#include <gtest/gtest.h>

namespace compare_selection_test {

using namespace compare_results_builder;

namespace {

// Rows in this order: T0 modified, T1 equal, T2 only in the source, T3
// only in the target (hidden by a filter), T4 column order only; V0
// modified (hidden), V1 modified. Highlighted: T0, T1, T3 and V1.
class CompareSelectionRowsTest : public ::testing::Test {
protected:
    // Rows are built grouped by object (gsObjects), so the seven results give exactly seven rows
    // with indexes 0 to 6, as listed above.
    void SetUp() override
    {
        FResults = BuildResults({{QStringLiteral("Tables"), otTable,
                                  {osModified, osSame, osDeleted, osAdded, osColOrderDiffers}},
                                 {QStringLiteral("Views"), otView, {osModified, osModified}}});
        // An ASSERT in SetUp stops the test, so no test runs against rows that failed to build.
        ASSERT_TRUE(FRows.BuildResultRows(FResults.get(), gsObjects));
        // Rows 3 and 5 are hidden to separate actions that reach only visible rows from those that
        // reach every row.
        Row(3).Visible = false;
        Row(5).Visible = false;
        FHighlighted = {&Row(0), &Row(1), &Row(3), &Row(6)};
    }

    // Indexes the flat row list without a bounds check; in this fixture only 0 to 6 are valid.
    TResult& Row(int Index) { return *FRows.ResultList()[static_cast<std::size_t>(Index)]; }

    // '1' for each selected row, '0' otherwise.
    QString Pattern()
    {
        QString shown;
        for (const auto& row : FRows.ResultList()) {
            // Checked on every read, so an action that changes only one of the two flags fails
            // here and names the row.
            EXPECT_EQ(row->Selected, row->CResult->Selected()) << row->SourceName.toStdString();
            shown += row->Selected ? u'1' : u'0';
        }
        return shown;
    }

    // Sets the row flag and the result flag together, so every case starts with the pair
    // consistent; only as many rows as the string has characters are touched.
    void SetPattern(const QString& Pattern)
    {
        for (int i = 0; i < Pattern.size(); ++i) {
            Row(i).Selected = Pattern.at(i) == u'1';
            Row(i).CResult->SetSelected(Row(i).Selected);
        }
    }

    // Runs an action the way the grid does: RowsOfAction picks the rows the action reaches, and
    // each row then goes through WantCheckResult on the selection cell. GroupID is -1 except for
    // group actions, and FItem records the deselections.
    void Apply(int Action, int GroupID)
    {
        for (TResult* row : RowsOfAction(FRows, Action, GroupID, FHighlighted)) {
            WantCheckResult(*row, ccSelect, Action, &FItem);
        }
    }

    std::unique_ptr<TCompareResults> FResults;
    TCompareRows FRows;
    std::vector<TResult*> FHighlighted;
    TProjectListItem FItem;
};

// Before and After hold one '0' or '1' per fixture row, seven in all.
struct ActionCase {
    int Action;
    int GroupID;
    const char* Before;
    const char* After;
};

class CompareSelectionActionTest : public CompareSelectionRowsTest,
                                   public ::testing::WithParamInterface<ActionCase> {};

TEST_P(CompareSelectionActionTest, ReachesTheRowsOfItsActionAndChangesOnlySelectableOnes)
{
    SetPattern(QString::fromLatin1(GetParam().Before));
    Apply(GetParam().Action, GetParam().GroupID);
    EXPECT_EQ(Pattern(), QString::fromLatin1(GetParam().After));
}

// Worked traces for the toggle case "1001001" to "0001000": among the highlighted rows, rows 0 and
// 6 flip, equal row 1 stays 0, and hidden row 3 keeps its 1. Select visible reaches rows 0, 1, 2,
// 4 and 6, but only 0, 2 and 6 can be selected. Group 0 holds rows 0 to 4 and group 1 holds rows 5
// and 6. Select all and deselect all also reach hidden rows 3 and 5, while equal row 1 and
// column-order row 4 stay unselected in every case.
INSTANTIATE_TEST_SUITE_P(
    Actions, CompareSelectionActionTest,
    ::testing::Values(ActionCase{csaToggle, -1, "1001001", "0001000"},
                      ActionCase{csaToggle, -1, "0010010", "1010011"},
                      ActionCase{csaSelectHighlighted, -1, "0000000", "1000001"},
                      ActionCase{csaDeselectHighlighted, -1, "1011011", "0011010"},
                      ActionCase{csaSelectVisible, -1, "0000000", "1010001"},
                      ActionCase{csaDeselectVisible, -1, "1011011", "0001010"},
                      ActionCase{csaSelectGroup, 0, "0000000", "1010000"},
                      ActionCase{csaSelectGroup, 1, "0000000", "0000001"},
                      ActionCase{csaDeselectGroup, 0, "1011011", "0001011"},
                      ActionCase{csaSelectAll, -1, "0000000", "1011011"},
                      ActionCase{csaDeselectAll, -1, "1011011", "0000000"}));

TEST_F(CompareSelectionRowsTest, TheMemoryFollowsEachChangeAndIsReinstatedOnNewRows)
{
    // Deselecting every row puts each selectable one into the item's memory under its
    // UnselectedObjectKey; row 4 is not checked.
    Apply(csaDeselectAll, -1);
    for (int i : {0, 2, 3, 5, 6}) {
        EXPECT_TRUE(FItem.IsUnselected(UnselectedObjectKey(Row(i)))) << i;
    }
    EXPECT_FALSE(FItem.IsUnselected(UnselectedObjectKey(Row(1))));   // equal rows are never remembered
    // Reselecting a row through a toggle removes it from the memory again.
    WantCheckResult(Row(6), ccSelect, csaToggle, &FItem);
    EXPECT_FALSE(FItem.IsUnselected(UnselectedObjectKey(Row(6))));

    // A second run: new results, rows built selected, the memory applied.
    auto again = BuildResults({{QStringLiteral("Tables"), otTable,
                                {osModified, osSame, osDeleted, osAdded, osColOrderDiffers}},
                               {QStringLiteral("Views"), otView, {osModified, osModified}}});
    TCompareRows rows;
    // Built with gsNone this time; the memory is matched by object key, not by grouping or
    // visibility.
    ASSERT_TRUE(rows.BuildResultRows(again.get(), gsNone));
    // Row flags are copied to the results before the memory is applied, so the two agree when
    // ReinstateUnSelected clears the remembered rows.
    ApplyRowSelectionToResults(rows);
    ReinstateUnSelected(rows, &FItem);
    QString shown;
    for (const auto& row : rows.ResultList()) {
        EXPECT_EQ(row->Selected, row->CResult->Selected());
        shown += row->Selected ? u'1' : u'0';
    }
    // Rows 0, 2, 3 and 5 come back unselected from the memory, rows 1 and 4 cannot be selected,
    // and row 6 left the memory when it was toggled, giving 0000001.
    EXPECT_EQ(shown, QStringLiteral("0000001"));
}

TEST(CompareSelectionTest, NamesThatJoinToTheSameTextKeepApartInTheMemory)
{
    auto results = std::make_unique<TCompareResults>();
    TCompareResultGroup& tables = AddGroup(*results, QStringLiteral("Tables"), otTable);
    // "ab"+"c" and "a"+"bc" read the same when joined, so the key has to keep the two parts apart.
    AddResult(tables, osModified, MakeObject(QStringLiteral("ab"), otTable, QStringLiteral("c")),
              MakeObject(QStringLiteral("ab"), otTable, QStringLiteral("c")));
    AddResult(tables, osModified, MakeObject(QStringLiteral("a"), otTable, QStringLiteral("bc")),
              MakeObject(QStringLiteral("a"), otTable, QStringLiteral("bc")));
    TCompareRows rows;
    ASSERT_TRUE(rows.BuildResultRows(results.get(), gsNone));
    TProjectListItem item;
    // Called directly on one row without RowsOfAction, so only that row is deselected and
    // remembered.
    WantCheckResult(*rows.ResultList()[0], ccSelect, csaDeselectHighlighted, &item);
    EXPECT_NE(UnselectedObjectKey(*rows.ResultList()[0]), UnselectedObjectKey(*rows.ResultList()[1]));

    TCompareRows again;
    // Rebuilt from the same results, so only the memory decides which row comes back unselected.
    ASSERT_TRUE(again.BuildResultRows(results.get(), gsNone));
    ApplyRowSelectionToResults(again);
    ReinstateUnSelected(again, &item);
    EXPECT_FALSE(again.ResultList()[0]->Selected);
    EXPECT_TRUE(again.ResultList()[1]->Selected);
}

TEST(CompareSelectionTest, TheStateCellTogglesAutomaticMappingOfMappedTablesOnly)
{
    auto results = std::make_unique<TCompareResults>();
    TCompareResultGroup& tables = AddGroup(*results, QStringLiteral("Tables"), otTable);
    auto mapped = std::make_unique<TBaseTable>();
    mapped->SetName(QStringLiteral("people"));
    // Only this source table is schema mapped; the second row's source has neither name nor
    // mapping.
    mapped->IsSchemaMapped = true;
    AddResult(tables, osModified, std::move(mapped), MakeObject(QStringLiteral("people"), otTable));
    AddResult(tables, osModified, std::make_unique<TBaseTable>(), MakeObject(QStringLiteral("plain"), otTable));
    TCompareRows rows;
    ASSERT_TRUE(rows.BuildResultRows(results.get(), gsNone));
    TResult& mappedRow = *rows.ResultList()[0];
    TResult& plainRow = *rows.ResultList()[1];
    // The mark index changes on the first toggle and returns to its first value on the second, so
    // each state-cell toggle flips the mapped row's state.
    EXPECT_EQ(ResultStateImages(mappedRow, false).Mark, 87);
    // A null item is passed, so nothing is remembered; WantCheckResult returns true because the
    // cell acted.
    EXPECT_TRUE(WantCheckResult(mappedRow, ccState, csaToggle, nullptr));
    EXPECT_EQ(ResultStateImages(mappedRow, false).Mark, 89);
    EXPECT_TRUE(WantCheckResult(mappedRow, ccState, csaToggle, nullptr));
    EXPECT_EQ(ResultStateImages(mappedRow, false).Mark, 87);
    // The selection stays as it was, and another row's state cell does nothing.
    EXPECT_TRUE(mappedRow.Selected);
    // On a row that is not mapped, the state cell returns false and leaves StopAutoMap unset.
    EXPECT_FALSE(WantCheckResult(plainRow, ccState, csaToggle, nullptr));
    EXPECT_FALSE(plainRow.CResult->StopAutoMap);
    // A cell other than the selection and state cells also returns false and leaves the row
    // selected.
    EXPECT_FALSE(WantCheckResult(plainRow, ccSourceName, csaToggle, nullptr));
    EXPECT_TRUE(plainRow.Selected);
}

struct SummaryCase {
    std::vector<TObjectStatus> Statuses;
    // Black is whether the summary colour equals black; Selected is the count the summary reports.
    const char* Selection;   // '1' selects the row
    const char* Text;
    bool Black;
    int Selected;
};

class CompareSelectionSummaryTest : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(CompareSelectionSummaryTest, ReadsTheCountsInItsColour)
{
    const SummaryCase& c = GetParam();
    auto results = BuildResults({{QStringLiteral("Tables"), otTable, c.Statuses}});
    TCompareRows rows;
    rows.BuildResultRows(results.get(), gsObjects);
    for (std::size_t i = 0; i < rows.ResultList().size(); ++i) {
        // Each row gets its own select-all or deselect-all, so equal and column-order rows stay
        // unselected whatever their character in Selection says.
        WantCheckResult(*rows.ResultList()[i], ccSelect, c.Selection[i] == '1' ? csaSelectAll : csaDeselectAll,
                        nullptr);
    }
    // The summary is read from the rows alone, after every per-row change.
    const TSelectionSummary summary = SelectionSummary(rows);
    EXPECT_EQ(summary.Text, QString::fromLatin1(c.Text));
    EXPECT_EQ(summary.Color == QColor(Qt::black), c.Black);
    EXPECT_EQ(summary.Selected, c.Selected);
}

// Equal rows are left out of the total: {Modified, Added, Same} counts 2. The colour is black only
// when some countable row is unselected. If every row is equal, the text reports the equal count
// instead. Column-order rows count toward the total, but selecting them has no effect.
INSTANTIATE_TEST_SUITE_P(
    Summaries, CompareSelectionSummaryTest,
    ::testing::Values(SummaryCase{{}, "", "", false, 0},
                      SummaryCase{{osModified, osAdded}, "11", "All 2 Selected", false, 2},
                      SummaryCase{{osModified, osAdded, osSame}, "000", "None Selected of 2", true, 0},
                      SummaryCase{{osModified, osDeleted, osSame}, "100", "1 Selected of 2", true, 1},
                      SummaryCase{{osSame, osSame, osSame}, "000", "3 Objects are Equal", false, 0},
                      // Column-order differences count but cannot be selected.
                      SummaryCase{{osColOrderDiffers, osSame}, "11", "None Selected of 1", true, 0}));

struct GlyphCase {
    // Offset is measured from the column's left edge, which every case places at x = 300.
    int Offset;
    bool Ctrl;
    int Action;
};

class CompareSelectionGlyphTest : public ::testing::TestWithParam<GlyphCase> {};

TEST_P(CompareSelectionGlyphTest, TheOffsetFromTheColumnEdgePicksTheGlyph)
{
    EXPECT_EQ(HeaderGlyphAction(300 + GetParam().Offset, 300, GetParam().Ctrl), GetParam().Action);
}

// Without Ctrl, offsets 5 to 16 pick select visible and 21 to 33 pick deselect visible, while 4,
// 17, 20 and 34 pick nothing (-1). Ctrl turns the two zones into select all and deselect all. A
// point left of the edge picks nothing even with Ctrl.
INSTANTIATE_TEST_SUITE_P(Zones, CompareSelectionGlyphTest,
                         ::testing::Values(GlyphCase{4, false, -1}, GlyphCase{5, false, csaSelectVisible},
                                           GlyphCase{16, false, csaSelectVisible}, GlyphCase{17, false, -1},
                                           GlyphCase{20, false, -1}, GlyphCase{21, false, csaDeselectVisible},
                                           GlyphCase{33, false, csaDeselectVisible}, GlyphCase{34, false, -1},
                                           GlyphCase{5, true, csaSelectAll}, GlyphCase{33, true, csaDeselectAll},
                                           GlyphCase{-10, true, -1}));

} // namespace

} // namespace compare_selection_test

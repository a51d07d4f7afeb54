/*
 * Tests how a compare-result filter pass and a row search treat a fixed set of six table rows. The
 * fixture builds the rows and keeps raw pointers to them in list order. Each filter test adds
 * rules to a TFilterList, runs TCompareFilterPass over those pointers and reads each row's Visible
 * and Selected flags back as strings of 0s and 1s. Other tests check the note that sums up a pass
 * (CompareFilterNote), TCompareRowSearch, the start index from CompareSearchStart and
 * FindCompareRowOfKind, all using the same row indices 0 to 5.
 */
#include "ui/schema/compare_filter_pass.h"

#include "compare_results_builder.h"
#include "ui/schema/compare_row_search.h"
#include "ui/schema/compare_rows.h"

#include <gtest/gtest.h>

namespace compare_filter_pass_test {

using namespace compare_results_builder;

namespace {

// Six tables: both sides named alike, a mapped pair whose target name
// differs, one only in the source, one only in the target, an equal one
// and one whose columns differ in order only.
class CompareFilterRows : public ::testing::Test {
protected:
    // Builds the six rows in the order given. Every expected pattern below reads position N as the
    // Nth Add call, so reordering these lines breaks all of them.
    void SetUp() override
    {
        FResults = std::make_unique<TCompareResults>();
        TCompareResultGroup& group = AddGroup(*FResults, QStringLiteral("Tables"), otTable);
        Add(group, osModified, QStringLiteral("orders"), QStringLiteral("orders"));
        Add(group, osModified, QStringLiteral("orders_src"), QStringLiteral("other_tgt"));
        Add(group, osDeleted, QStringLiteral("order_archive"), {});
        Add(group, osAdded, {}, QStringLiteral("order_stage"));
        Add(group, osSame, QStringLiteral("customers"), QStringLiteral("customers"));
        Add(group, osColOrderDiffers, QStringLiteral("ord_col"), QStringLiteral("ord_col"));
        // ASSERT_TRUE only returns from SetUp, but gtest then skips the test body, so no test runs
        // on a half-built row list.
        ASSERT_TRUE(FRows.BuildResultRows(FResults.get(), gsNone));
        // The pointers refer to rows owned by FRows. They stay valid only while FRows lives and is
        // not rebuilt.
        for (const auto& row : FRows.ResultList()) {
            FRowList.push_back(row.get());
        }
    }

    // An empty name leaves that side null, which makes the row one-sided. Source objects get owner
    // dbo and target objects get owner sales, so rules on owner or display name can tell the two
    // sides apart.
    void Add(TCompareResultGroup& Group, TObjectStatus Status, const QString& Source, const QString& Target)
    {
        AddResult(Group, Status, Source.isEmpty() ? nullptr : MakeObject(Source, otTable, QStringLiteral("dbo")),
                  Target.isEmpty() ? nullptr : MakeObject(Target, otTable, QStringLiteral("sales")));
    }

    // Appends one rule. It reads the object name unless another value is given. Rules are kept in
    // the order added, and later tests reach them by index through GetItem.
    void Rule(TFilterOperator Operator, const QString& Value, TFilterObject Object = fioObjectName)
    {
        TFilterItem* item = FList.Add();
        item->FilterOperator = Operator;
        item->FilterObject = Object;
        item->Value = Value;
    }

    // Every pass built here reports each row's kind as "Tables" and gives each side the definition
    // "CREATE TABLE <that side's name>". Data rules and kind rules are matched against those
    // strings.
    TCompareFilterCounts Run(const std::function<bool()>& Stop = {})
    {
        TCompareFilterPass pass(FList, [](TObjectType) { return QStringLiteral("Tables"); },
                                [](const TResult& Row, bool SourceSide) {
                                    return QStringLiteral("CREATE TABLE %1").arg(SourceSide ? Row.SourceName
                                                                                            : Row.TargetName);
                                });
        return pass.Run(FRowList, Stop);
    }

    // '1' for each visible row, in order.
    QString VisiblePattern() const
    {
        QString shown;
        for (const TResult* row : FRowList) {
            shown += row->Visible ? u'1' : u'0';
        }
        return shown;
    }

    // Also checks that each row's Selected flag agrees with its compare result's Selected(), so a
    // selection change must reach both.
    QString SelectedPattern() const
    {
        QString shown;
        for (const TResult* row : FRowList) {
            EXPECT_EQ(row->Selected, row->CResult->Selected());
            shown += row->Selected ? u'1' : u'0';
        }
        return shown;
    }

    void SelectAll(bool Selected)
    {
        for (TResult* row : FRowList) {
            SetCompareRowSelected(*row, Selected);
        }
    }

    // Held by pointer so the results stay at one address while FRows, which is built from
    // FResults.get(), refers to them. Declared first, so it is destroyed after FRows.
    std::unique_ptr<TCompareResults> FResults;
    TCompareRows FRows;
    std::vector<TResult*> FRowList;
    TFilterList FList;
};

// One filter run: the action and the pre- and post-select actions, whether every row starts
// selected, and the expected visible and selected patterns and counts. Filtered and AfterFilter
// are checked against TotalFiltered and TotalAfterFilter.
struct ActionCase {
    const char* Name;
    TFilterAction Action;
    TSelectAction Pre;
    TSelectAction Post;
    bool StartSelected;
    QString Visible;
    QString Selected;
    int Filtered;
    int AfterFilter;
};

class CompareFilterActionTest : public CompareFilterRows, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(CompareFilterActionTest, EachSideIsJudgedAndTheActionsApplied)
{
    const ActionCase& c = GetParam();
    // The start selection is set before the rule is added, so any change to Selected comes from
    // the pass.
    SelectAll(c.StartSelected);
    Rule(foContains, QStringLiteral("ord"));
    FList.FilterAction = c.Action;
    FList.PreSelectAction = c.Pre;
    FList.PostSelectAction = c.Post;
    const TCompareFilterCounts counts = Run();
    EXPECT_EQ(VisiblePattern(), c.Visible);
    EXPECT_EQ(SelectedPattern(), c.Selected);
    EXPECT_EQ(counts.TotalFiltered, c.Filtered);
    EXPECT_EQ(counts.TotalAfterFilter, c.AfterFilter);
    EXPECT_FALSE(counts.Cancelled);
}

// Exclude hides only rows matching on both sides (a one-sided row takes
// its side for both); include shows rows matching on either; the
// selection action hides nothing; a pre-select reaches column-order rows,
// a post action never does.
INSTANTIATE_TEST_SUITE_P(
    Actions, CompareFilterActionTest,
    ::testing::Values(
        ActionCase{"Exclude", faExclude, saNone, saNone, false, "010010", "000000", 4, 2},
        ActionCase{"Include", faInclude, saNone, saNone, false, "111101", "000000", 1, 5},
        ActionCase{"SelectionChecksMatchingDifferingRows", faSelection, saNone, saDoCheck, false, "111111", "101100", 0,
                   0},
        ActionCase{"PreSelectClearsColumnOrderRowsPostNever", faInclude, saClearCheck, saDoCheck, true, "111101",
                   "111110", 1, 5},
        ActionCase{"ExcludePostUnchecksVisibleRows", faExclude, saNone, saClearCheck, true, "010010", "101111", 4, 2}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Every row is hidden first to show that a pass with no rules makes them all visible again, rather
// than leaving them as they were.
TEST_F(CompareFilterRows, WithoutRulesEveryRowShowsAndOnlyThePreSelectActs)
{
    for (TResult* row : FRowList) {
        row->Visible = false;
    }
    SelectAll(false);
    FList.PreSelectAction = saDoCheck;
    const TCompareFilterCounts counts = Run();
    EXPECT_EQ(VisiblePattern(), "111111");
    // Pre-select DoCheck checks every row except row 4, the equal row, including row 5 whose
    // columns differ only in order.
    EXPECT_EQ(SelectedPattern(), "111101");
    EXPECT_EQ(counts.TotalFiltered + counts.TotalAfterFilter, 0);
}

// Row 1 is a mapped pair, so each side keeps its own name and owner. Row 3 exists only in the
// target, yet both value sets read order_stage from it. The display name joins the owner and the
// name with a dot.
TEST_F(CompareFilterRows, TheValuesOfEachSideAndOfAOneSidedRow)
{
    TCompareFilterPass pass(FList, [](TObjectType) { return QStringLiteral("Tables"); }, {});
    TFilterCompareValues source;
    TFilterCompareValues target;
    pass.RowValues(*FRowList[1], source, target);
    EXPECT_EQ(source.Name, "dbo.orders_src");
    EXPECT_EQ(source.ObjectName, "orders_src");
    EXPECT_EQ(source.SchemaName, "dbo");
    EXPECT_EQ(target.ObjectName, "other_tgt");
    EXPECT_EQ(target.SchemaName, "sales");
    EXPECT_EQ(source.ObjectType, "Tables");
    EXPECT_EQ(source.Result, 4);
    TFilterCompareValues onlySource;
    TFilterCompareValues copied;
    pass.RowValues(*FRowList[3], onlySource, copied);
    EXPECT_EQ(onlySource.ObjectName, "order_stage");
    EXPECT_EQ(copied.ObjectName, "order_stage");
    EXPECT_EQ(copied.Result, 2);
}

// Which value a rule reads decides which side matches: the display name
// (owner and name), the object name or the owner.
struct ValueRuleCase {
    const char* Name;
    TFilterObject Object;
    TFilterOperator Operator;
    const char* Value;
    QString Visible;
};

class CompareFilterValueRuleTest : public CompareFilterRows, public ::testing::WithParamInterface<ValueRuleCase> {};

// Each case uses a single include rule, so a row shows when at least one of its sides meets it.
TEST_P(CompareFilterValueRuleTest, IncludesTheRowsEitherOfWhoseSidesMatch)
{
    const ValueRuleCase& c = GetParam();
    Rule(c.Operator, QString::fromLatin1(c.Value), c.Object);
    FList.FilterAction = faInclude;
    Run();
    EXPECT_EQ(VisiblePattern(), c.Visible);
}

// Worked example: "sales." and owner sales match every row that has a target (0, 1, 3, 4 and 5),
// while dbo.order_archive matches only the source-only row 2.
INSTANTIATE_TEST_SUITE_P(
    Values, CompareFilterValueRuleTest,
    ::testing::Values(ValueRuleCase{"DisplayNameOfTheTarget", fioObject, foStartsWith, "sales.", "110111"},
                      ValueRuleCase{"DisplayNameOfTheSourceOnly", fioObject, foEqual, "dbo.order_archive", "001000"},
                      ValueRuleCase{"ObjectNameOfOneSideOfAPair", fioObjectName, foEqual, "other_tgt", "010000"},
                      ValueRuleCase{"OwnerOfTheTarget", fioSchemaName, foEqual, "sales", "110111"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// All six rows are tables. A kind-text count of one after the pass shows the text is fetched once
// per pass, not once per row.
TEST_F(CompareFilterRows, AKindsTextIsAskedOncePerPass)
{
    Rule(foEqual, QStringLiteral("Tables"), fioObjectType);
    FList.FilterAction = faInclude;
    int asked = 0;
    TCompareFilterPass pass(FList, [&asked](TObjectType) {
        ++asked;
        return QStringLiteral("Tables");
    }, {});
    pass.Run(FRowList);
    EXPECT_EQ(VisiblePattern(), "111111");
    EXPECT_EQ(asked, 1);
}

// The lower-case rule still matches "CREATE TABLE customers", so the contains rule ignores case.
// Only row 4 has that text on either side.
TEST_F(CompareFilterRows, DataRulesReadTheDefinitions)
{
    Rule(foContains, QStringLiteral("create table customers"), fioData);
    FList.FilterAction = faInclude;
    Run();
    EXPECT_EQ(VisiblePattern(), "000010");
}

// Rows are hidden first so the rows the pass never reached can be seen.
TEST_F(CompareFilterRows, AStoppedPassLeavesTheRowsItDidNotReach)
{
    for (TResult* row : FRowList) {
        row->Visible = false;
    }
    Rule(foContains, QStringLiteral("ord"));
    FList.FilterAction = faInclude;
    int asked = 0;
    // Stop returns false on its first two calls and true on its third. The pass therefore handles
    // rows 0 and 1, and rows 2 to 5 keep the hidden state set above.
    const TCompareFilterCounts counts = Run([&asked] { return ++asked > 2; });
    EXPECT_TRUE(counts.Cancelled);
    EXPECT_EQ(counts.Visited, 2);
    EXPECT_EQ(counts.TotalAfterFilter, 2);
    EXPECT_EQ(VisiblePattern(), "110000");
}

// Row 0 is hidden first, so any row touched before the error would show up in the pattern.
TEST_F(CompareFilterRows, APatternThatDoesNotCompileChangesNoRow)
{
    FRowList[0]->Visible = false;
    Rule(foContains, QStringLiteral("ord"));
    Rule(foRegEx, QStringLiteral("ord[("));
    // The second rule is joined to the first with OR. The bad regex is on this later rule, yet the
    // unchanged pattern shows nothing was applied before the throw.
    FList.GetItem(1)->RowAction = fraOr;
    FList.FilterAction = faInclude;
    EXPECT_THROW(Run(), EFilterListError);
    EXPECT_EQ(VisiblePattern(), "011111");
}

struct NoteCase {
    const char* Name;
    bool WithRule;
    TFilterAction Action;
    int Filtered;
    QString Note;
};

class CompareFilterNoteTest : public ::testing::TestWithParam<NoteCase> {};

// The note depends only on the rule list, the action and TotalFiltered, with 10 passed as the
// total. A count of 10 out of 10 gives the "Everything" text, and with no rules no note is given
// even when the count is 3.
TEST_P(CompareFilterNoteTest, TellsWhatThePassDid)
{
    const NoteCase& c = GetParam();
    TFilterList list;
    if (c.WithRule) {
        list.Add()->Value = QStringLiteral("x");
    }
    list.FilterAction = c.Action;
    TCompareFilterCounts counts;
    counts.TotalFiltered = c.Filtered;
    EXPECT_EQ(CompareFilterNote(list, counts, 10), c.Note);
}

INSTANTIATE_TEST_SUITE_P(
    Notes, CompareFilterNoteTest,
    ::testing::Values(NoteCase{"NoRules", false, faExclude, 3, QString()},
                      NoteCase{"Selection", true, faSelection, 0, "Filters set to change selection"},
                      NoteCase{"NothingHidden", true, faExclude, 0, QString()},
                      NoteCase{"Everything", true, faInclude, 10, "Everything has been filtered out"},
                      NoteCase{"One", true, faExclude, 1, "1 object filtered from results"},
                      NoteCase{"Several", true, faExclude, 3, "3 objects filtered from results"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Focused is the index the search starts next to, or -1 for none. Found is the index it should
// return, or -1.
struct SearchCase {
    const char* Name;
    QString Value;
    bool Forwards;
    bool DeepSearch;
    bool CaseSensitive;
    bool IgnoreOwners;
    bool RegEx;
    int Focused;
    int Found;
};

class CompareRowSearchTest : public CompareFilterRows, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(CompareRowSearchTest, FindsTheNextMatchingRowInItsDirection)
{
    const SearchCase& c = GetParam();
    // The definition text exists only for the equal row 4, so a deep search can reach it and
    // nothing else.
    const TCompareRowSearch search(
        c.Value, CompareFindFeatures(c.Forwards, c.DeepSearch, false, c.CaseSensitive, c.IgnoreOwners), c.RegEx,
        [](const TResult& Row, bool) { return Row.Status == osSame ? QStringLiteral("-- Deep Text") : QString(); });
    EXPECT_EQ(search.FindFrom(FRowList, c.Focused), c.Found);
}

// Worked example: forwards from row 2, "orders" is not found in rows 3 to 5 and the result is -1;
// the search does not wrap back to row 0. A backwards search from row 0 starts at row 5, ord_col.
INSTANTIATE_TEST_SUITE_P(
    Searches, CompareRowSearchTest,
    ::testing::Values(
        SearchCase{"ForwardsFromTheFocusedRow", "ord", true, false, false, false, false, 0, 1},
        SearchCase{"BackwardsFromTheFirstRowStartsAtTheLast", "ord", false, false, false, false, false, 0, 5},
        SearchCase{"TargetNames", "OTHER", true, false, false, false, false, -1, 1},
        SearchCase{"CaseSensitiveMisses", "OTHER", true, false, true, false, false, -1, -1},
        SearchCase{"OwnersAreSearched", "sales", true, false, false, false, false, 1, 3},
        SearchCase{"OwnersIgnored", "sales", true, false, false, true, false, 1, -1},
        SearchCase{"DeepSearchReadsDefinitions", "deep text", true, true, false, false, false, -1, 4},
        SearchCase{"NoDeepSearchNoDefinitions", "deep text", true, false, false, false, false, -1, -1},
        SearchCase{"RegEx", "^order_(a|s)", true, false, false, false, true, 2, 3},
        SearchCase{"ABadPatternIsPlainText", "orders_[", true, false, false, false, true, -1, -1},
        SearchCase{"NoWrapPastTheEnd", "orders", true, false, false, false, false, 2, -1}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(CompareFilterRows, ABadPatternFindsTheTextItself)
{
    FRowList[4]->SourceName = QStringLiteral("weird[name");
    // The pattern "d[n" does not compile as a regex, so its text is taken literally and matches
    // row 4's source name, weird[name.
    const TCompareRowSearch search(QStringLiteral("d[n"), 0, true);
    EXPECT_EQ(search.FindFrom(FRowList, -1), 4);
}

// The third argument is the direction: true steps back. The start wraps from the last row to 0 and
// from row 0 to the last row, begins at an end when no row is focused, and is -1 for an empty
// list.
TEST(CompareSearchStart, StartsNextToTheFocusedRowOrAtTheEnds)
{
    EXPECT_EQ(CompareSearchStart(2, 5, false), 3);
    EXPECT_EQ(CompareSearchStart(2, 5, true), 1);
    EXPECT_EQ(CompareSearchStart(4, 5, false), 0);
    EXPECT_EQ(CompareSearchStart(0, 5, true), 4);
    EXPECT_EQ(CompareSearchStart(-1, 5, false), 0);
    EXPECT_EQ(CompareSearchStart(-1, 5, true), 4);
    // With no rows there is no start, so the search never indexes the list.
    EXPECT_EQ(CompareSearchStart(0, 0, false), -1);
}

// Rows 1 and 4 are made views. The search starts on the focused row itself, so focus 1 returns 1.
TEST_F(CompareFilterRows, TheFocusByKindStartsAtTheFocusedRowAndWraps)
{
    FRowList[1]->TypeImgID = otView;
    FRowList[4]->TypeImgID = otView;
    const auto kindText = [](TObjectType Kind) { return Kind == otView ? QStringLiteral("View") : QStringLiteral("Table"); };
    EXPECT_EQ(FindCompareRowOfKind(FRowList, -1, QStringLiteral("View"), kindText), 1);
    EXPECT_EQ(FindCompareRowOfKind(FRowList, 1, QStringLiteral("View"), kindText), 1);
    EXPECT_EQ(FindCompareRowOfKind(FRowList, 2, QStringLiteral("View"), kindText), 4);
    // From row 5 the search wraps back to row 1. A kind that no row has returns -1.
    EXPECT_EQ(FindCompareRowOfKind(FRowList, 5, QStringLiteral("View"), kindText), 1);
    EXPECT_EQ(FindCompareRowOfKind(FRowList, 0, QStringLiteral("Sequence"), kindText), -1);
}

} // namespace

} // namespace compare_filter_pass_test

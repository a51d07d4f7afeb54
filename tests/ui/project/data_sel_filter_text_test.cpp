/*
 * Checks, case by case, the two text helpers behind the row filter editor. StoredRowFilter trims
 * the typed text and drops a leading WHERE keyword. FilterCompletionCandidates finds the word
 * before the caret and the column names it starts. Each case row holds an input and its expected
 * result, so a new rule is tested by adding a row.
 */
#include "ui/project/data_sel_filter_text.h"

#include <gtest/gtest.h>

namespace data_sel_filter_text_test {

struct StoredFilterCase {
    QString Typed;
    QString Stored;
};

class StoredRowFilterTest : public ::testing::TestWithParam<StoredFilterCase> {};

// WHERE is dropped in any letter case, but only when it stands alone at the start: a blank, tab,
// newline, an opening parenthesis or the end of the text must follow it. So "whereabouts = 1" and
// a later "where" are kept. Outer blanks are trimmed either way, so "  where  " and "WhErE" leave
// an empty filter.
TEST_P(StoredRowFilterTest, DropsOnlyALeadingWhereKeyword)
{
    EXPECT_EQ(StoredRowFilter(GetParam().Typed), GetParam().Stored);
}

INSTANTIATE_TEST_SUITE_P(Inputs, StoredRowFilterTest, ::testing::Values(
    StoredFilterCase{"WHERE a = 1", "a = 1"},
    StoredFilterCase{"where\ta = 1", "a = 1"},
    StoredFilterCase{"Where(a = 1)", "(a = 1)"},
    StoredFilterCase{"whereabouts = 1", "whereabouts = 1"},
    StoredFilterCase{"  where  ", ""},
    StoredFilterCase{"WhErE", ""},
    StoredFilterCase{"a = 1", "a = 1"},
    StoredFilterCase{"\n WHERE\nid > 1 \n", "id > 1"},
    StoredFilterCase{"a = 1 where b = 2", "a = 1 where b = 2"},
    StoredFilterCase{"", ""}));

struct CompletionCase {
    const char* Name;
    QString Text;
    int Caret;  // -1: at the end of Text
    int TypedLength;
    QStringList Offers;
};

class FilterCompletionTest : public ::testing::TestWithParam<CompletionCase> {
protected:
    // The list order here is the order the matching offers come back in, as the ORD case shows.
    const QStringList FNames{"id", "Order Date", "OrderNo", "name"};
};

TEST_P(FilterCompletionTest, OffersTheNamesTheTypedTextStarts)
{
    const CompletionCase& c = GetParam();
    // A negative Caret stands for the end of Text. The helper is also given caret 10 on a
    // two-character text and still reports the whole "na" as typed.
    const TFilterCompletion completion =
        FilterCompletionCandidates(c.Text, c.Caret < 0 ? static_cast<int>(c.Text.size()) : c.Caret, FNames);
    EXPECT_EQ(completion.TypedLength, c.TypedLength);
    EXPECT_EQ(completion.Offers, c.Offers);
}

// These names are repeated outside the fixture so the static case table can expect all of them
// when nothing matches.
const QStringList AllNames{"id", "Order Date", "OrderNo", "name"};

// TypedLength counts back from the caret to a dot, an opening bracket, a parenthesis or a blank.
// Inside an open bracket, blanks belong to the word, so "[Order Da" gives 8. Matching ignores
// case, so "ORD" offers both Order names. When no name matches, as with "zz", every name is
// offered.
INSTANTIATE_TEST_SUITE_P(Carets, FilterCompletionTest, ::testing::Values(
    CompletionCase{"AfterQualifierDot", "t.", -1, 0, AllNames},
    CompletionCase{"AfterQualifierDotWithName", "x = 1 and t.Na", -1, 2, {"name"}},
    CompletionCase{"InsideOpenBracketWithBlank", "[Order Da", -1, 8, {"Order Date"}},
    CompletionCase{"InsideBracketAfterQualifier", "a = 1 and t.[order d", -1, 7, {"Order Date"}},
    CompletionCase{"AfterBlankWordInAnyCase", "id = 1 and ORD", -1, 3, {"Order Date", "OrderNo"}},
    CompletionCase{"AfterParenthesis", "(na", -1, 2, {"name"}},
    CompletionCase{"NoMatchOffersAll", "id = 1 and zz", -1, 2, AllNames},
    CompletionCase{"EmptyText", "", 0, 0, AllNames},
    CompletionCase{"CaretInsideText", "ord = 1", 3, 3, {"Order Date", "OrderNo"}},
    CompletionCase{"AfterClosedBracket", "[Order Date] = 1 and i", -1, 1, {"id"}},
    CompletionCase{"CaretBeyondTheEnd", "na", 10, 2, {"name"}}),
    [](const ::testing::TestParamInfo<CompletionCase>& Info) { return std::string(Info.param.Name); });

} // namespace data_sel_filter_text_test

/*
 * Tests TNewDiff, which classifies pairs of source and target names. A table of lists fixes the
 * kind and both positions of each result, under case sensitivity or not and with positions from
 * zero or from one. A second test checks that Clear drops earlier pairs and results.
 */
#include "compare/new_diff.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace new_diff_test {

namespace {

// A result as "kind src-tgt" with the kind as "=", "+" (source only), "-"
// (target only) or "~" (changed in place), e.g. "~ 1-1", "+ 1--1".
std::string Describe(const TColDiffResult& Result)
{
    // Indexed by Kind; an absent side shows as -1, so a source-only result reads '+ 1--1'.
    const char kinds[] = {'=', '+', '-', '~'};
    return std::string(1, kinds[Result.Kind]) + ' ' + std::to_string(Result.SrcIndex) + '-' +
           std::to_string(Result.TgtIndex);
}

struct TNewDiffCase {
    const char* Title;
    std::vector<TColDiffPair> Pairs;
    bool CaseSensitive;
    // When false, positions count from 1, as the 'positions from one' case shows with 1-1 and 2-2;
    // an absent side stays -1.
    bool ZeroOffset;
    std::vector<std::string> Results;
};

void PrintTo(const TNewDiffCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class NewDiffTest : public ::testing::TestWithParam<TNewDiffCase> {};

TEST_P(NewDiffTest, ClassifiesEveryNameInSourcePositionOrder)
{
    TNewDiff diff;
    diff.SetCaseSensitive(GetParam().CaseSensitive);
    diff.SetZeroOffset(GetParam().ZeroOffset);
    for (const TColDiffPair& pair : GetParam().Pairs) {
        diff.AddItem(pair);
    }
    diff.Execute();
    std::vector<std::string> results;
    for (int i = 0; i < diff.Count(); ++i) {
        results.push_back(Describe(diff.Compares(i)));
    }
    EXPECT_EQ(results, GetParam().Results);
}

// Worked case 'a shift alone pairs nothing': the target names are A and C, so C sits at source 2
// and target 1 and pairs as equal, while B has no target and is source-only at 1. In the next case
// but one, a pair of two empty names takes no position, so B after it is at source 1.
INSTANTIATE_TEST_SUITE_P(
    Lists, NewDiffTest,
    ::testing::Values(
        TNewDiffCase{"names differing only in case are equal",
                     {{"Id", "id"}, {"Name", "name"}, {"Price", "price"}}, false, true,
                     {"= 0-0", "= 1-1", "= 2-2"}},
        TNewDiffCase{"with case sensitivity they are not",
                     {{"Id", "id"}, {"Name", "Name"}}, true, true, {"~ 0-0", "= 1-1"}},
        TNewDiffCase{"another name at one position is one change",
                     {{"A", "A"}, {"B", "X"}, {"C", "C"}}, false, true, {"= 0-0", "~ 1-1", "= 2-2"}},
        TNewDiffCase{"a moved name is on both sides, there is no move", {{"A", "B"}, {"B", "A"}}, false, true,
                     {"= 0-1", "= 1-0"}},
        TNewDiffCase{"a shift alone pairs nothing", {{"A", "A"}, {"B", "C"}, {"C", ""}}, false, true,
                     {"= 0-0", "+ 1--1", "= 2-1"}},
        TNewDiffCase{"a target-only name keeps its target position", {{"A", "A"}, {"", "Z"}}, false, true,
                     {"= 0-0", "- -1-1"}},
        TNewDiffCase{"a pair with both names empty takes no position",
                     {{"A", "A"}, {"", ""}, {"B", "X"}}, false, true, {"= 0-0", "~ 1-1"}},
        TNewDiffCase{"positions from one", {{"A", "A"}, {"B", "X"}, {"", "Y"}}, false, false,
                     {"= 1-1", "~ 2-2", "- -1-3"}},
        TNewDiffCase{"all names changed, the target ones sorting first",
                     {{"x", "a"}, {"y", "b"}, {"z", "c"}}, false, true, {"~ 0-0", "~ 1-1", "~ 2-2"}},
        TNewDiffCase{"case-sensitive names in both cases",
                     {{"b", "B"}, {"a", "a"}}, true, true, {"~ 0-0", "= 1-1"}},
        TNewDiffCase{"empty input", {}, false, true, {}}));

TEST(NewDiffClearTest, ForgetsPairsAndResults)
{
    TNewDiff diff;
    // A and B differ and give one record; after Clear only the C pair is left, at position 0, and
    // it is equal.
    diff.AddItem(QStringLiteral("A"), QStringLiteral("B"));
    diff.Execute();
    ASSERT_EQ(diff.Count(), 1);
    diff.Clear();
    diff.AddItem(QStringLiteral("C"), QStringLiteral("C"));
    diff.Execute();
    ASSERT_EQ(diff.Count(), 1);
    EXPECT_EQ(diff.Compares(0).Kind, ckNone);
    EXPECT_EQ(diff.Compares(0).SrcIndex, 0);
}

} // namespace

}  // namespace new_diff_test

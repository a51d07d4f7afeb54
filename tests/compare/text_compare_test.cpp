/*
 * Tests TTextCompare, which aligns two lists of lines into rows that each carry a kind, records
 * the changed word runs inside modified rows, counts differences, tells line-break-only
 * differences apart and steps between differing rows. Each parameterized suite runs a table of
 * cases through a new object. The flags are copied onto the object before Compare runs, and the
 * accessors (Rows, LeftRowText, WordDiffList, DiffCount, HiddenDiff) are read only after it. The
 * expectations show the row kinds as 0 equal, 1 added, 2 modified and 3 deleted.
 */
#include "compare/text_compare.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace text_compare_test {

namespace {

// IgnoreCase defaults to true, so a case written with plain {} flags compares without regard to
// case, and only kCaseSensitive turns it off.
struct TFlags {
    bool IgnoreCase = true;
    bool IgnoreSpaces = false;
    bool IgnoreTabs = false;
    bool OnlyDiffs = false;
};

// All four flags are copied before Compare is called because they shape both the alignment and the
// counts.
void Apply(const TFlags& Flags, TTextCompare& Compare)
{
    Compare.IgnoreCase = Flags.IgnoreCase;
    Compare.IgnoreSpaces = Flags.IgnoreSpaces;
    Compare.IgnoreTabs = Flags.IgnoreTabs;
    Compare.OnlyDiffs = Flags.OnlyDiffs;
}

// The rows as "kind:left|right" per row, e.g. "1:|b" for an added line b.
std::vector<std::string> DescribeRows(const TTextCompare& Compare)
{
    std::vector<std::string> rows;
    // RowCount is an int while Rows() is indexed by size_t, hence the cast. The raw row text goes
    // into the string, so a tab stays visible in the expectations.
    for (int row = 0; row < Compare.RowCount(); ++row) {
        rows.push_back(std::to_string(Compare.Rows()[static_cast<size_t>(row)].Kind) + ":"
                       + Compare.LeftRowText(row).toStdString() + "|"
                       + Compare.RightRowText(row).toStdString());
    }
    return rows;
}

// DiffCount is checked separately from the rows because it can disagree with the kinds: in
// TabAgainstBlankShownEqualYetCounted the only row has kind 0, yet the count is 1.
struct TRowsCase {
    const char* Title;
    QStringList Left;
    QStringList Right;
    TFlags Flags;
    std::vector<std::string> Rows;
    int DiffCount;
};

// Lets gtest name a failing case by its title instead of dumping the struct's bytes.
void PrintTo(const TRowsCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class TextCompareRowsTest : public ::testing::TestWithParam<TRowsCase> {};

TEST_P(TextCompareRowsTest, AlignsTheLinesIntoRowsWithKinds)
{
    TTextCompare compare;
    Apply(GetParam().Flags, compare);
    // Compare is expected to succeed even when both sides are empty.
    EXPECT_TRUE(compare.Compare(GetParam().Left, GetParam().Right));
    EXPECT_EQ(DescribeRows(compare), GetParam().Rows);
    EXPECT_EQ(compare.DiffCount(), GetParam().DiffCount);
}

// The positional order is IgnoreCase, IgnoreSpaces, IgnoreTabs, OnlyDiffs.
const TFlags kCaseSensitive{false, false, false, false};
const TFlags kNoSpaces{true, true, false, false};
const TFlags kNoTabs{true, false, true, false};
const TFlags kOnlyDiffs{true, false, false, true};

// DiffCount counts differing rows, not lines: ChangedProcedure has one modified and one added row,
// which gives 2. Unmatched lines pair up in order, so "x = 1" faces "foo()" as modified and "y =
// 2" is left over as deleted. Blanks inside quotes or brackets still count even when IgnoreSpaces
// is set.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextCompareRowsTest,
    ::testing::Values(
        TRowsCase{"BothEmpty", {}, {}, {}, {}, 0},
        TRowsCase{"RightEmpty", {"a", "b"}, {}, {}, {"3:a|", "3:b|"}, 2},
        TRowsCase{"LeftEmpty", {}, {"a", "b"}, {}, {"1:|a", "1:|b"}, 2},
        TRowsCase{"IgnoreCase", {"SELECT a"}, {"select A"}, {}, {"0:SELECT a|select A"}, 0},
        TRowsCase{"CaseCounts", {"SELECT a"}, {"select A"}, kCaseSensitive,
                  {"2:SELECT a|select A"}, 1},
        TRowsCase{"IgnoreSpaces", {"a = b"}, {"a=b"}, kNoSpaces, {"0:a = b|a=b"}, 0},
        TRowsCase{"SpacesInQuotesCount", {"x = 'a b'"}, {"x = 'ab'"}, kNoSpaces,
                  {"2:x = 'a b'|x = 'ab'"}, 1},
        TRowsCase{"SpacesInBracketsCount", {"[a b]"}, {"[ab]"}, kNoSpaces, {"2:[a b]|[ab]"}, 1},
        TRowsCase{"SpacesCountByDefault", {"a = b"}, {"a=b"}, {}, {"2:a = b|a=b"}, 1},
        TRowsCase{"IgnoreTabs", {"a\tb"}, {"ab"}, kNoTabs, {"0:a\tb|ab"}, 0},
        TRowsCase{"TabAgainstBlankShownEqualYetCounted", {"a\tb"}, {"a b"}, kNoSpaces,
                  {"0:a\tb|a b"}, 1},
        TRowsCase{"ChangedProcedure",
                  {"begin", "select a", "from t", "end"},
                  {"begin", "select b", "from t", "where x = 1", "end"},
                  {},
                  {"0:begin|begin", "2:select a|select b", "0:from t|from t", "1:|where x = 1",
                   "0:end|end"},
                  2},
        TRowsCase{"AlikeLinesFaceEachOther",
                  {"begin", "order by a;", "end"},
                  {"begin", "and x = 1", "order by a desc;", "end"},
                  {},
                  {"0:begin|begin", "1:|and x = 1", "2:order by a;|order by a desc;", "0:end|end"},
                  2},
        TRowsCase{"UnlikeLinesFaceEachOtherInOrder",
                  {"x = 1", "y = 2", "same"},
                  {"foo()", "same"},
                  {},
                  {"2:x = 1|foo()", "3:y = 2|", "0:same|same"},
                  2},
        TRowsCase{"LineRemoved", {"a", "b", "c"}, {"a", "c"}, {}, {"0:a|a", "3:b|", "0:c|c"}, 1},
        TRowsCase{"OnlyDiffsKeepsDifferingRows",
                  {"begin", "select a", "from t", "end"},
                  {"begin", "select b", "from t", "where x = 1", "end"},
                  kOnlyDiffs,
                  {"2:select a|select b", "1:|where x = 1"},
                  2}));

struct TWordCase {
    const char* Title;
    QString Left;
    QString Right;
    TFlags Flags;
    // Per record: kind, left start, left range, right start, right range.
    std::vector<std::vector<int>> Records;
};

void PrintTo(const TWordCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class TextCompareWordsTest : public ::testing::TestWithParam<TWordCase> {};

TEST_P(TextCompareWordsTest, RecordsTheChangedWordRuns)
{
    TTextCompare compare;
    Apply(GetParam().Flags, compare);
    // The shared "first" line puts the compared line at index 1, which every record's Line must
    // equal.
    compare.Compare({"first", GetParam().Left}, {"first", GetParam().Right});
    std::vector<std::vector<int>> records;
    for (const TWordDiff& diff : compare.WordDiffList()) {
        EXPECT_EQ(diff.Line, 1);
        // Left range 0 marks an added run (kind 1) and right range 0 a deleted one (kind 3).
        // Positions count from 1: in "select a, b, c" the blank after "select" is position 7, and
        // the run " a, b, c" spans 8 characters.
        records.push_back({diff.DiffType, diff.StartPosL, diff.RangeL, diff.StartPosR, diff.RangeR});
    }
    EXPECT_EQ(records, GetParam().Records);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextCompareWordsTest,
    ::testing::Values(
        // A changed word after the first takes the blank before it along.
        TWordCase{"OneWordChanged", "select a", "select b", {}, {{2, 7, 2, 7, 2}}},
        TWordCase{"UpperCaseIgnored", "SELECT a", "select b", {}, {{2, 7, 2, 7, 2}}},
        TWordCase{"NonAsciiLetters", "select äx", "select öx", {}, {{2, 7, 3, 7, 3}}},
        // One record for the run, the same span on both sides.
        TWordCase{"RunOfChangedWords", "select a, b, c from t", "select x, y, z from t", {},
                  {{2, 7, 8, 7, 8}}},
        TWordCase{"WordAdded", "a c", "a b c", {}, {{1, 0, 0, 2, 2}}},
        TWordCase{"WordDeleted", "a b c", "a c", {}, {{3, 2, 2, 0, 0}}},
        TWordCase{"BracketEndsAWord", "f(a)", "f(b)", {}, {{2, 3, 2, 3, 2}}}));

TEST(TextCompareTest, ModifiedRowsOfTheOnlyDiffsModeKeepTheirRecords)
{
    TTextCompare compare;
    compare.OnlyDiffs = true;
    compare.Compare({"a", "b", "select a"}, {"a", "b", "select b"});
    ASSERT_EQ(compare.RowCount(), 1);
    EXPECT_EQ(compare.Rows()[0].Number, 2);
    ASSERT_EQ(compare.WordDiffList().size(), 1u);
    EXPECT_EQ(compare.WordDiffList()[0].Line, 0);
    EXPECT_EQ(compare.DiffCount(), 1);
}

// A constant hash makes every line collide, yet the rows still follow the actual texts, so equal
// hashes alone never make lines equal.
TEST(TextCompareTest, LinesSharingAHashStayDifferent)
{
    TTextCompare compare;
    compare.HashText = [](const QString&) { return 42u; };
    compare.Compare({"same", "select a", "end"}, {"same", "select b", "end"});
    EXPECT_EQ(DescribeRows(compare),
              (std::vector<std::string>{"0:same|same", "2:select a|select b", "0:end|end"}));
    EXPECT_EQ(compare.DiffCount(), 1);
    EXPECT_EQ(compare.WordDiffList().size(), 1u);
}

// A long text (past the line count that brings in the second thread) and
// its copy with every 50th line changed and every 70th one dropped.
void LongTexts(int Lines, const QString& Word, QStringList& Left, QStringList& Right)
{
    // The line number at the end makes every line unique, while i % 31 varies the word.
    for (int i = 0; i < Lines; ++i) {
        const QString line = QStringLiteral("SELECT %1%2 FROM t%3;").arg(Word).arg(i % 31).arg(i);
        Left.append(line);
        if (i % 70 == 3)
            continue;
        // The copy keeps replace from altering the line already appended to Left.
        Right.append(i % 50 == 7 ? QString(line).replace(QStringLiteral("FROM"), QStringLiteral("FROM dbo.")) : line);
    }
}

// Giving back the room keeps the result, and the next comparisons, of a
// larger and of a smaller text, align as a fresh object aligns them.
TEST(TextCompareTest, AComparisonAfterTheRoomWasGivenBackIsAFreshOnesEqual)
{
    QStringList left;
    QStringList right;
    LongTexts(6000, QStringLiteral("a"), left, right);
    TTextCompare compare;
    compare.Compare(left, right);
    const std::vector<std::string> rows = DescribeRows(compare);
    const size_t words = compare.WordDiffList().size();
    // After ReleaseRoom the rows and word records of the last comparison must still read the same.
    compare.ReleaseRoom();
    EXPECT_EQ(DescribeRows(compare), rows);
    EXPECT_EQ(compare.WordDiffList().size(), words);
    // The larger text and then the smaller one make the object work again after giving its room
    // back, and each result is checked against a new object's.
    for (const int lines : {9000, 300}) {
        QStringList nextLeft;
        QStringList nextRight;
        LongTexts(lines, QStringLiteral("b"), nextLeft, nextRight);
        compare.Compare(nextLeft, nextRight);
        TTextCompare fresh;
        fresh.Compare(nextLeft, nextRight);
        EXPECT_EQ(DescribeRows(compare), DescribeRows(fresh)) << lines;
        EXPECT_EQ(compare.WordDiffList().size(), fresh.WordDiffList().size()) << lines;
        EXPECT_EQ(compare.DiffCount(), fresh.DiffCount()) << lines;
        compare.ReleaseRoom();
    }
}

// CRC-32 bit by bit (reflected 0xEDB88320), started at 0xFFFFFFFF and not
// inverted, over the UTF-16LE bytes of an ASCII text.
quint32 BitwiseCrcOfUtf16(const char* Text)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char* c = Text; *c; ++c) {
        // Each ASCII character is fed as its byte followed by a zero byte, which is its UTF-16LE
        // encoding.
        for (const unsigned char byte : {static_cast<unsigned char>(*c), static_cast<unsigned char>(0)}) {
            crc ^= byte;
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc & 1u) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
        }
    }
    return crc;
}

TEST(TextCompareTest, HashesALineAsCrc32OfItsUtf16Bytes)
{
    TTextCompare compare;
    std::vector<int> hashes;
    // A text with no line break yields exactly one hash.
    compare.ParseToHash(QStringLiteral("123456789"), hashes);
    ASSERT_EQ(hashes.size(), 1u);
    // Hashes are stored as int, so the value is cast back to quint32 before being compared with
    // the CRC.
    EXPECT_EQ(static_cast<quint32>(hashes[0]), BitwiseCrcOfUtf16("123456789"));
}

struct TCrlfCase {
    const char* Title;
    QString Left;
    QString Right;
    bool Differs;
    // One mark per line, 0 where the breaks agree.
    std::vector<int> Marks;
};

void PrintTo(const TCrlfCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class TextCompareCrlfTest : public ::testing::TestWithParam<TCrlfCase> {};

TEST_P(TextCompareCrlfTest, TellsLineBreakOnlyDifferences)
{
    TTextCompare compare;
    compare.Compare(GetParam().Left.split(QRegularExpression(QStringLiteral("\r?\n"))),
                    GetParam().Right.split(QRegularExpression(QStringLiteral("\r?\n"))));
    ASSERT_EQ(compare.DiffCount(), 0);
    EXPECT_EQ(compare.FindCRLFDiff(GetParam().Left, GetParam().Right), GetParam().Differs);
    if (GetParam().Differs)
        EXPECT_EQ(compare.HiddenDiff(), GetParam().Marks);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextCompareCrlfTest,
    ::testing::Values(TCrlfCase{"RightLacksCarriageReturn", "a\r\nb\r\nc", "a\r\nb\nc", true, {0, 2, 0}},
                      TCrlfCase{"LeftLacksCarriageReturn", "a\nb\nc", "a\r\nb\nc", true, {1, 0, 0}},
                      TCrlfCase{"SameBreaks", "a\r\nb", "a\r\nB", false, {}}));

// When the lines differ visibly, FindCRLFDiff returns false and leaves HiddenDiff as the previous
// call set it.
TEST(TextCompareTest, LineBreakCheckAfterDifferencesLeavesTheMarks)
{
    TTextCompare compare;
    compare.Compare({"a", "b"}, {"a", "b"});
    ASSERT_TRUE(compare.FindCRLFDiff("a\r\nb", "a\nb"));
    const std::vector<int> marks = compare.HiddenDiff();
    compare.Compare({"a", "b"}, {"a", "c"});
    EXPECT_FALSE(compare.FindCRLFDiff("a\r\nb", "a\nc"));
    EXPECT_EQ(compare.HiddenDiff(), marks);
}

// Blanks the comparison ignores must not be reported as a line-break difference.
TEST(TextCompareTest, BlanksIgnoredByTheComparisonAreNoLineBreakDifference)
{
    TTextCompare compare;
    compare.IgnoreSpaces = true;
    compare.Compare({"a = b"}, {"a=b"});
    ASSERT_EQ(compare.DiffCount(), 0);
    EXPECT_FALSE(compare.FindCRLFDiff("a = b", "a=b"));
}

// Forward and Backward give the row a search starting at Start should return, or -1 when it finds
// none.
struct TNavigationCase {
    const char* Title;
    int Start;
    int Forward;
    int Backward;
};

void PrintTo(const TNavigationCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class TextCompareNavigationTest : public ::testing::TestWithParam<TNavigationCase> {};

// Rows: 0 equal, 1 modified, 2 equal, 3 added, 4 equal, 5 deleted.
TEST_P(TextCompareNavigationTest, FindsTheNearestDifferingRow)
{
    TTextCompare compare;
    compare.Compare({"a", "select a", "c", "d", "gone"}, {"a", "select b", "c", "new", "d"});
    ASSERT_EQ(DescribeRows(compare),
              (std::vector<std::string>{"0:a|a", "2:select a|select b", "0:c|c", "1:|new", "0:d|d",
                                        "3:gone|"}));
    // Both searches include Start itself, so from a differing row each returns that row. From 6,
    // past the last row, the forward search gives -1 and the backward one gives row 5.
    EXPECT_EQ(compare.FindDiffForward(GetParam().Start), GetParam().Forward);
    EXPECT_EQ(compare.FindDiffBackward(GetParam().Start), GetParam().Backward);
}

INSTANTIATE_TEST_SUITE_P(Cases, TextCompareNavigationTest,
                         ::testing::Values(TNavigationCase{"FromTheTop", 0, 1, -1},
                                           TNavigationCase{"OnADifference", 3, 3, 3},
                                           TNavigationCase{"BetweenDifferences", 2, 3, 1},
                                           TNavigationCase{"TheLastRow", 5, 5, 5},
                                           TNavigationCase{"BeyondTheRows", 6, -1, 5}));

} // namespace

} // namespace text_compare_test

/*
 * Tests TDiff on character, integer and line sequences. A table of edge cases checks the records
 * and counts through both the QChar and the int form of Execute. Separate tests cover case folding
 * in line mode, the line hash, row alignment with tags, reuse of one object, and the bookkeeping
 * of a long sequence with scattered changes.
 */
#include "compare/diff.h"

#include <gtest/gtest.h>

#include <string>

namespace diff_test {

namespace {

// A record as "kind:first:second" with the elements as characters ("-"
// where a side has none), e.g. "=:a:a", "+:-:c", "-:c:-", "~:b:e".
std::string Describe(const TCompareRec& Record)
{
    // Indexed by Kind, so the order must follow the kind values: none, add, delete, then modify.
    const char kinds[] = {'=', '+', '-', '~'};
    std::string text(1, kinds[Record.Kind]);
    text += ':';
    // An add has no first element and a delete has no second; narrowing to char reads cleanly
    // because every case string is Latin-1.
    text += Record.Kind == ckAdd ? '-' : static_cast<char>(Record.chr1().unicode());
    text += ':';
    text += Record.Kind == ckDelete ? '-' : static_cast<char>(Record.chr2().unicode());
    return text;
}

struct TDiffCase {
    const char* Title;
    const char* First;
    const char* Second;
    std::vector<std::string> Records;
    // Braced in the order matches, adds, deletes, modifies, as the expected rows below use it.
    TDiffStats Stats;
};

// GoogleTest prints a parameter through PrintTo, so a failing case is shown by its title rather
// than as raw bytes.
void PrintTo(const TDiffCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class DiffTest : public ::testing::TestWithParam<TDiffCase> {};

TEST_P(DiffTest, GivesTheRecordsAndStatistics)
{
    const TDiffCase& c = GetParam();
    const QString first = QString::fromLatin1(c.First);
    const QString second = QString::fromLatin1(c.Second);
    TDiff diff;
    // Lengths are passed apart from the buffers, so the empty cases pass a length of zero.
    ASSERT_TRUE(diff.Execute(first.constData(), second.constData(), static_cast<int>(first.size()),
                             static_cast<int>(second.size())));
    std::vector<std::string> records;
    for (int i = 0; i < diff.Count(); ++i) {
        records.push_back(Describe(diff.ChangeAt(i)));
    }
    EXPECT_EQ(records, c.Records);
    EXPECT_EQ(diff.DiffStats().matches, c.Stats.matches);
    EXPECT_EQ(diff.DiffStats().adds, c.Stats.adds);
    EXPECT_EQ(diff.DiffStats().deletes, c.Stats.deletes);
    EXPECT_EQ(diff.DiffStats().modifies, c.Stats.modifies);

    // The same through the integer form.
    std::vector<int> ints1;
    std::vector<int> ints2;
    for (const QChar c : first) {
        ints1.push_back(c.unicode());
    }
    for (const QChar c : second) {
        ints2.push_back(c.unicode());
    }
    // A fresh TDiff on the code unit values must give exactly the character records; its stats are
    // not checked again.
    TDiff integers;
    ASSERT_TRUE(integers.Execute(ints1.data(), ints2.data(), static_cast<int>(ints1.size()),
                                 static_cast<int>(ints2.size())));
    std::vector<std::string> integerRecords;
    for (int i = 0; i < integers.Count(); ++i) {
        integerRecords.push_back(Describe(integers.ChangeAt(i)));
    }
    EXPECT_EQ(integerRecords, c.Records);
}

// Worked case 'two swapped': ab against ba gives an add of b, a match of a and a delete of b, so
// the stats hold one match, one add and one delete; the swap is not read as two modifies. In
// 'first and last swapped', b and e face each other between matched neighbours and come out as
// modifies.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, DiffTest,
    ::testing::Values(
        TDiffCase{"equal", "abc", "abc", {"=:a:a", "=:b:b", "=:c:c"}, {3, 0, 0, 0}},
        TDiffCase{"empty first", "", "ab", {"+:-:a", "+:-:b"}, {0, 2, 0, 0}},
        TDiffCase{"empty second", "ab", "", {"-:a:-", "-:b:-"}, {0, 0, 2, 0}},
        TDiffCase{"both empty", "", "", {}, {0, 0, 0, 0}},
        TDiffCase{"one changed", "abc", "axc", {"=:a:a", "~:b:x", "=:c:c"}, {2, 0, 0, 1}},
        TDiffCase{"one changed and one added", "abc", "axyc", {"=:a:a", "~:b:x", "+:-:y", "=:c:c"}, {2, 1, 0, 1}},
        TDiffCase{"two swapped at the end", "abc", "acb", {"=:a:a", "+:-:c", "=:b:b", "-:c:-"}, {2, 1, 1, 0}},
        TDiffCase{"two swapped", "ab", "ba", {"+:-:b", "=:a:a", "-:b:-"}, {1, 1, 1, 0}},
        TDiffCase{"first and last swapped",
                  "abcde",
                  "aecdb",
                  {"=:a:a", "~:b:e", "=:c:c", "=:d:d", "~:e:b"},
                  {3, 0, 0, 2}}));

TEST(DiffLinesTest, MatchesLinesDifferingOnlyInCaseWhenAsked)
{
    // With ignore-case true, Alpha/alpha and Beta/BETA match and Gamma/Delta is a modify, giving 2
    // and 1; with it false all three rows are modifies.
    const QStringList first{"Alpha", "Beta", "Gamma"};
    const QStringList second{"alpha", "BETA", "Delta"};
    TDiff diff;
    ASSERT_TRUE(diff.ExecuteLines(first, second, true));
    EXPECT_EQ(diff.DiffStats().matches, 2);
    EXPECT_EQ(diff.DiffStats().modifies, 1);
    ASSERT_TRUE(diff.ExecuteLines(first, second, false));
    EXPECT_EQ(diff.DiffStats().matches, 0);
    EXPECT_EQ(diff.DiffStats().modifies, 3);
}

TEST(DiffLinesTest, HashesAnEmptyLineToItsStartValue)
{
    // An empty line hashes to the seed 0xFFFFFFFF, unchanged.
    EXPECT_EQ(TDiff::HashLine(QString()), 0xFFFFFFFFu);
    // A null buffer leaves the seed as it is, even with a length of 4.
    EXPECT_EQ(TDiff::LineHash(0x12345678u, nullptr, 4), 0x12345678u);
    // The published check value of CRC-32 is that of the inverted form.
    const QByteArray check("123456789");
    // LineHash returns the register without a final inversion, so the test complements it before
    // comparing.
    EXPECT_EQ(~TDiff::LineHash(0xFFFFFFFFu, check.constData(), static_cast<int>(check.size())), 0xCBF43926u);
}

TEST(DiffLinesTest, HashesEachCodeUnitLowByteFirst)
{
    // Each UTF-16 code unit is fed as two bytes, low byte first: 'A' (0x0041) gives 'A', 0 and
    // U+20AC gives 0xAC, 0x20.
    const char bytes[] = {'A', 0, static_cast<char>(0xAC), 0x20};
    EXPECT_EQ(TDiff::HashLine(QStringLiteral("A\u20AC")), TDiff::LineHash(0xFFFFFFFFu, bytes, 4));
}

TEST(DiffLinesTest, CountsDifferentLinesOfEqualHashAsEqual)
{
    // Two different lines whose hashes collide: the difference works on
    // hashes alone, so it pairs them as equal.
    const QString first = QStringLiteral("e3asd7ozP");
    const QString second = QStringLiteral("zkGkLo");
    ASSERT_NE(first, second);
    // The collision is asserted first; should HashLine change, the strings may stop colliding and
    // the test stops here rather than failing on the pairing.
    ASSERT_EQ(TDiff::HashLine(first), TDiff::HashLine(second));
    TDiff diff;
    ASSERT_TRUE(diff.ExecuteLines({first}, {second}, false));
    ASSERT_EQ(diff.Count(), 1);
    EXPECT_EQ(diff.ChangeAt(0).Kind, ckNone);
}

TEST(DiffLinesTest, AlignsBothSidesRowByRowWithTags)
{
    TDiff diff;
    ASSERT_TRUE(diff.ExecuteLines({"a", "b", "c", "d"}, {"a", "x", "c", "e", "f"}, false));
    QStringList out1;
    QStringList out2;
    std::vector<quint32> tags;
    diff.GetAlignedLines(out1, out2, tags);
    // Rows pair b with x and d with e as modifies; f has no partner, so the first side is padded
    // with an empty string and the row is tagged as an add.
    EXPECT_EQ(out1, (QStringList{"a", "b", "c", "d", ""}));
    EXPECT_EQ(out2, (QStringList{"a", "x", "c", "e", "f"}));
    EXPECT_EQ(tags, (std::vector<quint32>{TDiff::TagNone, TDiff::TagModify, TDiff::TagNone, TDiff::TagModify,
                                          TDiff::TagAdd}));

    // Reusing diff: a is deleted, so the second side gets an empty row opposite it.
    ASSERT_TRUE(diff.ExecuteLines({"a", "b"}, {"b"}, false));
    diff.GetAlignedLines(out1, out2, tags);
    EXPECT_EQ(out1, (QStringList{"a", "b"}));
    EXPECT_EQ(out2, (QStringList{"", "b"}));
    EXPECT_EQ(tags, (std::vector<quint32>{TDiff::TagDelete, TDiff::TagNone}));
}

TEST(DiffTest, ASecondRunForgetsTheFirst)
{
    TDiff diff;
    const QString a = QStringLiteral("abcdef");
    const QString b = QStringLiteral("xyz");
    ASSERT_TRUE(diff.Execute(a.constData(), b.constData(), 6, 3));
    ASSERT_TRUE(diff.Execute(b.constData(), b.constData(), 3, 3));
    // Only the second input shows: three matched records, and none left over from the six-by-three
    // run.
    EXPECT_EQ(diff.Count(), 3);
    EXPECT_EQ(diff.DiffStats().matches, 3);
    EXPECT_EQ(diff.DiffStats().modifies + diff.DiffStats().adds + diff.DiffStats().deletes, 0);
}

TEST(DiffTest, LongSequencesWithScatteredChangesStayConsistent)
{
    std::vector<int> first;
    std::vector<int> second;
    // Over 0 to 1999, multiples of 97 are left out of second (deletes), multiples of 131 are
    // negated (changes), and after each multiple of 211 the value 100000+i is inserted (adds); 0
    // is both left out and followed by 100000.
    for (int i = 0; i < 2000; ++i) {
        first.push_back(i);
        if (i % 97 != 0) {
            second.push_back(i % 131 == 0 ? -i : i);
        }
        if (i % 211 == 0) {
            second.push_back(100000 + i);
        }
    }
    TDiff diff;
    ASSERT_TRUE(diff.Execute(first.data(), second.data(), static_cast<int>(first.size()),
                             static_cast<int>(second.size())));
    const TDiffStats& stats = diff.DiffStats();
    // Each element of the first side must be counted once as a match, delete or modify, and each
    // element of the second once as a match, add or modify.
    EXPECT_EQ(stats.matches + stats.deletes + stats.modifies, static_cast<int>(first.size()));
    EXPECT_EQ(stats.matches + stats.adds + stats.modifies, static_cast<int>(second.size()));
    int last1 = -1;
    int last2 = -1;
    for (int i = 0; i < diff.Count(); ++i) {
        const TCompareRec record = diff.ChangeAt(i);
        // Records must walk each side in order with no gaps: every record that has a first element
        // takes the next first index, and likewise for the second.
        if (record.Kind != ckAdd) {
            EXPECT_EQ(record.oldIndex1, last1 + 1);
            last1 = record.oldIndex1;
        }
        if (record.Kind != ckDelete) {
            EXPECT_EQ(record.oldIndex2, last2 + 1);
            last2 = record.oldIndex2;
        }
        if (record.Kind == ckNone) {
            // A match must hold equal values on both sides.
            EXPECT_EQ(record.int1, record.int2);
        }
    }
}

} // namespace

}  // namespace diff_test

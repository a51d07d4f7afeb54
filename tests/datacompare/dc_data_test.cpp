/*
 * Tests TDC_Data, the reader of a compared table's row file and of its index of entries. A fixture
 * writes test rows with WriteTestTable and opens them writable. Tests then walk entries by kind
 * along the index's chains, apply hand selections and selection rules, build side-by-side rows,
 * and run a text filter. Further tests check that truncated files and broken links raise
 * ESqlqrxError. Requests are numbered from 0, and where a walk goes depends on the order of
 * GetIndex calls and on WriteSelectChange calls made between them.
 */
#include "datacompare/dc_data.h"

#include "core/sqlqrx_error.h"
#include "datacompare/dc_test_support.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace dc_data_test {

using namespace DataCompareIndex;

namespace {

// Entries by status:  0 identical, 1 Miss, 2-3 Diff, 4 Add, 5 identical,
// 6 Miss, 7-8 Diff, 9 Add, 10 Miss.
std::vector<TTestRow> MixedRows()
{
    // Status per entry: 1 only in source, 2 only in target, 3 and 4 the source and target halves
    // of a difference, 0 identical; row i keys on i and holds the text row<i>.
    const int statuses[] = {0, 1, 3, 4, 2, 0, 1, 3, 4, 2, 1};
    std::vector<TTestRow> rows;
    for (int i = 0; i < 11; ++i) {
        rows.push_back({statuses[i], {Int32Cell(i), TextCell("row" + QByteArray::number(i))}});
    }
    return rows;
}

class TDC_DataTest : public ::testing::Test {
protected:
    void Open(const std::vector<TTestRow>& Rows, bool Complete = true)
    {
        FFile = WriteTestTable(FDir.path(), Rows, Complete);
        // Opened writable, unlike in the export tests, so that WriteSelectChange can store
        // selections.
        ASSERT_TRUE(FData.Open(FFile, false));
    }

    // The entries successive requests find, until the end.
    std::vector<qint64> Walk(int Steps = 20)
    {
        std::vector<qint64> found;
        TIndexData entry;
        for (int i = 0; i < Steps; ++i) {
            // Stops at a failed request or once IsEOF reports that the walk has ended; the Steps
            // cap ends the loop even if a walk never reaches its end.
            if (!FData.GetIndex(i, &entry, false, false) || FData.IsEOF()) {
                break;
            }
            found.push_back(entry.ID);
        }
        return found;
    }

    QTemporaryDir FDir;
    QString FFile;
    TDC_Data FData;
};

struct RestrictionCase {
    const char* Label;
    int RestrictValue;
    bool IgnoreTargetDiff;
    std::vector<qint64> Entries;
};

void PrintTo(const RestrictionCase& Case, std::ostream* Out)
{
    *Out << Case.Label;
}

class RestrictionTest : public TDC_DataTest, public ::testing::WithParamInterface<RestrictionCase> {};

TEST_P(RestrictionTest, WalksTheKindOneEntryPerRequest)
{
    Open(MixedRows());
    // RestrictValue picks the kind: 1, 2 and 3 each follow one status, and 9 takes every status
    // but identical; IgnoreTargetDiff leaves out the status-4 target halves, so kind 3 gives only
    // 2 and 7.
    FData.RestrictToType = true;
    FData.RestrictValue = GetParam().RestrictValue;
    FData.IgnoreTargetDiff = GetParam().IgnoreTargetDiff;

    EXPECT_EQ(Walk(), GetParam().Entries);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RestrictionTest,
    ::testing::Values(RestrictionCase{"InSource", 1, false, {1, 6, 10}},
                      RestrictionCase{"InTarget", 2, false, {4, 9}},
                      RestrictionCase{"DifferentBothHalves", 3, false, {2, 3, 7, 8}},
                      RestrictionCase{"DifferentSourceHalves", 3, true, {2, 7}},
                      RestrictionCase{"AllButIdentical", 9, false, {1, 2, 3, 4, 6, 7, 8, 9, 10}}),
    [](const ::testing::TestParamInfo<RestrictionCase>& Info) { return std::string(Info.param.Label); });

TEST_F(TDC_DataTest, WalksBackwardAndStopsAtTheStartOfTheChain)
{
    Open(MixedRows());
    FData.RestrictToType = true;
    FData.RestrictValue = 1;
    TIndexData entry;
    // Requests 0 and 1 move forward along the status-1 chain 1, 6, 10 and land on 6.
    ASSERT_TRUE(FData.GetIndex(0, &entry, false, false));
    ASSERT_TRUE(FData.GetIndex(1, &entry, false, false));
    ASSERT_EQ(entry.ID, 6u);
    // A selection change further down leaves the walk behind it: the next
    // requests go back along the chain.
    ASSERT_TRUE(FData.WriteSelectChange(9, true, 0, true));

    // Request 2 now moves one link back, from 6 to 1.
    ASSERT_TRUE(FData.GetIndex(2, &entry, false, false));
    EXPECT_FALSE(FData.IsEOF());
    EXPECT_EQ(entry.ID, 1u);
    // The link back from the chain's first entry is 0, and entry 0 is
    // identical: the walk ends instead of landing on it.
    ASSERT_TRUE(FData.GetIndex(3, &entry, false, false));
    EXPECT_TRUE(FData.IsEOF());
}

TEST_F(TDC_DataTest, WalksBackToEntryZeroWhenTheChainStartsThere)
{
    // Here the status-1 chain is 0, 2, so entry 0 is itself of the kind.
    Open({{1, {Int32Cell(0)}}, {0, {Int32Cell(1)}}, {1, {Int32Cell(2)}}, {0, {Int32Cell(3)}}});
    FData.RestrictToType = true;
    FData.RestrictValue = 1;
    TIndexData entry;
    ASSERT_TRUE(FData.GetIndex(0, &entry, false, false));
    ASSERT_TRUE(FData.GetIndex(1, &entry, false, false));
    ASSERT_EQ(entry.ID, 2u);
    // A change past entry 2 turns the next request back along the chain.
    ASSERT_TRUE(FData.WriteSelectChange(3, true, 0, true));

    ASSERT_TRUE(FData.GetIndex(2, &entry, false, false));
    EXPECT_FALSE(FData.IsEOF());
    // Entry 0 belongs to the chain, so a back link of 0 lands on it instead of ending the walk.
    EXPECT_EQ(entry.ID, 0u);
}

struct SelectionCase {
    const char* Label;
    bool IncludeNotSelected;
    bool DefaultSelect;
    std::vector<qint64> Entries;
};

void PrintTo(const SelectionCase& Case, std::ostream* Out)
{
    *Out << Case.Label;
}

class SelectionRuleTest : public TDC_DataTest, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(SelectionRuleTest, ReturnsTheRowsTheRulesAccept)
{
    // Statuses 0, 1, 2, 1: one entry of each kind plus a second status-1 entry.
    Open({{0, {Int32Cell(0)}}, {1, {Int32Cell(1)}}, {2, {Int32Cell(2)}}, {1, {Int32Cell(3)}}});
    // Entry 1 picked by hand, entry 3 dropped by hand, the rest untouched.
    ASSERT_TRUE(FData.WriteSelectChange(1, true, 0, true));
    ASSERT_TRUE(FData.WriteSelectChange(3, false, 0, true));
    // IncludeNotSelected accepts every row. Without it only selected rows pass, and DefaultSelect
    // decides for rows with no hand choice, so untouched rows 0 and 2 pass while row 3 stays
    // dropped.
    FData.IncludeNotSelected = GetParam().IncludeNotSelected;
    FData.DefaultSelect = GetParam().DefaultSelect;

    std::vector<qint64> found;
    qint64 row = 0;
    // GetRowByNumberFiltered moves row onto the next accepted row: in OnlyPickedByHand row 0 is
    // rejected, yet the loop records 1. The TotalRows bound stops the loop after the last row.
    while (row < FData.TotalRows() && FData.GetRowByNumberFiltered(row, 0)) {
        found.push_back(row++);
    }
    EXPECT_EQ(found, GetParam().Entries);
    // The test expects Test() to return 2 under every rule.
    EXPECT_EQ(FData.Test(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, SelectionRuleTest,
    ::testing::Values(SelectionCase{"EveryRow", true, false, {0, 1, 2, 3}},
                      SelectionCase{"OnlyPickedByHand", false, false, {1}},
                      SelectionCase{"AllButDroppedByHand", false, true, {0, 1, 2}}),
    [](const ::testing::TestParamInfo<SelectionCase>& Info) { return std::string(Info.param.Label); });

TEST_F(TDC_DataTest, AnIncompleteTableHasNoRows)
{
    // An incomplete table still opens, but it offers no rows and its index status is set to 255.
    Open(MixedRows(), false);

    EXPECT_EQ(FData.TotalRows(), 0);
    EXPECT_FALSE(FData.GetRowByNumber(0));
    EXPECT_EQ(FData.IDx.Status, static_cast<qint8>(255));
}

TEST_F(TDC_DataTest, ARowPastTheEndIsMarked)
{
    Open(MixedRows());

    ASSERT_TRUE(FData.GetRowByNumber(10));
    // The last row, entry 10, reads into DRecord as the key 10 and the text row10.
    EXPECT_EQ(FData.DRecord, (TDCRecord{{"10", 0}, {"row10", 0}}));
    EXPECT_FALSE(FData.GetRowByNumber(11));
    // A row past the end fails and leaves status 255 in IDx.
    EXPECT_EQ(FData.IDx.Status, static_cast<qint8>(255));
}

TEST_F(TDC_DataTest, WritesASelectionChangeOfTheKindOnly)
{
    Open(MixedRows());

    // Entry 4 has status 2, so a change of kind 1 is refused; entry 3, a target half, is accepted
    // under kind 3, and LastIndexStatus reports its status 4.
    EXPECT_FALSE(FData.WriteSelectChange(4, true, 1, true));
    EXPECT_TRUE(FData.WriteSelectChange(3, true, 3, true));
    EXPECT_EQ(FData.LastIndexStatus(), 4);
    TIndexData entry;
    // Read back, the entry is selected and has ManualSelect 2.
    ASSERT_TRUE(FData.GetIndex(3, &entry, true, false));
    EXPECT_TRUE(entry.Selected);
    EXPECT_EQ(entry.ManualSelect, 2);
}

TEST_F(TDC_DataTest, AReadOnlyOpenWritesNothing)
{
    FFile = WriteTestTable(FDir.path(), MixedRows());
    // Opened read-only, so the selection write below fails.
    ASSERT_TRUE(FData.Open(FFile, true));

    EXPECT_FALSE(FData.WriteSelectChange(1, false, 0, true));
}

TEST_F(TDC_DataTest, BuildsSideBySideRows)
{
    Open(MixedRows());
    TIndexData entry;
    TDCRecord row;

    // Entry 2 is a source half: its row pairs with entry 3 and puts each column's source value
    // beside its target value, 2 beside 3 and row2 beside row3.
    ASSERT_TRUE(FData.GetIndex(2, &entry, true, false));
    ASSERT_TRUE(FData.GetSideBySideRow(entry, row, 0));
    EXPECT_EQ(row, (TDCRecord{{"2", 0}, {"3", 0}, {"row2", 0}, {"row3", 0}}));

    ASSERT_TRUE(FData.GetIndex(1, &entry, true, false));
    ASSERT_TRUE(FData.GetSideBySideRow(entry, row, 1));
    // Entry 1 has no partner; with the last argument 1 the test expects its two values followed by
    // an empty field.
    EXPECT_EQ(row, (TDCRecord{{"1", 0}, {"row1", 0}, {"", 0}}));

    ASSERT_TRUE(FData.GetIndex(3, &entry, true, false));
    // A target half on its own builds no side-by-side row.
    EXPECT_FALSE(FData.GetSideBySideRow(entry, row, 0));
}

// With identical rows excluded, a search goes on from the entry found last;
// the target half of a difference is the very next entry all the same, and a
// walk goes on after it.
TEST_F(TDC_DataTest, FindsTheTargetHalfWhenIdenticalRowsAreExcluded)
{
    Open(MixedRows());
    FData.RestrictToType = true;
    FData.RestrictValue = 9;
    EXPECT_EQ(Walk(), (std::vector<qint64>{1, 2, 3, 4, 6, 7, 8, 9, 10}));
    TIndexData entry;
    ASSERT_TRUE(FData.GetEntry(7, entry));
    TDCRecord row;
    ASSERT_TRUE(FData.GetSideBySideRow(entry, row, 0));
    EXPECT_EQ(row, (TDCRecord{{"7", 0}, {"8", 0}, {"row7", 0}, {"row8", 0}}));
    // LastIndexRow shows the search went on to entry 8; GetEntry refuses numbers outside 0 to 10.
    EXPECT_EQ(FData.LastIndexRow(), 8);
    EXPECT_FALSE(FData.GetEntry(11, entry));
    EXPECT_FALSE(FData.GetEntry(-1, entry));
}

struct FilterCase {
    const char* Label;
    QString Pattern;
    bool CaseSensitive;
    bool Passes;
};

void PrintTo(const FilterCase& Case, std::ostream* Out)
{
    *Out << Case.Label;
}

class FilterTest : public TDC_DataTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(FilterTest, MatchesTheRowsCommaText)
{
    // One row whose comma text is 7,"Big Apple", so patterns are matched against the joined fields
    // with the text quoted.
    Open({{1, {Int32Cell(7), TextCell("Big Apple")}}});
    FData.FilterActive = true;
    FData.SetFilter(GetParam().Pattern);
    FData.SetCaseSensitiveFilter(GetParam().CaseSensitive);
    TIndexData entry;
    ASSERT_TRUE(FData.GetIndex(0, &entry, true, false));

    // The pattern is a regular expression, unanchored and case-insensitive unless set otherwise;
    // an invalid pattern such as (app passes no row.
    EXPECT_EQ(FData.IsFiltered(entry.Start, entry.BlockLength()), GetParam().Passes);
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, FilterTest,
    ::testing::Values(FilterCase{"Anywhere", QStringLiteral("app"), false, true},
                      FilterCase{"CaseSensitive", QStringLiteral("app"), true, false},
                      FilterCase{"QuotedCommaText", QStringLiteral("^7,\"Big Apple\"$"), false, true},
                      FilterCase{"InvalidPattern", QStringLiteral("(app"), false, false}),
    [](const ::testing::TestParamInfo<FilterCase>& Info) { return std::string(Info.param.Label); });

TEST_F(TDC_DataTest, AnIndexCountingMoreRowsThanItHoldsIsDamaged)
{
    FFile = WriteTestTable(FDir.path(), MixedRows());
    // The index file has the row file's name, with its four-character extension replaced by .zex.
    const QString index = FFile.left(FFile.size() - 4) + QStringLiteral(".zex");
    // Cutting 56 bytes leaves an index that counts more rows than it holds, so Open throws instead
    // of returning false.
    ASSERT_TRUE(QFile::resize(index, QFile(index).size() - 56));

    EXPECT_THROW(FData.Open(FFile, true), ESqlqrxError);
}

struct BrokenLinkCase {
    const char* Label;
    bool Backward;
    quint32 Link;
};

void PrintTo(const BrokenLinkCase& Case, std::ostream* Out)
{
    *Out << Case.Label;
}

class BrokenLinkTest : public TDC_DataTest, public ::testing::WithParamInterface<BrokenLinkCase> {};

// The "in source" chain of MixedRows is 1, 6, 10, none of them selected here,
// and entry 6's link is turned round. The walk took 1, 6, 1, 6 ..., and the
// search for a selected row of the kind never ended.
TEST_P(BrokenLinkTest, ALinkAgainstTheChainsOrderIsDamaged)
{
    FFile = WriteTestTable(FDir.path(), MixedRows());
    QFile index(FFile.left(FFile.size() - 4) + QStringLiteral(".zex"));
    ASSERT_TRUE(index.open(QIODevice::ReadWrite));
    // Each status-1 entry is rewritten unselected, so the search for a selected row finds none and
    // has to follow the whole chain.
    for (const qint64 number : {1, 6, 10}) {
        ASSERT_TRUE(index.seek(EntryOffset(number)));
        TIndexData entry = TIndexData::Parse(index.read(TIndexData::Size).constData());
        entry.Selected = false;
        if (number == 6) {
            (GetParam().Backward ? entry.Prev_Miss : entry.Next_Miss) = GetParam().Link;
        }
        char bytes[TIndexData::Size];
        entry.Serialise(bytes);
        // The read moved the file position, so a second seek is needed before the entry is written
        // back in place.
        ASSERT_TRUE(index.seek(EntryOffset(number)));
        ASSERT_EQ(index.write(bytes, sizeof bytes), TIndexData::Size);
    }
    index.close();
    ASSERT_TRUE(FData.Open(FFile, false));
    FData.RestrictToType = true;
    FData.RestrictValue = 1;

    if (GetParam().Backward) {
        // A selection change past entry 6 turns the walk back from there.
        TIndexData found;
        ASSERT_TRUE(FData.GetIndex(0, &found, false, false));
        ASSERT_TRUE(FData.GetIndex(1, &found, false, false));
        ASSERT_EQ(found.ID, 6u);
        ASSERT_TRUE(FData.WriteSelectChange(9, true, 0, true));
        // Following the broken back link must throw instead of looping.
        EXPECT_THROW(FData.GetIndex(2, &found, false, false), ESqlqrxError);
        return;
    }
    qint64 row = 0;
    // The forward search for a selected status-1 row meets entry 6's broken link and must throw
    // instead of looping.
    EXPECT_THROW(FData.GetRowByNumberFilteredSelected(row, 1), ESqlqrxError);
}

INSTANTIATE_TEST_SUITE_P(
    Links, BrokenLinkTest,
    ::testing::Values(BrokenLinkCase{"ForwardToAnEarlierEntry", false, 1},
                      BrokenLinkCase{"ForwardToItself", false, 6},
                      BrokenLinkCase{"BackwardToALaterEntry", true, 10}),
    [](const ::testing::TestParamInfo<BrokenLinkCase>& Info) { return std::string(Info.param.Label); });

TEST_F(TDC_DataTest, ARowFileCutShortIsDamaged)
{
    FFile = WriteTestTable(FDir.path(), MixedRows());
    // Three bytes are cut from the row file; Open still succeeds, and the damage shows only when
    // the last row, cut short, is read.
    ASSERT_TRUE(QFile::resize(FFile, QFile(FFile).size() - 3));
    ASSERT_TRUE(FData.Open(FFile, true));

    EXPECT_NO_THROW(FData.GetRowByNumber(0));
    EXPECT_THROW(FData.GetRowByNumber(10), ESqlqrxError);
}

TEST_F(TDC_DataTest, AMissingFileDoesNotOpen)
{
    EXPECT_FALSE(FData.Open(FDir.filePath(QStringLiteral("none.Tmp")), true));
    // Neither a missing file nor an empty name opens, and TotalRows stays 0.
    EXPECT_FALSE(FData.Open(QString(), true));
    EXPECT_EQ(FData.TotalRows(), 0);
}

} // namespace

}  // namespace dc_data_test

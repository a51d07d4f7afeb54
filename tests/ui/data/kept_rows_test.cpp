#include "ui/data/kept_rows.h"

#include "core/qstring_printer.h"

#include <gtest/gtest.h>

#include <vector>

namespace kept_rows_test {
namespace {

// Rows of every kind a select or a run gives: plain, wide, empty, a row
// too large to pack; Number makes each row's texts its own.
TRowData KeptRowsTestRow(int Number)
{
    TRowData Row;
    Row.RowNum = Number;
    switch (Number % 5) {
    case 0:
        Row.ColData = {TColData{QString::number(Number)}, TColData{QStringLiteral("name %1").arg(Number)},
            TColData{QStringLiteral("2024-01-01 10:00:%1").arg(Number % 60)}};
        break;
    case 1:
        Row.ColData = {TColData{QStringLiteral("\u6F22\u5B57 %1").arg(Number)}, TColData{QString()}};
        break;
    case 2:
        break;
    case 3:
        if (Number % 1000 == 3)
            Row.ColData = {TColData{QString(TKeptRowSlabs::LargestPacked, u'l') + QString::number(Number)}};
        else
            Row.ColData = {TColData{QStringLiteral("caf\u00E9 %1").arg(Number)}};
        break;
    default:
        Row.ColData = {TColData{QString(400 + Number % 600, u'p') + QString::number(Number)}};
        break;
    }
    return Row;
}

void KeptRowsTestExpectRows(const TKeptRows& Rows, int Count, int Offset)
{
    ASSERT_EQ(Rows.size(), size_t(Count));
    for (int Index = 0; Index < Count; ++Index) {
        const TRowData Expected = KeptRowsTestRow(Index + Offset);
        const TRowData& Kept = Rows.at(size_t(Index));
        ASSERT_EQ(Kept.RowNum, Index + Offset);
        ASSERT_EQ(Kept.ColData.size(), Expected.ColData.size()) << "row " << Index;
        for (size_t Cell = 0; Cell < Expected.ColData.size(); ++Cell)
            ASSERT_EQ(Kept.ColData[Cell].Text, Expected.ColData[Cell].Text) << "row " << Index << " cell " << Cell;
    }
}

// Enough rows for more than a full slab, in two keepers filled by turns,
// one taking the rows, the other copies of rows their maker then changes,
// so that rows of one never land on the other's and a copy never reads its
// source; emptied and filled again, the slabs come back from those given
// up, and the rows read as they should.
TEST(KeptRows, RowsKeepTheirTextsAcrossSlabsKeepersAndRefills)
{
    constexpr int Count = 10000;
    TKeptRows First;
    TKeptRows Second;
    std::vector<const TRowData*> Addresses;
    for (int Index = 0; Index < Count; ++Index) {
        TRowData Row = KeptRowsTestRow(Index);
        Addresses.push_back(&First.push_back(std::move(Row)));
        TRowData Source = KeptRowsTestRow(Index + 7);
        Second.KeepCopy(Source);
        Source.ColData = {TColData{QStringLiteral("changed by its maker")}};
    }
    EXPECT_GT(First.SlabBytes(), TKeptRowSlabs::FullSlabBytes);
    KeptRowsTestExpectRows(First, Count, 0);
    KeptRowsTestExpectRows(Second, Count, 7);
    for (int Index = 0; Index < Count; ++Index)
        ASSERT_EQ(&First.at(size_t(Index)), Addresses[size_t(Index)]);
    First.clear();
    EXPECT_TRUE(First.empty());
    EXPECT_EQ(First.SlabBytes(), 0u);
    for (int Index = 0; Index < Count; ++Index)
        First.push_back(KeptRowsTestRow(Index + 3));
    KeptRowsTestExpectRows(First, Count, 3);
    KeptRowsTestExpectRows(Second, Count, 7);
    EXPECT_THROW((void)First.at(Count), std::out_of_range);
}

// A few rows take a small slab, not a full one.
TEST(KeptRows, AFewRowsTakeLittleRoom)
{
    TKeptRows Rows;
    for (int Index = 0; Index < 3; ++Index)
        Rows.push_back(KeptRowsTestRow(Index));
    EXPECT_EQ(Rows.SlabBytes(), TKeptRowSlabs::FirstSlabBytes);
    KeptRowsTestExpectRows(Rows, 3, 0);
}

// A walk from any row on meets every later row once, in order, at the
// chunks' edges too (16, 32, ... rows, then 4096 a chunk), and after the
// keeper was emptied and filled again.
TEST(KeptRows, WalksFromAnyRowOnInOrder)
{
    constexpr int Count = 13000;
    TKeptRows Rows;
    for (int Fill = 0; Fill < 2; ++Fill) {
        Rows.clear();
        for (int Index = 0; Index < Count; ++Index) {
            TRowData Row;
            Row.RowNum = Index;
            Rows.push_back(std::move(Row));
        }
        for (const int First : {0, 1, 15, 16, 47, 48, 8175, 8176, 12271, 12272, Count - 1, Count}) {
            std::vector<int> Met;
            Rows.ForEachFrom(size_t(First), [&Met](const TRowData& Row, size_t Index) {
                EXPECT_EQ(Row.RowNum, int(Index));
                Met.push_back(Row.RowNum);
            });
            ASSERT_EQ(Met.size(), size_t(Count - First)) << "from " << First;
            for (size_t Index = 0; Index < Met.size(); ++Index)
                ASSERT_EQ(Met[Index], First + int(Index)) << "from " << First;
        }
    }
}

} // namespace
} // namespace kept_rows_test

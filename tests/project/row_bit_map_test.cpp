/*
 * Checks how BitByteIndex and BitMask place a row number in a bitmap. The byte index is 1-based,
 * row / 8 + 1, and the mask is 1 << (row % 8). For row 13 that gives byte 2 and mask 32. For row
 * 5,000,000,003 it gives byte 625,000,001 and mask 8, which needs qint64.
 */
#include "project/row_bit_map.h"

#include <gtest/gtest.h>

#include <ostream>

namespace row_bit_map_test {

struct BitCase {
    qint64 N;
    qint64 ByteIndex;
    int Mask;
};

// Lets gtest print a case as its row number in failure messages.
void PrintTo(const BitCase& Case, std::ostream* os)
{
    *os << "row " << Case.N;
}

class RowBitMapTest : public ::testing::TestWithParam<BitCase> {};

TEST_P(RowBitMapTest, FindsTheByteAndMaskOfARow)
{
    EXPECT_EQ(BitByteIndex(GetParam().N), GetParam().ByteIndex);
    EXPECT_EQ(BitMask(GetParam().N), GetParam().Mask);
}

INSTANTIATE_TEST_SUITE_P(Rows, RowBitMapTest, ::testing::Values(
    BitCase{0, 1, 1},
    BitCase{7, 1, 128},
    BitCase{8, 2, 1},
    BitCase{13, 2, 32},
    BitCase{5'000'000'003LL, 625'000'001LL, 8}));

TEST(RowBitMap, NegativeRowGivesTheFirstBit)
{
    // For a negative row, BitMask gives 1, the mask of the first bit.
    EXPECT_EQ(BitMask(-3), 1);
}

}  // namespace row_bit_map_test

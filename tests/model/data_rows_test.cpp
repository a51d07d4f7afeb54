/*
 * Tests TData::ConvertBinaryToHex on byte arrays and on other QVariant values. It also checks that
 * a TDataLoadEvent receiver can ask for loading to stop through its status argument.
 */
#include "model/data_rows.h"

#include <gtest/gtest.h>

#include <ostream>

namespace data_rows_test {

// Hex is the exact expected output, and empty means no literal is written.
struct BinaryCase {
    const char* Title;
    QVariant Value;
    QByteArray Hex;
};

void PrintTo(const BinaryCase& Case, std::ostream* os)
{
    *os << Case.Title;
}

class ConvertBinaryToHexTest : public ::testing::TestWithParam<BinaryCase> {};

TEST_P(ConvertBinaryToHexTest, WritesABinaryLiteral)
{
    EXPECT_EQ(TData::ConvertBinaryToHex(GetParam().Value), GetParam().Hex);
}

// Bytes become upper-case hex after "0x", so 0x01 and 0xAB give "0x01AB". Empty, null, string and
// integer values all give an empty result.
INSTANTIATE_TEST_SUITE_P(Values, ConvertBinaryToHexTest, ::testing::Values(
    BinaryCase{"two_bytes", QVariant(QByteArray("\x01\xab", 2)), "0x01AB"},
    BinaryCase{"zero_byte", QVariant(QByteArray(1, '\0')), "0x00"},
    BinaryCase{"empty", QVariant(QByteArray()), ""},
    BinaryCase{"null", QVariant(), ""},
    BinaryCase{"text", QVariant(QStringLiteral("ab")), ""},
    BinaryCase{"number", QVariant(171), ""}));

TEST(DataRows, ReceiverCanAnswerThroughTheStatus)
{
    TRowData row;
    row.ColData = {{QStringLiteral("1")}, {QStringLiteral("x")}};
    // The status is passed by reference, and setting dsPleaseStop is how the receiver answers back
    // to the loader.
    const TDataLoadEvent onRow = [](QObject*, PRowData Data, int RowsProcessed, TDataStatus& Status) {
        if (RowsProcessed >= 1 && Data->ColData.size() == 2) {
            Status = dsPleaseStop;
        }
    };
    TDataStatus status = dsRow;
    onRow(nullptr, &row, 1, status);
    EXPECT_EQ(status, dsPleaseStop);

    const TData data;
    EXPECT_FALSE(data.HasHeader);
    EXPECT_TRUE(data.Headers.empty());
}

}  // namespace data_rows_test

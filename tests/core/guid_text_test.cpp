/*
 * Tests GuidTextToBytes, which reads GUID text into the 16-byte memory layout, and
 * CompareGuidText, which orders GUID texts group by group. Each takes either byte or UTF-16 views,
 * and the tests check that both forms agree.
 */
#include "core/guid_text.h"

#include <QString>

#include <gtest/gtest.h>

#include <ostream>

namespace guid_text_test {

TEST(GuidText, LaysOutBytesAsInMemory)
{
    TGuidBytes bytes{};
    ASSERT_TRUE(GuidTextToBytes(QByteArrayView("{00112233-4455-6677-8899-AABBCCDDEEFF}"), bytes));
    // The first three groups are stored byte-reversed (00112233 becomes 33 22 11 00), and the last
    // eight bytes keep text order.
    const TGuidBytes expected = {0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66,
                                 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
    EXPECT_EQ(bytes, expected);
}

TEST(GuidText, RefusesMalformedTexts)
{
    TGuidBytes bytes{};
    // Empty text, a lone brace, a missing closing brace, too few digits, a non-hex digit, and
    // digits without dashes are all refused.
    for (const char* text : {"", "{", "{00112233-4455-6677-8899-AABBCCDDEEFF", "0011223344556677889",
                             "00112233-4455-6677-8899-AABBCCDDEEGG", "{00112233445566778899AABBCCDDEEFF}"}) {
        EXPECT_FALSE(GuidTextToBytes(QByteArrayView(text), bytes)) << text;
    }
    // A non-ASCII character in the UTF-16 form is refused as well.
    EXPECT_FALSE(GuidTextToBytes(QStringView(u"0011223344556677889\u00E9AABBCCDDEEFF"), bytes));
}

struct GuidOrderCase {
    const char* A;
    const char* B;
    int Order;
};

void PrintTo(const GuidOrderCase& Case, std::ostream* os)
{
    *os << Case.A << " vs " << Case.B;
}

class CompareGuidTextTest : public ::testing::TestWithParam<GuidOrderCase> {};

TEST_P(CompareGuidTextTest, SortsAsSqlServer)
{
    // Swapping the arguments must negate the result, and the QString overload must agree with the
    // byte form.
    EXPECT_EQ(CompareGuidText(QByteArrayView(GetParam().A), QByteArrayView(GetParam().B)), GetParam().Order);
    EXPECT_EQ(CompareGuidText(QByteArrayView(GetParam().B), QByteArrayView(GetParam().A)), -GetParam().Order);
    EXPECT_EQ(CompareGuidText(QString::fromLatin1(GetParam().A), QString::fromLatin1(GetParam().B)),
              GetParam().Order);
}

// Braces are optional and case is ignored. The last group outranks every other group, and within a
// group later byte pairs can count first. Text that is not a GUID also gets an order and does not
// throw.
INSTANTIATE_TEST_SUITE_P(Groups, CompareGuidTextTest, ::testing::Values(
    GuidOrderCase{"{00000000-0000-0000-0000-000000000001}", "00000000-0000-0000-0000-000000000001", 0},
    GuidOrderCase{"{00000000-0000-0000-0000-000000000001}", "{00000000-0000-0000-0000-000000000001}", 0},
    // The last group decides before every other one.
    GuidOrderCase{"{FF000000-0000-0000-0000-000000000001}", "{00000000-0000-0000-0000-000000000002}", -1},
    GuidOrderCase{"{00000000-0000-0000-0100-000000000000}", "{00000000-0000-0000-0001-000000000000}", 1},
    // Within the third group the last pair counts first.
    GuidOrderCase{"{00000000-0000-0100-0000-000000000000}", "{00000000-0000-0001-0000-000000000000}", -1},
    GuidOrderCase{"{00000000-0000-FF00-0000-000000000000}", "{00000000-0001-0000-0000-000000000000}", 1},
    GuidOrderCase{"{00000001-0000-0000-0000-000000000000}", "{01000000-0000-0000-0000-000000000000}", 1},
    GuidOrderCase{"{0000000a-0000-0000-0000-000000000000}", "{0000000A-0000-0000-0000-000000000000}", 0},
    GuidOrderCase{"not a guid", "{00000000-0000-0000-0000-000000000000}", -1},
    GuidOrderCase{"a", "b", -1}));

}  // namespace guid_text_test

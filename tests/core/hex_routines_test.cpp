/*
 * Tests the hex helpers: single digits to bit strings, pairs to bytes, text and byte arrays to
 * upper-case hex with optional backslash-CR-LF breaks, and HexToBytes, which reads hex back or
 * refuses the whole input.
 */
#include "core/hex_routines.h"

#include "core/qstring_printer.h"

#include <gtest/gtest.h>

namespace hex_routines_test {

TEST(HexRoutines, DigitToBits)
{
    // Each digit becomes four binary characters, high bit first.
    EXPECT_EQ(HexDigitToBits(u'0'), "0000");
    EXPECT_EQ(HexDigitToBits(u'5'), "0101");
    EXPECT_EQ(HexDigitToBits(u'A'), "1010");
    EXPECT_EQ(HexDigitToBits(u'F'), "1111");
}

TEST(HexRoutines, PairToByteConsumesTwoCharacters)
{
    QString text = "A0FFz1";
    // Each call takes two characters off the front of the text.
    EXPECT_EQ(HexPairToByte(text), 0xA0);
    EXPECT_EQ(HexPairToByte(text), 0xFF);
    // The pair "z1" still yields 0x01, and an emptied text gives 0.
    EXPECT_EQ(HexPairToByte(text), 0x01);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(HexPairToByte(text), 0);
}

TEST(HexRoutines, StringToHexWritesEveryCharacter)
{
    // Every UTF-16 unit, including a zero, is written with at least two digits but no leading
    // zeros beyond that: U+0100 gives 100 and U+0FFF gives FFF.
    EXPECT_EQ(StringToHex(QString::fromUtf16(u"A\0b", 3), false), "410062");
    EXPECT_EQ(StringToHex(u"\u4E2Dz", false), "4E2D7A");
    EXPECT_EQ(StringToHex(u"\u0100\u0FFF", false), "100FFF");
}

TEST(HexRoutines, StringToHexBreaksAfterEvery127thCharacter)
{
    // 128 characters make 256 digits and no break.
    EXPECT_FALSE(StringToHex(QString(128, u'a'), true).contains(u'\\'));
    const QString hex = StringToHex(QString(129, u'a'), true);
    // With 129 characters, the backslash-CR-LF sits at offset 256, between the 128th and 129th
    // characters' digits, so the size is 258 plus 3.
    EXPECT_EQ(hex.indexOf(u'\\'), 256);
    EXPECT_EQ(hex.mid(256, 3), "\\\r\n");
    EXPECT_EQ(hex.size(), 258 + 3);
}

TEST(HexRoutines, BytesToHexBreaksAlsoBeforeZeroBytes)
{
    QByteArray bytes(129, '\x11');
    bytes[128] = '\0';
    const QString hex = BytesToHex(bytes, bytes.size(), true);
    EXPECT_EQ(hex.mid(256), "\\\r\n00");
    // The count limits output to the first bytes; a count larger than the array is clamped to its
    // size, and a negative count gives an empty result.
    EXPECT_EQ(BytesToHex(bytes, 2, true), "1111");
    EXPECT_EQ(BytesToHex(QByteArray("\x01\xAB", 2), 10, false), "01AB");
    EXPECT_EQ(BytesToHex(QByteArray("\x01", 1), -1, false), "");
}

TEST(HexRoutines, AnsiTexts)
{
    // Each byte, zero and 0xFF included, gives exactly two digits.
    EXPECT_EQ(AnsiToHex(QByteArray("a\0\xFF", 3)), "6100FF");
    EXPECT_EQ(FillAnsiString(3, 'x'), "xxx");
    EXPECT_EQ(FillAnsiString(-1, 'x'), "");
}

struct HexToBytesCase {
    const char* Text;
    bool Valid;
    QByteArray Bytes;
};

class HexToBytesTest : public ::testing::TestWithParam<HexToBytesCase> {};

// The inverse of BytesToHex without line breaks; anything else is refused
// whole, never read in part.
TEST_P(HexToBytesTest, ReadsDigitPairsOrNothing)
{
    const std::optional<QByteArray> bytes = HexToBytes(QString::fromLatin1(GetParam().Text));
    ASSERT_EQ(bytes.has_value(), GetParam().Valid);
    if (bytes) {
        EXPECT_EQ(*bytes, GetParam().Bytes);
        // A valid text must come back from BytesToHex as the same digits in upper case.
        EXPECT_EQ(BytesToHex(*bytes, bytes->size(), false), QString::fromLatin1(GetParam().Text).toUpper());
    }
}

// Lower-case digits are accepted, while odd length, non-hex characters, blanks and the line-break
// sequence make the whole text invalid.
INSTANTIATE_TEST_SUITE_P(Texts, HexToBytesTest, ::testing::Values(
    HexToBytesCase{"", true, QByteArray()},
    HexToBytesCase{"00000000080350DF", true, QByteArray::fromHex("00000000080350DF")},
    HexToBytesCase{"ff0a", true, QByteArray("\xFF\x0A", 2)},
    HexToBytesCase{"ABC", false, {}},
    HexToBytesCase{"0G", false, {}},
    HexToBytesCase{"00 11", false, {}},
    HexToBytesCase{"00\\\r\n11", false, {}}));

}  // namespace hex_routines_test

/*
 * Checks that DecodeText turns known byte sequences into the expected text for each encoding, and
 * that IsSingleByteEncoding marks teASCII and teNone as single-byte and teUTF8 and teUnicode as
 * not; teUnicode reads two bytes per character, low byte first.
 */
#include "sqltext/text_encoding.h"

#include <gtest/gtest.h>

#include <ostream>

namespace text_encoding_test {

using enum TTextEncoding;

namespace {

struct DecodeCase {
    TTextEncoding Encoding;
    QByteArray Bytes;
    QString Text;
    bool SingleByte;
};

// Prints the encoding as its number and the bytes in spaced hex, so a failure shows which case it
// was.
void PrintTo(const DecodeCase& Case, std::ostream* os)
{
    *os << int(Case.Encoding) << " " << Case.Bytes.toHex(' ').toStdString();
}

class DecodeTextTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTextTest, DecodesWithoutLosingCharacters)
{
    EXPECT_EQ(DecodeText(GetParam().Encoding, GetParam().Bytes), GetParam().Text);
    EXPECT_EQ(IsSingleByteEncoding(GetParam().Encoding), GetParam().SingleByte);
}

INSTANTIATE_TEST_SUITE_P(Encodings, DecodeTextTest, ::testing::Values(
    DecodeCase{teASCII, QByteArray("caf\xE9 \x80"), QStringLiteral("caf\u00e9 \u20ac"), true},
    DecodeCase{teNone, QByteArray("ab"), QStringLiteral("ab"), true},
    DecodeCase{teUTF8, QByteArray("caf\xC3\xA9"), QStringLiteral("caf\u00e9"), false},
    DecodeCase{teUnicode, QByteArray("a\0\xAC\x20", 4), QStringLiteral("a\u20ac"), false}));

} // namespace

}  // namespace text_encoding_test

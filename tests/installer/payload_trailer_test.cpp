/*
 * Checks that FormatPayloadTrailer and ParsePayloadTrailer agree. Valid trailers round-trip field
 * by field at the fixed PayloadTrailerLength. Damaged ones are refused with a reason and leave the
 * output struct untouched. The damage cases name byte positions in a trailer formatted from {4096,
 * 1000, Digest}.
 */
#include "installer/payload_trailer.h"

#include "core/qstring_printer.h"

#include <gtest/gtest.h>

namespace payload_trailer_test {

// 32 bytes of 0xab, hex-encoded into 64 lowercase characters, which is the digest length and case
// the parser accepts.
const QByteArray Digest = QByteArray(32, '\xab').toHex();

TEST(PayloadTrailer, ReadsBackWhatItWrites)
{
    const QList<TPayloadTrailer> trailers = {
        {1, 1, Digest},
        {123456, 7890123, QByteArray(64, '0')},
        {Q_INT64_C(9223372036854775807), Q_INT64_C(9223372036854775807), Digest},
    };
    for (const TPayloadTrailer& written : trailers) {
        const QByteArray bytes = FormatPayloadTrailer(written);
        ASSERT_EQ(bytes.size(), PayloadTrailerLength);
        EXPECT_TRUE(bytes.startsWith("SQLQRX-PAYLOAD-1 "));
        TPayloadTrailer read;
        QString error;
        ASSERT_TRUE(ParsePayloadTrailer(bytes, read, error)) << error.toStdString();
        EXPECT_EQ(read.Offset, written.Offset);
        EXPECT_EQ(read.Size, written.Size);
        EXPECT_EQ(read.Sha256Hex, written.Sha256Hex);
    }
}

struct BadTrailerCase {
    const char* Name;
    // Replaces Length bytes at At of a valid trailer with Bytes.
    qsizetype At;
    qsizetype Length;
    QByteArray Bytes;
    const char* Error;
};

class BadPayloadTrailerTest : public ::testing::TestWithParam<BadTrailerCase> {};

TEST_P(BadPayloadTrailerTest, IsRefused)
{
    // Going by the cases, the layout is a 17-character magic with its trailing blank, a
    // 20-character offset at 17, a separator at 37, a 20-character size at 38, the digest from 59
    // to 122 and a line break at 123.
    QByteArray bytes = FormatPayloadTrailer({4096, 1000, Digest});
    bytes.replace(GetParam().At, GetParam().Length, GetParam().Bytes);
    TPayloadTrailer trailer;
    // A sentinel that a refused parse must not overwrite.
    trailer.Offset = 77;
    QString error;
    EXPECT_FALSE(ParsePayloadTrailer(bytes, trailer, error));
    EXPECT_TRUE(error.contains(QLatin1String(GetParam().Error))) << error.toStdString();
    EXPECT_EQ(trailer.Offset, 77) << "a refused trailer leaves the result alone";
}

INSTANTIATE_TEST_SUITE_P(Damage, BadPayloadTrailerTest,
    ::testing::Values(
        BadTrailerCase{"OtherMagic", 0, 6, "SQLQRY", "without a payload trailer"},
        BadTrailerCase{"OneByteShort", 123, 1, "", "without a payload trailer"},
        BadTrailerCase{"OneByteLong", 123, 0, "0", "without a payload trailer"},
        BadTrailerCase{"NoLineBreakAtEnd", 123, 1, " ", "without a payload trailer"},
        BadTrailerCase{"BlankInOffset", 20, 1, " ", "not a number"},
        BadTrailerCase{"SignInSize", 38, 1, "-", "not a number"},
        BadTrailerCase{"OffsetTooLargeForASignedNumber", 17, 20, "99999999999999999999", "not a number"},
        BadTrailerCase{"UpperCaseDigest", 59, 1, "A", "no SHA-256 digest"},
        BadTrailerCase{"LetterBeyondHexInDigest", 122, 1, "g", "no SHA-256 digest"},
        BadTrailerCase{"SeparatorMissing", 37, 1, "0", "without a payload trailer"}),
    [](const ::testing::TestParamInfo<BadTrailerCase>& info) { return std::string(info.param.Name); });

} // namespace payload_trailer_test

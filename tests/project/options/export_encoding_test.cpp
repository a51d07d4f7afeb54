/*
 * Tests the export encoding helpers. ExportEncodingOf maps an output format index to a
 * TExportEncoding, ExportPreamble gives the byte order mark that starts a file, and
 * EncodeExportText turns text into bytes or throws EExportEncodingError. The parameterised cases
 * compare exact output bytes for each encoding.
 */
#include "project/options/export_encoding.h"

#include "core/qstring_printer.h"

#include <gtest/gtest.h>

#include <ostream>

namespace export_encoding_test {

namespace {

TEST(ExportEncoding, FollowsTheOutputFormatList)
{
    EXPECT_EQ(ExportEncodingOf(0), TExportEncoding::Utf16LE);
    EXPECT_EQ(ExportEncodingOf(1), TExportEncoding::Ansi);
    EXPECT_EQ(ExportEncodingOf(2), TExportEncoding::Utf8);
    EXPECT_EQ(ExportEncodingOf(3), TExportEncoding::Utf7);
    EXPECT_EQ(ExportEncodingOf(4), TExportEncoding::Utf16BE);
    // Indexes outside 0 to 4, whether past the end or negative, fall back to UTF-16 little-endian,
    // the same as index 0.
    EXPECT_EQ(ExportEncodingOf(5), TExportEncoding::Utf16LE);
    EXPECT_EQ(ExportEncodingOf(-1), TExportEncoding::Utf16LE);
}

TEST(ExportEncoding, StartsUnicodeFilesWithTheirByteOrderMark)
{
    EXPECT_EQ(ExportPreamble(TExportEncoding::Utf16LE), QByteArray("\xFF\xFE"));
    EXPECT_EQ(ExportPreamble(TExportEncoding::Utf16BE), QByteArray("\xFE\xFF"));
    EXPECT_EQ(ExportPreamble(TExportEncoding::Utf8), QByteArray("\xEF\xBB\xBF"));
    // Encodings without a byte order mark give an empty preamble, so nothing is written before the
    // text.
    EXPECT_TRUE(ExportPreamble(TExportEncoding::Ansi).isEmpty());
    EXPECT_TRUE(ExportPreamble(TExportEncoding::Utf7).isEmpty());
}

// One encoding case. Name labels both the generated test and its printout.
struct TEncodeCase {
    const char* Name;
    QString Text;
    TExportEncoding Encoding;
    QByteArray Bytes;
};

// Lets gtest print a failing case by its name instead of dumping the raw bytes.
void PrintTo(const TEncodeCase& Case, std::ostream* os)
{
    *os << Case.Name;
}

class EncodeExportTextTest : public ::testing::TestWithParam<TEncodeCase> {};

TEST_P(EncodeExportTextTest, WritesTheTextInTheEncoding)
{
    EXPECT_EQ(EncodeExportText(GetParam().Text, GetParam().Encoding), GetParam().Bytes);
}

// Byte arrays that contain zero bytes pass an explicit length, since a plain literal would stop at
// the first zero. In the Ansi case, a real question mark passes through unchanged and raises no
// error.
INSTANTIATE_TEST_SUITE_P(Encodings, EncodeExportTextTest, ::testing::Values(
    TEncodeCase{"Utf16LE", QStringLiteral("A\u00e9"), TExportEncoding::Utf16LE, QByteArray("A\0\xe9\0", 4)},
    TEncodeCase{"Utf16BE", QStringLiteral("A\u00e9"), TExportEncoding::Utf16BE, QByteArray("\0A\0\xe9", 4)},
    TEncodeCase{"Utf8", QStringLiteral("A\u00e9\u20ac"), TExportEncoding::Utf8, QByteArray("A\xc3\xa9\xe2\x82\xac")},
    // The characters beyond ASCII keep their Windows-1252 bytes.
    TEncodeCase{"AnsiWestern", QStringLiteral("caf\u00e9 \u20ac5 \u201cq\u201d"), TExportEncoding::Ansi,
                QByteArray("caf\xe9 \x80" "5 \x93q\x94")},
    TEncodeCase{"AnsiQuestionMark", QStringLiteral("why?"), TExportEncoding::Ansi, QByteArray("why?")},
    TEncodeCase{"Utf7Direct", QStringLiteral("a-b,c.\r\n"), TExportEncoding::Utf7, QByteArray("a-b,c.\r\n")},
    TEncodeCase{"Utf7Plus", QStringLiteral("1 + 1"), TExportEncoding::Utf7, QByteArray("1 +- 1")},
    TEncodeCase{"Utf7Run", QStringLiteral("A\u2262\u0391."), TExportEncoding::Utf7, QByteArray("A+ImIDkQ-.")},
    TEncodeCase{"Utf7RunBeforeDash", QStringLiteral("Hi Mom -\u263a-!"), TExportEncoding::Utf7,
                QByteArray("Hi Mom -+Jjo--+ACE-")},
    TEncodeCase{"Utf7SurrogatePair", QStringLiteral("\U0001F600"), TExportEncoding::Utf7, QByteArray("+2D3eAA-")},
    TEncodeCase{"Empty", QString(), TExportEncoding::Utf7, QByteArray()}),
    [](const ::testing::TestParamInfo<TEncodeCase>& Info) { return std::string(Info.param.Name); });

// A value the code page cannot hold is reported with the character, rather
// than exported altered.
TEST(ExportEncoding, ReportsCharactersAnsiCannotHold)
{
    // Each text paired with the start of the message expected for it.
    struct TLacking {
        QString Text;
        const char* Message;
    };
    const TLacking cases[] = {
        {QStringLiteral("ab\u0416c"), "The character \"\u0416\" (U+0416) at position 3"},
        {QStringLiteral("\U0001F600"), "The character \"\U0001F600\" (U+1F600) at position 1"},
    };
    for (const TLacking& lacking : cases) {
        try {
            EncodeExportText(lacking.Text, TExportEncoding::Ansi);
            ADD_FAILURE() << "no error for " << lacking.Message;
        } catch (const EExportEncodingError& Error) {
            // Only the start of the message is compared, so any text after the position is free to
            // change.
            EXPECT_TRUE(QString::fromUtf8(Error.what()).startsWith(QString::fromUtf8(lacking.Message))) << Error.what();
        }
    }
}

} // namespace

}  // namespace export_encoding_test

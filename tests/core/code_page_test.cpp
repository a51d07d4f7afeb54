/*
 * Checks conversion between QString and a single-byte code page in both directions for each case.
 * It also checks that characters the code page cannot hold are replaced, and that the first such
 * character is found by its index.
 */
#include "core/code_page.h"

#include <gtest/gtest.h>

#include <ostream>

namespace code_page_test {

// Each case must round-trip: Text encodes to exactly Ansi, and Ansi decodes back to exactly Text.
struct CodePageCase {
    QString Text;
    QByteArray Ansi;
};

// Prints the expected bytes as hex, so that a failing case can be told apart in the output.
void PrintTo(const CodePageCase& Case, std::ostream* os)
{
    *os << Case.Ansi.toHex().toStdString();
}

class CodePageTest : public ::testing::TestWithParam<CodePageCase> {};

TEST_P(CodePageTest, ConvertsBothWays)
{
    EXPECT_EQ(UnicodeToAnsi(GetParam().Text), GetParam().Ansi);
    EXPECT_EQ(AnsiToUnicode(GetParam().Ansi), GetParam().Text);
}

INSTANTIATE_TEST_SUITE_P(Windows1252, CodePageTest, ::testing::Values(
    CodePageCase{QString(), QByteArray()},
    CodePageCase{QStringLiteral("plain ASCII"), QByteArray("plain ASCII")},
    CodePageCase{QStringLiteral("caf\u00e9 \u00ff"), QByteArray("caf\xe9 \xff")},
    // The range where the code page differs from Latin-1.
    CodePageCase{QStringLiteral("\u20ac\u2019\u0178"), QByteArray("\x80\x92\x9f")},
    CodePageCase{QStringLiteral("\u0081\u009d"), QByteArray("\x81\x9d")}));

TEST(CodePage, ReplacesCharactersOutsideTheCodePage)
{
    // Each character outside the code page becomes one ? byte, so four characters give four bytes.
    EXPECT_EQ(UnicodeToAnsi(QStringLiteral("a\u0416b\u4e2d")), QByteArray("a?b?"));
}

TEST(CodePage, FindsTheFirstCharacterOutsideTheCodePage)
{
    EXPECT_EQ(FindNonAnsiChar(QStringLiteral("caf\u00e9 \u20ac?")), -1);
    EXPECT_EQ(FindNonAnsiChar(QString()), -1);
    // The search reports index 2, the first character that cannot be encoded, not the literal ? at
    // index 1. It gives -1 when every character fits and for empty text.
    EXPECT_EQ(FindNonAnsiChar(QStringLiteral("a?\u0416b\u4e2d")), 2);
}

}  // namespace code_page_test

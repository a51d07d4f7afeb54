/*
 * Checks the text helpers of the data zoom view against fixed inputs: hex rendering of UTF-16
 * codes with optional wrapping, decoding of 0x literals to text, the size label, how many
 * characters fit a width, the first differing line of two values, line splitting, and saving a
 * value to a file. Each helper is called directly, with no widget, so every case pins its exact
 * output string or number.
 */
#include "ui/data/zoom_rendering.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zoom_rendering_test {

namespace {

struct HexRenderingCase {
    const char16_t* Value;
    int PerLine;
    bool Wrap;
    const char16_t* LineBreak;
    const char16_t* Expected;
};

class ZoomHexRenderingTest : public ::testing::TestWithParam<HexRenderingCase> {};

TEST_P(ZoomHexRenderingTest, RendersEveryCodeInOrder)
{
    const HexRenderingCase& c = GetParam();
    EXPECT_EQ(ZoomHexRendering(QString::fromUtf16(c.Value), c.PerLine, c.Wrap, QString::fromUtf16(c.LineBreak)),
              QString::fromUtf16(c.Expected));
}

// Codes are not padded to one width: U+0100 and U+0009 join to 10009, while U+263A gives four
// digits and A gives two. With wrapping, PerLine 3 on ABCDEF gives two codes, then three, then the
// one left, each line joined by the given break text.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZoomHexRenderingTest,
    ::testing::Values(
        HexRenderingCase{u"AB", 40, false, u"\n", u"4142"},
        HexRenderingCase{u"\u263A", 40, false, u"\n", u"263A"},
        HexRenderingCase{u"\u0100\u0009", 40, false, u"\n", u"10009"},
        HexRenderingCase{u"", 2, true, u"\n", u""},
        // The first line holds one character less than the later ones.
        HexRenderingCase{u"ABC", 2, true, u"\n", u"41\n4243"},
        HexRenderingCase{u"ABCDEF", 3, true, u"\r\n", u"4142\r\n434445\r\n46"},
        // Without wrapping the line length does not matter.
        HexRenderingCase{u"ABC", 2, false, u"\n", u"414243"},
        // A line length below 1 counts as 1: a break before every code.
        HexRenderingCase{u"AB", 0, true, u"\n", u"\n41\n42"}));

struct LiteralCase {
    const char16_t* Literal;
    bool IsUtf8;
    const char16_t* Expected;
};

class ZoomLiteralAsTextTest : public ::testing::TestWithParam<LiteralCase> {};

TEST_P(ZoomLiteralAsTextTest, DecodesTheDigitPairs)
{
    const LiteralCase& c = GetParam();
    EXPECT_EQ(ZoomLiteralAsText(QString::fromUtf16(c.Literal), c.IsUtf8), QString::fromUtf16(c.Expected));
}

// Each digit pair after the prefix becomes one byte, and a zero byte shows as a dot in both modes,
// as 0x0041 and 0x00C3A9 show. With IsUtf8 the bytes C3 A9 decode together to U+00E9; without it
// each byte becomes its own character.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZoomLiteralAsTextTest,
    ::testing::Values(LiteralCase{u"0x0041", false, u".A"},
                      LiteralCase{u"0x4142", false, u"AB"},
                      LiteralCase{u"0x6162", false, u"ab"},
                      // Decoding stops at the bad pair; the bytes after it stay 0.
                      LiteralCase{u"0x41ZZ42", false, u"A.."},
                      // A last lone digit is not a byte.
                      LiteralCase{u"0x414", false, u"A"},
                      LiteralCase{u"0xC3A9", true, u"\u00E9"},
                      LiteralCase{u"0xC3A9", false, u"\u00C3\u00A9"},
                      LiteralCase{u"0x00C3A9", true, u".\u00E9"}));

// The prefix must be a lowercase 0x at the very start, followed by at least one more character, so
// 0x, 0X11 and x0x1 all fail.
TEST(ZoomHexLiteralTest, NeedsALowerCasePrefixAndADigit)
{
    const struct {
        const char* Value;
        bool Expected;
    } cases[] = {{"0x1", true}, {"0x0041", true}, {"0x", false}, {"0X11", false}, {"x0x1", false}, {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(IsZoomHexLiteral(QString::fromLatin1(c.Value)), c.Expected) << c.Value;
}

// Up to 1024 the size stays in bytes; above it the value is divided by 1024 and shown with two
// decimals, so 1536 gives 1.50 and 1025 gives 1.00. With a target of 1025, the source's 10 bytes
// becomes 10/1024, shown as 0.01k.
TEST(ZoomSizeLabelTest, BytesUpTo1024ThenKilobytes)
{
    EXPECT_EQ(ZoomSizeLabel(0), "Source Size: 0 bytes");
    EXPECT_EQ(ZoomSizeLabel(1024), "Source Size: 1024 bytes");
    EXPECT_EQ(ZoomSizeLabel(1025), "Source Size: 1.00k");
    EXPECT_EQ(ZoomSizeLabel(1536), "Source Size: 1.50k");
    EXPECT_EQ(ZoomSizeLabel(1024, 7), "Source Size: 1024 bytes Target Size: 7 bytes");
    // One long value puts both sides in kilobytes.
    EXPECT_EQ(ZoomSizeLabel(10, 1025), "Source Size: 0.01k Target Size: 1.00k");
}

// Integer division drops the remainder, so 805 pixels at 10 per character give 80, and a negative
// width gives 0 rather than a negative count.
TEST(ZoomFitCharsTest, DividesByTheCharacterWidth)
{
    EXPECT_EQ(ZoomFitChars(800, 10), 80);
    EXPECT_EQ(ZoomFitChars(805, 10), 80);
    // An editor without a character width counts 8 pixels.
    EXPECT_EQ(ZoomFitChars(800, 0), 100);
    EXPECT_EQ(ZoomFitChars(-30, 8), 0);
}

// The result is one plus the line feeds before the first differing character, and when one value
// is a prefix of the other the whole shorter value is counted. For example, a\nb against a\nb\nc
// differ at the line feed after b, with one line feed before it, giving 2. Carriage returns are
// not counted.
TEST(ZoomFirstDiffLineTest, CountsTheLineFeedsBeforeTheFirstDifference)
{
    const struct {
        const char* Source;
        const char* Target;
        int Line;
    } cases[] = {
        {"a\nb\nc\nd", "a\nb\nX\nd", 3},
        {"abc", "abd", 1},
        {"a\r\nb\r\nc", "a\r\nb\r\nC", 3},
        {"a\nb", "a\nb", 2},
        {"a\nb", "a\nb\nc", 2},
        {"", "x", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZoomFirstDiffLine(QString::fromLatin1(c.Source), QString::fromLatin1(c.Target)), c.Line)
            << c.Source << " / " << c.Target;
}

// A trailing line feed yields an empty last line, and a null string still gives one empty line, so
// none of these inputs gives an empty list.
TEST(ZoomSplitLinesTest, SplitsAtLineFeedsAndDropsTheCarriageReturns)
{
    EXPECT_EQ(ZoomSplitLines(QStringLiteral("a\r\nb\nc")), QStringList({"a", "b", "c"}));
    EXPECT_EQ(ZoomSplitLines(QStringLiteral("a\n")), QStringList({"a", ""}));
    // A carriage return inside a line stays.
    EXPECT_EQ(ZoomSplitLines(QStringLiteral("a\rb")), QStringList({"a\rb"}));
    EXPECT_EQ(ZoomSplitLines(QString()), QStringList({""}));
}

// The file starts with the byte order mark FF FE, then each UTF-16 unit low byte first: A is 41
// 00, U+00E9 is E9 00 and U+263A is 3A 26, eight bytes in all.
TEST(SaveZoomValueTest, WritesUtf16LittleEndianWithByteOrderMark)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.filePath("value.txt");
    ASSERT_TRUE(SaveZoomValue(name, QString::fromUtf16(u"A\u00E9\u263A")));
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("\xFF\xFE" "A\0" "\xE9\0" "\x3A\x26", 8));
}

// A name inside a missing folder makes the save return false and leaves no file, so the folder is
// not created on the way.
TEST(SaveZoomValueTest, ReportsAFolderThatDoesNotExist)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.filePath("missing/value.txt");
    EXPECT_FALSE(SaveZoomValue(name, QStringLiteral("x")));
    EXPECT_FALSE(QFile::exists(name));
}

} // namespace

} // namespace zoom_rendering_test

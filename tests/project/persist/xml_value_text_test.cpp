/*
 * Tests the text conversions for stored values. EscapeStoredText makes a value one line by writing
 * line breaks, control characters, lone surrogates and noncharacters as decimal character
 * references. It escapes an ampersand only where the text after it would otherwise be decoded on
 * reading, and UnescapeStoredText restores the value exactly. ParseXmlFloat accepts a point or a
 * comma as the decimal separator, and FormatXmlFloat always writes a point.
 */
#include "project/persist/xml_value_text.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <ostream>

namespace xml_value_text_test {

namespace {

struct TEscapeCase {
    const char* Name;
    QString Value;
    QString Stored;
};

void PrintTo(const TEscapeCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class StoredTextTest : public ::testing::TestWithParam<TEscapeCase> {};

TEST_P(StoredTextTest, EscapesToOneLineAndReadsBackExactly)
{
    const QString stored = EscapeStoredText(GetParam().Value);
    EXPECT_EQ(stored, GetParam().Stored);
    // The stored form must fit on one line, whatever the value holds.
    EXPECT_FALSE(stored.contains(u'\r') || stored.contains(u'\n'));
    EXPECT_EQ(UnescapeStoredText(stored), GetParam().Value);
}

// "&#65;" is left as it is, while "&#10;" has its ampersand escaped to "&#38;#10;", because only
// the latter would decode back into a line break.
INSTANTIATE_TEST_SUITE_P(
    Texts, StoredTextTest,
    ::testing::Values(TEscapeCase{"Plain", "select * from t", "select * from t"},
                      TEscapeCase{"WindowsLineEnds", "a\r\nb", "a&#13;&#10;b"},
                      TEscapeCase{"LinuxLineEnds", "a\nb\n", "a&#10;b&#10;"},
                      TEscapeCase{"LoneCarriageReturn", "a\rb", "a&#13;b"},
                      TEscapeCase{"AmpersandsStayUnlessTheyLookEscaped", "a & b &#65; &#10;", "a & b &#65; &#38;#10;"},
                      TEscapeCase{"ControlCharacter", QString("a") + QChar(1) + "b", "a&#1;b"},
                      TEscapeCase{"TabStays", "a\tb", "a\tb"},
                      TEscapeCase{"SurrogatePairStays", QString::fromUtf8("x\xF0\x9F\x98\x80y"),
                                  QString::fromUtf8("x\xF0\x9F\x98\x80y")},
                      TEscapeCase{"LoneSurrogate", QString("a") + QChar(0xD800), "a&#55296;"},
                      TEscapeCase{"NonCharacter", QString(QChar(0xFFFF)), "&#65535;"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(StoredTextTest, ReadsTheEscapedLineEndsOfOlderFiles)
{
    EXPECT_EQ(UnescapeStoredText(u"line 1&#13;&#10;line 2"), "line 1\r\nline 2");
    // A reference without its semicolon, a hexadecimal reference or an out-of-range number stays
    // as literal text.
    EXPECT_EQ(UnescapeStoredText(u"&#13 &#x0A; &#999999;"), "&#13 &#x0A; &#999999;");
}

struct TFloatCase {
    const char* Name;
    QString Text;
    // nullopt means the text must be rejected.
    std::optional<double> Value;
};

void PrintTo(const TFloatCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class ParseXmlFloatTest : public ::testing::TestWithParam<TFloatCase> {};

TEST_P(ParseXmlFloatTest, AcceptsPointOrComma)
{
    EXPECT_EQ(ParseXmlFloat(GetParam().Text), GetParam().Value);
}

// A text with both separators, such as "1,000.5", is rejected rather than read as thousands.
INSTANTIATE_TEST_SUITE_P(Texts, ParseXmlFloatTest,
                         ::testing::Values(TFloatCase{"Point", "1.5", 1.5}, TFloatCase{"Comma", "1,5", 1.5},
                                           TFloatCase{"Blanks", " -2.25 ", -2.25},
                                           TFloatCase{"Exponent", "1e+20", 1e20},
                                           TFloatCase{"Empty", "", std::nullopt},
                                           TFloatCase{"TwoSeparators", "1,000.5", std::nullopt},
                                           TFloatCase{"Word", "True", std::nullopt}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(FormatXmlFloatTest, WritesPointAndFifteenDigitsWhateverTheLocale)
{
    // The default locale is saved first and restored at the end. EXPECT_ failures do not stop the
    // test, so the restore always runs.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(FormatXmlFloat(1.5), "1.5");
    // 0.1 + 0.2 is 0.30000000000000004 as a double; fifteen significant digits round it to "0.3".
    EXPECT_EQ(FormatXmlFloat(0.1 + 0.2), "0.3");
    EXPECT_EQ(FormatXmlFloat(45000.25), "45000.25");
    // A third is written as fifteen threes, so reading it back gives 0.333333333333333, not the
    // full double.
    EXPECT_EQ(ParseXmlFloat(FormatXmlFloat(1.0 / 3)), 0.333333333333333);
    QLocale::setDefault(saved);
}

} // namespace

}  // namespace xml_value_text_test

/*
 * Checks escaping text for XML and reading it back, plus the helpers that split attribute text and
 * read one attribute. The round-trip cases require EscapeXmlText and UnescapeXmlText to be exact
 * inverses, even for text that already looks like an escape, while the unescape-only cases cover
 * forms the escaper never writes.
 */
#include "core/xml_text.h"

#include "core/qstring_printer.h"

#include <gtest/gtest.h>

#include <ostream>

namespace xml_text_test {

struct XmlCase {
    QString Text;
    QString Escaped;
};

void PrintTo(const XmlCase& Case, std::ostream* os)
{
    PrintTo(Case.Text, os);
}

class XmlRoundTripTest : public ::testing::TestWithParam<XmlCase> {};

TEST_P(XmlRoundTripTest, EscapesAndReadsBackExactly)
{
    EXPECT_EQ(EscapeXmlText(GetParam().Text), GetParam().Escaped);
    EXPECT_EQ(UnescapeXmlText(GetParam().Escaped), GetParam().Text);
}

// Only <, >, &, CR, LF and NUL are escaped and quotes stay as they are; an ampersand that starts a
// numeric reference is written as &#38; and any other ampersand as &amp;, so text that looks like
// an escape reads back unchanged.
INSTANTIATE_TEST_SUITE_P(Values, XmlRoundTripTest, ::testing::Values(
    XmlCase{"a<b>&c", "a&lt;b&gt;&amp;c"},
    XmlCase{"l1\r\nl2\n", "l1&#13;&#10;l2&#10;"},
    XmlCase{"\"it's\"", "\"it's\""},
    XmlCase{"ends with &", "ends with &amp;"},
    // Values that look like escapes come back as they were.
    XmlCase{"&#13;", "&#38;#13;"},
    XmlCase{"&#13;&#10;", "&#38;#13;&#38;#10;"},
    XmlCase{"&amp;#10;", "&amp;amp;#10;"},
    XmlCase{"&lt;", "&amp;lt;"},
    XmlCase{QString::fromUtf16(u"a\0b", 3), "a&#0;b"},
    XmlCase{"&#0;", "&#38;#0;"},
    XmlCase{"", ""}));

struct UnescapeCase {
    QString Escaped;
    QString Text;
};

void PrintTo(const UnescapeCase& Case, std::ostream* os)
{
    PrintTo(Case.Escaped, os);
}

class XmlUnescapeTest : public ::testing::TestWithParam<UnescapeCase> {};

TEST_P(XmlUnescapeTest, ReadsEntities)
{
    EXPECT_EQ(UnescapeXmlText(GetParam().Escaped), GetParam().Text);
}

// A doubly escaped line break still reads as the break, entity names ignore case, and malformed or
// unknown entities stay literal text; &amp;#13x gives &#13x because the x spoils the reference.
INSTANTIATE_TEST_SUITE_P(OlderAndForeignForms, XmlUnescapeTest, ::testing::Values(
    UnescapeCase{"a&amp;#13;&amp;#10;b", "a\r\nb"},
    UnescapeCase{"&AMP;#10;", "\n"},
    UnescapeCase{"&LT;&Gt;&apos;&quot;", "<>'\""},
    UnescapeCase{"&#65; & &amp &;", "&#65; & &amp &;"},
    UnescapeCase{"&amp;#13x", "&#13x"},
    UnescapeCase{"x&amp;", "x&"}));

TEST(SplitAttributeText, SplitsAtBlanksOutsideQuotes)
{
    EXPECT_EQ(SplitAttributeText(u"version=\"1.0\" encoding='UTF 8'"),
              QStringList({"version=\"1.0\"", "encoding='UTF 8'"}));
    // Each single blank splits, so two blanks produce an empty item between them.
    EXPECT_EQ(SplitAttributeText(u"a  b"), QStringList({"a", "", "b"}));
    // Either kind of quote closes the stretch.
    EXPECT_EQ(SplitAttributeText(u"a=\"x' y\""), QStringList({"a=\"x'", "y\""}));
}

TEST(GetAttributeValue, FindsNamedValue)
{
    const QString text = "version=\"1.0\" Encoding='UTF-8' standalone=yes";
    EXPECT_EQ(GetAttributeValue(u"encoding", text), "UTF-8");
    EXPECT_EQ(GetAttributeValue(u"version", text), "1.0");
    EXPECT_EQ(GetAttributeValue(u"standalone", text), "yes");
    // A missing name gives back the whole text, a bare name without equals gives an empty value,
    // and quotes of either kind are stripped around the value.
    EXPECT_EQ(GetAttributeValue(u"missing", text), text);
    EXPECT_EQ(GetAttributeValue(u"a", u"a"), "");
    EXPECT_EQ(GetAttributeValue(u"a", u"a=x"), "x");
}

}  // namespace xml_text_test

/*
 * Checks EncodeHTMLText and AppendHTMLText against one table of inputs. The five markup characters
 * become entities, and entities already present are encoded again. Line breaks and non-ASCII
 * letters pass through, and NUL characters are dropped without ending the text.
 */
#include "model/util/html_text.h"

#include <gtest/gtest.h>

namespace html_text_test {

namespace {

struct HtmlCase {
    QString In;
    QString Out;
};

class EncodeHTMLTextTest : public ::testing::TestWithParam<HtmlCase> {};

TEST_P(EncodeHTMLTextTest, EncodesTheMarkupCharacters)
{
    EXPECT_EQ(EncodeHTMLText(GetParam().In), GetParam().Out);
}

// A page is built in one buffer: what it held stays in front.
TEST_P(EncodeHTMLTextTest, AppendsAfterWhatTheBufferHolds)
{
    QString html = QStringLiteral("<td>&amp;");
    AppendHTMLText(html, GetParam().In);
    EXPECT_EQ(html, QStringLiteral("<td>&amp;") + GetParam().Out);
}

// QString::fromLatin1 with an explicit length keeps the embedded NULs, so "kept\0<after>" reaches
// the encoder with all 13 characters and comes back as kept&lt;after&gt;.
INSTANTIATE_TEST_SUITE_P(
    Texts, EncodeHTMLTextTest,
    ::testing::Values(HtmlCase{"<script>alert(\"x\")</script>", "&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;"},
                      HtmlCase{"a & b", "a &amp; b"}, HtmlCase{"&amp;", "&amp;amp;"},
                      HtmlCase{"a<b&c", "a&lt;b&amp;c"}, HtmlCase{"\"", "&quot;"},
                      HtmlCase{"<a title='it's'>\r\n", "&lt;a title=&#39;it&#39;s&#39;&gt;\r\n"},
                      HtmlCase{QStringLiteral("caf\u00E9"), QStringLiteral("caf\u00E9")},
                      HtmlCase{QString::fromLatin1("kept\0<after>", 13), "kept&lt;after&gt;"},
                      HtmlCase{QString::fromLatin1("\0\0", 2), ""}, HtmlCase{"", ""}));

} // namespace

}  // namespace html_text_test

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

INSTANTIATE_TEST_SUITE_P(
    Texts, EncodeHTMLTextTest,
    ::testing::Values(HtmlCase{"<script>alert(\"x\")</script>", "&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;"},
                      HtmlCase{"a & b", "a &amp; b"}, HtmlCase{"&amp;", "&amp;amp;"},
                      HtmlCase{"it's\r\n", "it's\r\n"}, HtmlCase{QStringLiteral("caf\u00E9"), QStringLiteral("caf\u00E9")},
                      HtmlCase{QString::fromLatin1("cut\0<here>", 10), "cut"}, HtmlCase{"", ""}));

} // namespace

}  // namespace html_text_test

/*
 * Runs CheckHtmlBalance over short pages, each marked sound or faulty, and checks only whether a
 * fault is reported. The fault text is printed when an expectation fails. A separate test checks
 * the exact wording and line of one fault.
 */
#include "html_balance.h"

#include <gtest/gtest.h>

namespace html_balance_test {

namespace {

struct TBalanceCase {
    const char16_t* Html;
    bool Sound;
};

class HtmlBalanceTest : public ::testing::TestWithParam<TBalanceCase> {};

TEST_P(HtmlBalanceTest, FindsUnbalancedOrUnquotedMarkup)
{
    const QString fault = html_balance::CheckHtmlBalance(QString::fromUtf16(GetParam().Html));
    // Comparing only emptiness keeps the cases independent of the fault wording.
    EXPECT_EQ(fault.isEmpty(), GetParam().Sound) << fault.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Pages, HtmlBalanceTest,
    ::testing::Values(
        TBalanceCase{u"<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body><p>a &amp; b<br></p></body></html>", true},
        TBalanceCase{u"<table><tr><td>1</td></tr></table><img src=\"a.png\" alt=\"\">", true},
        TBalanceCase{u"<script>if (a < b && c > d) {}</script><style>a > b {}</style><!-- <x> -->", true},
        TBalanceCase{u"<p><b>x</p></b>", false},
        TBalanceCase{u"<div><p>x</p>", false},
        TBalanceCase{u"<td class=tdi>x</td>", false},
        TBalanceCase{u"<td class='tdi'>x</td>", false},
        TBalanceCase{u"<td title=\"<b>\">x</td>", false},
        TBalanceCase{u"<p>a < b</p>", false},
        TBalanceCase{u"<p>a > b</p>", false},
        TBalanceCase{u"<p>a & b</p>", false},
        TBalanceCase{u"</p>", false},
        TBalanceCase{u"<script>x", false}));

TEST(HtmlBalance, NamesTheLineOfTheFault)
{
    // The fault is found at the end tag on the third line, after two newlines.
    EXPECT_EQ(html_balance::CheckHtmlBalance(u"<p>\n<b>\n</p>"), QStringLiteral("line 3: </p> closes <b>"));
}

} // namespace

} // namespace html_balance_test

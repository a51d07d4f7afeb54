/*
 * Tests helpers that wrap SQL names and list items in quote characters and take them out again.
 * Parameterised suites pair an input with its expected quoted text. The plain tests cover
 * unquoting, spotting quoted names, finding characters that need quoting and stripping enclosing
 * characters.
 */
#include "core/name_quoting.h"

#include "core/qstring_printer.h"

#include <gtest/gtest.h>

#include <ostream>

namespace name_quoting_test {

struct QuoteWithCase {
    QString Name;
    QChar Quote;
    QString Quoted;
};

void PrintTo(const QuoteWithCase& Case, std::ostream* os)
{
    PrintTo(Case.Quoted, os);
}

class QuoteWithTest : public ::testing::TestWithParam<QuoteWithCase> {};

// Only the closing delimiter is doubled. For '[' the closer is ']', so "x]..." becomes "[x]]...]"
// while an inner '[' stays single. An empty name gives just the pair, and an embedded NUL is kept.
TEST_P(QuoteWithTest, DoublesTheClosingDelimiter)
{
    EXPECT_EQ(QuoteWith(GetParam().Name, GetParam().Quote), GetParam().Quoted);
}

INSTANTIATE_TEST_SUITE_P(Delimiters, QuoteWithTest, ::testing::Values(
    QuoteWithCase{"T1", u'"', "\"T1\""},
    QuoteWithCase{"a\"b", u'"', "\"a\"\"b\""},
    QuoteWithCase{"x]; DROP TABLE t; --", u'[', "[x]]; DROP TABLE t; --]"},
    QuoteWithCase{"a[b", u'[', "[a[b]"},
    QuoteWithCase{"a`b", u'`', "`a``b`"},
    QuoteWithCase{"", u'[', "[]"},
    QuoteWithCase{QString::fromUtf16(u"a\0b", 3), u'[', QString::fromUtf16(u"[a\0b]", 5)}));

struct ListCase {
    QString List;
    QString Quote;
    QString Quoted;
};

void PrintTo(const ListCase& Case, std::ostream* os)
{
    PrintTo(Case.Quoted, os);
}

class QuoteListItemsTest : public ::testing::TestWithParam<ListCase> {};

// The list is split at commas and each item is wrapped as it is, leading spaces included. An empty
// list gives an empty result, a trailing comma gives an empty quoted item, and with '[' an inner
// ']' is doubled.
TEST_P(QuoteListItemsTest, EnclosesEveryItem)
{
    EXPECT_EQ(QuoteListItems(GetParam().List, GetParam().Quote), GetParam().Quoted);
}

INSTANTIATE_TEST_SUITE_P(Lists, QuoteListItemsTest, ::testing::Values(
    ListCase{"a,b", "'", "'a','b'"},
    ListCase{"", "'", ""},
    ListCase{"a, b", "\"", "\"a\",\" b\""},
    ListCase{"it's,x", "'", "'it''s','x'"},
    ListCase{"a],b", "[", "[a]]],[b]"},
    ListCase{"a,", "'", "'a',''"},
    // A quote of several characters doubles each whole occurrence, left to
    // right and without overlap.
    ListCase{"a```b", "``", "``a`````b``"},
    ListCase{"``x``", "``", "``````x``````"}));

// UnquoteName with true lowercases the unquoted name, the non-ASCII capital included, while false
// keeps the case. RemoveDoubleQuotes drops every double quote, doubled ones too.
TEST(NameQuoting, DoubleQuotesAreEscapedRemovedAndUnquoted)
{
    EXPECT_EQ(EscapeDoubleQuotes(u"a\"b\""), "a\"\"b\"\"");
    EXPECT_EQ(RemoveDoubleQuotes(u"\"My\"\"T\""), "MyT");
    EXPECT_EQ(UnquoteName(u"\"MyT\u00C4\"", true), QStringLiteral("myt\u00C4"));
    EXPECT_EQ(UnquoteName(u"\"MyT\"", false), "MyT");
}

TEST(NameQuoting, RecognisesQuotedNames)
{
    EXPECT_TRUE(IsQuotedName(u"\"a\""));
    EXPECT_TRUE(IsQuotedName(u"[a]"));
    EXPECT_TRUE(IsQuotedName(u"`a`"));
    EXPECT_FALSE(IsQuotedName(u"a\""));
    EXPECT_FALSE(IsQuotedName(u""));
}

// Letters, digits and '.', '_', '#', '$', '@' pass as name characters, and so does an empty name.
// A space, a hyphen or an accented letter needs quoting.
TEST(NameQuoting, FindsCharactersThatNeedQuoting)
{
    EXPECT_FALSE(HasNonNameChars(u"SYS.T_1#$@"));
    EXPECT_FALSE(HasNonNameChars(u""));
    EXPECT_TRUE(HasNonNameChars(u"my table"));
    EXPECT_TRUE(HasNonNameChars(u"caf\u00e9"));
    EXPECT_TRUE(HasNonNameChars(u"a-b"));
}

// Each end is stripped on its own when present. The two-character text "()" is left whole, so only
// longer texts lose their enclosing characters.
TEST(NameQuoting, StripsEnclosingCharsOfLongerTexts)
{
    EXPECT_EQ(StripEnclosingChars(u"(a)", u'(', u')'), "a");
    EXPECT_EQ(StripEnclosingChars(u"(ab", u'(', u')'), "ab");
    EXPECT_EQ(StripEnclosingChars(u"ab)", u'(', u')'), "ab");
    EXPECT_EQ(StripEnclosingChars(u"()", u'(', u')'), "()");
}

}  // namespace name_quoting_test

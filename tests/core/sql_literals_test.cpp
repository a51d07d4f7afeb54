/*
 * Tests routines that write text as SQL string literals for several dialects. One table pairs a
 * named routine, wrapped in a callable, with an input and the expected output. Further suites
 * cover taking lone line breaks out of the quotes, Oracle literals built with CHR and UNISTR, and
 * the chunk cutter that keeps escape pairs whole.
 */
#include "core/sql_literals.h"

#include "core/qstring_printer.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace sql_literals_test {

// Routine only names the case in failure messages; Apply is what runs, which lets routines with
// extra flags share one table.
struct LiteralCase {
    const char* Routine;
    std::function<QString(const QString&)> Apply;
    QString In;
    QString Out;
};

void PrintTo(const LiteralCase& Case, std::ostream* os)
{
    *os << Case.Routine << '(';
    PrintTo(Case.In, os);
    *os << ')';
}

class SqlLiteralTest : public ::testing::TestWithParam<LiteralCase> {};

TEST_P(SqlLiteralTest, WritesDialectForm)
{
    EXPECT_EQ(GetParam().Apply(GetParam().In), GetParam().Out);
}

// Each lambda fixes the flag argument so its routine fits the one-argument Apply.
const auto EscapeNull = [](const QString& s) { return EscapeSqlString(s, true); };
const auto EscapeKeep = [](const QString& s) { return EscapeSqlString(s, false); };
const auto QuoteOn = [](const QString& s) { return QuoteSqlString(s, true); };
const auto QuoteOff = [](const QString& s) { return QuoteSqlString(s, false); };
const auto ServerOn = [](const QString& s) { return QuoteSqlServerString(s, true); };

// EscapeSqlString's flag turns empty input into NULL, and QuoteSqlString's decides whether empty
// text still gets quotes. In QuoteSqlServerString a backslash right before a line break is doubled
// and a CRLF is inserted before that break, while a backslash elsewhere stays single.
INSTANTIATE_TEST_SUITE_P(Quotes, SqlLiteralTest, ::testing::Values(
    LiteralCase{"EscapeSqlString", EscapeNull, "", "NULL"},
    LiteralCase{"EscapeSqlString", EscapeKeep, "", ""},
    LiteralCase{"EscapeSqlString", EscapeNull, "O'Neil", "O''Neil"},
    LiteralCase{"QuoteSqlString", QuoteOn, "", "''"},
    LiteralCase{"QuoteSqlString", QuoteOff, "", ""},
    LiteralCase{"QuoteSqlString", QuoteOn, "it's", "'it''s'"},
    LiteralCase{"QuoteSqlString", QuoteOn, QString::fromUtf16(u"a\0'b", 4), QString::fromUtf16(u"'a\0''b'", 7)},
    LiteralCase{"QuoteSqlServerString", ServerOn, "C:\\dir\\\r\n", "'C:\\dir\\\\\r\n\r\n'"},
    LiteralCase{"QuoteSqlServerString", ServerOn, "a\\\nb'", "'a\\\\\r\n\nb'''"},
    LiteralCase{"QuoteSqlServerString", ServerOn, "a\\b", "'a\\b'"}));

// MySQL escaping puts a backslash before backspace, tab, LF, CR, Ctrl-Z (as \Z), NUL (as \0), the
// quote and the backslash. It leaves the double quote alone and passes non-ASCII characters
// through.
INSTANTIATE_TEST_SUITE_P(MySql, SqlLiteralTest, ::testing::Values(
    LiteralCase{"EscapeMySqlString", EscapeMySqlString, "\b\t\n\r\x1a'\\\"", "\\b\\t\\n\\r\\Z\\'\\\\\""},
    LiteralCase{"EscapeMySqlString", EscapeMySqlString, QString::fromUtf16(u"a\0b", 3), "a\\0b"},
    LiteralCase{"QuoteMySqlString", QuoteMySqlString, "it's", "'it\\'s'"},
    LiteralCase{"QuoteMySqlString", QuoteMySqlString, QStringLiteral("\u00e9\u4e2d"), QStringLiteral("'\u00e9\u4e2d'")}));

struct SplitCase {
    QString In;
    bool Enclose;
    bool NPrefix;
    QString Operator;
    QString Out;
    bool Split;
};

void PrintTo(const SplitCase& Case, std::ostream* os)
{
    PrintTo(Case.Out, os);
}

class SplitLineBreaksTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitLineBreaksTest, TakesLoneBreaksOutOfTheQuotes)
{
    // split starts as the opposite of the expected value, so the check proves the routine writes
    // the flag either way.
    bool split = !GetParam().Split;
    EXPECT_EQ(QuoteSqlLiteralSplitLineBreaks(GetParam().In, GetParam().Enclose, GetParam().NPrefix,
                                             GetParam().Operator, split), GetParam().Out);
    EXPECT_EQ(split, GetParam().Split);
}

// A lone LF, a lone CR or a NUL closes the quotes and is joined by Operator as CHAR(n), or CHR(n)
// with "||". NPrefix puts N only before the reopened quote. A CRLF pair stays inside and leaves
// the flag false. With Enclose false the outer quotes are left out, so "\n" alone gives
// '+CHAR(10)+'.
INSTANTIATE_TEST_SUITE_P(Texts, SplitLineBreaksTest, ::testing::Values(
    SplitCase{"a\nb", true, true, "+", "'a'+CHAR(10)+N'b'", true},
    SplitCase{"a\rb", true, false, "+", "'a'+CHAR(13)+'b'", true},
    SplitCase{"a\r\nb", true, true, "+", "'a\r\nb'", false},
    SplitCase{"\n", false, false, "+", "'+CHAR(10)+'", true},
    SplitCase{"a\nb", true, false, "||", "'a'||CHR(10)||'b'", true},
    SplitCase{QString::fromUtf16(u"a\0b", 3), true, true, "+", "'a'+CHAR(0)+N'b'", true},
    SplitCase{"it's\\\r\n", true, false, "+", "'it''s\\\\\r\n\r\n'", false},
    SplitCase{"", true, false, "+", "''", false},
    SplitCase{"", false, false, "+", "", false}));

TEST(QuoteOracleLiteral, WritesLoneBreaksAsChr)
{
    // Lone breaks and NUL become CHR joined by the operator, while CRLF stays inside; no outer
    // quotes are added.
    EXPECT_EQ(QuoteOracleLiteral(u"a\nb\r\nc\rd", u"||", false), "a'||CHR(10)||'b\r\nc'||CHR(13)||'d");
    EXPECT_EQ(QuoteOracleLiteral(QString::fromUtf16(u"a\0b", 3), u"||", false), "a'||CHR(0)||'b");
    // Empty input gives empty output even with the wide flag on.
    EXPECT_EQ(QuoteOracleLiteral(u"", u"||", true), "");
}

TEST(QuoteOracleLiteral, NeverUsesUnistrWithoutWideCharacters)
{
    const QString text = QStringLiteral("caf\u00e9 \u00ff");
    // Characters up to U+00FF stay as written; with the flag false, even a CJK character is left
    // as it is.
    EXPECT_EQ(QuoteOracleLiteral(text, u"||", true), text);
    EXPECT_EQ(QuoteOracleLiteral(QStringLiteral("\u4e2d"), u"||", false), QStringLiteral("\u4e2d"));
}

TEST(QuoteOracleLiteral, ShortWideTextIsOneUnistrCall)
{
    // The body comes with its quote doubled; UNISTR needs it once.
    EXPECT_EQ(QuoteOracleLiteral(QStringLiteral("a''\u4e2d\n"), u"||", true),
              "UNISTR('\\0061\\0027\\4E2D\\000A')");
}

TEST(QuoteOracleLiteral, LongWideTextIsChunkedWithoutSplittingEscapes)
{
    QString text(1000, u'x');
    text[500] = QChar(0x4e2d);
    const QString result = QuoteOracleLiteral(text, u"||", true);

    static const QRegularExpression call(QStringLiteral("UNISTR\\('([^']*)'\\)"));
    QString joined;
    int calls = 0;
    for (auto it = call.globalMatch(result); it.hasNext();) {
        const QString argument = it.next().captured(1);
        EXPECT_LE(argument.size(), 2000);
        EXPECT_EQ(argument.size() % 5, 0);
        joined += argument;
        ++calls;
    }
    EXPECT_GE(calls, 3);
    EXPECT_EQ(joined.size(), 5000);
    EXPECT_EQ(joined.mid(2500, 5), "\\4E2D");
    // Inner calls join with "||", the last two with " || ".
    EXPECT_TRUE(result.startsWith("UNISTR('"));
    EXPECT_EQ(result.count(QStringLiteral("')||UNISTR('")), calls - 2);
    EXPECT_EQ(result.count(QStringLiteral("') || UNISTR('")), 1);
}

TEST(CutChunk, NeverSplitsAnEscapePair)
{
    QString text = "ab\\'cd";
    // CutChunk returns up to the given count from the front and removes it from the text, but
    // takes one more when the cut would end on a backslash: "ab\" would end there, so the quote
    // goes too.
    EXPECT_EQ(CutChunk(text, 3), "ab\\'");
    EXPECT_EQ(text, "cd");

    // The backslash before the last character still takes that character.
    QString tail = "ab\\n";
    EXPECT_EQ(CutChunk(tail, 3), "ab\\n");
    EXPECT_EQ(tail, "");

    QString whole = "abc";
    EXPECT_EQ(CutChunk(whole, 10), "abc");
    EXPECT_EQ(whole, "");
}

}  // namespace sql_literals_test

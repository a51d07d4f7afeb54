/*
 * Checks the SQL Server name helpers one rule at a time. Table-driven suites cover whether a name
 * may stand bare, whether a word is reserved, and whether a text holds a batch separator row. Each
 * row's Label becomes the instance name. Plain tests fix the output of the bracket, literal and
 * comment quoting functions. CommentSafe results are also placed inside a real comment and parsed
 * with WellFormedTsql, so its output is checked in use.
 */
#include "script/sqlserver/sql_svr_names.h"

#include "core/qstring_printer.h"
#include "tsql_check.h"

#include <gtest/gtest.h>

namespace sql_svr_names_test {

namespace {

// One row of the bare-name table: Label names the test instance, Name is the input and Regular is
// the expected answer.
struct RegularNameCase {
    const char* Label;
    QString Name;
    bool Regular;
};

class RegularSqlSvrNameTest : public ::testing::TestWithParam<RegularNameCase> {};

TEST_P(RegularSqlSvrNameTest, TellsWhichNamesMayStandBare)
{
    EXPECT_EQ(IsRegularSqlSvrName(GetParam().Name), GetParam().Regular);
}

// Marks such as @, # and $ pass inside a name but not first, as "@x" shows. A reserved word fails
// in any case. "go" fails too, and so does a non-ASCII letter.
INSTANTIATE_TEST_SUITE_P(
    Names, RegularSqlSvrNameTest,
    ::testing::Values(RegularNameCase{"Plain", "Orders", true}, RegularNameCase{"Underscore", "_tmp1", true},
                      RegularNameCase{"InnerSigns", "a@b#c$d", true}, RegularNameCase{"Empty", "", false},
                      RegularNameCase{"Blank", "a b", false}, RegularNameCase{"Quote", "O'Brien", false},
                      RegularNameCase{"Bracket", "a]b", false}, RegularNameCase{"Dot", "dbo.x", false},
                      RegularNameCase{"LeadingDigit", "1abc", false}, RegularNameCase{"LeadingAt", "@x", false},
                      RegularNameCase{"ReservedAnyCase", "SeLeCt", false}, RegularNameCase{"BatchWord", "go", false},
                      RegularNameCase{"NonAscii", QString::fromUtf8("\xC3\x9C" "ber"), false}),
    [](const auto& Info) { return std::string(Info.param.Label); });

struct ReservedWordCase {
    const char* Label;
    QString Word;
    bool Reserved;
};

class SqlSvrReservedWordTest : public ::testing::TestWithParam<ReservedWordCase> {};

TEST_P(SqlSvrReservedWordTest, KnowsReservedWordsInAnyCase)
{
    EXPECT_EQ(IsSqlSvrReservedWord(GetParam().Word), GetParam().Reserved);
}

// "Prefix" shows that only the whole word matches: SELECTS is not SELECT. The 40-letter word must
// come back false without error.
INSTANTIATE_TEST_SUITE_P(
    Words, SqlSvrReservedWordTest,
    ::testing::Values(ReservedWordCase{"Upper", "SELECT", true}, ReservedWordCase{"Lower", "select", true},
                      ReservedWordCase{"Mixed", "CuRrEnT_tImEsTaMp", true}, ReservedWordCase{"Name", "Orders", false},
                      ReservedWordCase{"Prefix", "SELECTS", false}, ReservedWordCase{"Empty", "", false},
                      // Letters outside ASCII whose capitals are ASCII.
                      ReservedWordCase{"DotlessI", QString::fromUtf8("\xC4\xB1" "nsert"), true},
                      ReservedWordCase{"LongS", QString::fromUtf8("\xC5\xBF" "elect"), true},
                      ReservedWordCase{"Long", QString(40, u'a'), false}),
    [](const auto& Info) { return std::string(Info.param.Label); });

struct BatchRowCase {
    const char* Label;
    QString Text;
    bool HasRow;
};

class BatchSeparatorRowTest : public ::testing::TestWithParam<BatchRowCase> {};

TEST_P(BatchSeparatorRowTest, FindsRowsTheClientSplitsAt)
{
    EXPECT_EQ(HasBatchSeparatorRow(GetParam().Text), GetParam().HasRow);
}

// Only a row after a line break counts, so a text that is just "GO", or starts with it, has none.
// The row may be the last one. CR LF, a lone LF and a lone CR all end a line. A GO row may carry
// blanks, tabs, a count, a -- comment or a semicolon. GOTO, a following word or a lone g do not
// make a row.
INSTANTIATE_TEST_SUITE_P(
    Texts, BatchSeparatorRowTest,
    ::testing::Values(BatchRowCase{"NameGo", "GO", false}, BatchRowCase{"FirstLineIsNeverARow", "GO\r\nx", false},
                      BatchRowCase{"CrLfRow", "a\r\nGO\r\nb", true}, BatchRowCase{"LastLine", "a\r\ngo", true},
                      BatchRowCase{"LoneLf", "a\ngo\nb", true}, BatchRowCase{"LoneCr", "a\rGo\rb", true},
                      BatchRowCase{"Blanks", "a\r\n  GO  \r\n", true}, BatchRowCase{"Count", "a\r\nGO 5\r\n", true},
                      BatchRowCase{"Comment", "a\r\nGO -- x\r\n", true},
                      BatchRowCase{"Goto", "a\r\nGOTO done\r\n", false},
                      BatchRowCase{"WordAfter", "a\r\ngo home\r\n", false},
                      BatchRowCase{"TabsMixedCaseSemicolon", "a\r\n\t gO;\r\n", true},
                      BatchRowCase{"LoneG", "a\r\n g\r\n", false}, BatchRowCase{"BlankRow", "a\r\n \t\r\nb", false}),
    [](const auto& Info) { return std::string(Info.param.Label); });

// Only ] is doubled; [ is kept. For "[x]", that gives the opening [, then [x]] with the ] doubled,
// then the closing ].
TEST(SqlSvrQuotingTest, BracketsDoubleTheClosingBracket)
{
    EXPECT_EQ(SqlSvrBracketed(u"a]b"), QStringLiteral("[a]]b]"));
    EXPECT_EQ(SqlSvrBracketed(u"[x]"), QStringLiteral("[[x]]]"));
}

// Every quote is doubled and the N prefix is always added, so even the empty string gives N''.
TEST(SqlSvrQuotingTest, LiteralsAreUnicodeWithQuotesDoubled)
{
    EXPECT_EQ(SqlSvrLiteral(u"O'Brien"), QStringLiteral("N'O''Brien'"));
    EXPECT_EQ(SqlSvrLiteral(u""), QStringLiteral("N''"));
}

TEST(CommentSafeTest, NoValueOpensClosesOrBreaksAComment)
{
    struct TCase {
        QString In;
        QString Out;
    };
    for (const TCase& c : {TCase{QStringLiteral("plain"), QStringLiteral("plain")},
                           TCase{QStringLiteral("a*/b"), QStringLiteral("a* /b")},
                           TCase{QStringLiteral("a/*b"), QStringLiteral("a/ *b")},
                           TCase{QStringLiteral("/*/"), QStringLiteral("/ * /")},
                           TCase{QStringLiteral("**//"), QStringLiteral("** //")},
                           TCase{QStringLiteral("a\r\nGO\nb"), QStringLiteral("a GO b")}}) {
        // The input is printed with the failure, so the failing row can be told apart.
        EXPECT_EQ(CommentSafe(c.In), c.Out) << ::testing::PrintToString(c.In);
        const QString comment = QStringLiteral("/* ") + CommentSafe(c.In) + QStringLiteral(" */\r\nSELECT 1");
        EXPECT_TRUE(WellFormedTsql(comment));
    }
}

} // namespace

}  // namespace sql_svr_names_test

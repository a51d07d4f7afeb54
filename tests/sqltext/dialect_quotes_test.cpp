/*
 * Checks the identifier-quote helpers for the three dialects with value-parameterized gtest
 * suites. RequoteName swaps one dialect's quotes for another's. StripDialectQuotes removes only
 * the given dialect's own quotes, and LangOf maps each conversion type to its language type.
 * UnquoteWith removes a given pair of quotes and undoes doubled closing quotes inside.
 */
#include "sqltext/dialect_quotes.h"

#include <gtest/gtest.h>

#include <ostream>

namespace dialect_quotes_test {

namespace {

struct RequoteCase {
    QString Name;
    TCvtType Src;
    TCvtType Tgt;
    QString Expected;
};

// gtest calls this to show a failing case: the name, then both dialects as integers joined by
// "->".
void PrintTo(const RequoteCase& Case, std::ostream* os)
{
    *os << Case.Name.toStdString() << ' ' << int(Case.Src) << "->" << int(Case.Tgt);
}

class RequoteNameTest : public ::testing::TestWithParam<RequoteCase> {};

TEST_P(RequoteNameTest, ExchangesTheQuotesOfTheDialects)
{
    EXPECT_EQ(RequoteName(GetParam().Name, GetParam().Src, GetParam().Tgt), GetParam().Expected);
}

// A target equal to the source is still requoted: SQL Server to SQL Server gives double quotes,
// not brackets. An empty bracket pair and an unquoted name pass through unchanged.
INSTANTIATE_TEST_SUITE_P(Pairs, RequoteNameTest, ::testing::Values(
    RequoteCase{"[src]", ctSqlSvr, ctMySQL, "`src`"},
    RequoteCase{"[src]", ctSqlSvr, ctSqlSvr, "\"src\""},
    RequoteCase{"[src]", ctSqlSvr, ctOracle, "\"src\""},
    RequoteCase{"`a`", ctMySQL, ctSqlSvr, "[a]"},
    RequoteCase{"`a`", ctMySQL, ctOracle, "\"a\""},
    RequoteCase{"\"a\"", ctOracle, ctMySQL, "`a`"},
    RequoteCase{"\"a\"", ctOracle, ctSqlSvr, "[a]"},
    RequoteCase{"[a\"b]", ctSqlSvr, ctOracle, "\"a\"\"b\""},   // a quote inside is doubled
    RequoteCase{"[]", ctSqlSvr, ctOracle, "[]"},
    RequoteCase{"plain", ctSqlSvr, ctOracle, "plain"}));

// Brackets go only when read as SQL Server; the same "[dbo]" read as Oracle keeps them.
TEST(DialectQuotes, StripsOnlyTheDialectsOwnQuotes)
{
    EXPECT_EQ(StripDialectQuotes(QStringLiteral("[dbo]"), ctSqlSvr), "dbo");
    EXPECT_EQ(StripDialectQuotes(QStringLiteral("`db`"), ctMySQL), "db");
    EXPECT_EQ(StripDialectQuotes(QStringLiteral("\"HR\""), ctOracle), "HR");
    EXPECT_EQ(StripDialectQuotes(QStringLiteral("[dbo]"), ctOracle), "[dbo]");
    EXPECT_EQ(LangOf(ctMySQL), TLangType::ltMYSQL);
    EXPECT_EQ(LangOf(ctOracle), TLangType::ltOracle);
    EXPECT_EQ(LangOf(ctSqlSvr), TLangType::ltSQLSvr);
}

} // namespace

namespace {

struct UnquoteCase {
    QString Quoted;
    QChar Open;
    QString Name;
};

void PrintTo(const UnquoteCase& Case, std::ostream* os)
{
    *os << Case.Quoted.toStdString();
}

class UnquoteWithTest : public ::testing::TestWithParam<UnquoteCase> {};

TEST_P(UnquoteWithTest, GivesTheNameAsTheCatalogHoldsIt)
{
    EXPECT_EQ(UnquoteWith(GetParam().Quoted, GetParam().Open), GetParam().Name);
}

// A doubled closing quote inside stands for one, so "[x]]y]" gives "x]y". An opening bracket
// inside, as in "[a[b]", is kept as it is.
INSTANTIATE_TEST_SUITE_P(Names, UnquoteWithTest, ::testing::Values(
    UnquoteCase{"[x]]y]", u'[', "x]y"},
    UnquoteCase{"`a``b`", u'`', "a`b"},
    UnquoteCase{"\"a\"\"b\"", u'"', "a\"b"},
    UnquoteCase{"[a[b]", u'[', "a[b"},
    UnquoteCase{"[]", u'[', ""},
    // anything not enclosed in the given quotes stays as it is
    UnquoteCase{"a]]b", u'[', "a]]b"},
    UnquoteCase{"[ab", u'[', "[ab"},
    UnquoteCase{"`ab`", u'[', "`ab`"},
    UnquoteCase{"[", u'[', "["}));

} // namespace

}  // namespace dialect_quotes_test

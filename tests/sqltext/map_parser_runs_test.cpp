/*
 * Tests for three TMapParser calls. CvtForDefault joins strings for Oracle, ConvertForMap rewrites
 * dotted qualifiers through the name pairs, and HasStar looks for a star in a select list.
 */
#include "sqltext/map_parser.h"

#include "sqltext/map_name.h"

#include <gtest/gtest.h>

#include <ostream>

namespace map_parser_runs_test {

namespace {

struct DefaultCase {
    QString Source;
    TCvtType From;
    TCvtType To;
    QString Expected;
};

void PrintTo(const DefaultCase& Case, std::ostream* os)
{
    *os << '"' << Case.Source.toStdString() << "\" " << int(Case.From) << "->" << int(Case.To);
}

class CvtForDefaultTest : public ::testing::TestWithParam<DefaultCase> {};

// Traced from the cases: "+" becomes "||" only for Oracle and only when one side is a string
// literal, including an N'' literal. A MySQL target keeps "+", and text from ";" on is dropped, so
// "0; drop table t" gives "0".
TEST_P(CvtForDefaultTest, JoinsStringsButKeepsAdditions)
{
    TMapParser parser;
    EXPECT_EQ(parser.CvtForDefault(GetParam().Source, GetParam().From, GetParam().To), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Defaults, CvtForDefaultTest, ::testing::Values(
    DefaultCase{"('a'+'b')", ctSqlSvr, ctOracle, "('a'||'b')"},
    DefaultCase{"(1+2)", ctSqlSvr, ctOracle, "(1+2)"},
    DefaultCase{"('a' + x)", ctSqlSvr, ctOracle, "('a' || x)"},
    DefaultCase{"(x + N'b')", ctSqlSvr, ctOracle, "(x || N'b')"},
    DefaultCase{"(a+b)", ctSqlSvr, ctOracle, "(a+b)"},
    DefaultCase{"('a'+'b')", ctSqlSvr, ctMySQL, "('a'+'b')"},
    DefaultCase{"0; drop table t", ctSqlSvr, ctMySQL, "0"},
    DefaultCase{"", ctOracle, ctSqlSvr, ""}));

TEST(ConvertForMap, MapsQualifiersThroughTheNamePairs)
{
    TMapParser parser;
    TMapName pairs;
    pairs.Add(QStringLiteral("src"), QStringLiteral("tgt"));
    const QString text = QStringLiteral("select * from [src].[t]");
    // With no matching pair the text is returned unchanged. With no pair list at all, the
    // bracketed qualifier is rewritten in double quotes while [t] is left as it was.
    EXPECT_EQ(parser.ConvertForMap(text, ctSqlSvr, false, &pairs, nullptr), "select * from [tgt].[t]");
    TMapName others;
    others.Add(QStringLiteral("hr"), QStringLiteral("sales"));
    EXPECT_EQ(parser.ConvertForMap(text, ctSqlSvr, false, &others, nullptr), text);
    EXPECT_EQ(parser.ConvertForMap(text, ctSqlSvr, false, nullptr, nullptr), "select * from \"src\".[t]");
}

TEST(ConvertForMap, UsesTheFirstOfTwoPairsAndKeepsEveryDot)
{
    TMapParser parser;
    TMapName pairs;
    pairs.Add(QStringLiteral("SRC"), QStringLiteral("one"));
    pairs.Add(QStringLiteral("src"), QStringLiteral("two"));
    // "SRC" and "src" both match, and the first pair wins. The bare qualifier comes out in
    // brackets, while the dot after the CAST call's parenthesis is not taken as a qualifier.
    EXPECT_EQ(parser.ConvertForMap(QStringLiteral("select CAST(x AS xml).value('/a', 'int') from src.t"), ctSqlSvr,
                                   false, &pairs, nullptr),
              "select CAST(x AS xml).value('/a', 'int') from [one].t");
    // The blanks around a spaced dot survive unchanged.
    EXPECT_EQ(parser.ConvertForMap(QStringLiteral("select a . b from t"), ctSqlSvr, false, &pairs, nullptr),
              "select a . b from t");
}

TEST(ConvertForMap, MapsEveryPartOfADottedName)
{
    TMapParser parser;
    TMapName pairs;
    pairs.Add(QStringLiteral("db"), QStringLiteral("db2"));
    pairs.Add(QStringLiteral("dbo"), QStringLiteral("sales"));
    // Every part before the last is mapped and bracketed, and the table name t is left bare.
    EXPECT_EQ(parser.ConvertForMap(QStringLiteral("select * from db.dbo.t"), ctSqlSvr, false, &pairs, nullptr),
              "select * from [db2].[sales].t");
    // Empty input gives empty output.
    EXPECT_TRUE(parser.ConvertForMap(QString(), ctSqlSvr, false, &pairs, nullptr).isEmpty());
}

struct StarCase {
    QString Query;
    bool HasStar;
};

void PrintTo(const StarCase& Case, std::ostream* os)
{
    *os << '"' << Case.Query.toStdString() << '"';
}

class HasStarTest : public ::testing::TestWithParam<StarCase> {};

TEST_P(HasStarTest, CountsAnyStarBeforeFrom)
{
    TMapParser parser;
    // Any star before FROM counts, including a multiplication and count(*), but a star inside a
    // comment does not.
    EXPECT_EQ(parser.HasStar(GetParam().Query, ctSqlSvr), GetParam().HasStar);
}

INSTANTIATE_TEST_SUITE_P(Queries, HasStarTest, ::testing::Values(
    StarCase{"select * from t", true},
    StarCase{"select a*b from t", true},
    StarCase{"select a from t", false},
    StarCase{"select count(*) from t", true},
    StarCase{"/* * */ select a from t", false},
    StarCase{"", false}));

} // namespace

}  // namespace map_parser_runs_test

#include "sqltext/map_parser.h"

#include "sqltext/map_name.h"

#include <gtest/gtest.h>

#include <ostream>

namespace map_parser_test {

namespace {

// Function calls are mapped the same way in every conversion; a column
// default is the shortest text that shows it.

struct CallCase {
    QString Source;
    TCvtType From;
    TCvtType To;
    QString Expected;
};

void PrintTo(const CallCase& Case, std::ostream* os)
{
    *os << '"' << Case.Source.toStdString() << "\" " << int(Case.From) << "->" << int(Case.To);
}

class MapFunctionCallTest : public ::testing::TestWithParam<CallCase> {};

TEST_P(MapFunctionCallTest, MapsNamesAndArguments)
{
    TMapParser parser;
    EXPECT_EQ(parser.CvtForDefault(GetParam().Source, GetParam().From, GetParam().To), GetParam().Expected);
    EXPECT_EQ(parser.ProcessedScript(), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Calls, MapFunctionCallTest, ::testing::Values(
    CallCase{"getdate()", ctSqlSvr, ctOracle, "SYSDATE"},
    CallCase{"nvl(x, 0)", ctOracle, ctSqlSvr, "isnull(x, 0)"},
    CallCase{"sysdate", ctOracle, ctSqlSvr, "getdate()"},
    CallCase{"(sysdate)", ctOracle, ctSqlSvr, "(getdate())"},
    CallCase{"_utf8'abc'", ctMySQL, ctSqlSvr, "N'abc'"},
    CallCase{"_latin1'abc'", ctMySQL, ctSqlSvr, "'abc'"},
    // a word that is no call keeps the blanks and the token after it
    CallCase{"length + 1", ctMySQL, ctSqlSvr, "length + 1"},
    CallCase{"length(a)", ctMySQL, ctSqlSvr, "LEN(a)"},
    // a call inside the arguments, and a word without call before the closing parenthesis
    CallCase{"nvl(nvl(a, b), sysdate)", ctOracle, ctSqlSvr, "isnull(isnull(a, b), getdate())"},
    CallCase{"nvl(t.a, 0)", ctOracle, ctSqlSvr, "isnull(t.a, 0)"},
    // the dot after a parenthesis is kept
    CallCase{"ISNULL(CAST(x AS xml).value('a', 'int'), 0)", ctSqlSvr, ctMySQL,
             "IFNULL(CAST(x AS CHAR).value('a', 'int'), 0)"},
    // a literal argument is added at its place, the call's own arguments stay
    CallCase{"log10(x)", ctSqlSvr, ctOracle, "LOG(10,x)"},
    CallCase{"left(s, 3)", ctSqlSvr, ctOracle, "SUBSTR(s,1, 3)"},
    CallCase{"truncate(x, 2)", ctMySQL, ctSqlSvr, "ROUND(x, 2,1)"},
    CallCase{"STR(n)", ctSqlSvr, ctMySQL, "CONVERT(n,CHAR)"},
    // an argument list that never closes is kept as it was read
    CallCase{"nvl(x, 0", ctOracle, ctSqlSvr, "nvl(x, 0"},
    CallCase{"sys_guid()", ctOracle, ctMySQL, "replace(uuid(), '-','')"}));

TEST(MapParser, ADefaultWithinOneDialectIsNotMappedByAnEarlierDirection)
{
    TMapParser parser;
    EXPECT_EQ(parser.CvtForDefault(QStringLiteral("ISNULL(a,1)"), ctSqlSvr, ctMySQL), "IFNULL(a,1)");
    EXPECT_EQ(parser.CvtForDefault(QStringLiteral("ISNULL(a,1)"), ctSqlSvr, ctSqlSvr), "ISNULL(a,1)");
    EXPECT_EQ(parser.FunctionMap().Count(), 0);
}

TEST(MapParser, LoadsOneListAtATime)
{
    // Each load replaces the list before it: the map holds what a fresh
    // parser loading only that list holds.
    TMapParser parser;
    parser.LoadSSFuncsToORa();
    EXPECT_EQ(parser.FunctionMap().Count(), 27);
    parser.LoadOraFuncsToMySQL();
    TMapParser oracleToMySql;
    oracleToMySql.LoadOraFuncsToMySQL();
    EXPECT_EQ(parser.FunctionMap().Count(), oracleToMySql.FunctionMap().Count());
    parser.LoadOraFuncs();
    TMapParser mySqlToOracle;
    mySqlToOracle.LoadOraFuncs();
    EXPECT_EQ(parser.FunctionMap().Count(), mySqlToOracle.FunctionMap().Count());
}

TEST(MapParser, RoutineFeatureRemovalKeepsTheTextForNow)
{
    const TMapParser parser;
    const QString text = QStringLiteral("create procedure p as select 1");
    EXPECT_EQ(parser.RemoveFuncProcFeatures(text, osProc, sv19, sv8), text);
}

TEST(MapParser, StartsWithItsDocumentedSwitches)
{
    TMapParser parser;
    EXPECT_FALSE(parser.ForceQuote());
    EXPECT_FALSE(parser.ForceBrackets());
    EXPECT_TRUE(parser.NiceMySQL());
    EXPECT_TRUE(parser.ProcessedScript().isEmpty());
}

} // namespace

}  // namespace map_parser_test

/*
 * Runs whole definitions through TMapParser::CvtSrcToTgtDef for each dialect pair and checks the
 * exact text, with one suite for views and one for routines. Views from MySQL get CRLF breaks
 * after AS, after list commas and before clauses. Oracle targets receive the query alone, and TOP
 * becomes LIMIT for MySQL. Routines have their parameters, variables and bodies rewritten to the
 * target's syntax. Two extra tests cover a MySQL word that can start a characteristic and a
 * comment right after CREATE.
 */
#include "sqltext/map_parser.h"

#include "core/qstring_printer.h"

#include <gtest/gtest.h>

#include <ostream>

namespace definition_converters_test {

namespace {

// Whole definitions through the mapper's entry point, per direction.

struct DefinitionCase {
    // Also becomes the gtest case name through the Name generator, so it has to be a valid test
    // name.
    const char* Name;
    QString Source;
    // From and To are the source and target dialects, passed as CvtSrcToTgtDef's second and third
    // arguments.
    TCvtType From;
    TCvtType To;
    // Compared whole, so line breaks and runs of blanks, such as the double space in 'p  AS', are
    // part of each case.
    QString Expected;
};

void PrintTo(const DefinitionCase& Case, std::ostream* os)
{
    *os << Case.Name;
}

class DefinitionConverterTest : public ::testing::TestWithParam<DefinitionCase> {};

TEST_P(DefinitionConverterTest, ConvertsTheDefinition)
{
    TMapParser parser;
    // Compared as UTF-8 so that a failure shows both texts.
    EXPECT_EQ(parser.CvtSrcToTgtDef(GetParam().Source, GetParam().From, GetParam().To, nullptr, {}).toStdString(),
              GetParam().Expected.toStdString());
}

// Name generator for both suites below: each case is listed under its own Name and not under an
// index.
const auto Name = [](const auto& Info) { return std::string(Info.param.Name); };

// For Oracle, TOP goes along with its brackets and PERCENT. For MySQL it becomes a LIMIT at the
// end of its own SELECT, also inside a subquery. SCHEMABINDING and a NOLOCK hint go, while CHECK
// OPTION and ROLLUP stay. CASCADED is dropped when the target is SQL Server. An Oracle query loses
// its check option and semicolon. A bracketed column named date becomes backquoted, while the
// bracketed type int is mapped.
INSTANTIATE_TEST_SUITE_P(Views, DefinitionConverterTest, ::testing::Values(
    // a MySQL catalog definition on one line gets line breaks after AS, list commas and before clauses
    DefinitionCase{"MySqlViewOnOneLine", "CREATE VIEW v AS select a,b from t", ctMySQL, ctSqlSvr,
                   "CREATE VIEW v AS\r\nselect a,\r\n b\r\nfrom t"},
    DefinitionCase{"MySqlViewWithItsOwnBreaks", "CREATE VIEW v AS\r\nselect a,\r\nb\r\nfrom t", ctMySQL, ctSqlSvr,
                   "CREATE VIEW v AS\r\nselect a,\r\n b\r\nfrom t"},
    DefinitionCase{"MySqlQuotesBecomeBrackets", "CREATE VIEW `v` AS select `a` from `t`", ctMySQL, ctSqlSvr,
                   "CREATE VIEW [v] AS\r\nselect [a]\r\nfrom [t]"},
    // the Oracle form of a view is its query alone
    DefinitionCase{"SqlServerViewToOracleIsItsQuery", "CREATE VIEW dbo.v AS\r\nselect a from t;", ctSqlSvr,
                   ctOracle, "select a from t"},
    DefinitionCase{"SchemaBindingDroppedForOracle", "CREATE VIEW v WITH SCHEMABINDING AS select a from dbo.t",
                   ctSqlSvr, ctOracle, "select a from dbo.t"},
    DefinitionCase{"SchemaBindingDroppedForMySql", "CREATE VIEW v WITH SCHEMABINDING AS select a from t",
                   ctSqlSvr, ctMySQL, "CREATE VIEW v AS select a from t"},
    DefinitionCase{"TopBecomesLimitForMySql", "CREATE VIEW v AS SELECT TOP 10 a FROM t", ctSqlSvr, ctMySQL,
                   "CREATE VIEW v AS SELECT a FROM t LIMIT 10"},
    DefinitionCase{"TopInParenthesesAndPercent", "CREATE VIEW v AS SELECT TOP (50) PERCENT a FROM t", ctSqlSvr,
                   ctOracle, "SELECT a FROM t"},
    DefinitionCase{"TopInASubquery", "CREATE VIEW v AS SELECT a FROM (SELECT TOP 1 b FROM u) x", ctSqlSvr,
                   ctMySQL, "CREATE VIEW v AS SELECT a FROM (SELECT b FROM u LIMIT 1) x"},
    DefinitionCase{"OracleConcatenationBecomesPlus", "CREATE VIEW v AS select a || b from t", ctOracle, ctSqlSvr,
                   "CREATE VIEW v AS select a + b from t"},
    DefinitionCase{"OracleFunctionsInAQuery", "CREATE VIEW v AS select nvl(a, 0) from t", ctOracle, ctMySQL,
                   "CREATE VIEW v AS select IFNULL(a, 0) from t"},
    DefinitionCase{"MySqlToOracleKeepsTheQuery", "CREATE VIEW v AS select a,b from t", ctMySQL, ctOracle,
                   "select a,\r\n b\r\nfrom t"},
    // a table hint is dropped, the rest of the query stays
    DefinitionCase{"NoLockHintDropped", "CREATE VIEW v AS SELECT a FROM t WITH (NOLOCK) WHERE a > 1", ctSqlSvr,
                   ctMySQL, "CREATE VIEW v AS SELECT a FROM t WHERE a > 1"},
    DefinitionCase{"CheckOptionKept", "CREATE VIEW v AS SELECT a FROM t WHERE a > 1 WITH CHECK OPTION", ctSqlSvr,
                   ctMySQL, "CREATE VIEW v AS SELECT a FROM t WHERE a > 1 WITH CHECK OPTION"},
    DefinitionCase{"CascadedCheckOptionForSqlServer", "CREATE VIEW v AS select a from t WITH CASCADED CHECK OPTION",
                   ctMySQL, ctSqlSvr, "CREATE VIEW v AS\r\nselect a\r\nfrom t WITH CHECK OPTION"},
    DefinitionCase{"CheckOptionIsNoPartOfTheOracleQuery", "CREATE VIEW v AS SELECT a FROM t WITH CHECK OPTION;",
                   ctSqlSvr, ctOracle, "SELECT a FROM t"},
    DefinitionCase{"RollupStays", "CREATE VIEW v AS SELECT a FROM t GROUP BY a WITH ROLLUP", ctSqlSvr, ctMySQL,
                   "CREATE VIEW v AS SELECT a FROM t GROUP BY a WITH ROLLUP"},
    DefinitionCase{"QuotedColumnNamedLikeAType", "CREATE VIEW v AS SELECT [date], CAST(x AS [int]) AS n FROM t",
                   ctSqlSvr, ctMySQL, "CREATE VIEW v AS SELECT `date`, CAST(TRUNCATE(x, 0) AS SIGNED) AS n FROM t"}),
    Name);

// For MySQL, SQL Server variables become at_ names, and int becomes int(11) in the parameter list.
// Bodies get BEGIN, END and a semicolon per statement. Options, FOR REPLICATION and Oracle's
// CREATE and empty brackets go. Triggers become AFTER ... FOR EACH ROW. From MySQL, parameters
// drop IN and gain @, characteristics go, IF ... THEN and WHILE ... DO open BEGIN blocks, and END
// IF or END WHILE shrink to END. Text after an inner CREATE TABLE, or an unfinished parameter
// list, is copied unchanged.
INSTANTIATE_TEST_SUITE_P(Routines, DefinitionConverterTest, ::testing::Values(
    DefinitionCase{"SqlServerProcedureToMySql", "CREATE PROCEDURE p @a int AS SELECT @a", ctSqlSvr, ctMySQL,
                   "CREATE PROCEDURE p(at_a int(11))\r\nBEGIN\r\n  SELECT at_a;\r\nEND\r\n"},
    DefinitionCase{"SqlServerProcedureToOracle", "CREATE PROCEDURE p @a int AS SELECT @a", ctSqlSvr, ctOracle,
                   "PROCEDURE p (at_a number) AS\r\nBEGIN\r\n  SELECT at_a;\r\nEND;\r\n"},
    // Oracle has no empty brackets
    DefinitionCase{"ProcedureWithoutParametersToOracle", "CREATE PROCEDURE p AS DELETE FROM t", ctSqlSvr, ctOracle,
                   "PROCEDURE p AS\r\nBEGIN\r\n  DELETE FROM t;\r\nEND;\r\n"},
    DefinitionCase{"ProcedureWithoutParameters", "CREATE PROCEDURE p AS BEGIN SELECT 1 END", ctSqlSvr, ctMySQL,
                   "CREATE PROCEDURE p()\r\nBEGIN\r\n  SELECT 1;\r\nEND\r\n"},
    DefinitionCase{"ProcedureOptionsDropped", "CREATE PROCEDURE p @a int WITH RECOMPILE AS SELECT 1", ctSqlSvr,
                   ctMySQL, "CREATE PROCEDURE p(at_a int(11))\r\nBEGIN\r\n  SELECT 1;\r\nEND\r\n"},
    DefinitionCase{"ForReplicationDropped", "CREATE PROCEDURE p FOR REPLICATION AS SELECT 1", ctSqlSvr, ctMySQL,
                   "CREATE PROCEDURE p()\r\nBEGIN\r\n  SELECT 1;\r\nEND\r\n"},
    // MySQL names the event before the table and fires for each row
    DefinitionCase{"TriggerFiresAfterItsEventForEachRow", "CREATE TRIGGER tr ON t FOR INSERT AS SELECT 1", ctSqlSvr,
                   ctMySQL, "CREATE TRIGGER tr AFTER INSERT ON t FOR EACH ROW\r\nBEGIN\r\n  SELECT 1;\r\nEND\r\n"},
    DefinitionCase{"MySqlProcedureToSqlServer", "CREATE PROCEDURE p(IN a INT) SQL SECURITY DEFINER SELECT a",
                   ctMySQL, ctSqlSvr, "CREATE PROCEDURE p @a int AS SELECT @a"},
    DefinitionCase{"MySqlProcedureBodyWithoutBegin", "CREATE PROCEDURE p(IN a INT) SELECT a", ctMySQL, ctSqlSvr,
                   "CREATE PROCEDURE p @a int AS\r\nSELECT @a"},
    DefinitionCase{"MySqlProcedureWithBegin", "CREATE PROCEDURE p() BEGIN SELECT 1; END", ctMySQL, ctSqlSvr,
                   "CREATE PROCEDURE p  AS BEGIN SELECT 1; END"},
    DefinitionCase{"MySqlIfBecomesBeginEnd",
                   "CREATE PROCEDURE p(IN x INT) BEGIN DECLARE y INT; IF x THEN SET y = 1; END IF; END", ctMySQL,
                   ctSqlSvr,
                   "CREATE PROCEDURE p @x int AS BEGIN DECLARE @y int; IF @x \r\nBEGIN\r\n SET @y = 1; END ; END"},
    DefinitionCase{"MySqlIfElse",
                   "CREATE PROCEDURE p(IN x INT) BEGIN IF x THEN SELECT 1; ELSE SELECT 2; END IF; END", ctMySQL,
                   ctSqlSvr,
                   "CREATE PROCEDURE p @x int AS BEGIN IF @x \r\nBEGIN\r\n SELECT 1; END ELSE BEGIN SELECT 2; END ; END"},
    DefinitionCase{"MySqlWhileDo", "CREATE PROCEDURE p() BEGIN WHILE 1 DO SELECT 1; END WHILE; END", ctMySQL,
                   ctSqlSvr, "CREATE PROCEDURE p  AS BEGIN WHILE 1 \r\nBEGIN\r\n SELECT 1; END ; END"},
    DefinitionCase{"CaseWithTwoBranchesEnds",
                   "CREATE PROCEDURE p @a int AS SELECT CASE WHEN @a = 1 THEN 'x' WHEN @a = 2 THEN 'y' END FROM t",
                   ctSqlSvr, ctMySQL,
                   "CREATE PROCEDURE p(at_a int(11))\r\nBEGIN\r\n  SELECT CASE WHEN at_a = 1 THEN 'x' WHEN at_a = 2 "
                   "THEN 'y' END FROM t;\r\nEND\r\n"},
    DefinitionCase{"MySqlFunctionToSqlServer", "CREATE FUNCTION f(a INT) RETURNS INT DETERMINISTIC RETURN a * 2",
                   ctMySQL, ctSqlSvr, "CREATE FUNCTION f(@a int) RETURNS int\r\nBEGIN\r\nRETURN @a * 2\r\nEND\r\n"},
    DefinitionCase{"SqlServerFunctionToMySql",
                   "CREATE FUNCTION f(@a int) RETURNS int AS BEGIN RETURN @a END", ctSqlSvr, ctMySQL,
                   "CREATE FUNCTION f(at_a int(11)) RETURNS int\r\nBEGIN\r\n  RETURN at_a;\r\nEND\r\n"},
    DefinitionCase{"DeclareIntoMySql", "CREATE PROCEDURE p AS BEGIN DECLARE @n int; SET @n = 1; END", ctSqlSvr,
                   ctMySQL, "CREATE PROCEDURE p()\r\nBEGIN\r\n  DECLARE at_n int;\r\n  SET at_n = 1;\r\nEND\r\n"},
    // everything after a CREATE TABLE inside a routine follows the table rules
    DefinitionCase{"CreateTableInARoutine",
                   "CREATE PROCEDURE p AS BEGIN CREATE TABLE #t (a int, b int) SELECT @x END", ctSqlSvr, ctMySQL,
                   "CREATE PROCEDURE p() BEGIN CREATE TABLE #t (a int, b int) SELECT @x END"},
    // the text ends inside the parameter list: nothing of it is lost
    DefinitionCase{"UnfinishedParameterList", "CREATE PROCEDURE p @a int", ctSqlSvr, ctMySQL,
                   "CREATE PROCEDURE p @a int"}),
    Name);

TEST(DefinitionConverter, MySqlCharacteristicLookAheadDoesNotSwallowText)
{
    // "not" with no DETERMINISTIC after it is an ordinary word, and the
    // text after it is converted as before.
    TMapParser parser;
    // The body keeps NOT and gives a its @ prefix, as with any other use of a parameter.
    EXPECT_EQ(parser.CvtSrcToTgtDef(QStringLiteral("CREATE PROCEDURE p(IN a INT) BEGIN SELECT 1 WHERE NOT a; END"),
                                    ctMySQL, ctSqlSvr, nullptr, {}),
              "CREATE PROCEDURE p @a int AS BEGIN SELECT 1 WHERE NOT @a; END");
}

TEST(DefinitionConverter, ACommentAfterCreateIsKept)
{
    TMapParser parser;
    // The block comment between CREATE and VIEW is copied as it stands, blanks included.
    EXPECT_EQ(parser.CvtSrcToTgtDef(QStringLiteral("CREATE /*c*/ VIEW v AS SELECT 1"), ctSqlSvr, ctMySQL, nullptr, {}),
              "CREATE /*c*/ VIEW v AS SELECT 1");
}

} // namespace

}  // namespace definition_converters_test

/*
 * Checks TMapParser's one-pass definition conversion in both directions: MySQL view text to SQL
 * Server, and SQL Server view or procedure text to MySQL. Each case pairs a source with the exact
 * expected output, and one parameterized fixture per direction makes a single call and compares
 * the result. The expectations pin down several details. CRLF breaks go before select and from and
 * after list commas. Brackets and back quotes swap, functions and TOP/LIMIT are mapped, and
 * clauses the target lacks are dropped.
 */
#include "sqltext/map_parser.h"

#include <gtest/gtest.h>

#include <ostream>

namespace mysql_definitions_test {

namespace {

// One conversion and its full expected text. Name becomes the test name suffix through CaseName,
// so it must be unique within its suite and hold only letters, digits and underscores, as gtest
// requires.
struct OnePassCase {
    const char* Name;
    QString Source;
    QString Expected;
};

// Lets gtest print only the case name on failure, not the raw bytes of the struct.
void PrintTo(const OnePassCase& Case, std::ostream* os)
{
    *os << Case.Name;
}

// Generic lambda, so both suites share it. It reads the Name of whatever parameter type the suite
// uses.
const auto CaseName = [](const auto& Info) { return std::string(Info.param.Name); };

class MySqlToSqlServerDefinitionTest : public ::testing::TestWithParam<OnePassCase> {};

TEST_P(MySqlToSqlServerDefinitionTest, Converts)
{
    TMapParser parser;
    // Both sides are converted to std::string so that a mismatch prints as readable text in the
    // failure message.
    EXPECT_EQ(parser.ProcessFromMySQLDefToSS(true, GetParam().Source).toStdString(),
              GetParam().Expected.toStdString());
}

// The cases show four things. Header options before VIEW vanish and back quotes become brackets. A
// source that already has its own CRLF breaks gets none inserted. CASCADED is removed and leaves a
// double blank. date_format and length are mapped to their SQL Server forms.
INSTANTIATE_TEST_SUITE_P(Definitions, MySqlToSqlServerDefinitionTest, ::testing::Values(
    OnePassCase{"HeaderOptionsGoAndQuotesBecomeBrackets",
                "CREATE ALGORITHM=UNDEFINED DEFINER=`u`@`h` SQL SECURITY DEFINER VIEW `v` AS select `a`,`b` from `t`",
                "CREATE VIEW [v] AS \r\nselect [a],\r\n [b] \r\nfrom [t]"},
    OnePassCase{"OwnLineBreaksEndTheInsertedOnes", "CREATE VIEW v AS\r\nselect a,b\r\nfrom t",
                "CREATE VIEW v AS\r\nselect a,b\r\nfrom t"},
    OnePassCase{"CascadedCheckOption", "CREATE VIEW v AS select a from t WITH CASCADED CHECK OPTION",
                "CREATE VIEW v AS \r\nselect a \r\nfrom t WITH  CHECK OPTION"},
    OnePassCase{"FunctionsMapped", "CREATE VIEW v AS select date_format(d,'%d.%m.%Y'),length(a) from t",
                "CREATE VIEW v AS \r\nselect CONVERT(varchar(25),d, 104),\r\n LEN(a) \r\nfrom t"}),
    CaseName);

// Same one-pass check as above, for SQL Server source converted to MySQL.
class SqlServerToMySqlDefinitionTest : public ::testing::TestWithParam<OnePassCase> {};

TEST_P(SqlServerToMySqlDefinitionTest, Converts)
{
    TMapParser parser;
    EXPECT_EQ(parser.ProcessFromSSTOMySQLDef(true, GetParam().Source).toStdString(),
              GetParam().Expected.toStdString());
}

// TOP n leaves a double blank after SELECT and reappears as LIMIT n after the query. A trailing GO
// line adds an extra CRLF before it. TOP (50) PERCENT becomes a comment, since MySQL has no
// percent limit. TOP (100) PERCENT disappears without a LIMIT. @ becomes "at" in names, and a
// bracketed column named like a type stays a name.
INSTANTIATE_TEST_SUITE_P(Definitions, SqlServerToMySqlDefinitionTest, ::testing::Values(
    OnePassCase{"TopBecomesLimitAtGo", "CREATE VIEW [dbo].[v] AS SELECT TOP (10) * FROM [t]\r\nGO",
                "CREATE VIEW `dbo`.`v` AS \r\nSELECT  * \r\nFROM `t`\r\n\r\nLIMIT 10\r\n"},
    OnePassCase{"TopWithoutGoOrParentheses", "CREATE VIEW v AS SELECT TOP 5 a FROM t",
                "CREATE VIEW v AS \r\nSELECT  a \r\nFROM t\r\nLIMIT 5\r\n"},
    OnePassCase{"PercentIsAComment", "CREATE VIEW v AS SELECT TOP (50) PERCENT a FROM t\r\nGO",
                "CREATE VIEW v AS \r\nSELECT  a \r\nFROM t\r\n\r\n-- LIMIT by PERCENT is not available (was TOP (50) PERCENT"},
    OnePassCase{"AllRowsNeedNoLimit", "CREATE VIEW v AS SELECT TOP (100) PERCENT a FROM t\r\nGO",
                "CREATE VIEW v AS \r\nSELECT  a \r\nFROM t\r\n"},
    OnePassCase{"OptionsAndHints",
                "CREATE VIEW v WITH SCHEMABINDING AS SELECT a FROM t WITH (NOLOCK) WHERE a > 1 WITH CHECK OPTION",
                "CREATE VIEW v  AS \r\nSELECT a \r\nFROM t  \r\nWHERE a > 1  WITH CHECK OPTION"},
    OnePassCase{"VariablesAndComments", "CREATE PROCEDURE p @qty int AS --note\r\nSELECT @qty",
                "CREATE PROCEDURE p atqty int  -- note\r\nSELECT atqty"},
    OnePassCase{"ColumnNamedLikeAType", "CREATE VIEW v AS SELECT [text], CAST(x AS [int]) FROM t",
                "CREATE VIEW v AS \r\nSELECT `text`,\r\n  CAST(TRUNCATE(x, 0) AS SIGNED) \r\nFROM t"}),
    CaseName);

} // namespace

}  // namespace mysql_definitions_test

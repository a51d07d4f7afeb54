/*
 * Tests two TDefConvert rewrites of stored definitions. ChangeToAlter turns a SQL Server CREATE
 * into an ALTER and can cut SCHEMABINDING out of the header WITH options. For MySQL it keeps
 * CREATE and drops the words between CREATE and the object kind. After each call the converter
 * must also report IsEOF. StripTopBrackets removes the brackets around a TOP count, but only when
 * IgnoreTopBracket is set.
 */
#include "sqltext/def_convert.h"

#include <gtest/gtest.h>

#include <ostream>

namespace def_convert_alter_test {

namespace {

// Lang picks the dialect rules and RemoveSchemaBind is passed as ChangeToAlter's second argument.
// Name labels the case through PrintTo.
struct AlterCase {
    const char* Name;
    int Lang;
    bool RemoveSchemaBind;
    QString Def;
    QString Expected;
};

void PrintTo(const AlterCase& Case, std::ostream* os)
{
    *os << Case.Name;
}

class ChangeToAlterTest : public ::testing::TestWithParam<AlterCase> {};

TEST_P(ChangeToAlterTest, WritesTheAlterText)
{
    TDefConvert conv;
    conv.Lang = GetParam().Lang;
    EXPECT_EQ(conv.ChangeToAlter(GetParam().Def, GetParam().RemoveSchemaBind), GetParam().Expected);
    // Returning the right text is not enough: the converter must also be at IsEOF after the call.
    EXPECT_TRUE(conv.IsEOF());
}

// Short aliases for the two dialect codes, so that each case fits on a few lines.
constexpr int SS = TDefConvert::LangSQLServer;
constexpr int MY = TDefConvert::LangMySQL;

// Only the first CREATE becomes ALTER, and a leading comment stays. CREATE OR ALTER collapses to
// ALTER, while CREATE OR followed by anything else only has CREATE replaced. Removing
// SCHEMABINDING drops the word with its comma, and also the WITH when nothing else is left, but
// the blanks around them stay; that is why 'dbo.V   AS' has three spaces. A parameter's AS,
// EXECUTE AS, body hints, CTEs and trigger options before AFTER are left as they are.
INSTANTIATE_TEST_SUITE_P(SQLServer, ChangeToAlterTest, ::testing::Values(
    AlterCase{"OnlyTheFirstCreate", SS, false,
              "CREATE PROCEDURE p AS\r\nCREATE TABLE #t (a int)", "ALTER PROCEDURE p AS\r\nCREATE TABLE #t (a int)"},
    AlterCase{"CommentBeforeCreate", SS, false, "-- p\r\ncreate view v as select 1", "-- p\r\nALTER view v as select 1"},
    AlterCase{"SchemaBindingKeptWhenNotAsked", SS, false,
              "CREATE VIEW v WITH SCHEMABINDING AS SELECT 1", "ALTER VIEW v WITH SCHEMABINDING AS SELECT 1"},
    AlterCase{"SchemaBindingAloneLeavesItsBlanks", SS, true,
              "CREATE VIEW dbo.V WITH SCHEMABINDING AS SELECT a FROM dbo.T", "ALTER VIEW dbo.V   AS SELECT a FROM dbo.T"},
    AlterCase{"OtherOptionsStay", SS, true,
              "CREATE VIEW v WITH ENCRYPTION, SCHEMABINDING AS SELECT 1", "ALTER VIEW v WITH ENCRYPTION  AS SELECT 1"},
    AlterCase{"OptionsAfterSchemaBindingStay", SS, true,
              "CREATE VIEW v WITH SCHEMABINDING, VIEW_METADATA\r\nAS SELECT 1", "ALTER VIEW v WITH  VIEW_METADATA\r\nAS SELECT 1"},
    AlterCase{"FunctionHeader", SS, true,
              "CREATE FUNCTION dbo.f (@a AS int) RETURNS TABLE WITH SCHEMABINDING AS RETURN (SELECT a FROM dbo.T)",
              "ALTER FUNCTION dbo.f (@a AS int) RETURNS TABLE   AS RETURN (SELECT a FROM dbo.T)"},
    AlterCase{"ParameterAsStaysInTheHeader", SS, true,
              "CREATE PROCEDURE p @a AS int WITH NATIVE_COMPILATION, SCHEMABINDING AS BEGIN ATOMIC SELECT 1 END",
              "ALTER PROCEDURE p @a AS int WITH NATIVE_COMPILATION  AS BEGIN ATOMIC SELECT 1 END"},
    AlterCase{"ExecuteAsStaysAnOption", SS, true,
              "CREATE PROCEDURE p WITH EXECUTE AS OWNER AS SELECT * FROM t WITH (NOLOCK) WHERE a = 1",
              "ALTER PROCEDURE p WITH EXECUTE AS OWNER AS SELECT * FROM t WITH (NOLOCK) WHERE a = 1"},
    AlterCase{"BodyHintsAreCopied", SS, true,
              "CREATE PROCEDURE p AS SELECT * FROM t WITH (NOLOCK) WHERE a = 1",
              "ALTER PROCEDURE p AS SELECT * FROM t WITH (NOLOCK) WHERE a = 1"},
    AlterCase{"CommonTableExpressionsAreCopied", SS, true,
              "CREATE VIEW v WITH SCHEMABINDING AS WITH c AS (SELECT a FROM dbo.T) SELECT a FROM c",
              "ALTER VIEW v   AS WITH c AS (SELECT a FROM dbo.T) SELECT a FROM c"},
    AlterCase{"TriggerOptionsEndAtTheEvent", SS, true,
              "CREATE TRIGGER tr ON t WITH ENCRYPTION AFTER INSERT AS SELECT 1",
              "ALTER TRIGGER tr ON t WITH ENCRYPTION AFTER INSERT AS SELECT 1"},
    AlterCase{"UnfinishedWithLosesNothing", SS, true, "CREATE VIEW v WITH ENCRYPTION", "ALTER VIEW v WITH ENCRYPTION"},
    AlterCase{"CreateOrAlter", SS, false, "CREATE OR ALTER VIEW v AS SELECT 1", "ALTER VIEW v AS SELECT 1"},
    AlterCase{"CreateOrSomethingElseStays", SS, false, "CREATE OR x", "ALTER OR x"}));

// For MySQL the CREATE stays and DEFINER or ALGORITHM before the kind goes. A line break among
// those words is kept, so 'CREATE ALGORITHM=UNDEFINED\nVIEW' becomes 'CREATE\n VIEW'. A TABLE
// definition and text without CREATE come back unchanged.
INSTANTIATE_TEST_SUITE_P(MySQL, ChangeToAlterTest, ::testing::Values(
    AlterCase{"HeaderWordsGo", MY, false,
              "CREATE DEFINER=`root`@`%` PROCEDURE p() BEGIN SELECT 1; END", "CREATE PROCEDURE p() BEGIN SELECT 1; END"},
    AlterCase{"LineEndsOfTheHeaderStay", MY, false,
              "CREATE ALGORITHM=UNDEFINED\nVIEW v AS SELECT 1", "CREATE\n VIEW v AS SELECT 1"},
    AlterCase{"UnknownKindKeepsTheText", MY, false, "CREATE TABLE t (a int)", "CREATE TABLE t (a int)"},
    AlterCase{"NoCreate", MY, false, "SELECT 1", "SELECT 1"}));

struct TopCase {
    const char* Name;
    QString Def;
    QString Expected;
};

void PrintTo(const TopCase& Case, std::ostream* os)
{
    *os << Case.Name;
}

class StripTopBracketsTest : public ::testing::TestWithParam<TopCase> {};

TEST_P(StripTopBracketsTest, DropsOnlyTheCountsBrackets)
{
    TDefConvert conv;
    // The flag is required; the plain test below shows the text unchanged without it.
    conv.IgnoreTopBracket = true;
    EXPECT_EQ(conv.StripTopBrackets(GetParam().Def), GetParam().Expected);
}

// Only the brackets right after TOP go. A blank is put on each side of the count where there was
// none, so 'TOP(5)a' becomes 'TOP 5 a'. Brackets later in the query stay.
INSTANTIATE_TEST_SUITE_P(Tops, StripTopBracketsTest, ::testing::Values(
    TopCase{"BracketedPercent", "SELECT TOP (10) PERCENT a FROM t", "SELECT TOP 10 PERCENT a FROM t"},
    TopCase{"BareCount", "SELECT TOP 10 a FROM t", "SELECT TOP 10 a FROM t"},
    TopCase{"BracketsLaterStay", "SELECT TOP 10 (a) FROM t", "SELECT TOP 10 (a) FROM t"},
    TopCase{"NoBlanksAround", "SELECT TOP(5)a FROM t", "SELECT TOP 5 a FROM t"},
    TopCase{"NoTop", "SELECT (a) FROM t", "SELECT (a) FROM t"}));

TEST(StripTopBrackets, KeepsTheTextWithoutTheFlag)
{
    TDefConvert conv;
    // With IgnoreTopBracket never set on this converter, the bracketed count is returned
    // untouched.
    EXPECT_EQ(conv.StripTopBrackets("SELECT TOP (10) a FROM t"), "SELECT TOP (10) a FROM t");
}

} // namespace

}  // namespace def_convert_alter_test

/*
 * Checks that the Oracle and MySQL definition converters both turn the first CREATE of a
 * definition into ALTER and leave every other character in place. It also checks that the Oracle
 * converter normalises text exactly as the base converter does. The parameterised suite crosses a
 * dialect index with sixteen edge cases and builds the matching converter through MakeConverter.
 * After each rewrite it also expects IsEOF to be true. The cases fix which GO lines are dropped
 * and how SCHEMABINDING is removed from a WITH clause.
 */
#include "script/oracle_mysql/dialect_def_convert.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace dialect_def_convert_test {

namespace {

// One rewrite case. RemoveSchemaBind is passed straight to ChangeToAlter, and Expected is the
// whole text the rewrite must return for Def.
struct AlterCase {
    const char* Name;
    bool RemoveSchemaBind;
    QString Def;
    QString Expected;
};

// gtest finds this overload by argument-dependent lookup and prints only the case's Name when it
// reports a parameter, including inside the dialect tuple.
void PrintTo(const AlterCase& Case, std::ostream* os)
{
    *os << Case.Name;
}

// Both dialect converters rewrite by the same rule.
class DialectChangeToAlterTest : public ::testing::TestWithParam<std::tuple<int, AlterCase>> {};

// Index 0 gives the Oracle converter and every other index gives the MySQL one, so Values(0, 1)
// covers both dialects with the same cases.
std::unique_ptr<TDefConvert> MakeConverter(int Dialect)
{
    if (Dialect == 0) {
        return std::make_unique<TOracle_DefConvert>();
    }
    return std::make_unique<TMySQL_DefConvert>();
}

TEST_P(DialectChangeToAlterTest, RewritesTheFirstCreateKeepingTheLayout)
{
    // Each run pairs one dialect with one case, so the sixteen cases run twice, thirty-two tests
    // in all.
    const auto& [dialect, alter] = GetParam();
    const std::unique_ptr<TDefConvert> converter = MakeConverter(dialect);
    EXPECT_EQ(converter->ChangeToAlter(alter.Def, alter.RemoveSchemaBind), alter.Expected);
    // The rewrite must also leave the converter reporting IsEOF, whichever case ran.
    EXPECT_TRUE(converter->IsEOF());
}

// Only the first CREATE changes, in any letter case, and the blanks after it are kept; later
// create words such as create_log stay. A line holding only GO, blanks allowed, loses GO and the
// first line-break character after it, so x\r\nGO\r\nSELECT gives x\r\n\nSELECT. A final GO, or GO
// with more text on its line, stays. Removal drops SCHEMABINDING with its comma, and WITH too when
// nothing else remains, but keeps the blanks. WITH CHECK OPTION stays.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, DialectChangeToAlterTest,
    ::testing::Combine(
        ::testing::Values(0, 1),
        ::testing::Values(
            AlterCase{"CreateOrReplaceView", false, "CREATE OR REPLACE VIEW v AS\n  SELECT 1 FROM dual",
                      "ALTER OR REPLACE VIEW v AS\n  SELECT 1 FROM dual"},
            AlterCase{"LowerCaseCreate", false, "create  procedure p is begin null; end;",
                      "ALTER  procedure p is begin null; end;"},
            AlterCase{"NoCreate", false, "PROCEDURE p IS\nBEGIN\n  NULL;\nEND;",
                      "PROCEDURE p IS\nBEGIN\n  NULL;\nEND;"},
            AlterCase{"CommentBeforeCreate", false, "-- the view\ncreate view v as select 1 x from dual",
                      "-- the view\nALTER view v as select 1 x from dual"},
            AlterCase{"SecondCreateInATriggerBody", false,
                      "CREATE TRIGGER t AFTER INSERT ON a FOR EACH ROW\nBEGIN\n  EXECUTE IMMEDIATE 'x';\n  "
                      "create_log;\nEND;",
                      "ALTER TRIGGER t AFTER INSERT ON a FOR EACH ROW\nBEGIN\n  EXECUTE IMMEDIATE 'x';\n  "
                      "create_log;\nEND;"},
            AlterCase{"SecondCreateWordStays", false, "CREATE VIEW v AS SELECT create FROM t2 -- CREATE\n",
                      "ALTER VIEW v AS SELECT create FROM t2 -- CREATE\n"},
            AlterCase{"GoLineLosesGoAndItsFirstLineBreakCharacter", false,
                      "CREATE VIEW v AS SELECT 1 x\r\nGO\r\nSELECT 2", "ALTER VIEW v AS SELECT 1 x\r\n\nSELECT 2"},
            AlterCase{"GoLineWithBlanks", false, "CREATE VIEW v AS SELECT 1 x\n  GO  \nSELECT 2",
                      "ALTER VIEW v AS SELECT 1 x\n    SELECT 2"},
            AlterCase{"TrailingGoStays", false, "CREATE VIEW v AS SELECT 1 x\nGO", "ALTER VIEW v AS SELECT 1 x\nGO"},
            AlterCase{"GoAsAWordOfTheTextStays", false, "CREATE VIEW v AS SELECT go\nFROM t",
                      "ALTER VIEW v AS SELECT go\nFROM t"},
            AlterCase{"GoFollowedByMoreOnItsLineStays", false, "CREATE VIEW v AS SELECT 1\nGO x\nFROM t",
                      "ALTER VIEW v AS SELECT 1\nGO x\nFROM t"},
            AlterCase{"WithClauseKeptWithoutRemoval", false, "CREATE VIEW v WITH SCHEMABINDING AS SELECT 1",
                      "ALTER VIEW v WITH SCHEMABINDING AS SELECT 1"},
            AlterCase{"SchemaBindingRemovedLeavesItsBlanks", true, "CREATE VIEW v WITH SCHEMABINDING AS SELECT 1",
                      "ALTER VIEW v   AS SELECT 1"},
            AlterCase{"OtherWithOptionsKept", true,
                      "CREATE VIEW v WITH SCHEMABINDING, ENCRYPTION AS SELECT 1",
                      "ALTER VIEW v WITH  ENCRYPTION AS SELECT 1"},
            AlterCase{"OptionBeforeSchemaBindingKept", true,
                      "CREATE VIEW v WITH ENCRYPTION, SCHEMABINDING AS SELECT 1",
                      "ALTER VIEW v WITH ENCRYPTION  AS SELECT 1"},
            AlterCase{"UnclosedWithClauseIsKept", true,
                      "CREATE VIEW v AS SELECT a FROM t WITH CHECK OPTION",
                      "ALTER VIEW v AS SELECT a FROM t WITH CHECK OPTION"}))
);

// Both converters get the same case and white-space flags, so equal output shows the Oracle
// converter normalises a multi-line view exactly as the base class does.
TEST(OracleDefConvertTest, ConvertsAsTheBaseNormaliser)
{
    TOracle_DefConvert oracle;
    TDefConvert base;
    // The cast gives the initializer list the single element type TDefConvert*, so one loop can
    // set both objects.
    for (TDefConvert* converter : {static_cast<TDefConvert*>(&oracle), &base}) {
        converter->IgnoreCase = true;
        converter->IgnoreWhiteSpace = true;
    }
    const QString text = "CREATE VIEW V AS\n  SELECT A FROM T";
    EXPECT_EQ(oracle.Convert(text), base.Convert(text));
}

} // namespace

}  // namespace dialect_def_convert_test

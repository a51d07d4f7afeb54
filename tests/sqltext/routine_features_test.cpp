/*
 * Checks TMapParser::RemoveFuncProcFeatures, which strips routine options from a procedure or
 * function definition according to the source and target server levels. Every case converts to
 * sv10 and varies the source level and the object style. The expectations show what happens at
 * sv14 and above. NATIVE_COMPILATION, SCHEMABINDING and the ATOMIC WITH (...) block go, while
 * EXECUTE AS and RECOMPILE stay, and the WITH goes too when nothing is left after it. READONLY is
 * removed only from function parameters, even when the source level is sv10.
 */
#include "sqltext/map_parser.h"

#include <gtest/gtest.h>

#include <ostream>

namespace routine_features_test {

namespace {

// Style picks procedure or function rules, and FromLevel is the level the text was written for.
struct FeatureCase {
    const char* Name;
    QString Source;
    TObjStyle Style;
    TSQLServerVersion FromLevel;
    QString Expected;
};

void PrintTo(const FeatureCase& Case, std::ostream* os)
{
    *os << Case.Name;
}

class RemoveFuncProcFeaturesTest : public ::testing::TestWithParam<FeatureCase> {};

TEST_P(RemoveFuncProcFeaturesTest, RemovesWhatTheOlderLevelLacks)
{
    // The method is called on a const parser, so it returns the new text rather than changing
    // parser state.
    const TMapParser parser;
    // The target level is always sv10 here. The source level alone decides what counts as missing.
    EXPECT_EQ(parser.RemoveFuncProcFeatures(GetParam().Source, GetParam().Style, GetParam().FromLevel, sv10)
                  .toStdString(),
              GetParam().Expected.toStdString());
}

// When the source level equals the target (sv10), native compilation stays. Text that ends inside
// the WITH list is returned as it is.
INSTANTIATE_TEST_SUITE_P(Definitions, RemoveFuncProcFeaturesTest, ::testing::Values(
    FeatureCase{"NativelyCompiledProcedure",
                "CREATE PROCEDURE p @a int WITH NATIVE_COMPILATION, SCHEMABINDING, EXECUTE AS OWNER AS BEGIN ATOMIC "
                "WITH (TRANSACTION ISOLATION LEVEL = SNAPSHOT, LANGUAGE = N'us_english') SELECT @a END",
                osProc, sv14, "CREATE PROCEDURE p @a int WITH EXECUTE AS OWNER AS BEGIN SELECT @a END"},
    FeatureCase{"ListWithoutExecuteAsLosesItsWith",
                "CREATE PROCEDURE p WITH NATIVE_COMPILATION, SCHEMABINDING AS BEGIN ATOMIC WITH (LANGUAGE = 'x') "
                "SELECT 1 END",
                osProc, sv19, "CREATE PROCEDURE p AS BEGIN SELECT 1 END"},
    // the options that stay keep their commas and their distance from AS
    FeatureCase{"KeptOptionsStaySeparated",
                "CREATE PROCEDURE p WITH EXECUTE AS CALLER, NATIVE_COMPILATION, RECOMPILE\r\nAS SELECT 1", osProc,
                sv16, "CREATE PROCEDURE p WITH EXECUTE AS CALLER, RECOMPILE\r\nAS SELECT 1"},
    FeatureCase{"RecompileStays", "CREATE PROCEDURE p WITH RECOMPILE AS SELECT 1", osProc, sv14,
                "CREATE PROCEDURE p WITH RECOMPILE AS SELECT 1"},
    FeatureCase{"OlderLevelKeepsNativeCompilation",
                "CREATE PROCEDURE p WITH NATIVE_COMPILATION, SCHEMABINDING AS BEGIN ATOMIC WITH (LANGUAGE = 'x') END",
                osProc, sv10,
                "CREATE PROCEDURE p WITH NATIVE_COMPILATION, SCHEMABINDING AS BEGIN ATOMIC WITH (LANGUAGE = 'x') END"},
    FeatureCase{"PlainProcedureUnchanged", "CREATE PROCEDURE p @a int AS SELECT @a", osProc, sv19,
                "CREATE PROCEDURE p @a int AS SELECT @a"},
    FeatureCase{"ReadOnlyParameterOfAFunction",
                "CREATE FUNCTION f(@t dbo.TT READONLY) RETURNS int AS BEGIN RETURN 1 END", osFunc, sv10,
                "CREATE FUNCTION f(@t dbo.TT) RETURNS int AS BEGIN RETURN 1 END"},
    // a column of that name in the body is no parameter option
    FeatureCase{"ReadOnlyInTheBodyStays",
                "CREATE FUNCTION f() RETURNS int AS BEGIN RETURN (SELECT readonly FROM t) END", osFunc, sv10,
                "CREATE FUNCTION f() RETURNS int AS BEGIN RETURN (SELECT readonly FROM t) END"},
    FeatureCase{"ProcedureKeepsReadOnly", "CREATE PROCEDURE p @t dbo.TT READONLY AS SELECT 1", osProc, sv10,
                "CREATE PROCEDURE p @t dbo.TT READONLY AS SELECT 1"},
    FeatureCase{"TextEndingInTheList", "CREATE PROCEDURE p WITH NATIVE_COMPILATION", osProc, sv14,
                "CREATE PROCEDURE p WITH NATIVE_COMPILATION"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace

}  // namespace routine_features_test

/*
 * Checks how a SQL Server sequence takes its values from an Oracle source sequence through
 * SetTableView, which parses the source's number texts into 64-bit bigint fields, clamps values
 * outside the bigint range and can add alerts to the schema it is given. It also fixes the bigint
 * type texts, copies the cycle flag, and leaves the target untouched for sources that are not
 * Oracle sequences. The parameterised cases pair four source texts with the expected increment,
 * limits, start value and alert count; RegisterConversionFixtures must run before any case so the
 * fixture source class exists.
 */
#include "model/sqlserver/sql_sequence.h"

#include "model/base_schema.h"
#include "model/sqlserver/sql_test_fixtures.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

namespace sql_sequence_test {

namespace {

// Bigint limits, which the expected values use wherever a source number lies outside the 64-bit
// range.
constexpr qint64 BigintMin = std::numeric_limits<qint64>::min();
constexpr qint64 BigintMax = std::numeric_limits<qint64>::max();

// One conversion: the Oracle texts put into the source, the numbers the target must hold
// afterwards, and how many alerts the schema must collect.
struct OracleSequenceCase {
    const char* Name;
    QString IncValue;
    QString MinValue;
    QString MaxValue;
    QString LastNumber;
    qint64 Increment;
    qint64 Minimum;
    qint64 Maximum;
    qint64 StartValue;
    int Alerts;
};

void PrintTo(const OracleSequenceCase& Case, std::ostream* os)
{
    *os << Case.Name;
}

class OracleSequenceTest : public ::testing::TestWithParam<OracleSequenceCase> {
protected:
    // Runs once before the first case of the suite, so every case can rely on the registered
    // Oracle fixture classes.
    static void SetUpTestSuite() { RegisterConversionFixtures(); }
};

} // namespace

TEST_P(OracleSequenceTest, TakesTheNumbersAsBigintValues)
{
    const OracleSequenceCase& c = GetParam();
    TFixtureOracleSourceSequence source;
    source.IncValue = c.IncValue;
    source.MinValue = c.MinValue;
    source.MaxValue = c.MaxValue;
    source.LastNumber = c.LastNumber;
    // Cycle is set the same way for every case, so isCycling can be checked once for all of them.
    source.Cycle = true;
    TBaseSchema schema;
    TSequence target;
    target.SetName(QStringLiteral("ORDER_SEQ"));

    // The source supplies the texts; the schema receives any alerts raised while values are cut.
    target.SetTableView(&schema, &source);

    EXPECT_EQ(target.Increment, c.Increment);
    EXPECT_EQ(target.Minimum, c.Minimum);
    EXPECT_EQ(target.Maximum, c.Maximum);
    EXPECT_EQ(target.StartValue, c.StartValue);
    // CurrentValue must match StartValue, both taken from LastNumber.
    EXPECT_EQ(target.CurrentValue, c.StartValue);
    EXPECT_TRUE(target.isCycling);
    EXPECT_EQ(target.SysType, "bigint");
    EXPECT_EQ(target.UserType, "bigint");
    // The size text is fixed for bigint: precision 19, scale 0.
    EXPECT_EQ(target.Size, "19, 0");
    // On failure the message lists every alert text, one per line, so an unexpected alert is
    // visible.
    EXPECT_EQ(AlertTexts(schema).size(), c.Alerts) << AlertTexts(schema).join(QLatin1Char('\n')).toStdString();
}

// Example: in LastNumberBeyondBigintIsCutWithAWarning the 20-digit LastNumber exceeds
// 9223372036854775807, so StartValue becomes BigintMax and one alert is expected; "NA" in every
// field gives increment 0, the full bigint range and start 1; increment "0" yields 1 and " 7 "
// with spaces yields start 7.
INSTANTIATE_TEST_SUITE_P(
    Values, OracleSequenceTest,
    ::testing::Values(
        OracleSequenceCase{"Beyond32Bits", "1", "1", "9999999999999999999999999999", "5000000000", 1, 1, BigintMax,
                           5000000000, 0},
        OracleSequenceCase{"DescendingOpenMinimum", "-1", "-99999999999999999999999999", "-1", "-3000000000", -1,
                           BigintMin, -1, -3000000000, 0},
        OracleSequenceCase{"BigintLimitsAreKept", "2", "-9223372036854775808", "9223372036854775807",
                           "9223372036854775807", 2, BigintMin, BigintMax, BigintMax, 0},
        OracleSequenceCase{"LastNumberBeyondBigintIsCutWithAWarning", "1", "1", "9999999999999999999999999999",
                           "99999999999999999999", 1, 1, BigintMax, BigintMax, 1},
        OracleSequenceCase{"SetMaximumBeyondBigintIsCutWithAWarning", "10", "1", "100000000000000000000", "11", 10, 1,
                           BigintMax, 11, 1},
        OracleSequenceCase{"TextsWithoutNumbersGiveTheDefaults", "NA", "NA", "NA", "NA", 0, BigintMin, BigintMax, 1,
                           0},
        OracleSequenceCase{"ZeroIncrementAndMinimumCountByOne", "0", "0", "100", " 7 ", 1, 0, 100, 7, 0}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// A plain base sequence, a SQL Server sequence and a null source must all leave the target as it
// was: StartValue keeps 5 and SysType stays empty.
TEST(SQLSequenceTest, OnlyOracleSourcesAreRead)
{
    TBaseSequence generic;
    generic.LastNumber = QStringLiteral("42");
    TSequence level2012;
    level2012.LastNumber = QStringLiteral("42");
    TSequence target;
    target.StartValue = 5;
    target.SetTableView(nullptr, &generic);
    target.SetTableView(nullptr, &level2012);
    target.SetTableView(nullptr, nullptr);
    EXPECT_EQ(target.StartValue, 5);
    EXPECT_TRUE(target.SysType.isEmpty());
}

TEST(SQLSequenceTest, CutValuesWithoutASchemaRaiseNothing)
{
    // Called here directly because this test has no suite setup of its own.
    RegisterConversionFixtures();
    TFixtureOracleSourceSequence source;
    source.LastNumber = QStringLiteral("1e30");
    TSequence target;
    // With a null schema there is nowhere to put an alert; "1e30" is still clamped to BigintMax.
    target.SetTableView(nullptr, &source);
    EXPECT_EQ(target.StartValue, BigintMax);
}

TEST(SQLSequenceTest, IsASQLServerObjectWithBigintProperties)
{
    TSequence sequence;
    EXPECT_EQ(sequence.ObjectType(), otSequence);
    // Sequences are expected at script position 13 and scripted by the TSQLSvrSequenceScript
    // class.
    EXPECT_EQ(sequence.ObjectScriptPosition(), 13);
    EXPECT_EQ(sequence.ScriptClass(), "TSQLSvrSequenceScript");
    EXPECT_EQ(sequence.Permissions()->StoreClass()->Name(), "TSQLPermission");
    EXPECT_EQ(sequence.ClassType().FindProperty(u"Maximum")->Kind(), TPropKind::Int64);
    EXPECT_EQ(sequence.ClassType().FindProperty(u"CacheSize")->Kind(), TPropKind::Integer);
    EXPECT_NE(sequence.ClassType().FindProperty(u"Permissions"), nullptr);
    // For a sequence, TransStr and TransInt must return their input values unchanged, quotes
    // included.
    EXPECT_EQ(sequence.TransStr(QStringLiteral("\"S\""), QStringLiteral("Name"), &sequence, nullptr), "\"S\"");
    EXPECT_EQ(sequence.TransInt(7, QStringLiteral("CacheSize"), &sequence, nullptr), 7);
}

}  // namespace sql_sequence_test

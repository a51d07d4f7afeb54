/*
 * Drives TColumn::SizeConversion through a table of cases. Each case builds a source and a target
 * column whose class names carry dialect words, and sets the source's type, size semantics and
 * scale and the target's base type and precision. It then passes in a value, a property name and a
 * map entry. The returned value is checked, along with what the call left in the target's
 * DataType, BaseType and SizeType. A few plain tests cover a call without a map entry and the size
 * texts it writes to the target. The three local column classes are registered once for the whole
 * suite.
 */
#include "model/column.h"

#include "core/class_registry.h"
#include "sqltext/data_map_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace column_size_conversion_test {

namespace {

// Columns whose class names carry the dialect words the conversion asks for.
class TOracleSizeColumn : public TColumn {
    // Q_GADGET gives each class its own meta-object, so it reports its own class name; the moc
    // output for it is included at the end of the file.
    Q_GADGET
};

class TSQLSizeColumn : public TColumn {
    Q_GADGET
};

class TMySQLSizeColumn : public TColumn {
    Q_GADGET
};

// Picks the column class: Plain is TColumn itself, and the others carry "Oracle", "SQL" or "MySQL"
// in their class names.
enum class TSide { Plain, Oracle, TSql, MySql };

// Plain falls out of the switch, as any other value would, and gets a plain TColumn.
std::unique_ptr<TColumn> MakeColumn(TSide Side)
{
    switch (Side) {
    case TSide::Oracle:
        return std::make_unique<TOracleSizeColumn>();
    case TSide::TSql:
        return std::make_unique<TSQLSizeColumn>();
    case TSide::MySql:
        return std::make_unique<TMySQLSizeColumn>();
    case TSide::Plain:
        break;
    }
    return std::make_unique<TColumn>();
}

// One case. Fields a case leaves out keep these defaults: a plain source and target, empty texts,
// a scale and precision of -1, and a value of 0.
struct SizeCase {
    const char* Name{};
    TSide Source{};
    QString SourceType{};       // DataType of the source column
    QString SourceSizeType{};
    int SourceScale = -1;
    TSide Target = TSide::Plain;
    QString TargetBaseType{};
    int TargetPrecision = -1;
    TDataItemMap Map{};
    // The property being converted, and the value handed in for it.
    QString PropName{};
    int Value = 0;
    int Expected = 0;
    QString ExpectedDataType{};   // "dt" when the type stays
    QString ExpectedBaseType{};   // TargetBaseType when it stays
    QString ExpectedSizeType{};
};

void PrintTo(const SizeCase& Case, std::ostream* os)
{
    *os << Case.Name;
}

// The map entry for cases that set no precision or scale of their own. MapPrecisionWins and
// MapScaleWins replace one of the two -2 values.
TDataItemMap Derived()
{
    TDataItemMap map;
    map.NewPrec = -2;
    map.NewScale = -2;
    return map;
}

// Adds the size fields to Derived: whether a size is wanted, whether there is a maximum, the
// maximum value, a fixed size text, and the type to switch to. For example, with Sized(true, true,
// 4000, "4000", "clob") a value of 5000 returns 4000 and the target becomes clob. With the same
// map, a value of -1 returns 0 and the target still becomes clob.
TDataItemMap Sized(bool WantSize, bool HasMaxSz, int MaxValue, const QString& NewMaxSz, const QString& NewMaxType)
{
    TDataItemMap map = Derived();
    map.WantSize = WantSize;
    map.HasMaxSz = HasMaxSz;
    map.MaxValue = MaxValue;
    map.NewMaxSz = NewMaxSz;
    map.NewMaxType = NewMaxType;
    return map;
}

class SizeConversionTest : public ::testing::TestWithParam<SizeCase> {
protected:
    // Runs once before the first case of the suite.
    static void SetUpTestSuite()
    {
        RegisterClass<TOracleSizeColumn>();
        RegisterClass<TSQLSizeColumn>();
        RegisterClass<TMySQLSizeColumn>();
    }
};

} // namespace

TEST_P(SizeConversionTest, MapsTheValueAndAdjustsTheTargetType)
{
    const SizeCase& c = GetParam();
    std::unique_ptr<TColumn> source = MakeColumn(c.Source);
    source->DataType = c.SourceType;
    source->SizeType = c.SourceSizeType;
    source->Scale = c.SourceScale;
    std::unique_ptr<TColumn> target = MakeColumn(c.Target);
    // Starting the target at "dt" makes any change of type visible.
    target->DataType = QStringLiteral("dt");
    target->BaseType = c.TargetBaseType;
    target->Precision = c.TargetPrecision;

    // The map is passed by address and the source as its base TColumn, so only its registered
    // class name shows the dialect.
    EXPECT_EQ(target->SizeConversion(c.Value, c.PropName, source.get(), &c.Map), c.Expected);

    // A null expectation means the type must not change. SizeType is compared directly, so it must
    // be empty unless a case names one.
    EXPECT_EQ(target->DataType, c.ExpectedDataType.isNull() ? QStringLiteral("dt") : c.ExpectedDataType);
    EXPECT_EQ(target->BaseType, c.ExpectedBaseType.isNull() ? c.TargetBaseType : c.ExpectedBaseType);
    EXPECT_EQ(target->SizeType, c.ExpectedSizeType);
}

// A map precision of 10 beats the value 5. An Oracle NUMBER with no scale (-99) becomes float with
// precision 53. An Oracle number keeps a scale of 2 but a precision of 40 is cut to 38. A
// precision of -99 with scale 0 becomes 38. A plain source keeps 40. "NUMBER" and "number" are
// both taken as the same type.
INSTANTIATE_TEST_SUITE_P(
    Precision, SizeConversionTest,
    ::testing::Values(
        SizeCase{.Name = "MapPrecisionWins", .Source = TSide::Oracle, .Map = [] { auto m = Derived(); m.NewPrec = 10; return m; }(),
                 .PropName = "Precision", .Value = 5, .Expected = 10},
        SizeCase{.Name = "OracleNumberWithoutScaleBecomesFloat", .Source = TSide::Oracle, .SourceType = "NUMBER",
                 .SourceScale = -99, .Map = Derived(), .PropName = "Precision", .Value = -99, .Expected = 53,
                 .ExpectedDataType = "float", .ExpectedBaseType = "float"},
        SizeCase{.Name = "OraclePrecisionAbove38IsCut", .Source = TSide::Oracle, .SourceType = "number",
                 .SourceScale = 2, .Map = Derived(), .PropName = "Precision", .Value = 40, .Expected = 38},
        SizeCase{.Name = "OracleUnspecifiedPrecisionWithScaleIs38", .Source = TSide::Oracle, .SourceType = "number",
                 .SourceScale = 0, .Map = Derived(), .PropName = "Precision", .Value = -99, .Expected = 38},
        SizeCase{.Name = "OtherSourcesKeepTheirPrecision", .Source = TSide::Plain, .Map = Derived(),
                 .PropName = "Precision", .Value = 40, .Expected = 40}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// A map scale of 4 beats the value 2. A scale of -99 from Oracle becomes 0 on a T-SQL target,
// while an Oracle target keeps -3. On a T-SQL target with precision 5, a scale of 10 is held to 5.
INSTANTIATE_TEST_SUITE_P(
    Scale, SizeConversionTest,
    ::testing::Values(
        SizeCase{.Name = "MapScaleWins", .Source = TSide::Plain, .Map = [] { auto m = Derived(); m.NewScale = 4; return m; }(),
                 .PropName = "Scale", .Value = 2, .Expected = 4},
        SizeCase{.Name = "NegativeScaleIsZeroOutsideOracle", .Source = TSide::Oracle, .Target = TSide::TSql,
                 .Map = Derived(), .PropName = "Scale", .Value = -99, .Expected = 0},
        SizeCase{.Name = "OracleTargetKeepsNegativeScale", .Source = TSide::Plain, .Target = TSide::Oracle,
                 .Map = Derived(), .PropName = "Scale", .Value = -3, .Expected = -3},
        SizeCase{.Name = "TSqlScaleNeverExceedsPrecision", .Source = TSide::Oracle, .Target = TSide::TSql,
                 .TargetPrecision = 5, .Map = Derived(), .PropName = "Scale", .Value = 10, .Expected = 5}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Oracle CHAR sizes into nvarchar grow fourfold, so 1000 gives 4000. 1001 into nvarchar and 2001
// into varchar take the maximum marker -1, and -1 itself is left as it is. 600000000 times four is
// beyond the range of int and also gives -1. Byte semantics keep 1000. Switching to the map's
// maximum type returns 0 unless a size is wanted. A source of 1500 switches to text although it is
// below 4000, so the comparison uses the scaled size. A fixed map size of "16" is returned, an
// unreadable one gives 0, an Oracle float number gives 8, and a MySQL type wanting a size becomes
// "dt(30)".
INSTANTIATE_TEST_SUITE_P(
    RawSize, SizeConversionTest,
    ::testing::Values(
        SizeCase{.Name = "OracleCharactersFillNvarchar", .Source = TSide::Oracle, .SourceSizeType = "CHAR",
                 .TargetBaseType = "nvarchar", .Map = Sized(true, false, 0, "", ""), .PropName = "RawSize",
                 .Value = 1000, .Expected = 4000},
        SizeCase{.Name = "OracleCharactersBeyondNvarcharTakeTheMaximum", .Source = TSide::Oracle,
                 .SourceSizeType = "CHAR", .TargetBaseType = "nvarchar", .Map = Sized(true, false, 0, "", ""),
                 .PropName = "RawSize", .Value = 1001, .Expected = -1},
        SizeCase{.Name = "OracleCharactersBeyondVarcharTakeTheMaximum", .Source = TSide::Oracle,
                 .SourceSizeType = "char", .TargetBaseType = "varchar", .Map = Sized(true, false, 0, "", ""),
                 .PropName = "RawSize", .Value = 2001, .Expected = -1},
        SizeCase{.Name = "OracleMaximumMarkerIsNotScaled", .Source = TSide::Oracle, .SourceSizeType = "CHAR",
                 .TargetBaseType = "nvarchar", .Map = Sized(true, false, 0, "", ""), .PropName = "RawSize",
                 .Value = -1, .Expected = -1},
        SizeCase{.Name = "SizeTooLargeToScaleTakesTheMaximum", .Source = TSide::Oracle, .SourceSizeType = "CHAR",
                 .TargetBaseType = "char", .Map = Sized(true, false, 0, "", ""), .PropName = "RawSize",
                 .Value = 600000000, .Expected = -1},
        SizeCase{.Name = "ByteSemanticsKeepTheSize", .Source = TSide::Oracle, .TargetBaseType = "varchar",
                 .Map = Sized(true, false, 0, "", ""), .PropName = "RawSize", .Value = 1000, .Expected = 1000},
        SizeCase{.Name = "SourceMaximumMapsToAnotherType", .Source = TSide::Plain, .TargetBaseType = "varchar",
                 .Map = Sized(true, true, -1, "", "varchar2"), .PropName = "RawSize", .Value = -1, .Expected = 0,
                 .ExpectedDataType = "varchar2", .ExpectedBaseType = "varchar2", .ExpectedSizeType = "CHAR"},
        SizeCase{.Name = "AboveTheMaximumTakesTheMaximumType", .Source = TSide::Plain, .TargetBaseType = "varchar",
                 .Map = Sized(false, true, 8000, "", "text"), .PropName = "RawSize", .Value = 9000, .Expected = 0,
                 .ExpectedDataType = "text", .ExpectedBaseType = "text"},
        SizeCase{.Name = "AboveTheMaximumTakesTheMapSize", .Source = TSide::Plain, .TargetBaseType = "varchar2",
                 .Map = Sized(true, true, 4000, "4000", "clob"), .PropName = "RawSize", .Value = 5000,
                 .Expected = 4000, .ExpectedDataType = "clob", .ExpectedBaseType = "clob"},
        SizeCase{.Name = "UnlimitedSourceTakesTheMaximumTypeWithoutSize", .Source = TSide::Plain,
                 .TargetBaseType = "varchar2", .Map = Sized(true, true, 4000, "4000", "clob"),
                 .PropName = "RawSize", .Value = -1, .Expected = 0, .ExpectedDataType = "clob",
                 .ExpectedBaseType = "clob"},
        SizeCase{.Name = "ScaledSizeAboveTheMaximumTakesTheMaximumType", .Source = TSide::Oracle,
                 .SourceSizeType = "CHAR", .TargetBaseType = "varchar", .Map = Sized(false, true, 4000, "", "text"),
                 .PropName = "RawSize", .Value = 1500, .Expected = 0, .ExpectedDataType = "text",
                 .ExpectedBaseType = "text"},
        SizeCase{.Name = "FixedMapSizeForTypesWithoutSize", .Source = TSide::Plain, .TargetBaseType = "int",
                 .Map = Sized(false, false, 0, "16", ""), .PropName = "RawSize", .Value = 4, .Expected = 16},
        SizeCase{.Name = "UnreadableMapSizeIsZero", .Source = TSide::Plain, .TargetBaseType = "int",
                 .Map = Sized(false, false, 0, "big", ""), .PropName = "RawSize", .Value = 4, .Expected = 0},
        SizeCase{.Name = "OracleFloatNumberIsEightBytes", .Source = TSide::Oracle, .SourceType = "number",
                 .SourceScale = -99, .TargetBaseType = "float", .Map = Sized(true, false, 0, "", ""),
                 .PropName = "RawSize", .Value = 22, .Expected = 8},
        SizeCase{.Name = "MySqlTypeCarriesItsSize", .Source = TSide::Plain, .Target = TSide::MySql,
                 .TargetBaseType = "varchar", .Map = Sized(true, false, 0, "", ""), .PropName = "RawSize",
                 .Value = 30, .Expected = 30, .ExpectedDataType = "dt(30)"},
        SizeCase{.Name = "MySqlTypeWithoutSizeStaysBare", .Source = TSide::Plain, .Target = TSide::MySql,
                 .TargetBaseType = "int", .Map = Sized(false, false, 0, "", ""), .PropName = "RawSize",
                 .Value = 4, .Expected = 4}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Any other property name returns its value untouched, even with the Oracle CHAR source and
// nvarchar target that would scale a RawSize.
INSTANTIATE_TEST_SUITE_P(
    Other, SizeConversionTest,
    ::testing::Values(SizeCase{.Name = "OtherPropertiesPassThrough", .Source = TSide::Oracle,
                               .SourceSizeType = "CHAR", .TargetBaseType = "nvarchar",
                               .Map = Sized(true, false, 0, "", ""), .PropName = "Collation", .Value = 7,
                               .Expected = 7}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Without a map entry the value comes back as given, and nothing is written to the target's type
// or RawSize.
TEST(SizeConversion, WithoutAMapEntryKeepsTheValueAndTheType)
{
    TColumn target;
    target.DataType = QStringLiteral("nvarchar");
    EXPECT_EQ(target.SizeConversion(1000, QStringLiteral("RawSize"), &target, nullptr), 1000);
    EXPECT_EQ(target.DataType, "nvarchar");
    EXPECT_EQ(target.RawSize(), 0);
}

// When a size is wanted, the result also lands in the target's RawSize and in both its Size and
// BaseSize texts.
TEST(SizeConversion, SetsTheSizeTextsOfTheTarget)
{
    TColumn source;
    TColumn target;
    const TDataItemMap map = Sized(true, false, 0, "", "");
    EXPECT_EQ(target.SizeConversion(100, QStringLiteral("RawSize"), &source, &map), 100);
    EXPECT_EQ(target.RawSize(), 100);
    EXPECT_EQ(target.Size(), "100");
    EXPECT_EQ(target.BaseSize(), "100");
}

}  // namespace column_size_conversion_test

#include "column_size_conversion_test.moc"

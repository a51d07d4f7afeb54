#include "model/sqlserver/sql_columns.h"

#include "model/base_schema.h"
#include "model/base_table.h"
#include "model/oracle/ora_column.h"
#include "model/sqlserver/sql_test_fixtures.h"
#include "project/persist/property_copier.h"
#include "sqltext/data_map_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace sql_column_dialects_test {

namespace {

enum class TSource { Oracle, MySQL };

// One source column and what the SQL Server column made from it holds.
// Expected texts left null are not checked.
struct DialectCase {
    const char* Name;
    TSource Source;
    QString DataType;
    QString BaseType;
    int RawSize = 0;
    int Precision = 0;
    int Scale = 0;
    QString Collation{};
    QString Default{};
    bool WithMap = true;
    const char* Target = "TSQL2016Column";
    QString ExpectedType{};
    int ExpectedRawSize = 0;
    QString ExpectedSize{};
    QString ExpectedCollation{};
    QString ExpectedDefault{};
    int ExpectedPrecision = -100;   // not checked
    int ExpectedScale = -100;
};

void PrintTo(const DialectCase& Case, std::ostream* os)
{
    *os << Case.Name;
}

class SQLColumnDialectTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterConversionFixtures(); }

    SQLColumnDialectTest()
    {
        FTable.SetName(QStringLiteral("ORDERS"));
        FTable.SetOwner(QStringLiteral("HR"));
    }

    std::unique_ptr<TColumn> MakeSource(const DialectCase& Case)
    {
        std::unique_ptr<TColumn> column;
        if (Case.Source == TSource::Oracle) {
            column = std::make_unique<TFixtureOracleSourceColumn>();
        } else {
            column = std::make_unique<TFixtureMySQLSourceColumn>();
        }
        column->SetColName(QStringLiteral("C1"));
        column->DataType = Case.DataType;
        column->BaseType = Case.BaseType;
        column->Precision = Case.Precision;
        column->Scale = Case.Scale;
        column->SetRawSize(Case.RawSize);
        column->Collation = Case.Collation;
        column->DefaultValue = Case.Default;
        column->InTable = &FTable;
        return column;
    }

    void LoadMap(TSource Source)
    {
        FMapList.MapfromResource({}, Source == TSource::Oracle ? fmtORSS : fmtMYSS);
        FMapList.OwnerSchema = &FSchema;
    }

    // Converts as a schema conversion does; the target's class is that of
    // the target list.
    std::unique_ptr<TSQLBaseColumn> Convert(const TColumn& Source, const char* TargetClass, bool WithMap)
    {
        std::unique_ptr<TSQLBaseColumn> target = CreateAs<TSQLBaseColumn>(QString::fromLatin1(TargetClass));
        if (target) {
            EXPECT_TRUE(ConvertPublishedProperties(&Source, target.get(), false, WithMap ? &FMapList : nullptr));
        }
        return target;
    }

    TBaseSchema FSchema;
    TBaseTable FTable;
    TDataMapList FMapList;
};

class SQLColumnDialectCaseTest : public SQLColumnDialectTest, public ::testing::WithParamInterface<DialectCase> {};

} // namespace

TEST_P(SQLColumnDialectCaseTest, ConvertsTypeSizeCollationAndDefault)
{
    const DialectCase& c = GetParam();
    LoadMap(c.Source);
    const std::unique_ptr<TColumn> source = MakeSource(c);
    const std::unique_ptr<TSQLBaseColumn> target = Convert(*source, c.Target, c.WithMap);
    ASSERT_TRUE(target);

    EXPECT_EQ(target->DataType, c.ExpectedType);
    EXPECT_EQ(target->BaseType, c.ExpectedType);
    EXPECT_EQ(target->OrgDataType, c.DataType);
    EXPECT_EQ(target->RawSize(), c.ExpectedRawSize);
    EXPECT_EQ(target->Size(), c.ExpectedSize);
    EXPECT_EQ(target->Collation, c.ExpectedCollation);
    EXPECT_EQ(target->DefaultValue, c.ExpectedDefault);
    if (c.ExpectedPrecision != -100) {
        EXPECT_EQ(target->Precision, c.ExpectedPrecision);
        EXPECT_EQ(target->Scale, c.ExpectedScale);
    }
    EXPECT_EQ(source->DataType, c.DataType);   // the source stays as loaded
    EXPECT_EQ(source->RawSize(), c.RawSize);
}

INSTANTIATE_TEST_SUITE_P(
    MySQL, SQLColumnDialectCaseTest,
    ::testing::Values(
        DialectCase{.Name = "EnumTakesTwiceItsLongestItem", .Source = TSource::MySQL,
                    .DataType = "ENUM('a','bb','ccc')", .BaseType = "enum", .RawSize = 3,
                    .ExpectedType = "nvarchar", .ExpectedRawSize = 10, .ExpectedSize = "5"},
        DialectCase{.Name = "SetItemsMayHoldCommas", .Source = TSource::MySQL, .DataType = "set('a,b,c', 'd')",
                    .BaseType = "set", .RawSize = 9, .ExpectedType = "nvarchar", .ExpectedRawSize = 14,
                    .ExpectedSize = "7"},
        DialectCase{.Name = "NumericDefaultIsParenthesisedTwice", .Source = TSource::MySQL, .DataType = "int(11)",
                    .BaseType = "int", .RawSize = 4, .Precision = 10, .Default = "0", .ExpectedType = "int",
                    .ExpectedRawSize = 4, .ExpectedDefault = "((0))"},
        DialectCase{.Name = "Utf8TextBecomesNationalWithItsLiteral", .Source = TSource::MySQL,
                    .DataType = "varchar(20)", .BaseType = "varchar", .RawSize = 20, .Collation = "utf8_general_ci",
                    .Default = "'abc'", .ExpectedType = "nvarchar", .ExpectedRawSize = 40, .ExpectedSize = "20",
                    .ExpectedCollation = "Latin1_General_CI_AI", .ExpectedDefault = "(N'abc')"},
        DialectCase{.Name = "Utf8BinIsCaseInsensitive", .Source = TSource::MySQL, .DataType = "varchar(30)",
                    .BaseType = "varchar", .RawSize = 30, .Collation = "utf8_bin", .ExpectedType = "nvarchar",
                    .ExpectedRawSize = 60, .ExpectedSize = "30", .ExpectedCollation = "Latin1_General_CI_AI"},
        DialectCase{.Name = "Ucs2GeneralCiIsCaseInsensitive", .Source = TSource::MySQL, .DataType = "char(10)",
                    .BaseType = "char", .RawSize = 10, .Collation = "ucs2_general_ci", .ExpectedType = "nchar",
                    .ExpectedRawSize = 20, .ExpectedSize = "10", .ExpectedCollation = "Latin1_General_CI_AI"},
        DialectCase{.Name = "CsTokenIsCaseSensitive", .Source = TSource::MySQL, .DataType = "varchar(10)",
                    .BaseType = "varchar", .RawSize = 10, .Collation = "latin1_general_cs",
                    .ExpectedType = "varchar", .ExpectedRawSize = 10, .ExpectedSize = "10",
                    .ExpectedCollation = "Latin1_General_CS_AI"},
        DialectCase{.Name = "AccentAndCaseSensitiveUtf8", .Source = TSource::MySQL, .DataType = "varchar(10)",
                    .BaseType = "varchar", .RawSize = 10, .Collation = "utf8mb4_0900_as_cs",
                    .ExpectedType = "nvarchar", .ExpectedRawSize = 20, .ExpectedSize = "10",
                    .ExpectedCollation = "Latin1_General_CS_AI"},
        DialectCase{.Name = "Bin2IsAccentSensitive", .Source = TSource::MySQL, .DataType = "varchar(10)",
                    .BaseType = "varchar", .RawSize = 10, .Collation = "latin1_general_BIN2",
                    .ExpectedType = "varchar", .ExpectedRawSize = 10, .ExpectedSize = "10",
                    .ExpectedCollation = "Latin1_General_CS_AS"},
        DialectCase{.Name = "DoubledSizeBeyondFixedBecomesMax", .Source = TSource::MySQL,
                    .DataType = "varchar(5000)", .BaseType = "varchar", .RawSize = 5000,
                    .Collation = "utf8mb4_general_ci", .ExpectedType = "nvarchar", .ExpectedRawSize = -1,
                    .ExpectedSize = "-1", .ExpectedCollation = "Latin1_General_CI_AI"},
        DialectCase{.Name = "DatetimeKeepsFractionsAsDatetime2", .Source = TSource::MySQL, .DataType = "datetime",
                    .BaseType = "datetime", .RawSize = 8, .Default = "'0000-00-00 00:00:00'",
                    .ExpectedType = "datetime2", .ExpectedRawSize = 8, .ExpectedDefault = "('1899-12-30')",
                    .ExpectedPrecision = 27, .ExpectedScale = 7},
        DialectCase{.Name = "CurrentTimestampStaysOnADatetime", .Source = TSource::MySQL,
                    .DataType = "smalldatetime", .BaseType = "smalldatetime", .RawSize = 4,
                    .Default = "CURRENT_TIMESTAMP", .ExpectedType = "datetime", .ExpectedRawSize = 4,
                    .ExpectedDefault = "(CURRENT_TIMESTAMP)", .ExpectedPrecision = 23, .ExpectedScale = 3},
        DialectCase{.Name = "CurrentTimestampIsDroppedElsewhere", .Source = TSource::MySQL,
                    .DataType = "varchar(30)", .BaseType = "varchar", .RawSize = 30,
                    .Default = "current_timestamp", .ExpectedType = "varchar", .ExpectedRawSize = 30,
                    .ExpectedSize = "30"},
        DialectCase{.Name = "UnmappedTimestampLosesItsDefault", .Source = TSource::MySQL, .DataType = "timestamp",
                    .BaseType = "timestamp", .RawSize = 4, .Default = "'2020-01-01'", .WithMap = false,
                    .ExpectedType = "timestamp", .ExpectedRawSize = 8, .ExpectedPrecision = 0, .ExpectedScale = 0},
        DialectCase{.Name = "UnmappedLargeSizeBecomesMax", .Source = TSource::MySQL, .DataType = "json",
                    .BaseType = "JSON", .RawSize = 40000, .WithMap = false, .ExpectedType = "json",
                    .ExpectedRawSize = -1},
        DialectCase{.Name = "UnmappedSmallSizeStays", .Source = TSource::MySQL, .DataType = "varchar(300)",
                    .BaseType = "varchar", .RawSize = 300, .WithMap = false, .ExpectedType = "varchar",
                    .ExpectedRawSize = 300, .ExpectedSize = "300"},
        DialectCase{.Name = "BitTakesItsPrecisionAsSize", .Source = TSource::MySQL, .DataType = "bit(5)",
                    .BaseType = "bit", .RawSize = 1, .Precision = 5, .ExpectedType = "varbinary",
                    .ExpectedRawSize = 5, .ExpectedSize = "5"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

INSTANTIATE_TEST_SUITE_P(
    Oracle, SQLColumnDialectCaseTest,
    ::testing::Values(
        DialectCase{.Name = "NumberDefaultIsParenthesisedTwice", .Source = TSource::Oracle,
                    .DataType = "NUMBER", .BaseType = "NUMBER", .RawSize = 22, .Precision = 10, .Default = "0",
                    .ExpectedType = "numeric", .ExpectedRawSize = 22, .ExpectedSize = "10, 0",
                    .ExpectedDefault = "((0))", .ExpectedPrecision = 10, .ExpectedScale = 0},
        DialectCase{.Name = "NationalLiteralGetsItsPrefix", .Source = TSource::Oracle, .DataType = "NVARCHAR2",
                    .BaseType = "NVARCHAR2", .RawSize = 10, .Default = "'abc'", .ExpectedType = "nvarchar",
                    .ExpectedRawSize = 40, .ExpectedSize = "20", .ExpectedDefault = "(N'abc')"},
        DialectCase{.Name = "NationalFunctionDefaultStaysCallable", .Source = TSource::Oracle,
                    .DataType = "NVARCHAR2", .BaseType = "NVARCHAR2", .RawSize = 10, .Default = "USER",
                    .ExpectedType = "nvarchar", .ExpectedRawSize = 40, .ExpectedSize = "20",
                    .ExpectedDefault = "(user_name())"},
        DialectCase{.Name = "TimeZoneTypeBecomesText", .Source = TSource::Oracle,
                    .DataType = "TIMESTAMP(6) WITH TIME ZONE", .BaseType = "TIMESTAMP(6) WITH TIME ZONE",
                    .RawSize = 13, .ExpectedType = "varchar", .ExpectedRawSize = 37, .ExpectedSize = "37"},
        DialectCase{.Name = "IntervalBecomesText", .Source = TSource::Oracle,
                    .DataType = "INTERVAL DAY(2) TO SECOND(6)", .BaseType = "INTERVAL DAY(2) TO SECOND(6)",
                    .RawSize = 11, .ExpectedType = "varchar", .ExpectedRawSize = 64, .ExpectedSize = "64"},
        DialectCase{.Name = "Utf8CollationMakesNationalText", .Source = TSource::Oracle, .DataType = "VARCHAR2",
                    .BaseType = "VARCHAR2", .RawSize = 100, .Collation = "UTF8_BINARY_CI",
                    .ExpectedType = "nvarchar", .ExpectedRawSize = 200, .ExpectedSize = "100",
                    .ExpectedCollation = "Latin1_General_CI_AI"},
        DialectCase{.Name = "UnmappedDatetime2IsLoweredFor2005", .Source = TSource::Oracle,
                    .DataType = "DATETIME2", .BaseType = "DATETIME2", .RawSize = 8, .WithMap = false,
                    .Target = "TSQL2005Column", .ExpectedType = "datetime", .ExpectedRawSize = 8}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(SQLColumnDialectTest, IdentityGetsSeedAndIncrementOfOne)
{
    for (const TSource side : {TSource::Oracle, TSource::MySQL}) {
        LoadMap(side);
        const std::unique_ptr<TColumn> source =
            MakeSource(DialectCase{.Name = "", .Source = side, .DataType = "int", .BaseType = "int", .RawSize = 4});
        source->Identity = true;
        source->IdentitySettings = QStringLiteral("START WITH 10");
        EXPECT_EQ(Convert(*source, "TSQL2008Column", true)->IdentitySettings, "(1,1)");
        source->Identity = false;
        EXPECT_EQ(Convert(*source, "TSQL2008Column", true)->IdentitySettings, "START WITH 10");
    }
}

TEST_F(SQLColumnDialectTest, OracleNamesLoseTheirQuotes)
{
    LoadMap(TSource::Oracle);
    const std::unique_ptr<TColumn> source = MakeSource(
        DialectCase{.Name = "", .Source = TSource::Oracle, .DataType = "DATE", .BaseType = "DATE", .RawSize = 7});
    source->SetColName(QStringLiteral("\"Order Date\""));
    const std::unique_ptr<TSQLBaseColumn> target = Convert(*source, "TSQLColumn", true);
    EXPECT_EQ(target->ColName(), "Order Date");
    EXPECT_EQ(target->DataType, "datetime2");
}

TEST_F(SQLColumnDialectTest, OracleFractionsStopAtSevenDigits)
{
    FMapList.MapFromList(QStringLiteral("timestamp,datetime2,0,0,0,,,-2,-2"), fmtORSS);
    const std::unique_ptr<TColumn> source =
        MakeSource(DialectCase{.Name = "", .Source = TSource::Oracle, .DataType = "TIMESTAMP(9)",
                               .BaseType = "TIMESTAMP(9)", .RawSize = 11, .Precision = 29, .Scale = 9});
    const std::unique_ptr<TSQLBaseColumn> target = Convert(*source, "TSQL2016Column", true);
    EXPECT_EQ(target->DataType, "datetime2");
    EXPECT_EQ(target->Scale, 7);
}

TEST_F(SQLColumnDialectTest, OracleUserTypeBecomesVarcharWithAWarning)
{
    LoadMap(TSource::Oracle);
    const std::unique_ptr<TColumn> source = MakeSource(
        DialectCase{.Name = "", .Source = TSource::Oracle, .DataType = "ADDRESS_T", .BaseType = "ADDRESS_T",
                    .RawSize = 1});
    source->UDTOwner = QStringLiteral("HR");
    const std::unique_ptr<TSQLBaseColumn> target = Convert(*source, "TSQL2008Column", true);
    EXPECT_EQ(target->DataType, "varchar");
    EXPECT_EQ(target->RawSize(), 8000);
    EXPECT_EQ(target->Size(), "8000");
    EXPECT_TRUE(dynamic_cast<TSQLColumn*>(target.get())->UDTOwner.isEmpty());
    EXPECT_EQ(AlertTexts(FSchema), QStringList({"UDT HR.ADDRESS_T converted to varchar(8000)"}));
    EXPECT_EQ(source->RawSize(), 1);
}

TEST_F(SQLColumnDialectTest, OtherSourcesAndSameClassKeepTheirValues)
{
    LoadMap(TSource::MySQL);
    TColumn plain;
    plain.DataType = QStringLiteral("ENUM('a')");
    plain.BaseType = QStringLiteral("enum");
    plain.Collation = QStringLiteral("utf8_general_ci");
    TSQLColumn target;
    EXPECT_EQ(target.TransStr(plain.BaseType, QStringLiteral("BaseType"), &plain, &FMapList), "enum");
    EXPECT_EQ(target.TransStr(plain.Collation, QStringLiteral("Collation"), &plain, &FMapList), "utf8_general_ci");
    EXPECT_EQ(target.TransInt(3, QStringLiteral("RawSize"), &plain, &FMapList), 3);
    EXPECT_EQ(target.DataMapItem, nullptr);
}

TEST_F(SQLColumnDialectTest, OracleModelColumnConvertsByTheSameRules)
{
    LoadMap(TSource::Oracle);
    TOracleColumn source;
    source.SetColName(QStringLiteral("\"Qty\""));
    source.DataType = QStringLiteral("NUMBER");
    source.BaseType = QStringLiteral("NUMBER");
    source.Precision = 10;
    source.Scale = 0;
    source.SetRawSize(22);
    source.DefaultValue = QStringLiteral("0");
    source.InTable = &FTable;
    const std::unique_ptr<TSQLBaseColumn> target = Convert(source, "TSQL2016Column", true);
    EXPECT_EQ(target->ColName(), "Qty");
    EXPECT_EQ(target->DataType, "numeric");
    EXPECT_EQ(target->Size(), "10, 0");
    EXPECT_EQ(target->DefaultValue, "((0))");
}

}  // namespace sql_column_dialects_test

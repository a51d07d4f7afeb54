#include "model/oracle/ora_column.h"

#include "ora_object_fixtures.h"

#include "model/base_table.h"
#include "core/class_registry.h"
#include "model/sqlserver/sql_columns.h"
#include "project/persist/property_copier.h"
#include "sqltext/data_map_list.h"
#include "sqltext/map_parser.h"

#include <gtest/gtest.h>

#include <ostream>

namespace ora_column_conversion_test {

namespace {

class OracleColumnConversionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterOraObjectFixtures(); }

    // The converter's order: each value through the target's hook.
    static QString Str(TOracleColumn& Target, const TPersistent& Source, const char* PropName, const QString& Value,
                       TDataMapList* Map = nullptr)
    {
        return Target.TransStr(Value, QString::fromLatin1(PropName), &Source, Map);
    }

    TSQL2008Column FSqlServer;
    TFixtureMySQLColumn FMySql;
};

struct DefaultCase {
    const char* BaseType;
    const char* Value;
    const char* Result;
};

void PrintTo(const DefaultCase& Case, std::ostream* os)
{
    *os << Case.BaseType << " " << Case.Value;
}

class OracleColumnMySqlDefaultTest : public OracleColumnConversionTest,
                                     public ::testing::WithParamInterface<DefaultCase> {};

struct EnumCase {
    const char* OrgDataType;
    const char* BaseType;
    int Value;
    int RawSize;
};

void PrintTo(const EnumCase& Case, std::ostream* os)
{
    *os << Case.OrgDataType;
}

class OracleColumnMySqlSizeTest : public OracleColumnConversionTest,
                                  public ::testing::WithParamInterface<EnumCase> {};

struct CollationCase {
    const char* DataType;
    const char* Collation;
    const char* Result;
    const char* NewDataType;
    int RawSize;
};

void PrintTo(const CollationCase& Case, std::ostream* os)
{
    *os << Case.DataType << " " << Case.Collation;
}

class OracleColumnCollationTest : public OracleColumnConversionTest,
                                  public ::testing::WithParamInterface<CollationCase> {};

} // namespace

TEST_F(OracleColumnConversionTest, SqlServerColumnBecomesAnOracleColumn)
{
    TDataMapList map;
    map.MapfromResource(QString(), fmtSSOR);
    FSqlServer.SetColName(QStringLiteral("CustomerAccountReferenceNumber1"));   // 31 characters, mixed case
    FSqlServer.DataType = QStringLiteral("varchar");
    FSqlServer.BaseType = QStringLiteral("varchar");
    FSqlServer.SetRawSize(40);
    FSqlServer.Collation = QStringLiteral("SQL_Latin1_General_CP1_CS_AS");
    FSqlServer.Identity = true;
    FSqlServer.IdentitySettings = QStringLiteral("(1,1)");
    FSqlServer.DefaultValue = QStringLiteral("('abc')");
    TOracleColumn column;

    ASSERT_TRUE(ConvertPublishedProperties(&FSqlServer, &column, false, &map));

    EXPECT_EQ(column.ColName().size(), 32);
    EXPECT_TRUE(column.ColName().startsWith(QLatin1String("\"CustomerAccount")));
    EXPECT_TRUE(column.ColName().endsWith(QLatin1Char('"')));
    EXPECT_TRUE(column.NameFixed);
    EXPECT_EQ(column.OrgDataType, "varchar");
    EXPECT_EQ(column.DataType, "VARCHAR2");
    EXPECT_EQ(column.BaseType, "VARCHAR2");
    EXPECT_EQ(column.SizeType, "CHAR");
    EXPECT_EQ(column.RawSize(), 40);
    EXPECT_EQ(column.Size(), "40");
    EXPECT_EQ(column.Collation, "Latin1_General_CS_AI");
    EXPECT_FALSE(column.Identity);
    EXPECT_TRUE(column.IdentitySettings.isEmpty());
    EXPECT_EQ(column.DefaultValue, "'abc'");
}

TEST_F(OracleColumnConversionTest, ShortNamesAreQuotedOnlyWhereOracleNeedsIt)
{
    TOracleColumn column;
    EXPECT_EQ(Str(column, FSqlServer, "ColName", QStringLiteral("QTY")), "QTY");
    EXPECT_EQ(Str(column, FSqlServer, "ColName", QStringLiteral("Qty")), "\"Qty\"");
    EXPECT_EQ(Str(column, FSqlServer, "ColName", QStringLiteral("TABLE")), "\"TABLE\"");
    EXPECT_FALSE(column.NameFixed);
}

TEST_F(OracleColumnConversionTest, SqlServerComputedColumnBecomesHidden)
{
    FSqlServer.Computed = true;
    FSqlServer.ComputedValue = QStringLiteral("([Qty]*[Price])");
    TOracleColumn column;
    EXPECT_EQ(Str(column, FSqlServer, "DataType", QStringLiteral("int")), "int");
    EXPECT_TRUE(column.HiddenColumn);
    EXPECT_TRUE(column.Computed);
    EXPECT_EQ(column.ComputedValue, "([Qty]*[Price])");
    EXPECT_EQ(column.OrgDataType, "int");
}

TEST_F(OracleColumnConversionTest, SqlServerTypesMapWithTheirSizes)
{
    TDataMapList map;
    map.MapfromResource(QString(), fmtSSOR);

    TOracleColumn number;
    EXPECT_EQ(Str(number, FSqlServer, "BaseType", QStringLiteral("int"), &map), "NUMBER");
    EXPECT_TRUE(number.SizeType.isEmpty());
    EXPECT_EQ(number.TransInt(0, QStringLiteral("Precision"), &FSqlServer, &map), 10);
    EXPECT_EQ(number.TransInt(5, QStringLiteral("Scale"), &FSqlServer, &map), 0);

    TOracleColumn unknown;   // a type the map lacks keeps its name
    Str(unknown, FSqlServer, "DataType", QStringLiteral("MyType"), &map);
    EXPECT_EQ(Str(unknown, FSqlServer, "BaseType", QString(), &map), "MYTYPE");
    EXPECT_EQ(unknown.DataMapItem, nullptr);
    EXPECT_EQ(unknown.TransInt(7, QStringLiteral("Precision"), &FSqlServer, &map), 7);

    TOracleColumn rowVersion;   // the map fixes the RAW length
    Str(rowVersion, FSqlServer, "BaseType", QStringLiteral("timestamp"), &map);
    rowVersion.TransInt(8, QStringLiteral("RawSize"), &FSqlServer, &map);
    EXPECT_EQ(rowVersion.Raw, 50);

    TOracleColumn binary;   // the declared length stays
    Str(binary, FSqlServer, "BaseType", QStringLiteral("varbinary"), &map);
    binary.TransInt(16, QStringLiteral("RawSize"), &FSqlServer, &map);
    EXPECT_EQ(binary.Raw, 16);
    EXPECT_EQ(binary.Size(), "16");

    TOracleColumn stamp;
    Str(stamp, FSqlServer, "BaseType", QStringLiteral("datetime"), &map);
    stamp.TransInt(8, QStringLiteral("RawSize"), &FSqlServer, &map);
    EXPECT_EQ(stamp.DataType, "TIMESTAMP");
    EXPECT_EQ(stamp.SizeType, "timestamp(6)");
}

TEST_F(OracleColumnConversionTest, SqlServerDefaultsAreRewrittenOrDropped)
{
    struct Case {
        const char* OrgDataType;
        const char* Value;
        const char* Result;
        const char* DataType;
    };
    const Case cases[] = {
        {"datetime", "(getutcdate())", "SYS_EXTRACT_UTC(SYSTIMESTAMP)", "TIMESTAMP"},
        {"DateTime2", "(GETUTCDATE())", "SYS_EXTRACT_UTC(SYSTIMESTAMP)", "TIMESTAMP"},
        {"smalldatetime", "(getutcdate())", "(getutcdate())", "TIMESTAMP"},
        {"int", "([dbo].[NextId]())", "", "NUMBER"},
        {"int", "((0))", "0", "NUMBER"},
        {"varchar", "('a(1)')", "'a(1)'", "NUMBER"},
    };
    for (const Case& c : cases) {
        TOracleColumn column;
        column.OrgDataType = QString::fromLatin1(c.OrgDataType);
        column.DataType = QStringLiteral("NUMBER");
        EXPECT_EQ(Str(column, FSqlServer, "DefaultValue", QString::fromLatin1(c.Value)), c.Result) << c.Value;
        EXPECT_EQ(column.DataType, c.DataType) << c.Value;
    }
}

TEST_F(OracleColumnConversionTest, SqlServerObjectTypeOwnerIsDropped)
{
    TOracleColumn column;
    EXPECT_TRUE(Str(column, FSqlServer, "UDTOwner", QStringLiteral("dbo")).isEmpty());
    EXPECT_EQ(Str(column, FSqlServer, "Nullable", QStringLiteral("x")), "x");
}

TEST_P(OracleColumnMySqlDefaultTest, MySqlDefaultsTakeTheStoredForm)
{
    TOracleColumn column;
    column.BaseType = QString::fromLatin1(GetParam().BaseType);
    EXPECT_EQ(Str(column, FMySql, "DefaultValue", QString::fromLatin1(GetParam().Value)), GetParam().Result);
}

INSTANTIATE_TEST_SUITE_P(
    Defaults, OracleColumnMySqlDefaultTest,
    ::testing::Values(DefaultCase{"int", "0", "((0))"}, DefaultCase{"date", "'0000-00-00'", "('1899-12-30')"},
                      DefaultCase{"datetime", "'0000-00-00 00:00:00'", "('1899-12-30')"},
                      DefaultCase{"datetime", "CURRENT_TIMESTAMP", "(CURRENT_TIMESTAMP)"},
                      DefaultCase{"timestamp", "CURRENT_TIMESTAMP", ""},
                      DefaultCase{"varchar", "current_timestamp", ""}, DefaultCase{"varchar", "'x'", "('x')"},
                      DefaultCase{"nvarchar", "'x'", "(N'x')"}, DefaultCase{"decimal", "1.5", "((1.5))"}));

TEST_F(OracleColumnConversionTest, MySqlTypeIsMappedInLowerCase)
{
    TDataMapList map;
    map.MapfromResource(QString(), fmtMYOR);
    TOracleColumn column;
    EXPECT_EQ(Str(column, FMySql, "DataType", QStringLiteral("VARCHAR(20)"), &map), "varchar2");
    EXPECT_EQ(column.OrgDataType, "VARCHAR(20)");
    ASSERT_NE(column.DataMapItem, nullptr);

    TOracleColumn unknown;
    EXPECT_EQ(Str(unknown, FMySql, "DataType", QStringLiteral("MyType"), &map), "mytype");
    EXPECT_EQ(unknown.DataMapItem, nullptr);

    TOracleColumn identity;
    identity.Identity = true;
    EXPECT_EQ(Str(identity, FMySql, "IdentitySettings", QString()), "(1,1)");
    EXPECT_EQ(Str(column, FMySql, "IdentitySettings", QString()), "");
    EXPECT_EQ(Str(column, FMySql, "SizeType", QString()), "BYTE");
}

TEST_P(OracleColumnMySqlSizeTest, MySqlSizesFitTheirValues)
{
    TOracleColumn column;
    column.OrgDataType = QString::fromLatin1(GetParam().OrgDataType);
    column.BaseType = QString::fromLatin1(GetParam().BaseType);
    column.Precision = 1;
    EXPECT_EQ(column.TransInt(GetParam().Value, QStringLiteral("RawSize"), &FMySql, nullptr), GetParam().RawSize);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, OracleColumnMySqlSizeTest,
    ::testing::Values(EnumCase{"enum('a','bbbb','c')", "enum", 0, 12},
                      EnumCase{"enum('abc')", "enum", 0, 10},            // one element is measured too
                      EnumCase{"enum('a','bbbbbb')", "enum", 0, 16},     // and so is the last
                      EnumCase{"set('x,y','z')", "set", 0, 10},          // a comma inside quotes is text
                      EnumCase{"varchar(20)", "varchar", 20, 20}, EnumCase{"text", "text", 65535, -1},
                      EnumCase{"bit(1)", "bit", 1, 1}));

TEST_F(OracleColumnConversionTest, MySqlDateKindsTakeFixedPrecisions)
{
    struct Case {
        const char* BaseType;
        int Precision;
        int Scale;
        int RawSize;
    };
    const Case cases[] = {{"datetime2", 27, 7, 8}, {"datetime", 23, 3, 4}, {"date", 10, 0, 4},
                          {"time", 16, 7, 4},      {"timestamp", 0, 0, 8}, {"int", 1, 1, 4}};
    for (const Case& c : cases) {
        TOracleColumn column;
        column.BaseType = QString::fromLatin1(c.BaseType);
        column.Precision = 1;
        column.Scale = 1;
        EXPECT_EQ(column.TransInt(4, QStringLiteral("RawSize"), &FMySql, nullptr), c.RawSize) << c.BaseType;
        EXPECT_EQ(column.Precision, c.Precision) << c.BaseType;
        EXPECT_EQ(column.Scale, c.Scale) << c.BaseType;
        EXPECT_EQ(column.TransInt(9, QStringLiteral("Precision"), &FMySql, nullptr), 9);
    }
}

TEST_P(OracleColumnCollationTest, CollationBecomesALatinOneCollation)
{
    const CollationCase& c = GetParam();
    TOracleColumn column;
    column.DataType = QString::fromLatin1(c.DataType);
    column.SetRawSize(20);
    EXPECT_EQ(Str(column, FMySql, "Collation", QString::fromLatin1(c.Collation)), c.Result);
    EXPECT_EQ(column.DataType, c.NewDataType);
    EXPECT_EQ(column.RawSize(), c.RawSize);
    TOracleColumn fromSqlServer;
    fromSqlServer.DataType = QString::fromLatin1(c.DataType);
    EXPECT_EQ(Str(fromSqlServer, FSqlServer, "Collation", QString::fromLatin1(c.Collation)), c.Result);
}

INSTANTIATE_TEST_SUITE_P(
    Collations, OracleColumnCollationTest,
    ::testing::Values(CollationCase{"varchar", "utf8_general_ci", "Latin1_General_CI_AI", "nvarchar", 40},
                      CollationCase{"char", "utf8_bin", "Latin1_General_CI_AI", "nchar", 40},
                      CollationCase{"varchar", "utf8mb4_bin2", "Latin1_General_CS_AS", "nvarchar", 40},
                      CollationCase{"varchar2", "utf8_general_ci", "Latin1_General_CI_AI", "varchar2", 20},
                      CollationCase{"varchar", "latin1_general_cs", "Latin1_General_CS_AI", "varchar", 20},
                      CollationCase{"varchar", "Latin1_General_CS_AS", "Latin1_General_CS_AI", "varchar", 20},
                      // "cs" inside a word marks no case sensitivity
                      CollationCase{"char", "ucs2_general_ci", "Latin1_General_CI_AI", "nchar", 40},
                      CollationCase{"varchar", "latin1_swedish_ci", "Latin1_General_CI_AI", "varchar", 20}));

TEST_F(OracleColumnConversionTest, OracleAndOtherSourcesPassUnchanged)
{
    TOracleColumn source;
    TColumn generic;
    TOracleColumn column;
    column.Identity = true;
    for (const TPersistent* from : {static_cast<const TPersistent*>(&source), static_cast<const TPersistent*>(&generic)}) {
        EXPECT_EQ(Str(column, *from, "ColName", QStringLiteral("Emp Name")), "Emp Name");
        EXPECT_EQ(Str(column, *from, "DefaultValue", QStringLiteral("[x]")), "[x]");
        EXPECT_EQ(Str(column, *from, "IdentitySettings", QStringLiteral("(1,1)")), "(1,1)");
        EXPECT_EQ(column.TransInt(70000, QStringLiteral("RawSize"), from, nullptr), 70000);
    }
    EXPECT_TRUE(column.Identity);
    EXPECT_TRUE(column.OrgDataType.isEmpty());
}

TEST_F(OracleColumnConversionTest, PlacedColumnGetsItsDefaultInOracleDialect)
{
    TBaseTable table;
    const QString sqlServerDefault = QStringLiteral("getdate()");
    const QString mySqlDefault = QStringLiteral("now()");

    TOracleColumn fromSqlServer;
    fromSqlServer.DefaultValue = sqlServerDefault;
    fromSqlServer.SetTableView(&table, &FSqlServer);
    EXPECT_EQ(fromSqlServer.InTable, &table);
    EXPECT_EQ(fromSqlServer.DefaultValue, table.MapParser()->CvtForDefault(sqlServerDefault, ctSqlSvr, ctOracle));

    TOracleColumn fromMySql;   // straight into Oracle's dialect, not through SQL Server's
    fromMySql.DefaultValue = mySqlDefault;
    fromMySql.SetTableView(&table, &FMySql);
    EXPECT_EQ(fromMySql.DefaultValue, table.MapParser()->CvtForDefault(mySqlDefault, ctMySQL, ctOracle));

    TOracleColumn unplaced;
    unplaced.DefaultValue = sqlServerDefault;
    unplaced.SetTableView(&table, nullptr);
    EXPECT_EQ(unplaced.InTable, nullptr);
    EXPECT_EQ(unplaced.DefaultValue, sqlServerDefault);
}

}  // namespace ora_column_conversion_test

/*
 * Checks every built-in direction table against hand-kept rules for what SQL Server, MySQL and
 * Oracle accept. Rules holds each dialect's type names with their size counts and limits, and
 * Invalid parses a type text against those rules and says why it is refused. BuiltInTypeTableTest
 * loads one table per direction, checks its row count, then tries every source row with a fixed
 * set of sizes. It skips texts the source itself would refuse and requires the mapped text to pass
 * Invalid for the target. Further cases pin single mappings and the count of default replacements.
 */
#include "sqltext/data_type_tables.h"

#include "sqltext/data_map_list.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

namespace data_type_tables_test {

// Each built-in table is checked row by row: every source type text that the
// source server accepts must map to a type text that the target server
// accepts. The rules below are the servers' own limits for the types the
// tables name.

namespace {

enum class TDialect { SqlServer, MySql, Oracle };

// One type of one dialect; a type taking no sizes has MinArgs and MaxArgs 0, and MaxFirst is read
// only when a first size is given.
struct TTypeRule {
    const char* Name;
    // A value of 1 makes the bare name invalid, as with MySQL varchar or Oracle varchar2.
    int MinArgs;
    int MaxArgs;
    int MaxFirst;        // largest first argument (length or precision)
    // Allows (max), and only as the single size.
    bool AllowMax = false;
    bool NoSingleArg = false;   // takes none or two arguments
};

// Each list is a function-local static, built on the first call and returned by reference; names
// are lower-case and must equal the lowered type text exactly, multi-word names included.
const std::vector<TTypeRule>& Rules(TDialect Dialect)
{
    static const std::vector<TTypeRule> sqlServer{
        {"bigint", 0, 0, 0}, {"int", 0, 0, 0}, {"integer", 0, 0, 0}, {"smallint", 0, 0, 0}, {"tinyint", 0, 0, 0},
        {"bit", 0, 0, 0}, {"money", 0, 0, 0}, {"smallmoney", 0, 0, 0}, {"real", 0, 0, 0}, {"date", 0, 0, 0},
        {"datetime", 0, 0, 0}, {"smalldatetime", 0, 0, 0}, {"text", 0, 0, 0}, {"ntext", 0, 0, 0},
        {"image", 0, 0, 0}, {"xml", 0, 0, 0}, {"uniqueidentifier", 0, 0, 0}, {"geometry", 0, 0, 0},
        {"geography", 0, 0, 0}, {"sql_variant", 0, 0, 0}, {"hierarchyid", 0, 0, 0}, {"timestamp", 0, 0, 0},
        {"rowversion", 0, 0, 0}, {"sysname", 0, 0, 0}, {"datetime2", 0, 1, 7}, {"time", 0, 1, 7},
        {"datetimeoffset", 0, 1, 7}, {"char", 0, 1, 8000}, {"binary", 0, 1, 8000},
        {"varchar", 0, 1, 8000, true}, {"varbinary", 0, 1, 8000, true}, {"nchar", 0, 1, 4000},
        {"nvarchar", 0, 1, 4000, true}, {"decimal", 0, 2, 38}, {"numeric", 0, 2, 38}, {"float", 0, 1, 53}};
    static const std::vector<TTypeRule> mySql{
        {"bigint", 0, 1, 255}, {"int", 0, 1, 255}, {"integer", 0, 1, 255}, {"mediumint", 0, 1, 255},
        {"smallint", 0, 1, 255}, {"tinyint", 0, 1, 255}, {"bool", 0, 0, 0}, {"boolean", 0, 0, 0},
        {"bit", 0, 1, 64}, {"decimal", 0, 2, 65}, {"dec", 0, 2, 65}, {"numeric", 0, 2, 65}, {"fixed", 0, 2, 65},
        {"float", 0, 2, 53}, {"double", 0, 2, 255, false, true}, {"double precision", 0, 2, 255, false, true},
        {"real", 0, 2, 255, false, true}, {"date", 0, 0, 0}, {"year", 0, 0, 0}, {"datetime", 0, 1, 6},
        {"time", 0, 1, 6}, {"timestamp", 0, 1, 6}, {"char", 0, 1, 255}, {"binary", 0, 1, 255},
        {"varchar", 1, 1, 16383}, {"varbinary", 1, 1, 65535}, {"tinytext", 0, 0, 0}, {"text", 0, 0, 0},
        {"mediumtext", 0, 0, 0}, {"longtext", 0, 0, 0}, {"tinyblob", 0, 0, 0}, {"blob", 0, 0, 0},
        {"mediumblob", 0, 0, 0}, {"longblob", 0, 0, 0}, {"geometry", 0, 0, 0}, {"point", 0, 0, 0},
        {"linestring", 0, 0, 0}, {"polygon", 0, 0, 0}, {"multipoint", 0, 0, 0}, {"multilinestring", 0, 0, 0},
        {"multipolygon", 0, 0, 0}, {"geometrycollection", 0, 0, 0}, {"serial", 0, 0, 0}};
    static const std::vector<TTypeRule> oracle{
        {"number", 0, 2, 38}, {"numeric", 0, 2, 38}, {"decimal", 0, 2, 38}, {"dec", 0, 2, 38},
        {"integer", 0, 0, 0}, {"int", 0, 0, 0}, {"smallint", 0, 0, 0}, {"float", 0, 1, 126}, {"real", 0, 0, 0},
        {"double precision", 0, 0, 0}, {"binary_float", 0, 0, 0}, {"binary_double", 0, 0, 0},
        {"char", 0, 1, 2000}, {"character", 0, 1, 2000}, {"nchar", 0, 1, 1000}, {"national char", 0, 1, 1000},
        {"varchar2", 1, 1, 4000}, {"varchar", 1, 1, 4000}, {"char varying", 1, 1, 4000},
        {"character varying", 1, 1, 4000}, {"nvarchar2", 1, 1, 2000}, {"nchar varying", 1, 1, 2000},
        {"national char varying", 1, 1, 2000}, {"raw", 1, 1, 2000}, {"long raw", 0, 0, 0}, {"long", 0, 0, 0},
        {"clob", 0, 0, 0}, {"nclob", 0, 0, 0}, {"blob", 0, 0, 0}, {"bfile", 0, 0, 0}, {"date", 0, 0, 0},
        {"timestamp", 0, 1, 9}, {"timestamp with timezone", 0, 0, 0},
        {"timestamp with local timezone", 0, 0, 0}, {"rowid", 0, 0, 0}, {"urowid", 0, 1, 4000},
        {"xmltype", 0, 0, 0}};
    switch (Dialect) {
    case TDialect::SqlServer: return sqlServer;
    case TDialect::MySql: return mySql;
    // Oracle, and any value outside the three named cases, falls through to the Oracle list.
    case TDialect::Oracle: break;
    }
    return oracle;
}

// Empty when the server accepts the type text, else why not.
QString Invalid(const QString& TypeText, TDialect Dialect)
{
    // Lowered so it can match the lower-case rule names.
    QString name = TypeText.trimmed().toLower();
    QStringList args;
    // Everything from the first parenthesis on is the size list; Decimal(10, 2) becomes the name
    // decimal with the arguments 10 and " 2", which are trimmed later.
    if (const qsizetype open = name.indexOf(QLatin1Char('(')); open >= 0) {
        if (!name.endsWith(QLatin1Char(')'))) {
            return QStringLiteral("unbalanced size");
        }
        // mid drops both parentheses; an empty pair () yields one empty argument, which then fails
        // the number check.
        args = name.mid(open + 1, name.size() - open - 2).split(QLatin1Char(','));
        name = name.left(open).trimmed();
    }
    const auto& rules = Rules(Dialect);
    const auto rule = std::find_if(rules.begin(), rules.end(),
                                   [&](const TTypeRule& R) { return name == QLatin1String(R.Name); });
    if (rule == rules.end()) {
        return QStringLiteral("unknown type");
    }
    // Counts are checked before values; NoSingleArg refuses MySQL double(10) while double and
    // double(10,2) pass.
    if (args.size() < rule->MinArgs || args.size() > rule->MaxArgs || (rule->NoSingleArg && args.size() == 1)) {
        return QStringLiteral("wrong number of sizes");
    }
    if (args.isEmpty()) {
        return {};
    }
    // varchar(max) passes for SQL Server but is refused for MySQL, whose rule has no AllowMax, and
    // decimal(max,2) is refused everywhere.
    if (args[0].trimmed() == QLatin1String("max")) {
        return rule->AllowMax && args.size() == 1 ? QString() : QStringLiteral("max not allowed");
    }
    bool ok = false;
    const int first = args[0].trimmed().toInt(&ok);
    // The first size must be a whole number from 1 to MaxFirst: SQL Server nvarchar(4000) passes,
    // nvarchar(4001) does not.
    if (!ok || first < 1 || first > rule->MaxFirst) {
        return QStringLiteral("size out of range");
    }
    if (args.size() == 2) {
        const int second = args[1].trimmed().toInt(&ok);
        // A second size is a scale from 0 up to the first: decimal(10,2) passes and decimal(10,11)
        // does not, and MySQL decimal(50,10) passes where SQL Server refuses 50 as above 38.
        if (!ok || second < 0 || second > first) {
            return QStringLiteral("scale out of range");
        }
    }
    return {};
}

// One direction: the map to load, a test name, the source and target dialects, and the expected
// row count.
struct TableCase {
    TDataMapType MapType;
    const char* Name;
    TDialect Source;
    TDialect Target;
    int Rows;
};

void PrintTo(const TableCase& Case, std::ostream* os)
{
    *os << Case.Name;
}

class BuiltInTypeTableTest : public ::testing::TestWithParam<TableCase> {
protected:
    // Every test of a case starts from a fresh map holding that direction's built-in rows.
    void SetUp() override { Map.MapfromResource(QStringLiteral("SQLSVRRes"), GetParam().MapType); }
    TDataMapList Map;
};

TEST_P(BuiltInTypeTableTest, HoldsItsRows)
{
    EXPECT_EQ(Map.Count(), GetParam().Rows);
    EXPECT_EQ(Map.DataMapType(), GetParam().MapType);
}

TEST_P(BuiltInTypeTableTest, EveryRowGivesATypeTheTargetAccepts)
{
    // The sizes straddle the limits in Rules, such as 255 and 256 for MySQL char or 4000 and 8000
    // for SQL Server, so a large source size must map to a target type that can hold it.
    const QStringList sizes{"", "(1)", "(10)", "(38)", "(53)", "(255)", "(256)", "(1000)", "(2000)",
                            "(4000)", "(8000)", "(10000)", "(max)", "(10,2)", "(38,10)", "(50,10)"};
    for (int i = 0; i < Map.Count(); ++i) {
        const QString source = Map.Items(i)->SrcName;
        for (const QString& size : sizes) {
            const QString sourceType = source + size;
            // A row name absent from the source rules is tried bare only, while a known name is
            // tried with every size the source accepts.
            const bool knownSource = Invalid(source, GetParam().Source) != QLatin1String("unknown type");
            if (knownSource ? !Invalid(sourceType, GetParam().Source).isEmpty() : !size.isEmpty()) {
                continue;
            }
            // For SqlServerToMySql, char(300) passes SQL Server's limit of 8000, so its mapping
            // must be something MySQL accepts, which char(300) would not be.
            const QString target = Map.MapType(sourceType);
            // Comparing against an empty string puts Invalid's reason into the failure message.
            EXPECT_EQ(Invalid(target, GetParam().Target).toStdString(), "")
                << sourceType.toStdString() << " gives " << target.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Directions, BuiltInTypeTableTest, ::testing::Values(
    TableCase{fmtMYSS, "MySqlToSqlServer", TDialect::MySql, TDialect::SqlServer, 46},
    TableCase{fmtSSMY, "SqlServerToMySql", TDialect::SqlServer, TDialect::MySql, 35},
    TableCase{fmtSSOR, "SqlServerToOracle", TDialect::SqlServer, TDialect::Oracle, 36},
    TableCase{fmtORSS, "OracleToSqlServer", TDialect::Oracle, TDialect::SqlServer, 43},
    TableCase{fmtORMY, "OracleToMySql", TDialect::Oracle, TDialect::MySql, 46},
    TableCase{fmtMYOR, "MySqlToOracle", TDialect::MySql, TDialect::Oracle, 46}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// A source type text and the exact target text its table must give.
struct HoldCase {
    TDataMapType MapType;
    QString Source;
    QString Target;
};

void PrintTo(const HoldCase& Case, std::ostream* os)
{
    *os << Case.Source.toStdString() << " -> " << Case.Target.toStdString();
}

class TypeHoldsSourceValuesTest : public ::testing::TestWithParam<HoldCase> {};

// Types whose first mapping cut values or gave a type the target refuses.
TEST_P(TypeHoldsSourceValuesTest, MapsToAWideEnoughType)
{
    TDataMapList map;
    // These tests pass an empty resource name and still expect the built-in rows.
    map.MapfromResource(QString(), GetParam().MapType);
    // The match is exact, case included: CLOB, NCLOB and BLOB are expected upper-case, while
    // number is lower-case.
    EXPECT_EQ(map.MapType(GetParam().Source).toStdString(), GetParam().Target.toStdString());
}

TEST(BuiltInTypeTable, MySqlBigintKeepsTwentyDigitsInOracle)
{
    TDataMapList map;
    map.MapfromResource(QString(), fmtMYOR);
    TDataItemMap* row = nullptr;
    // The twenty digits of the test name are checked as precision 20 with scale 0.
    ASSERT_TRUE(map.MapSrc(QStringLiteral("bigint"), row));
    EXPECT_EQ(row->NewPrec, 20);
    EXPECT_EQ(row->NewScale, 0);
}

// For example, SQL Server nvarchar with no size must become varchar(1) for MySQL, which needs a
// size, and Oracle number(45), above SQL Server's 38, becomes numeric(38).
INSTANTIATE_TEST_SUITE_P(Mended, TypeHoldsSourceValuesTest, ::testing::Values(
    HoldCase{fmtSSMY, "char(300)", "varchar(300)"},
    HoldCase{fmtSSMY, "nchar(4000)", "varchar(4000)"},
    HoldCase{fmtSSMY, "binary(300)", "varbinary(300)"},
    HoldCase{fmtSSMY, "tinyint", "smallint(6)"},
    HoldCase{fmtSSMY, "money", "decimal(19,4)"},
    HoldCase{fmtSSMY, "float(53)", "double"},
    HoldCase{fmtMYOR, "bigint", "number"},
    HoldCase{fmtMYOR, "varchar(10000)", "CLOB"},
    HoldCase{fmtORSS, "number(45)", "numeric(38)"},
    HoldCase{fmtORSS, "number(10,2)", "numeric(10,2)"},
    HoldCase{fmtORSS, "integer", "numeric(38,0)"},
    HoldCase{fmtORSS, "varchar2(10000)", "varchar(max)"},
    HoldCase{fmtORMY, "number(10,2)", "decimal(10,2)"},
    HoldCase{fmtORMY, "char(2000)", "varchar(2000)"},
    HoldCase{fmtSSOR, "nvarchar(max)", "NCLOB"},
    HoldCase{fmtSSOR, "varbinary(max)", "BLOB"},
    HoldCase{fmtMYSS, "tinyint", "smallint"},
    HoldCase{fmtMYSS, "timestamp", "datetime2"},
    HoldCase{fmtMYSS, "decimal(50,10)", "float"},
    HoldCase{fmtMYOR, "decimal(50,10)", "number"},
    HoldCase{fmtSSMY, "nvarchar", "varchar(1)"},
    HoldCase{fmtSSOR, "varchar", "varchar2(1)"}));

TEST(BuiltInDefaults, OnlyOracleSourcesHaveDefaultReplacements)
{
    // Each Oracle-source direction carries three built-in default replacements; the four other
    // directions must have none.
    EXPECT_EQ(BuiltInDefaults(fmtORSS).size(), 3u);
    EXPECT_EQ(BuiltInDefaults(fmtORMY).size(), 3u);
    for (const TDataMapType other : {fmtMYSS, fmtSSMY, fmtSSOR, fmtMYOR}) {
        EXPECT_TRUE(BuiltInDefaults(other).empty());
    }
}

} // namespace

}  // namespace data_type_tables_test

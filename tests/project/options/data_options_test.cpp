/*
 * Checks the data mapping and data compare options. It covers the type lists the automatic column
 * mapper skips, their help texts, the char type test of each server, and a value that loading
 * defaults resets. Both families of classes also run the shared defaults suite.
 */
#include "project/options/data_options.h"

#include "core/qstring_printer.h"
#include "project/options/option_test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace data_options_test {

namespace {



// Runs the shared defaults suite for the three mapping classes and the three data compare classes.
INSTANTIATE_TEST_SUITE_P(DataMapAndCompareOptions, OptionDefaultsTest, ::testing::Values(
    TOptionDefaultsCase{"TSQLSvrDataMapOptions"},
    TOptionDefaultsCase{"TOraDataMapOptions"},
    TOptionDefaultsCase{"TMySQLDataMapOptions"},
    TOptionDefaultsCase{"TSQLDataCompareOptions"},
    TOptionDefaultsCase{"TOraDataCompareOptions"},
    TOptionDefaultsCase{"TMySQLDataCompareOptions"}),
    OptionDefaultsCaseName);

// How the automatic column mapper tests a column's type against a list.
bool InList(const QString& List, const char* TypeName)
{
    // Wrapping the name in commas matches whole entries only, so "long" does not match inside
    // "long raw". The lists start and end with a comma, so their first and last entries match too.
    // QString::contains is case-sensitive by default.
    return List.contains(u',' + QString::fromLatin1(TypeName) + u',');
}

TEST(DataMapOptions, ListTheTypesTheMapperLeavesOut)
{
    const TSQLSvrDataMapOptions sqlServer;
    const TOraDataMapOptions oracle;
    const TMySQLDataMapOptions mySQL;
    const TBaseDataMapOptions base;
    EXPECT_EQ(sqlServer.BinaryTypes(), ",binary,image,varbinary,");
    EXPECT_EQ(sqlServer.TimestampTypes(), ",timestamp,");
    EXPECT_EQ(sqlServer.GUIDTypes(), ",uniqueidentifier,");
    EXPECT_EQ(oracle.BinaryTypes(), ",blob,clob,nclob,bfile,raw,long raw,long,");
    EXPECT_EQ(oracle.TimestampTypes(), ",timestamp,timestamp with time zone,timestamp with local time zone,");
    EXPECT_EQ(mySQL.BinaryTypes(), ",binary,varbinary,");
    EXPECT_EQ(mySQL.TimestampTypes(), ",timestamp,");
    // Only the SQL Server class lists GUID types; Oracle, MySQL and the base class list none.
    for (const TBaseDataMapOptions* options : {static_cast<const TBaseDataMapOptions*>(&oracle),
                                               static_cast<const TBaseDataMapOptions*>(&mySQL), &base}) {
        EXPECT_TRUE(options->GUIDTypes().isEmpty());
    }
    EXPECT_TRUE(base.BinaryTypes().isEmpty() && base.TimestampTypes().isEmpty());
    // Both Oracle long types count as binary; the test is case-sensitive.
    EXPECT_TRUE(InList(oracle.BinaryTypes(), "long raw"));
    EXPECT_TRUE(InList(oracle.BinaryTypes(), "long"));
    EXPECT_FALSE(InList(sqlServer.BinaryTypes(), "VARBINARY"));
}

TEST(DataMapOptions, TimestampHelpTellsToReloadTheMapping)
{
    // Both mapping help texts add a second line saying an open project must reload its mapping.
    TSQLSvrDataMapOptions options;
    options.LoadDefaults();
    EXPECT_EQ(options.GetHelpData(u"IgnoreTimestamps"),
              "Ignore timestamp columns when automatically mapping columns\n"
              "For an active project the mapping must be reloaded.");
    EXPECT_EQ(options.GetHelpData(u"IgnoreGUID_Columns"),
              "Ignore GUID columns when automatically mapping data compare columns\n"
              "For an active project the mapping must be reloaded.");
}

struct TCharTypeCase {
    const char* Value;
    bool SQLServer;
    bool Oracle;
    bool MySQL;
};

void PrintTo(const TCharTypeCase& Case, std::ostream* os)
{
    *os << '"' << Case.Value << '"';
}

class IsCharTypeTest : public ::testing::TestWithParam<TCharTypeCase> {};

TEST_P(IsCharTypeTest, FindsTheTypeInTheServersList)
{
    const QString value = QString::fromLatin1(GetParam().Value);
    // Each server checks against its own list of char types, and the base class treats nothing as
    // a char type.
    EXPECT_EQ(TSQLDataCompareOptions().IsCharType(value), GetParam().SQLServer);
    EXPECT_EQ(TOraDataCompareOptions().IsCharType(value), GetParam().Oracle);
    EXPECT_EQ(TMySQLDataCompareOptions().IsCharType(value), GetParam().MySQL);
    EXPECT_FALSE(TBaseDataCompareOptions().IsCharType(value));
}

// Matching ignores case: "NVARCHAR" and "NVarChar2" are found. Parts of names such as "var", the
// empty string and "text" are not.
INSTANTIATE_TEST_SUITE_P(DataCompareOptions, IsCharTypeTest, ::testing::Values(
    TCharTypeCase{"char", true, true, true},
    TCharTypeCase{"NVARCHAR", true, true, false},
    TCharTypeCase{"varchar2", false, true, false},
    TCharTypeCase{"NVarChar2", false, true, false},
    TCharTypeCase{"text", false, false, false},
    TCharTypeCase{"var", false, false, false},
    TCharTypeCase{"", false, false, false},
    // Two names with their comma would match across list entries.
    TCharTypeCase{"char,nchar", false, false, false}));

TEST(DataCompareOptions, ConvertsClrTypesOnlyWhenAsked)
{
    TSQLDataCompareOptions options;
    options.ConvertCLRDataTypes_ToBinary = true;
    // LoadDefaults turns the CLR conversion switch back off even after it was set.
    options.LoadDefaults();
    EXPECT_FALSE(options.ConvertCLRDataTypes_ToBinary);
    EXPECT_EQ(options.GetHelpData(u"ConvertCLRDataTypes_ToBinary"),
              "Convert CLR data types to binary and compare instead of using ToString.");
}

} // namespace

}  // namespace data_options_test

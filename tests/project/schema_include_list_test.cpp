/*
 * Tests how a connection's list of included schemas is written, stored and matched.
 * SetSchemaToIncludeNames fills the list, and SchemaToIncludeNames reads it back.
 * GetSchemaToInclude gives the quoted text a project file keeps, which SetSchemaToInclude parses
 * again. SchemaIsIncluded then checks one name against that stored text.
 */
#include "project/schema_include_list.h"

#include "project/server_connections.h"

#include <gtest/gtest.h>

namespace schema_include_list_test {

// Names written into the list come back unchanged, also through the
// quoted form a project file keeps.
class SchemaToIncludeRoundTripTest : public ::testing::TestWithParam<QStringList> {};

TEST_P(SchemaToIncludeRoundTripTest, GivesBackTheNamesWrittenAndTheirSavedForm)
{
    TSQLConnection connection;
    SetSchemaToIncludeNames(connection, GetParam());
    EXPECT_EQ(connection.SchemaToIncludeNames(), GetParam());
    TSQLConnection reread;
    // A fresh connection fed only the saved text must rebuild the same names, including names
    // holding commas or quotes.
    reread.SetSchemaToInclude(connection.GetSchemaToInclude());
    EXPECT_EQ(reread.SchemaToIncludeNames(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Names, SchemaToIncludeRoundTripTest, ::testing::Values(
    QStringList{QStringLiteral("HR"), QStringLiteral("SALES")},
    QStringList{QStringLiteral("a,b"), QStringLiteral("c")},
    QStringList{QStringLiteral("O'Brien"), QStringLiteral("x'")},
    QStringList{QStringLiteral("'"), QStringLiteral(","), QStringLiteral(" edge ")},
    QStringList{}));

TEST(ConnectionTest, PlainNamesAreStoredUnquoted)
{
    TSQLConnection connection;
    SetSchemaToIncludeNames(connection, {QStringLiteral("HR"), QStringLiteral("a,b")});
    // The clean form joins names with bare commas, so only the quoted form keeps "a,b" as one
    // name.
    EXPECT_EQ(connection.CleanSchemaToInclude(), QStringLiteral("HR,a,b"));
    EXPECT_EQ(connection.GetSchemaToInclude(), QStringLiteral("'HR','a,b'"));
}

// Whether a schema is included is decided on whole names, whatever the case.
struct IncludesCase {
    const char* Stored;
    const char* Name;
    bool Included;
};

class SchemaIsIncludedTest : public ::testing::TestWithParam<IncludesCase> {};

TEST_P(SchemaIsIncludedTest, ComparesWholeNamesWithoutRegardToCase)
{
    TOracleConnection connection;
    connection.SetSchemaToInclude(QString::fromUtf8(GetParam().Stored));
    EXPECT_EQ(SchemaIsIncluded(connection, QString::fromUtf8(GetParam().Name)), GetParam().Included);
}

INSTANTIATE_TEST_SUITE_P(Names, SchemaIsIncludedTest, ::testing::Values(
    IncludesCase{"hr,sales", "HR", true},
    IncludesCase{"hr,sales", "Sales", true},
    IncludesCase{"hr,sales", "SYS", false},
    IncludesCase{"HR", "R", false},
    IncludesCase{"'HR'", "R", false},
    IncludesCase{"HRX", "HR", false},
    IncludesCase{"'a,b'", "a", false},
    IncludesCase{"'a,b'", "A,B", true},
    IncludesCase{"'O''Brien'", "o'brien", true},
    IncludesCase{"", "HR", false}));

} // namespace schema_include_list_test

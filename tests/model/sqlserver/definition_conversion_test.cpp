#include "model/sqlserver/definition_conversion.h"

#include "dialect_fixtures.h"
#include "model/alert_list.h"
#include "model/schema.h"
#include "model/sqlserver/sql_routines.h"
#include "model/sqlserver/sql_views.h"
#include "project/persist/property_copier.h"
#include "sqltext/data_map_list.h"
#include "sqltext/map_parser.h"

#include <gtest/gtest.h>

namespace definition_conversion_test {

namespace {

// Lines in the generated view text are joined with carriage return plus line feed.
const QString CRLF = QStringLiteral("\r\n");

// Converts from the given dialect to SQL Server with a null context and empty options, giving the
// value a conversion should store.
QString MapperResult(const QString& Text, TCvtType From)
{
    TMapParser parser;
    return parser.CvtSrcToTgtDef(Text, From, ctSqlSvr, nullptr, {});
}

class DefinitionConversionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterDialectFixtures(); }
};

} // namespace

TEST(OracleViewText, WrapsTheQueryInACreateViewHeader)
{
    // The result is "CREATE VIEW [HR].[V1]", CRLF, "AS", CRLF, then the query unchanged.
    EXPECT_EQ(OracleViewText(QStringLiteral("HR"), QStringLiteral("V1"), QStringLiteral("SELECT 1 FROM DUAL")),
              QStringLiteral("CREATE VIEW [HR].[V1]") + CRLF + QStringLiteral("AS") + CRLF
                  + QStringLiteral("SELECT 1 FROM DUAL"));
}

// A name that holds the closing bracket must not end the quoted name early.
TEST(OracleViewText, DoublesTheClosingBracketInsideNames)
{
    // Each "]" inside a name is doubled, so "a]b" becomes "[a]]b]"; with an empty query only the
    // header and "AS" line follow.
    EXPECT_TRUE(OracleViewText(QStringLiteral("a]b"), QStringLiteral("V]; DROP TABLE T; --"), QString())
                    .startsWith(QStringLiteral("CREATE VIEW [a]]b].[V]]; DROP TABLE T; --]")));
}

TEST_F(DefinitionConversionTest, OracleViewArrivesWithItsHeaderAndMappedDefinition)
{
    TFixtureOracleView source;
    // Owner and name arrive wrapped in double quotes; the target gets them without, for example
    // "\"HR\"" becomes "HR".
    source.SetOwner(QStringLiteral("\"HR\""));
    source.SetName(QStringLiteral("\"V1\""));
    source.SetDefinition(QStringLiteral("SELECT 1 FROM DUAL"));
    TSQL2005View target;
    ASSERT_TRUE(ConvertPublishedProperties(&source, &target, false, nullptr));
    // The header is built from the unquoted names before mapping, and the mapped text goes into
    // both Definition and MappedDef.
    const QString expected = MapperResult(OracleViewText(QStringLiteral("HR"), QStringLiteral("V1"),
                                                         QStringLiteral("SELECT 1 FROM DUAL")),
                                          ctOracle);
    EXPECT_EQ(target.Definition(), expected);
    EXPECT_EQ(target.MappedDef, expected);
    EXPECT_EQ(target.Name(), QStringLiteral("V1"));
    EXPECT_EQ(target.Owner(), QStringLiteral("HR"));
}

TEST_F(DefinitionConversionTest, OracleRoutineGetsTheCreateWord)
{
    TFixtureOracleProcedure source;
    source.SetOwner(QStringLiteral("\"HR\""));
    source.SetDefinition(QStringLiteral("PROCEDURE P1 AS BEGIN NULL; END;"));
    TSQL2005StoredProcedure target;
    ASSERT_TRUE(ConvertPublishedProperties(&source, &target, false, nullptr));
    // "PROCEDURE P1 ..." becomes "CREATE PROCEDURE P1 ..." before it is mapped.
    const QString expected = MapperResult(QStringLiteral("CREATE PROCEDURE P1 AS BEGIN NULL; END;"), ctOracle);
    EXPECT_EQ(target.Definition(), expected);
    EXPECT_EQ(target.MappedDef, expected);
    EXPECT_EQ(target.Owner(), QStringLiteral("HR"));
}

TEST_F(DefinitionConversionTest, MySQLDefinitionIsMappedAndKeptOnlyByViews)
{
    const QString query = QStringLiteral("CREATE VIEW v1 AS SELECT IFNULL(a, 0) FROM t");
    TFixtureMySQLView view;
    view.SetDefinition(query);
    TSQL2008View viewTarget;
    // For a view the mapped MySQL text lands in both Definition and MappedDef.
    ASSERT_TRUE(ConvertPublishedProperties(&view, &viewTarget, false, nullptr));
    EXPECT_EQ(viewTarget.Definition(), MapperResult(query, ctMySQL));
    EXPECT_EQ(viewTarget.MappedDef, viewTarget.Definition());

    const QString routine = QStringLiteral("CREATE PROCEDURE p1() BEGIN SELECT IFNULL(a, 0) FROM t; END");
    TFixtureMySQLProcedure procedure;
    procedure.SetDefinition(routine);
    TSQL2005StoredProcedure procedureTarget;
    // For a procedure only Definition receives the mapped text, and MappedDef stays empty.
    ASSERT_TRUE(ConvertPublishedProperties(&procedure, &procedureTarget, false, nullptr));
    EXPECT_EQ(procedureTarget.Definition(), MapperResult(routine, ctMySQL));
    EXPECT_TRUE(procedureTarget.MappedDef.isEmpty());
}

TEST_F(DefinitionConversionTest, SQLServerDefinitionsPassUnchanged)
{
    TSQL2008View source;
    source.SetOwner(QStringLiteral("dbo"));
    source.SetName(QStringLiteral("\"V\""));
    source.SetDefinition(QStringLiteral("CREATE VIEW dbo.V AS SELECT 1"));
    TSQLView target;
    // A SQL Server source is copied as is: the definition is unchanged, the name keeps its quotes
    // and MappedDef is not filled.
    ASSERT_TRUE(ConvertPublishedProperties(&source, &target, false, nullptr));
    EXPECT_EQ(target.Definition(), source.Definition());
    EXPECT_EQ(target.Name(), QStringLiteral("\"V\""));
    EXPECT_TRUE(target.MappedDef.isEmpty());
}

}  // namespace definition_conversion_test

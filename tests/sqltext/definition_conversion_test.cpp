/*
 * Spot checks of TMapParser::CvtSrcToTgtDef on whole definitions. MySQL source loses the words
 * between CREATE and the kind. SQL Server text bound for Oracle keeps only the query, with
 * double-quoted names and mapped functions. A TMapName passed as the fourth argument renames a
 * schema. A known owner in the fifth argument is removed from MySQL names.
 */
#include "sqltext/map_parser.h"

#include "core/qstring_printer.h"
#include "sqltext/map_name.h"

#include <gtest/gtest.h>

namespace definition_conversion_test {

TEST(CvtSrcToTgtDef, DropsTheWordsBetweenCreateAndTheObjectKind)
{
    TMapParser parser;
    const QString result = parser.CvtSrcToTgtDef(
        QStringLiteral("CREATE ALGORITHM=UNDEFINED DEFINER=`u`@`h` VIEW v AS select length(a) from t"), ctMySQL,
        ctSqlSvr, nullptr, {});
    // The length call is mapped to LEN while the view is also broken into lines.
    EXPECT_EQ(result, "CREATE VIEW v AS\r\nselect LEN(a)\r\nfrom t");
    EXPECT_FALSE(result.contains(QLatin1String("ALGORITHM")));
    EXPECT_FALSE(result.contains(QLatin1String("DEFINER")));
}

TEST(CvtSrcToTgtDef, RequotesNamesAndMapsFunctionsForOracle)
{
    TMapParser parser;
    const QString text = QStringLiteral("CREATE VIEW [dbo].[v] AS SELECT getdate() AS d FROM [dbo].[t]");
    EXPECT_EQ(parser.CvtSrcToTgtDef(text, ctSqlSvr, ctOracle, nullptr, {}),
              "SELECT SYSDATE AS d FROM \"dbo\".\"t\"");
    TMapName pairs;
    pairs.Add(QStringLiteral("dbo"), QStringLiteral("HR"));
    // With dbo mapped to HR, the owner is renamed inside the quotes, and the unmapped table name
    // stays.
    EXPECT_EQ(parser.CvtSrcToTgtDef(text, ctSqlSvr, ctOracle, &pairs, {}), "SELECT SYSDATE AS d FROM \"HR\".\"t\"");
}

TEST(CvtSrcToTgtDef, WritesTheMappedTypeOfAQuotedTypeName)
{
    TMapParser parser;
    // The bracketed type [int] is mapped like a bare int, ISNULL becomes IFNULL, and the cast
    // value gains a TRUNCATE.
    EXPECT_EQ(parser.CvtSrcToTgtDef(QStringLiteral("CREATE VIEW v AS SELECT ISNULL(CAST(x AS [int]), 0) AS a FROM t"),
                                    ctSqlSvr, ctMySQL, nullptr, {}),
              "CREATE VIEW v AS SELECT IFNULL(CAST(TRUNCATE(x, 0) AS SIGNED), 0) AS a FROM t");
}

TEST(CvtSrcToTgtDef, DropsAKnownOwnerFromMySqlText)
{
    TMapParser parser;
    // The owner list holds SHOP in upper case, yet shop.t loses its owner. other.u is not in the
    // list and keeps it.
    EXPECT_EQ(parser.CvtSrcToTgtDef(QStringLiteral("CREATE VIEW v AS select a from shop.t join other.u"), ctMySQL,
                                    ctSqlSvr, nullptr, {QStringLiteral("SHOP")}),
              "CREATE VIEW v AS\r\nselect a\r\nfrom t join other.u");
}

TEST(CvtSrcToTgtDef, SpacesLineCommentsForMySql)
{
    TMapParser parser;
    // For a MySQL target the line comment gets a blank after its dashes and ends up after CREATE.
    // An empty text gives an empty result.
    EXPECT_EQ(parser.CvtSrcToTgtDef(QStringLiteral("--note\r\nCREATE VIEW v AS SELECT 1"), ctSqlSvr, ctMySQL,
                                    nullptr, {}),
              "CREATE-- note\r\n VIEW v AS SELECT 1");
    EXPECT_TRUE(parser.CvtSrcToTgtDef(QString(), ctSqlSvr, ctMySQL, nullptr, {}).isEmpty());
}

}  // namespace definition_conversion_test

/*
 * Drives TMapParser::ProcessObject over single-object scripts and checks the rewritten text in
 * ProcessedScript and the hasCreate flag. Each ObjectCase is built by Case with default values and
 * then changed by a With lambda, so a case sets only what differs. Pairs are loaded into a
 * TMapName. An empty pair or schema list is passed as nullptr rather than as an empty object. The
 * parameterized test turns NiceMySQL off so the expectations stay on one line, and a separate test
 * shows the line breaks a fresh parser adds.
 */
#include "sqltext/map_parser.h"

#include "sqltext/map_name.h"

#include <gtest/gtest.h>

#include <ostream>

namespace process_object_test {

namespace {

// Inputs for one ProcessObject call and the results expected from it.
struct ObjectCase {
    const char* Name;
    TCvtType Lang;
    QString Script;
    // IgnoreOwner, IgnoreAll, ExpectedOwner and ExpectedName are passed through to the call
    // unchanged.
    bool IgnoreOwner = false;
    bool IgnoreAll = false;
    QString ExpectedOwner;
    QString ExpectedName;
    QStringList Schemas;        // empty: no schema list
    QStringList Pairs;          // source, target, source, target ...
    // Passed as the count argument of the call. The replication cases use 2 here to get the clause
    // removed.
    int StripElements = 0;
    bool IncObjType = false;
    QString Expected;
    // Defaults to true, because every case has a header: CREATE, or for Oracle PACKAGE BODY. Only
    // the header-less case sets it false.
    bool HasCreate = true;
};

void PrintTo(const ObjectCase& Case, std::ostream* os)
{
    *os << Case.Name;
}

class ProcessObjectTest : public ::testing::TestWithParam<ObjectCase> {};

TEST_P(ProcessObjectTest, RewritesOwnerQualifiers)
{
    const ObjectCase& c = GetParam();
    TMapParser parser;
    // Without this, MySQL output would gain CRLF breaks and the flat expectations would not match.
    parser.SetNiceMySQL(false);
    TMapName pairs;
    // i + 1 < size reads the list two at a time. A trailing source without a target is skipped.
    for (int i = 0; i + 1 < c.Pairs.size(); i += 2) {
        pairs.Add(c.Pairs[i], c.Pairs[i + 1]);
    }
    // Starts false, so a true result can only come from the call.
    bool hasCreate = false;
    EXPECT_TRUE(parser.ProcessObject(c.Lang, true, c.Script, c.Pairs.isEmpty() ? nullptr : &pairs, c.IgnoreOwner,
                                     c.IgnoreAll, c.ExpectedOwner, c.ExpectedName,
                                     c.Schemas.isEmpty() ? nullptr : &c.Schemas, c.StripElements, hasCreate,
                                     QString(), c.IncObjType));
    // The rewritten text is read back after the call, not returned by it.
    EXPECT_EQ(parser.ProcessedScript(), c.Expected);
    EXPECT_EQ(hasCreate, c.HasCreate);
}

// Sets only name, language, script and expected text. Every other field keeps its default,
// including HasCreate true.
ObjectCase Case(const char* Name, TCvtType Lang, const QString& Script, const QString& Expected)
{
    ObjectCase c;
    c.Name = Name;
    c.Lang = Lang;
    c.Script = Script;
    c.Expected = Expected;
    return c;
}

// Takes the case by value, applies the change and returns the copy, so one base case can be
// adjusted inline.
template <class F>
ObjectCase With(ObjectCase c, F Change)
{
    Change(c);
    return c;
}

// Carries a qualifier both in the header (dbo.v) and in the body (dbo.t), so the cases can tell
// header-only changes from body changes.
const QString ViewText = QStringLiteral("CREATE VIEW dbo.v AS SELECT * FROM dbo.t");

// IgnoreOwner alone drops only the header qualifier, and IgnoreAll drops body qualifiers too. With
// a schema list, an owner is dropped only when the list holds it, compared without case (Sales
// against sales). MySQL drops only qualifiers equal to ExpectedOwner. Of two pairs matching dbo,
// only the first is applied. An unqualified trigger table gains [owner].[table], a qualified one
// keeps its owner but is bracketed, and ON DATABASE stays as it is. Oracle kind words become
// blanks unless IncObjType is set.
INSTANTIATE_TEST_SUITE_P(Cases, ProcessObjectTest, ::testing::Values(
    With(Case("IgnoreOwnerDropsHeaderQualifierOnly", ctSqlSvr, ViewText, "CREATE VIEW v AS SELECT * FROM dbo.t"),
         [](ObjectCase& c) { c.IgnoreOwner = true; }),
    With(Case("IgnoreAllDropsEveryQualifier", ctSqlSvr, ViewText, "CREATE VIEW v AS SELECT * FROM t"),
         [](ObjectCase& c) { c.IgnoreOwner = c.IgnoreAll = true; }),
    With(Case("SchemaListKeepsAnOwnerItDoesNotHold", ctSqlSvr, QStringLiteral("CREATE VIEW HR.v AS SELECT 1"),
              "CREATE VIEW HR.v AS SELECT 1"),
         [](ObjectCase& c) { c.IgnoreOwner = true; c.Schemas = {"sales"}; }),
    With(Case("SchemaListDropsAnOwnerItHolds", ctSqlSvr, QStringLiteral("CREATE VIEW Sales.v AS SELECT 1"),
              "CREATE VIEW v AS SELECT 1"),
         [](ObjectCase& c) { c.IgnoreOwner = true; c.Schemas = {"sales"}; }),
    With(Case("MySqlDropsTheExpectedOwner", ctMySQL, QStringLiteral("CREATE VIEW v AS SELECT * FROM shop.t, other.t"),
              "CREATE VIEW v AS SELECT * FROM t, other.t"),
         [](ObjectCase& c) { c.ExpectedOwner = "shop"; }),
    With(Case("FirstOfTwoPairsWritesOnce", ctSqlSvr, ViewText, "CREATE VIEW x.v AS SELECT * FROM x.t"),
         [](ObjectCase& c) { c.Pairs = {"dbo", "x", "DBO", "y"}; }),
    With(Case("PairKeepsBrackets", ctSqlSvr, QStringLiteral("CREATE VIEW [dbo].v AS SELECT 1"),
              "CREATE VIEW [my schema].v AS SELECT 1"),
         [](ObjectCase& c) { c.Pairs = {"dbo", "my schema"}; }),
    With(Case("TriggerTableGetsTheExpectedOwner", ctSqlSvr,
              QStringLiteral("CREATE TRIGGER tr ON Orders AFTER INSERT AS SELECT 1"),
              "CREATE TRIGGER tr ON [sales].[Orders] AFTER INSERT AS SELECT 1"),
         [](ObjectCase& c) { c.ExpectedOwner = "sales"; }),
    With(Case("DatabaseTriggerStaysAsItIs", ctSqlSvr,
              QStringLiteral("CREATE TRIGGER tr ON DATABASE FOR CREATE_TABLE AS SELECT 1"),
              "CREATE TRIGGER tr ON DATABASE FOR CREATE_TABLE AS SELECT 1"),
         [](ObjectCase& c) { c.ExpectedOwner = "sales"; }),
    With(Case("QualifiedTriggerTableKeepsItsOwner", ctSqlSvr,
              QStringLiteral("CREATE TRIGGER tr ON dbo.Orders AFTER INSERT AS SELECT 1"),
              "CREATE TRIGGER tr ON [dbo].[Orders] AFTER INSERT AS SELECT 1"),
         [](ObjectCase& c) { c.ExpectedOwner = "sales"; }),
    Case("OraclePackageBodyLosesItsKindWords", ctOracle, QStringLiteral("PACKAGE BODY pk AS x NUMBER; END pk;"),
         "  pk AS x NUMBER; END pk;"),
    With(Case("OraclePackageBodyGetsTheExpectedOwner", ctOracle,
              QStringLiteral("PACKAGE BODY pk AS x NUMBER; END pk;"), "  HR.pk AS x NUMBER; END pk;"),
         [](ObjectCase& c) { c.ExpectedOwner = "HR"; c.ExpectedName = "\"PK\""; }),
    With(Case("OracleKindWordsKeptWhenAsked", ctOracle, QStringLiteral("PACKAGE BODY pk AS x NUMBER; END pk;"),
              "PACKAGE BODY HR.pk AS x NUMBER; END pk;"),
         [](ObjectCase& c) { c.ExpectedOwner = "HR"; c.ExpectedName = "PK"; c.IncObjType = true; }),
    With(Case("SqlServerNameGetsTheExpectedOwner", ctSqlSvr, QStringLiteral("CREATE PROCEDURE p AS SELECT p"),
              "CREATE PROCEDURE dbo.p AS SELECT p"),
         [](ObjectCase& c) { c.ExpectedOwner = "dbo"; c.ExpectedName = "p"; }),
    With(Case("BlanksAfterAQualifierDotGo", ctSqlSvr, QStringLiteral("CREATE PROCEDURE old. /*x*/ p AS SELECT 1"),
              "CREATE PROCEDURE old.p AS SELECT 1"),
         [](ObjectCase& c) { c.ExpectedName = "p"; }),
    With(Case("ReplicationClauseIsStripped", ctSqlSvr,
              QStringLiteral("CREATE TRIGGER tr ON t AFTER INSERT NOT FOR REPLICATION AS SELECT 1"),
              "CREATE TRIGGER tr ON [t] AFTER INSERT    AS SELECT 1"),
         [](ObjectCase& c) { c.StripElements = 2; }),
    With(Case("NoHeaderNoCreate", ctSqlSvr, QStringLiteral("SELECT * FROM dbo.t"), "SELECT * FROM dbo.t"),
         [](ObjectCase& c) { c.HasCreate = false; })),
    [](const auto& Info) { return std::string(Info.param.Name); });

// No SetNiceMySQL call here, so the output shows the breaks: after each list comma, and before
// from. hasCreate stays false because there is no CREATE header.
TEST(ProcessObject, NiceMySqlBreaksListsAndClauses)
{
    TMapParser parser;
    bool hasCreate = false;
    ASSERT_TRUE(parser.ProcessObject(ctMySQL, true, QStringLiteral("select a, b from t"), nullptr, false, false,
                                     QString(), QString(), nullptr, 0, hasCreate, QString(), false));
    EXPECT_EQ(parser.ProcessedScript(), "select a,\r\n b \r\nfrom t");
    EXPECT_FALSE(hasCreate);
}

TEST(ProcessObject, ForcedQuotesWrapMappedOwners)
{
    TMapParser parser;
    // With forced quoting, the mapped Oracle owner b comes out in double quotes, while the
    // unmapped table name t is left bare.
    parser.SetForceQuote(true);
    TMapName pairs;
    pairs.Add(QStringLiteral("a"), QStringLiteral("b"));
    bool hasCreate = false;
    ASSERT_TRUE(parser.ProcessObject(ctOracle, true, QStringLiteral("select * from a.t"), &pairs, false, false,
                                     QString(), QString(), nullptr, 0, hasCreate, QString(), false));
    EXPECT_EQ(parser.ProcessedScript(), "select * from \"b\".t");
}

} // namespace

}  // namespace process_object_test

/*
 * Runs TMapParser::ProcessObjectV2 over SQL Server scripts and checks the dotted names it
 * rewrites. It adds ForceDBO and works on names with up to three parts. Each V2Case is built whole
 * by With from a name, a script, the expected text and a lambda setting the options. The expected
 * hasCreate is not stored per case. It comes from whether the script starts with CREATE. Mapped
 * owners and a forced dbo come out bracketed.
 */
#include "sqltext/map_parser.h"

#include "sqltext/map_name.h"

#include <gtest/gtest.h>

#include <ostream>

namespace process_object_v2_test {

namespace {

// Like ObjectCase, but with no language, name or IncObjType. The call passes ctSqlSvr, an empty
// name and false for those.
struct V2Case {
    const char* Name;
    QString Script;
    QString Expected;
    bool IgnoreOwner = false;
    bool IgnoreAll = false;
    QString ExpectedOwner;
    QStringList Schemas;
    QStringList Pairs;
    int StripElements = 0;
    bool ForceDBO = false;
};

void PrintTo(const V2Case& Case, std::ostream* os)
{
    *os << Case.Name;
}

class ProcessObjectV2Test : public ::testing::TestWithParam<V2Case> {};

TEST_P(ProcessObjectV2Test, RebuildsDottedNames)
{
    const V2Case& c = GetParam();
    TMapParser parser;
    TMapName pairs;
    // i + 1 < size reads source/target pairs. An odd trailing entry is ignored.
    for (int i = 0; i + 1 < c.Pairs.size(); i += 2) {
        pairs.Add(c.Pairs[i], c.Pairs[i + 1]);
    }
    bool hasCreate = false;
    EXPECT_TRUE(parser.ProcessObjectV2(ctSqlSvr, true, c.Script, c.Pairs.isEmpty() ? nullptr : &pairs,
                                       c.IgnoreOwner, c.IgnoreAll, c.ExpectedOwner, QString(),
                                       c.Schemas.isEmpty() ? nullptr : &c.Schemas, c.StripElements, hasCreate,
                                       QString(), false, c.ForceDBO));
    EXPECT_EQ(parser.ProcessedScript(), c.Expected);
    // Only TextWithoutHeader gives false. Every other script, CREATE LOGIN included, starts with
    // CREATE.
    EXPECT_EQ(hasCreate, c.Script.startsWith(QLatin1String("CREATE")));
}

// Builds the whole case in one call. Change sets the options that differ from the defaults.
template <class F>
V2Case With(const char* Name, const QString& Script, const QString& Expected, F Change)
{
    V2Case c;
    c.Name = Name;
    c.Script = Script;
    c.Expected = Expected;
    Change(c);
    return c;
}

// Three-part name db.dbo.t. The IgnoreAll cases cut it at whichever part the schema list holds:
// listing dbo leaves t, listing db leaves dbo.t.
const QString BodyText = QStringLiteral("CREATE VIEW v AS SELECT * FROM db.dbo.t");

// ForceDBO adds [dbo]. to a bare header name, also after CREATE OR ALTER. It skips qualified
// names, database triggers and LOGIN. A pair maps src in the header, inside db.src.u and before *,
// while db..t stays. An ExpectedOwner given with brackets appears as given. StripElements 1
// removes NOT FOR REPLICATION, and after EXECUTE AS OWNER the comma stays.
INSTANTIATE_TEST_SUITE_P(Cases, ProcessObjectV2Test, ::testing::Values(
    With("ForceDboQualifiesABareName", "CREATE PROCEDURE p AS SELECT 1", "CREATE PROCEDURE [dbo].p AS SELECT 1",
         [](V2Case& c) { c.ForceDBO = true; }),
    With("ForceDboLeavesAQualifiedName", "CREATE PROCEDURE s.p AS SELECT 1", "CREATE PROCEDURE s.p AS SELECT 1",
         [](V2Case& c) { c.ForceDBO = true; }),
    With("ForceDboQualifiesCreateOrAlter", "CREATE OR ALTER VIEW v AS SELECT 1",
         "CREATE OR ALTER VIEW [dbo].v AS SELECT 1", [](V2Case& c) { c.ForceDBO = true; }),
    With("ForceDboSkipsDatabaseTriggers", "CREATE TRIGGER tr ON DATABASE FOR CREATE_TABLE AS PRINT 1",
         "CREATE TRIGGER tr ON DATABASE FOR CREATE_TABLE AS PRINT 1", [](V2Case& c) { c.ForceDBO = true; }),
    With("ForceDboSkipsServerScopedKinds", "CREATE LOGIN lg WITH PASSWORD = 'x'",
         "CREATE LOGIN lg WITH PASSWORD = 'x'", [](V2Case& c) { c.ForceDBO = true; }),
    With("IgnoreAllCutsBeforeAListedSchema", BodyText, "CREATE VIEW v AS SELECT * FROM t",
         [](V2Case& c) { c.IgnoreOwner = c.IgnoreAll = true; c.Schemas = {"dbo"}; }),
    With("IgnoreAllKeepsWhatFollowsTheListedDatabase", BodyText, "CREATE VIEW v AS SELECT * FROM dbo.t",
         [](V2Case& c) { c.IgnoreOwner = c.IgnoreAll = true; c.Schemas = {"db"}; }),
    With("IgnoreOwnerDropsHeaderQualifiers", "CREATE VIEW dbo.v AS SELECT * FROM dbo.t",
         "CREATE VIEW v AS SELECT * FROM dbo.t", [](V2Case& c) { c.IgnoreOwner = true; }),
    With("PairsMapAnyQualifier", "CREATE VIEW src.v AS SELECT * FROM db..t, db.src.u, src.*",
         "CREATE VIEW [tgt].v AS SELECT * FROM db..t, db.[tgt].u, [tgt].*",
         [](V2Case& c) { c.Pairs = {"same", "SAME", "src", "tgt"}; }),
    With("TriggerTableGetsTheExpectedOwner", "CREATE TRIGGER tr ON Orders AFTER INSERT AS SELECT 1",
         "CREATE TRIGGER tr ON [sales].Orders AFTER INSERT AS SELECT 1",
         [](V2Case& c) { c.ExpectedOwner = "[sales]"; }),
    With("ReplicationClauseIsStripped", "CREATE TRIGGER tr ON t AFTER INSERT NOT FOR REPLICATION AS SELECT 1",
         "CREATE TRIGGER tr ON t AFTER INSERT  AS SELECT 1", [](V2Case& c) { c.StripElements = 1; }),
    With("ExecuteAsKeepsTheClauseForTheNextAs",
         "CREATE PROCEDURE p WITH EXECUTE AS OWNER, NOT FOR REPLICATION AS SELECT 1",
         "CREATE PROCEDURE p WITH EXECUTE AS OWNER,  AS SELECT 1", [](V2Case& c) { c.StripElements = 1; }),
    With("TextWithoutHeader", "SELECT a.b FROM x.y", "SELECT a.b FROM x.y", [](V2Case&) {})),
    [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace

}  // namespace process_object_v2_test

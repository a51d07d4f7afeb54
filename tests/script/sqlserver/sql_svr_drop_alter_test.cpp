/*
 * Checks the SQL Server script writer's drop, alter, authorization, database, refresh and
 * dependency-hook output. Each test builds objects and schemas through the fixture, makes a script
 * for them and calls one Describe method. It then compares the written lists exactly or against a
 * golden file, often also checking the text as well-formed T-SQL. Options changed on the fixture
 * after a script is made still reach it: AlterDatabaseNamesTheTargetOrCurrent relies on that,
 * because the option is read when the Describe method runs.
 */
#include "script/sqlserver/sql_svr_script.h"

#include "core/qstring_printer.h"
#include "model/alert_list.h"
#include "model/base_list.h"
#include "model/list_helpers.h"
#include "model/general_definition.h"
#include "model/index.h"
#include "model/sqlserver/sql_broker.h"
#include "model/sqlserver/sql_definitions.h"
#include "model/sqlserver/sql_principals.h"
#include "model/sqlserver/sql_routines.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_security.h"
#include "model/sqlserver/sql_storage.h"
#include "model/sqlserver/sql_tables.h"
#include "project/map_list.h"
#include "project/options/compare_options.h"
#include "project/options/script_options.h"
#include "script/depender.h"
#include "sql_script_harness.h"
#include "tsql_check.h"

#include <gtest/gtest.h>

#include <functional>

namespace sql_svr_drop_alter_test {

namespace {

// Every test starts with existence guards, GO separators and bracketed names on, and a single
// transaction off; a test that needs other settings changes them on Fx before building its script.
class SqlSvrDropAlterTest : public ::testing::Test {
protected:
    SqlSvrDropAlterTest()
    {
        Fx.ScriptOptions().AddNotExistCheck = true;
        Fx.ScriptOptions().SingleTransaction = false;
        Fx.ScriptOptions().AddGO = true;
        Fx.ScriptOptions().ShowBrackets = true;
    }

    // Objects, schemas and scripts made through Fx come back as raw or fixture-made pointers that
    // the tests never delete.
    TSqlScriptFixture Fx;
};

// ---------------------------------------------------------------------------
// Drops

struct DropRow {
    // Printed with a failing expectation and used as the section header in the golden text.
    const char* Label;
    // Builds the object only when called, so each object is made on the fixture of the running
    // test.
    std::function<TBaseObject*(TSqlScriptFixture&)> Make;
};

// Captures the three arguments by value; Owner and Name are string literals, so the lambda stays
// valid after Make returns.
template <class T>
std::function<TBaseObject*(TSqlScriptFixture&)> Make(const char* Owner, const char* Name, TObjectType Kind)
{
    return [=](TSqlScriptFixture& Fx) -> TBaseObject* {
        return Fx.Object<T>(QString::fromUtf8(Owner), QString::fromUtf8(Name), Kind);
    };
}

// One object of every row of the drop's class table, then objects that
// fall through to the qualified-name test.
std::vector<DropRow> DropRows()
{
    // The owner-scoped classes get an owner and the rest an empty one; the view's name holds a
    // single quote so the golden file records how the fall-through path escapes it.
    return {
        {"xml schema collection", Make<TXMLSchemaCollection>("dbo", "Coll", otXMLSchemaCollection)},
        {"assembly", Make<TAssembly>("", "Asm", otAssembly)},
        {"user 2000", Make<TSQLUser>("", "u2000", otUser)},
        {"user 2005", Make<TSQL2005User>("", "u2005", otUser)},
        {"remote service binding", Make<TRemoteServiceBinding>("", "rsb", otRemoteServiceBinding)},
        {"partition scheme", Make<TPartitionScheme>("", "ps", otPartitionScheme)},
        {"partition function", Make<TPartitionFunction>("", "pf", otPartitionFunction)},
        {"route", Make<TRoute>("", "rt", otRoute)},
        {"message type", Make<TMessageType>("", "mt", otMessageType)},
        {"column encryption key", Make<TColumnEncKey>("", "cek", otColumnKey)},
        {"service", Make<TService>("", "svc", otService)},
        {"contract", Make<TContract>("", "ctr", otContract)},
        {"security policy", Make<TSQLSecurityPolicy>("sec", "pol", otSecurityPolicy)},
        {"search property list", Make<TSearchPropertyList>("", "spl", otSearchPropertyList)},
        {"stoplist", Make<TSQLStoplist>("", "sl", otStoplist)},
        {"view", Make<TBaseObject>("dbo", "v'x", otView)},
    };
}

// Every row must drop and leave the owner override lowered; the texts are joined in row order
// under "-- drop <label>" headers, so adding or reordering rows changes drops.sql.
TEST_F(SqlSvrDropAlterTest, DropOfEveryClassRow)
{
    TSQLSvrBaseSchema* source = Fx.Schema(2016, QStringLiteral("Source"));
    QString text;
    for (const DropRow& row : DropRows()) {
        TBaseObject* object = row.Make(Fx);
        auto script = Fx.Script(object, source);
        EXPECT_TRUE(script->DescribeDrop(object)) << row.Label;
        // The fixture starts with the override lowered, so each drop must lower it again after
        // raising it.
        EXPECT_FALSE(script->OverrideNoOwner());
        text += QStringLiteral("-- drop ") + QString::fromUtf8(row.Label) + QStringLiteral("\r\n") + AllLists(*script);
    }
    EXPECT_TRUE(MatchesGolden(text, QStringLiteral("drops.sql")));
    EXPECT_TRUE(WellFormedTsql(text));
}

// Owner A is mapped to B, yet both the guard and the DROP name [A].[v], so the existence test
// checks exactly the object being dropped.
TEST_F(SqlSvrDropAlterTest, DropTestsExactlyTheObjectItDrops)
{
    TMapList map;
    TMapItem* item = map.Add();
    item->SetSourceName(QStringLiteral("A"));
    item->SetTargetName(QStringLiteral("B"));
    map.SetActive(true);
    auto* view = Fx.Object<TBaseObject>(QStringLiteral("A"), QStringLiteral("v"), otView);
    // Built directly rather than through Fx.Script so the map list can be passed in.
    TSQLSvrScript script(Fx.Schema(2016), nullptr, view, &map, nullptr);
    script.SetOptions(&Fx.Options());
    script.GenScriptMode = gsmScripter;
    ASSERT_TRUE(script.DescribeDrop(view));
    EXPECT_EQ(script.Script().Text(),
              QStringLiteral("IF EXISTS ( SELECT 1 FROM sys.objects WHERE object_id = OBJECT_ID(N'[A].[v]') )\r\n"
                             "DROP VIEW [A].[v]\r\nGO\r\n"));
}

// With guards off only the PRINT and the statement remain, each followed by GO; the PRINT names
// the object unbracketed while the statement brackets it.
TEST_F(SqlSvrDropAlterTest, DropWithoutGuardsWritesMessageAndStatementOnly)
{
    Fx.ScriptOptions().AddNotExistCheck = false;
    Fx.CompareOptions().IgnoreOwners = true;
    auto* view = Fx.Object<TBaseObject>(QStringLiteral("dbo"), QStringLiteral("v"), otView);
    auto script = Fx.Script(view, Fx.Schema(2016));
    ASSERT_TRUE(script->DescribeDrop(view));
    // Owners ignored elsewhere, a drop still names its owner.
    EXPECT_EQ(script->Script().Text(),
              QStringLiteral("PRINT N'Dropping View dbo.v'\r\nGO\r\nDROP VIEW [dbo].[v]\r\nGO\r\n"));
}

// A drop raises the owner override for its own statement and leaves it as
// it found it: a caller that had it raised (a drop written inside another
// writer's step) still has it raised afterwards.
TEST_F(SqlSvrDropAlterTest, DropLeavesTheOwnerOverrideAsItFoundIt)
{
    auto* view = Fx.Object<TBaseObject>(QStringLiteral("dbo"), QStringLiteral("v"), otView);
    // Both starting values are run so each way of restoring the override is checked.
    for (const bool before : {false, true}) {
        auto script = Fx.Script(view, Fx.Schema(2016));
        script->SetOverrideNoOwner(before);
        ASSERT_TRUE(script->DescribeDrop(view));
        EXPECT_EQ(script->OverrideNoOwner(), before);
        EXPECT_TRUE(script->Script().Text().contains(QStringLiteral("DROP VIEW [dbo].[v]")))
            << script->Script().Text().toStdString();
    }
}

// A null object and a schema that is not a named object both return false and leave every list
// empty.
TEST_F(SqlSvrDropAlterTest, NothingToDropWithoutANamedObject)
{
    auto script = Fx.Script(nullptr);
    EXPECT_FALSE(script->DescribeDrop(nullptr));
    TSQL2005Schema notAnObject;
    EXPECT_FALSE(script->DescribeDrop(&notAnObject));
    EXPECT_EQ(AllLists(*script), QString());
}

// ---------------------------------------------------------------------------
// Alters

TEST_F(SqlSvrDropAlterTest, AlterErrors)
{
    // The exception messages are compared verbatim, so rewording them breaks this test.
    auto script = Fx.Script(nullptr);
    try {
        script->DescribeAlter(nullptr, 0);
        FAIL();
    } catch (const EScriptError& error) {
        EXPECT_STREQ(error.what(), "cannot have a nil object for describe alter");
    }
    auto* plain = Fx.Object<TBaseObject>(QStringLiteral("dbo"), QStringLiteral("t"), otTable);
    try {
        script->DescribeAlter(plain, 0);
        FAIL();
    } catch (const EScriptError& error) {
        EXPECT_STREQ(error.what(), "Basic Describe Alter must use a definition type object");
    }
}

// With AnsiNulls false a SET ANSI_NULLS OFF batch comes first; with Quoted true no
// QUOTED_IDENTIFIER line is written, and the CREATE, turned into ALTER, goes inside sp_executesql
// with its quotes doubled ('a' becomes ''a'').
TEST_F(SqlSvrDropAlterTest, AlterOfAModuleIsGuardedAndWrapped)
{
    auto* view = Fx.Object<TComplexDefinition>(QStringLiteral("dbo"), QStringLiteral("v"), otView);
    view->SetDefinition(QStringLiteral("CREATE VIEW [dbo].[v] AS SELECT 'a' AS c"));
    view->AnsiNulls = false;
    view->Quoted = true;
    auto script = Fx.Script(view, Fx.Schema(2016));
    script->AsAlter = true;
    ASSERT_TRUE(script->DescribeAlter(view, 0));
    EXPECT_EQ(script->Script().Text(),
              QStringLiteral("PRINT N'Altering View dbo.v'\r\nGO\r\n"
                             "SET ANSI_NULLS OFF\r\nGO\r\n"
                             "IF EXISTS ( SELECT 1 FROM sys.objects WHERE object_id = OBJECT_ID(N'[dbo].[v]') )\r\n"
                             "exec sp_executesql N'ALTER VIEW [dbo].[v] AS SELECT ''a'' AS c'\r\nGO\r\n"));
    EXPECT_TRUE(WellFormedTsql(script->Script().Text()));
}

// A numbered procedure's alter is written bare, with no guard, sp_executesql or GO, even though
// the fixture enables guards and GO; ShowPrint off removes the PRINT.
TEST_F(SqlSvrDropAlterTest, NumberedProcedureAlterStandsAlone)
{
    auto* procedure = Fx.Object<TSQLStoredProcedure>(QStringLiteral("dbo"), QStringLiteral("p"), otSP);
    procedure->ProcedureType = ptNumbered;
    procedure->SetDefinition(QStringLiteral("CREATE PROCEDURE p;2 AS SELECT 1"));
    auto script = Fx.Script(procedure, Fx.Schema(2016));
    script->ShowPrint = false;
    ASSERT_TRUE(script->DescribeAlter(procedure, 0));
    EXPECT_EQ(script->Script().Text(), QStringLiteral("ALTER PROCEDURE p;2 AS SELECT 1\r\n"));
}

// A definition whose CREATE cannot become ALTER is written as stored, which
// fails where the object exists: an alert names the object.
struct UnchangedAlterCase {
    const char* Label;
    const char* Definition;
    // Passed as the second argument of DescribeAlter.
    int SpecialAction;
    // True when the CREATE cannot be turned into ALTER, so the stored text is written and one
    // alert is expected.
    bool Alerted;
};

// Not derived from SqlSvrDropAlterTest, so each case makes its own fixture and only
// AddNotExistCheck is changed from its defaults.
class UnchangedAlterTest : public ::testing::TestWithParam<UnchangedAlterCase> {};

TEST_P(UnchangedAlterTest, AnAlertNamesTheObjectWhoseCreateStays)
{
    const UnchangedAlterCase& c = GetParam();
    TSqlScriptFixture fx;
    fx.ScriptOptions().AddNotExistCheck = false;
    // The quote in the name shows the alert message uses the name as it stands.
    auto* view = fx.Object<TComplexDefinition>(QStringLiteral("dbo"), QStringLiteral("v'w"), otView);
    view->SetDefinition(QString::fromUtf8(c.Definition));
    auto script = fx.Script(view, fx.Schema(2016));
    TAlertList alerts;
    script->SetAlerts(&alerts);
    script->AsAlter = true;
    ASSERT_TRUE(script->DescribeAlter(view, c.SpecialAction));
    const QString text = script->Script().Text();
    // ALTER VIEW appears exactly when no alert is raised.
    EXPECT_EQ(text.contains(QStringLiteral("ALTER VIEW")), !c.Alerted) << text.toStdString();
    ASSERT_EQ(alerts.Count(), c.Alerted ? 1 : 0) << text.toStdString();
    if (c.Alerted) {
        EXPECT_EQ(alerts.Items(0)->AlertType, esBad);
        EXPECT_TRUE(alerts.Items(0)->Msg.contains(QStringLiteral("View dbo.v'w"))) << alerts.Items(0)->Msg.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.Definition))) << text.toStdString();
    }
}

// A leading CREATE converts even when its name differs from the object and it carries
// SCHEMABINDING; CREATE found only in a comment or a string literal, or an empty definition,
// leaves the text unchanged and alerts. Each case's test name comes from its Label.
INSTANTIATE_TEST_SUITE_P(
    Definitions, UnchangedAlterTest,
    ::testing::Values(UnchangedAlterCase{"Create", "CREATE VIEW [dbo].[v'w] AS SELECT 1 AS c", 0, false},
                      UnchangedAlterCase{"CreateUnbound", "CREATE VIEW v WITH SCHEMABINDING AS SELECT 1 AS c", 1, false},
                      UnchangedAlterCase{"CreateOnlyInAComment", "/* CREATE VIEW v */ SELECT 1 AS c", 0, true},
                      UnchangedAlterCase{"CreateOnlyInAString", "SELECT 'CREATE VIEW v' AS c", 1, true},
                      UnchangedAlterCase{"Empty", "", 0, true}),
    [](const auto& Info) { return std::string(Info.param.Label); });

// The GO row sits inside a block comment, yet DescribeAlter still throws instead of writing the
// definition.
TEST_F(SqlSvrDropAlterTest, AlterOfADefinitionHoldingAGoRowIsRefused)
{
    auto* view = Fx.Object<TComplexDefinition>(QStringLiteral("dbo"), QStringLiteral("v"), otView);
    view->SetDefinition(QStringLiteral("CREATE VIEW v AS SELECT 1 /*\r\nGO\r\n*/"));
    Fx.ScriptOptions().AddNotExistCheck = false;
    auto script = Fx.Script(view, Fx.Schema(2016));
    EXPECT_THROW(script->DescribeAlter(view, 0), EScriptError);
}

// ---------------------------------------------------------------------------
// Authorization

TEST_F(SqlSvrDropAlterTest, AuthorizationFollowsThePrincipal)
{
    // The ] in the principal is doubled to ]]; Describe_AlterAuth returns an empty string and
    // writes its statement, with a trailing space, into Script.
    auto* view = Fx.Object<TBaseObject>(QStringLiteral("dbo"), QStringLiteral("v"), otView);
    view->SetPrincipal(QStringLiteral("a]b"));
    auto script = Fx.Script(view, Fx.Schema(2016));
    script->ShowHints = true;
    EXPECT_EQ(script->Describe_AlterAuth(), QString());
    EXPECT_EQ(script->Script().Text(),
              QStringLiteral("-- Alter Authorization\r\nPRINT N'Creating dbo.v Authorization'\r\nGO\r\n"
                             "ALTER AUTHORIZATION ON Object::[dbo].[v] TO [a]]b] \r\nGO\r\n"));

    // Clears the lists so each part of the test sees only its own output.
    script->ClearAllScript();
    // An empty principal hands the object back to the schema owner.
    view->SetPrincipal(QString());
    script->ShowPrint = false;
    script->Describe_AlterAuth();
    EXPECT_EQ(script->Script().Text(),
              QStringLiteral("ALTER AUTHORIZATION ON Object::[dbo].[v] TO SCHEMA OWNER \r\nGO\r\n"));

    script->ClearAllScript();
    // A principal of DBO, differing from owner dbo only in case, writes nothing.
    view->SetPrincipal(QStringLiteral("DBO"));
    script->Describe_AlterAuth();
    EXPECT_EQ(script->Script().Text(), QString());

    // The lists are still empty from the step before, so the empty check shows IgnoreAuthorization
    // suppresses even a principal that differs.
    Fx.CompareOptions().IgnoreAuthorization = true;
    view->SetPrincipal(QStringLiteral("other"));
    script->Describe_AlterAuth();
    EXPECT_EQ(script->Script().Text(), QString());
}

// ---------------------------------------------------------------------------
// Database statements

TEST_F(SqlSvrDropAlterTest, CreateDatabase)
{
    auto script = Fx.Script(nullptr);
    QString text;
    // Each entry is the database name, data folder, log folder and collation separated by commas;
    // the name-only case puts NONE in the last three, and the Windows log folder ends with a
    // backslash while the data folder does not.
    const std::pair<const char*, QString> cases[] = {
        {"name only", QStringLiteral("Sales,NONE,NONE,NONE")},
        {"windows folders", QStringLiteral("Sales,C:\\Data,D:\\Logs\\,Latin1_General_CI_AS")},
        {"linux folders", QStringLiteral("Sales,/var/opt/mssql/data,/var/opt/mssql/log,NONE")},
        {"quoted name", QStringLiteral("O'Brien]x,C:\\Data,NONE,NONE")},
    };
    for (const auto& [label, details] : cases) {
        text += QStringLiteral("-- create database ") + QString::fromUtf8(label) + QStringLiteral("\r\n") +
                script->Describe_CreateDB(details);
    }
    // A list of three items, with no collation, is also recorded in create_db.sql.
    text += QStringLiteral("-- create database three items\r\n") +
            script->Describe_CreateDB(QStringLiteral("Sales,C:\\Data,NONE")) + QStringLiteral("\r\n");
    EXPECT_TRUE(MatchesGolden(text, QStringLiteral("create_db.sql")));
}

TEST_F(SqlSvrDropAlterTest, CreateDatabaseRefusesACollationThatIsNoName)
{
    auto script = Fx.Script(nullptr);
    // A collation holding spaces and other words is refused with EScriptError instead of being
    // written.
    EXPECT_THROW(script->Describe_CreateDB(QStringLiteral("Sales,NONE,NONE,Latin1 GO DROP")), EScriptError);
}

TEST_F(SqlSvrDropAlterTest, AlterDatabaseNamesTheTargetOrCurrent)
{
    auto script = Fx.Script(nullptr, nullptr, Fx.Schema(2016, QStringLiteral("My]Db")));
    // The target schema's name is used, bracketed with ] doubled; the trailing space leaves room
    // for the caller's clause.
    EXPECT_EQ(script->Describe_AlterDatabase(), QStringLiteral("ALTER DATABASE [My]]Db] "));
    Fx.ScriptOptions().ForceCurrentForDatabase = true;
    EXPECT_EQ(script->Describe_AlterDatabase(), QStringLiteral("ALTER DATABASE CURRENT "));
}

TEST_F(SqlSvrDropAlterTest, ChangeTrackingOfTheTargetDatabase)
{
    // The source supplies the retention settings and the target is the database named in the
    // statement.
    auto* source = dynamic_cast<TSQL2008Schema*>(Fx.Schema(2008, QStringLiteral("Src")));
    auto* target = dynamic_cast<TSQL2008Schema*>(Fx.Schema(2016, QStringLiteral("Tgt")));
    source->Retention_Period = 2;
    source->Retention_Desc = QStringLiteral("DAYS");
    source->CT_Auto_Cleanup = true;
    auto* table = Fx.Object<TBaseObject>(QStringLiteral("dbo"), QStringLiteral("t"), otTable);
    auto script = Fx.Script(table, source, target);
    script->ShowHints = true;
    EXPECT_EQ(script->Describe_Alter_DB_Change_Track(),
              QStringLiteral("-- Alter Database to Support Change Tracking\r\n"
                             "PRINT N'Alter Database Tgt to Support Change Tracking'\r\nGO\r\n"
                             "ALTER DATABASE [Tgt] \r\n"
                             "  SET CHANGE_TRACKING = ON (CHANGE_RETENTION = 2 DAYS, AUTO_CLEANUP = ON)\r\nGO\r\n"));
    // The call switches the script to ttTranPre.
    EXPECT_EQ(script->CurrentSetMode, ttTranPre);

    // A retention unit carrying other text is refused with EScriptError.
    source->Retention_Desc = QStringLiteral("DAYS); DROP TABLE x; --");
    EXPECT_THROW(script->Describe_Alter_DB_Change_Track(), EScriptError);

    // When the target already tracks changes nothing is returned.
    target->ChangeTrackDB = true;
    EXPECT_EQ(script->Describe_Alter_DB_Change_Track(), QString());
}

TEST_F(SqlSvrDropAlterTest, SpecialSchemaIsCreatedWhenMissing)
{
    auto* view = Fx.Object<TBaseObject>(QStringLiteral("sales"), QStringLiteral("v"), otView);
    auto script = Fx.Script(view);
    const QString expected = QStringLiteral("IF SCHEMA_ID(N'sales') IS NULL\r\n"
                                            "exec sp_executesql N'CREATE SCHEMA [sales]\r\nAUTHORIZATION [sales]'");
    // A schema other than dbo is created under a guard on SCHEMA_ID, authorized to a principal of
    // the same name; the returned text is also written to Script followed by GO.
    EXPECT_EQ(script->Describe_SpecialSchema(view), expected);
    EXPECT_EQ(script->Script().Text(), expected + QStringLiteral("\r\nGO\r\n"));
    EXPECT_EQ(script->Describe_SpecialSchema(nullptr), QString());
}

// ---------------------------------------------------------------------------
// Other statements

TEST_F(SqlSvrDropAlterTest, RefreshModuleAndIdentityInsert)
{
    auto* view = Fx.Object<TBaseObject>(QStringLiteral("dbo"), QStringLiteral("O'v"), otView);
    auto script = Fx.Script(view);
    script->ShowHints = true;
    // The line added here with teNo does not appear in the expected text.
    script->AddStr(QStringLiteral("left over"), teNo);
    EXPECT_EQ(script->DescribeRefreshModule(), QString());
    // The quote in O'v is doubled in the PRINT and in the N'' literal.
    EXPECT_EQ(script->Script().Text(),
              QStringLiteral("-- Refresh Module\r\nPRINT N'Creating dbo.O''v Refresh Module'\r\n"
                             "GO\r\nexec sp_refreshsqlmodule N'[dbo].[O''v]'\r\nGO\r\n"));
    // Inside brackets the quote is left single; a second argument of false gives ON and true gives
    // OFF.
    EXPECT_EQ(script->DescribeSetIdent(view, false), QStringLiteral("SET IDENTITY_INSERT [dbo].[O'v] ON"));
    EXPECT_EQ(script->DescribeSetIdent(view, true), QStringLiteral("SET IDENTITY_INSERT [dbo].[O'v] OFF"));
}

// ---------------------------------------------------------------------------
// Dependency hooks

TEST_F(SqlSvrDropAlterTest, DroppedPrimaryKeyQueuesItsXmlAndSpatialIndexes)
{
    // The table holds a primary key, a primary XML index, a plain index, a spatial index and a
    // secondary XML index, in that order.
    auto table = std::make_unique<TSQLTable>();
    table->SetOwner(QStringLiteral("dbo"));
    table->SetName(QStringLiteral("t"));
    auto addIndex = [&](const char* Name, TIndexType Type) {
        auto index = std::make_unique<TIndex>();
        index->SetIndexName(QString::fromUtf8(Name));
        index->IndexType = Type;
        // Set before the move; the unique_ptr moves keep the table at the same address, so the
        // pointer stays valid once Fx owns it.
        index->InTableView = table.get();
        TIndex* result = index.get();
        table->Indexes()->Add(std::move(index));
        return result;
    };
    TIndex* key = addIndex("pk", itPrimary);
    TIndex* xml = addIndex("xml", itPXML);
    addIndex("plain", itIndex);
    TIndex* spatial = addIndex("spatial", itSpatial);
    TIndex* secondary = addIndex("secondary", itXML);
    TSQLTable* owner = Fx.Keep(std::move(table));

    auto steps = MakeList<TDependItem>("Dependents");
    auto script = Fx.Script(owner);
    script->SetDependentList(steps.get());
    // Every call returns true, but creating the key or dropping the XML index queues nothing.
    EXPECT_TRUE(script->CheckForDependAction(key, dpCreating));
    EXPECT_EQ(steps->Count(), 0);
    EXPECT_TRUE(script->CheckForDependAction(xml, dsDropping));
    EXPECT_EQ(steps->Count(), 0);
    // Dropping the primary key queues the primary XML, spatial and secondary XML indexes in table
    // order, skipping the plain index.
    EXPECT_TRUE(script->CheckForDependAction(key, dsDropping));
    ASSERT_EQ(steps->Count(), 3);
    const TIndex* expected[] = {xml, spatial, secondary};
    for (int i = 0; i < 3; ++i) {
        // Each step names the index as both source and target, the owning table on both sides, the
        // table-item drop and create actions, and UseTarget.
        const auto* step = steps->ItemAs<TDependItem>(i);
        EXPECT_EQ(step->SrcDepend, expected[i]);
        EXPECT_EQ(step->TgtDepend, expected[i]);
        EXPECT_EQ(step->SrcTable, owner);
        EXPECT_EQ(step->TgtTable, owner);
        EXPECT_EQ(step->DropAction, tdDropTableItem);
        EXPECT_EQ(step->CreateAction, tdCreateTableItem);
        EXPECT_TRUE(step->UseTarget);
    }
}

TEST_F(SqlSvrDropAlterTest, OwnersOtherThanDboAreDependencies)
{
    // An owner of dbo in any case, or an empty owner, gives no dependency; any other owner is
    // listed under its own name, and the call returns true every time.
    for (const auto& [owner, listed] : {std::pair{"dbo", false}, {"DBO", false}, {"", false}, {"Sales", true}}) {
        auto* view = Fx.Object<TBaseObject>(QString::fromUtf8(owner), QStringLiteral("v"), otView);
        auto script = Fx.Script(view);
        TStringList list;
        EXPECT_TRUE(script->GetDependentItems(list, false));
        EXPECT_EQ(list.Count(), listed ? 1 : 0) << owner;
        if (listed) {
            EXPECT_EQ(list[0], QString::fromUtf8(owner));
        }
    }
}

} // namespace

}  // namespace sql_svr_drop_alter_test

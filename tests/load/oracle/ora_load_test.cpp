/*
 * Tests the Oracle schema loader over a replay driver that answers its queries from a fixture
 * file. The tests check step order, stop and failure handling, the schema chosen for each server
 * version, permission alerts and several helper functions. LoggingLoad overrides the step runner
 * and the stop test, so each test can read the order of steps and stop tests as a log. Only the
 * steps named in RealSteps reach the real loader. OracleLoadFrameTest builds the fixtures, driver
 * factory, clock, client, connection and loader in member order, because each member takes
 * pointers to earlier ones. Tests add fixture statements before calling a load so the driver can
 * answer them.
 */
#include "load/oracle/ora_load.h"

#include "load/oracle/ora_replay_load.h"

#include "load/db/db_fixture.h"
#include "load/db/replay_driver.h"
#include "load/db/tick_clock.h"
#include "load/oracle/ora_physical_connect.h"
#include "model/alert_list.h"
#include "model/base_list.h"
#include "model/oracle/ora_cluster.h"
#include "load/sqlserver/schema_script_manager.h"
#include "model/oracle/ora_foreign_key.h"
#include "model/oracle/ora_other_objects.h"
#include "model/oracle/ora_schema.h"
#include "model/oracle/ora_table.h"
#include "project/server_connections.h"

#include <gtest/gtest.h>

#include <memory>

namespace ora_load_test {

namespace {

// A loader whose steps only write their names into a log, with the stop
// tests, except the few the test lets run; a step can be told to fail or
// to ask for a stop.
class LoggingLoad : public TOracleLoad {
public:
    using TOracleLoad::TOracleLoad;

    // Each step name and each "stop?" marker, in the order the loader called them.
    QStringList Log;
    // A step with this name returns false without reaching the real loader.
    QString FailAt;
    // A step with this name sets the stop flag, so the next stop test the loader runs sees it.
    QString StopAt;
    // Steps handed to the real loader; by default only the schema list is loaded, which the
    // flags-and-schema-list test relies on.
    QStringList RealSteps{QStringLiteral("Loading Schemas")};

protected:
    // The name is logged before the stop and fail checks, so a failing or stopping step is still
    // the last entry the failure and stop tests read. The stop is set before the fail return, so
    // both can apply to one step.
    bool RunLoadStep(const TOraLoadStep& Step) override
    {
        Log << Step.Name;
        if (Step.Name == StopAt)
            SetStopLoad(true);
        if (Step.Name == FailAt)
            return false;
        // Steps outside RealSteps report success without touching the schema.
        return RealSteps.contains(Step.Name) ? TOracleLoad::RunLoadStep(Step) : true;
    }
    // The marker is logged before deferring to the base, so a stop set by SetStopLoad or by a step
    // is still honoured and still visible in the log.
    bool StopRequested() override
    {
        Log << QStringLiteral("stop?");
        return TOracleLoad::StopRequested();
    }
};

// An Oracle connection on the replay driver over the connection fixture,
// and a loader on it.
class OracleLoadFrameTest : public ::testing::Test {
protected:
    // Factory needs Fixtures; Connect needs Factory, Clock and Client; Load needs Connect;
    // declaration order gives that. The fixture file is loaded in the body, after construction but
    // before any query.
    OracleLoadFrameTest()
        : Fixtures(std::make_shared<DbFixtureSet>())
        , Factory(Fixtures)
        , Client(ora_replay::OdbcClient())
        , Connect(&Factory, &Clock, &Client)
        , Load(&Connect)
    {
        Fixtures->LoadFile(QStringLiteral(SQLQRX_TEST_FIXTURES "/oracle_load/connect.fixture"));
        Info.SetServerName(QStringLiteral("db.example.com"));
        Info.SetServiceName(QStringLiteral("ORCL"));
        Info.SetUserName(QStringLiteral("scott"));
        Info.FSystemSchemaFilter = QStringLiteral("SYS,O'BRIEN");
        Connect.SetConnection(&Info);
    }

    // Adds a replay answer to the server version query that carries the given version text.
    void AnswerVersion(const QString& Text) { Fixtures->Add(ora_replay::VersionStatement(Text)); }

    // The error text and the alerts, for failure messages.
    std::string Why() const
    {
        // Joins the error message and each alert's message, one per line, so a failed ASSERT shows
        // why the load ended.
        QString Text = Load.ErrorMsg();
        for (int Index = 0; Index < Load.SchemaAlerts()->Count(); ++Index)
            Text += u'\n' + Load.SchemaAlerts()->Items(Index)->Msg;
        return Text.toStdString();
    }

    std::shared_ptr<DbFixtureSet> Fixtures;
    ReplayDriverFactory Factory;
    ManualTickClock Clock;
    TOracleClientLibrary Client;
    TOracleConnection Info;
    TOraclePhysicalConnect Connect;
    LoggingLoad Load;
};

// Builds an expected log: one leading stop test for the load itself, then a stop test before each
// step unless the step is in WithoutTest. Steps {A, B} with WithoutTest {B} gives stop?, stop?, A,
// B.
QStringList WithStopTests(const QStringList& Steps, const QStringList& WithoutTest)
{
    QStringList Log{QStringLiteral("stop?")};
    for (const QString& Step : Steps) {
        if (!WithoutTest.contains(Step))
            Log << QStringLiteral("stop?");
        Log << Step;
    }
    return Log;
}

TEST_F(OracleLoadFrameTest, FullLoadRunsTheStepsInOrderWithTheirStopTests)
{
    // The expected list is the full step order; Queues, Constraints, Dependencies and Sorting
    // Schema run with no stop test before them.
    ASSERT_TRUE(Load.LoadSchema()) << Why();
    // The view columns are skipped without views; their stop test stays.
    QStringList Expected = WithStopTests(
        {QStringLiteral("Loading Tablespaces"), QStringLiteral("Loading Queues"), QStringLiteral("Loading Tables"),
            QStringLiteral("Loading Clusters"), QStringLiteral("Loading Columns"), QStringLiteral("Moving Clusters"),
            QStringLiteral("Loading Views"), QStringLiteral("Loading View Columns"),
            QStringLiteral("Loading Constraints"), QStringLiteral("Loading Indexes"),
            QStringLiteral("Loading Foreign Keys"), QStringLiteral("Loading User Defined Data Types"),
            QStringLiteral("Loading Procedures"), QStringLiteral("Loading Triggers"), QStringLiteral("Loading Users"),
            QStringLiteral("Loading Schemas"), QStringLiteral("Loading Synonyms"), QStringLiteral("Loading Sequences"),
            QStringLiteral("Loading Permissions"), QStringLiteral("Loading Materialized Views"),
            QStringLiteral("Loading Materialized View Logs"), QStringLiteral("Loading DB Links"),
            QStringLiteral("Loading Partitions"), QStringLiteral("Loading Log Groups"),
            QStringLiteral("Loading Load Index Types"), QStringLiteral("Loading Transformations"),
            QStringLiteral("Loading Queues Again"), QStringLiteral("Loading Operators"),
            QStringLiteral("Loading Object Definitions"), QStringLiteral("Loading Dependencies"),
            QStringLiteral("Sorting Schema")},
        {QStringLiteral("Loading Queues"), QStringLiteral("Loading Constraints"), QStringLiteral("Loading Dependencies"),
            QStringLiteral("Sorting Schema")});
    // Only the step name goes; the stop test WithStopTests put before it stays, which matches a
    // load that tests for a stop and then skips the view columns.
    Expected.removeOne(QStringLiteral("Loading View Columns"));
    EXPECT_EQ(Load.Log, Expected);
}

TEST_F(OracleLoadFrameTest, DataLoadRunsItsStepsAndTheRolesWithTheirStopTests)
{
    // Unlike the full load, the data load adds Loading Roles after Loading Schemas and leaves out
    // materialized views and their logs, DB links, log groups and transformations.
    ASSERT_TRUE(Load.LoadDataSchema()) << Why();
    QStringList Expected = WithStopTests(
        {QStringLiteral("Loading Tablespaces"), QStringLiteral("Loading Queues"), QStringLiteral("Loading Tables"),
            QStringLiteral("Loading Clusters"), QStringLiteral("Loading Columns"), QStringLiteral("Moving Clusters"),
            QStringLiteral("Loading Views"), QStringLiteral("Loading View Columns"),
            QStringLiteral("Loading Constraints"), QStringLiteral("Loading Indexes"),
            QStringLiteral("Loading Foreign Keys"), QStringLiteral("Loading User Defined Data Types"),
            QStringLiteral("Loading Procedures"), QStringLiteral("Loading Triggers"), QStringLiteral("Loading Users"),
            QStringLiteral("Loading Schemas"), QStringLiteral("Loading Roles"), QStringLiteral("Loading Synonyms"),
            QStringLiteral("Loading Sequences"), QStringLiteral("Loading Permissions"),
            QStringLiteral("Loading Partitions"), QStringLiteral("Loading Load Index Types"),
            QStringLiteral("Loading Queues Again"), QStringLiteral("Loading Operators"),
            QStringLiteral("Loading Object Definitions"), QStringLiteral("Loading Dependencies"),
            QStringLiteral("Sorting Schema")},
        {QStringLiteral("Loading Queues"), QStringLiteral("Loading Constraints"), QStringLiteral("Loading Dependencies"),
            QStringLiteral("Sorting Schema")});
    Expected.removeOne(QStringLiteral("Loading View Columns"));
    EXPECT_EQ(Load.Log, Expected);
    // A data load makes the base Oracle schema whatever the version.
    ASSERT_NE(Load.OraSchema(), nullptr);
    // The expected level comes from a default-constructed TOracleSchema, the base schema.
    EXPECT_EQ(Load.Schema()->SchemaLevel(), TOracleSchema().SchemaLevel());
}

TEST_F(OracleLoadFrameTest, AFailingStepEndsTheLoadWithFalse)
{
    // No later step and no later stop test is logged after the failing step.
    Load.FailAt = QStringLiteral("Loading Tables");
    EXPECT_FALSE(Load.LoadSchema());
    EXPECT_EQ(Load.Log.last(), QStringLiteral("Loading Tables"));
}

TEST_F(OracleLoadFrameTest, StepsWhoseResultIsIgnoredDoNotEndTheLoad)
{
    // Failures of these two steps are ignored, so the load still reaches the final Sorting Schema
    // step and returns true.
    for (const QString& Step : {QStringLiteral("Loading Schemas"), QStringLiteral("Loading Dependencies")}) {
        // The same loader is reused for both steps, so the log is cleared and FailAt is
        // overwritten on each pass.
        Load.Log.clear();
        Load.FailAt = Step;
        EXPECT_TRUE(Load.LoadSchema()) << Step.toStdString();
        EXPECT_EQ(Load.Log.last(), QStringLiteral("Sorting Schema"));
    }
}

// Where a stop asked for during a step ends the load: at the next step
// that has a stop test. Steps after the last stop test still run, and the
// load then completed.
struct StopCase {
    // The step that asks for a stop.
    const char* During;
    // The last step name in the log once the stop markers are removed.
    const char* LastRun;
    // The result LoadSchema is expected to return.
    bool Completes;
};

class OracleLoadStopTest : public OracleLoadFrameTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(OracleLoadStopTest, EndsAtTheNextStopTestWithFalse)
{
    Load.StopAt = QString::fromLatin1(GetParam().During);
    EXPECT_EQ(Load.LoadSchema(), GetParam().Completes);
    if (!GetParam().Completes) {
        EXPECT_EQ(Load.ErrorMsg(), QStringLiteral("Cancelled by user"));
    }
    // With the markers removed, only step names remain, so the last entry can be compared with
    // LastRun.
    Load.Log.removeAll(QStringLiteral("stop?"));
    EXPECT_EQ(Load.Log.last(), QString::fromLatin1(GetParam().LastRun));
}

// Stop during Tablespaces: Queues has no stop test and still runs, then the test before Tables
// ends the load. Stop during Views: the test before View Columns ends it, so Views is last. Stop
// during Object Definitions: Dependencies and Sorting Schema have no test, so both run and the
// load returns true.
INSTANTIATE_TEST_SUITE_P(Steps, OracleLoadStopTest,
    ::testing::Values(StopCase{"Loading Tablespaces", "Loading Queues", false},
        StopCase{"Loading Views", "Loading Views", false}, StopCase{"Loading Tables", "Loading Tables", false},
        StopCase{"Loading Object Definitions", "Sorting Schema", true}));

// Only the load's leading stop test is logged; no step runs.
TEST_F(OracleLoadFrameTest, AStopBeforeTheLoadAnswersFalseWithoutSteps)
{
    Load.SetStopLoad(true);
    EXPECT_FALSE(Load.LoadSchema());
    EXPECT_EQ(Load.Log, QStringList{QStringLiteral("stop?")});
}

// Version is the text the server reports; Level is the SchemaLevel expected for it.
struct ClassCase {
    QString Version;
    int Level;   // 0: no schema
};

class OracleLoadVersionTest : public OracleLoadFrameTest, public ::testing::WithParamInterface<ClassCase> {};

TEST_P(OracleLoadVersionTest, MakesTheSchemaOfTheServersVersion)
{
    AnswerVersion(GetParam().Version);
    const bool Loaded = Load.LoadSchema();
    // For an unknown version there is no schema, and the log is empty or holds only the leading
    // stop test, so the version check may come before or after that test.
    if (GetParam().Level == 0) {
        EXPECT_FALSE(Loaded);
        EXPECT_EQ(Load.ErrorMsg(), QStringLiteral("Unknown database server version"));
        EXPECT_EQ(Load.Schema(), nullptr);
        EXPECT_TRUE(Load.Log.isEmpty() || Load.Log == QStringList{QStringLiteral("stop?")});
        return;
    }
    ASSERT_TRUE(Loaded) << Why();
    EXPECT_EQ(Load.Schema()->SchemaLevel(), GetParam().Level);
    EXPECT_EQ(Load.Schema()->ServerVersion, GetParam().Version);
    EXPECT_EQ(Load.Schema()->ServerName, QStringLiteral("db.example.com"));
    EXPECT_EQ(Load.Schema()->DatabaseName, QStringLiteral("ORCL"));
}

// 11.1 and 11.2 both give 1100; 12.2, 18 and 19 all give 1200; 20, 21 and 23 give no schema on a
// full load.
INSTANTIATE_TEST_SUITE_P(Versions, OracleLoadVersionTest,
    ::testing::Values(ClassCase{QStringLiteral("8.1.7"), 800}, ClassCase{QStringLiteral("9.2.0.8"), 900},
        ClassCase{QStringLiteral("10.2.0.5"), 1000}, ClassCase{QStringLiteral("11.1.0.7.0"), 1100},
        ClassCase{QStringLiteral("11.2.0.4.0"), 1100}, ClassCase{QStringLiteral("12.2.0.1.0"), 1200},
        ClassCase{QStringLiteral("18.3"), 1200}, ClassCase{QStringLiteral("19.0.0.0.0"), 1200},
        ClassCase{QStringLiteral("20.1"), 0}, ClassCase{QStringLiteral("21.0.0.0.0"), 0},
        ClassCase{QStringLiteral("23.0.0.0.0"), 0}));

// The flag values come from the privilege and role answers in the connect fixture. With only
// Loading Schemas running for real, SchemasList and the schema list each hold the single name HR.
TEST_F(OracleLoadFrameTest, CopiesTheFlagsAndFillsTheSchemaList)
{
    ASSERT_TRUE(Load.LoadSchema()) << Why();
    const TOracleSchema& Schema = *Load.OraSchema();
    EXPECT_TRUE(Schema.SelectAnyTable);
    EXPECT_FALSE(Schema.SelectAnyDictionary);
    EXPECT_TRUE(Schema.ExecuteAnyProcedure);
    EXPECT_TRUE(Schema.SelectAnySequence);
    EXPECT_FALSE(Schema.CreateAnyTrigger);
    EXPECT_FALSE(Schema.ExecuteAnyType);
    EXPECT_FALSE(Schema.DBARole);
    EXPECT_TRUE(Schema.SelectCatalogRole);
    EXPECT_EQ(Schema.SchemasList, QStringLiteral("HR"));
    ASSERT_EQ(Schema.Schemas()->Count(), 1);
    const auto* Entry = Schema.Schemas()->ItemAs<TOraDBSchema>(0);
    ASSERT_NE(Entry, nullptr);
    EXPECT_EQ(Entry->Name(), QStringLiteral("HR"));
    EXPECT_EQ(Entry->SchemaName, QStringLiteral("HR"));
}

// The privilege query fails with an Oracle error, and the load returns false with exactly one bad
// alert that names the missing permissions.
TEST_F(OracleLoadFrameTest, AUserWithoutPermissionsGetsTheAlertAndFalse)
{
    DbFixtureStatement Failing;
    // This text, CRLF line ends included, is the query this fixture statement answers.
    Failing.Sql = QStringLiteral("Select privilege\r\nFrom sys.user_sys_privs\r\n");
    Failing.Fails = true;
    Failing.ErrorText = QStringLiteral("ORA-01031: insufficient privileges");
    Fixtures->Add(Failing);
    EXPECT_FALSE(Load.LoadSchema());
    ASSERT_EQ(Load.SchemaAlerts()->Count(), 1);
    EXPECT_EQ(Load.SchemaAlerts()->Items(0)->AlertType, esBad);
    EXPECT_TRUE(Load.SchemaAlerts()->Items(0)->Msg.contains(QStringLiteral("Not Enough Permissions")));
}

// Unlike LoadSchema, which fails on an unknown version, a data load goes on with the base schema.
TEST_F(OracleLoadFrameTest, ADataLoadOfAServerOfUnknownVersionGoesOnWithTheBaseSchema)
{
    AnswerVersion(QStringLiteral("23.0.0.0.0"));
    ASSERT_TRUE(Load.LoadDataSchema()) << Why();
    ASSERT_NE(Load.OraSchema(), nullptr);
    EXPECT_EQ(Load.Schema()->SchemaLevel(), TOracleSchema().SchemaLevel());
}

TEST_F(OracleLoadFrameTest, TheSecondQueueRunStartsFromAnEmptyList)
{
    // A schema with one queue is set before the load; once Loading Queues Again runs for real,
    // that entry is gone and the count is zero.
    Load.SetSchema(std::make_unique<TOracle12Schema>());
    Load.OraSchema()->Queues()->AddDict(QStringLiteral("APP.Q1"), std::make_unique<TOracleQueue>());
    Load.RealSteps << QStringLiteral("Loading Queues Again");
    ASSERT_TRUE(Load.LoadSchema()) << Why();
    EXPECT_EQ(Load.OraSchema()->Queues()->Count(), 0);
}

// Tables holds two tables and a cluster, keyed by DisplayName, which the lookups expect to be
// "APP.EMP_DEPT". Moving Clusters takes the cluster out of Tables and into Clusters. Item 0 is T_A
// although T_B was added first, so the remaining tables end up in name order.
TEST_F(OracleLoadFrameTest, ClustersMoveFromTheTablesToTheClusterList)
{
    Load.SetSchema(std::make_unique<TOracle12Schema>());
    TOracleSchema& Schema = *Load.OraSchema();
    for (const char* Name : {"T_B", "EMP_DEPT", "T_A"}) {
        std::unique_ptr<TBaseObject> Made;
        if (QLatin1String(Name) == QLatin1String("EMP_DEPT"))
            Made = std::make_unique<TOracleCluster>();
        else
            Made = std::make_unique<TOracleTable>();
        Made->SetName(QString::fromLatin1(Name));
        Made->SetOwner(QStringLiteral("APP"));
        // The key is read before the move, since Made is empty afterwards.
        const QString Key = Made->DisplayName();
        Schema.Tables()->AddDict(Key, std::move(Made));
    }
    Load.RealSteps << QStringLiteral("Moving Clusters");
    ASSERT_TRUE(Load.LoadSchema()) << Why();
    ASSERT_EQ(Schema.Tables()->Count(), 2);
    EXPECT_EQ(Schema.Tables()->ItemAs<TBaseObject>(0)->Name(), QStringLiteral("T_A"));
    EXPECT_EQ(Schema.Tables()->GetDict(QStringLiteral("APP.EMP_DEPT")), nullptr);
    ASSERT_EQ(Schema.Clusters()->Count(), 1);
    EXPECT_NE(Schema.Clusters()->GetDict(QStringLiteral("APP.EMP_DEPT")), nullptr);
}

// A script manager that notes how the load set it up.
struct NotedManager : TLoadScriptManager {
    // Keeps references to the test's counters, which must outlive the manager.
    explicit NotedManager(int& Fills, bool& Setup)
        : FFills(Fills)
        , FSetup(Setup)
    {
    }
    void SetOptions(TOptions*) override {}
    void SetMapList(const TMapList*) override {}
    void FillDefinitions(TSchema*, bool UseMappedDef) override
    {
        ++FFills;
        // True only if the load set the manager up for a plain comparison: no extended output, no
        // properties, no additional objects, compare mode, no hints and no mapped definitions.
        FSetup = !ShowExtended && !ShowProperties && !IncludeAddionalObjects && GenScriptMode == gsmCompare
            && ScriptHintMode == hmNone && !UseMappedDef;
    }
    int& FFills;
    bool& FSetup;
};

TEST_F(OracleLoadFrameTest, TheLoadEndsWithTheDefinitionsOfTheOracleScriptManager)
{
    int Fills = 0;
    bool Setup = false;
    // Oracle script managers are made by this lambda for as long as Scoped lives.
    const ScopedOracleScriptManagerFactory Scoped(
        [&](TSchema&) { return std::make_unique<NotedManager>(Fills, Setup); });
    ASSERT_TRUE(Load.LoadSchema()) << Why();
    EXPECT_EQ(Fills, 1);
    EXPECT_TRUE(Setup);
    // The worker fills a schema it holds without a loader.
    TOracle12Schema Held;
    // Called with no loader arguments, the static fill still makes a manager through the factory,
    // so Fills reaches 2.
    EXPECT_TRUE(TOracleLoad::FillOracleSchemaDefs(&Held, nullptr, nullptr));
    EXPECT_EQ(Fills, 2);
}

// A fixture answer is added before each call. 12.2.0 gives svo12, 30.0.0 above every known level
// gives svo19, and a failing query also gives svo19.
TEST_F(OracleLoadFrameTest, CompatibilityLevelFromTheCompatibleParameter)
{
    DbFixtureStatement Compatible;
    Compatible.Sql = QStringLiteral("Select value From sys.V$PARAMETER Where name = 'compatible'\r\n");
    Compatible.HasRows = true;
    // One string column named VALUE, which holds the parameter text.
    Compatible.Columns.push_back(DbColumn{QStringLiteral("VALUE"), QMetaType::fromType<QString>(), 512, 0});
    Compatible.Rows.push_back({QStringLiteral("12.2.0")});
    Fixtures->Add(Compatible);
    EXPECT_EQ(Load.DBCompatLevel(), svo12);
    Compatible.Rows = {{QStringLiteral("30.0.0")}};
    Fixtures->Add(Compatible);
    EXPECT_EQ(Load.DBCompatLevel(), svo19);
    Compatible.Fails = true;
    Fixtures->Add(Compatible);
    EXPECT_EQ(Load.DBCompatLevel(), svo19);
}

// The loader here sits on a connection whose client library is default-constructed. The results
// text is stored as given, and the error names ODBC with no download hint or link. Setting "OK" on
// the fixture's loader leaves its error empty.
TEST_F(OracleLoadFrameTest, WithoutAnOracleClientTheResultNamesWhatToInstall)
{
    TOracleClientLibrary None;
    TOraclePhysicalConnect Bare(&Factory, &Clock, &None);
    Bare.SetConnection(&Info);
    TOracleLoad Missing(&Bare);
    Missing.SetOpenConnection_Results(QStringLiteral("Failed"));
    EXPECT_EQ(Missing.OpenConnection_Results(), QStringLiteral("Failed"));
    EXPECT_TRUE(Missing.ErrorMsg().contains(QStringLiteral("ODBC"))) << Missing.ErrorMsg().toStdString();
    EXPECT_FALSE(Missing.ErrorMsg().contains(QStringLiteral("download"), Qt::CaseInsensitive));
    EXPECT_FALSE(Missing.ErrorMsg().contains(QStringLiteral("http")));
    Load.SetOpenConnection_Results(QStringLiteral("OK"));
    EXPECT_TRUE(Load.ErrorMsg().isEmpty());
}

// ---- shared filter texts ----

struct SchemaFilterCase {
    // The filter passed to SetSchemaFilter and the text SchemaFilter is expected to return.
    QString Given;
    QString Stored;
};

class OracleSchemaFilterTest : public OracleLoadFrameTest, public ::testing::WithParamInterface<SchemaFilterCase> {};

TEST_P(OracleSchemaFilterTest, QuotesTheItemsOfAnUnquotedList)
{
    Load.SetSchemaFilter(GetParam().Given);
    EXPECT_EQ(Load.SchemaFilter(), GetParam().Stored);
}

// An unquoted list gets each item quoted, a quoted list is kept as is, and an empty filter stays
// empty.
INSTANTIATE_TEST_SUITE_P(Lists, OracleSchemaFilterTest,
    ::testing::Values(SchemaFilterCase{QStringLiteral("A,B"), QStringLiteral("'A','B'")},
        SchemaFilterCase{QStringLiteral("'A','B'"), QStringLiteral("'A','B'")},
        SchemaFilterCase{QString(), QString()}));

// Keys are registered with the loader by pointer only; Keys owns them, so the pointers stay valid
// for the whole test.
class OracleExtraFilterTest : public OracleLoadFrameTest {
protected:
    void AddKey(const QString& Owner, const QString& Name)
    {
        auto Key = std::make_unique<TOracleForeignKey>();
        Key->RefConstraintOwner = Owner;
        Key->RefConstraintName = Name;
        Load.ForeignKeys()->AddRef(Key.get());
        Keys.push_back(std::move(Key));
    }

    std::vector<std::unique_ptr<TOracleForeignKey>> Keys;
};

// APP is in the filter, so PK_APP is left out. The HR names are grouped into one clause, sorted
// and with PK_A listed once. HR comes before SALES although SALES was added first, and the clauses
// are joined by CRLF. ForeignKeyConstraints keeps every key in the order added, duplicate and APP
// included, each followed by a comma.
TEST_F(OracleExtraFilterTest, GroupsTheReferencedConstraintsOutsideTheFilterByOwner)
{
    Load.SetSchemaFilter(QStringLiteral("APP"));
    AddKey(QStringLiteral("SALES"), QStringLiteral("PK_C"));
    AddKey(QStringLiteral("HR"), QStringLiteral("PK_B"));
    AddKey(QStringLiteral("APP"), QStringLiteral("PK_APP"));
    AddKey(QStringLiteral("HR"), QStringLiteral("PK_A"));
    AddKey(QStringLiteral("HR"), QStringLiteral("PK_A"));
    EXPECT_EQ(Load.GetExtraConstraintFilter(QStringLiteral("cons.owner"), QStringLiteral("cons.constraint_name")),
        QStringLiteral("Or (cons.owner = 'HR' And cons.constraint_name In ('PK_A', 'PK_B'))\r\n"
                       "Or (cons.owner = 'SALES' And cons.constraint_name In ('PK_C'))"));
    EXPECT_EQ(Load.ForeignKeyConstraints(),
        QStringLiteral("'SALES'.'PK_C','HR'.'PK_B','APP'.'PK_APP','HR'.'PK_A','HR'.'PK_A',"));
}

// The owner's double quotes are removed and its lower case kept; the name loses its double quotes
// and its single quote is doubled.
TEST_F(OracleExtraFilterTest, AQuoteInANameIsDoubledAndAQuotedOwnerIsMatchedAsTheCatalogWritesIt)
{
    Load.SetSchemaFilter(QStringLiteral("APP"));
    AddKey(QStringLiteral("\"hr\""), QStringLiteral("\"PK_'X\""));
    EXPECT_EQ(Load.GetExtraConstraintFilter(QStringLiteral("cons.owner"), QStringLiteral("cons.constraint_name")),
        QStringLiteral("Or (cons.owner = 'hr' And cons.constraint_name In ('PK_''X'))"));
}

// The filter item HRX does not match the owner HR, so the HR key still gets a clause while APP
// does not.
TEST_F(OracleExtraFilterTest, AnOwnerCountsAsFilteredOnlyWhenItIsAWholeItem)
{
    Load.SetSchemaFilter(QStringLiteral("'HRX','APP'"));
    AddKey(QStringLiteral("HR"), QStringLiteral("PK_A"));
    AddKey(QStringLiteral("APP"), QStringLiteral("PK_B"));
    EXPECT_EQ(Load.GetExtraConstraintFilter(QStringLiteral("cons.owner"), QStringLiteral("cons.constraint_name")),
        QStringLiteral("Or (cons.owner = 'HR' And cons.constraint_name In ('PK_A'))"));
}

// DEFAULT in any letter case becomes empty; other values pass through unchanged.
TEST_F(OracleLoadFrameTest, DefaultStorageValuesBecomeEmpty)
{
    EXPECT_EQ(TOracleLoad::CleanDefault(QStringLiteral("DEFAULT")), QString());
    EXPECT_EQ(TOracleLoad::CleanDefault(QStringLiteral("Default")), QString());
    EXPECT_EQ(TOracleLoad::CleanDefault(QStringLiteral("65536")), QStringLiteral("65536"));
}

} // namespace

}  // namespace ora_load_test

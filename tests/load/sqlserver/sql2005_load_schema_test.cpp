/*
 * Tests TSQL2005Load, the SQL Server schema loader, over a replay connection that answers queued
 * fixture statements instead of a live server. SchemaLoadTest wires the loader to the test clock
 * and comparison options. UseDatabase queues the answers the preparation reads for one server
 * version. RecordSteps swaps each step's Run for a lambda that records the step's name and can
 * fail, stop or throw on request. Each test makes these calls in that order, then calls LoadSchema
 * or LoadDataSchema and checks the steps that ran, the schema class built, alerts, error text and
 * that the connection's query is no longer active.
 */
#include "load/sqlserver/sql2005_load.h"

#include "core/qstring_printer.h"
#include "core/sqlqrx_error.h"
#include "load/sqlserver/schema_script_manager.h"
#include "load/sqlserver/sql2005_load_support.h"
#include "model/alert_list.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"
#include "project/options/options.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

namespace sql2005_load_schema_test {

namespace {

// Compatibility and settings query for every version but sv9 and svAZ; the fixture's sql line
// carries this text, and UseDatabase answers it with eight columns.
const QString LongCompatQuery = QStringLiteral(
    "SELECT db.compatibility_level, db.collation_name, db.state, ctd.is_auto_cleanup_on, dfo.directory_name, "
    "dfo.non_transacted_access,ctd.retention_period, ctd.retention_period_units_desc FROM sys.databases db LEFT "
    "JOIN sys.change_tracking_databases ctd ON db.database_id = ctd.database_id LEFT JOIN "
    "sys.database_filestream_options dfo ON db.database_id = dfo.database_id WHERE db.name = 'Shop'");
// Three-column form of the compatibility query, queued only for sv9; the trailing space is part of
// the text.
const QString ShortCompatQuery = QStringLiteral(
    "SELECT db.compatibility_level, db.collation_name, db.state FROM sys.databases db WHERE db.name = 'Shop' ");

// Every loader of a step, answering true.
const QStringList BrokerAndStorage{
    QStringLiteral("LoadMessageTypes"), QStringLiteral("LoadContracts"), QStringLiteral("LoadQueues"),
    QStringLiteral("LoadServices"), QStringLiteral("LoadRoutes"), QStringLiteral("LoadRemoteServiceBindings"),
    QStringLiteral("LoadCertificates"), QStringLiteral("LoadAsymmetricKeys"), QStringLiteral("LoadSymmetricKeys"),
    QStringLiteral("LoadEventNotifications"), QStringLiteral("LoadDiagrams"), QStringLiteral("LoadPartitionFunctions"),
    QStringLiteral("LoadPartitionSchemes")};

// Splits on single spaces and drops empty parts, so a doubled or trailing space yields no empty
// step name: "A  B " gives {"A", "B"}.
QStringList Words(const char* Text)
{
    return QString::fromLatin1(Text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The steps of a full load of a database with one table, by version.
QStringList SchemaStepsOf(const QString& Version)
{
    // Steps shared by every full load except svAZ's, which lists its own; "Starting" is recorded
    // like any other step name.
    const QStringList Head = Words("LoadSchemas LoadCatalogs Starting LoadTables LoadTableTypes LoadColumns "
                                   "LoadDefaults LoadRules LoadViews LoadIndexesAndConstraints LoadStatistics "
                                   "LoadSpatialIndexes LoadCheckConstraints LoadXMLSchemaCollections LoadUserTypes "
                                   "LoadProcedures LoadNumberedProcedures LoadFunctions LoadCLRFunctions LoadTriggers "
                                   "LoadCLRTriggers LoadUsers LoadRoles LoadFullTextIndexes LoadForeignKeys "
                                   "LoadSynonyms LoadAssemblies");
    // Appended to every version's list by the return below, svAZ included.
    const QStringList Tail = Words("LoadPermissions Loaded SortSchema");
    QStringList Result;
    // sv9 drops table types and spatial indexes, then adds the broker and storage loaders, system
    // dependencies and extended properties.
    if (Version == QLatin1String("sv9")) {
        Result = Head;
        Result.removeAll(QStringLiteral("LoadTableTypes"));
        Result.removeAll(QStringLiteral("LoadSpatialIndexes"));
        Result << BrokerAndStorage << Words("LoadSystemDependencies LoadExtendedProperties");
    } else if (Version == QLatin1String("sv10")) {
        Result = Head;
        Result << BrokerAndStorage
               << Words("LoadStoplists LoadPlanGuides LoadBrokerPriorities LoadExpressionDependencies "
                        "LoadExtendedProperties");
    } else if (Version == QLatin1String("svAZ")) {
        Result = Words("LoadSchemas Starting LoadTables LoadColumns LoadDefaults LoadRules LoadViews "
                       "LoadIndexesAndConstraints LoadStatistics LoadSpatialIndexes LoadCheckConstraints "
                       "LoadXMLSchemaCollections LoadUserTypes LoadProcedures LoadFunctions LoadTriggers LoadUsers "
                       "LoadRoles LoadForeignKeys LoadSynonyms LoadSystemDependencies");
    } else if (Version == QLatin1String("svAZ12")) {
        Result = Head;
        Result.removeAll(QStringLiteral("LoadNumberedProcedures"));
        Result << Words("LoadSystemDependencies LoadSequences LoadColumnKeys LoadSecurityPolicies "
                        "ResolveTemporalTables LoadExtendedProperties");
    } else {
        Result = Head;
        Result << BrokerAndStorage
               << Words("LoadStoplists LoadPlanGuides LoadBrokerPriorities LoadExpressionDependencies LoadSequences "
                        "LoadSearchPropertyLists LoadFileTables LoadColumnKeys LoadSecurityPolicies "
                        "ResolveTemporalTables LoadExtendedProperties");
    }
    return Result << Tail;
}

// The schema class a full load builds for a server version.
const std::type_info& SchemaClassOf(const QString& Version)
{
    // Full-load class by server version; any key not listed, sv16 among them, maps to
    // TSQL2016Schema.
    if (Version == QLatin1String("sv9"))
        return typeid(TSQL2005Schema);
    if (Version == QLatin1String("sv10"))
        return typeid(TSQL2008Schema);
    if (Version == QLatin1String("svAZ"))
        return typeid(TSQLAzureSchema);
    if (Version == QLatin1String("svAZ12"))
        return typeid(TSQLAzure12Schema);
    if (Version == QLatin1String("sv19"))
        return typeid(TSQL2019Schema);
    return typeid(TSQL2016Schema);
}

// A database on the replay server: its version, its compatibility level
// and state, and the answers of the preparation.
struct DatabaseSetup {
    // Key passed to VersionText and compared against "sv9", "sv10", "svAZ" and so on.
    const char* Version;
    // Defaults to 130, the level that matches sv16, so a default setup loads without compatibility
    // mode.
    const char* Level = "130";
    const char* State = "0";     // NULL: not read
    // Becomes the IsPublished answer; true makes the replication step run, which the recorded
    // lists of SchemaStepsOf do not contain.
    bool Publisher = false;
};

// Fixture over ReplayLoadTest, which supplies Connect, Clock, Factory and the fixture-queueing
// helpers used here.
class SchemaLoadTest : public ReplayLoadTest {
protected:
    // Clock and options are attached before any load; Options is declared before Loader, so it
    // exists when its address is taken.
    SchemaLoadTest()
    {
        Loader.SetClock(&Clock);
        Options.SetOptionsType(otSSComp);
        Loader.SetLoadOptions(&Options);
    }

    // Queues, in this order, the server version and the answers to the compatibility,
    // extended-property, database-property, memory, file-name and data-space queries.
    void UseDatabase(const DatabaseSetup& Setup)
    {
        const QString Version = QString::fromLatin1(Setup.Version);
        const ServerVersionText& Text = VersionText(Version);
        UseServerVersion(QString::fromLatin1(Text.ProductVersion), QString::fromLatin1(Text.Edition));
        const QString Level = QString::fromLatin1(Setup.Level);
        const QString State = QString::fromLatin1(Setup.State);
        // A state of "NULL" stays unquoted so the row carries a null; any other state is quoted,
        // "0" becoming "\"0\"".
        const QString StateCell = State == QLatin1String("NULL") ? State : QLatin1Char('"') + State + QLatin1Char('"');
        // sv9 reads only level, collation and state.
        if (Version == QLatin1String("sv9")) {
            UseFixtureText(QStringLiteral("statement\nsql: ") + ShortCompatQuery
                           + QStringLiteral("\ncolumn: \"l\" int 3 0\ncolumn: \"c\" QString 128 0\n"
                                            "column: \"s\" int 3 0\nrow: \"%1\" \"Latin1_General_CI_AS\" %2\nend\n")
                                 .arg(Level, StateCell));
        } else if (Version != QLatin1String("svAZ")) {
            UseFixtureText(QStringLiteral("statement\nsql: ") + LongCompatQuery
                           + QStringLiteral("\ncolumn: \"l\" int 3 0\ncolumn: \"c\" QString 128 0\n"
                                            "column: \"s\" int 3 0\ncolumn: \"a\" int 1 0\n"
                                            "column: \"d\" QString 255 0\ncolumn: \"n\" int 3 0\n"
                                            "column: \"p\" int 10 0\ncolumn: \"u\" QString 60 0\n"
                                            "row: \"%1\" \"Latin1_General_CI_AS\" %2 \"1\" \"ShopFiles\" \"2\" "
                                            "\"3\" \"DAYS\"\nend\n")
                                 .arg(Level, StateCell));
        }
        // Four extended properties exist; UnreadableSettingsLeaveTheirFallbacks leaves this out
        // and finds extended properties ignored.
        UseFixtureText(QStringLiteral("statement\nsql: Select Count(*) From sys.extended_properties WITH (NOLOCK)\n"
                                      "column: \"c\" int 10 0\nrow: \"4\"\nend\n"));
        // In-memory support on, published per Setup.Publisher, never subscribed;
        // ThePreparationReadsTheDatabaseSettings expects IsPublisher true and IsSubscriber false
        // from it.
        UseFixtureText(QStringLiteral("statement\n"
                                      "sql: SELECT DatabasePropertyEx(Db_Name(), 'IsXTPSupported'),        "
                                      "DatabasePropertyEx(Db_Name(), 'IsPublished'),        "
                                      "DatabasePropertyEx(Db_Name(), 'IsSubscribed');\n"
                                      "column: \"x\" int 10 0\ncolumn: \"p\" int 10 0\ncolumn: \"s\" int 10 0\n"
                                      "row: \"1\" \"%1\" \"0\"\nend\n")
                           .arg(Setup.Publisher ? 1 : 0));
        // The in-memory question alone; the svAZ12 data load expects AllowMemoryBased true with
        // this set of answers.
        UseFixtureText(QStringLiteral("statement\nsql: SELECT DatabasePropertyEx(Db_Name(), 'IsXTPSupported');\n"
                                      "column: \"x\" int 10 0\nrow: \"1\"\nend\n"));
        // Expected back as DatabaseFilename on every version but svAZ.
        UseFixtureText(QStringLiteral("statement\nsql: Select physical_name From sys.database_files WHERE file_id=1\n"
                                      "column: \"f\" QString 260 0\nrow: \"/data/Shop.mdf\"\nend\n"));
        // A multi-line statement, one sql line per source line; its single PRIMARY filegroup row
        // gives the one file space seen when filegroups are not ignored.
        UseFixtureText(QStringLiteral("statement\nsql: select\nsql: data_space_id, name, type, is_default\n"
                                      "sql: from sys.data_spaces ds\nsql: where type <> 'PS'\n"
                                      "sql: order by is_default desc, type\n"
                                      "column: \"data_space_id\" int 10 0\ncolumn: \"name\" QString 128 0\n"
                                      "column: \"type\" QString 2 0\ncolumn: \"is_default\" bool 1 0\n"
                                      "row: \"1\" \"PRIMARY\" \"FG\" \"True\"\nend\n"));
    }

    // Every step records its name instead of loading; the table step adds
    // one table. FailAt answers false, StopAt sets the stop request.
    void RecordSteps(std::vector<TLoadStep>& Steps)
    {
        // Patches the list in place, so it must run after the loader's step lists exist and before
        // the load.
        for (TLoadStep& Each : Steps) {
            // Only the first word is kept, so a step named "LoadTables extra" still records and
            // matches as "LoadTables".
            const QString Name = Each.Name.section(QLatin1Char(' '), 0, 0);
            // FailAt, StopAt and ThrowAt are read through this when the step runs, so a test may
            // set them after RecordSteps.
            Each.Run = [this, Name](TSQL2005Load& Load) {
                Ran << Name;
                // The table step puts one table, ID 7 "Orders", into whatever schema the load
                // built; the data load test counts it.
                if (Name == QLatin1String("LoadTables")) {
                    auto Table = std::make_unique<TSQL2008Table>();
                    Table->SetID(7);
                    Table->SetName(QStringLiteral("Orders"));
                    dynamic_cast<TBaseSchema&>(*Load.Schema()).Tables()->AddByID(7, std::move(Table));
                }
                // The stop request is set but the step still finishes and answers, so the stopping
                // step is the last one recorded.
                if (Name == StopAt)
                    Load.SetStopLoad(true);
                // The name is recorded before the throw, and a stop at the same step is already
                // set.
                if (Name == ThrowAt)
                    throw ESqlqrxError(QStringLiteral("catalog gone"));
                return Name != FailAt;
            };
        }
    }

    // Messages of the loader's schema alerts in list order.
    QStringList AlertTexts() const
    {
        QStringList Result;
        for (int Index = 0; Index < Loader.SchemaAlerts()->Count(); ++Index)
            Result << Loader.SchemaAlerts()->Items(Index)->Msg;
        return Result;
    }

    // Dereferences the loaded schema, so call it only after a successful load; a schema outside
    // TSQLSvrBaseSchema makes the cast throw std::bad_cast.
    TSQLSvrBaseSchema& Loaded() const { return dynamic_cast<TSQLSvrBaseSchema&>(*Loader.Schema()); }

    TOptions Options;
    TSQL2005Load Loader{&Connect};
    // Names of the steps run, in run order.
    QStringList Ran;
    QString FailAt;
    QString StopAt;
    QString ThrowAt;
};

// The parameter is the version key given to UseDatabase, SchemaStepsOf and SchemaClassOf.
class SchemaStepsTest : public SchemaLoadTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SchemaStepsTest, RunsTheStepsOfTheVersionInOrder)
{
    const QString Version = QString::fromLatin1(GetParam());
    // Each level matches its server, 90 for sv9, 100 for sv10, 150 for sv19 and 130 otherwise, so
    // no compatibility warning or mode arises.
    UseDatabase({GetParam(), Version == QLatin1String("sv9") ? "90" : Version == QLatin1String("sv10") ? "100"
                             : Version == QLatin1String("sv19") ? "150" : "130"});
    RecordSteps(Loader.SchemaSteps());

    // Stops here on failure so the schema is never dereferenced when absent.
    ASSERT_TRUE(Loader.LoadSchema()) << Loader.ErrorMsg().toStdString();
    EXPECT_EQ(Ran, SchemaStepsOf(Version));
    const auto& LoadedSchema = *Loader.Schema();
    // Compares the dynamic type's name with the class expected for the version.
    EXPECT_STREQ(typeid(LoadedSchema).name(), SchemaClassOf(Version).name());
    EXPECT_FALSE(Loaded().InCompatMode);
    EXPECT_TRUE(Loaded().IncompleteLists().isEmpty());
    // svAZ keeps an empty file name and ignores extended properties; the other versions read both.
    if (Version == QLatin1String("svAZ")) {
        EXPECT_EQ(Loaded().DatabaseFilename, QString());
        EXPECT_TRUE(Loaded().IgnoreExtendedProperties);
    } else {
        EXPECT_EQ(Loaded().DatabaseFilename, QStringLiteral("/data/Shop.mdf"));
        EXPECT_FALSE(Loaded().IgnoreExtendedProperties);
    }
    EXPECT_EQ(Loaded().DatabaseName, QStringLiteral("Shop"));
    EXPECT_EQ(Loaded().ServerName, QStringLiteral("replay"));
    EXPECT_FALSE(Connect.Q().Active());
}

INSTANTIATE_TEST_SUITE_P(Versions, SchemaStepsTest,
    ::testing::Values("sv9", "sv10", "svAZ", "svAZ12", "sv16", "sv19"));


// A false answer from LoadSynonyms ends the load there: no later step runs and the loader keeps no
// schema.
TEST_F(SchemaLoadTest, AFalseAnswerAtAStoppingStepLeavesNoSchema)
{
    UseDatabase({"sv16"});
    RecordSteps(Loader.SchemaSteps());
    FailAt = QStringLiteral("LoadSynonyms");

    EXPECT_FALSE(Loader.LoadSchema());
    EXPECT_EQ(Ran.last(), QStringLiteral("LoadSynonyms"));
    EXPECT_EQ(Loader.Schema(), nullptr);
    EXPECT_FALSE(Connect.Q().Active());
}

// An ignored step that answers false and the lists it leaves incomplete.
struct IgnoredCase {
    const char* Step;
    const char* Version;
    // List names the loaded schema must report incomplete, in the order given.
    std::vector<const char*> Lists;
};

class IgnoredStepTest : public SchemaLoadTest, public ::testing::WithParamInterface<IgnoredCase> {};

TEST_P(IgnoredStepTest, GoesOnAndMarksTheKindIncomplete)
{
    const IgnoredCase& Case = GetParam();
    // Publisher is true so the replication step runs and can be the failing one.
    UseDatabase({Case.Version, "130", "0", true});
    RecordSteps(Loader.SchemaSteps());
    FailAt = QString::fromLatin1(Case.Step);

    ASSERT_TRUE(Loader.LoadSchema()) << Loader.ErrorMsg().toStdString();
    EXPECT_TRUE(Ran.contains(FailAt));
    // The load still reaches the final SortSchema step after the false answer.
    EXPECT_EQ(Ran.last(), QStringLiteral("SortSchema"));
    QStringList Expected;
    for (const char* List : Case.Lists)
        Expected << QString::fromLatin1(List);
    EXPECT_EQ(Loaded().IncompleteLists(), Expected);
}

// Each test is named after its step. A false temporal-table resolution marks Tables incomplete,
// and a false column-key load on svAZ12 marks only the encryption-key list.
INSTANTIATE_TEST_SUITE_P(Steps, IgnoredStepTest,
    ::testing::Values(IgnoredCase{"LoadSequences", "sv16", {"Sequences"}},
        IgnoredCase{"LoadSearchPropertyLists", "sv16", {"Search Property Lists"}},
        IgnoredCase{"LoadFileTables", "sv16", {"File Tables"}},
        IgnoredCase{"LoadColumnKeys", "svAZ12", {"Column Enc Key"}},
        IgnoredCase{"LoadSecurityPolicies", "sv16", {"Security Policy"}},
        IgnoredCase{"ResolveTemporalTables", "sv16", {"Tables"}},
        IgnoredCase{"LoadReplication", "sv16", {"Pubs", "Articles", "Subscriptions"}}),
    [](const ::testing::TestParamInfo<IgnoredCase>& Info) { return std::string(Info.param.Step); });

// Checks that the names used in IgnoredCase are the ListName values of a fresh TSQL2016Schema;
// Column Master Key exists as a list but is never expected incomplete.
TEST_F(SchemaLoadTest, TheIncompleteListsAreTheSchemasOwn)
{
    const TSQL2016Schema Schema;
    EXPECT_EQ(Schema.Sequences()->ListName, QStringLiteral("Sequences"));
    EXPECT_EQ(Schema.SearchPropertyList()->ListName, QStringLiteral("Search Property Lists"));
    EXPECT_EQ(Schema.FileTables()->ListName, QStringLiteral("File Tables"));
    EXPECT_EQ(Schema.ColMasterKeys()->ListName, QStringLiteral("Column Master Key"));
    EXPECT_EQ(Schema.ColEncKeys()->ListName, QStringLiteral("Column Enc Key"));
    EXPECT_EQ(Schema.SecurityPolicy()->ListName, QStringLiteral("Security Policy"));
    EXPECT_EQ(Schema.Tables()->ListName, QStringLiteral("Tables"));
}

// A stop raised inside LoadViews lets that step finish, then the load answers false with no
// schema.
TEST_F(SchemaLoadTest, AStopDuringAStepEndsTheLoadAfterIt)
{
    UseDatabase({"sv16"});
    RecordSteps(Loader.SchemaSteps());
    StopAt = QStringLiteral("LoadViews");

    EXPECT_FALSE(Loader.LoadSchema());
    EXPECT_EQ(Ran.last(), QStringLiteral("LoadViews"));
    EXPECT_EQ(Loader.Schema(), nullptr);
}

// Per the test's name LoadExpressionDependencies is an ignored step; a stop raised inside it still
// makes it the last step run.
TEST_F(SchemaLoadTest, AStopBeforeAnIgnoredStepEndsTheLoadBeforeIt)
{
    UseDatabase({"sv16"});
    RecordSteps(Loader.SchemaSteps());
    StopAt = QStringLiteral("LoadExpressionDependencies");

    EXPECT_FALSE(Loader.LoadSchema());
    EXPECT_EQ(Ran.last(), QStringLiteral("LoadExpressionDependencies"));
}

// The exception from LoadUsers is turned into a false answer, no schema, and exactly one bad alert
// from "Schema Loader".
TEST_F(SchemaLoadTest, AFailingStepLeavesTheSchemaLoaderAlert)
{
    UseDatabase({"sv16"});
    RecordSteps(Loader.SchemaSteps());
    ThrowAt = QStringLiteral("LoadUsers");

    EXPECT_FALSE(Loader.LoadSchema());
    EXPECT_EQ(Loader.Schema(), nullptr);
    ASSERT_EQ(Loader.SchemaAlerts()->Count(), 1);
    EXPECT_EQ(Loader.SchemaAlerts()->Items(0)->ObjectName, QStringLiteral("Schema Loader"));
    EXPECT_EQ(Loader.SchemaAlerts()->Items(0)->AlertType, esBad);
}

// A database state and whether it loads.
struct StateCase {
    const char* State;
    bool Loads;
};

class DatabaseStateTest : public SchemaLoadTest, public ::testing::WithParamInterface<StateCase> {};

// Refused states fail before any step runs, with "Database is not online" and no alert.
TEST_P(DatabaseStateTest, OnlyAnOnlineOrUnreadStateLoads)
{
    UseDatabase({"sv16", "130", GetParam().State});
    RecordSteps(Loader.SchemaSteps());
    EXPECT_EQ(Loader.LoadSchema(), GetParam().Loads);
    if (!GetParam().Loads) {
        EXPECT_EQ(Loader.ErrorMsg(), QStringLiteral("Database is not online"));
        EXPECT_TRUE(Ran.isEmpty());
        EXPECT_EQ(Loader.Schema(), nullptr);
        EXPECT_EQ(Loader.SchemaAlerts()->Count(), 0);
    }
}

// States 1, 10 and 6 are refused; a null or 0 state loads.
INSTANTIATE_TEST_SUITE_P(States, DatabaseStateTest,
    ::testing::Values(StateCase{"1", false}, StateCase{"10", false}, StateCase{"6", false},
        StateCase{"NULL", true}, StateCase{"0", true}));

// A 2019 server with a level-100 database keeps the 2019 class but marks compatibility mode,
// records sv10 as the compatibility version and warns once.
TEST_F(SchemaLoadTest, ADatabaseBelowItsServersLevelLoadsInTheServersClassWithAWarning)
{
    UseDatabase({"sv19", "100"});
    RecordSteps(Loader.SchemaSteps());

    ASSERT_TRUE(Loader.LoadSchema()) << Loader.ErrorMsg().toStdString();
    const auto& LoadedSchema = *Loader.Schema();
    EXPECT_STREQ(typeid(LoadedSchema).name(), typeid(TSQL2019Schema).name());
    EXPECT_TRUE(Loaded().InCompatMode);
    EXPECT_EQ(Loaded().CompatSchemaVersion, sv10);
    EXPECT_EQ(AlertTexts(), QStringList{QStringLiteral(
                                "Within:Schema - Shop is configured as a SQL Server 2008 database instead of SQL "
                                "Server 2019 database")});
}

// Turning IgnoreFileGroups off lets the data-space answer reach FileSpaces, counted as 1 below.
TEST_F(SchemaLoadTest, ThePreparationReadsTheDatabaseSettings)
{
    UseDatabase({"sv16", "130", "0", true});
    RecordSteps(Loader.SchemaSteps());
    dynamic_cast<TCustomSQLSvrTableOptions&>(*Options.GetTableOptions()).IgnoreFileGroups = false;

    ASSERT_TRUE(Loader.LoadSchema()) << Loader.ErrorMsg().toStdString();
    const auto& Schema = dynamic_cast<const TSQL2016Schema&>(*Loader.Schema());
    EXPECT_TRUE(Schema.IsPublisher);
    EXPECT_FALSE(Schema.IsSubscriber);
    EXPECT_TRUE(Schema.AllowMemoryBased());
    EXPECT_EQ(Schema.DatabaseCollation, QStringLiteral("Latin1_General_CI_AS"));
    EXPECT_TRUE(Schema.ChangeTrackDB);
    EXPECT_EQ(Schema.Retention_Period, 3);
    EXPECT_EQ(Schema.Retention_Desc, QStringLiteral("DAYS"));
    EXPECT_EQ(Schema.FileTablesDIR, QStringLiteral("ShopFiles"));
    EXPECT_EQ(Schema.FileTablesState, 2);
    // Matches the product version UseServerVersion gives for sv16, the same text used directly in
    // the next test.
    EXPECT_EQ(Schema.ServerVersion, QStringLiteral("13.0.5026.0"));
    EXPECT_EQ(Schema.FileSpaces()->Count(), 1);
}

// Only the compatibility row is answered, with three of its eight columns; the extended-property,
// memory and file-name settings keep their fallbacks.
TEST_F(SchemaLoadTest, UnreadableSettingsLeaveTheirFallbacks)
{
    UseServerVersion(QStringLiteral("13.0.5026.0"), QStringLiteral("Enterprise Edition (64-bit)"));
    UseFixtureText(QStringLiteral("statement\nsql: ") + LongCompatQuery
                   + QStringLiteral("\ncolumn: \"l\" int 3 0\ncolumn: \"c\" QString 128 0\ncolumn: \"s\" int 3 0\n"
                                    "row: \"130\" \"Latin1_General_CI_AS\" \"0\"\nend\n"));
    RecordSteps(Loader.SchemaSteps());

    ASSERT_TRUE(Loader.LoadSchema()) << Loader.ErrorMsg().toStdString();
    EXPECT_TRUE(Loaded().IgnoreExtendedProperties);
    EXPECT_FALSE(Loaded().AllowMemoryBased());
    // Unlike svAZ's empty name, an unanswered file query leaves this fallback text.
    EXPECT_EQ(Loaded().DatabaseFilename, QStringLiteral("Unknown filename"));
    EXPECT_FALSE(Connect.Q().Active());
}

// An 8.00 server has no schema class: both loads answer "Invalid database loader" and raise no
// alert.
TEST_F(SchemaLoadTest, ServersWithoutASchemaClassAreRefusedWithoutAlert)
{
    UseServerVersion(QStringLiteral("8.00.2039"), QStringLiteral("Standard Edition"));
    EXPECT_FALSE(Loader.LoadSchema());
    EXPECT_EQ(Loader.ErrorMsg(), QStringLiteral("Invalid database loader"));
    EXPECT_EQ(Loader.SchemaAlerts()->Count(), 0);

    EXPECT_FALSE(Loader.LoadDataSchema());
    EXPECT_EQ(Loader.ErrorMsg(), QStringLiteral("Invalid database loader"));

    // A physical connection that was never opened yields "Unknown database server" instead.
    TSQLPhysicalConnect Unconnected(&Factory, &Clock);
    TSQL2005Load Bare(&Unconnected);
    EXPECT_FALSE(Bare.LoadSchema());
    EXPECT_EQ(Bare.ErrorMsg(), QStringLiteral("Unknown database server"));
    EXPECT_EQ(Bare.SchemaAlerts()->Count(), 0);

    // A schema handed in without a SQL Server connection is refused, not
    // read through a missing connection.
    for (const bool Data : {false, true}) {
        // Each pass builds a fresh loader, so the schema handed in is dropped again for the data
        // load as for the full load.
        TSQL2005Load Detached(nullptr);
        Detached.SetSchema(std::make_unique<TSQL2016Schema>());
        EXPECT_FALSE(Data ? Detached.LoadDataSchema() : Detached.LoadSchema());
        EXPECT_EQ(Detached.ErrorMsg(), QStringLiteral("Unknown database server"));
        EXPECT_EQ(Detached.Schema(), nullptr);
    }
}

// Whose side is loaded, and whether the owners alert comes.
struct OwnersCase {
    bool Target;
    int Alerts;
};

class OwnersIgnoredTest : public SchemaLoadTest, public ::testing::WithParamInterface<OwnersCase> {};

// With IgnoreOwners on, only the source-side loader warns, once, under "Schema Generation"; the
// target side stays silent.
TEST_P(OwnersIgnoredTest, WarnsOnTheSourceSideOnly)
{
    UseDatabase({"sv16"});
    RecordSteps(Loader.SchemaSteps());
    Options.GetCompareOptions()->IgnoreOwners = true;
    Loader.SetIsTarget(GetParam().Target);

    ASSERT_TRUE(Loader.LoadSchema()) << Loader.ErrorMsg().toStdString();
    EXPECT_TRUE(Loader.IgnoreOwners());
    ASSERT_EQ(Loader.SchemaAlerts()->Count(), GetParam().Alerts);
    if (GetParam().Alerts > 0) {
        EXPECT_EQ(Loader.SchemaAlerts()->Items(0)->ObjectName, QStringLiteral("Schema Generation"));
        EXPECT_EQ(Loader.SchemaAlerts()->Items(0)->AlertType, esWarning);
    }
}

INSTANTIATE_TEST_SUITE_P(Sides, OwnersIgnoredTest, ::testing::Values(OwnersCase{false, 1}, OwnersCase{true, 0}));

// A script manager that cannot script.
class FailingManager : public TLoadScriptManager {
public:
    void SetOptions(TOptions*) override {}
    void SetMapList(const TMapList*) override {}
    void FillDefinitions(TSchema*, bool) override { throw ESqlqrxError(QStringLiteral("cannot script a view")); }
};

// An options-ignoring manager that records the owner flag it is given.
class RecordingManager : public TLoadScriptManager {
public:
    explicit RecordingManager(QStringList& Calls)
        : FCalls(Calls)
    {
    }
    void SetOptions(TOptions*) override {}
    void SetMapList(const TMapList*) override {}
    void FillDefinitions(TSchema*, bool UseMappedDef) override
    {
        FCalls << QStringLiteral("fill %1").arg(UseMappedDef);
    }

private:
    // Refers to the caller's list, which must outlive the manager.
    QStringList& FCalls;
};

class FailingDefinitionsTest : public SchemaLoadTest, public ::testing::WithParamInterface<bool> {};

// The factory swap lasts for this scope only; both step lists are recorded so either load runs
// without queries.
TEST_P(FailingDefinitionsTest, FailTheLoad)
{
    const ScopedSQLScriptManagerFactory Factory(
        [](TSchema&) -> std::unique_ptr<TLoadScriptManager> { return std::make_unique<FailingManager>(); });
    UseDatabase({"sv16"});
    RecordSteps(Loader.SchemaSteps());
    RecordSteps(Loader.DataSchemaSteps());

    // The parameter picks the data load when true and the full load when false.
    EXPECT_FALSE(GetParam() ? Loader.LoadDataSchema() : Loader.LoadSchema());
    EXPECT_EQ(Loader.Schema(), nullptr);
    EXPECT_EQ(Loader.ErrorMsg(), QStringLiteral("Failure during schema processing for loader"));
    ASSERT_EQ(Loader.SchemaAlerts()->Count(), 1);
    EXPECT_EQ(Loader.SchemaAlerts()->Items(0)->ObjectName, QStringLiteral("Schema Generation"));
    EXPECT_TRUE(Loader.SchemaAlerts()->Items(0)->Msg.contains(QStringLiteral("cannot script a view")))
        << Loader.SchemaAlerts()->Items(0)->Msg.toStdString();
    // Definitions are filled only after every step, SortSchema included, has run, and their
    // failure still discards the schema.
    EXPECT_EQ(Ran.last(), QStringLiteral("SortSchema"));
}

INSTANTIATE_TEST_SUITE_P(Loads, FailingDefinitionsTest, ::testing::Bool(),
    [](const ::testing::TestParamInfo<bool>& Info) { return std::string(Info.param ? "Data" : "Full"); });

// FillSchemaDefs catches the manager's exception and answers false; the inner block removes the
// failing factory before the recording one is installed.
TEST_F(SchemaLoadTest, FillSchemaDefsAnswersFalseInsteadOfThrowing)
{
    TSQL2016Schema Schema;
    {
        const ScopedSQLScriptManagerFactory Factory(
            [](TSchema&) -> std::unique_ptr<TLoadScriptManager> { return std::make_unique<FailingManager>(); });
        EXPECT_FALSE(Loader.FillSchemaDefs(&Schema, &Options, nullptr));
    }
    // Without options the static fill answers false.
    EXPECT_FALSE(TSQL2005Load::FillSchemaDefinitions(&Schema, nullptr, nullptr)) << "no options";

    QStringList Calls;
    const ScopedSQLScriptManagerFactory Factory([&Calls](TSchema&) -> std::unique_ptr<TLoadScriptManager> {
        return std::make_unique<RecordingManager>(Calls);
    });
    Options.GetCompareOptions()->IgnoreOwners = true;
    Options.GetCompareOptions()->No_Owner_Change = false;
    // With IgnoreOwners on and No_Owner_Change off, the manager receives true as its flag.
    EXPECT_TRUE(TSQL2005Load::FillSchemaDefinitions(&Schema, &Options, nullptr));
    EXPECT_EQ(Calls, QStringList{QStringLiteral("fill 1")}) << "the owners flag is the one of IgnoreOwners";
}

// The data load on an sv16 server at level 100 builds TSQL2008Schema, its class following the
// level, with no warning. Its order starts at LoadTables and reads schemas late.
TEST_F(SchemaLoadTest, TheDataLoadRunsItsOwnOrderAndTakesTheClassOfTheLevel)
{
    UseDatabase({"sv16", "100"});
    RecordSteps(Loader.DataSchemaSteps());

    ASSERT_TRUE(Loader.LoadDataSchema()) << Loader.ErrorMsg().toStdString();
    EXPECT_EQ(Ran, Words("LoadTables LoadTableTypes LoadColumns LoadDefaults LoadRules LoadViews "
                         "LoadIndexesAndConstraints LoadStatistics LoadSpatialIndexes LoadCheckConstraints "
                         "LoadXMLSchemaCollections LoadUserTypes LoadTriggers LoadCLRTriggers LoadUsers LoadRoles "
                         "LoadFullTextIndexes LoadForeignKeys LoadAssemblies LoadSchemas LoadExpressionDependencies "
                         "LoadFileTables LoadExtendedProperties LoadPermissions SortSchema"));
    const auto& LoadedSchema = *Loader.Schema();
    EXPECT_STREQ(typeid(LoadedSchema).name(), typeid(TSQL2008Schema).name());
    EXPECT_EQ(Loader.SchemaAlerts()->Count(), 0) << "no compatibility warning in the data load";
    // The single table is the one the recording LoadTables step adds.
    EXPECT_EQ(dynamic_cast<TBaseSchema&>(*Loader.Schema()).Tables()->Count(), 1);
}

// The svAZ12 data load reads the in-memory flag, keeps an empty file name and records svAZ12 as
// the schema version.
TEST_F(SchemaLoadTest, TheDataLoadOfAzureV12ReadsTheMemoryFlag)
{
    UseDatabase({"svAZ12"});
    RecordSteps(Loader.DataSchemaSteps());

    ASSERT_TRUE(Loader.LoadDataSchema()) << Loader.ErrorMsg().toStdString();
    EXPECT_EQ(Ran, Words("LoadTables LoadTableTypes LoadColumns LoadDefaults LoadRules LoadViews "
                         "LoadIndexesAndConstraints LoadStatistics LoadSpatialIndexes LoadCheckConstraints "
                         "LoadXMLSchemaCollections LoadUserTypes LoadTriggers LoadCLRTriggers LoadUsers LoadRoles "
                         "LoadFullTextIndexes LoadForeignKeys LoadAssemblies LoadSchemas LoadSystemDependencies "
                         "LoadExtendedProperties LoadPermissions SortSchema"));
    EXPECT_TRUE(Loaded().AllowMemoryBased());
    EXPECT_EQ(Loaded().DatabaseFilename, QString());
    EXPECT_EQ(Loaded().SchemaVersion, svAZ12);
}

// Calls ResolveTemporalTables directly on a hand-built schema, with no replay fixtures queued.
TEST_F(SchemaLoadTest, TemporalTablesGetTheirHistoryTableAndPeriodColumns)
{
    Loader.SetSchema(std::make_unique<TSQL2016Schema>());
    auto Orders = std::make_unique<TSQL2016Table>();
    // The reference is taken before the pointer is moved into the table list, which then owns the
    // object.
    TSQL2016Table& Temporal = *Orders;
    Orders->SetID(1);
    Orders->SetName(QStringLiteral("Orders"));
    // History ID 2 names OrdersHistory; the period fields 2 and 3 are column positions, resolved
    // below to C2 and C3.
    Orders->HistoryTable_ID = 2;
    Orders->PerColStart = 2;
    Orders->PerColEnd = 3;
    for (int Position = 1; Position <= 3; ++Position) {
        auto Column = std::make_unique<TSQL2016Column>();
        Column->SetColName(QStringLiteral("C%1").arg(Position));
        Column->SetColPos(Position);
        Orders->Columns()->Add(std::move(Column));
    }
    dynamic_cast<TBaseSchema&>(*Loader.Schema()).Tables()->AddByID(1, std::move(Orders));
    auto History = std::make_unique<TSQL2016Table>();
    History->SetID(2);
    History->SetName(QStringLiteral("OrdersHistory"));
    History->SetOwner(QStringLiteral("hist"));
    dynamic_cast<TBaseSchema&>(*Loader.Schema()).Tables()->AddByID(2, std::move(History));

    EXPECT_TRUE(Loader.ResolveTemporalTables());
    EXPECT_EQ(Temporal.HistoryTableName, QStringLiteral("OrdersHistory"));
    EXPECT_EQ(Temporal.HistoryTableOwner, QStringLiteral("hist"));
    EXPECT_EQ(Temporal.PerColumnStart, QStringLiteral("C2"));
    EXPECT_EQ(Temporal.PerColumnEnd, QStringLiteral("C3"));
    // Item 1 has to be the history table, since Orders now carries a history name; with no history
    // ID of its own its fields stay empty.
    const auto* Plain = dynamic_cast<TBaseSchema&>(*Loader.Schema()).Tables()->ItemAs<TSQL2016Table>(1);
    EXPECT_EQ(Plain->HistoryTableName, QString());
    EXPECT_EQ(Plain->PerColumnStart, QString());
}

TEST_F(SchemaLoadTest, AFailingSchemaStatementEndsTheLoadBeforeAnyTable)
{
    UseDatabase({"sv16"});
    RecordSteps(Loader.SchemaSteps());
    // Overrides only LoadSchemas, after RecordSteps, so that one step issues its real query while
    // the rest still record.
    for (TLoadStep& Each : Loader.SchemaSteps()) {
        if (Each.Name == QLatin1String("LoadSchemas"))
            Each.Run = [](TSQL2005Load& Load) { return Load.LoadSchemas(); };
    }
    const auto Goldens = ReadQueryGoldens("object_queries.golden");
    // The schemas query text comes from the goldens file and is answered with a server error, code
    // 42000 229.
    UseFixtureText(StatementFor(Goldens.value(QStringLiteral("schemas")),
                                QStringLiteral("error: 42000 229 \"permission denied\"\n")));

    EXPECT_FALSE(Loader.LoadSchema());
    EXPECT_FALSE(Ran.contains(QStringLiteral("LoadTables")));
    EXPECT_EQ(Loader.Schema(), nullptr);
    // The server's message reaches an alert, joined here into one text to search.
    EXPECT_TRUE(AlertTexts().join(QLatin1Char('\n')).contains(QStringLiteral("permission denied")))
        << AlertTexts().join(QLatin1Char('\n')).toStdString();
}

} // namespace

}  // namespace sql2005_load_schema_test

/*
 * Tests how TSQLLoad runs a SQL Server 2000 schema load and a data-schema load over a replay
 * connection. SchemaLoad2000Test answers the database probes (compatibility level, extended
 * properties, primary file) and replaces each load step's Run with a recorder. Tests can then
 * check step order, the schema's version fields and alerts, and how a failing, stopped or throwing
 * step ends the load; FailAt, StopAt and ThrowAt choose the step that misbehaves. Many tests also
 * check that the connection was left closed. RealLoad2000Test instead answers each step's golden
 * queries for a one-table database and runs every loader for real.
 */
#include "load/sqlserver/sql_load.h"

#include "core/qstring_printer.h"
#include "core/sqlqrx_error.h"
#include "load/db/db_connection.h"
#include "load/sqlserver/replay_load.h"
#include "load/sqlserver/sql_load_tables_support.h"
#include "load/sqlserver/schema_script_manager.h"
#include "core/string_list.h"
#include "model/alert_list.h"
#include "model/sqlserver/sql_index.h"
#include "model/sqlserver/sql_permission.h"
#include "model/sqlserver/sql_principals.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"
#include "project/options/compare_options.h"
#include "project/options/options.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

namespace sql_load_schema_test {

namespace {

// Splits on single spaces and drops empty parts, so doubled spaces where the literals join add no
// empty names.
QStringList Words(const char* Text)
{
    return QString::fromLatin1(Text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The names of SchemaSteps2000 in the order the full load must run them.
const QStringList FullLoadOrder = Words(
    "LoadCatalogs LoadTables LoadColumns LoadFullTextIndexes LoadChecksDefaultsRules LoadViews LoadProcedures "
    "LoadFunctions LoadTriggers LoadUserTypes LoadUsers LoadRoles LoadIndexes LoadForeignKeys LoadDependencies "
    "LoadExtendedProperties LoadPermissions LoadDiagrams");

// The data load runs twelve of these steps in the same relative order, leaving out full-text
// indexes, procedures, functions, extended properties, permissions and diagrams.
const QStringList DataLoadOrder = Words("LoadCatalogs LoadTables LoadColumns LoadChecksDefaultsRules LoadViews "
                                        "LoadTriggers LoadUserTypes LoadUsers LoadRoles LoadIndexes LoadForeignKeys "
                                        "LoadDependencies");

// A database on the replay server: its product version, the level the
// catalog reports (none on 7.0, which has no query for it), and whether
// the property and file probes can be read.
struct Database2000 {
    // The defaults describe a database at its server's own level with both probes readable, which
    // UseDatabase({}) relies on.
    const char* ProductVersion = "8.00.2039";
    const char* Level = "80";
    bool PropertiesReadable = true;
    bool FilesReadable = true;
};

class SchemaLoad2000Test : public ReplayLoadTest {
protected:
    // The clock is replaced before any load, and the options type is set before the loader
    // receives the options pointer.
    SchemaLoad2000Test()
    {
        Loader.SetClock(&Clock);
        Options.SetOptionsType(otSSComp);
        Loader.SetLoadOptions(&Options);
    }

    // Sets the server version and the answers read before the steps: the compatibility level, and,
    // only if readable, the sysproperties count and the primary file name; an unanswered probe
    // makes that read fail.
    void UseDatabase(const Database2000& Setup)
    {
        UseServerVersion(QString::fromLatin1(Setup.ProductVersion), QStringLiteral("Standard Edition"));
        // The level goes in as cmptlevel; 70 on an 8.00 server puts the schema in compatibility
        // mode, while the collation column is a fixed None.
        UseFixtureText(QStringLiteral("statement\n"
                                      "sql: SELECT cmptlevel, 'None' as collation_name FROM master.dbo.sysdatabases "
                                      "WHERE name = 'Shop' \n"
                                      "column: \"cmptlevel\" int 3 0\ncolumn: \"collation_name\" QString 4 0\n"
                                      "row: \"%1\" \"None\"\nend\n")
                           .arg(QString::fromLatin1(Setup.Level)));
        // Without this answer the load sets IgnoreExtendedProperties.
        if (Setup.PropertiesReadable) {
            UseFixtureText(QStringLiteral("statement\nsql: Select Count(*) From sysproperties WITH (NOLOCK)\n"
                                          "column: \"c\" int 10 0\nrow: \"2\"\nend\n"));
        }
        // The file name carries trailing spaces; a full load reports it trimmed, as
        // /data/Shop.mdf.
        if (Setup.FilesReadable) {
            UseFixtureText(QStringLiteral("statement\nsql: Select filename From sysfiles WHERE fileid = 1\n"
                                          "column: \"filename\" QString 260 0\n"
                                          "row: \"/data/Shop.mdf    \"\nend\n"));
        }
    }

    // Every step records its name instead of loading, but for those named
    // in Real; the table step adds one table. FailAt answers false, StopAt
    // sets the stop request, ThrowAt throws.
    void RecordSteps(std::vector<TLoadStep2000>& Steps, const QStringList& Real = {})
    {
        // Steps is the loader's own list, taken by non-const reference, so the new Run functions
        // are the ones the load calls.
        for (TLoadStep2000& Each : Steps) {
            // The name is copied so each lambda owns its own.
            const QString Name = Each.Name;
            if (Real.contains(Name)) {
                // The original Run is captured by value before it is overwritten, so a real step
                // is still recorded and then runs unchanged.
                Each.Run = [this, Name, Original = Each.Run](TSQLLoad& Load) {
                    Ran << Name;
                    return Original(Load);
                };
                continue;
            }
            // A fake step records its name, then applies the test's settings in a fixed order:
            // stop, throw, then the return value.
            Each.Run = [this, Name](TSQLLoad& Load) {
                Ran << Name;
                // The one table added here is what the full-load test counts on Tables.
                if (Name == QLatin1String("LoadTables")) {
                    auto Table = std::make_unique<TSQL2000Table>();
                    Table->SetID(7);
                    Table->SetName(QStringLiteral("Orders"));
                    dynamic_cast<TBaseSchema&>(*Load.Schema()).Tables()->Add(std::move(Table));
                }
                // The stop request is set after recording, so the stopping step is the last name
                // in Ran.
                if (Name == StopAt)
                    Load.SetStopLoad(true);
                if (Name == ThrowAt)
                    throw ESqlqrxError(QStringLiteral("catalog gone"));
                // Any step other than FailAt reports success.
                return Name != FailAt;
            };
        }
    }

    // Alert messages in the order the loader added them.
    QStringList AlertTexts() const
    {
        QStringList Result;
        for (int Index = 0; Index < Loader.SchemaAlerts()->Count(); ++Index)
            Result << Loader.SchemaAlerts()->Items(Index)->Msg;
        return Result;
    }

    // A dynamic_cast to a reference throws std::bad_cast if the schema is of another class, and
    // Loader.Schema() must not be null; callers use this only after a load succeeded.
    TSQLSvrBaseSchema& Loaded() const { return dynamic_cast<TSQLSvrBaseSchema&>(*Loader.Schema()); }

    // The connection is left closed and the shared query inactive.
    void ExpectClosed()
    {
        EXPECT_FALSE(Connect.DB().Connected());
        EXPECT_FALSE(Connect.Q().Active());
    }

    TOptions Options;
    // Declared after Options, which it points to, so Options is built before it and outlives it;
    // Connect belongs to the base fixture and exists already.
    TSQLLoad Loader{&Connect};
    // Step names in call order, real and fake alike.
    QStringList Ran;
    // Step names that fail, stop or throw; left empty, no step matches.
    QString FailAt;
    QString StopAt;
    QString ThrowAt;
};

// With the default database and every step faked, the load runs all eighteen steps in order and
// yields a TSQL2000Schema whose version fields all match the 8.00 server.
TEST_F(SchemaLoad2000Test, ADatabaseAtItsServersLevelLoadsInStepOrder)
{
    UseDatabase({});
    RecordSteps(Loader.SchemaSteps2000());
    ASSERT_TRUE(Loader.LoadSchema());
    EXPECT_EQ(Ran, FullLoadOrder);
    EXPECT_EQ(AlertTexts(), QStringList());
    ASSERT_NE(Loader.Schema(), nullptr);
    const auto& LoadedSchema = *Loader.Schema();
    EXPECT_EQ(typeid(LoadedSchema), typeid(TSQL2000Schema));
    const TSQLSvrBaseSchema& Schema = Loaded();
    EXPECT_EQ(Schema.ServerName, QStringLiteral("replay"));
    EXPECT_EQ(Schema.DatabaseName, QStringLiteral("Shop"));
    EXPECT_EQ(Schema.ServerVersion, Connect.ServerVerAsTxt(sv8));
    EXPECT_EQ(Schema.SchemaVersion, sv8);
    EXPECT_EQ(Schema.CompatSchemaVersion, sv8);
    EXPECT_FALSE(Schema.InCompatMode);
    EXPECT_FALSE(Schema.IgnoreExtendedProperties);
    EXPECT_EQ(Schema.DatabaseFilename, QStringLiteral("/data/Shop.mdf"));
    // The one table is the one the faked LoadTables step added.
    EXPECT_EQ(Schema.Tables()->Count(), 1);
    ExpectClosed();
}

// Level 70 on an 8.00 server keeps TSQL2000Schema but marks it as in compatibility mode, with
// SchemaVersion sv8 and CompatSchemaVersion sv7, and raises one warning naming both versions.
TEST_F(SchemaLoad2000Test, ADatabaseAtLevel70KeepsItsSchemaClassWithAWarning)
{
    UseDatabase({"8.00.2039", "70"});
    RecordSteps(Loader.SchemaSteps2000());
    ASSERT_TRUE(Loader.LoadSchema());
    const auto& LoadedSchema = *Loader.Schema();
    EXPECT_EQ(typeid(LoadedSchema), typeid(TSQL2000Schema));
    EXPECT_EQ(AlertTexts(), QStringList{QStringLiteral("Within:Schema - Shop is configured as a %1 database instead "
                                                       "of %2 database")
                                            .arg(Connect.ServerVerAsTxt(sv7), Connect.ServerVerAsTxt(sv8))});
    EXPECT_TRUE(Loaded().InCompatMode);
    EXPECT_EQ(Loaded().SchemaVersion, sv8);
    EXPECT_EQ(Loaded().CompatSchemaVersion, sv7);
}

// Both probes unanswered still let the load succeed: extended properties are ignored and the file
// name falls back to Unknown filename.
TEST_F(SchemaLoad2000Test, UnreadableProbesIgnorePropertiesAndNameNoFile)
{
    UseDatabase({"8.00.2039", "80", false, false});
    RecordSteps(Loader.SchemaSteps2000());
    ASSERT_TRUE(Loader.LoadSchema());
    EXPECT_TRUE(Loaded().IgnoreExtendedProperties);
    EXPECT_EQ(Loaded().DatabaseFilename, QStringLiteral("Unknown filename"));
}

// On a 7.00 server at level 70 there is no compatibility warning, properties are ignored, and the
// file name stays empty rather than Unknown filename, as neither probe is asked for.
TEST_F(SchemaLoad2000Test, SQLServer7HasNeitherPropertiesNorAFileToAskFor)
{
    UseDatabase({"7.00.1063", "70", false, false});
    RecordSteps(Loader.SchemaSteps2000());
    ASSERT_TRUE(Loader.LoadSchema());
    EXPECT_EQ(AlertTexts(), QStringList());
    EXPECT_TRUE(Loaded().IgnoreExtendedProperties);
    EXPECT_EQ(Loaded().DatabaseFilename, QString());
    EXPECT_EQ(Loaded().SchemaVersion, sv7);
}

// The filter excludes catalogs and LoadCatalogs runs for real; no catalog query is answered, so it
// can succeed only by skipping its select, and the remaining steps still run in order.
TEST_F(SchemaLoad2000Test, AFilteredKindIsSkippedAndTheLoadGoesOn)
{
    UseDatabase({});
    Connect.SetObjFilter(QStringLiteral("{Catalog}"));
    RecordSteps(Loader.SchemaSteps2000(), {QStringLiteral("LoadCatalogs")});
    ASSERT_TRUE(Loader.LoadSchema());
    EXPECT_EQ(Ran, FullLoadOrder);
    EXPECT_EQ(Loaded().Catalogs()->Count(), 0);
}

// IgnoreOwners is set on the compare options after they were handed to the loader, so the loader
// reads it during the load, then reports it and raises one alert.
TEST_F(SchemaLoad2000Test, IgnoredOwnersAreAnnounced)
{
    UseDatabase({});
    auto* Compare = dynamic_cast<TSQLSvrCompareOptions*>(Options.GetCompareOptions());
    ASSERT_NE(Compare, nullptr);
    Compare->IgnoreOwners = true;
    RecordSteps(Loader.SchemaSteps2000());
    ASSERT_TRUE(Loader.LoadSchema());
    EXPECT_TRUE(Loader.IgnoreOwners());
    EXPECT_EQ(AlertTexts(), QStringList{QStringLiteral("Within:Schema Generation - Schema/Owners are ignored. Duplicate "
                                                       "objects may occur and scripts may not deploy as expected.")});
}

// How a load ends early: each leaves no schema and a closed connection.
struct EarlyEndCase {
    // Suffix of the generated test name.
    const char* Name;
    // FailAt, StopAt and ThrowAt are copied into the fixture's fields of the same names; an empty
    // string picks no step.
    const char* FailAt;
    const char* StopAt;
    const char* ThrowAt;
    // The step expected last in Ran; no later step may have run.
    const char* LastStep;
    // The one alert expected, or empty for none.
    const char* Alert;
};

class EarlyEnd2000Test : public SchemaLoad2000Test, public ::testing::WithParamInterface<EarlyEndCase> {};

// Stopping and failing end quietly, while a throw is caught by the load and reported with the
// Schema Loader (2000) prefix; in each case LoadSchema returns false and drops the schema.
TEST_P(EarlyEnd2000Test, EndsWithoutASchema)
{
    UseDatabase({});
    FailAt = QString::fromLatin1(GetParam().FailAt);
    StopAt = QString::fromLatin1(GetParam().StopAt);
    ThrowAt = QString::fromLatin1(GetParam().ThrowAt);
    RecordSteps(Loader.SchemaSteps2000());
    EXPECT_FALSE(Loader.LoadSchema());
    EXPECT_EQ(Loader.Schema(), nullptr);
    ASSERT_FALSE(Ran.isEmpty());
    EXPECT_EQ(Ran.last(), QString::fromLatin1(GetParam().LastStep));
    const QString Alert = QString::fromLatin1(GetParam().Alert);
    EXPECT_EQ(AlertTexts(), Alert.isEmpty() ? QStringList() : QStringList{Alert});
    ExpectClosed();
}

INSTANTIATE_TEST_SUITE_P(
    Ends, EarlyEnd2000Test,
    ::testing::Values(EarlyEndCase{"StopDuringViews", "", "LoadViews", "", "LoadViews", ""},
                      EarlyEndCase{"FailingLoader", "LoadIndexes", "", "", "LoadIndexes", ""},
                      EarlyEndCase{"ThrowingLoader", "", "", "LoadUsers", "LoadUsers",
                                   "Within:Schema Loader (2000) - catalog gone"}),
    [](const ::testing::TestParamInfo<EarlyEndCase>& Info) { return std::string(Info.param.Name); });

// A script manager that accepts options and a map list and throws whenever it is asked to fill
// definitions.
class FailingDefinitions : public TLoadScriptManager {
public:
    void SetOptions(TOptions*) override {}
    void SetMapList(const TMapList*) override {}
    void FillDefinitions(TSchema*, bool) override { throw ESqlqrxError(QStringLiteral("cannot script")); }
};

TEST_F(SchemaLoad2000Test, DefinitionsThatCannotBeScriptedFailTheLoad)
{
    // The factory object lives for the whole test, so the load builds a FailingDefinitions when it
    // scripts the schema.
    const ScopedSQLScriptManagerFactory Factory([](TSchema&) { return std::make_unique<FailingDefinitions>(); });
    UseDatabase({});
    RecordSteps(Loader.SchemaSteps2000());
    // Every step succeeds; the exception from scripting fails the load, is reported as a Schema
    // Generation (2000) alert and sets the loader's ErrorMsg.
    EXPECT_FALSE(Loader.LoadSchema());
    EXPECT_EQ(Loader.Schema(), nullptr);
    EXPECT_EQ(AlertTexts(), QStringList{QStringLiteral("Within:Schema Generation (2000) - cannot script")});
    EXPECT_EQ(Loader.ErrorMsg(), QStringLiteral("Failure during schema processing for loader"));
    ExpectClosed();
}

// The data load uses its own step list; with properties unreadable but the file readable it
// ignores extended properties and still reads the file name.
TEST_F(SchemaLoad2000Test, TheDataLoadRunsItsOwnSteps)
{
    UseDatabase({"8.00.2039", "80", false, true});
    RecordSteps(Loader.DataSchemaSteps2000());
    ASSERT_TRUE(Loader.LoadDataSchema());
    EXPECT_EQ(Ran, DataLoadOrder);
    const auto& LoadedSchema = *Loader.Schema();
    EXPECT_EQ(typeid(LoadedSchema), typeid(TSQL2000Schema));
    EXPECT_TRUE(Loaded().IgnoreExtendedProperties);
    EXPECT_EQ(Loaded().DatabaseFilename, QStringLiteral("/data/Shop.mdf"));
    EXPECT_EQ(AlertTexts(), QStringList());
    ExpectClosed();
}

// With the options pointer cleared, all data steps still run, so the options are checked only
// afterwards, during schema generation, which fails with an alert and an ErrorMsg.
TEST_F(SchemaLoad2000Test, TheDataLoadNeedsOptions)
{
    UseDatabase({});
    Loader.SetLoadOptions(nullptr);
    RecordSteps(Loader.DataSchemaSteps2000());
    EXPECT_FALSE(Loader.LoadDataSchema());
    EXPECT_EQ(Loader.Schema(), nullptr);
    EXPECT_EQ(Ran, DataLoadOrder);
    EXPECT_EQ(AlertTexts(),
              QStringList{QStringLiteral("Within:Schema Generation for data (2000) - No options set for 2000 loader")});
    EXPECT_EQ(Loader.ErrorMsg(), QStringLiteral("Failure during schema processing for data loader"));
    ExpectClosed();
}

// A stop during the views step ends the data load the same way as the full load: no schema and a
// closed connection.
TEST_F(SchemaLoad2000Test, AStoppedDataLoadEndsWithoutASchema)
{
    UseDatabase({});
    StopAt = QStringLiteral("LoadViews");
    RecordSteps(Loader.DataSchemaSteps2000());
    EXPECT_FALSE(Loader.LoadDataSchema());
    EXPECT_EQ(Loader.Schema(), nullptr);
    EXPECT_EQ(Ran.last(), QStringLiteral("LoadViews"));
    ExpectClosed();
}

} // namespace

namespace {

// The golden query Name of the golden file File answered with Body.
QString GoldenAnswer(const char* File, const char* Name, const QString& Body)
{
    // EXPECT_TRUE is non-fatal, so a missing name is reported but an answer is still built from an
    // empty entry.
    const QMap<QString, QStringList> Goldens = ReadQueryGoldens(File);
    EXPECT_TRUE(Goldens.contains(QString::fromLatin1(Name))) << Name;
    // Pairs the golden entry with Body into fixture text for UseFixtureText.
    return StatementFor(Goldens.value(QString::fromLatin1(Name)), Body);
}

// A single unnamed int column with one row holding Count, the shape the count queries are answered
// in.
QString CountOf(int Count)
{
    return QStringLiteral("column: \"\" int 10 0\nrow: \"%1\"\n").arg(Count);
}

// A small SQL Server 2000 database read by every loader of the load: the
// table Orders with a primary key, the user alice, the role Sales with
// alice as member, and alice's SELECT on one column of Orders.
class RealLoad2000Test : public SchemaLoad2000Test {
protected:
    // Answers follow the order of the steps, covering each query the real steps make.
    RealLoad2000Test()
    {
        UseDatabase({});
        // A header with no rows, for queries whose step should find nothing.
        const QString None = QStringLiteral("column: \"id\" int 10 0\n");
        UseFixtureText(GoldenAnswer("fulltext_queries.golden", "catalogs 2000",
                                    QStringLiteral("column: \"ftcatid\" int 10 0\ncolumn: \"name\" QString 128 0\n")));
        UseFixtureText(GoldenAnswer(
            "table_queries.golden", "2000",
            QStringLiteral("column: \"id\" int 10 0\ncolumn: \"name\" QString 128 0\ncolumn: \"owner\" QString 128 0\n"
                           "column: \"tablegroup\" QString 128 0\ncolumn: \"textimagegroup\" QString 128 0\n"
                           "column: \"activefulltextindex\" int 10 0\ncolumn: \"catalogid\" int 10 0\n"
                           "column: \"IsMSShipped\" int 10 0\ncolumn: \"IsSystemTable\" int 10 0\n"
                           "row: \"100\" \"Orders\" \"dbo\" \"PRIMARY\" NULL \"0\" \"0\" \"0\" \"0\"\n")));
        // Keeps the fixture's column header lines and replaces its rows with two columns of table
        // 100: ID with colid 1 and Code with colid 2.
        QString Columns = ReadFixtureBody("columns_2000.rows");
        Columns = Columns.left(Columns.indexOf(QLatin1String("row:")))
            + QStringLiteral("row: \"100\" \"1\" \"ID\" \"56\" \"56\" \"4\" \"10\" \"0\" NULL \"0\" \"0\" \"0\" NULL \"0\" "
                             "\"0\" \"0\" NULL NULL NULL NULL NULL\n"
                             "row: \"100\" \"2\" \"Code\" \"167\" \"167\" \"10\" \"10\" \"0\" "
                             "\"SQL_Latin1_General_CP1_CI_AS\" \"1\" \"0\" \"0\" NULL \"0\" \"0\" \"0\" NULL NULL NULL "
                             "NULL NULL\n");
        UseFixtureText(GoldenAnswer("column_queries.golden", "2000", Columns));
        UseFixtureText(GoldenAnswer("fulltext_queries.golden", "columns 2000", None));
        UseFixtureText(GoldenAnswer("check_queries.golden", "2000 checks", None));
        // Zero counts let the code steps end without their row queries.
        for (const char* Kind : {"view count", "procedure count", "function count", "trigger count"})
            UseFixtureText(GoldenAnswer("code_queries.golden", Kind, CountOf(0)));
        // This fixture supplies the user types; the test expects two.
        UseFixtureFile("user_types_2000.fixture");
        UseFixtureText(GoldenAnswer("principal_queries_2000.golden", "user count", CountOf(1)));
        UseFixtureText(GoldenAnswer("principal_queries_2000.golden", "users",
                                    QStringLiteral("column: \"uid\" int 10 0\ncolumn: \"username\" QString 128 0\n"
                                                   "column: \"loginname\" QString 128 0\n"
                                                   "row: \"5\" \"alice\" \"alice\"\n")));
        UseFixtureText(GoldenAnswer("principal_queries_2000.golden", "role count", CountOf(1)));
        UseFixtureText(GoldenAnswer("principal_queries_2000.golden", "roles",
                                    QStringLiteral("column: \"role\" QString 128 0\ncolumn: \"isapprole\" int 10 0\n"
                                                   "column: \"username\" QString 128 0\n"
                                                   "row: \"Sales\" \"0\" \"alice\"\n")));
        // The same header-keeping step for the index rows: one index, PK_Orders, on table 100.
        QString Indexes = ReadFixtureBody("indexes_2000.rows");
        Indexes = Indexes.left(Indexes.indexOf(QLatin1String("row:")))
            + QStringLiteral("row: \"100\" \"PK_Orders\" \"0\" \"1\" \"1\" \"0\" \"0\" \"0\" \"0\" \"0\" \"0\" \"PRIMARY\" "
                             "\"ID\" \"1\" \"0\" \"0\"\n");
        UseFixtureText(GoldenAnswer("index_queries_2000.golden", "indexes", Indexes));
        UseFixtureText(GoldenAnswer("check_queries.golden", "2000 foreign keys", None));
        UseFixtureText(GoldenAnswer("periphery_queries.golden", "dependencies", None));
        UseFixtureText(GoldenAnswer("periphery_queries.golden", "property count", CountOf(0)));
        // One permission row follows on table 100, whose bitmap names colid 2, so it lands on the
        // Code column.
        UseFixtureText(GoldenAnswer("principal_queries_2000.golden", "permission count", CountOf(1)));
        UseFixtureText(GoldenAnswer(
            "principal_queries_2000.golden", "permissions",
            QStringLiteral("column: \"xtype\" QString 2 0\ncolumn: \"id\" int 10 0\ncolumn: \"user\" QString 128 0\n"
                           "column: \"action\" int 10 0\ncolumn: \"protecttype\" int 10 0\ncolumn: \"length\" int 10 0\n"
                           "column: \"status\" int 10 0\ncolumn: \"columns\" QByteArray 8000 0\n"
                           "column: \"objType\" int 10 0\n"
                           "row: \"U\" \"100\" \"alice\" \"193\" \"205\" \"2\" \"2\" \"04\" \"0\"\n")));
        UseFixtureText(GoldenAnswer("periphery_queries.golden", "diagram count", CountOf(0)));
    }
};

// All eighteen loaders run against these answers and must link their parts by id 100: columns,
// index and the column permission on Orders, plus alice as user and as Sales member.
TEST_F(RealLoad2000Test, EveryLoaderReadsItsPartIntoOneSchema)
{
    ASSERT_TRUE(Loader.LoadSchema());
    EXPECT_EQ(AlertTexts(), QStringList());
    const auto& LoadedSchema = *Loader.Schema();
    ASSERT_EQ(typeid(LoadedSchema), typeid(TSQL2000Schema));
    const TSQLSvrBaseSchema& Schema = Loaded();
    ASSERT_EQ(Schema.Tables()->Count(), 1);
    const auto& Orders = *Schema.Tables()->ItemAs<TSQL2000Table>(0);
    EXPECT_EQ(Orders.Columns()->Count(), 2);
    ASSERT_EQ(Orders.Indexes()->Count(), 1);
    EXPECT_EQ(Orders.Indexes()->ItemAs<TSQLIndex>(0)->IndexName(), QStringLiteral("PK_Orders"));
    ASSERT_EQ(Orders.Permissions()->Count(), 1);
    EXPECT_EQ(Orders.Permissions()->ItemAs<TSQLPermission>(0)->Column, QStringLiteral("Code"));
    ASSERT_EQ(Schema.Users()->Count(), 1);
    EXPECT_EQ(Schema.Users()->ItemAs<TSQLUser>(0)->Login()->Name(), QStringLiteral("alice"));
    ASSERT_EQ(Schema.Roles()->Count(), 1);
    EXPECT_EQ(Schema.Roles()->ItemAs<TSQLRole>(0)->Users()->ToStringList(), QStringList{QStringLiteral("alice")});
    EXPECT_EQ(Schema.UDTs()->Count(), 2);
    ExpectClosed();
}

} // namespace

}  // namespace sql_load_schema_test

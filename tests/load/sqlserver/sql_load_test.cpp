/*
 * Tests the shared load machinery of TSQLLoad against a replay connection. Most tests run LoadKind
 * with a full-text catalog kind, which sends a Count statement and then a Select. Each statement
 * is answered by fixture text built from CountFixture, SelectHead and CatalogColumns. These tests
 * check result codes, object filtering, alerts, progress and stop handling, and that the query
 * ends closed. Other tests cover header filling and null checks, system type names, the
 * slow-connection option, connection failures, sorting, schema class conversion by server level,
 * hand-off to a script manager through a scoped factory, and the SQL 2000 user-type load.
 */
#include "load/sqlserver/sql_load.h"

#include "core/qstring_printer.h"
#include "core/class_registry.h"
#include "core/sqlqrx_error.h"
#include "load/db/db_error.h"
#include "load/sqlserver/replay_load.h"
#include "load/sqlserver/schema_script_manager.h"
#include "model/alert_list.h"
#include "model/catalog.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_definitions.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"
#include "model/sqlserver/sql_udt.h"
#include "model/sqlserver/sql_views.h"
#include "model/sqlserver/sql_principals.h"
#include "model/oracle/ora_schema.h"
#include "project/map_list.h"
#include "project/options/options.h"
#include "project/server_connections.h"

#include <gtest/gtest.h>

#include <vector>

namespace sql_load_test {

namespace {

// The full-text catalogs as a kind of the loader pattern.
TKindLoad CatalogKind()
{
    // Kind is what "{Catalog}" in the object filter names. Caption heads failure alerts, and
    // Progress is the text passed to each progress report.
    TKindLoad Kind;
    Kind.Kind = QStringLiteral("Catalog");
    Kind.Caption = QStringLiteral("Catalogs");
    Kind.Progress = QStringLiteral("Loading Catalogs");
    // The Count statement runs first; a count of zero ends the kind before the Select is sent.
    Kind.Count = {QStringLiteral("Select Count(*) From sys.fulltext_catalogs WITH (NOLOCK)")};
    Kind.Select = {QStringLiteral("Select cat.fulltext_catalog_id, cat.name, p.name as owner"),
                   QStringLiteral("From sys.fulltext_catalogs cat WITH (NOLOCK)"),
                   QStringLiteral("Left Join sys.database_principals p WITH (NOLOCK) On cat.principal_id = p.principal_id")};
    // NameColumn is the column a name pattern is tested against, and ListName is the tag
    // ("<catalog>") that ties a filter pattern to this kind.
    Kind.NameColumn = QStringLiteral("cat.name");
    Kind.ListName = QStringLiteral("catalog");
    Kind.OrderBy = {QStringLiteral("Order By cat.fulltext_catalog_id")};
    return Kind;
}

// The replay answer to the Count statement: one unnamed int column holding Count. Its sql line
// must match Kind.Count character for character.
QString CountFixture(int Count)
{
    return QStringLiteral("statement\n"
                          "sql: Select Count(*) From sys.fulltext_catalogs WITH (NOLOCK)\n"
                          "column: \"\" int 10 0\n"
                          "row: \"%1\"\n"
                          "end\n")
        .arg(Count);
}

// Holds only the first three sql lines of the Select. Each test appends the filter and Order By
// lines itself, because the replay statement must list every line the loader sends.
const QString SelectHead = QStringLiteral(
    "statement\n"
    "sql: Select cat.fulltext_catalog_id, cat.name, p.name as owner\n"
    "sql: From sys.fulltext_catalogs cat WITH (NOLOCK)\n"
    "sql: Left Join sys.database_principals p WITH (NOLOCK) On cat.principal_id = p.principal_id\n");

// Row layout id, name, owner, which gives FillObjectHeader the first three columns it reads.
const QString CatalogColumns = QStringLiteral("column: \"fulltext_catalog_id\" int 10 0\n"
                                              "column: \"name\" QString 128 0\n"
                                              "column: \"owner\" QString 128 0\n");

class SQLLoadTest : public ReplayLoadTest {
protected:
    SQLLoadTest()
    {
        Loader.SetClock(&Clock);
        Loader.SetSchema(std::make_unique<TSQL2000Schema>());
    }

    TSQLSvrBaseSchema& Schema() { return dynamic_cast<TSQLSvrBaseSchema&>(*Loader.Schema()); }

    // Runs LoadKind, and for each row read builds a catalog whose header FillObjectHeader fills
    // from the current row before the schema takes ownership.
    TKindResult LoadCatalogs(const TKindLoad& Kind = CatalogKind())
    {
        return Loader.LoadKind(Kind, [this](DbQuery&) {
            auto Catalog = std::make_unique<TSQLCatalog>();
            Loader.FillObjectHeader(Catalog.get(), QStringLiteral("Catalog"), 0);
            Schema().Catalogs()->Add(std::move(Catalog));
        });
    }

    int AlertCount() const { return Loader.SchemaAlerts()->Count(); }
    const TAlertListItem* Alert(int Index) const { return Loader.SchemaAlerts()->Items(Index); }

    TSQLLoad Loader{&Connect};
};

TEST_F(SQLLoadTest, AKindSkippedByTheObjectFilterReadsNothing)
{
    // The kind is skipped before any statement is sent, so no fixture answer is needed and nothing
    // is added.
    Connect.SetObjFilter(QStringLiteral("{Catalog}"));
    EXPECT_EQ(LoadCatalogs(), TKindResult::Skipped);
    EXPECT_EQ(AlertCount(), 0);
    EXPECT_EQ(Schema().Catalogs()->Count(), 0);
}

TEST_F(SQLLoadTest, ACountOfNoneEndsWithoutTheSelect)
{
    // Only the Count is answered. Empty still counts as a success for KindSucceeded, and the query
    // is left closed.
    UseFixtureText(CountFixture(0));
    EXPECT_EQ(LoadCatalogs(), TKindResult::Empty);
    EXPECT_TRUE(KindSucceeded(TKindResult::Empty));
    EXPECT_EQ(AlertCount(), 0);
    EXPECT_FALSE(Loader.Q().Active());
}

TEST_F(SQLLoadTest, ANullNameGivesOneAlertAndAnObjectWithoutName)
{
    // A count of 2, then the Select ordered by id; the second row has a NULL name.
    UseFixtureText(CountFixture(2) + SelectHead + QStringLiteral("sql: Order By cat.fulltext_catalog_id\n")
                   + CatalogColumns
                   + QStringLiteral("row: \"5\" \"main\" \"dbo\"\n"
                                    "row: \"6\" NULL \"dbo\"\n"
                                    "end\n"));
    // The NULL name does not fail the kind. The object is kept with an empty name, and one esBad
    // "Value Assign" alert is added.
    EXPECT_EQ(LoadCatalogs(), TKindResult::Done);
    ASSERT_EQ(Schema().Catalogs()->Count(), 2);
    const auto* Unnamed = Schema().Catalogs()->ItemAs<TCatalog>(1);
    EXPECT_EQ(Unnamed->ID(), 6);
    EXPECT_EQ(Unnamed->Name(), QString());
    EXPECT_EQ(Unnamed->Owner(), QStringLiteral("dbo"));
    ASSERT_EQ(AlertCount(), 1);
    EXPECT_EQ(Alert(0)->Msg, QStringLiteral("Within:Value Assign - Name is Null for a Catalog"));
    EXPECT_EQ(Alert(0)->AlertType, esBad);
    EXPECT_FALSE(Loader.Q().Active());
}

TEST_F(SQLLoadTest, AFailingSelectGivesOneAlertUnderTheCaptionAndClosesTheQuery)
{
    // The Select is answered with a replay error (SQLSTATE 42S02, native code 208), while the
    // Count before it succeeds.
    UseFixtureText(CountFixture(3) + SelectHead
                   + QStringLiteral("sql: Order By cat.fulltext_catalog_id\n"
                                    "error: 42S02 208 \"Invalid object name 'sys.fulltext_catalogs'.\"\n"
                                    "end\n"));
    // The failure becomes Failed, and one alert is filed under the Caption "Catalogs" with the
    // server message after "Within:Catalogs - ".
    EXPECT_EQ(LoadCatalogs(), TKindResult::Failed);
    EXPECT_FALSE(KindSucceeded(TKindResult::Failed));
    ASSERT_EQ(AlertCount(), 1);
    EXPECT_EQ(Alert(0)->ObjectName, QStringLiteral("Catalogs"));
    EXPECT_EQ(Alert(0)->AlertType, esBad);
    EXPECT_TRUE(Alert(0)->Msg.startsWith(QStringLiteral("Within:Catalogs - ")));
    EXPECT_TRUE(Alert(0)->Msg.contains(QStringLiteral("Invalid object name")));
    EXPECT_FALSE(Loader.Q().Active());
}

TEST_F(SQLLoadTest, TheObjectFilterJoinsTheSelectAsItsPrefixSays)
{
    // The "<catalog>" tag matches this kind's ListName, so the pattern becomes a NOT LIKE on
    // NameColumn wrapped in ISNULL. It is joined with FilterPrefix, which is why the expected line
    // starts with " AND ".
    Connect.SetObjFilter(QStringLiteral("\"<catalog>tmp%\""));
    UseFixtureText(CountFixture(1) + SelectHead
                   + QStringLiteral("sql:  AND (ISNULL(cat.name,'') NOT LIKE 'tmp%' )\n"
                                    "sql: Order By cat.fulltext_catalog_id\n")
                   + CatalogColumns + QStringLiteral("row: \"5\" \"main\" \"dbo\"\nend\n"));
    TKindLoad Kind = CatalogKind();
    Kind.FilterPrefix = QStringLiteral(" AND ");
    EXPECT_EQ(LoadCatalogs(Kind), TKindResult::Done);
    EXPECT_EQ(AlertCount(), 0);
    EXPECT_EQ(Schema().Catalogs()->Count(), 1);
}

TEST_F(SQLLoadTest, ProgressFollowsTheCadenceAndAStopEndsTheWalkWithTheRowsRead)
{
    UseFixtureText(CountFixture(5) + SelectHead + QStringLiteral("sql: Order By cat.fulltext_catalog_id\n")
                   + CatalogColumns
                   + QStringLiteral("row: \"1\" \"a\" \"dbo\"\nrow: \"2\" \"b\" \"dbo\"\nrow: \"3\" \"c\" \"dbo\"\n"
                                    "row: \"4\" \"d\" \"dbo\"\nrow: \"5\" \"e\" \"dbo\"\nend\n"));
    std::vector<std::pair<int, int>> Reports;
    // Each report moves the test clock forward by 400. The expected reports, at rows 2 and 4 of 5,
    // show the cadence this clock gives. The stop set in the report for row 4 ends the walk.
    Loader.SetOnProcess([&](const QString& Msg, int CurRec, int TotalRec, TRunStatus) {
        EXPECT_EQ(Msg, QStringLiteral("Loading Catalogs"));
        Reports.emplace_back(CurRec, TotalRec);
        Clock.Advance(400);
        if (CurRec == 4)
            Loader.SetStopLoad(true);
    });
    EXPECT_EQ(LoadCatalogs(), TKindResult::Stopped);
    EXPECT_EQ(Reports, (std::vector<std::pair<int, int>>{{2, 5}, {4, 5}}));
    // Three catalogs remain, so the stop set during the report for row 4 ends the walk before a
    // fourth object is added; the result is Stopped rather than Done.
    EXPECT_EQ(Schema().Catalogs()->Count(), 3);
    EXPECT_FALSE(Loader.Q().Active());
}

TEST_F(SQLLoadTest, TheCodeFlagsOfTheHeaderComeFromColumnsThreeAndFour)
{
    UseFixtureText(QStringLiteral("statement\n"
                                  "sql: Select id, name, owner, quoted, ansi, system\n"
                                  "column: \"id\" int 10 0\ncolumn: \"name\" QString 128 0\n"
                                  "column: \"owner\" QString 128 0\ncolumn: \"quoted\" int 1 0\n"
                                  "column: \"ansi\" int 1 0\ncolumn: \"system\" int 1 0\n"
                                  "row: \"7\" \"v\" NULL \"1\" \"0\" \"1\"\n"
                                  "end\n"));
    // The query is opened by hand with the same text as the fixture, so FillObjectHeader reads
    // from an open query already on its one row.
    Loader.Q().SQL().Add(QStringLiteral("Select id, name, owner, quoted, ansi, system"));
    Loader.Q().Open();
    // Encrypted and a definition are set beforehand to show that filling the header clears both.
    TSQLView View;
    View.Encrypted = true;
    View.SetDefinition(QStringLiteral("old text"));
    // Quoted is read from column 3 and AnsiNulls from column 4, counting from zero. The NULL owner
    // adds an alert naming the kind and object ("View v") but does not fail the call.
    ASSERT_TRUE(Loader.FillObjectHeader(&View, QStringLiteral("View"), 5));
    EXPECT_EQ(View.ID(), 7);
    EXPECT_TRUE(View.Quoted);
    EXPECT_FALSE(View.AnsiNulls);
    EXPECT_FALSE(View.Encrypted);
    EXPECT_TRUE(View.SystemObject());
    EXPECT_EQ(View.Definition(), QString());
    ASSERT_EQ(AlertCount(), 1);
    EXPECT_EQ(Alert(0)->Msg, QStringLiteral("Within:Value Assign - Owner is Null for View v"));
    Loader.Q().Close();
}

TEST_F(SQLLoadTest, TheFieldNullCheckSubstitutesWithoutAlert)
{
    UseFixtureText(QStringLiteral("statement\n"
                                  "sql: Select name, size\n"
                                  "column: \"name\" QString 128 0\ncolumn: \"size\" int 10 0\n"
                                  "row: NULL \"12\"\n"
                                  "end\n"));
    DbQuery& Query = Loader.Q();
    Query.SQL().Add(QStringLiteral("Select name, size"));
    Query.Open();
    // A NULL field yields the substitute and a non-NULL one yields its value. Unlike
    // FillObjectHeader, no alert is added here, even with esBad and a message.
    EXPECT_EQ(Loader.NullCheck(Query.Field(0), QStringLiteral("none"), esBad, QStringLiteral("Name is Null")).toString(),
              QStringLiteral("none"));
    EXPECT_EQ(Loader.NullCheck(Query.Field(1), 0, esBad, QString()).toInt(), 12);
    EXPECT_EQ(AlertCount(), 0);
    Query.Close();
}

TEST(SQLLoadTypes, ExternalGetTypeNameKnowsTheSystemTypesOnly)
{
    // Only known system type ids map to names; -1 and 999 give an empty string.
    EXPECT_EQ(TSQLLoad::ExternalGetTypeName(56), QStringLiteral("int"));
    EXPECT_EQ(TSQLLoad::ExternalGetTypeName(231), QStringLiteral("nvarchar"));
    EXPECT_EQ(TSQLLoad::ExternalGetTypeName(256), QStringLiteral("sysname"));
    EXPECT_EQ(TSQLLoad::ExternalGetTypeName(-1), QString());
    EXPECT_EQ(TSQLLoad::ExternalGetTypeName(999), QString());
}

TEST_F(SQLLoadTest, QAppliesTheSlowConnectionOption)
{
    // With otSSComp the load options are a TSQLSvrLoadOptions, the type that carries
    // SlowConnection.
    TOptions Options;
    Options.SetOptionsType(otSSComp);
    auto* LoadOptions = dynamic_cast<TSQLSvrLoadOptions*>(Options.LoadOptions());
    ASSERT_NE(LoadOptions, nullptr);
    LoadOptions->SlowConnection = true;
    Loader.SetLoadOptions(&Options);
    // With SlowConnection set, the loader's query fetches one row at a time and Info is marked
    // slow; a query from NewQuery gets the same fetch size.
    EXPECT_EQ(Loader.Q().FetchRows(), 1);
    EXPECT_TRUE(Info.FIsSlowConnect);
    EXPECT_EQ(Loader.NewQuery()->FetchRows(), 1);
}

// A connection whose connect and close fail as the test says.
class TFailingConnect : public TSQLPhysicalConnect {
public:
    using TSQLPhysicalConnect::TSQLPhysicalConnect;

    // Fails with a login message instead of connecting, so the test sees how the loader copies
    // that message into ErrorMsg and an alert.
    bool OpenConnection(TBaseConnection*) override
    {
        SetErrorMsg(QStringLiteral("Login failed for user 'sa'."));
        return false;
    }
    bool CloseConnection() override { throw EDbError(QStringLiteral("Communication link failure")); }
};

TEST_F(SQLLoadTest, ConnectionFailuresBecomeAlerts)
{
    TFailingConnect Failing(&Factory, &Clock);
    TSQLLoad Failed(&Failing);
    // A null connection fails without adding any alert; the three alerts checked at the end come
    // from the calls that follow.
    EXPECT_FALSE(Failed.OpenConnection(nullptr));
    EXPECT_EQ(Failed.SchemaAlerts()->Count(), 0);

    TSQLConnection Login;
    // For a SQL connection, the physical connect's message becomes ErrorMsg and an esFatal alert
    // with an empty context ("Within: - ").
    EXPECT_FALSE(Failed.OpenConnection(&Login));
    EXPECT_EQ(Failed.ErrorMsg(), QStringLiteral("Login failed for user 'sa'."));

    // A connection of another server type is refused with its own message and a second esFatal
    // alert.
    TOracleConnection Other;
    EXPECT_FALSE(Failed.OpenConnection(&Other));
    EXPECT_TRUE(Failed.ErrorMsg().startsWith(QStringLiteral("The connection is not a type that is expected.")));

    // The EDbError thrown by CloseConnection is caught. The call answers false, ErrorMsg joins a
    // fixed prefix and the error text with "|Error : ", and the alert is esInternal.
    EXPECT_FALSE(Failed.CloseConnection());
    EXPECT_EQ(Failed.ErrorMsg(), QStringLiteral("Failure during Load Close|Error : Communication link failure"));

    ASSERT_EQ(Failed.SchemaAlerts()->Count(), 3);
    EXPECT_EQ(Failed.SchemaAlerts()->Items(0)->AlertType, esFatal);
    EXPECT_EQ(Failed.SchemaAlerts()->Items(0)->Msg, QStringLiteral("Within: - Login failed for user 'sa'."));
    EXPECT_EQ(Failed.SchemaAlerts()->Items(1)->AlertType, esFatal);
    EXPECT_EQ(Failed.SchemaAlerts()->Items(2)->AlertType, esInternal);
}

// Gives the list ownership of a new T with this name and owner, and returns the raw pointer,
// usable while the list holds the object.
template <class T>
T* AddNamed(TBaseList* List, const char* Name, const char* Owner)
{
    auto Object = std::make_unique<T>();
    Object->SetName(QString::fromLatin1(Name));
    Object->SetOwner(QString::fromLatin1(Owner));
    T* Raw = Object.get();
    List->Add(std::move(Object));
    return Raw;
}

// Lists "owner.name" for each item so an ordering compares as one string list; an empty owner
// gives ".name".
QStringList NamesOf(const TBaseList* List)
{
    QStringList Result;
    for (int I = 0; I < List->Count(); ++I) {
        const auto* Object = List->ItemAs<TBaseObject>(I);
        Result << Object->Owner() + u'.' + Object->Name();
    }
    return Result;
}

// Tables are expected in name-then-owner order (customers, app.orders, sales.orders). Rules are
// ordered by name alone, even though their owners zz and dbo would reverse them. Users and
// catalogs are ordered by name.
TEST_F(SQLLoadTest, SortSchemaOrdersByNameThenOwnerOrByNameAlone)
{
    AddNamed<TSQL2000Table>(Schema().Tables(), "orders", "sales");
    AddNamed<TSQL2000Table>(Schema().Tables(), "orders", "app");
    AddNamed<TSQL2000Table>(Schema().Tables(), "customers", "sales");
    AddNamed<TSQLRule>(Schema().Rules(), "r_b", "dbo");
    AddNamed<TSQLRule>(Schema().Rules(), "r_a", "zz");
    AddNamed<TSQLUser>(Schema().Users(), "zoe", "");
    AddNamed<TSQLUser>(Schema().Users(), "adam", "");
    AddNamed<TSQLCatalog>(Schema().Catalogs(), "ft_b", "");
    AddNamed<TSQLCatalog>(Schema().Catalogs(), "ft_a", "");
    TOptions Options;
    Options.SetOptionsType(otSSComp);
    // scColumnName must come through to the schema as SortColsByName.
    Options.GetTableOptions()->SortColumnsBy = scColumnName;
    Loader.SetLoadOptions(&Options);

    EXPECT_TRUE(Loader.SortSchema());
    EXPECT_EQ(NamesOf(Schema().Tables()),
              (QStringList{QStringLiteral("sales.customers"), QStringLiteral("app.orders"), QStringLiteral("sales.orders")}));
    EXPECT_EQ(NamesOf(Schema().Rules()), (QStringList{QStringLiteral("zz.r_a"), QStringLiteral("dbo.r_b")}));
    EXPECT_EQ(NamesOf(Schema().Users()), (QStringList{QStringLiteral(".adam"), QStringLiteral(".zoe")}));
    EXPECT_EQ(NamesOf(Schema().Catalogs()), (QStringList{QStringLiteral(".ft_a"), QStringLiteral(".ft_b")}));
    EXPECT_TRUE(Schema().SortColsByName);
}

// Pairs a server level with the registry class name the converted schema must have.
struct ConvertCase {
    TSQLServerVersion Level;
    const char* ClassName;
};

class ConvertSchemaClassTest : public SQLLoadTest, public ::testing::WithParamInterface<ConvertCase> {};

TEST_P(ConvertSchemaClassTest, MovesTheLoadedSchemaToTheClassOfTheLevel)
{
    // A 2016 schema with a database name, compat flag, one table and one alert, each of which must
    // survive conversion to any of the listed levels, older ones included.
    auto Loaded = std::make_unique<TSQL2016Schema>();
    Loaded->DatabaseName = QStringLiteral("shop");
    Loaded->InCompatMode = true;
    AddNamed<TSQL2016Table>(Loaded->Tables(), "orders", "dbo");
    Loaded->SchemaAlerts()->AddAlert(esWarning, QStringLiteral("Schema"), QStringLiteral("level differs"));
    Loader.SetSchema(std::move(Loaded));

    Loader.ConvertSchemaClass(GetParam().Level);

    const TSchema* Converted = Loader.Schema();
    // typeid of the dereferenced schema gives its dynamic type, which the class registry turns
    // into a class name.
    EXPECT_EQ(TClassRegistry::ClassOf(typeid(*Converted)).Name(), QString::fromLatin1(GetParam().ClassName));
    EXPECT_EQ(Converted->DatabaseName, QStringLiteral("shop"));
    EXPECT_TRUE(Converted->InCompatMode);
    const auto* Base = dynamic_cast<const TBaseSchema*>(Converted);
    ASSERT_EQ(Base->Tables()->Count(), 1);
    EXPECT_EQ(Base->Tables()->ItemAs<TBaseObject>(0)->Name(), QStringLiteral("orders"));
    // The count only has to be at least one, so alerts added during conversion do not fail the
    // test as long as the carried alert is there.
    ASSERT_GE(Converted->SchemaAlerts()->Count(), 1);
    EXPECT_TRUE(Converted->SchemaAlerts()->AlertMsgExists(QStringLiteral("level differs")));
}

INSTANTIATE_TEST_SUITE_P(Levels, ConvertSchemaClassTest,
                         ::testing::Values(ConvertCase{sv9, "TSQL2005Schema"}, ConvertCase{svAZ, "TSQLAzureSchema"},
                                           ConvertCase{sv10, "TSQL2008Schema"},
                                           ConvertCase{svAZ12, "TSQLAzure12Schema"},
                                           ConvertCase{sv11, "TSQL2012Schema"}, ConvertCase{sv14, "TSQL2014Schema"},
                                           ConvertCase{sv16, "TSQL2016Schema"}, ConvertCase{sv17, "TSQL2017Schema"},
                                           ConvertCase{sv19, "TSQL2019Schema"}));

TEST_F(SQLLoadTest, ConvertSchemaClassKeepsTheSchemaOfA2000LevelOrAnUnknownOne)
{
    const TSchema* Loaded = Loader.Schema();
    // For svNA, sv7 and sv8 the loader must keep the very same schema object, checked by pointer.
    for (TSQLServerVersion Level : {svNA, sv7, sv8}) {
        Loader.ConvertSchemaClass(Level);
        EXPECT_EQ(Loader.Schema(), Loaded);
    }
}

// Records what the loader asks of the script manager.
struct ManagerRecord {
    TOptions* Options = nullptr;
    const TMapList* MapList = nullptr;
    bool Filled = false;
    bool UseMappedDef = false;
    // These defaults are the opposite of what FillSchemaDefs is expected to set, so a passing test
    // shows each field was written by FillDefinitions.
    bool ShowExtended = true;
    bool ShowProperties = true;
    bool IncludeAddionalObjects = true;
    TGenScriptMode GenScriptMode = gsmScripter;
    THintMode ScriptHintMode = hmAsPrint;
};

class TRecordingManager : public TLoadScriptManager {
public:
    explicit TRecordingManager(ManagerRecord& Record)
        : FRecord(Record)
    {
        // Starts in scripter mode with print hints; the test expects gsmCompare and hmNone, which
        // FillSchemaDefs must set before FillDefinitions runs.
        GenScriptMode = gsmScripter;
        ScriptHintMode = hmAsPrint;
    }
    void SetOptions(TOptions* Options) override { FRecord.Options = Options; }
    void SetMapList(const TMapList* Value) override { FRecord.MapList = Value; }
    // Copies the manager's settings at call time, so the record shows exactly what the loader had
    // set when it asked for definitions.
    void FillDefinitions(TSchema*, bool UseMappedDef) override
    {
        FRecord.Filled = true;
        FRecord.UseMappedDef = UseMappedDef;
        FRecord.ShowExtended = ShowExtended;
        FRecord.ShowProperties = ShowProperties;
        FRecord.IncludeAddionalObjects = IncludeAddionalObjects;
        FRecord.GenScriptMode = GenScriptMode;
        FRecord.ScriptHintMode = ScriptHintMode;
    }

private:
    ManagerRecord& FRecord;
};

class FillSchemaDefsTest : public SQLLoadTest {
protected:
    // Scoped makes CreateSQLScriptManager build a TRecordingManager that writes into Record.
    // Record is declared before Scoped, so it already exists when the factory refers to it.
    FillSchemaDefsTest()
        : Scoped([this](TSchema&) { return std::make_unique<TRecordingManager>(Record); })
    {
        Options.SetOptionsType(otSSComp);
    }

    ManagerRecord Record;
    ScopedSQLScriptManagerFactory Scoped;
    TOptions Options;
    TMapList Map;
};

TEST_F(FillSchemaDefsTest, HandsTheManagerOptionsMapAndCompareSettings)
{
    Options.GetScriptOptions()->AddComments = true;
    Options.GetScriptOptions()->AddGO = true;
    Options.GetCompareOptions()->No_Owner_Change = true;

    // Passes the options and map, asks for mapped definitions, and switches the manager to compare
    // mode without hints or extras. It also clears AddComments and AddGO on the caller's options.
    EXPECT_TRUE(Loader.FillSchemaDefs(Loader.Schema(), &Options, &Map));
    EXPECT_EQ(Record.Options, &Options);
    EXPECT_EQ(Record.MapList, &Map);
    EXPECT_TRUE(Record.Filled);
    EXPECT_TRUE(Record.UseMappedDef);
    EXPECT_FALSE(Record.ShowExtended);
    EXPECT_FALSE(Record.ShowProperties);
    EXPECT_FALSE(Record.IncludeAddionalObjects);
    EXPECT_EQ(Record.GenScriptMode, gsmCompare);
    EXPECT_EQ(Record.ScriptHintMode, hmNone);
    EXPECT_FALSE(Options.GetScriptOptions()->AddComments);
    EXPECT_FALSE(Options.GetScriptOptions()->AddGO);
}

TEST_F(FillSchemaDefsTest, RefusesWithoutOptionsAndForASchemaOfAnotherServer)
{
    try {
        // Missing options throw ESqlqrxError before any manager fills definitions.
        Loader.FillSchemaDefs(Loader.Schema(), nullptr, &Map);
        FAIL() << "no options went through";
    } catch (const ESqlqrxError& Error) {
        EXPECT_EQ(Error.Message(), QStringLiteral("No options set for loader"));
    }
    EXPECT_FALSE(Record.Filled);

    TOracleSchema Oracle;
    try {
        // A schema that is not SQL Server is refused the same way, with an internal-error message
        // and no fill.
        Loader.FillSchemaDefs(&Oracle, &Options, &Map);
        FAIL() << "an Oracle schema went through";
    } catch (const ESqlqrxError& Error) {
        EXPECT_EQ(Error.Message(), QStringLiteral("Internal error - cannot create a schema script from a schema "
                                                  "object that is not SQL Server"));
    }
    EXPECT_FALSE(Record.Filled);
}

TEST(SQLScriptManagerDefault, LeavesTheDefinitionsAsLoaded)
{
    TSQL2008Schema Schema;
    auto View = std::make_unique<TSQLView>();
    View->SetDefinition(QStringLiteral("CREATE VIEW v AS SELECT 1"));
    Schema.Views()->Add(std::move(View));
    // Without a scoped factory this is the default manager, which must leave the view text as
    // loaded.
    const auto Manager = CreateSQLScriptManager(Schema);
    Manager->FillDefinitions(&Schema, false);
    EXPECT_EQ(Schema.Views()->ItemAs<TSQLView>(0)->Definition(), QStringLiteral("CREATE VIEW v AS SELECT 1"));
}

class LoadUDTsTest : public SQLLoadTest {
protected:
    LoadUDTsTest()
    {
        // Default 1001 and rule 2001 are already in the schema, so a loaded type bound to those
        // ids takes their names and owners.
        auto Default = std::make_unique<TSQLDefault>();
        Default->SetID(1001);
        Default->SetName(QStringLiteral("df_phone"));
        Default->SetOwner(QStringLiteral("dbo"));
        Schema().Defaults()->Add(std::move(Default));
        auto Rule = std::make_unique<TSQLRule>();
        Rule->SetID(2001);
        Rule->SetName(QStringLiteral("rl_phone"));
        Rule->SetOwner(QStringLiteral("app"));
        Schema().Rules()->Add(std::move(Rule));
        auto* Table = AddNamed<TSQL2000Table>(Schema().Tables(), "customers", "dbo");
        auto Column = std::make_unique<TSQL2000Column>();
        Column->SetColName(QStringLiteral("phone"));
        // The column's UDTType 257 is the id the load should link back to a loaded type.
        Column->UDTType = 257;
        Typed = Column.get();
        Table->Columns()->Add(std::move(Column));
    }

    TSQL2000UDT* Type(int Index) { return Schema().UDTs()->ItemAs<TSQL2000UDT>(Index); }

    TColumn* Typed = nullptr;
};

TEST_F(LoadUDTsTest, BindsDefaultsAndRulesLoadedAndLinksTheColumns)
{
    // The fixture has two types: 257, bound to the default and rule above, and one bound to a
    // default missing from the schema.
    UseFixtureFile("user_types_2000.fixture");
    EXPECT_TRUE(Loader.LoadUDTs());
    EXPECT_EQ(AlertCount(), 0);
    ASSERT_EQ(Schema().UDTs()->Count(), 2);

    const TSQL2000UDT* Phone = Type(0);
    EXPECT_EQ(Phone->ID(), 257);
    EXPECT_EQ(Phone->Name(), QStringLiteral("phone"));
    EXPECT_EQ(Phone->Owner(), QStringLiteral("dbo"));
    EXPECT_EQ(Phone->BaseType, QStringLiteral("varchar"));
    EXPECT_EQ(Phone->Precision, 0);
    EXPECT_EQ(Phone->Scale, 0);
    EXPECT_EQ(Phone->RawSize(), 20);
    EXPECT_TRUE(Phone->Nullable);
    EXPECT_EQ(Phone->DefaultName, QStringLiteral("df_phone"));
    EXPECT_EQ(Phone->DefaultOwner, QStringLiteral("dbo"));
    EXPECT_EQ(Phone->DefaultID, 1001);
    EXPECT_EQ(Phone->RuleName, QStringLiteral("rl_phone"));
    EXPECT_EQ(Phone->RuleOwner, QStringLiteral("app"));
    EXPECT_EQ(Phone->RuleID, 2001);
    EXPECT_TRUE(Phone->HasExtDef());
    EXPECT_EQ(Phone->ParentSchema, &Schema());

    // Bound to a default the filter left out: nothing to name.
    const TSQL2000UDT* Amount = Type(1);
    EXPECT_EQ(Amount->BaseType, QStringLiteral("decimal"));
    EXPECT_EQ(Amount->Precision, 18);
    EXPECT_EQ(Amount->Scale, 2);
    EXPECT_FALSE(Amount->Nullable);
    EXPECT_EQ(Amount->DefaultName, QString());
    EXPECT_EQ(Amount->DefaultID, 0);
    EXPECT_EQ(Amount->RuleName, QString());

    // The column's UDTType matched the first type's id, so its UDT now points at that type.
    EXPECT_EQ(Typed->UDT, Phone);
}

TEST_F(LoadUDTsTest, ADatabaseWithoutTypesRunsOnlyTheCount)
{
    // The count row is NULL, so only the Count statement is answered and the Select is never sent.
    UseFixtureText(QStringLiteral("statement\n"
                                  "sql: select Count(*) From dbo.systypes WITH (NOLOCK) Where systypes.xtype <> "
                                  "systypes.xusertype and systypes.xusertype = systypes.usertype \n"
                                  "column: \"\" int 10 0\nrow: NULL\nend\n"));
    EXPECT_TRUE(Loader.LoadUDTs());
    EXPECT_EQ(Schema().UDTs()->Count(), 0);
    EXPECT_EQ(Typed->UDT, nullptr);
    // A NULL count reads as none, with its alert.
    ASSERT_EQ(AlertCount(), 1);
    EXPECT_EQ(Alert(0)->Msg, QStringLiteral("Within:Value Assign - Count is Null in UDTs"));
}

TEST_F(LoadUDTsTest, AStopStillLinksTheTypesRead)
{
    // Eleven types; the walk reports on its tenth row, where the stop comes.
    QString Text = QStringLiteral(
        "statement\n"
        "sql: select Count(*) From dbo.systypes WITH (NOLOCK) Where systypes.xtype <> systypes.xusertype and "
        "systypes.xusertype = systypes.usertype \n"
        "column: \"\" int 10 0\nrow: \"11\"\nend\n"
        "statement\n"
        "sql:\n"
        "sql: Select systypes.xusertype as id, systypes.name as systypes, User_Name(systypes.uid) as owner,\n"
        "sql: systypes.xtype as basetype, systypes.length, systypes.prec, systypes.scale,\n"
        "sql: systypes.allownulls as isnullable, systypes.tdefault as defaultid, systypes.domain as ruleid\n"
        "sql: From dbo.systypes WITH (NOLOCK)\n"
        "sql: Where systypes.xtype <> systypes.xusertype And systypes.xusertype = systypes.usertype\n"
        "sql: Order By systypes.xusertype\n"
        "column: \"id\" int 10 0\ncolumn: \"systypes\" QString 128 0\ncolumn: \"owner\" QString 128 0\n"
        "column: \"basetype\" int 3 0\ncolumn: \"length\" int 5 0\ncolumn: \"prec\" int 5 0\n"
        "column: \"scale\" int 3 0\ncolumn: \"isnullable\" int 1 0\ncolumn: \"defaultid\" int 10 0\n"
        "column: \"ruleid\" int 10 0\n");
    // Ids 257 to 267 give eleven int-based types (base 56) owned by dbo. Id 257 is the type the
    // column must link to.
    for (int Id = 257; Id < 268; ++Id)
        Text += QStringLiteral("row: \"%1\" \"t%1\" \"dbo\" \"56\" \"4\" \"10\" \"0\" \"1\" \"0\" \"0\"\n").arg(Id);
    UseFixtureText(Text + QStringLiteral("end\n"));
    Loader.SetOnProcess([this](const QString&, int, int, TRunStatus) { Loader.SetStopLoad(true); });

    // A stop makes LoadUDTs answer false, where LoadTables answers true. The nine types read are
    // kept, and linking still runs.
    EXPECT_FALSE(Loader.LoadUDTs());
    EXPECT_EQ(Schema().UDTs()->Count(), 9);
    EXPECT_EQ(Typed->UDT, Type(0));
    EXPECT_EQ(AlertCount(), 0);
    EXPECT_FALSE(Loader.Q().Active());
}

TEST_F(LoadUDTsTest, AFailureIsOneAlertUnderUDTs)
{
    // With no fixture answer the count fails, leaving false and a single alert filed under "UDTs".
    EXPECT_FALSE(Loader.LoadUDTs());
    ASSERT_EQ(AlertCount(), 1);
    EXPECT_EQ(Alert(0)->ObjectName, QStringLiteral("UDTs"));
}

} // namespace

}  // namespace sql_load_test

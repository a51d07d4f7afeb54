/*
 * Checks the schema, sequence, plan guide, event notification and permission steps of TSQL2005Load
 * against the statements in object_queries.golden. Each test picks a server version and settings,
 * gives row text for the golden statements the step should ask, runs one step, and then checks the
 * model objects it built and the alert texts it raised. The parameterised suite only checks that
 * each step succeeds without an alert once its statements are answered. The other tests replay
 * realistic rows and check values, null handling, clamping and the "Within:" alert raised when a
 * statement fails.
 */
#include "load/sqlserver/sql2005_load.h"

#include "core/qstring_printer.h"
#include "load/sqlserver/sql2005_load_support.h"
#include "model/sqlserver/sql_broker.h"
#include "model/sqlserver/sql_sequence.h"
#include "model/sqlserver/sql_storage.h"
#include "sqltext/data_map_list.h"

#include <gtest/gtest.h>

#include <limits>

namespace sql2005_load_objects_test {

namespace {

// Golden file that holds every statement these tests answer or fail by name.
const char* const Objects = "object_queries.golden";

// Object filter applied when a case carries lsFiltered. It covers the schema and sequence kinds,
// and both patterns contain a single quote.
const QString ObjectFilter = QStringLiteral("\"<schema>O'Brien%\",\"<sequence>O'Brien%\"");

// Row text for a one-column count result. For example, CountOf(3) gives an int column "count" and
// one row "3".
QString CountOf(int Count)
{
    // The count goes into the only row, so the loader reads it as the number of objects the main
    // statement will return.
    return QStringLiteral("column: \"count\" int 10 0\nrow: \"%1\"\n").arg(Count);
}

// ---- The statements

struct ObjectStatementCase {
    // Shown in the test name printout together with the version.
    const char* Title;
    // Member pointer to the step under test; it is called on the fixture's Loader.
    LoaderStep Step;
    // Server version tag passed to UseVersion; it decides which golden statements the step asks.
    const char* Version;
    // Load settings. The lsFiltered bit is not passed on as a setting; it only switches on the
    // object filter.
    unsigned Settings;
    // Database name set on the schema before the step runs. The event notification cases use it in
    // the broker statement.
    const char* Database;
    // Names of the golden statements to answer. A name ending in "count" gets a count of one, and
    // every other name gets no rows.
    std::vector<const char*> Goldens;
};

// Lets gtest report a failing case by its title and version instead of a byte dump.
void PrintTo(const ObjectStatementCase& Case, std::ostream* Out)
{
    *Out << Case.Title << " on " << Case.Version;
}

class ObjectStatementTest : public ModernLoadTest, public ::testing::WithParamInterface<ObjectStatementCase> {};

TEST_P(ObjectStatementTest, AsksTheGoldenStatementsInOrder)
{
    // Parameter of the current instantiation.
    const ObjectStatementCase& Case = GetParam();
    UseVersion(QString::fromLatin1(Case.Version));
    // lsFiltered is masked out because filtering here goes through the connection's object filter,
    // not through the settings.
    UseSettings(Case.Settings & ~lsFiltered);
    if (Case.Settings & lsFiltered)
        Connect.SetObjFilter(ObjectFilter);
    // The "O'Brien's" case expects the step to ask "broker quoted" instead of "broker", so the
    // quote in the name must change the statement.
    Schema->DatabaseName = QString::fromUtf8(Case.Database);
    for (const char* Golden : Case.Goldens) {
        const QString Name = QString::fromLatin1(Golden);
        // Count statements answer 1 so the step goes on to its main statement; a count of 0 would
        // end it early, as NoGuideAsksNoMore shows.
        Answer(Objects, Name, Name.endsWith(QLatin1String("count")) ? CountOf(1) : NoRows());
    }
    // Calls the chosen step through the member pointer. True means every asked statement matched
    // an answered golden statement and loading went through.
    EXPECT_TRUE((Loader.*Case.Step)());
    // The step must succeed without raising any alert.
    EXPECT_EQ(AlertTexts(), QStringList());
}

// One case per step and statement variant. Where a step first asks a count, the count statement
// comes first in the case's golden list.
INSTANTIATE_TEST_SUITE_P(
    Objects, ObjectStatementTest,
    ::testing::Values(
        ObjectStatementCase{"schemas", &TSQL2005Load::LoadSchemas, "sv9", lsDefaultSettings, "", {"schemas"}},
        ObjectStatementCase{"schemas with system objects", &TSQL2005Load::LoadSchemas, "sv19", lsSystemObjects, "",
                            {"schemas with system objects"}},
        ObjectStatementCase{"schemas replication ignored", &TSQL2005Load::LoadSchemas, "svAZ12",
                            lsReplicationIgnored, "", {"schemas replication ignored"}},
        ObjectStatementCase{"schemas filtered replication ignored", &TSQL2005Load::LoadSchemas, "sv16",
                            lsReplicationIgnored | lsFiltered, "", {"schemas filtered replication ignored"}},
        ObjectStatementCase{"sequences", &TSQL2005Load::LoadSequences, "sv11", lsDefaultSettings, "", {"sequences"}},
        ObjectStatementCase{"sequences filtered", &TSQL2005Load::LoadSequences, "svAZ12", lsFiltered, "",
                            {"sequences filtered"}},
        ObjectStatementCase{"plan guides", &TSQL2005Load::LoadPlanGuides, "sv10", lsDefaultSettings, "",
                            {"plan guide count", "plan guides"}},
        ObjectStatementCase{"event notifications", &TSQL2005Load::LoadEventNotifications, "sv9", lsDefaultSettings, "Sales",
                            {"broker", "event notifications"}},
        ObjectStatementCase{"event notifications, a quote in the database name",
                            &TSQL2005Load::LoadEventNotifications, "sv17", lsDefaultSettings, "O'Brien's",
                            {"broker quoted", "event notifications"}},
        ObjectStatementCase{"permissions", &TSQL2005Load::LoadPermissions, "sv9", lsDefaultSettings, "",
                            {"permission count", "permissions"}},
        ObjectStatementCase{"permissions with SQL Server options", &TSQL2005Load::LoadPermissions, "svAZ",
                            lsSQLServerOptions, "", {"permission count", "permissions"}}));

// ---- Database schemas

const QString SchemaRows = QStringLiteral("column: \"schema_id\" int 10 0\n"
                                          "column: \"name\" QString 128 0\n"
                                          "column: \"owner\" QString 128 0\n"
                                          "row: \"1\" \"dbo\" \"dbo\"\n"
                                          "row: \"2\" \"guest\" \"guest\"\n"
                                          "row: \"4\" \"sys\" \"sys\"\n"
                                          "row: \"5\" \"Sales\" \"dbo\"\n"
                                          "row: \"16383\" \"Last\" \"dbo\"\n"
                                          "row: \"16384\" \"db_owner\" \"db_owner\"\n");

// Expected system flags for SchemaRows under one combination of SQL Server options and IgnoreDBO.
struct SchemaSystemCase {
    // Printed as the case name.
    const char* Title;
    // When true, the test turns on lsSQLServerOptions and applies IgnoreDBO.
    bool SQLServerOptions;
    // Copied into the compare options only when SQLServerOptions is set; otherwise it is ignored.
    bool IgnoreDBO;
    std::vector<bool> IsSystem;  // in the order of SchemaRows
};

// Reports a case by its title alone.
void PrintTo(const SchemaSystemCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class DBSchemaLoadTest : public ModernLoadTest, public ::testing::WithParamInterface<SchemaSystemCase> {
protected:
    // The dynamic_cast on a reference throws std::bad_cast if the schema is not a TSQLSvrSchema,
    // so a wrong model type fails the test loudly.
    TBaseList& Schemas() const { return *dynamic_cast<TSQLSvrSchema&>(*Schema).Schemas(); }
};

// Traced on SchemaRows: guest, sys and db_owner (ID 16384) are always system, and Sales and Last
// (ID 16383) never are. dbo is a user schema only when SQL Server options are on and IgnoreDBO is
// false.
TEST_P(DBSchemaLoadTest, MarksTheServersSchemasAsSystem)
{
    // Version 10 makes LoadSchemas ask the plain "schemas" golden statement.
    UseVersion(QStringLiteral("sv10"));
    if (GetParam().SQLServerOptions) {
        UseSettings(lsSQLServerOptions);
        // IgnoreDBO is set after UseSettings so the settings call cannot overwrite it.
        dynamic_cast<TSQLSvrCompareOptions&>(*Options.GetCompareOptions()).IgnoreDBO = GetParam().IgnoreDBO;
    }
    Answer(Objects, QStringLiteral("schemas"), SchemaRows);
    ASSERT_TRUE(Loader.LoadSchemas());
    EXPECT_EQ(AlertTexts(), QStringList());
    // Every row of SchemaRows must become one schema, with none dropped or merged.
    ASSERT_EQ(Schemas().Count(), static_cast<int>(GetParam().IsSystem.size()));
    for (int Index = 0; Index < Schemas().Count(); ++Index) {
        const auto& Item = dynamic_cast<const TDBSchema&>(*Schemas().Items(Index));
        // The flags are compared by index, so the schema list must keep row order. The streamed
        // name identifies a failing row.
        EXPECT_EQ(Item.IsSystem, GetParam().IsSystem[static_cast<size_t>(Index)]) << Item.SchemaName.toStdString();
        // Each schema's Name is its SchemaName.
        EXPECT_EQ(Item.Name(), Item.SchemaName);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Schemas, DBSchemaLoadTest,
    ::testing::Values(SchemaSystemCase{"dbo a user schema", true, false, {false, true, true, false, false, true}},
                      SchemaSystemCase{"dbo ignored", true, true, {true, true, true, false, false, true}},
                      SchemaSystemCase{"no SQL Server options", false, false,
                                       {true, true, true, false, false, true}}));

// Fixture for the name lists and failure handling of LoadSchemas.
class DBSchemaListTest : public ModernLoadTest {};

TEST_F(DBSchemaListTest, SchemaNamesGoToTheNameListsInLoadOrder)
{
    UseVersion(QStringLiteral("sv10"));
    // The later check reads FuncMapList->SchemaList, so the list must exist before the load.
    ASSERT_NE(Schema->FuncMapList, nullptr);
    // Answers the schema-name statement that is matched by its text rather than by golden name. It
    // returns only dbo and Sales.
    UseFixtureText(StatementFor({QStringLiteral("select s.name from sys.schemas as s"),
                                 QStringLiteral("inner join [sys].database_principals as dp"),
                                 QStringLiteral("on dp.principal_id = s.principal_id"),
                                 QStringLiteral("where type in ('A', 'C', 'K','S','U') AND (NOT "
                                                "default_schema_name IS NULL)"),
                                 QStringLiteral("order by s.name")},
                                QStringLiteral("column: \"name\" QString 128 0\nrow: \"dbo\"\nrow: \"Sales\"\n")));
    // The schema rows themselves come from the golden "schemas" statement, as in DBSchemaLoadTest.
    Answer(Objects, QStringLiteral("schemas"), SchemaRows);
    ASSERT_TRUE(Loader.LoadSchemas());
    // SchemasList joins the names from the text statement with commas and no spaces, giving
    // "dbo,Sales".
    EXPECT_EQ(Schema->SchemasList, QStringLiteral("dbo,Sales"));
    // The loaded schema names in SchemaRows order, lower-cased: "Sales" becomes "sales" and "Last"
    // becomes "last".
    const QStringList Expected{QStringLiteral("dbo"),   QStringLiteral("guest"), QStringLiteral("sys"),
                               QStringLiteral("sales"), QStringLiteral("last"),  QStringLiteral("db_owner")};
    EXPECT_EQ(Loader.SchemaList(), Expected);
    // The function map list receives the same list as the loader.
    EXPECT_EQ(Schema->FuncMapList->SchemaList, Expected);
    // Index 3 is the fourth row of SchemaRows, the Sales schema.
    const auto& Sales = dynamic_cast<const TDBSchema&>(*dynamic_cast<TSQLSvrSchema&>(*Schema).Schemas()->Items(3));
    // ID comes from schema_id and Principal from the owner column.
    EXPECT_EQ(Sales.ID(), 5);
    EXPECT_EQ(Sales.Principal(), QStringLiteral("dbo"));
}

TEST_F(DBSchemaListTest, AFailingSchemaStatementEndsTheLoad)
{
    UseVersion(QStringLiteral("sv10"));
    // Makes the "schemas" golden statement fail with the given message.
    Fail(Objects, QStringLiteral("schemas"), QStringLiteral("permission denied"));
    // A failing schema statement makes the step answer false.
    EXPECT_FALSE(Loader.LoadSchemas());
    ASSERT_EQ(Loader.SchemaAlerts()->Count(), 1);
    // Exactly one alert is raised, and its text starts with the step's "Within:Schemas - " prefix.
    EXPECT_TRUE(Alert(0)->Msg.startsWith(QStringLiteral("Within:Schemas - ")));
}

// ---- Sequences

QString SequenceRow(const char* Values)
{
    // Result text for the sequence statement: twenty columns in a fixed order and one row. Values
    // must list the row's cells in that order, quoted or NULL.
    return QStringLiteral("column: \"object_id\" int 10 0\n"
                          "column: \"name\" QString 128 0\n"
                          "column: \"owner\" QString 128 0\n"
                          "column: \"modify_date\" QDateTime 23 3\n"
                          "column: \"principal_id\" int 10 0\n"
                          "column: \"schema_id\" int 10 0\n"
                          "column: \"start_value\" QString 40 0\n"
                          "column: \"increment\" QString 40 0\n"
                          "column: \"minimum_value\" QString 40 0\n"
                          "column: \"maximum_value\" QString 40 0\n"
                          "column: \"is_cycling\" bool 1 0\n"
                          "column: \"is_cached\" bool 1 0\n"
                          "column: \"cache_size\" int 10 0\n"
                          "column: \"precision\" int 3 0\n"
                          "column: \"scale\" int 3 0\n"
                          "column: \"current_value\" QString 40 0\n"
                          "column: \"is_exhausted\" bool 1 0\n"
                          "column: \"principal\" QString 128 0\n"
                          "column: \"type\" QString 128 0\n"
                          "column: \"type_schema\" QString 128 0\n"
                          "row: ") +
           QString::fromLatin1(Values) + QLatin1Char('\n');
}

// Fixture for LoadSequences; Sequence casts an entry of the schema's sequence list.
class SequenceLoadTest : public ModernLoadTest {
protected:
    const TSequence& Sequence(int Index) const
    {
        // Throws std::bad_cast if the entry is not a TSequence.
        return dynamic_cast<const TSequence&>(*Schema->Sequences()->Items(Index));
    }
};

// Traced on the row: ID 301, owner sales, start 10, increment -2, the int range, current value 12
// and cache size 50. Precision 10 and scale 0 give Size "10, 0". The type column becomes SysType
// and type_schema becomes UserType.
TEST_F(SequenceLoadTest, AnIntSequenceReadsItsValuesAndSize)
{
    UseVersion(QStringLiteral("sv16"));
    Answer(Objects, QStringLiteral("sequences"),
           SequenceRow("\"301\" \"Orders\" \"sales\" NULL \"1\" \"5\" \"10\" \"-2\" \"-2147483648\" \"2147483647\" "
                       "\"True\" \"True\" \"50\" \"10\" \"0\" \"12\" \"False\" \"dbo\" \"int\" \"sys\""));
    ASSERT_TRUE(Loader.LoadSequences());
    EXPECT_EQ(AlertTexts(), QStringList());
    ASSERT_EQ(Schema->Sequences()->Count(), 1);
    const TSequence& Orders = Sequence(0);
    EXPECT_EQ(Orders.ID(), 301);
    EXPECT_EQ(Orders.Owner(), QStringLiteral("sales"));
    EXPECT_EQ(Orders.Principal(), QStringLiteral("dbo"));
    EXPECT_EQ(Orders.StartValue, 10);
    EXPECT_EQ(Orders.Increment, -2);
    // The text minimum "-2147483648" is parsed into a 64-bit value.
    EXPECT_EQ(Orders.Minimum, -2147483648LL);
    EXPECT_EQ(Orders.Maximum, 2147483647LL);
    EXPECT_EQ(Orders.CurrentValue, 12);
    EXPECT_TRUE(Orders.isCycling);
    EXPECT_TRUE(Orders.isCached);
    EXPECT_EQ(Orders.CacheSize, 50);
    EXPECT_EQ(Orders.SysType, QStringLiteral("int"));
    EXPECT_EQ(Orders.UserType, QStringLiteral("sys"));
    // Size is precision and scale joined by ", ".
    EXPECT_EQ(Orders.Size, QStringLiteral("10, 0"));
}

// Decimal(38) bounds lie outside qint64. The minimum clamps to the qint64 minimum and the maximum
// to the qint64 maximum, and the current value 9223372036854775808, one above the qint64 maximum,
// clamps to that maximum as well.
TEST_F(SequenceLoadTest, ADecimalValueBeyondBigintIsClampedWithAnAlert)
{
    UseVersion(QStringLiteral("sv16"));
    Answer(Objects, QStringLiteral("sequences"),
           SequenceRow("\"302\" \"Huge\" \"dbo\" NULL \"1\" \"1\" \"1\" \"1\" "
                       "\"-99999999999999999999999999999999999999\" \"99999999999999999999999999999999999999\" "
                       "\"False\" \"False\" NULL \"38\" \"0\" \"9223372036854775808\" \"False\" \"dbo\" \"decimal\" \"sys\""));
    ASSERT_TRUE(Loader.LoadSequences());
    const TSequence& Huge = Sequence(0);
    EXPECT_EQ(Huge.Minimum, std::numeric_limits<qint64>::min());
    EXPECT_EQ(Huge.Maximum, std::numeric_limits<qint64>::max());
    EXPECT_EQ(Huge.CurrentValue, std::numeric_limits<qint64>::max());
    EXPECT_EQ(Huge.Size, QStringLiteral("38, 0"));
    const QStringList Alerts = AlertTexts();
    // Three alerts are raised: the first names Minimum with its text value, and the last names
    // CurrentValue, the sequence Huge and its value.
    ASSERT_EQ(Alerts.size(), 3);
    EXPECT_TRUE(Alerts[0].contains(QStringLiteral("Minimum")));
    EXPECT_TRUE(Alerts[0].contains(QStringLiteral("-99999999999999999999999999999999999999")));
    EXPECT_TRUE(Alerts[2].contains(QStringLiteral("CurrentValue")));
    EXPECT_TRUE(Alerts[2].contains(QStringLiteral("Huge")));
    EXPECT_TRUE(Alerts[2].contains(QStringLiteral("9223372036854775808")));
    // Every clamping alert is esBad.
    for (int Index = 0; Index < Loader.SchemaAlerts()->Count(); ++Index)
        EXPECT_EQ(Alert(Index)->AlertType, esBad);
}

// Null current value, cache size, precision and scale. CurrentValue stays 0, and both halves of
// Size are empty, giving ", ".
TEST_F(SequenceLoadTest, ANullValueKeepsTheDefaultWithItsAlert)
{
    UseVersion(QStringLiteral("sv16"));
    Answer(Objects, QStringLiteral("sequences"),
           SequenceRow("\"303\" \"Gap\" \"dbo\" NULL \"1\" \"1\" \"1\" \"1\" \"1\" \"100\" \"False\" \"False\" NULL NULL NULL "
                       "NULL \"False\" \"dbo\" \"bigint\" \"sys\""));
    ASSERT_TRUE(Loader.LoadSequences());
    EXPECT_EQ(Sequence(0).CurrentValue, 0);
    EXPECT_EQ(Sequence(0).Size, QStringLiteral(", "));
    // Only the null CurrentValue raises an alert; the other nulls in this row raise none.
    ASSERT_EQ(Loader.SchemaAlerts()->Count(), 1);
    EXPECT_TRUE(Alert(0)->Msg.contains(QStringLiteral("CurrentValue is Null in Sequence Gap")));
}

TEST_F(SequenceLoadTest, AFailingStatementAnswersFalseWithItsAlert)
{
    UseVersion(QStringLiteral("sv16"));
    // The sequence statement fails with the given message.
    Fail(Objects, QStringLiteral("sequences"), QStringLiteral("no access"));
    EXPECT_FALSE(Loader.LoadSequences());
    ASSERT_EQ(Loader.SchemaAlerts()->Count(), 1);
    // One alert with the "Within:Sequences - " prefix.
    EXPECT_TRUE(Alert(0)->Msg.startsWith(QStringLiteral("Within:Sequences - ")));
}

// ---- Plan guides

const QString PlanGuideRows = QStringLiteral(
    "column: \"plan_guide_id\" int 10 0\n"
    "column: \"name\" QString 128 0\n"
    "column: \"modify_date\" QDateTime 23 3\n"
    "column: \"is_disabled\" bool 1 0\n"
    "column: \"query_text\" QString 4000 0\n"
    "column: \"scope_type\" int 3 0\n"
    "column: \"scope_batch\" QString 4000 0\n"
    "column: \"parameters\" QString 4000 0\n"
    "column: \"hints\" QString 4000 0\n"
    "column: \"object_name\" QString 128 0\n"
    "column: \"object_owner\" QString 128 0\n"
    "row: \"1\" \"ByObject\" NULL \"False\" \"select 1\" \"1\" NULL NULL \"OPTION (MAXDOP 1)\" \"Get]Orders\" \"sa]les\"\n"
    "row: \"2\" \"BySQL\" NULL \"True\" \"select 2\" \"2\" \"select 2\" \"@p int\" \"OPTION (RECOMPILE)\" NULL NULL\n"
    "row: \"3\" \"ByTemplate\" NULL \"False\" \"select 3\" \"3\" NULL \"@0 int\" NULL \"Orphan\" NULL\n");

// Fixture for LoadPlanGuides; Guide casts an entry of the plan guide list.
class PlanGuideLoadTest : public ModernLoadTest {
protected:
    const TSQLPlanGuide& Guide(int Index) const
    {
        return dynamic_cast<const TSQLPlanGuide&>(*dynamic_cast<TSQLSvrSchema&>(*Schema).PlanGuides()->Items(Index));
    }
};

// Scope types 1, 2 and 3 in PlanGuideRows map to stObject, stSQL and stTemplate.
TEST_F(PlanGuideLoadTest, ReadsScopesWithTheirObjects)
{
    UseVersion(QStringLiteral("sv10"));
    // The count matches the three rows of PlanGuideRows, so the main statement is asked.
    Answer(Objects, QStringLiteral("plan guide count"), CountOf(3));
    Answer(Objects, QStringLiteral("plan guides"), PlanGuideRows);
    ASSERT_TRUE(Loader.LoadPlanGuides());
    EXPECT_EQ(Guide(0).ScopeType, stObject);
    // The owner and name are each bracketed with any ']' doubled: "sa]les" and "Get]Orders" become
    // "[sa]]les].[Get]]Orders]".
    EXPECT_EQ(Guide(0).ScopeObject, QStringLiteral("[sa]]les].[Get]]Orders]"));
    EXPECT_EQ(Guide(0).Hints, QStringLiteral("OPTION (MAXDOP 1)"));
    // is_disabled "False" gives Disabled false; BySQL's "True" gives true.
    EXPECT_FALSE(Guide(0).Disabled);
    // The script builds the statement from the parts; no text is kept.
    EXPECT_EQ(Guide(0).Definition(), QString());
    EXPECT_EQ(Guide(0).Query, QStringLiteral("select 1"));
    EXPECT_EQ(Guide(1).ScopeType, stSQL);
    // BySQL has no object, so ScopeObject stays empty.
    EXPECT_EQ(Guide(1).ScopeObject, QString());
    EXPECT_EQ(Guide(1).ScopeBatch, QStringLiteral("select 2"));
    EXPECT_TRUE(Guide(1).Disabled);
    EXPECT_EQ(Guide(2).ScopeType, stTemplate);
    // ByTemplate has a name but a null owner, so only the bracketed name is kept.
    EXPECT_EQ(Guide(2).ScopeObject, QStringLiteral("[Orphan]"));
    // Guides without batch, parameters or hints leave their null alerts.
    EXPECT_EQ(AlertTexts(), QStringList({QStringLiteral("Within:Value Assign - ScopeBatch is Null in ByObject"),
                                         QStringLiteral("Within:Value Assign - Parameters is Null in ByObject"),
                                         QStringLiteral("Within:Value Assign - ScopeBatch is Null in ByTemplate"),
                                         QStringLiteral("Within:Value Assign - Hints is Null in ByTemplate")}));
}

// A count of 0 ends the step with success, and the plan guide statement is not answered.
TEST_F(PlanGuideLoadTest, NoGuideAsksNoMore)
{
    UseVersion(QStringLiteral("sv10"));
    Answer(Objects, QStringLiteral("plan guide count"), CountOf(0));
    EXPECT_TRUE(Loader.LoadPlanGuides());
    // No guide is created.
    EXPECT_EQ(dynamic_cast<TSQLSvrSchema&>(*Schema).PlanGuides()->Count(), 0);
}

// ---- Event notifications

class EventNotificationLoadTest : public ModernLoadTest {
protected:
    // Casts an entry of the event notification list; a non-TEventNotification entry throws
    // std::bad_cast.
    const TEventNotification& Notification(int Index) const
    {
        return dynamic_cast<const TEventNotification&>(
            *dynamic_cast<TSQLSvrSchema&>(*Schema).EventNotifications()->Items(Index));
    }
};

// Rows sharing object_id 11 merge into one Audit object, so three rows yield two notifications.
TEST_F(EventNotificationLoadTest, OneObjectPerNotificationWithAllItsEventTypes)
{
    UseVersion(QStringLiteral("sv10"));
    // Database name set for the broker statement.
    Schema->DatabaseName = QStringLiteral("Sales");
    // The database's broker GUID, in braces.
    Answer(Objects, QStringLiteral("broker"),
           QStringLiteral("column: \"service_broker_guid\" QString 38 0\n"
                          "row: \"{6F9619FF-8B86-D011-B42D-00C04FC964FF}\"\n"));
    // Audit's broker_instance equals that GUID without the braces, and its creator_sid is null.
    // Remote names "current database" as its broker and has a creator_sid.
    Answer(Objects, QStringLiteral("event notifications"),
           QStringLiteral("column: \"object_id\" int 10 0\n"
                          "column: \"name\" QString 128 0\n"
                          "column: \"owner\" QString 128 0\n"
                          "column: \"modify_date\" QDateTime 23 3\n"
                          "column: \"parent_class\" int 3 0\n"
                          "column: \"queue_name\" QString 128 0\n"
                          "column: \"queue_owner\" QString 128 0\n"
                          "column: \"service_name\" QString 256 0\n"
                          "column: \"broker_instance\" QString 128 0\n"
                          "column: \"creator_sid\" QString 85 0\n"
                          "column: \"event_type\" QString 128 0\n"
                          "row: \"11\" \"Audit\" \"dbo\" NULL \"0\" NULL NULL \"AuditService\" "
                          "\"6F9619FF-8B86-D011-B42D-00C04FC964FF\" NULL \"DROP_TABLE\"\n"
                          "row: \"11\" \"Audit\" \"dbo\" NULL \"0\" NULL NULL \"AuditService\" "
                          "\"6F9619FF-8B86-D011-B42D-00C04FC964FF\" NULL \"CREATE_TABLE\"\n"
                          "row: \"12\" \"Remote\" \"dbo\" NULL \"1\" \"Inbox\" \"sales\" \"RemoteService\" "
                          "\"current database\" \"0x01\" \"QUEUE_ACTIVATION\"\n"));
    ASSERT_TRUE(Loader.LoadEventNotifications());
    EXPECT_EQ(AlertTexts(), QStringList());
    ASSERT_EQ(dynamic_cast<TSQLSvrSchema&>(*Schema).EventNotifications()->Count(), 2);
    const TEventNotification& Audit = Notification(0);
    // The two event types are joined with ", " as CREATE_TABLE then DROP_TABLE, the reverse of
    // their row order.
    EXPECT_EQ(Audit.EventType, QStringLiteral("CREATE_TABLE, DROP_TABLE"));
    // parent_class 0 gives DatabaseScope true; Remote's 1 gives false.
    EXPECT_TRUE(Audit.DatabaseScope);
    // Audit's broker matches the database's GUID, so CurrentDatabase is true. Remote's "current
    // database" text does not match, so it is false.
    EXPECT_TRUE(Audit.CurrentDatabase);
    // FanIn is false for Audit's null creator_sid and true for Remote's "0x01".
    EXPECT_FALSE(Audit.FanIn);
    const TEventNotification& Remote = Notification(1);
    EXPECT_EQ(Remote.EventType, QStringLiteral("QUEUE_ACTIVATION"));
    EXPECT_FALSE(Remote.DatabaseScope);
    EXPECT_FALSE(Remote.CurrentDatabase);
    EXPECT_TRUE(Remote.FanIn);
    // The queue name and owner are read as given.
    EXPECT_EQ(Remote.QueueName, QStringLiteral("Inbox"));
    EXPECT_EQ(Remote.QueueOwner, QStringLiteral("sales"));
}

TEST_F(EventNotificationLoadTest, AFailingBrokerStatementEndsTheLoad)
{
    UseVersion(QStringLiteral("sv10"));
    Schema->DatabaseName = QStringLiteral("Sales");
    // Only the broker statement is set up, and it fails, so the event notification statement is
    // never answered.
    Fail(Objects, QStringLiteral("broker"), QStringLiteral("no access"));
    // A failing broker statement makes the step answer false.
    EXPECT_FALSE(Loader.LoadEventNotifications());
    ASSERT_EQ(Loader.SchemaAlerts()->Count(), 1);
    // One alert with the "Within:Event Notifications - " prefix.
    EXPECT_TRUE(Alert(0)->Msg.startsWith(QStringLiteral("Within:Event Notifications - ")));
}

} // namespace

}  // namespace sql2005_load_objects_test

/*
 * Checks how the tables loader turns replayed server answers into the schema's table list. Each
 * test first calls UseVersion, which sets the replayed version text and installs a schema built
 * for that version into the loader. It then queues replayed statements, usually the filegroup
 * count and a golden table query paired with a rows fixture, and only then calls LoadTables or
 * LoadSystemTables. A parameterised suite pins the exact table query text for each version and
 * option mix. The other tests inspect the loaded tables, their partitions, the alert texts and the
 * recorded progress reports.
 */
#include "load/sqlserver/sql2005_load.h"

#include "core/qstring_printer.h"
#include "load/sqlserver/sql_load_tables_support.h"
#include "model/alert_list.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"
#include "model/sqlserver/table_partition.h"
#include "project/options/options.h"
#include "project/server_connections.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace sql2005_load_tables_test {

namespace {

// Replayed answer to the filegroup count statement, reporting three filegroups. Tests whose golden
// was pinned with a count queue it before the table query; the Azure V12 test swaps the "3" for
// "2" to match its golden.
const QString FileGroupCount = QStringLiteral("statement\n"
                                              "sql: Select Count(*) From sys.filegroups WITH (NOLOCK)\n"
                                              "column: \"\" int 10 0\n"
                                              "row: \"3\"\n"
                                              "end\n");

// The constructor hands the fixture's Clock to the loader, so RecordProgress can move time forward
// from inside the progress callback.
class TablesLoadTest : public ReplayLoadTest {
protected:
    TablesLoadTest() { Loader.SetClock(&Clock); }

    // The reference is taken before the move, because Made is empty afterwards; it stays usable
    // only while the loader keeps the schema it was given.
    TSQLSvrBaseSchema& UseVersion(const QString& Name)
    {
        const ServerVersionText& Version = VersionText(Name);
        UseServerVersion(QString::fromLatin1(Version.ProductVersion), QString::fromLatin1(Version.Edition));
        auto Made = SchemaForVersion(Name);
        TSQLSvrBaseSchema& Result = *Made;
        Loader.SetSchema(std::move(Made));
        return Result;
    }

    // The table query of the golden Name answered with the rows of Body.
    void AnswerTables(const char* Golden, const char* Body)
    {
        const auto Goldens = ReadQueryGoldens("table_queries.golden");
        // A missing golden name ends the test here and prints the name, instead of going on with
        // an empty query text.
        ASSERT_TRUE(Goldens.contains(QString::fromLatin1(Golden))) << Golden;
        // Pairs the golden query text with the fixture rows, so the rows are served for that exact
        // query text.
        UseFixtureText(StatementFor(Goldens.value(QString::fromLatin1(Golden)), ReadFixtureBody(Body)));
    }

    // Every progress report, with the clock moved on so that none is held
    // back.
    void RecordProgress(int StopAt = -1)
    {
        // Each report is stored as message, space and count, for example "Loading Tables 2". When
        // a report's count equals StopAt the stop flag is raised for the loader to see on its next
        // check; the default of -1 matches no count these tests produce.
        Loader.SetOnProcess([this, StopAt](const QString& Msg, int Count, int, TRunStatus) {
            Reports.push_back(Msg + QLatin1Char(' ') + QString::number(Count));
            Clock.Advance(1000);
            if (Count == StopAt)
                Loader.SetStopLoad(true);
        });
    }

    TSQLTable* TableAt(int Index) const
    {
        // The reference dynamic_cast throws std::bad_cast unless the installed schema is a
        // TSQLSvrBaseSchema, so call this only after UseVersion.
        return dynamic_cast<TSQLSvrBaseSchema&>(*Loader.Schema()).Tables()->ItemAs<TSQLTable>(Index);
    }
    int TableCount() const { return dynamic_cast<TSQLSvrBaseSchema&>(*Loader.Schema()).Tables()->Count(); }
    const TSQLTablePartition* PartitionOf(const TSQLTable& Table, int Index) const
    {
        return Table.Partitions()->ItemAs<TSQLTablePartition>(Index);
    }
    // Keeps only the message texts, in alert-list order, so a test can compare them with a
    // QStringList literal; the list is empty when nothing was reported.
    QStringList AlertTexts() const
    {
        QStringList Result;
        for (int Index = 0; Index < Loader.SchemaAlerts()->Count(); ++Index)
            Result << Loader.SchemaAlerts()->Items(Index)->Msg;
        return Result;
    }

    // Members are built after the base class, so Connect already exists when its address is handed
    // to the loader here.
    TablesTestLoad Loader{&Connect};
    // Stays empty unless RecordProgress installed the callback before the load.
    std::vector<QString> Reports;
};

// The query texts, pinned per version group and option.
struct TableQueryCase {
    // Golden is the key in table_queries.golden and Version picks the schema; several goldens
    // share one version and differ only in the switches below.
    const char* Golden;
    const char* Version;
    // Handed straight to SetTotalFileGroups, so no count statement is replayed in this suite; the
    // goldens named "no filegroups" use 0.
    int FileGroups;
    // Copied into Info.LoadSystemDatabases before the query is built.
    bool SystemObjects;
    bool IgnoreProperties;
    bool AllowMemory;
    // Null leaves the connection's object filter untouched.
    const char* ObjFilter;
};

class TableQueryTest : public TablesLoadTest, public ::testing::WithParamInterface<TableQueryCase> {};

// Builds the query text without running it: every switch is applied to the schema, the connection
// info and the loader first, and then TableQuery is joined with newlines, as the golden is.
TEST_P(TableQueryTest, MatchesTheGoldenText)
{
    const TableQueryCase& Case = GetParam();
    TSQLSvrBaseSchema& Schema = UseVersion(QString::fromLatin1(Case.Version));
    Schema.IgnoreExtendedProperties = Case.IgnoreProperties;
    Schema.SetAllowMemoryBased(Case.AllowMemory);
    Info.LoadSystemDatabases = Case.SystemObjects;
    if (Case.ObjFilter)
        Connect.SetObjFilter(QString::fromLatin1(Case.ObjFilter));
    Loader.SetTotalFileGroups(Case.FileGroups);
    const auto Goldens = ReadQueryGoldens("table_queries.golden");
    const QString Actual = Loader.TableQuery().join(QLatin1Char('\n'));
    // On failure the golden name and the whole actual text are printed, so the differing entry can
    // be found in the golden file.
    EXPECT_EQ(Actual, Goldens.value(QString::fromLatin1(Case.Golden)).join(QLatin1Char('\n')))
        << "== " << Case.Golden << "\n"
        << Actual.toStdString();
}

// Each name on the left must exist in table_queries.golden. Only the svAZ and "no filegroups"
// cases pass 0 filegroups, svAZ12 passes 2, and only sv9 filtered sets an object filter.
INSTANTIATE_TEST_SUITE_P(
    Versions, TableQueryTest,
    ::testing::Values(TableQueryCase{"sv9", "sv9", 3, false, false, true, nullptr},
                      TableQueryCase{"svAZ", "svAZ", 0, false, false, true, nullptr},
                      TableQueryCase{"sv10", "sv10", 3, false, false, true, nullptr},
                      TableQueryCase{"sv11", "sv11", 3, false, false, true, nullptr},
                      TableQueryCase{"svAZ12", "svAZ12", 2, false, false, true, nullptr},
                      TableQueryCase{"sv14", "sv14", 3, false, false, true, nullptr},
                      TableQueryCase{"sv14 memory not allowed", "sv14", 3, false, false, false, nullptr},
                      TableQueryCase{"sv16", "sv16", 3, false, false, true, nullptr},
                      TableQueryCase{"sv16 no filegroups", "sv16", 0, false, false, true, nullptr},
                      TableQueryCase{"sv17", "sv17", 3, false, false, true, nullptr},
                      TableQueryCase{"sv19", "sv19", 3, false, false, true, nullptr},
                      TableQueryCase{"sv19 no filegroups", "sv19", 0, false, false, true, nullptr},
                      TableQueryCase{"sv17 properties ignored", "sv17", 3, false, true, true, nullptr},
                      TableQueryCase{"sv17 system objects", "sv17", 3, true, false, true, nullptr},
                      TableQueryCase{"sv17 system objects, properties ignored", "sv17", 3, true, true, true, nullptr},
                      TableQueryCase{"sv17 no filegroups, system objects", "sv17", 0, true, false, true, nullptr},
                      TableQueryCase{"sv17 no filegroups, properties ignored", "sv17", 0, false, true, true, nullptr},
                      TableQueryCase{"sv9 filtered", "sv9", 3, false, false, true, "\"<table>tmp%\""}));

// With no ignore options set, Orders arrives as several partition rows and must come out as one
// table holding three partitions.
TEST_F(TablesLoadTest, PartitionedTablesOf2016AreOneTableEach)
{
    UseVersion(QStringLiteral("sv16"));
    UseFixtureText(FileGroupCount);
    AnswerTables("sv16", "tables_sv16.rows");
    RecordProgress();
    ASSERT_TRUE(Loader.LoadTables());
    EXPECT_EQ(AlertTexts(), QStringList());
    ASSERT_EQ(TableCount(), 4);

    // Each cast checks that the 2016 schema produced TSQL2016Table entries; any other class makes
    // the reference cast throw.
    const auto& Orders = dynamic_cast<const TSQL2016Table&>(*TableAt(0));
    EXPECT_EQ(Orders.ID(), 101);
    EXPECT_EQ(Orders.Name(), QStringLiteral("Orders"));
    EXPECT_EQ(Orders.Owner(), QStringLiteral("sales"));
    EXPECT_EQ(Orders.Principal(), QStringLiteral("dbo"));
    EXPECT_NE(Orders.Modified(), TDateTime{});
    EXPECT_EQ(Orders.FileGroup(), QStringLiteral("UserData"));
    EXPECT_EQ(Orders.TextFileGroup(), QStringLiteral("TextData"));
    EXPECT_EQ(Orders.PartitionCol, QStringLiteral("2"));
    EXPECT_EQ(Orders.Filestream, QStringLiteral("Streams"));
    EXPECT_EQ(Orders.LockEscalation, leAuto);
    EXPECT_TRUE(Orders.ChangesTrack);
    EXPECT_TRUE(Orders.ChangesTrackColumn);
    EXPECT_FALSE(Orders.IsMemoryOpt);
    // The server's durability text means nothing for a disk table.
    EXPECT_EQ(Orders.DuraDesc, QString());
    // Partitions keep the row order: partition 1 uncompressed, 2 with row compression and 3 with
    // page compression.
    ASSERT_EQ(Orders.Partitions()->Count(), 3);
    EXPECT_EQ(PartitionOf(Orders, 0)->Partition, 1);
    EXPECT_EQ(PartitionOf(Orders, 0)->Compression, dcNone);
    EXPECT_EQ(PartitionOf(Orders, 1)->Partition, 2);
    EXPECT_EQ(PartitionOf(Orders, 1)->Compression, dcRow);
    EXPECT_EQ(PartitionOf(Orders, 2)->Partition, 3);
    EXPECT_EQ(PartitionOf(Orders, 2)->Compression, dcPage);

    const auto& Hot = dynamic_cast<const TSQL2016Table&>(*TableAt(1));
    EXPECT_TRUE(Hot.IsMemoryOpt);
    EXPECT_EQ(Hot.DuraDesc, QStringLiteral("SCHEMA_ONLY"));
    EXPECT_EQ(Hot.LockEscalation, leTable);
    EXPECT_FALSE(Hot.ChangesTrack);
    EXPECT_FALSE(Hot.ChangesTrackColumn);
    // The default filegroup reads as none.
    EXPECT_EQ(Hot.FileGroup(), QString());
    ASSERT_EQ(Hot.Partitions()->Count(), 1);
    // A memory-optimised table's partition number is not read.
    EXPECT_EQ(PartitionOf(Hot, 0)->Partition, TSQLTablePartition().Partition);

    const auto& Sales = dynamic_cast<const TSQL2016Table&>(*TableAt(2));
    // The tables show the lock escalation values the test expects: Orders auto, Hot table, Sales
    // disable and History not set.
    EXPECT_EQ(Sales.LockEscalation, leDisable);
    // Sales is a temporal table: type 2, history table ID 104 and period columns 5 and 6.
    EXPECT_EQ(Sales.TemporalType, 2);
    EXPECT_EQ(Sales.HistoryTable_ID, 104);
    EXPECT_EQ(Sales.PeriodName, QStringLiteral("SYSTEM_TIME"));
    EXPECT_EQ(Sales.PeriodType, 1);
    EXPECT_EQ(Sales.PerColStart, 5);
    EXPECT_EQ(Sales.PerColEnd, 6);
    // The period's column names are resolved once the columns are known.
    EXPECT_EQ(Sales.PerColumnStart, QString());
    EXPECT_EQ(Sales.PerColumnEnd, QString());
    EXPECT_EQ(Sales.FileGroup(), QString());

    // History's modified time stays the default TDateTime, while Orders' is set.
    const auto& History = dynamic_cast<const TSQL2016Table&>(*TableAt(3));
    EXPECT_EQ(History.LockEscalation, leNotSet);
    EXPECT_TRUE(History.ChangesTrack);
    EXPECT_FALSE(History.ChangesTrackColumn);
    EXPECT_EQ(History.Modified(), TDateTime{});
    EXPECT_EQ(PartitionOf(History, 0)->Compression, dcColStoreAchive);

    // The row counter goes once per table, not per partition row.
    EXPECT_EQ(Reports, (std::vector<QString>{QStringLiteral("Loading Tables 1"), QStringLiteral("Loading Tables 2"),
                                             QStringLiteral("Loading Tables 4"), QStringLiteral("Tables Loaded 1")}));
}

TEST_F(TablesLoadTest, IgnoredFileGroupsGiveNoPartitionsAndNoCount)
{
    UseVersion(QStringLiteral("sv16"));
    TOptions Options;
    Options.SetOptionsType(otSSComp);
    // The table options are reached through a reference dynamic_cast, so otSSComp must first make
    // them a TCustomSQLSvrTableOptions.
    dynamic_cast<TCustomSQLSvrTableOptions&>(*Options.GetTableOptions()).IgnoreFileGroups = true;
    // Options is a local variable; the loader only receives its address, so it must outlive the
    // load call.
    Loader.SetLoadOptions(&Options);
    // Were the count asked, the query with the file-group joins would
    // find no answer.
    UseFixtureText(FileGroupCount);
    // The lighter "sv16 no filegroups" query text is answered with the same rows fixture used for
    // the full sv16 query.
    AnswerTables("sv16 no filegroups", "tables_sv16.rows");
    ASSERT_TRUE(Loader.LoadTables());
    ASSERT_EQ(TableCount(), 4);
    // With filegroups ignored no partitions are attached, not even Orders' three.
    for (int Index = 0; Index < TableCount(); ++Index)
        EXPECT_EQ(TableAt(Index)->Partitions()->Count(), 0) << Index;
    // Hot is still second, so the table order does not change when filegroups are ignored.
    EXPECT_EQ(TableAt(1)->Name(), QStringLiteral("Hot"));
}

TEST_F(TablesLoadTest, GraphAndRetentionSettingsOf2019)
{
    UseVersion(QStringLiteral("sv19"));
    UseFixtureText(FileGroupCount);
    AnswerTables("sv19", "tables_sv19.rows");
    ASSERT_TRUE(Loader.LoadTables());
    ASSERT_EQ(TableCount(), 3);
    // Person is a graph node with a retention period of -1, while Prices below reads 6 MONTH.
    const auto& Person = dynamic_cast<const TSQL2017Table&>(*TableAt(0));
    EXPECT_TRUE(Person.IsGraphNode);
    EXPECT_FALSE(Person.IsGraphEdge);
    EXPECT_EQ(Person.HistoryRetentionPeriod, -1);
    const auto& Knows = dynamic_cast<const TSQL2017Table&>(*TableAt(1));
    EXPECT_FALSE(Knows.IsGraphNode);
    EXPECT_TRUE(Knows.IsGraphEdge);
    // An edge table's partition can carry columnstore compression.
    EXPECT_EQ(PartitionOf(Knows, 0)->Compression, dcColStore);
    const auto& Prices = dynamic_cast<const TSQL2017Table&>(*TableAt(2));
    EXPECT_EQ(Prices.HistoryRetentionPeriod, 6);
    EXPECT_EQ(Prices.HistoryRetentionUnit, QStringLiteral("MONTH"));
    EXPECT_EQ(Prices.PerColStart, 3);
    EXPECT_EQ(Prices.HistoryTable_ID, 204);
}

TEST_F(TablesLoadTest, TablesOf2008HavePartitionsButNoMemorySettings)
{
    UseVersion(QStringLiteral("sv10"));
    UseFixtureText(FileGroupCount);
    AnswerTables("sv10", "tables_sv10.rows");
    ASSERT_TRUE(Loader.LoadTables());
    ASSERT_EQ(TableCount(), 2);
    const TSQLTable& Ledger = *TableAt(0);
    // typeid demands the exact class, so a more derived table class would fail here where a
    // dynamic_cast would pass.
    EXPECT_EQ(typeid(Ledger), typeid(TSQL2008Table));
    // Ledger has partition column "1" and two partitions, the first with page compression.
    EXPECT_EQ(Ledger.PartitionCol, QStringLiteral("1"));
    ASSERT_EQ(Ledger.Partitions()->Count(), 2);
    EXPECT_EQ(PartitionOf(Ledger, 0)->Compression, dcPage);
    EXPECT_EQ(PartitionOf(Ledger, 1)->Partition, 2);
    const TSQLTable& Files = *TableAt(1);
    EXPECT_EQ(Files.Filestream, QStringLiteral("Streams"));
    // No lock escalation value leaves the table's own.
    EXPECT_EQ(Files.LockEscalation, TSQL2008Table().LockEscalation);
    EXPECT_TRUE(Files.ChangesTrack);
    EXPECT_TRUE(Files.ChangesTrackColumn);
}

TEST_F(TablesLoadTest, AzureTablesLiveOnPrimaryWithoutPartitionColumn)
{
    UseVersion(QStringLiteral("svAZ12"));
    // The count answer is changed to 2 to match the svAZ12 golden, which was pinned with two
    // filegroups.
    UseFixtureText(QString(FileGroupCount).replace(QStringLiteral("\"3\""), QStringLiteral("\"2\"")));
    AnswerTables("svAZ12", "tables_svAZ12.rows");
    ASSERT_TRUE(Loader.LoadTables());
    ASSERT_EQ(TableCount(), 2);
    const auto& Metrics = dynamic_cast<const TSQLAzure12MTable&>(*TableAt(0));
    // Azure V12 tables report the lowercase primary filegroup for data and text, and carry no
    // partition column.
    EXPECT_EQ(Metrics.FileGroup(), QStringLiteral("primary"));
    EXPECT_EQ(Metrics.TextFileGroup(), QStringLiteral("primary"));
    EXPECT_EQ(Metrics.PartitionCol, QString());
    EXPECT_TRUE(Metrics.IsMemoryOpt);
    // Durability 1 comes with the description SCHEMA_AND_DATA on the memory-optimised Metrics
    // table.
    EXPECT_EQ(Metrics.Durability, 1);
    EXPECT_EQ(Metrics.DuraDesc, QStringLiteral("SCHEMA_AND_DATA"));
    const auto& Events = dynamic_cast<const TSQLAzure12MTable&>(*TableAt(1));
    EXPECT_EQ(Events.DuraDesc, QString());
    EXPECT_EQ(Events.LockEscalation, leAuto);
}

TEST_F(TablesLoadTest, FirstAzureAsksNoFileGroupCount)
{
    UseVersion(QStringLiteral("svAZ"));
    // No filegroup count is queued, so a successful load shows that the first Azure version never
    // asks for it; its golden was pinned with 0.
    AnswerTables("svAZ", "tables_svAZ.rows");
    ASSERT_TRUE(Loader.LoadTables());
    ASSERT_EQ(TableCount(), 1);
    // The pointer form of dynamic_cast gives null instead of throwing, so ASSERT_NE can report a
    // wrong class.
    const auto* Logs = dynamic_cast<const TSQLAzureTable*>(TableAt(0));
    ASSERT_NE(Logs, nullptr);
    EXPECT_EQ(Logs->FileGroup(), QStringLiteral("primary"));
    EXPECT_EQ(AlertTexts(), QStringList());
}

TEST_F(TablesLoadTest, TablesOf2005TakeOneRowEach)
{
    TSQLSvrBaseSchema& Schema = UseVersion(QStringLiteral("sv9"));
    UseFixtureText(FileGroupCount);
    AnswerTables("sv9", "tables_sv9.rows");
    ASSERT_TRUE(Loader.LoadTables());
    ASSERT_EQ(TableCount(), 2);
    const auto& Customers = dynamic_cast<const TSQL2005Table&>(*TableAt(0));
    EXPECT_EQ(typeid(Customers), typeid(TSQL2005Table));
    EXPECT_EQ(Customers.FileGroup(), QStringLiteral("UserData"));
    // A NULL text filegroup is the default one.
    EXPECT_EQ(Customers.TextFileGroup(), QString());
    // Each table copies the schema's DefaultFileGroup, whatever value it holds.
    EXPECT_EQ(Customers.DefaultFileGroup, Schema.DefaultFileGroup);
    EXPECT_FALSE(Customers.SystemObject());
    const auto& Archive = dynamic_cast<const TSQL2005Table&>(*TableAt(1));
    EXPECT_EQ(Archive.TextFileGroup(), QStringLiteral("Blobs"));
    EXPECT_EQ(Archive.PartitionCol, QStringLiteral("1"));
    // Archive is the system object of the two; Customers is not.
    EXPECT_TRUE(Archive.SystemObject());
}

TEST_F(TablesLoadTest, AStopDuringTheWalkAnswersFalse)
{
    UseVersion(QStringLiteral("sv16"));
    UseFixtureText(FileGroupCount);
    AnswerTables("sv16", "tables_sv16.rows");
    // The load is stopped when the report with count 2 arrives, and LoadTables then answers false.
    RecordProgress(2);
    EXPECT_FALSE(Loader.LoadTables());
}

TEST_F(TablesLoadTest, ATableRowThatCannotBeReadFailsTheLoad)
{
    UseVersion(QStringLiteral("sv9"));
    UseFixtureText(FileGroupCount);
    // The second table's id is no number: the table must not go missing
    // quietly, or the compare would drop it from the target.
    QString Rows = ReadFixtureBody("tables_sv9.rows");
    // The column type is switched to QString so the replayed row can carry the text "twelve".
    Rows.replace(QStringLiteral("column: \"object_id\" int 10 0"), QStringLiteral("column: \"object_id\" QString 10 0"));
    Rows.replace(QStringLiteral("row: \"12\""), QStringLiteral("row: \"twelve\""));
    const auto Goldens = ReadQueryGoldens("table_queries.golden");
    // The edited rows are queued after FileGroupCount, in place of AnswerTables, so the loader
    // reads them instead of the fixture as stored.
    UseFixtureText(StatementFor(Goldens.value(QStringLiteral("sv9")), Rows));
    EXPECT_FALSE(Loader.LoadTables());
    // Customers, read before the bad row, stays in the list; Archive is not added.
    EXPECT_EQ(TableCount(), 1);
    const QStringList Alerts = AlertTexts();
    ASSERT_EQ(Alerts.size(), 1);
    // Only the prefix is checked; the reason after the colon comes from the failed conversion and
    // is not fixed by this test.
    EXPECT_TRUE(Alerts[0].startsWith(QStringLiteral("Within:Tables - Table ID twelve (Archive) could not be read: ")))
        << Alerts[0].toStdString();
    EXPECT_EQ(Loader.SchemaAlerts()->Items(0)->AlertType, esBad);
}

TEST_F(TablesLoadTest, ARowWithoutIdOrReadableDateStillMovesOn)
{
    UseVersion(QStringLiteral("sv16"));
    UseFixtureText(FileGroupCount);
    QString Rows = ReadFixtureBody("tables_sv16.rows");
    // Turning the date column into text and the Hot row's ID into NULL tests both value problems
    // on one row.
    Rows.replace(QStringLiteral("column: \"modify_date\" QDateTime 23 3"), QStringLiteral("column: \"modify_date\" QString 23 3"));
    Rows.replace(QStringLiteral("row: \"102\" \"Hot\" \"dbo\" NULL \"2024-01-02T03:04:05.000\""),
                 QStringLiteral("row: NULL \"Hot\" \"dbo\" NULL \"yesterday\""));
    const auto Goldens = ReadQueryGoldens("table_queries.golden");
    UseFixtureText(StatementFor(Goldens.value(QStringLiteral("sv16")), Rows));
    ASSERT_TRUE(Loader.LoadTables());
    ASSERT_EQ(TableCount(), 4);
    // Only the NULL ID raises an alert; the unreadable date falls back to the default with no
    // alert.
    EXPECT_EQ(AlertTexts(), QStringList{QStringLiteral("Within:Value Assign - ID is Null for Table")});
    const TSQLTable& Hot = *TableAt(1);
    // A NULL ID reads as -1, and Hot keeps its single partition row.
    EXPECT_EQ(Hot.ID(), -1);
    EXPECT_EQ(Hot.Modified(), TDateTime{});
    EXPECT_EQ(Hot.Partitions()->Count(), 1);
}

TEST_F(TablesLoadTest, SkippedKindAsksNothing)
{
    UseVersion(QStringLiteral("sv16"));
    // With the whole table kind filtered out nothing is queued, so any query sent would fail; true
    // with no tables and no alerts shows that none was sent.
    Connect.SetObjFilter(QStringLiteral("\"{Table}\""));
    EXPECT_TRUE(Loader.LoadTables());
    EXPECT_EQ(TableCount(), 0);
    EXPECT_EQ(AlertTexts(), QStringList());
}

TEST_F(TablesLoadTest, SystemTablesJoinTheListInIDOrder)
{
    TSQLSvrBaseSchema& Schema = UseVersion(QStringLiteral("sv16"));
    // Two user tables with IDs 5 and 20 are added by ID first, so the system rows 3 and 10 must be
    // placed between them.
    for (int ID : {5, 20}) {
        auto Table = std::make_unique<TSQL2016Table>();
        Table->SetID(ID);
        Table->SetName(QStringLiteral("user%1").arg(ID));
        Schema.Tables()->AddByID(ID, std::move(Table));
    }
    UseFixtureText(QStringLiteral("statement\n"
                                  "sql: Select tbl.object_id, tbl.name, s.name as owner, tbl.modify_date\n"
                                  "sql: From sys.all_objects tbl WITH (NOLOCK)\n"
                                  "sql: Left Join sys.schemas s WITH (NOLOCK)\n"
                                  "sql: On tbl.schema_id = s.schema_id\n"
                                  "sql: Where tbl.type = N'S'\n"
                                  "sql: And OBJECTPROPERTY(tbl.object_id, 'TableIsFake') = 0\n"
                                  "sql: Order By tbl.object_id\n"
                                  "column: \"object_id\" int 10 0\ncolumn: \"name\" QString 128 0\n"
                                  "column: \"owner\" QString 128 0\ncolumn: \"modify_date\" QDateTime 23 3\n"
                                  "row: \"3\" \"sysrscols\" \"sys\" \"2020-05-06T07:08:09.000\"\n"
                                  "row: \"10\" \"sysrowsets\" \"sys\" NULL\n"
                                  "end\n"));
    // On failure the alert texts are printed, one per line.
    ASSERT_TRUE(Loader.LoadSystemTables()) << AlertTexts().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(TableCount(), 4);
    std::vector<int> IDs;
    for (int Index = 0; Index < TableCount(); ++Index)
        IDs.push_back(TableAt(Index)->ID());
    EXPECT_EQ(IDs, (std::vector<int>{3, 5, 10, 20}));
    const TSQLTable& System = *TableAt(0);
    EXPECT_TRUE(System.SystemObject());
    EXPECT_EQ(System.Name(), QStringLiteral("sysrscols"));
    EXPECT_EQ(System.Owner(), QStringLiteral("sys"));
    EXPECT_NE(System.Modified(), TDateTime{});
    // System tables take the same class as the schema's other tables, here TSQL2016Table.
    EXPECT_EQ(typeid(System), typeid(TSQL2016Table));
    // The entry at index 1 is user table 5, which keeps its non-system flag.
    EXPECT_FALSE(TableAt(1)->SystemObject());
}

} // namespace

}  // namespace sql2005_load_tables_test

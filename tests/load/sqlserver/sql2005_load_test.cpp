/*
 * Exercises the loader's readers for table types, data spaces and file tables, its table option
 * predicates, the not-shipped filter text and its cross-thread message path. Most tests install a
 * schema with UseSchema, queue a fixture file or text of replayed statements, call one Load method
 * and then read the schema's lists and the loader's alerts. Tests that queue no fixture drive the
 * failure path, where the alert is filed under the group being read. The predicate suite builds
 * its own loader without a connection and checks only what the option predicates answer.
 */
#include "load/sqlserver/sql2005_load.h"

#include "core/qstring_printer.h"
#include "load/sqlserver/replay_load.h"
#include "model/alert_list.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_storage.h"
#include "model/sqlserver/sql_tables.h"
#include "model/sqlserver/sql_udt.h"
#include "project/options/options.h"
#include "project/server_connections.h"

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace sql2005_load_test {

namespace {

class SQL2005LoadTest : public ReplayLoadTest {
protected:
    // The constructor shares the fixture's Clock with the loader, as the table tests do.
    SQL2005LoadTest() { Loader.SetClock(&Clock); }

    // Creates a fresh T, hands ownership to the loader and returns a reference that is usable only
    // while the loader keeps that schema.
    template <class T>
    T& UseSchema()
    {
        auto Made = std::make_unique<T>();
        T& Result = *Made;
        Loader.SetSchema(std::move(Made));
        return Result;
    }

    int AlertCount() const { return Loader.SchemaAlerts()->Count(); }
    // Items is indexed without a bounds check here, so the tests assert AlertCount before reading
    // an alert.
    const TAlertListItem* Alert(int Index) const { return Loader.SchemaAlerts()->Items(Index); }

    TSQL2005Load Loader{&Connect};
};

TEST_F(SQL2005LoadTest, TableTypesComeInTableObjectOrderWithTheirTables)
{
    UseFixtureFile("table_types.fixture");
    UseServerVersion(QStringLiteral("13.0.5026.0"), QStringLiteral("Enterprise Edition (64-bit)"));
    TSQL2016Schema& Schema = UseSchema<TSQL2016Schema>();
    EXPECT_TRUE(Loader.LoadTableTypes());
    // TotalUTT counts every table type read, including the one with the NULL name.
    EXPECT_EQ(Loader.TotalUTT(), 3);
    ASSERT_EQ(Schema.UDTs()->Count(), 3);

    // Entries come in table object ID order: 1001, 1002 and then the third.
    const auto* Orders = Schema.UDTs()->ItemAs<TSQL2008UDT>(0);
    ASSERT_NE(Orders, nullptr);
    EXPECT_EQ(Orders->ID(), 260);
    EXPECT_EQ(Orders->UDTType, utTableType);
    EXPECT_EQ(Orders->Table()->ID(), 1001);
    EXPECT_EQ(Orders->Table()->Name(), QStringLiteral("TT_Orders"));
    EXPECT_EQ(Orders->Table()->Owner(), QStringLiteral("sales"));
    EXPECT_TRUE(Orders->Table()->IsMemoryOpt);
    // The type's own name and owner come from the user type loader later.
    EXPECT_EQ(Orders->Name(), QString());

    // A NULL name reads as the text of its numeric default.
    const auto* Unnamed = Schema.UDTs()->ItemAs<TSQL2008UDT>(1);
    EXPECT_EQ(Unnamed->Table()->Name(), QStringLiteral("-1"));
    EXPECT_EQ(Unnamed->Table()->ID(), 1002);
    ASSERT_EQ(AlertCount(), 1);
    // The alert names the type's user type ID, 257, not the table's object ID, 1002.
    EXPECT_EQ(Alert(0)->Msg, QStringLiteral("Within:Value Assign - Table Name is Null for UDT ID 257"));

    // A NULL flag is not memory-optimised, and silently so.
    EXPECT_FALSE(Schema.UDTs()->ItemAs<TSQL2008UDT>(2)->Table()->IsMemoryOpt);
}

TEST_F(SQL2005LoadTest, TableTypesOf2008HaveNoMemoryColumnAndTakeTheFilter)
{
    UseFixtureFile("table_types.fixture");
    UseServerVersion(QStringLiteral("10.50.6000.34"), QStringLiteral("Standard Edition (64-bit)"));
    // With this filter and the 2008 version, only TT_Keys is read, and no alert is raised.
    Connect.SetObjFilter(QStringLiteral("\"<user defined type>tmp%\""));
    TSQL2008Schema& Schema = UseSchema<TSQL2008Schema>();
    EXPECT_TRUE(Loader.LoadTableTypes());
    ASSERT_EQ(Schema.UDTs()->Count(), 1);
    EXPECT_EQ(Schema.UDTs()->ItemAs<TSQL2008UDT>(0)->Table()->Name(), QStringLiteral("TT_Keys"));
    EXPECT_EQ(AlertCount(), 0);
}

struct TableTypeClassCase {
    const char* ProductVersion;
    const char* Edition;
    // A factory rather than a schema object, so each case gets a new schema when the test runs.
    std::function<std::unique_ptr<TSchema>()> MakeSchema;
    // Decides whether the replayed query text carries the is_memory_optimized line; the column
    // list and the row always carry the value, True.
    bool MemoryColumn;
    // The exact class the single entry must have.
    const std::type_info* EntryClass;
};

class TableTypeClassTest : public SQL2005LoadTest, public ::testing::WithParamInterface<TableTypeClassCase> {};

TEST_P(TableTypeClassTest, TheEntryClassAndMemoryFlagFollowTheVersion)
{
    UseServerVersion(QString::fromLatin1(GetParam().ProductVersion), QString::fromLatin1(GetParam().Edition));
    // The memory line is spliced in only when the case asks for it, so the replayed text matches
    // the query this version sends.
    const QString Memory = GetParam().MemoryColumn ? QStringLiteral("sql: , is_memory_optimized\n") : QString();
    UseFixtureText(QStringLiteral("statement\n"
                                  "sql: Select tbl.object_id, tbl.name, s.name as owner, tts.user_type_id\n")
                   + Memory
                   + QStringLiteral("sql: From sys.table_types tts\n"
                                    "sql: Inner Join sys.objects tbl\n"
                                    "sql: On tts.type_table_object_id = tbl.object_id\n"
                                    "sql: Left Join sys.schemas s WITH (NOLOCK)\n"
                                    "sql: On tbl.schema_id = s.schema_id\n"
                                    "sql: Order By tbl.object_id\n"
                                    "column: \"object_id\" int 10 0\ncolumn: \"name\" QString 128 0\n"
                                    "column: \"owner\" QString 128 0\ncolumn: \"user_type_id\" int 10 0\n"
                                    "column: \"is_memory_optimized\" bool 1 0\n"
                                    "row: \"9\" \"TT\" \"dbo\" \"300\" \"True\"\n"
                                    "end\n"));
    Loader.SetSchema(GetParam().MakeSchema());
    ASSERT_TRUE(Loader.LoadTableTypes());
    const auto* Schema = dynamic_cast<const TBaseSchema*>(Loader.Schema());
    ASSERT_EQ(Schema->UDTs()->Count(), 1);
    const auto* Entry = Schema->UDTs()->ItemAs<TSQLUDT>(0);
    // typeid on a dereferenced polymorphic object gives its dynamic class, so this checks the
    // exact entry class.
    EXPECT_EQ(typeid(*Entry), *GetParam().EntryClass);
    // Azure V12 selects the flag but never reads it.
    EXPECT_FALSE(Entry->Table()->IsMemoryOpt);
}

// Azure V12 expects TSQLAzure12UDT, the earlier Azure TSQLAzureUDT, and a 2012 Standard server
// falls back to TSQL2008UDT.
INSTANTIATE_TEST_SUITE_P(
    Versions, TableTypeClassTest,
    ::testing::Values(
        TableTypeClassCase{"12.0.2000.8", "SQL Azure", [] { return std::make_unique<TSQLAzure12Schema>(); }, true,
                           &typeid(TSQLAzure12UDT)},
        TableTypeClassCase{"11.0.9216.62", "SQL Azure", [] { return std::make_unique<TSQLAzureSchema>(); }, false,
                           &typeid(TSQLAzureUDT)},
        TableTypeClassCase{"11.0.7001.0", "Standard Edition", [] { return std::make_unique<TSQL2012Schema>(); },
                           false, &typeid(TSQL2008UDT)}));

TEST_F(SQL2005LoadTest, TableTypesFilteredOutAsAKindReadNothing)
{
    // The whole user defined type kind is filtered out, so nothing is read and no alert is raised.
    Connect.SetObjFilter(QStringLiteral("\"{User Defined Type}\""));
    TSQL2016Schema& Schema = UseSchema<TSQL2016Schema>();
    EXPECT_TRUE(Loader.LoadTableTypes());
    EXPECT_EQ(Schema.UDTs()->Count(), 0);
    EXPECT_EQ(AlertCount(), 0);
}

TEST_F(SQL2005LoadTest, AFailingTableTypeReadIsOneAlertUnderUDTTables)
{
    UseSchema<TSQL2016Schema>();
    // No fixture is queued, so the read fails: false, and one esBad alert under "UDT Tables".
    EXPECT_FALSE(Loader.LoadTableTypes());
    ASSERT_EQ(AlertCount(), 1);
    EXPECT_EQ(Alert(0)->ObjectName, QStringLiteral("UDT Tables"));
    EXPECT_EQ(Alert(0)->AlertType, esBad);
}

// The default filegroup under both settings of the compare option, and
// without options at all.
struct DefaultGroupCase {
    // When false the options are built but never given to the loader, so IgnoreDefaultFileGroup
    // has no effect.
    bool WithOptions;
    bool IgnoreDefaultFileGroup;
    QString Expected;
};

class DataSpacesTest : public SQL2005LoadTest, public ::testing::WithParamInterface<DefaultGroupCase> {};

TEST_P(DataSpacesTest, ReadsEveryFilegroupAndDecidesTheDefault)
{
    UseFixtureFile("data_spaces.fixture");
    TSQL2016Schema& Schema = UseSchema<TSQL2016Schema>();
    TOptions Options;
    Options.SetOptionsType(otSSComp);
    Options.GetCompareOptions()->IgnoreDefaultFileGroup = GetParam().IgnoreDefaultFileGroup;
    if (GetParam().WithOptions)
        Loader.SetLoadOptions(&Options);

    EXPECT_TRUE(Loader.LoadDataSpaces());
    // The cases give "UserData" with the compare option set, an empty name with it cleared, and
    // "UserData" again with no options at all.
    EXPECT_EQ(Schema.DefaultFileGroup, GetParam().Expected);
    ASSERT_EQ(Schema.FileSpaces()->Count(), 4);
    QStringList Codes;
    for (int I = 0; I < Schema.FileSpaces()->Count(); ++I) {
        const auto* Space = Schema.FileSpaces()->ItemAs<TSQLFileSpace>(I);
        // Each code is the name and type code, for example "Streams:FD"; the list keeps the
        // fixture's order.
        Codes << Space->Name() + u':' + Space->TypeCode;
        EXPECT_FALSE(Space->IsSystem);
    }
    EXPECT_EQ(Codes, (QStringList{QStringLiteral("UserData:FG"), QStringLiteral("PRIMARY:FG"),
                                  QStringLiteral("Streams:FD"), QStringLiteral("InMemory:FX")}));
    // The first space, UserData with ID 2, is the one flagged as default.
    EXPECT_TRUE(Schema.FileSpaces()->ItemAs<TSQLFileSpace>(0)->IsDefault);
    EXPECT_EQ(Schema.FileSpaces()->ItemAs<TSQLFileSpace>(0)->ID(), 2);
}

INSTANTIATE_TEST_SUITE_P(Options, DataSpacesTest,
                         ::testing::Values(DefaultGroupCase{true, true, QStringLiteral("UserData")},
                                           DefaultGroupCase{true, false, QString()},
                                           DefaultGroupCase{false, false, QStringLiteral("UserData")}));

TEST_F(SQL2005LoadTest, AFailingDataSpaceReadIsReportedAndTheLoadGoesOn)
{
    UseSchema<TSQL2016Schema>();
    // A failed read still answers true, so the load can go on, but it leaves one esBad alert under
    // "File Data Spaces".
    EXPECT_TRUE(Loader.LoadDataSpaces());
    ASSERT_EQ(AlertCount(), 1);
    EXPECT_EQ(Alert(0)->ObjectName, QStringLiteral("File Data Spaces"));
    EXPECT_EQ(Alert(0)->AlertType, esBad);
}

TEST_F(SQL2005LoadTest, AStoppedDataSpaceReadAnswersFalse)
{
    UseFixtureFile("data_spaces.fixture");
    UseSchema<TSQL2016Schema>();
    // A no-op progress handler is installed, and the stop flag is raised before the call, so the
    // read answers false.
    Loader.SetOnProcess([](const QString&, int, int, TRunStatus) {});
    Loader.SetStopLoad(true);
    EXPECT_FALSE(Loader.LoadDataSpaces());
}

TEST_F(SQL2005LoadTest, FileTablesKeepDirectoryCollationAndFilegroup)
{
    UseFixtureFile("file_tables.fixture");
    // The schema to include is set on Info, and Info is attached to the connection, before the
    // load.
    Info.SetSchemaToInclude(QStringLiteral("docs"));
    Connect.SetConnection(&Info);
    TSQL2016Schema& Schema = UseSchema<TSQL2016Schema>();

    EXPECT_TRUE(Loader.LoadFileTables());
    EXPECT_EQ(AlertCount(), 0);
    ASSERT_EQ(Schema.FileTables()->Count(), 2);
    // File tables go only into FileTables; the ordinary table list stays empty.
    EXPECT_EQ(Schema.Tables()->Count(), 0);
    const auto* Contracts = Schema.FileTables()->ItemAs<TSQLFileTable>(0);
    EXPECT_EQ(Contracts->ID(), 501);
    EXPECT_EQ(Contracts->Name(), QStringLiteral("Contracts"));
    EXPECT_EQ(Contracts->Owner(), QStringLiteral("docs"));
    EXPECT_EQ(Contracts->Directory, QStringLiteral("contracts_dir"));
    EXPECT_EQ(Contracts->Filestream, QStringLiteral("Streams"));
    EXPECT_EQ(Contracts->FTCollation, QStringLiteral("Latin1_General_CI_AS"));
    EXPECT_TRUE(Contracts->IsEnabled);
    const auto* Drafts = Schema.FileTables()->ItemAs<TSQLFileTable>(1);
    // Drafts has an empty directory and is not enabled.
    EXPECT_EQ(Drafts->Directory, QString());
    EXPECT_FALSE(Drafts->IsEnabled);
}

TEST_F(SQL2005LoadTest, FileTablesFilteredOutAsAKindLeaveTheListEmpty)
{
    // Filtering out the whole file table kind leaves the list empty and raises no alert.
    Connect.SetObjFilter(QStringLiteral("\"{File Table}\""));
    TSQL2016Schema& Schema = UseSchema<TSQL2016Schema>();
    EXPECT_TRUE(Loader.LoadFileTables());
    EXPECT_EQ(Schema.FileTables()->Count(), 0);
    EXPECT_EQ(AlertCount(), 0);
}

TEST_F(SQL2005LoadTest, AFailingFileTableReadAnswersFalseUnderFileTables)
{
    UseSchema<TSQL2016Schema>();
    EXPECT_FALSE(Loader.LoadFileTables());
    ASSERT_EQ(AlertCount(), 1);
    // No fixture is queued, so the read fails and its alert is filed under "File Tables".
    EXPECT_EQ(Alert(0)->ObjectName, QStringLiteral("File Tables"));
}

TEST_F(SQL2005LoadTest, TableOptionHelpersAnswerWithoutOptionsToo)
{
    // With no load options set, these predicates answer as if nothing were ignored.
    EXPECT_TRUE(Loader.WantAnyIndexesAndConstraints());
    EXPECT_FALSE(Loader.IgnoringIndexesAndConstraints());
    EXPECT_FALSE(Loader.IgnoreDataCompressionOn());
    EXPECT_FALSE(Loader.IgnoreFileGroupsOn());

    TOptions Options;
    Options.SetOptionsType(otSSComp);
    TBaseTableOptions* Tables = Options.GetTableOptions();
    Tables->IgnoreAllIndexesAndConstraints = true;
    Tables->IgnoreIndexesAndConstraints = true;
    Tables->IgnoreDataCompression = true;
    Tables->IgnoreFileGroups = true;
    // Once all four options are set, every answer above is inverted.
    Loader.SetLoadOptions(&Options);
    EXPECT_FALSE(Loader.WantAnyIndexesAndConstraints());
    EXPECT_TRUE(Loader.IgnoringIndexesAndConstraints());
    EXPECT_TRUE(Loader.IgnoreDataCompressionOn());
    EXPECT_TRUE(Loader.IgnoreFileGroupsOn());
}

TEST_F(SQL2005LoadTest, TheSystemObjectFilterHasItsExactLines)
{
    TSQL2016Schema& Schema = UseSchema<TSQL2016Schema>();

    Loader.AddNotShippedFilter(QStringLiteral("tbl"));
    // The filter lines end in CRLF and are appended to the loader's query text; the ms-shipped
    // test is joined with a check of the extended property table.
    EXPECT_EQ(Loader.Q().SQL().Text(),
              QStringLiteral("And CAST(Case When tbl.is_ms_shipped = 1 Then 1\r\n"
                             "When (Select major_id From sys.extended_properties WITH (NOLOCK) Where major_id = "
                             "tbl.object_id And minor_id = 0 And class = 1 \r\n"
                             "And name = N'microsoft_database_tools_support') IS Not Null Then 1 Else 0 End AS bit) "
                             "= 0\r\n"));

    // The query text is cleared between calls because each call appends to it.
    Loader.Q().SQL().Clear();
    Schema.IgnoreExtendedProperties = true;
    Loader.AddNotShippedFilter(QStringLiteral("v"));
    EXPECT_EQ(Loader.Q().SQL().Text(), QStringLiteral("And CAST(Case When v.is_ms_shipped = 1 Then 1\r\n"
                                                      "Else 0 end AS bit) = 0\r\n"));

    Loader.Q().SQL().Clear();
    Info.LoadSystemDatabases = true;
    Loader.AddNotShippedFilter(QStringLiteral("v"));
    // Once system databases are loaded, the filter adds no line at all.
    EXPECT_EQ(Loader.Q().SQL().Count(), 0);
}

TEST_F(SQL2005LoadTest, ThreadShowMsgPostsWithoutWaitingAndLeavesItsAlert)
{
    QObject Receiver;
    QStringList Shown;
    // The channel pairs a receiver object with a callback that records each shown text.
    Loader.SetMessageChannel(&Receiver, [&Shown](const QString& Text) { Shown << Text; });
    // A standard thread: its join orders the posted event before the main
    // thread takes it where ThreadSanitizer sees it (QThread::wait does so
    // inside Qt).
    std::thread Worker([this] { Loader.ThreadShowMsg(QStringLiteral("Columns failed")); });
    Worker.join();
    // The call has returned without the text being shown, yet the alert is already there.
    EXPECT_TRUE(Shown.isEmpty());
    ASSERT_EQ(AlertCount(), 1);
    EXPECT_EQ(Alert(0)->Msg, QStringLiteral("Within:Alert - Columns failed"));
    EXPECT_EQ(Alert(0)->AlertType, esBad);
    // The posted text is shown only when the main thread processes its events.
    QCoreApplication::processEvents();
    EXPECT_EQ(Shown, QStringList{QStringLiteral("Columns failed")});
}

TEST_F(SQL2005LoadTest, ThreadShowMsgWithoutAWindowOnlyAlerts)
{
    // With no message channel set, the call still files the alert and shows nothing.
    std::thread Worker([this] { Loader.ThreadShowMsg(QStringLiteral("Columns failed")); });
    Worker.join();
    ASSERT_EQ(AlertCount(), 1);
    EXPECT_EQ(Alert(0)->Msg, QStringLiteral("Within:Alert - Columns failed"));
}

// The table options one at a time, and what the predicates answer.
struct PredicateCase {
    const char* Title;
    bool TBaseTableOptions::*Option;   // nullptr: no table options at all
    bool CheckConstraints;
    bool IndexesAndConstraints;
    bool ForeignKeys;
    bool AnyIndexesAndConstraints;
    bool IgnoringIndexesAndConstraints;
};

// Lets GoogleTest print a case by its title instead of by its raw bytes.
void PrintTo(const PredicateCase& Case, std::ostream* Out)
{
    *Out << Case.Title;
}

class OptionPredicateTest : public ::testing::TestWithParam<PredicateCase> {};

TEST_P(OptionPredicateTest, AnswersFromTheTableOptions)
{
    const PredicateCase& Case = GetParam();
    // Built with a null connection, since only the option predicates are called.
    TSQL2005Load Loader(nullptr);
    TOptions Options;
    if (Case.Option) {
        Options.SetOptionsType(otSSComp);
        // Sets just the one option named by the pointer-to-member on the table options.
        Options.GetTableOptions()->*Case.Option = true;
        Loader.SetLoadOptions(&Options);
    }
    EXPECT_EQ(Loader.WantCheckConstraints(), Case.CheckConstraints);
    EXPECT_EQ(Loader.WantIndexesAndConstraints(), Case.IndexesAndConstraints);
    EXPECT_EQ(Loader.WantForeignKeys(), Case.ForeignKeys);
    EXPECT_EQ(Loader.WantAnyIndexesAndConstraints(), Case.AnyIndexesAndConstraints);
    EXPECT_EQ(Loader.IgnoringIndexesAndConstraints(), Case.IgnoringIndexesAndConstraints);
}

// IgnoreIndexesAndConstraints turns WantIndexesAndConstraints off and
// IgnoringIndexesAndConstraints on. IgnoreAllIndexesAndConstraints also turns
// WantAnyIndexesAndConstraints off, yet leaves IgnoringIndexesAndConstraints false.
INSTANTIATE_TEST_SUITE_P(
    Options, OptionPredicateTest,
    ::testing::Values(
        PredicateCase{"no table options", nullptr, true, true, true, true, false},
        PredicateCase{"check constraints", &TBaseTableOptions::IgnoreCheckConstraints, false, true, true, true, false},
        PredicateCase{"foreign keys", &TBaseTableOptions::IgnoreForeignKeys, true, true, false, true, false},
        PredicateCase{"indexes and constraints", &TBaseTableOptions::IgnoreIndexesAndConstraints, true, false, true,
                      true, true},
        PredicateCase{"all indexes and constraints", &TBaseTableOptions::IgnoreAllIndexesAndConstraints, true, false,
                      true, false, false}));

} // namespace

}  // namespace sql2005_load_test

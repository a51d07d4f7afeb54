// Lock escalation, change tracking (of the table and, once per run, of the
// database), the system-time period, stretch, file tables and the database
// setting file tables need.

#include "script/sqlserver/sql_svr_table_script.h"

#include "model/alert_list.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"
#include "model/sqlserver/table_partition.h"
#include "project/options/script_options.h"
#include "project/options/table_options.h"
#include "script/depender.h"
#include "script/sqlserver/sql_script_factory.h"
#include "script/sqlserver/sql_script_manager.h"
#include "sql_script_harness.h"
#include "tsql_check.h"

#include <gtest/gtest.h>

#include <functional>

namespace sql_svr_table_properties_test {

namespace {

// Prefixes each golden-file chunk with a "-- Label" line ended by CRLF, so every scenario in the
// combined text can be identified and the whole still parses as T-SQL. For example, Section("2012
// create", "X") gives "-- 2012 create\r\nX".
QString Section(const QString& Label, const QString& Text)
{
    return QStringLiteral("-- ") + Label + QStringLiteral("\r\n") + Text;
}

// Maps a level to the table class of that level. Any value other than 2008, 2012 or 2014 falls to
// the 2016 class, so an unlisted level such as 2013 also yields a 2016 table.
std::unique_ptr<TSQL2008Table> NewLevelTable(int Level)
{
    switch (Level) {
    case 2008:
        return std::make_unique<TSQL2008Table>();
    case 2012:
        return std::make_unique<TSQL2012Table>();
    case 2014:
        return std::make_unique<TSQL2014Table>();
    default:
        return std::make_unique<TSQL2016Table>();
    }
}

class TablePropertiesTest : public ::testing::Test {
protected:
    // Members are built in declaration order (Fx, Target, Manager). Fx must therefore exist before
    // Fx.Schema is called, and Target is already set when Manager receives it.
    TablePropertiesTest() : Target(Fx.Schema(2016)), Manager(Fx.Schema(2016), Target, false)
    {
        // Registration lets MakeSqlSvrScript build a script from a class name, which the
        // file-table test relies on.
        RegisterSqlSvrScriptClasses();
        // The target starts with database change tracking on, so most tests expect no database
        // step and no alert. The two-table test switches it off.
        dynamic_cast<TSQL2008Schema*>(Target)->ChangeTrackDB = true;
        // All options start at "write everything". Every script shares these options through
        // SetOptions, so a test that flips one affects each script it creates afterwards.
        Fx.ScriptOptions().AddNotExistCheck = false;
        Fx.Options().GetTableOptions()->IgnoreFileGroups = false;
        Fx.Options().GetTableOptions()->IgnoreDataCompression = false;
        Fx.Options().GetTableOptions()->IgnoreLockEscalation = false;
        Fx.Options().GetTableOptions()->IgnoreChangeTracking = false;
    }

    // Adds a non-nullable column whose DataType and BaseType are both Type. Ownership moves into
    // the table's column list, and InTable links the column back to the table.
    void Column(TSQL2008Table* Table, const QString& Name, const QString& Type, int Size)
    {
        auto column = std::make_unique<TSQL2016Column>();
        column->SetColName(Name);
        column->DataType = Type;
        column->BaseType = Type;
        column->SetRawSize(Size);
        column->Nullable = false;
        column->InTable = Table;
        Table->Columns()->Add(std::move(column));
    }

    // A table of the level with lock escalation DISABLE, tracked columns,
    // a system-time period with its history table, and stretch with a
    // filter predicate and paused migration.
    TSQL2008Table* Versioned(int Level, const QString& Name = QStringLiteral("T"))
    {
        // Fx.Keep takes ownership and returns a raw pointer valid for the fixture's lifetime. Each
        // call therefore makes a new object, even when the name repeats.
        auto made = NewLevelTable(Level);
        made->SetOwner(QStringLiteral("dbo"));
        made->SetName(Name);
        made->SetObjectType(otTable);
        TSQL2008Table* table = Fx.Keep(std::move(made));
        Column(table, QStringLiteral("Id"), QStringLiteral("int"), 4);
        Column(table, QStringLiteral("ValidFrom"), QStringLiteral("datetime2"), 8);
        Column(table, QStringLiteral("ValidTo"), QStringLiteral("datetime2"), 8);
        table->LockEscalation = leDisable;
        table->ChangesTrack = true;
        table->ChangesTrackColumn = true;
        table->TemporalType = 2;
        table->HistoryTableOwner = QStringLiteral("hist");
        table->HistoryTableName = QStringLiteral("T_History");
        table->PeriodName = QStringLiteral("SYSTEM_TIME");
        table->PerColumnStart = QStringLiteral("ValidFrom");
        table->PerColumnEnd = QStringLiteral("ValidTo");
        table->Is_RDA_Enabled = true;
        table->FilterPredicate = QStringLiteral("dbo.fn_stretch(ValidFrom)");
        table->MigrationState = true;
        return table;
    }

    // Only the directory and collation are set here. Callers add a filegroup, a filestream or
    // partitions where a case needs them.
    TSQLFileTable* FileTable(const QString& Name)
    {
        auto* table = Fx.Object<TSQLFileTable>(QStringLiteral("dbo"), Name, otTable);
        table->Directory = QStringLiteral("Docs");
        table->FTCollation = QStringLiteral("Latin1_General_CI_AS");
        return table;
    }

    // The source schema defaults to the fixture schema of the level but can be overridden, as the
    // database-setting test does with a 2008 source scripted at 2012. GenScriptAs selects the
    // output level, and the Show flags are off so the text holds only statements. Dependents and
    // Alerts belong to the fixture and are shared by every script of a test.
    template <class TScript = TSQLSvr2008TableScript>
    std::unique_ptr<TScript> Script(TBasicObject* Table, int Level, TGenScriptMode Mode = gsmDisplay,
                                    TSchema* Source = nullptr)
    {
        auto script = std::make_unique<TScript>(Source ? Source : Fx.Schema(Level), Target, Table, nullptr, &Manager);
        script->SetOptions(&Fx.Options());
        script->GenScriptMode = Mode;
        script->GenScriptAs = Level;
        script->ShowHints = false;
        script->ShowPrint = false;
        script->ShowExtended = false;
        script->ShowProperties = false;
        script->SetDependentList(&Dependents);
        script->SetAlerts(&Alerts);
        return script;
    }

    // Builds a fresh script, runs the given steps on it and returns everything it wrote. Script
    // state is not carried from one call to the next, but Dependents and Alerts are.
    QString Written(TBasicObject* Table, int Level, const std::function<void(TSQLSvr2005TableScript&)>& Steps,
                    TGenScriptMode Mode = gsmDisplay)
    {
        auto script = Script(Table, Level, Mode);
        Steps(*script);
        return AllLists(*script);
    }

    // Counts the dependents whose DropAction asks for database change tracking. This counts steps
    // across every script created in the test so far.
    int DatabaseTrackingSteps() const
    {
        int steps = 0;
        for (int i = 0; i < Dependents.Count(); ++i) {
            steps += Dependents.ItemAs<TDependItem>(i)->DropAction == tdAlterDBChangeTrack ? 1 : 0;
        }
        return steps;
    }

    TSqlScriptFixture Fx;
    TSchema* Target;
    // Built with the 2016 fixture schema and the target, and shared by every script through the
    // &Manager argument.
    TSQLScriptManager Manager;
    TBaseList Dependents{QStringLiteral("Dependents")};
    TAlertList Alerts;
};

// Collects every scenario into one text, compares it with table_properties.sql and then checks
// that the whole text is well-formed T-SQL.
TEST_F(TablePropertiesTest, PropertiesGolden)
{
    QString text;
    for (int level : {2008, 2012, 2014, 2016}) {
        const QString at = QString::number(level);
        // Each level gets a new table named T, so changes made in one iteration do not reach the
        // next.
        TSQL2008Table* table = Versioned(level);
        text += Section(at + QStringLiteral(" create"), Written(table, level, [](TSQLSvr2005TableScript& S) {
                            EXPECT_TRUE(S.Describe());
                        }));
        // The lambda changes the table between calls. The first DescribeTableProperties sees
        // leTable and the second sees leNotSet, and both change-tracking variants of the first
        // flag are recorded.
        text += Section(at + QStringLiteral(" altered: lock escalation TABLE, not set; stretch; tracked columns"),
                        Written(table, level, [table](TSQLSvr2005TableScript& S) {
                            table->LockEscalation = leTable;
                            S.DescribeTableProperties(true);
                            table->LockEscalation = leNotSet;
                            S.DescribeTableProperties(true);
                            S.DescribeStretchTableProperties(true);
                            S.DescribeChangeTracking(true, true);
                            S.DescribeChangeTracking(false, true);
                        }));
    }

    TSQL2008Table* guarded = Versioned(2016, QStringLiteral("G"));
    text += Section(QStringLiteral("2016 scripter mode with existence checks"),
                    Written(guarded, 2016,
                            [this, guarded](TSQLSvr2005TableScript& S) {
                                // The existence check is turned on only for this section's
                                // statements and is restored at the end of the lambda, so later
                                // sections are written without it.
                                Fx.ScriptOptions().AddNotExistCheck = true;
                                S.DescribeTableProperties(true);
                                S.DescribeStretchTableProperties(true);
                                S.DescribeChangeTracking(false, true);
                                // Tracking is switched off between the two calls, so this section
                                // records the scripter-mode output for both a tracked and an
                                // untracked table.
                                guarded->ChangesTrack = false;
                                guarded->ChangesTrackColumn = false;
                                S.DescribeChangeTracking(false, true);
                                Fx.ScriptOptions().AddNotExistCheck = false;
                            },
                            gsmScripter));

    TSQLFileTable* files = FileTable(QStringLiteral("Files"));
    files->SetFileGroup(QStringLiteral("FG"));
    files->Filestream = QStringLiteral("FS");
    // One partition with page compression, so the create text can carry a data-compression clause.
    auto partition = std::make_unique<TSQLTablePartition>();
    partition->Partition = 1;
    partition->Compression = dcPage;
    files->Partitions()->Add(std::move(partition));
    text += Section(QStringLiteral("2012 file table on a filegroup, page compression"),
                    Written(files, 2012, [](TSQLSvr2005TableScript& S) { EXPECT_TRUE(S.Describe()); }));
    // These options are not restored, so every later section, including the database-setting one,
    // runs with filegroups and compression ignored.
    Fx.Options().GetTableOptions()->IgnoreFileGroups = true;
    Fx.Options().GetTableOptions()->IgnoreDataCompression = true;
    text += Section(QStringLiteral("2012 file table, filegroups and compression ignored"),
                    Written(files, 2012, [](TSQLSvr2005TableScript& S) { EXPECT_TRUE(S.Describe()); }));

    // This is the same 2012 schema the fixture hands out, so the settings made here stay on it for
    // the rest of the test.
    auto* source = dynamic_cast<TSQL2012Schema*>(Fx.Schema(2012));
    source->FileTablesState = 2;
    source->FileTablesDIR = QStringLiteral("Shared");
    text += Section(QStringLiteral("2012 source: the database setting for file tables"),
                    Written(files, 2012, [source, this](TSQLSvr2005TableScript& S) {
                        EXPECT_TRUE(S.DescribeFileTableStream(source, Target));
                    }));

    EXPECT_TRUE(MatchesGolden(text, QStringLiteral("table_properties.sql")));
    EXPECT_TRUE(WellFormedTsql(text));
}

// Covers both leTable and leNotSet on an otherwise full versioned table. Neither value may produce
// a LOCK_ESCALATION clause in Describe's output.
TEST_F(TablePropertiesTest, TheDefaultLockEscalationIsLeftToTheServer)
{
    for (TLockEscalation value : {leTable, leNotSet}) {
        TSQL2008Table* table = Versioned(2016);
        table->LockEscalation = value;
        EXPECT_FALSE(Written(table, 2016, [](TSQLSvr2005TableScript& S) {
                         S.Describe();
                     }).contains(QStringLiteral("LOCK_ESCALATION")));
    }
}

// The last two fields are the expected presence of LOCK_ESCALATION and CHANGE_TRACKING in the
// output. The Ignore fields set the matching table options.
struct IgnoredCase {
    const char* Label;
    int Level;
    bool IgnoreLockEscalation;
    bool IgnoreChangeTracking;
    bool LockEscalation;
    bool ChangeTracking;
};

class TablePropertiesIgnoredTest : public TablePropertiesTest, public ::testing::WithParamInterface<IgnoredCase> {};

TEST_P(TablePropertiesIgnoredTest, OptionsAndLevelsLeaveStatementsOut)
{
    const IgnoredCase& c = GetParam();
    // The options are set before the table is built. The table is always a 2016 table, and only
    // the script level c.Level varies: 2005 and 2006 expect neither statement, while 2013 expects
    // both.
    Fx.Options().GetTableOptions()->IgnoreLockEscalation = c.IgnoreLockEscalation;
    Fx.Options().GetTableOptions()->IgnoreChangeTracking = c.IgnoreChangeTracking;
    TSQL2008Table* table = Versioned(2016);
    const QString text = Written(table, c.Level, [](TSQLSvr2005TableScript& S) {
        S.DescribeTableProperties(true);
        S.DescribeChangeTracking(false, true);
        S.DescribeChangeTracking(true, true);
    });
    // On a mismatch, the written text is added to the failure message.
    EXPECT_EQ(text.contains(QStringLiteral("LOCK_ESCALATION")), c.LockEscalation) << text.toStdString();
    EXPECT_EQ(text.contains(QStringLiteral("CHANGE_TRACKING")), c.ChangeTracking) << text.toStdString();
}

// Each case is named by its Label, so the labels must stay valid test-name identifiers.
INSTANTIATE_TEST_SUITE_P(Cases, TablePropertiesIgnoredTest,
                         ::testing::Values(IgnoredCase{"Level2005", 2005, false, false, false, false},
                                           IgnoredCase{"FirstAzure", 2006, false, false, false, false},
                                           IgnoredCase{"AzureV12", 2013, false, false, true, true},
                                           IgnoredCase{"LockEscalationIgnored", 2016, true, false, false, true},
                                           IgnoredCase{"ChangeTrackingIgnored", 2016, false, true, true, false}),
                         [](const ::testing::TestParamInfo<IgnoredCase>& Info) { return Info.param.Label; });

// With the target not tracking changes, both table scripts still enable table tracking. Because
// Dependents and Alerts are shared, the database step and its fatal "Not Supported" alert must
// appear only once across the two scripts.
TEST_F(TablePropertiesTest, TwoTablesNeedingDatabaseTrackingGiveOneAlertAndOneStep)
{
    dynamic_cast<TSQL2008Schema*>(Target)->ChangeTrackDB = false;
    for (const char* name : {"A", "B"}) {
        TSQL2008Table* table = Versioned(2016, QString::fromLatin1(name));
        const QString text = Written(table, 2016, [](TSQLSvr2005TableScript& S) { S.Describe(); });
        EXPECT_TRUE(text.contains(QStringLiteral("ENABLE CHANGE_TRACKING"))) << text.toStdString();
    }
    EXPECT_EQ(DatabaseTrackingSteps(), 1);
    ASSERT_EQ(Alerts.Count(), 1);
    EXPECT_EQ(Alerts.Items(0)->AlertType, esFatal);
    EXPECT_EQ(Alerts.Items(0)->Header, QStringLiteral("Not Supported"));
    EXPECT_EQ(Alerts.Items(0)->Msg, QStringLiteral("Change Tracking required and will be enabled on the target database."));
}

// Relies on the constructor's ChangeTrackDB = true: no database step and no alert are expected.
TEST_F(TablePropertiesTest, ADatabaseWithTrackingOnNeedsNoStep)
{
    TSQL2008Table* table = Versioned(2016);
    Written(table, 2016, [](TSQLSvr2005TableScript& S) { S.Describe(); });
    EXPECT_EQ(DatabaseTrackingSteps(), 0);
    EXPECT_EQ(Alerts.Count(), 0);
}

// In display mode, an untracked table given DescribeChangeTracking(true, false) returns false and
// writes nothing at all.
TEST_F(TablePropertiesTest, DisablingIsWrittenOnlyForScripting)
{
    TSQL2008Table* table = Versioned(2016);
    table->ChangesTrack = false;
    EXPECT_EQ(Written(table, 2016, [](TSQLSvr2005TableScript& S) { EXPECT_FALSE(S.DescribeChangeTracking(true, false)); }),
              QString());
}

// Paused goes into MigrationState, Direction into MigrationDir and Predicate into FilterPredicate.
// Expected is the exact clause DescribeRemoteDataArchive must return.
struct StretchCase {
    const char* Label;
    bool Paused;
    int Direction;
    const char* Predicate;
    const char* Expected;
};

class StretchTextTest : public TablePropertiesTest, public ::testing::WithParamInterface<StretchCase> {};

TEST_P(StretchTextTest, MigrationStateAndPredicate)
{
    const StretchCase& c = GetParam();
    TSQL2008Table* table = Versioned(2016);
    table->MigrationState = c.Paused;
    table->MigrationDir = c.Direction;
    table->FilterPredicate = QString::fromLatin1(c.Predicate);
    auto script = Script(table, 2016);
    // The same script is reused after stretch is switched off. DescribeRemoteDataArchive then
    // returns an empty string, and DescribeStretchTableProperties still returns true but adds no
    // text to any list.
    EXPECT_EQ(script->DescribeRemoteDataArchive(), QString::fromLatin1(c.Expected));
    table->Is_RDA_Enabled = false;
    EXPECT_EQ(script->DescribeRemoteDataArchive(), QString());
    EXPECT_TRUE(script->DescribeStretchTableProperties(true));
    EXPECT_EQ(AllLists(*script), QString()) << "a table whose stretch was switched off gets nothing";
}

// The cases expect PAUSED to override Direction 2, and a filter predicate to be placed before
// MIGRATION_STATE inside the parentheses.
INSTANTIATE_TEST_SUITE_P(
    States, StretchTextTest,
    ::testing::Values(StretchCase{"Outbound", false, 1, "", "REMOTE_DATA_ARCHIVE = ON (MIGRATION_STATE = OUTBOUND)"},
                      StretchCase{"Inbound", false, 2, "", "REMOTE_DATA_ARCHIVE = ON (MIGRATION_STATE = INBOUND)"},
                      StretchCase{"PausedWinsOverInbound", true, 2, "",
                                  "REMOTE_DATA_ARCHIVE = ON (MIGRATION_STATE = PAUSED)"},
                      StretchCase{"PredicateFirst", false, 0, "dbo.f(d)",
                                  "REMOTE_DATA_ARCHIVE = ON (FILTER_PREDICATE = dbo.f(d), MIGRATION_STATE = "
                                  "OUTBOUND)"}),
    [](const ::testing::TestParamInfo<StretchCase>& Info) { return Info.param.Label; });

// The table is always a 2016 table; only the script level varies. A PERIOD FOR clause is expected
// only at 2016 and 2013, and once PerColumnEnd is cleared nothing is written at any level. A new
// table is made in each iteration, so the cleared column does not carry over.
TEST_F(TablePropertiesTest, APeriodNeedsAllThreeNamesAndAVersioningLevel)
{
    for (int level : {2012, 2014, 2016, 2013}) {
        TSQL2008Table* table = Versioned(2016);
        const bool expected = level == 2016 || level == 2013;
        EXPECT_EQ(Written(table, level, [](TSQLSvr2005TableScript& S) { S.DescribePeriod(); }).contains(u"PERIOD FOR"),
                  expected)
            << level;
        table->PerColumnEnd.clear();
        EXPECT_EQ(Written(table, level, [](TSQLSvr2005TableScript& S) { S.DescribePeriod(); }), QString()) << level;
    }
}

// With filegroups ignored, neither the filegroup nor the filestream target may appear, and hiding
// them must raise no alert.
TEST_F(TablePropertiesTest, HiddenFileGroupsOfAFileTableRaiseNoAlert)
{
    Fx.Options().GetTableOptions()->IgnoreFileGroups = true;
    TSQLFileTable* table = FileTable(QStringLiteral("F"));
    table->SetFileGroup(QStringLiteral("FG"));
    table->Filestream = QStringLiteral("FS");
    const QString text = Written(table, 2012, [](TSQLSvr2005TableScript& S) { EXPECT_TRUE(S.Describe()); });
    EXPECT_FALSE(text.contains(QStringLiteral("ON [FG]")));
    EXPECT_FALSE(text.contains(QStringLiteral("FILESTREAM_ON")));
    EXPECT_EQ(Alerts.Count(), 0);
}

// The script made by class name is released from its unique_ptr for the cast, so it must be
// deleted here once the registration check passes.
TEST_F(TablePropertiesTest, TheFileTableScriptClassWritesOnlyFileTables)
{
    auto* script = dynamic_cast<TSQLSvrFileTableScript*>(
        MakeSqlSvrScript(QStringLiteral("TSQLSvrFileTableScript"), Fx.Schema(2012), Target, nullptr, nullptr, &Manager)
            .release());
    ASSERT_NE(script, nullptr) << "the class is registered";
    delete script;

    TSQLFileTable* files = FileTable(QStringLiteral("F"));
    // File tables name their own script class, and that class starts its output with CREATE TABLE
    // ... AS FILETABLE.
    EXPECT_EQ(files->ScriptClass(), QStringLiteral("TSQLSvrFileTableScript"));
    auto fileScript = Script<TSQLSvrFileTableScript>(files, 2012);
    EXPECT_TRUE(fileScript->Describe());
    EXPECT_TRUE(AllLists(*fileScript).startsWith(QStringLiteral("CREATE TABLE [dbo].[F] AS FILETABLE")));
    // These expected DescribeName results are for the given argument pairs: empty for (5, true),
    // and the bare CREATE TABLE name for (4, false).
    EXPECT_EQ(fileScript->DescribeName(5, true), QString());
    EXPECT_EQ(fileScript->DescribeName(4, false), QStringLiteral("CREATE TABLE [dbo].[F]"));

    // A plain table given to the file-table script class is refused. Describe and
    // DescribeFileTable both return false, and nothing is written.
    TSQL2008Table* plain = Versioned(2016);
    auto plainScript = Script<TSQLSvrFileTableScript>(plain, 2016);
    EXPECT_FALSE(plainScript->Describe());
    EXPECT_EQ(AllLists(*plainScript), QString());
    EXPECT_FALSE(plainScript->DescribeFileTable());
}

// Only a 2012 source produces the setting and its ROLLBACK IMMEDIATE. Alerts accumulate across the
// loop, so the count for 2012 is 1 only because the 2008 pass added none. The single alert is a
// warning whose message contains "Target".
TEST_F(TablePropertiesTest, TheDatabaseSettingWarnsOfTheRollbackAndNeedsA2012Source)
{
    TSQLFileTable* files = FileTable(QStringLiteral("F"));
    for (int level : {2008, 2012}) {
        TSchema* source = Fx.Schema(level);
        auto script = Script(files, 2012, gsmDisplay, source);
        EXPECT_EQ(script->DescribeFileTableStream(source, Target), level == 2012);
        EXPECT_EQ(AllLists(*script).contains(QStringLiteral("ROLLBACK IMMEDIATE")), level == 2012);
        ASSERT_EQ(Alerts.Count(), level == 2012 ? 1 : 0) << level;
    }
    EXPECT_EQ(Alerts.Items(0)->AlertType, esWarning);
    EXPECT_TRUE(Alerts.Items(0)->Msg.contains(QStringLiteral("Target"))) << Alerts.Items(0)->Msg.toStdString();
    auto script = Script(files, 2012);
    // A null source or a null target makes DescribeFileTableStream return false.
    EXPECT_FALSE(script->DescribeFileTableStream(nullptr, Target));
    EXPECT_FALSE(script->DescribeFileTableStream(Fx.Schema(2012), nullptr));
}

// ---------------------------------------------------------------------------
// Hostile names

class HostilePropertiesTest : public TablePropertiesTest, public ::testing::WithParamInterface<THostileName> {};

TEST_P(HostilePropertiesTest, NamesDirectoriesAndHistoryStayQuoted)
{
    // The same name is used for the owner, table, columns, history table, directory, filegroup,
    // filestream and database directory, so every place a name is written is exercised.
    const QString name = GetParam().Name;
    QString text;
    // One try spans every step, so the first EScriptError ends the case. A thrown error must match
    // a name marked Refused, and a name not marked Refused must yield well-formed T-SQL, checked
    // for the sentinel when HasSentinel is set.
    try {
        auto* table = Fx.Object<TSQL2016Table>(name, name, otTable);
        Column(table, name, QStringLiteral("int"), 4);
        // Appending '2' gives a second, distinct column for the period end.
        Column(table, name + u'2', QStringLiteral("datetime2"), 8);
        table->LockEscalation = leAuto;
        table->ChangesTrack = true;
        table->TemporalType = 2;
        table->HistoryTableOwner = name;
        table->HistoryTableName = name;
        table->PeriodName = QStringLiteral("SYSTEM_TIME");
        table->PerColumnStart = name;
        table->PerColumnEnd = name + u'2';
        table->Is_RDA_Enabled = true;
        text += Written(table, 2016, [](TSQLSvr2005TableScript& S) { S.Describe(); });
        text += Written(
            table, 2016,
            [](TSQLSvr2005TableScript& S) {
                S.DescribeTableProperties(true);
                S.DescribeStretchTableProperties(true);
                S.DescribeChangeTracking(true, true);
            },
            gsmScripter);
        auto* files = Fx.Object<TSQLFileTable>(name, name, otTable);
        files->Directory = name;
        files->SetFileGroup(name);
        files->Filestream = name;
        text += Written(files, 2012, [](TSQLSvr2005TableScript& S) { S.Describe(); });
        auto* source = dynamic_cast<TSQL2012Schema*>(Fx.Schema(2012));
        source->FileTablesDIR = name;
        text += Written(files, 2012, [source, this](TSQLSvr2005TableScript& S) {
            // The target here is a separate 2012 schema named "Db", so the target's name is also
            // written through the setting.
            S.DescribeFileTableStream(source, Fx.Schema(2012, QStringLiteral("Db")));
        });
    } catch (const EScriptError& error) {
        EXPECT_TRUE(GetParam().Refused) << error.what();
        return;
    }
    EXPECT_FALSE(GetParam().Refused) << text.toStdString();
    EXPECT_TRUE(WellFormedTsql(text, GetParam().HasSentinel ? HostileSentinel : QString()));
}

INSTANTIATE_TEST_SUITE_P(Names, HostilePropertiesTest, ::testing::ValuesIn(HostileNames()),
                         [](const ::testing::TestParamInfo<THostileName>& Info) { return Info.param.Label; });

// Period and Collation must be written as bare words. Each case makes exactly one of them invalid.
struct BareWordCase {
    const char* Label;
    const char* Period;
    const char* Collation;
};

class BareWordTest : public TablePropertiesTest, public ::testing::WithParamInterface<BareWordCase> {};

TEST_P(BareWordTest, APeriodOrCollationThatIsNoWordIsRefused)
{
    TSQL2008Table* table = Versioned(2016);
    table->PeriodName = QString::fromLatin1(GetParam().Period);
    TSQLFileTable* files = FileTable(QStringLiteral("F"));
    files->FTCollation = QString::fromLatin1(GetParam().Collation);
    auto script = Script(table, 2016);
    // DescribePeriod runs first. In PeriodBreaksOut it must throw before the file script is built,
    // and in the collation cases the period is valid, so the exception has to come from the file
    // table's Describe.
    EXPECT_THROW(
        {
            script->DescribePeriod();
            auto fileScript = Script(files, 2012);
            fileScript->Describe();
        },
        EScriptError);
}

INSTANTIATE_TEST_SUITE_P(Words, BareWordTest,
                         ::testing::Values(BareWordCase{"PeriodBreaksOut", "SYSTEM_TIME (a, b)) --", "Latin1_General_CI_AS"},
                                           BareWordCase{"CollationBreaksOut", "SYSTEM_TIME", "x; DROP TABLE t --"},
                                           BareWordCase{"CollationQuoted", "SYSTEM_TIME", "'x'"}),
                         [](const ::testing::TestParamInfo<BareWordCase>& Info) { return Info.param.Label; });

} // namespace

}  // namespace sql_svr_table_properties_test

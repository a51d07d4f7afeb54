/*
 * Tests when a comparison first converts the source schema to suit the target, and what the
 * project keeps afterwards. NeedsConversion alone decides the level and dialect cases. Full runs
 * through MakeRun check the class of the converted copy, the alerts and incomplete lists it
 * carries, and where results point after the engine is freed. They also check the backup schema
 * the project can go back to. Further tests cover owner and lower-case name warnings for MySQL
 * targets. Definition regeneration is checked through a recording script manager, installed with
 * ScopedConversionScriptManagerFactory, which captures the options and modes it is given.
 */
#include "compare/compare_engine.h"

#include "compare/conversion_script_manager.h"
#include "compare_test_classes.h"
#include "compare_test_support.h"
#include "model/alert_list.h"
#include "model/base_schema.h"
#include "model/base_table.h"
#include "model/mysql/mysql_schema.h"
#include "model/schema.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_storage.h"
#include "project/compare_results.h"
#include "project/options/options.h"
#include "project/project.h"
#include "project/window_messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace schema_conversion_test {

namespace {

// Connection class names handed to TCompareRun, chosen by ConnectionFor from the schema class
// prefix.
const QString SQLConnection = QStringLiteral("TSQLConnection");
const QString MySQLConnection = QStringLiteral("TMySQLConnection");
const QString OracleConnection = QStringLiteral("TOracleConnection");

// Expected body of the alert whose header is "Source Schema Conversion", added to a converted
// copy.
const QString ConversionWarning = QStringLiteral(
    "The source schema has been converted to match the target schema complexity level. Detail displayed for the "
    "source may not be a complete representation of the underlying schema");

// The connection class of a schema class's server.
QString ConnectionFor(const QString& SchemaClass)
{
    // Chosen by prefix only: "TOracle11Schema" maps to the Oracle connection, while every other
    // class, Azure ones included, maps to the SQL Server connection.
    if (SchemaClass.startsWith(QLatin1String("TMySQL"))) {
        return MySQLConnection;
    }
    return SchemaClass.startsWith(QLatin1String("TOracle")) ? OracleConnection : SQLConnection;
}

std::unique_ptr<TCompareRun> MakeRun(const QString& SourceClass, const QString& TargetClass)
{
    // Gives each side a connection that matches its own dialect, so a cross-dialect pair runs with
    // two connection classes.
    return std::make_unique<TCompareRun>(SourceClass, TargetClass, ConnectionFor(SourceClass),
                                         ConnectionFor(TargetClass));
}

// "Header: Msg" of each alert.
QStringList Alerts(const TSchema& Schema)
{
    // Joined as "Header: Msg" so tests can match whole alerts with contains() or count().
    QStringList texts;
    for (int i = 0; i < Schema.SchemaAlerts()->Count(); ++i) {
        const TAlertListItem* alert = Schema.SchemaAlerts()->Items(i);
        texts.append(alert->Header + QStringLiteral(": ") + alert->Msg);
    }
    return texts;
}

QString TablesListName(const TSchema& Schema)
{
    // A converted copy may be of another class than the loaded source, so results are looked up
    // under the copy's own Tables list name.
    return dynamic_cast<const TBaseSchema&>(Schema).Tables()->ListName;
}

// ---------------------------------------------------------------------------
// When to convert

struct TDecisionCase {
    const char* Source;
    const char* Target;
    // Passed through to NeedsConversion. In the cases below it makes a higher-level target convert
    // a lower-level source as well.
    bool CompareHigherFeatures;
    bool Converted;
};

class ConversionDecisionTest : public ::testing::TestWithParam<TDecisionCase> {};

TEST_P(ConversionDecisionTest, ConvertsWhenTheTargetCannotHoldTheSource)
{
    const TDecisionCase& c = GetParam();
    const std::unique_ptr<TSchema> source = MakeSchema(QString::fromLatin1(c.Source));
    const std::unique_ptr<TSchema> target = MakeSchema(QString::fromLatin1(c.Target));
    // A static decision on two fresh schemas; no run, project or connection is involved.
    EXPECT_EQ(TCompareEngine::NeedsConversion(*source, *target, c.CompareHigherFeatures), c.Converted);
}

// Going down a level always converts. Going from 2008 to 2016 converts only with
// CompareHigherFeatures. A 2000 source converts into every later level and into Azure even without
// the flag, and two 2000 schemas do not.
INSTANTIATE_TEST_SUITE_P(
    SqlServerLevels, ConversionDecisionTest,
    ::testing::Values(TDecisionCase{"TSQL2008Schema", "TSQL2016Schema", false, false},
                      TDecisionCase{"TSQL2008Schema", "TSQL2016Schema", true, true},
                      TDecisionCase{"TSQL2016Schema", "TSQL2008Schema", false, true},
                      TDecisionCase{"TSQL2016Schema", "TSQL2008Schema", true, true},
                      TDecisionCase{"TSQL2016Schema", "TSQL2016Schema", true, false},
                      TDecisionCase{"TSQL2005Schema", "TSQL2000Schema", false, true},
                      TDecisionCase{"TSQL2000Schema", "TSQL2000Schema", false, false},
                      TDecisionCase{"TSQL2000Schema", "TSQL2005Schema", false, true},
                      TDecisionCase{"TSQL2000Schema", "TSQL2008Schema", false, true},
                      TDecisionCase{"TSQL2000Schema", "TSQL2012Schema", false, true},
                      TDecisionCase{"TSQL2000Schema", "TSQL2019Schema", false, true},
                      TDecisionCase{"TSQL2000Schema", "TSQLAzureSchema", false, true}));

// Azure and Azure12 convert into each other and into on-premises levels both ways. Only a
// same-class pair is left alone, apart from a 2005 source into Azure, which converts only with the
// flag.
INSTANTIATE_TEST_SUITE_P(
    AzureKinds, ConversionDecisionTest,
    ::testing::Values(TDecisionCase{"TSQLAzureSchema", "TSQLAzureSchema", false, false},
                      TDecisionCase{"TSQLAzureSchema", "TSQL2008Schema", false, true},
                      TDecisionCase{"TSQLAzureSchema", "TSQL2019Schema", false, true},
                      TDecisionCase{"TSQLAzureSchema", "TSQLAzure12Schema", false, true},
                      TDecisionCase{"TSQLAzure12Schema", "TSQLAzure12Schema", false, false},
                      TDecisionCase{"TSQLAzure12Schema", "TSQL2019Schema", false, true},
                      TDecisionCase{"TSQL2019Schema", "TSQLAzure12Schema", false, true},
                      TDecisionCase{"TSQL2005Schema", "TSQLAzure12Schema", false, true},
                      // An Azure SQL target holds what a 2005 source has.
                      TDecisionCase{"TSQL2005Schema", "TSQLAzureSchema", false, false},
                      TDecisionCase{"TSQL2005Schema", "TSQLAzureSchema", true, true}));

// Oracle levels 10 and 12 are not converted either way, even with the flag, while every pair
// across dialects is.
INSTANTIATE_TEST_SUITE_P(
    Dialects, ConversionDecisionTest,
    ::testing::Values(TDecisionCase{"TOracle10Schema", "TOracle12Schema", false, false},
                      TDecisionCase{"TOracle12Schema", "TOracle10Schema", true, false},
                      TDecisionCase{"TMySQLSchema", "TMySQLSchema", true, false},
                      TDecisionCase{"TMySQLSchema", "TSQL2016Schema", false, true},
                      TDecisionCase{"TSQL2016Schema", "TMySQLSchema", false, true},
                      TDecisionCase{"TOracle11Schema", "TMySQLSchema", false, true},
                      TDecisionCase{"TMySQLSchema", "TOracle11Schema", false, true},
                      TDecisionCase{"TSQL2019Schema", "TOracle11Schema", false, true},
                      TDecisionCase{"TOracle11Schema", "TSQL2000Schema", false, true}));

// ---------------------------------------------------------------------------
// The class converted into

struct TConvertedClassCase {
    const char* Source;
    const char* Target;
    const char* Converted;
};

class ConvertedClassTest : public ::testing::TestWithParam<TConvertedClassCase> {};

// After a run, the project's source schema is a converted copy rather than the loaded schema. The
// copy is of the expected class, keeps the source table and carries the conversion alert.
TEST_P(ConvertedClassTest, TheProjectsSourceBecomesACopyInTheClassChosen)
{
    const TConvertedClassCase& c = GetParam();
    const auto run = MakeRun(QString::fromLatin1(c.Source), QString::fromLatin1(c.Target));
    AddTable(run->Source(), QStringLiteral("T1"), {QStringLiteral("a")});
    ASSERT_TRUE(run->Run()) << run->Engine().ErrorMsg().toStdString();
    TSchema* converted = run->Project().SourceSchema();
    ASSERT_NE(converted, &run->Source());
    EXPECT_EQ(converted->ClassName(), QString::fromLatin1(c.Converted));
    EXPECT_EQ(dynamic_cast<TBaseSchema&>(*converted).Tables()->Count(), 1);
    EXPECT_TRUE(Alerts(*converted).contains(QStringLiteral("Source Schema Conversion: ") + ConversionWarning));
}

// Most pairs take the target's class. A MySQL source into 2016 or Azure12 becomes 2008 instead,
// while into 2012 or 2005 it takes the target's class.
INSTANTIATE_TEST_SUITE_P(
    Pairs, ConvertedClassTest,
    ::testing::Values(TConvertedClassCase{"TSQL2016Schema", "TSQL2008Schema", "TSQL2008Schema"},
                      TConvertedClassCase{"TSQL2000Schema", "TSQL2019Schema", "TSQL2019Schema"},
                      TConvertedClassCase{"TSQLAzureSchema", "TSQL2012Schema", "TSQL2012Schema"},
                      TConvertedClassCase{"TMySQLSchema", "TSQL2016Schema", "TSQL2008Schema"},
                      TConvertedClassCase{"TMySQLSchema", "TSQLAzure12Schema", "TSQL2008Schema"},
                      TConvertedClassCase{"TMySQLSchema", "TSQL2012Schema", "TSQL2012Schema"},
                      TConvertedClassCase{"TMySQLSchema", "TSQL2005Schema", "TSQL2005Schema"},
                      TConvertedClassCase{"TSQL2016Schema", "TMySQLSchema", "TMySQLSchema"},
                      TConvertedClassCase{"TOracle11Schema", "TMySQLSchema", "TMySQLSchema"},
                      TConvertedClassCase{"TSQL2019Schema", "TOracle11Schema", "TOracle11Schema"},
                      TConvertedClassCase{"TMySQLSchema", "TOracle12Schema", "TOracle12Schema"}));

TEST(SchemaConversionTest, ASourceTheTargetCanHoldIsComparedAsItIs)
{
    const auto run = MakeRun(QStringLiteral("TSQL2008Schema"), QStringLiteral("TSQL2016Schema"));
    ASSERT_TRUE(run->Run()) << run->Engine().ErrorMsg().toStdString();
    // With no conversion, the project compares the loaded schema itself and adds no conversion
    // alert.
    EXPECT_EQ(run->Project().SourceSchema(), &run->Source());
    EXPECT_FALSE(Alerts(run->Source()).contains(QStringLiteral("Source Schema Conversion: ") + ConversionWarning));
}

// ---------------------------------------------------------------------------
// The converted copy in the project

TEST(SchemaConversionTest, TheCopyKeepsWhereItCameFromAndTheFirstSchemaStaysTheBackup)
{
    // The source is loaded with a load alert, an incomplete Views list, a table in both schemas
    // and a table only in the source. These show what the copy inherits.
    const auto run = MakeRun(QStringLiteral("TSQL2016Schema"), QStringLiteral("TSQL2008Schema"));
    run->Source().SchemaAlerts()->AddAlert(esWarning, QStringLiteral("Load"), QStringLiteral("a load warning"));
    run->Source().MarkListIncomplete(*dynamic_cast<TBaseSchema&>(run->Source()).Views());
    AddTable(run->Source(), QStringLiteral("Both"), {QStringLiteral("a")});
    AddTable(run->Source(), QStringLiteral("SourceOnly"), {QStringLiteral("a")});
    AddTable(run->Target(), QStringLiteral("Both"), {QStringLiteral("a")});
    ASSERT_TRUE(run->Run()) << run->Engine().ErrorMsg().toStdString();

    TSchema* converted = run->Project().SourceSchema();
    // The copy records the loaded schema's level and class, and the project names the loaded class
    // as the backup type.
    EXPECT_EQ(converted->OriginalSchemaLevel, run->Source().SchemaLevel());
    EXPECT_EQ(converted->OriginalSchemaClass, &run->Source().ClassType());
    EXPECT_TRUE(Alerts(*converted).contains(QStringLiteral("Load: a load warning")));
    // What the source could not read completely is not complete in its copy.
    EXPECT_TRUE(converted->ListIncomplete(QStringLiteral("Views")));
    EXPECT_EQ(run->Project().BackupSrcType(), run->Source().ClassName());

    // The results point into the converted copy, which the project keeps.
    run->FreeEngine();
    const QString tables = TablesListName(*converted);
    TCompareResult* both = run->Result(tables, QStringLiteral("Both"));
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(both->Status, osSame);
    // The matched table's source object is found in the copy's own Tables list, not the loaded
    // schema's.
    EXPECT_GE(dynamic_cast<TBaseSchema&>(*converted).Tables()->IndexOf(both->Source()), 0);
    TCompareResult* sourceOnly = run->Result(tables, QStringLiteral("SourceOnly"));
    ASSERT_NE(sourceOnly, nullptr);
    EXPECT_EQ(sourceOnly->Status, osDeleted);

    // Going back to the loaded schema frees the copy and the results with it.
    run->Project().ResetToBackupSchema();
    EXPECT_EQ(run->Project().SourceSchema(), &run->Source());
    // Resetting restores the loaded schema as the project's source and leaves no result groups.
    EXPECT_EQ(run->Project().CompareResults()->ResultGroups()->Count(), 0);
}

TEST(SchemaConversionTest, ASecondComparisonConvertsTheLoadedSchemaAgainAndFreesTheFirstCopy)
{
    const auto run = MakeRun(QStringLiteral("TSQL2016Schema"), QStringLiteral("TSQL2008Schema"));
    AddTable(run->Source(), QStringLiteral("T1"), {QStringLiteral("a")});
    ASSERT_TRUE(run->Run()) << run->Engine().ErrorMsg().toStdString();
    run->Project().ResetToBackupSchema();
    ASSERT_TRUE(run->Run()) << run->Engine().ErrorMsg().toStdString();
    TSchema* converted = run->Project().SourceSchema();
    EXPECT_NE(converted, &run->Source());
    const QStringList alerts = Alerts(*converted);
    // Exactly one conversion alert: the second copy is made from the loaded schema again, so it
    // does not inherit the first copy's alert.
    EXPECT_EQ(alerts.count(QStringLiteral("Source Schema Conversion: ") + ConversionWarning), 1);
    EXPECT_NE(run->Result(TablesListName(*converted), QStringLiteral("T1")), nullptr);
}

TEST(SchemaConversionTest, AMySQLSourcesOwnerlessObjectsMatchTheTargetsDboObjects)
{
    const auto run = MakeRun(QStringLiteral("TMySQLSchema"), QStringLiteral("TSQL2016Schema"));
    // An empty owner stands for a MySQL object without a schema owner.
    AddTable(run->Source(), QStringLiteral("T"), {QStringLiteral("a")}, QString());
    AddTable(run->Target(), QStringLiteral("T"), {QStringLiteral("a")});
    ASSERT_TRUE(run->Run()) << run->Engine().ErrorMsg().toStdString();
    TSchema* converted = run->Project().SourceSchema();
    TCompareResult* table = run->Result(TablesListName(*converted), QStringLiteral("T"));
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->Source(), nullptr);
    ASSERT_NE(table->Target(), nullptr);
    // In the converted copy the table takes the owner dbo, which lets it pair with the target's T.
    EXPECT_EQ(dynamic_cast<const TBaseObject*>(table->Source())->Owner(), QStringLiteral("dbo"));
}

TEST(SchemaConversionTest, AnObjectThatCannotBeConvertedHoldsBackWhatOnlyTheTargetHas)
{
    RegisterCompareTestClasses();
    const auto run = MakeRun(QStringLiteral("TSQL2016Schema"), QStringLiteral("TSQL2008Schema"));
    auto broken = std::make_unique<TSampleHolder>();
    broken->SetName(QStringLiteral("Broken"));
    broken->SetOwner(QStringLiteral("dbo"));
    // A sample holder that throws while it is converted, placed in Tables next to a normal table.
    broken->Throws = true;
    dynamic_cast<TBaseSchema&>(run->Source()).Tables()->Add(std::move(broken));
    AddTable(run->Source(), QStringLiteral("Kept"), {QStringLiteral("a")});
    AddTable(run->Target(), QStringLiteral("Kept"), {QStringLiteral("a")});
    AddTable(run->Target(), QStringLiteral("Broken"), {QStringLiteral("a")});
    ASSERT_TRUE(run->Run()) << run->Engine().ErrorMsg().toStdString();

    TSchema* converted = run->Project().SourceSchema();
    const QString tables = TablesListName(*converted);
    // The failed object leaves the copy's Tables list marked incomplete, and an alert names the
    // object and the reader's failure.
    EXPECT_TRUE(converted->ListIncomplete(tables));
    const QStringList alerts = Alerts(*converted);
    EXPECT_TRUE(std::any_of(alerts.begin(), alerts.end(), [](const QString& Alert) {
        return Alert.contains(QLatin1String("Broken")) && Alert.contains(QLatin1String("the reader failed"));
    })) << alerts.join(QLatin1Char('\n')).toStdString();
    // The target's table of that name is never offered for dropping.
    TCompareResult* targetOnly = run->Result(tables, QStringLiteral("Broken"));
    ASSERT_NE(targetOnly, nullptr);
    // With the source's Broken lost, the target's Broken is osAdded (target only). Because its
    // list is incomplete, it is flagged FromIncompleteList and is not selected.
    EXPECT_EQ(targetOnly->Status, osAdded);
    EXPECT_FALSE(targetOnly->Selected());
    EXPECT_TRUE(targetOnly->FromIncompleteList);
    TCompareResult* kept = run->Result(tables, QStringLiteral("Kept"));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->Status, osSame);
}

// ---------------------------------------------------------------------------
// Warnings of a conversion into MySQL

void AddDBSchema(TSchema& Schema, const QString& Name)
{
    // Makes an entry of the list's stored class so the schema's owner list can hold it. The
    // ASSERT_NE returns early from this void helper when the created object is not a TDBSchema.
    TBaseList* schemas = dynamic_cast<TSQLSvrSchema&>(Schema).Schemas();
    std::unique_ptr<TPersistent> made = schemas->StoreClass()->CreateInstance();
    auto* schema = dynamic_cast<TDBSchema*>(made.get());
    ASSERT_NE(schema, nullptr);
    schema->SchemaName = Name;
    schemas->Add(std::move(made));
}

struct TOwnersCase {
    const char* Name;
    QStringList Owners;
    // Each entry is split at the first '.': what comes before is the owner, the rest is the table
    // name.
    QStringList Tables;   // owner.name
    QStringList Views;
    // Expected count of names that repeat across owners, and the number in the warning text.
    int Duplicates;
};

class DuplicateNameTest : public ::testing::TestWithParam<TOwnersCase> {};

TEST_P(DuplicateNameTest, NamesRepeatedAcrossOwnersAreCountedAndAnnounced)
{
    const TOwnersCase& c = GetParam();
    const auto run = MakeRun(QStringLiteral("TSQL2016Schema"), QStringLiteral("TMySQLSchema"));
    for (const QString& owner : c.Owners) {
        AddDBSchema(run->Source(), owner);
    }
    auto& source = dynamic_cast<TBaseSchema&>(run->Source());
    for (const QString& table : c.Tables) {
        AddNamed(source.Tables(), table.section(QLatin1Char('.'), 1), table.section(QLatin1Char('.'), 0, 0));
    }
    for (const QString& view : c.Views) {
        AddNamed(source.Views(), view.section(QLatin1Char('.'), 1), view.section(QLatin1Char('.'), 0, 0));
    }
    // Counted on the loaded source before the run starts.
    EXPECT_EQ(run->Engine().DuplicateNameCount(), c.Duplicates);
    ASSERT_TRUE(run->Run()) << run->Engine().ErrorMsg().toStdString();
    const QString warning = QStringLiteral("Ignore Owners: MySQL does not support schema/owners. %1 Table(s) or "
                                           "View(s) are not unique across the entire source database.")
                                .arg(c.Duplicates);
    // The owner warning appears only when a repeat was counted, yet owners are ignored in every
    // case with a SQL Server source.
    EXPECT_EQ(Alerts(*run->Project().SourceSchema()).contains(warning), c.Duplicates > 0);
    EXPECT_TRUE(run->Engine().IgnoreOwners);
}

// ViewsAndCase counts 2: "T" and "t" under two owners match without regard to case, and V repeats
// across dbo and sales. A name repeated under one owner, as in DboOnly, counts nothing.
INSTANTIATE_TEST_SUITE_P(
    Owners, DuplicateNameTest,
    ::testing::Values(TOwnersCase{"TwoOwners", {"dbo", "sales"}, {"dbo.T", "sales.T"}, {}, 1},
                      TOwnersCase{"DboOnly", {"dbo"}, {"dbo.T", "dbo.U"}, {}, 0},
                      TOwnersCase{"NoRepeats", {"dbo", "sales"}, {"dbo.T", "sales.U"}, {"sales.V"}, 0},
                      TOwnersCase{"ViewsAndCase", {"dbo", "sales"}, {"dbo.T", "sales.t"}, {"dbo.V", "sales.V"}, 2}),
    [](const ::testing::TestParamInfo<TOwnersCase>& Info) { return std::string(Info.param.Name); });

TEST(SchemaConversionTest, AnOracleSourceIntoMySQLIgnoresNoOwners)
{
    const auto run = MakeRun(QStringLiteral("TOracle11Schema"), QStringLiteral("TMySQLSchema"));
    // An Oracle source counts no repeats and keeps owners when converted into MySQL.
    EXPECT_EQ(run->Engine().DuplicateNameCount(), 0);
    ASSERT_TRUE(run->Run()) << run->Engine().ErrorMsg().toStdString();
    EXPECT_FALSE(run->Engine().IgnoreOwners);
}

struct TLowerCaseCase {
    const char* Name;
    const char* Source;
    // Used only when the source is a MySQL schema; a SQL Server source has no such setting.
    int SourceLowercase;
    int TargetLowercase;
    // The expected single "Target Schema" alert body.
    const char* Warning;   // nullptr: none
};

class LowerCaseNamesTest : public ::testing::TestWithParam<TLowerCaseCase> {};

TEST_P(LowerCaseNamesTest, WarnsWhenOnlyTheTargetForcesLowerCaseNames)
{
    const TLowerCaseCase& c = GetParam();
    const auto run = MakeRun(QString::fromLatin1(c.Source), QStringLiteral("TMySQLSchema"));
    // Only a MySQL source takes the setting, so the cast is checked. The target is always MySQL,
    // so its cast below is not.
    if (auto* source = dynamic_cast<TMySQLSchema*>(&run->Source())) {
        source->LowercaseNames = c.SourceLowercase;
    }
    dynamic_cast<TMySQLSchema&>(run->Target()).LowercaseNames = c.TargetLowercase;
    ASSERT_TRUE(run->Run()) << run->Engine().ErrorMsg().toStdString();
    QStringList warnings;
    // Only alerts with the "Target Schema" header are kept, so other conversion alerts do not
    // disturb the exact match.
    for (const QString& alert : Alerts(*run->Project().SourceSchema())) {
        if (alert.startsWith(QLatin1String("Target Schema: "))) {
            warnings.append(alert);
        }
    }
    if (c.Warning) {
        EXPECT_EQ(warnings, QStringList{QStringLiteral("Target Schema: ") + QString::fromLatin1(c.Warning)});
    } else {
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
    }
}

// A MySQL source that does not lower-case names warns when its target does. A SQL Server source
// gets a softer "may not" wording. A target value of 2 gives no warning.
INSTANTIATE_TEST_SUITE_P(
    Sources, LowerCaseNamesTest,
    ::testing::Values(
        TLowerCaseCase{"MySQLWithout", "TMySQLSchema", 0, 1,
                       "Target Server forces lowercase table names and the Source does not apply the same rule."},
        TLowerCaseCase{"MySQLWithToo", "TMySQLSchema", 1, 1, nullptr},
        TLowerCaseCase{"NeitherForces", "TMySQLSchema", 0, 0, nullptr},
        TLowerCaseCase{"SqlServer", "TSQL2016Schema", 0, 1,
                       "MySQL Target Server forces lowercase table names and the Source may not apply the same rule."},
        TLowerCaseCase{"SqlServerTargetLax", "TSQL2016Schema", 0, 2, nullptr}),
    [](const ::testing::TestParamInfo<TLowerCaseCase>& Info) { return std::string(Info.param.Name); });

// ---------------------------------------------------------------------------
// Regeneration of the converted definitions

// What the conversion gave the manager and what it saw while filling.
struct TSeenFill {
    // Set when FillDefinitions runs, so the other fields hold real values only when this is true.
    bool Filled = false;
    const TSchema* Schema = nullptr;
    bool FormatDefinitions = false;
    bool AddComments = false;
    bool AddGO = false;
    // Defaults differ from the values the test expects for Mode and Hint, so seeing gsmCompare and
    // hmNone shows the conversion set them.
    bool ShowExtended = true;
    TGenScriptMode Mode = gsmScripter;
    THintMode Hint = hmAsPrint;
};

class TRecordingManager : public TConversionScriptManager {
public:
    // Starts in the scripter and print modes, so any other mode seen while filling must have been
    // set by the conversion before the call.
    TRecordingManager(TSeenFill& Seen, bool Throws) : FSeen(Seen), FThrows(Throws)
    {
        GenScriptMode = gsmScripter;
        ScriptHintMode = hmAsPrint;
    }

    // Only keeps the pointer; the options are read when FillDefinitions runs, which catches the
    // values in force at that moment.
    void SetOptions(TOptions* Options) override { FOptions = Options; }
    void SetMapList(const TMapList*) override {}
    void FillDefinitions(TSchema* Source, bool) override
    {
        // Everything is recorded before the optional throw, so a failing fill still reports what
        // it was given.
        FSeen.Filled = true;
        FSeen.Schema = Source;
        // Null options or null option groups read as false rather than failing.
        const TBaseCompareOptions* compare = FOptions ? FOptions->GetCompareOptions() : nullptr;
        const TScriptOptions* script = FOptions ? FOptions->GetScriptOptions() : nullptr;
        FSeen.FormatDefinitions = compare && compare->FormatDefinitions;
        FSeen.AddComments = script && script->AddComments;
        FSeen.AddGO = script && script->AddGO;
        FSeen.ShowExtended = ShowExtended;
        FSeen.Mode = GenScriptMode;
        FSeen.Hint = ScriptHintMode;
        if (FThrows) {
            throw std::runtime_error("the script writer failed");
        }
    }

private:
    TSeenFill& FSeen;
    bool FThrows;
    TOptions* FOptions = nullptr;
};

// What the manager sees of an option: a copy carries the values the option
// class publishes, so an option its class does not publish is not asked.
enum TSeenOption { soOff, soOn, soNotAsked };

struct TRegenerationCase {
    const char* Name;
    const char* Source;
    const char* Target;
    bool Throws;
    TSeenOption FormatDefinitions;
    TSeenOption AddComments;
    TSeenOption AddGO;
    bool SawShowExtended;
};

void ExpectSeen(bool Seen, TSeenOption Expected, const char* Option)
{
    // soNotAsked skips the check, since such an option's value never reaches the manager's copy.
    if (Expected != soNotAsked) {
        EXPECT_EQ(Seen, Expected == soOn) << Option;
    }
}

class RegenerationOptionsTest : public ::testing::TestWithParam<TRegenerationCase> {};

TEST_P(RegenerationOptionsTest, TheManagerWorksOnACopyAndTheProjectsOptionsStayAsTheyWere)
{
    const TRegenerationCase& c = GetParam();
    TSeenFill seen;
    // Every conversion in this test gets a recording manager. The factory is scoped, so later
    // tests do not get it.
    ScopedConversionScriptManagerFactory factory([&](TSchema&) -> std::unique_ptr<TConversionScriptManager> {
        return std::make_unique<TRecordingManager>(seen, c.Throws);
    });
    const auto run = MakeRun(QString::fromLatin1(c.Source), QString::fromLatin1(c.Target));
    AddTable(run->Source(), QStringLiteral("T1"), {QStringLiteral("a")});
    TOptions* options = run->Project().Options();
    ASSERT_NE(options, nullptr);
    TBaseCompareOptions* compare = options->GetCompareOptions();
    TScriptOptions* script = options->GetScriptOptions();
    ASSERT_NE(compare, nullptr);
    ASSERT_NE(script, nullptr);
    // Turned on in the project. The manager may see other values, since it works on a copy;
    // IntoMySQL, for example, sees FormatDefinitions off.
    compare->FormatDefinitions = true;
    script->AddComments = true;
    script->AddGO = true;

    // A throwing manager makes the run return false.
    EXPECT_EQ(run->Run(), !c.Throws) << run->Engine().ErrorMsg().toStdString();

    ASSERT_TRUE(seen.Filled);
    ExpectSeen(seen.FormatDefinitions, c.FormatDefinitions, "FormatDefinitions");
    ExpectSeen(seen.AddComments, c.AddComments, "AddComments");
    ExpectSeen(seen.AddGO, c.AddGO, "AddGO");
    EXPECT_EQ(seen.ShowExtended, c.SawShowExtended);
    EXPECT_EQ(seen.Mode, gsmCompare);
    EXPECT_EQ(seen.Hint, hmNone);
    // The project's own options stay on after the run, whatever the copy held.
    EXPECT_TRUE(compare->FormatDefinitions);
    EXPECT_TRUE(script->AddComments);
    EXPECT_TRUE(script->AddGO);
    if (c.Throws) {
        // Nothing of the failed conversion is left in the project.
        EXPECT_TRUE(run->Engine().ErrorMsg().contains(QStringLiteral("the script writer failed")));
        // After the failure the project keeps the loaded source, holds no result groups and
        // records no original source type.
        EXPECT_EQ(run->Project().SourceSchema(), &run->Source());
        EXPECT_EQ(run->Project().CompareResults()->ResultGroups()->Count(), 0);
        EXPECT_TRUE(options->SourceOriginalType.isEmpty());
    } else {
        // On success the manager filled the very copy the project now holds as its source.
        EXPECT_EQ(seen.Schema, run->Project().SourceSchema());
    }
}

// Which options a dialect's copy carries differs: a SQL Server target never passes
// FormatDefinitions, and AddGO reaches only that target. ShowExtended is seen true for MySQL and
// Oracle targets and false for SQL Server.
INSTANTIATE_TEST_SUITE_P(
    Dialects, RegenerationOptionsTest,
    ::testing::Values(
        TRegenerationCase{"IntoMySQL", "TSQL2016Schema", "TMySQLSchema", false, soOff, soOn, soNotAsked, true},
        TRegenerationCase{"IntoMySQLRaising", "TSQL2016Schema", "TMySQLSchema", true, soOff, soOn, soNotAsked, true},
        TRegenerationCase{"IntoSqlServer", "TMySQLSchema", "TSQL2016Schema", false, soNotAsked, soOff, soOff, false},
        TRegenerationCase{"IntoSqlServerRaising", "TMySQLSchema", "TSQL2016Schema", true, soNotAsked, soOff, soOff,
                          false},
        TRegenerationCase{"IntoOracle", "TSQL2016Schema", "TOracle11Schema", false, soNotAsked, soOn, soNotAsked,
                          true}),
    [](const ::testing::TestParamInfo<TRegenerationCase>& Info) { return std::string(Info.param.Name); });

TEST(SchemaConversionTest, ADialectConversionRecordsTheClassesItConvertedBetween)
{
    const auto run = MakeRun(QStringLiteral("TMySQLSchema"), QStringLiteral("TSQL2016Schema"));
    ASSERT_TRUE(run->Run()) << run->Engine().ErrorMsg().toStdString();
    // The options record the loaded source class and the target class of a dialect conversion.
    EXPECT_EQ(run->Project().Options()->SourceOriginalType, QStringLiteral("TMySQLSchema"));
    EXPECT_EQ(run->Project().Options()->TargetOriginalType, QStringLiteral("TSQL2016Schema"));
}

TEST(SchemaConversionTest, TheApplicationClosingBeforeTheConversionLeavesTheProjectAsItWas)
{
    const auto run = MakeRun(QStringLiteral("TSQL2016Schema"), QStringLiteral("TSQL2008Schema"));
    // The global flag is set only around Run and cleared right after, so later tests run normally.
    // With it set, the run fails and the project keeps the loaded schema.
    AppClosing = true;
    const bool compared = run->Run();
    AppClosing = false;
    EXPECT_FALSE(compared);
    EXPECT_EQ(run->Project().SourceSchema(), &run->Source());
}

} // namespace

}  // namespace schema_conversion_test

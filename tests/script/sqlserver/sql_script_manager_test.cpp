/*
 * Tests TSQLScriptManager: it refuses a schema that is not SQL Server, chooses a script class from
 * an object kind and a version group, and passes its settings to the scripts it creates. Further
 * tests check its script head, transaction texts and counters against golden files, how it looks
 * up data spaces in the target, and its identity-insert lines, including with hostile names. Each
 * fixture test builds a source and a target schema from TSqlScriptFixture and hands the manager a
 * pointer to the fixture's options. Option changes made after the manager exists therefore still
 * take effect on later calls, and several tests depend on this.
 */
#include "script/sqlserver/sql_script_manager.h"

#include "core/qstring_printer.h"
#include "model/alert_list.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_storage.h"
#include "project/options/compare_options.h"
#include "project/options/script_options.h"
#include "script/sqlserver/sql_script_factory.h"
#include "script/sqlserver/sql_svr_script.h"
#include "sql_script_harness.h"
#include "tsql_check.h"

#include <gtest/gtest.h>

namespace sql_script_manager_test {

namespace {

// ---------------------------------------------------------------------------
// Creation and the factory

TEST(SqlScriptManagerCreateTest, RefusesASchemaThatIsNotSqlServer)
{
    // A plain TSchema is not a SQL Server schema, so the constructor must throw and FAIL is never
    // reached.
    TSchema other;
    try {
        TSQLScriptManager manager(&other, nullptr, true);
        FAIL();
    } catch (const EScriptError& error) {
        EXPECT_STREQ(error.what(),
                     "Internal error - cannot create a schema script from a schema object that is not SQL Server");
    }
}

// Kind is the object kind number given to SqlScriptClassName; each column is the class expected
// for one version group, and an empty string means that group has no class.
struct ClassChoiceCase {
    int Kind;
    const char* V2000;
    const char* V2005;
    const char* V2008Up;
};

class ScriptClassChoiceTest : public ::testing::TestWithParam<ClassChoiceCase> {};

TEST_P(ScriptClassChoiceTest, EveryVersionOfTheGroupGetsTheClassOfTheCell)
{
    const ClassChoiceCase& c = GetParam();
    // sv7 and sv8 share the 2000 column, sv9 uses the 2005 column, and svAZ with sv10 onwards use
    // the 2008Up column; svNA expects an empty name for every kind.
    const std::pair<TSQLServerVersion, const char*> versions[] = {
        {sv7, c.V2000},      {sv8, c.V2000},      {sv9, c.V2005},      {svAZ, c.V2008Up},
        {sv10, c.V2008Up},   {svAZ12, c.V2008Up}, {sv11, c.V2008Up},   {sv14, c.V2008Up},
        {sv16, c.V2008Up},   {sv17, c.V2008Up},   {sv19, c.V2008Up},   {svNA, ""}};
    for (const auto& [version, expected] : versions) {
        EXPECT_EQ(SqlScriptClassName(c.Kind, SqlVersionGroup(version)), QString::fromLatin1(expected))
            << "kind " << c.Kind << " version " << int(version);
    }
}

// Kind 8 has no class in any group and kind 10 has none on 2000. Kind 9 gives the base
// TSQLSvrScript on 2000 but the table script classes on later groups; each case is named "Kind"
// plus its number.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ScriptClassChoiceTest,
    ::testing::Values(
        ClassChoiceCase{0, "TSQLSvrTableScript", "TSQLSvr2005TableScript", "TSQLSvr2008TableScript"},
        ClassChoiceCase{1, "TSQLSvrColumnScript", "TSQLSvr2005ColumnScript", "TSQLSvr2005ColumnScript"},
        ClassChoiceCase{2, "TSQLSvrPropertyScript", "TSQLSvrPropertyScript", "TSQLSvrPropertyScript"},
        ClassChoiceCase{3, "TSQLSvrSPScript", "TSQLSvr2005SPScript", "TSQLSvr2005SPScript"},
        ClassChoiceCase{4, "TSQLSvrUDTScript", "TSQLSvr2005UDTScript", "TSQLSvr2008UDTScript"},
        ClassChoiceCase{5, "TSQLSvrViewScript", "TSQLSvr2005ViewScript", "TSQLSvr2005ViewScript"},
        ClassChoiceCase{6, "TSQLSvrFuncScript", "TSQLSvrFuncScript", "TSQLSvr2005FuncScript"},
        ClassChoiceCase{7, "TSQLSvrTriggerScript", "TSQLSvrTriggerScript", "TSQLSvrTriggerScript"},
        ClassChoiceCase{8, "", "", ""},
        ClassChoiceCase{9, "TSQLSvrScript", "TSQLSvr2005TableScript", "TSQLSvr2008TableScript"},
        ClassChoiceCase{10, "", "TSQLSvrSearchPropertyListScript", "TSQLSvrSearchPropertyListScript"}),
    [](const auto& Info) { return "Kind" + std::to_string(Info.param.Kind); });

class SqlScriptManagerTest : public ::testing::Test {
protected:
    // Transactions are on, one per step, with isolation 0; the transaction golden files are
    // produced under these defaults.
    SqlScriptManagerTest()
    {
        Fx.ScriptOptions().UseTransactions = true;
        Fx.ScriptOptions().SingleTransaction = false;
        Fx.ScriptOptions().TransactionIsolation = 0;
    }

    // The source is always built at level 2016, but its SchemaVersion is overwritten with Version,
    // which is what selects the script class. The target level is a parameter so the transaction
    // tests can vary it, and its ServerName gives the header placeholders a known value.
    std::unique_ptr<TSQLScriptManager> Manager(TSQLServerVersion Version, int TargetLevel = 2016)
    {
        TSQLSvrBaseSchema* source = Fx.Schema(2016, QStringLiteral("Src"));
        source->SchemaVersion = Version;
        TSQLSvrBaseSchema* target = Fx.Schema(TargetLevel, QStringLiteral("Tgt"));
        target->ServerName = QStringLiteral("Srv");
        auto manager = std::make_unique<TSQLScriptManager>(source, target, false);
        manager->SetOptions(&Fx.Options());
        return manager;
    }

    // Returns what() of an EScriptError thrown by Call, or an empty string if nothing is thrown;
    // other exception types propagate to the test.
    static QString ErrorOf(const std::function<void()>& Call)
    {
        try {
            Call();
        } catch (const EScriptError& error) {
            return QString::fromUtf8(error.what());
        }
        return {};
    }

    TSqlScriptFixture Fx;
};

// Factory messages carry the kind and a version group number or label together with the object and
// script class names. On svNA every kind from 0 to 10 fails with group 0.
TEST_F(SqlScriptManagerTest, FactoryErrorsNameKindVersionAndClass)
{
    auto* object = Fx.Object<TBaseObject>(QStringLiteral("dbo"), QStringLiteral("t"), otTable);
    auto on2000 = Manager(sv8);
    EXPECT_EQ(ErrorOf([&] { on2000->CreateObjectScript(object, 10); }),
              QStringLiteral("No Script Object for OType 10 and SV 2"));
    auto on2005 = Manager(sv9);
    EXPECT_EQ(ErrorOf([&] { on2005->CreateObjectScript(object, 8); }),
              QStringLiteral("Unknown Class Type SV9: TBaseObject TBaseScript"));
    auto on2016 = Manager(sv16);
    EXPECT_EQ(ErrorOf([&] { on2016->CreateObjectScript(object, 8); }),
              QStringLiteral("Unknown Class Type SV10+: TBaseObject TBaseScript"));
    auto unknown = Manager(svNA);
    for (int kind = 0; kind <= 10; ++kind) {
        EXPECT_EQ(ErrorOf([&] { unknown->CreateObjectScript(object, kind); }),
                  QStringLiteral("No Script Object for OType %1 and SV 0").arg(kind));
    }
    // CreateScriptByClass returns null, without throwing, both for a plain TBaseObject and for a
    // null object.
    EXPECT_EQ(on2005->CreateScriptByClass(object), nullptr);
    EXPECT_EQ(on2005->CreateScriptByClass(nullptr), nullptr);
}

// Kind 9 on 2000 still builds a script with a null object, and the script copies each listed
// manager setting plus a pointer back to the manager.
TEST_F(SqlScriptManagerTest, KindNineOnTwoThousandIsTheBaseClassWithTheManagersSettings)
{
    auto manager = Manager(sv8);
    manager->GenScriptMode = gsmScripter;
    manager->GenScriptAs = 2016;
    manager->SpecialFeature = 1;
    manager->WithBrackets = false;
    manager->ShowExtended = false;
    std::unique_ptr<TSQLSvrScript> script = manager->CreateObjectScript(nullptr, 9);
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->ClassName(), QStringLiteral("TSQLSvrScript"));
    EXPECT_EQ(script->GenScriptMode, gsmScripter);
    EXPECT_EQ(script->GenScriptAs, 2016);
    EXPECT_EQ(script->SpecialFeature, 1);
    EXPECT_FALSE(script->WithBrackets);
    EXPECT_FALSE(script->ShowExtended);
    EXPECT_EQ(script->ScriptMgr(), manager.get());
}

// IgnorePermissions is switched after the manager exists, so it is read when each script is
// created. Creating a script then turns ShowProperties off on both the script and the manager, and
// clearing the option gives scripts with it on again.
TEST_F(SqlScriptManagerTest, IgnoredPermissionsSwitchPropertiesOffForScriptsAndManager)
{
    auto manager = Manager(sv8);
    Fx.CompareOptions().IgnorePermissions = true;
    EXPECT_FALSE(manager->CreateObjectScript(nullptr, 9)->ShowProperties);
    EXPECT_FALSE(manager->ShowProperties);
    Fx.CompareOptions().IgnorePermissions = false;
    EXPECT_TRUE(manager->CreateObjectScript(nullptr, 9)->ShowProperties);
}

// With AddComments on, print-style hints leave ShowHints off, and comment-style hints leave
// ShowPrint off.
TEST_F(SqlScriptManagerTest, HintsOnlyAsCommentsAndPrintsOnlyAsPrints)
{
    auto manager = Manager(sv8);
    Fx.ScriptOptions().AddComments = true;
    manager->ScriptHintMode = hmAsPrint;
    EXPECT_FALSE(manager->CreateObjectScript(nullptr, 9)->ShowHints);
    manager->ScriptHintMode = hmAsComment;
    std::unique_ptr<TSQLSvrScript> script = manager->CreateObjectScript(nullptr, 9);
    EXPECT_FALSE(script->ShowPrint);
}

// Describing an index yields no text and leaves BasicMode set; a null object also yields an empty
// string.
TEST_F(SqlScriptManagerTest, DefinitionTextsOnlyForTablesAndScriptedObjects)
{
    auto manager = Manager(sv16);
    auto* index = Fx.Object<TBaseObject>(QStringLiteral("dbo"), QStringLiteral("ix"), otIndex);
    EXPECT_EQ(manager->Describe(index), QString());
    EXPECT_TRUE(manager->BasicMode);
    EXPECT_EQ(manager->Describe(nullptr), QString());
    // A table keeps its loaded definition until its script class exists.
    auto* table = Fx.Object<TBaseObject>(QStringLiteral("dbo"), QStringLiteral("t"), otTable);
    EXPECT_EQ(manager->Describe(table), QString());
}

// ---------------------------------------------------------------------------
// Head, transactions and tail

TEST_F(SqlScriptManagerTest, HeaderPlaceholdersInAnyCase)
{
    auto manager = Manager(sv16);
    Fx.ScriptOptions().AddHeaderComments = true;
    Fx.ScriptOptions().Comments =
        QStringLiteral("Apply %ACTION% to %ApplyServer%/%APPLYDATABASE%\r\n\r\nat %TimeStamp% %action%");
    // A fixed clock keeps %TimeStamp% stable for the golden file; placeholders appear in upper,
    // lower and mixed case to show matching ignores case.
    manager->Clock = [] { return QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)); };
    EXPECT_TRUE(MatchesGolden(manager->Describe_Start(), QStringLiteral("manager_header.sql")));
}

// Prints the label and both counters as they stand after the call, then the returned text, so the
// golden file records how each step moved the counters.
QString Step(const TSQLScriptManager& Manager, const char* Label, const QString& Text)
{
    return QStringLiteral("-- %1 count %2 total %3\r\n")
               .arg(QString::fromUtf8(Label))
               .arg(Manager.TransactionCount())
               .arg(Manager.TotalTrans()) +
           Text + QStringLiteral("\r\n");
}

class ManagerTransactionTest : public SqlScriptManagerTest, public ::testing::WithParamInterface<int> {};

// The calls run in a fixed order, and HasStoppedTrans is set to 0, 1 and 2 between them to reach
// each branch. Each target level writes its own golden file, so reordering the steps changes both.
TEST_P(ManagerTransactionTest, TextsAndCounters)
{
    auto manager = Manager(sv16, GetParam());
    TSQLScriptManager& m = *manager;
    QString text;
    QString answer = m.Describe_Start_Trans(false);
    text += Step(m, "start probe", answer);
    answer = m.Describe_Start_Trans(true);
    text += Step(m, "start", answer);
    answer = m.Describe_Top_Running_Trans(true);
    text += Step(m, "restart while running", answer);
    answer = m.Describe_Bot_Running_Trans(true);
    text += Step(m, "test error", answer);
    answer = m.Describe_Bot_Running_Trans(true);
    text += Step(m, "test error while none runs", answer);
    m.HasStoppedTrans = 1;
    answer = m.Describe_Top_Running_Trans(true);
    text += Step(m, "restart after a stop", answer);
    m.HasStoppedTrans = 0;
    answer = m.Describe_Pause_Running_Trans(true);
    text += Step(m, "pause", answer);
    m.HasStoppedTrans = 1;
    answer = m.Describe_Pause_Running_Trans(true);
    text += Step(m, "pause with none running stopped 1", answer);
    m.HasStoppedTrans = 2;
    answer = m.Describe_Pause_Running_Trans(true);
    text += Step(m, "pause with none running stopped 2", answer);
    answer = m.Describe_Start_Trans(true);
    text += Step(m, "start again", answer);
    answer = m.Describe_End();
    text += Step(m, "end", answer);
    text += QStringLiteral("-- post list\r\n") + m.PostScript().Text();
    EXPECT_TRUE(MatchesGolden(text, QStringLiteral("manager_transactions_%1.sql").arg(GetParam())));
}

INSTANTIATE_TEST_SUITE_P(TargetLevels, ManagerTransactionTest, ::testing::Values(2005, 2016));

// With UseTransactions off, each Describe call returns empty text, even with HasStoppedTrans set,
// and neither counter nor the post script moves.
TEST_F(SqlScriptManagerTest, TransactionsSwitchedOffWriteNothingAndMoveNothing)
{
    auto manager = Manager(sv16);
    Fx.ScriptOptions().UseTransactions = false;
    manager->HasStoppedTrans = 1;
    EXPECT_EQ(manager->Describe_Start_Trans(true), QString());
    EXPECT_EQ(manager->Describe_Top_Running_Trans(true), QString());
    EXPECT_EQ(manager->Describe_Bot_Running_Trans(true), QString());
    EXPECT_EQ(manager->Describe_Pause_Running_Trans(true), QString());
    EXPECT_EQ(manager->Describe_End_Trans(true, true), QString());
    EXPECT_EQ(manager->TransactionCount(), 0);
    EXPECT_EQ(manager->TotalTrans(), 0);
    EXPECT_EQ(manager->PostScript().Count(), 0);
}

// After the options type is switched to otOraSSComp, clearing UseTransactions through
// GetScriptOptions does not stop the start text, and the count still reaches 1.
TEST_F(SqlScriptManagerTest, ScriptOptionsOfAnotherClassStillWrite)
{
    Fx.Options().SetOptionsType(otOraSSComp);
    Fx.Options().GetScriptOptions()->UseTransactions = false;
    auto manager = Manager(sv16);
    EXPECT_FALSE(manager->Describe_Start_Trans(true).isEmpty());
    EXPECT_EQ(manager->TransactionCount(), 1);
}

// The closing text of a single-transaction script must equal what a plain script's
// DescribeTestError(true) gives. The call also adds one to TotalTrans, copies the text into the
// post script, and puts SET NOEXEC OFF into the post-transaction script.
TEST_F(SqlScriptManagerTest, ClosingASingleTransactionScript)
{
    auto manager = Manager(sv16);
    Fx.ScriptOptions().SingleTransaction = true;
    // A plain script built with all null arguments is enough to produce the reference closing
    // text.
    TSQLSvrScript reference(nullptr, nullptr, nullptr, nullptr, nullptr);
    const QString closing = reference.DescribeTestError(true);
    EXPECT_EQ(manager->Describe_End_Trans(true, true), closing);
    EXPECT_TRUE(Fx.ScriptOptions().SingleTransaction);
    EXPECT_EQ(manager->TotalTrans(), 1);
    EXPECT_EQ(manager->PostScript().Text(), closing + QStringLiteral("\r\n"));
    EXPECT_EQ(manager->PostTransScript().Text(), QStringLiteral("SET NOEXEC OFF\r\nGO\r\n"));
}

// A manager whose plain script fails while it writes the closing text.
class TFailingCloseManager : public TSQLScriptManager {
public:
    using TSQLScriptManager::TSQLScriptManager;

protected:
    // Throws from the closing-text call so the manager's error path can be tested.
    class TFailingScript : public TSQLSvrScript {
    public:
        using TSQLSvrScript::TSQLSvrScript;
        QString DescribeTestError(bool) override { throw EScriptError("closing failed"); }
    };
    // The manager gets its plain script through this override, so Describe_End_Trans receives the
    // failing script.
    std::unique_ptr<TSQLSvrScript> PlainScript(TBasicObject* SchemaObject) override
    {
        return std::make_unique<TFailingScript>(FSchema, FTargetSchema, SchemaObject, nullptr, this);
    }
};

// Even when the closing text throws, SingleTransaction must read true afterwards.
TEST_F(SqlScriptManagerTest, SingleTransactionIsOnAgainAfterAFailure)
{
    TSQLSvrBaseSchema* source = Fx.Schema(2016);
    TFailingCloseManager manager(source, Fx.Schema(2016), false);
    manager.SetOptions(&Fx.Options());
    Fx.ScriptOptions().SingleTransaction = true;
    EXPECT_THROW(manager.Describe_End_Trans(true, true), EScriptError);
    EXPECT_TRUE(Fx.ScriptOptions().SingleTransaction);
}

// ---------------------------------------------------------------------------
// Data spaces

TEST_F(SqlScriptManagerTest, DataSpacesInTheTarget)
{
    // Target holds one memory space (FX), one FD space and one FG space. An FX source matches the
    // FX target despite a different name, and "MAIN" matches "Main" whatever the case. An absent
    // name is false with no alert, while "data" as FG meets the FD space "Data" and gives false
    // plus a conflict alert.
    auto manager = Manager(sv16);
    TAlertList alerts;
    manager->SetAlerts(&alerts);
    auto* target = dynamic_cast<TSQLSvrSchema*>(manager->TargetSchema());
    auto addTarget = [&](const char* Name, const char* Type) {
        auto space = std::make_unique<TSQLFileSpace>();
        space->SetName(QString::fromUtf8(Name));
        space->TypeCode = QString::fromUtf8(Type);
        target->FileSpaces()->Add(std::move(space));
    };
    auto source = [](const char* Name, const char* Type) {
        auto space = std::make_unique<TSQLFileSpace>();
        space->SetName(QString::fromUtf8(Name));
        space->TypeCode = QString::fromUtf8(Type);
        return space;
    };
    addTarget("memory_tgt", "FX");
    addTarget("Data", "FD");
    addTarget("Main", "FG");
    EXPECT_TRUE(manager->FileSpaceInTarget(*source("memory_src", "FX")));
    EXPECT_TRUE(manager->FileSpaceInTarget(*source("MAIN", "FG")));
    EXPECT_FALSE(manager->FileSpaceInTarget(*source("Other", "FG")));
    EXPECT_EQ(alerts.Count(), 0);
    EXPECT_FALSE(manager->FileSpaceInTarget(*source("data", "FG")));
    ASSERT_EQ(alerts.Count(), 1);
    EXPECT_EQ(alerts.Items(0)->Header, QStringLiteral("Conflicted Data Space Name"));
}

// For each GenScriptAs level, an extra FG space in the source, with no spaces in the target, still
// yields no missing-space text.
TEST_F(SqlScriptManagerTest, NoMissingDataSpacesForOldAzureOrEmptyTargets)
{
    for (const int level : {2000, 2006, 2016}) {
        auto manager = Manager(sv16);
        manager->GenScriptAs = level;
        auto* source = dynamic_cast<TSQLSvrSchema*>(manager->SourceSchema());
        auto space = std::make_unique<TSQLFileSpace>();
        space->SetName(QStringLiteral("Extra"));
        space->TypeCode = QStringLiteral("FG");
        source->FileSpaces()->Add(std::move(space));
        EXPECT_EQ(manager->Describe_MissingFileSpaces(), QString()) << level;
    }
}

// ---------------------------------------------------------------------------
// Data scripts and framing with hostile names

TEST_F(SqlScriptManagerTest, IdentitySwitchLines)
{
    auto manager = Manager(sv16);
    // The lines go into Script() instead of the return value; a schema of only blanks is left out
    // of the name, and a "]" inside a name is doubled.
    EXPECT_EQ(manager->Describe_DataCompare_Identity(QStringLiteral("  "), QStringLiteral("T"), true), QString());
    manager->Describe_DataCompare_Identity(QStringLiteral("dbo"), QStringLiteral("T"), false);
    manager->Describe_DataCompare_Identity(QStringLiteral("dbo"), QStringLiteral("a]b"), true);
    EXPECT_EQ(manager->Script().Text(), QStringLiteral("SET IDENTITY_INSERT [T] ON\r\nGO\r\n"
                                                       "SET IDENTITY_INSERT [dbo].[T] OFF\r\nGO\r\n"
                                                       "SET IDENTITY_INSERT [dbo].[a]]b] ON\r\nGO\r\n"));
}

// Header comments with server and database placeholders are on, so each hostile name reaches both
// the header and the quoted statements. A name marked Refused must make Describe_Start and the
// identity call throw; any other name must leave well-formed T-SQL, checked against the sentinel
// when the name carries one.
TEST_F(SqlScriptManagerTest, FramedScriptAndIdentityLinesWithHostileNames)
{
    Fx.ScriptOptions().AddHeaderComments = true;
    Fx.ScriptOptions().AddUseInSchema = true;
    Fx.ScriptOptions().Comments = QStringLiteral("Deploy to %applyserver%/%applydatabase%");
    for (const THostileName& hostile : HostileNames()) {
        SCOPED_TRACE(hostile.Label);
        auto manager = Manager(sv16);
        manager->TargetSchema()->ServerName = hostile.Name;
        manager->TargetSchema()->DatabaseName = hostile.Name;
        const QString sentinel = hostile.HasSentinel ? HostileSentinel : QString();
        if (hostile.Refused) {
            EXPECT_THROW(manager->Describe_Start(), EScriptError);
            EXPECT_THROW(manager->Describe_DataCompare_Identity(hostile.Name, hostile.Name, true), EScriptError);
            continue;
        }
        const QString framed = manager->Describe_Start() + QStringLiteral("\r\n") + manager->Describe_End();
        // The header comment holds the names as they are; the rest quotes them.
        EXPECT_TRUE(WellFormedTsql(framed, sentinel));
        manager->Describe_DataCompare_Identity(hostile.Name, hostile.Name, true);
        // An empty schema covers the path where only the table name is quoted.
        manager->Describe_DataCompare_Identity(QString(), hostile.Name, false);
        EXPECT_TRUE(WellFormedTsql(manager->Script().Text(), sentinel));
    }
}

} // namespace

namespace {

// A data action on a table without a script class throws the factory error and writes nothing into
// Script.
TEST_F(SqlScriptManagerTest, DataActionNeedsTheObjectsScriptClass)
{
    auto manager = Manager(sv16);
    auto* table = Fx.Object<TBaseObject>(QStringLiteral("dbo"), QStringLiteral("t"), otTable);
    EXPECT_EQ(ErrorOf([&] { manager->Describe_DataAction(table, ddaSetIdentON); }),
              QStringLiteral("Unknown Class Type SV10+: TBaseObject TBaseScript"));
    EXPECT_EQ(manager->Script().Count(), 0);
}

} // namespace

}  // namespace sql_script_manager_test

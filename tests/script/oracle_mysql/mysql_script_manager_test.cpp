/*
 * Unit tests of TMySQLScriptManager on in-memory schemas, with no server involved. The fixture
 * wires one manager to a source and a target schema, MySQL compare options, an alert list and a
 * dependent list. It also prepares a view, a procedure, a function and a trigger owned by shop,
 * whose definitions the tests describe. Parameterised suites cover the script class made for each
 * kind number, the steps that write nothing or raise, the index-recreation heading, and the
 * replace forms of changed objects. The remaining tests cover header tokens with a fixed clock,
 * database creation, a table recreate and tracing, which must not alter any text.
 */
#include "script/oracle_mysql/mysql_script_manager.h"

#include "core/qstring_printer.h"
#include "core/run_control.h"
#include "model/alert_list.h"
#include "model/mysql/mysql_definitions.h"
#include "model/mysql/mysql_schema.h"
#include "model/oracle/ora_schema.h"
#include "project/options/options.h"
#include "project/options/script_options.h"
#include "script/oracle_mysql/mysql_object_scripts.h"
#include "script/oracle_mysql/mysql_table_builder.h"
#include "script/oracle_mysql/mysql_table_script.h"
#include "script/script_test_objects.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace mysql_script_manager_test {

namespace {

// Runs Action and returns the what() text of any EScriptError it throws, decoded as UTF-8. It
// returns an empty string when nothing is thrown; other exceptions pass through uncaught.
QString ErrorOf(const std::function<void()>& Action)
{
    try {
        Action();
    } catch (const EScriptError& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

class MySQLScriptManagerTest : public ::testing::Test {
protected:
    // The target's server and database names are the ones the header tests expect to see replaced
    // into comments.
    MySQLScriptManagerTest()
    {
        Options.SetOptionsType(otMySQLComp);
        Target.ServerName = QStringLiteral("srv");
        Target.DatabaseName = QStringLiteral("shop");
        Manager.SetOptions(&Options);
        Manager.SetAlerts(&Alerts);
        Manager.SetDependentList(Dependents.get());
        Manager.GenScriptMode = gsmScripter;

        // The view, procedure and function hold their full CREATE text, while the trigger holds
        // only its body. Its head is built from TriggerEvent and OwnerName, as the replace case
        // shows with CREATE TRIGGER `tr` BEFORE INSERT ON `t`.
        View.SetName(QStringLiteral("v"));
        View.SetOwner(QStringLiteral("shop"));
        View.SetDefinition(QStringLiteral("CREATE VIEW `v` AS select 1 AS `a`"));
        Procedure.SetName(QStringLiteral("p"));
        Procedure.SetOwner(QStringLiteral("shop"));
        Procedure.SetDefinition(QStringLiteral("CREATE PROCEDURE `p`()\nBEGIN\n  SELECT 1;\nEND"));
        Function.SetName(QStringLiteral("f"));
        Function.SetOwner(QStringLiteral("shop"));
        Function.SetDefinition(QStringLiteral("CREATE FUNCTION `f`() RETURNS int RETURN 1"));
        Trigger.SetName(QStringLiteral("tr"));
        Trigger.SetOwner(QStringLiteral("shop"));
        Trigger.TriggerEvent = QStringLiteral("INSERT");
        Trigger.OwnerName = QStringLiteral("t");
        Trigger.SetDefinition(QStringLiteral("SET NEW.a = 1"));
    }

    QStringList AlertTexts() const
    {
        QStringList texts;
        for (int i = 0; i < Alerts.Count(); ++i) {
            texts.append(Alerts.Items(i)->Msg);
        }
        return texts;
    }

    TMySQLSchema Source;
    TMySQLSchema Target;
    TOptions Options;
    TAlertList Alerts;
    // Declared before Manager, so the list exists when the constructor body passes it to
    // SetDependentList.
    std::unique_ptr<TBaseList> Dependents = TScriptTestObjects::NewDependentList();
    // Members are built in declaration order, so Source and Target exist before Manager takes
    // their addresses; options, alerts and the dependent list are attached afterwards in the
    // constructor body.
    TMySQLScriptManager Manager{&Source, &Target, false};
    TMySQLView View;
    TMySQLStoredProcedure Procedure;
    TMySQLUserFunction Function;
    TMySQLTrigger Trigger;
};

// ---------------------------------------------------------------------------
// Factory

struct TKindCase {
    // Kind number passed to CreateScriptObject.
    int Kind;
    const char* ClassName;   // nullptr: the kind has no class
};

// Runs the fixture once for each TKindCase listed below.
class MySQLScriptFactoryTest : public MySQLScriptManagerTest, public ::testing::WithParamInterface<TKindCase> {};

// Kinds without a class must raise the fixed message. Every other kind must yield a script whose
// Qt class name matches, that wraps View and that reports to the fixture's alert list.
TEST_P(MySQLScriptFactoryTest, MakesTheClassOfEachKind)
{
    const TKindCase& c = GetParam();
    if (!c.ClassName) {
        EXPECT_EQ(ErrorOf([&] { Manager.CreateScriptObject(&View, c.Kind); }),
                  "Cannot create a SQL Server Script Object because dont understand the server type");
        return;
    }
    std::unique_ptr<TMySQLScript> script = Manager.CreateScriptObject(&View, c.Kind);
    ASSERT_NE(script, nullptr);
    EXPECT_STREQ(script->metaObject()->className(), c.ClassName);
    EXPECT_EQ(script->GetScriptObject(), &View);
    EXPECT_EQ(script->Alerts(), &Alerts);
}

// Kinds 2, 4, 10 and -1 raise, and kinds 5 and 8 both give a TMySQLViewScript.
INSTANTIATE_TEST_SUITE_P(Kinds, MySQLScriptFactoryTest,
                         ::testing::Values(TKindCase{0, "TMySQLTableScript"}, TKindCase{1, "TMySQLColumnScript"},
                                           TKindCase{2, nullptr}, TKindCase{3, "TMySQLSPScript"},
                                           TKindCase{4, nullptr}, TKindCase{5, "TMySQLViewScript"},
                                           TKindCase{6, "TMySQLFuncScript"}, TKindCase{7, "TMySQLTriggerScript"},
                                           TKindCase{8, "TMySQLViewScript"}, TKindCase{9, "TMySQLScript"},
                                           TKindCase{10, nullptr}, TKindCase{-1, nullptr}));

// A user raises a different message from the kind factory, gets no script from
// CreateScriptByClass, and yields false from GetDependentItems where the view yields true.
TEST_F(MySQLScriptManagerTest, AUserHasNoScriptClassAndNoDependents)
{
    TMySQLUser user;
    user.SetName(QStringLiteral("u"));
    EXPECT_EQ(ErrorOf([&] { Manager.CreateScriptObject(&user, skByObject); }),
              "Unknown Class Type during Object Gen - unknown sub item");
    EXPECT_EQ(Manager.CreateScriptByClass(&user), nullptr);
    TStringList depends;
    EXPECT_FALSE(Manager.GetDependentItems(&user, depends, false));
    EXPECT_TRUE(Manager.GetDependentItems(&View, depends, false));
}

// With AddComments on, hmAsComment sets ShowHints without ShowPrint, and hmAsPrint leaves
// ShowHints off. PrepareScript under hmAsPrint keeps a ShowPrint set by hand and leaves
// AddExistsDrops off; under hmNone it clears both ShowPrint and ShowHints.
TEST_F(MySQLScriptManagerTest, HintFlagsFollowTheHintMode)
{
    Options.GetScriptOptions()->AddComments = true;
    Manager.ScriptHintMode = hmAsComment;
    auto script = Manager.CreateScriptObject(&View, skView);
    EXPECT_TRUE(script->ShowHints);
    EXPECT_FALSE(script->ShowPrint);
    Manager.ScriptHintMode = hmAsPrint;
    script = Manager.CreateScriptObject(&View, skView);
    script->ShowPrint = true;
    EXPECT_FALSE(script->ShowHints);
    Manager.PrepareScript(*script);
    EXPECT_TRUE(script->ShowPrint);
    EXPECT_FALSE(script->AddExistsDrops);
    Manager.ScriptHintMode = hmNone;
    Manager.PrepareScript(*script);
    EXPECT_FALSE(script->ShowPrint);
    EXPECT_FALSE(script->ShowHints);
}

// ---------------------------------------------------------------------------
// Steps of one object

struct TStepCase {
    // Step given to Describe for a bare table.
    TDescription Step;
    const char* Error;   // nullptr: empty text, no error
};

class MySQLDescribeStepTest : public MySQLScriptManagerTest, public ::testing::WithParamInterface<TStepCase> {};

// Whether a step raises or not, it writes no text and leaves the manager's scripts empty.
TEST_P(MySQLDescribeStepTest, WritesNothingOrRaises)
{
    const TStepCase& c = GetParam();
    TMySQLTableBuilder table(QStringLiteral("t"));
    QString text;
    const QString error = ErrorOf([&] { text = Manager.Describe(&table.Table, c.Step); });
    // The expected message names some steps by name and others by number, exactly as listed in the
    // cases.
    EXPECT_EQ(error, c.Error ? QString::fromLatin1(c.Error) : QString());
    EXPECT_EQ(text, QString());
    EXPECT_EQ(Manager.AllScriptsAsText(), QString());
}

INSTANTIATE_TEST_SUITE_P(
    Steps, MySQLDescribeStepTest,
    ::testing::Values(TStepCase{tdUDT, "No Description found tdUDT"}, TStepCase{tdDisableTrigger, nullptr},
                      TStepCase{tdEnableTrigger, nullptr}, TStepCase{tdCreateChecks, nullptr},
                      TStepCase{tdAlterAuth, nullptr}, TStepCase{tdStopDDLTrigger, nullptr},
                      TStepCase{tdCreateExtProps, nullptr}, TStepCase{tdDropDDLTrigger, "No Description found 13"},
                      TStepCase{tdDropUser, "No Description found 164"}));

// Describing an index with tdIndexCompareInfo writes nothing, while DescribeIndexCompareInfo given
// a table instead of an index raises.
TEST_F(MySQLScriptManagerTest, IndexCompareInfoIsEmptyAndNeedsAnIndex)
{
    TMySQLTableBuilder table(QStringLiteral("t"));
    table.Column(QStringLiteral("a"), QStringLiteral("int"), false);
    TMySQLIndex& index = table.Index(itIndex, QStringLiteral("ia"), QStringLiteral("a"));
    EXPECT_EQ(Manager.Describe(&index, tdIndexCompareInfo), QString());
    EXPECT_EQ(ErrorOf([&] { Manager.DescribeIndexCompareInfo(&table.Table); }),
              "cannot use DescribeIndexInfo on a non Index");
}

// tdAlterColumn may not be the drop half of an item; describing that half raises instead of
// writing.
TEST_F(MySQLScriptManagerTest, TheDropHalfOfAColumnAlterationRaises)
{
    TMySQLTableBuilder table(QStringLiteral("t"));
    TMySQLColumn& column = table.Column(QStringLiteral("a"), QStringLiteral("int"), false);
    TDependItem item(nullptr, nullptr, &column, nullptr, false);
    item.DropAction = tdAlterColumn;
    EXPECT_EQ(ErrorOf([&] { Manager.Describe(&item, true); }), "AlterColumn @ describe for drop action");
}

// ---------------------------------------------------------------------------
// Indexes of a table

TEST_F(MySQLScriptManagerTest, DroppingAllIndexesKeepsThePrimaryKey)
{
    // The table has a primary key, a plain index and a unique index on the same column.
    // tdDropAllIndexes gives each non-primary index its own ALTER TABLE DROP INDEX, includes the
    // unique one, and leaves the primary key alone.
    TMySQLTableBuilder table(QStringLiteral("t"));
    table.Column(QStringLiteral("a"), QStringLiteral("int"), false);
    table.Column(QStringLiteral("b"), QStringLiteral("int"), false);
    table.Index(itPrimary, QStringLiteral("PRIMARY"), QStringLiteral("a"));
    table.Index(itIndex, QStringLiteral("ib"), QStringLiteral("b"));
    table.Index(itIndex, QStringLiteral("ub"), QStringLiteral("b")).IsUnique = true;
    const QString text = Manager.Describe(&table.Table, tdDropAllIndexes);
    EXPECT_TRUE(text.contains("ALTER TABLE `t` DROP INDEX `ib`")) << (text).toStdString();
    EXPECT_TRUE(text.contains("ALTER TABLE `t` DROP INDEX `ub`")) << (text).toStdString();
    EXPECT_FALSE(text.contains("PRIMARY")) << (text).toStdString();
}

struct TRecreateIndexesCase {
    int Indexes;
    const char* Heading;
};

class MySQLRecreateIndexesTest : public MySQLScriptManagerTest,
                                 public ::testing::WithParamInterface<TRecreateIndexesCase> {};

// DescribeCreateAllIndexes both returns its text and fills Manager.Script(). That script then
// holds one heading row and one CREATE INDEX row per index; a table with no index gives neither
// text nor rows.
TEST_P(MySQLRecreateIndexesTest, HeadingCountsTheRows)
{
    TMySQLTableBuilder table(QStringLiteral("t"));
    table.Column(QStringLiteral("a"), QStringLiteral("int"), false);
    for (int i = 0; i < GetParam().Indexes; ++i) {
        table.Index(itIndex, QStringLiteral("i%1").arg(i), QStringLiteral("a"));
    }
    const QString text = Manager.DescribeCreateAllIndexes(&table.Table);
    const QStringList rows = Manager.Script().ToStringList();
    if (GetParam().Indexes == 0) {
        EXPECT_EQ(text, QString());
        EXPECT_EQ(rows, QStringList());
        return;
    }
    // For 3 indexes, for example, 4 rows are expected: the heading followed by three CREATE INDEX
    // rows.
    ASSERT_EQ(rows.size(), GetParam().Indexes + 1);
    EXPECT_EQ(rows.first(), QString::fromLatin1(GetParam().Heading));
    EXPECT_TRUE(rows.last().startsWith("CREATE INDEX `i")) << (rows.last()).toStdString();
    EXPECT_EQ(text.count("CREATE INDEX"), GetParam().Indexes);
}

// Each heading begins with a line break and names the table as shop.t.
INSTANTIATE_TEST_SUITE_P(Counts, MySQLRecreateIndexesTest,
                         ::testing::Values(TRecreateIndexesCase{0, ""},
                                           TRecreateIndexesCase{2, "\r\nSELECT 'Recreating index for shop.t';"},
                                           TRecreateIndexesCase{3, "\r\nSELECT 'Recreating indexes for shop.t';"}));

// ---------------------------------------------------------------------------
// Header and whole-script texts

TEST_F(MySQLScriptManagerTest, HeaderTokensAreReplacedWithAFixedClock)
{
    // The tokens are written in mixed case and all are replaced: %ACTION% becomes Update, the
    // server and database come from the target, and each line of Comments is turned into its own
    // -- comment line.
    Options.GetScriptOptions()->AddHeaderComments = true;
    Options.GetScriptOptions()->Comments =
        QStringLiteral("%ACTION% on %ApplyServer%\r\ninto %applydatabase% at %timestamp%");
    // A fixed clock makes the timestamp predictable, written as year-month-day
    // hours:minutes:seconds.
    Manager.Clock = [] { return QDateTime(QDate(2026, 1, 2), QTime(13, 4, 5)); };
    const QString text = Manager.Describe_Start();
    const QString header = QStringLiteral("-- Update on srv\r\n-- into shop at 2026-01-02 13:04:05\r\n");
    EXPECT_TRUE(text.startsWith(header)) << (text).toStdString();
    // The session's SQL mode is saved right after the header, and Describe_End restores it.
    EXPECT_TRUE(text.mid(header.size()).startsWith("SET @OLD_ZARVO_SQLMODE=@@SQL_MODE")) << (text).toStdString();
    // A line break in a server name does not end the comment line.
    Target.ServerName = QStringLiteral("a\r\nDROP TABLE x");
    // Each of the two line-break characters becomes a space, so a\r\nDROP TABLE x becomes a  DROP
    // TABLE x and stays inside the comment.
    EXPECT_TRUE(Manager.Describe_Start().startsWith("-- Update on a  DROP TABLE x\r\n"));
    EXPECT_TRUE(Manager.Describe_End().contains("SET SQL_MODE=@OLD_ZARVO_SQLMODE;"));
    // The transaction start and end texts are empty in both calls shown.
    EXPECT_EQ(Manager.Describe_Start_Trans(true), QString());
    EXPECT_EQ(Manager.Describe_End_Trans(true, true), QString());
}

TEST_F(MySQLScriptManagerTest, CreateDatabaseQuotesTheName)
{
    // The argument holds comma-separated fields. The first is the name, whose backquote is
    // doubled, and the third is the character set; with NONE in the last field the text has no
    // COLLATE clause.
    const QString text = Manager.Describe_CreateDB(QStringLiteral("a`b,x,utf8mb4,NONE"));
    EXPECT_TRUE(text.startsWith("CREATE DATABASE `a``b`\r\n   DEFAULT CHARACTER SET = utf8mb4")) << text.toStdString();
    EXPECT_FALSE(text.contains("COLLATE")) << text.toStdString();
}

// ---------------------------------------------------------------------------
// Definition texts and changes of views, routines and triggers

TEST_F(MySQLScriptManagerTest, DefinitionTextsOfObjectsAndTables)
{
    // In compare mode, describing a table gives its CREATE TABLE text and leaves BasicMode set.
    Manager.GenScriptMode = gsmCompare;
    TMySQLTableBuilder table(QStringLiteral("t"));
    table.Column(QStringLiteral("a"), QStringLiteral("int"), false);
    EXPECT_TRUE(Manager.Describe(&table.Table).startsWith("CREATE TABLE `t` (")) << (Manager.Describe(&table.Table)).toStdString();
    EXPECT_TRUE(Manager.BasicMode);
    EXPECT_TRUE(Manager.Describe(&View).contains("CREATE VIEW `v` AS select 1 AS `a`"));
    EXPECT_TRUE(Manager.Describe(&Procedure).startsWith("CREATE PROCEDURE `p`()"));
    // The trigger gives back only its stored body, ended with CRLF, and a user gives empty text.
    EXPECT_EQ(Manager.Describe(&Trigger), "SET NEW.a = 1\r\n");
    TMySQLUser user;
    EXPECT_EQ(Manager.Describe(&user), QString());
    // Without a readable definition nothing is written, so the definition
    // stays empty.
    Procedure.SetDefinition(QString());
    // An empty definition yields empty text instead of an empty statement.
    EXPECT_EQ(Manager.Describe(&Procedure), QString());
}

struct TAlterCase {
    const char* Name;
    // Rows must be found in the text in this order.
    std::vector<const char*> Rows;   // in this order
};

class MySQLStdAlterTest : public MySQLScriptManagerTest, public ::testing::WithParamInterface<TAlterCase> {
protected:
    // Maps the case name to a fixture object; any name other than the first three gives the
    // trigger.
    TBasicObject* Object()
    {
        const QString name = QString::fromLatin1(GetParam().Name);
        if (name == "view") {
            return &View;
        }
        if (name == "procedure") {
            return &Procedure;
        }
        if (name == "function") {
            return &Function;
        }
        return &Trigger;
    }
};

// The same object is used as both source and target, with tdAlterObject as the create step.
TEST_P(MySQLStdAlterTest, ReplacesTheObjectInsteadOfCreatingItAgain)
{
    TDependItem item(Object(), nullptr, Object(), nullptr, false);
    item.CreateAction = tdAlterObject;
    Manager.Describe(&item, false);
    const QString text = Manager.AllScriptsAsText();
    qsizetype at = 0;
    for (const char* row : GetParam().Rows) {
        // Each row is searched for starting one character past the previous hit, so the rows must
        // appear in order, without requiring that they be adjacent.
        const qsizetype found = text.indexOf(QString::fromLatin1(row), at);
        ASSERT_GE(found, 0) << row << "\n" << text.toStdString();
        at = found + 1;
    }
}

// The view is replaced in one CREATE OR REPLACE statement. The procedure, function and trigger are
// first dropped with IF EXISTS, then recreated inside DELIMITER $$ blocks whose body ends with $$.
INSTANTIATE_TEST_SUITE_P(
    Kinds, MySQLStdAlterTest,
    ::testing::Values(TAlterCase{"view", {"CREATE OR REPLACE VIEW `v` AS select 1 AS `a`;"}},
                      TAlterCase{"procedure",
                                 {"DROP PROCEDURE IF EXISTS `p`;", "DELIMITER $$", "CREATE PROCEDURE `p`()",
                                  "END$$", "DELIMITER ;"}},
                      TAlterCase{"function",
                                 {"DROP FUNCTION IF EXISTS `f`;", "DELIMITER $$", "RETURN 1$$", "DELIMITER ;"}},
                      TAlterCase{"trigger",
                                 {"DROP TRIGGER IF EXISTS `tr`;", "DELIMITER $$",
                                  "CREATE TRIGGER `tr` BEFORE INSERT ON `t`", "SET NEW.a = 1$$", "DELIMITER ;"}}));

// With both the definition and the HasExtDef flag cleared, the object has no text to script.
TEST_P(MySQLStdAlterTest, AnUnreadableDefinitionGivesACommentAndAnAlertAndNoStatement)
{
    auto* definition = dynamic_cast<TBaseDefinition*>(Object());
    definition->SetDefinition(QString());
    definition->SetHasExtDef(false);
    // The first pass changes an existing object by dropping it and altering it; the second creates
    // it without a target and with no drop step.
    for (const TDescription create : {tdAlterObject, tdCreateObject}) {
        SCOPED_TRACE(int(create));
        Manager.OverrideClear = false;
        Manager.ClearAllScripts();
        TDependItem item(Object(), nullptr, create == tdCreateObject ? nullptr : Object(), nullptr, false);
        item.DropAction = create == tdCreateObject ? tdNone : tdDropObject;
        item.CreateAction = create;
        // OverrideClear goes back on after the clear, so the drop and create halves of one pass
        // accumulate into a single text.
        Manager.OverrideClear = true;
        Manager.Describe(&item, true);
        Manager.Describe(&item, false);
        const QString text = Manager.AllScriptsAsText();
        // The output is a comment naming the object and contains no CREATE or DROP in any letter
        // case.
        EXPECT_TRUE(text.startsWith("-- ")) << (text).toStdString();
        EXPECT_TRUE(text.contains(definition->DisplayName())) << (text).toStdString();
        EXPECT_FALSE(text.contains("CREATE", Qt::CaseInsensitive)) << (text).toStdString();
        EXPECT_FALSE(text.contains("DROP", Qt::CaseInsensitive)) << (text).toStdString();
    }
    // One alert for the object, however often it is described.
    ASSERT_EQ(Alerts.Count(), 1);
    EXPECT_EQ(Alerts.Items(0)->AlertType, esBad);
}

// ---------------------------------------------------------------------------
// Table recreate

TEST_F(MySQLScriptManagerTest, RecreateCopiesKeptColumnsByNameOrExpression)
{
    // TargetName tells the recreate where each kept column's value comes from. The bracketed [id]
    // is read as the column id, the backquoted `o``ld` is copied as it stands, and 0 is copied as
    // an expression. The column gone, with Keep off, is left out of both the column list and the
    // SELECT.
    TMySQLTableBuilder table(QStringLiteral("t"));
    table.Column(QStringLiteral("id"), QStringLiteral("int"), false).TargetName = QStringLiteral("[id]");
    table.Column(QStringLiteral("n`b"), QStringLiteral("int"), false).TargetName = QStringLiteral("`o``ld`");
    table.Column(QStringLiteral("fill"), QStringLiteral("int"), false).TargetName = QStringLiteral("0");
    TMySQLColumn& gone = table.Column(QStringLiteral("gone"), QStringLiteral("int"), true);
    gone.Keep = false;
    TMySQLTableBuilder target(QStringLiteral("t"));
    TDependItem item(&table.Table, nullptr, &target.Table, nullptr, false);
    item.CreateAction = tdRecreateTable;
    Manager.Describe(&item, false);
    const QString text = Manager.AllScriptsAsText();
    // The new names are backquoted, with n`b written as `n``b`.
    EXPECT_TRUE(text.contains("(`id`, `n``b`, `fill`)")) << (text).toStdString();
    EXPECT_TRUE(text.contains("SELECT `id`, `o``ld`, 0")) << (text).toStdString();
    EXPECT_TRUE(text.contains("FROM `t`;")) << (text).toStdString();
}

// ---------------------------------------------------------------------------
// Trace checkpoints

TEST_F(MySQLScriptManagerTest, EveryOperationRecordsItsOwnCheckpointAndNoTextChanges)
{
    TMySQLTableBuilder table(QStringLiteral("t"));
    table.Column(QStringLiteral("a"), QStringLiteral("int"), false);
    TMySQLIndex& index = table.Index(itIndex, QStringLiteral("ia"), QStringLiteral("a"));
    // Each operation returns the text it wrote, read from AllScriptsAsText for the two that write
    // into the manager's scripts.
    const std::vector<std::function<QString()>> operations = {
        [&] { return Manager.Describe(&table.Table); },
        [&] { return Manager.Describe(&table.Table, tdDropAllIndexes); },
        [&] { return Manager.DescribeTable(&table.Table); },
        [&] { return Manager.DescribeStd(&View); },
        [&] { return Manager.DescribeIndexDrop(&index); },
        [&] { return Manager.DescribeCreateAllIndexes(&table.Table); },
        [&] { return Manager.Describe_Start(); },
        [&] { return Manager.Describe_End(); },
        [&] {
            Manager.DescribeScriptAsDrop(&View);
            return Manager.AllScriptsAsText();
        },
        [&] {
            Manager.DescribeStdAlter(&View, &View);
            return Manager.AllScriptsAsText();
        },
    };
    // The tracing state is saved here and restored after the loop, so other tests see it
    // unchanged.
    const bool wasTracing = TracingOn();
    std::set<int> firsts;
    for (size_t i = 0; i < operations.size(); ++i) {
        SCOPED_TRACE(i);
        // Each operation runs once untraced and once traced, with the manager's scripts cleared
        // before each run and the checkpoints cleared before the traced run.
        SetTracing(false);
        Manager.ClearAllScripts();
        const QString untraced = operations[i]();
        SetTracing(true);
        ClearTraceCheckpoints();
        Manager.ClearAllScripts();
        const QString traced = operations[i]();
        const std::vector<int> ring = TraceCheckpoints();
        ASSERT_FALSE(ring.empty());
        // The first checkpoint of each operation must differ from those of all the others, so a
        // checkpoint points to a single operation.
        EXPECT_TRUE(firsts.insert(ring.front()).second) << ring.front();
        // Tracing must not change the written text.
        EXPECT_EQ(traced, untraced);
    }
    SetTracing(wasTracing);
    ClearTraceCheckpoints();
}

} // namespace

}  // namespace mysql_script_manager_test

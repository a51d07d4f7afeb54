// Trigger scripts: T-SQL and CLR triggers of tables and of the database in
// every mode, their disabled state and firing order, enable, disable and
// drop; triggers written inside a table's script and switched around table
// changes; hostile names in every part.

#include "script/sqlserver/sql_svr_trigger_script.h"

#include "core/qstring_printer.h"
#include "model/alert_list.h"
#include "model/base_list.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"
#include "model/sqlserver/sql_triggers.h"
#include "project/options/compare_options.h"
#include "project/options/script_options.h"
#include "script/depender.h"
#include "script/sqlserver/sql_script_factory.h"
#include "script/sqlserver/sql_script_manager.h"
#include "script/sqlserver/sql_svr_names.h"
#include "sql_script_harness.h"
#include "tsql_check.h"

#include <gtest/gtest.h>

namespace sql_svr_trigger_script_test {

namespace {

// Tests the trigger script generator by building trigger model objects in a fixture, running a
// TSQLSvrTriggerScript on each in scripter, compare or display mode, and checking the joined
// output lists against golden files or expected fragments. Every script a test makes shares the
// fixture's options, its 2016 schema and one script manager. Created runs Describe and collects
// all lists, so most tests only set trigger flags and read text. A derived fixture puts two
// triggers in a table and drives the table's own script for embedded and switched triggers. A
// parameterised suite puts each hostile name in each of eight roles and requires well-formed
// T-SQL, or an EScriptError for a name marked refused.
class TriggerScriptTest : public ::testing::Test {
protected:
    // The manager is built from Fx's 2016 schema, and Fx is declared before Manager, so it is
    // already constructed here; swapping the two member declarations would break this initializer.
    TriggerScriptTest() : Manager(Fx.Schema(2016), Fx.Schema(2016), false)
    {
        // The expected texts below rely on these three options: IF EXISTS tests, GO rows and
        // bracketed names such as [dbo].[trOrders]; tests that want otherwise change them before
        // building a script.
        Fx.ScriptOptions().AddNotExistCheck = true;
        Fx.ScriptOptions().AddGO = true;
        Fx.ScriptOptions().ShowBrackets = true;
    }

    // A disabled AFTER INSERT, DELETE trigger of dbo.Orders, first in
    // order, created with ANSI_NULLS off.
    TSQL2008Trigger* Trigger(const QString& Name = QStringLiteral("trOrders"))
    {
        // Each call makes a new object, so a test calling Trigger twice gets two separate triggers
        // with the same name.
        auto* trigger = Fx.Object<TSQL2008Trigger>(QStringLiteral("dbo"), Name, otTrigger);
        // The leading spaces, CRLF and tab and the doubled quote let the golden output record how
        // surrounding whitespace and an embedded quote are carried into the script.
        trigger->SetDefinition(QStringLiteral("  \r\n\tCREATE TRIGGER dbo.") + Name +
                               QStringLiteral(" ON dbo.Orders AFTER INSERT, DELETE AS\r\nPRINT 'it''s done'"));
        trigger->OwnerOwner = QStringLiteral("dbo");
        trigger->OwnerName = QStringLiteral("Orders");
        // Disabled means the created script also carries a DISABLE TRIGGER statement, which
        // IgnoredOrderIsNeverWritten looks for.
        trigger->Enabled = false;
        // IsFirst with insert and delete set gives the order call checked later: @order = 'first',
        // @stmttype = 'INSERT, DELETE'.
        trigger->IsFirst = true;
        trigger->IsInsert = true;
        trigger->IsDelete = true;
        // ANSI_NULLS off differs from the usual setting, so the golden file shows how it is
        // written before the create.
        trigger->AnsiNulls = false;
        trigger->Quoted = true;
        return trigger;
    }

    // A database-level trigger: empty owner, toDB as its owner kind and no table, with its
    // CREATE_TABLE event present only in the definition text.
    TSQL2008Trigger* DatabaseTrigger()
    {
        auto* trigger = Fx.Object<TSQL2008Trigger>(QString(), QStringLiteral("trDdl"), otTrigger);
        trigger->SetDefinition(QStringLiteral("CREATE TRIGGER trDdl ON DATABASE FOR CREATE_TABLE AS PRINT 1"));
        trigger->TriggerOwner = toDB;
        trigger->Quoted = true;
        return trigger;
    }

    // An empty Table gives a database CLR trigger with no events; a non-empty one gives a table
    // trigger on Owner.Table firing on insert and delete.
    TSQL2008Trigger* ClrTrigger(const QString& Owner, const QString& Table)
    {
        auto* trigger = Fx.Object<TSQL2008Trigger>(Owner, QStringLiteral("trClr"), otTrigger);
        trigger->TriggerType = ttCLR;
        trigger->OwnerOwner = Owner;
        trigger->OwnerName = Table;
        trigger->TriggerOwner = Table.isEmpty() ? toDB : toTable;
        trigger->ExecuteAs = QStringLiteral("OWNER");
        trigger->Assembly = QStringLiteral("Tools");
        trigger->AssemblyClass = QStringLiteral("Ns.Triggers");
        trigger->AssemblyMethod = QStringLiteral("OnChange");
        // A database trigger fires on DDL events, which the model does not
        // hold: a loader gives it no insert or delete.
        trigger->IsInsert = !Table.isEmpty();
        trigger->IsDelete = !Table.isEmpty();
        trigger->Quoted = true;
        return trigger;
    }

    // Builds a fresh script for one object; each call starts from a new script, so state from an
    // earlier Describe call never carries over.
    std::unique_ptr<TSQLSvrTriggerScript> Script(TBasicObject* Object, TGenScriptMode Mode = gsmScripter)
    {
        auto script = std::make_unique<TSQLSvrTriggerScript>(Fx.Schema(2016), Fx.Schema(2016), Object, nullptr,
                                                             &Manager);
        script->SetOptions(&Fx.Options());
        script->GenScriptMode = Mode;
        script->GenScriptAs = 2016;
        // Compare mode drops hints and PRINT rows, so the compare section of the golden file shows
        // the bare statements.
        script->ShowHints = Mode != gsmCompare;
        script->ShowPrint = Mode != gsmCompare;
        return script;
    }

    // The EXPECT records a false Describe as a failure but still returns whatever text the lists
    // hold, so the caller's own checks also run.
    QString Created(TBasicObject* Object, TGenScriptMode Mode = gsmScripter)
    {
        auto script = Script(Object, Mode);
        EXPECT_TRUE(script->Describe());
        return AllLists(*script);
    }

    TSqlScriptFixture Fx;
    TSQLScriptManager Manager;
};

TEST_F(TriggerScriptTest, TriggersGolden)
{
    QString text;
    // Each part gets a "-- label" row, so the joined golden text stays valid T-SQL and each
    // section can be found by its label.
    auto section = [&text](const char* Label, const QString& Lists) {
        text += QStringLiteral("-- ") + QString::fromUtf8(Label) + QStringLiteral("\r\n") + Lists;
    };
    // The same trigger object is scripted in all three modes, so any difference between the
    // sections comes from the mode alone.
    TSQL2008Trigger* trigger = Trigger();
    section("disabled first trigger, scripter", Created(trigger));
    section("disabled first trigger, compare", Created(trigger, gsmCompare));
    section("disabled first trigger, display", Created(trigger, gsmDisplay));
    {
        // One script object is used for enable and then drop, and the lists are read after each
        // call.
        auto script = Script(trigger);
        ASSERT_TRUE(script->DescribeEnable());
        section("enable", AllLists(*script));
        ASSERT_TRUE(script->DescribeDrop(nullptr));
        section("drop", AllLists(*script));
    }

    TSQL2008Trigger* database = DatabaseTrigger();
    // Disabled, so the database section shows how disabling is written at database level.
    database->Enabled = false;
    section("database trigger", Created(database));
    {
        auto script = Script(database);
        ASSERT_TRUE(script->DescribeDisable(true));
        section("database disable", AllLists(*script));
        ASSERT_TRUE(script->DescribeEnable());
        section("database enable", AllLists(*script));
        ASSERT_TRUE(script->DescribeDrop(nullptr));
        section("database drop", AllLists(*script));
    }

    TSQL2008Trigger* instead = Trigger(QStringLiteral("trInstead"));
    // INSTEAD OF together with first order; enabled, so this section has no disable statement.
    instead->IsInsteadOf = true;
    instead->SetDefinition(QStringLiteral("CREATE TRIGGER dbo.trInstead ON dbo.Orders INSTEAD OF INSERT, DELETE AS "
                                          "PRINT 1"));
    instead->Enabled = true;
    section("instead of, first", Created(instead));

    section("clr", Created(ClrTrigger(QStringLiteral("dbo"), QStringLiteral("Orders"))));
    // A database CLR trigger has no insert or delete, so this section records what display mode
    // writes for a CLR trigger with no events.
    section("clr database", Created(ClrTrigger(QString(), QString()), gsmDisplay));
    TSQL2008Trigger* fromText = ClrTrigger(QStringLiteral("dbo"), QStringLiteral("Orders"));
    // With ExecuteAs cleared and a definition that holds the EXTERNAL NAME, this section shows the
    // script built from that text.
    fromText->ExecuteAs.clear();
    fromText->SetDefinition(QStringLiteral("CREATE TRIGGER trClr ON dbo.Orders AFTER INSERT AS EXTERNAL NAME "
                                           "Tools.[Ns.Triggers].OnChange"));
    section("clr from its definition", Created(fromText, gsmDisplay));

    EXPECT_TRUE(MatchesGolden(text, QStringLiteral("triggers.sql")));
    // The golden match catches any change in output; the parse check makes sure every section is
    // still well-formed T-SQL.
    EXPECT_TRUE(WellFormedTsql(text));
}

TEST_F(TriggerScriptTest, ScripterModeQueuesPropertiesAndPermissions)
{
    TBaseList dependents;
    auto script = Script(Trigger());
    // Only in scripter mode does Describe queue follow-up work here instead of writing it.
    script->SetDependentList(&dependents);
    ASSERT_TRUE(script->Describe());
    // Two items, in order: extended properties, then permissions, each tied to this script's
    // object and to no table.
    ASSERT_EQ(dependents.Count(), 2);
    std::vector<TDescription> actions;
    for (int i = 0; i < dependents.Count(); ++i) {
        const auto* item = dependents.ItemAs<TDependItem>(i);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->SrcDepend, script->GetScriptObject());
        EXPECT_EQ(item->SrcTable, nullptr);
        actions.push_back(item->CreateAction);
    }
    // Vector equality also checks the order of the two queued actions.
    EXPECT_EQ(actions, (std::vector<TDescription>{tdCreateExtProps, tdCreatePerms}));
    // Other modes queue nothing.
    TBaseList none;
    // A new trigger object in display mode: the same Describe call queues nothing.
    auto display = Script(Trigger(), gsmDisplay);
    display->SetDependentList(&none);
    ASSERT_TRUE(display->Describe());
    EXPECT_EQ(none.Count(), 0);
}

TEST_F(TriggerScriptTest, IgnoreTriggersSilencesScripterModeOnly)
{
    // Ignoring triggers only makes the scripter refuse the trigger: Describe returns false and
    // nothing is written, while display and compare still write the create.
    Fx.CompareOptions().IgnoreTriggers = true;
    TSQL2008Trigger* trigger = Trigger();
    auto scripter = Script(trigger);
    EXPECT_FALSE(scripter->Describe());
    EXPECT_EQ(AllLists(*scripter), QString());
    EXPECT_TRUE(Created(trigger, gsmDisplay).contains(QStringLiteral("CREATE TRIGGER")));
    EXPECT_TRUE(Created(trigger, gsmCompare).contains(QStringLiteral("CREATE TRIGGER")));
}

TEST_F(TriggerScriptTest, IgnoredOrderIsNeverWritten)
{
    // An ignored order still lets the disable be written but never the sp_settriggerorder call,
    // and DescribeFirstLast then reports false.
    Fx.CompareOptions().IgnoreDML_TriggerOrder = true;
    TSQL2008Trigger* trigger = Trigger();
    for (const TGenScriptMode mode : {gsmDisplay, gsmScripter}) {
        const QString text = Created(trigger, mode);
        EXPECT_TRUE(text.contains(QStringLiteral("DISABLE TRIGGER"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("sp_settriggerorder"))) << text.toStdString();
    }
    EXPECT_FALSE(Script(trigger)->DescribeFirstLast());
}

TEST_F(TriggerScriptTest, OrderCallNeedNotOpenItsBatch)
{
    // Without GO rows the call follows other statements in one batch, where
    // a bare procedure name would not be taken for a call.
    Fx.ScriptOptions().AddGO = false;
    // PRINT rows are turned off so the EXEC follows directly after a CRLF, which the expected
    // fragment begins with.
    auto script = Script(Trigger());
    script->ShowPrint = false;
    ASSERT_TRUE(script->Describe());
    const QString text = AllLists(*script);
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nEXEC sp_settriggerorder @triggername = N'[dbo].[trOrders]', "
                                             "@order = 'first', @stmttype = 'INSERT, DELETE'")))
        << text.toStdString();
    // With AddGO off no GO row may appear anywhere in the text.
    EXPECT_FALSE(text.contains(QStringLiteral("GO"))) << text.toStdString();
}

TEST_F(TriggerScriptTest, DatabaseTriggerIsTestedWhereTheServerListsIt)
{
    // sys.objects holds no database triggers: a test there would never
    // find an existing one.
    auto script = Script(DatabaseTrigger());
    // In alter mode the existence test guards an ALTER run through sp_executesql; parent_class = 0
    // limits the sys.triggers search to database triggers.
    script->AsAlter = true;
    ASSERT_TRUE(script->Describe());
    const QString text = AllLists(*script);
    EXPECT_TRUE(text.contains(QStringLiteral("IF EXISTS ( SELECT 1 FROM sys.triggers WHERE parent_class = 0 AND "
                                             "name = N'trDdl' )\r\nexec sp_executesql N'ALTER TRIGGER trDdl")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("sys.objects"))) << text.toStdString();
}

TEST_F(TriggerScriptTest, OrderWithoutAStatementIsReportedNotWritten)
{
    TAlertList alerts;
    TSQL2008Trigger* database = DatabaseTrigger();
    // Database triggers have no statement type for the order call, so the first order ends up as
    // one warning alert naming trDdl and no call is written.
    database->IsFirst = true;
    auto script = Script(database);
    script->SetAlerts(&alerts);
    ASSERT_TRUE(script->Describe());
    EXPECT_FALSE(AllLists(*script).contains(QStringLiteral("sp_settriggerorder"))) << AllLists(*script).toStdString();
    ASSERT_EQ(alerts.Count(), 1);
    EXPECT_EQ(alerts.Items(0)->ObjectName, QStringLiteral("trDdl"));
    EXPECT_EQ(alerts.Items(0)->AlertType, esWarning);
    EXPECT_TRUE(alerts.Items(0)->Msg.contains(QStringLiteral("first order of trigger trDdl")))
        << alerts.Items(0)->Msg.toStdString();
}

// The model holds no DDL events of a database trigger: a CLR one built
// from the model would read "AFTER" with nothing after it, which the server
// refuses, and its disabling would fail after it.
TEST_F(TriggerScriptTest, ClrTriggerWithoutEventsIsRefusedWithAnAlertInsteadOfABrokenStatement)
{
    // Each pass uses a new alert list and trigger, so the single-alert count is checked for each
    // mode on its own.
    for (const TGenScriptMode mode : {gsmScripter, gsmDisplay}) {
        TAlertList alerts;
        TSQL2008Trigger* trigger = ClrTrigger(QString(), QString());
        // Both flags are cleared explicitly, so this case does not rest on what ClrTrigger sets
        // for a database trigger.
        trigger->IsInsert = false;
        trigger->IsDelete = false;
        trigger->Enabled = false;
        trigger->IsFirst = true;
        auto script = Script(trigger, mode);
        script->SetAlerts(&alerts);
        ASSERT_TRUE(script->Describe());
        const QString text = AllLists(*script);
        EXPECT_FALSE(text.contains(QStringLiteral("CREATE TRIGGER"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("DISABLE"))) << text.toStdString();
        // The refused create leaves an error comment in its place, which keeps the text parseable.
        EXPECT_TRUE(text.contains(QStringLiteral("-- ERROR: the CLR trigger trClr is not created")))
            << text.toStdString();
        EXPECT_TRUE(WellFormedTsql(text));
        ASSERT_EQ(alerts.Count(), 1);
        EXPECT_EQ(alerts.Items(0)->AlertType, esBad);
        EXPECT_EQ(alerts.Items(0)->ObjectName, QStringLiteral("trClr"));
    }
    // With an event it is written.
    TSQL2008Trigger* table = ClrTrigger(QStringLiteral("dbo"), QStringLiteral("Orders"));
    // Insert alone is enough: the table CLR trigger is written with AFTER INSERT.
    table->IsDelete = false;
    EXPECT_TRUE(Created(table).contains(QStringLiteral("AFTER INSERT")));
}

TEST_F(TriggerScriptTest, LastOrderAndNoOrder)
{
    TSQL2008Trigger* trigger = Trigger();
    trigger->IsFirst = false;
    trigger->IsLast = true;
    // The last flag alone gives @order = 'last'.
    EXPECT_TRUE(Created(trigger).contains(QStringLiteral("@order = 'last'")));
    trigger->IsLast = false;
    auto script = Script(trigger);
    // With neither flag the call still reports true yet writes nothing, unlike the false returned
    // when order is ignored.
    EXPECT_TRUE(script->DescribeFirstLast());
    EXPECT_EQ(AllLists(*script), QString());
}

TEST_F(TriggerScriptTest, NonTriggersWriteNothing)
{
    // A table passed to a trigger script: every Describe call returns false and the lists stay
    // empty.
    auto* table = Fx.Object<TSQL2016Table>(QStringLiteral("dbo"), QStringLiteral("T"), otTable);
    auto script = Script(table);
    EXPECT_FALSE(script->Describe());
    EXPECT_FALSE(script->DescribeDrop(table));
    EXPECT_FALSE(script->DescribeEnable());
    EXPECT_FALSE(script->DescribeDisable(true));
    EXPECT_FALSE(script->DescribeFirstLast());
    EXPECT_EQ(AllLists(*script), QString());
}

TEST_F(TriggerScriptTest, DropNamesTheSameTriggerItTests)
{
    // Owners ignored: the drop still names the trigger's own schema, in the
    // test as in the statement.
    Fx.CompareOptions().IgnoreOwners = true;
    auto script = Script(Trigger());
    script->ShowPrint = false;
    ASSERT_TRUE(script->DescribeDrop(nullptr));
    EXPECT_EQ(AllLists(*script),
              QStringLiteral("IF EXISTS ( SELECT 1 FROM sys.objects WHERE object_id = OBJECT_ID(N'[dbo].[trOrders]') )"
                             "\r\nDROP TRIGGER [dbo].[trOrders]\r\nGO\r\n"));
}

// ---------------------------------------------------------------------------
// Triggers inside a table's script

class EmbeddedTriggerTest : public TriggerScriptTest {
protected:
    // Builds dbo.Orders with two update triggers: trA disabled, trB last in order; both are handed
    // to the table's trigger list.
    EmbeddedTriggerTest()
    {
        Table = Fx.Object<TSQL2016Table>(QStringLiteral("dbo"), QStringLiteral("Orders"), otTable);
        auto first = std::make_unique<TSQL2008Trigger>();
        auto second = std::make_unique<TSQL2008Trigger>();
        for (auto* trigger : {first.get(), second.get()}) {
            trigger->SetOwner(QStringLiteral("dbo"));
            trigger->OwnerOwner = QStringLiteral("dbo");
            trigger->OwnerName = QStringLiteral("Orders");
            trigger->IsUpdate = true;
            trigger->Quoted = true;
        }
        first->SetName(QStringLiteral("trA"));
        first->SetDefinition(QStringLiteral("CREATE TRIGGER dbo.trA ON dbo.Orders AFTER UPDATE AS PRINT 1"));
        first->Enabled = false;
        second->SetName(QStringLiteral("trB"));
        second->SetDefinition(QStringLiteral("CREATE TRIGGER dbo.trB ON dbo.Orders AFTER UPDATE AS PRINT 2"));
        second->IsLast = true;
        // First is taken before the move, since the unique_ptr is empty after it is handed to Add.
        First = first.get();
        Table->Triggers()->Add(std::move(first));
        Table->Triggers()->Add(std::move(second));
    }

    // Unlike Script, this makes the table's script through the fixture, with hints and PRINT rows
    // on in every mode.
    std::unique_ptr<TSQLSvrScript> TableScript(TGenScriptMode Mode)
    {
        auto script = Fx.Script(Table, Fx.Schema(2016), Fx.Schema(2016));
        script->GenScriptMode = Mode;
        script->GenScriptAs = 2016;
        script->ShowHints = true;
        script->ShowPrint = true;
        return script;
    }

    TSQL2016Table* Table = nullptr;
    TSQL2008Trigger* First = nullptr;
};

TEST_F(EmbeddedTriggerTest, EmbeddedTriggersGolden)
{
    QString text;
    auto section = [&text](const char* Label, const QString& Lists) {
        text += QStringLiteral("-- ") + QString::fromUtf8(Label) + QStringLiteral("\r\n") + Lists;
    };
    {
        auto script = TableScript(gsmDisplay);
        // The embedded triggers are only written with this switch on;
        // NothingWithoutTheSwitchOrATrigger runs the same call without it and gets no text.
        script->IncludeTriggerinTable = true;
        script->GenEmbeddedTrigger(Table);
        section("embedded, display", AllLists(*script));
    }
    {
        auto script = TableScript(gsmScripter);
        // Scripts only trA, the disabled trigger, not the whole table.
        script->DescribeTrigger(First);
        section("one trigger, scripter", AllLists(*script));
    }
    {
        // Around a table change the triggers are switched after the
        // transaction, in the list the table script is writing.
        auto script = TableScript(gsmScripter);
        script->ShowHints = true;
        script->ShowPrint = false;
        // The post-transaction list is the current one, so the false then true calls write disable
        // and enable there.
        script->CurrentSetMode = ttTranPost;
        script->DescribeChangeTriggerStart(First, false);
        script->DescribeChangeTriggerStart(First, true);
        // The main Script list stays empty, which shows the switches went to the current list and
        // not to it.
        EXPECT_EQ(script->Script().Count(), 0);
        section("disable and enable around a change", AllLists(*script));
    }
    EXPECT_TRUE(MatchesGolden(text, QStringLiteral("embedded_triggers.sql")));
    EXPECT_TRUE(WellFormedTsql(text));
}

TEST_F(EmbeddedTriggerTest, NothingWithoutTheSwitchOrATrigger)
{
    auto script = TableScript(gsmDisplay);
    script->GenEmbeddedTrigger(Table);
    // A null trigger is accepted and writes nothing, as is a null trigger for the change switch
    // below.
    script->DescribeTrigger(nullptr);
    script->DescribeChangeTriggerStart(nullptr, true);
    EXPECT_EQ(AllLists(*script), QString());
}

// ---------------------------------------------------------------------------
// Hostile names

enum class TTriggerRole { Trigger, Owner, Table, TableOwner, Principal, Assembly, Class, Method };

// One test case: a hostile name and the single part of the trigger it replaces.
struct TriggerHostileCase {
    THostileName Name;
    TTriggerRole Role;
};

// The full cross product: every hostile name in each of the eight roles, eight cases per name.
std::vector<TriggerHostileCase> TriggerHostileCases()
{
    std::vector<TriggerHostileCase> cases;
    for (const THostileName& name : HostileNames()) {
        for (const TTriggerRole role : {TTriggerRole::Trigger, TTriggerRole::Owner, TTriggerRole::Table,
                                        TTriggerRole::TableOwner, TTriggerRole::Principal, TTriggerRole::Assembly,
                                        TTriggerRole::Class, TTriggerRole::Method}) {
            cases.push_back({name, role});
        }
    }
    return cases;
}

class TriggerHostileTest : public TriggerScriptTest, public ::testing::WithParamInterface<TriggerHostileCase> {
protected:
    // Returns the hostile name only for the case's own role; every other part keeps its plain
    // value.
    QString NameFor(TTriggerRole Role, const QString& Plain) const
    {
        return GetParam().Role == Role ? GetParam().Name.Name : Plain;
    }
};

TEST_P(TriggerHostileTest, EveryStatementStaysWellFormed)
{
    // Single transaction and transactions are both on, so the transaction wrapping is checked with
    // each name too.
    Fx.ScriptOptions().SingleTransaction = true;
    Fx.ScriptOptions().UseTransactions = true;
    std::vector<TSQL2008Trigger*> triggers;
    // Four triggers per case: table and database, each as T-SQL and CLR.
    for (const bool database : {false, true}) {
        for (const TTriggerType type : {ttSQL, ttCLR}) {
            // Database triggers have an empty owner and no table, so in the Owner, Table and
            // TableOwner roles the name only reaches the two table triggers.
            const QString owner = database ? QString() : NameFor(TTriggerRole::Owner, QStringLiteral("dbo"));
            auto* trigger =
                Fx.Object<TSQL2008Trigger>(owner, NameFor(TTriggerRole::Trigger, QStringLiteral("tr")), otTrigger);
            trigger->TriggerType = type;
            trigger->TriggerOwner = database ? toDB : toTable;
            if (!database) {
                trigger->OwnerOwner = NameFor(TTriggerRole::TableOwner, QStringLiteral("dbo"));
                trigger->OwnerName = NameFor(TTriggerRole::Table, QStringLiteral("T"));
            }
            // Every trigger gets the same plain definition, so the hostile name only enters
            // through the model fields.
            trigger->SetDefinition(QStringLiteral("CREATE TRIGGER tr ON T AFTER INSERT AS PRINT 'x'"));
            trigger->ExecuteAs = NameFor(TTriggerRole::Principal, QStringLiteral("OWNER"));
            trigger->Assembly = NameFor(TTriggerRole::Assembly, QStringLiteral("asm"));
            trigger->AssemblyClass = NameFor(TTriggerRole::Class, QStringLiteral("cls"));
            trigger->AssemblyMethod = NameFor(TTriggerRole::Method, QStringLiteral("mth"));
            trigger->IsInsert = true;
            trigger->IsFirst = true;
            trigger->Enabled = false;
            triggers.push_back(trigger);
        }
    }
    for (TSQL2008Trigger* trigger : triggers) {
        for (const TGenScriptMode mode : {gsmDisplay, gsmScripter}) {
            QString text;
            // An EScriptError is accepted only for a name marked refused; the rest of that mode's
            // calls are then skipped.
            try {
                auto script = Script(trigger, mode);
                script->Describe();
                text += AllLists(*script);
                script->DescribeDrop(nullptr);
                text += AllLists(*script);
                script->DescribeEnable();
                text += AllLists(*script);
                script->DescribeDisable(true);
                text += AllLists(*script);
            } catch (const EScriptError& error) {
                EXPECT_TRUE(GetParam().Name.Refused) << error.what();
                continue;
            }
            // A refused name that does not throw must still keep the sentinel out of the text;
            // names with a sentinel are checked by passing it to the parser.
            EXPECT_FALSE(GetParam().Name.Refused && text.contains(HostileSentinel)) << text.toStdString();
            EXPECT_TRUE(WellFormedTsql(text, GetParam().Name.HasSentinel ? HostileSentinel : QString()));
        }
    }
}

// Builds the test name from the name's label and the role; roles must stay in the same order as
// TTriggerRole, since the enum value is used as the index.
std::string TriggerCaseName(const ::testing::TestParamInfo<TriggerHostileCase>& Info)
{
    static const char* const roles[] = {"Trigger", "Owner",     "Table", "TableOwner",
                                        "Principal", "Assembly", "Class", "Method"};
    return std::string(Info.param.Name.Label) + roles[int(Info.param.Role)];
}

// Instantiates one test per name and role pair, named by TriggerCaseName.
INSTANTIATE_TEST_SUITE_P(Names, TriggerHostileTest, ::testing::ValuesIn(TriggerHostileCases()), TriggerCaseName);

} // namespace

}  // namespace sql_svr_trigger_script_test

/*
 * Tests for the script manager. FillDefinitions is tested three ways: through a recording manager,
 * through the SQL Server manager's scripts, and through managers made by CreateSQLScriptManager.
 * The tests also cover ColumnTypeChanged and its warnings, Describe's dispatch by kind, and the
 * five script sections: how they are joined, cleared and copied from a script. The last tests
 * check column change records, the script level, the map list copy and the stop flag. Each test
 * builds its own schema, columns or manager, so no state carries from one test to the next.
 */
#include "script/script_manager.h"

#include "core/qstring_printer.h"
#include "model/alert_list.h"
#include "model/base_list.h"
#include "model/column.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"
#include "model/sqlserver/sql_triggers.h"
#include "model/sqlserver/sql_views.h"
#include "project/map_list.h"
#include "recording_manager.h"
#include "script/base_script.h"
#include "script/load_script_manager.h"
#include "script/sqlserver/sql_script_manager.h"

#include <gtest/gtest.h>

namespace script_manager_test {

namespace {

// ---------------------------------------------------------------------------
// Filling definitions

// A schema with a view, a procedure and a table whose trigger sits in the
// table's own list.
class FillDefinitionsTest : public ::testing::Test {
protected:
    // The trigger is added only to the table's trigger list, not to any schema-level list, so a
    // fill that walked only the schema's own lists would leave it untouched.
    FillDefinitionsTest()
    {
        auto view = std::make_unique<TSQL2005View>();
        view->SetOwner("dbo");
        view->SetName("V");
        view->SetDefinition("create view V as select 1 as a");
        // The pointer is taken before the unique_ptr moves into the list; the object itself does
        // not move, so the pointer stays valid as long as Schema lives.
        View = view.get();
        Schema.GetViews()->Add(std::move(view));

        auto table = std::make_unique<TSQLTable>();
        table->SetOwner("dbo");
        table->SetName("T");
        auto trigger = std::make_unique<TSQLTrigger>();
        trigger->SetOwner("dbo");
        trigger->SetName("TR");
        trigger->SetDefinition("create trigger TR on T for insert as return");
        Trigger = trigger.get();
        table->Triggers()->Add(std::move(trigger));
        Schema.GetTables()->Add(std::move(table));
    }

    // Schema owns both objects; View and Trigger only point into its lists.
    TSQL2005Schema Schema;
    TSQL2005View* View;
    TSQLTrigger* Trigger;
};

TEST_F(FillDefinitionsTest, FillsEveryDefinitionNestedListsIncluded)
{
    TRecordingManager manager(&Schema);
    // With false, the recording manager sets Definition itself, to "DEF " followed by the
    // owner-qualified name.
    manager.FillDefinitions(&Schema, false);
    EXPECT_EQ(View->Definition(), QStringLiteral("DEF dbo.V"));
    EXPECT_EQ(Trigger->Definition(), QStringLiteral("DEF dbo.TR"));
}

TEST_F(FillDefinitionsTest, MappedDefinitionsGoThroughTheMappedSetter)
{
    TRecordingManager manager(&Schema);
    manager.FillDefinitions(&Schema, true);
    EXPECT_EQ(View->MappedDef, QStringLiteral("DEF dbo.V"));
    // A mapped fill stores its text in MappedDef; Definition is expected to equal whatever
    // GetFilledDefinition reports.
    EXPECT_EQ(View->Definition(), View->GetFilledDefinition());
    EXPECT_EQ(Trigger->MappedDef, QStringLiteral("DEF dbo.TR"));
}

TEST_F(FillDefinitionsTest, TheSQLServerManagerFillsDefinitionsThroughItsScripts)
{
    TSQLScriptManager manager(&Schema, nullptr, false);
    manager.FillDefinitions(&Schema, false);
    // The second call passes no schema, and the texts checked below must be the same as after the
    // first call.
    manager.FillDefinitions(nullptr, false);
    // The view script's compare text: the stored definition as one row.
    EXPECT_EQ(View->Definition(), QStringLiteral("create view V as select 1 as a\r\n"));
    // The trigger script's: the loaded text followed by its batch end.
    EXPECT_EQ(Trigger->Definition(), QStringLiteral("create trigger TR on T for insert as return\r\nGO\r\n"));
}

// The first manager comes from the default factory; the second comes from the recording factory
// installed at the next step.
TEST_F(FillDefinitionsTest, LoadersFillDefinitionsThroughTheLayersManager)
{
    // The layer's registration installed the SQL Server manager, which
    // fills the view through its view script.
    std::unique_ptr<TLoadScriptManager> installed = CreateSQLScriptManager(Schema);
    // The default factory must hand back the adapter type.
    ASSERT_NE(dynamic_cast<TLoadScriptManagerAdapter*>(installed.get()), nullptr);
    installed->FillDefinitions(&Schema, false);
    EXPECT_EQ(View->Definition(), QStringLiteral("create view V as select 1 as a\r\n"));

    // While this object exists, CreateSQLScriptManager returns a recording manager wrapped in the
    // adapter, so the next fill writes DEF texts instead of script texts.
    ScopedSQLScriptManagerFactory recording([](TSchema& Source) -> std::unique_ptr<TLoadScriptManager> {
        return std::make_unique<TLoadScriptManagerAdapter>(std::make_unique<TRecordingManager>(&Source));
    });
    CreateSQLScriptManager(Schema)->FillDefinitions(&Schema, false);
    EXPECT_EQ(View->Definition(), QStringLiteral("DEF dbo.V"));
    EXPECT_EQ(Trigger->Definition(), QStringLiteral("DEF dbo.TR"));
}

// ---------------------------------------------------------------------------
// Column type check

struct ColumnCase {
    // Used as the test name suffix by the lambda at the end of the instantiation.
    const char* Name;
    const char* SourceType;
    // The cases named for max use -1 here.
    int SourceSize;
    const char* TargetType;
    int TargetSize;
    bool Changed;
    const char* Header;    // the warning's header, or empty for none
    const char* Wording;   // a text the warning holds
};

// Each ColumnCase becomes its own named test.
class ColumnTypeChangedTest : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(ColumnTypeChangedTest, AnswersAndWarnsWhereDataIsAtRisk)
{
    const ColumnCase& c = GetParam();
    TSQLTable table;
    table.SetOwner("dbo");
    table.SetName("T");
    TColumn source;
    // The source column holds the type that the target column is being changed to, so warnings
    // quote the source's values.
    source.BaseType = c.SourceType;
    source.SetRawSize(c.SourceSize);
    TColumn target;
    target.SetColName("C");
    target.BaseType = c.TargetType;
    target.SetRawSize(c.TargetSize);
    target.InTable = &table;
    TAlertList alerts;
    TRecordingManager manager;
    manager.SetAlerts(&alerts);
    EXPECT_EQ(manager.ColumnTypeChanged(&source, &target), c.Changed);
    // An empty header means the case expects no alert at all, whatever ColumnTypeChanged returns.
    if (QByteArray(c.Header).isEmpty()) {
        EXPECT_EQ(alerts.Count(), 0);
        return;
    }
    ASSERT_EQ(alerts.Count(), 1);
    EXPECT_EQ(alerts.Items(0)->Header, QString::fromLatin1(c.Header));
    EXPECT_TRUE(alerts.Items(0)->Msg.contains(QString::fromLatin1(c.Wording))) << alerts.Items(0)->Msg.toStdString();
    // The message names the column by owner, table and column name, taken from InTable.
    EXPECT_TRUE(alerts.Items(0)->Msg.startsWith("The target column dbo.T.C "));
    // ObjectName holds only the column name, without the table.
    EXPECT_EQ(alerts.Items(0)->ObjectName, QStringLiteral("C"));
}

// Narrower, for example, has source varchar 50 and target varchar 100: moving the target down to
// 50 gives true plus a size warning. Wider (200 over 100) gives true with no alert. NumberShrinks
// also goes smaller but expects no alert.
INSTANTIATE_TEST_SUITE_P(Columns, ColumnTypeChangedTest, ::testing::Values(
    ColumnCase{"Narrower", "varchar", 50, "varchar", 100, true, "Data size change", "change to 50 may cause truncation"},
    ColumnCase{"Wider", "varchar", 200, "varchar", 100, true, "", ""},
    ColumnCase{"GrowsToMax", "varchar", -1, "varchar", 100, true, "", ""},
    ColumnCase{"ShrinksFromMax", "varchar", 100, "varchar", -1, true, "Data size change", "change to 100"},
    ColumnCase{"NumberShrinks", "varbinary", 10, "varbinary", 20, true, "", ""},
    ColumnCase{"Unchanged", "int", 4, "int", 4, false, "", ""},
    ColumnCase{"OpaqueToOther", "cursor", 0, "int", 0, true, "Data type change", "change to cursor may cause loss of data"},
    ColumnCase{"ToCharacter", "int", 4, "varchar", 4, true, "Data type change", "change to int may not script"},
    ColumnCase{"FromCharacter", "varchar", 4, "int", 4, true, "Data type change", "change to varchar may cause loss"},
    ColumnCase{"DateToOther", "datetime", 8, "int", 8, true, "Data type change", "may cause loss of data"},
    ColumnCase{"OtherChange", "int", 4, "bigint", 4, true, "", ""}),
    [](const ::testing::TestParamInfo<ColumnCase>& Info) { return std::string(Info.param.Name); });

// Both columns have base type int, so only the DataType text can tell them apart. Only the source
// sets UDTType.
TEST(ColumnTypeChangedUDTTest, ComparesTheDataTypeTextOfUserTypes)
{
    TColumn source;
    source.BaseType = "int";
    source.DataType = "dbo.Money";
    source.UDTType = 5;
    TColumn target;
    target.BaseType = "int";
    target.DataType = "dbo.Amount";
    TRecordingManager manager;
    EXPECT_TRUE(manager.ColumnTypeChanged(&source, &target));
    target.DataType = "dbo.Money";
    EXPECT_FALSE(manager.ColumnTypeChanged(&source, &target));
}

// ---------------------------------------------------------------------------
// Dispatch, sections and settings

class SelectRecorder : public TRecordingManager {
public:
    // The fixed strings show which of the two select kinds reached this override.
    QString DescribeSelectColumn(TBasicObject*, bool Raw) override { return Raw ? "raw" : "quoted"; }
};

TEST(ScriptManagerDispatchTest, ReachesTheWriterOfEachKind)
{
    SelectRecorder manager;
    TColumn column;
    column.DataType = "nvarchar(10)";
    EXPECT_EQ(manager.Describe(&column, tdSelectColumn), QStringLiteral("quoted"));
    EXPECT_EQ(manager.Describe(&column, tdRawSelectColumn), QStringLiteral("raw"));
    EXPECT_EQ(manager.Describe(&column, tdDataType), QStringLiteral("nvarchar(10)"));
    TSQLTable table;
    // A table has no data type, so Describe returns the fallback text. A drop kind, or a null
    // object, returns an empty string.
    EXPECT_EQ(manager.Describe(&table, tdDataType), QStringLiteral("Unknown Data Type"));
    EXPECT_EQ(manager.Describe(&table, tdDropTable), QString());
    EXPECT_EQ(manager.Describe(nullptr, tdDataType), QString());
}

// The sections join as pre-transaction, pre, main, post, post-transaction, whatever order the
// lines were added in. Each line ends in CRLF, and empty sections add nothing.
TEST(ScriptManagerSectionsTest, JoinsTheFiveSectionsInScriptOrder)
{
    TRecordingManager manager;
    manager.PostTransScript().Add("after");
    manager.PreTransScript().Add("before");
    EXPECT_EQ(manager.AllScriptsAsText(), QStringLiteral("before\r\nafter\r\n"));
    manager.Script().Add("main");
    manager.PreScript().Add("pre");
    manager.PostScript().Add("post");
    EXPECT_EQ(manager.AllScriptsAsText(), QStringLiteral("before\r\npre\r\nmain\r\npost\r\nafter\r\n"));
}

TEST(ScriptManagerSectionsTest, ClearAllScriptsRespectsOverrideClear)
{
    TRecordingManager manager;
    manager.Script().Add("main");
    manager.PostTransScript().Add("after");
    // While OverrideClear is set, ClearAllScripts leaves every section as it is.
    manager.OverrideClear = true;
    manager.ClearAllScripts();
    EXPECT_EQ(manager.AllScriptsAsText(), QStringLiteral("main\r\nafter\r\n"));
    manager.OverrideClear = false;
    manager.ClearAllScripts();
    EXPECT_EQ(manager.AllScriptsAsText(), QString());
}

TEST(ScriptManagerSectionsTest, AssignAllScriptsCopiesEachListToItsSectionAndCountsMemTypes)
{
    TRecordingManager manager;
    manager.Script().Add("old");
    TBaseScript script(nullptr, nullptr, nullptr, nullptr, &manager);
    script.GetStringList(ttTranPre).Add("a");
    script.GetStringList(ttPre).Add("b");
    script.GetStringList(ttStd).Add("c");
    script.GetStringList(ttPost).Add("d");
    script.GetStringList(ttTranPost).Add("e");
    script.SetIsMemType(2);
    // Only the first call passes true. The expected text has no "old" line, and each list's line
    // shows up twice, once per call.
    manager.AssignAllScripts(&script, true);
    manager.AssignAllScripts(&script, false);
    EXPECT_EQ(manager.AllScriptsAsText(), QStringLiteral("a\r\na\r\nb\r\nb\r\nc\r\nc\r\nd\r\nd\r\ne\r\ne\r\n"));
    // Each call counts the script's mem type of 2, which makes 4 after two calls.
    EXPECT_EQ(manager.Memtotal, 4);
}

TEST(ScriptManagerSectionsTest, ColumnUpdateRecordsTheChangeWithTheTables)
{
    TSQLTable table;
    TColumn source;
    source.InTable = &table;
    TRecordingManager manager;
    // With a null target column, the change records TgtTable as null and keeps the action number
    // unchanged.
    manager.ColumnUpdate(&source, nullptr, 1);
    ASSERT_EQ(manager.AlterList()->Count(), 1);
    const auto* change = manager.AlterList()->ItemAs<TChangeItem>(0);
    EXPECT_EQ(change->SrcTable, &table);
    EXPECT_EQ(change->TgtTable, nullptr);
    EXPECT_EQ(change->Action, 1);
}

TEST(ScriptManagerSettingsTest, TakesItsLevelFromTheTargetUnlessToldToDetectTheSource)
{
    TSQL2005Schema source;
    TSQL2000Schema target;
    // If there is a target, its level wins; without one, the source's level is used. The SQL
    // Server manager's true flag picks the source even when a target exists. With no schemas the
    // level is 0.
    EXPECT_EQ(TRecordingManager(&source, &target).GenScriptAs, target.SchemaLevel());
    EXPECT_EQ(TRecordingManager(&source, nullptr).GenScriptAs, source.SchemaLevel());
    EXPECT_EQ(TSQLScriptManager(&source, &target, true).GenScriptAs, source.SchemaLevel());
    EXPECT_EQ(TRecordingManager().GenScriptAs, 0);
}

TEST(ScriptManagerSettingsTest, KeepsItsOwnCopyOfTheMapList)
{
    TMapList map;
    map.SetActive(true);
    TMapItem* pair = map.Add();
    pair->SetSourceName("dbo");
    pair->SetTargetName("sales");
    TRecordingManager manager;
    manager.SetMapList(&map);
    // Changing the original pair after SetMapList must not reach the manager, which holds its own
    // copy.
    pair->SetTargetName("other");
    EXPECT_EQ(manager.MapList()->MappedTargetValue("dbo", true), QStringLiteral("sales"));
}

TEST(ScriptManagerSettingsTest, AScriptObjectMadeForTheManagerClearsItsStopFlag)
{
    TRecordingManager manager;
    manager.StopTransaction = true;
    // Merely constructing a script for the manager resets StopTransaction.
    TBaseScript script(nullptr, nullptr, nullptr, nullptr, &manager);
    EXPECT_FALSE(manager.StopTransaction);
}

} // namespace

}  // namespace script_manager_test

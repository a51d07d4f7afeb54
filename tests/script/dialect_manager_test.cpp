/*
 * Checks the script managers of each SQL dialect. The shared base TDialectScriptManager has no
 * step writers, so describing or assembling a step raises EScriptError. The SQL Server manager
 * counts running transactions as its writers are called. The Oracle and MySQL managers refuse a
 * schema of another dialect when they are built. The Oracle start text carries the header comments
 * set in the options, and dependent items are gathered through a script class registered by name.
 */
#include "script/sqlserver/sql_script_manager.h"

#include "core/qstring_printer.h"
#include "model/mysql/mysql_schema.h"
#include "model/oracle/ora_schema.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"
#include "project/options/options.h"
#include "script/base_script.h"
#include "script/dialect_manager.h"
#include "script/oracle_mysql/ora_mysql_script_managers.h"
#include "script_test_objects.h"

#include <gtest/gtest.h>

namespace dialect_manager_test {

namespace {

// Describe with a dependency item and true names the drop action in its error, and with false it
// gives a different message, shown exactly. A table asked for tdCreateObject also raises, but
// tdDataType returns a fixed text instead of raising.
TEST(DialectManagerTest, AStepItCannotWriteRaisesWithTheStepText)
{
    // The shared base of the dialect managers has no step writers.
    TOracleSchema schema;
    TDialectScriptManager manager(&schema, nullptr, false);
    TDependItem item;
    item.DropAction = tdDropTable;
    item.CreateAction = tdCreateView;
    try {
        manager.Describe(&item, true);
        FAIL() << "a step without a writer must raise";
    } catch (const EScriptError& error) {
        EXPECT_STREQ(error.what(), "No Description found tdDropTable");
    }
    try {
        manager.Describe(&item, false);
        FAIL() << "a step without a writer must raise";
    } catch (const EScriptError& error) {
        EXPECT_STREQ(error.what(), "No Description found 114");
    }
    TSQLTable table;
    EXPECT_THROW(manager.Describe(&table, tdCreateObject), EScriptError);
    EXPECT_EQ(manager.Describe(&table, tdDataType), QStringLiteral("Unknown Data Type"));
    // With no drop action the true form returns empty text rather than raising, so tdNone is not
    // taken as a step that lacks a writer.
    item.DropAction = tdNone;
    EXPECT_EQ(manager.Describe(&item, true), QString());
}

// A failing step propagates out of GoMakeScripts as EScriptError, yet the script already holds one
// error line for row 0 and no text for the failed step.
TEST(DialectManagerTest, AssemblingWithAStepItCannotWriteRaisesAndWritesNoPlaceholder)
{
    // The shared base of the dialect managers has no step writers.
    TOracleSchema schema;
    TDialectScriptManager manager(&schema, nullptr, false);
    TScriptTestObjects objects;
    auto dependents = TScriptTestObjects::NewDependentList();
    // NewDropScript queues the view's drop into the list set here, and GoMakeScripts then works
    // through that list.
    manager.SetDependentList(dependents.get());
    manager.NewDropScript(objects.Object("V"), nullptr, tdDropView);
    EXPECT_THROW(manager.GoMakeScripts(), EScriptError);
    EXPECT_EQ(manager.Script().ToStringList(), QStringList{"Error at row 0 "});
}

TEST(DialectManagerTest, SqlServerTransactionWritersProbeThenTake)
{
    TSQL2005Schema schema;
    TSQLScriptManager manager(&schema, nullptr, false);
    // False only probes and leaves the count alone. True opens a transaction at the top and closes
    // one at the bottom.
    manager.Describe_Top_Running_Trans(false);
    EXPECT_EQ(manager.TransactionCount(), 0);
    manager.Describe_Top_Running_Trans(true);
    EXPECT_EQ(manager.TransactionCount(), 1);
    // Only one running transaction is opened.
    manager.Describe_Top_Running_Trans(true);
    EXPECT_EQ(manager.TransactionCount(), 1);
    manager.Describe_Bot_Running_Trans(false);
    EXPECT_EQ(manager.TransactionCount(), 1);
    manager.Describe_Bot_Running_Trans(true);
    EXPECT_EQ(manager.TransactionCount(), 0);
    // TotalTrans still counts the one transaction that was opened, even after it has been closed.
    EXPECT_EQ(manager.TotalTrans(), 1);
    // A second close and a pause with no open transaction leave the count at zero rather than
    // going below it.
    manager.Describe_Bot_Running_Trans(true);
    manager.Describe_Pause_Running_Trans(true);
    EXPECT_EQ(manager.TransactionCount(), 0);
    EXPECT_EQ(manager.TotalTrans(), 1);
    // After a start and then a pause, the count is again zero.
    manager.Describe_Start_Trans(true);
    manager.Describe_Pause_Running_Trans(true);
    EXPECT_EQ(manager.TransactionCount(), 0);
}

TEST(DialectManagerTest, OracleAndMySQLManagersNeedTheirOwnSchemas)
{
    TSQL2005Schema sqlServer;
    TOracle10Schema oracle;
    TMySQLSchema mysql;
    try {
        TOracleScriptManager manager(&sqlServer, nullptr, false);
        FAIL() << "an Oracle manager needs an Oracle source";
    } catch (const EScriptError& error) {
        EXPECT_STREQ(error.what(),
                     "Internal error - cannot create a schema script from a schema object that is not Oracle");
    }
    try {
        TMySQLScriptManager manager(&oracle, nullptr, false);
        FAIL() << "a MySQL manager needs a MySQL source";
    } catch (const EScriptError& error) {
        EXPECT_STREQ(error.what(),
                     "Internal error - cannot create a schema script from a schema object that is not MySQL");
    }
    // A null source is refused as well, not only a schema of another dialect.
    EXPECT_THROW(TMySQLScriptManager(nullptr, nullptr, false), EScriptError);
    // With matching schemas, additional objects are included, a source list exists, and the
    // transaction writers return empty text without counting.
    TOracleScriptManager oracleManager(&oracle, &oracle, false);
    EXPECT_TRUE(oracleManager.IncludeAddionalObjects);
    EXPECT_NE(oracleManager.SourceSBList(), nullptr);
    EXPECT_EQ(oracleManager.Describe_Start_Trans(true), QString());
    EXPECT_EQ(oracleManager.Describe_Top_Running_Trans(true), QString());
    EXPECT_EQ(oracleManager.TransactionCount(), 0);
    TMySQLScriptManager mysqlManager(&mysql, nullptr, false);
    EXPECT_EQ(mysqlManager.CvtTo(), ctMySQL);
}

// Each line of the comment text, split at CRLF, is written with a "--" prefix before the Oracle
// SET lines. Describe_End returns a fixed REM line.
TEST(DialectManagerTest, StartWritesTheHeaderCommentsAsCommentLines)
{
    TOracle10Schema oracle;
    TOptions options;
    options.SetOptionsType(otOraComp);
    options.GetScriptOptions()->AddHeaderComments = true;
    options.GetScriptOptions()->Comments = "Script of the day\r\nsecond line";
    TOracleScriptManager manager(&oracle, nullptr, false);
    // The later change to AddHeaderComments shows in the next Describe_Start without calling
    // SetOptions again.
    manager.SetOptions(&options);
    // The Oracle start settings follow the comment lines.
    EXPECT_EQ(manager.Describe_Start(),
              QStringLiteral("-- Script of the day\r\n-- second line\r\nSET ECHO ON;\nSET DEFINE OFF;"));
    EXPECT_EQ(manager.Describe_End(), QStringLiteral("\nREM Script complete\n"));
    options.GetScriptOptions()->AddHeaderComments = false;
    EXPECT_EQ(manager.Describe_Start(), QStringLiteral("SET ECHO ON;\nSET DEFINE OFF;"));
}

// A script class whose GetDependentItems always adds one fixed name and reports success, so the
// test can see whether the manager called it.
class TDependentsScript : public TBaseScript {
public:
    using TBaseScript::TBaseScript;
    bool GetDependentItems(TStringList& ADependList, bool) override
    {
        ADependList.Add(QStringLiteral("dbo.uses"));
        return true;
    }
};

TEST(DialectManagerTest, DependentItemsComeFromTheObjectsScriptClass)
{
    // The factory registered under this name builds the script from the manager's source and
    // target schemas and from the object.
    RegisterScriptClass("TDependentsTestScript", [](TScriptManager& Manager, TBasicObject* Object) {
        return std::unique_ptr<TBaseScript>(
            std::make_unique<TDependentsScript>(Manager.SourceSchema(), Manager.TargetSchema(), Object, nullptr, &Manager));
    });
    class TScriptedObject : public TBaseObject {
    public:
        // Returning the registered name is what leads the manager to the factory above.
        QString ScriptClass() const override { return QStringLiteral("TDependentsTestScript"); }
    };
    TSQL2005Schema schema;
    TSQLScriptManager manager(&schema, nullptr, false);
    TScriptedObject scripted;
    TStringList dependents;
    EXPECT_TRUE(manager.GetDependentItems(&scripted, dependents, false));
    EXPECT_EQ(dependents.ToStringList(), QStringList{"dbo.uses"});
    TBaseObject plain;
    // A plain TBaseObject, which lacks the override, yields false from the same call.
    EXPECT_FALSE(manager.GetDependentItems(&plain, dependents, false));
}

} // namespace

}  // namespace dialect_manager_test

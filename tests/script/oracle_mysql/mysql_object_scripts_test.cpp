/*
 * Tests the MySQL script classes for views, procedures, functions and triggers, first as text and
 * then against a MariaDB test server. The fixture's objects carry names with backticks to check
 * quoting, and Written builds one script per object in a chosen mode and returns its CRLF text.
 * Display mode wraps routine bodies in DELIMITER blocks, compare mode does not, and scripter mode
 * prefers a mapped definition. The server test runs the scripter text once through the MariaDB
 * client and once through the system's runner, then checks each object works.
 */
#include "script/oracle_mysql/mysql_object_scripts.h"

#include "core/name_quoting.h"
#include "core/sql_literals.h"
#include "mariadb_test_database.h"
#include "model/mysql/mysql_definitions.h"
#include "model/mysql/mysql_schema.h"
#include "model/mysql/mysql_table.h"
#include "project/options/options.h"
#include "script/oracle_mysql/mysql_server_run.h"
#include "script/oracle_mysql/ora_mysql_script_managers.h"
#include "script/script_manager.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace mysql_object_scripts_test {

namespace {

class MySQLObjectScriptsTest : public ::testing::Test {
protected:
    MySQLObjectScriptsTest()
    {
        // The option type is set before any script reads these options.
        Options.SetOptionsType(otMySQLComp);
        // The backtick shows up doubled once quoted, so "v`w" becomes `v``w`; the progress SELECT
        // shows the name unquoted.
        View.SetName(QStringLiteral("v`w"));
        View.SetOwner(QStringLiteral("shop"));
        View.SetDefinition(QStringLiteral("select 1 AS `a`"));
        Procedure.SetName(QStringLiteral("p"));
        Procedure.SetOwner(QStringLiteral("shop"));
        // The leading and trailing spaces are trimmed in the written text, so the procedure ends
        // "END$$" in display mode.
        Procedure.SetDefinition(QStringLiteral("  CREATE PROCEDURE `p`()\nBEGIN\n  SELECT 1;\nEND  "));
        Function.SetName(QStringLiteral("f"));
        Function.SetOwner(QStringLiteral("shop"));
        Function.SetDefinition(QStringLiteral("CREATE FUNCTION `f`() RETURNS int\nRETURN 1"));
        Trigger.SetName(QStringLiteral("t`r"));
        Trigger.SetOwner(QStringLiteral("shop"));
        Trigger.TriggerEvent = QStringLiteral("UPDATE");
        // OwnerName is the table named in the trigger's ON clause; it also has a backtick to check
        // its quoting.
        Trigger.OwnerName = QStringLiteral("it`ems");
        Trigger.SetDefinition(QStringLiteral("SET NEW.a = 1"));
    }

    template <class TScript>
    QString Written(TBasicObject* Object, TGenScriptMode Mode)
    {
        // Only the schema and the object are given; the other three arguments stay null.
        TScript script{&Schema, nullptr, Object, nullptr, nullptr};
        script.SetOptions(&Options);
        script.GenScriptMode = Mode;
        script.ShowHints = true;
        script.ShowPrint = true;
        // Describe must succeed before ScriptAsText returns anything.
        EXPECT_TRUE(script.Describe());
        return script.ScriptAsText();
    }

    TMySQLSchema Schema;
    TOptions Options;
    TMySQLView View;
    TMySQLStoredProcedure Procedure;
    TMySQLUserFunction Function;
    TMySQLTrigger Trigger;
};

TEST_F(MySQLObjectScriptsTest, DisplayTexts)
{
    // Each text is a hint comment, a blank line, a progress SELECT with the owner-qualified name,
    // and then the body; routines and triggers sit between DELIMITER $$ and DELIMITER ;.
    EXPECT_EQ(Written<TMySQLViewScript>(&View, gsmDisplay),
              "-- View\r\n\r\nSELECT 'Creating shop.v`w View';\r\nselect 1 AS `a`\r\n");
    EXPECT_EQ(Written<TMySQLSPScript>(&Procedure, gsmDisplay),
              "-- Procedure\r\n\r\nSELECT 'Creating shop.p Procedure';\r\nDELIMITER $$\r\n"
              "CREATE PROCEDURE `p`()\r\nBEGIN\r\n  SELECT 1;\r\nEND$$\r\nDELIMITER ;\r\n");
    EXPECT_EQ(Written<TMySQLFuncScript>(&Function, gsmDisplay),
              "-- Function\r\n\r\nSELECT 'Creating shop.f Function';\r\nDELIMITER $$\r\n"
              "CREATE FUNCTION `f`() RETURNS int\r\nRETURN 1$$\r\nDELIMITER ;\r\n");
    // The trigger's head is built from its quoted name, the BEFORE event and its owner table, with
    // the stored body after FOR EACH ROW.
    EXPECT_EQ(Written<TMySQLTriggerScript>(&Trigger, gsmDisplay),
              "-- Trigger\r\n\r\nSELECT 'Creating shop.t`r Trigger';\r\nDELIMITER $$\r\n"
              "CREATE TRIGGER `t``r` BEFORE UPDATE ON `it``ems`\r\n FOR EACH ROW\r\n SET NEW.a = 1\r\n$$\r\n"
              "DELIMITER ;\r\n");
}

TEST_F(MySQLObjectScriptsTest, CompareTextsHaveNoDelimiterBlocks)
{
    Options.GetScriptOptions()->ShowHints = false;
    EXPECT_EQ(Written<TMySQLSPScript>(&Procedure, gsmCompare),
              "-- Procedure\r\n\r\nSELECT 'Creating shop.p Procedure';\r\n"
              "CREATE PROCEDURE `p`()\r\nBEGIN\r\n  SELECT 1;\r\nEND\r\n");
    EXPECT_EQ(Written<TMySQLTriggerScript>(&Trigger, gsmCompare),
              "-- Trigger\r\n\r\nSELECT 'Creating shop.t`r Trigger';\r\nSET NEW.a = 1\r\n");
    EXPECT_TRUE(
        Written<TMySQLViewScript>(&View, gsmCompare).endsWith("CREATE VIEW `v``w` AS \r\nselect 1 AS `a`;\r\n"));
    View.SetDefinition(QString());
    // An empty view definition still gets the CREATE VIEW head and the closing semicolon.
    EXPECT_TRUE(Written<TMySQLViewScript>(&View, gsmCompare).endsWith("CREATE VIEW `v``w` AS ;\r\n"));
}

TEST_F(MySQLObjectScriptsTest, ScripterTextsPreferTheMappedDefinitionAndGiveAViewItsHead)
{
    Procedure.MappedDef = QStringLiteral("CREATE PROCEDURE `p`() SELECT 2");
    // In scripter mode the mapped definition replaces the stored one, while display mode below
    // still uses the stored body.
    EXPECT_TRUE(Written<TMySQLSPScript>(&Procedure, gsmScripter)
                    .endsWith("DELIMITER $$\r\nCREATE PROCEDURE `p`() SELECT 2$$\r\nDELIMITER ;\r\n"));
    EXPECT_TRUE(Written<TMySQLSPScript>(&Procedure, gsmDisplay).contains("SELECT 1;"));
    EXPECT_TRUE(
        Written<TMySQLViewScript>(&View, gsmScripter).endsWith("CREATE VIEW `v``w` AS \r\nselect 1 AS `a`;\r\n"));
    View.SetDefinition(QStringLiteral("CREATE VIEW `v``w` AS select 3"));
    // A view definition that already begins with the CREATE VIEW head is written once, with no
    // second head added.
    EXPECT_TRUE(Written<TMySQLViewScript>(&View, gsmScripter).endsWith("\r\nCREATE VIEW `v``w` AS select 3;\r\n"));
}

TEST_F(MySQLObjectScriptsTest, NamesByStyleAndObjectsOfAnotherClass)
{
    TMySQLTriggerScript trigger{&Schema, nullptr, &Trigger, nullptr, nullptr};
    // Style 2 gives a DROP ... IF EXISTS with the quoted name; style 1 gives ALTER VIEW for a view
    // and nothing for a trigger.
    EXPECT_EQ(trigger.DescribeName(2), "DROP TRIGGER IF EXISTS `t``r`");
    EXPECT_EQ(trigger.DescribeName(1), "");
    TMySQLViewScript view{&Schema, nullptr, &View, nullptr, nullptr};
    EXPECT_EQ(view.DescribeName(1), "ALTER VIEW `v``w` AS ");
    EXPECT_EQ(view.DescribeName(2), "DROP VIEW IF EXISTS `v``w`");
    TMySQLSPScript procedure{&Schema, nullptr, &View, nullptr, nullptr};
    // A script given an object of another class fails Describe and writes nothing, yet
    // DescribeName still quotes that object's name.
    EXPECT_FALSE(procedure.Describe());
    EXPECT_EQ(procedure.ScriptAsText(), "");
    TMySQLFuncScript function{&Schema, nullptr, &Procedure, nullptr, nullptr};
    EXPECT_FALSE(function.Describe());
    EXPECT_EQ(function.DescribeName(2), "DROP FUNCTION IF EXISTS `p`");
}

TEST_F(MySQLObjectScriptsTest, ObjectScriptsAreMadeByTheirClassNames)
{
    TMySQLScriptManager manager(&Schema, nullptr, false);
    TMySQLTable table;
    for (TBaseObject* object : std::initializer_list<TBaseObject*>{&table, &View, &Procedure, &Function, &Trigger}) {
        // Each object's ScriptClass name must resolve to a registered factory, and the script it
        // makes must describe its object.
        const TScriptClassFactory* factory = FindScriptClass(object->ScriptClass());
        ASSERT_NE(factory, nullptr) << object->ScriptClass().toStdString();
        std::unique_ptr<TBaseScript> script = (*factory)(manager, object);
        ASSERT_NE(script, nullptr);
        EXPECT_TRUE(script->Describe());
    }
}

// ---------------------------------------------------------------------------
// On the MariaDB test server

using sqlqrx::test::MariaDbSuite;

class MySQLObjectScriptsServerTest : public MariaDbSuite {
protected:
    // Run returns the runner's error list, empty on success, while RunWithClient returns the
    // client's output, also expected to be empty.
    static QStringList Run(const QString& Script) { return RunMySqlScript(Database(), Script); }
    static QString RunWithClient(const QString& Script) { return RunWithMariaDbClient(Db(), Script); }

    // Returns the first column of the first row; on a failed query or an empty result it records a
    // non-fatal failure and returns -1.
    static int IntValue(const QString& Sql)
    {
        QSqlQuery query(Database());
        if (!query.exec(Sql) || !query.next()) {
            ADD_FAILURE() << Sql.toStdString() << ": " << query.lastError().text().toStdString();
            return -1;
        }
        return query.value(0).toInt();
    }

    template <class TScript>
    QString Scripted(TBasicObject* Object)
    {
        TScript script{&Schema, nullptr, Object, nullptr, nullptr};
        script.SetOptions(&Options);
        script.GenScriptMode = gsmScripter;
        script.ShowHints = true;
        script.ShowPrint = true;
        EXPECT_TRUE(script.Describe());
        return script.ScriptAsText();
    }

    TMySQLSchema Schema;
    TOptions Options;
};

TEST_F(MySQLObjectScriptsServerTest, ScripterTextsCreateObjectsWithHostileNames)
{
    Options.SetOptionsType(otMySQLComp);
    // Names mix a backtick, a space and single quotes, so each must be quoted correctly both as an
    // identifier and inside the progress SELECT strings.
    const QString table = QStringLiteral("ta`b 'x'");
    const QString q = QuoteWith(table, u'`');
    // Any leftover table from an earlier run is dropped first.
    Exec(QStringLiteral("DROP TABLE IF EXISTS ") + q);
    Exec(QStringLiteral("CREATE TABLE ") + q + QStringLiteral(" (a int)"));

    TMySQLView view;
    view.SetName(QStringLiteral("v`w 'x'"));
    view.SetDefinition(QStringLiteral("select 41 + 1 AS `a`"));
    TMySQLStoredProcedure procedure;
    procedure.SetName(QStringLiteral("p`r 'x'"));
    // The body holds several statements and a ';' inside a string literal, so it runs only if the
    // whole body reaches the server as one statement.
    procedure.SetDefinition(QStringLiteral("CREATE PROCEDURE ") + QuoteWith(procedure.Name(), u'`') +
                            QStringLiteral("()\nBEGIN\n  SELECT 'a;b';\n  SELECT 2;\nEND"));
    TMySQLUserFunction function;
    function.SetName(QStringLiteral("f`n 'x'"));
    function.SetDefinition(QStringLiteral("CREATE FUNCTION ") + QuoteWith(function.Name(), u'`') +
                           QStringLiteral("() RETURNS int DETERMINISTIC\nBEGIN\n  RETURN 7;\nEND"));
    TMySQLTrigger trigger;
    trigger.SetName(QStringLiteral("t`r 'x'"));
    trigger.TriggerEvent = QStringLiteral("INSERT");
    trigger.OwnerName = table;
    trigger.SetDefinition(QStringLiteral("BEGIN\n  SET NEW.a = NEW.a + 1;\nEND"));

    const QString script = Scripted<TMySQLViewScript>(&view) + Scripted<TMySQLSPScript>(&procedure) +
                           Scripted<TMySQLFuncScript>(&function) + Scripted<TMySQLTriggerScript>(&trigger) +
                           QStringLiteral("SELECT 'after the trigger';\r\n");
    // The table is not in this list, so it survives the first run and is still there for the
    // trigger to be recreated on.
    const QString drops = QStringLiteral("DROP VIEW ") + QuoteWith(view.Name(), u'`') +
                          QStringLiteral(";\r\nDROP PROCEDURE ") + QuoteWith(procedure.Name(), u'`') +
                          QStringLiteral(";\r\nDROP FUNCTION ") + QuoteWith(function.Name(), u'`') +
                          QStringLiteral(";\r\nDROP TRIGGER ") + QuoteWith(trigger.Name(), u'`') + u';';
    // Once through the client the texts are written for, then through the
    // system's runner.
    ASSERT_EQ(RunWithClient(script), QString()) << script.toStdString();
    EXPECT_EQ(IntValue(QStringLiteral("SELECT a FROM ") + QuoteWith(view.Name(), u'`')), 42);
    // Dropping the objects between the two runs makes the system's runner create them again from
    // scratch.
    ASSERT_EQ(RunWithClient(drops), QString());
    ASSERT_EQ(Run(script), QStringList()) << script.toStdString();

    EXPECT_EQ(IntValue(QStringLiteral("SELECT a FROM ") + QuoteWith(view.Name(), u'`')), 42);
    EXPECT_EQ(IntValue(QStringLiteral("SELECT ") + QuoteWith(function.Name(), u'`') + QStringLiteral("()")), 7);
    Exec(QStringLiteral("INSERT INTO ") + q + QStringLiteral(" VALUES (1)"));
    // The trigger adds one to each inserted value, so inserting 1 stores 2.
    EXPECT_EQ(IntValue(QStringLiteral("SELECT a FROM ") + q), 2);
    // The procedure is found by name in information_schema, with the name passed as a quoted MySQL
    // string literal.
    EXPECT_EQ(IntValue(QStringLiteral("SELECT COUNT(*) FROM information_schema.routines WHERE routine_schema = "
                                      "DATABASE() AND routine_name = ") +
                       QuoteMySqlString(procedure.Name())),
              1);

    // Removes everything this test created; the trigger goes with its table.
    Exec(QStringLiteral("DROP TABLE ") + q);
    Exec(QStringLiteral("DROP VIEW ") + QuoteWith(view.Name(), u'`'));
    Exec(QStringLiteral("DROP PROCEDURE ") + QuoteWith(procedure.Name(), u'`'));
    Exec(QStringLiteral("DROP FUNCTION ") + QuoteWith(function.Name(), u'`'));
}

} // namespace

}  // namespace mysql_object_scripts_test

/*
 * Tests TMySQLScriptManager against the MariaDB test server that MariaDbSuite provides. Each test
 * builds its own databases, named after the suite database, and loads them with LoadMySqlDatabase.
 * The manager then writes either definition texts or change scripts, and the change scripts are
 * run with RunMySqlScript. The target is then reloaded so the objects that actually landed on the
 * server can be checked. TearDown drops every database recorded in Databases and any low-privilege
 * user, then switches the shared connection back to the suite database.
 */
#include "script/oracle_mysql/mysql_script_manager.h"

#include "core/name_quoting.h"
#include "mariadb_test_database.h"
#include "model/alert_list.h"
#include "model/base_list.h"
#include "model/column.h"
#include "model/mysql/mysql_definitions.h"
#include "model/mysql/mysql_schema.h"
#include "model/mysql/mysql_table.h"
#include "project/options/options.h"
#include "script/oracle_mysql/mysql_server_run.h"
#include "script/script_test_objects.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <thread>

namespace mysql_script_manager_server_test {

// The MySQL script manager on the MariaDB test server: the definitions a
// load fills through it, and the changes of views, routines and triggers it
// writes, run through the system's runner.

namespace {

using sqlqrx::test::MariaDbSuite;

// Wraps a name in backquotes through QuoteWith, for the SQL statements the tests send themselves
// rather than the statements the manager writes.
QString BackQuoted(const QString& Name)
{
    return QuoteWith(Name, u'`');
}

// Linear search for the first item whose Name() equals Name exactly, with no unquoting. It gives
// null when List is null, when no name matches, or when a matching entry is not a T, because
// ItemAs must return a non-null item before the name is compared.
template <class T>
T* Named(const TBaseList* List, const QString& Name)
{
    for (int i = 0; List && i < List->Count(); ++i) {
        if (auto* item = List->ItemAs<T>(i); item && item->Name() == Name) {
            return item;
        }
    }
    return nullptr;
}

// Fixture holding the names to clean up after each test; the databases and the user are created
// through the suite's connection.
class MySQLScriptManagerServerTest : public MariaDbSuite {
protected:
    // The objects of one version: the same names, bodies that say which.
    static QStringList Objects(const QString& Database, int Version)
    {
        // Every statement qualifies its object with the backquoted database name, so no USE is
        // needed while building. Version is written into the bodies of the view, procedure,
        // function and trigger, so a reloaded definition shows which version reached the server.
        // The object names hold a single quote, a doubled backquote (the view is named v`1), a
        // space and the reserved word select.
        const QString db = BackQuoted(Database);
        const QString v = QString::number(Version);
        // The procedure's body spans several lines and its string literal holds a semicolon; the
        // tests later search loaded definitions for 'p<version>;'.
        return {QStringLiteral("CREATE TABLE %1.`t'1` (id INT PRIMARY KEY, a INT)").arg(db),
                QStringLiteral("CREATE VIEW %1.`v``1` AS SELECT id, a + %2 AS plus FROM %1.`t'1`").arg(db, v),
                QStringLiteral("CREATE PROCEDURE %1.`p 1`()\nBEGIN\n  SELECT 'p%2;';\nEND").arg(db, v),
                QStringLiteral("CREATE FUNCTION %1.`select`() RETURNS INT DETERMINISTIC RETURN %2").arg(db, v),
                QStringLiteral("CREATE TRIGGER %1.`tr'1` BEFORE INSERT ON %1.`t'1` FOR EACH ROW SET NEW.a = %2")
                    .arg(db, v)};
    }

    // The name is the suite database name, an underscore and Suffix; for example, suite database d
    // and suffix fill give d_fill. It is appended to Databases before any statement runs, so
    // TearDown drops it even when a later Exec fails. The database is dropped first so that a
    // leftover from an earlier run cannot clash with the new objects.
    QString MakeDatabase(const QString& Suffix, int Version)
    {
        const QString name = QStringLiteral("%1_%2").arg(Db().Name(), Suffix);
        Databases.append(name);
        Exec(QStringLiteral("DROP DATABASE IF EXISTS ") + BackQuoted(name));
        Exec(QStringLiteral("CREATE DATABASE ") + BackQuoted(name));
        for (const QString& statement : Objects(name, Version)) {
            Exec(statement);
        }
        return name;
    }

    // Uses bare QSqlQuery calls whose results are ignored, so a failed drop does not stop the rest
    // of the cleanup.
    void TearDown() override
    {
        for (const QString& name : Databases) {
            QSqlQuery(Database()).exec(QStringLiteral("DROP DATABASE IF EXISTS ") + BackQuoted(name));
        }
        // LowUser is set only by the test for the unreadable routine; elsewhere it stays empty and
        // no DROP USER is sent.
        if (!LowUser.isEmpty()) {
            QSqlQuery(Database()).exec(QStringLiteral("DROP USER IF EXISTS '%1'@'127.0.0.1'").arg(LowUser));
        }
        // Scripts and tests switch the shared connection with USE, so it is pointed back at the
        // suite database for the next test.
        QSqlQuery(Database()).exec(QStringLiteral("USE ") + BackQuoted(Db().Name()));
    }

    // Empty User and Password are passed straight to LoadMySqlDatabase. On failure EXPECT_NE
    // records the loader's error text but still returns null, so callers follow with an ASSERT
    // before dereferencing.
    static std::unique_ptr<TMySQLSchema> Load(const QString& Name, const QString& User = {},
                                              const QString& Password = {})
    {
        QString error;
        std::unique_ptr<TMySQLSchema> schema = LoadMySqlDatabase(Db().Server(), Name, error, User, Password);
        EXPECT_NE(schema, nullptr) << error.toStdString();
        return schema;
    }

    // Databases created by MakeDatabase or by a test's own helper, each dropped in TearDown.
    QStringList Databases;
    // Name of the restricted user created by one test; empty means there is nothing to drop.
    QString LowUser;
};

// The load runs on a separate std::thread and is joined before any result is read, so schema and
// error are never touched by two threads at once.
TEST_F(MySQLScriptManagerServerTest, ALoadOnAWorkerFillsEveryDefinition)
{
    const QString name = MakeDatabase(QStringLiteral("fill"), 1);
    std::unique_ptr<TMySQLSchema> schema;
    QString error;
    std::thread worker([&] { schema = LoadMySqlDatabase(Db().Server(), name, error); });
    worker.join();
    ASSERT_NE(schema, nullptr) << error.toStdString();

    // Objects are looked up by their unquoted names, so the loader must have removed the backquote
    // quoting, for example turning `v``1` back into v`1.
    auto* view = Named<TMySQLView>(schema->Views(), QStringLiteral("v`1"));
    auto* procedure = Named<TMySQLStoredProcedure>(schema->Procedures(), QStringLiteral("p 1"));
    auto* function = Named<TMySQLUserFunction>(schema->Functions(), QStringLiteral("select"));
    auto* table = Named<TMySQLTable>(schema->Tables(), QStringLiteral("t'1"));
    ASSERT_TRUE(view && procedure && function && table);
    // Triggers belong to the table, not to the schema, and a table with no trigger list gives null
    // here instead of a search.
    auto* trigger = table->Triggers() ? Named<TMySQLTrigger>(table->Triggers(), QStringLiteral("tr'1")) : nullptr;
    ASSERT_NE(trigger, nullptr);

    // The server gives a view without its head; the filled text has it.
    EXPECT_TRUE(view->Definition().startsWith(QStringLiteral("CREATE VIEW `v``1` AS"))) << (view->Definition()).toStdString();
    EXPECT_TRUE(procedure->Definition().startsWith(QStringLiteral("CREATE"))) << (procedure->Definition()).toStdString();
    EXPECT_TRUE(procedure->Definition().contains(QStringLiteral("SELECT 'p1;'"))) << (procedure->Definition()).toStdString();
    EXPECT_TRUE(function->Definition().contains(QStringLiteral("RETURN 1"))) << (function->Definition()).toStdString();
    EXPECT_TRUE(trigger->Definition().contains(QStringLiteral("SET NEW.a = 1"))) << (trigger->Definition()).toStdString();
    // A table keeps no definition of its own; its text is described on
    // request.
    TMySQLScriptManager manager(schema.get(), nullptr, true);
    // The manager needs only the source schema to describe a single table, so the target is null.
    EXPECT_TRUE(manager.Describe(table).startsWith(QStringLiteral("CREATE TABLE `t'1` ("))) << (manager.Describe(table)).toStdString();
}

// The source holds version 2 of each object and the target version 1, so every view, routine and
// trigger body differs between them.
TEST_F(MySQLScriptManagerServerTest, ChangedViewRoutinesAndTriggerAreReplacedOnTheTarget)
{
    const QString sourceName = MakeDatabase(QStringLiteral("src"), 2);
    const QString targetName = MakeDatabase(QStringLiteral("tgt"), 1);
    std::unique_ptr<TMySQLSchema> source = Load(sourceName);
    std::unique_ptr<TMySQLSchema> target = Load(targetName);
    ASSERT_TRUE(source && target);

    TOptions options;
    options.SetOptionsType(otMySQLComp);
    TAlertList alerts;
    // The dependent list is created by the shared test helper and owned by this test until its
    // end.
    auto dependents = TScriptTestObjects::NewDependentList();
    TMySQLScriptManager manager(source.get(), target.get(), false);
    manager.SetOptions(&options);
    manager.SetAlerts(&alerts);
    manager.SetDependentList(dependents.get());
    manager.GenScriptMode = gsmScripter;
    manager.ScriptHintMode = hmAsPrint;

    const auto* sourceTable = Named<TMySQLTable>(source->Tables(), QStringLiteral("t'1"));
    const auto* targetTable = Named<TMySQLTable>(target->Tables(), QStringLiteral("t'1"));
    ASSERT_TRUE(sourceTable && targetTable);
    // Pairs each source object with its target namesake and the step that changes it.
    struct TPair {
        TBasicObject* Source;
        TBasicObject* Target;
        TDescription Step;
    };
    // The view is changed with tdAlterDefView and the function with tdAlterDefObject, while the
    // procedure and the trigger use tdAlterObject.
    const TPair pairs[] = {
        {Named<TMySQLView>(source->Views(), QStringLiteral("v`1")),
         Named<TMySQLView>(target->Views(), QStringLiteral("v`1")), tdAlterDefView},
        {Named<TMySQLStoredProcedure>(source->Procedures(), QStringLiteral("p 1")),
         Named<TMySQLStoredProcedure>(target->Procedures(), QStringLiteral("p 1")), tdAlterObject},
        {Named<TMySQLUserFunction>(source->Functions(), QStringLiteral("select")),
         Named<TMySQLUserFunction>(target->Functions(), QStringLiteral("select")), tdAlterDefObject},
        {Named<TMySQLTrigger>(sourceTable->Triggers(), QStringLiteral("tr'1")),
         Named<TMySQLTrigger>(targetTable->Triggers(), QStringLiteral("tr'1")), tdAlterObject},
    };
    // The script starts with USE of the target database so that the manager's unqualified names
    // land there, followed by the opening text from Describe_Start and, after the loop, the
    // closing text from Describe_End.
    QString script = QStringLiteral("USE ") + BackQuoted(targetName) + QStringLiteral(";\r\n") +
                     manager.Describe_Start() + QStringLiteral("\r\n");
    for (const TPair& pair : pairs) {
        // The asserts stop the test before a null object reaches TDependItem.
        ASSERT_TRUE(pair.Source && pair.Target);
        TDependItem item(pair.Source, nullptr, pair.Target, nullptr, false);
        item.CreateAction = pair.Step;
        // OverrideClear is turned off before ClearAllScripts, so each pass appends only the
        // statements for its own pair.
        manager.OverrideClear = false;
        manager.ClearAllScripts();
        // The second argument false describes the create half of the item, here the change named
        // by CreateAction.
        manager.Describe(&item, false);
        script += manager.AllScriptsAsText();
    }
    script += manager.Describe_End();
    // RunMySqlScript returns the errors it met, so an empty list means every statement ran; the
    // script is printed on failure.
    EXPECT_EQ(RunMySqlScript(Database(), script), QStringList()) << script.toStdString();
    // The script's USE changed the connection's database, so it is switched back before reloading.
    Exec(QStringLiteral("USE ") + BackQuoted(Db().Name()));

    // After the run, each reloaded body must carry version 2, which proves the target objects were
    // replaced.
    std::unique_ptr<TMySQLSchema> reloaded = Load(targetName);
    ASSERT_NE(reloaded, nullptr);
    EXPECT_TRUE(Named<TMySQLView>(reloaded->Views(), QStringLiteral("v`1"))->Definition().contains("+ 2"));
    EXPECT_TRUE(Named<TMySQLStoredProcedure>(reloaded->Procedures(), QStringLiteral("p 1"))
                    ->Definition()
                    .contains("SELECT 'p2;'"));
    EXPECT_TRUE(Named<TMySQLUserFunction>(reloaded->Functions(), QStringLiteral("select"))
                    ->Definition()
                    .contains("RETURN 2"));
    const auto* table = Named<TMySQLTable>(reloaded->Tables(), QStringLiteral("t'1"));
    EXPECT_TRUE(Named<TMySQLTrigger>(table->Triggers(), QStringLiteral("tr'1"))->Definition().contains("= 2"));
    // A clean change must leave no alerts behind.
    EXPECT_EQ(alerts.Count(), 0);
}

// A user granted only SELECT and EXECUTE can see the routine but not its body, so the loader
// leaves the procedure's definition empty, as the check below confirms.
TEST_F(MySQLScriptManagerServerTest, ARoutineTheUserCannotReadGivesACommentAndAnAlertOnly)
{
    const QString sourceName = MakeDatabase(QStringLiteral("low"), 2);
    const QString targetName = MakeDatabase(QStringLiteral("keep"), 1);
    // The process id keeps the user name distinct for each running test process.
    LowUser = QStringLiteral("sqlqrx_mg_%1").arg(QCoreApplication::applicationPid());
    // The password reuses the first 16 characters of the server password behind a fixed prefix.
    const QString password = QStringLiteral("Lw-") + Db().Server().Password.left(16);
    Exec(QStringLiteral("DROP USER IF EXISTS '%1'@'127.0.0.1'").arg(LowUser));
    Exec(QStringLiteral("CREATE USER '%1'@'127.0.0.1' IDENTIFIED BY '%2'").arg(LowUser, password));
    // The grant covers only the source database; the target is loaded with the suite's own
    // account.
    Exec(QStringLiteral("GRANT SELECT, EXECUTE ON %1.* TO '%2'@'127.0.0.1'").arg(BackQuoted(sourceName), LowUser));
    std::unique_ptr<TMySQLSchema> source = Load(sourceName, LowUser, password);
    std::unique_ptr<TMySQLSchema> target = Load(targetName);
    ASSERT_TRUE(source && target);
    auto* procedure = Named<TMySQLStoredProcedure>(source->Procedures(), QStringLiteral("p 1"));
    ASSERT_NE(procedure, nullptr);
    EXPECT_TRUE(procedure->Definition().isEmpty()) << (procedure->Definition()).toStdString();

    TOptions options;
    options.SetOptionsType(otMySQLComp);
    TAlertList alerts;
    TMySQLScriptManager manager(source.get(), target.get(), false);
    manager.SetOptions(&options);
    manager.SetAlerts(&alerts);
    manager.GenScriptMode = gsmScripter;
    // The item pairs the unreadable source procedure with the target's readable one and asks for
    // both a drop and a create.
    TDependItem item(procedure, nullptr, Named<TMySQLStoredProcedure>(target->Procedures(), QStringLiteral("p 1")),
                     nullptr, false);
    item.DropAction = tdDropObject;
    item.CreateAction = tdCreateObject;
    // With OverrideClear on, the drop half (true) and the create half (false) are described one
    // after the other, and the combined text is read once.
    manager.OverrideClear = true;
    manager.Describe(&item, true);
    manager.Describe(&item, false);
    const QString text = manager.AllScriptsAsText();
    // Neither half writes a statement; the whole output is this single comment line.
    EXPECT_EQ(text, QStringLiteral("-- Procedure p 1 is not scripted: its definition could not be read\r\n"));
    // Exactly one alert of kind esBad is raised for the unreadable procedure.
    ASSERT_EQ(alerts.Count(), 1);
    EXPECT_EQ(alerts.Items(0)->AlertType, esBad);
    // Run, the comment changes nothing: the target keeps its procedure.
    EXPECT_EQ(RunMySqlScript(Database(), QStringLiteral("USE ") + BackQuoted(targetName) + QStringLiteral(";\r\n") +
                                             text),
              QStringList());
    Exec(QStringLiteral("USE ") + BackQuoted(Db().Name()));
    // The reloaded target still has its version 1 body, so neither a drop nor a create ran.
    std::unique_ptr<TMySQLSchema> reloaded = Load(targetName);
    ASSERT_NE(reloaded, nullptr);
    EXPECT_TRUE(Named<TMySQLStoredProcedure>(reloaded->Procedures(), QStringLiteral("p 1"))
                    ->Definition()
                    .contains("SELECT 'p1;'"));
}

// Column changes written as the grouped ALTER TABLE statements run on the
// server: the target's table becomes the source's and keeps its rows.
TEST_F(MySQLScriptManagerServerTest, GroupedColumnChangesRunAndKeepTheRows)
{
    // Builds a utf8mb4 database with the utf8mb4_general_ci collation and one InnoDB table `co ls`
    // from the given column list, then inserts each row. The name is recorded in Databases for
    // TearDown, just as MakeDatabase does.
    const auto make = [&](const QString& Suffix, const QString& Table, const QStringList& Rows) {
        const QString name = QStringLiteral("%1_%2").arg(Db().Name(), Suffix);
        Databases.append(name);
        Exec(QStringLiteral("DROP DATABASE IF EXISTS ") + BackQuoted(name));
        Exec(QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci").arg(BackQuoted(name)));
        Exec(QStringLiteral("CREATE TABLE %1.`co ls` (%2) ENGINE=InnoDB").arg(BackQuoted(name), Table));
        for (const QString& row : Rows) {
            Exec(QStringLiteral("INSERT INTO %1.`co ls` VALUES (%2)").arg(BackQuoted(name), row));
        }
        return name;
    };
    // Compared with the target, the source widens `order` and changes its default, gives qty a
    // default, makes flag NOT NULL DEFAULT 2, makes req nullable, drops the default of note,
    // changes the collation of code and widens n to BIGINT. It also adds `new nn` NOT NULL DEFAULT
    // 7 and `new n`, and it lacks `old col`. The source table has no rows.
    const QString sourceName =
        make(QStringLiteral("gs"),
             QStringLiteral("id INT PRIMARY KEY, `order` VARCHAR(20) NULL DEFAULT 'c\"d', qty INT NULL DEFAULT 4, "
                            "flag INT NOT NULL DEFAULT 2, req INT NULL, note VARCHAR(10) NULL, "
                            "code VARCHAR(10) COLLATE utf8mb4_bin NULL, n BIGINT NULL, "
                            "`new nn` INT NOT NULL DEFAULT 7, `new n` VARCHAR(5) NULL"),
             {});
    // Row 1 has a NULL flag, which must become 2 once flag turns NOT NULL; row 2 has NULL in most
    // of the nullable columns.
    const QString targetName =
        make(QStringLiteral("gt"),
             QStringLiteral("id INT PRIMARY KEY, `order` VARCHAR(10) NULL DEFAULT 'a''b', qty INT NULL, "
                            "flag INT NULL, req INT NOT NULL DEFAULT 3, note VARCHAR(10) NULL DEFAULT 'x', "
                            "code VARCHAR(10) COLLATE utf8mb4_general_ci NULL, n INT NULL, `old col` INT NULL"),
             {QStringLiteral("1, 'x', 1, NULL, 3, 'n', 'c1', 5, 9"),
              QStringLiteral("2, NULL, NULL, 5, 4, NULL, NULL, NULL, NULL")});
    std::unique_ptr<TMySQLSchema> source = Load(sourceName);
    std::unique_ptr<TMySQLSchema> target = Load(targetName);
    ASSERT_TRUE(source && target);
    auto* sourceTable = Named<TMySQLTable>(source->Tables(), QStringLiteral("co ls"));
    auto* targetTable = Named<TMySQLTable>(target->Tables(), QStringLiteral("co ls"));
    ASSERT_TRUE(sourceTable && targetTable);

    TOptions options;
    options.SetOptionsType(otMySQLComp);
    TAlertList alerts;
    TMySQLScriptManager manager(source.get(), target.get(), false);
    manager.SetOptions(&options);
    manager.SetAlerts(&alerts);
    manager.GenScriptMode = gsmScripter;
    // Each source column is matched by name against the target table, passing 2 when the target
    // has that column and 1 when it does not.
    for (int i = 0; i < sourceTable->Columns()->Count(); ++i) {
        auto* column = sourceTable->Columns()->ItemAs<TColumn>(i);
        auto* old = dynamic_cast<TColumn*>(targetTable->GetAColumn(column->ColName(), false));
        manager.ColumnUpdate(column, old, old ? 2 : 1);
    }
    // The column found only in the target goes in with a null source column and 3.
    manager.ColumnUpdate(nullptr, dynamic_cast<TColumn*>(targetTable->GetAColumn(QStringLiteral("old col"), false)),
                         3);
    // The gathered column changes are written from AlterList; the check below requires ALTER
    // statements, not a rebuilt table.
    manager.DescribeTableItems(manager.AlterList(), nullptr, nullptr);
    const QString script = manager.AllScriptsAsText();
    EXPECT_FALSE(script.contains(QStringLiteral("CREATE TABLE"))) << script.toStdString();
    EXPECT_EQ(RunMySqlScript(Database(), QStringLiteral("USE ") + BackQuoted(targetName) + QStringLiteral(";\r\n") +
                                             script),
              QStringList())
        << script.toStdString();
    Exec(QStringLiteral("USE ") + BackQuoted(Db().Name()));

    // Returns the CREATE TABLE text, the second column of SHOW CREATE TABLE; both tables are named
    // `co ls`, so the texts compare directly.
    const auto showCreate = [&](const QString& Database) {
        QSqlQuery query(MariaDbSuite::Database());
        EXPECT_TRUE(query.exec(QStringLiteral("SHOW CREATE TABLE %1.`co ls`").arg(BackQuoted(Database))) &&
                    query.next());
        return query.value(1).toString();
    };
    EXPECT_EQ(showCreate(targetName), showCreate(sourceName)) << script.toStdString();
    QSqlQuery rows(Database());
    // The columns are read in the source's order, with the ten columns named explicitly so that a
    // dropped or missing column makes the query fail.
    ASSERT_TRUE(rows.exec(QStringLiteral("SELECT id, `order`, qty, flag, req, note, code, n, `new nn`, `new n` "
                                         "FROM %1.`co ls` ORDER BY id")
                              .arg(BackQuoted(targetName))));
    QStringList read;
    while (rows.next()) {
        QStringList values;
        for (int i = 0; i < 10; ++i) {
            // NULL is spelled out so that it differs from an empty string in the joined row.
            values.append(rows.isNull(i) ? QStringLiteral("NULL") : rows.value(i).toString());
        }
        read.append(values.join(u','));
    }
    // Each row keeps its values; the NULL of the column that became NOT
    // NULL takes its default, the new columns theirs.
    EXPECT_EQ(read, (QStringList{QStringLiteral("1,x,1,2,3,n,c1,5,7,NULL"),
                                 QStringLiteral("2,NULL,NULL,5,4,NULL,NULL,NULL,7,NULL")}));
}

} // namespace

}  // namespace mysql_script_manager_server_test

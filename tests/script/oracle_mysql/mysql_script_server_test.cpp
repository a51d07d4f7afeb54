/*
 * Runs the text that the MySQL script and column script write against the MariaDB test server, and
 * checks that the server accepts it and stores what was meant. The fixture builds a table model
 * whose names and values hold back quotes, quotes, backslashes and blanks. CreateTableText turns
 * that model into CREATE TABLE text through one column script per column plus the table script's
 * inline keys. Scripts go through Run, and an empty error list means the server accepted them.
 * Results are read back with Value, while SetUp drops any leftover table and TearDown returns the
 * session to the suite's database.
 */
#include "script/oracle_mysql/mysql_column_script.h"
#include "script/oracle_mysql/mysql_script.h"

#include "core/name_quoting.h"
#include "core/sql_literals.h"
#include "mariadb_test_database.h"
#include "model/base_list.h"
#include "model/constraint_col.h"
#include "model/mysql/mysql_column.h"
#include "model/mysql/mysql_definitions.h"
#include "model/mysql/mysql_keys.h"
#include "model/mysql/mysql_schema.h"
#include "model/mysql/mysql_table.h"
#include "project/options/options.h"
#include "script/oracle_mysql/mysql_server_run.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <gtest/gtest.h>

#include <memory>

namespace mysql_script_server_test {

// The texts of the MySQL script base and column script, run on the MariaDB
// test server through the system's script runner, with names and literals
// that hold quotes, back quotes, backslashes and blanks.

namespace {

using sqlqrx::test::MariaDbSuite;

// Each of these must survive both back-quoted identifier quoting and string-literal escaping to be
// read back unchanged from information_schema or a row.
const QString HostileTable = QStringLiteral("it`em's \"list\"");
const QString HostileColumn = QStringLiteral("na`me 'x'");
const QString HostileComment = QStringLiteral("it's a \\ comment`");
const QString HostileDefault = QStringLiteral("O'Br\\en");

class MySQLScriptServerTest : public MariaDbSuite {
protected:
    // The MySQL options type is set before any test reads the script options or hands them to a
    // script through SetOptions.
    void SetUp() override
    {
        MariaDbSuite::SetUp();
        Options.SetOptionsType(otMySQLComp);
        Table.SetName(HostileTable);
        Table.Engine = QStringLiteral("InnoDB");
        // A table left by an earlier run that stopped midway would make this test's CREATE TABLE
        // fail, so it is dropped first.
        Exec(QStringLiteral("DROP TABLE IF EXISTS ") + QuoteWith(HostileTable, u'`'));
    }

    void TearDown() override
    {
        // A test that moved the session elsewhere leaves it on the suite's
        // database again.
        if (!HasFatalFailure()) {
            QSqlQuery(Database()).exec(QStringLiteral("USE ") + QuoteWith(Db().Name(), u'`'));
        }
    }

    // Sends the whole script text through the system's runner on the suite's connection; every
    // check here expects an empty list, meaning no statement was refused.
    static QStringList Run(const QString& Script) { return RunMySqlScript(Database(), Script); }

    // Returns the first column of the first row. A failed query or an empty result records a
    // non-fatal failure naming the SQL and the server's error, and returns a null QVariant, so the
    // calling EXPECT fails on its own instead of the test stopping.
    static QVariant Value(const QString& Sql)
    {
        QSqlQuery query(Database());
        if (!query.exec(Sql) || !query.next()) {
            ADD_FAILURE() << Sql.toStdString() << ": " << query.lastError().text().toStdString();
            return {};
        }
        return query.value(0);
    }

    // The reference is taken before ownership moves into the table's column list, since the
    // unique_ptr is empty after the move; the list then keeps the column alive for the fixture's
    // lifetime.
    TMySQLColumn& AddColumn(const QString& Name, const QString& Type)
    {
        auto column = std::make_unique<TMySQLColumn>();
        column->SetColName(Name);
        column->BaseType = Type;
        // The server refuses a bare varchar, so that base type gets a length of 40; every other
        // type is its own data type.
        column->DataType = Type == "varchar" ? QStringLiteral("varchar(40)") : Type;
        column->InTable = &Table;
        TMySQLColumn& result = *column;
        Table.Columns()->Add(std::move(column));
        return result;
    }

    // Builds a one-column index on the fixture's table by the same pattern as AddColumn: the
    // reference is taken before the table's index list takes ownership.
    TMySQLIndex& AddIndex(TIndexType Type, const QString& Name, const QString& Column)
    {
        auto index = std::make_unique<TMySQLIndex>();
        index->IndexType = Type;
        index->SetIndexName(Name);
        index->InTableView = &Table;
        auto key = std::make_unique<TMySQLConstraintCol>();
        key->SetColName(Column);
        index->Columns()->Add(std::move(key));
        TMySQLIndex& result = *index;
        Table.Indexes()->Add(std::move(index));
        return result;
    }

    // CREATE TABLE from the column lines and the inline keys.
    QString CreateTableText()
    {
        // Each column script must give exactly one line, and a comma follows every line but the
        // last; with four columns, lines one to three get one. DescribeNeededInlineConstraints
        // then appends the primary and spatial keys itself, joining them to the last column line.
        TMySQLScript body{&Schema, &Target, &Table, nullptr, nullptr};
        body.SetOptions(&Options);
        const int count = Table.Columns()->Count();
        for (int i = 0; i < count; ++i) {
            TMySQLColumnScript column{&Schema, &Target, Table.Columns()->ItemAs<TMySQLColumn>(i), nullptr, nullptr};
            column.SetOptions(&Options);
            column.Describe();
            EXPECT_EQ(column.Script().Count(), 1);
            body.AddStr(column.Script()[0] + (i + 1 < count ? QStringLiteral(",") : QString()), teNo);
        }
        body.DescribeNeededInlineConstraints();
        return QStringLiteral("CREATE TABLE ") + body.ObjectScriptName(&Table) + QStringLiteral(" (\r\n") +
               body.Script().Text() + QStringLiteral(") ENGINE=InnoDB;");
    }

    TMySQLSchema Schema;
    TMySQLSchema Target;
    TOptions Options;
    TMySQLTable Table;
};

// The database name adds a back quote, a quote and a blank to the suite's name, so CREATE
// DATABASE, the USE in the start settings and the final DROP must all quote it.
TEST_F(MySQLScriptServerTest, StartSettingsCreateDatabaseUseAndEndSettingsRun)
{
    const QString database = Db().Name() + QStringLiteral("_d`b 'x'");
    TMySQLScript script{&Schema, &Target, nullptr, nullptr, nullptr};
    script.SetOptions(&Options);
    // The details are four comma-separated entries; the last two choose the character set and
    // collation that collation_database later reports.
    const QString create = script.Describe_CreateDB(database + QStringLiteral(",x,utf8mb4,utf8mb4_bin"));
    Target.DatabaseName = database;
    Target.SchemaVersion = svMy57;
    // AddUseInSchema makes the start settings end with a USE of Target.DatabaseName, which is what
    // moves the session into the new database checked just after.
    dynamic_cast<TMySQLScriptOptions&>(*Options.GetScriptOptions()).AddUseInSchema = true;
    // The mode is read before the start settings change it, so the end settings can be shown to
    // restore exactly this value.
    const QString before = Value(QStringLiteral("SELECT @@SQL_MODE")).toString();

    ASSERT_EQ(Run(create), QStringList());
    EXPECT_EQ(Run(script.DescribeScriptStartSettings()), QStringList());
    EXPECT_EQ(Value(QStringLiteral("SELECT DATABASE()")).toString(), database);
    EXPECT_EQ(Value(QStringLiteral("SELECT @@UNIQUE_CHECKS")).toInt(), 0);
    EXPECT_EQ(Value(QStringLiteral("SELECT @@collation_database")).toString(), "utf8mb4_bin");
    EXPECT_EQ(Run(script.DescribeScriptEndSettings()), QStringList());
    EXPECT_EQ(Value(QStringLiteral("SELECT @@SQL_MODE")).toString(), before);
    EXPECT_EQ(Value(QStringLiteral("SELECT @@UNIQUE_CHECKS")).toInt(), 1);

    // The session leaves the new database before it is dropped.
    Exec(QStringLiteral("USE ") + QuoteWith(Db().Name(), u'`'));
    Exec(QStringLiteral("DROP DATABASE ") + QuoteWith(database, u'`'));
}

// A session's sql_mode before a script, and what the script's start makes
// of it: the flags it had stay (strict ones above all), NO_AUTO_VALUE_ON_ZERO
// and STRICT_ALL_TABLES are added, NO_BACKSLASH_ESCAPES goes.
struct TStartModeCase {
    const char* Name;
    const char* Before;
    // The exact string @@SQL_MODE reads after the start, in the server's own order of flags rather
    // than the order they were set in.
    const char* During;
};

class MySQLStartModeTest : public MySQLScriptServerTest, public ::testing::WithParamInterface<TStartModeCase> {};

TEST_P(MySQLStartModeTest, TheStartAddsToTheSessionsModeAndTheEndRestoresIt)
{
    TMySQLScript script{&Schema, &Target, nullptr, nullptr, nullptr};
    script.SetOptions(&Options);
    Target.SchemaVersion = svMy57;
    Target.DatabaseName = Db().Name();
    // The suite's own mode is kept and set back at the end, so later tests run under it; before is
    // read back after the SET because the server normalises the string given.
    const QString suiteMode = Value(QStringLiteral("SELECT @@SESSION.sql_mode")).toString();
    Exec(QStringLiteral("SET SESSION sql_mode = '%1'").arg(QString::fromLatin1(GetParam().Before)));
    const QString before = Value(QStringLiteral("SELECT @@SQL_MODE")).toString();

    ASSERT_EQ(Run(script.DescribeScriptStartSettings()), QStringList());
    EXPECT_EQ(Value(QStringLiteral("SELECT @@SQL_MODE")).toString(), QString::fromLatin1(GetParam().During));
    EXPECT_EQ(Run(script.DescribeScriptEndSettings()), QStringList());
    EXPECT_EQ(Value(QStringLiteral("SELECT @@SQL_MODE")).toString(), before);
    Exec(QStringLiteral("SET SESSION sql_mode = '%1'").arg(suiteMode));
}

// Empty gains just the two added flags; StrictKept keeps every strict flag it had;
// NO_BACKSLASH_ESCAPES goes even when named first and last; flags already present are not added a
// second time.
INSTANTIATE_TEST_SUITE_P(
    Modes, MySQLStartModeTest,
    ::testing::Values(
        TStartModeCase{"Empty", "", "NO_AUTO_VALUE_ON_ZERO,STRICT_ALL_TABLES"},
        TStartModeCase{"StrictKept", "STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION",
                       "NO_AUTO_VALUE_ON_ZERO,STRICT_TRANS_TABLES,STRICT_ALL_TABLES,ERROR_FOR_DIVISION_BY_ZERO,"
                       "NO_ENGINE_SUBSTITUTION"},
        TStartModeCase{"BackslashEscapesBackFirstAndLast", "NO_BACKSLASH_ESCAPES,ANSI_QUOTES,NO_BACKSLASH_ESCAPES",
                       "ANSI_QUOTES,NO_AUTO_VALUE_ON_ZERO,STRICT_ALL_TABLES"},
        TStartModeCase{"AddedFlagsNotNamedTwice", "NO_AUTO_VALUE_ON_ZERO,STRICT_ALL_TABLES,NO_ZERO_DATE",
                       "NO_AUTO_VALUE_ON_ZERO,STRICT_ALL_TABLES,NO_ZERO_DATE"}),
    [](const ::testing::TestParamInfo<TStartModeCase>& Info) { return std::string(Info.param.Name); });

TEST_F(MySQLScriptServerTest, ColumnLinesIndexesAndDefaultStatementsKeepHostileNames)
{
    // The auto-increment column makes the server require a key on it, which the inline primary key
    // below supplies.
    TMySQLColumn& id = AddColumn(QStringLiteral("i`d"), QStringLiteral("int"));
    id.Identity = true;
    TMySQLColumn& name = AddColumn(HostileColumn, QStringLiteral("varchar"));
    name.Nullable = false;
    name.HasDefault = true;
    name.DefaultValue = HostileDefault;
    name.CharSetName = QStringLiteral("utf8mb4");
    name.Collation = QStringLiteral("utf8mb4_bin");
    name.Comment = HostileComment;
    // A nullable timestamp with no default, whose column line must not make the server give it an
    // automatic one.
    TMySQLColumn& stamp = AddColumn(QStringLiteral("sta mp"), QStringLiteral("timestamp"));
    stamp.Nullable = true;
    // The default is a function rather than a literal, so it must reach the server unquoted,
    // together with its on-update clause.
    TMySQLColumn& changed = AddColumn(QStringLiteral("chan`ged"), QStringLiteral("timestamp"));
    changed.HasDefault = true;
    changed.Nullable = true;
    changed.DefaultValue = QStringLiteral("current_timestamp");
    changed.Extra = QStringLiteral("on update CURRENT_TIMESTAMP");
    AddIndex(itPrimary, QStringLiteral("PRIMARY"), QStringLiteral("i`d"));
    TMySQLIndex& plain = AddIndex(itIndex, QStringLiteral("i`x 'n'"), HostileColumn);
    // A prefix length of 10 on the varchar key column must appear after the quoted column name in
    // the index text.
    dynamic_cast<TMySQLConstraintCol*>(plain.Columns()->Items(0))->Size = QStringLiteral("10");
    AddIndex(itIndex, QStringLiteral("u`x"), QStringLiteral("sta mp")).IsUnique = true;

    const QString create = CreateTableText();
    ASSERT_EQ(Run(create), QStringList()) << create.toStdString();

    // DescribeIndexes writes the indexes that were not inline into its own Indexes list, not into
    // the main script, so that list's text is what runs; here that is the plain and the unique
    // index.
    TMySQLScript indexes{&Schema, &Target, &Table, nullptr, nullptr};
    indexes.SetOptions(&Options);
    indexes.DescribeIndexes();
    ASSERT_EQ(Run(indexes.Indexes.Text()), QStringList());

    const QString tableLiteral = QuoteMySqlString(HostileTable);
    const QString where = QStringLiteral(" FROM information_schema.columns WHERE table_schema = DATABASE() AND "
                                         "table_name = ") +
                          tableLiteral + QStringLiteral(" AND column_name = ") + QuoteMySqlString(HostileColumn);
    EXPECT_EQ(Value(QStringLiteral("SELECT column_comment") + where).toString(), HostileComment);
    EXPECT_EQ(Value(QStringLiteral("SELECT collation_name") + where).toString(), "utf8mb4_bin");
    // Inserting a row of all defaults and reading the column back shows the default's quote and
    // backslash were escaped in the CREATE TABLE text.
    Exec(QStringLiteral("INSERT INTO ") + QuoteWith(HostileTable, u'`') + QStringLiteral(" () VALUES ()"));
    EXPECT_EQ(Value(QStringLiteral("SELECT ") + QuoteWith(HostileColumn, u'`') + QStringLiteral(" FROM ") +
                    QuoteWith(HostileTable, u'`'))
                  .toString(),
              HostileDefault);
    // Three names are expected: PRIMARY from the inline pass plus the two indexes from
    // DescribeIndexes.
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(DISTINCT index_name) FROM information_schema.statistics WHERE "
                                   "table_schema = DATABASE() AND table_name = ") +
                    tableLiteral)
                  .toInt(),
              3);

    // The default statements, against the table.
    TMySQLColumnScript defaults{&Schema, &Target, &name, nullptr, nullptr};
    defaults.SetOptions(&Options);
    // AsAlter makes the column script write ALTER statements against the existing table. The drop
    // of the default is written before the value changes, and both statements land in one script
    // in that order.
    defaults.AsAlter = true;
    defaults.DescribeDropDefault();
    name.DefaultValue = QStringLiteral("it's\\ new");
    defaults.DescribeDefault();
    TMySQLColumnScript timestamps{&Schema, &Target, &changed, nullptr, nullptr};
    timestamps.SetOptions(&Options);
    timestamps.AsAlter = true;
    timestamps.DescribeDefault();
    ASSERT_EQ(Run(defaults.ScriptAsText() + timestamps.ScriptAsText()), QStringList());
    // Emptying the table first leaves one row, so the single-value read below sees the new
    // default.
    Exec(QStringLiteral("DELETE FROM ") + QuoteWith(HostileTable, u'`'));
    Exec(QStringLiteral("INSERT INTO ") + QuoteWith(HostileTable, u'`') + QStringLiteral(" () VALUES ()"));
    EXPECT_EQ(Value(QStringLiteral("SELECT ") + QuoteWith(HostileColumn, u'`') + QStringLiteral(" FROM ") +
                    QuoteWith(HostileTable, u'`'))
                  .toString(),
              "it's\\ new");

    // The drops; the primary key stays, as the auto-increment column needs it.
    TMySQLScript drops{&Schema, &Target, &Table, nullptr, nullptr};
    // The index drops go to the pre list, so its text is what runs; item 2 is the unique index,
    // after the primary key at 0 and the plain index at 1.
    drops.SetOptions(&Options);
    drops.ShowPrint = true;
    drops.DescribeDropIndex(&plain);
    drops.DescribeDropIndex(Table.Indexes()->ItemAs<TMySQLIndex>(2));
    ASSERT_EQ(Run(drops.PreScriptAsText()), QStringList());
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(DISTINCT index_name) FROM information_schema.statistics WHERE "
                                   "table_schema = DATABASE() AND table_name = ") +
                    tableLiteral)
                  .toInt(),
              1);
    TMySQLScript dropTable{&Schema, &Target, &Table, nullptr, nullptr};
    dropTable.SetOptions(&Options);
    dropTable.DescribeDrop(&Table);
    ASSERT_EQ(Run(dropTable.ScriptAsText()), QStringList());
}

TEST_F(MySQLScriptServerTest, RoutineAndTriggerAltersReplaceTheirBodies)
{
    // The trigger sets NEW.a, so the table needs a column a.
    Exec(QStringLiteral("CREATE TABLE ") + QuoteWith(HostileTable, u'`') + QStringLiteral(" (a int)"));
    const QString procName = QStringLiteral("p`r 'x'");
    const QString viewName = QStringLiteral("v`w 'x'");
    const QString triggerName = QStringLiteral("t`r 'x'");
    TMySQLScript script{&Schema, &Target, nullptr, nullptr, nullptr};
    script.SetOptions(&Options);
    script.ShowPrint = true;

    TMySQLStoredProcedure procedure;
    procedure.SetName(procName);
    TMySQLView view;
    view.SetName(viewName);
    TMySQLTrigger trigger;
    trigger.SetName(triggerName);
    trigger.TriggerEvent = QStringLiteral("INSERT");
    trigger.OwnerName = HostileTable;
    // Written twice: once where nothing exists, once over the first.
    for (const QString& value : {QStringLiteral("1"), QStringLiteral("2")}) {
        // Clearing lets the second round's script hold only the second definitions, which must
        // replace the first ones already on the server.
        script.ClearAllScript();
        // The string 'a;b' puts a semicolon inside the body, which the DELIMITER block that
        // DescribeAlter writes for a procedure keeps from ending the statement early.
        procedure.SetDefinition(QStringLiteral("CREATE PROCEDURE ") + QuoteWith(procName, u'`') +
                                QStringLiteral("()\nBEGIN\n  SELECT 'a;b' AS x;\n  SELECT ") + value +
                                QStringLiteral(";\nEND"));
        view.SetDefinition(QStringLiteral("select ") + value + QStringLiteral(" AS `a`"));
        // Only the body is given; DescribeAlter builds the CREATE TRIGGER head from the trigger's
        // event and OwnerName.
        trigger.SetDefinition(QStringLiteral("SET NEW.a = ") + value);
        script.DescribeAlter(&procedure, 0);
        script.DescribeAlter(&view, 0);
        script.DescribeAlter(&trigger, 0);
        // The first round through the mariadb client, the second through
        // the system's runner.
        if (value == QLatin1StringView("1")) {
            // The client returns its output as one string, and empty means every statement ran.
            ASSERT_EQ(RunWithMariaDbClient(Db(), script.ScriptAsText()), QString())
                << script.ScriptAsText().toStdString();
        } else {
            ASSERT_EQ(Run(script.ScriptAsText()), QStringList()) << script.ScriptAsText().toStdString();
        }
    }
    EXPECT_TRUE(Value(QStringLiteral("SELECT routine_definition FROM information_schema.routines WHERE "
                                     "routine_schema = DATABASE() AND routine_name = ") +
                      QuoteMySqlString(procName))
                    .toString()
                    .contains(QStringLiteral("SELECT 2")));
    EXPECT_EQ(Value(QStringLiteral("SELECT * FROM ") + QuoteWith(viewName, u'`')).toInt(), 2);
    // The inserted 9 reads back as 2 only if the second trigger body replaced the first, which
    // would have stored 1.
    Exec(QStringLiteral("INSERT INTO ") + QuoteWith(HostileTable, u'`') + QStringLiteral(" VALUES (9)"));
    EXPECT_EQ(Value(QStringLiteral("SELECT a FROM ") + QuoteWith(HostileTable, u'`')).toInt(), 2);

    Exec(QStringLiteral("DROP PROCEDURE ") + QuoteWith(procName, u'`'));
    Exec(QStringLiteral("DROP VIEW ") + QuoteWith(viewName, u'`'));
}

} // namespace

}  // namespace mysql_script_server_test

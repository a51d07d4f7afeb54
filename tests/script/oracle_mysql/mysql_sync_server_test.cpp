/*
 * Drives the MySQL script engine against real databases built by Make. The main test compares a
 * varied source with a target that holds rows, and runs the script twice: once through
 * RunMySqlScript on the target, and once through the mariadb client on an identical copy. ReadRows
 * and ExpectRowsKept check both runs. A parameterised suite checks that a rebuild whose copy
 * cannot hold the rows leaves the old table intact. Two further tests cover routines the source
 * user cannot read and a source foreign key into another database. The fixtures share Databases
 * and LowUser, which TearDown cleans up.
 */
#include "script/oracle_mysql/mysql_make_script_engine.h"

#include "compare/compare_engine.h"
#include "core/name_quoting.h"
#include "core/sql_literals.h"
#include "mariadb_test_database.h"
#include "model/alert_list.h"
#include "model/base_list.h"
#include "model/list_kind.h"
#include "model/mysql/mysql_schema.h"
#include "project/compare_results.h"
#include "project/options/options.h"
#include "project/project.h"
#include "script/oracle_mysql/mysql_server_run.h"
#include "script/oracle_mysql/mysql_sync_support.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace mysql_sync_server_test {

// MySQL synchronisation from end to end on the MariaDB test server: two
// databases that differ in tables, columns, defaults, collations, keys,
// views, routines and triggers are loaded, compared and scripted; the script
// runs on the target through the system's runner and through the mariadb
// client, and the target then compares equal to the source without having
// lost a row.

namespace {

using sqlqrx::test::MariaDbSuite;

QString BackQuoted(const QString& Name)
{
    return QuoteWith(Name, u'`');
}

// A table name containing a quote and doubled backquotes, already quoted, that Make puts in place
// of %2. Every statement and script line naming it must quote it the same way.
const QString Items = QStringLiteral("`it's ``odd`` items`");

// The target: the tables hold rows.
QStringList TargetStatements()
{
    // Holds the rows ReadRows reads, plus a view, a procedure, a function and a trigger that each
    // differ from the source's. The gone table exists only on this side, and the child table keeps
    // a foreign key that the source drops.
    return {
        QStringLiteral("CREATE TABLE %1.parent (id INT NOT NULL PRIMARY KEY, label VARCHAR(20)) ENGINE=InnoDB"),
        QStringLiteral("CREATE TABLE %1.gone (id INT PRIMARY KEY) ENGINE=InnoDB"),
        QStringLiteral("CREATE TABLE %1.%2 (id INT NOT NULL AUTO_INCREMENT PRIMARY KEY, `name` VARCHAR(20) NOT NULL, "
                       "qty INT NULL, `select` INT NULL DEFAULT 5, note VARCHAR(30) NULL DEFAULT 'it''s', "
                       "plain INT NULL, flag INT NULL, req INT NOT NULL DEFAULT 3, "
                       "code VARCHAR(10) COLLATE utf8mb4_general_ci NULL, pid INT NULL, body TEXT NULL, "
                       "KEY ix_qty (qty), UNIQUE KEY uq_name (`name`), FULLTEXT KEY ft_body (body)) "
                       "ENGINE=InnoDB AUTO_INCREMENT=50 DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci "
                       "COMMENT='it''s odd'"),
        QStringLiteral("CREATE TABLE %1.child (id INT PRIMARY KEY, pid INT, "
                       "CONSTRAINT fk_old FOREIGN KEY (pid) REFERENCES %1.parent (id)) ENGINE=InnoDB"),
        QStringLiteral("CREATE TABLE %1.latin (id INT PRIMARY KEY, txt VARCHAR(20)) ENGINE=InnoDB "
                       "DEFAULT CHARSET=latin1 COLLATE=latin1_swedish_ci"),
        QStringLiteral("CREATE TABLE %1.`alter me` (id INT PRIMARY KEY, `order` VARCHAR(10) NULL DEFAULT 'a''b', "
                       "qty INT NULL, flag INT NULL, note VARCHAR(10) NULL) ENGINE=InnoDB"),
        QStringLiteral("CREATE TABLE %1.`widen me` (id INT PRIMARY KEY, txt VARCHAR(10) NULL DEFAULT 'a', "
                       "n INT NULL, d INT NULL DEFAULT 1) ENGINE=InnoDB"),
        QStringLiteral("CREATE VIEW %1.`v 1` AS SELECT id, `name` FROM %1.%2"),
        QStringLiteral("CREATE PROCEDURE %1.`p'1`() SELECT 1"),
        QStringLiteral("CREATE FUNCTION %1.f1() RETURNS INT DETERMINISTIC RETURN 1"),
        QStringLiteral("CREATE TRIGGER %1.`tr``1` BEFORE INSERT ON %1.child FOR EACH ROW SET NEW.pid = NEW.pid"),
        QStringLiteral("INSERT INTO %1.parent VALUES (1, 'a'), (2, 'b')"),
        QStringLiteral("INSERT INTO %1.gone VALUES (1)"),
        QStringLiteral("INSERT INTO %1.%2 (id, `name`, qty, `select`, note, plain, flag, req, code, pid, body) VALUES "
                       "(1, 'one', 10, 5, 'n1', NULL, NULL, 3, 'c1', 1, 'hello world'), "
                       "(2, 'two', NULL, 6, NULL, 4, 7, 4, 'c2', NULL, 'second text'), "
                       "(3, 'it''s', 3, NULL, 'x', NULL, NULL, 3, NULL, 2, NULL)"),
        QStringLiteral("INSERT INTO %1.child VALUES (1, 1), (2, 2)"),
        QStringLiteral("INSERT INTO %1.`alter me` VALUES (1, 'x', 1, NULL, 'n'), (2, NULL, NULL, 5, NULL)"),
        QStringLiteral("INSERT INTO %1.latin VALUES (1, 'caf\u00e9'), (2, 'plain')"),
        QStringLiteral("INSERT INTO %1.`widen me` VALUES (1, 'abcdefghij', NULL, 1), (2, NULL, 5, NULL)"),
    };
}

QStringList SourceStatements()
{
    // Here new table exists only on this side. The Items table widens and retypes columns, changes
    // defaults and keys, and gains a named foreign key and two columns. The alter me table makes
    // flag NOT NULL and adds a NOT NULL column, and latin moves to utf8mb4. These are the changes
    // the main test expects to be rebuilt or altered.
    return {
        QStringLiteral("CREATE TABLE %1.parent (id INT NOT NULL PRIMARY KEY, label VARCHAR(20)) ENGINE=InnoDB"),
        QStringLiteral("CREATE TABLE %1.`new table` (id INT PRIMARY KEY, `when` DATE NULL) ENGINE=InnoDB"),
        QStringLiteral("CREATE TABLE %1.%2 (id INT NOT NULL AUTO_INCREMENT PRIMARY KEY, `name` VARCHAR(40) NOT NULL, "
                       "qty BIGINT NULL, `select` INT NULL, note VARCHAR(30) NULL DEFAULT 'a \"b\" ''c''', "
                       "plain INT NULL DEFAULT 9, flag INT NOT NULL DEFAULT 1, req INT NULL DEFAULT 3, "
                       "code VARCHAR(10) COLLATE utf8mb4_bin NULL, pid INT NULL, body TEXT NULL, "
                       "`added nn` INT NOT NULL DEFAULT 7, `added n` VARCHAR(5) NULL COMMENT 'it''s new', "
                       "KEY `ix name` (`name`), UNIQUE KEY uq_name (`name`, id), FULLTEXT KEY ft_body (body, note), "
                       "CONSTRAINT `fk'new` FOREIGN KEY (pid) REFERENCES %1.parent (id)) "
                       "ENGINE=InnoDB AUTO_INCREMENT=1000 DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci "
                       "COMMENT='it''s odd'"),
        QStringLiteral("CREATE TABLE %1.child (id INT PRIMARY KEY, pid INT) ENGINE=InnoDB"),
        QStringLiteral("CREATE TABLE %1.latin (id INT PRIMARY KEY, txt VARCHAR(20)) ENGINE=InnoDB "
                       "DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci"),
        QStringLiteral("CREATE TABLE %1.`alter me` (id INT PRIMARY KEY, `order` VARCHAR(20) NULL DEFAULT 'c\"d', "
                       "qty INT NULL DEFAULT 4, flag INT NOT NULL DEFAULT 2, note VARCHAR(10) NULL, "
                       "`new nn` INT NOT NULL DEFAULT 7, `new n` INT NULL) ENGINE=InnoDB"),
        QStringLiteral("CREATE TABLE %1.`widen me` (id INT PRIMARY KEY, txt VARCHAR(20) NULL DEFAULT 'b', "
                       "n INT NULL DEFAULT 3, d INT NULL, `added n` VARCHAR(5) NULL) ENGINE=InnoDB"),
        QStringLiteral("CREATE VIEW %1.`v 1` AS SELECT id, `name`, qty FROM %1.%2"),
        QStringLiteral("CREATE PROCEDURE %1.`p'1`() SELECT 2"),
        QStringLiteral("CREATE FUNCTION %1.f1() RETURNS INT DETERMINISTIC RETURN 2"),
        QStringLiteral("CREATE TRIGGER %1.`tr``1` BEFORE INSERT ON %1.child FOR EACH ROW SET NEW.pid = NEW.pid + 0"),
    };
}

// Rows by table, then by key, then by column: NULL as a null string.
using TRows = std::map<QString, std::map<QString, std::map<QString, QString>>>;

using TSync = mysql_sync_support::TMySqlSync;

// What a script holds besides its start and end settings.
QStringList Statements(const QString& Script)
{
    // Splits the script on CRLF, the line break the engine writes, and trims each line. It keeps
    // only the lines that are not part of the start or end settings.
    QStringList rows;
    for (const QString& line : Script.split(QStringLiteral("\r\n"))) {
        const QString row = line.trimmed();
        // The header comments and the USE of the target are part of the start.
        if (row.isEmpty() || row.startsWith(QStringLiteral("--")) || row.startsWith(QStringLiteral("USE ")) ||
            row.startsWith(QStringLiteral("SET @OLD_ZARVO")) ||
            row.startsWith(QStringLiteral("SET UNIQUE_CHECKS=@OLD")) ||
            row.startsWith(QStringLiteral("SET SQL_MODE=@OLD")) || row == QStringLiteral("SELECT 'Script complete';")) {
            continue;
        }
        rows.append(row);
    }
    return rows;
}

class MySQLSyncServerTest : public MariaDbSuite {
protected:
    // Like the class test's Make, but %2 is also replaced by the quoted Items name. For example,
    // with suite database x, "CREATE TABLE %1.%2" becomes the CREATE of Items in database x_s.
    QString Make(const QString& Suffix, const QStringList& Statements)
    {
        const QString name = QStringLiteral("%1_%2").arg(Db().Name(), Suffix);
        Databases.append(name);
        Exec(QStringLiteral("DROP DATABASE IF EXISTS ") + BackQuoted(name));
        Exec(QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci").arg(BackQuoted(name)));
        for (QString statement : Statements) {
            Exec(statement.replace(QStringLiteral("%1"), BackQuoted(name)).replace(QStringLiteral("%2"), Items));
        }
        return name;
    }

    // After dropping the databases, it also drops the low-rights user, if a test created one.
    void TearDown() override
    {
        QSqlQuery(Database()).exec(QStringLiteral("USE ") + BackQuoted(Db().Name()));
        for (const QString& name : Databases) {
            QSqlQuery(Database()).exec(QStringLiteral("DROP DATABASE IF EXISTS ") + BackQuoted(name));
        }
        // LowUser is set only by the routines test, so the other tests skip this step.
        if (!LowUser.isEmpty()) {
            QSqlQuery(Database()).exec(QStringLiteral("DROP USER IF EXISTS '%1'@'127.0.0.1'").arg(LowUser));
        }
    }

    // User and Password are passed through to the loader, so a test can load a schema as a user
    // with fewer rights.
    static std::unique_ptr<TMySQLSchema> Load(const QString& Name, const QString& User = {},
                                              const QString& Password = {})
    {
        QString error;
        std::unique_ptr<TMySQLSchema> schema = LoadMySqlDatabase(Db().Server(), Name, error, User, Password);
        EXPECT_NE(schema, nullptr) << error.toStdString();
        return schema;
    }

    static TRows ReadRows(const QString& Database)
    {
        TRows rows;
        // Pairs of the SQL form of a table name and its key in TRows, so the quoted Items table is
        // filed as items. The gone and new table tables are not read.
        const std::pair<QString, QString> tables[] = {{QStringLiteral("parent"), QStringLiteral("parent")},
                                                      {Items, QStringLiteral("items")},
                                                      {QStringLiteral("child"), QStringLiteral("child")},
                                                      {QStringLiteral("`alter me`"), QStringLiteral("alter me")},
                                                      {QStringLiteral("latin"), QStringLiteral("latin")},
                                                      {QStringLiteral("`widen me`"), QStringLiteral("widen me")}};
        for (const auto& [table, key] : tables) {
            QSqlQuery query(MariaDbSuite::Database());
            const QString sql = QStringLiteral("SELECT * FROM %1.%2").arg(BackQuoted(Database), table);
            // A table that cannot be read records a failure and is skipped, so the remaining
            // tables are still read.
            if (!query.exec(sql)) {
                ADD_FAILURE() << sql.toStdString() << ": " << query.lastError().text().toStdString();
                continue;
            }
            while (query.next()) {
                const QSqlRecord record = query.record();
                // Rows are keyed by their id as text, and each column by its field name. A NULL
                // becomes a null QString, which stays distinct from an empty string.
                std::map<QString, QString>& row = rows[key][query.value(QStringLiteral("id")).toString()];
                for (int i = 0; i < record.count(); ++i) {
                    row[record.fieldName(i)] = query.isNull(i) ? QString() : query.value(i).toString();
                }
            }
        }
        return rows;
    }

    // Every row is still there under its key; each column kept holds its
    // old value (a NULL in a column that became NOT NULL its default), and
    // each new column its default.
    static void ExpectRowsKept(const TRows& Before, const TRows& After)
    {
        // Columns that only the source has, with the value each kept row must get: 7 from DEFAULT
        // 7, or a null QString for the nullable ones.
        const std::map<QString, QString> newDefaults{{QStringLiteral("added nn"), QStringLiteral("7")},
                                                     {QStringLiteral("added n"), QString()},
                                                     {QStringLiteral("new nn"), QStringLiteral("7")},
                                                     {QStringLiteral("new n"), QString()}};
        // Keys are "table column". A NULL in items.flag must become 1, and one in alter me.flag
        // must become 2, the defaults of the NOT NULL columns they turned into.
        const std::map<QString, QString> nullBecomes{{QStringLiteral("items flag"), QStringLiteral("1")},
                                                     {QStringLiteral("alter me flag"), QStringLiteral("2")}};
        // Only tables and rows present in Before are checked. The columns come from After, so a
        // column the script dropped is never looked for.
        for (const auto& [table, rows] : Before) {
            const auto found = After.find(table);
            ASSERT_NE(found, After.end()) << table.toStdString();
            for (const auto& [key, row] : rows) {
                SCOPED_TRACE((table + u' ' + key).toStdString());
                const auto kept = found->second.find(key);
                ASSERT_NE(kept, found->second.end());
                for (const auto& [column, value] : kept->second) {
                    const auto old = row.find(column);
                    // A column the old row lacks must be one of the new columns listed above,
                    // holding its default.
                    if (old == row.end()) {
                        const auto fill = newDefaults.find(column);
                        ASSERT_NE(fill, newDefaults.end()) << column.toStdString();
                        EXPECT_EQ(value, fill->second) << column.toStdString();
                    } else if (old->second.isNull() && nullBecomes.count(table + u' ' + column)) {
                        EXPECT_EQ(value, nullBecomes.at(table + u' ' + column)) << column.toStdString();
                    } else {
                        EXPECT_EQ(value, old->second) << column.toStdString();
                    }
                }
            }
        }
    }

    // Each trigger as "name: body", ordered by name, so that the trigger bodies of two databases
    // can be compared as lists.
    static QStringList TriggerBodies(const QString& Database)
    {
        QStringList bodies;
        QSqlQuery query(MariaDbSuite::Database());
        EXPECT_TRUE(query.exec(QStringLiteral("SELECT trigger_name, action_statement FROM information_schema.triggers "
                                              "WHERE trigger_schema = ") +
                               QuoteMySqlString(Database) + QStringLiteral(" ORDER BY trigger_name")));
        while (query.next()) {
            bodies.append(query.value(0).toString() + QStringLiteral(": ") + query.value(1).toString());
        }
        return bodies;
    }

    // Each database Make created, dropped by TearDown.
    QStringList Databases;
    // Name of the user the routines test creates; empty otherwise.
    QString LowUser;
};

TEST_F(MySQLSyncServerTest, TheTargetBecomesTheSourceWithoutLosingARow)
{
    const QString source = Make(QStringLiteral("s"), SourceStatements());
    const QString target = Make(QStringLiteral("t"), TargetStatements());
    // An identical target for the mariadb client run at the end, untouched until then.
    const QString copy = Make(QStringLiteral("c"), TargetStatements());
    const TRows before = ReadRows(target);

    // Rows are read before the compare, so they reflect the target as seeded.
    std::unique_ptr<TSync> sync = mysql_sync_support::CompareAndScriptMySql(Load(source), Load(target));
    ASSERT_FALSE(sync->Differences.isEmpty());
    const QString script = sync->Script;
    SCOPED_TRACE(script.toStdString());
    // Column-only changes (a wider type, defaults set, changed and
    // dropped, a new nullable column) are altered in place; the rebuilds
    // are for the tables whose columns become NOT NULL or whose character
    // set changes.
    EXPECT_TRUE(script.contains(QStringLiteral("ALTER TABLE `widen me`")));
    // The widen me changes need no rebuild, so the script must not recreate that table.
    EXPECT_FALSE(script.contains(QStringLiteral("Recreate widen me")));
    for (const char* rebuilt : {"Recreate alter me", "Recreate latin"}) {
        EXPECT_TRUE(script.contains(QString::fromLatin1(rebuilt))) << rebuilt;
    }

    // Through the system's runner, stopping at the first error.
    EXPECT_EQ(RunMySqlScript(Database(), QStringLiteral("USE ") + BackQuoted(target) + QStringLiteral(";\r\n") + script),
              QStringList());
    Exec(QStringLiteral("USE ") + BackQuoted(Db().Name()));
    // Checks the rows against the defaults and NULL replacements laid out in ExpectRowsKept.
    ExpectRowsKept(before, ReadRows(target));
    // The trigger body changed (adding + 0), so the target's body must now match the source's.
    EXPECT_EQ(TriggerBodies(target), TriggerBodies(source));
    // After the run, the target must compare equal to the source.
    std::unique_ptr<TSync> again = mysql_sync_support::CompareAndScriptMySql(Load(source), Load(target));
    EXPECT_EQ(again->Differences, QStringList());
    // Nothing is left to write between the start and the end settings.
    EXPECT_EQ(Statements(again->Script), QStringList()) << again->Script.toStdString();

    // The same script through the mariadb client on a fresh copy.
    // The script names its target database; the copy takes its place.
    QString onCopy = script;
    // Redirects the script's own USE from the target to the copy. The ASSERT_NE confirms the
    // script contained that USE, so the client run cannot reach the already synchronised target.
    onCopy.replace(QStringLiteral("USE ") + BackQuoted(target) + u';', QStringLiteral("USE ") + BackQuoted(copy) + u';');
    ASSERT_NE(onCopy, script);
    // The client is expected to report nothing.
    EXPECT_EQ(RunWithMariaDbClient(Db(), QStringLiteral("USE ") + BackQuoted(copy) + QStringLiteral(";\n") + onCopy),
              QString());
    ExpectRowsKept(before, ReadRows(copy));
    // The copy must also compare equal to the source after the client run.
    EXPECT_EQ(mysql_sync_support::CompareAndScriptMySql(Load(source), Load(copy))->Differences, QStringList());
}

// A rebuild whose copy cannot hold the old rows as they are: the target's
// table, its rows, and the source's form of it.
struct TRefusedRebuildCase {
    const char* Name;
    // A CREATE TABLE for narrow with %1 standing for the database.
    const char* Target;
    // An INSERT of two rows into narrow, with id 1 and 2.
    const char* Rows;
    // The source's form of narrow, which forces the rebuild.
    const char* Source;
};

class MySQLRefusedRebuildTest : public MySQLSyncServerTest,
                                public ::testing::WithParamInterface<TRefusedRebuildCase> {
protected:
    // The rows of the rebuilt table, each value's bytes as hexadecimal.
    static QStringList RowBytes(const QString& Database)
    {
        QStringList rows;
        QSqlQuery query(MariaDbSuite::Database());
        // HEX shows txt's stored bytes, so any change in how the text is encoded shows up even
        // where the characters read the same.
        const QString sql = QStringLiteral("SELECT id, HEX(txt), n FROM %1.narrow ORDER BY id").arg(BackQuoted(Database));
        if (!query.exec(sql)) {
            ADD_FAILURE() << sql.toStdString() << ": " << query.lastError().text().toStdString();
            return rows;
        }
        while (query.next()) {
            // A NULL in n is written as the text NULL, so the two rows are told apart by value.
            rows.append(QStringLiteral("%1|%2|%3").arg(query.value(0).toString(), query.value(1).toString(),
                                                        query.isNull(2) ? QStringLiteral("NULL")
                                                                        : query.value(2).toString()));
        }
        return rows;
    }
};

TEST_P(MySQLRefusedRebuildTest, TheOldTableKeepsItsRowsWhenTheCopyFails)
{
    const QString source = Make(QStringLiteral("rs"), {QString::fromUtf8(GetParam().Source)});
    // The target and its copy get the same table and rows.
    const QStringList rows{QString::fromUtf8(GetParam().Target), QString::fromUtf8(GetParam().Rows)};
    const QString target = Make(QStringLiteral("rt"), rows);
    const QString copy = Make(QStringLiteral("rc"), rows);
    const QStringList before = RowBytes(target);
    // Both seeded rows must be present, or the later comparisons would prove nothing.
    ASSERT_EQ(before.size(), 2);

    std::unique_ptr<TSync> sync = mysql_sync_support::CompareAndScriptMySql(Load(source), Load(target));
    const QString script = sync->Script;
    SCOPED_TRACE(script.toStdString());
    // The script must take the rebuild path, the one whose copy is meant to fail.
    ASSERT_TRUE(script.contains(QStringLiteral("Recreate narrow")));
    const QStringList alerts = sync->Alerts();
    // The engine must also warn about narrow in advance, using either of the two wordings.
    EXPECT_TRUE(std::any_of(alerts.begin(), alerts.end(), [](const QString& alert) {
        return alert.contains(QStringLiteral("narrow")) &&
               (alert.contains(QStringLiteral("cannot hold")) || alert.contains(QStringLiteral("will fail")));
    })) << alerts.join(u'\n').toStdString();

    // The program's runner stops at the copy's failure.
    const QStringList errors = RunThroughMySqlConnection(Db().Server(), target, script);
    EXPECT_FALSE(errors.isEmpty());
    // Unchanged bytes show that the old table was neither dropped nor altered.
    EXPECT_EQ(RowBytes(target), before);

    // A client that goes on after every failure: only the script itself
    // keeps the DROP from running.
    QString onCopy = script;
    onCopy.replace(QStringLiteral("USE ") + BackQuoted(target) + u';', QStringLiteral("USE ") + BackQuoted(copy) + u';');
    ASSERT_NE(onCopy, script);
    // The true argument selects the client mode described above, which goes on after each failure.
    const QString clientErrors = RunWithMariaDbClient(Db(), onCopy, true);
    // This message is not a server error, so finding it in the client output shows that the
    // script's own row check ran.
    EXPECT_TRUE(clientErrors.contains(QStringLiteral("The copy of narrow does not hold all its rows")))
        << clientErrors.toStdString();
    EXPECT_EQ(RowBytes(copy), before);
}

// CharacterSetNarrowed stores text that the latin1 copy cannot hold. The two NullsIntoNotNull
// cases put a NULL into n, which the source makes NOT NULL, once on InnoDB and once on MyISAM.
INSTANTIATE_TEST_SUITE_P(
    Copies, MySQLRefusedRebuildTest,
    ::testing::Values(
        TRefusedRebuildCase{"CharacterSetNarrowed",
                            "CREATE TABLE %1.narrow (id INT PRIMARY KEY, txt VARCHAR(20) NULL, n INT NULL) "
                            "ENGINE=InnoDB DEFAULT CHARSET=utf8mb4",
                            "INSERT INTO %1.narrow VALUES (1, 'Gr\u00fc\u00dfe \u03a9\u0436', NULL), (2, 'plain', 5)",
                            "CREATE TABLE %1.narrow (id INT PRIMARY KEY, txt VARCHAR(20) NULL, n INT NULL) "
                            "ENGINE=InnoDB DEFAULT CHARSET=latin1"},
        TRefusedRebuildCase{"NullsIntoNotNull",
                            "CREATE TABLE %1.narrow (id INT PRIMARY KEY, txt VARCHAR(20) NULL, n INT NULL) "
                            "ENGINE=InnoDB",
                            "INSERT INTO %1.narrow VALUES (1, 'one', 5), (2, 'two', NULL)",
                            "CREATE TABLE %1.narrow (id INT PRIMARY KEY, txt VARCHAR(20) NULL, n INT NOT NULL) "
                            "ENGINE=InnoDB"},
        // Without transactions the rows before the bad one stay in the copy.
        TRefusedRebuildCase{"NullsIntoNotNullWithoutTransactions",
                            "CREATE TABLE %1.narrow (id INT PRIMARY KEY, txt VARCHAR(20) NULL, n INT NULL) "
                            "ENGINE=MyISAM",
                            "INSERT INTO %1.narrow VALUES (1, 'one', 5), (2, 'two', NULL)",
                            "CREATE TABLE %1.narrow (id INT PRIMARY KEY, txt VARCHAR(20) NULL, n INT NOT NULL) "
                            "ENGINE=MyISAM"}),
    [](const ::testing::TestParamInfo<TRefusedRebuildCase>& Info) { return std::string(Info.param.Name); });

TEST_F(MySQLSyncServerTest, RoutinesTheSourceUserCannotReadAreLeftAsTheyAre)
{
    const QString source = Make(QStringLiteral("ls"), SourceStatements());
    const QString target = Make(QStringLiteral("lt"), TargetStatements());
    // The process id makes the user name distinct for each run.
    LowUser = QStringLiteral("sqlqrx_sy_%1").arg(QCoreApplication::applicationPid());
    // The password uses a fixed prefix followed by at most the first 16 characters of the server's
    // password.
    const QString password = QStringLiteral("Lw-") + Db().Server().Password.left(16);
    // Clears any user of this name left over from an earlier run.
    Exec(QStringLiteral("DROP USER IF EXISTS '%1'@'127.0.0.1'").arg(LowUser));
    Exec(QStringLiteral("CREATE USER '%1'@'127.0.0.1' IDENTIFIED BY '%2'").arg(LowUser, password));
    // Grants only SELECT, EXECUTE and TRIGGER on the source, and nothing on the target. With these
    // rights the source's routines cannot be read.
    Exec(QStringLiteral("GRANT SELECT, EXECUTE, TRIGGER ON %1.* TO '%2'@'127.0.0.1'").arg(BackQuoted(source), LowUser));

    // Only the source is loaded as the low-rights user; the target is loaded with the suite's
    // user.
    std::unique_ptr<TSync> sync = mysql_sync_support::CompareAndScriptMySql(Load(source, LowUser, password), Load(target));
    const QString script = sync->Script;
    SCOPED_TRACE(script.toStdString());
    // Neither of the routines that differ may appear in the script.
    for (const char* routine : {"PROCEDURE `p'1`", "FUNCTION `f1`"}) {
        EXPECT_FALSE(script.contains(QString::fromLatin1(routine), Qt::CaseInsensitive)) << routine;
    }
    const QStringList alerts = sync->Alerts();
    // Each unreadable routine must instead appear in an alert saying it was not scripted.
    for (const char* routine : {"p'1", "f1"}) {
        EXPECT_TRUE(std::any_of(alerts.begin(), alerts.end(),
                                [&](const QString& alert) {
                                    return alert.contains(QString::fromLatin1(routine)) &&
                                           alert.contains(QStringLiteral("not scripted"));
                                }))
            << routine << "\n" << alerts.join(u'\n').toStdString();
    }
    // Run, the target keeps both routines as they were.
    EXPECT_EQ(RunMySqlScript(Database(), QStringLiteral("USE ") + BackQuoted(target) + QStringLiteral(";\r\n") + script),
              QStringList());
    Exec(QStringLiteral("USE ") + BackQuoted(Db().Name()));
    QSqlQuery query(Database());
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT COUNT(*) FROM information_schema.routines WHERE routine_schema = ") +
                           QuoteMySqlString(target)) &&
                query.next());
    // The target still has both its routines, p'1 and f1.
    EXPECT_EQ(query.value(0).toInt(), 2);
}

// A source key to a table of another database is not in the loaded schema,
// so the target's key of that name may well exist in the source: the script
// leaves it, and only it, alone. A table only the target has is still dropped.
TEST_F(MySQLSyncServerTest, AKeyTheSourceHasToAnotherDatabaseIsNotDroppedFromTheTarget)
{
    // A separate database holding the parent table that the source's fk_p refers to.
    const QString other = Make(QStringLiteral("ko"), {QStringLiteral("CREATE TABLE %1.parent (id INT PRIMARY KEY) "
                                                                      "ENGINE=InnoDB")});
    const QString source = Make(QStringLiteral("ks"),
                                {QStringLiteral("CREATE TABLE %1.parent (id INT PRIMARY KEY) ENGINE=InnoDB"),
                                 QStringLiteral("CREATE TABLE %1.child (id INT PRIMARY KEY, pid INT, "
                                                "CONSTRAINT fk_p FOREIGN KEY (pid) REFERENCES ") +
                                     BackQuoted(other) + QStringLiteral(".parent (id)) ENGINE=InnoDB")});
    const QString target = Make(QStringLiteral("kt"),
                                {QStringLiteral("CREATE TABLE %1.parent (id INT PRIMARY KEY) ENGINE=InnoDB"),
                                 QStringLiteral("CREATE TABLE %1.child (id INT PRIMARY KEY, pid INT, "
                                                "CONSTRAINT fk_p FOREIGN KEY (pid) REFERENCES %1.parent (id)) "
                                                "ENGINE=InnoDB"),
                                 QStringLiteral("CREATE TABLE %1.gone (id INT PRIMARY KEY) ENGINE=InnoDB")});

    std::unique_ptr<TMySQLSchema> loaded = Load(source);
    ASSERT_NE(loaded, nullptr);
    // The loader marks the source's foreign key list as incomplete, because fk_p points outside
    // the loaded database.
    EXPECT_TRUE(loaded->ListIncomplete(lkForeignKeys));
    std::unique_ptr<TSync> sync = mysql_sync_support::CompareAndScriptMySql(std::move(loaded), Load(target));
    const QString script = sync->Script;
    SCOPED_TRACE(script.toStdString());
    // No foreign key statement may appear, so fk_p on the target is neither dropped nor recreated.
    EXPECT_FALSE(script.contains(QStringLiteral("FOREIGN KEY"), Qt::CaseInsensitive));
    EXPECT_FALSE(script.contains(QStringLiteral("fk_p")));
    // The gone table exists only on the target and is still dropped.
    EXPECT_TRUE(script.contains(QStringLiteral("DROP TABLE"), Qt::CaseInsensitive));
    EXPECT_EQ(RunMySqlScript(Database(), QStringLiteral("USE ") + BackQuoted(target) + QStringLiteral(";\r\n") + script),
              QStringList());
    Exec(QStringLiteral("USE ") + BackQuoted(Db().Name()));
    QSqlQuery query(Database());
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT COUNT(*) FROM information_schema.referential_constraints "
                                          "WHERE constraint_schema = ") +
                           QuoteMySqlString(target)) &&
                query.next());
    // fk_p is the only foreign key the target had, and it must still be there.
    EXPECT_EQ(query.value(0).toInt(), 1);
}

} // namespace

}  // namespace mysql_sync_server_test

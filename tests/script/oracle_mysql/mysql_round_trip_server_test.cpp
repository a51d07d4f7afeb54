/*
 * Builds seven objects with awkward names in the test database, loads them through TMySQLLoad and
 * scripts the whole schema. The script is run into two fresh databases, one through RunMySqlScript
 * and one through the mariadb client. Each copy is then compared with the source by the normalised
 * SHOW CREATE text of every object, and its view is checked to read the copy's own table. The
 * runner copy is loaded again, and its object counts and re-scripted text are expected to equal
 * those of the first load. SetUp creates the objects, MakeCopy records each copy so TearDown can
 * drop it, and TearDown removes the source objects in dependency order.
 */
#include "script/oracle_mysql/mysql_object_scripts.h"
#include "script/oracle_mysql/mysql_table_script.h"

#include "core/name_quoting.h"
#include "core/sql_literals.h"
#include "load/oracle_mysql/mysql_load.h"
#include "load/oracle_mysql/mysql_physical_connect.h"
#include "mariadb_test_database.h"
#include "model/alert_list.h"
#include "model/base_list.h"
#include "model/mysql/mysql_definitions.h"
#include "model/mysql/mysql_schema.h"
#include "model/mysql/mysql_table.h"
#include "project/options/options.h"
#include "project/server_connections.h"
#include "script/oracle_mysql/mysql_server_run.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

namespace mysql_round_trip_server_test {

// A whole database on the MariaDB test server, loaded, scripted in scripter
// mode, run into an empty database (through the system's runner and through
// the mariadb client) and compared object by object with SHOW CREATE.

namespace {

using sqlqrx::test::MariaDbSuite;

// Used for every database and object name placed into SQL built by this test, including copy names
// such as Source + "_r't`x" whose suffix holds a quote and a back quote.
QString BackQuoted(const QString& Name)
{
    return QuoteWith(Name, u'`');
}

// A loaded database with the objects that came with it.
struct Loaded {
    TMySQLConnection Settings;
    TOptions Options;
    // Load is built on Connect.get(), so Connect must outlive it; Load is declared later and is
    // therefore destroyed first.
    std::unique_ptr<TMySQLPhysicalConnect> Connect = std::make_unique<TMySQLPhysicalConnect>();
    std::unique_ptr<TMySQLLoad> Load;
    // Whatever LoadSchema returned; Load does not assert on it, so each caller checks it and
    // prints Alerts() on failure.
    bool Result = false;

    // Callers dereference the result without a check, so a schema of another type would fail
    // there.
    TMySQLSchema* Schema() const { return dynamic_cast<TMySQLSchema*>(Load->Schema()); }

    // The schema alerts, one message per line, printed by the test when a load fails.
    QString Alerts() const
    {
        QStringList texts;
        for (int i = 0; i < Load->SchemaAlerts()->Count(); ++i) {
            texts.append(Load->SchemaAlerts()->Items(i)->Msg);
        }
        return texts.join(u'\n');
    }
};

class MySQLRoundTripServerTest : public MariaDbSuite {
protected:
    // Source is the suite's database, where the objects below are created.
    void SetUp() override
    {
        MariaDbSuite::SetUp();
        Source = Db().Name();
        // The source objects: every kind the scripts write, with names that
        // hold quotes, back quotes, blanks and reserved words.
        const QStringList statements{
            QStringLiteral("CREATE TABLE parent (id INT NOT NULL, k INT NOT NULL, PRIMARY KEY (id, k)) "
                           "ENGINE=InnoDB"),
            QStringLiteral("CREATE TABLE `it's ``odd`` table` (id INT AUTO_INCREMENT PRIMARY KEY, "
                           "`order` VARCHAR(10) DEFAULT 'it''s', `a b` TEXT, "
                           "ts TIMESTAMP NOT NULL DEFAULT current_timestamp() ON UPDATE current_timestamp(), "
                           "g GEOMETRY NOT NULL, pid INT, pk INT, "
                           "UNIQUE KEY `u``q` (`order`), KEY pfx (`a b`(10)), SPATIAL KEY sp (g), "
                           "FULLTEXT KEY ft (`a b`), "
                           "CONSTRAINT `fk'two` FOREIGN KEY (pid, pk) REFERENCES parent (id, k) ON DELETE CASCADE) "
                           "ENGINE=InnoDB AUTO_INCREMENT=42 COMMENT='odd''s one' "
                           "DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci"),
            QStringLiteral("CREATE TABLE mem (id INT NOT NULL, KEY h (id) USING HASH) ENGINE=MEMORY"),
            QStringLiteral("CREATE VIEW `v one` AS SELECT id, k FROM parent"),
            QStringLiteral("CREATE PROCEDURE `p'q`(IN `in put` INT)\nBEGIN\n  SELECT `in put`;\n  SELECT 2;\nEND"),
            QStringLiteral("CREATE FUNCTION `f``1`() RETURNS INT DETERMINISTIC RETURN 1"),
            QStringLiteral("CREATE TRIGGER `tr``g` BEFORE INSERT ON `it's ``odd`` table` FOR EACH ROW "
                           "SET NEW.`order` = 'x;y'")};
        // The order matters: parent exists before the foreign key that references it, and the
        // table exists before the trigger on it.
        for (const QString& statement : statements) {
            Exec(statement);
        }
    }

    // Copies are dropped first, then the session goes back to Source, because the runner's script
    // leaves the session in a copy with USE.
    void TearDown() override
    {
        for (const QString& copy : Copies) {
            QSqlQuery(Database()).exec(QStringLiteral("DROP DATABASE IF EXISTS ") + BackQuoted(copy));
        }
        QSqlQuery(Database()).exec(QStringLiteral("USE ") + BackQuoted(Source));
        // The trigger goes before its table, and the table holding the foreign key goes before
        // parent, which it references.
        for (const char* drop : {"DROP TRIGGER IF EXISTS `tr``g`", "DROP FUNCTION IF EXISTS `f``1`",
                                 "DROP PROCEDURE IF EXISTS `p'q`", "DROP VIEW IF EXISTS `v one`",
                                 "DROP TABLE IF EXISTS mem", "DROP TABLE IF EXISTS `it's ``odd`` table`",
                                 "DROP TABLE IF EXISTS parent"}) {
            QSqlQuery(Database()).exec(QString::fromLatin1(drop));
        }
    }

    // Connects as the suite's server user, with a connection timeout of 10, to the named database
    // and loads its schema with MySQL compare options. It is used for Source and again for a copy,
    // so both loads use the same settings.
    static std::unique_ptr<Loaded> Load(const QString& Name)
    {
        auto made = std::make_unique<Loaded>();
        made->Settings.SetServerName(Db().Server().Host);
        made->Settings.Port = Db().Server().Port;
        made->Settings.SetUserName(Db().Server().User);
        made->Settings.Password = Db().Server().Password;
        made->Settings.SetDatabase(Name);
        made->Settings.ConnectionTimeOut = 10;
        made->Options.SetOptionsType(otMySQLComp);
        made->Connect->SetConnection(&made->Settings);
        made->Load = std::make_unique<TMySQLLoad>(made->Connect.get());
        made->Load->SetLoadOptions(&made->Options);
        made->Result = made->Load->LoadSchema();
        return made;
    }

    // The whole schema in scripter mode: the tables, then their foreign
    // keys (a key may name a table written after its own; scripter mode
    // leaves keys to the manager's items, so they are written as the
    // compare writes them), then views, routines and triggers.
    static QString ScriptWhole(TMySQLSchema& Schema, TOptions& Options)
    {
        QStringList parts;
        // Each object script gets the shared options and scripter mode before Describe. A failing
        // Describe is recorded, but its text is still appended.
        auto write = [&](TMySQLScript& Script) {
            Script.SetOptions(&Options);
            Script.GenScriptMode = gsmScripter;
            EXPECT_TRUE(Script.Describe());
            parts.append(Script.ScriptAsText());
        };
        TBaseList* tables = Schema.Tables();
        for (int i = 0; i < tables->Count(); ++i) {
            TMySQLTableScript script{&Schema, nullptr, tables->ItemAs<TBasicObject>(i), nullptr, nullptr};
            write(script);
        }
        // A second pass over the same tables in compare mode writes only their foreign keys. By
        // then every table of the script already exists.
        for (int i = 0; i < tables->Count(); ++i) {
            TMySQLTableScript script{&Schema, nullptr, tables->ItemAs<TBasicObject>(i), nullptr, nullptr};
            script.SetOptions(&Options);
            script.GenScriptMode = gsmCompare;
            script.DescribeFKs();
            parts.append(script.ScriptAsText());
        }
        for (int i = 0; i < Schema.Views()->Count(); ++i) {
            TMySQLViewScript script{&Schema, nullptr, Schema.Views()->ItemAs<TBasicObject>(i), nullptr, nullptr};
            write(script);
        }
        for (int i = 0; i < Schema.Procedures()->Count(); ++i) {
            TMySQLSPScript script{&Schema, nullptr, Schema.Procedures()->ItemAs<TBasicObject>(i), nullptr, nullptr};
            write(script);
        }
        for (int i = 0; i < Schema.Functions()->Count(); ++i) {
            TMySQLFuncScript script{&Schema, nullptr, Schema.Functions()->ItemAs<TBasicObject>(i), nullptr, nullptr};
            write(script);
        }
        for (int i = 0; i < tables->Count(); ++i) {
            TBaseList* triggers = tables->ItemAs<TBaseTable>(i)->Triggers();
            // A table may have no trigger list, so a null list is skipped.
            for (int k = 0; triggers && k < triggers->Count(); ++k) {
                TMySQLTriggerScript script{&Schema, nullptr, triggers->ItemAs<TBasicObject>(k), nullptr, nullptr};
                write(script);
            }
        }
        // The test compares this text for equality with a script of the reloaded copy, so the
        // order of the parts follows the order of the loaded lists.
        return parts.join(QStringLiteral("\r\n"));
    }

    // An empty database with the source's character set and collation.
    QString MakeCopy(const QString& Suffix)
    {
        // For example, a source "db1" with suffix "_c" gives "db1_c".
        const QString copy = Source + Suffix;
        // Recorded before the database is created, so TearDown drops it even if a later step
        // fails.
        Copies.append(copy);
        QSqlQuery query(Database());
        EXPECT_TRUE(query.exec(QStringLiteral("SELECT default_character_set_name, default_collation_name FROM "
                                              "information_schema.schemata WHERE schema_name = ") +
                               QuoteMySqlString(Source)) &&
                    query.next());
        Exec(QStringLiteral("DROP DATABASE IF EXISTS ") + BackQuoted(copy));
        Exec(QStringLiteral("CREATE DATABASE %1 CHARACTER SET %2 COLLATE %3")
                 .arg(BackQuoted(copy), query.value(0).toString(), query.value(1).toString()));
        return copy;
    }

    // A SHOW CREATE text without what a copy may write differently and
    // mean the same: the database's own name before its objects, the definer (the client
    // comes in as another host), line breaks and blanks between words, and
    // the order of a table's key lines (the script adds the keys after the
    // table).
    static QString Normalised(QString Text, const QString& Database)
    {
        // SHOW CREATE VIEW names the database before the view and its
        // tables unless the session is in it.
        Text.replace(BackQuoted(Database) + u'.', QString());
        // Any remaining mention, such as in a foreign key's REFERENCES, becomes the same marker
        // for the source and for the copy.
        Text.replace(BackQuoted(Database), QStringLiteral("<db>"));
        // Removes the whole DEFINER clause and its trailing blank, whatever user and host it
        // names.
        Text.replace(QRegularExpression(QStringLiteral("DEFINER=`[^`]*`@`[^`]*` ")), QString());
        QStringList lines = Text.split(u'\n');
        for (QString& line : lines) {
            line = line.simplified();
        }
        // Only table text is sorted by line. The trailing comma is dropped first because the last
        // key line has none, so a key that moved would otherwise differ, e.g. "  KEY `pfx` (`a
        // b`(10))," and "  KEY `pfx` (`a b`(10))" both become "KEY `pfx` (`a b`(10))".
        if (Text.startsWith(QStringLiteral("CREATE TABLE"))) {
            for (QString& line : lines) {
                if (line.endsWith(u',')) {
                    line.chop(1);
                }
            }
            std::sort(lines.begin(), lines.end());
        }
        // Lines are joined with blanks, so texts that differ only in line breaks compare equal.
        return lines.join(u' ').simplified();
    }

    // Every object of a database by kind and name, with its SHOW CREATE
    // text, the database's own name written as "<db>".
    static std::map<QString, QString> ShowCreateAll(const QString& Database)
    {
        // Keys are "KIND name", e.g. "TABLE parent" or "TRIGGER tr`g", so the map orders them
        // first by kind and then by name.
        std::map<QString, QString> result;
        const QString schema = QuoteMySqlString(Database);
        struct Kind {
            const char* Name;
            QString List;
            // SHOW CREATE TABLE and SHOW CREATE VIEW return the statement in column 1; for
            // procedures, functions and triggers it is in column 2, after the sql_mode column.
            int Column;
        };
        const Kind kinds[] = {
            {"TABLE",
             QStringLiteral("SELECT table_name FROM information_schema.tables WHERE table_type = 'BASE TABLE' "
                            "AND table_schema = ") +
                 schema,
             1},
            {"VIEW", QStringLiteral("SELECT table_name FROM information_schema.views WHERE table_schema = ") + schema,
             1},
            {"PROCEDURE",
             QStringLiteral("SELECT routine_name FROM information_schema.routines WHERE routine_type = 'PROCEDURE' "
                            "AND routine_schema = ") +
                 schema,
             2},
            {"FUNCTION",
             QStringLiteral("SELECT routine_name FROM information_schema.routines WHERE routine_type = 'FUNCTION' "
                            "AND routine_schema = ") +
                 schema,
             2},
            {"TRIGGER",
             QStringLiteral("SELECT trigger_name FROM information_schema.triggers WHERE trigger_schema = ") + schema,
             2}};
        for (const Kind& kind : kinds) {
            // This method is static, so it reaches the connection through the suite rather than
            // through Database().
            QSqlQuery names(MariaDbSuite::Db().Database());
            // A failing list query is reported, and that kind is skipped so the other kinds are
            // still compared.
            if (!names.exec(kind.List)) {
                ADD_FAILURE() << kind.List.toStdString() << ": " << names.lastError().text().toStdString();
                continue;
            }
            while (names.next()) {
                const QString name = names.value(0).toString();
                QSqlQuery show(MariaDbSuite::Db().Database());
                const QString sql = QStringLiteral("SHOW CREATE %1 %2.%3")
                                        .arg(QString::fromLatin1(kind.Name), BackQuoted(Database), BackQuoted(name));
                // An object whose SHOW CREATE fails is left out of the map, so the name comparison
                // in ExpectSameObjects also reports it.
                if (!show.exec(sql) || !show.next()) {
                    ADD_FAILURE() << sql.toStdString() << ": " << show.lastError().text().toStdString();
                    continue;
                }
                result[QString::fromLatin1(kind.Name) + u' ' + name] =
                    Normalised(show.value(kind.Column).toString(), Database);
            }
        }
        return result;
    }

    void ExpectSameObjects(const QString& Copy)
    {
        const std::map<QString, QString> source = ShowCreateAll(Source);
        const std::map<QString, QString> copy = ShowCreateAll(Copy);
        // Seven objects are expected: three tables, one view, one procedure, one function and one
        // trigger, as created in SetUp.
        EXPECT_EQ(source.size(), 7u);
        QStringList sourceNames;
        QStringList copyNames;
        // Both maps are ordered by key, so equal name lists mean the copy has exactly the source's
        // objects.
        for (const auto& [name, text] : source) {
            sourceNames.append(name);
        }
        for (const auto& [name, text] : copy) {
            copyNames.append(name);
        }
        EXPECT_EQ(copyNames, sourceNames);
        // Texts are compared only for names present in both maps; a missing name has already
        // failed above.
        for (const auto& [name, text] : source) {
            SCOPED_TRACE(name.toStdString());
            const auto found = copy.find(name);
            if (found != copy.end()) {
                EXPECT_EQ(found->second, text);
            }
        }
    }

    // The copy's view reads the copy's table, not the source's: a row put
    // into the copy's table alone shows through it.
    void ExpectViewReadsItsOwnDatabase(const QString& Copy)
    {
        // SetUp puts no rows in parent, so the copy's parent holds just this row. A count of 1
        // shows the view reads it; a view bound to the source's empty parent would give 0.
        Exec(QStringLiteral("INSERT INTO %1.parent VALUES (7, 8)").arg(BackQuoted(Copy)));
        QSqlQuery query(Database());
        ASSERT_TRUE(query.exec(QStringLiteral("SELECT COUNT(*) FROM %1.`v one`").arg(BackQuoted(Copy))) &&
                    query.next())
            << query.lastError().text().toStdString();
        EXPECT_EQ(query.value(0).toInt(), 1);
    }

    QString Source;
    QStringList Copies;
};

TEST_F(MySQLRoundTripServerTest, TheWholeDatabaseComesThroughTheRunnerAndTheClient)
{
    // The source is loaded and scripted once, and the same text is run into both copies.
    const auto loaded = Load(Source);
    ASSERT_TRUE(loaded->Result) << loaded->Alerts().toStdString();
    const QString script = ScriptWhole(*loaded->Schema(), loaded->Options);

    // Through the system's runner.
    const QString runnerCopy = MakeCopy(QStringLiteral("_r't`x"));
    // The suffix holds a quote and a back quote, so the USE line and every name in the script must
    // survive unusual database names. An empty error list is expected.
    const QStringList errors =
        RunMySqlScript(Database(), QStringLiteral("USE ") + BackQuoted(runnerCopy) + QStringLiteral(";\r\n") + script);
    EXPECT_EQ(errors, QStringList()) << script.toStdString();
    // The script's USE left the session in the runner copy, so the session returns to Source
    // before the comparisons.
    Exec(QStringLiteral("USE ") + BackQuoted(Source));
    ExpectSameObjects(runnerCopy);
    ExpectViewReadsItsOwnDatabase(runnerCopy);

    // Through the mariadb client, which reads the DELIMITER blocks itself.
    const QString clientCopy = MakeCopy(QStringLiteral("_c"));
    // An empty result from the client is expected on success; the script is printed on failure.
    EXPECT_EQ(RunWithMariaDbClient(Db(), QStringLiteral("USE ") + BackQuoted(clientCopy) + QStringLiteral(";\n") + script),
              QString())
        << script.toStdString();
    ExpectSameObjects(clientCopy);
    ExpectViewReadsItsOwnDatabase(clientCopy);

    // The copy loads into the same model: the same objects by kind.
    const auto reloaded = Load(runnerCopy);
    ASSERT_TRUE(reloaded->Result) << reloaded->Alerts().toStdString();
    TMySQLSchema& a = *loaded->Schema();
    TMySQLSchema& b = *reloaded->Schema();
    EXPECT_EQ(b.Tables()->Count(), a.Tables()->Count());
    EXPECT_EQ(b.Views()->Count(), a.Views()->Count());
    EXPECT_EQ(b.Procedures()->Count(), a.Procedures()->Count());
    EXPECT_EQ(b.Functions()->Count(), a.Functions()->Count());
    EXPECT_EQ(ScriptWhole(b, reloaded->Options), script);
}

} // namespace

}  // namespace mysql_round_trip_server_test

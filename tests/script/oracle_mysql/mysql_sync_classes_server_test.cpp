/*
 * Runs each schema-difference case through a full synchronisation on the MariaDB test server. For
 * each case, Make builds a source and a target database from the case's statements, and KeptRows
 * reads the target's chosen rows. CompareAndScriptMySql then compares the two loaded schemas and
 * writes the script, which runs on the target. Afterwards the target must still hold those rows,
 * show the same normalised CREATE TABLE texts as the source, and compare with no differences a
 * second time. Each database Make creates is recorded in Databases before any statement runs, so
 * TearDown drops it even when an assertion ends the test early.
 */
#include "mysql_server_run.h"
#include "mysql_sync_support.h"

#include "core/name_quoting.h"
#include "core/sql_literals.h"
#include "mariadb_test_database.h"
#include "model/mysql/mysql_schema.h"
#include "project/options/options.h"
#include "project/options/table_options.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <memory>

// One kind of schema difference at a time, synchronised from end to end on
// the MariaDB test server: both databases are loaded and compared with the
// factory options, the script is written and run on the target, the target
// then compares equal to the source, shows the same CREATE TABLE texts, and
// keeps its seeded rows.

namespace mysql_sync_classes_server_test {
namespace {

using mysql_sync_support::CompareAndScriptMySql;
using mysql_sync_support::TMySqlSync;
using sqlqrx::test::MariaDbSuite;

QString BackQuoted(const QString& Name)
{
    // Gives the backquoted identifier form used for database names here, both in the fixture's own
    // statements and in the %1 replacement.
    return QuoteWith(Name, u'`');
}

// One class of difference: the target's statements (seeded rows included),
// the source's, the query whose rows must survive (%1 the database; empty
// when no rows are kept), and texts the script must hold.
struct TSyncClassCase {
    // Also used as the test's name by the instantiation's name generator, so each case needs a
    // distinct name that gtest accepts.
    const char* Name;
    QStringList Target;
    QStringList Source;
    // Read before and after the run as pipe-joined rows that must match. Columns whose values the
    // change itself may alter are left out of the query, as in
    // GeneratedExpressionAndStorageChanged, which reads only id, a and z.
    QString KeptRows;
    // Each text is searched in the script without regard to case; an empty list checks nothing.
    QStringList ScriptHas;
    // Options that differ from the factory's.
    std::function<void(TOptions&)> Adjust;

    // Lets gtest print a failing case by its name rather than by its bytes.
    friend void PrintTo(const TSyncClassCase& Case, std::ostream* Out) { *Out << Case.Name; }
};

// Parameterised over TSyncClassCase; Databases collects the names Make creates so TearDown can
// drop them.
class MySQLSyncClassTest : public MariaDbSuite, public ::testing::WithParamInterface<TSyncClassCase> {
protected:
    // Creates a fresh database named after the suite's database plus Suffix, so a suite database x
    // and suffix s give x_s. Any leftover of that name is dropped first, then each statement runs
    // with %1 replaced by the quoted name. The name is recorded before anything runs, so a failure
    // part way still leaves it for TearDown.
    QString Make(const QString& Suffix, const QStringList& Statements)
    {
        const QString name = QStringLiteral("%1_%2").arg(Db().Name(), Suffix);
        Databases.append(name);
        Exec(QStringLiteral("DROP DATABASE IF EXISTS ") + BackQuoted(name));
        Exec(QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci").arg(BackQuoted(name)));
        // Taken by value so that replace edits a copy, and the case's own statements stay as
        // written for the next call.
        for (QString statement : Statements) {
            Exec(statement.replace(QStringLiteral("%1"), BackQuoted(name)));
        }
        return name;
    }

    // Switches back to the suite's own database first, in case the test stopped before its own USE
    // and the connection still points at a database about to be dropped. Errors from these cleanup
    // queries are not checked.
    void TearDown() override
    {
        QSqlQuery(Database()).exec(QStringLiteral("USE ") + BackQuoted(Db().Name()));
        for (const QString& name : Databases) {
            QSqlQuery(Database()).exec(QStringLiteral("DROP DATABASE IF EXISTS ") + BackQuoted(name));
        }
    }

    // A null schema records a failure carrying the loader's error text, but is still returned to
    // the caller.
    static std::unique_ptr<TMySQLSchema> Load(const QString& Name)
    {
        QString error;
        std::unique_ptr<TMySQLSchema> schema = LoadMySqlDatabase(Db().Server(), Name, error);
        EXPECT_NE(schema, nullptr) << error.toStdString();
        return schema;
    }

    // Runs a query on the suite connection and returns each row as its values joined by '|', with
    // SQL NULL written as NULL. For example, a row (1, NULL, 7) becomes 1|NULL|7. A failing query
    // records a failure and returns an empty list.
    static QStringList Rows(const QString& Sql)
    {
        QStringList rows;
        QSqlQuery query(MariaDbSuite::Database());
        if (!query.exec(Sql)) {
            ADD_FAILURE() << Sql.toStdString() << ": " << query.lastError().text().toStdString();
            return rows;
        }
        while (query.next()) {
            QStringList values;
            for (int i = 0; i < query.record().count(); ++i) {
                values.append(query.isNull(i) ? QStringLiteral("NULL") : query.value(i).toString());
            }
            rows.append(values.join(u'|'));
        }
        return rows;
    }

    // An empty KeptRows query yields an empty list both before and after the run, so the
    // comparison passes trivially for cases that keep no rows.
    static QStringList KeptRows(const QString& Database)
    {
        const QString sql = GetParam().KeptRows;
        // The copy is needed because replace works in place and sql is const.
        return sql.isEmpty() ? QStringList() : Rows(QString(sql).replace(QStringLiteral("%1"), BackQuoted(Database)));
    }

    // A CREATE TABLE text with its columns in their order and its other
    // lines (keys, indexes, options) sorted, without their commas: the
    // server lists indexes in the order they were made.
    static QString OrderedCreateText(const QString& Text)
    {
        QStringList columns;
        QStringList others;
        // Dropping trailing commas makes a key line read the same whether or not it is the last
        // definition before the closing line.
        for (QString line : Text.split(u'\n')) {
            if (line.endsWith(u',')) {
                line.chop(1);
            }
            (line.startsWith(QStringLiteral("  `")) ? columns : others).append(line);
        }
        // Both sides are sorted the same way, so indexes that were created in a different order
        // still compare equal.
        others.sort();
        // Columns come first in their own order, followed by the sorted rest, joined with
        // newlines.
        return (columns + others).join(u'\n');
    }

    // Every table's CREATE TABLE text, without the next AUTO_INCREMENT value.
    static QStringList CreateTexts(const QString& Database)
    {
        QStringList texts;
        // Only base tables are listed, in name order, so views are skipped and the source's and
        // target's lists line up table by table.
        const QStringList tables = Rows(QStringLiteral("SELECT table_name FROM information_schema.tables WHERE "
                                                       "table_schema = %1 AND table_type = 'BASE TABLE' "
                                                       "ORDER BY table_name")
                                            .arg(QuoteMySqlString(Database)));
        // Matches the table option holding the next AUTO_INCREMENT value, such as "
        // AUTO_INCREMENT=51". That value depends on the rows inserted, not on the schema.
        static const QRegularExpression counter(QStringLiteral(" AUTO_INCREMENT=\\d+"));
        for (const QString& table : tables) {
            const QStringList shown = Rows(QStringLiteral("SHOW CREATE TABLE %1.%2")
                                               .arg(BackQuoted(Database), BackQuoted(table)));
            // Rows gives the SHOW CREATE TABLE row as name|text, and section from field 1 to the
            // end keeps the whole text, even if it contains a '|'. A table that shows nothing adds
            // an empty string, which keeps the list positions aligned.
            texts.append(shown.isEmpty() ? QString() : OrderedCreateText(shown.first().section(u'|', 1).remove(counter)));
        }
        return texts;
    }

    // Each database Make created in this test, dropped by TearDown.
    QStringList Databases;
};

TEST_P(MySQLSyncClassTest, TheTargetBecomesTheSourceAndKeepsItsRows)
{
    const TSyncClassCase& test = GetParam();
    // The source is made first; both names come from the suite database name plus s or t.
    const QString source = Make(QStringLiteral("s"), test.Source);
    const QString target = Make(QStringLiteral("t"), test.Target);
    // Read before the script runs and compared with the same query afterwards.
    const QStringList before = KeptRows(target);

    std::unique_ptr<TMySqlSync> sync = CompareAndScriptMySql(Load(source), Load(target), test.Adjust);
    // A case that yields no differences would test nothing, so the test stops here.
    ASSERT_FALSE(sync->Differences.isEmpty());
    const QString script = sync->Script;
    // From here on, each failure message carries the whole script.
    SCOPED_TRACE(script.toStdString());
    for (const QString& text : test.ScriptHas) {
        EXPECT_TRUE(script.contains(text, Qt::CaseInsensitive)) << text.toStdString();
    }

    // The target's USE is prefixed so that the script's unqualified names resolve on the target.
    // The runner is expected to return an empty list.
    EXPECT_EQ(RunMySqlScript(Database(), QStringLiteral("USE ") + BackQuoted(target) + QStringLiteral(";\r\n") + script),
              QStringList());
    // Switches the connection back to the suite's database before the checks and the reloads.
    Exec(QStringLiteral("USE ") + BackQuoted(Db().Name()));
    EXPECT_EQ(KeptRows(target), before);
    // Compared through OrderedCreateText, so column order counts while key order does not.
    EXPECT_EQ(CreateTexts(target), CreateTexts(source));
    // A second compare of the synchronised target must find no differences; if it finds any, the
    // new script is printed.
    std::unique_ptr<TMySqlSync> again = CompareAndScriptMySql(Load(source), Load(target), test.Adjust);
    EXPECT_EQ(again->Differences, QStringList()) << again->Script.toStdString();
}

// A table with a virtual generated column v and a stored one s between plain columns. The rows
// therefore set only id, a and z, and the server computes v and s.
const QString Generated = QStringLiteral(
    "CREATE TABLE %1.g (id INT PRIMARY KEY, a INT NULL, v INT AS (a * 2) VIRTUAL, "
    "s VARCHAR(30) AS (CONCAT('n-', a)) STORED, z INT NULL) ENGINE=InnoDB");
// Row 2 has a NULL in a, which makes both v (a * 2) and s (CONCAT with NULL) NULL, so the copied
// rows include NULLs in generated columns.
const QString GeneratedRows = QStringLiteral("INSERT INTO %1.g (id, a, z) VALUES (1, 5, 7), (2, NULL, 8)");

// Used as Adjust by ColumnsReorderedWithTheOrderKept. It sets the table option PreserveColumnOrder
// on top of the factory options.
void PreserveColumnOrder(TOptions& Options)
{
    Options.GetTableOptions()->PreserveColumnOrder = true;
}

// GeneratedRebuilt differs only in the target's latin1 default charset, so the script must
// recreate g while all five column values survive. ExpressionAndStorageChanged alters v's
// expression and s's storage. The ColumnAdded cases expect AFTER `a` or FIRST placement, and
// ReorderedAddedAndDropped also moves a virtual column first. The foreign key cases leave their
// constraint unnamed, and the last expects the server's c_ibfk_1 index to be renamed back to pid.
// The lambda makes each case's Name the test name.
INSTANTIATE_TEST_SUITE_P(
    Classes, MySQLSyncClassTest,
    ::testing::Values(
        // Generated columns, kept as they are and changed.
        TSyncClassCase{"GeneratedColumnsCreated", {}, {Generated}, {}, {QStringLiteral("AS (")}, {}},
        TSyncClassCase{"GeneratedColumnsRebuilt",
                       {QString(Generated).replace(QStringLiteral("InnoDB"),
                                                   QStringLiteral("InnoDB DEFAULT CHARSET=latin1")),
                        GeneratedRows},
                       {Generated},
                       QStringLiteral("SELECT id, a, v, s, z FROM %1.g ORDER BY id"),
                       {QStringLiteral("Recreate g")},
                       {}},
        TSyncClassCase{"GeneratedExpressionAndStorageChanged",
                       {QString(Generated)
                            .replace(QStringLiteral("a * 2"), QStringLiteral("a * 3"))
                            .replace(QStringLiteral("STORED"), QStringLiteral("VIRTUAL")),
                        GeneratedRows},
                       {Generated},
                       QStringLiteral("SELECT id, a, z FROM %1.g ORDER BY id"),
                       {},
                       {}},
        // Column order.
        TSyncClassCase{"ColumnAddedInItsPlace",
                       {QStringLiteral("CREATE TABLE %1.t (id INT PRIMARY KEY, a INT NULL, c INT NULL)"),
                        QStringLiteral("INSERT INTO %1.t VALUES (1, 2, 3)")},
                       {QStringLiteral("CREATE TABLE %1.t (id INT PRIMARY KEY, a INT NULL, b INT NULL, c INT NULL)")},
                       QStringLiteral("SELECT id, a, c FROM %1.t ORDER BY id"),
                       {QStringLiteral("AFTER `a`")},
                       {}},
        TSyncClassCase{"ColumnAddedFirst",
                       {QStringLiteral("CREATE TABLE %1.t (id INT PRIMARY KEY, a INT NULL)"),
                        QStringLiteral("INSERT INTO %1.t VALUES (1, 2)")},
                       {QStringLiteral("CREATE TABLE %1.t (b INT NULL, id INT PRIMARY KEY, a INT NULL)")},
                       QStringLiteral("SELECT id, a FROM %1.t ORDER BY id"),
                       {QStringLiteral(" FIRST")},
                       {}},
        TSyncClassCase{"ColumnsReordered",
                       {QStringLiteral("CREATE TABLE %1.t (id INT PRIMARY KEY, a INT NULL, b VARCHAR(5) NULL, "
                                       "c INT NULL)"),
                        QStringLiteral("INSERT INTO %1.t VALUES (1, 2, 'x', 4)")},
                       {QStringLiteral("CREATE TABLE %1.t (id INT PRIMARY KEY, c INT NULL, a INT NULL, "
                                       "b VARCHAR(5) NULL)")},
                       QStringLiteral("SELECT id, a, b, c FROM %1.t ORDER BY id"),
                       {QStringLiteral("AFTER `id`")},
                       {}},
        TSyncClassCase{"ColumnsReorderedAddedAndDropped",
                       {QStringLiteral("CREATE TABLE %1.t (id INT PRIMARY KEY, a INT NULL, b VARCHAR(5) NULL, "
                                       "gone INT NULL, c INT NULL, v INT AS (a + c) VIRTUAL)"),
                        QStringLiteral("INSERT INTO %1.t (id, a, b, gone, c) VALUES (1, 2, 'x', 3, 4)")},
                       {QStringLiteral("CREATE TABLE %1.t (v INT AS (a + c) VIRTUAL, id INT PRIMARY KEY, c INT NULL, "
                                       "x VARCHAR(3) NULL, a INT NULL, b VARCHAR(5) NULL)")},
                       QStringLiteral("SELECT id, a, b, c, v FROM %1.t ORDER BY id"),
                       {QStringLiteral("ADD COLUMN `x`"), QStringLiteral("MODIFY COLUMN `c`")},
                       {}},
        TSyncClassCase{"ColumnsReorderedWithTheOrderKept",
                       {QStringLiteral("CREATE TABLE %1.t (id INT PRIMARY KEY, a INT NULL, b VARCHAR(5) NULL, "
                                       "c INT NULL)"),
                        QStringLiteral("INSERT INTO %1.t VALUES (1, 2, 'x', 4)")},
                       {QStringLiteral("CREATE TABLE %1.t (c INT NULL, id INT PRIMARY KEY, b VARCHAR(5) NULL, "
                                       "a INT NULL, d INT NULL)")},
                       QStringLiteral("SELECT id, a, b, c FROM %1.t ORDER BY id"),
                       {},
                       &PreserveColumnOrder},
        // ON UPDATE CURRENT_TIMESTAMP.
        TSyncClassCase{"OnUpdateAdded",
                       {QStringLiteral("CREATE TABLE %1.t (id INT PRIMARY KEY, ts TIMESTAMP NOT NULL "
                                       "DEFAULT CURRENT_TIMESTAMP)"),
                        QStringLiteral("INSERT INTO %1.t VALUES (1, '2020-01-02 03:04:05')")},
                       {QStringLiteral("CREATE TABLE %1.t (id INT PRIMARY KEY, ts TIMESTAMP NOT NULL "
                                       "DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP)")},
                       QStringLiteral("SELECT id, ts FROM %1.t ORDER BY id"),
                       {QStringLiteral("ON UPDATE")},
                       {}},
        TSyncClassCase{"OnUpdateRemoved",
                       {QStringLiteral("CREATE TABLE %1.t (id INT PRIMARY KEY, ts TIMESTAMP NOT NULL "
                                       "DEFAULT CURRENT_TIMESTAMP ON UPDATE CURRENT_TIMESTAMP)"),
                        QStringLiteral("INSERT INTO %1.t VALUES (1, '2020-01-02 03:04:05')")},
                       {QStringLiteral("CREATE TABLE %1.t (id INT PRIMARY KEY, ts TIMESTAMP NOT NULL "
                                       "DEFAULT CURRENT_TIMESTAMP)")},
                       QStringLiteral("SELECT id, ts FROM %1.t ORDER BY id"),
                       {},
                       {}},
        // Comments.
        TSyncClassCase{"ColumnCommentChanged",
                       {QStringLiteral("CREATE TABLE %1.t (id INT PRIMARY KEY, a INT NULL COMMENT 'old')"),
                        QStringLiteral("INSERT INTO %1.t VALUES (1, 2)")},
                       {QStringLiteral("CREATE TABLE %1.t (id INT PRIMARY KEY, a INT NULL COMMENT 'it''s new')")},
                       QStringLiteral("SELECT id, a FROM %1.t ORDER BY id"),
                       {},
                       {}},
        TSyncClassCase{"IndexCommentChanged",
                       {QStringLiteral("CREATE TABLE %1.t (id INT PRIMARY KEY, a INT NULL, KEY ix_a (a) "
                                       "COMMENT 'old')"),
                        QStringLiteral("INSERT INTO %1.t VALUES (1, 2)")},
                       {QStringLiteral("CREATE TABLE %1.t (id INT PRIMARY KEY, a INT NULL, KEY ix_a (a) "
                                       "COMMENT 'new')")},
                       QStringLiteral("SELECT id, a FROM %1.t ORDER BY id"),
                       {},
                       {}},
        TSyncClassCase{"PrimaryKeyRecreatedWithItsComment",
                       {QStringLiteral("CREATE TABLE %1.t (id INT NOT NULL, a INT NOT NULL, "
                                       "PRIMARY KEY (id) COMMENT 'the key')"),
                        QStringLiteral("INSERT INTO %1.t VALUES (1, 2)")},
                       {QStringLiteral("CREATE TABLE %1.t (id INT NOT NULL, a INT NOT NULL, "
                                       "PRIMARY KEY (id, a) COMMENT 'the key')")},
                       QStringLiteral("SELECT id, a FROM %1.t ORDER BY id"),
                       {},
                       {}},
        TSyncClassCase{"TableCommentChanged",
                       {QStringLiteral("CREATE TABLE %1.t (id INT PRIMARY KEY) COMMENT 'old'"),
                        QStringLiteral("INSERT INTO %1.t VALUES (1)")},
                       {QStringLiteral("CREATE TABLE %1.t (id INT PRIMARY KEY) COMMENT 'it''s new'")},
                       QStringLiteral("SELECT id FROM %1.t ORDER BY id"),
                       {},
                       {}},
        // Case and spaces are ignored in definitions only.
        TSyncClassCase{"DefaultsDifferingInCase",
                       {QStringLiteral("CREATE TABLE %1.t (id INT PRIMARY KEY, d VARCHAR(5) NULL DEFAULT 'FOO')"),
                        QStringLiteral("INSERT INTO %1.t VALUES (1, 'x')")},
                       {QStringLiteral("CREATE TABLE %1.t (id INT PRIMARY KEY, d VARCHAR(5) NULL DEFAULT 'foo')")},
                       QStringLiteral("SELECT id, d FROM %1.t ORDER BY id"),
                       {},
                       {}},
        TSyncClassCase{"NamesDifferingInASpace",
                       {QStringLiteral("CREATE TABLE %1.t (id INT PRIMARY KEY, foobar INT NULL)"),
                        QStringLiteral("INSERT INTO %1.t VALUES (1, 2)")},
                       {QStringLiteral("CREATE TABLE %1.t (id INT PRIMARY KEY, `foo bar` INT NULL)")},
                       QStringLiteral("SELECT id FROM %1.t ORDER BY id"),
                       {},
                       {}},
        // A key the server named keeps the server's naming.
        TSyncClassCase{"UnnamedForeignKeyChanged",
                       {QStringLiteral("CREATE TABLE %1.p (id INT PRIMARY KEY) ENGINE=InnoDB"),
                        QStringLiteral("CREATE TABLE %1.c (id INT PRIMARY KEY, pid INT NULL, "
                                       "FOREIGN KEY (pid) REFERENCES %1.p (id)) ENGINE=InnoDB"),
                        QStringLiteral("INSERT INTO %1.p VALUES (1)"), QStringLiteral("INSERT INTO %1.c VALUES (1, 1)")},
                       {QStringLiteral("CREATE TABLE %1.p (id INT PRIMARY KEY) ENGINE=InnoDB"),
                        QStringLiteral("CREATE TABLE %1.c (id INT PRIMARY KEY, pid INT NULL, "
                                       "FOREIGN KEY (pid) REFERENCES %1.p (id) ON DELETE CASCADE) ENGINE=InnoDB")},
                       QStringLiteral("SELECT c.id, c.pid FROM %1.c ORDER BY c.id"),
                       {},
                       {}},
        // Above another such key it keeps its name, and its index gets the
        // server's name back.
        TSyncClassCase{"UnnamedForeignKeyChangedBelowAnother",
                       {QStringLiteral("CREATE TABLE %1.p (id INT PRIMARY KEY) ENGINE=InnoDB"),
                        QStringLiteral("CREATE TABLE %1.c (id INT PRIMARY KEY, pid INT NULL, q INT NULL, "
                                       "FOREIGN KEY (pid) REFERENCES %1.p (id), FOREIGN KEY (q) REFERENCES %1.p (id)) "
                                       "ENGINE=InnoDB"),
                        QStringLiteral("INSERT INTO %1.p VALUES (1)"),
                        QStringLiteral("INSERT INTO %1.c VALUES (1, 1, 1)")},
                       {QStringLiteral("CREATE TABLE %1.p (id INT PRIMARY KEY) ENGINE=InnoDB"),
                        QStringLiteral("CREATE TABLE %1.c (id INT PRIMARY KEY, pid INT NULL, q INT NULL, "
                                       "FOREIGN KEY (pid) REFERENCES %1.p (id) ON DELETE CASCADE, "
                                       "FOREIGN KEY (q) REFERENCES %1.p (id)) ENGINE=InnoDB")},
                       QStringLiteral("SELECT c.id, c.pid, c.q FROM %1.c ORDER BY c.id"),
                       {QStringLiteral("RENAME INDEX `c_ibfk_1` TO `pid`")},
                       {}}),
    [](const ::testing::TestParamInfo<TSyncClassCase>& Info) { return std::string(Info.param.Name); });

} // namespace
} // namespace mysql_sync_classes_server_test

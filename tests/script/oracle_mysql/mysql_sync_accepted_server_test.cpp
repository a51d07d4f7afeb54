/*
 * Server tests built on a fixture that creates databases for one test, named after the suite's
 * database plus a suffix, loads them into MySQL schema models, and reads query rows as joined
 * text. Each parameterised case goes through the same steps. First Make builds the source and the
 * target, and the target's rows are read. Then CompareAndScriptMySql compares the source and
 * target, its script runs on the target through RunMySqlScript, and the rows are read again before
 * a second compare. TearDown moves the shared connection back to the suite's database before
 * dropping every database Make recorded. A last test loads a schema directly to see which tables
 * record CHECK constraints and partitioning.
 */
#include "core/name_quoting.h"
#include "load/oracle_mysql/mysql_load.h"
#include "load/oracle_mysql/mysql_physical_connect.h"
#include "mariadb_test_database.h"
#include "model/alert_list.h"
#include "model/base_list.h"
#include "model/mysql/mysql_schema.h"
#include "model/mysql/mysql_table.h"
#include "project/options/options.h"
#include "project/server_connections.h"
#include "script/oracle_mysql/mysql_server_run.h"
#include "script/oracle_mysql/mysql_sync_support.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <vector>

// Synchronisations whose statements the server accepts only in one order or
// one form: a key and its AUTO_INCREMENT column, views on views, expression
// defaults, an index a foreign key needs, and rebuilt tables. Each case
// loads both databases, compares them with the factory options, runs the
// script on the target, and compares again: nothing may be left, and the
// target's rows are still there. Last, the parts the model does not hold
// (CHECK constraints, partitioning), which no script may take away.

namespace mysql_sync_accepted_server_test {
namespace {

using mysql_sync_support::CompareAndScriptMySql;
using mysql_sync_support::TMySqlSync;
using sqlqrx::test::MariaDbSuite;

// Every database name put into SQL here goes through this backtick quoting.
QString BackQuoted(const QString& Name)
{
    return QuoteWith(Name, u'`');
}

// %1 in each statement stands for the database.
struct TAcceptedCase {
    // Also used as the generated test name, so it must be a valid gtest name.
    const char* Name;
    // Statements that build the target database; Source builds the database the target should be
    // made to match.
    std::vector<const char*> Target;
    std::vector<const char*> Source;
    // A query over the target whose rows the script keeps as they are.
    const char* Rows;
    // A text the script holds, where the form of a statement matters.
    const char* Written = "";
};

// Lets gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const TAcceptedCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

// Databases made for a test and dropped after it, their loads and rows.
class MySQLSyncFixture : public MariaDbSuite {
protected:
    // For example, suffix t on a suite database named db gives db_t. The name is recorded before
    // any statement runs, so TearDown drops it whatever happens afterwards. A leftover database
    // from an earlier run is dropped first.
    QString Make(const QString& Suffix, const std::vector<const char*>& Statements)
    {
        const QString name = QStringLiteral("%1_%2").arg(Db().Name(), Suffix);
        Databases.append(name);
        Exec(QStringLiteral("DROP DATABASE IF EXISTS ") + BackQuoted(name));
        // Both databases get the same character set and collation, so the comparison is not driven
        // by database defaults.
        Exec(QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci").arg(BackQuoted(name)));
        for (const char* statement : Statements) {
            // Every literal %1 is replaced, not just the first, and no other % text is touched as
            // it would be by arg.
            Exec(QString::fromUtf8(statement).replace(QStringLiteral("%1"), BackQuoted(name)));
        }
        return name;
    }

    void TearDown() override
    {
        // Test runs switch the shared connection to a target with USE. It is moved back first, so
        // after the drops it still has a database selected.
        QSqlQuery(Database()).exec(QStringLiteral("USE ") + BackQuoted(Db().Name()));
        for (const QString& name : Databases) {
            QSqlQuery(Database()).exec(QStringLiteral("DROP DATABASE IF EXISTS ") + BackQuoted(name));
        }
    }

    // A failed load is reported with the load's error text, and the null is returned to the
    // caller.
    static std::unique_ptr<TMySQLSchema> Load(const QString& Name)
    {
        QString error;
        std::unique_ptr<TMySQLSchema> schema = LoadMySqlDatabase(Db().Server(), Name, error);
        EXPECT_NE(schema, nullptr) << error.toStdString();
        return schema;
    }

    // Each row of the query as one text, NULL as a word of its own.
    static QStringList Rows(const QString& DatabaseName, const char* Sql)
    {
        QStringList rows;
        QSqlQuery query(Database());
        const QString sql = QString::fromUtf8(Sql).replace(QStringLiteral("%1"), BackQuoted(DatabaseName));
        if (!query.exec(sql)) {
            ADD_FAILURE() << sql.toStdString() << ": " << query.lastError().text().toStdString();
            return rows;
        }
        while (query.next()) {
            QStringList values;
            for (int i = 0; i < query.record().count(); ++i) {
                // For example, a row of 2 and NULL becomes "2|<NULL>". A failed query is reported
                // and gives an empty list.
                values.append(query.isNull(i) ? QStringLiteral("<NULL>") : query.value(i).toString());
            }
            rows.append(values.join(u'|'));
        }
        return rows;
    }

    // Every database Make created in the current test, for TearDown to drop.
    QStringList Databases;
};

class MySQLSyncAcceptedTest : public MySQLSyncFixture, public ::testing::WithParamInterface<TAcceptedCase> {};

TEST_P(MySQLSyncAcceptedTest, TheScriptRunsAndLeavesNoDifference)
{
    const QString source = Make(QStringLiteral("s"), GetParam().Source);
    const QString target = Make(QStringLiteral("t"), GetParam().Target);
    const QStringList before = Rows(target, GetParam().Rows);
    // The target must have rows, so the later row check compares real data.
    ASSERT_FALSE(before.isEmpty());

    // The source comes first and the target second. Requiring differences makes sure each case
    // really needs a script.
    std::unique_ptr<TMySqlSync> sync = CompareAndScriptMySql(Load(source), Load(target));
    ASSERT_FALSE(sync->Differences.isEmpty());
    const QString script = sync->Script;
    SCOPED_TRACE(script.toStdString());
    EXPECT_TRUE(script.contains(QString::fromUtf8(GetParam().Written))) << GetParam().Written;

    // The USE line puts the script's unqualified names on the target. The script must run with no
    // error at all.
    EXPECT_EQ(RunMySqlScript(Database(), QStringLiteral("USE ") + BackQuoted(target) + QStringLiteral(";\r\n") + script),
              QStringList());
    // The connection is moved off the target before the rows are read and the databases are loaded
    // again.
    Exec(QStringLiteral("USE ") + BackQuoted(Db().Name()));
    EXPECT_EQ(Rows(target, GetParam().Rows), before);
    std::unique_ptr<TMySqlSync> again = CompareAndScriptMySql(Load(source), Load(target));
    // A second comparison after the run must find nothing left; its script is printed when it
    // does.
    EXPECT_EQ(again->Differences, QStringList()) << again->Script.toStdString();
}

// In each case the target holds the rows and the source holds only the shape the target must take.
const TAcceptedCase AcceptedCases[] = {
    // The server takes an AUTO_INCREMENT column only together with its key.
    // (A source's next value below the target's rows could not be set.)
    {"AutoIncrementColumnAddedWithItsKey",
     {"CREATE TABLE %1.t (code INT NOT NULL, label VARCHAR(10) NULL) ENGINE=InnoDB",
      "INSERT INTO %1.t VALUES (10, 'a'), (20, 'b')"},
     {"CREATE TABLE %1.t (code INT NOT NULL, label VARCHAR(10) NULL, id BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY) "
      "ENGINE=InnoDB AUTO_INCREMENT=100"},
     "SELECT code, label FROM %1.t ORDER BY code"},
    {"AutoIncrementColumnAddedWithANewKeyForAnOldOne",
     {"CREATE TABLE %1.t (code INT NOT NULL PRIMARY KEY, label VARCHAR(10) NULL) ENGINE=InnoDB",
      "INSERT INTO %1.t VALUES (10, 'a'), (20, 'b')"},
     {"CREATE TABLE %1.t (code INT NOT NULL, label VARCHAR(10) NULL, id BIGINT NOT NULL AUTO_INCREMENT, "
      "PRIMARY KEY (id), UNIQUE KEY uq_code (code)) ENGINE=InnoDB AUTO_INCREMENT=100"},
     "SELECT code, label FROM %1.t ORDER BY code"},
    {"KeyOfAnAutoIncrementColumnWidened",
     {"CREATE TABLE %1.t (id INT NOT NULL AUTO_INCREMENT, code INT NOT NULL, PRIMARY KEY (id)) ENGINE=InnoDB",
      "INSERT INTO %1.t VALUES (1, 10), (2, 20)"},
     {"CREATE TABLE %1.t (id INT NOT NULL AUTO_INCREMENT, code INT NOT NULL, PRIMARY KEY (id, code)) "
      "ENGINE=InnoDB AUTO_INCREMENT=100"},
     "SELECT id, code FROM %1.t ORDER BY id"},
    {"KeyMovedOffAnAutoIncrementColumn",
     {"CREATE TABLE %1.t (id INT NOT NULL AUTO_INCREMENT PRIMARY KEY, code INT NOT NULL) ENGINE=InnoDB",
      "INSERT INTO %1.t VALUES (1, 10), (2, 20)"},
     {"CREATE TABLE %1.t (id INT NOT NULL, code INT NOT NULL PRIMARY KEY) ENGINE=InnoDB"},
     "SELECT id, code FROM %1.t ORDER BY id"},
    // Created in the order of what they read, not of their names.
    {"ViewsOnViews",
     {"CREATE TABLE %1.t (id INT PRIMARY KEY, n INT NULL) ENGINE=InnoDB", "INSERT INTO %1.t VALUES (1, 5)"},
     {"CREATE TABLE %1.t (id INT PRIMARY KEY, n INT NULL) ENGINE=InnoDB",
      "CREATE VIEW %1.z_base AS SELECT id, n FROM %1.t", "CREATE VIEW %1.m_mid AS SELECT id, n FROM %1.z_base",
      "CREATE VIEW %1.a_top AS SELECT id FROM %1.m_mid"},
     "SELECT id, n FROM %1.t ORDER BY id"},
    {"ViewChangedToReadANewView",
     {"CREATE TABLE %1.t (id INT PRIMARY KEY, n INT NULL) ENGINE=InnoDB", "INSERT INTO %1.t VALUES (1, 5)",
      "CREATE VIEW %1.a_top AS SELECT id FROM %1.t"},
     {"CREATE TABLE %1.t (id INT PRIMARY KEY, n INT NULL) ENGINE=InnoDB",
      "CREATE VIEW %1.z_base AS SELECT id, n FROM %1.t", "CREATE VIEW %1.a_top AS SELECT id, n FROM %1.z_base"},
     "SELECT id, n FROM %1.t ORDER BY id"},
    // Functions as defaults are expressions; a text that reads like one
    // stays a text.
    {"ExpressionDefaults",
     {"CREATE TABLE %1.t (id INT PRIMARY KEY, ts DATETIME NULL, j LONGTEXT NULL, s VARCHAR(30) NULL DEFAULT 'x', "
      "d DATE NULL DEFAULT curdate()) ENGINE=InnoDB",
      "INSERT INTO %1.t (id, ts, j, s, d) VALUES (1, NULL, NULL, 'kept', '2001-02-03')"},
     {"CREATE TABLE %1.t (id INT PRIMARY KEY, ts DATETIME NULL DEFAULT current_timestamp(), "
      "j LONGTEXT NULL DEFAULT json_array(), s VARCHAR(30) NULL DEFAULT 'current_timestamp()', "
      "d DATE NULL DEFAULT '2000-01-01', c VARCHAR(40) NULL DEFAULT concat('a', 'b')) ENGINE=InnoDB"},
     "SELECT id, ts, j, s, d FROM %1.t ORDER BY id",
     "DEFAULT 'current_timestamp()'"},
    // A foreign key always needs an index on its columns.
    {"IndexUnderAForeignKeyReplaced",
     {"CREATE TABLE %1.parent (id INT PRIMARY KEY) ENGINE=InnoDB",
      "CREATE TABLE %1.child (id INT PRIMARY KEY, pid INT NOT NULL, a INT NULL, KEY ix_old (pid), "
      "CONSTRAINT fk_c FOREIGN KEY (pid) REFERENCES %1.parent (id)) ENGINE=InnoDB",
      "INSERT INTO %1.parent VALUES (1), (2)", "INSERT INTO %1.child VALUES (1, 1, NULL), (2, 2, 3)"},
     {"CREATE TABLE %1.parent (id INT PRIMARY KEY) ENGINE=InnoDB",
      "CREATE TABLE %1.child (id INT PRIMARY KEY, pid INT NOT NULL, a INT NULL, KEY ix_new (pid, a), "
      "CONSTRAINT fk_c FOREIGN KEY (pid) REFERENCES %1.parent (id)) ENGINE=InnoDB"},
     "SELECT id, pid, a FROM %1.child ORDER BY id"},
    {"IndexUnderAForeignKeyChangedUnderItsName",
     {"CREATE TABLE %1.parent (id INT PRIMARY KEY) ENGINE=InnoDB",
      "CREATE TABLE %1.child (id INT PRIMARY KEY, pid INT NOT NULL, a INT NULL, KEY ix (pid), "
      "CONSTRAINT fk_c FOREIGN KEY (pid) REFERENCES %1.parent (id)) ENGINE=InnoDB",
      "INSERT INTO %1.parent VALUES (1), (2)", "INSERT INTO %1.child VALUES (1, 1, NULL), (2, 2, 3)"},
     {"CREATE TABLE %1.parent (id INT PRIMARY KEY) ENGINE=InnoDB",
      "CREATE TABLE %1.child (id INT PRIMARY KEY, pid INT NOT NULL, a INT NULL, KEY ix (pid, a), "
      "CONSTRAINT fk_c FOREIGN KEY (pid) REFERENCES %1.parent (id)) ENGINE=InnoDB"},
     "SELECT id, pid, a FROM %1.child ORDER BY id"},
    // A rebuild writes each index once.
    {"RebuildOfATableWithASpatialKey",
     {"CREATE TABLE %1.g (id INT PRIMARY KEY, name VARCHAR(10) NULL, p GEOMETRY NOT NULL, SPATIAL KEY sp (p)) "
      "ENGINE=InnoDB DEFAULT CHARSET=latin1",
      "INSERT INTO %1.g VALUES (1, 'a', ST_GeomFromText('POINT(1 2)')), (2, NULL, ST_GeomFromText('POINT(3 4)'))"},
     {"CREATE TABLE %1.g (id INT PRIMARY KEY, name VARCHAR(10) NULL, p GEOMETRY NOT NULL, SPATIAL KEY sp (p)) "
      "ENGINE=InnoDB DEFAULT CHARSET=utf8mb4"},
     "SELECT id, name, ST_AsText(p) FROM %1.g ORDER BY id",
     "Recreate g"},
};

// Each instance is named after its case's Name.
INSTANTIATE_TEST_SUITE_P(Classes, MySQLSyncAcceptedTest, ::testing::ValuesIn(AcceptedCases),
                         [](const ::testing::TestParamInfo<TAcceptedCase>& Info) { return std::string(Info.param.Name); });

// A new NOT NULL geometry column of a rebuilt table has no value to fill the
// old rows with: the script says so, and its copy fails without a row lost.
TEST_F(MySQLSyncFixture, ARebuildThatCannotFillANewColumnSaysSoAndKeepsTheRows)
{
    const char* rows = "SELECT id, name FROM %1.g ORDER BY id";
    // The source's table has a NOT NULL geometry column the target lacks, and the charsets differ,
    // so the table must be rebuilt.
    const QString source = Make(QStringLiteral("fs"), {"CREATE TABLE %1.g (id INT PRIMARY KEY, name VARCHAR(10) NULL, "
                                                       "p GEOMETRY NOT NULL) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4"});
    const QString target = Make(QStringLiteral("ft"), {"CREATE TABLE %1.g (id INT PRIMARY KEY, name VARCHAR(10) NULL) "
                                                       "ENGINE=InnoDB DEFAULT CHARSET=latin1",
                                                       "INSERT INTO %1.g VALUES (1, 'a'), (2, NULL)"});
    const QStringList before = Rows(target, rows);

    std::unique_ptr<TMySqlSync> sync = CompareAndScriptMySql(Load(source), Load(target));
    SCOPED_TRACE(sync->Script.toStdString());
    ASSERT_TRUE(sync->Script.contains(QStringLiteral("Recreate g")));
    const QStringList alerts = sync->Alerts();
    EXPECT_TRUE(std::any_of(alerts.begin(), alerts.end(), [](const QString& Alert) {
        // Some alert must name the column "p" and say that no geometry value exists to fill it.
        return Alert.contains(QStringLiteral("\"p\"")) && Alert.contains(QStringLiteral("no value of type geometry"));
    })) << alerts.join(u'\n').toStdString();
    EXPECT_FALSE(sync->Script.contains(QStringLiteral("`name`, ''")));

    // Here the run must report at least one error, yet the target's rows must come out unchanged.
    EXPECT_FALSE(
        RunMySqlScript(Database(), QStringLiteral("USE ") + BackQuoted(target) + QStringLiteral(";\r\n") + sync->Script)
            .isEmpty());
    Exec(QStringLiteral("USE ") + BackQuoted(Db().Name()));
    EXPECT_EQ(Rows(target, rows), before);
}

// CHECK constraints and partitioning are not in the model: the load notes
// them, and no script rebuilds them away or drops a column a check uses.
struct TUnheldCase {
    const char* Name;
    std::vector<const char*> Target;
    std::vector<const char*> Source;
    // A query over the target whose rows must be the same after the run.
    const char* Rows;
    // What the target still has after the run: one row of this count query.
    const char* Kept;
    // A text of the alert that refuses the change.
    const char* Refusal;
};

void PrintTo(const TUnheldCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

// A plain subclass, so the non-parameterised load test has its own suite; the case class below
// adds the parameter.
class MySQLUnheldPartsTest : public MySQLSyncFixture {};

class MySQLUnheldPartsCaseTest : public MySQLUnheldPartsTest, public ::testing::WithParamInterface<TUnheldCase> {};

TEST_P(MySQLUnheldPartsCaseTest, TheScriptKeepsWhatTheModelDoesNotHold)
{
    const TUnheldCase& c = GetParam();
    const QString source = Make(QStringLiteral("us"), c.Source);
    const QString target = Make(QStringLiteral("ut"), c.Target);
    const QStringList before = Rows(target, c.Rows);
    const QStringList kept = Rows(target, c.Kept);
    // The count query must return one row other than "0", so the unheld part exists before the
    // run.
    ASSERT_EQ(kept.size(), 1);
    ASSERT_NE(kept.first(), QStringLiteral("0"));

    std::unique_ptr<TMySqlSync> sync = CompareAndScriptMySql(Load(source), Load(target));
    ASSERT_FALSE(sync->Differences.isEmpty());
    SCOPED_TRACE(sync->Script.toStdString());
    // Neither the text Tmp_zarvo nor a DROP COLUMN may appear in the script.
    EXPECT_FALSE(sync->Script.contains(QStringLiteral("Tmp_zarvo")));
    EXPECT_FALSE(sync->Script.contains(QStringLiteral("DROP COLUMN")));
    const QStringList alerts = sync->Alerts();
    // Instead, an alert must carry the case's refusal text, so the change is reported rather than
    // scripted.
    EXPECT_TRUE(std::any_of(alerts.begin(), alerts.end(), [&](const QString& Alert) {
        return Alert.contains(QString::fromUtf8(c.Refusal));
    })) << alerts.join(u'\n').toStdString();

    // What remains of the script must still run with no error, and both the rows and the count
    // must be unchanged.
    EXPECT_EQ(RunMySqlScript(Database(), QStringLiteral("USE ") + BackQuoted(target) + QStringLiteral(";\r\n") +
                                             sync->Script),
              QStringList());
    Exec(QStringLiteral("USE ") + BackQuoted(Db().Name()));
    EXPECT_EQ(Rows(target, c.Rows), before);
    EXPECT_EQ(Rows(target, c.Kept), kept);
}

// Each Kept query puts %1, which becomes a backquoted name, inside a string literal. REPLACE
// strips the backticks to get the plain schema name, so `db_ut` matches db_ut in
// information_schema.
const TUnheldCase UnheldCases[] = {
    {"RebuildOfATableWithACheck",
     {"CREATE TABLE %1.c (id INT PRIMARY KEY, n INT NULL, CONSTRAINT chk_n CHECK (n > 0)) ENGINE=InnoDB "
      "DEFAULT CHARSET=latin1",
      "INSERT INTO %1.c VALUES (1, 5), (2, NULL)"},
     {"CREATE TABLE %1.c (id INT PRIMARY KEY, n INT NULL, CONSTRAINT chk_n CHECK (n > 0)) ENGINE=InnoDB "
      "DEFAULT CHARSET=utf8mb4"},
     "SELECT id, n FROM %1.c ORDER BY id",
     "SELECT COUNT(*) FROM information_schema.CHECK_CONSTRAINTS WHERE CONSTRAINT_SCHEMA = "
     "REPLACE(REPLACE('%1', '`', ''), '``', '`') AND CONSTRAINT_NAME = 'chk_n'",
     "The table c must be recreated to match the source, but its CHECK constraints"},
    {"RebuildOfAPartitionedTable",
     {"CREATE TABLE %1.p (id INT PRIMARY KEY, txt VARCHAR(10) NULL) ENGINE=InnoDB DEFAULT CHARSET=latin1 "
      "PARTITION BY HASH (id) PARTITIONS 2",
      "INSERT INTO %1.p VALUES (1, 'a'), (2, 'b'), (3, NULL)"},
     {"CREATE TABLE %1.p (id INT PRIMARY KEY, txt VARCHAR(10) NULL) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 "
      "PARTITION BY HASH (id) PARTITIONS 2"},
     "SELECT id, txt FROM %1.p ORDER BY id",
     "SELECT COUNT(*) FROM information_schema.PARTITIONS WHERE TABLE_SCHEMA = REPLACE('%1', '`', '') "
     "AND TABLE_NAME = 'p' AND PARTITION_NAME IS NOT NULL",
     "but its partitioning would not be recreated"},
    {"DropOfAColumnACheckUses",
     {"CREATE TABLE %1.d (id INT PRIMARY KEY, a INT NULL, b INT NULL, CONSTRAINT chk_ab CHECK (a < b)) "
      "ENGINE=InnoDB",
      "INSERT INTO %1.d VALUES (1, 1, 2), (2, NULL, 5)"},
     {"CREATE TABLE %1.d (id INT PRIMARY KEY, b INT NULL) ENGINE=InnoDB"},
     "SELECT id, a, b FROM %1.d ORDER BY id",
     "SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = REPLACE('%1', '`', '') "
     "AND TABLE_NAME = 'd' AND COLUMN_NAME = 'a'",
     "The column a of d is not dropped: the CHECK constraint chk_ab"},
};

// Each instance is named after its case's Name.
INSTANTIATE_TEST_SUITE_P(Parts, MySQLUnheldPartsCaseTest, ::testing::ValuesIn(UnheldCases),
                         [](const ::testing::TestParamInfo<TUnheldCase>& Info) { return std::string(Info.param.Name); });

TEST_F(MySQLUnheldPartsTest, TheLoadNotesAndNamesThePartsItDoesNotHold)
{
    const QString name =
        Make(QStringLiteral("ul"), {"CREATE TABLE %1.c (id INT PRIMARY KEY, n INT NULL CHECK (n > 0), m INT NULL, "
                                    "CONSTRAINT chk_m CHECK (m < 10)) ENGINE=InnoDB",
                                    "CREATE TABLE %1.p (id INT PRIMARY KEY) ENGINE=InnoDB PARTITION BY HASH (id) "
                                    "PARTITIONS 2",
                                    "CREATE TABLE %1.plain (id INT PRIMARY KEY) ENGINE=InnoDB"});
    // The same settings as LoadMySqlDatabase, built by hand so the load object itself, with its
    // alerts, stays in reach.
    TMySQLConnection settings;
    settings.SetServerName(Db().Server().Host);
    settings.Port = Db().Server().Port;
    settings.SetUserName(Db().Server().User);
    settings.Password = Db().Server().Password;
    settings.SetDatabase(name);
    TOptions options;
    options.SetOptionsType(otMySQLComp);
    TMySQLPhysicalConnect connect;
    connect.SetConnection(&settings);
    TMySQLLoad load(&connect);
    load.SetLoadOptions(&options);
    ASSERT_TRUE(load.LoadSchema());
    // Schema is read without taking it, so the load keeps ownership and the pointer is valid only
    // while load lives.
    auto* schema = dynamic_cast<TMySQLSchema*>(load.Schema());
    ASSERT_NE(schema, nullptr);
    // A linear search by name. The null is cast so that both returns give the lambda one type.
    const auto table = [&](const char* Table) {
        for (int i = 0; i < schema->Tables()->Count(); ++i) {
            auto* candidate = schema->Tables()->ItemAs<TMySQLTable>(i);
            if (candidate && candidate->Name() == QLatin1String(Table)) {
                return candidate;
            }
        }
        return static_cast<TMySQLTable*>(nullptr);
    };
    ASSERT_NE(table("c"), nullptr);
    // The inline check on n appears under the column's name, as the server names it, after the
    // named constraint chk_m.
    EXPECT_EQ(table("c")->UnheldCheckNames, QStringList({QStringLiteral("chk_m"), QStringLiteral("n")}));
    EXPECT_FALSE(table("c")->UnheldPartitioning);
    EXPECT_TRUE(table("p")->UnheldCheckNames.isEmpty());
    EXPECT_TRUE(table("p")->UnheldPartitioning);
    EXPECT_TRUE(table("plain")->UnheldCheckNames.isEmpty());
    EXPECT_FALSE(table("plain")->UnheldPartitioning);
    QStringList alerts;
    for (int i = 0; i < load.SchemaAlerts()->Count(); ++i) {
        alerts.append(load.SchemaAlerts()->Items(i)->Msg);
    }
    // True when any load alert contains the text. The plain table must get no alert at all.
    const auto alerted = [&](const QString& Text) {
        return std::any_of(alerts.begin(), alerts.end(), [&](const QString& Alert) { return Alert.contains(Text); });
    };
    EXPECT_TRUE(alerted(QStringLiteral("The table c has the CHECK constraints chk_m, n, not compared or scripted: no "
                                       "script rebuilds the table or drops a column they use")))
        << alerts.join(u'\n').toStdString();
    EXPECT_TRUE(alerted(QStringLiteral("The table p has partitioning, not compared")));
    EXPECT_FALSE(alerted(QStringLiteral("The table plain")));
}

} // namespace
} // namespace mysql_sync_accepted_server_test

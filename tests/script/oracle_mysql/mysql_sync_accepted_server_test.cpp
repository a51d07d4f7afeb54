#include "core/name_quoting.h"
#include "mariadb_test_database.h"
#include "model/mysql/mysql_schema.h"
#include "script/oracle_mysql/mysql_server_run.h"
#include "script/oracle_mysql/mysql_sync_run.h"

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
// target's rows are still there.

namespace mysql_sync_accepted_server_test {
namespace {

using sqlqrx::test::MariaDbSuite;

QString BackQuoted(const QString& Name)
{
    return QuoteWith(Name, u'`');
}

// %1 in each statement stands for the database.
struct TAcceptedCase {
    const char* Name;
    std::vector<const char*> Target;
    std::vector<const char*> Source;
    // A query over the target whose rows the script keeps as they are.
    const char* Rows;
    // A text the script holds, where the form of a statement matters.
    const char* Written = "";
};

void PrintTo(const TAcceptedCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class MySQLSyncAcceptedTest : public MariaDbSuite, public ::testing::WithParamInterface<TAcceptedCase> {
protected:
    QString Make(const QString& Suffix, const std::vector<const char*>& Statements)
    {
        const QString name = QStringLiteral("%1_%2").arg(Db().Name(), Suffix);
        Databases.append(name);
        Exec(QStringLiteral("DROP DATABASE IF EXISTS ") + BackQuoted(name));
        Exec(QStringLiteral("CREATE DATABASE %1 CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci").arg(BackQuoted(name)));
        for (const char* statement : Statements) {
            Exec(QString::fromUtf8(statement).replace(QStringLiteral("%1"), BackQuoted(name)));
        }
        return name;
    }

    void TearDown() override
    {
        QSqlQuery(Database()).exec(QStringLiteral("USE ") + BackQuoted(Db().Name()));
        for (const QString& name : Databases) {
            QSqlQuery(Database()).exec(QStringLiteral("DROP DATABASE IF EXISTS ") + BackQuoted(name));
        }
    }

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
                values.append(query.isNull(i) ? QStringLiteral("<NULL>") : query.value(i).toString());
            }
            rows.append(values.join(u'|'));
        }
        return rows;
    }

    QStringList Databases;
};

TEST_P(MySQLSyncAcceptedTest, TheScriptRunsAndLeavesNoDifference)
{
    const QString source = Make(QStringLiteral("s"), GetParam().Source);
    const QString target = Make(QStringLiteral("t"), GetParam().Target);
    const QStringList before = Rows(target, GetParam().Rows);
    ASSERT_FALSE(before.isEmpty());

    std::unique_ptr<TMySqlSync> sync = CompareAndScriptMySql(Load(source), Load(target));
    ASSERT_FALSE(sync->Differences.isEmpty());
    const QString script = sync->Script;
    SCOPED_TRACE(script.toStdString());
    EXPECT_TRUE(script.contains(QString::fromUtf8(GetParam().Written))) << GetParam().Written;

    EXPECT_EQ(RunMySqlScript(Database(), QStringLiteral("USE ") + BackQuoted(target) + QStringLiteral(";\r\n") + script),
              QStringList());
    Exec(QStringLiteral("USE ") + BackQuoted(Db().Name()));
    EXPECT_EQ(Rows(target, GetParam().Rows), before);
    std::unique_ptr<TMySqlSync> again = CompareAndScriptMySql(Load(source), Load(target));
    EXPECT_EQ(again->Differences, QStringList()) << again->Script.toStdString();
}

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

INSTANTIATE_TEST_SUITE_P(Classes, MySQLSyncAcceptedTest, ::testing::ValuesIn(AcceptedCases),
                         [](const ::testing::TestParamInfo<TAcceptedCase>& Info) { return std::string(Info.param.Name); });

// A new NOT NULL geometry column of a rebuilt table has no value to fill the
// old rows with: the script says so, and its copy fails without a row lost.
TEST_F(MySQLSyncAcceptedTest, ARebuildThatCannotFillANewColumnSaysSoAndKeepsTheRows)
{
    const char* rows = "SELECT id, name FROM %1.g ORDER BY id";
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
        return Alert.contains(QStringLiteral("\"p\"")) && Alert.contains(QStringLiteral("no value of type geometry"));
    })) << alerts.join(u'\n').toStdString();
    EXPECT_FALSE(sync->Script.contains(QStringLiteral("`name`, ''")));

    EXPECT_FALSE(
        RunMySqlScript(Database(), QStringLiteral("USE ") + BackQuoted(target) + QStringLiteral(";\r\n") + sync->Script)
            .isEmpty());
    Exec(QStringLiteral("USE ") + BackQuoted(Db().Name()));
    EXPECT_EQ(Rows(target, rows), before);
}

} // namespace
} // namespace mysql_sync_accepted_server_test

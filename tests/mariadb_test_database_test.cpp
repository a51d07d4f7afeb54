/*
 * Runs against the live test server through MariaDbSuite, checking that the suite's connection is
 * on its own database, that text beyond Latin-1 survives a round trip, that a second session sees
 * the same rows, and that Exec failures carry both the statement and the server's message.
 */
#include "mariadb_test_database.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace mariadb_test_database_test {

namespace {

using sqlqrx::test::MariaDbSuite;

class MariaDbTestDatabaseTest : public MariaDbSuite {};

TEST_F(MariaDbTestDatabaseTest, ConnectionUsesTheSuitesOwnDatabase)
{
    QSqlQuery Query(Database());
    ASSERT_TRUE(Query.exec(QStringLiteral("SELECT DATABASE()"))) << Query.lastError().text().toStdString();
    ASSERT_TRUE(Query.next());
    EXPECT_EQ(Query.value(0).toString(), Db().Name());
    // The database name holds the lowercased suite name "MariaDbTestDatabaseTest".
    EXPECT_TRUE(Db().Name().contains(QStringLiteral("mariadbtestdatabasetest")));
}

TEST_F(MariaDbTestDatabaseTest, TextOutsideLatin1SurvivesARoundTrip)
{
    Exec(QStringLiteral("CREATE TABLE unicode_text (id INT PRIMARY KEY, txt VARCHAR(20))"));
    // CHAR_LENGTH counts 12 characters here: "Grüße" 5, three spaces, "∑" 1, "日本" 2 and the
    // dolphin 1, although the dolphin takes two QChars.
    const QString Text = QStringLiteral("Grüße ∑ 日本 🐬");
    QSqlQuery Insert(Database());
    ASSERT_TRUE(Insert.prepare(QStringLiteral("INSERT INTO unicode_text VALUES (1, ?)")));
    Insert.addBindValue(Text);
    ASSERT_TRUE(Insert.exec()) << Insert.lastError().text().toStdString();

    QSqlQuery Query(Database());
    ASSERT_TRUE(Query.exec(QStringLiteral("SELECT txt, CHAR_LENGTH(txt) FROM unicode_text")));
    ASSERT_TRUE(Query.next());
    EXPECT_EQ(Query.value(0).toString(), Text);
    EXPECT_EQ(Query.value(1).toInt(), 12);
}

TEST_F(MariaDbTestDatabaseTest, SecondSessionSeesTheSameDatabase)
{
    Exec(QStringLiteral("CREATE TABLE shared_rows (id INT PRIMARY KEY)"));
    Exec(QStringLiteral("INSERT INTO shared_rows VALUES (7)"));
    const QString Name = QStringLiteral("mariadb_test_second_session");
    {
        // Second and its query go out of scope before close and removeDatabase, so no handle copy
        // is alive when the name is removed.
        QSqlDatabase Second = Db().OpenSession(Name);
        QSqlQuery Query(Second);
        ASSERT_TRUE(Query.exec(QStringLiteral("SELECT id FROM shared_rows")));
        ASSERT_TRUE(Query.next());
        EXPECT_EQ(Query.value(0).toInt(), 7);
    }
    QSqlDatabase::database(Name, false).close();
    QSqlDatabase::removeDatabase(Name);
}

TEST_F(MariaDbTestDatabaseTest, FailingStatementNamesItselfAndTheServerMessage)
{
    try {
        Exec(QStringLiteral("SELECT * FROM no_such_table"));
        // Reached only when Exec did not throw.
        FAIL() << "the statement should have failed";
    } catch (const std::runtime_error& Error) {
        const QString Text = QString::fromUtf8(Error.what());
        EXPECT_TRUE(Text.contains(QStringLiteral("SELECT * FROM no_such_table")));
        // This part of the text can only come from the server's error message.
        EXPECT_TRUE(Text.contains(QStringLiteral("no_such_table' doesn't exist"))) << Error.what();
    }
}

} // namespace

}  // namespace mariadb_test_database_test

/*
 * Tests the layer's own MariaDB driver against a live test server from MariaDbSuite, both through
 * the access layer (DbConnection, DbQuery, DbCommand) and through plain QSqlDatabase and
 * QSqlQuery. Each fixture test builds its connection from Params(), which copies the suite's
 * server, database and account and adds connect options made by MariaDbConnectOptions. The tests
 * check these things: the options text round-trips, exact decimals and UTF-8 text come back as the
 * server sends them, and server errors keep their native number and SQLSTATE. They also check the
 * session's sql_mode, and that a failure inside a multi-statement text is raised and stops the
 * statements after it.
 */
#include "load/db/mariadb_driver.h"

#include "load/db/db_connection.h"
#include "load/db/db_query.h"
#include "mariadb_test_database.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSet>

#include <gtest/gtest.h>

namespace mariadb_driver_test {

namespace {

using sqlqrx::test::MariaDbSuite;

// Round-trips the settings through their text form and back, with values chosen to break a naive
// encoding: separators and percent signs in a path, a non-ASCII name, spaces, a colon-separated
// cipher list, a timeout of 0 and a false flag.
TEST(MariaDbOptionsTest, TheOptionsTextKeepsEveryValueWhateverItHolds)
{
    MariaDbSettings Settings;
    Settings.ConnectTimeout = 7;
    Settings.ReadTimeout = 0;
    Settings.WriteTimeout = 40;
    Settings.UseTls = true;
    Settings.VerifyServerCert = false;
    Settings.TlsCa = QStringLiteral("/certs/a;b=c%20d/ca.pem");
    Settings.TlsCert = QStringLiteral("/home/Jürgen/cert.pem");
    Settings.TlsKey = QStringLiteral("key with spaces.pem");
    Settings.TlsCipher = QStringLiteral("TLS_AES_256_GCM_SHA384:ECDHE-RSA-AES128-GCM-SHA256");
    MariaDbSettings Read;
    QString Error;
    // Parsing fills Read and returns false with a reason in Error; the reason is streamed into the
    // failure message.
    ASSERT_TRUE(ParseMariaDbConnectOptions(MariaDbConnectOptions(Settings), Read, Error)) << Error.toStdString();
    // Needs MariaDbSettings to compare every field, so a value that is lost or altered in either
    // direction fails here.
    EXPECT_TRUE(Read == Settings);
}

// The layer's own driver on the test server: the access layer streams its
// rows as it does QMYSQL's, and QSqlQuery works on it too.
class MariaDbDriverTest : public MariaDbSuite {
protected:
    // Only ConnectTimeout is set so that a server that does not answer fails the test within
    // seconds; the other settings keep their defaults.
    static DbConnectParams Params()
    {
        DbConnectParams P;
        P.DriverName = MariaDbDriverName();
        P.HostName = Db().Server().Host;
        P.Port = Db().Server().Port;
        P.DatabaseName = Db().Name();
        P.UserName = Db().Server().User;
        P.Password = Db().Server().Password;
        MariaDbSettings Settings;
        Settings.ConnectTimeout = 5;
        P.ConnectOptions = MariaDbConnectOptions(Settings);
        return P;
    }
};

// The third column adds a value with ten decimals to a 17-digit number, which is beyond what a
// double holds. For seq 1 the expected text is 12345678901234568.1234567891, so the value must
// reach AsString as the server's text and not through a float.
TEST_F(MariaDbDriverTest, TheAccessLayerStreamsItsRowsWithTheServersTexts)
{
    DbConnection Connection(Params());
    DbQuery Query(Connection);
    Query.SQL().Add(QStringLiteral("SELECT seq, CONCAT('Grüße ', seq), seq + 12345678901234567.1234567891 "
                                   "FROM seq_1_to_3"));
    Query.Open();
    EXPECT_EQ(Connection.DriverName(), MariaDbDriverName());
    // While the result is open, the query reports the server thread of the session it holds.
    EXPECT_NE(Query.SessionThreadId(), 0u);
    QStringList Texts;
    for (; !Query.Eof(); Query.Next())
        Texts.append(Query.Field(1).AsString() + u'|' + Query.Field(2).AsString());
    EXPECT_EQ(Texts, QStringList({QStringLiteral("Grüße 1|12345678901234568.1234567891"),
                         QStringLiteral("Grüße 2|12345678901234569.1234567891"),
                         QStringLiteral("Grüße 3|12345678901234570.1234567891")}));
    // After the last row has been read the query no longer holds a session, so the id drops back
    // to 0.
    EXPECT_EQ(Query.SessionThreadId(), 0u);
}

// Inserting into a table that does not exist must raise EDbError and carry the server's native
// number and SQLSTATE for a missing table, unchanged.
TEST_F(MariaDbDriverTest, AFailedStatementGivesTheServersErrorNumberAndState)
{
    DbConnection Connection(Params());
    DbCommand Command(Connection);
    Command.SQL().Add(QStringLiteral("INSERT INTO no_such_table VALUES (1)"));
    try {
        Command.Execute();
        // Reached only if Execute returns without throwing.
        ADD_FAILURE() << "the statement ran";
    } catch (const EDbError& E) {
        EXPECT_EQ(E.NativeCode(), 1146);
        EXPECT_EQ(E.SqlState(), QStringLiteral("42S02"));
    }
}

// The driver sets the session's sql_mode from the server's global mode, with NO_BACKSLASH_ESCAPES
// removed and NO_AUTO_VALUE_ON_ZERO added. The second half shows what each flag does to a real
// insert.
TEST_F(MariaDbDriverTest, ASessionKeepsTheServersModeReadsEscapesAndKeepsAKeyOfZero)
{
    DbConnection Connection(Params());
    DbQuery Query(Connection);
    Query.SQL().Add(QStringLiteral("SELECT @@SESSION.sql_mode, @@GLOBAL.sql_mode"));
    Query.Open();
    ASSERT_FALSE(Query.Eof());
    // The flags are compared as sets, because the server may list them in a different order and a
    // flag must not be counted twice.
    const QStringList SessionFlags = Query.Field(0).AsString().split(u',', Qt::SkipEmptyParts);
    QStringList Expected = Query.Field(1).AsString().split(u',', Qt::SkipEmptyParts);
    Query.Close();
    Expected.removeAll(QStringLiteral("NO_BACKSLASH_ESCAPES"));
    // Added only when missing, so that a server whose global mode already has the flag does not
    // get it twice in the expected list.
    if (!Expected.contains(QStringLiteral("NO_AUTO_VALUE_ON_ZERO")))
        Expected.append(QStringLiteral("NO_AUTO_VALUE_ON_ZERO"));
    EXPECT_EQ(QSet<QString>(SessionFlags.begin(), SessionFlags.end()), QSet<QString>(Expected.begin(), Expected.end()));

    Exec(QStringLiteral("DROP TABLE IF EXISTS zero_key"));
    Exec(QStringLiteral("CREATE TABLE zero_key (id INT AUTO_INCREMENT PRIMARY KEY, v VARCHAR(10))"));
    DbCommand Command(Connection);
    // The C++ literal puts 'a\\b' into the SQL. Backslash escapes are on, so the server stores
    // a\b, and because of NO_AUTO_VALUE_ON_ZERO the explicit 0 stays as id 0 and is not replaced
    // by the next auto-increment value.
    Command.SQL().Add(QStringLiteral("INSERT INTO zero_key VALUES (0, 'a\\\\b'), (5, 'c')"));
    Command.Execute();
    // The query object is reused, so its old text is cleared before the new statement is added.
    Query.SQL().Clear();
    Query.SQL().Add(QStringLiteral("SELECT id, v FROM zero_key ORDER BY id"));
    Query.Open();
    QStringList Rows;
    for (; !Query.Eof(); Query.Next())
        Rows.append(Query.Field(0).AsString() + u'|' + Query.Field(1).AsString());
    // Expected rows: id 0 with the single backslash, then id 5.
    EXPECT_EQ(Rows, QStringList({QStringLiteral("0|a\\b"), QStringLiteral("5|c")}));
}

// A text of several statements whose second fails: the failure reaches
// the caller, and the statement after it never runs.
struct TMultiStatementCase {
    // Used only to name the instantiated test.
    const char* Name;
    // True runs the text through DbQuery and reads every row; false runs it through DbCommand.
    bool AsSelect;
    const char* Text;
};

class MariaDbMultiStatementTest : public MariaDbDriverTest, public ::testing::WithParamInterface<TMultiStatementCase> {};

// The second INSERT of id 1 breaks the primary key. The server's duplicate-key number must come
// out of the call, and afterwards the table must hold only the 1 from the first INSERT. This
// proves that the final INSERT of 2 never ran.
TEST_P(MariaDbMultiStatementTest, AFailureAfterTheFirstStatementIsRaised)
{
    Exec(QStringLiteral("DROP TABLE IF EXISTS multi_t"));
    Exec(QStringLiteral("CREATE TABLE multi_t (id INT PRIMARY KEY)"));
    DbConnection Connection(Params());
    // The texts are plain ASCII, so Latin-1 conversion keeps them as they are.
    const QString Text = QString::fromLatin1(GetParam().Text);
    try {
        if (GetParam().AsSelect) {
            DbQuery Query(Connection);
            Query.SQL().Add(Text);
            Query.Open();
            // Every row is read, because the failure can show up only when the reader moves on to
            // the later results of the text.
            while (!Query.Eof())
                Query.Next();
        } else {
            DbCommand Command(Connection);
            Command.SQL().Add(Text);
            Command.Execute();
        }
        ADD_FAILURE() << "the failure was not raised";
    } catch (const EDbError& E) {
        EXPECT_EQ(E.NativeCode(), 1062) << E.Message().toStdString();
    }
    DbQuery Count(Connection);
    Count.SQL().Add(QStringLiteral("SELECT GROUP_CONCAT(id ORDER BY id) FROM multi_t"));
    Count.Open();
    // GROUP_CONCAT gives "1" only if just the first INSERT took effect; "1,2" would mean the
    // statement after the failure ran.
    EXPECT_EQ(Count.Field(0).AsString(), QStringLiteral("1"));
}

// Both cases put the duplicate insert second among the statements that change data. In the
// select-first case it sits behind a SELECT whose rows must be read before the failure can
// surface.
INSTANTIATE_TEST_SUITE_P(
    Texts, MariaDbMultiStatementTest,
    ::testing::Values(TMultiStatementCase{"Commands", false,
                                          "INSERT INTO multi_t VALUES (1); INSERT INTO multi_t VALUES (1); "
                                          "INSERT INTO multi_t VALUES (2)"},
                      TMultiStatementCase{"ASelectFirst", true,
                                          "SELECT 7; INSERT INTO multi_t VALUES (1); INSERT INTO multi_t VALUES (1); "
                                          "INSERT INTO multi_t VALUES (2)"}),
    [](const ::testing::TestParamInfo<TMultiStatementCase>& Info) { return std::string(Info.param.Name); });

// Uses the driver through Qt's own classes. formatValue must quote a string holding a single
// quote, a backslash before a quote, comment dashes and a trailing backslash so that SELECT gives
// back exactly that string. A plain forward read of several rows must also sum correctly.
TEST_F(MariaDbDriverTest, QSqlQueryReadsForwardAndValuesAreQuotedWithMySqlEscapes)
{
    // Makes MariaDbDriverName() known to QSqlDatabase::addDatabase, which could not create the
    // connection otherwise.
    RegisterMariaDbDriver();
    const QString Name = QStringLiteral("mariadb_driver_test");
    {
        // The inner scope makes sure Session and Query are destroyed before removeDatabase, which
        // Qt expects to be called once no handle to the connection is in use.
        QSqlDatabase Session = QSqlDatabase::addDatabase(MariaDbDriverName(), Name);
        const DbConnectParams P = Params();
        Session.setHostName(P.HostName);
        Session.setPort(P.Port);
        Session.setDatabaseName(P.DatabaseName);
        Session.setUserName(P.UserName);
        Session.setPassword(P.Password);
        Session.setConnectOptions(P.ConnectOptions);
        ASSERT_TRUE(Session.open()) << Session.lastError().text().toStdString();

        const QString Tricky = QStringLiteral("it's \\' OR 1=1 -- \\");
        QSqlField Field(QStringLiteral("v"), QMetaType::fromType<QString>());
        Field.setValue(Tricky);
        QSqlQuery Query(Session);
        // The quoted literal is pasted straight into the statement text, so any escape that is
        // missed would change the SQL or make it fail.
        ASSERT_TRUE(Query.exec(QStringLiteral("SELECT %1").arg(Session.driver()->formatValue(Field))))
            << Query.lastError().text().toStdString();
        ASSERT_TRUE(Query.next());
        EXPECT_EQ(Query.value(0).toString(), Tricky);
        // The single-value SELECT gives exactly one row.
        EXPECT_FALSE(Query.next());

        ASSERT_TRUE(Query.exec(QStringLiteral("SELECT seq FROM seq_1_to_4")));
        int Sum = 0;
        while (Query.next())
            Sum += Query.value(0).toInt();
        // 1 + 2 + 3 + 4 = 10, so a skipped or repeated row would change the sum.
        EXPECT_EQ(Sum, 10);
        Query.finish();
        Session.close();
    }
    QSqlDatabase::removeDatabase(Name);
}

} // namespace

}  // namespace mariadb_driver_test

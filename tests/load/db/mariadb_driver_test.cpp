#include "load/db/mariadb_driver.h"

#include "load/db/db_connection.h"
#include "load/db/db_query.h"
#include "mariadb_test_database.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

using sqlqrx::test::MariaDbSuite;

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
    ASSERT_TRUE(ParseMariaDbConnectOptions(MariaDbConnectOptions(Settings), Read, Error)) << Error.toStdString();
    EXPECT_TRUE(Read == Settings);
}

// The layer's own driver on the test server: the access layer streams its
// rows as it does QMYSQL's, and QSqlQuery works on it too.
class MariaDbDriverTest : public MariaDbSuite {
protected:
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

TEST_F(MariaDbDriverTest, TheAccessLayerStreamsItsRowsWithTheServersTexts)
{
    DbConnection Connection(Params());
    DbQuery Query(Connection);
    Query.SQL().Add(QStringLiteral("SELECT seq, CONCAT('Grüße ', seq), seq + 12345678901234567.1234567891 "
                                   "FROM seq_1_to_3"));
    Query.Open();
    EXPECT_EQ(Connection.DriverName(), MariaDbDriverName());
    EXPECT_NE(Query.SessionThreadId(), 0u);
    QStringList Texts;
    for (; !Query.Eof(); Query.Next())
        Texts.append(Query.Field(1).AsString() + u'|' + Query.Field(2).AsString());
    EXPECT_EQ(Texts, QStringList({QStringLiteral("Grüße 1|12345678901234568.1234567891"),
                         QStringLiteral("Grüße 2|12345678901234569.1234567891"),
                         QStringLiteral("Grüße 3|12345678901234570.1234567891")}));
    EXPECT_EQ(Query.SessionThreadId(), 0u);
}

TEST_F(MariaDbDriverTest, AFailedStatementGivesTheServersErrorNumberAndState)
{
    DbConnection Connection(Params());
    DbCommand Command(Connection);
    Command.SQL().Add(QStringLiteral("INSERT INTO no_such_table VALUES (1)"));
    try {
        Command.Execute();
        ADD_FAILURE() << "the statement ran";
    } catch (const EDbError& E) {
        EXPECT_EQ(E.NativeCode(), 1146);
        EXPECT_EQ(E.SqlState(), QStringLiteral("42S02"));
    }
}

TEST_F(MariaDbDriverTest, QSqlQueryReadsForwardAndValuesAreQuotedWithMySqlEscapes)
{
    RegisterMariaDbDriver();
    const QString Name = QStringLiteral("mariadb_driver_test");
    {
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
        ASSERT_TRUE(Query.exec(QStringLiteral("SELECT %1").arg(Session.driver()->formatValue(Field))))
            << Query.lastError().text().toStdString();
        ASSERT_TRUE(Query.next());
        EXPECT_EQ(Query.value(0).toString(), Tricky);
        EXPECT_FALSE(Query.next());

        ASSERT_TRUE(Query.exec(QStringLiteral("SELECT seq FROM seq_1_to_4")));
        int Sum = 0;
        while (Query.next())
            Sum += Query.value(0).toInt();
        EXPECT_EQ(Sum, 10);
        Query.finish();
        Session.close();
    }
    QSqlDatabase::removeDatabase(Name);
}

} // namespace

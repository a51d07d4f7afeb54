/*
 * Checks TMySQLPhysicalConnect against a running MariaDB server that the MariaDbSuite base
 * provides. Each test gets a fresh connect object bound to the suite's server and database. An
 * OnDataLoad handler records every row the connect reports in Rows. ServerValue and TableExists
 * query through the suite's own Database() connection, so they can check the server's state
 * without touching the session of the object under test. SelectOne goes through the connect's
 * shared query instead. A second fixture, MySQLTlsConnectTest, reaches a TLS-enabled server
 * described by the environment and checks certificate verification and what the connect reports
 * about the cipher.
 */
#include "load/oracle_mysql/mysql_physical_connect.h"

#include "core/qstring_printer.h"
#include "load/db/db_connection.h"
#include "load/db/db_query.h"
#include "mariadb_test_database.h"
#include "project/server_connections.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>

namespace mysql_physical_connect_mariadb_test {

namespace {

using sqlqrx::test::MariaDbServer;
using sqlqrx::test::MariaDbSuite;

// Copies the test server's host, port and login into Settings and names Database as the default
// schema; the TLS fixture passes an empty name. The connect time-out is fixed at 10 for every
// test.
void Bind(TMySQLConnection& Settings, const MariaDbServer& Server, const QString& Database)
{
    Settings.SetServerName(Server.Host);
    Settings.Port = Server.Port;
    Settings.SetUserName(Server.User);
    Settings.Password = Server.Password;
    Settings.SetDatabase(Database);
    Settings.ConnectionTimeOut = 10;
}

// A privileged port on which no test server listens.
constexpr int ClosedPort = 1;

// One OnDataLoad call as the tests see it: Message is the text of column 0 and Icon the text of
// column 1, each empty when the row has fewer columns.
struct ExecRow {
    QString Message;
    QString Icon;
    int RowsProcessed;
    TDataStatus Status;
};

class MySQLPhysicalConnectTest : public MariaDbSuite {
protected:
    void SetUp() override
    {
        MariaDbSuite::SetUp();
        Bind(Settings, Db().Server(), Db().Name());
        Connect = std::make_unique<TMySQLPhysicalConnect>();
        // The callback receives ownership of Data, so wrapping it in a unique_ptr frees every row
        // once its fields are copied. The status the connect passed in is left unchanged unless a
        // test has set Answer.
        Connect->OnDataLoad = [this](QObject*, PRowData Data, int RowsProcessed, TDataStatus& Status) {
            std::unique_ptr<TRowData> Owned(Data);
            ExecRow Row{Owned->ColData.size() > 0 ? Owned->ColData[0].Text : QString(),
                Owned->ColData.size() > 1 ? Owned->ColData[1].Text : QString(), RowsProcessed,
                static_cast<TDataStatus>(Owned->Status)};
            Rows.push_back(Row);
            if (Answer)
                Status = *Answer;
        };
    }

    // Returns the last column of the first row, so for SHOW VARIABLES LIKE 'x' (name, value) it
    // gives the value. A failed statement or an empty result throws runtime_error carrying the
    // SQL, which fails the test with that text.
    static QString ServerValue(const QString& Sql)
    {
        QSqlQuery Query(Database());
        if (!Query.exec(Sql) || !Query.next())
            throw std::runtime_error(Sql.toStdString());
        return Query.value(Query.record().count() - 1).toString();
    }

    // True only when exactly one table of that name exists in the current database.
    static bool TableExists(const QString& Name)
    {
        return ServerValue(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = "
                                          "DATABASE() AND table_name = '%1'")
                               .arg(Name))
            == QLatin1String("1");
    }

    // Closing first discards any result an earlier step left open, which would otherwise make the
    // open be refused. Closing again afterwards frees the shared query for the next statement.
    QString SelectOne(const QString& Sql)
    {
        DbQuery& Q = Connect->Q();
        Q.Close();
        Q.SQL().Clear();
        Q.SQL().Add(Sql);
        Q.Open();
        const QString Value = Q.Field(0).AsString();
        Q.Close();
        return Value;
    }

    TMySQLConnection Settings;
    std::unique_ptr<TMySQLPhysicalConnect> Connect;
    std::vector<ExecRow> Rows;
    // When set, the status the handler hands back to the connect. A test uses it to say whether a
    // script goes on after an error row.
    std::optional<TDataStatus> Answer;
};

// MariaDB is classed as svMy57. ActualVersion is the number in front of the first '-' of
// VERSION(), and the same value is written back into Settings.ActualVersion.
TEST_F(MySQLPhysicalConnectTest, ConnectsAndTellsTheMariaDbServersVersion)
{
    ASSERT_TRUE(Connect->OpenConnection(&Settings)) << Connect->ErrorMsg().toStdString();
    EXPECT_EQ(Connect->ServerVersion(), svMy57);
    EXPECT_TRUE(Connect->IsMariaDB());
    EXPECT_TRUE(Connect->IsSupported());
    const QString Full = ServerValue(QStringLiteral("SELECT VERSION()"));
    EXPECT_TRUE(Full.startsWith(Connect->ActualVersion() + u'-')) << Full.toStdString();
    EXPECT_EQ(Settings.ActualVersion, Connect->ActualVersion());
    EXPECT_EQ(SelectOne(QStringLiteral("SELECT DATABASE()")), Db().Name());
}

// The failure text must carry the server's own "Access denied" message but not the password that
// was tried, and no session may be left open.
TEST_F(MySQLPhysicalConnectTest, AWrongPasswordFailsWithTheServersTextAndNotThePassword)
{
    Settings.Password = QStringLiteral("Wr0ng-Secret-Value");
    EXPECT_FALSE(Connect->OpenConnection(&Settings));
    EXPECT_TRUE(Connect->ErrorMsg().contains(QStringLiteral("Access denied"))) << Connect->ErrorMsg().toStdString();
    EXPECT_FALSE(Connect->ErrorMsg().contains(Settings.Password));
    EXPECT_FALSE(Connect->DB().Connected());
}

// GetDatabaseList returns empty until a connection is bound. After binding, it connects by itself,
// returns comma-joined names, and disconnects again. information_schema is left out, in any letter
// case, until LoadSystemDatabases is set.
TEST_F(MySQLPhysicalConnectTest, TheDatabaseListHidesOnlyInformationSchemaUnlessSystemDatabasesAreWanted)
{
    EXPECT_TRUE(Connect->GetDatabaseList().isEmpty()) << "no connection bound";
    Connect->SetConnection(&Settings);
    QStringList Names = Connect->GetDatabaseList().split(u',');
    EXPECT_TRUE(Names.contains(Db().Name()));
    EXPECT_TRUE(Names.contains(QStringLiteral("mysql")));
    EXPECT_FALSE(Names.contains(QStringLiteral("information_schema"), Qt::CaseInsensitive));
    EXPECT_FALSE(Connect->DB().Connected());

    Settings.LoadSystemDatabases = true;
    Names = Connect->GetDatabaseList().split(u',');
    EXPECT_TRUE(Names.contains(QStringLiteral("information_schema"), Qt::CaseInsensitive));
}

// GetCollationList returns the character-set list and also stores it. It fills FCharSetList and
// FCollationList as ';'-separated lists of equal length, where entry i of one belongs to entry i
// of the other, each as "name - description". Unlike the database list, it leaves the session
// connected.
TEST_F(MySQLPhysicalConnectTest, TheCharacterSetAndCollationListsPairEachNameWithItsDescription)
{
    Connect->SetConnection(&Settings);
    const QString CharSets = Connect->GetCollationList();
    EXPECT_EQ(CharSets, Settings.FCharSetList);
    const QStringList Sets = Settings.FCharSetList.split(u';');
    const QStringList Collations = Settings.FCollationList.split(u';');
    ASSERT_EQ(Sets.size(), Collations.size());
    const qsizetype Utf8mb4 = Sets.indexOf(QStringLiteral("utf8mb4 - UTF-8 Unicode"));
    ASSERT_GE(Utf8mb4, 0) << CharSets.toStdString();
    EXPECT_EQ(Collations[Utf8mb4],
        ServerValue(QStringLiteral("SELECT DEFAULT_COLLATE_NAME FROM information_schema.CHARACTER_SETS WHERE "
                                   "CHARACTER_SET_NAME = 'utf8mb4'"))
            + QStringLiteral(" - UTF-8 Unicode"));
    EXPECT_TRUE(Connect->DB().Connected());
}

// Set_MaxPacket reads max_allowed_packet and then disconnects. The comparison is with the value
// column of SHOW VARIABLES, as a decimal string.
TEST_F(MySQLPhysicalConnectTest, ReadsTheMaximumPacketSizeAndClosesTheConnection)
{
    Connect->SetConnection(&Settings);
    Connect->Set_MaxPacket();
    EXPECT_EQ(QString::number(Connect->MaxPacketSize()),
        ServerValue(QStringLiteral("SHOW VARIABLES LIKE 'max_allowed_packet'")));
    EXPECT_FALSE(Connect->DB().Connected());
    // The next statement connects again with the bound settings.
    EXPECT_EQ(SelectOne(QStringLiteral("SELECT DATABASE()")), Db().Name());
}

// A value set beforehand does not survive a failed read: 4096 becomes -1, and ErrorMsg keeps the
// reason.
TEST_F(MySQLPhysicalConnectTest, TheMaximumPacketSizeIsUnknownWhenTheServerCannotBeReached)
{
    Settings.Port = ClosedPort;
    Connect->SetConnection(&Settings);
    Connect->SetMaxPacketSize(4096);
    Connect->Set_MaxPacket();
    EXPECT_EQ(Connect->MaxPacketSize(), -1);
    EXPECT_FALSE(Connect->ErrorMsg().isEmpty());
}

// A different CONNECTION_ID() after CloseConnection shows that the second query opened a new
// server session rather than reusing the closed one.
TEST_F(MySQLPhysicalConnectTest, AQueryAfterCloseConnectionConnectsAgainWithTheCurrentSettings)
{
    ASSERT_TRUE(Connect->OpenConnection(&Settings)) << Connect->ErrorMsg().toStdString();
    const QString FirstSession = SelectOne(QStringLiteral("SELECT CONNECTION_ID()"));
    ASSERT_TRUE(Connect->CloseConnection());
    EXPECT_FALSE(Connect->DB().Connected());
    EXPECT_NE(SelectOne(QStringLiteral("SELECT CONNECTION_ID()")), FirstSession);
    EXPECT_TRUE(Connect->DB().Connected());
}

// seq_1_to_10 is a MariaDB sequence table. While the first query still has unread rows, opening a
// second query from the same connect throws EDbError instead of opening another session, so
// SessionCount stays 1. Once the first query is closed, the second one runs.
TEST_F(MySQLPhysicalConnectTest, ASecondOpenResultIsRefusedRatherThanServedByAnotherSession)
{
    ASSERT_TRUE(Connect->OpenConnection(&Settings)) << Connect->ErrorMsg().toStdString();
    DbQuery& First = Connect->Q();
    First.SQL().Add(QStringLiteral("SELECT seq FROM seq_1_to_10"));
    First.Open();
    ASSERT_FALSE(First.Eof());
    std::unique_ptr<DbQuery> Second = Connect->CreateQuery();
    Second->SQL().Add(QStringLiteral("SELECT 1"));
    EXPECT_THROW(Second->Open(), EDbError);
    EXPECT_EQ(Connect->DB().SessionCount(), 1);
    First.Close();
    Second->Open();
    EXPECT_EQ(Second->Field(0).AsInteger(), 1);
}

// A statement of only blanks, carriage returns and tabs returns false and reports no row. A
// command reports one row: "Command executed" with icon "0", the caller's second argument (4) as
// RowsProcessed, and status dsExecute.
TEST_F(MySQLPhysicalConnectTest, ExecuteQuerySendsNothingForBlanksAndReportsASuccess)
{
    Connect->SetConnection(&Settings);
    EXPECT_FALSE(Connect->ExecuteQuery(QStringLiteral(" \r\n\t "), 3));
    EXPECT_TRUE(Rows.empty());

    EXPECT_TRUE(Connect->ExecuteQuery(QStringLiteral("  CREATE TABLE exec_ok (a INT)\r\n"), 4));
    EXPECT_TRUE(TableExists(QStringLiteral("exec_ok")));
    ASSERT_EQ(Rows.size(), 1u);
    EXPECT_EQ(Rows[0].Message, QStringLiteral("Command executed"));
    EXPECT_EQ(Rows[0].Icon, QStringLiteral("0"));
    EXPECT_EQ(Rows[0].RowsProcessed, 4);
    EXPECT_EQ(Rows[0].Status, dsExecute);
}

TEST_F(MySQLPhysicalConnectTest, AFailedStatementGivesAnErrorRowWithItsLineAndAMaskedCutQuote)
{
    Connect->SetConnection(&Settings);
    // A syntax error after the password: the server's message quotes the
    // statement from there.
    const QString Statement = QStringLiteral("CREATE USER 'exec_u'@'localhost' IDENTIFIED BY 'Pl4in-Secret' ")
        + QStringLiteral("WITH NONSENSE ") + QString(600, u'x');
    // The answer says whether a script goes on: the receiver's own, which
    // here asks for nothing; the failure itself is the error row.
    Answer = dsRow;
    // Here ExecuteQuery returns true although the statement failed.
    EXPECT_TRUE(Connect->ExecuteQuery(Statement, 7));

    const QString& Error = Connect->ErrorMsg();
    EXPECT_FALSE(Error.contains(QStringLiteral("Pl4in-Secret"))) << Error.toStdString();
    // The line shown is the argument plus one: 7 is passed and "(Line:8)" appears.
    EXPECT_TRUE(Error.contains(QStringLiteral("(Line:8)\r\nIn: CREATE USER"))) << Error.toStdString();
    EXPECT_TRUE(Error.contains(QStringLiteral("IDENTIFIED BY '*****'")));
    const QString Quoted = Error.mid(Error.indexOf(QStringLiteral("\r\nIn: ")) + 6);
    // The statement quoted after "\r\nIn: " is cut to 500 characters, well short of the 600 'x'
    // characters at its end. The literal after IDENTIFIED BY is shown as five asterisks.
    EXPECT_EQ(Quoted.size(), 500);
    ASSERT_EQ(Rows.size(), 1u);
    EXPECT_EQ(Rows[0].Message, Error);
    EXPECT_EQ(Rows[0].Icon, QStringLiteral("1"));
    EXPECT_EQ(Rows[0].RowsProcessed, 0);
    // An error row has icon "1", 0 rows processed, status dsError, and the same text as ErrorMsg.
    EXPECT_EQ(Rows[0].Status, dsError);
}

// With the stop flag set beforehand, ExecuteQuery sends nothing, reports no row, returns false and
// sets ErrorMsg to "Cancelled by user".
TEST_F(MySQLPhysicalConnectTest, TheStopFlagRunsNothingAndSaysCancelledByUser)
{
    Connect->SetConnection(&Settings);
    Connect->SetStopDataLoad(true);
    EXPECT_FALSE(Connect->ExecuteQuery(QStringLiteral("CREATE TABLE exec_stopped (a INT)"), 0));
    EXPECT_EQ(Connect->ErrorMsg(), QStringLiteral("Cancelled by user"));
    EXPECT_FALSE(TableExists(QStringLiteral("exec_stopped")));
    EXPECT_TRUE(Rows.empty());
}

// A script of four statements whose second fails (a command or a select),
// and what the receiver answers to its error row: dsSuspendTable, a stop or
// a pause end the script there; any other answer lets it run to its end.
struct ScriptErrorAnswerCase {
    const char* Name;
    const char* Failing;
    TDataStatus Answer;
    // True when all four statements run despite the failure.
    bool GoesOn;
};

class MySQLScriptErrorAnswerTest : public MySQLPhysicalConnectTest,
                                   public ::testing::WithParamInterface<ScriptErrorAnswerCase> {};

// The failing statement is the second of four. The DROP runs first so that a table left over from
// an earlier run cannot satisfy the TableExists checks.
TEST_P(MySQLScriptErrorAnswerTest, TheReceiversAnswerDecidesWhetherTheScriptGoesOn)
{
    Connect->SetConnection(&Settings);
    Exec(QStringLiteral("DROP TABLE IF EXISTS script_before, script_third, script_after"));
    Answer = GetParam().Answer;
    const TScriptRunResult Run = Connect->ProcessScriptBlock(QStringLiteral("CREATE TABLE script_before (a INT);\r\n")
        + QString::fromLatin1(GetParam().Failing)
        + QStringLiteral("\r\nCREATE TABLE script_third (a INT);\r\nCREATE TABLE script_after (a INT);\r\n"));
    EXPECT_EQ(Run.Failed, 1);
    EXPECT_FALSE(Run.Succeeded());
    EXPECT_TRUE(Run.FirstFailure.contains(QStringLiteral("no_such_table"))) << Run.FirstFailure.toStdString();
    EXPECT_EQ(Run.Stopped, !GetParam().GoesOn);
    // Statements counts the failed one too. It is 2 when the answer ends the script at the failure
    // and 4 when the script runs on.
    EXPECT_EQ(Run.Statements, GetParam().GoesOn ? 4 : 2);
    EXPECT_TRUE(TableExists(QStringLiteral("script_before")));
    EXPECT_EQ(TableExists(QStringLiteral("script_third")), GetParam().GoesOn);
    EXPECT_EQ(TableExists(QStringLiteral("script_after")), GetParam().GoesOn);
    // Exactly one error row is reported, whichever answer the receiver gives.
    const auto Errors = std::count_if(Rows.begin(), Rows.end(), [](const ExecRow& Row) { return Row.Status == dsError; });
    EXPECT_EQ(Errors, 1);
}

// The last lambda turns each case's Name into the test's name.
INSTANTIATE_TEST_SUITE_P(Answers, MySQLScriptErrorAnswerTest,
    ::testing::Values(
        ScriptErrorAnswerCase{"CommandAnsweredError", "INSERT INTO no_such_table VALUES (1);", dsError, true},
        ScriptErrorAnswerCase{"CommandAnsweredSuspendTable", "INSERT INTO no_such_table VALUES (1);", dsSuspendTable,
            false},
        ScriptErrorAnswerCase{"CommandAnsweredPleaseStop", "INSERT INTO no_such_table VALUES (1);", dsPleaseStop, false},
        ScriptErrorAnswerCase{"CommandAnsweredPause", "INSERT INTO no_such_table VALUES (1);", dsPause, false},
        ScriptErrorAnswerCase{"SelectAnsweredError", "SELECT a FROM no_such_table;", dsError, true},
        ScriptErrorAnswerCase{"SelectAnsweredSuspendTable", "SELECT a FROM no_such_table;", dsSuspendTable, false},
        ScriptErrorAnswerCase{"SelectAnsweredPleaseStop", "SELECT a FROM no_such_table;", dsPleaseStop, false}),
    [](const ::testing::TestParamInfo<ScriptErrorAnswerCase>& Info) { return std::string(Info.param.Name); });

// A script that changes the session's settings and then fails: whatever
// the connection runs next runs under the settings it had before.
TEST_F(MySQLPhysicalConnectTest, AFailedScriptLeavesNoSessionSettingsBehind)
{
    // sql_mode and unique_checks are read through the same connect before and after the failed
    // script. Equal values show that neither SET outlived the failure.
    Connect->SetConnection(&Settings);
    const QString ModeBefore = SelectOne(QStringLiteral("SELECT @@SESSION.sql_mode"));
    ASSERT_EQ(SelectOne(QStringLiteral("SELECT @@SESSION.unique_checks")), QStringLiteral("1"));
    const TScriptRunResult Run = Connect->ProcessScriptBlock(QStringLiteral("SET SESSION sql_mode = '';\r\n"
                                                                            "SET UNIQUE_CHECKS = 0;\r\n"
                                                                            "INSERT INTO no_such_table VALUES (1);\r\n"));
    EXPECT_EQ(Run.Failed, 1);
    EXPECT_EQ(SelectOne(QStringLiteral("SELECT @@SESSION.sql_mode")), ModeBefore);
    EXPECT_EQ(SelectOne(QStringLiteral("SELECT @@SESSION.unique_checks")), QStringLiteral("1"));
}

// Against a server without SSL, no cipher is stored and both SSLDisabled and IsSSLDisabled report
// it as disabled.
TEST_F(MySQLPhysicalConnectTest, SslIsReportedDisabledByTheServerWithoutIt)
{
    Connect->SetConnection(&Settings);
    EXPECT_FALSE(Connect->IsSSLActive());
    EXPECT_TRUE(Connect->SSLDisabled());
    EXPECT_TRUE(Connect->IsSSLDisabled());
    EXPECT_TRUE(Settings.FSSL_Cipher.isEmpty());
}

// Asking for SSL from the plain test server fails with an error and leaves no session, rather than
// connecting unencrypted.
TEST_F(MySQLPhysicalConnectTest, AConnectionAskingForSslNeverFallsBackToPlainText)
{
    Settings.UseSSL = true;
    EXPECT_FALSE(Connect->OpenConnection(&Settings));
    EXPECT_FALSE(Connect->ErrorMsg().isEmpty());
    EXPECT_FALSE(Connect->DB().Connected());
    EXPECT_FALSE(Connect->IsSSLActive());
}

// Every row after 3000 sleeps 0.02 s, so the last 3000 rows take about 60 s. Resetting the
// unique_ptr destroys the connect while rows are still arriving. A rise in the server's global
// Com_kill counter shows that destruction sent a KILL rather than reading the rest.
TEST_F(MySQLPhysicalConnectTest, DestroyingInterruptsAStatementWhoseRowsAreStillStreaming)
{
    const int KillsBefore = ServerValue(QStringLiteral("SHOW GLOBAL STATUS LIKE 'Com_kill'")).toInt();
    ASSERT_TRUE(Connect->OpenConnection(&Settings)) << Connect->ErrorMsg().toStdString();
    DbQuery& Q = Connect->Q();
    // The first rows come at once; each later one takes the server a while,
    // so that reading them all would hold the test up for a minute.
    Q.SQL().Add(QStringLiteral("SELECT seq, IF(seq > 3000, SLEEP(0.02), 0) FROM seq_1_to_6000"));
    Q.Open();
    ASSERT_FALSE(Q.Eof());
    Connect.reset();
    EXPECT_GT(ServerValue(QStringLiteral("SHOW GLOBAL STATUS LIKE 'Com_kill'")).toInt(), KillsBefore);
}

// ---- the TLS server ----

class MySQLTlsConnectTest : public ::testing::Test {
protected:
    // TlsFromEnvironment throws when the environment does not describe a TLS server. GTEST_FAIL
    // records that as a fatal failure and returns, and googletest then skips the test body.
    void SetUp() override
    {
        try {
            Server = MariaDbServer::TlsFromEnvironment();
        } catch (const std::runtime_error& E) {
            GTEST_FAIL() << E.what();
        }
        Bind(Settings, Server, QString());
        Settings.UseSSL = true;
        // The server's own CA is set so that its certificate can be verified. No database is
        // named.
        Settings.CA = Server.Ca;
    }

    MariaDbServer Server;
    TMySQLConnection Settings;
    TMySQLPhysicalConnect Connect;
};

TEST_F(MySQLTlsConnectTest, AVerifiedTlsConnectionStoresItsCipherAndVersion)
{
    ASSERT_TRUE(Connect.OpenConnection(&Settings)) << Connect.ErrorMsg().toStdString();
    EXPECT_TRUE(Connect.IsSSLActive());
    EXPECT_FALSE(Connect.SSLDisabled());
    EXPECT_FALSE(Settings.FSSL_Cipher.isEmpty());
    EXPECT_TRUE(Settings.FSSL_Version.startsWith(QStringLiteral("TLSv"))) << Settings.FSSL_Version.toStdString();
}

// With a CA that did not sign the server's certificate, verification fails. The error text must
// not contain the password, and no session or TLS state may remain.
TEST_F(MySQLTlsConnectTest, AServerCertificateSignedByAnotherCaIsRefused)
{
    Settings.CA = Server.OtherCa;
    EXPECT_FALSE(Connect.OpenConnection(&Settings));
    EXPECT_FALSE(Connect.ErrorMsg().isEmpty());
    EXPECT_FALSE(Connect.ErrorMsg().contains(Settings.Password));
    EXPECT_FALSE(Connect.DB().Connected());
    EXPECT_FALSE(Connect.IsSSLActive());
}

// A server that has SSL is not reported as SSL-disabled, even when this connection does not use
// it.
TEST_F(MySQLTlsConnectTest, WithoutSslTheTlsServerIsNotReportedDisabled)
{
    Settings.UseSSL = false;
    ASSERT_TRUE(Connect.OpenConnection(&Settings)) << Connect.ErrorMsg().toStdString();
    EXPECT_FALSE(Connect.IsSSLActive());
    EXPECT_FALSE(Connect.SSLDisabled());
}

} // namespace

}  // namespace mysql_physical_connect_mariadb_test

/*
 * Tests TMySQLPhysicalConnect with no server, through a ReplayDriverFactory that answers
 * statements from recorded fixture text. ReplayServer owns the fixture set and counts the sessions
 * the driver opens, so a test can prove that nothing connected. The suites cover how the server's
 * version text is classed, how the connection's time-outs and SSL settings become client options,
 * refusal of tunnel, embedded, unreadable-password and wrong-type connections, and the text left
 * behind when a server question fails. ParseMariaDbConnectOptions reads the options text the
 * connect built back into MariaDbSettings, so the tests compare values rather than raw text.
 */
#include "load/oracle_mysql/mysql_physical_connect.h"

#include "core/qstring_printer.h"
#include "core/stored_password.h"
#include "load/db/db_connection.h"
#include "load/db/db_query.h"
#include "load/db/replay_driver.h"
#include "project/server_connections.h"

#include <gtest/gtest.h>

#include <memory>

namespace mysql_physical_connect_test {

namespace {

// A replay session answering the given fixture text; Opens counts the
// sessions it was asked for.
struct ReplayServer {
    // Non-empty fixture text is parsed under the name "test". The OnOpen lambda captures this, so
    // Opens counts on this object.
    explicit ReplayServer(const QString& FixtureText = QString())
        : Fixtures(std::make_shared<DbFixtureSet>())
    {
        if (!FixtureText.isEmpty())
            Fixtures->Parse(FixtureText, QStringLiteral("test"));
        Factory = std::make_unique<ReplayDriverFactory>(Fixtures);
        Factory->OnOpen = [this] { ++Opens; };
    }

    std::shared_ptr<DbFixtureSet> Fixtures;
    std::unique_ptr<ReplayDriverFactory> Factory;
    int Opens = 0;
};

// A recorded answer to SELECT VERSION(): one QString column named VERSION() and one row holding
// Full.
QString VersionFixture(const QString& Full)
{
    return QStringLiteral("statement\nsql: SELECT VERSION()\ncolumn: \"VERSION()\" QString 64 0\nrow: \"%1\"\nend\n")
        .arg(Full);
}

// ---- version classes ----

struct VersionCase {
    const char* Name;
    QString Full;
    TMySQLVersion Expected;
    bool MariaDB;
    // The number part of Full, which ActualVersion is expected to give.
    QString Short;
};

class MySQLVersionTest : public ::testing::TestWithParam<VersionCase> {};

// SetConnection alone reads the version. The short text is expected from ActualVersion,
// ServerVerAsTxt(0) and Settings.ActualVersion alike.
TEST_P(MySQLVersionTest, ClassifiesTheServersVersionText)
{
    ReplayServer Server(VersionFixture(GetParam().Full));
    TMySQLConnection Settings;
    TMySQLPhysicalConnect Connect(Server.Factory.get());
    Connect.SetConnection(&Settings);

    EXPECT_EQ(Connect.ServerVersion(), GetParam().Expected);
    EXPECT_EQ(Connect.IsMariaDB(), GetParam().MariaDB);
    EXPECT_EQ(Connect.ActualVersion(), GetParam().Short);
    EXPECT_EQ(Settings.ActualVersion, GetParam().Short);
    EXPECT_EQ(Connect.ServerVerAsTxt(0), GetParam().Short);
    // IsSupported is false only for svMyNA.
    EXPECT_EQ(Connect.IsSupported(), GetParam().Expected != svMyNA);
}

// Worked examples: "5.1.73-log" gives svMy51 with short text "5.1.73". Both 6.0 and 8.0 give
// svMy6, and 4.1 gives svMyNA. Any text naming MariaDB, in upper or lower case, gives svMy57 and
// sets IsMariaDB, and the short text stops at the first '-'.
INSTANTIATE_TEST_SUITE_P(Servers, MySQLVersionTest,
    ::testing::Values(VersionCase{"My50", QStringLiteral("5.0.96"), svMy50, false, QStringLiteral("5.0.96")},
        VersionCase{"My51", QStringLiteral("5.1.73-log"), svMy51, false, QStringLiteral("5.1.73")},
        VersionCase{"My55", QStringLiteral("5.5.62"), svMy55, false, QStringLiteral("5.5.62")},
        VersionCase{"My56", QStringLiteral("5.6.51"), svMy56, false, QStringLiteral("5.6.51")},
        VersionCase{"My57", QStringLiteral("5.7.30"), svMy57, false, QStringLiteral("5.7.30")},
        VersionCase{"My60", QStringLiteral("6.0.11-alpha"), svMy6, false, QStringLiteral("6.0.11")},
        VersionCase{"My80", QStringLiteral("8.0.21"), svMy6, false, QStringLiteral("8.0.21")},
        VersionCase{"My41NotSupported", QStringLiteral("4.1.22"), svMyNA, false, QStringLiteral("4.1.22")},
        VersionCase{"MariaDB104", QStringLiteral("10.4.12-MariaDB"), svMy57, true, QStringLiteral("10.4.12")},
        VersionCase{"MariaDBAnyCase", QStringLiteral("10.11.6-mariadb-0+deb12u1"), svMy57, true,
            QStringLiteral("10.11.6")}),
    [](const ::testing::TestParamInfo<VersionCase>& Info) { return std::string(Info.param.Name); });

// With text shorter than two characters, the third argument comes back unchanged.
TEST(MySQLVersionOfTest, AnEmptyOrOneCharacterTextKeepsTheClassItHad)
{
    EXPECT_EQ(MySQLVersionOf(QString(), false, svMy55), svMy55);
    EXPECT_EQ(MySQLVersionOf(QStringLiteral("5"), false, svMyNA), svMyNA);
}

// The version is read only when a connection is bound. A later recorded answer of 8.0.21 changes
// nothing until the next SetConnection, which then gives svMy6.
TEST(MySQLVersionTest, ABindingKeepsItsVersionUntilTheNextSetConnection)
{
    ReplayServer Server(VersionFixture(QStringLiteral("5.5.62")));
    TMySQLConnection Settings;
    TMySQLPhysicalConnect Connect(Server.Factory.get());
    Connect.SetConnection(&Settings);
    ASSERT_EQ(Connect.ServerVersion(), svMy55);

    Server.Fixtures->Parse(VersionFixture(QStringLiteral("8.0.21")), QStringLiteral("later"));
    EXPECT_EQ(Connect.ServerVersion(), svMy55);
    Connect.SetConnection(&Settings);
    EXPECT_EQ(Connect.ServerVersion(), svMy6);
}

// ---- option mappings ----

struct TimeoutCase {
    const char* Name;
    int ConnectionTimeOut;
    // ConnectionTimeOut and CommandTimeout are the inputs taken from the connection; the fields
    // below are the expected results.
    int CommandTimeout;
    int ConnectTimeout;     // seconds the client waits for the connect
    int ReadTimeout;        // for an answer (0: no limit)
    int WriteTimeout;       // to send
    int QueryTimeout;       // the shared query's
    int CommandObject;      // the command object's
};

class MySQLTimeoutTest : public ::testing::TestWithParam<TimeoutCase> {};

// The options text stored in the connect's parameters is parsed back to check each client
// time-out, alongside the time-outs of the shared query, a new query and a new command object.
TEST_P(MySQLTimeoutTest, MapsTheConnectionsTimeoutsToTheClient)
{
    const TimeoutCase& Case = GetParam();
    TMySQLConnection Settings;
    Settings.ConnectionTimeOut = Case.ConnectionTimeOut;
    Settings.CommandTimeout = Case.CommandTimeout;
    ReplayServer Server;
    TMySQLPhysicalConnect Connect(Server.Factory.get());
    Connect.SetConnection(&Settings);

    MariaDbSettings Client;
    QString Error;
    ASSERT_TRUE(ParseMariaDbConnectOptions(Connect.DB().Params().ConnectOptions, Client, Error)) << Error.toStdString();
    EXPECT_EQ(Client.ConnectTimeout, Case.ConnectTimeout);
    EXPECT_EQ(Client.ReadTimeout, Case.ReadTimeout);
    EXPECT_EQ(Client.WriteTimeout, Case.WriteTimeout);
    EXPECT_EQ(Connect.Q().CommandTimeout(), Case.QueryTimeout);
    EXPECT_EQ(Connect.CreateQuery()->CommandTimeout(), Case.QueryTimeout);
    EXPECT_EQ(Connect.CreateSQL()->CommandTimeout(), Case.CommandObject);
}

// Worked examples: zero in both settings gives a connect wait of 180, a read wait of 300, a write
// wait of 180, 300 for the queries and 180 for the command object. Thirty gives 30 everywhere.
INSTANTIATE_TEST_SUITE_P(Settings, MySQLTimeoutTest,
    ::testing::Values(TimeoutCase{"Zero", 0, 0, 180, 300, 180, 300, 180},
        TimeoutCase{"Thirty", 30, 30, 30, 30, 30, 30, 30},
        // A negative command time-out reaches the query as written, which
        // the client reads as no limit, and leaves the command's default.
        TimeoutCase{"Negative", -5, -5, 180, 0, 180, -5, 180}),
    [](const ::testing::TestParamInfo<TimeoutCase>& Info) { return std::string(Info.param.Name); });

// The password, including ';' and '=', reaches the parameters exactly as written. The schema list
// is the bound database, the null function is IFNULL, and the statement delimiter is empty.
TEST(MySQLOptionsTest, SessionSettingsComeFromTheBoundConnection)
{
    TMySQLConnection Settings;
    Settings.SetServerName(QStringLiteral("db.example.org"));
    Settings.Port = 3307;
    Settings.SetDatabase(QStringLiteral("shop"));
    Settings.SetUserName(QStringLiteral("reader"));
    Settings.Password = QStringLiteral("pa;ss=word");
    ReplayServer Server;
    TMySQLPhysicalConnect Connect(Server.Factory.get());
    Connect.SetConnection(&Settings);

    const DbConnectParams& Params = Connect.DB().Params();
    EXPECT_EQ(Params.DriverName, MariaDbDriverName());
    EXPECT_EQ(Params.HostName, QStringLiteral("db.example.org"));
    EXPECT_EQ(Params.Port, 3307);
    EXPECT_EQ(Params.DatabaseName, QStringLiteral("shop"));
    EXPECT_EQ(Params.UserName, QStringLiteral("reader"));
    EXPECT_EQ(Params.Password, QStringLiteral("pa;ss=word"));
    // The password travels apart from the options text, which may be logged.
    EXPECT_FALSE(Params.ConnectOptions.contains(QStringLiteral("pa;ss")));
    EXPECT_EQ(Connect.SchemaList(), QStringLiteral("shop"));
    EXPECT_EQ(Connect.IsNullCmd(), QStringLiteral("IFNULL"));
    EXPECT_TRUE(Connect.ExecDelim().isEmpty());
}

// The CA, certificate, key and cipher list survive the round trip through the options text even
// with ';', '=' and spaces in them. Rebinding with SSL off clears both TLS and the CA.
TEST(MySQLOptionsTest, SslAsksForVerifiedTlsWithTheConnectionsFiles)
{
    TMySQLConnection Settings;
    Settings.UseSSL = true;
    Settings.CA = QStringLiteral("/etc/certs/ca;1=x.pem");
    Settings.Cert = QStringLiteral("/home/u/client cert.pem");
    Settings.SSLKey = QStringLiteral("/home/u/client-key.pem");
    Settings.CipherList = QStringLiteral("ECDHE-RSA-AES256-GCM-SHA384:TLS_AES_256_GCM_SHA384");
    ReplayServer Server;
    TMySQLPhysicalConnect Connect(Server.Factory.get());
    Connect.SetConnection(&Settings);

    MariaDbSettings Client;
    QString Error;
    ASSERT_TRUE(ParseMariaDbConnectOptions(Connect.DB().Params().ConnectOptions, Client, Error)) << Error.toStdString();
    EXPECT_TRUE(Client.UseTls);
    EXPECT_TRUE(Client.VerifyServerCert);
    EXPECT_EQ(Client.TlsCa, Settings.CA);
    EXPECT_EQ(Client.TlsCert, Settings.Cert);
    EXPECT_EQ(Client.TlsKey, Settings.SSLKey);
    EXPECT_EQ(Client.TlsCipher, Settings.CipherList);

    Settings.UseSSL = false;
    Connect.SetConnection(&Settings);
    ASSERT_TRUE(ParseMariaDbConnectOptions(Connect.DB().Params().ConnectOptions, Client, Error)) << Error.toStdString();
    EXPECT_FALSE(Client.UseTls);
    EXPECT_TRUE(Client.TlsCa.isEmpty());
}

// Unknown keys are refused and named without their value. A negative READ_TIMEOUT is refused too.
TEST(MySQLOptionsTest, AnUnknownOptionIsRefusedNamingOnlyItsKey)
{
    MariaDbSettings Client;
    QString Error;
    EXPECT_FALSE(ParseMariaDbConnectOptions(QStringLiteral("TLS=1;SECRET_THING=hunter2"), Client, Error));
    EXPECT_TRUE(Error.contains(QStringLiteral("SECRET_THING")));
    EXPECT_FALSE(Error.contains(QStringLiteral("hunter2")));
    EXPECT_FALSE(ParseMariaDbConnectOptions(QStringLiteral("READ_TIMEOUT=-1"), Client, Error));
}

struct RefusalCase {
    const char* Name;
    bool UseTunnel;
    bool UseEmbedded;
    QString Text;
};

class MySQLRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

// SSL and a proxy password are set so that refusal holds even when those are present. Both
// OpenConnection and a query's own open fail with the same text, no session is opened, and the
// version stays svMyNA.
TEST_P(MySQLRefusalTest, RefusesToConnectInsteadOfConnectingPlainly)
{
    TMySQLConnection Settings;
    Settings.UseTunnel = GetParam().UseTunnel;
    Settings.UseEmbedded = GetParam().UseEmbedded;
    Settings.UseSSL = true;
    Settings.URL = QStringLiteral("https://tunnel.example.org/tunnel.php");
    Settings.PPassword = QStringLiteral("proxy-secret");
    ReplayServer Server(VersionFixture(QStringLiteral("8.0.21")));
    TMySQLPhysicalConnect Connect(Server.Factory.get());

    EXPECT_FALSE(Connect.OpenConnection(&Settings));
    EXPECT_EQ(Connect.ErrorMsg(), GetParam().Text);
    // Nor does a query connect by itself.
    Connect.Q().SQL().Add(QStringLiteral("SELECT VERSION()"));
    try {
        Connect.Q().Open();
        ADD_FAILURE() << "the query connected";
    } catch (const EDbError& E) {
        EXPECT_EQ(E.Message(), GetParam().Text);
    }
    EXPECT_EQ(Server.Opens, 0);
    EXPECT_EQ(Connect.ServerVersion(), svMyNA);
}

// When both tunnel and embedded are asked for, the embedded refusal text is the one given.
INSTANTIATE_TEST_SUITE_P(Settings, MySQLRefusalTest,
    ::testing::Values(RefusalCase{"Tunnel", true, false,
                          QStringLiteral("The HTTP tunnel of MySQL connections is not supported on this platform. "
                                         "Connect to the server directly (with SSL where the network is not "
                                         "trusted).")},
        RefusalCase{"Embedded", false, true,
            QStringLiteral("The embedded MySQL server is not supported: the MariaDB client library does not offer "
                           "it. Connect to a running MySQL or MariaDB server.")},
        RefusalCase{"EmbeddedBeforeTunnel", true, true,
            QStringLiteral("The embedded MySQL server is not supported: the MariaDB client library does not offer "
                           "it. Connect to a running MySQL or MariaDB server.")}),
    [](const ::testing::TestParamInfo<RefusalCase>& Info) { return std::string(Info.param.Name); });

// A refusal does not stick: after the setting is cleared, the next OpenConnection connects and
// reads the version (8.0.21, so svMy6).
TEST(MySQLOptionsTest, ARefusedBindingConnectsAgainOnceTheSettingIsDropped)
{
    TMySQLConnection Settings;
    Settings.UseTunnel = true;
    ReplayServer Server(VersionFixture(QStringLiteral("8.0.21")));
    TMySQLPhysicalConnect Connect(Server.Factory.get());
    ASSERT_FALSE(Connect.OpenConnection(&Settings));
    Settings.UseTunnel = false;
    EXPECT_TRUE(Connect.OpenConnection(&Settings)) << Connect.ErrorMsg().toStdString();
    EXPECT_EQ(Connect.ServerVersion(), svMy6);
}

// A saved password (or proxy password) that the project file held damaged
// is reported before any login, and no session is opened, a query's own
// connect included.
class MySQLUnreadablePasswordTest : public ::testing::TestWithParam<QString TMySQLConnection::*> {};

// The test parameter is a pointer to a member, so the same body damages either Password or
// PPassword. The message names the server, and neither the version question nor any session is
// sent.
TEST_P(MySQLUnreadablePasswordTest, IsReportedAndNothingIsSent)
{
    TMySQLConnection Settings;
    Settings.SetServerName(QStringLiteral("db.example.org"));
    Settings.*GetParam() = DecodeStoredPassword(u"!9");
    ReplayServer Server(VersionFixture(QStringLiteral("8.0.21")));
    TMySQLPhysicalConnect Connect(Server.Factory.get());

    EXPECT_FALSE(Connect.OpenConnection(&Settings));
    EXPECT_TRUE(Connect.ErrorMsg().startsWith(
        QStringLiteral("The saved password of the connection to db.example.org cannot be read")))
        << Connect.ErrorMsg().toStdString();
    EXPECT_EQ(Connect.ServerVersion(), svMyNA);
    EXPECT_EQ(Server.Opens, 0);
}

// Each case is a pointer to one of the two password members.
INSTANTIATE_TEST_SUITE_P(Secrets, MySQLUnreadablePasswordTest,
    ::testing::Values(&TMySQLConnection::Password, &TMySQLConnection::PPassword));

// A plain TSQLConnection is refused with a fixed message. LocalConnectInfo stays null and no
// session opens.
TEST(MySQLConnectionTypeTest, AConnectionOfAnotherServerIsRefusedAndNothingConnects)
{
    TSQLConnection Other;
    ReplayServer Server(VersionFixture(QStringLiteral("8.0.21")));
    TMySQLPhysicalConnect Connect(Server.Factory.get());
    EXPECT_FALSE(Connect.OpenConnection(&Other));
    EXPECT_EQ(Connect.ErrorMsg(),
        QStringLiteral("The connection is not a type that is expected. Following an error of this type we recommed "
                       "either check for updates or reinstall."));
    EXPECT_EQ(Connect.LocalConnectInfo(), nullptr);
    EXPECT_EQ(Server.Opens, 0);
}

// ---- server questions on recorded answers ----

TEST(MySQLDatabaseListTest, HidesInformationSchemaInAnyCaseUnlessSystemDatabasesAreWanted)
{
    // "Information_Schema" in mixed case is still hidden, and the other names keep the server's
    // order. DatabaseList returns the same text GetDatabaseList built, joined by commas without
    // spaces.
    ReplayServer Server(QStringLiteral("statement\nsql: SHOW DATABASES\ncolumn: \"Database\" QString 64 0\n"
                                       "row: \"Information_Schema\"\nrow: \"mysql\"\nrow: \"shop\"\n"
                                       "row: \"performance_schema\"\nend\n"));
    TMySQLConnection Settings;
    TMySQLPhysicalConnect Connect(Server.Factory.get());
    Connect.SetConnection(&Settings);

    EXPECT_EQ(Connect.GetDatabaseList(), QStringLiteral("mysql,shop,performance_schema"));
    EXPECT_EQ(Connect.DatabaseList(), QStringLiteral("mysql,shop,performance_schema"));
    EXPECT_FALSE(Connect.DB().Connected());
    Settings.LoadSystemDatabases = true;
    EXPECT_EQ(Connect.GetDatabaseList(), QStringLiteral("Information_Schema,mysql,shop,performance_schema"));
}

// A failed SHOW DATABASES returns an empty list. ErrorMsg is a fixed prefix, then '|', then the
// server's text.
TEST(MySQLDatabaseListTest, AFailedListGivesItsTextAndNoNames)
{
    ReplayServer Server(QStringLiteral(
        "statement\nsql: SHOW DATABASES\nerror: 42000 1227 \"Access denied; you need the SHOW DATABASES privilege\"\n"
        "end\n"));
    TMySQLConnection Settings;
    TMySQLPhysicalConnect Connect(Server.Factory.get());
    Connect.SetConnection(&Settings);

    EXPECT_EQ(Connect.GetDatabaseList(), QString());
    EXPECT_TRUE(Connect.ErrorMsg().startsWith(QStringLiteral("Cannot load the list of databases|")));
    EXPECT_TRUE(Connect.ErrorMsg().contains(QStringLiteral("SHOW DATABASES privilege")));
}

// Without a cipher the server is asked whether it has SSL at all; a
// question it cannot answer leaves its reason instead of passing unseen.
TEST(MySQLSslQuestionTest, AFailedHaveSslQuestionLeavesItsText)
{
    // Ssl_cipher comes back empty, so the connect goes on to ask about have_ssl. When that
    // question fails, SSL is reported as neither active nor disabled, and ErrorMsg holds the
    // prefix, '|' and the server's text.
    ReplayServer Server(QStringLiteral(
        "statement\nsql: SHOW STATUS LIKE 'Ssl_cipher';\ncolumn: \"Variable_name\" QString 64 0\n"
        "column: \"Value\" QString 64 0\nrow: \"Ssl_cipher\" \"\"\nend\n"
        "statement\nsql: SHOW GLOBAL VARIABLES LIKE 'have_ssl';\n"
        "error: 42000 1227 \"Access denied; you need the PROCESS privilege\"\nend\n"));
    TMySQLConnection Settings;
    TMySQLPhysicalConnect Connect(Server.Factory.get());
    Connect.SetConnection(&Settings);

    EXPECT_FALSE(Connect.IsSSLActive());
    EXPECT_FALSE(Connect.SSLDisabled());
    EXPECT_TRUE(Connect.ErrorMsg().startsWith(QStringLiteral("Cannot ask the server whether it has SSL|")))
        << Connect.ErrorMsg().toStdString();
    EXPECT_TRUE(Connect.ErrorMsg().contains(QStringLiteral("PROCESS privilege")));
}

// When the first question, Ssl_cipher, fails, SSL is not reported as active, and ErrorMsg names
// that question.
TEST(MySQLSslQuestionTest, AFailedCipherQuestionLeavesItsText)
{
    ReplayServer Server(QStringLiteral(
        "statement\nsql: SHOW STATUS LIKE 'Ssl_cipher';\nerror: 42000 1227 \"Access denied\"\nend\n"));
    TMySQLConnection Settings;
    TMySQLPhysicalConnect Connect(Server.Factory.get());
    Connect.SetConnection(&Settings);

    EXPECT_FALSE(Connect.IsSSLActive());
    EXPECT_TRUE(Connect.ErrorMsg().startsWith(
        QStringLiteral("Cannot ask the server whether the connection uses SSL|")))
        << Connect.ErrorMsg().toStdString();
}

// A failed SHOW CHARACTER SET returns "Failed to retrieve data" and clears both lists, including a
// stale entry that was set before.
TEST(MySQLCollationListTest, AFailedReadAnswersItsTextAndLeavesTheListsEmpty)
{
    ReplayServer Server(QStringLiteral(
        "statement\nsql: SHOW CHARACTER SET;\nerror: 42000 1142 \"command denied\"\nend\n"));
    TMySQLConnection Settings;
    Settings.FCharSetList = QStringLiteral("stale - list");
    TMySQLPhysicalConnect Connect(Server.Factory.get());
    Connect.SetConnection(&Settings);

    EXPECT_EQ(Connect.GetCollationList(), QStringLiteral("Failed to retrieve data"));
    EXPECT_TRUE(Settings.FCharSetList.isEmpty());
    EXPECT_TRUE(Settings.FCollationList.isEmpty());
}

// Traced: the filter is "it's\%" inside double quotes. The quotes are dropped, the apostrophe
// becomes \' and the backslash is doubled, while % stays a LIKE wildcard. The column is wrapped in
// IFNULL(...,'') and compared with NOT LIKE.
TEST(MySQLLiteralTest, LiteralsOfTheFiltersUseMySqlEscapes)
{
    TMySQLConnection Settings;
    ReplayServer Server;
    TMySQLPhysicalConnect Connect(Server.Factory.get());
    Connect.SetConnection(&Settings);
    Connect.SetObjFilter(QStringLiteral("\"it's\\%\""));
    EXPECT_EQ(Connect.GetObjFilterQuery(QStringLiteral("TABLE_NAME"), QString(), QStringLiteral("Tables")),
        QStringLiteral("(IFNULL(TABLE_NAME,'') NOT LIKE 'it\\'s\\\\%' )"));
}

} // namespace

}  // namespace mysql_physical_connect_test

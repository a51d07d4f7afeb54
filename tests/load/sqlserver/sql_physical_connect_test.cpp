/*
 * Tests how a SQL Server connection's settings become ODBC connection attributes, how connect
 * error texts are rewritten, and how TSQLPhysicalConnect opens a session and reads facts about the
 * server and database. The attribute tests run SqlServerConnectAttributes and OdbcConnectString,
 * then split the string again with a local reader so each value is checked as a driver would split
 * it. One test dials a closed loopback port through the installed FreeTDS driver. The remaining
 * tests open on a replay driver: its factory records every connection string, can refuse opens,
 * and answers statements from a fixture file that single tests override by parsing extra statement
 * blocks.
 */
#include "load/sqlserver/sql_physical_connect.h"

#include "core/sqlqrx_error.h"
#include "core/stored_password.h"
#include "load/db/db_query.h"
#include "load/db/odbc_driver.h"
#include "load/db/replay_driver.h"
#include "load/sqlserver/sql_connect_string.h"
#include "project/server_connections.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <optional>

namespace sql_physical_connect_test {

namespace {

// Joins the compile-time fixtures directory with a relative name, e.g.
// "sqlserver/sql_connect.fixture" becomes SQLQRX_TEST_FIXTURES followed by
// "/sqlserver/sql_connect.fixture".
QString FixturePath(const QString& Name)
{
    return QStringLiteral(SQLQRX_TEST_FIXTURES "/") + Name;
}

// The attributes of an ODBC connection string as a driver reads them: a
// value in braces runs to the "}" that is not doubled.
std::vector<std::pair<QString, QString>> ParseOdbc(const QString& Text)
{
    std::vector<std::pair<QString, QString>> Attributes;
    qsizetype Pos = 0;
    // Each pass reads one Name=Value pair and leaves Pos at the start of the next name.
    while (Pos < Text.size()) {
        const qsizetype Equals = Text.indexOf(u'=', Pos);
        // Trailing text with no '=' yields no pair and is dropped.
        if (Equals < 0)
            break;
        // The name is kept exactly as written, with no trimming or case folding, so "DRIVER" and
        // "Driver" would be different keys.
        const QString Name = Text.mid(Pos, Equals - Pos);
        Pos = Equals + 1;
        QString Value;
        // Only a '{' directly after '=' opens a braced value; the brace itself is not part of the
        // value.
        if (Pos < Text.size() && Text[Pos] == u'{') {
            ++Pos;
            while (Pos < Text.size()) {
                if (Text[Pos] == u'}') {
                    // Inside braces "}}" decodes to one '}', e.g. "{a}}b}" gives "a}b".
                    if (Pos + 1 < Text.size() && Text[Pos + 1] == u'}') {
                        Value += u'}';
                        Pos += 2;
                        continue;
                    }
                    // A single '}' closes the value; if none comes, the value runs to the end of
                    // the text.
                    ++Pos;
                    break;
                }
                Value += Text[Pos++];
            }
        } else {
            // An unbraced value runs to the next ';' or to the end, so a ';' inside it would start
            // a new attribute.
            const qsizetype End = Text.indexOf(u';', Pos);
            Value = Text.mid(Pos, (End < 0 ? Text.size() : End) - Pos);
            Pos = End < 0 ? Text.size() : End;
        }
        Attributes.emplace_back(Name, Value);
        // Steps over the separator; after a braced value any characters before the ';' become the
        // start of the next name.
        if (Pos < Text.size() && Text[Pos] == u';')
            ++Pos;
    }
    return Attributes;
}

// Later duplicates overwrite earlier ones, so a map built here cannot show a repeated attribute;
// the semicolon test compares counts on the raw pair list for that reason.
std::map<QString, QString> AttributeMap(const QString& Text)
{
    std::map<QString, QString> Map;
    for (const auto& [Name, Value] : ParseOdbc(Text))
        Map[Name] = Value;
    return Map;
}

// ---- connection strings ----

// One choice of the connection's settings and what the string then holds
// (Absent: attributes it must not hold), or the refusal it gives.
struct AttributeCase {
    const char* Name;
    // Passed to SetAuthType; the cases pair 1 with SQL logins, 0 with Windows logins, and 2 to 4
    // with the Active Directory modes their refusal texts name.
    int AuthType;
    QString User;
    // Selects the TDS_Version the string carries, unless Sql2000Protocol is set.
    TADODriverType DriverType;
    bool Encrypt;
    bool Trust;
    // Empty means no CA file; with Encrypt set and Trust clear, the cases expect a refusal.
    QString CaFile;
    // 0 leaves the Timeout attribute at 180, as the SqlLogin case expects; 25 gives "25".
    int ConnectionTimeOut;
    bool Sql2000Protocol;
    // Checked on top of the five attributes every accepted case must hold.
    std::map<QString, QString> Expected;
    // Names that must not appear at all in the parsed string.
    QStringList Absent;
    const char* Refusal;   // nullptr: no refusal
};

// Parameterised over AttributeCase; it keeps no state of its own.
class ConnectAttributesTest : public ::testing::TestWithParam<AttributeCase> {};

TEST_P(ConnectAttributesTest, GivesTheAttributesOfTheChoice)
{
    // Server, database and password are the same in every case, so only the case's fields change
    // the result.
    const AttributeCase& Case = GetParam();
    TSQLConnection Connect;
    // The backslash of the instance name must reach SERVER unchanged, as the check further down
    // expects.
    Connect.SetServerName(QStringLiteral("db1\\SALES"));
    Connect.SetDatabase(QStringLiteral("Shop"));
    Connect.SetUserName(Case.User);
    Connect.Password = QStringLiteral("pw");
    Connect.SetAuthType(Case.AuthType);
    Connect.DriverType = Case.DriverType;
    Connect.Encrypt = Case.Encrypt;
    Connect.TrustServerCertificate = Case.Trust;
    Connect.ConnectionTimeOut = Case.ConnectionTimeOut;
    TSQLConnectSettings Settings;
    // Given in braces; the check further down expects the parsed DRIVER value without them.
    Settings.Driver = QStringLiteral("{FreeTDS}");
    Settings.CaFile = Case.CaFile;
    Settings.Sql2000Protocol = Case.Sql2000Protocol;
    // A refused choice must throw ESqlqrxError whose message contains the refusal text; no
    // attribute checks run for it.
    if (Case.Refusal) {
        try {
            SqlServerConnectAttributes(Connect, Settings);
            // FAIL returns from the test, so a choice that is not refused ends here as a failure.
            FAIL() << "the choice was not refused";
        } catch (const ESqlqrxError& E) {
            EXPECT_TRUE(E.Message().contains(QString::fromUtf8(Case.Refusal))) << E.what();
        }
        return;
    }
    // The round trip through OdbcConnectString and ParseOdbc checks each value as a driver would
    // split it, not as the attribute list holds it.
    const std::map<QString, QString> Got =
        AttributeMap(OdbcConnectString(SqlServerConnectAttributes(Connect, Settings)));
    EXPECT_EQ(Got.at(QStringLiteral("DRIVER")), QStringLiteral("FreeTDS"));
    EXPECT_EQ(Got.at(QStringLiteral("SERVER")), QStringLiteral("db1\\SALES"));
    EXPECT_EQ(Got.at(QStringLiteral("DATABASE")), QStringLiteral("Shop"));
    EXPECT_EQ(Got.at(QStringLiteral("APP")), QStringLiteral("sqlzarvo"));
    EXPECT_EQ(Got.at(QStringLiteral("ClientCharset")), QStringLiteral("UTF-8"));
    for (const auto& [Name, Value] : Case.Expected) {
        // ASSERT stops at the first missing name so the at() call below cannot throw.
        ASSERT_TRUE(Got.count(Name)) << Name.toStdString();
        EXPECT_EQ(Got.at(Name), Value) << Name.toStdString();
    }
    for (const QString& Name : Case.Absent)
        EXPECT_FALSE(Got.count(Name)) << Name.toStdString();
}

using Attrs = std::map<QString, QString>;

INSTANTIATE_TEST_SUITE_P(Choices, ConnectAttributesTest,
    ::testing::Values(
        AttributeCase{"SqlLogin", 1, QStringLiteral("sa"), adtUnknown, false, false, QString(), 0, false,
            Attrs{{QStringLiteral("UID"), QStringLiteral("sa")}, {QStringLiteral("PWD"), QStringLiteral("pw")},
                {QStringLiteral("Timeout"), QStringLiteral("180")}},
            // Without Encrypt, FreeTDS's default still encrypts the login.
            {QStringLiteral("TDS_Version"), QStringLiteral("Trusted_Connection"), QStringLiteral("Encryption")},
            nullptr},
        AttributeCase{"WindowsDomainUser", 0, QStringLiteral("CORP\\ann"), adtUnknown, false, false, QString(), 0,
            false, Attrs{{QStringLiteral("UID"), QStringLiteral("CORP\\ann")}, {QStringLiteral("PWD"), QStringLiteral("pw")}},
            {QStringLiteral("Trusted_Connection")}, nullptr},
        AttributeCase{"WindowsKerberos", 0, QString(), adtUnknown, false, false, QString(), 0, false,
            Attrs{{QStringLiteral("Trusted_Connection"), QStringLiteral("Yes")}},
            {QStringLiteral("UID"), QStringLiteral("PWD")}, nullptr},
        AttributeCase{"WindowsUserWithoutDomain", 0, QStringLiteral("ann"), adtUnknown, false, false, QString(), 0,
            false, Attrs{}, {}, "DOMAIN\\user"},
        AttributeCase{"ADIntegrated", 2, QStringLiteral("ann"), adtUnknown, false, false, QString(), 0, false,
            Attrs{}, {}, "Active Directory - Integrated"},
        AttributeCase{"ADInteractive", 3, QStringLiteral("ann"), adtUnknown, false, false, QString(), 0, false,
            Attrs{}, {}, "Active Directory - Interactive"},
        AttributeCase{"ADPassword", 4, QStringLiteral("ann"), adtUnknown, false, false, QString(), 0, false,
            Attrs{}, {}, "Active Directory - Password"},
        AttributeCase{"OleDbSpeaksTheSql2000Protocol", 1, QStringLiteral("sa"), adtOLEDB, false, false, QString(),
            0, false, Attrs{{QStringLiteral("TDS_Version"), QStringLiteral("7.1")}}, {}, nullptr},
        AttributeCase{"NativeClient10", 1, QStringLiteral("sa"), adtNative10, false, false, QString(), 0, false,
            Attrs{{QStringLiteral("TDS_Version"), QStringLiteral("7.3")}}, {}, nullptr},
        AttributeCase{"NativeClient11", 1, QStringLiteral("sa"), adtNative11, false, false, QString(), 0, false,
            Attrs{{QStringLiteral("TDS_Version"), QStringLiteral("7.4")}}, {}, nullptr},
        AttributeCase{"NativeClient12", 1, QStringLiteral("sa"), adtNative12, false, false, QString(), 0, false,
            Attrs{{QStringLiteral("TDS_Version"), QStringLiteral("7.4")}}, {}, nullptr},
        AttributeCase{"MicrosoftOleDb", 1, QStringLiteral("sa"), adtMSOLEDB, false, false, QString(), 0, false,
            Attrs{{QStringLiteral("TDS_Version"), QStringLiteral("7.4")}}, {}, nullptr},
        AttributeCase{"RetryProtocolOverridesTheDriverType", 1, QStringLiteral("sa"), adtNative11, false, false,
            QString(), 0, true, Attrs{{QStringLiteral("TDS_Version"), QStringLiteral("7.1")}}, {}, nullptr},
        AttributeCase{"EncryptedAndVerified", 1, QStringLiteral("sa"), adtUnknown, true, false,
            QStringLiteral("/etc/ssl/certs/ca-certificates.crt"), 0, false,
            Attrs{{QStringLiteral("Encryption"), QStringLiteral("require")}}, {}, nullptr},
        AttributeCase{"EncryptedWithoutMeansToVerify", 1, QStringLiteral("sa"), adtUnknown, true, false, QString(),
            0, false, Attrs{}, {}, "TrustServerCertificate"},
        AttributeCase{"EncryptedTrustingTheServer", 1, QStringLiteral("sa"), adtUnknown, true, true, QString(), 0,
            false, Attrs{{QStringLiteral("Encryption"), QStringLiteral("require")}}, {}, nullptr},
        AttributeCase{"TimeOutSet", 1, QStringLiteral("sa"), adtUnknown, false, false, QString(), 25, false,
            Attrs{{QStringLiteral("Timeout"), QStringLiteral("25")}}, {}, nullptr}),
    [](const ::testing::TestParamInfo<AttributeCase>& Info) { return std::string(Info.param.Name); });

// Values carry ';', '=', '{' and '}' so that any unquoted value would split into extra attributes,
// such as a Trusted_Connection=Yes taken from the server name.
TEST(ConnectStringTest, ValuesHoldingSemicolonsAndBracesStayOneAttribute)
{
    TSQLConnection Connect;
    Connect.SetServerName(QStringLiteral("db1;Trusted_Connection=Yes"));
    Connect.SetDatabase(QStringLiteral("Shop}};DATABASE=master"));
    Connect.SetUserName(QStringLiteral("sa"));
    // Mixes single and doubled closing braces with an unmatched opening brace, so the password
    // needs both bracing and brace doubling to survive.
    Connect.Password = QStringLiteral("a;PWD=x}b;}}{");
    Connect.SetAuthType(TSQLConnection::SQLServerAuth);
    TSQLConnectSettings Settings;
    // A driver given as a plain path must come back unchanged.
    Settings.Driver = QStringLiteral("/usr/lib/odbc/libtdsodbc.so");
    const std::vector<TOdbcAttribute> Attributes = SqlServerConnectAttributes(Connect, Settings);
    const auto Parsed = ParseOdbc(OdbcConnectString(Attributes));
    // Equal counts show no value was split into several attributes.
    ASSERT_EQ(Parsed.size(), Attributes.size());
    const std::map<QString, QString> Got(Parsed.begin(), Parsed.end());
    EXPECT_EQ(Got.at(QStringLiteral("PWD")), Connect.Password);
    EXPECT_EQ(Got.at(QStringLiteral("SERVER")), Connect.ServerName());
    EXPECT_EQ(Got.at(QStringLiteral("DATABASE")), Connect.Database());
    EXPECT_EQ(Got.at(QStringLiteral("DRIVER")), Settings.Driver);
    // Would be present if the server name's text had escaped its value.
    EXPECT_FALSE(Got.count(QStringLiteral("Trusted_Connection")));
}

// Setting ServerSection replaces SERVER with SERVERNAME holding the section name; a CaFile of
// "system" lets Encrypt through without Trust.
TEST(ConnectStringTest, AServerSectionNamesTheServerInsteadOfTheHost)
{
    TSQLConnection Connect;
    Connect.SetServerName(QStringLiteral("db1\\SALES"));
    Connect.SetUserName(QStringLiteral("sa"));
    Connect.Encrypt = true;
    TSQLConnectSettings Settings;
    Settings.Driver = QStringLiteral("{FreeTDS}");
    Settings.CaFile = QStringLiteral("system");
    Settings.ServerSection = QStringLiteral("sqlqrx-tls-1");
    const std::map<QString, QString> Got =
        AttributeMap(OdbcConnectString(SqlServerConnectAttributes(Connect, Settings)));
    EXPECT_EQ(Got.at(QStringLiteral("SERVERNAME")), QStringLiteral("sqlqrx-tls-1"));
    EXPECT_FALSE(Got.count(QStringLiteral("SERVER")));
    EXPECT_EQ(Got.at(QStringLiteral("Encryption")), QStringLiteral("require"));
}

// ---- error texts ----

struct ConnectErrorCase {
    const char* Name;
    // A database of only spaces is left out of the rewritten text, which then names "db1";
    // otherwise it reads "db1.Shop".
    QString Database;
    QString Text;
    // The cases pass 08001, 28000 or an empty state alongside the text.
    QString SqlState;
    QString Expected;   // "=" stands for the text unchanged
};

class SetConnectErrorTest : public ::testing::TestWithParam<ConnectErrorCase> {};

TEST_P(SetConnectErrorTest, MapsUnreachableServersToTheNotFoundText)
{
    TSQLConnection Settings;
    Settings.SetServerName(QStringLiteral("db1"));
    Settings.SetDatabase(GetParam().Database);
    TSQLPhysicalConnect Connect;
    // SetConnection comes first because the rewritten text takes its server and database from the
    // connection.
    Connect.SetConnection(&Settings);
    Connect.SetConnectError(GetParam().Text, GetParam().SqlState);
    // "=" in the case means ErrorMsg must equal the input text unchanged.
    EXPECT_EQ(Connect.ErrorMsg(), GetParam().Expected == QLatin1String("=") ? GetParam().Text : GetParam().Expected);
}

// Used both as the input and inside the expected text of the first case.
const QString FreeTdsUnreachable =
    QStringLiteral("[FreeTDS][SQL Server]Unable to connect: Adaptive Server is unavailable or does not exist");

// Unreachable-server texts become "The Database Server <server>[.<db>] was not found. ...|Error
// Message: <text> 1"; a failed login with state 28000 stays unchanged; the refused-connection text
// matches only in its own capitals, so the capitalised variant stays unchanged; the paused-service
// text gains "|Error Code: 1"; "OK" clears the message to empty.
INSTANTIATE_TEST_SUITE_P(Texts, SetConnectErrorTest,
    ::testing::Values(
        ConnectErrorCase{"FreeTdsUnreachable", QStringLiteral("Shop"), FreeTdsUnreachable, QString(),
            QStringLiteral("The Database Server db1.Shop was not found. Check your server name or IP address.|Error "
                           "Message: ")
                + FreeTdsUnreachable + QStringLiteral(" 1")},
        ConnectErrorCase{"FreeTdsNoDataSource", QStringLiteral("  "),
            QStringLiteral("[FreeTDS][SQL Server]Unable to connect to data source"), QStringLiteral("08001"),
            QStringLiteral("The Database Server db1 was not found. Check your server name or IP address.|Error "
                           "Message: [FreeTDS][SQL Server]Unable to connect to data source 1")},
        ConnectErrorCase{"FreeTdsLoginFailed", QStringLiteral("Shop"),
            QStringLiteral("[FreeTDS][SQL Server]Login failed for user 'sa'."), QStringLiteral("28000"),
            QStringLiteral("=")},
        ConnectErrorCase{"WindowsRefused", QStringLiteral("Shop"),
            QStringLiteral("No connection could be made because the target machine actively refused it."), QString(),
            QStringLiteral("The Database Server db1.Shop was not found. Check your server name or IP address.|Error "
                           "Message: No connection could be made because the target machine actively refused it. 1")},
        ConnectErrorCase{"WindowsTextInOtherCapitals", QStringLiteral("Shop"),
            QStringLiteral("The Target Machine Actively Refused It"), QString(), QStringLiteral("=")},
        ConnectErrorCase{"ServicePaused", QStringLiteral("Shop"),
            QStringLiteral("the sql server service has been paused"), QString(),
            QStringLiteral("the sql server service has been paused|Error Code: 1")},
        ConnectErrorCase{"OkClears", QStringLiteral("Shop"), QStringLiteral("OK"), QString(), QString()}),
    [](const ::testing::TestParamInfo<ConnectErrorCase>& Info) { return std::string(Info.param.Name); });

// A port on 127.0.0.1 that nothing listens on.
int ClosedPort()
{
    // Binding port 0 on loopback lets the kernel pick a free port; getsockname reads it back, and
    // closing the socket leaves nothing listening on it.
    const int Socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in Address{};
    Address.sin_family = AF_INET;
    Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    Address.sin_port = 0;
    socklen_t Length = sizeof(Address);
    int Port = 0;
    // If bind or getsockname fails, Port stays 0, which the test asserts against.
    if (::bind(Socket, reinterpret_cast<sockaddr*>(&Address), sizeof(Address)) == 0
        && ::getsockname(Socket, reinterpret_cast<sockaddr*>(&Address), &Length) == 0)
        Port = ntohs(Address.sin_port);
    ::close(Socket);
    return Port;
}

// Runs against the real FreeTDS ODBC driver rather than the replay driver.
TEST(SqlConnectFreeTdsTest, ClosedPortAnswersFalseWithTheNotFoundText)
{
    // FreeTdsOdbcDriver returns an empty path when no driver is found, and the test cannot run
    // without one.
    ASSERT_FALSE(FreeTdsOdbcDriver().isEmpty()) << "the FreeTDS ODBC driver is installed with the database access layer";
    const int Port = ClosedPort();
    ASSERT_GT(Port, 0);
    TSQLConnection Settings;
    // The "host,port" form carries the closed port inside the server name, and the expected
    // message repeats it.
    Settings.SetServerName(QStringLiteral("127.0.0.1,%1").arg(Port));
    Settings.SetDatabase(QStringLiteral("master"));
    Settings.SetUserName(QStringLiteral("sa"));
    // The ';' and '}' test quoting through the real driver, and the word "Secret" must never show
    // in the error text.
    Settings.Password = QStringLiteral("Secret;1}");
    Settings.SetAuthType(TSQLConnection::SQLServerAuth);
    // Five seconds bounds the wait for a refusal from the closed port.
    Settings.ConnectionTimeOut = 5;
    TSQLPhysicalConnect Connect;
    EXPECT_FALSE(Connect.OpenConnection(&Settings));
    const QString Prefix = QStringLiteral("The Database Server 127.0.0.1,%1.master was not found. Check your server "
                                          "name or IP address.|Error Message: ")
                               .arg(Port);
    EXPECT_TRUE(Connect.ErrorMsg().startsWith(Prefix)) << Connect.ErrorMsg().toStdString();
    // The rewritten not-found text ends with " 1", matching the replay error cases.
    EXPECT_TRUE(Connect.ErrorMsg().endsWith(QStringLiteral(" 1"))) << Connect.ErrorMsg().toStdString();
    EXPECT_FALSE(Connect.ErrorMsg().contains(QStringLiteral("Secret"))) << Connect.ErrorMsg().toStdString();
    EXPECT_FALSE(Connect.DB().Connected());
}

// ---- connecting on the replay driver ----

// Replay sessions that record the connection strings they were given and
// refuse the first few opens with a chosen error.
class RecordingFactory : public ReplayDriverFactory {
public:
    using ReplayDriverFactory::ReplayDriverFactory;

    // Records Params.DatabaseName, which the tests parse as the connection string, before deciding
    // to refuse, so Strings counts every attempt including refused ones.
    QSqlDatabase Create(const DbConnectParams& Params, const QString& ConnectionName) override
    {
        Strings.append(Params.DatabaseName);
        // While Refusals is above zero each open throws EDbError with the chosen text and state
        // and uses up one refusal; after that the replay factory opens normally.
        if (Refusals > 0) {
            --Refusals;
            throw EDbError(RefusalText, RefusalState);
        }
        return ReplayDriverFactory::Create(Params, ConnectionName);
    }

    // One entry per Create call, in call order.
    QStringList Strings;
    // Opens still to refuse; 0 means every open goes through.
    int Refusals = 0;
    QString RefusalText;
    QString RefusalState;
};

class SqlConnectReplayTest : public ::testing::Test {
protected:
    // Fixtures is shared with the factory, so a later Parse on it changes what every session
    // opened afterwards answers.
    SqlConnectReplayTest()
    {
        Fixtures = std::make_shared<DbFixtureSet>();
        Fixtures->LoadFile(FixturePath(QStringLiteral("sqlserver/sql_connect.fixture")));
        Factory = std::make_unique<RecordingFactory>(Fixtures);
        Settings.SetServerName(QStringLiteral("db1"));
        Settings.SetDatabase(QStringLiteral("Shop"));
        Settings.SetUserName(QStringLiteral("sa"));
        Settings.Password = QStringLiteral("pw");
        // A SQL login with Native11, so the first attempt sends TDS_Version 7.4 and a protocol
        // retry visibly switches to 7.1.
        Settings.SetAuthType(TSQLConnection::SQLServerAuth);
        Settings.DriverType = adtNative11;
    }

    // Replaces the answer to the version query.
    void ServerIs(const char* Version, const char* Edition)
    {
        // A null pointer becomes an unquoted NULL cell; any other text is wrapped in double
        // quotes.
        const auto Value = [](const char* Text) {
            return Text ? QStringLiteral("\"%1\"").arg(QString::fromUtf8(Text)) : QStringLiteral("NULL");
        };
        // A statement block matched by the exact version query, with two QString columns and one
        // row.
        Fixtures->Parse(QStringLiteral("statement\nsql: SELECT SERVERPROPERTY('productversion'), "
                                       "SERVERPROPERTY('edition')\ncolumn: \"v\" QString 128 0\n"
                                       "column: \"e\" QString 128 0\nrow: %1 %2\nend\n")
                            .arg(Value(Version), Value(Edition)),
            QStringLiteral("version"));
    }

    // Replaces the answer to a statement with one failing.
    void Fails(const QString& Sql)
    {
        // Splits the SQL on CRLF and writes one "sql:" line per part so the block matches the
        // multi-line text the connection sends; empty parts are skipped, so a trailing CRLF adds
        // no line.
        QString Text = QStringLiteral("statement\n");
        for (const QString& Line : Sql.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            Text += QStringLiteral("sql: ") + Line + u'\n';
        // State 42000 with message "no access", which the list tests expect after the "|".
        Fixtures->Parse(Text + QStringLiteral("error: 42000 1 \"no access\"\nend\n"), QStringLiteral("failing"));
    }

    // EXPECT rather than ASSERT, so a failed open still returns the object and prints ErrorMsg.
    std::unique_ptr<TSQLPhysicalConnect> Opened()
    {
        // The clock handed in here times the connect, as the slow-connect cases rely on.
        auto Connect = std::make_unique<TSQLPhysicalConnect>(Factory.get(), &Clock);
        EXPECT_TRUE(Connect->OpenConnection(&Settings)) << Connect->ErrorMsg().toStdString();
        return Connect;
    }

    std::shared_ptr<DbFixtureSet> Fixtures;
    std::unique_ptr<RecordingFactory> Factory;
    // Advanced only by hand, so elapsed connect time is exactly what a test adds.
    ManualTickClock Clock;
    // Shared by every open in a test; tests change it before or between opens.
    TSQLConnection Settings;
};

struct SlowCase {
    // Milliseconds the clock is advanced during the open.
    qint64 ConnectMs;
    bool Slow;
};

class SlowConnectTest : public SqlConnectReplayTest, public ::testing::WithParamInterface<SlowCase> {};

// 3000 ms is not slow and 3001 ms is, so the limit is strictly more than three seconds.
TEST_P(SlowConnectTest, MarksTheConnectionSlowAfterMoreThanThreeSeconds)
{
    const qint64 Ms = GetParam().ConnectMs;
    // Runs during the open, so the connect measures exactly Ms.
    Factory->OnOpen = [this, Ms] { Clock.Advance(Ms); };
    auto Connect = Opened();
    EXPECT_EQ(Settings.FIsSlowConnect, GetParam().Slow);
    // A slow connection sets one fetched row on its own query and on each query it creates
    // afterwards; otherwise 25.
    EXPECT_EQ(Connect->Q().FetchRows(), GetParam().Slow ? 1 : 25);
    EXPECT_EQ(Connect->CreateQuery()->FetchRows(), GetParam().Slow ? 1 : 25);
}

INSTANTIATE_TEST_SUITE_P(Times, SlowConnectTest, ::testing::Values(SlowCase{3000, false}, SlowCase{3001, true}));

TEST_F(SqlConnectReplayTest, ProtocolRefusalRetriesOnceWithTheSql2000ProtocolForThisSessionOnly)
{
    // One refusal with the protocol text triggers a single retry, which the factory then lets
    // through.
    Factory->Refusals = 1;
    Factory->RefusalText = QStringLiteral("SQL Server Native Client 11.0 does not support connections to SQL Server "
                                          "2000 or earlier versions.");
    // Cleared first so the check below shows the retry does not mark the connection changed.
    Settings.FHasConnectChanged = false;
    auto Connect = Opened();
    // First string from Native11 with 7.4, second the retry with 7.1; the stored DriverType stays
    // Native11.
    ASSERT_EQ(Factory->Strings.size(), 2);
    EXPECT_EQ(AttributeMap(Factory->Strings[0]).at(QStringLiteral("TDS_Version")), QStringLiteral("7.4"));
    EXPECT_EQ(AttributeMap(Factory->Strings[1]).at(QStringLiteral("TDS_Version")), QStringLiteral("7.1"));
    EXPECT_EQ(Settings.DriverType, adtNative11);
    EXPECT_FALSE(Settings.FHasConnectChanged);

    // A new connect starts from the connection's own driver type again.
    Connect->CloseConnection();
    // Reopening after CloseConnection starts again from the stored driver type, so the newest
    // string is back at 7.4.
    EXPECT_TRUE(Connect->OpenConnection(&Settings));
    EXPECT_EQ(AttributeMap(Factory->Strings.last()).at(QStringLiteral("TDS_Version")), QStringLiteral("7.4"));
}

// A refused connect: how often the driver refuses, with what, and what the
// connection then did.
struct RefusalCase {
    const char* Name;
    // Refusals in a row before the factory lets an open through.
    int Refusals;
    QString Text;
    TADODriverType DriverType;
    // Create calls expected, counting refused ones.
    int Attempts;
};

class ConnectRefusalTest : public SqlConnectReplayTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(ConnectRefusalTest, FailsWithTheLastMessageAfterAtMostOneRetry)
{
    Settings.DriverType = GetParam().DriverType;
    Factory->Refusals = GetParam().Refusals;
    Factory->RefusalText = GetParam().Text;
    TSQLPhysicalConnect Connect(Factory.get(), &Clock);
    EXPECT_FALSE(Connect.OpenConnection(&Settings));
    EXPECT_EQ(Factory->Strings.size(), GetParam().Attempts);
    // These texts are returned exactly as the driver gave them, with no not-found rewrite.
    EXPECT_EQ(Connect.ErrorMsg(), GetParam().Text);
    EXPECT_EQ(Settings.DriverType, GetParam().DriverType);
    EXPECT_FALSE(Connect.DB().Connected());
}

// A protocol text refused twice stops after one retry (2 attempts); a login failure is not a
// protocol refusal (1 attempt); OLEDB already sends 7.1, so no retry (1 attempt).
INSTANTIATE_TEST_SUITE_P(Refusals, ConnectRefusalTest,
    ::testing::Values(
        RefusalCase{"RefusedTwice", 2, QStringLiteral("Unknown protocol version"), adtNative11, 2},
        RefusalCase{"LoginFailureIsNoRefusal", 1, QStringLiteral("Login failed for user 'user2000'."), adtNative11, 1},
        RefusalCase{"AlreadyTheSql2000Protocol", 1, QStringLiteral("Unknown protocol version"), adtOLEDB, 1}),
    [](const ::testing::TestParamInfo<RefusalCase>& Info) { return std::string(Info.param.Name); });

// With Encrypt on, a failed open appends a CRLF and a note pointing at the project options.
TEST_F(SqlConnectReplayTest, EncryptedConnectFailureNamesTheEncryption)
{
    Settings.Encrypt = true;
    Settings.TrustServerCertificate = true;
    Factory->Refusals = 1;
    Factory->RefusalText = QStringLiteral("TLS handshake failed");
    TSQLPhysicalConnect Connect(Factory.get(), &Clock);
    EXPECT_FALSE(Connect.OpenConnection(&Settings));
    EXPECT_EQ(Connect.ErrorMsg(),
        QStringLiteral("TLS handshake failed\r\nEncrypted connection is active - see project options"));
}

// Opening through TSQLPhysicalConnect sends one attempt here rather than refusing up front as the
// direct attribute case does, and the string names a sqlqrx-tls- section in SERVERNAME instead of
// SERVER.
TEST_F(SqlConnectReplayTest, VerificationFailureNamesTheTrustSetting)
{
    Settings.Encrypt = true;
    Factory->Refusals = 1;
    Factory->RefusalText = QStringLiteral("certificate verify failed");
    TSQLPhysicalConnect Connect(Factory.get(), &Clock);
    EXPECT_FALSE(Connect.OpenConnection(&Settings));
    ASSERT_EQ(Factory->Strings.size(), 1);
    const std::map<QString, QString> Sent = AttributeMap(Factory->Strings[0]);
    EXPECT_EQ(Sent.at(QStringLiteral("Encryption")), QStringLiteral("require"));
    // The server is named by the section that carries the TLS settings.
    EXPECT_TRUE(Sent.at(QStringLiteral("SERVERNAME")).startsWith(QStringLiteral("sqlqrx-tls-")));
    EXPECT_FALSE(Sent.count(QStringLiteral("SERVER")));
    // The encryption note follows the driver text, and without Trust the message also names
    // TrustServerCertificate.
    EXPECT_TRUE(Connect.ErrorMsg().startsWith(QStringLiteral("certificate verify failed\r\nEncrypted connection")));
    EXPECT_TRUE(Connect.ErrorMsg().contains(QStringLiteral("TrustServerCertificate")));
}

// The Active Directory refusal happens before the factory is called, so no string is recorded.
TEST_F(SqlConnectReplayTest, ActiveDirectoryModesAreRefusedWithoutAnAttempt)
{
    Settings.SetAuthType(TSQLConnection::ADInteractiveAuth);
    TSQLPhysicalConnect Connect(Factory.get(), &Clock);
    EXPECT_FALSE(Connect.OpenConnection(&Settings));
    EXPECT_TRUE(Factory->Strings.isEmpty());
    EXPECT_TRUE(Connect.ErrorMsg().contains(QStringLiteral("Active Directory - Interactive")));
}

// The test expects the connect to report this saved password as unreadable and to call the factory
// not at all.
TEST_F(SqlConnectReplayTest, AnUnreadableSavedPasswordIsReportedAndNothingIsSent)
{
    Settings.Password = DecodeStoredPassword(u"!9");
    TSQLPhysicalConnect Connect(Factory.get(), &Clock);
    EXPECT_FALSE(Connect.OpenConnection(&Settings));
    EXPECT_TRUE(Factory->Strings.isEmpty());
    EXPECT_TRUE(Connect.ErrorMsg().startsWith(QStringLiteral("The saved password of the connection to db1 cannot be read")))
        << Connect.ErrorMsg().toStdString();
}

// A MySQL connection fails the type check before any open.
TEST_F(SqlConnectReplayTest, AnotherKindOfConnectionIsRefused)
{
    TMySQLConnection Other;
    TSQLPhysicalConnect Connect(Factory.get(), &Clock);
    EXPECT_FALSE(Connect.OpenConnection(&Other));
    EXPECT_TRUE(Connect.ErrorMsg().startsWith(QStringLiteral("The connection is not a type that is expected.")));
    EXPECT_TRUE(Factory->Strings.isEmpty());
}

// ---- server facts ----

struct VersionCase {
    const char* Name;
    // productversion text or nullptr for NULL.
    const char* Version;
    const char* Edition;
    TSQLServerVersion Expected;
    bool Azure;
};

class ServerVersionTest : public SqlConnectReplayTest, public ::testing::WithParamInterface<VersionCase> {};

// GetIsSupported must be true exactly when the version is known, and ActualVersion holds the
// productversion text as returned, empty for NULL.
TEST_P(ServerVersionTest, ReadsTheVersionFromTheProductVersionAndEdition)
{
    ServerIs(GetParam().Version, GetParam().Edition);
    auto Connect = Opened();
    EXPECT_EQ(Connect->GetServerVersion(), GetParam().Expected);
    EXPECT_EQ(Connect->IsAzure(), GetParam().Azure);
    EXPECT_EQ(Connect->GetIsSupported(), GetParam().Expected != svNA);
    EXPECT_EQ(Settings.ActualVersion, QString::fromUtf8(GetParam().Version ? GetParam().Version : ""));
}

// The major number picks the level: 9 gives sv9, 12 gives sv14, 15 gives sv19, 16 is unknown; a
// leading space is tolerated; with edition "SQL Azure", 12 gives svAZ12 and 11 gives svAZ.
INSTANTIATE_TEST_SUITE_P(Versions, ServerVersionTest,
    ::testing::Values(VersionCase{"Sql2005", "9.00.5000.00", "Standard Edition", sv9, false},
        VersionCase{"Major12IsSql2014", " 12.0.2000.8", "Enterprise Edition", sv14, false},
        VersionCase{"Major15IsSql2019", "15.0.2000.5", "Developer Edition (64-bit)", sv19, false},
        VersionCase{"Major16IsUnknown", "16.0.1000.6", "Developer Edition (64-bit)", svNA, false},
        VersionCase{"AzureV12", "12.0.2000.8", "SQL Azure", svAZ12, true},
        VersionCase{"AzureFirstGeneration", "11.0.9231.0", "SQL Azure", svAZ, true},
        VersionCase{"NothingKnown", nullptr, nullptr, svNA, false}),
    [](const ::testing::TestParamInfo<VersionCase>& Info) { return std::string(Info.param.Name); });

// Levels outside the known set, such as 99, read "Unknown Server".
TEST_F(SqlConnectReplayTest, ServerVersionTextsNameEveryLevel)
{
    TSQLPhysicalConnect Connect(Factory.get(), &Clock);
    EXPECT_EQ(Connect.ServerVerAsTxt(sv19), QStringLiteral("SQL Server 2019"));
    EXPECT_EQ(Connect.ServerVerAsTxt(svAZ12), QStringLiteral("Windows Azure SQL Database V12"));
    EXPECT_EQ(Connect.ServerVerAsTxt(svNA), QStringLiteral("Unknown Server"));
    EXPECT_EQ(Connect.ServerVerAsTxt(99), QStringLiteral("Unknown Server"));
}

// The exact details query sent for database Shop; fixture blocks match on this text, so the SQL
// the connection sends and this copy must change together.
const QString LongCompatQuery = QStringLiteral(
    "SELECT db.compatibility_level, db.collation_name, db.state, ctd.is_auto_cleanup_on, dfo.directory_name, "
    "dfo.non_transacted_access,ctd.retention_period, ctd.retention_period_units_desc FROM sys.databases db LEFT "
    "JOIN sys.change_tracking_databases ctd ON db.database_id = ctd.database_id LEFT JOIN "
    "sys.database_filestream_options dfo ON db.database_id = dfo.database_id WHERE db.name = 'Shop'");

// A compatibility level as the catalog gives it and the level it means.
struct LevelCase {
    const char* Level;   // nullptr: NULL
    // Version the level maps to; NULL maps to sv9.
    TSQLServerVersion Expected;
};

class CompatLevelTest : public SqlConnectReplayTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(CompatLevelTest, MapsTheLevelToAVersion)
{
    const QString Level =
        GetParam().Level ? QStringLiteral("\"%1\"").arg(QString::fromUtf8(GetParam().Level)) : QStringLiteral("NULL");
    // Overrides the details query with a row whose only non-NULL cell is the level, so collation
    // reads "None" and change tracking is off.
    Fixtures->Parse(QStringLiteral("statement\nsql: ") + LongCompatQuery
            + QStringLiteral("\ncolumn: \"l\" int 3 0\ncolumn: \"c\" QString 128 0\ncolumn: \"s\" int 3 0\n"
                             "column: \"a\" int 1 0\ncolumn: \"d\" QString 255 0\ncolumn: \"n\" int 3 0\n"
                             "column: \"p\" int 10 0\ncolumn: \"u\" QString 60 0\n"
                             "row: %1 NULL NULL NULL NULL NULL NULL NULL\nend\n")
                  .arg(Level),
        QStringLiteral("level"));
    auto Connect = Opened();
    EXPECT_EQ(Connect->GetDBCompatLevel(), GetParam().Expected);
    EXPECT_EQ(Connect->GetDatabaseCollation(), QStringLiteral("None"));
    EXPECT_FALSE(Connect->ChangeTrackDB());
}

// 80 gives sv8, 100 sv10, 120 sv14, 130 sv16, 150 sv19; 160, which no other case names, also gives
// sv16.
INSTANTIATE_TEST_SUITE_P(Levels, CompatLevelTest,
    ::testing::Values(LevelCase{"130", sv16}, LevelCase{"160", sv16}, LevelCase{nullptr, sv9},
        LevelCase{"100", sv10}, LevelCase{"120", sv14}, LevelCase{"150", sv19}, LevelCase{"80", sv8}));

// Uses the fixture file's own answer to the details query, which fills every field read below.
TEST_F(SqlConnectReplayTest, CompatLevelQueryReadsTheDatabaseDetailsOnce)
{
    auto Connect = Opened();
    EXPECT_EQ(Connect->GetDBCompatLevel(), sv16);
    EXPECT_EQ(Connect->GetDatabaseCollation(), QStringLiteral("Latin1_General_CI_AS"));
    EXPECT_EQ(Connect->DatabaseState(), 0);
    EXPECT_TRUE(Connect->ChangeTrackDB());
    EXPECT_TRUE(Connect->CT_Auto_Cleanup());
    EXPECT_EQ(Connect->Retention_Period(), 3);
    EXPECT_EQ(Connect->Retention_Desc(), QStringLiteral("DAYS"));
    EXPECT_EQ(Connect->FSDirectoryName(), QStringLiteral("ShopFiles"));
    EXPECT_EQ(Connect->NonTransAccess(), 2);

    // Cached: a failing catalog no longer matters.
    Fails(LongCompatQuery);
    EXPECT_EQ(Connect->GetDBCompatLevel(), sv16);
}

TEST_F(SqlConnectReplayTest, DatabaseNameWithAQuoteStaysInsideTheLiteral)
{
    // The fixture answers only if the sent query quotes this name the same way the fixture's
    // statement does, giving sv14 and Irish_CI_AS.
    Settings.SetDatabase(QStringLiteral("O'Brien"));
    auto Connect = Opened();
    EXPECT_EQ(Connect->GetDBCompatLevel(), sv14);
    EXPECT_EQ(Connect->GetDatabaseCollation(), QStringLiteral("Irish_CI_AS"));
    EXPECT_EQ(Connect->DatabaseState(), 6);
    EXPECT_FALSE(Connect->ChangeTrackDB());
}

// With the details query failing, the level falls back to the server version: sv16 from the
// fixture's version, then sv10 after the version is replaced with 10.50.
TEST_F(SqlConnectReplayTest, FailingCompatQueryFallsBackToTheServerVersion)
{
    Fails(LongCompatQuery);
    auto Connect = Opened();
    EXPECT_EQ(Connect->GetDBCompatLevel(), sv16);
    ServerIs("10.50.6000.34", "Standard Edition");
    Fails(QStringLiteral("SELECT db.compatibility_level, db.collation_name, db.state, ctd.is_auto_cleanup_on, "
                         "dfo.directory_name, dfo.non_transacted_access,ctd.retention_period, "
                         "ctd.retention_period_units_desc FROM sys.databases db LEFT JOIN "
                         "sys.change_tracking_databases ctd ON db.database_id = ctd.database_id LEFT JOIN "
                         "sys.database_filestream_options dfo ON db.database_id = dfo.database_id WHERE db.name = "
                         "'Shop'"));
    auto Older = Opened();
    EXPECT_EQ(Older->GetDBCompatLevel(), sv10);
}

TEST_F(SqlConnectReplayTest, Sql7AndFirstAzureTakeTheServerVersionAsLevel)
{
    // For SQL Server 7 and first-generation Azure the level is the server version itself: sv7 and
    // svAZ.
    ServerIs("7.00.1063", "Standard Edition");
    EXPECT_EQ(Opened()->GetDBCompatLevel(), sv7);
    ServerIs("11.0.9231.0", "SQL Azure");
    EXPECT_EQ(Opened()->GetDBCompatLevel(), svAZ);
}

TEST_F(SqlConnectReplayTest, DefaultPathsGiveFoldersWithTheirBackslash)
{
    auto Connect = Opened();
    // The data folder, log folder and collation are joined with '\r', each folder keeping its
    // trailing backslash.
    EXPECT_EQ(Connect->DefaultPaths(),
        QStringLiteral("C:\\Program Files\\MSSQL13.MSSQLSERVER\\MSSQL\\DATA\\\rL:\\Logs\\\rLatin1_General_CI_AS"));
    EXPECT_EQ(Connect->GetDefaultFilePath(), QStringLiteral("C:\\Program Files\\MSSQL13.MSSQLSERVER\\MSSQL\\DATA\\"));
    EXPECT_EQ(Connect->GetDefaultLogPath(), QStringLiteral("L:\\Logs\\"));
}

TEST_F(SqlConnectReplayTest, DefaultPathsOfAzureAndOfAFailingBatch)
{
    // An Azure server gives "AZURE" and both paths read "None".
    ServerIs("12.0.2000.8", "SQL Azure");
    auto Azure = Opened();
    EXPECT_EQ(Azure->DefaultPaths(), QStringLiteral("AZURE"));
    EXPECT_EQ(Azure->GetDefaultFilePath(), QStringLiteral("None"));
    EXPECT_EQ(Azure->GetDefaultLogPath(), QStringLiteral("None"));

    ServerIs("13.0.5026.0", "Enterprise Edition");
    // The default-data batch as the connection sends it, split on CRLF by Fails; its failure
    // leaves both paths at "None".
    Fails(QStringLiteral("DECLARE @DF nvarchar(512)\r\nEXEC master.dbo.xp_instance_regread N'HKEY_LOCAL_MACHINE',"
                         "N'Software\\Microsoft\\MSSQLServer\\MSSQLServer',N'DefaultData',@DF OUTPUT\r\n"
                         "IF (@DF IS NULL)\r\n   select @DF = physical_name from master.sys.database_files where "
                         "file_id = 1\r\nselect @DF as FP\r\n"));
    auto Failing = Opened();
    EXPECT_EQ(Failing->GetDefaultFilePath(), QStringLiteral("None"));
    EXPECT_EQ(Failing->GetDefaultLogPath(), QStringLiteral("None"));

    ServerIs("8.00.2039", "Standard Edition");
    // A version 8 server gives an empty DefaultPaths text.
    EXPECT_EQ(Opened()->DefaultPaths(), QString());
}

TEST_F(SqlConnectReplayTest, DatabaseListQuotesEveryName)
{
    auto Connect = Opened();
    // Each name is wrapped in double quotes with inner quotes doubled, e.g. we"ird becomes
    // "we""ird".
    EXPECT_EQ(Connect->GetDatabaseList(), QStringLiteral("\"O'Brien\",\"Shop\",\"we\"\"ird\""));
    // Read from Settings at call time, so the next call sends the query that includes system
    // databases without reopening.
    Settings.LoadSystemDatabases = true;
    EXPECT_EQ(Connect->GetDatabaseList(), QStringLiteral("\"master\",\"Shop\""));
}

TEST_F(SqlConnectReplayTest, DatabaseListFailureLeavesTheReason)
{
    Fails(QStringLiteral("Select name From sys.databases WITH (NOLOCK)\r\nWhere Not name in ('master', 'model', "
                         "'msdb', 'tempdb')\r\nOrder By name\r\n"));
    auto Connect = Opened();
    // A failed list returns empty and leaves a fixed prefix, "|" and the driver's message in
    // ErrorMsg.
    EXPECT_EQ(Connect->GetDatabaseList(), QString());
    EXPECT_EQ(Connect->ErrorMsg(),
        QStringLiteral("Connection or Query error while attempting to load the list of databases|no access"));
}

TEST_F(SqlConnectReplayTest, SchemaListJoinsTheNamesOrSaysItFailed)
{
    auto Connect = Opened();
    // Schema names are joined with commas, no quotes.
    EXPECT_EQ(Connect->GetSchemaList(), QStringLiteral("dbo,sales"));
    Fails(QStringLiteral("select s.name from sys.schemas as s\r\ninner join [sys].database_principals as dp\r\n"
                         "on dp.principal_id = s.principal_id\r\nwhere type in ('A', 'C', 'K','S','U') AND (NOT "
                         "default_schema_name IS NULL)\r\norder by s.name\r\n"));
    // Failing on the already-open connection returns empty and sets the schema-specific message.
    EXPECT_EQ(Connect->GetSchemaList(), QString());
    EXPECT_EQ(Connect->ErrorMsg(),
        QStringLiteral("Connection or Query error while attempting to load the list of schemas|no access"));
}

} // namespace

}  // namespace sql_physical_connect_test

/*
 * Tests the Oracle logon and connect-text helpers. OracleLogon turns connection settings into a
 * TOraLogon, and OracleConnectParams turns that logon plus a found client library into parameters
 * for either the QODBC or the QOCI driver. A parameterised suite traces nine setting combinations
 * through both back ends. It checks that the ODBC text braces and escapes the password, and that
 * modes ODBC cannot carry are refused without echoing the password. Further suites check that
 * OracleConnectIdentifier refuses incomplete or part-adding server texts, that
 * FindOracleClientLibrary reads odbcinst.ini, and that MaskOracleSecrets hides passwords in
 * message texts.
 */
#include "load/oracle/ora_connect_string.h"

#include "core/sqlqrx_error.h"
#include "project/server_connections.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ora_connect_string_test {

namespace {

// A password holding the characters that could end a connect-string value.
const QString Secret = QStringLiteral("pa;ss}w=rd");

// A client reached through ODBC. The driver name keeps its braces, exactly as it must appear after
// DRIVER= in the expected connect texts.
TOracleClientLibrary OdbcClient()
{
    TOracleClientLibrary Client;
    Client.OdbcDriver = QStringLiteral("{Oracle 19 ODBC driver}");
    return Client;
}

// A client with OCI and no ODBC driver name, so OracleConnectParams is expected to give QOCI
// parameters.
TOracleClientLibrary OciClient()
{
    TOracleClientLibrary Client;
    Client.Oci = true;
    return Client;
}

// One choice of settings, the logon it gives and what each back end gets.
struct LogonCase {
    const char* Name;
    // Connect style under test: octBasic builds host:port/service, octTNS uses NetworkAlias, and
    // octManual clears Direct when a client is installed.
    TOraConnectType Style;
    // When true, the service name is a SID: the server text becomes host:port:SID and the ODBC DBQ
    // becomes a full connect descriptor.
    bool NameAsSID;
    int Port;
    // In the cases below, 1 is the operating-system logon, which drops the user and password and
    // gives UID=/ to ODBC.
    int AuthType;
    // In the cases below, 1 gives cmSysOper and 2 gives cmSysDBA; under AuthType 1 the role is
    // ignored and the mode stays cmNormal.
    int Role;
    // Second argument of OracleLogon. Without a client, octTNS falls back to host:port/service
    // instead of the alias.
    bool ClientInstalled;
    QString Server;        // the logon's server text
    QString Mode;
    bool Direct;
    QString User;          // the logon's user; the password is Secret when User is not empty
    QString OdbcString;    // empty: the ODBC driver refuses (RefusalPart names why)
    // Always starts with the 25-row prefetch option; the SYSOPER and SYSDBA cases append
    // ;OCI_AUTH_MODE=... to it.
    QString OciOptions;
    // Text the ODBC refusal message must contain; nullptr whenever OdbcString is filled.
    const char* RefusalPart;
};

class OracleLogonTest : public ::testing::TestWithParam<LogonCase> {
protected:
    // Every case shares the same host, service, user, password and alias; only the style, SID
    // flag, port, auth type and role come from the parameter.
    void Fill(TOracleConnection& Connect) const
    {
        Connect.SetServerName(QStringLiteral("db.example.com"));
        Connect.SetServiceName(QStringLiteral("ORCLPDB1.example.com"));
        Connect.SetUserName(QStringLiteral("scott"));
        Connect.Password = Secret;
        Connect.NetworkAlias = QStringLiteral("SALES_TNS");
        Connect.SetConnectStyle(GetParam().Style);
        Connect.SetNameAsSID(GetParam().NameAsSID);
        Connect.Port = GetParam().Port;
        Connect.AuthType = GetParam().AuthType;
        Connect.SetRole(GetParam().Role);
    }
};

// Each case goes through OracleLogon once. The same logon is then given to both back ends, so ODBC
// and OCI are checked against one source.
TEST_P(OracleLogonTest, GivesTheServerTextModeAndTheDriversConnectText)
{
    const LogonCase& Case = GetParam();
    TOracleConnection Settings;
    Fill(Settings);
    const TOraLogon Logon = OracleLogon(Settings, Case.ClientInstalled);
    EXPECT_EQ(Logon.Server, Case.Server);
    EXPECT_EQ(Logon.ConnectMode, Case.Mode);
    EXPECT_EQ(Logon.Direct, Case.Direct);
    EXPECT_EQ(Logon.UserName, Case.User);
    // The password travels only alongside a user name, so the OS logon case expects an empty
    // password too.
    EXPECT_EQ(Logon.Password, Case.User.isEmpty() ? QString() : Secret);

    if (Case.OdbcString.isEmpty()) {
        try {
            OracleConnectParams(Logon, OdbcClient());
            FAIL() << "the ODBC driver was given a mode it cannot pass";
        } catch (const ESqlqrxError& E) {
            EXPECT_TRUE(E.Message().contains(QString::fromLatin1(Case.RefusalPart))) << E.what();
            // A refusal must not leak the password, even though the logon still holds it.
            EXPECT_FALSE(E.Message().contains(Secret));
        }
    } else {
        const DbConnectParams Odbc = OracleConnectParams(Logon, OdbcClient());
        EXPECT_EQ(Odbc.DriverName, QStringLiteral("QODBC"));
        EXPECT_EQ(Odbc.DatabaseName, Case.OdbcString);
        // User and password stay empty here because UID and PWD already sit inside the ODBC
        // connect text in DatabaseName.
        EXPECT_TRUE(Odbc.UserName.isEmpty());
        EXPECT_TRUE(Odbc.Password.isEmpty());
    }

    const DbConnectParams Oci = OracleConnectParams(Logon, OciClient());
    EXPECT_EQ(Oci.DriverName, QStringLiteral("QOCI"));
    // OCI gets the whole connect identifier as its database name, with HostName left empty.
    EXPECT_EQ(Oci.DatabaseName, OracleConnectIdentifier(Logon));
    EXPECT_TRUE(Oci.HostName.isEmpty());
    EXPECT_EQ(Oci.UserName, Case.User);
    EXPECT_EQ(Oci.ConnectOptions, Case.OciOptions);
}

// The DBQ value the Sid case expects. The name goes into CONNECT_DATA as SID=, not as an Easy
// Connect host:port/service.
const QString Descriptor1521 = QStringLiteral(
    "(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=db.example.com)(PORT=1521))(CONNECT_DATA=(SID=ORCLPDB1.example.com)))");
// Secret pa;ss}w=rd inside braces: the value is wrapped in { } and its own } doubled, giving
// {pa;ss}}w=rd}, so the ; and = cannot end it.
const QString Pwd = QStringLiteral("PWD={pa;ss}}w=rd};");
// OCI options every logon case starts with.
const QString Prefetch = QStringLiteral("OCI_ATTR_PREFETCH_ROWS=25");

// The lambda turns each case's Name into the gtest parameter name. SysOper and SysDba have no ODBC
// text because the ODBC driver refuses those modes.
INSTANTIATE_TEST_SUITE_P(Settings, OracleLogonTest,
    ::testing::Values(
        LogonCase{"Service", octBasic, false, 1521, 0, 0, true, QStringLiteral("db.example.com:1521/ORCLPDB1.example.com"),
            QStringLiteral("cmNormal"), true, QStringLiteral("scott"),
            QStringLiteral("DRIVER={Oracle 19 ODBC driver};DBQ={db.example.com:1521/ORCLPDB1.example.com};UID={scott};")
                + Pwd,
            Prefetch, nullptr},
        LogonCase{"ServiceOtherPort", octBasic, false, 1600, 0, 0, false,
            QStringLiteral("db.example.com:1600/ORCLPDB1.example.com"), QStringLiteral("cmNormal"), true,
            QStringLiteral("scott"),
            QStringLiteral("DRIVER={Oracle 19 ODBC driver};DBQ={db.example.com:1600/ORCLPDB1.example.com};UID={scott};")
                + Pwd,
            Prefetch, nullptr},
        LogonCase{"Sid", octBasic, true, 1521, 0, 0, true, QStringLiteral("db.example.com:1521:ORCLPDB1.example.com"),
            QStringLiteral("cmNormal"), true, QStringLiteral("scott"),
            QStringLiteral("DRIVER={Oracle 19 ODBC driver};DBQ={") + Descriptor1521 + QStringLiteral("};UID={scott};")
                + Pwd,
            Prefetch, nullptr},
        LogonCase{"AliasWithClient", octTNS, false, 1521, 0, 0, true, QStringLiteral("SALES_TNS"),
            QStringLiteral("cmNormal"), true, QStringLiteral("scott"),
            QStringLiteral("DRIVER={Oracle 19 ODBC driver};DBQ={SALES_TNS};UID={scott};") + Pwd, Prefetch, nullptr},
        LogonCase{"AliasWithoutClientUsesTheServer", octTNS, false, 1521, 0, 0, false,
            QStringLiteral("db.example.com:1521/ORCLPDB1.example.com"), QStringLiteral("cmNormal"), true,
            QStringLiteral("scott"),
            QStringLiteral("DRIVER={Oracle 19 ODBC driver};DBQ={db.example.com:1521/ORCLPDB1.example.com};UID={scott};")
                + Pwd,
            Prefetch, nullptr},
        LogonCase{"ManualWithClientIsNotDirect", octManual, false, 1521, 0, 0, true,
            QStringLiteral("db.example.com:1521/ORCLPDB1.example.com"), QStringLiteral("cmNormal"), false,
            QStringLiteral("scott"),
            QStringLiteral("DRIVER={Oracle 19 ODBC driver};DBQ={db.example.com:1521/ORCLPDB1.example.com};UID={scott};")
                + Pwd,
            Prefetch, nullptr},
        LogonCase{"OsLogonIgnoresUserAndRole", octBasic, false, 1521, 1, 2, true,
            QStringLiteral("db.example.com:1521/ORCLPDB1.example.com"), QStringLiteral("cmNormal"), true, QString(),
            QStringLiteral("DRIVER={Oracle 19 ODBC driver};DBQ={db.example.com:1521/ORCLPDB1.example.com};UID=/;"),
            Prefetch, nullptr},
        LogonCase{"SysOper", octBasic, false, 1521, 0, 1, true, QStringLiteral("db.example.com:1521/ORCLPDB1.example.com"),
            QStringLiteral("cmSysOper"), true, QStringLiteral("scott"), QString(),
            Prefetch + QStringLiteral(";OCI_AUTH_MODE=OCI_SYSOPER"), "SYSOPER"},
        LogonCase{"SysDba", octBasic, false, 1521, 0, 2, true, QStringLiteral("db.example.com:1521/ORCLPDB1.example.com"),
            QStringLiteral("cmSysDBA"), true, QStringLiteral("scott"), QString(),
            Prefetch + QStringLiteral(";OCI_AUTH_MODE=OCI_SYSDBA"), "SYSDBA"}),
    [](const ::testing::TestParamInfo<LogonCase>& Info) { return std::string(Info.param.Name); });

// Role 7 maps to no mode, so OracleLogon returns the mode passed as its third argument unchanged.
TEST(OracleLogonModeTest, AnUnknownRoleKeepsThePreviousMode)
{
    TOracleConnection Connect;
    Connect.SetRole(7);
    EXPECT_EQ(OracleLogon(Connect, false, QStringLiteral("cmSysDBA")).ConnectMode, QStringLiteral("cmSysDBA"));
}

// Server texts that could add parts to an Easy Connect text or a connect
// descriptor, and settings that leave nothing to connect to.
struct RefusedCase {
    // Fields of one refusal case: host, service, SID flag and port go straight into a TOraLogon,
    // and Part is text the error must contain.
    const char* Name;
    QString Host;
    QString Service;
    bool AsSID;
    int Port;
    const char* Part;
};

class OracleIdentifierRefusalTest : public ::testing::TestWithParam<RefusedCase> {};

// The logon is filled by hand, bypassing OracleLogon, so each bad text reaches
// OracleConnectIdentifier as given.
TEST_P(OracleIdentifierRefusalTest, RefusesWithAClearText)
{
    TOraLogon Logon;
    Logon.Host = GetParam().Host;
    Logon.ServiceName = GetParam().Service;
    Logon.AsSID = GetParam().AsSID;
    Logon.Port = GetParam().Port;
    try {
        OracleConnectIdentifier(Logon);
        FAIL() << "accepted";
    } catch (const ESqlqrxError& E) {
        EXPECT_TRUE(E.Message().contains(QString::fromLatin1(GetParam().Part))) << E.what();
    }
}

// NoSid shows that a SID of only spaces counts as missing. ")(" would open new descriptor parts
// and "?" would start Easy Connect parameters. 70000 is above the 65535 port limit and is quoted
// in the message.
INSTANTIATE_TEST_SUITE_P(Texts, OracleIdentifierRefusalTest,
    ::testing::Values(RefusedCase{"NoHost", QString(), QStringLiteral("ORCL"), false, 1521, "No Oracle server name"},
        RefusedCase{"NoService", QStringLiteral("db"), QString(), false, 1521, "No Oracle service name"},
        RefusedCase{"NoSid", QStringLiteral("db"), QStringLiteral("  "), true, 1521, "No Oracle SID"},
        RefusedCase{"DescriptorInHost", QStringLiteral("db)(HOST=evil"), QStringLiteral("ORCL"), true, 1521,
            "server name"},
        RefusedCase{"EasyConnectParameterInService", QStringLiteral("db"), QStringLiteral("ORCL?wallet_location=/tmp"),
            false, 1521, "service name"},
        RefusedCase{"DescriptorInSid", QStringLiteral("db"), QStringLiteral("ORCL)(SERVER=DEDICATED"), true, 1521,
            "SID"},
        RefusedCase{"PortOutOfRange", QStringLiteral("db"), QStringLiteral("ORCL"), false, 70000, "port 70000"}),
    [](const ::testing::TestParamInfo<RefusedCase>& Info) { return std::string(Info.param.Name); });

TEST(OracleConnectIdentifierTest, TakesABracketedIPv6Address)
{
    TOraLogon Logon;
    Logon.Host = QStringLiteral("[2001:db8::5]");
    Logon.ServiceName = QStringLiteral("XEPDB1");
    Logon.Port = 1521;
    // The bracketed IPv6 host is kept as given, with the port after the closing bracket.
    EXPECT_EQ(OracleConnectIdentifier(Logon), QStringLiteral("[2001:db8::5]:1521/XEPDB1"));
}

// A default TOracleClientLibrary has neither an ODBC driver nor OCI. The message must start with a
// fixed text, name ODBC as something to install, and hold no web link.
TEST(OracleConnectParamsTest, WithoutAClientNamesTheMissingLibraryAndWhatToInstall)
{
    TOraLogon Logon;
    Logon.Host = QStringLiteral("db");
    Logon.ServiceName = QStringLiteral("ORCL");
    Logon.Port = 1521;
    Logon.Password = Secret;
    try {
        OracleConnectParams(Logon, TOracleClientLibrary());
        FAIL() << "connected without a client";
    } catch (const ESqlqrxError& E) {
        EXPECT_TRUE(E.Message().startsWith(QStringLiteral("Oracle client library not found"))) << E.what();
        EXPECT_TRUE(E.Message().contains(QStringLiteral("ODBC"))) << E.what();
        EXPECT_FALSE(E.Message().contains(QStringLiteral("http"))) << E.what();
    }
}

// What odbcinst.ini registers and the Oracle driver found in it.
struct ClientCase {
    const char* Name;
    // Raw contents written to odbcinst.ini; nullptr means the file is never created.
    const char* Ini;   // nullptr: no file
    // Expected OdbcDriver, in braces; empty when no Oracle driver is found.
    const char* Driver;
};

class FindOracleClientTest : public ::testing::TestWithParam<ClientCase> {};

// Each case gets a fresh temporary folder. The NoIni case passes the path of a file that does not
// exist.
TEST_P(FindOracleClientTest, FindsTheFirstRegisteredOracleDriver)
{
    QTemporaryDir Folder;
    ASSERT_TRUE(Folder.isValid());
    const QString Ini = Folder.filePath(QStringLiteral("odbcinst.ini"));
    if (GetParam().Ini) {
        QFile File(Ini);
        ASSERT_TRUE(File.open(QIODevice::WriteOnly));
        File.write(GetParam().Ini);
    }
    EXPECT_EQ(FindOracleClientLibrary(Ini).OdbcDriver, QString::fromUtf8(GetParam().Driver));
}

// InstantClient skips the FreeTDS section and takes the first Oracle section that has a Driver=
// line, ignoring the later 21 driver. A section without Driver= yields nothing.
INSTANTIATE_TEST_SUITE_P(Inis, FindOracleClientTest,
    ::testing::Values(ClientCase{"InstantClient",
                          "[FreeTDS]\nDriver=libtdsodbc.so\n[Oracle 19 ODBC driver]\nDescription=Oracle\n"
                          "Driver=/opt/oracle/instantclient_19_21/libsqora.so.19.1\n[Oracle 21 ODBC driver]\nDriver=x\n",
                          "{Oracle 19 ODBC driver}"},
        ClientCase{"SectionWithoutDriver", "[Oracle 19 ODBC driver]\nDescription=left over\n", ""},
        ClientCase{"OtherDriversOnly", "[FreeTDS]\nDriver=libtdsodbc.so\n", ""},
        ClientCase{"NoIni", nullptr, ""}),
    [](const ::testing::TestParamInfo<ClientCase>& Info) { return std::string(Info.param.Name); });

struct MaskCase {
    const char* Name;
    QString Text;
    // The logon password to hide wherever it appears; empty means only the PWD= and statement
    // patterns are masked.
    QString Password;
    QString Masked;
};

class MaskOracleSecretsTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MaskOracleSecretsTest, LeavesNoPasswordInTheText)
{
    EXPECT_EQ(MaskOracleSecrets(GetParam().Text, GetParam().Password), GetParam().Masked);
}

// The braced PWD value {p;w}}x} is masked up to its real closing brace, doubled }} and ; included.
// A bare PWD value is masked up to the next ;. A quoted identified-by literal is replaced by
// '*****' in single quotes.
INSTANTIATE_TEST_SUITE_P(Texts, MaskOracleSecretsTest,
    ::testing::Values(
        MaskCase{"EchoedConnectString", QStringLiteral("[unixODBC] bad string DBQ={x};UID={a};PWD={p;w}}x}; here"),
            QString(), QStringLiteral("[unixODBC] bad string DBQ={x};UID={a};PWD=*****; here")},
        MaskCase{"BarePwd", QStringLiteral("PWD=tiger;UID=scott"), QString(), QStringLiteral("PWD=*****;UID=scott")},
        MaskCase{"PasswordQuoted", QStringLiteral("ORA-01017: invalid password tiger for scott"), QStringLiteral("tiger"),
            QStringLiteral("ORA-01017: invalid password ***** for scott")},
        MaskCase{"StatementLiteral", QStringLiteral("failed: alter user a identified by \"x1\""), QString(),
            QStringLiteral("failed: alter user a identified by '*****'")}),
    [](const ::testing::TestParamInfo<MaskCase>& Info) { return std::string(Info.param.Name); });

} // namespace

}  // namespace ora_connect_string_test

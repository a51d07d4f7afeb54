/*
 * Turns a stored Oracle connection into Qt SQL connection parameters. FindOracleClientLibrary
 * records whether QOCI is available and which registered ODBC driver first names Oracle.
 * OracleLogon maps the connection's authentication, role and connect style onto a TOraLogon.
 * OracleConnectIdentifier checks host, service and port and builds the text Oracle connects to.
 * OracleConnectParams prefers QOCI and otherwise builds a QODBC connection string. Every refusal
 * throws ESqlqrxError with a message for the user, and MaskOracleSecrets replaces passwords in a
 * text with asterisks.
 */
#include "load/oracle/ora_connect_string.h"

#include "core/sqlqrx_error.h"
#include "load/db/odbc_driver.h"
#include "load/sqlserver/base_physical_connect.h"
#include "load/sqlserver/sql_connect_string.h"
#include "project/server_connections.h"

#include <QRegularExpression>
#include <QSqlDatabase>

namespace {

// Rows asked of the server per round trip.
constexpr int PrefetchRows = 25;
constexpr int HighestPort = 65535;

const QString NormalMode = QStringLiteral("cmNormal");
const QString SysOperMode = QStringLiteral("cmSysOper");
const QString SysDbaMode = QStringLiteral("cmSysDBA");

// Host names, IPv4 and bracketed IPv6 addresses.
bool IsHostText(const QString& Text)
{
    // Accepts letters, digits, "_", "." and "-", or a bracketed run of hex digits, colons and
    // dots; "db01.local" and "[::1]" pass, while "db 01" and "db01:1521" fail.
    static const QRegularExpression Host(QStringLiteral(R"(^(?:[A-Za-z0-9_.-]+|\[[0-9A-Fa-f:.]+\])$)"));
    return Host.match(Text).hasMatch();
}

// Service names (with their domain) and SIDs.
bool IsServiceText(const QString& Text)
{
    // Unlike a host, a service may hold "$" and "#", but never "/", ":" or spaces, which would
    // break the host:port/service form.
    static const QRegularExpression Service(QStringLiteral(R"(^[A-Za-z0-9_.$#-]+$)"));
    return Service.match(Text).hasMatch();
}

[[noreturn]] void Refuse(const QString& Text)
{
    throw ESqlqrxError(Text);
}

} // namespace

TOracleClientLibrary FindOracleClientLibrary(const QString& OdbcInstIni)
{
    TOracleClientLibrary Client;
    Client.Oci = QSqlDatabase::isDriverAvailable(QStringLiteral("QOCI"));
    for (const QString& Driver : OdbcRegisteredDrivers(OdbcInstIni)) {
        // The first match in the file's order wins, so with two Oracle drivers registered, the one
        // listed earlier is used.
        if (Driver.contains(QLatin1String("Oracle"), Qt::CaseInsensitive)) {
            Client.OdbcDriver = OdbcBraced(Driver);
            break;
        }
    }
    return Client;
}

TOraLogon OracleLogon(const TOracleConnection& Connect, bool ClientInstalled, const QString& PreviousMode)
{
    TOraLogon Logon;
    // An operating-system logon carries no user or password and always uses the normal mode,
    // whatever role is stored.
    if (Connect.AuthType == TOracleConnection::OSAuth) {
        Logon.ConnectMode = NormalMode;
    } else {
        Logon.UserName = Connect.UserName();
        Logon.Password = Connect.Password;
        // Roles 0, 1 and 2 map to the three modes; any other value keeps PreviousMode unchanged.
        switch (Connect.Role()) {
        case 0:
            Logon.ConnectMode = NormalMode;
            break;
        case 1:
            Logon.ConnectMode = SysOperMode;
            break;
        case 2:
            Logon.ConnectMode = SysDbaMode;
            break;
        default:
            Logon.ConnectMode = PreviousMode;
            break;
        }
    }
    Logon.Host = Connect.ServerName();
    Logon.Port = Connect.Port;
    Logon.ServiceName = Connect.ServiceName();
    Logon.AsSID = Connect.NameAsSID();
    // A TNS connection with an installed client connects through its network alias; host, port and
    // service are still filled in but are not used for Server.
    if (Connect.ConnectStyle() == octTNS && ClientInstalled) {
        Logon.UsesAlias = true;
        Logon.Server = Connect.NetworkAlias;
        return Logon;
    }
    // Direct is false only for a manual connection with an installed client; TNS without a client
    // also ends up here and connects directly.
    Logon.Direct = !(Connect.ConnectStyle() == octManual && ClientInstalled);
    // For host "db01", port 1521 and service "ORCL", Server is "db01:1521:ORCL" as a SID and
    // "db01:1521/ORCL" as a service name.
    Logon.Server = Logon.AsSID ? QStringLiteral("%1:%2:%3").arg(Logon.Host).arg(Logon.Port).arg(Logon.ServiceName)
                               : QStringLiteral("%1:%2/%3").arg(Logon.Host).arg(Logon.Port).arg(Logon.ServiceName);
    return Logon;
}

QString OracleConnectIdentifier(const TOraLogon& Logon)
{
    // An alias is only trimmed and checked for emptiness; its characters are not checked.
    if (Logon.UsesAlias) {
        if (Logon.Server.trimmed().isEmpty())
            Refuse(QStringLiteral("No Oracle network alias is set for this connection."));
        return Logon.Server.trimmed();
    }
    const QString Host = Logon.Host.trimmed();
    const QString Service = Logon.ServiceName.trimmed();
    const QString ServiceKind = Logon.AsSID ? QStringLiteral("SID") : QStringLiteral("service name");
    if (Host.isEmpty())
        Refuse(QStringLiteral("No Oracle server name is set for this connection."));
    if (Service.isEmpty())
        Refuse(QStringLiteral("No Oracle %1 is set for this connection.").arg(ServiceKind));
    if (!IsHostText(Host))
        Refuse(QStringLiteral("The Oracle server name \"%1\" holds characters a host name cannot hold.").arg(Host));
    if (!IsServiceText(Service))
        Refuse(QStringLiteral("The Oracle %1 \"%2\" holds characters it cannot hold.").arg(ServiceKind, Service));
    // Ports 1 to 65535 are accepted; 0 and negative values are refused.
    if (Logon.Port <= 0 || Logon.Port > HighestPort)
        Refuse(QStringLiteral("The Oracle port %1 is not a TCP port number.").arg(Logon.Port));
    // A SID goes into a full connect descriptor; a service name uses the short host:port/service
    // form, e.g. "db01:1521/ORCL".
    if (Logon.AsSID)
        return QStringLiteral("(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=%1)(PORT=%2))(CONNECT_DATA=(SID=%3)))")
            .arg(Host)
            .arg(Logon.Port)
            .arg(Service);
    return QStringLiteral("%1:%2/%3").arg(Host).arg(Logon.Port).arg(Service);
}

DbConnectParams OracleConnectParams(const TOraLogon& Logon, const TOracleClientLibrary& Client)
{
    // Runs before the identifier is checked, so a missing client is reported even when the
    // connection's fields are also incomplete.
    if (!Client.Installed())
        Refuse(QStringLiteral(
            "Oracle client library not found: neither Qt's Oracle driver (QOCI) nor an Oracle ODBC driver "
            "registered with unixODBC is installed. Install the Oracle Instant Client with its ODBC package "
            "from Oracle and register its driver in odbcinst.ini."));
    const QString Identifier = OracleConnectIdentifier(Logon);
    DbConnectParams Params;
    if (Client.Oci) {
        // QOCI logs on with the operating system's credentials when user and
        // password are empty.
        Params.DriverName = QStringLiteral("QOCI");
        Params.DatabaseName = Identifier;
        Params.UserName = Logon.UserName;
        Params.Password = Logon.Password;
        // The prefetch count always comes first; the role option is appended with ";" only for the
        // two privileged modes.
        Params.ConnectOptions = QStringLiteral("OCI_ATTR_PREFETCH_ROWS=%1").arg(PrefetchRows);
        if (Logon.ConnectMode == SysDbaMode)
            Params.ConnectOptions += QStringLiteral(";OCI_AUTH_MODE=OCI_SYSDBA");
        else if (Logon.ConnectMode == SysOperMode)
            Params.ConnectOptions += QStringLiteral(";OCI_AUTH_MODE=OCI_SYSOPER");
        return Params;
    }
    // On the ODBC path, any mode other than the normal mode is refused, because the string built
    // below has no role attribute.
    if (Logon.ConnectMode != NormalMode)
        Refuse(QStringLiteral("The Oracle ODBC driver cannot log on as %1; log on with the normal role, or install "
                              "Qt's Oracle driver (QOCI), which can.")
                   .arg(Logon.ConnectMode == SysDbaMode ? QStringLiteral("SYSDBA") : QStringLiteral("SYSOPER")));
    // The Oracle ODBC driver takes "/" as the user of an operating-system
    // logon. The password goes into the string braced, so that no character
    // of it can end the value.
    const bool OsLogon = Logon.UserName.isEmpty() && Logon.Password.isEmpty();
    std::vector<TOdbcAttribute> Attributes{
        {QStringLiteral("DRIVER"), Client.OdbcDriver},
        {QStringLiteral("DBQ"), OdbcBraced(Identifier)},
        {QStringLiteral("UID"), OsLogon ? QStringLiteral("/") : OdbcBraced(Logon.UserName)},
    };
    // PWD is left out of an operating-system logon, so the string carries only DRIVER, DBQ and
    // UID=/.
    if (!OsLogon)
        Attributes.push_back({QStringLiteral("PWD"), OdbcBraced(Logon.Password)});
    Params.DriverName = QStringLiteral("QODBC");
    Params.DatabaseName = OdbcConnectString(Attributes);
    return Params;
}

QString MaskOracleSecrets(const QString& Text, const QString& Password)
{
    // Matches a PWD key in any case and with any spacing. The value is either braced, with "}}"
    // standing for one brace and running to the closing brace or the end of the text, or it runs
    // up to the next ";". For example, "PWD={a}}b};UID=u" becomes "PWD=*****;UID=u".
    static const QRegularExpression PwdValue(
        QStringLiteral(R"((PWD\s*=\s*)(\{(?:[^}]|\}\})*(?:\}|$)|[^;]*))"), QRegularExpression::CaseInsensitiveOption);
    QString Result = Text;
    // First, the literal password is replaced wherever it appears, including outside PWD; an empty
    // password is skipped.
    if (!Password.isEmpty())
        Result.replace(Password, QStringLiteral("*****"));
    Result.replace(PwdValue, QStringLiteral("\\1*****"));
    return MaskSecretLiterals(Result);
}

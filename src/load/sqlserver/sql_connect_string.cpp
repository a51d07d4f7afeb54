/*
 * Builds the ODBC attribute list and connection string for a SQL Server connection opened through
 * the FreeTDS driver. SqlServerConnectAttributes adds the attributes in a fixed order: driver,
 * server, database, login, application, charset, protocol, encryption and time-out. AddLogin and
 * AddEncryption throw for choices FreeTDS cannot serve, so no string is built for them.
 * OdbcConnectString then joins the finished list.
 */
#include "load/sqlserver/sql_connect_string.h"

#include "core/sqlqrx_error.h"
#include "project/server_connections.h"


namespace {

// Connects wait this long unless the connection sets its own time-out.
constexpr int DefaultLoginTimeout = 180;

// Gives the wording of an authentication type for the error message; an unlisted type such as 7
// becomes "authentication mode 7".
QString AuthModeName(int AuthType)
{
    switch (AuthType) {
    case TSQLConnection::ADIntegratedAuth:
        return QStringLiteral("Active Directory - Integrated");
    case TSQLConnection::ADInteractiveAuth:
        return QStringLiteral("Active Directory - Interactive");
    case TSQLConnection::ADPasswordAuth:
        return QStringLiteral("Active Directory - Password");
    default:
        return QStringLiteral("authentication mode %1").arg(AuthType);
    }
}

// Throws ESqlqrxError for any type other than SQL Server or Windows authentication. SQL Server
// authentication sends UID and PWD braced, with no further checks.
void AddLogin(std::vector<TOdbcAttribute>& Attributes, const TSQLConnection& Connect)
{
    const int Auth = Connect.EffectiveAuthType();
    switch (Auth) {
    case TSQLConnection::SQLServerAuth:
        Attributes.push_back({QStringLiteral("UID"), OdbcBraced(Connect.UserName())});
        Attributes.push_back({QStringLiteral("PWD"), OdbcBraced(Connect.Password)});
        return;
    case TSQLConnection::WindowsAuth:
        // FreeTDS logs in to a domain with NTLM when the user name names the
        // domain, and through Kerberos (the current ticket) without a user.
        if (Connect.UserName().trimmed().isEmpty()) {
            Attributes.push_back({QStringLiteral("Trusted_Connection"), QStringLiteral("Yes")});
            return;
        }
        // A non-empty user name without a backslash, such as "user1", is refused here instead of
        // being passed to the driver.
        if (!Connect.UserName().contains(u'\\')) {
            throw ESqlqrxError(QStringLiteral(
                "Windows authentication through FreeTDS needs the user name as DOMAIN\\user with its password, "
                "or no user name to use the current Kerberos ticket."));
        }
        Attributes.push_back({QStringLiteral("UID"), OdbcBraced(Connect.UserName())});
        Attributes.push_back({QStringLiteral("PWD"), OdbcBraced(Connect.Password)});
        return;
    default:
        throw ESqlqrxError(QStringLiteral("%1 authentication is not available through the FreeTDS driver that "
                                          "connects to SQL Server here. Choose SQL Server or Windows "
                                          "authentication for this connection.")
                               .arg(AuthModeName(Auth)));
    }
}

void AddEncryption(
    std::vector<TOdbcAttribute>& Attributes, const TSQLConnection& Connect, const TSQLConnectSettings& Settings)
{
    // Without Encrypt FreeTDS keeps its default, which encrypts at least the
    // login where the server can.
    if (!Connect.Encrypt)
        return;
    // FreeTDS checks the certificate and its host name only against a
    // certificate authority file of its configuration; without one it would
    // encrypt to whoever answers, so a login is not sent unless the user
    // chose to trust this server's certificate.
    if (Settings.CaFile.isEmpty() && !Connect.TrustServerCertificate) {
        throw ESqlqrxError(QStringLiteral(
            "The server's certificate cannot be verified: FreeTDS has no certificate authority file (\"ca file\" "
            "in the [global] section of freetds.conf). Set one, or set TrustServerCertificate for this "
            "connection if you trust this server's certificate without verification."));
    }
    Attributes.push_back({QStringLiteral("Encryption"), QStringLiteral("require")});
}

} // namespace

// Doubling each "}" keeps the value whole, so "a}b;c" becomes "{a}}b;c}" and its ";" cannot start
// a new attribute.
QString OdbcBraced(const QString& Value)
{
    return u'{' + QString(Value).replace(QStringLiteral("}"), QStringLiteral("}}")) + u'}';
}

std::vector<TOdbcAttribute> SqlServerConnectAttributes(const TSQLConnection& Connect,
    const TSQLConnectSettings& Settings)
{
    std::vector<TOdbcAttribute> Attributes;
    // A driver value that already starts with "{" is used as given, so it is not braced twice.
    const QString Driver = Settings.Driver.startsWith(u'{') ? Settings.Driver : OdbcBraced(Settings.Driver);
    Attributes.push_back({QStringLiteral("DRIVER"), Driver});
    // With a server section the server is named by SERVERNAME=, so FreeTDS reads that freetds.conf
    // section instead of taking SERVER=.
    if (Settings.ServerSection.isEmpty())
        Attributes.push_back({QStringLiteral("SERVER"), OdbcBraced(Connect.ServerName())});
    else
        Attributes.push_back({QStringLiteral("SERVERNAME"), OdbcBraced(Settings.ServerSection)});
    // A blank or whitespace-only database adds no DATABASE attribute.
    if (!Connect.Database().trimmed().isEmpty())
        Attributes.push_back({QStringLiteral("DATABASE"), OdbcBraced(Connect.Database())});
    // May throw; the list is a local, so nothing partly built reaches the caller.
    AddLogin(Attributes, Connect);
    Attributes.push_back({QStringLiteral("APP"), QStringLiteral("sqlzarvo")});
    Attributes.push_back({QStringLiteral("ClientCharset"), QStringLiteral("UTF-8")});
    // The SQL Server 2000 setting overrides the driver type. An adtUnknown driver gives an empty
    // version, so no TDS_Version is sent and FreeTDS negotiates.
    const QString Protocol =
        Settings.Sql2000Protocol ? Sql2000TdsProtocolVersion() : TdsProtocolVersion(Connect.DriverType);
    if (!Protocol.isEmpty())
        Attributes.push_back({QStringLiteral("TDS_Version"), Protocol});
    AddEncryption(Attributes, Connect, Settings);
    // A time-out of 0 counts as unset, so 0 gives Timeout=180 and 30 gives Timeout=30.
    Attributes.push_back({QStringLiteral("Timeout"), QString::number(SqlServerLoginTimeout(Connect))});
    return Attributes;
}

// Values are written as stored, braces included, and each pair ends with ";", as in
// DRIVER={x};APP=sqlzarvo;. An empty list gives an empty string.
QString OdbcConnectString(const std::vector<TOdbcAttribute>& Attributes)
{
    QString Text;
    for (const TOdbcAttribute& Attribute : Attributes)
        Text += Attribute.Name + u'=' + Attribute.Value + u';';
    return Text;
}

QString TdsProtocolVersion(TADODriverType Type)
{
    switch (Type) {
    case adtOLEDB:
        return Sql2000TdsProtocolVersion();
    case adtNative10:
        return QStringLiteral("7.3");
    case adtNative11:
    case adtNative12:
    case adtMSOLEDB:
        return QStringLiteral("7.4");
    case adtUnknown:
        break;
    }
    return QString();
}

QString Sql2000TdsProtocolVersion()
{
    return QStringLiteral("7.1");
}

int SqlServerLoginTimeout(const TSQLConnection& Connect)
{
    return Connect.ConnectionTimeOut != 0 ? Connect.ConnectionTimeOut : DefaultLoginTimeout;
}

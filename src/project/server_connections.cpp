/*
 * Gives the SQL Server, Oracle and MySQL connection classes their name brackets, copying, display
 * names, password needs and checks of required fields. Each Assign lets the base class copy the
 * shared fields first, then copies its own fields only from a source of the same class. SQL Server
 * keeps two linked views of its authentication, FAuthType and FUseWinAuth, which its setters keep
 * in step.
 */
#include "project/server_connections.h"

namespace {

// "server:database", or the server alone without a database.
QString ServerAndDatabase(const QString& Server, const QString& Database)
{
    // For example "srv" with "db" gives "srv:db", and "srv" with an empty database gives "srv".
    return Database.isEmpty() ? Server : QStringLiteral("%1:%2").arg(Server, Database);
}

} // namespace

TSQLConnection::TSQLConnection()
{
    // Each connection class sets its own bracket pair: square brackets here, double quotes for
    // Oracle and backticks for MySQL.
    FLeftBracket = QStringLiteral("[");
    FRightBracket = QStringLiteral("]");
}

void TSQLConnection::Assign(const TPersistent* Source)
{
    TBaseConnection::Assign(Source);
    const auto* source = dynamic_cast<const TSQLConnection*>(Source);
    // A source of another class, or this object itself, gets only the base class's copy.
    if (!source || source == this) {
        return;
    }
    FAuthType = source->FAuthType;
    FDatabase = source->FDatabase;
    IsAzure = source->IsAzure;
    ConnectionTimeOut = source->ConnectionTimeOut;
    LoadSystemDatabases = source->LoadSystemDatabases;
    DriverType = source->DriverType;
    TrustServerCertificate = source->TrustServerCertificate;
}

int TSQLConnection::EffectiveAuthType() const
{
    // DerivedAuth is resolved from FUseWinAuth: true gives WindowsAuth, false SQLServerAuth.
    if (FAuthType != DerivedAuth) {
        return FAuthType;
    }
    return FUseWinAuth ? WindowsAuth : SQLServerAuth;
}

bool TSQLConnection::UsesPassword() const
{
    const int authType = EffectiveAuthType();
    // Only SQL Server logins and AD password authentication take a password.
    return authType == SQLServerAuth || authType == ADPasswordAuth;
}

bool TSQLConnection::GetNeedsPassword() const
{
    // A password must be asked for only when one is used and not saved.
    return UsesPassword() && !SavePassword;
}

QString TSQLConnection::DisplayName() const
{
    return ServerAndDatabase(ServerName(), Database());
}

bool TSQLConnection::Validate(bool Full) const
{
    // The user name is required only with password authentication, and the database only for a
    // full check.
    return Present(ServerName()) && (!UsesPassword() || Present(UserName())) && (!Full || Present(Database()));
}

void TSQLConnection::SetUseWinAuth(bool Value)
{
    FUseWinAuth = Value;
    // Turning Windows authentication off leaves FAuthType as it was.
    if (Value) {
        FAuthType = WindowsAuth;
    }
}

void TSQLConnection::SetAuthType(int Value)
{
    // DerivedAuth is never stored; it is resolved at once, so EffectiveAuthType meets it only when
    // it was stored otherwise. Setting the current type again leaves FUseWinAuth as it is.
    if (Value == DerivedAuth) {
        FAuthType = FUseWinAuth ? WindowsAuth : SQLServerAuth;
    } else if (Value != FAuthType) {
        FAuthType = Value;
        FUseWinAuth = Value == WindowsAuth;
    }
}

TOracleConnection::TOracleConnection()
{
    FLeftBracket = QStringLiteral("\"");
    FRightBracket = FLeftBracket;
}

void TOracleConnection::Assign(const TPersistent* Source)
{
    TBaseConnection::Assign(Source);
    const auto* source = dynamic_cast<const TOracleConnection*>(Source);
    if (!source || source == this) {
        return;
    }
    FNameAsSID = source->FNameAsSID;
    ProxyType = source->ProxyType;
    ProxyPassword = source->ProxyPassword;
    FRole = source->FRole;
    FServiceName = source->FServiceName;
    Port = source->Port;
    ProxyClient = source->ProxyClient;
    UseProxy = source->UseProxy;
    AuthType = source->AuthType;
    FConnectStyle = source->FConnectStyle;
    ConnectionTimeOut = source->ConnectionTimeOut;
    NetworkAlias = source->NetworkAlias;
}

bool TOracleConnection::GetNeedsPassword() const
{
    // Every authentication other than the operating system's needs a password, unless it is saved.
    return AuthType != OSAuth && !SavePassword;
}

QString TOracleConnection::DisplayName() const
{
    // The TNS style shows what Oracle reported once known, otherwise the network alias with a
    // label.
    if (FConnectStyle == octTNS) {
        return InfoFromOracle.isEmpty() ? QStringLiteral("%1:(Network Alias)").arg(NetworkAlias) : InfoFromOracle;
    }
    return ServerAndDatabase(ServerName(), FServiceName);
}

bool TOracleConnection::Validate(bool Full) const
{
    Q_UNUSED(Full);
    // Styles after the manual one need only the network alias; Full makes no difference for
    // Oracle.
    if (FConnectStyle > octManual) {
        return Present(NetworkAlias);
    }
    // The manual style needs a nonzero port, user name, password, service name and server.
    return Port != 0 && Present(UserName()) && Present(Password) && Present(FServiceName) && Present(ServerName());
}

TMySQLConnection::TMySQLConnection()
{
    FLeftBracket = QStringLiteral("`");
    FRightBracket = FLeftBracket;
}

void TMySQLConnection::Assign(const TPersistent* Source)
{
    TBaseConnection::Assign(Source);
    const auto* source = dynamic_cast<const TMySQLConnection*>(Source);
    if (!source || source == this) {
        return;
    }
    FDatabase = source->FDatabase;
    Port = source->Port;
    LoadSystemDatabases = source->LoadSystemDatabases;
    FUseExternDLL = source->FUseExternDLL;
    UseEmbedded = source->UseEmbedded;
    CipherList = source->CipherList;
    PPort = source->PPort;
    Cert = source->Cert;
    PPassword = source->PPassword;
    CA = source->CA;
    PHost = source->PHost;
    PUser = source->PUser;
    SSLKey = source->SSLKey;
    UseTunnel = source->UseTunnel;
    UseSSL = source->UseSSL;
    URL = source->URL;
    AltProtocol = source->AltProtocol;
    FSSL_Version = source->FSSL_Version;
    FSSL_Cipher = source->FSSL_Cipher;
}

QString TMySQLConnection::DisplayName() const
{
    return ServerAndDatabase(ServerName(), Database());
}

bool TMySQLConnection::Validate(bool Full) const
{
    // Server, user name and a nonzero port are always required; a full check adds the database.
    return Present(ServerName()) && Present(UserName()) && Port != 0 && (!Full || Present(Database()));
}

#include "load/oracle_mysql/mysql_physical_connect.h"

#include "core/format_invariant.h"
#include "core/sql_literals.h"
#include "load/db/db_connection.h"
#include "load/db/db_query.h"
#include "project/server_connections.h"

#include <algorithm>

namespace {

const QString CRLF = QStringLiteral("\r\n");

// Time-outs (seconds) where the connection sets none: connecting, the
// shared query, and the command object.
constexpr int DefaultConnectTimeout = 180;
constexpr int DefaultQueryTimeout = 300;
constexpr int DefaultCommandTimeout = 180;
constexpr int RowsPerFetch = 25;
// The error row of a failed statement quotes this much of it.
constexpr qsizetype QuotedStatementLength = 500;

const QString WrongConnectionType = QStringLiteral(
    "The connection is not a type that is expected. Following an error of this type we recommed either check for "
    "updates or reinstall.");
const QString TunnelRefused = QStringLiteral(
    "The HTTP tunnel of MySQL connections is not supported on this platform. Connect to the server directly "
    "(with SSL where the network is not trusted).");
const QString EmbeddedRefused = QStringLiteral(
    "The embedded MySQL server is not supported: the MariaDB client library does not offer it. Connect to a "
    "running MySQL or MariaDB server.");

// The query time-out: the connection's when not 0 (a negative one as
// written), else the default.
int QueryTimeoutOf(const TMySQLConnection& Connect)
{
    return Connect.CommandTimeout != 0 ? Connect.CommandTimeout : DefaultQueryTimeout;
}

// The command time-out: only a positive setting replaces the default.
int CommandTimeoutOf(const TBaseConnection* Connect)
{
    return Connect && Connect->CommandTimeout > 0 ? Connect->CommandTimeout : DefaultCommandTimeout;
}

} // namespace

TMySQLClientSetup MySQLClientSetup(const TMySQLConnection& Connect)
{
    TMySQLClientSetup Setup;
    Setup.QueryTimeout = QueryTimeoutOf(Connect);
    Setup.CommandTimeout = CommandTimeoutOf(&Connect);
    Setup.Settings.ConnectTimeout = Connect.ConnectionTimeOut > 0 ? Connect.ConnectionTimeOut : DefaultConnectTimeout;
    // The client library times reads and writes per session, not per
    // statement: reads wait as long as a query may (a negative setting is no
    // limit, as the driver reads it), writes as long as a command may.
    Setup.Settings.ReadTimeout = std::max(Setup.QueryTimeout, 0);
    Setup.Settings.WriteTimeout = Setup.CommandTimeout;
    if (Connect.UseSSL) {
        Setup.Settings.UseTls = true;
        Setup.Settings.VerifyServerCert = true;
        Setup.Settings.TlsCa = Connect.CA;
        Setup.Settings.TlsCert = Connect.Cert;
        Setup.Settings.TlsKey = Connect.SSLKey;
        Setup.Settings.TlsCipher = Connect.CipherList;
    }
    // Neither may end in a plain connection to somewhere else: both refuse.
    if (const QString Unreadable = Connect.UnreadablePasswordError(); !Unreadable.isEmpty())
        Setup.Refusal = Unreadable;
    else if (Connect.UseEmbedded)
        Setup.Refusal = EmbeddedRefused;
    else if (Connect.UseTunnel)
        Setup.Refusal = TunnelRefused;
    return Setup;
}

TMySQLVersion MySQLVersionOf(const QString& ShortVersion, bool IsMariaDB, TMySQLVersion Previous)
{
    if (IsMariaDB)
        return svMy57;
    if (ShortVersion.size() <= 1)
        return Previous;
    const QChar First = ShortVersion[0];
    const int Major = First.isDigit() ? First.digitValue() : 0;
    if (First == u'5') {
        const QChar Minor = ShortVersion.size() > 2 ? ShortVersion[2] : QChar();
        if (Minor == u'0')
            return svMy50;
        if (Minor == u'1')
            return svMy51;
        if (Minor == u'5')
            return svMy55;
        if (Minor == u'6')
            return svMy56;
        return svMy57;
    }
    if (Major >= 6)
        return svMy6;
    return Previous;
}

bool IsMariaDBVersionText(const QString& FullVersion)
{
    return FullVersion.contains(QLatin1String("-MariaDB"), Qt::CaseInsensitive);
}

// Makes the sessions through the given factory (the layer's default when
// none), unless the bound settings cannot connect at all: then every open,
// the implicit one of a query included, fails with the reason instead of
// connecting without what was asked for.
class TMySQLPhysicalConnect::GuardFactory : public DbDriverFactory {
public:
    explicit GuardFactory(DbDriverFactory* Inner)
        : FInner(Inner)
    {
    }

    QSqlDatabase Create(const DbConnectParams& Params, const QString& ConnectionName) override
    {
        if (!Refusal.isEmpty())
            throw EDbError(Refusal);
        return Inner().Create(Params, ConnectionName);
    }

    DbErrorCodes Codes(const QSqlError& Error, const QSqlDatabase& Session) const override
    {
        return Inner().Codes(Error, Session);
    }

    QString Refusal;

private:
    DbDriverFactory& Inner() const { return FInner ? *FInner : DefaultDbDriverFactory(); }

    DbDriverFactory* FInner;
};

TMySQLPhysicalConnect::TMySQLPhysicalConnect(DbDriverFactory* Factory, TickClock* Clock, QObject* Parent)
    : TBasePhysicalConnect(Parent)
    , FGuard(std::make_unique<GuardFactory>(Factory))
    , FFactory(Factory)
    , FClock(Clock)
    , FDB(std::make_unique<DbConnection>(DbConnectParams(), FGuard.get(), Clock))
{
    FActualVersion.clear();
    // Statements of a MySQL script are split by the script's own
    // delimiters; there is no batch word.
    FExecDelim.clear();
    FDB->SetMultipleConnections(false);
    FQ = CreateQuery();
}

TMySQLPhysicalConnect::~TMySQLPhysicalConnect()
{
    try {
        InterruptStreamingQuery();
    } catch (...) {
        // Freeing goes on: at worst it reads the rest of the result.
    }
    FQ.reset();
    FDB->Close();
}

void TMySQLPhysicalConnect::InterruptStreamingQuery()
{
    const qulonglong ThreadId = FQ ? FQ->SessionThreadId() : 0;
    if (ThreadId == 0)
        return;
    DbConnection Killer(FDB->Params(), FGuard.get(), FClock);
    DbCommand Kill(Killer);
    Kill.SQL().Add(QStringLiteral("KILL QUERY %1").arg(ThreadId));
    try {
        Kill.Execute();
    } catch (const EDbError&) {
        // The statement may have ended meanwhile, or the session cannot be
        // reached: nothing is left to interrupt then.
    }
    Killer.Close();
}

TMySQLConnection* TMySQLPhysicalConnect::LocalConnectInfo() const
{
    return dynamic_cast<TMySQLConnection*>(FConnectInfo);
}

bool TMySQLPhysicalConnect::GetIsSupported()
{
    return GetServerVersion() != svMyNA;
}

std::unique_ptr<DbQuery> TMySQLPhysicalConnect::CreateQuery()
{
    auto Query = std::make_unique<DbQuery>(*FDB);
    Query->SetFetchRows(RowsPerFetch);
    if (const TMySQLConnection* Connect = LocalConnectInfo())
        Query->SetCommandTimeout(QueryTimeoutOf(*Connect));
    return Query;
}

std::unique_ptr<DbCommand> TMySQLPhysicalConnect::CreateSQL()
{
    auto Command = std::make_unique<DbCommand>(*FDB);
    Command->SetCommandTimeout(CommandTimeoutOf(FConnectInfo));
    return Command;
}

QString TMySQLPhysicalConnect::GetSchemaList()
{
    return FConnectInfo ? FConnectInfo->Database() : QString();
}

void TMySQLPhysicalConnect::SetConnection(TBaseConnection* Connect)
{
    FErrorMsg.clear();
    FActualVersion.clear();
    TMySQLConnection* MySql = dynamic_cast<TMySQLConnection*>(Connect);
    if (!MySql) {
        FErrorMsg = WrongConnectionType;
        return;
    }
    // The schema list of the filters stays empty: the loader reads the
    // databases to include from the project connection itself.
    FConnectInfo = Connect;
    FSchemaToInclude.clear();
    FQ->Close();
    const TMySQLClientSetup Setup = MySQLClientSetup(*MySql);
    FGuard->Refusal = Setup.Refusal;
    DbConnectParams Params;
    Params.DriverName = MariaDbDriverName();
    Params.HostName = MySql->ServerName();
    Params.Port = MySql->Port;
    Params.DatabaseName = MySql->Database();
    Params.UserName = MySql->UserName();
    Params.Password = MySql->Password;
    Params.ConnectOptions = MariaDbConnectOptions(Setup.Settings);
    FDB->SetParams(Params);
    FQ->SetCommandTimeout(Setup.QueryTimeout);
}

bool TMySQLPhysicalConnect::OpenConnection(TBaseConnection* Connect)
{
    TBasePhysicalConnect::OpenConnection(Connect);
    SetConnection(Connect);
    // A connection of another kind keeps nothing of the last binding open.
    if (!LocalConnectInfo() || Connect != FConnectInfo) {
        FDB->Close();
        return false;
    }
    try {
        FDB->Open();
    } catch (const EDbError& E) {
        bool Fail = false;
        MySQLConnError(E, Fail);
        if (LocalConnectInfo()->UseSSL && FGuard->Refusal.isEmpty())
            FErrorMsg += CRLF + QStringLiteral("SSL is required for this connection: the server's certificate is "
                                               "verified against the CA file of the connection (the system's CAs "
                                               "when none is given) and must name the server.");
        FDB->Close();
        return false;
    }
    return true;
}

bool TMySQLPhysicalConnect::CloseConnection()
{
    try {
        FQ->Close();
        FDB->Close();
    } catch (const ESqlqrxError& E) {
        FErrorMsg = FormatInvariant(QStringLiteral("Failure during Load Close|Error : %s"), E.Message());
        return false;
    }
    return true;
}

void TMySQLPhysicalConnect::MySQLConnError(const EDbError& E, bool& Fail)
{
    Fail = true;
    FErrorMsg = E.Message();
}

TMySQLVersion TMySQLPhysicalConnect::GetServerVersion()
{
    if (FActualVersion.isEmpty() && FConnectInfo) {
        try {
            FQ->Close();
            FQ->SQL().Clear();
            FQ->SQL().Add(QStringLiteral("SELECT VERSION()"));
            FQ->Open();
            const QString Full = !FQ->Eof() ? FQ->Field(0).AsString() : QString();
            FQ->Close();
            // The short text is the number before the server's suffixes
            // ("-log", "-MariaDB-...").
            FActualVersion = Full.section(u'-', 0, 0).trimmed();
            FIsMariaDB = IsMariaDBVersionText(Full);
        } catch (const ESqlqrxError& E) {
            FQ->Close();
            FErrorMsg = E.Message();
        }
    }
    if (FActualVersion.isEmpty())
        return FServerVersion;
    if (FConnectInfo)
        FConnectInfo->ActualVersion = FActualVersion;
    FServerVersion = MySQLVersionOf(FActualVersion, FIsMariaDB, FServerVersion);
    return FServerVersion;
}

QString TMySQLPhysicalConnect::ServerVerAsTxt(int SvrVer) const
{
    const QString Text = TBasePhysicalConnect::ServerVerAsTxt(SvrVer);
    return FActualVersion.isEmpty() ? Text : FActualVersion;
}

QString TMySQLPhysicalConnect::EscapeLiteral(QStringView Text) const
{
    return EscapeMySqlString(Text);
}

bool TMySQLPhysicalConnect::ExecuteQuery(const QString& Query, int ScriptRowPos)
{
    const QString Statement = Query.trimmed();
    if (Statement.isEmpty())
        return false;
    if (GetStopDataLoad()) {
        CancelledByUser();
        return false;
    }
    std::unique_ptr<DbCommand> Own;
    DbCommand* Command = QExec.get();
    if (!Command) {
        Own = CreateSQL();
        Command = Own.get();
    }
    FDataLoadActive = true;
    try {
        Command->SQL().SetText(Statement);
        Command->Execute();
    } catch (const ESqlqrxError& E) {
        FDataLoadActive = false;
        // The server's message quotes the statement near the fault, so it
        // is masked as well as the statement: neither reaches a row or a
        // log with a password in it.
        FErrorMsg = FormatInvariant(QStringLiteral("%s (Line:%d)%sIn: %s"), MaskSecretLiterals(E.Message()),
            ScriptRowPos + 1, CRLF, MaskSecretLiterals(Statement).left(QuotedStatementLength));
        TDataStatus Status = dsError;
        SetExecRow(FErrorMsg, 1, 0, Status);
        // The receiver decides, as on every server: a schema deployment
        // goes on after an error, a run at its error limit ends here.
        return Status != dsPleaseStop && Status != dsPause && Status != dsSuspendTable;
    }
    FDataLoadActive = false;
    TDataStatus Status = dsExecute;
    SetExecRow(QStringLiteral("Command executed"), 0, ScriptRowPos, Status);
    return true;
}

void TMySQLPhysicalConnect::Set_MaxPacket()
{
    TBasePhysicalConnect::Set_MaxPacket();
    if (!FConnectInfo)
        return;
    try {
        if (OpenConnection(FConnectInfo)) {
            FQ->Close();
            FQ->SQL().Clear();
            FQ->SQL().Add(QStringLiteral("SHOW VARIABLES LIKE 'max_allowed_packet'"));
            FQ->Open();
            if (!FQ->Eof() && FQ->FieldCount() > 1)
                FMaxPacketSize = FQ->Field(1).AsInteger();
        }
    } catch (const ESqlqrxError&) {
        FMaxPacketSize = -1;
    }
    CloseConnection();
}

QString TMySQLPhysicalConnect::ShowValue(const QString& Sql)
{
    FQ->Close();
    FQ->SQL().Clear();
    FQ->SQL().Add(Sql);
    FQ->Open();
    QString Value;
    if (!FQ->Eof() && FQ->FieldCount() > 1 && !FQ->Field(1).IsNull())
        Value = FQ->Field(1).AsString();
    FQ->Close();
    return Value;
}

bool TMySQLPhysicalConnect::IsSSLActive()
{
    FSSLDisabled = false;
    try {
        if (!OpenConnection(FConnectInfo))
            return false;
        const QString Cipher = ShowValue(QStringLiteral("SHOW STATUS LIKE 'Ssl_cipher';"));
        if (Cipher.isEmpty()) {
            FSSLDisabled = IsSSLDisabled();
            return false;
        }
        const QString Version = ShowValue(QStringLiteral("SHOW STATUS LIKE 'Ssl_version';"));
        TMySQLConnection* Connect = LocalConnectInfo();
        if (Version.isEmpty() || !Connect)
            return false;
        Connect->FSSL_Version = Version;
        Connect->FSSL_Cipher = Cipher;
        return true;
    } catch (const ESqlqrxError& E) {
        FQ->Close();
        FErrorMsg = FormatInvariant(QStringLiteral("Cannot ask the server whether the connection uses SSL|%s"),
            E.Message());
        return false;
    }
}

bool TMySQLPhysicalConnect::IsSSLDisabled()
{
    bool Disabled = false;
    try {
        if (OpenConnection(FConnectInfo)) {
            const QString HaveSsl = ShowValue(QStringLiteral("SHOW GLOBAL VARIABLES LIKE 'have_ssl';"));
            if (HaveSsl.compare(QLatin1String("DISABLED"), Qt::CaseInsensitive) == 0) {
                FSSLDisabled = true;
                Disabled = true;
            }
        }
    } catch (const ESqlqrxError& E) {
        // Not known to be disabled; the reason goes with the caller's report.
        FErrorMsg = FormatInvariant(QStringLiteral("Cannot ask the server whether it has SSL|%s"), E.Message());
    }
    FQ->Close();
    return Disabled;
}

QString TMySQLPhysicalConnect::GetDatabaseList()
{
    const TMySQLConnection* Connect = LocalConnectInfo();
    if (!Connect)
        return QString();
    FDatabaseList.clear();
    if (!OpenConnection(FConnectInfo))
        return QString();
    try {
        FQ->Close();
        FQ->SQL().Clear();
        FQ->SQL().Add(QStringLiteral("SHOW DATABASES"));
        FQ->Open();
        QStringList Names;
        for (; !FQ->Eof(); FQ->Next()) {
            const QString Name = FQ->Field(0).AsString();
            if (!Connect->LoadSystemDatabases && Name.toUpper() == QLatin1String("INFORMATION_SCHEMA"))
                continue;
            Names.append(Name);
        }
        FDatabaseList = Names.join(u',');
    } catch (const ESqlqrxError& E) {
        FErrorMsg = FormatInvariant(QStringLiteral("Cannot load the list of databases|%s"), E.Message());
        FDatabaseList.clear();
    }
    CloseConnection();
    return FDatabaseList;
}

QString TMySQLPhysicalConnect::GetCollationList()
{
    TMySQLConnection* Connect = LocalConnectInfo();
    if (!Connect)
        return QString();
    Connect->FCollationList.clear();
    Connect->FCharSetList.clear();
    try {
        if (OpenConnection(FConnectInfo)) {
            FQ->Close();
            FQ->SQL().Clear();
            FQ->SQL().Add(QStringLiteral("SHOW CHARACTER SET;"));
            FQ->Open();
            QStringList CharSets;
            QStringList Collations;
            for (; !FQ->Eof(); FQ->Next()) {
                const QString Description = FQ->Field(1).AsString();
                CharSets.append(FormatInvariant(QStringLiteral("%s - %s"), FQ->Field(0).AsString(), Description));
                Collations.append(FormatInvariant(QStringLiteral("%s - %s"), FQ->Field(2).AsString(), Description));
            }
            FQ->Close();
            Connect->FCharSetList = CharSets.join(u';');
            Connect->FCollationList = Collations.join(u';');
        }
    } catch (const ESqlqrxError&) {
        FQ->Close();
        return QStringLiteral("Failed to retrieve data");
    }
    return Connect->FCharSetList;
}

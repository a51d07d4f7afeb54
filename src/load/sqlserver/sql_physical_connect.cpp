/*
 * Holds one ODBC connection to SQL Server through the FreeTDS driver, together with the server
 * facts read over it. SetConnection clears the cached facts and builds the connect string with
 * ApplyConnectParams. OpenConnection opens the connection, retrying once with the SQL Server 2000
 * protocol when the driver's protocol is refused, and flags a slow connect so queries fetch one
 * row at a time. Version, edition, compatibility level, collation and default paths are read on
 * demand on the shared query FQ, cached in members and cleared by ClearServerFacts. Each reader
 * closes FQ when it is done.
 */
#include "load/sqlserver/sql_physical_connect.h"

#include "core/format_invariant.h"
#include "core/name_quoting.h"
#include "load/db/db_connection.h"
#include "load/db/db_query.h"
#include "load/db/odbc_driver.h"
#include "load/sqlserver/freetds_session.h"
#include "load/sqlserver/sql_connect_string.h"
#include "project/server_connections.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

const QString CRLF = QStringLiteral("\r\n");

// A connect that takes longer marks the connection slow.
constexpr qint64 SlowConnectMs = 3000;
// Statement time-outs (seconds) where the connection sets none.
constexpr int SharedQueryTimeout = 300;
// The timeout of a new query or command when the connection's own CommandTimeout is 0.
constexpr int QueryTimeout = 600;
// The command timeout used when there is no connection info at all.
constexpr int CommandTimeoutUnbound = 300;
// The fetch size of a new query, which a slow connection lowers to 1.
constexpr int RowsPerFetch = 25;
// A compatibility level that is NULL is read as SQL Server 2005's.
constexpr int NullCompatLevel = 90;

// Maps a product major version to the server enum: 12 gives sv14, 13 gives sv16, 14 gives sv17 and
// 15 gives sv19. Any other number gives svNA; Azure is told apart by edition, not here.
TSQLServerVersion VersionOfMajor(int Major)
{
    switch (Major) {
    case 7:
        return sv7;
    case 8:
        return sv8;
    case 9:
        return sv9;
    case 10:
        return sv10;
    case 11:
        return sv11;
    case 12:
        return sv14;
    case 13:
        return sv16;
    case 14:
        return sv17;
    case 15:
        return sv19;
    default:
        return svNA;
    }
}

// The number that the leading digits of a version text form.
int LeadingNumber(const QString& Text)
{
    // For example, "15.0.2000.5" gives 15. At most 9 digits are taken, so toInt cannot overflow,
    // and a text with no leading digit gives 0.
    const QString Trimmed = Text.trimmed();
    qsizetype Digits = 0;
    while (Digits < Trimmed.size() && Trimmed[Digits].isDigit() && Digits < 9)
        ++Digits;
    return Trimmed.left(Digits).toInt();
}

bool IsLongCompatQuery(TSQLServerVersion Version)
{
    // The servers whose compatibility row is read for change tracking (columns 3, 6 and 7) as well
    // as for state.
    return Version == sv10 || Version == svAZ12 || (Version >= sv11 && Version <= sv19);
}

// A refusal of the protocol the driver asked for, after which the SQL Server
// 2000 protocol is worth one more try.
bool IsProtocolRefusal(const QString& Text)
{
    // Built once, and matched in any letter case against the driver's message.
    static const QRegularExpression Refusal(
        QStringLiteral(R"(protocol version|tds version|does not support connections to SQL Server 2000)"),
        QRegularExpression::CaseInsensitiveOption);
    return Refusal.match(Text).hasMatch();
}

// Windows folder texts as the server gives them: the folder of a file
// ("C:\Data\master.mdf" gives "C:\Data\"), a folder with its trailing
// backslash.
QString FolderOf(const QString& Path)
{
    // For example, "C:\Data\master.mdf" has its last backslash at 7 and its dot at 14, so the
    // result is "C:\Data\". "C:\Data" has no dot and gets a backslash added.
    const qsizetype LastSeparator = std::max(Path.lastIndexOf(u'\\'), Path.lastIndexOf(u':'));
    const qsizetype Dot = Path.lastIndexOf(u'.');
    if (Dot > LastSeparator)
        return Path.left(LastSeparator + 1);
    return Path.endsWith(u'\\') ? Path : Path + u'\\';
}

// An encrypted connection goes through a freetds.conf section of its own,
// so that the certificate authority file it reports is the one FreeTDS uses.
void UseTlsSection(const TSQLConnection& Connect, TSQLConnectSettings& Settings)
{
    TFreeTdsSession& Session = TFreeTdsSession::Instance();
    const TFreeTdsTlsSection Section =
        FreeTdsTlsSection(Connect.ServerName(), Connect.TrustServerCertificate, Session.UserFiles());
    Settings.CaFile = Section.CaFile;
    Settings.ServerSection = Session.SectionFor(Section.Entries);
}

} // namespace

// The connection starts with empty parameters, and SetConnection supplies the real ones. FQ is
// made after FDB because the query is built on it.
TSQLPhysicalConnect::TSQLPhysicalConnect(DbDriverFactory* Factory, TickClock* Clock, QObject* Parent)
    : TBasePhysicalConnect(Parent)
    , FDB(std::make_unique<DbConnection>(DbConnectParams(), Factory, Clock))
{
    FExecDelim = QStringLiteral("go");
    FQ = CreateQuery();
}

TSQLPhysicalConnect::~TSQLPhysicalConnect()
{
    // The shared query is released before the connection it was built on is closed.
    FQ.reset();
    FDB->Close();
}

TSQLConnection* TSQLPhysicalConnect::LocalConnectInfo() const
{
    // nullptr when the connection info is missing or of another type.
    return dynamic_cast<TSQLConnection*>(FConnectInfo);
}

bool TSQLPhysicalConnect::GetIsSupported()
{
    // This may run the version query on first use, and any version the enum does not know makes
    // the server unsupported.
    return GetServerVersion() != svNA;
}

QString TSQLPhysicalConnect::GetDriverText()
{
    const TSQLConnection* Connect = LocalConnectInfo();
    QString Text;
    // Without SQL connection info the text is "Unknown"; the driver name is added only while
    // connected.
    switch (Connect ? Connect->DriverType : adtUnknown) {
    case adtUnknown:
        Text = QStringLiteral("Unknown");
        break;
    case adtOLEDB:
        Text = QStringLiteral("Default OLE DB");
        break;
    case adtNative10:
        Text = QStringLiteral("Native Client 10");
        break;
    case adtNative11:
        Text = QStringLiteral("Native Client 11");
        break;
    case adtNative12:
        Text = QStringLiteral("Native Client 12");
        break;
    case adtMSOLEDB:
        Text = QStringLiteral("Microsoft OLE DB");
        break;
    }
    if (FDB->Connected())
        Text += QStringLiteral(", ") + FDB->DriverName();
    return Text;
}

std::unique_ptr<DbQuery> TSQLPhysicalConnect::CreateQuery()
{
    auto Query = std::make_unique<DbQuery>(*FDB);
    // The connection's own timeout wins. Without connection info, or with 0, the query waits 600
    // seconds.
    const int Bound = FConnectInfo ? FConnectInfo->CommandTimeout : 0;
    Query->SetCommandTimeout(Bound != 0 ? Bound : QueryTimeout);
    Query->SetFetchRows(RowsPerFetch);
    ReConfigSlow(*Query);
    return Query;
}

std::unique_ptr<DbCommand> TSQLPhysicalConnect::CreateSQL()
{
    auto Command = std::make_unique<DbCommand>(*FDB);
    // Without connection info a command gets 300 seconds; with it, the connection's timeout or
    // 600.
    int Timeout = CommandTimeoutUnbound;
    if (FConnectInfo)
        Timeout = FConnectInfo->CommandTimeout != 0 ? FConnectInfo->CommandTimeout : QueryTimeout;
    Command->SetCommandTimeout(Timeout);
    return Command;
}

void TSQLPhysicalConnect::ReConfigSlow(DbQuery& AQ) const
{
    // The flag is set by OpenConnection after a connect of more than 3000 ms.
    if (FConnectInfo && FConnectInfo->FIsSlowConnect)
        AQ.SetFetchRows(1);
}

void TSQLPhysicalConnect::ClearServerFacts()
{
    FActualVersion.clear();
    FActualEdition.clear();
    FServerVersion = svNA;
    FIsAzure = false;
    FActualCompLevel = 0;
    FCompLevelCached = false;
    FCompLevelVersion = svNA;
    FDatabaseCollation.clear();
    FFSDirectoryName.clear();
    FNonTransAccess = 0;
    FDefaultFilePath.clear();
    FDefaultLogPath.clear();
    FChangeTrackDB = false;
    FDatabaseState = -1;
    FRetention_Desc.clear();
    FRetention_Period = 0;
    FCT_Auto_Cleanup = false;
}

// Errors, facts and the 2000-protocol flag are reset for each new connection, so a fallback from
// the last one is not carried over. A connection of the wrong type stops here with a message,
// leaving FDB's parameters as they were.
void TSQLPhysicalConnect::SetConnection(TBaseConnection* Connect)
{
    TBasePhysicalConnect::SetConnection(Connect);
    FErrorMsg.clear();
    ClearServerFacts();
    FSetupError.clear();
    FSql2000Protocol = false;
    if (!LocalConnectInfo()) {
        FErrorMsg = QStringLiteral("The connection is not a type that is expected. Following an error of this type "
                                   "we recommed either check for updates or reinstall.");
        return;
    }
    FQ->Close();
    ApplyConnectParams();
    // The shared query defaults to 300 seconds, not the 600 of queries made by CreateQuery.
    FQ->SetCommandTimeout(Connect->CommandTimeout != 0 ? Connect->CommandTimeout : SharedQueryTimeout);
    ReConfigSlow(*FQ);
}

void TSQLPhysicalConnect::ApplyConnectParams()
{
    // Callers only reach this after LocalConnectInfo has been checked as non-null.
    const TSQLConnection& Connect = *LocalConnectInfo();
    DbConnectParams Params;
    Params.DriverName = QStringLiteral("QODBC");
    // A setup error is kept in FSetupError rather than thrown. FDB still gets Params, with only
    // the driver name set, so the previous connect string is not kept.
    try {
        if (const QString Unreadable = Connect.UnreadablePasswordError(); !Unreadable.isEmpty())
            throw ESqlqrxError(Unreadable);
        TSQLConnectSettings Settings;
        Settings.Driver = FreeTdsOdbcDriver();
        if (Connect.Encrypt)
            UseTlsSection(Connect, Settings);
        Settings.Sql2000Protocol = FSql2000Protocol;
        // The driver check comes after the TLS section is chosen, and it fails setup when
        // FreeTDS's ODBC driver is missing.
        if (Settings.Driver.isEmpty())
            throw ESqlqrxError(QStringLiteral("The FreeTDS ODBC driver (Debian package tdsodbc) is not installed."));
        // The password goes into the string with its braces: QODBC would
        // append a separately set one without them.
        Params.DatabaseName = OdbcConnectString(SqlServerConnectAttributes(Connect, Settings));
        Params.ConnectOptions =
            QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(SqlServerLoginTimeout(Connect));
        // Success clears any setup error, which matters when the 2000-protocol retry follows a
        // failed attempt.
        FSetupError.clear();
    } catch (const ESqlqrxError& E) {
        FSetupError = E.Message();
        FErrorMsg = FSetupError;
    }
    FDB->SetParams(Params);
}

// Fills the failure text, SQLSTATE and refusal flag only on failure, and closes FDB so the retry
// or caller starts closed.
bool TSQLPhysicalConnect::TryOpen(QString& Failure, QString& SqlState, bool& ProtocolRefused)
{
    try {
        FDB->Open();
        return true;
    } catch (const EDbError& E) {
        Failure = E.Message();
        SqlState = E.SqlState();
        ProtocolRefused = IsProtocolRefusal(Failure);
        FDB->Close();
        return false;
    }
}

bool TSQLPhysicalConnect::OpenConnection(TBaseConnection* Connect)
{
    TBasePhysicalConnect::OpenConnection(Connect);
    SetConnection(Connect);
    TSQLConnection* Settings = LocalConnectInfo();
    if (!Settings)
        return false;
    // A setup error means no connect string was built, so nothing is tried.
    if (!FSetupError.isEmpty()) {
        FErrorMsg = FSetupError;
        return false;
    }
    QString Failure;
    QString SqlState;
    bool ProtocolRefused = false;
    bool Opened = TryOpen(Failure, SqlState, ProtocolRefused);
    // The retry happens only after a protocol refusal, and only when the driver type's protocol is
    // not already the 2000 one. A failed retry is reported without the encryption hints below.
    if (!Opened && ProtocolRefused && TdsProtocolVersion(Settings->DriverType) != Sql2000TdsProtocolVersion()) {
        // Once, for this session only: the project keeps its driver type.
        FSql2000Protocol = true;
        ApplyConnectParams();
        // ApplyConnectParams can fail again, in which case the second open is never tried.
        Opened = FSetupError.isEmpty() && TryOpen(Failure, SqlState, ProtocolRefused);
        if (!Opened) {
            SetConnectError(Failure, SqlState);
            return false;
        }
    }
    if (!Opened) {
        if (Settings->Encrypt) {
            Failure += CRLF + QStringLiteral("Encrypted connection is active - see project options");
            if (!Settings->TrustServerCertificate)
                Failure += CRLF + QStringLiteral("The server's certificate and host name are verified; a server "
                                                 "whose certificate cannot be verified needs "
                                                 "TrustServerCertificate set for this connection.");
        }
        SetConnectError(Failure, SqlState);
        return false;
    }
    // The slow flag stays on the connection info. FQ is reconfigured here, and CreateQuery applies
    // the flag to later queries.
    if (FDB->ConnectMilliseconds() > SlowConnectMs) {
        Settings->FIsSlowConnect = true;
        ReConfigSlow(*FQ);
    }
    return true;
}

bool TSQLPhysicalConnect::CloseConnection()
{
    FQ->Close();
    FDB->Close();
    return true;
}

void TSQLPhysicalConnect::SetConnectError(const QString& Text, const QString& SqlState)
{
    // An "OK" text clears the error instead of setting it.
    if (Text == QLatin1String("OK")) {
        FErrorMsg.clear();
        return;
    }
    // The target reads "server" or "server.database", used in the not-found message.
    QString Target = FConnectInfo ? FConnectInfo->ServerName() : QString();
    if (FConnectInfo && !FConnectInfo->Database().trimmed().isEmpty())
        Target += u'.' + FConnectInfo->Database();
    if (Text.contains(QLatin1String("sql server service has been paused"))) {
        FErrorMsg = FormatInvariant(QStringLiteral("%s|Error Code: %d"), Text, 1);
        return;
    }
    // The Windows client's texts, FreeTDS's own, and the SQLSTATEs of a
    // server that cannot be reached where the driver passes them on (Qt 6.4's
    // QODBC hands out the native error number instead).
    if (Text.contains(QLatin1String("target machine actively refused it"))
        || Text.contains(QLatin1String("could not open a connection to sql server"))
        || Text.contains(QLatin1String("no such host is known"))
        || Text.contains(QLatin1String("Adaptive Server is unavailable or does not exist"))
        || SqlState == QLatin1String("08001") || SqlState == QLatin1String("08S01")) {
        // The text before "|" is the summary and the driver's text follows, with 1 as the error
        // code.
        FErrorMsg = FormatInvariant(QStringLiteral("The Database Server %s was not found. Check your server name or "
                                                   "IP address.|Error Message: %s %d"),
            Target, Text, 1);
        return;
    }
    FErrorMsg = Text;
}

QString TSQLPhysicalConnect::ServerVerAsTxt(int SvrVer) const
{
    switch (SvrVer) {
    case sv7:
        return QStringLiteral("SQL Server 7.0");
    case sv8:
        return QStringLiteral("SQL Server 2000");
    case sv9:
        return QStringLiteral("SQL Server 2005");
    case svAZ:
        return QStringLiteral("Windows Azure SQL Database");
    case sv10:
        return QStringLiteral("SQL Server 2008");
    case svAZ12:
        return QStringLiteral("Windows Azure SQL Database V12");
    case sv11:
        return QStringLiteral("SQL Server 2012");
    case sv14:
        return QStringLiteral("SQL Server 2014");
    case sv16:
        return QStringLiteral("SQL Server 2016");
    case sv17:
        return QStringLiteral("SQL Server 2017");
    case sv19:
        return QStringLiteral("SQL Server 2019");
    default:
        return QStringLiteral("Unknown Server");
    }
}

TSQLServerVersion TSQLPhysicalConnect::GetServerVersion()
{
    // Without connection info the answer is svNA, and nothing is cached.
    if (!FConnectInfo)
        return svNA;
    if (FServerVersion != svNA)
        return FServerVersion;
    TSQLServerVersion Version = svNA;
    try {
        // The version and edition are queried only once. A server that gives no row leaves both
        // empty, which yields svNA.
        if (FActualVersion.isEmpty()) {
            FQ->Close();
            FQ->SQL().Clear();
            FQ->SQL().Add(QStringLiteral("SELECT SERVERPROPERTY('productversion'), SERVERPROPERTY('edition')"));
            FQ->Open();
            if (!FQ->Eof()) {
                if (!FQ->Field(0).IsNull())
                    FActualVersion = FQ->Field(0).AsString();
                if (!FQ->Field(1).IsNull())
                    FActualEdition = FQ->Field(1).AsString();
            }
            FConnectInfo->ActualVersion = FActualVersion;
        }
        const int Major = LeadingNumber(FActualVersion);
        // An Azure edition uses major 12 to tell V12 apart; any other major gives svAZ.
        if (FActualEdition.toLower().contains(QLatin1String("azure"))) {
            FIsAzure = true;
            Version = Major == 12 ? svAZ12 : svAZ;
        } else {
            Version = VersionOfMajor(Major);
        }
        // Only a version read without error is cached. On ESqlqrxError the message is kept, svNA
        // is returned and the next call tries again.
        FServerVersion = Version;
    } catch (const ESqlqrxError& E) {
        FErrorMsg = E.Message();
    }
    FQ->Close();
    return Version;
}

// Needs FQ on the compatibility row of the query GetDBCompatLevel chose for Server. A NULL level
// reads as 90 and a NULL collation as "None".
void TSQLPhysicalConnect::ReadCompatLevelRow(TSQLServerVersion Server)
{
    FActualCompLevel = FQ->Field(0).IsNull() ? NullCompatLevel : FQ->Field(0).AsInteger();
    FDatabaseCollation = FQ->Field(1).IsNull() ? QStringLiteral("None") : FQ->Field(1).AsString();
    // The details below are extras: a value that does not read leaves the
    // level and collation standing.
    try {
        // State is column 2 in the sv9 query and in the long query.
        if (Server == sv9 || IsLongCompatQuery(Server)) {
            if (!FQ->Field(2).IsNull())
                FDatabaseState = FQ->Field(2).AsInteger();
        }
        if (IsLongCompatQuery(Server)) {
            // A NULL in the change-tracking join means the database is not tracked. Otherwise auto
            // cleanup, the retention period and its units come from columns 3, 6 and 7.
            if (FQ->Field(3).IsNull()) {
                FChangeTrackDB = false;
            } else {
                FChangeTrackDB = true;
                FCT_Auto_Cleanup = FQ->Field(3).AsInteger() == 1;
                FRetention_Period = FQ->Field(6).AsInteger();
                FRetention_Desc = FQ->Field(7).AsString();
            }
        }
        // Filestream options are read only for sv11 through sv19.
        if (Server >= sv11 && Server <= sv19) {
            if (!FQ->Field(4).IsNull())
                FFSDirectoryName = FQ->Field(4).AsString();
            if (!FQ->Field(5).IsNull())
                FNonTransAccess = FQ->Field(5).AsInteger();
        }
    } catch (const ESqlqrxError&) {
        // Only these extras are lost; the level and collation read above stand.
    }
}

TSQLServerVersion TSQLPhysicalConnect::GetDBCompatLevel()
{
    // Without a database name there is no level, and the server version is not read either.
    if (!FConnectInfo || FConnectInfo->Database().isEmpty())
        return svNA;
    const TSQLServerVersion Server = GetServerVersion();
    FQ->SQL().Clear();
    if (FCompLevelCached)
        return FCompLevelVersion;
    // The database name goes into the query as a single-quoted literal after EscapeLiteral.
    const QString Database = u'\'' + EscapeLiteral(FConnectInfo->Database()) + u'\'';
    QString Sql;
    if (Server == svNA)
        return svNA;
    // sv7 and svAZ are cached with their server version as the level, so their collation is never
    // read.
    if (Server == sv7 || Server == svAZ) {
        // No catalog query gives these two a level of their own.
        FCompLevelVersion = Server;
        FCompLevelCached = true;
        return Server;
    }
    if (Server == sv8) {
        Sql = QStringLiteral("SELECT cmptlevel, 'None' as collation_name FROM master.dbo.sysdatabases WHERE name = ")
            + Database + u' ';
    } else if (Server == sv9) {
        Sql = QStringLiteral("SELECT db.compatibility_level, db.collation_name, db.state FROM sys.databases db "
                             "WHERE db.name = ")
            + Database + u' ';
    } else {
        Sql = QStringLiteral("SELECT db.compatibility_level, db.collation_name, db.state, ctd.is_auto_cleanup_on, "
                             "dfo.directory_name, dfo.non_transacted_access,ctd.retention_period, "
                             "ctd.retention_period_units_desc FROM sys.databases db LEFT JOIN "
                             "sys.change_tracking_databases ctd ON db.database_id = ctd.database_id LEFT JOIN "
                             "sys.database_filestream_options dfo ON db.database_id = dfo.database_id WHERE db.name = ")
            + Database;
    }
    TSQLServerVersion Level = Server;
    try {
        FQ->Close();
        FQ->SQL().Clear();
        FQ->SQL().Add(Sql);
        FQ->Open();
        // No row leaves the level at 0, which maps to sv16 below.
        if (!FQ->Eof())
            ReadCompatLevelRow(Server);
        FQ->Close();
        if (Server == svAZ12) {
            Level = svAZ12;
        } else {
            // The level over 10 is taken as a major version. For example, 130 gives 13 and so
            // sv16, and 80 gives 8 and so sv8; a level that maps to nothing gives sv16.
            Level = VersionOfMajor(FActualCompLevel / 10);
            if (Level == svNA)
                Level = sv16;
        }
        FCompLevelVersion = Level;
        FCompLevelCached = true;
    } catch (const ESqlqrxError&) {
        // On a query error the server version stands in as the level, uncached, so the next call
        // queries again.
        Level = Server;
    }
    FQ->Close();
    return Level;
}

QString TSQLPhysicalConnect::GetDatabaseCollation()
{
    // The collation is filled as a side effect of reading the compatibility level.
    if (FDatabaseCollation.isEmpty())
        GetDBCompatLevel();
    return FDatabaseCollation;
}

// Reads a registry value of the instance. When it is NULL, the physical file name of master's file
// FileId is used instead, so the result can be a file path rather than a folder.
QString TSQLPhysicalConnect::ReadDefaultFolder(const QString& ValueName, int FileId)
{
    FQ->Close();
    FQ->SQL().Clear();
    FQ->SQL().Add(QStringLiteral("DECLARE @DF nvarchar(512)"));
    FQ->SQL().Add(QStringLiteral("EXEC master.dbo.xp_instance_regread N'HKEY_LOCAL_MACHINE',"
                                 "N'Software\\Microsoft\\MSSQLServer\\MSSQLServer',N'%1',@DF OUTPUT")
                      .arg(ValueName));
    FQ->SQL().Add(QStringLiteral("IF (@DF IS NULL)"));
    FQ->SQL().Add(QStringLiteral("   select @DF = physical_name from master.sys.database_files where file_id = %1")
                      .arg(FileId));
    FQ->SQL().Add(QStringLiteral("select @DF as FP"));
    FQ->Open();
    QString Folder;
    if (!FQ->Eof() && !FQ->Field(0).IsNull())
        Folder = FQ->Field(0).AsString();
    FQ->Close();
    return Folder;
}

// Azure gives "None" paths and "AZURE". sv9, sv10 and sv11 through sv19 give data path, CR, log
// path, CR, collation. For other servers the paths stay empty, so each path getter runs this
// again.
QString TSQLPhysicalConnect::DefaultPaths()
{
    FDefaultFilePath.clear();
    FDefaultLogPath.clear();
    QString Result;
    try {
        const TSQLServerVersion Server = GetServerVersion();
        if (Server == svAZ || Server == svAZ12) {
            FDefaultFilePath = QStringLiteral("None");
            FDefaultLogPath = QStringLiteral("None");
            Result = QStringLiteral("AZURE");
        } else if (Server == sv9 || Server == sv10 || (Server >= sv11 && Server <= sv19)) {
            try {
                // A database error while reading either folder makes both paths "None".
                FDefaultFilePath = FolderOf(ReadDefaultFolder(QStringLiteral("DefaultData"), 1));
                FDefaultLogPath = FolderOf(ReadDefaultFolder(QStringLiteral("DefaultLog"), 2));
            } catch (const EDbError&) {
                FDefaultFilePath = QStringLiteral("None");
                FDefaultLogPath = QStringLiteral("None");
            }
            Result = FDefaultFilePath + u'\r' + FDefaultLogPath + u'\r' + GetDatabaseCollation();
        }
    } catch (const ESqlqrxError& E) {
        FErrorMsg = FormatInvariant(
            QStringLiteral("Connection or Query error while attempting to load the default paths|%s"), E.Message());
        FDefaultFilePath = QStringLiteral("None");
        FDefaultLogPath = QStringLiteral("None");
    }
    FQ->Close();
    return Result;
}

QString TSQLPhysicalConnect::GetDefaultFilePath()
{
    if (FDefaultFilePath.isEmpty())
        DefaultPaths();
    return FDefaultFilePath;
}

QString TSQLPhysicalConnect::GetDefaultLogPath()
{
    if (FDefaultLogPath.isEmpty())
        DefaultPaths();
    return FDefaultLogPath;
}

QString TSQLPhysicalConnect::GetServerList()
{
    // The connection's server name, when set, is put ahead of the browse hosts in a copy, and
    // FServerBrowse itself is left unchanged.
    TServerBrowse Browse = FServerBrowse;
    if (const TSQLConnection* Info = LocalConnectInfo(); Info && !Info->ServerName().trimmed().isEmpty())
        Browse.Hosts.prepend(Info->ServerName());
    return BrowseServerList(Browse);
}

QString TSQLPhysicalConnect::GetDatabaseList()
{
    FDatabaseList.clear();
    try {
        const TSQLServerVersion Server = GetServerVersion();
        const TSQLConnection* Connect = LocalConnectInfo();
        FQ->Close();
        FQ->SQL().Clear();
        // Servers 7.0 and 2000 list databases from sysdatabases, later ones from sys.databases.
        FQ->SQL().Add(Server == sv7 || Server == sv8
                ? QStringLiteral("Select name From master.dbo.sysdatabases WITH (NOLOCK)")
                : QStringLiteral("Select name From sys.databases WITH (NOLOCK)"));
        // The four system databases are left out unless the connection loads system databases, and
        // they are always left out when there is no SQL connection info.
        if (!Connect || !Connect->LoadSystemDatabases)
            FQ->SQL().Add(QStringLiteral("Where Not name in ('master', 'model', 'msdb', 'tempdb')"));
        FQ->SQL().Add(QStringLiteral("Order By name"));
        FQ->Open();
        QStringList Names;
        for (; !FQ->Eof(); FQ->Next()) {
            if (!FQ->Field(0).IsNull())
                Names.append(u'"' + EscapeDoubleQuotes(FQ->Field(0).AsString()) + u'"');
        }
        FDatabaseList = Names.join(u',');
    } catch (const ESqlqrxError& E) {
        FErrorMsg = FormatInvariant(
            QStringLiteral("Connection or Query error while attempting to load the list of databases|%s"),
            E.Message());
        FDatabaseList.clear();
    }
    FQ->Close();
    return FDatabaseList;
}

QString TSQLPhysicalConnect::GetSchemaList()
{
    QString Result;
    try {
        FQ->Close();
        FQ->SQL().Clear();
        FQ->SQL().Add(QStringLiteral("select s.name from sys.schemas as s"));
        FQ->SQL().Add(QStringLiteral("inner join [sys].database_principals as dp"));
        FQ->SQL().Add(QStringLiteral("on dp.principal_id = s.principal_id"));
        // Only schemas whose principal has one of these types and a default schema are listed, by
        // plain name joined with commas.
        FQ->SQL().Add(
            QStringLiteral("where type in ('A', 'C', 'K','S','U') AND (NOT default_schema_name IS NULL)"));
        FQ->SQL().Add(QStringLiteral("order by s.name"));
        FQ->Open();
        QStringList Names;
        for (; !FQ->Eof(); FQ->Next()) {
            if (!FQ->Field(0).IsNull())
                Names.append(FQ->Field(0).AsString());
        }
        Result = Names.join(u',');
    } catch (const ESqlqrxError& E) {
        // No list rather than a text that would be taken for a schema name.
        FErrorMsg = FormatInvariant(
            QStringLiteral("Connection or Query error while attempting to load the list of schemas|%s"), E.Message());
        Result.clear();
    }
    FQ->Close();
    return Result;
}

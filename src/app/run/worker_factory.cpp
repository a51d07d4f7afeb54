/*
 * Implements the worker's jobs against live connections: opening a side, creating the family's
 * loader, loading a schema or data schema, running a query, and reading lists of databases, schema
 * names, server defaults and servers. OpenSide is the common step that applies system settings and
 * opens a side's connection. CreateLoader then builds a loader through CreateLoad and stores it on
 * the worker. The schema loads and list reads run their steps inside WorkerFactoryRunLoad, which
 * turns a thrown std::exception into the worker's error text; they mark the load active around the
 * work and close the connection afterwards. File-read connections get no physical connection and
 * go to LoadSnapshot instead.
 */
#include "app/run/worker_factory.h"

#include "app/run/dependency_analysis.h"
#include "app/run/load_thread.h"
#include "app/run/snapshot_load.h"
#include "app/run/worker_progress.h"
#include "datacompare/data_reader_factory.h"
#include "datacompare/dc_engine.h"
#include "load/oracle/ora_load.h"
#include "load/oracle/ora_physical_connect.h"
#include "load/oracle_mysql/mysql_load.h"
#include "load/oracle_mysql/mysql_physical_connect.h"
#include "load/sqlserver/base_physical_connect.h"
#include "load/sqlserver/sql2005_load.h"
#include "load/sqlserver/sql_physical_connect.h"
#include "model/alert_list.h"
#include "model/schema.h"
#include "project/connection.h"
#include "project/options/options.h"
#include "project/options/load_options.h"
#include "project/options/table_options.h"
#include "project/server_connections.h"
#include "project/system_settings.h"

#include <functional>

namespace {

// Why a load failed: the loader's text, else the connection's, else its
// last alert; never an empty text for a failure.
QString WorkerFactoryLoadFailure(const TLoad& Loader, const TBasePhysicalConnect& Connect)
{
    // Precedence is loader text, then connection text, then the newest alert, then a fixed text.
    if (!Loader.ErrorMsg().isEmpty())
        return Loader.ErrorMsg();
    if (!Connect.ErrorMsg().isEmpty())
        return Connect.ErrorMsg();
    const TAlertList* Alerts = Loader.SchemaAlerts();
    if (Alerts && Alerts->Count() > 0)
        return Alerts->Items(Alerts->Count() - 1)->Msg;
    return QStringLiteral("The schema could not be loaded.");
}

// Runs a load's steps, turning a failure thrown inside into the worker's
// error text.
int WorkerFactoryRunLoad(TLoadThread& Worker, const std::function<int()>& Steps)
{
    try {
        return Steps();
    } catch (const std::exception& E) {
        // The text is also set on the worker's loader, when one exists, so both carry the same
        // message.
        if (TLoad* Loader = Worker.Load())
            Loader->SetErrorMsg(QString::fromUtf8(E.what()));
        Worker.SetErrorMsg(QString::fromUtf8(E.what()));
        return 0;
    }
}

// What a list command reads from the open live connection.
using TWorkerListReader = std::function<QString(TBasePhysicalConnect& Connect, const TBaseConnection& Settings)>;

// A list command: connects the source side (without its database when
// WithoutDatabase, for a server that opens one; the copy names it again
// afterwards), reads the list into Into, and makes the live connection's
// error text the list instead. A failed connect leaves its text in Into when
// ConnectErrorAsList.
int WorkerFactoryListRun(TLoadThread& Worker, bool WithoutDatabase, const TWorkerListReader& Reader, QString& Into,
    bool ConnectErrorAsList)
{
    TBasePhysicalConnect* Connect = Worker.PhysicalConnect();
    TBaseConnection* Settings = Worker.Connection();
    if (!Connect || !Settings)
        return 0;
    Worker.SetLoadActive(true);
    const TConnectType Type = Settings->ConnectType();
    // Only SQL Server and MySQL clear the database. For example, a SQL Server setting naming Sales
    // connects with none and is set back to Sales after the steps, whatever they returned.
    const bool ClearsDatabase
        = WithoutDatabase && (Type == TConnectType::ctSQLServer || Type == TConnectType::ctMySQL);
    const QString KeptDatabase = Settings->Database();
    if (ClearsDatabase)
        Settings->SetDatabase(QString());
    const int Result = WorkerFactoryRunLoad(Worker, [&]() {
        if (!TWorkerFactory::OpenSide(Worker, false)) {
            if (ConnectErrorAsList)
                Into = Worker.ErrorMsg();
            return 0;
        }
        // The reader's result is discarded when the connection reports an error; that error text
        // becomes the list and the status becomes csError.
        const QString Read = Reader(*Connect, *Settings);
        if (!Connect->ErrorMsg().isEmpty()) {
            Into = Connect->ErrorMsg();
            Worker.LastConnectStatus = csError;
            return 0;
        }
        Into = Read;
        Worker.LastConnectStatus = csOK;
        return 1;
    });
    if (ClearsDatabase)
        Settings->SetDatabase(KeptDatabase);
    // The connection is closed on every path, including a failed open.
    Connect->CloseConnection();
    Worker.SetLoadActive(false);
    return Result;
}

// The switches of the system settings that a side takes before it opens:
// Oracle's system schema filter, MySQL's embedded server, SQL Server's
// server-side cursors.
void WorkerFactoryApplySettings(TLoadThread& Worker, TBasePhysicalConnect& Connect, TBaseConnection& Settings)
{
    const TSystemSettings* System = Worker.SysSettings.get();
    if (!System)
        return;
    // The Oracle and MySQL settings are exclusive by connection type; the SQL Server cursor switch
    // is chosen separately by the physical connection's type.
    if (auto* Oracle = dynamic_cast<TOracleConnection*>(&Settings))
        Oracle->FSystemSchemaFilter = System->OracleSettings()->SystemSchemaFilter;
    else if (auto* MySQL = dynamic_cast<TMySQLConnection*>(&Settings))
        MySQL->UseEmbedded = System->MySQLSettings()->EmbeddedMySQL;
    if (auto* Server = dynamic_cast<TSQLPhysicalConnect*>(&Connect))
        Server->SetUseServerSideCursor(System->ServerSide);
}

} // namespace

TWorkerFactory::~TWorkerFactory() = default;

bool TWorkerFactory::ReadsFile(const TBaseConnection& Connection)
{
    const TConnectType Type = Connection.ConnectType();
    // Snapshot, backup and folder connections are read from files, and these get no physical
    // connection.
    return Type == TConnectType::ctSnapshot || Type == TConnectType::ctBackup || Type == TConnectType::ctFolder;
}

std::unique_ptr<TBasePhysicalConnect> TWorkerFactory::CreatePhysicalConnect(const TBaseConnection& Connection)
{
    if (TWorkerFactory::ReadsFile(Connection))
        return nullptr;
    return CreateDataPhysConnect(Connection);
}

std::unique_ptr<TLoad> TWorkerFactory::CreateSQLServerLoad(TSQLServerVersion Version, TBasePhysicalConnect* Connect)
{
    // Example: sv8 or svNA gets TSQLLoad, and any other version value gets TSQL2005Load.
    if (Version == svNA || Version == sv7 || Version == sv8)
        return std::make_unique<TSQLLoad>(Connect);
    return std::make_unique<TSQL2005Load>(Connect);
}

std::unique_ptr<TLoad> TWorkerFactory::CreateLoad(const TBaseConnection& Connection, TBasePhysicalConnect* Connect)
{
    switch (Connection.ConnectType()) {
    case TConnectType::ctSQLServer: {
        // A physical connection that is not a SQL Server one gives svNA, and so the older loader.
        auto* Server = dynamic_cast<TSQLPhysicalConnect*>(Connect);
        return CreateSQLServerLoad(Server ? Server->ServerVersion() : svNA, Connect);
    }
    case TConnectType::ctOracle:
        return std::make_unique<TOracleLoad>(Connect);
    case TConnectType::ctMySQL:
        return std::make_unique<TMySQLLoad>(Connect);
    // Any other connection type, file-read ones included, has no loader and gives null.
    default:
        return nullptr;
    }
}

std::unique_ptr<TBaseDCEngine> TWorkerFactory::CreateDataCompare()
{
    return std::make_unique<TBaseDCEngine>();
}

bool TWorkerFactory::ProbeOracleClient(const TBaseConnection& Connection)
{
    TOraclePhysicalConnect Probe;
    // IPTest takes a non-const pointer, hence the cast; the probe connection is local and ends
    // with the call.
    TBaseConnection* Settings = const_cast<TBaseConnection*>(&Connection);
    return Probe.IPTest(Settings);
}

int TWorkerFactory::OpenSide(TLoadThread& Worker, bool TargetSide)
{
    // The error text is cleared first, so a text left from an earlier step is not read as this
    // side's failure.
    Worker.SetErrorMsg(QString());
    TBasePhysicalConnect* Connect = TargetSide ? Worker.TgtPhysicalConnect() : Worker.PhysicalConnect();
    TBaseConnection* Settings = TargetSide ? Worker.TgtConnection() : Worker.Connection();
    if (!Connect || !Settings) {
        Worker.LastConnectStatus = csError;
        Worker.SetErrorMsg(!Connect ? QStringLiteral("No Physical Connection Object") : QStringLiteral("No Connection Object"));
        return 0;
    }
    // System settings are applied to the connection objects before OpenConnection is given them.
    WorkerFactoryApplySettings(Worker, *Connect, *Settings);
    if (Worker.Terminated())
        return 0;
    WorkerProgress(Worker, QStringLiteral("Connecting to ") + Settings->ServerName(), rsConnecting);
    try {
        if (!Connect->OpenConnection(Settings)) {
            Worker.LastConnectStatus = csError;
            Worker.SetErrorMsg(Connect->ErrorMsg());
            return 0;
        }
        Worker.SetErrorMsg(QString());
        int Result = 1;
        Worker.LastConnectStatus = csOK;
        // An opened but unsupported server returns 0 with csNotSupported and a fixed text. If the
        // connection set its own text, that text wins with csError. The connection stays open, and
        // the connected progress is still sent.
        if (!Connect->IsSupported()) {
            Result = 0;
            const bool HasOwnText = !Connect->ErrorMsg().isEmpty();
            Worker.LastConnectStatus = HasOwnText ? csError : csNotSupported;
            Worker.SetErrorMsg(
                HasOwnText ? Connect->ErrorMsg() : QStringLiteral("This database server version is not supported"));
        }
        WorkerProgress(Worker, QStringLiteral("Connected to ") + Settings->ServerName(), rsConnectDone, 2);
        return Result;
    } catch (const std::exception& E) {
        Worker.LastConnectStatus = csError;
        Worker.SetErrorMsg(QString::fromUtf8(E.what()));
        return 0;
    }
}

TLoad* TWorkerFactory::CreateLoader(TLoadThread& Worker, bool TargetSide)
{
    TBasePhysicalConnect* Connect = TargetSide ? Worker.TgtPhysicalConnect() : Worker.PhysicalConnect();
    TBaseConnection* Settings = TargetSide ? Worker.TgtConnection() : Worker.Connection();
    if (!Connect || !Settings) {
        Worker.SetErrorMsg(QStringLiteral("No Physical Connection Object"));
        return nullptr;
    }
    Connect->SetObjFilter(Worker.FObjFilter);
    Connect->SetColFilter(Worker.FColFilter);
    // SetLoad takes ownership of the new loader and gives back a pointer to it.
    TLoad* Loader = Worker.SetLoad(CreateLoad(*Settings, Connect));
    if (!Loader) {
        Worker.SetErrorMsg(QStringLiteral("This connection has no loader."));
        return nullptr;
    }
    // A SQL Server loader takes the table options' collation setting, and a SQL Server connection
    // takes the load options' system-object switch as LoadSystemDatabases. Missing options leave
    // both unchanged.
    if (auto* ServerLoad = dynamic_cast<TSQLLoad*>(Loader)) {
        const TBaseTableOptions* Tables = Worker.LoadOptions ? Worker.LoadOptions->GetTableOptions() : nullptr;
        if (Tables)
            ServerLoad->SetIgnoreCollationOrder(Tables->IgnoreCollation);
        const auto* Load
            = Worker.LoadOptions ? dynamic_cast<const TSQLSvrLoadOptions*>(Worker.LoadOptions->LoadOptions()) : nullptr;
        auto* Server = dynamic_cast<TSQLConnection*>(Settings);
        if (Load && Server)
            Server->LoadSystemDatabases = Load->LoadSystemObjects;
    }
    Loader->SetLoadOptions(Worker.LoadOptions.get());
    Loader->SetMapList(Worker.MapList());
    // The target side of a comparison's worker loads as a target too.
    Loader->SetIsTarget(TargetSide || Worker.IsTarget());
    Loader->SetOnProcess(Worker.LoadProgress());
    Loader->THLog = Worker.THLog;
    return Loader;
}

int TWorkerFactory::Connect(TLoadThread& Worker)
{
    // A connection test: it opens and closes the source side and returns OpenSide's result, so an
    // unsupported server gives 0.
    const int Result = OpenSide(Worker, false);
    if (TBasePhysicalConnect* Connect = Worker.PhysicalConnect())
        Connect->CloseConnection();
    return Result;
}

int TWorkerFactory::LoadSchema(TLoadThread& Worker)
{
    // File-read sides skip the live path entirely, with no load marked active.
    if (Worker.Connection() && TWorkerFactory::ReadsFile(*Worker.Connection()))
        return LoadSnapshot(Worker);
    TBasePhysicalConnect* Connect = Worker.PhysicalConnect();
    if (!Connect) {
        Worker.SetErrorMsg(QStringLiteral("No Physical Connection Object"));
        return 0;
    }
    Worker.SetLoadActive(true);
    const int Result = WorkerFactoryRunLoad(Worker, [&]() {
        // Termination is checked before and after opening, so a stop during connect ends with 0
        // before a loader is made.
        if (Worker.Terminated() || !OpenSide(Worker, false) || Worker.Terminated())
            return 0;
        TLoad* Loader = CreateLoader(Worker);
        if (!Loader)
            return 0;
        if (Worker.Connection()->ConnectType() == TConnectType::ctMySQL)
            Connect->Set_MaxPacket();
        if (Worker.Terminated())
            return 0;
        WorkerProgress(Worker, QStringLiteral("Starting Schema Load..."));
        if (!Loader->LoadSchema()) {
            Worker.SetErrorMsg(WorkerFactoryLoadFailure(*Loader, *Connect));
            return 0;
        }
        if (Worker.Terminated())
            return 0;
        WorkerProgress(Worker, QStringLiteral("Completed Schema Load..."));
        TSchema* Loaded = Loader->Schema();
        // A loader that succeeded without a schema counts as success, with no dependency analysis.
        if (!Loaded)
            return 1;
        // The packet size is copied for every family, but only MySQL sides called Set_MaxPacket
        // above.
        Loaded->MaxPacketSize = Connect->MaxPacketSize();
        return Worker.FWantDependAnal ? AnalyseDependencies(Worker, *Loaded) : 1;
    });
    Worker.SetLoadActive(false);
    Connect->CloseConnection();
    return Result;
}

int TWorkerFactory::LoadDataSchema(TLoadThread& Worker)
{
    TBasePhysicalConnect* Connect = Worker.PhysicalConnect();
    // File-read or connectionless sides return 0 without an error text.
    if (!Connect || TWorkerFactory::ReadsFile(*Worker.Connection()))
        return 0;
    Worker.SetLoadActive(true);
    const int Result = WorkerFactoryRunLoad(Worker, [&]() {
        if (!OpenSide(Worker, false))
            return 0;
        TLoad* Loader = CreateLoader(Worker);
        if (!Loader)
            return 0;
        if (!Loader->LoadDataSchema()) {
            Worker.SetErrorMsg(WorkerFactoryLoadFailure(*Loader, *Connect));
            return 0;
        }
        return 1;
    });
    Worker.SetLoadActive(false);
    Connect->CloseConnection();
    return Result;
}

int TWorkerFactory::RunDataQuery(TLoadThread& Worker)
{
    TBasePhysicalConnect* Connect = Worker.PhysicalConnect();
    TBaseConnection* Settings = Worker.Connection();
    if (!Connect)
        return 0;
    Worker.SetDataLoadActive(true);
    // A query on a connection that did not open would run on whatever the
    // driver holds: the receiver gets the reason and the end instead.
    if (!OpenSide(Worker, false)) {
        // The receiver gets dsError and then dsDone with no rows, and the error text is never
        // empty.
        Worker.SetDataLoadActive(false);
        if (Worker.ErrorMsg().isEmpty())
            Worker.SetErrorMsg(QStringLiteral("The connection could not be opened."));
        TDataStatus Status = dsError;
        Worker.DoData({}, Status, 0);
        Status = dsDone;
        Worker.DoData({}, Status, 0);
        return 0;
    }
    if (Worker.Terminated()) {
        Worker.SetDataLoadActive(false);
        return 0;
    }
    // Relays are attached only after the open succeeded and no stop was asked for.
    Worker.AttachDataRelays(*Connect);
    if (Settings->ConnectType() == TConnectType::ctMySQL)
        Connect->Set_MaxPacket();
    // Either a query file or an inline query block is run, chosen by the connection's exec action.
    const TScriptRunResult Result = Settings->FExecScriptAction == esaRunQryFile
        ? Connect->ProcessScriptFile(Settings->FQueryFileName)
        : Connect->ProcessScriptBlock(Settings->FObjectQuery);
    // The stop flag is reset before closing, so a stop asked for during this query does not stay
    // set on the connection.
    Connect->SetStopDataLoad(false);
    Worker.SetDataLoadActive(false);
    Connect->CloseConnection();
    // A connection error goes into DatabaseList as the receiver's text and overrides the script
    // result; otherwise the result's success decides 1 or 0.
    if (!Connect->ErrorMsg().isEmpty()) {
        Worker.DatabaseList = Connect->ErrorMsg();
        Worker.LastConnectStatus = csError;
        return 0;
    }
    Worker.LastConnectStatus = csOK;
    return Result.Succeeded() ? 1 : 0;
}

int TWorkerFactory::LoadDatabaseList(TLoadThread& Worker)
{
    Worker.DatabaseList.clear();
    // An Oracle connection has no databases to list.
    return WorkerFactoryListRun(Worker, true, [](TBasePhysicalConnect& Connect, const TBaseConnection&) {
        // Oracle and any other physical connection type give an empty list with success.
        if (auto* Server = dynamic_cast<TSQLPhysicalConnect*>(&Connect))
            return Server->GetDatabaseList();
        if (auto* MySQL = dynamic_cast<TMySQLPhysicalConnect*>(&Connect))
            return MySQL->GetDatabaseList();
        return QString();
    }, Worker.DatabaseList, true);
}

int TWorkerFactory::LoadSchemaNames(TLoadThread& Worker)
{
    Worker.DatabaseList.clear();
    // The database named in the settings is kept for this list.
    return WorkerFactoryListRun(Worker, false, [](TBasePhysicalConnect& Connect, const TBaseConnection&) {
        return Connect.SchemaList();
    }, Worker.DatabaseList, true);
}

int TWorkerFactory::LoadServerDefaults(TLoadThread& Worker)
{
    // Defaults are cleared first, and a failed connect leaves them empty, since its text is not
    // taken as the list.
    Worker.Defaults.clear();
    // SQL Server: its default file paths; MySQL: its character sets, a
    // carriage return, and its collations.
    return WorkerFactoryListRun(Worker, true, [](TBasePhysicalConnect& Connect, const TBaseConnection&) {
        if (auto* Server = dynamic_cast<TSQLPhysicalConnect*>(&Connect))
            return Server->DefaultPaths();
        auto* MySQL = dynamic_cast<TMySQLPhysicalConnect*>(&Connect);
        if (!MySQL)
            return QString();
        MySQL->GetCollationList();
        const TMySQLConnection* Bound = MySQL->LocalConnectInfo();
        // An empty collation list gives an empty text. For example, charsets A and collations B
        // give A, a carriage return, then B.
        if (!Bound || Bound->FCollationList.isEmpty())
            return QString();
        return Bound->FCharSetList + u'\r' + Bound->FCollationList;
    }, Worker.Defaults, false);
}

int TWorkerFactory::LoadServerList(TLoadThread& Worker)
{
    Worker.ServerList.clear();
    // No connection is opened here. Only a SQL Server physical connection reads a server list; any
    // other leaves it empty and returns 1, unless the connection reports an error, whose text then
    // becomes the list.
    auto* Server = dynamic_cast<TSQLPhysicalConnect*>(Worker.PhysicalConnect());
    if (!Worker.PhysicalConnect())
        return 0;
    Worker.SetLoadActive(true);
    int Result = 1;
    if (Server) {
        Server->SetConnection(Worker.Connection());
        Worker.ServerList = Server->ServerList();
    }
    Worker.LastConnectStatus = csOK;
    if (!Worker.PhysicalConnect()->ErrorMsg().isEmpty()) {
        Worker.ServerList = Worker.PhysicalConnect()->ErrorMsg();
        Worker.LastConnectStatus = csError;
        Result = 0;
    }
    Worker.SetLoadActive(false);
    return Result;
}

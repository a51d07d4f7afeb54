#include "app/run/worker_factory.h"

#include "app/run/load_thread.h"
#include "datacompare/data_reader_factory.h"
#include "datacompare/dc_engine.h"
#include "load/oracle/ora_load.h"
#include "load/oracle/ora_physical_connect.h"
#include "load/oracle_mysql/mysql_load.h"
#include "load/sqlserver/base_physical_connect.h"
#include "load/sqlserver/sql2005_load.h"
#include "model/alert_list.h"
#include "project/connection.h"

namespace {

bool WorkerFactoryReadsFile(const TBaseConnection& Connection)
{
    const TConnectType Type = Connection.ConnectType();
    return Type == TConnectType::ctSnapshot || Type == TConnectType::ctBackup || Type == TConnectType::ctFolder;
}

// Why a load failed: the loader's text, else the connection's, else its
// last alert; never an empty text for a failure.
QString WorkerFactoryLoadFailure(const TLoad& Loader, const TBasePhysicalConnect& Connect)
{
    if (!Loader.ErrorMsg().isEmpty())
        return Loader.ErrorMsg();
    if (!Connect.ErrorMsg().isEmpty())
        return Connect.ErrorMsg();
    const TAlertList* Alerts = Loader.SchemaAlerts();
    if (Alerts && Alerts->Count() > 0)
        return Alerts->Items(Alerts->Count() - 1)->Msg;
    return QStringLiteral("The schema could not be loaded.");
}

} // namespace

TWorkerFactory::~TWorkerFactory() = default;

std::unique_ptr<TBasePhysicalConnect> TWorkerFactory::CreatePhysicalConnect(const TBaseConnection& Connection)
{
    if (WorkerFactoryReadsFile(Connection))
        return nullptr;
    return CreateDataPhysConnect(Connection);
}

std::unique_ptr<TLoad> TWorkerFactory::CreateLoad(const TBaseConnection& Connection, TBasePhysicalConnect* Connect)
{
    switch (Connection.ConnectType()) {
    case TConnectType::ctSQLServer:
        return std::make_unique<TSQL2005Load>(Connect);
    case TConnectType::ctOracle:
        return std::make_unique<TOracleLoad>(Connect);
    case TConnectType::ctMySQL:
        return std::make_unique<TMySQLLoad>(Connect);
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
    TBaseConnection* Settings = const_cast<TBaseConnection*>(&Connection);
    return Probe.IPTest(Settings);
}

int TWorkerFactory::NotAvailable(TLoadThread& Worker)
{
    Worker.SetErrorMsg(QStringLiteral("This command cannot run in this version of the program."));
    return 0;
}

int TWorkerFactory::Connect(TLoadThread& Worker)
{
    TBasePhysicalConnect* Connect = Worker.PhysicalConnect();
    if (!Connect) {
        Worker.LastConnectStatus = csError;
        Worker.SetErrorMsg(QStringLiteral("This connection has no server to connect to."));
        return 0;
    }
    const bool Opened = Connect->OpenConnection(Worker.Connection());
    Worker.LastConnectStatus = Opened ? csOK : csError;
    if (!Opened)
        Worker.SetErrorMsg(Connect->ErrorMsg());
    Connect->CloseConnection();
    return Opened ? 1 : 0;
}

int TWorkerFactory::LoadSchema(TLoadThread& Worker)
{
    TBasePhysicalConnect* Connect = Worker.PhysicalConnect();
    if (!Connect)
        return NotAvailable(Worker);
    Connect->SetConnection(Worker.Connection());
    Connect->SetObjFilter(Worker.FObjFilter);
    Connect->SetColFilter(Worker.FColFilter);
    TLoad* Loader = Worker.SetLoad(CreateLoad(*Worker.Connection(), Connect));
    if (!Loader)
        return NotAvailable(Worker);
    Loader->SetLoadOptions(Worker.LoadOptions.get());
    Loader->SetMapList(Worker.MapList());
    Loader->SetIsTarget(Worker.IsTarget());
    Loader->SetOnProcess(Worker.LoaderProgress());
    Worker.SetLoadActive(true);
    const bool Loaded = Loader->LoadSchema();
    Worker.SetLoadActive(false);
    if (!Loaded)
        Worker.SetErrorMsg(WorkerFactoryLoadFailure(*Loader, *Connect));
    return Loaded ? 1 : 0;
}

int TWorkerFactory::RunDataQuery(TLoadThread& Worker)
{
    TBasePhysicalConnect* Connect = Worker.PhysicalConnect();
    TBaseConnection* Settings = Worker.Connection();
    if (!Connect)
        return NotAvailable(Worker);
    Worker.AttachDataRelays(*Connect);
    if (!Connect->OpenConnection(Settings)) {
        Worker.SetErrorMsg(Connect->ErrorMsg());
        TDataStatus Status = dsStopped;
        Worker.DoData({}, Status, 0);
        return 0;
    }
    Worker.SetDataLoadActive(true);
    const TScriptRunResult Result = Settings->FExecScriptAction == esaRunQryFile
        ? Connect->ProcessScriptFile(Settings->FQueryFileName)
        : Connect->ProcessScriptBlock(Settings->FObjectQuery);
    Worker.SetDataLoadActive(false);
    Connect->CloseConnection();
    return Result.Succeeded() ? 1 : 0;
}

int TWorkerFactory::LoadDatabaseList(TLoadThread& Worker)
{
    return NotAvailable(Worker);
}

int TWorkerFactory::LoadServerList(TLoadThread& Worker)
{
    return NotAvailable(Worker);
}

int TWorkerFactory::LoadSchemaNames(TLoadThread& Worker)
{
    return NotAvailable(Worker);
}

int TWorkerFactory::RunDataCompare(TLoadThread& Worker)
{
    return NotAvailable(Worker);
}

int TWorkerFactory::LoadServerDefaults(TLoadThread& Worker)
{
    return NotAvailable(Worker);
}

int TWorkerFactory::LoadDataSchema(TLoadThread& Worker)
{
    return NotAvailable(Worker);
}

int TWorkerFactory::GenerateDataScript(TLoadThread& Worker)
{
    return NotAvailable(Worker);
}

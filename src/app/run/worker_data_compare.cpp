/*
 * Runs a data comparison between two live sides and writes its synchronisation script, as
 * TWorkerFactory members working on a TLoadThread. RunDataCompare wraps CompareDataSteps, which
 * opens both sides, builds the engine in PrepareDataCompare and loads each side's data schema into
 * the project with LoadCompareSide. It then hands over to MapAndCompare to map tables and run the
 * engine. Every path that ends without a comparison drops the project's target schema and the
 * engine's mapped tables. A successful run keeps them for GenerateDataScript, which builds a
 * TDataScript from the same project.
 */
#include "app/run/worker_factory.h"

#include "app/run/dependency_analysis.h"
#include "app/run/load_thread.h"
#include "app/run/worker_progress.h"
#include "core/sqlqrx_error.h"
#include "datacompare/data_reader_factory.h"
#include "datacompare/data_script.h"
#include "datacompare/dc_engine.h"
#include "datacompare/dc_table_mapper.h"
#include "load/sqlserver/base_physical_connect.h"
#include "load/sqlserver/load.h"
#include "model/alert_list.h"
#include "model/base_schema.h"
#include "project/connection.h"
#include "project/dc_project.h"
#include "project/system_settings.h"

#include <QStorageInfo>

// The data comparison of a data compare project and the writing of its
// synchronisation script, on the worker that holds the project's copy.

namespace {

// The selection flags of a data compare project that the run reads.
constexpr int DataCompareSelectAllFlag = 1;
constexpr int DataCompareNoSourceOnlyFlag = 3;
constexpr int DataCompareNoTargetOnlyFlag = 4;
constexpr int DataCompareNoDifferentFlag = 5;
constexpr int DataCompareIncludeNewFlag = 7;
// Compared with the project's update mode, not passed to GetSelectionFlag like the flags above.
constexpr int DataCompareManualMode = 2;

// Why a data schema load failed: the loader's text, else its last alert.
QString DataCompareLoadFailure(const TLoad& Loader)
{
    // Precedence is the loader's own text, then the newest alert, then a fixed text, so a failure
    // always has a message.
    if (!Loader.ErrorMsg().isEmpty())
        return Loader.ErrorMsg();
    const TAlertList* Alerts = Loader.SchemaAlerts();
    if (Alerts && Alerts->Count() > 0)
        return Alerts->Items(Alerts->Count() - 1)->Msg;
    return QStringLiteral("The data schema could not be loaded.");
}

std::unique_ptr<TBaseSchema> DataCompareTakeSchema(TLoad& Loader)
{
    // The taken schema moves into a TBaseSchema pointer only after the cast succeeds. When the
    // cast fails, the unique_ptr still owns the object and deletes it as the exception leaves.
    std::unique_ptr<TSchema> Taken = Loader.TakeSchema();
    if (auto* Schema = dynamic_cast<TBaseSchema*>(Taken.get())) {
        (void)Taken.release();
        return std::unique_ptr<TBaseSchema>(Schema);
    }
    throw ESqlqrxError(QStringLiteral("The data schema loader gave no schema of tables and views."));
}

// A run that ends without a comparison keeps nothing for the receiver.
void DataCompareDropRun(TLoadThread& Worker, TDataCompareProject& Project)
{
    // ReleaseTargetSchema hands back ownership and reset deletes the schema at once.
    Project.ReleaseTargetSchema().reset();
    if (TBaseDCEngine* Engine = Worker.DataCompare())
        Engine->SetMappedTables(nullptr);
}

// Hands the engine the tables and the project's choices of rows to keep
// and to select.
void DataCompareGiveChoices(TBaseDCEngine& Engine, TDataCompareProject& Project)
{
    Engine.SetMappedTables(Project.MappedTables());
    Engine.StoreDiffData = Project.StoreDiffData;
    Engine.StoreInSourceData = Project.StoreInSourceData;
    Engine.StoreInTargetData = Project.StoreInTargetData;
    Engine.StoreIdenticalData = Project.StoreIdenticalData;
    // The three selection switches below read negative project flags, so a set flag turns the
    // engine's switch off.
    Engine.SelectAll = Project.GetSelectionFlag(DataCompareSelectAllFlag);
    Engine.SelectSource = !Project.GetSelectionFlag(DataCompareNoSourceOnlyFlag);
    Engine.SelectTarget = !Project.GetSelectionFlag(DataCompareNoTargetOnlyFlag);
    Engine.SelectDiff = !Project.GetSelectionFlag(DataCompareNoDifferentFlag);
}

} // namespace

std::unique_ptr<TBaseDataReader> TWorkerFactory::CreateDataReader(
    TBaseConnection& Connection, TBasePhysicalConnect& Connect, bool IsTarget)
{
    // The global qualifier is required: unqualified, the name would find this member and call
    // itself.
    return ::CreateDataReader(Connection, Connect, IsTarget);
}

bool TWorkerFactory::PrepareDataCompare(TLoadThread& Worker)
{
    TBasePhysicalConnect* Source = Worker.PhysicalConnect();
    TBasePhysicalConnect* Target = Worker.TgtPhysicalConnect();
    if (!Source || !Worker.Connection()) {
        Worker.SetErrorMsg(QStringLiteral("No Source Physical Connection Object"));
        return false;
    }
    if (!Target || !Worker.TgtConnection()) {
        Worker.SetErrorMsg(QStringLiteral("No Target Physical Connection Object"));
        return false;
    }
    std::unique_ptr<TBaseDCEngine> Engine = CreateDataCompare();
    Engine->SetSrcReader(CreateDataReader(*Worker.Connection(), *Source, false));
    Engine->SetTgtReader(CreateDataReader(*Worker.TgtConnection(), *Target, true));
    // Both connections take the worker's same object and column filters.
    for (TBasePhysicalConnect* Connect : {Source, Target}) {
        Connect->SetObjFilter(Worker.FObjFilter);
        Connect->SetColFilter(Worker.FColFilter);
    }
    Engine->SetLoadOptions(Worker.LoadOptions.get());
    Engine->SetSysSettings(Worker.SysSettings.get());
    Engine->SetClock(Worker.Clock);
    // A comparison that fills the temporary folder's volume stops in time.
    Engine->FreeBytes = [](const QString& Folder) -> qint64 {
        // Gives the free bytes of the volume holding Folder, or -1 when that volume is not valid
        // or not ready.
        const QStorageInfo Volume(Folder);
        return Volume.isValid() && Volume.isReady() ? Volume.bytesAvailable() : -1;
    };
    // The engine moves to the worker only after it is configured; later steps reach it through
    // Worker.DataCompare().
    Worker.SetDataCompare(std::move(Engine));
    return true;
}

int TWorkerFactory::RunDataCompare(TLoadThread& Worker)
{
    // A file-read source has no rows to read, so the run stops before opening anything.
    if (Worker.Connection() && ReadsFile(*Worker.Connection())) {
        Worker.SetErrorMsg(QStringLiteral("Snapshots do not contain data and cannot be used in a data compare"));
        return 0;
    }
    TDataCompareProject* Project = Worker.FDataProject.get();
    if (!Project) {
        Worker.SetErrorMsg(QStringLiteral("No data compare project to run."));
        return 0;
    }
    Worker.SetLoadActive(true);
    int Result = 0;
    // A std::runtime_error from any step ends the run with its text as the error and drops the
    // project's data schemas and the engine's mapped tables.
    try {
        Result = CompareDataSteps(Worker, *Project);
    } catch (const std::runtime_error& E) {
        Worker.SetErrorMsg(QString::fromUtf8(E.what()));
        Project->ClearDataSchema();
        DataCompareDropRun(Worker, *Project);
        Result = 0;
    }
    // Whatever the result, the loader is freed and both connections are closed; a side whose
    // connection object is missing is skipped.
    Worker.FreeLoad();
    for (TBasePhysicalConnect* Connect : {Worker.PhysicalConnect(), Worker.TgtPhysicalConnect()}) {
        if (Connect)
            Connect->CloseConnection();
    }
    Worker.SetLoadActive(false);
    return Result;
}

int TWorkerFactory::CompareDataSteps(TLoadThread& Worker, TDataCompareProject& Project)
{
    if (!OpenSide(Worker, false) || Worker.Terminated())
        return 0;
    if (!OpenSide(Worker, true) || Worker.Terminated())
        return 0;
    if (!PrepareDataCompare(Worker))
        return 0;
    TBaseDCEngine& Engine = *Worker.DataCompare();
    // The readers' conversion is set only once both sides are open and the engine with its two
    // readers exists.
    SetReadersConvertTo(*Engine.SrcReader(), *Engine.TgtReader());
    if (Worker.Terminated())
        return 0;
    // Kept before loading so MapAndCompare can restore Project.Undefined after mapping.
    const bool WasUndefined = Project.Undefined;
    // The target side loads only after the source succeeded; either failure clears the project's
    // data schema.
    if (!LoadCompareSide(Worker, Project, false) || !LoadCompareSide(Worker, Project, true)) {
        Project.ClearDataSchema();
        return 0;
    }
    return MapAndCompare(Worker, Project, WasUndefined);
}

bool TWorkerFactory::LoadCompareSide(TLoadThread& Worker, TDataCompareProject& Project, bool TargetSide)
{
    TLoad* Loader = CreateLoader(Worker, TargetSide);
    if (!Loader)
        return false;
    WorkerProgress(Worker, TargetSide ? QStringLiteral("Loading target schema...")
                                      : QStringLiteral("Loading source schema..."));
    // A stop during the load fails the side without setting an error text.
    if (!Loader->LoadDataSchema() || Worker.Terminated()) {
        if (!Worker.Terminated())
            Worker.SetErrorMsg(DataCompareLoadFailure(*Loader));
        Worker.FreeLoad();
        return false;
    }
    // The schema is taken before FreeLoad discards the loader that holds it.
    std::unique_ptr<TBaseSchema> Schema = DataCompareTakeSchema(*Loader);
    Worker.FreeLoad();
    TBasePhysicalConnect* Connect = TargetSide ? Worker.TgtPhysicalConnect() : Worker.PhysicalConnect();
    const TBaseConnection* Settings = TargetSide ? Worker.TgtConnection() : Worker.Connection();
    // A MySQL side records the server's packet limit on the schema before its connection closes.
    if (Settings->ConnectType() == TConnectType::ctMySQL) {
        Connect->Set_MaxPacket();
        Schema->MaxPacketSize = Connect->MaxPacketSize();
    }
    // The readers open their connections on threads of their own.
    Connect->CloseConnection();
    if (!TargetSide) {
        Project.SetSourceDataSchema(std::move(Schema));
        return true;
    }
    // The script writer orders its changes by the target's dependencies; a
    // failed analysis costs that order, not the comparison.
    if (!AnalyseDependencies(Worker, *Schema)) {
        // A failed analysis becomes a warning alert on the target schema carrying the worker's
        // error text. That text is then cleared, so the run does not end in error.
        if (TAlertList* Alerts = Schema->SchemaAlerts())
            Alerts->AddAlert(esWarning, QStringLiteral("Dependency analysis"), Worker.ErrorMsg());
        Worker.SetErrorMsg(QString());
    }
    Project.SetTargetDataSchema(std::move(Schema));
    return true;
}

int TWorkerFactory::MapAndCompare(TLoadThread& Worker, TDataCompareProject& Project, bool WasUndefined)
{
    TBaseDCEngine& Engine = *Worker.DataCompare();
    TDC_DataMapper Mapper(&Project);
    Mapper.Running = true;
    Mapper.SetSrcMapNotAvail();
    WorkerProgress(Worker, QStringLiteral("Refreshing mapped items"));
    // Map(true) failing is reported as a missing table under the stop-on-missing-table setting,
    // and both data schemas are dropped.
    if (!Mapper.Map(true)) {
        Worker.SetErrorMsg(QStringLiteral("Table missing, project set to stop on missing table."));
        Project.ReleaseSourceSchema().reset();
        DataCompareDropRun(Worker, Project);
        return 0;
    }
    // A second Map(false) pass runs when three things hold: the update mode is automatic, the
    // include-new flag is set and no tables are mapped. Its result is not checked.
    if (Project.UpdateMode() != DataCompareManualMode && Project.GetSelectionFlag(DataCompareIncludeNewFlag)
        && Project.MappedTables()->Count() == 0)
        Mapper.Map(false);
    Project.Undefined = WasUndefined;
    // After mapping the source schema is deleted, while the target schema stays in the project.
    Project.ReleaseSourceSchema().reset();
    // With no mapped tables, the text depends on whether the settings were shown; with tables but
    // none selected, it asks to edit the project. Either text ends the run.
    QString NothingToCompare;
    if (Project.MappedTables()->Count() == 0)
        NothingToCompare = Project.ShownSettings
            ? QStringLiteral("Has the schema changed? Nothing found to Data Compare.")
            : QStringLiteral("Nothing found to Data Compare. Try editing the project and Select Tables.");
    else if (Mapper.NumMappedSelected() == 0)
        NothingToCompare = QStringLiteral("There are tables available but nothing selected. Edit project.");
    if (!NothingToCompare.isEmpty()) {
        Worker.SetErrorMsg(NothingToCompare);
        DataCompareDropRun(Worker, Project);
        return 0;
    }
    DataCompareGiveChoices(Engine, Project);
    // A stop asked for before the comparison starts still drops the run's schema and tables.
    if (Worker.Terminated()) {
        DataCompareDropRun(Worker, Project);
        return 0;
    }
    WorkerProgress(Worker, QStringLiteral("Starting Compare..."));
    if (!Engine.Compare()) {
        // The engine's fatal text wins; without one, a stop request reads as a user cancel and
        // anything else as a plain failure.
        QString Failure = Engine.FatalErrorMsg();
        if (Failure.isEmpty())
            Failure = Engine.StopCompare() ? QStringLiteral("Cancelled by user")
                                           : QStringLiteral("The data comparison failed.");
        Worker.SetErrorMsg(Failure);
        DataCompareDropRun(Worker, Project);
        return 0;
    }
    return 1;
}

int TWorkerFactory::GenerateDataScript(TLoadThread& Worker)
{
    if (!Worker.FDataProject) {
        Worker.SetErrorMsg(QStringLiteral("No data compare project to script."));
        return 0;
    }
    // The raw pointer is taken before ownership moves to the worker, so Load runs on the object
    // the worker now holds.
    auto Script = std::make_unique<TDataScript>();
    Script->Project = Worker.FDataProject.get();
    Script->SysSettings = Worker.SysSettings.get();
    Script->OnProcess = Worker.LoadProgress();
    TDataScript* Writer = Script.get();
    Worker.SetDataScript(std::move(Script));
    try {
        Writer->Load();
    } catch (const std::runtime_error& E) {
        Worker.SetErrorMsg(QString::fromUtf8(E.what()));
        return 0;
    }
    return 1;
}

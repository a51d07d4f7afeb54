/*
 * Turns a schema read from a file into what a live load of the same server family would hold.
 * LoadSnapshot reads the snapshot connection's file, releases its schema and applies the worker's
 * object filter. It then passes the schema to SortSnapshotSchema, which picks a routine by the
 * file's load type. The routines borrow a loader of that family, built with no connection, through
 * TSnapshotLoaderUse for sorting and function map names, and fill definitions with the family's
 * fill call. The worker takes ownership of the schema before the sort result is judged, and
 * dependency analysis runs last on that held schema.
 */
#include "app/run/snapshot_load.h"

#include "app/run/dependency_analysis.h"
#include "app/run/load_thread.h"
#include "app/run/object_load_filter.h"
#include "app/run/worker_factory.h"
#include "app/run/worker_progress.h"
#include "load/oracle/ora_load.h"
#include "load/oracle_mysql/mysql_load.h"
#include "load/sqlserver/sql2005_load.h"
#include "model/oracle/ora_schema.h"
#include "model/schema.h"
#include "project/file_schema.h"
#include "project/snapshot_connections.h"
#include "sqltext/data_map_list.h"
#include "sqltext/map_name.h"

namespace {

// The loader of the server family on no connection, holding Schema for its
// sorting and definition filling; it hands the schema back when done.
class TSnapshotLoaderUse {
public:
    // The loader's unique_ptr is given Schema without owning it. The destructor takes it back and
    // releases it, so only the caller's owner ever deletes the schema.
    TSnapshotLoaderUse(std::unique_ptr<TLoad> Loader, TSchema& Schema, TOptions* LoadOptions, TMapList* MapList)
        : FLoader(std::move(Loader))
    {
        FLoader->SetSchema(std::unique_ptr<TSchema>(&Schema));
        FLoader->SetLoadOptions(LoadOptions);
        FLoader->SetMapList(MapList);
    }
    ~TSnapshotLoaderUse() { (void)FLoader->TakeSchema().release(); }
    TSnapshotLoaderUse(const TSnapshotLoaderUse&) = delete;
    TSnapshotLoaderUse& operator=(const TSnapshotLoaderUse&) = delete;

    TLoad& Loader() const { return *FLoader; }
    // The mapped names for the schema's function map, as a live load sets them.
    void SetFunctionMapNames(TSchema& Schema) const
    {
        // Both a function map on the schema and map names on the loader are needed; otherwise the
        // schema's map is left as it was.
        if (Schema.FuncMapList && FLoader->MapNames())
            Schema.FuncMapList->SetMapNames(TLoad::CreateMapNames(FLoader->MapList()));
    }

private:
    std::unique_ptr<TLoad> FLoader;
};

bool SnapshotSortSQLServer(TSchema& Schema, TOptions* LoadOptions, TMapList* MapList, QString& Failure)
{
    {
        // The ordering a live load gives; a failure leaves the file's order.
        TSnapshotLoaderUse Use(std::make_unique<TSQLLoad>(nullptr), Schema, LoadOptions, MapList);
        // The enclosing block ends Use's life, which hands the schema back before
        // FillSchemaDefinitions works on it. Any std::exception from sorting or map naming is
        // dropped.
        try {
            static_cast<TSQLLoad&>(Use.Loader()).SortSchema();
            Use.SetFunctionMapNames(Schema);
        } catch (const std::exception&) {
        }
    }
    // Definitions that could not be written would compare as equal whatever
    // they hold: as in a live load, that fails the load.
    QString Reason;
    if (TSQL2005Load::FillSchemaDefinitions(&Schema, LoadOptions, MapList, &Reason))
        return true;
    // An empty reason still gives the caller a text, so Failure is never empty on a false return.
    Failure = Reason.isEmpty() ? QStringLiteral("The definitions of the snapshot could not be filled.") : Reason;
    return false;
}

void SnapshotSortOracle(TSchema& Schema, TOptions* LoadOptions, TMapList* MapList)
{
    // Only a schema of the Oracle type gets the Oracle sort; any other keeps its file order but
    // still goes through the two steps below.
    if (auto* Oracle = dynamic_cast<TOracleSchema*>(&Schema))
        TOracleLoad::SortOracleSchema(*Oracle);
    // Mapped names and definitions are a help here, not a condition.
    try {
        TSnapshotLoaderUse Use(std::make_unique<TOracleLoad>(nullptr), Schema, LoadOptions, MapList);
        Use.SetFunctionMapNames(Schema);
    } catch (const std::exception&) {
    }
    try {
        TOracleLoad::FillOracleSchemaDefs(&Schema, LoadOptions, MapList);
    } catch (const std::exception&) {
    }
}

bool SnapshotSortMySQL(TSchema& Schema, TOptions* LoadOptions, TMapList* MapList, QString& Failure)
{
    TSnapshotLoaderUse Use(std::make_unique<TMySQLLoad>(nullptr), Schema, LoadOptions, MapList);
    auto& Loader = static_cast<TMySQLLoad&>(Use.Loader());
    Loader.SortSchema();
    if (Loader.FillSchemaDefs(&Schema, LoadOptions, MapList))
        return true;
    Failure = Loader.ErrorMsg().isEmpty() ? QStringLiteral("The definitions of the snapshot could not be filled.")
                                          : Loader.ErrorMsg();
    return false;
}

} // namespace

bool SortSnapshotSchema(TSchema& Schema, TLoadType LoadType, TOptions* LoadOptions, TMapList* MapList,
    QString& Failure)
{
    switch (LoadType) {
    case ltSQLServer:
        return SnapshotSortSQLServer(Schema, LoadOptions, MapList, Failure);
    case ltOracle:
        SnapshotSortOracle(Schema, LoadOptions, MapList);
        return true;
    case ltMySQL:
        return SnapshotSortMySQL(Schema, LoadOptions, MapList, Failure);
    }
    // Families with no case above keep the file's order and count as sorted.
    return true;
}

int LoadSnapshot(TLoadThread& Worker)
{
    const TBaseConnection* Side = Worker.Connection();
    auto* Snapshot = dynamic_cast<TSnapshotConnection*>(Worker.Connection());
    // A side that is not a file connection, or a snapshot with no file name, returns 0 without
    // setting an error text.
    if (!Side || !TWorkerFactory::ReadsFile(*Side) || !Snapshot || Snapshot->Filename.isEmpty())
        return 0;
    TFileSchema* File = Snapshot->FileSchema();
    WorkerProgress(Worker, QStringLiteral("Starting Schema Load from file..."));
    if (!File || !File->Load(Snapshot->Filename)) {
        Worker.SetErrorMsg(QStringLiteral("Cannot load snapshot"));
        return 0;
    }
    // A stop asked for during the file read ends the load with no error text.
    if (Worker.Terminated())
        return 0;
    WorkerProgress(Worker, QStringLiteral("Completed Schema Load..."));
    std::unique_ptr<TSchema> Schema = File->ReleaseSchema();
    if (!Schema) {
        Worker.SetErrorMsg(QStringLiteral("Cannot load snapshot, possibly corrupt file."));
        return 0;
    }
    if (!Worker.FObjFilter.isEmpty())
        ApplyObjectFilter(*Schema, Worker.FObjFilter);
    Schema->Created = File->Created;
    Schema->SnapshotLoad_Cleanup();
    QString Failure;
    const bool Sorted = SortSnapshotSchema(*Schema, File->LoadType, Worker.LoadOptions.get(), Worker.MapList(), Failure);
    // The reference is taken before the move, since Schema is empty afterwards; the worker owns
    // the schema even when sorting failed.
    TSchema& Held = *Schema;
    Worker.SetSchema(std::move(Schema));
    if (!Sorted) {
        Worker.SetErrorMsg(Failure);
        return 0;
    }
    if (Worker.FWantDependAnal && !AnalyseDependencies(Worker, Held))
        return 0;
    Worker.LastConnectStatus = csOK;
    return 1;
}

#pragma once

#include "sqltext/model_enums.h"

#include <memory>

class TBaseConnection;
class TBaseDCEngine;
class TBasePhysicalConnect;
class TLoad;
class TLoadThread;

// What a worker makes and does, in one place: its live connections,
// catalog loaders and data compare engines, and the work of each command.
// The run control gives every worker the same factory; tests give fakes.
//
// Each command runs on the worker thread and answers the thread's return
// value (0 failure, any other value success), leaving a failure's text in
// the worker's ErrorMsg; the worker hands the results back afterwards.
class TWorkerFactory {
public:
    virtual ~TWorkerFactory();

    // The live connection of a server connection; nullptr for a side read
    // from a file (a snapshot, a backup, a folder).
    virtual std::unique_ptr<TBasePhysicalConnect> CreatePhysicalConnect(const TBaseConnection& Connection);
    // The catalog loader of Connection's server over Connect; for SQL Server
    // by the server's version (the 2000-era loader below 2005).
    virtual std::unique_ptr<TLoad> CreateLoad(const TBaseConnection& Connection, TBasePhysicalConnect* Connect);
    // The loader of a SQL Server of Version.
    static std::unique_ptr<TLoad> CreateSQLServerLoad(TSQLServerVersion Version, TBasePhysicalConnect* Connect);
    virtual std::unique_ptr<TBaseDCEngine> CreateDataCompare();
    // Loads and tries the Oracle client with Connection's settings; the
    // first Oracle worker of the process calls it, on its own thread.
    virtual bool ProbeOracleClient(const TBaseConnection& Connection);

    // The commands, one per action.
    virtual int Connect(TLoadThread& Worker);
    virtual int LoadDatabaseList(TLoadThread& Worker);
    virtual int LoadServerList(TLoadThread& Worker);
    virtual int LoadSchemaNames(TLoadThread& Worker);
    virtual int RunDataCompare(TLoadThread& Worker);
    virtual int LoadSchema(TLoadThread& Worker);
    virtual int RunDataQuery(TLoadThread& Worker);
    virtual int LoadServerDefaults(TLoadThread& Worker);
    virtual int LoadDataSchema(TLoadThread& Worker);
    virtual int GenerateDataScript(TLoadThread& Worker);

    // Opens the live connection of one side with progress texts and the
    // version check; the worker's return value and LastConnectStatus.
    static int OpenSide(TLoadThread& Worker, bool TargetSide);

protected:
    // The loader of the worker's source side, set up as a load needs it;
    // nullptr with the worker's error text when there is none.
    TLoad* CreateLoader(TLoadThread& Worker);
    // A command this build has no work for: fails with a text that says so.
    static int NotAvailable(TLoadThread& Worker);
};

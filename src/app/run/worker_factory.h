#pragma once

#include "sqltext/model_enums.h"

#include <memory>

class TBaseConnection;
class TBaseDataReader;
class TBaseDCEngine;
class TBasePhysicalConnect;
class TDataCompareProject;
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
    // The row reader of a side of a data comparison over Connect.
    virtual std::unique_ptr<TBaseDataReader> CreateDataReader(
        TBaseConnection& Connection, TBasePhysicalConnect& Connect, bool IsTarget);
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
    // Gives the worker a data compare engine with a row reader per side and
    // the filters, options and settings; false with the worker's error text
    // when a side has no live connection.
    bool PrepareDataCompare(TLoadThread& Worker);
    // Whether a side is read from a file (a snapshot, a backup, a folder)
    // rather than from a server.
    static bool ReadsFile(const TBaseConnection& Connection);

protected:
    // The loader of one side of the worker, set up as a load needs it;
    // nullptr with the worker's error text when there is none.
    TLoad* CreateLoader(TLoadThread& Worker, bool TargetSide = false);

private:
    // The steps of a data comparison (worker_data_compare.cpp).
    int CompareDataSteps(TLoadThread& Worker, TDataCompareProject& Project);
    bool LoadCompareSide(TLoadThread& Worker, TDataCompareProject& Project, bool TargetSide);
    int MapAndCompare(TLoadThread& Worker, TDataCompareProject& Project, bool WasUndefined);
};

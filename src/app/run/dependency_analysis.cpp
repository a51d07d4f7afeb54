/*
 * Runs the complex dependency analysis of a loaded schema on a worker between two progress texts,
 * and turns its outcome into the worker's 1 or 0 result.
 */
#include "app/run/dependency_analysis.h"

#include "app/run/load_thread.h"
#include "app/run/worker_progress.h"
#include "model/mysql/mysql_schema.h"
#include "model/oracle/ora_schema.h"
#include "project/analysis/complex_depend_analysis.h"

int AnalyseDependencies(TLoadThread& Worker, TSchema& Schema)
{
    WorkerProgress(Worker, QStringLiteral("Mapping Schema..."));
    TComplexDependAnalysis Analysis;
    // The dialect follows the schema's dynamic type; a schema of any other class leaves SetCvtTo
    // uncalled.
    if (dynamic_cast<const TMySQLSchema*>(&Schema))
        Analysis.SetCvtTo(ctMySQL);
    else if (dynamic_cast<const TOracleSchema*>(&Schema))
        Analysis.SetCvtTo(ctOracle);
    const bool Analysed = Analysis.Load(&Schema, Worker.LoadOptions.get(), Worker.MapList());
    if (!Analysed)
        Worker.SetErrorMsg(Analysis.ErrMsg().isEmpty() ? QStringLiteral("The dependency analysis failed.")
                                                       : Analysis.ErrMsg());
    // The analysis' trace entries join the worker's debug list whether it succeeded or not.
    MoveTraceLog(Analysis.THLog, Worker.DebugLog);
    WorkerProgress(Worker, QStringLiteral("Mapping Schema Complete..."));
    return Analysed ? 1 : 0;
}

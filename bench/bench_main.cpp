#include "bench_goal.h"
#include "core/core_classes.h"
#include "model/model_classes.h"
#include "project/persist/persist_classes.h"
#include "project/project_layer_classes.h"
#include "sqltext/sqltext_classes.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    // Every layer's classes, bottom-up, as the program registers them.
    RegisterCoreClasses();
    RegisterSQLTextClasses();
    RegisterModelClasses();
    RegisterPersistClasses();
    RegisterProjectLayerClasses();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintDeferredGoals();
    return 0;
}

/*
 * Times two reflection paths on the bench object: reading every stored property of many objects
 * through the class's property list, as a writer does, and creating an instance from its class
 * name. Each benchmark registers the class itself first.
 */
#include "model/bench_object.h"
#include "core/class_registry.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// What a writer does for every object: walk the stored properties and read
// each through reflection.
void BM_ReadAllProperties(benchmark::State& State)
{
    RegisterClass<TBenchObject>();
    std::vector<TBenchObject> objects(State.range(0));
    for (auto _ : State) {
        for (const TBenchObject& object : objects) {
            for (const TPropInfo& prop : object.ClassType().Properties()) {
                if (prop.IsStored(&object)) {
                    benchmark::DoNotOptimize(prop.GetValue(&object));
                }
            }
        }
    }
    // Items count objects, not properties: 1000 objects give 1000 items per iteration.
    State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_ReadAllProperties)->Arg(1000)->Arg(100000);

void BM_CreateByName(benchmark::State& State)
{
    RegisterClass<TBenchObject>();
    for (auto _ : State) {
        benchmark::DoNotOptimize(CreateInstance(u"TBenchObject"));
    }
}
BENCHMARK(BM_CreateByName);

} // namespace

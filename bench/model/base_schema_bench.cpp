#include "model/base_schema.h"
#include "model/base_table.h"
#include "model/foreign_key.h"

#include "bench_clock.h"
#include "bench_goal.h"
#include "bench_heap.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Count tables, each with two keys to tables elsewhere in the schema, as a
// large database has them.
void FillSchema(TBaseSchema& Schema, int Count, bool ByName)
{
    for (int i = 0; i < Count; ++i) {
        auto table = std::make_unique<TBaseTable>();
        table->SetName(QStringLiteral("TABLE_%1").arg(i));
        table->SetOwner(QStringLiteral("dbo"));
        table->SetID(i + 1000);
        for (const int target : {(i * 7) % Count, (i * 13 + 1) % Count}) {
            auto key = std::make_unique<TForeignKey>();
            key->RefTableID = target + 1000;
            if (ByName) {
                key->RefConstraintName = QStringLiteral("PK");
                key->RefTableName = QStringLiteral("TABLE_%1").arg(target);
                key->RefTableOwner = QStringLiteral("dbo");
            }
            table->ForeignKeys()->Add(std::move(key));
        }
        Schema.Tables()->Add(std::move(table));
    }
}

// Binding must stay linear in the number of keys: it runs after every load
// and conversion.
void BM_SetFK(benchmark::State& State)
{
    TBaseSchema schema;
    FillSchema(schema, static_cast<int>(State.range(0)), State.range(1) != 0);
    for (auto _ : State) {
        schema.SetFK(nullptr);
    }
    State.SetItemsProcessed(State.iterations() * State.range(0) * 2);
}
BENCHMARK(BM_SetFK)->Args({1000, 0})->Args({20000, 0})->Args({20000, 1})->Unit(benchmark::kMillisecond);

// Binding runs once after a load or conversion, when the schema's objects
// have long left the processor's caches; walking a buffer larger than them
// before each timed bind keeps a small schema from being timed from cache
// against a large one from memory.
void EvictCaches()
{
    static std::vector<char> Buffer(128 << 20);
    for (size_t i = 0; i < Buffer.size(); i += 64) {
        ++Buffer[i];
    }
    benchmark::ClobberMemory();
}

// The processor time of one bind and the page faults it took.
struct TBindCost {
    double Seconds = 0;
    long Faults = 0;
};

TBindCost CostToBind(TBaseSchema& Schema)
{
    EvictCaches();
    const long faults = BenchThreadFaults();
    const double start = BenchThreadSeconds();
    Schema.SetFK(nullptr);
    const double seconds = BenchThreadSeconds() - start;
    return {seconds, BenchThreadFaults() - faults};
}

// Twice the keys take at most 2.2 times as long: the two sizes alternate in
// each iteration, so both see the same state of the machine, and the goal
// compares their best times, in the thread's processor time. Both sizes bind
// in memory the process already holds (see bench_heap.h): the binding's own
// blocks otherwise came back as fresh pages at one size and not the other.
void BM_SetFKGrowth(benchmark::State& State)
{
    const TBenchKeepFreedMemory keepFreedMemory;
    const bool byName = State.range(0) != 0;
    constexpr int Tables = 10000;
    TBaseSchema single;
    TBaseSchema twice;
    FillSchema(single, Tables, byName);
    FillSchema(twice, 2 * Tables, byName);
    double bestSingle = 0;
    double bestTwice = 0;
    long singleFaults = 0;
    long twiceFaults = 0;
    for (auto _ : State) {
        const TBindCost singleCost = CostToBind(single);
        const TBindCost twiceCost = CostToBind(twice);
        bestSingle = bestSingle > 0 ? std::min(bestSingle, singleCost.Seconds) : singleCost.Seconds;
        bestTwice = bestTwice > 0 ? std::min(bestTwice, twiceCost.Seconds) : twiceCost.Seconds;
        singleFaults += singleCost.Faults;
        twiceFaults += twiceCost.Faults;
        State.SetIterationTime(singleCost.Seconds + twiceCost.Seconds);
    }
    State.counters["single_ms"] = bestSingle * 1000;
    State.counters["twice_ms"] = bestTwice * 1000;
    // Page faults per bind at each size, on average.
    State.counters["single_faults"] = benchmark::Counter(double(singleFaults), benchmark::Counter::kAvgIterations);
    State.counters["twice_faults"] = benchmark::Counter(double(twiceFaults), benchmark::Counter::kAvgIterations);
    State.counters["ratio"] = BenchRatio(bestTwice, bestSingle);
    DeferRatioGoal(std::string("key binding by ") + (byName ? "name" : "ID") + ": " + std::to_string(2 * Tables)
                       + " tables at most 2.2x the time of " + std::to_string(Tables),
                   bestTwice, bestSingle, 2.2);
}
BENCHMARK(BM_SetFKGrowth)->Arg(0)->Arg(1)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// Pairing every table of two schemas looks each one up: a look-up must not
// grow with the size of the list.
void BM_FindTableIgnoringCase(benchmark::State& State)
{
    TBaseSchema schema;
    FillSchema(schema, static_cast<int>(State.range(0)), false);
    TBaseTable probe;
    probe.SetName(QStringLiteral("table_%1").arg(State.range(0) - 1));
    probe.SetOwner(QStringLiteral("DBO"));
    for (auto _ : State) {
        benchmark::DoNotOptimize(schema.FindTable(&probe, true, {}));
    }
}
BENCHMARK(BM_FindTableIgnoringCase)->Arg(1000)->Arg(20000)->Unit(benchmark::kMicrosecond);

} // namespace

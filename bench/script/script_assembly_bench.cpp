#include "bench_clock.h"
#include "bench_goal.h"
#include "bench_heap.h"
#include "compare/compare_layer_classes.h"
#include "core/core_classes.h"
#include "load/load_layer_classes.h"
#include "model/base_list.h"
#include "model/base_object.h"
#include "model/base_table.h"
#include "model/extended_property.h"
#include "model/foreign_key.h"
#include "model/index.h"
#include "model/list_helpers.h"
#include "model/model_classes.h"
#include "model/permission.h"
#include "project/persist/persist_classes.h"
#include "project/project_layer_classes.h"
#include "script/script_layer_classes.h"
#include "script/depender.h"
#include "script/script_manager.h"
#include "sqltext/sqltext_classes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Writes one line per written half, as a dialect manager writes a
// statement.
class TLineManager : public TScriptManager {
public:
    TLineManager() : TScriptManager(nullptr, nullptr, false) {}
    using TScriptManager::Describe;
    QString Describe(TDependItem* Item, bool IsDrop) override
    {
        const TDescription step = IsDrop ? Item->DropAction : Item->CreateAction;
        if (step != tdNone) {
            FScript.Add(Item->DisplayName(IsDrop));
        }
        return {};
    }
};

// A run of Count tables, each with an index and a foreign key dropped and
// re-created, a column change, a permission and an extended property;
// every tenth table is dropped for good. The parts are objects of their own classes, as a
// comparison hands them over.
struct TRun {
    std::vector<std::unique_ptr<TBasicObject>> Objects;
    // The run's own indexed list, as the make-script engine queues its
    // items: registering stays linear, where a plain list is walked for
    // duplicates at every registration.
    std::unique_ptr<TBaseList> Items = std::make_unique<TDependentList>();
    TBaseList SourceRecords{QStringLiteral("Source")};
    TBaseList TargetRecords{QStringLiteral("Target")};

    template <class TObject>
    TObject* Kept(std::unique_ptr<TObject> Object)
    {
        TObject* kept = Object.get();
        Objects.push_back(std::move(Object));
        return kept;
    }

    TBaseTable* Table(const QString& Name)
    {
        auto table = std::make_unique<TBaseTable>();
        table->SetOwner(QStringLiteral("dbo"));
        table->SetName(Name);
        return Kept(std::move(table));
    }

    void Plan(TScriptManager& Manager, int Count, TDescription PropertyDrop)
    {
        Manager.SetDependentList(Items.get());
        Manager.SetSourceDependents(&SourceRecords);
        Manager.SetTargetDependents(&TargetRecords);
        for (int i = 0; i < Count; ++i) {
            TBaseTable* table = Table(QStringLiteral("T%1").arg(i));
            TBaseTable* source = Table(QStringLiteral("T%1").arg(i));
            auto index = std::make_unique<TIndex>();
            index->SetIndexName(QStringLiteral("IX%1").arg(i));
            TIndex* changed = Kept(std::move(index));
            auto permission = std::make_unique<TPermission>();
            permission->User = QStringLiteral("P%1").arg(i);
            auto property = std::make_unique<TExtendedProperty>();
            property->SetPropName(QStringLiteral("E%1").arg(i));
            Manager.NewScript(changed, source, changed, table, tdDropIndex, tdCreateTableItem, false);
            auto key = std::make_unique<TForeignKey>();
            key->KeyName = QStringLiteral("FK%1").arg(i);
            TForeignKey* changedKey = Kept(std::move(key));
            Manager.NewScript(changedKey, source, changedKey, table, tdDropRefFK, tdCreateRefFK, false);
            Manager.NewScript(nullptr, source, nullptr, table, tdNone, tdUpdateTableCreates, false);
            Manager.NewScript(Kept(std::move(permission)), source, nullptr, nullptr, tdNone, tdCreatePerm, false);
            Manager.NewDropScript(Kept(std::move(property)), table, PropertyDrop);
            if (i % 10 == 0) {
                Manager.NewDropScript(table, nullptr, tdDropTable);
            }
        }
    }
};

// Processor seconds of this thread for one assembly of a run of Count
// tables, and the page faults it took; the planning is not timed.
struct TAssemblyCost {
    double Seconds = 0;
    long Faults = 0;
};

TAssemblyCost CostToAssemble(int Count, TDescription PropertyDrop = tdDropProperty)
{
    auto run = std::make_unique<TRun>();
    auto manager = std::make_unique<TLineManager>();
    run->Plan(*manager, Count, PropertyDrop);
    const long faults = BenchThreadFaults();
    const double start = BenchThreadSeconds();
    manager->GoMakeScripts();
    const double seconds = BenchThreadSeconds() - start;
    const long taken = BenchThreadFaults() - faults;
    benchmark::DoNotOptimize(manager->Script().Count());
    return {seconds, taken};
}

// Times one assembly per iteration, each table's property dropped by the
// given step.
void TimeAssemblies(benchmark::State& State, TDescription PropertyDrop)
{
    const int count = static_cast<int>(State.range(0));
    for (auto _ : State) {
        State.SetIterationTime(CostToAssemble(count, PropertyDrop).Seconds);
    }
    State.SetItemsProcessed(State.iterations() * count * 5);
    State.SetComplexityN(count);
}

// The sizes both single-size assemblies run at, each timed by TimeAssemblies.
void AssemblySizes(benchmark::internal::Benchmark* Benchmark)
{
    Benchmark->Arg(1000)->Arg(4000)->Arg(16000)->UseManualTime()->Complexity()->Unit(benchmark::kMillisecond);
}

void BM_GoMakeScripts(benchmark::State& State)
{
    TimeAssemblies(State, tdDropProperty);
}
BENCHMARK(BM_GoMakeScripts)->Apply(AssemblySizes);

// The same run with every table's property dropped for good: such a drop
// cancels the creates of its property, and stays linear only while it
// does not ask the whole create list each time.
void BM_GoMakeScriptsPropertiesDroppedForGood(benchmark::State& State)
{
    TimeAssemblies(State, tdReallyDropProperty);
}
BENCHMARK(BM_GoMakeScriptsPropertiesDroppedForGood)->Apply(AssemblySizes);

// Twice the tables take at most 2.2 times as long: the two sizes alternate
// in each iteration, so both see the same state of the machine, and the
// goal compares their best times.
//
// Between these two sizes the memory an assembly reads over and over (the
// items, the first lines of the objects they name, the names) outgrows the
// last-level cache of a common processor. Simulated with a 16 MB last level
// (valgrind --tool=callgrind --cache-sim=yes), twice the tables take 2.0
// times the instructions and first-level misses but 3.4 times the
// last-level read misses, so the time ratio here is the engine's linear
// growth plus that step of the machine's caches.
void BM_GoMakeScriptsGrowth(benchmark::State& State)
{
    const int count = static_cast<int>(State.range(0));
    const TBenchKeepFreedMemory keepFreedMemory;
    // Untimed: grows the heap to what the larger size takes, so that no
    // timed run of either size is the first to take the memory.
    CostToAssemble(2 * count);
    double bestSingle = 0;
    double bestTwice = 0;
    long singleFaults = 0;
    long twiceFaults = 0;
    for (auto _ : State) {
        const TAssemblyCost single = CostToAssemble(count);
        const TAssemblyCost twice = CostToAssemble(2 * count);
        bestSingle = bestSingle > 0 ? std::min(bestSingle, single.Seconds) : single.Seconds;
        bestTwice = bestTwice > 0 ? std::min(bestTwice, twice.Seconds) : twice.Seconds;
        singleFaults += single.Faults;
        twiceFaults += twice.Faults;
        State.SetIterationTime(single.Seconds + twice.Seconds);
    }
    State.counters["single_ms"] = bestSingle * 1000;
    State.counters["twice_ms"] = bestTwice * 1000;
    // Page faults per assembly at each size, on average.
    State.counters["single_faults"] = benchmark::Counter(double(singleFaults), benchmark::Counter::kAvgIterations);
    State.counters["twice_faults"] = benchmark::Counter(double(twiceFaults), benchmark::Counter::kAvgIterations);
    State.counters["ratio"] = BenchRatio(bestTwice, bestSingle);
    DeferRatioGoal("script assembly: " + std::to_string(2 * count) + " tables at most 2.2x the time of " +
                       std::to_string(count),
                   bestTwice, bestSingle, 2.2);
}
BENCHMARK(BM_GoMakeScriptsGrowth)->Arg(8000)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    RegisterCoreClasses();
    RegisterSQLTextClasses();
    RegisterModelClasses();
    RegisterPersistClasses();
    RegisterProjectLayerClasses();
    RegisterLoadLayerClasses();
    RegisterCompareLayerClasses();
    RegisterScriptLayerClasses();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintDeferredGoals();
    return 0;
}

#include "compare/compare_layer_classes.h"
#include "core/core_classes.h"
#include "load/load_layer_classes.h"
#include "model/base_list.h"
#include "model/base_object.h"
#include "model/base_table.h"
#include "model/list_helpers.h"
#include "model/model_classes.h"
#include "project/persist/persist_classes.h"
#include "project/project_layer_classes.h"
#include "script/script_layer_classes.h"
#include "script/script_manager.h"
#include "sqltext/sqltext_classes.h"

#include <benchmark/benchmark.h>

#include <memory>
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

// A run of Count tables, each with an index dropped and re-created, a
// column change, a permission and an extended property; every tenth table
// is dropped for good.
struct TRun {
    std::vector<std::unique_ptr<TBaseObject>> Objects;
    std::unique_ptr<TBaseList> Items = MakeList<TDependItem>("Dependents");
    TBaseList SourceRecords{QStringLiteral("Source")};
    TBaseList TargetRecords{QStringLiteral("Target")};

    TBaseObject* Named(const QString& Name)
    {
        auto object = std::make_unique<TBaseTable>();
        object->SetOwner(QStringLiteral("dbo"));
        object->SetName(Name);
        Objects.push_back(std::move(object));
        return Objects.back().get();
    }

    void Plan(TScriptManager& Manager, int Count)
    {
        Manager.SetDependentList(Items.get());
        Manager.SetSourceDependents(&SourceRecords);
        Manager.SetTargetDependents(&TargetRecords);
        for (int i = 0; i < Count; ++i) {
            TBaseObject* table = Named(QStringLiteral("T%1").arg(i));
            TBaseObject* source = Named(QStringLiteral("T%1").arg(i));
            TBaseObject* index = Named(QStringLiteral("IX%1").arg(i));
            Manager.NewScript(index, source, index, table, tdDropIndex, tdCreateTableItem, false);
            Manager.NewScript(nullptr, source, nullptr, table, tdNone, tdUpdateTableCreates, false);
            Manager.NewScript(Named(QStringLiteral("P%1").arg(i)), source, nullptr, nullptr, tdNone, tdCreatePerm,
                              false);
            Manager.NewDropScript(Named(QStringLiteral("E%1").arg(i)), table, tdDropProperty);
            if (i % 10 == 0) {
                Manager.NewDropScript(table, nullptr, tdDropTable);
            }
        }
    }
};

void BM_GoMakeScripts(benchmark::State& State)
{
    const int count = static_cast<int>(State.range(0));
    for (auto _ : State) {
        State.PauseTiming();
        auto run = std::make_unique<TRun>();
        auto manager = std::make_unique<TLineManager>();
        run->Plan(*manager, count);
        State.ResumeTiming();
        manager->GoMakeScripts();
        benchmark::DoNotOptimize(manager->Script().Count());
        State.PauseTiming();
        manager.reset();
        run.reset();
        State.ResumeTiming();
    }
    State.SetItemsProcessed(State.iterations() * count * 4);
    State.SetComplexityN(count);
}
BENCHMARK(BM_GoMakeScripts)->Arg(1000)->Arg(4000)->Arg(16000)->Complexity()->Unit(benchmark::kMillisecond);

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
    return 0;
}

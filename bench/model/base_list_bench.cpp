#include "model/base_list.h"
#include "model/base_object.h"

#include <benchmark/benchmark.h>

namespace {

// A list of Count objects filed under their names, as the big schema lists
// (tables, views, sequences) are.
void FillIndexed(TBaseList& List, int Count)
{
    List.SetUseHashList(true);
    for (int i = 0; i < Count; ++i) {
        auto obj = std::make_unique<TBaseObject>();
        obj->SetName(QStringLiteral("TABLE_%1").arg(i));
        obj->SetOwner(QStringLiteral("dbo"));
        obj->SetID(i);
        const QString key = obj->Name();
        List.AddDict(key, std::move(obj));
    }
}

void BM_IndexedLookup(benchmark::State& State)
{
    TBaseList list;
    FillIndexed(list, static_cast<int>(State.range(0)));
    const QString key = QStringLiteral("TABLE_%1").arg(State.range(0) / 2);
    for (auto _ : State) {
        benchmark::DoNotOptimize(list.GetDict(key));
    }
}
BENCHMARK(BM_IndexedLookup)->Arg(1000)->Arg(100000);

// Clearing an indexed list must stay linear in its size: a schema of many
// thousand tables is freed after every comparison.
void BM_ClearIndexedList(benchmark::State& State)
{
    for (auto _ : State) {
        State.PauseTiming();
        TBaseList list;
        FillIndexed(list, static_cast<int>(State.range(0)));
        State.ResumeTiming();
        list.Clear();
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_ClearIndexedList)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_CopyList(benchmark::State& State)
{
    TBaseList source;
    FillIndexed(source, static_cast<int>(State.range(0)));
    for (auto _ : State) {
        TBaseList target;
        target.Copy(&source);
        benchmark::DoNotOptimize(target.Count());
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_CopyList)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

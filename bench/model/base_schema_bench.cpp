#include "model/base_schema.h"
#include "model/base_table.h"
#include "model/foreign_key.h"

#include <benchmark/benchmark.h>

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

// The mapping of a data comparison of two generated SQL Server schemas: N
// tables of 20 columns with a primary key on each side, mapped at design
// time by one Map, for N and for 2N tables in the same run, the two sizes
// alternating so that both see the same state of the machine. Twice the
// tables may take at most 2.2 times the processor time (best of the runs of
// each); a look-up that scans the schema or the unmapped list per table
// makes it take about four times. Both sizes map in memory the process
// already holds (see bench_heap.h), and the page faults of each are
// printed beside the times.
//
//   dc_table_mapper_bench [--tables N]   (N defaults to 5,000)

#include "bench_clock.h"
#include "bench_goal.h"
#include "bench_heap.h"
#include "compare/compare_layer_classes.h"
#include "core/core_classes.h"
#include "datacompare/datacompare_layer_classes.h"
#include "datacompare/dc_table_mapper.h"
#include "load/load_layer_classes.h"
#include "model/base_list.h"
#include "model/constraint_col.h"
#include "model/model_classes.h"
#include "model/sqlserver/sql_columns.h"
#include "model/sqlserver/sql_constraint.h"
#include "model/sqlserver/sql_schema.h"
#include "model/sqlserver/sql_tables.h"
#include "project/dc_project.h"
#include "project/options/options.h"
#include "project/persist/persist_classes.h"
#include "project/project_layer_classes.h"
#include "script/script_layer_classes.h"
#include "sqltext/sqltext_classes.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int ColumnsPerTable = 20;
constexpr double AllowedRatio = 2.2;
// Each size is timed this often, the two alternating, and its best time
// counts: a run that another process disturbs rarely spoils all five.
constexpr int Runs = 5;

std::unique_ptr<TBaseSchema> GeneratedSchema(int Tables)
{
    auto schema = std::make_unique<TSQL2019Schema>();
    for (int t = 0; t < Tables; ++t) {
        auto table = std::make_unique<TSQL2016Table>();
        // Owners spread the tables over a few schemas, as real databases do.
        table->SetOwner(QStringLiteral("s%1").arg(t % 7));
        table->SetName(QStringLiteral("table_%1").arg(t));
        for (int c = 0; c < ColumnsPerTable; ++c) {
            auto column = std::make_unique<TSQL2016Column>();
            column->SetColName(QStringLiteral("column_%1").arg(c));
            column->DataType = QStringLiteral("int");
            column->BaseType = QStringLiteral("int");
            column->InTable = table.get();
            table->Columns()->Add(std::move(column));
        }
        auto key = std::make_unique<TSQL2008Constraint>();
        key->ConstraintName = QStringLiteral("PK_table_%1").arg(t);
        key->ConstraintType = ctPrimary;
        auto keyColumn = std::make_unique<TConstraintCol>();
        keyColumn->SetColName(QStringLiteral("column_0"));
        key->Columns()->Add(std::move(keyColumn));
        table->Constraints()->Add(std::move(key));
        schema->Tables()->Add(std::move(table));
    }
    return schema;
}

// The processor time of one Map and the page faults it took.
struct TMapCost {
    double Seconds = 0;
    long Faults = 0;
};

// One Map of two schemas of Tables tables.
TMapCost TimeMap(int Tables)
{
    TDataCompareProject project;
    auto options = std::make_unique<TOptions>();
    options->SetOptionsType(otSSDataComp);
    project.AdoptOptions(options.release());
    project.SetSourceDataSchema(GeneratedSchema(Tables));
    project.SetTargetDataSchema(GeneratedSchema(Tables));
    TDC_DataMapper mapper(&project);
    const long faults = BenchThreadFaults();
    const double start = BenchThreadSeconds();
    if (!mapper.Map(true)) {
        throw std::runtime_error("Map failed");
    }
    const double seconds = BenchThreadSeconds() - start;
    const long mapFaults = BenchThreadFaults() - faults;
    if (project.MappedTables()->Count() != Tables) {
        throw std::runtime_error("not every table was paired");
    }
    return {seconds, mapFaults};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication App(argc, argv);
    RegisterCoreClasses();
    RegisterSQLTextClasses();
    RegisterModelClasses();
    RegisterPersistClasses();
    RegisterProjectLayerClasses();
    RegisterLoadLayerClasses();
    RegisterCompareLayerClasses();
    RegisterScriptLayerClasses();
    RegisterDataCompareLayerClasses();
    const QStringList Args = App.arguments();
    try {
        const qsizetype TablesAt = Args.indexOf(QStringLiteral("--tables"));
        const int Tables =
            std::max(100, TablesAt > 0 && TablesAt + 1 < Args.size() ? Args[TablesAt + 1].toInt() : 5000);
        const TBenchKeepFreedMemory keepFreedMemory;
        // Untimed: grows the heap to what the larger size takes, so that no
        // timed run of either size is the first to take the memory.
        TimeMap(2 * Tables);
        double single = 0;
        double twice = 0;
        long singleFaults = 0;
        long twiceFaults = 0;
        for (int run = 0; run < Runs; ++run) {
            const TMapCost singleRun = TimeMap(Tables);
            const TMapCost twiceRun = TimeMap(2 * Tables);
            single = run == 0 ? singleRun.Seconds : std::min(single, singleRun.Seconds);
            twice = run == 0 ? twiceRun.Seconds : std::min(twice, twiceRun.Seconds);
            singleFaults += singleRun.Faults;
            twiceFaults += twiceRun.Faults;
        }
        const double ratio = BenchRatio(twice, single);
        std::printf("dc_table_mapper_bench: Map of %d tables %.3f s, of %d tables %.3f s (processor time), best of "
                    "%d runs\n",
                    Tables, single, 2 * Tables, twice, Runs);
        // A larger size that pays fresh pages where a smaller one reuses
        // memory the allocator kept shows here, beside its time.
        std::printf("dc_table_mapper_bench: page faults per Map: %ld at %d tables, %ld at %d\n", singleFaults / Runs,
                    Tables, twiceFaults / Runs, 2 * Tables);
        PrintRatioGoal("table mapper: " + std::to_string(2 * Tables) + " tables at most 2.2x the time of " +
                           std::to_string(Tables),
                       ratio, AllowedRatio);
        return ratio <= AllowedRatio ? 0 : 1;
    } catch (const std::exception& Error) {
        std::fprintf(stderr, "dc_table_mapper_bench: %s\n", Error.what());
        return 1;
    }
}

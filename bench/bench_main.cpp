#include "bench_goal.h"
#include "core/core_classes.h"
#include "model/model_classes.h"
#include "project/persist/persist_classes.h"
#include "project/project_layer_classes.h"
#include "sqltext/sqltext_classes.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace {

// The console table, keeping every run's counters for the goals.
class TGoalReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& Reports) override
    {
        for (const Run& report : Reports) {
            if (report.run_type == Run::RT_Iteration && !report.error_occurred) {
                FRuns.push_back(report);
            }
        }
        ConsoleReporter::ReportRuns(Reports);
    }

    // The best figure of the goal's counter for each set of arguments it
    // ran with, over that set's repetitions; empty when no run of it was
    // made (a filter left it out).
    std::map<std::string, double> Best(const TBenchGoal& Goal) const
    {
        std::map<std::string, double> best;
        for (const Run& run : FRuns) {
            const auto counter = run.counters.find(Goal.Counter);
            if (run.run_name.function_name != Goal.Benchmark || counter == run.counters.end() ||
                (!Goal.Args.empty() && run.run_name.args != Goal.Args)) {
                continue;
            }
            double figure = counter->second.value;
            if (Goal.Counter == "bytes_per_second") {
                figure /= 1024.0 * 1024.0;
            }
            const auto [kept, added] = best.emplace(run.run_name.args, figure);
            if (!added && (Goal.AtMost ? figure < kept->second : figure > kept->second)) {
                kept->second = figure;
            }
        }
        return best;
    }

private:
    std::vector<Run> FRuns;
};

void PrintBenchGoals(const TGoalReporter& Reporter)
{
    for (const TBenchGoal& goal : BenchGoals()) {
        for (const auto& [args, best] : Reporter.Best(goal)) {
            char figure[48];
            std::snprintf(figure, sizeof figure, "%.2f%s", best, goal.Counter == "bytes_per_second" ? " MiB/s" : "");
            const std::string what = args.empty() ? goal.What : goal.What + " (" + args + ")";
            PrintGoal(what, goal.AtMost ? best <= goal.Limit : best >= goal.Limit, figure);
        }
    }
}

} // namespace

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
    TGoalReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintBenchGoals(reporter);
    benchmark::Shutdown();
    PrintDeferredGoals();
    return 0;
}

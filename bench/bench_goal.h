// The goal lines the stand-alone benchmarks end with: one line per goal,
// saying whether the run met it and by what figure, so that a run reads at
// a glance and every benchmark words it the same way.
#pragma once

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

// A over B; 0 when B is no positive measurement (nothing to compare with).
inline double BenchRatio(double A, double B)
{
    return B > 0 ? A / B : 0.0;
}

// "goal: <What>: met (<Figure>)", or MISSED when the goal was not met.
inline void PrintGoal(const std::string& What, bool Met, const std::string& Figure)
{
    std::printf("goal: %s: %s (%s)\n", What.c_str(), Met ? "met" : "MISSED", Figure.c_str());
}

// The common goal of a ratio that must stay at or under its limit, printed
// with the given number of decimals and an "x".
inline void PrintRatioGoal(const std::string& What, double Ratio, double Limit, int Decimals = 2)
{
    char Figure[32];
    std::snprintf(Figure, sizeof Figure, "%.*fx", Decimals, Ratio);
    PrintGoal(What, Ratio <= Limit, Figure);
}

// A ratio goal measured inside a Google Benchmark run, kept until the run's
// table is printed: its line then neither breaks the table nor repeats per
// repetition. Each side keeps its best (least) time over every record of the
// same goal, so the figure is the ratio of the best-of-N times.
struct TDeferredRatioGoal {
    double BestA = 0;
    double BestB = 0;
    double Limit = 0;
};

inline std::map<std::string, TDeferredRatioGoal>& DeferredRatioGoals()
{
    static std::map<std::string, TDeferredRatioGoal> Goals;
    return Goals;
}

// Records times A and B of the goal "A at most Limit times B".
inline void DeferRatioGoal(const std::string& What, double A, double B, double Limit)
{
    auto [goal, added] = DeferredRatioGoals().try_emplace(What, TDeferredRatioGoal{A, B, Limit});
    if (!added) {
        goal->second.BestA = std::min(goal->second.BestA, A);
        goal->second.BestB = std::min(goal->second.BestB, B);
    }
}

// The deferred goals' lines, in the order of their names; called once the
// benchmarks have run.
inline void PrintDeferredGoals()
{
    for (const auto& [what, goal] : DeferredRatioGoals()) {
        PrintRatioGoal(what, BenchRatio(goal.BestA, goal.BestB), goal.Limit);
    }
}

// A goal on a counter of a Google Benchmark run, checked after the runs by
// bench_main on the best of the benchmark's repetitions (the lowest figure
// for a limit from above, the highest for one from below): declared beside
// the benchmark with BENCH_GOAL, so that each run ends with its goal lines
// as the stand-alone benchmarks do.

struct TBenchGoal {
    std::string Benchmark;   // the function's name, as BENCHMARK registered it
    std::string Args;        // the run's arguments ("100000", "lang:0/MB:5"); empty for every run
    std::string Counter;     // bytes_per_second counts in MiB (2^20 bytes), as the table shows it
    bool AtMost = true;
    double Limit = 0;
    std::string What;
};

inline std::vector<TBenchGoal>& BenchGoals()
{
    static std::vector<TBenchGoal> goals;
    return goals;
}

inline bool AddBenchGoal(TBenchGoal Goal)
{
    BenchGoals().push_back(std::move(Goal));
    return true;
}

#define BENCH_GOAL_JOIN2(A, B) A##B
#define BENCH_GOAL_JOIN(A, B) BENCH_GOAL_JOIN2(A, B)
// BENCH_GOAL("BM_X", "", "ratio", true, 3.0, "X within 3x of Y");
#define BENCH_GOAL(...) \
    [[maybe_unused]] static const bool BENCH_GOAL_JOIN(BenchGoalAdded, __COUNTER__) = AddBenchGoal(TBenchGoal{__VA_ARGS__})

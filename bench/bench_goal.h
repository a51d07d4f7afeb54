// The goal lines the stand-alone benchmarks end with: one line per goal,
// saying whether the run met it and by what figure, so that a run reads at
// a glance and every benchmark words it the same way.
#pragma once

#include <cstdio>
#include <string>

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

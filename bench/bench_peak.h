// The rise of the process's peak resident memory during one benchmark: the
// peak is started anew at the current resident size (through
// /proc/self/clear_refs), after the memory that earlier benchmarks freed is
// handed back to the system, so that the figure is the benchmark's own and
// not the whole process's.
#pragma once

#include <malloc.h>

#include <fstream>
#include <string>

// A field of /proc/self/status (VmRSS, VmHWM) in MiB; 0 when absent.
inline double BenchStatusMB(const char* Field)
{
    std::ifstream Status("/proc/self/status");
    std::string Line;
    const std::string Key = std::string(Field) + ":";
    while (std::getline(Status, Line)) {
        if (Line.rfind(Key, 0) == 0) {
            return std::stod(Line.substr(Key.size())) / 1024.0;
        }
    }
    return 0;
}

// Starts a new peak when made or restarted; RiseMB is -1 where the kernel
// does not allow resetting the peak.
class TBenchPeakMeter {
public:
    TBenchPeakMeter() { Restart(); }

    void Restart()
    {
        malloc_trim(0);
        std::ofstream Clear("/proc/self/clear_refs");
        Clear << "5";
        Clear.flush();
        FReset = bool(Clear);
        FBase = BenchStatusMB("VmRSS");
    }

    double RiseMB() const { return FReset ? BenchStatusMB("VmHWM") - FBase : -1; }

private:
    bool FReset = false;
    double FBase = 0;
};

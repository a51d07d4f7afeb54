// Growth benchmarks time two sizes of the same work in one process. The C
// library hands the top of its heap back to the system once more than a
// threshold of it is free, and gives each block above another threshold
// (which it moves as such blocks are freed) pages of its own. Which of the
// two sizes meets fresh pages then depends on the sizes of its blocks, not on
// the work: the smaller size tends to run in memory the larger one left,
// while the larger one is given fresh pages each time (thousands of faults
// per run). While a TBenchKeepFreedMemory lives, freed memory stays with the
// process and no block gets pages of its own, so that every run after the
// first of each size reuses memory the process holds.
#pragma once

#include <malloc.h>

#include <limits>

class TBenchKeepFreedMemory {
public:
    TBenchKeepFreedMemory()
    {
#ifdef __GLIBC__
        mallopt(M_MMAP_THRESHOLD, MaxMmapThreshold);
        mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
#endif
    }
    // Back to the library's starting thresholds; it no longer moves them on
    // its own for the rest of the process.
    ~TBenchKeepFreedMemory()
    {
#ifdef __GLIBC__
        mallopt(M_TRIM_THRESHOLD, DefaultThreshold);
        mallopt(M_MMAP_THRESHOLD, DefaultThreshold);
#endif
    }
    TBenchKeepFreedMemory(const TBenchKeepFreedMemory&) = delete;
    TBenchKeepFreedMemory& operator=(const TBenchKeepFreedMemory&) = delete;

private:
    static constexpr int MaxMmapThreshold = 32 << 20;   // the largest the library accepts on 64 bits
    static constexpr int DefaultThreshold = 128 * 1024;
};

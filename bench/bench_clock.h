// The clock the benchmarks time their goals by.
#pragma once

#include <sys/resource.h>
#include <time.h>

// The processor time of the calling thread: on a busy machine the wall
// clock also counts the waits for a processor, which the work timed does
// not cause. Only for work done on the calling thread.
// In whole nanoseconds, for ratios of times of a few milliseconds.
inline long long BenchThreadNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

inline double BenchThreadSeconds()
{
    return double(BenchThreadNanoseconds()) / 1e9;
}

// The page faults the calling thread has taken so far that needed no disk
// read: each is memory touched for the first time, or again after the
// allocator gave it back to the system. A growth benchmark reports them
// beside its times, as a larger size may pay them where a smaller one
// reuses memory the allocator kept.
inline long BenchThreadFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

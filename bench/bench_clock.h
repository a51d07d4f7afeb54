// The clock the benchmarks time their goals by.
#pragma once

#include <time.h>

// The processor time of the calling thread: on a busy machine the wall
// clock also counts the waits for a processor, which the work timed does
// not cause. Only for work done on the calling thread.
inline double BenchThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

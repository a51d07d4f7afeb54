/*
 * Gives the system's monotonic clock in milliseconds and one shared instance.
 */
#include "load/db/tick_clock.h"

#include <chrono>

qint64 SteadyTickClock::Ticks() const
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

TickClock& DefaultTickClock()
{
    static SteadyTickClock Clock;
    return Clock;
}

#pragma once

#include <QtGlobal>

#include <atomic>

// Milliseconds from a fixed start, for progress throttles, row status
// switches and slow-connect detection. Tests put a clock of their own in its
// place so that no test waits for time to pass.
class TickClock {
public:
    virtual ~TickClock() = default;
    virtual qint64 Ticks() const = 0;
};

// The monotonic clock of the system.
class SteadyTickClock : public TickClock {
public:
    qint64 Ticks() const override;
};

// A clock that moves only when told.
class ManualTickClock : public TickClock {
public:
    qint64 Ticks() const override { return FTicks.load(); }
    void Advance(qint64 Milliseconds) { FTicks += Milliseconds; }

private:
    std::atomic<qint64> FTicks{0};
};

// The clock used where none is given: the system's.
TickClock& DefaultTickClock();

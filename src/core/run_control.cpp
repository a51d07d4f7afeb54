#include "core/run_control.h"

#include <array>
#include <mutex>
#include <shared_mutex>

std::atomic<bool> QuietMode{false};
std::atomic<bool> RunRequested{false};

namespace {

std::atomic<bool> Tracing{false};

// A fixed ring: recording a checkpoint never needs memory.
struct TTraceRing {
    std::shared_mutex Lock;
    std::array<int, TraceRingSize> Numbers{};
    int Next = 0;
    int Count = 0;
};

TTraceRing& Ring() noexcept
{
    static TTraceRing ring;
    return ring;
}

} // namespace

void LogCheckpoint(int Number) noexcept
{
    if (!Tracing.load(std::memory_order_relaxed)) {
        return;
    }
    TTraceRing& ring = Ring();
    std::unique_lock lock(ring.Lock);
    ring.Numbers[size_t(ring.Next)] = Number;
    ring.Next = (ring.Next + 1) % TraceRingSize;
    if (ring.Count < TraceRingSize) {
        ++ring.Count;
    }
}

void SetTracing(bool Value) noexcept
{
    Tracing.store(Value);
}

bool TracingOn() noexcept
{
    return Tracing.load();
}

std::vector<int> TraceCheckpoints()
{
    TTraceRing& ring = Ring();
    std::shared_lock lock(ring.Lock);
    std::vector<int> result;
    result.reserve(size_t(ring.Count));
    const int first = (ring.Next - ring.Count + TraceRingSize) % TraceRingSize;
    for (int i = 0; i < ring.Count; ++i) {
        result.push_back(ring.Numbers[size_t((first + i) % TraceRingSize)]);
    }
    return result;
}

void ClearTraceCheckpoints() noexcept
{
    TTraceRing& ring = Ring();
    std::unique_lock lock(ring.Lock);
    ring.Next = 0;
    ring.Count = 0;
}

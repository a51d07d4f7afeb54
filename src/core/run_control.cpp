/*
 * Holds the process-wide run flags and three checkpoint traces. The first is a fixed ring filled
 * by LogCheckpoint(int). The other two are gathered lists, to which per-object TTraceLog lists are
 * appended or moved. The ring and each gathered list have their own lock; every dump copies or
 * reads under that lock and writes numbers newest first. Pausing only stops new ring records; it
 * clears nothing.
 */
#include "core/run_control.h"

#include <algorithm>
#include <array>
#include <shared_mutex>

std::atomic<bool> QuietMode{false};
std::atomic<bool> RunRequested{false};

namespace {

std::atomic<bool> RunControlTracingPaused{false};

// A fixed ring: recording a checkpoint never needs memory.
struct TTraceRing {
    std::shared_mutex Lock;
    std::array<int, TraceRingSize> Numbers{};
    // Next is the slot the next number goes into. Count rises to TraceRingSize and then stays
    // there, while the oldest slots are overwritten.
    int Next = 0;
    int Count = 0;
};

TTraceRing& Ring() noexcept
{
    static TTraceRing ring;
    return ring;
}

// "%d," for each of Numbers from the newest towards the oldest, at most
// Limit of them.
QString DumpTraceNewestFirst(const TTraceLog& Numbers, int Limit)
{
    QString text;
    int written = 0;
    // Reverse iteration gives newest first; for example {1,2,3} with Limit 2 yields "3,2,".
    for (auto it = Numbers.rbegin(); it != Numbers.rend() && written < Limit; ++it, ++written) {
        text += QString::number(*it);
        text += u',';
    }
    return text;
}

} // namespace

void LogCheckpoint(int Number) noexcept
{
    if (RunControlTracingPaused.load(std::memory_order_relaxed)) {
        return;
    }
    TTraceRing& ring = Ring();
    std::unique_lock lock(ring.Lock);
    ring.Numbers[size_t(ring.Next)] = Number;
    // Next wraps to 0 after slot 499, so a full ring overwrites its oldest number.
    ring.Next = (ring.Next + 1) % TraceRingSize;
    if (ring.Count < TraceRingSize) {
        ++ring.Count;
    }
}

void SetTracingPaused(bool Value) noexcept
{
    RunControlTracingPaused.store(Value);
}

bool TracingPaused() noexcept
{
    return RunControlTracingPaused.load();
}

void SetTracing(bool Value) noexcept
{
    SetTracingPaused(!Value);
}

bool TracingOn() noexcept
{
    return !TracingPaused();
}

std::vector<int> TraceCheckpoints()
{
    TTraceRing& ring = Ring();
    std::shared_lock lock(ring.Lock);
    std::vector<int> result;
    result.reserve(size_t(ring.Count));
    // first is the oldest slot. With Next 3 and Count 500 it is 3; with Next 3 and Count 3 it is
    // 0.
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
    // Only the counters are reset. The old numbers stay in the array but are never read, since
    // reads cover only Count slots.
    ring.Next = 0;
    ring.Count = 0;
}

void LogCheckpoint(TTraceLog& THLog, int Number)
{
    THLog.push_back(Number);
}

void MoveTraceLog(TTraceLog& Source, TTraceLog& Destination)
{
    // Only the oldest TraceMoveSize entries move, and Source is emptied anyway; of 150 entries,
    // 100 move.
    const size_t moved = std::min(Source.size(), size_t(TraceMoveSize));
    Destination.insert(Destination.end(), Source.begin(), Source.begin() + std::ptrdiff_t(moved));
    Source.clear();
}

void TGatheredTraceList::Append(const TTraceLog& Numbers)
{
    const std::lock_guard lock(FLock);
    FNumbers.insert(FNumbers.end(), Numbers.begin(), Numbers.end());
}

void TGatheredTraceList::MoveFrom(TTraceLog& Source)
{
    const std::lock_guard lock(FLock);
    MoveTraceLog(Source, FNumbers);
}

TTraceLog TGatheredTraceList::Numbers() const
{
    const std::lock_guard lock(FLock);
    // A copy is taken under the lock, so the caller can read it without holding FLock.
    return FNumbers;
}

void TGatheredTraceList::Clear() noexcept
{
    const std::lock_guard lock(FLock);
    FNumbers.clear();
}

QString TGatheredTraceList::Dump() const
{
    const std::lock_guard lock(FLock);
    return DumpTraceNewestFirst(FNumbers, FDumpSize);
}

TGatheredTraceList& ThreadTraceList()
{
    // Built on first use; its dump size stays fixed for the life of the process.
    static TGatheredTraceList list(ThreadTraceDumpSize);
    return list;
}

TGatheredTraceList& MovedTraceList()
{
    static TGatheredTraceList list(MovedTraceDumpSize);
    return list;
}

void AppendThreadTrace(const TTraceLog& THLog)
{
    ThreadTraceList().Append(THLog);
}

void MoveTraceLog(TTraceLog& Source, TGatheredTraceList& Destination)
{
    Destination.MoveFrom(Source);
}

QString DumpTraceRing()
{
    // TraceCheckpoints copies under the shared lock, so formatting runs without holding it.
    return DumpTraceNewestFirst(TraceCheckpoints(), TraceRingDumpSize);
}

QString DumpThreadTraces()
{
    return ThreadTraceList().Dump();
}

QString DumpMovedTraces()
{
    return MovedTraceList().Dump();
}

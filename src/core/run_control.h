#pragma once

#include <QString>

#include <atomic>
#include <mutex>
#include <vector>

// The run flags and the trace lists that operations of every layer consult.

// Set by the quiet-run switch: no notes are shown.
extern std::atomic<bool> QuietMode;
// Set by the run switch and by a project named on the command line.
extern std::atomic<bool> RunRequested;

// The trace ring keeps the last checkpoint numbers recorded, the oldest
// dropped first, so that a failure report can say which operations ran
// last. Recording is on from the start; pausing it keeps the report that is
// being prepared from recording itself.
inline constexpr int TraceRingSize = 500;
// How many numbers, newest first, each dump gives at most.
inline constexpr int TraceRingDumpSize = 102;
inline constexpr int ThreadTraceDumpSize = 102;
inline constexpr int MovedTraceDumpSize = 202;
// How many numbers, oldest first, one MoveTraceLog carries at most.
inline constexpr int TraceMoveSize = 100;

// Appends Number to the ring unless tracing is paused. Safe from any
// thread; never raises and never allocates.
void LogCheckpoint(int Number) noexcept;
// The one switch of the ring: paused means nothing is recorded.
void SetTracingPaused(bool Value) noexcept;
bool TracingPaused() noexcept;
// The same switch seen from the other side: on means not paused.
void SetTracing(bool Value) noexcept;
bool TracingOn() noexcept;
// The recorded numbers, the oldest first.
std::vector<int> TraceCheckpoints();
void ClearTraceCheckpoints() noexcept;

// The checkpoint list an object working on a worker thread keeps instead of
// the ring (THLog of workers, live connections, loaders and the dependency
// analysis). Only its owner's thread touches it, so it takes no lock; it has
// no bound of its own.
using TTraceLog = std::vector<int>;

// Appends Number to an object's own list (raises only when memory runs out).
void LogCheckpoint(TTraceLog& THLog, int Number);
// Appends the first (oldest) TraceMoveSize entries of Source to Destination
// and empties Source: a unit of work's list joins its worker's.
void MoveTraceLog(TTraceLog& Source, TTraceLog& Destination);

// A process-wide list gathered from the objects' lists when their work ends:
// ThreadTraceList and MovedTraceList. It locks itself, so that a gathering
// never races a dump.
class TGatheredTraceList {
public:
    explicit TGatheredTraceList(int DumpSize)
        : FDumpSize(DumpSize)
    {
    }
    TGatheredTraceList(const TGatheredTraceList&) = delete;
    TGatheredTraceList& operator=(const TGatheredTraceList&) = delete;

    // Appends all of Numbers, in order.
    void Append(const TTraceLog& Numbers);
    // MoveTraceLog into this list.
    void MoveFrom(TTraceLog& Source);
    // The numbers, the oldest first.
    TTraceLog Numbers() const;
    void Clear() noexcept;
    // "%d," for each number, newest first, at most the list's dump size.
    QString Dump() const;

private:
    const int FDumpSize;
    mutable std::mutex FLock;
    TTraceLog FNumbers;
};

// The whole lists of the workers that ended.
TGatheredTraceList& ThreadTraceList();
// The dependency-analysis lists moved at their work's end.
TGatheredTraceList& MovedTraceList();

// Appends a worker's whole list to ThreadTraceList.
void AppendThreadTrace(const TTraceLog& THLog);
// Moves at most TraceMoveSize entries of Source into MovedTraceList.
void MoveTraceLog(TTraceLog& Source, TGatheredTraceList& Destination);

// The three dumps for error reports: "%d," per number, newest first, at
// most TraceRingDumpSize, ThreadTraceDumpSize and MovedTraceDumpSize
// numbers; empty for an empty list.
QString DumpTraceRing();
QString DumpThreadTraces();
QString DumpMovedTraces();

#pragma once

#include <atomic>
#include <vector>

// The run flags and the trace ring that operations of every layer consult.

// Set by the quiet-run switch: no notes are shown.
extern std::atomic<bool> QuietMode;
// Set by the run switch and by a project named on the command line.
extern std::atomic<bool> RunRequested;

// The trace ring keeps the last checkpoint numbers recorded while tracing
// is on, the oldest dropped first, so that a failure report can say which
// operations ran last.
inline constexpr int TraceRingSize = 500;

// Appends Number to the ring while tracing is on; does nothing otherwise.
// Safe from any thread; never raises and never allocates.
void LogCheckpoint(int Number) noexcept;
void SetTracing(bool Value) noexcept;
bool TracingOn() noexcept;
// The recorded numbers, the oldest first.
std::vector<int> TraceCheckpoints();
void ClearTraceCheckpoints() noexcept;

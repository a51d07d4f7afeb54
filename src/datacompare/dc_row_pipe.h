#pragma once

#include "datacompare/zarvo_data.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class TBaseDataReader;

// Moves a reader's row into To without copying its payloads: the two swap
// cells, and the reader's new cells take the row's kinds and number forms,
// as the reader prepared them, for the rows still to come.
void HandOverRow(std::vector<TZarvoData>& Row, std::vector<TZarvoData>& To);

// Runs one side's reader on a thread of its own, so that both sides read at
// once: the reader's connection is opened, used and closed on that thread
// (Run), and while a table streams (Start) the thread reads ahead into a
// ring of reused row buffers that the merge takes in order (Front, Pop).
// Memory is bounded by the ring and the widest row.
//
// The ring has one reading and one taking thread, so rows pass through two
// counters without a lock; a side sleeps only when the ring is full (the
// reader) or empty (the merge), and the other wakes it once it can do a
// good stretch of work, so that neither wakes the other for every row.
class TRowPipe {
public:
    enum class TEnd { AtEnd, Fatal, ReadFailed };

    // Capacity rows may be read ahead.
    TRowPipe(TBaseDataReader& Reader, int Capacity);
    ~TRowPipe();
    TRowPipe(const TRowPipe&) = delete;
    TRowPipe& operator=(const TRowPipe&) = delete;

    // Runs Task on the side's thread and waits for it (nothing streams
    // meanwhile).
    void Run(const std::function<void()>& Task);

    // Starts reading the prepared table ahead.
    void Start();
    // The current row; nullptr when the stream has ended (End tells why).
    // Waits for the reading thread.
    std::vector<TZarvoData>* Front();
    // Moves past the current row. Its buffer stays untouched until the next
    // Pop (or Stop), so that the merge can hold the previous row.
    void Pop();
    TEnd End() const;
    // Ends the stream early and drops the rows read ahead; the reader then
    // stands where the thread left it.
    void Stop();

private:
    void Loop();
    void Produce();
    void Finish(TEnd End);
    // Waits until the ring has a free buffer, publishing the rows read
    // before it waits; false when cancelled.
    bool WaitFree(std::uint64_t Head, std::uint64_t& Published, std::uint64_t& Tail);
    // Publishes the rows given back (all but the one held).
    void GiveBack();
    void WakeReader();
    void WakeMerge();

    // A row buffer on cache lines of its own: the reader swaps cells into
    // one slot while the merge reads the slot before it, and slots sharing
    // a line would pass that line between the two on every row.
    struct alignas(64) TSlot {
        std::vector<TZarvoData> Row;
    };

    std::vector<TZarvoData>& Slot(std::uint64_t Index) { return FSlots[size_t(Index % FSize)].Row; }
    // Makes the rows read so far visible to the merge.
    void Publish(std::uint64_t Head);
    // Asks for the lines of the buffers the next rows are read into.
    void Prefetch(std::uint64_t Head, std::uint64_t Tail);

    TBaseDataReader& FReader;
    // Capacity + 1 buffers: the one more is the row the merge holds.
    std::vector<TSlot> FSlots;
    std::uint64_t FSize;
    // A sleeping side is woken once the other has made this much room or
    // this many rows (or the stream ended).
    std::uint64_t FWakeAt;
    // Buffers given back are published by this many at a time.
    std::uint64_t FGiveBackEvery;
    // Rows read are published by this many at a time (and whenever the
    // reading thread might wait), so that the merge, which is usually the
    // quicker, stays a stretch of rows behind the slot being written
    // instead of taking each row as it lands.
    std::uint64_t FPublishEvery;

    // Rows read (written by the reading thread) and buffers given back
    // (written by the merge), on lines of their own.
    alignas(64) std::atomic<std::uint64_t> FHead{0};
    alignas(64) std::atomic<std::uint64_t> FTail{0};
    alignas(64) std::atomic<bool> FReaderWaits{false};
    std::atomic<bool> FMergeWaits{false};
    std::atomic<bool> FEnded{false};
    std::atomic<bool> FCancel{false};

    // The merge's own: the rows seen published, the current row and whether
    // it holds the row before it.
    alignas(64) std::uint64_t FHeadSeen = 0;
    std::uint64_t FRead = 0;
    std::uint64_t FTailPublished = 0;
    bool FHolding = false;

    mutable std::mutex FMutex;
    std::condition_variable FWake;
    std::function<void()> FTask;
    bool FTaskDone = false;
    bool FStreamAsked = false;
    bool FProducing = false;
    TEnd FEnd = TEnd::AtEnd;
    bool FQuit = false;
    std::thread FThread;
};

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
// counters without a lock, and each side moves its counter once per batch
// of rows: the reader publishes a batch with one store, the merge takes
// every row published with one load and then walks them touching nothing
// shared, and gives the buffers back a batch at a time. A side that finds
// nothing to do spins a little, then sleeps; the other wakes it once it can
// do a good stretch of work, so that neither wakes the other for every row.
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
    // Waits for the reading thread only once the rows taken are used up.
    std::vector<TZarvoData>* Front()
    {
        if (FRead != FTaken)
            return &FRows[FPos];
        return TakeMore();
    }
    // Moves past the current row. Its buffer stays untouched until the next
    // Pop (or Stop), so that the merge can hold the previous row.
    void Pop()
    {
        if (FRead == FTaken)
            return;
        ++FRead;
        FPos = FPos + 1 == FSize ? 0 : FPos + 1;
        // All but the held row go back, a batch at a time.
        if (FRead - 1 - FGivenBack >= FGiveBackEvery)
            GiveBack();
    }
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
    // Takes the rows published since the last look, waiting for some when
    // there are none; nullptr at the stream's end.
    std::vector<TZarvoData>* TakeMore();
    // Publishes the buffers given back (all but the one held).
    void GiveBack();
    void WakeOther();
    // Makes the rows read so far visible to the merge.
    void Publish(std::uint64_t Head);
    // The position Ahead buffers after Pos.
    size_t After(size_t Pos, std::uint64_t Ahead) const
    {
        const size_t Next = Pos + size_t(Ahead);
        return Next >= FSize ? Next - FSize : Next;
    }
    // Asks for the lines of a row's cells, to read or to write.
    template <int ForWrite>
    static void PrefetchCells(const std::vector<TZarvoData>& Row)
    {
        const std::uintptr_t Cells = reinterpret_cast<std::uintptr_t>(Row.data());
        const std::uintptr_t End = reinterpret_cast<std::uintptr_t>(Row.data() + Row.size());
        for (std::uintptr_t Line = Cells & ~std::uintptr_t(63); Line < End; Line += 64)
            PrefetchLine<ForWrite>(reinterpret_cast<const void*>(Line));
    }
    // On x86 the instruction is written out: the compiler's generic
    // prefetch fetches a line to write as shared, so that the first store
    // still waits for the other core to let go of it, and it drops a
    // prefetch whose address takes a wrap around the ring.
    template <int ForWrite>
    static void PrefetchLine(const void* Line)
    {
#if defined(__x86_64__) || defined(__i386__)
        if constexpr (ForWrite != 0)
            asm volatile("prefetchw %0" : : "m"(*static_cast<const char*>(Line)));
        else
            asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(Line)));
#else
        __builtin_prefetch(Line, ForWrite);
#endif
    }

    // The merge asks for the cells of the first rows of each batch it
    // takes; asking for each row's lines as it moves on costs the merge
    // more than the waits it saves.
    static constexpr std::uint64_t CellsAhead = 6;
    // The reader asks for the cells of the slot this many rows ahead.
    static constexpr std::uint64_t FreeAhead = 8;

    TBaseDataReader& FReader;
    // Capacity + 1 buffers: the one more is the row the merge holds. Each
    // keeps its cells, into which the reader copies its rows: once the
    // cells are made, the buffers' heads (side by side, so that walking
    // them in order is a stream of lines) are only read, and stay in both
    // cores' caches.
    std::vector<std::vector<TZarvoData>> FRows;
    size_t FSize;
    // A sleeping side is woken once the other has made this much room or
    // this many rows (or the stream ended).
    std::uint64_t FWakeAt;
    // Buffers given back are published by this many at a time.
    std::uint64_t FGiveBackEvery;
    // Rows read are published by this many at a time (and whenever the
    // reading thread might wait), so that the merge, which is usually the
    // quicker, stays a stretch of rows behind the buffer being written
    // instead of taking each row as it lands.
    std::uint64_t FPublishEvery;
    // A merge that has taken every row waits, while it spins, for this
    // many, so that it reads a stretch behind the slot being written
    // instead of on its heels, where the two cores would pass the lines of
    // neighbouring slots back and forth.
    std::uint64_t FResumeAt;

    // The merge's own, on a line of their own: the rows taken and the rows
    // seen published, the current row's buffer and the buffers given back.
    alignas(64) std::uint64_t FRead = 0;
    std::uint64_t FTaken = 0;
    size_t FPos = 0;
    std::uint64_t FGivenBack = 0;

    // Rows read (written by the reading thread) and buffers given back
    // (written by the merge), on lines of their own.
    alignas(64) std::atomic<std::uint64_t> FHead{0};
    alignas(64) std::atomic<std::uint64_t> FTail{0};
    alignas(64) std::atomic<bool> FReaderWaits{false};
    std::atomic<bool> FMergeWaits{false};
    std::atomic<bool> FEnded{false};
    std::atomic<bool> FCancel{false};

    alignas(64) mutable std::mutex FMutex;
    std::condition_variable FWake;
    std::function<void()> FTask;
    bool FTaskDone = false;
    bool FStreamAsked = false;
    bool FProducing = false;
    TEnd FEnd = TEnd::AtEnd;
    bool FQuit = false;
    std::thread FThread;
};

#pragma once

#include "datacompare/zarvo_data.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class TBaseDataReader;

// Runs one side's reader on a thread of its own, so that both sides read at
// once: the reader's connection is opened, used and closed on that thread
// (Run), and while a table streams (Start) the thread reads ahead into a
// fixed number of reused row buffers that the merge takes in order (Front,
// Pop). Memory is bounded by the buffers and the widest row.
class TRowPipe {
public:
    enum class TEnd { AtEnd, Fatal, ReadFailed };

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
    // Gives the current row's buffer back.
    void Pop();
    TEnd End() const;
    // Ends the stream early and drops the rows read ahead; the reader then
    // stands where the thread left it.
    void Stop();

private:
    void Loop();
    void Produce();
    void Finish(TEnd End);
    // Hands the rows read so far to the merge.
    void HandMade();
    // The next free buffer for the reading thread; -1 when cancelled.
    int TakeFree();
    void GiveBack();

    TBaseDataReader& FReader;
    std::vector<std::vector<TZarvoData>> FSlots;
    // Buffers change hands by at least this many (unless a stream ends), so
    // that neither side wakes the other for every row.
    size_t FHalf;
    // Shared between the threads under FMutex: buffers free for the reader
    // and rows read. Each side takes and gives them in batches, so that the
    // lock is taken about once per batch and a waiting side is woken only
    // when it waits.
    std::vector<int> FFree;
    std::deque<int> FFull;
    // The merge's own: rows taken over and buffers not yet given back.
    std::deque<int> FTaken;
    std::vector<int> FReturned;
    // The reading thread's own: buffers taken over, and rows read but not
    // yet handed to the merge.
    std::vector<int> FSpare;
    std::vector<int> FMade;
    bool FMergeWaits = false;
    bool FReaderWaits = false;

    mutable std::mutex FMutex;
    std::condition_variable FWake;
    std::function<void()> FTask;
    bool FTaskDone = false;
    bool FStreamAsked = false;
    bool FProducing = false;
    std::atomic<bool> FCancel{false};
    bool FEnded = false;
    TEnd FEnd = TEnd::AtEnd;
    bool FQuit = false;
    std::thread FThread;
};

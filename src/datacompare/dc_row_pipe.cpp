#include "datacompare/dc_row_pipe.h"

#include "datacompare/base_data_reader.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

// Before a side goes to sleep it spins a little (some microseconds) for the
// other, which is usually about to deliver: a wake-up costs far more than a
// few rows. It never gives its turn of the processor away instead: on a
// machine with more busy threads than processors each turn given away can
// cost a whole time slice, and a merge of a million rows took seconds
// instead of a tenth of one.
constexpr int SpinsBeforeSleep = 256;

void CpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// Waits a short while for Ready; true once it holds, false when it still
// does not or Cancelled does.
template <class TReady, class TCancelled>
bool SpinFor(TReady Ready, TCancelled Cancelled)
{
    for (int I = 0; I < SpinsBeforeSleep; ++I) {
        if (Ready())
            return true;
        if (Cancelled())
            return false;
        CpuRelax();
    }
    return false;
}

// Copies the cells into the buffer's cells, reusing their payload buffers.
void CopyRow(const std::vector<TZarvoData>& From, std::vector<TZarvoData>& To)
{
    To.resize(From.size());
    for (size_t I = 0; I < From.size(); ++I) {
        const TZarvoData& Cell = From[I];
        TZarvoData& Copy = To[I];
        Copy.ValType = Cell.ValType;
        Copy.NumForm[0] = Cell.NumForm[0];
        Copy.NumForm[1] = Cell.NumForm[1];
        if (Cell.IsNull()) {
            Copy.SetNull();
        } else {
            Copy.SetPayload(Cell.Value(), Cell.PayloadSize());
            Copy.ActualSz = Cell.ActualSz;
        }
        Copy.Status = Cell.Status;
    }
}

inline void MoveRow(std::vector<TZarvoData>& Row, std::vector<TZarvoData>& To)
{
    To.swap(Row);
    if (Row.size() != To.size()) {
        CopyRow(To, Row);
        return;
    }
    TZarvoData* Cells = Row.data();
    const TZarvoData* Read = To.data();
    for (size_t I = 0, Count = To.size(); I < Count; ++I) {
        Cells[I].ValType = Read[I].ValType;
        Cells[I].NumForm[0] = Read[I].NumForm[0];
        Cells[I].NumForm[1] = Read[I].NumForm[1];
    }
}

// Puts the reader's row into a slot of the ring. The slot keeps its cells
// from lap to lap, so that only the cells' lines change hands between the
// reading and the merging core, never the slot's head, and the reader's own
// cells stay in its cache.
inline void FillSlot(std::vector<TZarvoData>& Row, std::vector<TZarvoData>& Slot)
{
    if (Slot.size() != Row.size())
        Slot.resize(Row.size());
    TZarvoData* Cells = Slot.data();
    TZarvoData* From = Row.data();
    for (size_t I = 0, Count = Row.size(); I < Count; ++I)
        Cells[I].TakeValue(From[I]);
}

} // namespace

void HandOverRow(std::vector<TZarvoData>& Row, std::vector<TZarvoData>& To)
{
    MoveRow(Row, To);
}

TRowPipe::TRowPipe(TBaseDataReader& Reader, int Capacity)
    : FReader(Reader)
    , FRows(size_t(std::max(Capacity, 1)) + 1)
    , FSize(FRows.size())
    , FWakeAt(std::max<std::uint64_t>((FSize - 1) / 2, 1))
    , FGiveBackEvery(std::max<std::uint64_t>((FSize - 1) / 8, 1))
    , FPublishEvery(std::clamp<std::uint64_t>((FSize - 1) / 64, 1, 16))
    , FResumeAt(std::clamp<std::uint64_t>((FSize - 1) / 8, 1, 128))
{
    FThread = std::thread([this] { Loop(); });
}

TRowPipe::~TRowPipe()
{
    Stop();
    {
        std::lock_guard Lock(FMutex);
        FQuit = true;
    }
    FWake.notify_all();
    FThread.join();
}

void TRowPipe::Loop()
{
    std::unique_lock Lock(FMutex);
    for (;;) {
        FWake.wait(Lock, [this] { return FQuit || FTask || FStreamAsked; });
        if (FQuit)
            return;
        if (FTask) {
            const std::function<void()> Task = std::move(FTask);
            FTask = nullptr;
            Lock.unlock();
            Task();
            Lock.lock();
            FTaskDone = true;
            FWake.notify_all();
            continue;
        }
        FStreamAsked = false;
        Lock.unlock();
        Produce();
        Lock.lock();
    }
}

void TRowPipe::Run(const std::function<void()>& Task)
{
    std::unique_lock Lock(FMutex);
    FTask = Task;
    FTaskDone = false;
    FWake.notify_all();
    FWake.wait(Lock, [this] { return FTaskDone; });
}

void TRowPipe::Start()
{
    std::lock_guard Lock(FMutex);
    FHead = 0;
    FTail = 0;
    FRead = FTaken = FGivenBack = 0;
    FPos = 0;
    FEnded = false;
    FEnd = TEnd::AtEnd;
    FCancel = false;
    FProducing = true;
    FStreamAsked = true;
    FWake.notify_all();
}

void TRowPipe::WakeOther()
{
    std::lock_guard Lock(FMutex);
    FWake.notify_all();
}

void TRowPipe::Finish(TEnd End)
{
    std::lock_guard Lock(FMutex);
    FEnd = End;
    FEnded = true;
    FProducing = false;
    FWake.notify_all();
}

void TRowPipe::Publish(std::uint64_t Head)
{
    // A plain release: a full barrier here would wait for the line the
    // merge keeps reading. A merge that falls asleep just as these rows
    // come is woken by the next ones, or under the lock when this thread
    // sleeps or ends, where both sides see each other.
    FHead.store(Head, std::memory_order_release);
    // A sleeping merge is woken once it has a good stretch of rows; the
    // buffers it holds do not count.
    if (FMergeWaits.load(std::memory_order_acquire) && Head - FTail.load() > FWakeAt)
        WakeOther();
}

bool TRowPipe::WaitFree(std::uint64_t Head, std::uint64_t& Published, std::uint64_t& Tail)
{
    Tail = FTail.load(std::memory_order_acquire);
    if (Head - Tail < FSize)
        return true;
    // The merge may be waiting for the rows not yet published.
    if (Published != Head) {
        Publish(Head);
        Published = Head;
    }
    const auto Free = [&] {
        Tail = FTail.load(std::memory_order_acquire);
        return Head - Tail < FSize;
    };
    if (SpinFor(Free, [this] { return FCancel.load(std::memory_order_relaxed); }))
        return true;
    std::unique_lock Lock(FMutex);
    // The flag goes up before the ring is looked at again, and the merge
    // gives buffers back before it looks at the flag: one of the two sees
    // the other.
    FReaderWaits = true;
    // A merge asleep on an empty ring would never wake this thread.
    if (FMergeWaits)
        FWake.notify_all();
    FWake.wait(Lock, [&] { return FCancel || Head - FTail.load() < FSize; });
    FReaderWaits = false;
    Tail = FTail.load();
    return !FCancel;
}

void TRowPipe::Produce()
{
    // The thread's own view: the rows read, the buffer of the next, the rows
    // published and the buffers given back as last seen.
    std::uint64_t Head = FHead.load();
    size_t Pos = size_t(Head % FSize);
    std::uint64_t Published = Head;
    std::uint64_t Tail = FTail.load();
    TEnd End = TEnd::AtEnd;
    while (!FCancel.load(std::memory_order_relaxed)) {
        if (FReader.Eof()) {
            End = FReader.ReadFailed() ? TEnd::ReadFailed : TEnd::AtEnd;
            break;
        }
        FReader.FillRecData();
        if (FReader.ErrorState() == esFatal) {
            End = TEnd::Fatal;
            break;
        }
        if (Head - Tail >= FSize && !WaitFree(Head, Published, Tail))
            break;
        FillSlot(FReader.RecData(), FRows[Pos]);
        Pos = After(Pos, 1);
        ++Head;
        // A slot's cells were last read by the merge on another core: a row
        // copied into them would wait for each of their lines in turn. They
        // are asked for to write some rows ahead instead, in slots already
        // given back.
        if (FSize - (Head - Tail) > FreeAhead)
            PrefetchCells<1>(FRows[After(Pos, FreeAhead)]);
        if (Head - Published >= FPublishEvery) {
            Publish(Head);
            Published = Head;
        }
        FReader.Next();
        if (FReader.ReadFailed()) {
            End = TEnd::ReadFailed;
            break;
        }
    }
    // Every row read is visible before the end is marked.
    FHead.store(Head, std::memory_order_release);
    Finish(End);
}

void TRowPipe::GiveBack()
{
    const std::uint64_t Tail = FRead == 0 ? 0 : FRead - 1;
    if (Tail != FGivenBack) {
        FTail = Tail;
        FGivenBack = Tail;
    }
    if (FReaderWaits && FSize - (FHead.load() - Tail) >= FWakeAt)
        WakeOther();
}

std::vector<TZarvoData>* TRowPipe::TakeMore()
{
    const auto Taken = [this] {
        FTaken = FHead.load(std::memory_order_acquire);
        return FRead != FTaken;
    };
    if (!Taken()) {
        // Nothing to take: the reader gets every buffer but the held one.
        GiveBack();
        const auto Ended = [this] { return FEnded.load(std::memory_order_acquire); };
        const auto Stretch = [this] {
            FTaken = FHead.load(std::memory_order_acquire);
            return FTaken - FRead >= FResumeAt;
        };
        // Once the spin is over, any row will do.
        if (!SpinFor(Stretch, Ended) && !Ended() && !Taken()) {
            std::unique_lock Lock(FMutex);
            FMergeWaits = true;
            // A reader asleep on a full ring is woken whatever room it gets.
            if (FReaderWaits)
                FWake.notify_all();
            FWake.wait(Lock, [this] { return FRead != FHead.load() || FEnded; });
            FMergeWaits = false;
        }
        // The end is marked after the last row: the rows are all visible.
        if (!Taken())
            return nullptr;
    }
    // The first rows of the batch.
    for (std::uint64_t Ahead = 1; Ahead < CellsAhead && FRead + Ahead < FTaken; ++Ahead)
        PrefetchCells<0>(FRows[After(FPos, Ahead)]);
    return &FRows[FPos];
}

TRowPipe::TEnd TRowPipe::End() const
{
    std::lock_guard Lock(FMutex);
    return FEnd;
}

void TRowPipe::Stop()
{
    std::unique_lock Lock(FMutex);
    FCancel = true;
    FWake.notify_all();
    FWake.wait(Lock, [this] { return !FProducing; });
    // The reading thread is idle: the ring starts empty again.
    FHead = 0;
    FTail = 0;
    FRead = FTaken = FGivenBack = 0;
    FPos = 0;
    FCancel = false;
    FStreamAsked = false;
}

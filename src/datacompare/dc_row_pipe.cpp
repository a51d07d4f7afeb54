#include "datacompare/dc_row_pipe.h"

#include "datacompare/base_data_reader.h"

#include <algorithm>

namespace {

// Before a side goes to sleep it gives the other this many turns of the
// processor: a wake-up costs far more than a few rows, and the other side
// is usually about to deliver.
constexpr int YieldsBeforeSleep = 16;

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

} // namespace

void HandOverRow(std::vector<TZarvoData>& Row, std::vector<TZarvoData>& To)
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

TRowPipe::TRowPipe(TBaseDataReader& Reader, int Capacity)
    : FReader(Reader)
    , FSlots(size_t(std::max(Capacity, 1)) + 1)
    , FSize(FSlots.size())
    , FWakeAt(std::max<std::uint64_t>((FSize - 1) / 2, 1))
    , FGiveBackEvery(std::max<std::uint64_t>((FSize - 1) / 8, 1))
    , FPublishEvery(std::clamp<std::uint64_t>((FSize - 1) / 64, 1, 16))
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
    FHeadSeen = FRead = FTailPublished = 0;
    FHolding = false;
    FEnded = false;
    FEnd = TEnd::AtEnd;
    FCancel = false;
    FProducing = true;
    FStreamAsked = true;
    FWake.notify_all();
}

void TRowPipe::WakeReader()
{
    std::lock_guard Lock(FMutex);
    FWake.notify_all();
}

void TRowPipe::WakeMerge()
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
        WakeMerge();
}

void TRowPipe::Prefetch(std::uint64_t Head, std::uint64_t Tail)
{
    // A buffer comes back from the merge, which read it on another core: a
    // row read into it would wait for each of its lines in turn. The lines
    // are asked for some rows ahead instead, in stages, as each stage's
    // addresses come in: the slot, its cells, their payloads. Only slots
    // already given back are read (Tail as last seen).
    __builtin_prefetch(&FSlots[size_t((Head + 8) % FSize)], 1);
    if (Head + 4 - Tail < FSize) {
        const std::vector<TZarvoData>& Row = Slot(Head + 4);
        const char* Cells = reinterpret_cast<const char*>(Row.data());
        for (size_t Byte = 0, Size = Row.size() * sizeof(TZarvoData); Byte < Size; Byte += 64)
            __builtin_prefetch(Cells + Byte, 1);
    }
    if (Head + 2 - Tail < FSize) {
        for (const TZarvoData& Cell : Slot(Head + 2))
            __builtin_prefetch(Cell.Value(), 1);
    }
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
    for (int I = 0; I < YieldsBeforeSleep; ++I) {
        std::this_thread::yield();
        if (FCancel.load(std::memory_order_relaxed))
            return false;
        Tail = FTail.load(std::memory_order_acquire);
        if (Head - Tail < FSize)
            return true;
    }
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
    std::uint64_t Head = FHead.load();
    std::uint64_t Published = Head;
    std::uint64_t Tail = 0;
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
        if (!WaitFree(Head, Published, Tail))
            break;
        HandOverRow(FReader.RecData(), Slot(Head));
        Prefetch(Head, Tail);
        if (++Head - Published >= FPublishEvery) {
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
    const std::uint64_t Tail = FHolding ? FRead - 1 : FRead;
    if (Tail != FTailPublished) {
        FTail = Tail;
        FTailPublished = Tail;
    }
    if (FReaderWaits && FSize - (FHead.load() - Tail) >= FWakeAt)
        WakeReader();
}

std::vector<TZarvoData>* TRowPipe::Front()
{
    if (FRead < FHeadSeen)
        return &Slot(FRead);
    FHeadSeen = FHead.load(std::memory_order_acquire);
    if (FRead < FHeadSeen)
        return &Slot(FRead);
    // Nothing to take: the reader gets every buffer but the held one.
    GiveBack();
    for (int I = 0; I < YieldsBeforeSleep && !FEnded.load(std::memory_order_acquire); ++I) {
        std::this_thread::yield();
        FHeadSeen = FHead.load(std::memory_order_acquire);
        if (FRead < FHeadSeen)
            return &Slot(FRead);
    }
    if (!FEnded.load(std::memory_order_acquire)) {
        std::unique_lock Lock(FMutex);
        FMergeWaits = true;
        // A reader asleep on a full ring is woken whatever room it gets.
        if (FReaderWaits)
            FWake.notify_all();
        FWake.wait(Lock, [this] { return FRead < FHead.load() || FEnded; });
        FMergeWaits = false;
    }
    // The end is marked after the last row: the rows are all visible.
    FHeadSeen = FHead.load(std::memory_order_acquire);
    return FRead < FHeadSeen ? &Slot(FRead) : nullptr;
}

void TRowPipe::Pop()
{
    if (FRead >= FHeadSeen)
        return;
    ++FRead;
    FHolding = true;
    // Buffers go back in batches, at once while the reader waits for them.
    if (FRead - 1 - FTailPublished >= FGiveBackEvery || FReaderWaits.load(std::memory_order_relaxed))
        GiveBack();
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
    FHeadSeen = FRead = FTailPublished = 0;
    FHolding = false;
    FCancel = false;
    FStreamAsked = false;
}

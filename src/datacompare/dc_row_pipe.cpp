#include "datacompare/dc_row_pipe.h"

#include "datacompare/base_data_reader.h"

#include <algorithm>

namespace {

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

// Moves the reader's row into the buffer without copying its payloads: the
// two swap cells, and the reader's new cells take the row's kinds and number
// forms, as the reader prepared them, for the rows still to come.
void HandOver(std::vector<TZarvoData>& Row, std::vector<TZarvoData>& To)
{
    To.swap(Row);
    if (Row.size() != To.size()) {
        CopyRow(To, Row);
        return;
    }
    for (size_t I = 0; I < To.size(); ++I) {
        Row[I].ValType = To[I].ValType;
        Row[I].NumForm[0] = To[I].NumForm[0];
        Row[I].NumForm[1] = To[I].NumForm[1];
    }
}

} // namespace

TRowPipe::TRowPipe(TBaseDataReader& Reader, int Capacity)
    : FReader(Reader)
    , FSlots(size_t(std::max(Capacity, 1)))
    , FHalf(std::max<size_t>(FSlots.size() / 2, 1))
{
    for (int I = 0; I < int(FSlots.size()); ++I)
        FFree.push_back(I);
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
    FEnded = false;
    FEnd = TEnd::AtEnd;
    FCancel = false;
    FProducing = true;
    FStreamAsked = true;
    FWake.notify_all();
}

void TRowPipe::HandMade()
{
    bool Wake = false;
    {
        std::lock_guard Lock(FMutex);
        FFull.insert(FFull.end(), FMade.begin(), FMade.end());
        Wake = FMergeWaits && FFull.size() >= FHalf;
    }
    FMade.clear();
    if (Wake)
        FWake.notify_all();
}

void TRowPipe::Finish(TEnd End)
{
    if (!FCancel)
        HandMade();
    std::lock_guard Lock(FMutex);
    FFree.insert(FFree.end(), FMade.begin(), FMade.end());
    FMade.clear();
    FFree.insert(FFree.end(), FSpare.begin(), FSpare.end());
    FSpare.clear();
    FEnd = End;
    FEnded = true;
    FProducing = false;
    FWake.notify_all();
}

int TRowPipe::TakeFree()
{
    if (FSpare.empty()) {
        std::unique_lock Lock(FMutex);
        FReaderWaits = true;
        FWake.wait(Lock, [this] { return FFree.size() >= FHalf || FCancel; });
        FReaderWaits = false;
        if (FCancel)
            return -1;
        FSpare.swap(FFree);
    }
    const int Slot = FSpare.back();
    FSpare.pop_back();
    return Slot;
}

void TRowPipe::Produce()
{
    while (!FCancel) {
        if (FReader.Eof()) {
            Finish(FReader.ReadFailed() ? TEnd::ReadFailed : TEnd::AtEnd);
            return;
        }
        FReader.FillRecData();
        if (FReader.ErrorState() == esFatal) {
            Finish(TEnd::Fatal);
            return;
        }
        const int Slot = TakeFree();
        if (Slot < 0)
            break;
        HandOver(FReader.RecData(), FSlots[size_t(Slot)]);
        // Rows go over in batches: the lock is taken once per batch, and
        // before the reader could wait for buffers the merge holds.
        FMade.push_back(Slot);
        if (FMade.size() >= FHalf || FSpare.empty())
            HandMade();
        FReader.Next();
        if (FReader.ReadFailed()) {
            Finish(TEnd::ReadFailed);
            return;
        }
    }
    Finish(TEnd::AtEnd);
}

void TRowPipe::GiveBack()
{
    // Called with FMutex held.
    if (FReturned.empty())
        return;
    FFree.insert(FFree.end(), FReturned.begin(), FReturned.end());
    FReturned.clear();
    if (FReaderWaits)
        FWake.notify_all();
}

std::vector<TZarvoData>* TRowPipe::Front()
{
    if (FTaken.empty()) {
        std::unique_lock Lock(FMutex);
        GiveBack();
        FMergeWaits = true;
        FWake.wait(Lock, [this] { return FFull.size() >= FHalf || FEnded; });
        FMergeWaits = false;
        FTaken.swap(FFull);
    }
    return FTaken.empty() ? nullptr : &FSlots[size_t(FTaken.front())];
}

void TRowPipe::Pop()
{
    if (FTaken.empty())
        return;
    FReturned.push_back(FTaken.front());
    FTaken.pop_front();
    // Buffers go back in batches, at once when the reader has none left.
    if (FReturned.size() >= FHalf || FTaken.empty()) {
        std::lock_guard Lock(FMutex);
        GiveBack();
    }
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
    FFree.insert(FFree.end(), FTaken.begin(), FTaken.end());
    FFree.insert(FFree.end(), FReturned.begin(), FReturned.end());
    FFree.insert(FFree.end(), FFull.begin(), FFull.end());
    FTaken.clear();
    FReturned.clear();
    FFull.clear();
    FCancel = false;
    FStreamAsked = false;
}

/*
 * Queues row-selection changes and writes them into index files on a worker thread started by the
 * constructor. AddItem and ClearManual push onto FQueue under FLock and wake the thread. Run pops
 * one item at a time, marks FBusy while writing outside the lock, and records failures in FFailed.
 * After each item, Run emits WriteFailed and QueueEmptied outside the lock. Write keeps one
 * TDC_Data open across items for the same file and reopens it when the file changes. Terminate
 * requests a stop; the thread first drains what is queued, then closes its reader.
 */
#include "datacompare/indexer.h"

#include "core/sqlqrx_error.h"
#include "datacompare/dc_data.h"

#include <algorithm>

// LocalDC is declared before FThread, so the reader exists before the thread can call Run.
TIndexer::TIndexer(QObject* Parent)
    : QObject(Parent)
    , LocalDC(std::make_unique<TDC_Data>())
    , FThread([this](std::stop_token Stop) { Run(Stop); })
{
}

TIndexer::~TIndexer()
{
    // The thread is joined here, before any member it uses is destroyed.
    Terminate();
}

void TIndexer::AddItem(const QString& Filename, qint64 Row, bool NewSelect, int DType, bool IsManual, bool DoClear)
{
    {
        const std::lock_guard lock(FLock);
        FQueue.push_back(TSaveIndexItem{Filename, Row, NewSelect, DType, IsManual, DoClear});
    }
    FWake.notify_one();
}

void TIndexer::ClearManual(const QString& Filename, bool Selected, int DType)
{
    // Row 0 is ignored for a clear: Write walks every row of the file instead.
    AddItem(Filename, 0, Selected, DType, false, true);
}

bool TIndexer::IsActive() const
{
    const std::lock_guard lock(FLock);
    // FBusy covers the item already popped but not yet written, so an empty queue alone does not
    // mean idle.
    return !FQueue.empty() || FBusy;
}

void TIndexer::Terminate()
{
    // A second call finds the thread no longer joinable and does nothing.
    if (FThread.joinable()) {
        FThread.request_stop();
        FWake.notify_one();
        FThread.join();
    }
}

std::vector<TSaveIndexItem> TIndexer::TakeFailed()
{
    const std::lock_guard lock(FLock);
    // Leaves FFailed empty, so each failure is handed out once.
    return std::exchange(FFailed, {});
}

void TIndexer::Run(std::stop_token Stop)
{
    for (;;) {
        TSaveIndexItem item;
        {
            std::unique_lock lock(FLock);
            // Wakes for a change or for the stop; a stop still drains the queue.
            FWake.wait(lock, Stop, [this]() { return !FQueue.empty(); });
            if (FQueue.empty()) {
                break;
            }
            item = FQueue.front();
            FQueue.pop_front();
            FBusy = true;
        }
        const bool written = Write(item);
        bool emptied = false;
        qint64 failedForFile = 0;
        {
            const std::lock_guard lock(FLock);
            if (!written) {
                FFailed.push_back(item);
                // Counts every failure kept for this file so far, not only this one. TakeFailed
                // resets the count.
                failedForFile = std::count_if(FFailed.begin(), FFailed.end(), [&](const TSaveIndexItem& Failed) {
                    return Failed.Filename == item.Filename;
                });
            }
            FBusy = false;
            emptied = FQueue.empty();
        }
        // Signals are emitted after FLock is released, so a slot called directly can use IsActive
        // or TakeFailed without blocking on the same mutex.
        if (!written) {
            emit WriteFailed(item.Filename, failedForFile);
        }
        if (emptied) {
            emit QueueEmptied();
        }
    }
    LocalDC->Close();
}

bool TIndexer::Write(const TSaveIndexItem& Item)
{
    try {
        // A change of file, or a reader that is not active, closes and reopens, so consecutive
        // items for one file reuse the open reader.
        if (Item.Filename != FLastFileName || !LocalDC->Active()) {
            LocalDC->Close();
            // Set before Open, so after a failed open the next item for this file tries again
            // through the Active check.
            FLastFileName = Item.Filename;
            if (!LocalDC->Open(Item.Filename, false)) {
                return false;
            }
        }
        if (!Item.DoClearManual) {
            // Any result other than Failed counts as written.
            return LocalDC->WriteSelect(Item.Row, Item.NewSelect, Item.DType, Item.IsManual) !=
                   TDC_Data::TSelectWrite::Failed;
        }
        // Only the entries of the kind change: rows picked one by one in
        // another kind keep their choice.
        for (qint64 row = 0; row < LocalDC->TotalRows(); ++row) {
            // Stops at the first failed row. Rows before it keep their new value, and the whole
            // item is kept as failed.
            if (LocalDC->WriteSelect(row, Item.NewSelect, Item.DType, false) == TDC_Data::TSelectWrite::Failed) {
                return false;
            }
        }
        return true;
    } catch (const ESqlqrxError&) {
        // A damaged file: the change is kept and reported like any failure.
        LocalDC->Close();
        // The reader is closed before reporting, so the next item starts with a new open.
        return false;
    }
}

#pragma once

#include <QObject>
#include <QString>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class TDC_Data;

// A change of row selection waiting to be written into an index file.
struct TSaveIndexItem {
    QString Filename;      // the table's row file
    qint64 Row = 0;        // entry number
    bool NewSelect = false;
    int DType = 0;         // status filter: 0 any, 3 also takes 4
    bool IsManual = false; // made by the user: sets ManualSelect
    bool DoClearManual = false;   // every entry of kind DType instead of one
};

// Writes the row view's selection changes into the index files on a thread
// of its own, so that the window never waits for the disk. Changes are
// written in the order they were queued; the thread sleeps on a condition
// variable while there is nothing to do. Changes that cannot be written
// (a file that does not open, a failed write) are kept and reported.
class TIndexer : public QObject {
    Q_OBJECT

public:
    explicit TIndexer(QObject* Parent = nullptr);
    // Writes everything still queued, then ends the thread.
    ~TIndexer() override;

    void AddItem(const QString& Filename, qint64 Row, bool NewSelect, int DType, bool IsManual, bool DoClear);
    // Sets Selected of every entry of kind DType (1, 2, or 3 with its
    // target halves; 0 every kind) and clears their manual choices.
    void ClearManual(const QString& Filename, bool Selected, int DType);
    // True while changes are queued or being written.
    bool IsActive() const;
    // Writes everything still queued and ends the thread; waits for it.
    void Terminate();
    // The changes that could not be written, oldest first; taken once.
    std::vector<TSaveIndexItem> TakeFailed();

signals:
    // The queue became empty: every change so far is written (or failed).
    void QueueEmptied();
    // Count changes for Filename could not be written.
    void WriteFailed(const QString& Filename, qint64 Count);

private:
    void Run(std::stop_token Stop);
    // Writes one change; false when it could not be written.
    bool Write(const TSaveIndexItem& Item);

    mutable std::mutex FLock;
    std::condition_variable_any FWake;
    std::deque<TSaveIndexItem> FQueue;
    bool FBusy = false;
    std::vector<TSaveIndexItem> FFailed;
    // The thread's own reader, opened read/write on the file of the change
    // being written.
    std::unique_ptr<TDC_Data> LocalDC;
    QString FLastFileName;
    std::jthread FThread;   // last: started once everything above exists
};

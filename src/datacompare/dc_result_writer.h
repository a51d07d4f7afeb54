#pragma once

#include "datacompare/dc_file_io.h"
#include "datacompare/dc_index_records.h"
#include "datacompare/zarvo_data.h"
#include "sqltext/model_enums.h"

#include <QString>

#include <functional>
#include <memory>
#include <new>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

class TAlertList;
class TDC_Result;

// An allocator whose resize leaves the new elements as they are: a buffer
// that holds only what was written into it need not be cleared first (for
// the writer's row buffer, a megabyte each table).
template <class T>
struct TUnclearedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = TUnclearedAllocator<U>;
    };
    TUnclearedAllocator() = default;
    template <class U>
    TUnclearedAllocator(const TUnclearedAllocator<U>&) noexcept
    {
    }
    template <class U>
    void construct(U* Where) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(Where)) U;
    }
    template <class U, class... TArgs>
    void construct(U* Where, TArgs&&... Args)
    {
        ::new (static_cast<void*>(Where)) U(std::forward<TArgs>(Args)...);
    }
};

// Writes one table pair's result files while the data comparison runs: the
// row file (the stored rows' cells, block after block) and its ".zex" index
// (a header and one entry per stored row, linked into a chain per kind).
//
// Files are created new and private to the user. Blocks and entries are
// gathered in buffers and written in large pieces. The header on disk says
// "incomplete" with zero counters until CompleteTable, so a reader never sees
// a half-written table; the first failed write ends the table with an alert
// and it is never completed. Failures become alerts of the run, never
// exceptions.
class TDCResultWriter {
public:
    // The alerts go to Alerts, which must outlive the writer.
    explicit TDCResultWriter(TAlertList* Alerts);
    ~TDCResultWriter();
    TDCResultWriter(const TDCResultWriter&) = delete;
    TDCResultWriter& operator=(const TDCResultWriter&) = delete;

    // The initial Selected flag of stored entries.
    bool SelectAll = false;
    bool SelectSource = false;
    bool SelectTarget = false;
    bool SelectDiff = false;

    // Names and creates the files of the table pair whose source table is
    // SrcTable in Folder, and writes the incomplete header. The row file's
    // name, or an empty text after an alert (no files then exist).
    QString CreateFiles(const QString& Folder, const QString& SrcTable);

    // The number of active mapped columns: a pair of more than 2000 is
    // marked as such when it completes without differences.
    void SetActiveColumnCount(int Count) { FWideTable = Count > 2000; }

    // Stores one row: its block (the cells in order) and an entry of Status
    // linked into its chain. A different row is stored as two calls, the
    // source half (3) first. False when nothing was stored: the table has
    // failed (or fails now, with an alert) or no files are open.
    bool StoreRow(std::span<const TZarvoData> Cells, int Status);

    // Marks value position Position as differing (positions below 1024).
    void SetDiffBit(int Position) { FHeader.SetDiffBit(Position); }

    // Completes the table: writes what is buffered, then the header with the
    // server pair LoadType, the stored entries' counts and the table state.
    // Nothing is completed for a table whose writes failed. Result is the
    // table's result record; without one the header is lost.
    bool CompleteTable(quint8 LoadType, const TDC_Result* Result);

    // Writes what is buffered and closes both files; false after an alert.
    bool Close();

    bool IsOpen() const { return FRowFile.IsOpen(); }
    bool Failed() const { return FFailed; }
    bool Completed() const { return FCompleted; }
    QString RowFileName() const { return FRowFileName; }
    QString IndexFileName() const { return FIndexFileName; }
    const DataCompareIndex::TDataHeader& Header() const { return FHeader; }
    quint64 EntryCount() const { return FEntryCount; }

    // The most entries a table may hold: entry numbers and chain links are
    // 32-bit. Lowered by tests that check the limit.
    static constexpr quint64 MaxEntries = 0xFFFFFFFFu;
    void SetEntryLimit(quint64 Limit) { FEntryLimit = Limit; }

    // The numbers of candidate names, 0 to 9999; the system's random source
    // unless a test sets its own.
    void SetNameNumbers(std::function<quint32()> Source) { FNameNumbers = std::move(Source); }

private:
    // Candidate file names; the table name part is cut to fit the file
    // system's name limit.
    QString MakeStem(const QString& Folder, const QString& SrcTable, long NameMax) const;
    void Reset();
    bool CreatePair(const QString& Stem, bool& NameTaken);
    bool WriteIncompleteHeader();

    void AlertCreateFailed(const QString& RowName, const QString& Reason);
    quint32 LastOf(DataCompareIndex::TDCChain Chain) const;
    bool AppendBlock(std::span<const TZarvoData> Cells, qint64 Length);
    bool AppendEntry(const DataCompareIndex::TIndexData& Entry);
    bool LinkBack(quint32 Number, DataCompareIndex::TDCChain Chain, quint32 NewNumber);
    bool FlushRows();
    bool FlushEntries();
    bool Flush();
    void Fail(const QString& Reason);
    void Alert(TErrorState Level, const QString& Text);

    TAlertList* FAlerts;
    std::function<quint32()> FNameNumbers;
    QString FSrcTable;
    QString FRowFileName;
    QString FIndexFileName;
    TUniqueFd FRowFile;
    TUniqueFd FIndexFile;
    DataCompareIndex::TDataHeader FHeader;

    // Bytes are written before they are read: neither buffer is cleared.
    std::vector<char, TUnclearedAllocator<char>> FRowBuffer;
    std::size_t FRowUsed = 0;
    qint64 FRowOffset = 0;              // the next block's start
    std::vector<char, TUnclearedAllocator<char>> FEntryBuffer;
    std::size_t FEntryUsed = 0;
    quint64 FBufferFirstEntry = 0;      // number of the buffer's first entry
    quint64 FEntryCount = 0;
    quint64 FEntryLimit = MaxEntries;
    qint64 FStored[5] = {0, 0, 0, 0, 0};

    // In-memory copies of the entries a link-back may change: entry 0 and the
    // last entry of each chain (whose number is its Last_ value).
    DataCompareIndex::TIndexData FEntryZero;
    DataCompareIndex::TIndexData FChainLast[3];
    bool FHasChainLast[3] = {false, false, false};

    bool FWideTable = false;
    bool FFailed = false;
    bool FCompleted = false;
};

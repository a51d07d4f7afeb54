#pragma once

#include "datacompare/base_data_reader.h"
#include "datacompare/dc_value_compare.h"
#include "datacompare/zarvo_data.h"
#include "sqltext/model_enums.h"

#include <QList>
#include <QString>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class TAlertList;
class TDCResultWriter;
class TRowPipe;
class TDCTable;
class TDC_Result;
class TDC_Tables;
class TOptions;
class TSystemSettings;
class TickClock;

// One selected table as the pause of a run hands it to the user and back:
// its compare state (TCompareState's number: 0 not started, 3 abandoned)
// and the owner and name that identify it. The table travels by name, so a
// name holding a comma or a colon is still one table.
struct TBreakTable {
    int State = 0;
    QString Owner;
    QString Table;
};
using TBreakTables = QList<TBreakTable>;

// The progress callback of a run (the run control's data message event):
// the message, the current and total record, the answer, rows processed and
// the project item.
using TLoadDataMsgEvent = std::function<void(QString& Msg, int CurRec, int TotalRec, TDataStatus& Status,
                                             int RowsProcessed, int ProjectItemID)>;

// Compares the table data of a data compare project: for every selected
// table pair it reads both sides in key order through the two row readers,
// merges the two streams, classifies each row as identical, only in the
// source, only in the target or different, counts the outcome in a
// TDC_Result per pair and stores the chosen kinds of rows in the pair's
// result files. The merge runs on the calling (worker) thread and, when a
// side reads from a server, each reader on a thread of its own that opens,
// reads and closes its connection (ParallelRead); StopCompare may be set
// from any thread.
//
// A table's result is Completed only when its comparison ran to the end. A
// table whose rows come out of key order (or whose key repeats), whose
// reader fails midway or whose key positions do not fit its rows fails with
// an alert and keeps nothing for the script; the run goes on. A fatal
// failure makes Compare answer false with FatalErrorMsg.
class TBaseDCEngine {
public:
    TBaseDCEngine();
    virtual ~TBaseDCEngine();
    TBaseDCEngine(const TBaseDCEngine&) = delete;
    TBaseDCEngine& operator=(const TBaseDCEngine&) = delete;

    virtual QString DescribeEngine() const { return {}; }
    // 1 keys equal, 2 the row is only in the source, 3 only in the target,
    // 0 error.
    virtual int CompareKeys(TDCTable* TableItem);
    // 1 identical, 4 different, 0 error.
    virtual int CompareFields(TDCTable* TableItem);
    // The merge of one table pair; true when it completed.
    virtual bool CompareTable(TDCTable* TableItem);
    virtual void SetResultOptions();

    // The whole run; true when it went through (also after a stop asked
    // for through a progress answer), false after a fatal failure.
    bool Compare();

    // "state:owner.table" of each selected mapped table, comma-separated.
    QString ActiveTables() const;
    // Applies the pause dialog's answer in ActiveTables' form: 3 abandons a
    // table not yet compared, 0 takes it back. Each entry is matched to the
    // table it names, not by its place in the list.
    void UpdateTables(const QString& AStr);
    // The selected mapped tables with their states, as the pause hands them.
    TBreakTables ActiveTableList() const;
    // Applies the pause's answer: each entry changes the selected table of
    // its owner and name that the run has not reached yet (3 abandons a
    // table not started, 0 takes an abandoned one back); an entry that names
    // no such table changes nothing.
    void UpdateTables(const TBreakTables& Tables);
    int SrcServerMode() const;
    int TgtServerMode() const;

    // The readers are owned by the engine; each gets the engine's alerts.
    void SetSrcReader(std::unique_ptr<TBaseDataReader> Reader);
    void SetTgtReader(std::unique_ptr<TBaseDataReader> Reader);
    TBaseDataReader* SrcReader() const { return FSrcReader.get(); }
    TBaseDataReader* TgtReader() const { return FTgtReader.get(); }
    void SetMappedTables(TDC_Tables* Tables) { FMappedTables = Tables; }
    TDC_Tables* MappedTables() const { return FMappedTables; }
    void SetLoadOptions(TOptions* Options);
    void SetSysSettings(TSystemSettings* Settings) { FSysSettings = Settings; }
    TAlertList* DataAlerts() const { return FDataAlerts.get(); }
    const std::vector<std::unique_ptr<TDC_Result>>& DataResults() const { return FDataResults; }
    // Hands the results over to the caller.
    std::vector<std::unique_ptr<TDC_Result>> TakeDataResults() { return std::move(FDataResults); }
    TErrorState ErrorState() const { return FErrorState; }
    bool StopCompare() const { return FStopCompare.load(); }
    void SetStopCompare(bool Value) { FStopCompare.store(Value); }
    const QString& FatalErrorMsg() const { return FFatalErrorMsg; }

    TLoadDataMsgEvent OnProcess;
    bool StoreDiffData = true;
    bool StoreInSourceData = true;
    bool StoreInTargetData = true;
    bool StoreIdenticalData = false;
    bool SelectAll = false;
    bool SelectSource = false;
    bool SelectTarget = false;
    bool SelectDiff = false;

    // The platform: a tick clock for the progress throttle and estimates,
    // the bytes available on a folder's volume (-1 when unknown), and a hook
    // that keeps the system from sleeping during long comparisons.
    void SetClock(TickClock* Clock) { FClock = Clock; }
    // Each reader reads ahead on a thread of its own (its connection opened
    // there) while the merge runs, when either reads from a server
    // (ReadsFromServer) on another machine; off, for two readers that make
    // their rows in memory, or for servers on this machine, both read on the
    // calling thread. A server on this machine streams its rows no quicker
    // than one thread takes both sides, so reading threads only add the
    // hand-over and compete with the server for the processors.
    bool ParallelRead = true;
    // Reading threads for servers on this machine too.
    bool ThreadsForLocalServers = false;
    // Rows each side may read ahead.
    int ReadAhead = 1024;
    std::function<qint64(const QString& Folder)> FreeBytes;
    std::function<void()> KeepSystemAwake;

    // The average of the last (at most 30) minute estimates of a table.
    int AverageMinutes(int Mins);

    // Where the run last stopped (1 opening a table, 2 at a table's end,
    // 3 comparing rows, 99 a throttled progress message).
    int stoploc = 0;
    int ACount = 1;
    int ExpectedCount = 0;
    qint64 CurrentTableRow = 0;

protected:
    // Sends progress; true when the answer asks to stop.
    bool DoProgress(const QString& Text, qint64 CurRec, qint64 TotalRec, bool Statistics, bool Force);
    void AddAlert(const QString& Text, TErrorState State, qint64 Row);

private:
    enum class TTableEnd { Completed, Stopped, Failed };
    struct TCellPos {
        int Pos;
        bool Key;
        bool Selected;
    };

    QString CheckTempFolder() const;
    bool CheckFreeSpace(const QString& Folder);
    bool CompareOneTable(int Index, TDCTable* Table, bool& Ran, bool& LastResult);
    void PreparePositions(TDCTable* Table);
    // What the merge holds of one side between its steps.
    struct TMergeSide {
        bool Filled = false;   // holds a row not yet moved past
        bool End = false;      // at its end, where it stays
        int Why = 0;           // SideEnd's answer once at the end
        // The held and the previous row's key as an integer (IntegerKeyValue)
        // where the key plan allows: such keys are compared without dispatch
        // and without a look at the previous row.
        bool KeyFast = false;
        bool PrevKeyFast = false;
        qint64 Key = 0;
        qint64 PrevKey = 0;
    };
    struct TMerge {
        TMergeSide Src;
        TMergeSide Tgt;
        qint64 Steps = 0;   // of both sides, as the progress counts them
        bool Stopped = false;
        bool ReadFatal = false;
    };
    // Looks for each side's end while it holds no row.
    void CheckEnds(TMerge& Merge);
    // The steps while neither side is at its end: true once one is, false
    // when the merge of the table ends (Merge tells why, or the table
    // failed).
    bool MergeOpenSides(TMerge& Merge, TDCTable* Table, const QString& Comparing, qint64 Total);
    // The usual stretch of a table keyed by one integer column: steps that
    // take a row of each side whose keys are integers, as BeginStep and
    // EndStep take them but with the key plan resolved and the merge's state
    // held in locals; a step of another kind is ended the general way, and
    // the stretch with it. Piped: both sides read ahead through their pipes.
    struct TIntegerSide;
    template <bool Piped>
    bool MergeIntegerKeys(TMerge& Merge, TDCTable* Table, const QString& Comparing, qint64 Total);
    // Whether the stretch takes a side's first row, whose key kind it does
    // not know yet; the rows after it must have the same.
    static bool TakesFirstKey(TIntegerSide& Side, const TZarvoData& Cell);
    // Hands a side of the stretch back to the general steps as they would
    // have left it: Read, it holds the row just read, not yet taken; MovedOn,
    // the stretch moved past at least one of its rows.
    template <bool Piped>
    void LeaveIntegerSide(bool Target, TIntegerSide& Side, TMergeSide& Merged, bool Read, bool MovedOn);
    // A step's counting, progress and stop checks; false when stopped.
    template <bool BothOpen>
    bool BeginStep(TMerge& Merge, TDCTable* Table, const QString& Comparing, qint64 Total);
    // The rest of a step (BothOpen: neither side at its end): takes the rows
    // it needs, compares, counts and stores them, moves past them and looks
    // for the sides' ends; false when the merge of the table ends.
    template <bool BothOpen>
    bool EndStep(TMerge& Merge, TDCTable* Table);
    enum class TTake { Taken, Fatal, OutOfOrder };
    // Takes a side's next row and checks that it follows the previous one.
    TTake TakeRow(bool Target, TMergeSide& Side, TDCTable* Table);
    // Reads a side's next row and its integer key, if it has one; false on
    // a fatal read.
    bool ReadRow(bool Target, TMergeSide& Side);
    // The integer key of a side's row just read, if the key plan allows.
    void LookAtKey(TMergeSide& Side, const std::vector<TZarvoData>& Row) const;
    // The order check of the row just taken, its key looked at.
    TTake AcceptRow(bool Target, TMergeSide& Side, TDCTable* Table);
    void AdvanceSide(bool Target, TMergeSide& Side);
    // The kind of the two held rows, as RowKeys and RowFields answer it.
    int RowKind(const TMergeSide& Src, const TMergeSide& Tgt);
    // Counts and stores the rows of a step of Kind; the sides it moves past.
    void CountRows(int Kind, bool& AdvanceSrc, bool& AdvanceTgt);
    // CompareKeys and CompareFields of the current rows, as the merge asks
    // them once a row, without a call through the table of virtuals.
    int RowKeys();
    int RowFields();
    // The keys of rows too short for a key position, and the fields of rows
    // that differ or are too short, each looked at on its own.
    int ShortRowKeys();
    int DifferingFields();
    // Fails the table whose row Cells did not follow the key of the side's
    // previous row.
    void KeyOutOfOrder(bool Target, const std::vector<TZarvoData>& Cells, TDCTable* Table);
    void CloseReaders();
    void FailTable(const QString& Text);
    // Runs Task for a side's reader on the thread that owns its connection;
    // the reader's alerts then join the run's.
    void OnSide(bool Target, const std::function<void()>& Task);
    void StartReading();
    void EndReading();
    // A side's current row (nullptr at its end) and moving past it.
    std::vector<TZarvoData>* SideRow(bool Target, bool& Fatal);
    // Moves the row a side's reader just filled into the side's own buffer
    // that does not hold the previous row.
    std::vector<TZarvoData>* KeepReaderRow(bool Target);
    bool SideAtEnd(bool Target);
    void SideAdvance(bool Target);
    // How a side's rows ended: 0 at the end, 1 fatally, 2 a failed read.
    int SideEnd(bool Target);

    std::unique_ptr<TBaseDataReader> FSrcReader;
    std::unique_ptr<TBaseDataReader> FTgtReader;
    TDC_Tables* FMappedTables = nullptr;
    TOptions* FLoadOptions = nullptr;
    TSystemSettings* FSysSettings = nullptr;
    std::unique_ptr<TAlertList> FDataAlerts;
    std::vector<std::unique_ptr<TDC_Result>> FDataResults;
    std::atomic<bool> FStopCompare{false};
    TErrorState FErrorState = esNone;
    QString FFatalErrorMsg;
    TickClock* FClock = nullptr;

    int FCurrentTableNum = 0;
    qint64 FEventMsgTime = 0;
    qint64 FTotalEventMsgTime = 0;
    qint64 LastEventRec = 0;
    std::array<int, 30> FTimeTrack{};
    int FTimeTrackPos = -1;

    TDC_Result* CurrentResult = nullptr;
    std::unique_ptr<TDCResultWriter> FWriter;
    TValueCompareSettings FPairSettings;
    TValueCompareSettings FSrcSideSettings;
    TValueCompareSettings FTgtSideSettings;
    std::vector<TCellPos> FPositions;
    std::vector<int> FKeyPositions;
    // The selected positions that are no key, in row order, and the cells a
    // row needs to hold every key and compared field: the merge checks a
    // row's size once instead of once per cell.
    std::vector<int> FFieldPositions;
    // The same positions as byte offsets into a row's cells.
    std::vector<size_t> FFieldOffsets;
    size_t FCellsNeeded = 0;
    // The key plan: the one key position of a row whose keys the merge
    // takes as integers where the cells allow (IntegerKeyValue); -1 for a
    // key of several columns.
    int FIntegerKeyPos = -1;
    // Each side's previous row, held for the order check: a buffer of the
    // side's pipe, or of FOwnRows when the side reads on this thread (the
    // reader's row is moved into the one not held).
    std::vector<TZarvoData>* FPrevRow[2] = {nullptr, nullptr};
    std::vector<TZarvoData> FOwnRows[2][2];
    // The previous row of a side read on this thread after the integer
    // loop, which reads in the reader's own buffer, moved past it: its key
    // cell made again from the key's value, the only cell the order check
    // looks at.
    std::vector<TZarvoData> FPrevKeyRows[2];
    bool FTableFailed = false;
    std::unique_ptr<TRowPipe> FPipes[2];
    std::unique_ptr<TAlertList> FSideAlerts[2];
    std::vector<TZarvoData>* FRows[2] = {nullptr, nullptr};
    // The callback asked to stop.
    bool FProgressStop = false;
};

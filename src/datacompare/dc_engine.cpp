/*
 * Compares each selected mapped table between a source and a target reader by merging two row
 * streams in key order. Each pair of rows is counted as identical, different, source only, target
 * only or in error, and rows are stored through a result writer made for each table. Compare
 * checks the setup, starts reading (with a row pipe thread for each side or for neither) and walks
 * the tables through CompareOneTable, which prepares both readers and the writer and then calls
 * CompareTable. CompareTable runs MergeOpenSides while both sides have rows, using
 * MergeIntegerKeys for a single integer key and BeginStep/EndStep otherwise, then drains the side
 * that is left. FRows, FPrevRow, CurrentTableRow and the merge's step count are shared by these
 * paths, so the integer loop writes them back whenever it hands over.
 */
#include "datacompare/dc_engine.h"

#include "core/format_invariant.h"
#include "core/sqlqrx_error.h"
#include "datacompare/dc_result_writer.h"
#include "datacompare/dc_row_pipe.h"
#include "datacompare/dc_value_render.h"
#include "load/db/tick_clock.h"
#include "model/alert_list.h"
#include "project/connection.h"
#include "project/dc_result.h"
#include "project/dc_tables.h"
#include "project/options/data_script_options.h"
#include "project/options/options.h"
#include "project/system_settings.h"

#include <QDir>
#include <QStringList>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <system_error>

namespace {

const QString AlertHeader = QStringLiteral("Data Compare");
// The least time between two progress reports that are not forced; DoProgress drops a report that
// comes sooner.
constexpr qint64 ThrottleMs = 400;
// CheckFreeSpace fails a table when the temp folder's file system has less than this many MiB
// available.
constexpr qint64 LeastFreeMiB = 5;

// Returns the bytes available to the caller on the folder's file system, or -1 when the query
// fails; CheckFreeSpace takes -1 as unknown and goes on.
qint64 SystemFreeBytes(const QString& Folder)
{
    std::error_code Error;
    const std::filesystem::space_info Space = std::filesystem::space(Folder.toStdString(), Error);
    return Error ? -1 : qint64(Space.available);
}

// A reader with no connection counts as not MySQL.
bool IsMySQL(const TBaseDataReader& Reader)
{
    return Reader.Connection() != nullptr && Reader.Connection()->ConnectType() == ConnectionEnums::ctMySQL;
}

// The side's settings for comparing a side's key with its own previous key.
TValueCompareSettings SameSide(TValueCompareSettings Settings, bool Target)
{
    // Copying one side's server mode and text kinds over the other side's turns the pair settings
    // into settings for two cells of the same side, as KeyFollows needs for a row against its
    // predecessor.
    if (Target) {
        Settings.SrcServerMode = Settings.TgtServerMode;
        Settings.SrcTextKinds = Settings.TgtTextKinds;
    } else {
        Settings.TgtServerMode = Settings.SrcServerMode;
        Settings.TgtTextKinds = Settings.SrcTextKinds;
    }
    return Settings;
}

// Whether Row holds at least Cells cells: a vector's size is a division,
// the bytes it spans are not.
inline bool HoldsCells(const std::vector<TZarvoData>& Row, size_t Cells)
{
    // Worked example: with Cells 3 and a row of two cells, the span is 2 * sizeof(TZarvoData),
    // which is less than 3 * sizeof(TZarvoData), so the result is false.
    return size_t(reinterpret_cast<const char*>(Row.data() + Row.size()) - reinterpret_cast<const char*>(Row.data()))
           >= Cells * sizeof(TZarvoData);
}

// Whether a side's row follows the side's previous row in key order. A key
// position that one of the rows lacks is not compared (the comparison of
// the row that lacks it counts it as an error), and rows equal in every
// position they both hold are not taken for a repeated key.
inline bool KeyFollows(const std::vector<TZarvoData>& Prev, const std::vector<TZarvoData>& Cells,
    const std::vector<int>& KeyPositions, size_t CellsNeeded, const TValueCompareSettings& Settings)
{
    // When both rows hold every needed cell, no position is checked against the rows' sizes.
    const bool Whole = Cells.size() >= CellsNeeded && Prev.size() >= CellsNeeded;
    bool Lacking = false;
    for (const int Pos : KeyPositions) {
        if (!Whole && (size_t(Pos) >= Cells.size() || size_t(Pos) >= Prev.size())) {
            Lacking = true;
            continue;
        }
        // The first key position that differs decides: Order < 0 means the previous key sorts
        // first, so the row follows.
        if (const int Order = CompareKey(Prev[size_t(Pos)], Cells[size_t(Pos)], Settings); Order != 0)
            return Order < 0;
    }
    // With every compared position equal, a repeated key gives false unless a position was
    // skipped. For example, with keys {0, 2}, a previous row of three cells, a row of two and
    // equal cells at 0, position 2 is skipped and the result is true.
    return Lacking;
}

// The integer keys the integer loop takes: IntegerKeyValue's kinds at
// exactly their width and with no state bit. Such a key cell is made again
// from its kind and value, as the order check reads it: the order of an
// integer does not depend on its number form.
inline bool ExactIntegerKey(const TZarvoData& Cell, qint64& Key)
{
    // A cell with any status bit set is left to the general path.
    if (Cell.Status != 0)
        return false;
    // The payload size must match the kind's width exactly; a 32-bit kind with any other size is
    // refused.
    if (Cell.ValType == vkInt32 && Cell.ActualSz == 4) {
        Key = qFromLittleEndian<qint32>(Cell.Value());
        return true;
    }
    if (Cell.ValType == vkInt64 && Cell.ActualSz == 8) {
        Key = qFromLittleEndian<qint64>(Cell.Value());
        return true;
    }
    return false;
}

// Whether two whole rows hold the same bytes in the cells at the byte
// offsets Begin to End, as SameValueBytes finds them.
inline bool SameFields(const std::vector<TZarvoData>& Src, const std::vector<TZarvoData>& Tgt, const size_t* Begin,
    const size_t* End)
{
    // The rows are read as bytes so that FFieldOffsets (each position times sizeof(TZarvoData))
    // can address cells directly; callers pass only rows that hold every needed cell.
    const char* SrcCells = reinterpret_cast<const char*>(Src.data());
    const char* TgtCells = reinterpret_cast<const char*>(Tgt.data());
    for (const size_t* Offset = Begin; Offset != End; ++Offset)
        if (!SameValueBytes(*reinterpret_cast<const TZarvoData*>(SrcCells + *Offset),
                *reinterpret_cast<const TZarvoData*>(TgtCells + *Offset)))
            return false;
    return true;
}

// A key cell ExactIntegerKey takes, of a 64-bit integer when Wide.
void RebuildKeyCell(TZarvoData& Cell, bool Wide, qint64 Key)
{
    // The value's bytes, little-endian: a 32-bit value's are the first four.
    char Bytes[sizeof Key];
    // All eight bytes are written. For a key that came from a 32-bit cell, the first four bytes
    // are its low 32 bits, which hold the whole value.
    qToLittleEndian<qint64>(Key, Bytes);
    Cell.SetPayload(Bytes, Wide ? 8 : 4);
    Cell.ValType = Wide ? vkInt64 : vkInt32;
    // The number form is cleared because the rebuilt cell is only read for its order.
    Cell.NumForm[0] = Cell.NumForm[1] = 0;
}

} // namespace

// What the integer loop keeps of a side, in locals.
struct TBaseDCEngine::TIntegerSide {
    // The side's reader, used directly when the side is not piped.
    TBaseDataReader* Reader = nullptr;
    // Null when the side has no pipe; MergeIntegerKeys<true> is only used when pipes exist.
    TRowPipe* Pipe = nullptr;
    // The row just read (the reader's own cells, or the pipe's front row),
    // and, piped, the one moved past, which the pipe keeps until the next
    // is.
    std::vector<TZarvoData>* Row = nullptr;
    // Set only when piped; LeaveIntegerSide hands it to FPrevRow.
    std::vector<TZarvoData>* Prev = nullptr;
    // The key of the row just read and of the one moved past.
    qint64 Key = 0;
    // Starts as the merge side's previous key; MoveOn replaces it with Key each time both rows are
    // moved past.
    qint64 PrevKey = 0;
    // The kind of the key cells taken, the same for all of them: 64-bit
    // integers when Wide, else 32-bit; a row of the other goes the general
    // way. Before the first row 32-bit, whose key is read as it would be
    // then.
    bool Wide = false;
};

// FreeBytes defaults to SystemFreeBytes and KeepSystemAwake to a no-op, and the engine owns the
// alert list that every reader reports into.
TBaseDCEngine::TBaseDCEngine()
    : FreeBytes(SystemFreeBytes)
    , KeepSystemAwake([] {})
    , FDataAlerts(std::make_unique<TAlertList>())
{
}

// Each reader that is present drops its row data before the engine goes away.
TBaseDCEngine::~TBaseDCEngine()
{
    if (FSrcReader)
        FSrcReader->ClearData();
    if (FTgtReader)
        FTgtReader->ClearData();
}

// Takes ownership of the reader and points it at the run's alert list and the current load
// options; a null reader is stored as is and gets nothing.
void TBaseDCEngine::SetSrcReader(std::unique_ptr<TBaseDataReader> Reader)
{
    FSrcReader = std::move(Reader);
    if (FSrcReader) {
        FSrcReader->SetDataAlerts(FDataAlerts.get());
        FSrcReader->SetLoadOptions(FLoadOptions);
    }
}

void TBaseDCEngine::SetTgtReader(std::unique_ptr<TBaseDataReader> Reader)
{
    FTgtReader = std::move(Reader);
    if (FTgtReader) {
        FTgtReader->SetDataAlerts(FDataAlerts.get());
        FTgtReader->SetLoadOptions(FLoadOptions);
    }
}

// Options reach the readers present now; a reader set later gets them in SetSrcReader or
// SetTgtReader, so the order of these calls does not matter.
void TBaseDCEngine::SetLoadOptions(TOptions* Options)
{
    FLoadOptions = Options;
    if (FSrcReader)
        FSrcReader->SetLoadOptions(Options);
    if (FTgtReader)
        FTgtReader->SetLoadOptions(Options);
}

// A source load type of 2 maps to Oracle and 1 to MySQL; any other value, or no reader, maps to
// SQL Server.
int TBaseDCEngine::SrcServerMode() const
{
    const int Type = FSrcReader ? FSrcReader->AsSrcLoadType() : 0;
    return Type == 2 ? ServerModeOracle : Type == 1 ? ServerModeMySQL : ServerModeSQLServer;
}

int TBaseDCEngine::TgtServerMode() const
{
    const int Type = FTgtReader ? FTgtReader->AsTgtLoadType() : 0;
    // The target's load types are 20 and 10 where the source's are 2 and 1.
    return Type == 20 ? ServerModeOracle : Type == 10 ? ServerModeMySQL : ServerModeSQLServer;
}

// Every alert goes into the run's list. Only a fatal one is kept as FFatalErrorMsg and passed to
// OnProcess with status dsError, with its row clamped to INT_MAX for the 32-bit callback.
void TBaseDCEngine::AddAlert(const QString& Text, TErrorState State, qint64 Row)
{
    FDataAlerts->AddAlert(State, AlertHeader, Text, -1, QString());
    if (State != esFatal)
        return;
    FFatalErrorMsg = Text;
    if (OnProcess) {
        QString Msg = Text;
        TDataStatus Status = dsError;
        try {
            OnProcess(Msg, static_cast<int>(std::min<qint64>(Row, INT_MAX)), 0, Status, 0, 0);
        } catch (const ESqlqrxError&) {
            // The alert is kept; the report only failed to show.
        }
    }
}

// Returns the temp folder, or failing that the first non-empty folder among the script, report and
// project folders; it returns empty when that folder does not exist or no settings are set. Only
// the first non-empty fallback is tried.
QString TBaseDCEngine::CheckTempFolder() const
{
    if (FSysSettings == nullptr)
        return {};
    QString Folder = FSysSettings->Tempfolder;
    if (Folder.isEmpty() || !QDir(Folder).exists()) {
        for (const QString& Other : {FSysSettings->Scriptfolder, FSysSettings->Reportfolder, FSysSettings->ProjectFolder})
            if (!Other.isEmpty()) {
                Folder = Other;
                break;
            }
    }
    if (Folder.isEmpty() || !QDir(Folder).exists())
        return {};
    return Folder;
}

// Worked example: 4,194,304 bytes available is 4 MiB, below 5, so a fatal alert is added and the
// table is not compared. An unknown size (-1, or no FreeBytes) lets the compare go on.
bool TBaseDCEngine::CheckFreeSpace(const QString& Folder)
{
    const qint64 Bytes = FreeBytes ? FreeBytes(Folder) : -1;
    if (Bytes < 0)
        return true;
    const qint64 MiB = Bytes / 1048576;
    if (MiB >= LeastFreeMiB)
        return true;
    AddAlert(FormatInvariant(QStringLiteral("Your data store %s does not have enough space to proceed. Space available "
                                            "is only %d mb."),
                 {Folder, MiB}),
        esFatal, 0);
    FErrorState = esFatal;
    return false;
}

bool TBaseDCEngine::Compare()
{
    // stoploc records where a stop came from: 1 while opening a table, 2 after a table, 3 while
    // comparing, 99 when DoProgress dropped a report.
    stoploc = 0;
    // ACount is the 1-based number of the table being opened, shown in "Opening N of M".
    ACount = 1;
    FErrorState = esNone;
    FProgressStop = false;
    const QString Temp = CheckTempFolder();
    // Each setup failure adds a fatal alert, marks the run fatal and returns false from Compare.
    const auto Fatal = [this](const QString& Text) {
        AddAlert(Text, esFatal, 0);
        FErrorState = esFatal;
        return false;
    };
    if (Temp.isEmpty())
        return Fatal(QStringLiteral("The temp folder has not been defined. See system settings"));
    if (FMappedTables == nullptr)
        return Fatal(QStringLiteral("Table mapping failed. Please recreate the project from scratch if this happens again."));
    if (!FSrcReader || !FTgtReader)
        return Fatal(QStringLiteral("Source or Target reader not found"));

    // Every way out from here ends both readers.
    StartReading();
    struct TEndReaders {
        TBaseDCEngine* Engine;
        ~TEndReaders() { Engine->EndReading(); }
    } EndReaders{this};

    bool Connected = false;
    // OnSide runs the check on the side's thread when that side is piped.
    OnSide(false, [&] { Connected = FSrcReader->ValidateConnection(); });
    if (!Connected)
        return Fatal(FormatInvariant(QStringLiteral("Could not connect to %s server"), {QStringLiteral("Source")}));
    OnSide(true, [&] { Connected = FTgtReader->ValidateConnection(); });
    if (!Connected)
        return Fatal(FormatInvariant(QStringLiteral("Could not connect to %s server"), {QStringLiteral("Target")}));
    // When either side is MySQL, the other reader is told so.
    if (IsMySQL(*FSrcReader))
        FTgtReader->SetHasMySQL(true);
    if (IsMySQL(*FTgtReader))
        FSrcReader->SetHasMySQL(true);

    // ExpectedCount starts as the number of selected tables; CompareOneTable lowers it for each
    // table it skips, so progress counts only compared tables.
    ExpectedCount = 0;
    for (int I = 0; I < FMappedTables->Count(); ++I)
        if (FMappedTables->GetItem(I)->Selected())
            ++ExpectedCount;

    bool LastResult = false;
    for (int I = 0; I < FMappedTables->Count(); ++I) {
        FCurrentTableNum = I;
        TDCTable* Table = FMappedTables->GetItem(I);
        bool Ran = false;
        // CompareOneTable returns false to end the run and true to go on to the next table.
        if (!CompareOneTable(I, Table, Ran, LastResult)) {
            // A stop asked for through a progress answer goes through; a
            // failure does not.
            if (FProgressStop)
                return true;
            if (FErrorState == esFatal)
                return false;
            // Otherwise the result of the last table that ran is returned, or false when no table
            // ran.
            return LastResult;
        }
    }
    return true;
}

// Returns true to go on to the next table and false to end the run. Ran reports whether
// CompareTable was reached, and LastResult gets its result.
bool TBaseDCEngine::CompareOneTable(int Index, TDCTable* Table, bool& Ran, bool& LastResult)
{
    if (!Table->Selected())
        return true;
    // A skipped table adds a warning, leaves the count of expected tables and lets the run go on.
    const auto Skip = [this](const QString& Text) {
        AddAlert(Text, esWarning, 0);
        --ExpectedCount;
        return true;
    };
    if (Table->FCompareState == TCompareState::csAbandon)
        return Skip(FormatInvariant(QStringLiteral("The table/view %s was ignored during compare"), {Table->SrcTable}));
    if (Table->FSrcNotAvail)
        return Skip(FormatInvariant(QStringLiteral("The Source table/view %s no longer exists in the schema"),
            {Table->SrcTable}));
    if (Table->FTgtNotAvail)
        return Skip(FormatInvariant(QStringLiteral("The Target table/view %s no longer exists in the schema"),
            {Table->TgtTable}));

    const QString Opening = QStringLiteral("Opening %d of %d - %s ");
    // A forced report, so it is never dropped by the throttle; a stop answer here ends the run
    // before anything is opened.
    if (DoProgress(FormatInvariant(Opening, {ACount, ExpectedCount, Table->SrcTable}), 0, 100, false, true)) {
        stoploc = 1;
        return false;
    }
    if (FStopCompare.load())
        return false;
    // The error state is reset for each table, so a bad alert on an earlier table does not carry
    // over.
    FErrorState = esNone;
    const QString Temp = CheckTempFolder();
    if (!CheckFreeSpace(Temp))
        return false;

    // Each table that gets this far has its own result, even one whose files then fail.
    FDataResults.push_back(std::make_unique<TDC_Result>());
    CurrentResult = FDataResults.back().get();
    // A new writer for each table, carrying the current row selection flags.
    FWriter = std::make_unique<TDCResultWriter>(FDataAlerts.get());
    FWriter->SelectAll = SelectAll;
    FWriter->SelectSource = SelectSource;
    FWriter->SelectTarget = SelectTarget;
    FWriter->SelectDiff = SelectDiff;
    const QString FileName = FWriter->CreateFiles(Temp, Table->SrcTable);
    if (FileName.isEmpty()) {
        // CreateFiles may already have added a fatal alert; the generic one is added only when
        // none was recorded.
        if (FFatalErrorMsg.isEmpty())
            AddAlert(FormatInvariant(QStringLiteral("No filename for table %d|The Source table name is unexpectedly "
                                                    "blank."),
                         {Index}),
                esFatal, 0);
        // The run's fatal message becomes the last alert's text, whichever of the two added it.
        FFatalErrorMsg = FDataAlerts->Count() > 0 ? FDataAlerts->Items(FDataAlerts->Count() - 1)->Msg : FFatalErrorMsg;
        FErrorState = esFatal;
        // The writer is dropped here because the guard that closes files does not exist yet.
        FWriter.reset();
        return false;
    }
    // The files are closed whenever this table is left.
    struct TCloseFiles {
        std::unique_ptr<TDCResultWriter>& Writer;
        ~TCloseFiles()
        {
            if (Writer)
                Writer->Close();
            Writer.reset();
        }
    } CloseFiles{FWriter};

    // From here on, every return closes the result files through CloseFiles.
    CurrentResult->Filename = FileName;
    FWriter->SetActiveColumnCount(Table->MappedCols()->ActiveCount());
    CurrentResult->SrcName = Table->SrcTable;
    CurrentResult->SrcOwner = Table->SrcOwner;
    CurrentResult->TgtName = Table->TgtTable;
    CurrentResult->TgtOwner = Table->TgtOwner;
    // The object type is 2 when both sides are views, 1 when one is, and 0 when neither is.
    CurrentResult->ObjectType = Table->IsSrcView && Table->IsTgtView ? 2 : Table->IsSrcView || Table->IsTgtView ? 1 : 0;
    CurrentResult->MappedTableIndex = Index;
    // Both readers write into the same result for this table.
    FSrcReader->CurrentResult = CurrentResult;
    FTgtReader->CurrentResult = CurrentResult;

    bool Prepared = false;
    OnSide(false, [&] { Prepared = FSrcReader->Prepare(Table); });
    // A failed prepare with no stop and no fatal error passes over the table and lets the run go
    // on; otherwise the table is marked in error and the run ends.
    if (!Prepared) {
        if (FStopCompare.load() || FErrorState == esFatal) {
            Table->FCompareState = TCompareState::csError;
            return false;
        }
        return true;
    }
    if (DoProgress(FormatInvariant(Opening, {ACount, ExpectedCount, QStringLiteral("Target: ") + Table->TgtTable}), 0,
            100, false, true)) {
        stoploc = 1;
        // The source was prepared but the target never will be, so the source is closed on its own
        // side.
        OnSide(false, [this] { FSrcReader->Close(); });
        return false;
    }
    OnSide(true, [&] { Prepared = FTgtReader->Prepare(Table); });
    if (!Prepared) {
        OnSide(false, [this] { FSrcReader->Close(); });
        if (FStopCompare.load() || FErrorState == esFatal) {
            Table->FCompareState = TCompareState::csError;
            return false;
        }
        return true;
    }

    Ran = true;
    // CompareTable closes both readers on every path.
    const bool Completed = CompareTable(Table);
    LastResult = Completed;
    // A stop or a fatal error marks the table in error and ends the run, even after the merge
    // finished.
    if (FStopCompare.load() || FErrorState == esFatal) {
        Table->FCompareState = TCompareState::csError;
        return false;
    }
    // Only a state still open becomes done: one set meanwhile stays.
    for (TCompareState Open : {TCompareState::csNotStarted, TCompareState::csAbandon})
        if (Table->FCompareState.compare_exchange_strong(Open, TCompareState::csDone))
            break;
    // The result files are completed only for a table that ran through without a failed key order,
    // an early side end or a writer failure.
    if (Completed && !FTableFailed) {
        // The two load types are added into one byte; for example, source 1 and target 20 give 21.
        const quint8 LoadType = quint8(FSrcReader->AsSrcLoadType() + FTgtReader->AsTgtLoadType());
        CurrentResult->Completed = FWriter->CompleteTable(LoadType, CurrentResult);
    }
    if (stoploc == 3)
        return false;   // stopped through a progress answer while comparing
    if (DoProgress(QStringLiteral("Completed compare of ") + Table->SrcTable, 100, 100, true, true)) {
        stoploc = 2;
        return false;
    }
    // ACount moves on only after a table finished, so a stopped table does not advance "Opening N
    // of M".
    ++ACount;
    FErrorState = esNone;
    return true;
}

// Cell positions differ from column indexes: inactive columns take no cell, and a column with both
// SrcOC and TgtOC takes two. For example, columns A (key 2), B (both OC, selected) and C (key 1)
// sit at 0, 1 and 3, giving key positions {3, 0}, field positions {1} and 4 cells needed.
void TBaseDCEngine::PreparePositions(TDCTable* Table)
{
    FPositions.clear();
    FKeyPositions.clear();
    FFieldPositions.clear();
    FFieldOffsets.clear();
    FCellsNeeded = 0;
    std::vector<std::pair<int, int>> Keys;   // key order, position
    int Pos = 0;
    TDC_Columns* Columns = Table->MappedCols();
    for (int I = 0; I < Columns->Count(); ++I) {
        const TDCColumn* Column = Columns->GetItem(I);
        if (!Column->Active())
            continue;
        const bool Key = Column->IndexPos > 0;
        FPositions.push_back({Pos, Key, Column->Selected});
        if (Key)
            Keys.emplace_back(Column->IndexPos, Pos);
        else if (Column->Selected)
            FFieldPositions.push_back(Pos);
        if (Key || Column->Selected)
            FCellsNeeded = std::max(FCellsNeeded, size_t(Pos) + 1);
        Pos += Column->SrcOC && Column->TgtOC ? 2 : 1;
    }
    // A stable sort keeps column order among columns with the same IndexPos.
    std::stable_sort(Keys.begin(), Keys.end(), [](const auto& A, const auto& B) { return A.first < B.first; });
    for (const auto& Key : Keys)
        FKeyPositions.push_back(Key.second);
    // The integer key path applies only to a table keyed by exactly one column.
    FIntegerKeyPos = FKeyPositions.size() == 1 ? FKeyPositions[0] : -1;
    // Byte offsets let SameFields reach the fields without indexing.
    for (const int Field : FFieldPositions)
        FFieldOffsets.push_back(size_t(Field) * sizeof(TZarvoData));
}

int TBaseDCEngine::CompareKeys(TDCTable*)
{
    return RowKeys();
}

int TBaseDCEngine::CompareFields(TDCTable*)
{
    return RowFields();
}

// Returns 1 for equal keys, 2 when the source row sorts first or the target has no row, 3 when the
// target row sorts first or the source has no row, and 0 through ShortRowKeys for a key missing
// from a row.
inline int TBaseDCEngine::RowKeys()
{
    const std::vector<TZarvoData>* SrcRow = FRows[0];
    const std::vector<TZarvoData>* TgtRow = FRows[1];
    if (SrcRow == nullptr || SrcRow->empty())
        return 3;
    if (TgtRow == nullptr || TgtRow->empty())
        return 2;
    // Rows of the usual size hold every key: no position is checked.
    if (SrcRow->size() < FCellsNeeded || TgtRow->size() < FCellsNeeded)
        return ShortRowKeys();
    const TZarvoData* Src = SrcRow->data();
    const TZarvoData* Tgt = TgtRow->data();
    for (const int Pos : FKeyPositions) {
        // A negative order means the source key is lower, so the source row has no target match
        // yet.
        const int Order = CompareKey(Src[Pos], Tgt[Pos], FPairSettings);
        if (Order != 0)
            return Order < 0 ? 2 : 3;
    }
    return 1;
}

// The slow path for short rows: each key position is checked against both rows' sizes, and the
// first missing one adds a bad alert at the current row, numbered from 1.
Q_NEVER_INLINE int TBaseDCEngine::ShortRowKeys()
{
    const std::vector<TZarvoData>& Src = *FRows[0];
    const std::vector<TZarvoData>& Tgt = *FRows[1];
    for (const int Pos : FKeyPositions) {
        if (size_t(Pos) >= Src.size() || size_t(Pos) >= Tgt.size()) {
            // Rows without their key cannot be matched: never as equal.
            AddAlert(FormatInvariant(QStringLiteral("Key Field Compare Error: the key value %d is not in the row"),
                         {Pos + 1}),
                esBad, CurrentTableRow);
            return 0;
        }
        const int Order = CompareKey(Src[size_t(Pos)], Tgt[size_t(Pos)], FPairSettings);
        if (Order != 0)
            return Order < 0 ? 2 : 3;
    }
    return 1;
}

// Returns 0 when a row is missing, 1 when every field matches, or DifferingFields' answer.
inline int TBaseDCEngine::RowFields()
{
    if (FRows[0] == nullptr || FRows[1] == nullptr)
        return 0;
    const std::vector<TZarvoData>& SrcRow = *FRows[0];
    const std::vector<TZarvoData>& TgtRow = *FRows[1];
    if (SrcRow.size() < FCellsNeeded || TgtRow.size() < FCellsNeeded)
        return DifferingFields();
    // Most rows hold the same bytes in every field: the others are looked
    // at again field by field.
    const TZarvoData* Src = SrcRow.data();
    const TZarvoData* Tgt = TgtRow.data();
    for (const int Pos : FFieldPositions)
        if (!SameValueBytes(Src[Pos], Tgt[Pos]))
            return DifferingFields();
    return 1;
}

// Cells with different bytes are compared by value. Any answer other than 0 or 5 marks both cells
// with ZarvoDiffersBit and makes the result 4; a field missing from either row stops the check
// with an error and returns 0.
Q_NEVER_INLINE int TBaseDCEngine::DifferingFields()
{
    std::vector<TZarvoData>& Src = *FRows[0];
    std::vector<TZarvoData>& Tgt = *FRows[1];
    int Result = 1;
    for (const int Pos : FFieldPositions) {
        if (size_t(Pos) >= Src.size() || size_t(Pos) >= Tgt.size()) {
            AddAlert(FormatInvariant(QStringLiteral("Field Compare Error: the value %d is not in the row"), {Pos + 1}),
                esBad, CurrentTableRow);
            return 0;
        }
        TZarvoData& A = Src[size_t(Pos)];
        TZarvoData& B = Tgt[size_t(Pos)];
        if (SameValueBytes(A, B))
            continue;
        const int Same = CompareFieldValues(A, B, FPairSettings);
        if (Same != 0 && Same != 5) {
            Result = 4;
            A.Status |= ZarvoDiffersBit;
            B.Status |= ZarvoDiffersBit;
            // The writer is told which positions differ only for positions below 1024.
            if (FWriter && Pos < 1024)
                FWriter->SetDiffBit(Pos);
        }
    }
    return Result;
}

// The key is rendered in the side's own server mode, with NULL written out; key positions missing
// from the row are left out of the text. The table then fails through FailTable.
void TBaseDCEngine::KeyOutOfOrder(bool Target, const std::vector<TZarvoData>& Cells, TDCTable* Table)
{
    QStringList Key;
    const TRenderStyle Style{Target ? TgtServerMode() : SrcServerMode(), true, true};
    for (const int Pos : FKeyPositions)
        if (size_t(Pos) < Cells.size())
            Key << (Cells[size_t(Pos)].IsNull() ? QStringLiteral("NULL") : RenderValue(Cells[size_t(Pos)], Style));
    FailTable(FormatInvariant(QStringLiteral("The %s rows of %s did not come in key order or their key is not "
                                             "unique at the key (%s); the table was not compared"),
        {Target ? QStringLiteral("target") : QStringLiteral("source"), Target ? Table->TgtTable : Table->SrcTable,
            Key.join(QStringLiteral(", "))}));
}

// FTableFailed makes CompareTable return false and keeps the result files from being completed.
void TBaseDCEngine::FailTable(const QString& Text)
{
    AddAlert(Text, esBad, CurrentTableRow);
    FTableFailed = true;
}

// Each pipe is stopped before its reader's data is cleared and the reader is closed on its side.
// The row pointers are then cleared, since they can point into the buffers of the readers or
// pipes.
void TBaseDCEngine::CloseReaders()
{
    for (const bool Target : {false, true}) {
        if (FPipes[Target ? 1 : 0])
            FPipes[Target ? 1 : 0]->Stop();
        TBaseDataReader* Reader = Target ? FTgtReader.get() : FSrcReader.get();
        OnSide(Target, [Reader] {
            Reader->ClearData();
            Reader->Close();
        });
    }
    FRows[0] = FRows[1] = nullptr;
    FPrevRow[0] = FPrevRow[1] = nullptr;
}

// Unpiped, the task runs inline. Piped, it runs through the pipe, and after Run returns the side's
// alerts are moved into the run's list and the side's list is emptied, so alerts reach FDataAlerts
// step by step.
void TBaseDCEngine::OnSide(bool Target, const std::function<void()>& Task)
{
    const int Side = Target ? 1 : 0;
    if (!FPipes[Side]) {
        Task();
        return;
    }
    FPipes[Side]->Run(Task);
    FDataAlerts->AddList(FSideAlerts[Side].get());
    FSideAlerts[Side]->Clear();
}

void TBaseDCEngine::StartReading()
{
    // Reading ahead hides a server's waits, and a side without them pays
    // for each row it hands over: both sides have a thread, or neither.
    const auto Threaded = [this](const TBaseDataReader& Reader) {
        // A side is threaded only when it reads from a server, and, unless ThreadsForLocalServers
        // is set, only when that server is on another machine.
        return Reader.ReadsFromServer() && (ThreadsForLocalServers || !Reader.ServerOnThisMachine());
    };
    // Without ParallelRead, or with neither side worth a thread, no pipe is made and every OnSide
    // call runs inline.
    if (!ParallelRead || (!Threaded(*FSrcReader) && !Threaded(*FTgtReader)))
        return;
    for (const int Side : {0, 1}) {
        TBaseDataReader& Reader = Side == 0 ? *FSrcReader : *FTgtReader;
        // Each side's thread alerts into a list of its own; the run's list
        // takes them over between the steps.
        FSideAlerts[Side] = std::make_unique<TAlertList>();
        Reader.SetDataAlerts(FSideAlerts[Side].get());
        // Each pipe reads through the side's reader, given ReadAhead.
        FPipes[Side] = std::make_unique<TRowPipe>(Reader, ReadAhead);
    }
}

// Each reader is ended on its own side while its pipe still exists; then the pipe goes and the
// reader reports into the run's list again.
void TBaseDCEngine::EndReading()
{
    OnSide(false, [this] { FSrcReader->EndReader(); });
    OnSide(true, [this] { FTgtReader->EndReader(); });
    for (const int Side : {0, 1}) {
        FPipes[Side].reset();
        (Side == 0 ? *FSrcReader : *FTgtReader).SetDataAlerts(FDataAlerts.get());
        FSideAlerts[Side].reset();
    }
}

inline bool TBaseDCEngine::SideAtEnd(bool Target)
{
    // Piped, a side is at its end when the pipe has no front row.
    if (TRowPipe* Pipe = FPipes[Target ? 1 : 0].get())
        return Pipe->Front() == nullptr;
    return (Target ? FTgtReader : FSrcReader)->Eof();
}

// Unpiped, the reader's current record is filled. On a fatal read, the reader's own cells are
// returned so the caller can keep them; otherwise they are moved into an engine buffer so the
// previous row outlives the reader's next fill.
inline std::vector<TZarvoData>* TBaseDCEngine::SideRow(bool Target, bool& Fatal)
{
    Fatal = false;
    if (TRowPipe* Pipe = FPipes[Target ? 1 : 0].get())
        return Pipe->Front();
    TBaseDataReader& Reader = Target ? *FTgtReader : *FSrcReader;
    Reader.FillRecData();
    Fatal = Reader.ErrorState() == esFatal;
    if (Fatal)
        return &Reader.RecData();
    return KeepReaderRow(Target);
}

inline std::vector<TZarvoData>* TBaseDCEngine::KeepReaderRow(bool Target)
{
    std::vector<TZarvoData>(&Own)[2] = FOwnRows[Target ? 1 : 0];
    // Each side alternates between two buffers: the one not holding the previous row takes the new
    // row. For example, with the previous row in Own[0], the row goes into Own[1].
    std::vector<TZarvoData>& Into = FPrevRow[Target ? 1 : 0] == &Own[0] ? Own[1] : Own[0];
    std::vector<TZarvoData>& Cells = (Target ? *FTgtReader : *FSrcReader).RecData();
    // Both buffers start empty with each table, so a buffer of the row's
    // size holds cells this reader filled for this table: the two swap
    // without a look at a cell.
    if (Into.size() == Cells.size())
        Into.swap(Cells);
    else
        HandOverRow(Cells, Into);
    return &Into;
}

inline void TBaseDCEngine::SideAdvance(bool Target)
{
    // The row moved past stays where it is until the next one is taken.
    FPrevRow[Target ? 1 : 0] = FRows[Target ? 1 : 0];
    if (TRowPipe* Pipe = FPipes[Target ? 1 : 0].get())
        Pipe->Pop();
    else
        (Target ? FTgtReader : FSrcReader)->Next();
}

// Returns 0 for a normal end, 1 for a fatal error and 2 for a failed read, for piped and unpiped
// sides alike.
int TBaseDCEngine::SideEnd(bool Target)
{
    if (TRowPipe* Pipe = FPipes[Target ? 1 : 0].get()) {
        switch (Pipe->End()) {
        case TRowPipe::TEnd::Fatal: return 1;
        case TRowPipe::TEnd::ReadFailed: return 2;
        case TRowPipe::TEnd::AtEnd: return 0;
        }
    }
    const TBaseDataReader& Reader = Target ? *FTgtReader : *FSrcReader;
    return Reader.ErrorState() == esFatal ? 1 : Reader.ReadFailed() ? 2 : 0;
}

inline void TBaseDCEngine::CheckEnds(TMerge& Merge)
{
    // A side that holds a row is not at its end, and a side at its end
    // stays there.
    if (!Merge.Src.Filled && !Merge.Src.End && SideAtEnd(false)) {
        Merge.Src.End = true;
        Merge.Src.Why = SideEnd(false);
    }
    if (!Merge.Tgt.Filled && !Merge.Tgt.End && SideAtEnd(true)) {
        Merge.Tgt.End = true;
        Merge.Tgt.Why = SideEnd(true);
    }
}

inline bool TBaseDCEngine::MergeOpenSides(TMerge& Merge, TDCTable* Table, const QString& Comparing, qint64 Total)
{
    while (!Merge.Src.End && !Merge.Tgt.End) {
        // Previous keys taken as integers mean a table keyed by one column.
        if (!Merge.Src.Filled && !Merge.Tgt.Filled && Merge.Src.PrevKeyFast && Merge.Tgt.PrevKeyFast) {
            // Both sides are piped or neither is, so the source's pipe picks the template for
            // both.
            const bool Going = FPipes[0] ? MergeIntegerKeys<true>(Merge, Table, Comparing, Total)
                                         : MergeIntegerKeys<false>(Merge, Table, Comparing, Total);
            if (!Going)
                return false;
            // After the integer loop hands over, the while condition checks again for an end.
            continue;
        }
        // One general step with both sides open; false means stopped, a failed key order or a
        // fatal read.
        if (!BeginStep<true>(Merge, Table, Comparing, Total) || !EndStep<true>(Merge, Table))
            return false;
    }
    return true;
}

// Compares rows with a single integer key in a tight loop, keeping the state in locals. It leaves
// when a row does not fit (short, of another kind, or out of order), when keys differ, when a side
// ends, or on a stop. Before leaving it writes back CurrentTableRow, the step count and each
// side's rows and keys. It returns false to end the merge and true to let MergeOpenSides go on.
template <bool Piped>
bool TBaseDCEngine::MergeIntegerKeys(TMerge& Merge, TDCTable* Table, const QString& Comparing, qint64 Total)
{
    TIntegerSide Src{FSrcReader.get(), FPipes[0].get()};
    TIntegerSide Tgt{FTgtReader.get(), FPipes[1].get()};
    for (TIntegerSide* Side : {&Src, &Tgt}) {
        // Piped, the front rows are there: neither side is at its end.
        Side->Row = Piped ? Side->Pipe->Front() : &Side->Reader->RecData();
        Side->PrevKey = (Side == &Src ? Merge.Src : Merge.Tgt).PrevKey;
    }
    const size_t BytesNeeded = FCellsNeeded * sizeof(TZarvoData);
    const size_t KeyPos = size_t(FIntegerKeyPos);
    const size_t* const FieldsBegin = FFieldOffsets.data();
    const size_t* const FieldsEnd = FieldsBegin + FFieldOffsets.size();
    TDC_Result* const Result = CurrentResult;
    TDCResultWriter* const Writer = FWriter.get();
    // The steps are counted from the rows: two a row.
    const qint64 FirstRow = CurrentTableRow;
    const qint64 FirstSteps = Merge.Steps;
    qint64 Row = FirstRow;
    // Rows until BeginStep's next look at progress and stops, at a count of
    // steps divisible by 4: an odd count never is.
    qint64 UntilProgress = FirstSteps % 2 != 0 ? LLONG_MAX : FirstSteps % 4 == 0 ? 2 : 1;
    // Until a pair has been moved past in this call, a key of the other width may still be taken
    // once through TakesFirstKey; after that, such a row goes the general way.
    bool MovedOn = false;

    // Reads a side's next row (piped, it is already the front); false when
    // the read was fatal.
    const auto Read = [](TIntegerSide& Side) {
        if constexpr (Piped) {
            return true;
        } else {
            Side.Reader->FillRecData();
            return Side.Reader->ErrorState() != esFatal;
        }
    };
    // A whole row whose key is an integer after the previous key, of the
    // kind of the keys taken before it.
    const auto TakesKey = [&](TIntegerSide& Side) {
        // The same byte-span test as HoldsCells, against the bytes of every needed cell.
        const TZarvoData* Cells = Side.Row->data();
        if (size_t(reinterpret_cast<const char*>(Cells + Side.Row->size()) - reinterpret_cast<const char*>(Cells))
            < BytesNeeded) [[unlikely]]
            return false;
        const TZarvoData& Cell = Cells[KeyPos];
        if (Side.Wide) [[unlikely]] {
            if (Cell.ValType != vkInt64 || Cell.ActualSz != 8 || Cell.Status != 0)
                return !MovedOn && TakesFirstKey(Side, Cell);
            Side.Key = qFromLittleEndian<qint64>(Cell.Value());
        } else {
            if (Cell.ValType != vkInt32 || Cell.ActualSz != 4 || Cell.Status != 0) [[unlikely]]
                return !MovedOn && TakesFirstKey(Side, Cell);
            Side.Key = qFromLittleEndian<qint32>(Cell.Value());
        }
        // Only a strictly larger key stays here; an equal or smaller one leaves so that AcceptRow
        // reports it.
        return Side.PrevKey < Side.Key;
    };
    const auto MoveOn = [](TIntegerSide& Side) {
        Side.PrevKey = Side.Key;
        if constexpr (Piped) {
            Side.Prev = Side.Row;
            Side.Pipe->Pop();
        } else {
            Side.Reader->Next();
        }
    };
    const auto AtEnd = [](TIntegerSide& Side) {
        if constexpr (Piped) {
            Side.Row = Side.Pipe->Front();
            return Side.Row == nullptr;
        } else {
            return Side.Reader->Eof();
        }
    };
    const auto Keep = [&] {
        CurrentTableRow = Row;
        // Worked example: with FirstSteps 10, FirstRow 5 and Row 8, Steps becomes 10 + 2 * 3 = 16.
        Merge.Steps = FirstSteps + 2 * (Row - FirstRow);
    };
    const auto Leave = [&](bool SrcRead, bool TgtRead) {
        Keep();
        LeaveIntegerSide<Piped>(false, Src, Merge.Src, SrcRead, MovedOn);
        LeaveIntegerSide<Piped>(true, Tgt, Merge.Tgt, TgtRead, MovedOn);
    };
    try {
        for (;;) {
            // BeginStep.
            ++Row;
            if (--UntilProgress == 0) {
                // After the first check, every two rows add four steps.
                UntilProgress = 2;
                Keep();
                KeepSystemAwake();
                if (OnProcess && DoProgress(Comparing, Merge.Steps, Total, true, false)) {
                    stoploc = 3;
                    Merge.Stopped = true;
                    Leave(false, false);
                    return false;
                }
                // A stop or the pause dialog's answer comes through the
                // progress callback, which sees it here at once; one from
                // another thread waits a step at most.
                if (FStopCompare.load() || Table->FCompareState != TCompareState::csNotStarted) {
                    Merge.Stopped = true;
                    Leave(false, false);
                    return false;
                }
            }
            // The rows: any other row, and a key out of order, go the
            // general way.
            if (!Read(Src)) {
                Keep();
                FRows[0] = Src.Row;
                Merge.ReadFatal = true;
                return false;
            }
            // The source row is not fit for this loop: the state is written back and the row is
            // taken the general way, after which EndStep reads the target itself.
            if (!TakesKey(Src)) {
                Leave(true, false);
                return AcceptRow(false, Merge.Src, Table) == TTake::Taken && EndStep<true>(Merge, Table);
            }
            if (!Read(Tgt)) {
                Keep();
                FRows[0] = Src.Row;
                FRows[1] = Tgt.Row;
                Merge.ReadFatal = true;
                return false;
            }
            // The source row was already taken here, so it is marked as held and EndStep reads no
            // new source row.
            if (!TakesKey(Tgt)) {
                Leave(true, true);
                Merge.Src.Filled = true;
                return AcceptRow(true, Merge.Tgt, Table) == TTake::Taken && EndStep<true>(Merge, Table);
            }
            // A row on one side only leaves the other side holding its row.
            if (Src.Key != Tgt.Key) {
                Leave(true, true);
                Merge.Src.Filled = Merge.Tgt.Filled = true;
                return EndStep<true>(Merge, Table);
            }
            // Both rows hold every needed cell (TakesKey checked), so SameFields may read them
            // without bounds checks.
            if (SameFields(*Src.Row, *Tgt.Row, FieldsBegin, FieldsEnd)) {
                ++Result->Identical;
                if (StoreIdenticalData)
                    Writer->StoreRow(*Src.Row, 0);
            } else {
                Keep();
                FRows[0] = Src.Row;
                FRows[1] = Tgt.Row;
                bool AdvanceSrc = false;
                bool AdvanceTgt = false;
                // DifferingFields returns 1 or 4 here because both rows hold every field; the
                // advance flags are not needed, as both sides move on below.
                CountRows(DifferingFields(), AdvanceSrc, AdvanceTgt);
            }
            MoveOn(Src);
            MoveOn(Tgt);
            MovedOn = true;
            // CheckEnds, both sides known to hold no row and to have been
            // open.
            const bool SrcEnd = AtEnd(Src);
            if (SrcEnd) {
                Merge.Src.End = true;
                Merge.Src.Why = SideEnd(false);
            }
            const bool TgtEnd = AtEnd(Tgt);
            if (TgtEnd) {
                Merge.Tgt.End = true;
                Merge.Tgt.Why = SideEnd(true);
            }
            // On any end, both sides are written back with no new row read, and CheckEnds has
            // already been done here.
            if (SrcEnd || TgtEnd) {
                Leave(false, false);
                return true;
            }
        }
    } catch (...) {
        // The failure is reported at the row it came on.
        Keep();
        throw;
    }
}

// Takes a first key of either width when it is above the previous key, and switches the side's
// width to it. For example, with Wide false, PrevKey 3 and a 64-bit cell of 7, Key becomes 7 and
// Wide becomes true.
bool TBaseDCEngine::TakesFirstKey(TIntegerSide& Side, const TZarvoData& Cell)
{
    qint64 Key = 0;
    if (!ExactIntegerKey(Cell, Key) || Side.PrevKey >= Key)
        return false;
    Side.Key = Key;
    Side.Wide = Cell.ValType == vkInt64;
    return true;
}

// Writes a side's loop state back to the merge. After a move, FPrevRow and FRows point at the
// previous row; when a row was read, FRows points at it and its key is looked at as ReadRow would.
template <bool Piped>
void TBaseDCEngine::LeaveIntegerSide(bool Target, TIntegerSide& Side, TMergeSide& Merged, bool Read, bool MovedOn)
{
    const int S = Target ? 1 : 0;
    Merged.PrevKey = Side.PrevKey;
    if (MovedOn) {
        if constexpr (Piped) {
            FPrevRow[S] = Side.Prev;
        } else {
            // The reader's cells hold the row read after it, or will.
            std::vector<TZarvoData>& Prev = FPrevKeyRows[S];
            // The rebuilt row holds every needed cell, so HoldsCells and KeyFollows take it as
            // whole; only its key cell carries a value.
            Prev.resize(FCellsNeeded);
            RebuildKeyCell(Prev[size_t(FIntegerKeyPos)], Side.Wide, Side.PrevKey);
            FPrevRow[S] = &Prev;
        }
        // With no new row read, FRows stays at the previous row rather than at cells the reader
        // may refill.
        FRows[S] = FPrevRow[S];
    }
    if (Read) {
        if constexpr (Piped)
            FRows[S] = Side.Row;
        else
            FRows[S] = KeepReaderRow(Target);
        LookAtKey(Merged, *FRows[S]);
    }
}

// Steps count rows taken from open sides: two with both open, one once a side has ended. Every
// multiple of 4 keeps the system awake and reports progress.
template <bool BothOpen>
inline bool TBaseDCEngine::BeginStep(TMerge& Merge, TDCTable* Table, const QString& Comparing, qint64 Total)
{
    ++CurrentTableRow;
    Merge.Steps += BothOpen ? 2 : int(!Merge.Src.End) + int(!Merge.Tgt.End);
    if (Merge.Steps % 4 == 0) {
        KeepSystemAwake();
        if (OnProcess && DoProgress(Comparing, Merge.Steps, Total, true, false)) {
            stoploc = 3;
            Merge.Stopped = true;
            return false;
        }
    }
    // The compare state is checked on every step, not only at progress.
    if (FStopCompare.load() || Table->FCompareState != TCompareState::csNotStarted) {
        // Stopped, or abandoned in the pause dialog: what was found so far
        // is kept, but the table is not complete.
        Merge.Stopped = true;
        return false;
    }
    return true;
}

// Reads a row for each open side that does not hold one, counts the pair and moves the sides on.
// With BothOpen, the end checks compile away. For example, once the source has ended, Kind is 3
// and the target row counts as target only.
template <bool BothOpen>
inline bool TBaseDCEngine::EndStep(TMerge& Merge, TDCTable* Table)
{
    TMergeSide& Src = Merge.Src;
    TMergeSide& Tgt = Merge.Tgt;
    int Kind = 1;
    if (!BothOpen && Src.End) {
        Kind = 3;
    } else if (!Src.Filled) {
        // A row that cannot be taken ends the merge; only a fatal read, not a failed key order,
        // sets ReadFatal.
        if (const TTake Taken = TakeRow(false, Src, Table); Taken != TTake::Taken) {
            Merge.ReadFatal = Taken == TTake::Fatal;
            return false;
        }
    }
    if (!BothOpen && Tgt.End) {
        Kind = 2;
    } else if (!Tgt.Filled) {
        if (const TTake Taken = TakeRow(true, Tgt, Table); Taken != TTake::Taken) {
            Merge.ReadFatal = Taken == TTake::Fatal;
            return false;
        }
    }
    if (Kind == 1)
        Kind = RowKind(Src, Tgt);
    bool AdvanceSrc = false;
    bool AdvanceTgt = false;
    CountRows(Kind, AdvanceSrc, AdvanceTgt);
    if (AdvanceSrc)
        AdvanceSide(false, Src);
    if (AdvanceTgt)
        AdvanceSide(true, Tgt);
    CheckEnds(Merge);
    return true;
}

inline TBaseDCEngine::TTake TBaseDCEngine::TakeRow(bool Target, TMergeSide& Side, TDCTable* Table)
{
    // A fatal read skips the key order check.
    return ReadRow(Target, Side) ? AcceptRow(Target, Side, Table) : TTake::Fatal;
}

inline bool TBaseDCEngine::ReadRow(bool Target, TMergeSide& Side)
{
    bool Fatal = false;
    std::vector<TZarvoData>* Row = SideRow(Target, Fatal);
    // FRows is set even on a fatal read, so the failed row stays reachable.
    FRows[Target ? 1 : 0] = Row;
    if (Fatal)
        return false;
    LookAtKey(Side, *Row);
    return true;
}

inline void TBaseDCEngine::LookAtKey(TMergeSide& Side, const std::vector<TZarvoData>& Row) const
{
    // KeyFast holds only for a single-column key in a row with every needed cell and a key that
    // IntegerKeyValue accepts.
    Side.KeyFast = FIntegerKeyPos >= 0 && HoldsCells(Row, FCellsNeeded)
                   && IntegerKeyValue(Row[size_t(FIntegerKeyPos)], Side.Key);
}

inline TBaseDCEngine::TTake TBaseDCEngine::AcceptRow(bool Target, TMergeSide& Side, TDCTable* Table)
{
    const int S = Target ? 1 : 0;
    // Two integer keys of whole rows are in KeyFollows' order by value; a
    // previous key taken as an integer means a previous row.
    const bool Follows = Side.KeyFast && Side.PrevKeyFast
                             ? Side.PrevKey < Side.Key
                             : FPrevRow[S] == nullptr
                                   || KeyFollows(*FPrevRow[S], *FRows[S], FKeyPositions, FCellsNeeded,
                                       Target ? FTgtSideSettings : FSrcSideSettings);
    if (!Follows) {
        KeyOutOfOrder(Target, *FRows[S], Table);
        return TTake::OutOfOrder;
    }
    Side.Filled = true;
    return TTake::Taken;
}

inline void TBaseDCEngine::AdvanceSide(bool Target, TMergeSide& Side)
{
    SideAdvance(Target);
    Side.Filled = false;
    // The row's key becomes the previous key, with its integer flag, for the next AcceptRow and
    // for MergeOpenSides' choice of loop.
    Side.PrevKeyFast = Side.KeyFast;
    Side.PrevKey = Side.Key;
}

inline int TBaseDCEngine::RowKind(const TMergeSide& Src, const TMergeSide& Tgt)
{
    // Without integer keys on both sides, RowKeys decides, and RowFields runs only for equal keys.
    if (!Src.KeyFast || !Tgt.KeyFast) {
        const int Kind = RowKeys();
        return Kind == 1 ? RowFields() : Kind;
    }
    // Both rows hold every compared cell and an integer key: RowKeys'
    // answer by value, and RowFields' without a look at the rows' sizes.
    if (Src.Key != Tgt.Key)
        return Src.Key < Tgt.Key ? 2 : 3;
    const TZarvoData* SrcCells = FRows[0]->data();
    const TZarvoData* TgtCells = FRows[1]->data();
    for (const int Pos : FFieldPositions)
        if (!SameValueBytes(SrcCells[Pos], TgtCells[Pos]))
            return DifferingFields();
    return 1;
}

// Kind 0 counts an error and 1 an identical pair, both sides moving on; 2 counts a source-only row
// and moves the source; 3 counts a target-only row and moves the target; 4 counts a differing
// pair, stores both rows and moves both. Any other kind counts nothing and moves nothing.
inline void TBaseDCEngine::CountRows(int Kind, bool& AdvanceSrc, bool& AdvanceTgt)
{
    switch (Kind) {
    case 0:
        ++CurrentResult->Errors;
        AdvanceSrc = AdvanceTgt = true;
        break;
    case 1:
        ++CurrentResult->Identical;
        if (StoreIdenticalData)
            FWriter->StoreRow(*FRows[0], 0);
        AdvanceSrc = AdvanceTgt = true;
        break;
    case 2:
        ++CurrentResult->InSource;
        if (StoreInSourceData)
            FWriter->StoreRow(*FRows[0], 1);
        AdvanceSrc = true;
        break;
    case 3:
        ++CurrentResult->InTarget;
        if (StoreInTargetData)
            FWriter->StoreRow(*FRows[1], 2);
        AdvanceTgt = true;
        break;
    case 4:
        ++CurrentResult->Different;
        if (StoreDiffData) {
            FWriter->StoreRow(*FRows[0], 3);
            FWriter->StoreRow(*FRows[1], 4);
        }
        AdvanceSrc = AdvanceTgt = true;
        break;
    default:
        break;
    }
}

// Resets the state of each table, builds the value compare settings and cell positions, runs the
// merge, and reports a fatal read, a stop or a failed table by returning false. The readers are
// closed on every path.
bool TBaseDCEngine::CompareTable(TDCTable* TableItem)
{
    CurrentTableRow = 0;
    LastEventRec = 0;
    FEventMsgTime = 0;
    FTotalEventMsgTime = 0;
    FTimeTrackPos = -1;
    FTableFailed = false;
    FRows[0] = FRows[1] = nullptr;
    FPrevRow[0] = FPrevRow[1] = nullptr;
    // Both row buffers start empty so that KeepReaderRow's size test can only match cells filled
    // for this table.
    for (auto& Own : FOwnRows)
        for (std::vector<TZarvoData>& Row : Own)
            Row.clear();
    for (std::vector<TZarvoData>& Row : FPrevKeyRows)
        Row.clear();
    // The pair settings compare source against target; the side settings compare a row with its
    // side's previous row.
    FPairSettings = MakeValueCompareSettings(*FSrcReader, *FTgtReader);
    FPairSettings.SrcServerMode = SrcServerMode();
    FPairSettings.TgtServerMode = TgtServerMode();
    FSrcSideSettings = SameSide(FPairSettings, false);
    FTgtSideSettings = SameSide(FPairSettings, true);
    PreparePositions(TableItem);
    // The total is the sum of both sides' row counts when both are known, else 0, which progress
    // shows as unknown.
    const qint64 Total = FSrcReader->TotalRowsAvail() && FTgtReader->TotalRowsAvail()
                             ? FSrcReader->CurTotalRows() + FTgtReader->CurTotalRows()
                             : 0;
    const QString Comparing = QStringLiteral("Comparing ") + TableItem->SrcTable;
    if (DoProgress(Comparing, 0, Total, true, true)) {
        stoploc = 3;
        CloseReaders();
        return false;
    }
    // Pipes start only after the opening report, so a stop there leaves nothing read ahead.
    for (const int Side : {0, 1})
        if (FPipes[Side])
            FPipes[Side]->Start();
    TMerge Merge;
    try {
        // A side that is empty from the start is marked at its end before any step.
        CheckEnds(Merge);
        for (;;) {
            if (!MergeOpenSides(Merge, TableItem, Comparing, Total))
                break;
            // A side that ended early ends the table: a fatal read the run.
            if ((Merge.Src.Why | Merge.Tgt.Why) != 0) {
                if (Merge.Src.Why == 1 || Merge.Tgt.Why == 1) {
                    ++CurrentTableRow;   // the step whose row could not be read
                    Merge.ReadFatal = true;
                    break;
                }
                FTableFailed = true;
                break;
            }
            // With both sides at their end, the table is done.
            if (Merge.Src.End && Merge.Tgt.End)
                break;
            // Only one side is open here, so each step takes a row from it alone.
            if (!BeginStep<false>(Merge, TableItem, Comparing, Total) || !EndStep<false>(Merge, TableItem))
                break;
        }
    } catch (const ESqlqrxError& E) {
        // The alert is not fatal: the run goes on with the next table.
        AddAlert(QStringLiteral("Process failed during scanning records: ") + E.Message(), esBad, CurrentTableRow);
        CloseReaders();
        return false;
    }
    // The readers stand still before anything of theirs is read here.
    for (const int Side : {0, 1})
        if (FPipes[Side])
            FPipes[Side]->Stop();
    const bool Stopped = Merge.Stopped;
    const bool ReadFatal = Merge.ReadFatal;
    if (ReadFatal) {
        const QString Text = FormatInvariant(QStringLiteral("Data Load Failure at record %d for Source %s"),
            {CurrentTableRow, TableItem->SrcTable});
        AddAlert(Text, esBad, CurrentTableRow);
        // A reader that cannot go on ends the run: the caller reports why.
        FFatalErrorMsg = Text;
        FErrorState = esFatal;
    }
    // The result records the data script options that were in force.
    SetResultOptions();
    // The totals start as the counts found.
    CurrentResult->DiffSelTotal = CurrentResult->Different;
    CurrentResult->InSrcTotal = CurrentResult->InSource;
    CurrentResult->InTgtTotal = CurrentResult->InTarget;
    CloseReaders();
    if (Stopped || ReadFatal || FTableFailed)
        return false;
    // A failure in writing the result files also makes the table incomplete.
    if (FWriter->Failed())
        return false;
    return true;
}

void TBaseDCEngine::SetResultOptions()
{
    CurrentResult->Options = {};
    const TBaseDataScriptOptions* Script = FLoadOptions ? FLoadOptions->GetDataScriptOptions() : nullptr;
    if (Script == nullptr)
        return;
    if (Script->DisableForeignKeys)
        CurrentResult->Options |= dcsoNoFK;
    if (Script->DisableTriggers)
        CurrentResult->Options |= dcsoNoTrigger;
    if (Script->DisableIndexes_andConstraints)
        CurrentResult->Options |= dcsoNoIndexCon;
}

// Averages the last readings, up to 30. For example, readings 4 and 6 give a sum of 10 over 2 and
// return 5; when every reading is 0, Mins is returned.
int TBaseDCEngine::AverageMinutes(int Mins)
{
    if (FTimeTrackPos < 0) {
        FTimeTrack.fill(0);
        FTimeTrack[0] = Mins;
        FTimeTrackPos = 0;
    } else if (FTimeTrackPos < 29) {
        FTimeTrack[size_t(++FTimeTrackPos)] = Mins;
    } else {
        // Once full, the oldest reading is shifted out and the new one goes into the last slot.
        std::move(FTimeTrack.begin() + 1, FTimeTrack.end(), FTimeTrack.begin());
        FTimeTrack[29] = Mins;
    }
    qint64 Sum = 0;
    for (const int Slot : FTimeTrack)
        Sum += Slot;
    const int Used = std::min(FTimeTrackPos + 1, 30);
    return Sum > 0 ? int(Sum / Used) : Mins;
}

// Reports progress through OnProcess and returns true when the answer asks to stop. Reports not
// forced are dropped within ThrottleMs of the last one. With Statistics, the text gains a
// position, a table count and a rate and time estimate.
bool TBaseDCEngine::DoProgress(const QString& Text, qint64 CurRec, qint64 TotalRec, bool Statistics, bool Force)
{
    if (!OnProcess)
        return false;
    const qint64 Now = (FClock != nullptr ? *FClock : DefaultTickClock()).Ticks();
    if (!Force && FEventMsgTime != 0 && Now - FEventMsgTime < ThrottleMs) {
        stoploc = 99;
        return false;
    }
    // The text is copied only for a message that goes out.
    QString Msg = Text;
    if (Statistics) {
        // N is capped at ExpectedCount, so skipped tables never show a count above the total.
        const int N = std::min(ACount, ExpectedCount);
        QString Tail;
        // A rate needs an earlier report and some progress since it.
        if (FEventMsgTime != 0 && CurRec != LastEventRec) {
            const qint64 D = CurRec - LastEventRec;
            // A total below the current count is treated as unknown.
            if (TotalRec < CurRec)
                TotalRec = 0;
            const double X = double(Now - FEventMsgTime) / 1000.0;
            qint64 Secs = 0;
            qint64 Left = 0;
            if (TotalRec > 0) {
                Left = TotalRec - CurRec;
                // Left / D is an integer division before it is scaled by seconds. For example,
                // Left 1000, D 300 and X 2.0 give 3 * 2.0, so 6 seconds.
                Secs = D > 0 ? qint64(double(Left / D) * X) : 0;
            } else {
                // With no known total, the time shown is the time taken since the first report.
                Secs = (Now - FTotalEventMsgTime) / 1000;
            }
            const qint64 Mins = Secs / 60;
            const auto Plural = [](qint64 Count) { return Count >= 2 ? QStringLiteral("s") : QString(); };
            if (TotalRec <= 0 && Mins <= 0)
                Tail = FormatInvariant(QStringLiteral("|Last %d records in %0.1fs with unknown total remaining,taken %d second%s"),
                    {D, X, Secs, Plural(Secs)});
            else if (TotalRec <= 0)
                Tail = FormatInvariant(QStringLiteral("|Last %d records in %0.1fs with unknown total remaining,taken %d minute%s"),
                    {D, X, Mins, Plural(Mins)});
            else if (Mins > 0) {
                const int M = AverageMinutes(int(std::min<qint64>(Mins, INT_MAX)));
                Tail = FormatInvariant(QStringLiteral("|Last %d records in %0.1fs with %d left,about %d minute%s to go"),
                    {D, X, Left, M, Plural(M)});
            } else if (Secs > 0)
                Tail = FormatInvariant(QStringLiteral("|Last %d records in %0.1fs with %d left,about %d second%s to go"),
                    {D, X, Left, Secs, Plural(Secs)});
            else
                Tail = FormatInvariant(QStringLiteral("|Last %d records in %0.1fs with %d left,not long to go now"),
                    {D, X, Left});
        }
        // For example, CurRec 250 of TotalRec 1000 shows 25%.
        if (TotalRec <= 0)
            Msg = FormatInvariant(QStringLiteral("%s @ %d rows, Processing %d of %d%s"), {Msg, CurRec, N, ExpectedCount, Tail});
        else
            Msg = FormatInvariant(QStringLiteral("%s @ %d%%, Processing %d of %d%s"),
                {Msg, qRound64(double(CurRec) / double(TotalRec) * 100.0), N, ExpectedCount, Tail});
    }
    FEventMsgTime = Now;
    if (FTotalEventMsgTime == 0)
        FTotalEventMsgTime = Now;
    LastEventRec = CurRec;
    TDataStatus Status = dsRow;
    try {
        // The callback's record numbers are 32-bit: large tables report
        // their counts clamped rather than wrapped.
        OnProcess(Msg, int(std::clamp<qint64>(CurRec, 0, INT_MAX)),
            TotalRec == 0 ? -1 : int(std::clamp<qint64>(TotalRec, 0, INT_MAX)), Status, 0, 0);
    } catch (const ESqlqrxError&) {
        return false;
    }
    if (Status == dsPleaseStop)
        FErrorState = esFatal;
    const bool Stop = Status == dsError || Status == dsStopped || Status == dsPleaseStop;
    // FProgressStop stays set once any answer asks to stop, so Compare can tell such a stop from a
    // failure.
    FProgressStop = FProgressStop || Stop;
    return Stop;
}

// Lists each selected table as "State:Owner.Table", separated by commas, in the form
// UpdateTables(QString) reads back.
QString TBaseDCEngine::ActiveTables() const
{
    QStringList Entries;
    for (const TBreakTable& Entry : ActiveTableList())
        Entries << QStringLiteral("%1:%2.%3").arg(Entry.State).arg(Entry.Owner, Entry.Table);
    return Entries.join(u',');
}

void TBaseDCEngine::UpdateTables(const QString& AStr)
{
    if (AStr.isEmpty() || FMappedTables == nullptr)
        return;
    // The entries name their tables; each is matched to its table by name.
    TBreakTables Entries;
    // The owner is the text between the colon and the first dot after it, and the table is the
    // rest. For example, "3:sales.order.items" gives state 3, owner "sales" and table
    // "order.items". Entries without a colon or dot, or with a state that is not an integer, are
    // skipped.
    for (const QString& Text : AStr.split(u',')) {
        const qsizetype Colon = Text.indexOf(u':');
        const qsizetype Dot = Text.indexOf(u'.', Colon + 1);
        if (Colon < 0 || Dot < 0)
            continue;
        bool Ok = false;
        const int Code = Text.left(Colon).trimmed().toInt(&Ok);
        if (Ok)
            Entries.append(TBreakTable{Code, Text.mid(Colon + 1, Dot - Colon - 1), Text.mid(Dot + 1)});
    }
    UpdateTables(Entries);
}

// Lists only selected tables, each with its compare state as an integer.
TBreakTables TBaseDCEngine::ActiveTableList() const
{
    TBreakTables Entries;
    if (FMappedTables == nullptr)
        return Entries;
    for (int I = 0; I < FMappedTables->Count(); ++I) {
        const TDCTable* Table = FMappedTables->GetItem(I);
        if (Table->Selected())
            Entries.append(TBreakTable{int(Table->FCompareState.load()), Table->SrcOwner, Table->SrcTable});
    }
    return Entries;
}

void TBaseDCEngine::UpdateTables(const TBreakTables& Tables)
{
    if (FMappedTables == nullptr)
        return;
    for (const TBreakTable& Entry : Tables) {
        // Only entries with state 3 or 0 act: 3 abandons a table not started, and 0 turns an
        // abandoned table back to not started.
        if (Entry.State != 3 && Entry.State != 0)
            continue;
        // Only the current table and those after it are searched, so finished tables keep their
        // state; every matching table is updated, including tables with the same name.
        for (int I = FCurrentTableNum; I < FMappedTables->Count(); ++I) {
            TDCTable* Table = FMappedTables->GetItem(I);
            if (!Table->Selected() || Table->SrcOwner != Entry.Owner || Table->SrcTable != Entry.Table)
                continue;
            // Only from the state the answer expects, even when the table's
            // state moved on meanwhile.
            TCompareState Expected = Entry.State == 3 ? TCompareState::csNotStarted : TCompareState::csAbandon;
            Table->FCompareState.compare_exchange_strong(
                Expected, Entry.State == 3 ? TCompareState::csAbandon : TCompareState::csNotStarted);
        }
    }
}

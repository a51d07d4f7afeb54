/*
 * Presents a data-compare result as a flat Qt table model whose rows are read only when asked for.
 * Load opens the result's row file and its index through TDC_Data inside one model reset, and
 * RefreshView then picks the page's style. Rebuild lays out the header list, the column settings
 * and the stored-to-shown value maps for the standard or the side-by-side mode, and counts the
 * page's rows from the index header. Cell queries go through RowEntry, which caches one index
 * entry and lays the selection marks over it, and LoadRow, which caches one row's texts after
 * merging the paired values of columns converted on both sides. Check-box changes are kept in
 * FSelectionMarks and FKindReset and are cleared when the data is closed.
 */
#include "ui/data/data_cmp_model.h"

#include "core/sqlqrx_error.h"
#include "project/dc_project.h"
#include "project/dc_result.h"
#include "project/dc_tables.h"
#include "ui/data/data_cmp_headers.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <climits>
#include <exception>

namespace {

constexpr int DataCmpCellLimit = 256;
constexpr int DataCmpHintLimit = 128;
constexpr qint64 DataCmpRowReserveLimit = 1 << 20;

bool DataCmpReadHeader(const QString& RowFile, DataCompareIndex::TDataHeader& Header)
{
    // The index is a separate file next to the row file, and only the fixed-size header at its
    // start is read.
    QFile index(TDC_Result::IndexFilenameOf(RowFile));
    if (!index.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray bytes = index.read(DataCompareIndex::TDataHeader::Size);
    // A short read returns false and leaves Header as it was.
    if (bytes.size() != DataCompareIndex::TDataHeader::Size) {
        return false;
    }
    Header = DataCompareIndex::TDataHeader::Parse(bytes.constData());
    return true;
}

int DataCmpModelStatusImage(int Status)
{
    switch (Status) {
    case DataCompareIndex::StatusIdentical:
        return 14;
    case DataCompareIndex::StatusInSource:
        return 12;
    case DataCompareIndex::StatusInTarget:
        return 11;
    default:
        // Every status not listed here gets this one picture.
        return 13;
    }
}

QString DataCmpStatusHint(int Status)
{
    switch (Status) {
    case DataCompareIndex::StatusInSource:
        return QStringLiteral("The differences will be added");
    case DataCompareIndex::StatusInTarget:
        return QStringLiteral("The differences will be deleted");
    case DataCompareIndex::StatusDiffSource:
    case DataCompareIndex::StatusDiffTarget:
        return QStringLiteral("The differences will be updated");
    // Identical rows and any status not listed get no hint.
    default:
        return {};
    }
}

// The single control character that stands for a missing side's value.
int DataCmpMarkerOf(const QString& Text)
{
    // Only a one-character text with code 5 or 6 counts; that code becomes the cell's Marker, and
    // any other text gives 0.
    if (Text.size() == 1 && (Text.at(0) == QChar(5) || Text.at(0) == QChar(6))) {
        return Text.at(0).unicode();
    }
    return 0;
}

} // namespace

TDataCmpModel::TDataCmpModel(QObject* Parent) : QAbstractTableModel(Parent)
{
    // Until a table is set, the model shows only its own three leading columns.
    BuildStandardHeaderList(nullptr, FHeaderList);
    SetupColumns();
}

TDataCmpModel::~TDataCmpModel() = default;

TDCTable* TDataCmpModel::CurrentTable() const
{
    if (Project == nullptr || CurrentResult == nullptr || Project->MappedTables() == nullptr) {
        return nullptr;
    }
    const int index = CurrentResult->MappedTableIndex;
    if (index < 0 || index >= Project->MappedTables()->Count()) {
        return nullptr;
    }
    return Project->MappedTables()->GetItem(index);
}

void TDataCmpModel::SetFileName(const QString& Value)
{
    FFileName = Value;
    // The old data is closed and its caches emptied before the new file's header is read.
    CloseData();
    FDataHeader = DataCompareIndex::TDataHeader::Incomplete();
    if (!Value.isEmpty()) {
        // The result is not checked: if the read fails, FDataHeader stays the Incomplete() header.
        DataCmpReadHeader(Value, FDataHeader);
    }
}

void TDataCmpModel::CloseData()
{
    BeginReset();
    // A file opened again may have been written anew.
    FSelectionMarks.clear();
    // Kind resets are cleared along with the marks, so no selection change is carried over to
    // another file.
    FKindReset = {};
    FNodeCount = 0;
    FRowCount = 0;
    ForgetRowEntries();
    ForgetRow();
    // FDCData is only created in Load, so it can still be null here.
    if (FDCData) {
        FDCData->Close();
    }
    EndReset();
}

void TDataCmpModel::BeginReset()
{
    // Nested calls share one Qt reset: only the outermost pair signals, so Load can call CloseData
    // and Rebuild inside its own reset. Each BeginReset needs exactly one matching EndReset.
    if (FResetDepth++ == 0) {
        beginResetModel();
    }
}

void TDataCmpModel::EndReset()
{
    if (--FResetDepth == 0) {
        endResetModel();
    }
}

void TDataCmpModel::ForgetRow()
{
    // -1 never matches a valid row, so the next RowEntry and LoadRow read from the file again.
    FEntryRow = -1;
    FLastRow = -1;
    FLastRowRead = false;
    FFieldList.clear();
}

// One reset for the whole load, closing the old file and building the page
// included: a view then sets up only the rows that the page adds to those
// it had (none when a result is loaded again).
void TDataCmpModel::Load()
{
    FLoadError.clear();
    BeginReset();
    // The guard ends the reset on every way out, including the early returns and a bad_alloc
    // passed on.
    const auto endReset = qScopeGuard([this] { EndReset(); });
    try {
        // The header list and the columns are rebuilt first, so a load that fails still shows the
        // current table's columns, with no rows.
        StandardHeaderList(FHeaderList);
        SetupColumns();
        AllowAllData = false;
        const QString rowFile = CurrentResult ? CurrentResult->Filename : QString();
        const QString tmpLocation = rowFile.isEmpty() ? QString() : QFileInfo(rowFile).absolutePath();
        // Both the row file and its index have to exist; the error text then says whether the
        // folder itself is also missing.
        const bool filesExist = !rowFile.isEmpty() && QFileInfo::exists(rowFile) &&
                                QFileInfo::exists(TDC_Result::IndexFilenameOf(rowFile));
        if (!filesExist) {
            CloseData();
            FLoadError = !tmpLocation.isEmpty() && QFileInfo(tmpLocation).isDir()
                             ? QStringLiteral("Cannot find the data file.")
                             : QStringLiteral("Cannot find the data file or its folder - please ensure Tmp Folder "
                                              "location is still valid.");
            return;
        }
        SetFileName(rowFile);
        if (!FDCData) {
            FDCData = std::make_unique<TDC_Data>();
        }
        if (!FDCData->Open(FFileName, false)) {
            CloseData();
            FLoadError = QStringLiteral("Cannot find the open data file or its folder - please ensure Tmp Folder "
                                        "location is still valid.");
            return;
        }
        FDCData->FilterActive = false;
        FDCData->RestrictToType = false;
        if (Project != nullptr) {
            const auto isType = [this](const QString& Type) {
                return Project->SourceType() == Type || Project->TargetType() == Type;
            };
            // If either side is a MySQL connection the reader uses MySQL mode, otherwise Oracle
            // mode if either side is Oracle, so a MySQL and Oracle pair gets MySQL mode.
            if (isType(QStringLiteral("TMySQLConnection"))) {
                FDCData->ServerMode = ServerModeMySQL;
            } else if (isType(QStringLiteral("TOracleConnection"))) {
                FDCData->ServerMode = ServerModeOracle;
            }
        }
        // The page that was showing before the load is built again.
        RefreshView(CurPageIndex);
    } catch (const ESqlqrxError& error) {
        CloseData();
        FLoadError = error.Message();
    } catch (const std::bad_alloc&) {
        // Running out of memory is passed on instead of being turned into a load error.
        throw;
    } catch (const std::exception& error) {
        CloseData();
        FLoadError = QString::fromStdString(error.what());
    }
}

bool TDataCmpModel::PageStyle(int Index, TCalcStyle& Style)
{
    // Indices 4 to 8 and any other value have no style, so RefreshView then only records the
    // index.
    switch (Index) {
    case 0:
        Style = csAll;
        return true;
    case 1:
        Style = csDiff;
        return true;
    case 2:
        Style = csMissing;
        return true;
    case 3:
        Style = csAdded;
        return true;
    case 9:
        Style = csAllNoEqual;
        return true;
    default:
        return false;
    }
}

void TDataCmpModel::RefreshView(int Index)
{
    TCalcStyle style = csAll;
    if (PageStyle(Index, style)) {
        GoPrimaryFilter(style);
    }
    // The index is stored even when it has no style.
    CurPageIndex = Index;
}

void TDataCmpModel::GoPrimaryFilter(TCalcStyle Style)
{
    FLastFilterStyle = Style;
    // The current view mode decides which layout the style is applied in.
    if (FViewMode == vmSideBySide) {
        SideBySide(Style);
    } else {
        RevertToStd(Style);
    }
}

void TDataCmpModel::RevertToStd(TCalcStyle Style)
{
    Rebuild(Style, vmStandard);
}

void TDataCmpModel::SideBySide(TCalcStyle Style)
{
    Rebuild(Style, vmSideBySide);
}

void TDataCmpModel::Rebuild(TCalcStyle Style, TViewMode Mode)
{
    BeginReset();
    // FClearing keeps the empty-view text from showing while the rows are rebuilt.
    FClearing = true;
    FNodeCount = 0;
    FRowCount = 0;
    ForgetRowEntries();
    ForgetRow();
    if (Mode == vmSideBySide) {
        SideBySideHeaderList(FHeaderList);
    } else {
        StandardHeaderList(FHeaderList);
    }
    FViewMode = Mode;
    FDisplayStyle = Style;
    if (Mode == vmSideBySide) {
        // In side-by-side, csAll becomes csSource and csDiff becomes csSourceDiff. The row count
        // uses this mapped style, while Restrict and the entry list use the page's own Style.
        FDisplayStyle = Style == csAll ? csSource : Style == csDiff ? csSourceDiff : Style;
    }
    // SetupColumns reads the new header list and the view mode, so it has to run after both are
    // set.
    SetupColumns();
    PrepareMerge();
    try {
        if (FDCData && FDCData->Active()) {
            // The reader is reset and set up before the rows are counted and before the restricted
            // chain is walked.
            FDCData->ResetIndex();
            FDCData->SideMode = Mode == vmSideBySide;
            // Both layouts read the leading texts of the view's own columns.
            FDCData->IncNonDataCols = true;
            FDCData->IncludeNotSelected = true;
            Restrict(Style);
            FNodeCount = RowsOfStyle(FDisplayStyle);
            // Qt rows are ints, so the count is capped at INT_MAX while FNodeCount keeps the full
            // count.
            FRowCount = static_cast<int>(std::min<qint64>(FNodeCount, INT_MAX));
            // For csAll a row number is itself an entry number, so only a restricted page walks
            // its chain and keeps an entry list.
            if (Style != csAll) {
                BuildRowEntries();
            }
        }
    } catch (...) {
        // On any failure the counts are zeroed and the reset is closed before rethrowing, so the
        // view stays consistent and FClearing is not left set.
        FNodeCount = 0;
        FRowCount = 0;
        ForgetRowEntries();
        FClearing = false;
        EndReset();
        throw;
    }
    FClearing = false;
    EndReset();
}

void TDataCmpModel::Restrict(TCalcStyle Style)
{
    // Only csAll reads without a restriction; any style not listed below restricts with value 0.
    FDCData->RestrictToType = Style != csAll;
    switch (Style) {
    case csDiff:
        FDCData->RestrictValue = DataCompareIndex::StatusDiffSource;
        break;
    case csMissing:
        FDCData->RestrictValue = DataCompareIndex::StatusInSource;
        break;
    case csAdded:
        FDCData->RestrictValue = DataCompareIndex::StatusInTarget;
        break;
    case csAllNoEqual:
        FDCData->RestrictValue = 9;
        break;
    default:
        FDCData->RestrictValue = 0;
        break;
    }
}

qint64 TDataCmpModel::RowsOfStyle(TCalcStyle Style) const
{
    // Each style sums its own TotalRows counts: with counts 10, 2, 3, 4 and 4, csAll gives 23,
    // csDiff gives 8 and csAllNoEqual gives 13.
    const qint64* rows = FDCData->DataHeader().TotalRows;
    switch (Style) {
    case csAll:
    case csSource:
        return rows[0] + rows[1] + rows[2] + rows[3] + rows[4];
    case csDiff:
    case csSourceDiff:
        return rows[3] + rows[4];
    case csMissing:
        return rows[1];
    case csAdded:
        return rows[2];
    case csEqual:
        return rows[0];
    case csSourceOnly:
        return rows[3];
    case csTargetDiff:
        return rows[4];
    case csAllNoEqual:
        return rows[1] + rows[2] + rows[3] + rows[4];
    default:
        return 0;
    }
}

void TDataCmpModel::ForgetRowEntries()
{
    // Swapped out, not assigned {}: a restricted page of many rows leaves
    // 8 bytes a row, which the next page sizes anew anyway.
    std::vector<qint64>().swap(FRowEntries);
}

// The restricted reader steps along its chain from the entry it found last,
// so the page's rows are found once, in order, and kept by entry number.
void TDataCmpModel::BuildRowEntries()
{
    // At most 1,048,576 entries (8 MB) are reserved up front, so a huge header count does not
    // allocate it all at once; the vector still grows past that if it has to.
    FRowEntries.reserve(static_cast<std::size_t>(std::min<qint64>(FRowCount, DataCmpRowReserveLimit)));
    DataCompareIndex::TIndexData entry;
    for (int row = 0; row < FRowCount; ++row) {
        // A failed read or the end of the reader's chain stops the walk early.
        if (!FDCData->GetIndex(row, &entry, false, false) || FDCData->IsEOF()) {
            break;
        }
        // The entry number the reader landed on is kept, and RowEntry later fetches it directly.
        FRowEntries.push_back(FDCData->LastIndexRow());
    }
    // A header that counts more entries than its chain links shows only
    // those found.
    if (FRowEntries.size() < static_cast<std::size_t>(FRowCount)) {
        FRowCount = static_cast<int>(FRowEntries.size());
        // FNodeCount drops with FRowCount, so the shortened page is not reported as capped.
        FNodeCount = FRowCount;
    }
}

void TDataCmpModel::StandardHeaderList(THeadInfoList& HeadList)
{
    BuildStandardHeaderList(CurrentTable(), HeadList);
}

void TDataCmpModel::SideBySideHeaderList(THeadInfoList& HeadList)
{
    BuildSideBySideHeaderList(CurrentTable(), HeadList);
}

void TDataCmpModel::ClearHeaderList(THeadInfoList& HeadList)
{
    HeadList.clear();
}

void TDataCmpModel::SetupColumns()
{
    // Once the reader is open its header is used; before that, the header read by SetFileName is
    // used.
    const DataCompareIndex::TDataHeader& header = FDCData && FDCData->Active() ? FDCData->DataHeader() : FDataHeader;
    // The columns are rebuilt from scratch, one for each header entry, in the same order.
    FColumns.assign(FHeaderList.size(), {});
    for (std::size_t i = 0; i < FHeaderList.size(); ++i) {
        const THeadInfo& info = FHeaderList[i].Info;
        TDataCmpColumn& column = FColumns[i];
        const int index = static_cast<int>(i);
        if (info.IsIndex) {
            column.Hint = QStringLiteral("Sort Column - ") + info.HintVal;
            column.FontColour = QColor(6, 128, 193);
            // Target columns of keys and of columns not compared are hidden, and only their source
            // columns show.
            column.Hidden = info.TgtCol;
        } else if (info.NotCompared) {
            column.Hidden = info.TgtCol;
            column.Hint = QStringLiteral("Column not compared - ") + info.HintVal;
            column.FontColour = QColor(0, 181, 0);
        } else {
            column.Hint = info.HintVal;
            if (info.CompDiff) {
                column.FontColour = QColor(84, 120, 7);
            }
            // A diff bit only counts when the header says the file has differences, and only for
            // columns past the three leading ones. The bit is looked up by stored position, so
            // both entries of a side-by-side pair read the same bit.
            if (header.Info[0] == DataCompareIndex::InfoHasDifferences && index > 2) {
                if (header.DiffBit(info.SbsOriginalPos)) {
                    column.HasPicture = true;
                    column.Tag = info.TgtCol ? 2 : 1;
                } else {
                    // A target column whose values never differ is hidden, and its source column
                    // shows alone.
                    column.Hidden = info.TgtCol;
                }
            } else {
                column.Hidden = info.TgtCol;
            }
        }
        // Columns 0 and 1 are centred in both modes, and column 2 only in the standard view, where
        // it is the status column.
        const bool centred = index < 2 || (index == 2 && FViewMode == vmStandard);
        column.Alignment = (centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
    }
}

// The compared value of a column converted on both sides is stored first,
// its value to show second; the table's active-column map tells them apart.
void TDataCmpModel::PrepareMerge()
{
    // Both maps are rebuilt on every Rebuild; with no table they stay empty, and
    // MergeTwoFieldColumns then leaves rows unmerged.
    FComparedOfTwo.clear();
    FStoredOfShown.clear();
    TDCTable* table = CurrentTable();
    if (table == nullptr) {
        return;
    }
    const QString active = table->GetActiveColumns();
    for (int position = 0; position < active.size(); ++position) {
        // A stored position is marked when IsActiveColumn rejects it; only the string's length is
        // used for the count.
        FComparedOfTwo.push_back(!table->IsActiveColumn(position));
    }
    // With marks false, true, false, false the shown columns map to stored positions 0, 1 and 3,
    // because the marked position and the one after it make one shown column.
    for (int position = 0; position < active.size(); ++position) {
        FStoredOfShown.push_back(position);
        if (FComparedOfTwo[static_cast<std::size_t>(position)]) {
            ++position;
        }
    }
}

bool TDataCmpModel::RowEntry(int Row, DataCompareIndex::TIndexData& Entry)
{
    if (Row < 0 || Row >= FRowCount || !FDCData || !FDCData->Active()) {
        return false;
    }
    // Only one entry is cached; wherever marks change, FEntryRow is set to -1 so the overlay is
    // applied again.
    if (Row != FEntryRow) {
        // Without an entry list, as for csAll, the row number is used as the entry number.
        const qint64 number = FRowEntries.empty() ? Row : FRowEntries[static_cast<std::size_t>(Row)];
        if (!FDCData->GetEntry(number, FEntry)) {
            return false;
        }
        // The marks change only the cached copy, never the entry in the file.
        ApplySelectionMarks(number, FEntry);
        FEntryRow = Row;
    }
    Entry = FEntry;
    return true;
}

// Kind 0 covers identical rows and unknown statuses, and ResetKindSelection never resets it.
int TDataCmpModel::KindOfStatus(int Status)
{
    switch (Status) {
    case DataCompareIndex::StatusInSource:
        return 1;
    case DataCompareIndex::StatusInTarget:
        return 2;
    case DataCompareIndex::StatusDiffSource:
    case DataCompareIndex::StatusDiffTarget:
        return 3;
    default:
        return 0;
    }
}

void TDataCmpModel::ApplySelectionMarks(qint64 Number, DataCompareIndex::TIndexData& Entry) const
{
    const int kind = KindOfStatus(Entry.Status);
    // A kind reset is applied first and clears the manual flag; a mark made afterwards then
    // overrides it, because the reset erased the older marks of that kind.
    if (kind != 0 && FKindReset[static_cast<std::size_t>(kind)].has_value()) {
        Entry.Selected = *FKindReset[static_cast<std::size_t>(kind)];
        Entry.ManualSelect = 0;
    }
    const auto mark = FSelectionMarks.find(Number);
    if (mark != FSelectionMarks.end()) {
        Entry.Selected = mark->second.Selected;
        Entry.ManualSelect = mark->second.ManualSelect;
    }
}

void TDataCmpModel::SetEntrySelection(int Row, bool Selected, bool Manual)
{
    DataCompareIndex::TIndexData entry;
    if (!RowEntry(Row, entry)) {
        return;
    }
    // ManualSelect is 0 for a change that was not manual, 2 for a manual select and 1 for a manual
    // clear; NodeCheckState reads 2 as checked.
    const qint8 manual = static_cast<qint8>(!Manual ? 0 : Selected ? 2 : 1);
    // A later call for the same entry replaces its mark.
    FSelectionMarks[static_cast<qint64>(entry.ID)] = {Selected, manual};
    // The cached entry is dropped, so the next read picks up the new mark.
    FEntryRow = -1;
    const QModelIndex check = index(Row, 0);
    // Only the row's check cell is repainted.
    emit dataChanged(check, check, {Qt::CheckStateRole});
}

void TDataCmpModel::ResetKindSelection(int Kind, bool Selected)
{
    // Kinds outside 1 to 3 are ignored.
    if (Kind < 1 || Kind > 3) {
        return;
    }
    FKindReset[static_cast<std::size_t>(Kind)] = Selected;
    // Marks of the kind made before the reset are overwritten by it.
    std::erase_if(FSelectionMarks, [this, Kind](const auto& Mark) {
        DataCompareIndex::TIndexData entry;
        return FDCData && FDCData->GetEntry(Mark.first, entry) && KindOfStatus(entry.Status) == Kind;
    });
    FEntryRow = -1;
    if (FRowCount > 0) {
        // Every row's check cell is refreshed, since any row of the kind may have changed.
        emit dataChanged(index(0, 0), index(FRowCount - 1, 0), {Qt::CheckStateRole});
    }
}

bool TDataCmpModel::FieldText(int Row, int Column, QString& Text)
{
    LoadRow(Row);
    const TDCText* field = FieldAt(Column);
    if (field == nullptr) {
        return false;
    }
    // In side-by-side, the marker of a missing side reads as empty text.
    Text = FViewMode == vmSideBySide && DataCmpMarkerOf(field->Text) != 0 ? QString() : field->Text;
    return true;
}

int TDataCmpModel::FieldCode(int Row, int Column)
{
    LoadRow(Row);
    const TDCText* field = FieldAt(Column);
    // -1 means the row or the column has no text.
    return field != nullptr ? field->Code : -1;
}

bool TDataCmpModel::RowFilteredOut(int Row)
{
    // Filtering needs both the model's flag and the reader's; otherwise every row stays.
    if (!FilterActive || !FDCData || !FDCData->FilterActive) {
        return false;
    }
    DataCompareIndex::TIndexData entry;
    // A row that cannot be read counts as not filtered out.
    if (!RowEntry(Row, entry)) {
        return false;
    }
    return !FDCData->IsFiltered(entry.Start, entry.BlockLength());
}

bool TDataCmpModel::LoadRow(int Row)
{
    // A repeated call for the same row returns the last result, a failure included, without
    // reading again.
    if (Row == FLastRow) {
        return FLastRowRead;
    }
    FLastRow = Row;
    FLastRowRead = false;
    FFieldList.clear();
    DataCompareIndex::TIndexData entry;
    if (!RowEntry(Row, entry)) {
        return false;
    }
    if (FViewMode == vmSideBySide) {
        // Side-by-side rows hold two leading texts and a source and target text per value;
        // standard rows hold three leading texts and one text per value.
        FLastRowRead = FDCData->GetSideBySideRow(entry, FFieldList, 2);
        if (FLastRowRead) {
            MergeTwoFieldColumns(2, 2);
            // This runs after the merge, so the text pairs already line up with the shown columns.
            CopySourceToEmptyTargets();
        }
    } else {
        FLastRowRead = FDCData->GetRow(entry.Start, entry.BlockLength(), FFieldList);
        if (FLastRowRead) {
            MergeTwoFieldColumns(3, 1);
        }
    }
    return FLastRowRead;
}

// Each stored value position takes Step texts (a source and a target text
// side by side); a compared value takes the text of the value after it and
// keeps its own display code, so that the cell shows the value and the
// colour of its comparison. The list is closed up in place: a row is read
// for every row shown and every row of a report page, and a fresh list per
// row cost an allocation and a copy of every text.
void TDataCmpModel::MergeTwoFieldColumns(std::size_t Leading, std::size_t Step)
{
    // With no paired columns, or a list shorter than its leading texts, the row is left as read.
    if (FComparedOfTwo.empty() || FFieldList.size() < Leading) {
        return;
    }
    // With Leading 3, Step 1, marks false and true, and texts L0 L1 L2 a b c, the result is L0 L1
    // L2 a followed by one cell that has b's code and c's text, so the list shrinks from 6 to 5.
    const std::size_t values = (FFieldList.size() - Leading) / Step;
    std::size_t kept = Leading;
    for (std::size_t position = 0; position < values; ++position) {
        const std::size_t at = Leading + position * Step;
        // A paired value in the last position has no value after it and is kept as it is.
        const bool compared = position < FComparedOfTwo.size() && FComparedOfTwo[position] && position + 1 < values;
        // kept <= at: every text taken lies at or after the place it goes to.
        for (std::size_t side = 0; side < Step; ++side) {
            const std::size_t textAt = compared ? at + Step + side : at + side;
            TDCText& text = FFieldList[kept + side];
            text.Code = FFieldList[at + side].Code;
            if (kept + side != textAt) {
                // The text can be moved out, because its old slot is never read again.
                text.Text = std::move(FFieldList[textAt].Text);
            }
        }
        kept += Step;
        // The value that the paired one used up is skipped.
        position += compared ? 1 : 0;
    }
    FFieldList.resize(kept);
}

// A column that differs somewhere shows its target column; where the row
// holds no target text (an identical row, a row of one side) the target
// cell repeats the source text.
void TDataCmpModel::CopySourceToEmptyTargets()
{
    const DataCompareIndex::TDataHeader& header = FDCData->DataHeader();
    // From index 2 the texts come in source and target pairs: the source text at 6 is shown column
    // 2, and its diff bit is looked up through FStoredOfShown.
    for (std::size_t source = 2; source + 1 < FFieldList.size(); source += 2) {
        const std::size_t shown = (source - 2) / 2;
        const int stored = shown < FStoredOfShown.size() ? FStoredOfShown[shown] : static_cast<int>(shown);
        TDCText& target = FFieldList[source + 1];
        if (header.DiffBit(stored) && target.Text.isEmpty()) {
            target.Text = FFieldList[source].Text;
        }
    }
}

int TDataCmpModel::FieldPosition(int Column) const
{
    if (Column >= 0 && static_cast<std::size_t>(Column) < FHeaderList.size()) {
        // A column reads the field at its header entry's OriginalPos; a column outside the list
        // uses its own number.
        return FHeaderList[static_cast<std::size_t>(Column)].Info.OriginalPos;
    }
    return Column;
}

const TDCText* TDataCmpModel::FieldAt(int Column) const
{
    const int position = FieldPosition(Column);
    if (position < 0 || static_cast<std::size_t>(position) >= FFieldList.size()) {
        return nullptr;
    }
    return &FFieldList[static_cast<std::size_t>(position)];
}

QString TDataCmpModel::CutText(const QString& Text) const
{
    // Cells show at most 256 characters unless AllowAllData is set, and Load clears that flag.
    return AllowAllData || Text.size() <= DataCmpCellLimit ? Text : Text.left(DataCmpCellLimit);
}

bool TDataCmpModel::IsRowHidden(int Row)
{
    DataCompareIndex::TIndexData entry;
    // Only side-by-side hides rows, and only rows with the diff-target status.
    return FViewMode == vmSideBySide && RowEntry(Row, entry) && entry.Status == DataCompareIndex::StatusDiffTarget;
}

bool TDataCmpModel::HasCheckBox(int Row)
{
    DataCompareIndex::TIndexData entry;
    if (!RowEntry(Row, entry)) {
        return false;
    }
    if (FViewMode == vmSideBySide) {
        // Rows with no check box are diff-target rows in side-by-side and identical rows in the
        // standard view.
        return entry.Status != DataCompareIndex::StatusDiffTarget;
    }
    return entry.Status != DataCompareIndex::StatusIdentical;
}

Qt::CheckState TDataCmpModel::NodeCheckState(const DataCompareIndex::TIndexData& Entry) const
{
    // Identical rows, and any row when no result is set, use the entry's own selection flag.
    if (Entry.Status == DataCompareIndex::StatusIdentical || CurrentResult == nullptr) {
        return Entry.Selected ? Qt::Checked : Qt::Unchecked;
    }
    int state = TDC_Result::NoneSelected;
    bool kindSelected = false;
    switch (Entry.Status) {
    case DataCompareIndex::StatusInSource:
        state = CurrentResult->InSrcSelState;
        kindSelected = CurrentResult->InSourceSel();
        break;
    case DataCompareIndex::StatusInTarget:
        state = CurrentResult->InTgtSelState;
        kindSelected = CurrentResult->InTargetSel();
        break;
    default:
        state = CurrentResult->DiffSelState;
        kindSelected = CurrentResult->DiffSel();
        break;
    }
    // A kind that is all selected or none selected decides for every row; only a partly selected
    // kind looks at the row, where a manual choice wins over the kind's own selection.
    if (state == TDC_Result::AllSelected) {
        return Qt::Checked;
    }
    if (state != TDC_Result::SomeSelected) {
        return Qt::Unchecked;
    }
    const bool selected = Entry.ManualSelect != 0 ? Entry.ManualSelect == 2 : kindSelected;
    return selected ? Qt::Checked : Qt::Unchecked;
}

QString TDataCmpModel::CellText(int Row, int Column)
{
    DataCompareIndex::TIndexData entry;
    if (!RowEntry(Row, entry)) {
        return {};
    }
    // The standard view's Side column comes from the row's status, not from the row's texts.
    if (FViewMode == vmStandard && Column == 1) {
        switch (entry.Status) {
        case DataCompareIndex::StatusInSource:
        case DataCompareIndex::StatusDiffSource:
            return QStringLiteral("A");
        case DataCompareIndex::StatusInTarget:
        case DataCompareIndex::StatusDiffTarget:
            return QStringLiteral("B");
        default:
            return {};
        }
    }
    LoadRow(Row);
    const TDCText* field = FieldAt(Column);
    // Columns with no field, and markers in side-by-side, show as empty cells.
    if (field == nullptr || (FViewMode == vmSideBySide && DataCmpMarkerOf(field->Text) != 0)) {
        return {};
    }
    return CutText(field->Text);
}

int TDataCmpModel::StatusPicture(int Row, int Column)
{
    DataCompareIndex::TIndexData entry;
    // The status column is 1 in side-by-side and 2 in the standard view, matching the internal
    // columns of the two header lists.
    const int statusColumn = FViewMode == vmSideBySide ? 1 : 2;
    if (Column != statusColumn || !RowEntry(Row, entry)) {
        return -1;
    }
    return DataCmpModelStatusImage(entry.Status);
}

TDataCmpModel::TDataCmpHint TDataCmpModel::Hint(int Row, int Column)
{
    DataCompareIndex::TIndexData entry;
    if (!RowEntry(Row, entry)) {
        return {};
    }
    // The row is loaded here, so the CellText call below finds it in the cache.
    LoadRow(Row);
    if (Column == 0 && entry.Status != DataCompareIndex::StatusIdentical) {
        return {QStringLiteral("Select to include this row in script")};
    }
    if (FViewMode == vmStandard && Column == 1) {
        if (entry.Side == 1) {
            return {QStringLiteral("Source Data Displayed")};
        }
        if (entry.Side == 2) {
            return {QStringLiteral("Target Data Displayed")};
        }
    }
    const int statusColumn = FViewMode == vmSideBySide ? 1 : 2;
    if (Column == statusColumn && entry.Status != DataCompareIndex::StatusIdentical) {
        return {DataCmpStatusHint(entry.Status)};
    }
    // The cell's own value becomes the hint, cut to 128 characters, with one flag set and another
    // set only when the text starts with 0x.
    const QString value = CellText(Row, Column).left(DataCmpHintLimit);
    return {value, true, value.startsWith(QStringLiteral("0x"))};
}

QString TDataCmpModel::EmptyViewText(bool AnyRowVisible) const
{
    // Nothing is drawn while the rows are rebuilt or while any row shows.
    if (FClearing || AnyRowVisible) {
        return {};
    }
    return FilterActive ? QStringLiteral("Your filter criteria has hidden all objects.")
                        : QStringLiteral("No data found");
}

QString TDataCmpModel::CappedRowsNote() const
{
    if (!RowsCapped()) {
        return {};
    }
    // FRowCount is the capped count and FNodeCount the full count that Rebuild took from the
    // header.
    return QStringLiteral("Only the first %1 of %2 rows can be shown.").arg(FRowCount).arg(FNodeCount);
}

TDataCellPaint TDataCmpModel::CellPaint(int Row, int Column, const TDataCellPaintInput& View)
{
    // The view's input is copied and filled in; if the row cannot be read, the status stays as the
    // view gave it.
    TDataCellPaintInput cell = View;
    DataCompareIndex::TIndexData entry;
    if (RowEntry(Row, entry)) {
        cell.Status = entry.Status;
        LoadRow(Row);
    }
    cell.SideBySide = FViewMode == vmSideBySide;
    if (Column >= 0 && static_cast<std::size_t>(Column) < FColumns.size()) {
        const std::size_t at = static_cast<std::size_t>(Column);
        cell.ColumnTag = FColumns[at].Tag;
        cell.HeaderFontColour = FColumns[at].FontColour;
        cell.KeyColumn = FHeaderList[at].Info.IsIndex;
        cell.TargetColumn = FHeaderList[at].Info.TgtCol;
        cell.NotCompared = FHeaderList[at].Info.NotCompared;
    }
    if (const TDCText* field = FieldAt(Column)) {
        // HasValue is set only when the column maps to a field of the loaded row.
        cell.HasValue = true;
        cell.DisplayCode = field->Code;
        cell.Marker = DataCmpMarkerOf(field->Text);
    }
    return DataCellPaint(cell);
}

bool TDataCmpModel::ColumnDiffers(int Column) const
{
    const int tag = FColumns[static_cast<std::size_t>(Column)].Tag;
    return tag == 1 || tag == 2;
}

bool TDataCmpModel::HasDifferences() const
{
    if (FRowCount == 0 || !FDCData || !FDCData->Active()) {
        return false;
    }
    const qint64* rows = FDCData->DataHeader().TotalRows;
    // The counts at 1 to 3, the ones csMissing, csAdded and csSourceOnly use, are checked first;
    // otherwise a column tagged as differing is enough.
    if (rows[1] + rows[2] + rows[3] > 0) {
        return true;
    }
    // Starting at 2 skips the first two internal columns.
    for (int column = 2; column < static_cast<int>(FColumns.size()); ++column) {
        if (ColumnDiffers(column)) {
            return true;
        }
    }
    return false;
}

int TDataCmpModel::rowCount(const QModelIndex& Parent) const
{
    // The table is flat, so no index has children.
    return Parent.isValid() ? 0 : FRowCount;
}

int TDataCmpModel::columnCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : static_cast<int>(FHeaderList.size());
}

QVariant TDataCmpModel::data(const QModelIndex& Index, int Role) const
{
    if (!Index.isValid()) {
        return {};
    }
    // Reading a row only fills the row cache; the view itself is unchanged.
    auto* self = const_cast<TDataCmpModel*>(this);
    const int row = Index.row();
    const int column = Index.column();
    // A damaged file leaves the cell as it was read: empty.
    try {
        DataCompareIndex::TIndexData entry;
        switch (Role) {
        case Qt::DisplayRole:
            return self->CellText(row, column);
        case Qt::CheckStateRole:
            if (column == 0 && self->HasCheckBox(row) && self->RowEntry(row, entry)) {
                return NodeCheckState(entry);
            }
            return {};
        case Qt::ToolTipRole: {
            const TDataCmpHint hint = self->Hint(row, column);
            // A clipped-only hint is left to the grid's own tooltip handling, which checks for
            // clipping.
            return hint.OnlyWhenClipped ? QVariant() : QVariant(hint.Text);
        }
        case Qt::BackgroundRole:
            return self->CellPaint(row, column).Background;
        case Qt::ForegroundRole:
            return self->CellPaint(row, column).Text;
        case Qt::TextAlignmentRole:
            return static_cast<int>(FColumns[static_cast<std::size_t>(column)].Alignment);
        case StatusPictureRole: {
            const int picture = self->StatusPicture(row, column);
            return picture < 0 ? QVariant() : QVariant(picture);
        }
        case StatusRole:
            return self->RowEntry(row, entry) ? QVariant(static_cast<int>(entry.Status)) : QVariant();
        case DisplayCodeRole:
            self->LoadRow(row);
            if (const TDCText* field = self->FieldAt(column)) {
                return field->Code;
            }
            return {};
        default:
            return {};
        }
    } catch (const ESqlqrxError&) {
        return {};
    }
}

QVariant TDataCmpModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation != Qt::Horizontal || Section < 0 || Section >= static_cast<int>(FHeaderList.size())) {
        return {};
    }
    const std::size_t at = static_cast<std::size_t>(Section);
    switch (Role) {
    case Qt::DisplayRole:
        return FHeaderList[at].Caption;
    case Qt::ToolTipRole:
        return FColumns[at].Hint;
    case Qt::ForegroundRole:
        return FColumns[at].FontColour;
    case Qt::TextAlignmentRole:
        return static_cast<int>(FColumns[at].Alignment);
    case HeaderPictureRole:
        // The picture value is always 0 when present; the header only checks that it is valid.
        return FColumns[at].HasPicture ? QVariant(0) : QVariant();
    case ColumnTagRole:
        return FColumns[at].Tag;
    default:
        return {};
    }
}

Qt::ItemFlags TDataCmpModel::flags(const QModelIndex& Index) const
{
    Qt::ItemFlags result = QAbstractTableModel::flags(Index);
    // Only column 0 can be checkable, and only on rows that have a check box.
    if (Index.isValid() && Index.column() == 0) {
        auto* self = const_cast<TDataCmpModel*>(this);
        try {
            if (self->HasCheckBox(Index.row())) {
                result |= Qt::ItemIsUserCheckable;
            }
        } catch (const ESqlqrxError&) {
            // A read error leaves the cell without a check box.
            return result;
        }
    }
    return result;
}

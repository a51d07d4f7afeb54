/*
 * Reads one compare result back: a row file and an index file whose name
 * TDC_Result::IndexFilenameOf derives, both opened as plain descriptors and read by positional
 * reads. Open checks the index header's per-kind row counts against the size of the index before
 * anything else uses them. Search walks the index from a requested row, skipping entries or
 * following a kind's chain of links, and leaves FFoundRow and FLastIndexRow for the next call to
 * resume from. GetRow turns a row block into texts through CellText, and the filtered and
 * side-by-side readers are built from GetIndex and GetRow. WriteSelect rewrites a single entry in
 * place.
 */
#include "datacompare/dc_data.h"

#include "core/class_registry.h"
#include "core/sqlqrx_error.h"
#include "core/string_list.h"
#include "project/dc_result.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

using namespace DataCompareIndex;

namespace {

// The size fstat reports, or -1 when fstat fails. A -1 index size leaves Open no room for any
// counted entry, and a -1 row size makes every GetRow fail its bounds check.
qint64 FileSize(int Fd)
{
    struct stat info {};
    return ::fstat(Fd, &info) == 0 ? static_cast<qint64>(info.st_size) : -1;
}

} // namespace

TDC_Data::TDC_Data() = default;

TDC_Data::~TDC_Data()
{
    Close();
}

// Every integrity failure goes through here, so callers get one ESqlqrxError that names the row
// file. It never returns, which lets the code after each check go on as if the check passed.
void TDC_Data::Damaged(const QString& What) const
{
    throw ESqlqrxError(QStringLiteral("The data compare file %1 is damaged: %2").arg(FFilename, What));
}

// Closing first means a failed Open leaves the instance inactive. FFilename is set even on
// failure, so Damaged can name the file.
bool TDC_Data::Open(const QString& Filename, bool ReadOnly)
{
    Close();
    FFilename = Filename;
    if (Filename.isEmpty()) {
        return false;
    }
    // Both files get the same mode, so a read/write open needs write access to the row file and
    // the index alike.
    const int mode = (ReadOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC;
    // The descriptors stay in locals until the header passes its checks, so FS and FIS stay as
    // Close left them when Open returns false or throws.
    TUniqueFd rows(::open(QFile::encodeName(Filename).constData(), mode));
    TUniqueFd index(::open(QFile::encodeName(TDC_Result::IndexFilenameOf(Filename)).constData(), mode));
    if (!rows.IsOpen() || !index.IsOpen()) {
        return false;
    }
    char bytes[TDataHeader::Size];
    // A short read, from an empty or truncated index, counts as damage rather than as a file that
    // failed to open.
    if (PReadUpTo(index.Get(), bytes, sizeof bytes, 0) != TDataHeader::Size) {
        Damaged(QStringLiteral("its index has no complete header"));
    }
    const TDataHeader header = TDataHeader::Parse(bytes);
    // The header's counts must stay within the entries the index holds.
    const qint64 entries = (FileSize(index.Get()) - TDataHeader::Size) / TIndexData::Size;
    // Example: with 10 entries and counts {4, 3, 5}, 4 and 3 fit (total 7), but 5 > 10 - 7 throws.
    // The comparison is made against entries - total rather than total + count, so the sum cannot
    // overflow.
    qint64 total = 0;
    for (const qint64 count : header.TotalRows) {
        if (count < 0 || count > entries - total) {
            Damaged(QStringLiteral("its index counts more rows than it holds"));
        }
        total += count;
    }
    // The members are set only after every check has passed. The navigation state and
    // IgnoreTargetDiff are reset, because nothing from the previous files applies to the new ones.
    FS = std::move(rows);
    FIS = std::move(index);
    FRowFileSize = FileSize(FS.Get());
    FHeader = header;
    FLastIndexRow = -1;
    FLastRequestedRow = -1;
    IgnoreTargetDiff = false;
    FIsExportMode = false;
    FActive = true;
    return true;
}

// The buffers are dropped together with the descriptors. While FActive is false, TotalRows gives 0
// and GetRow reads nothing.
void TDC_Data::Close()
{
    FS.Close();
    FIS.Close();
    FActive = false;
    FCells.clear();
    FBlock.clear();
}

// IgnoreTargetDiff goes back to false here, as it does in Open, so a caller that wants target
// entries counted as their own kind must set it again after each reset.
void TDC_Data::ResetIndex()
{
    FLastIndexRow = -1;
    FLastRequestedRow = -1;
    IgnoreTargetDiff = false;
}

// Sums the header's per-kind counts. Open has checked that they fit, so the total never exceeds
// the entries the index holds.
qint64 TDC_Data::TotalRows() const
{
    if (!FActive) {
        return 0;
    }
    qint64 total = 0;
    for (const qint64 count : FHeader.TotalRows) {
        total += count;
    }
    return total;
}

// No check against the header here; a short read past the end of the index gives false and leaves
// Entry unchanged.
bool TDC_Data::ReadEntry(qint64 Number, TIndexData& Entry)
{
    char bytes[TIndexData::Size];
    if (PReadUpTo(FIS.Get(), bytes, sizeof bytes, EntryOffset(static_cast<quint64>(Number))) != TIndexData::Size) {
        return false;
    }
    Entry = TIndexData::Parse(bytes);
    return true;
}

// Bounds Number by the header's counts. It touches none of FEOF, FFoundRow, FLastIndexRow or
// FLastRequestedRow.
bool TDC_Data::GetEntry(qint64 Number, TIndexData& Entry)
{
    return FActive && Number >= 0 && Number < TotalRows() && ReadEntry(Number, Entry);
}

// A differing target entry counts as a differing source unless IgnoreTargetDiff is set. A
// restriction to the source kind therefore also matches the target halves.
bool TDC_Data::StatusMatchesRestriction(int Status) const
{
    if (Status == StatusDiffTarget && !IgnoreTargetDiff) {
        Status = StatusDiffSource;
    }
    return Status == RestrictValue;
}

// When IncludeNotSelected is set, every entry is taken. Otherwise an entry is taken only if it was
// selected by hand (2), or if it carries no manual choice (0) and DefaultSelect is set.
bool TDC_Data::Accepted(const TIndexData& Entry) const
{
    return IncludeNotSelected || Entry.ManualSelect == 2 || (Entry.ManualSelect == 0 && DefaultSelect);
}

// RestrictValue 9 means every kind but identical rows, so it takes the skipping search instead of
// a chain.
bool TDC_Data::GetIndex(qint64 ARow, TIndexData* PIdxData, bool PreventTypeRestrict, bool Force)
{
    return Search(ARow, PIdxData, PreventTypeRestrict, Force, RestrictValue == 9);
}

// Always skips identical entries, whatever RestrictValue says.
bool TDC_Data::GetIndexRestricted(qint64 ARow, TIndexData* PIdxData, bool PreventTypeRestrict, bool Force)
{
    return Search(ARow, PIdxData, PreventTypeRestrict, Force, true);
}

bool TDC_Data::Search(qint64 ARow, TIndexData* PIdxData, bool PreventTypeRestrict, bool Force, bool SkipIdentical)
{
    // Both are cleared on every call, including one that returns false at once.
    FEOF = false;
    FLastIndexStatus = 0;
    const qint64 total = TotalRows();
    // This is the only place that returns false. Any later failure to find an entry returns true
    // with FEOF set.
    if (PIdxData == nullptr || ARow < 0 || ARow >= total) {
        return false;
    }
    qint64 s = ARow;
    bool jump = false;
    bool forward = true;
    // The kind restriction applies only to the non-skipping search, and only when the caller does
    // not suppress it.
    const bool restricted = !SkipIdentical && !PreventTypeRestrict && RestrictToType;
    // Only kinds 1 to 3 have a chain. Any other restricted value makes the search scan entry by
    // entry and test each status.
    const std::optional<TDCChain> restrictedChain =
        restricted && RestrictValue >= 1 && RestrictValue <= 3 ? ChainOfStatus(RestrictValue) : std::nullopt;
    const bool chained = restrictedChain.has_value();
    const TDCChain chain = restrictedChain.value_or(chainMiss);
    if (SkipIdentical) {
        // The skipping search resumes one past the last entry found, unless it is asked for row 0
        // or nothing was found yet. Example: last found 7 and ARow 5 gives a start of 8, so ARow
        // is then ignored.
        s = FLastIndexRow >= 0 && ARow > 0 ? FLastIndexRow + 1 : ARow;
    } else {
        // A chained search restarts from the last entry found and jumps along its link. With no
        // such entry it starts at the chain's first entry from the header, or at ARow when the
        // header has none.
        if (chained) {
            if (FLastIndexRow >= 0) {
                s = FLastIndexRow;
                jump = true;
            } else if (const std::optional<quint32> first = FHeader.FirstEntry(chain)) {
                s = *first;
            }
        }
        // A start at or after the previous request follows next links; a start before it follows
        // previous links. Either way the new start becomes the previous request.
        forward = FLastRequestedRow <= s;
        FLastRequestedRow = s;
    }
    TIndexData& entry = *PIdxData;
    for (;;) {
        // Never past the entries the header counts.
        if (s >= total || !ReadEntry(s, entry)) {
            FEOF = true;
            break;
        }
        // Passed-over entries are stepped past one at a time in file order, not through their
        // links.
        if (SkipIdentical ? entry.Status == StatusIdentical : restricted && !StatusMatchesRestriction(entry.Status)) {
            ++s;
            continue;
        }
        // Only the first entry reached is used to jump. The entry at its link is then checked like
        // any other.
        if (jump) {
            jump = false;
            const quint32 link = forward ? entry.NextOf(chain) : entry.PrevOf(chain);
            // Link 0 is the end of the chain, unless a backward walk from a
            // later entry reaches a chain that really starts at entry 0.
            if (link == 0 && (forward || s == 0 || FHeader.FirstEntry(chain) != 0u)) {
                FEOF = true;
                break;
            }
            // A chain runs in the order of the entries; a link the other way
            // could lead a walk round the same entries for ever.
            if (forward ? link <= s : link >= s) {
                Damaged(QStringLiteral("its index links rows out of order"));
            }
            s = link;
            continue;
        }
        // An entry that the selection settings reject is stepped past, not followed along its
        // chain.
        if (!Accepted(entry)) {
            ++s;
            continue;
        }
        break;
    }
    // FFoundRow records every hit. FLastIndexRow, which later searches resume from, moves only for
    // a restricted lookup or when Force asks for it.
    if (!FEOF) {
        FFoundRow = s;
        if (!PreventTypeRestrict || Force) {
            FLastIndexRow = s;
        }
    }
    // Also true when FEOF is set. Callers must check IsEOF before using the entry, which then
    // holds whatever the last read left in it.
    return true;
}

// The code comes from nullness, difference and, for a variant, its subtype. A text kind whose
// NumForm[0] is 0 is quoted in export mode, with style 2 for a value and 3 for a NULL.
QString TDC_Data::CellText(const TZarvoData& Cell, int& Code) const
{
    const TValueKindInfo* info = ValueKindInfo(Cell.ValType);
    const bool textKind = info != nullptr && info->IsText && Cell.NumForm[0] == 0;
    if (Cell.IsNull()) {
        Code = Cell.Differs() ? DisplayNullDiffers : DisplayNull;
        return ExportModeValue(QStringLiteral("(Null)"), textKind ? 3 : 1);
    }
    if (Cell.ValType == vkVariant) {
        // Read as a signed byte, the subtype runs from -128 to 127. Example: a differing variant
        // with subtype -3 gets code 1997.
        const int subtype = static_cast<qint8>(Cell.NumForm[0]);
        Code = (Cell.Differs() ? DisplayVariantDiffers : DisplayVariant) + subtype;
    } else {
        Code = Cell.Differs() ? DisplayValueDiffers : DisplayValue;
    }
    // An empty value gives an empty text, but its code is already set, so a difference still
    // shows.
    if (Cell.ActualSz <= 0) {
        return {};
    }
    const QString text = RenderValue(Cell, TRenderStyle{ServerMode, true, BoolAsStr, ScriptMode});
    return textKind ? ExportModeValue(text, 2) : text;
}

bool TDC_Data::GetRow(qint64 Offset, quint32 RecLen, TDCRecord& DataList)
{
    if (!FActive) {
        return false;
    }
    // With IncNonDataCols the record starts with empty texts for the leading columns, 2 in side
    // mode and 3 otherwise, and the cells follow them.
    DataList.clear();
    if (IncNonDataCols) {
        DataList.resize(SideMode ? 2 : 3);
    }
    // Written as RecLen > size - Offset so that Offset + RecLen cannot overflow. Example: size
    // 100, Offset 90 and RecLen 20 is rejected.
    if (Offset < 0 || Offset > FRowFileSize || RecLen > FRowFileSize - Offset) {
        Damaged(QStringLiteral("a row lies beyond the end of the row file"));
    }
    // FBlock and FCells are reused across calls; they only grow when a longer row arrives.
    FBlock.resize(RecLen);
    if (PReadUpTo(FS.Get(), FBlock.data(), RecLen, Offset) != static_cast<qint64>(RecLen)) {
        Damaged(QStringLiteral("a row cannot be read"));
    }
    ReadRowCells(FBlock, FCells, FFilename);
    for (const TZarvoData& cell : FCells) {
        TDCText text;
        text.Text = CellText(cell, text.Code);
        DataList.push_back(std::move(text));
    }
    return true;
}

bool TDC_Data::GetRowByNumber(qint64 ARow)
{
    // IDx is cleared first and gets status 255 on a miss, which callers read as no row. The search
    // honours the restriction and moves FLastIndexRow.
    IDx = {};
    if (GetIndex(ARow, &IDx, false, false) && !FEOF) {
        return GetRow(IDx.Start, IDx.BlockLength());
    }
    IDx.Status = static_cast<qint8>(255);
    return false;
}

bool TDC_Data::RowByNumberFiltered(qint64& ARow, int DType, bool SelectedOnly, bool SideBySide)
{
    // GetIndex gives the first accepted entry, but that entry can still fail DType, the
    // target-half rule or the selection test. Each miss moves ARow one past the entry found and
    // searches again.
    for (;;) {
        if (!GetIndex(ARow, &IDx, false, false) || FEOF) {
            IDx.Status = static_cast<qint8>(255);
            return false;
        }
        // Continue from the entry found, so that no entry is read twice.
        ARow = FFoundRow;
        // DType 0 takes every status; DType 3 also takes a differing target entry.
        const bool kind = DType == 0 || IDx.Status == DType || (IDx.Status == StatusDiffTarget && DType == 3);
        // A side-by-side row shows the target half with its source half.
        const bool half = SideBySide && IDx.Status == StatusDiffTarget;
        if (kind && !half && (!SelectedOnly || IDx.Selected)) {
            if (SideBySide) {
                // Target halves are skipped in side-by-side reading because GetSideBySideRow pulls
                // each one in behind its source half. Offset 2 keeps the two leading texts
                // unpaired.
                return GetSideBySideRow(IDx, DRecord, IncNonDataCols ? 2 : 0);
            }
            return GetRow(IDx.Start, IDx.BlockLength());
        }
        ++ARow;
    }
}

bool TDC_Data::GetRowByNumberFiltered(qint64& ARow, int DType)
{
    return RowByNumberFiltered(ARow, DType, false, false);
}

bool TDC_Data::GetRowByNumberFilteredSelected(qint64& ARow, int DType)
{
    return RowByNumberFiltered(ARow, DType, true, false);
}

bool TDC_Data::GetSideBySideRowByNumberFiltered(qint64& ARow, int DType)
{
    return RowByNumberFiltered(ARow, DType, false, true);
}

bool TDC_Data::GetSideBySideRowByNumberFilteredSelected(qint64& ARow, int DType)
{
    return RowByNumberFiltered(ARow, DType, true, true);
}

// A target entry on its own gives false, since it is shown only through its source. A row from one
// side pairs each of its texts with an empty one.
bool TDC_Data::GetSideBySideRow(const TIndexData& PN, TDCRecord& DataList, int Offset)
{
    if (PN.Status == StatusDiffTarget) {
        return false;
    }
    if (!GetRow(PN.Start, PN.BlockLength(), DataList)) {
        return false;
    }
    TDCRecord other;
    if (PN.Status == StatusDiffSource) {
        // The target half is the very next entry, read directly: a search
        // would skip to another entry when identical rows are excluded or
        // the entry is not accepted. A restricted walk goes on from it.
        TIndexData target;
        const qint64 targetRow = static_cast<qint64>(PN.ID) + 1;
        if (GetEntry(targetRow, target)) {
            FEOF = false;
            FFoundRow = targetRow;
            FLastIndexRow = targetRow;
            FLastRequestedRow = targetRow;
            if (target.Status == StatusDiffTarget) {
                GetRow(target.Start, target.BlockLength(), other);
            }
        }
        // When the halves differ in length, or Offset lies outside the record, the source texts
        // are returned unpaired.
        if (other.size() != DataList.size() || Offset < 0 || static_cast<std::size_t>(Offset) >= DataList.size()) {
            return true;
        }
    }
    // Source and target values alternate from Offset on; a row of one side
    // leaves the other side's texts empty.
    TDCRecord merged(DataList.begin(), DataList.begin() + std::min<std::size_t>(Offset, DataList.size()));
    // Example: Offset 2, source {a, b, s1, s2} and target {x, y, t1, t2} give {a, b, s1, t1, s2,
    // t2}.
    for (std::size_t i = static_cast<std::size_t>(std::max(Offset, 0)); i < DataList.size(); ++i) {
        merged.push_back(DataList[i]);
        merged.push_back(other.empty() ? TDCText{} : other[i]);
    }
    DataList = std::move(merged);
    return true;
}

// Resetting RE makes IsFiltered compile the new pattern on its next call rather than here.
void TDC_Data::SetFilter(const QString& Value)
{
    FFilter = Value;
    RE.reset();
}

// Case sensitivity is part of the compiled pattern, so it too is applied at the next IsFiltered
// call.
void TDC_Data::SetCaseSensitiveFilter(bool Value)
{
    FCaseSensitiveFilter = Value;
    RE.reset();
}

// Reads the row into DRecord, replacing the last row read. The pattern is searched in the texts
// joined into one comma text, so a match can span column boundaries.
bool TDC_Data::IsFiltered(qint64 Offset, quint32 RecLen)
{
    if (!FilterActive) {
        return false;
    }
    if (!GetRow(Offset, RecLen)) {
        return false;
    }
    if (!RE) {
        RE = std::make_unique<QRegularExpression>(
            FFilter, FCaseSensitiveFilter ? QRegularExpression::NoPatternOption
                                          : QRegularExpression::CaseInsensitiveOption);
    }
    if (!RE->isValid()) {
        return false;
    }
    TStringList texts;
    for (const TDCText& text : DRecord) {
        texts.Add(text.Text);
    }
    return RE->match(texts.CommaText()).hasMatch();
}

TDC_Data::TSelectWrite TDC_Data::WriteSelect(qint64 Row, bool NewSelect, int DType, bool IsManual)
{
    FLastIndexStatus = 0;
    TIndexData entry;
    // The lookup skips the kind restriction and does not move FLastIndexRow, so a view's
    // navigation survives. The entry must still pass the selection test.
    if (!GetIndex(Row, &entry, true, false) || FEOF) {
        return TSelectWrite::Skipped;
    }
    if (!(DType == 0 || entry.Status == DType || (entry.Status == StatusDiffTarget && DType == 3))) {
        return TSelectWrite::Skipped;
    }
    // Only an entry whose status fits DType sets FLastIndexStatus.
    FLastIndexStatus = entry.Status;
    entry.Selected = NewSelect;
    // A change that is not manual resets ManualSelect to 0, so DefaultSelect governs the entry
    // again in Accepted.
    entry.ManualSelect = static_cast<qint8>(!IsManual ? 0 : NewSelect ? 2 : 1);
    char bytes[TIndexData::Size];
    entry.Serialise(bytes);
    // The entry found, which is Row itself unless deselected rows are skipped.
    const auto number = static_cast<quint64>(FFoundRow);
    // Only that entry's TIndexData::Size bytes are rewritten; the header and every other entry
    // stay as they were.
    return PWriteAll(FIS.Get(), bytes, sizeof bytes, EntryOffset(number)) ? TSelectWrite::Written
                                                                         : TSelectWrite::Failed;
}

bool TDC_Data::WriteSelectChange(qint64 Row, bool NewSelect, int DType, bool IsManual)
{
    return WriteSelect(Row, NewSelect, DType, IsManual) == TSelectWrite::Written;
}

// Reads the counted entries in order and stops early at a short read. Only ManualSelect counts
// here, not Selected.
qint64 TDC_Data::Test()
{
    qint64 count = 0;
    TIndexData entry;
    for (qint64 n = 0; n < TotalRows() && ReadEntry(n, entry); ++n) {
        if (entry.ManualSelect != 0) {
            ++count;
        }
    }
    return count;
}

// Styles 1 and 3 ignore Value and write NullValue, where the literal {empty} stands for an empty
// text; style 3 also wraps it in the qualifier. Style 2 doubles each qualifier inside the text:
// with qualifier " the text a"b becomes "a""b".
QString TDC_Data::ExportModeValue(const QString& Value, int Style) const
{
    if (!FIsExportMode) {
        return Value;
    }
    if (Style == 1 || Style == 3) {
        const QString value = NullValue == u"{empty}" ? QString() : NullValue;
        return Style == 3 && !TextQual.isEmpty() ? TextQual + value + TextQual : value;
    }
    if (Style == 2) {
        QString value = Value;
        if (!TextQual.isEmpty()) {
            value.replace(TextQual, TextQual + TextQual);
        }
        return TextQual + value + TextQual;
    }
    return Value;
}

void RegisterDataCompareClasses()
{
    RegisterClass<TDC_Data>();
}

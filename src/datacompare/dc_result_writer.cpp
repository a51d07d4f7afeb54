/*
 * Creates one table pair's row and index files under fresh random names and fills them as the
 * comparison stores rows. StoreRow appends each row's cell block to a row buffer and its entry to
 * an entry buffer. It links the entry to the previous entry of its chain, keeping copies of entry
 * 0 and each chain's last entry so their links can be patched in the buffer or on disk. Buffers
 * flush rows first, then entries; CompleteTable writes the final header, and Close flushes and
 * releases both descriptors. CreateFiles must come first; after a failure, later calls store
 * nothing.
 */
#include "datacompare/dc_result_writer.h"

#include "core/file_name_routines.h"
#include "model/alert_list.h"
#include "project/dc_result.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

using namespace DataCompareIndex;

namespace {

// One megabyte of row bytes is gathered before a write; a larger row grows the buffer for itself
// only (see AppendBlock).
constexpr std::size_t RowBufferSize = 1 << 20;
// 4096 entries of 56 bytes (229376 bytes) fill the entry buffer before it is written at the file
// offset of its first entry.
constexpr std::size_t EntryBufferEntries = 4096;
constexpr int NameTries = 3;
constexpr long DefaultNameMax = 255;

const QString NamePrefix = QStringLiteral("DC_Zarvo_Tmp");
const QString RowExtension = QStringLiteral(".Tmp");
const QString IndexExtension = QStringLiteral(".zex");

// The longest start of Text whose UTF-8 form fits in MaxBytes, never ending
// inside a surrogate pair.
QString CutToUtf8Bytes(const QString& Text, qsizetype MaxBytes)
{
    qsizetype bytes = 0;
    qsizetype i = 0;
    while (i < Text.size()) {
        const bool pair = Text.at(i).isHighSurrogate() && i + 1 < Text.size() && Text.at(i + 1).isLowSurrogate();
        const char32_t code = pair ? QChar::surrogateToUcs4(Text.at(i), Text.at(i + 1)) : Text.at(i).unicode();
        // UTF-8 widths: 'é' (U+00E9) takes 2 bytes, so with MaxBytes 3 the text "aéb" is cut to
        // "aé". A lone surrogate counts as one 3-byte unit.
        const qsizetype width = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
        if (bytes + width > MaxBytes) {
            break;
        }
        bytes += width;
        i += pair ? 2 : 1;
    }
    return Text.left(i);
}

int OpenNew(const QString& Path)
{
    // Mode 0600 keeps the files to their owner; O_CLOEXEC keeps the descriptor out of child
    // processes.
    return ::open(QFile::encodeName(Path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
}

} // namespace

TDCResultWriter::TDCResultWriter(TAlertList* Alerts)
    : FAlerts(Alerts)
{
}

TDCResultWriter::~TDCResultWriter()
{
    Close();
}

QString TDCResultWriter::CreateFiles(const QString& Folder, const QString& SrcTable)
{
    // A writer reused for another table first closes and forgets the previous pair.
    Close();
    Reset();
    FSrcTable = SrcTable;
    QString folder = Folder;
    if (!folder.endsWith(u'/')) {
        folder += u'/';
    }
    // The name limit is asked of the target folder, since it depends on the file system there.
    long nameMax = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    if (nameMax <= 0) {
        nameMax = DefaultNameMax;
    }
    for (int attempt = 0; attempt < NameTries; ++attempt) {
        const QString stem = MakeStem(folder, SrcTable, nameMax);
        bool nameTaken = false;
        if (CreatePair(stem, nameTaken)) {
            return WriteIncompleteHeader() ? FRowFileName : QString();
        }
        // Only a name clash is worth another try; any other open error has already raised an
        // alert.
        if (!nameTaken) {
            return {};
        }
    }
    Alert(esBad, QStringLiteral("After three attempts I cannot create a unique filename for %1.\r\n"
                                "Try closing SQL Zarvo and delete all files starting with DC_Zarvo_Tmp in the %2 "
                                "Temp folder.\r\nAlso ensure the Temp folder is a valid folder")
                     .arg(SrcTable, Folder));
    return {};
}

void TDCResultWriter::Reset()
{
    FRowFileName.clear();
    FIndexFileName.clear();
    FHeader = TDataHeader::Incomplete();
    FRowBuffer.clear();
    FRowUsed = 0;
    FRowOffset = 0;
    FEntryBuffer.clear();
    FEntryUsed = 0;
    FBufferFirstEntry = 0;
    FEntryCount = 0;
    std::fill(std::begin(FStored), std::end(FStored), 0);
    FEntryZero = {};
    for (int c = 0; c < 3; ++c) {
        FChainLast[c] = {};
        FHasChainLast[c] = false;
    }
    FWideTable = false;
    FFailed = false;
    FCompleted = false;
}

QString TDCResultWriter::MakeStem(const QString& Folder, const QString& SrcTable, long NameMax) const
{
    // A fresh number from the system's random source for every name.
    const quint32 number = FNameNumbers ? FNameNumbers() % 10000 : QRandomGenerator::system()->bounded(10000u);
    const QString head = NamePrefix + QString::number(number) + u'_';
    // With a limit of 255 and head "DC_Zarvo_Tmp42_" (15 bytes), 255 - 15 - 4 leaves 236 bytes for
    // the table part. Both extensions are four ASCII characters, so the index name fits too.
    const qsizetype budget = NameMax - head.toUtf8().size() - RowExtension.size();
    // qMax keeps a tiny limit from giving a negative budget; the table part is then empty.
    const QString table = CutToUtf8Bytes(ReplaceFileNameChars(SrcTable, u"_"), qMax<qsizetype>(budget, 0));
    return Folder + head + table;
}

bool TDCResultWriter::CreatePair(const QString& Stem, bool& NameTaken)
{
    const QString rowName = Stem + RowExtension;
    const QString indexName = Stem + IndexExtension;
    // O_EXCL: a file or link already there (planted or another run's) is
    // never opened, truncated or followed; the next name is tried instead.
    TUniqueFd row(OpenNew(rowName));
    if (!row.IsOpen()) {
        NameTaken = errno == EEXIST;
        if (!NameTaken) {
            AlertCreateFailed(rowName, ErrorText(errno));
        }
        return false;
    }
    TUniqueFd index(OpenNew(indexName));
    if (!index.IsOpen()) {
        // errno is saved because Close and unlink below may overwrite it.
        const int error = errno;
        row.Close();
        ::unlink(QFile::encodeName(rowName).constData());
        NameTaken = error == EEXIST;
        if (!NameTaken) {
            AlertCreateFailed(rowName, ErrorText(error));
        }
        return false;
    }
    FRowFile = std::move(row);
    FIndexFile = std::move(index);
    FRowFileName = rowName;
    FIndexFileName = indexName;
    return true;
}

void TDCResultWriter::AlertCreateFailed(const QString& RowName, const QString& Reason)
{
    // The message holds a backslash and an "n", not a line break.
    Alert(esFatal, QStringLiteral("Cannot save data to %1|Error attempting to save data for compare display\\n%2")
                       .arg(RowName, Reason));
}

bool TDCResultWriter::WriteIncompleteHeader()
{
    char bytes[TDataHeader::Size];
    FHeader.Serialise(bytes);
    if (PWriteAll(FIndexFile.Get(), bytes, sizeof bytes, 0)) {
        return true;
    }
    const QString reason = ErrorText(errno);
    const QString rowName = FRowFileName;
    const QString indexName = FIndexFileName;
    FRowFile.Close();
    FIndexFile.Close();
    ::unlink(QFile::encodeName(rowName).constData());
    ::unlink(QFile::encodeName(indexName).constData());
    AlertCreateFailed(rowName, reason);
    // Reset clears the names of the removed files, so RowFileName and IndexFileName are empty
    // after the alert.
    Reset();
    return false;
}

bool TDCResultWriter::StoreRow(std::span<const TZarvoData> Cells, int Status)
{
    const std::optional<TDCChain> chain = ChainOfStatus(Status);
    // An unknown status is a caller error rather than a write failure, so it throws; it would also
    // index past FStored.
    if (!chain && Status != StatusIdentical) {
        throw std::invalid_argument("not an index entry status");
    }
    if (FFailed || !IsOpen()) {
        return false;
    }
    if (FEntryCount >= FEntryLimit) {
        Fail(QStringLiteral("The table has more rows than its index can number"));
        return false;
    }
    // The block's length, as RowBlockLength counts it, in the same pass.
    qint64 length = 0;
    for (const TZarvoData& cell : Cells) {
        const qint32 size = cell.PayloadSize();
        if (size > cell.Sz()) {
            Fail(QStringLiteral("A value is longer than its buffer"));
            return false;
        }
        length += TZarvoData::HeadSize + size;
    }
    // BlockLength keeps only 32 bits, so a block of 4 GiB or more is refused.
    if (length > 0xFFFFFFFFll) {
        Fail(QStringLiteral("A row of %1 bytes is longer than a row block can be").arg(length));
        return false;
    }

    const auto number = static_cast<quint32>(FEntryCount);
    TIndexData entry;
    entry.ID = number;
    entry.Start = FRowOffset;
    entry.Status = static_cast<qint8>(Status);
    // Only the low 32 bits of the end are kept, and unsigned wraparound keeps BlockLength right.
    // For example, Start 0xFFFFFFF0 and length 0x20 give EndOfRec 0x10 and BlockLength 0x20.
    entry.EndOfRec = static_cast<quint32>(FRowOffset) + static_cast<quint32>(length);
    entry.Side = Status == StatusInTarget || Status == StatusDiffTarget ? 2 : 1;
    entry.Selected = SelectAll || (Status == StatusInSource && SelectSource) ||
                     (Status == StatusInTarget && SelectTarget) ||
                     ((Status == StatusDiffSource || Status == StatusDiffTarget) && SelectDiff);
    // An identical row is in no chain; its Next_ fields record each chain's last entry number so
    // far, 0 while that chain is empty.
    if (!chain) {
        entry.Next_Diff = LastOf(chainDiff);
        entry.Next_Miss = LastOf(chainMiss);
        entry.Next_Add = LastOf(chainAdd);
    }

    // The block goes first, so a failure here leaves the header and chain copies unchanged.
    if (!AppendBlock(Cells, length)) {
        return false;
    }
    if (chain) {
        const quint32 last = LastOf(*chain);
        // Entry 0 takes the link to a chain that starts later, as the reader
        // expects: the last entry of an empty chain counts as 0.
        if (number > 0 && !LinkBack(last, *chain, number)) {
            return false;
        }
        entry.PrevOf(*chain) = last;
        // Only a chain's first entry sets FirstDiff. For example, rows stored as 3, 4, 3 give a
        // Diff chain starting at 0 and linked 0, 1, 2.
        if (!FHeader.FirstEntry(*chain)) {
            FHeader.FirstDiff[*chain] = static_cast<qint32>(number);
        }
    }
    if (!AppendEntry(entry)) {
        return false;
    }
    if (number == 0) {
        FEntryZero = entry;
    }
    if (chain) {
        FChainLast[*chain] = entry;
        FHasChainLast[*chain] = true;
    }
    FRowOffset += length;
    ++FEntryCount;
    // Counters move only after every step succeeded, so the header's totals match the entries
    // written.
    ++FStored[Status];
    return true;
}

quint32 TDCResultWriter::LastOf(TDCChain Chain) const
{
    return FHasChainLast[Chain] ? FChainLast[Chain].ID : 0;
}

bool TDCResultWriter::AppendBlock(std::span<const TZarvoData> Cells, qint64 Length)
{
    const auto length = static_cast<std::size_t>(Length);
    // A partly used buffer is flushed before a block that would overflow it; an empty buffer is
    // grown instead.
    if (FRowUsed > 0 && FRowUsed + length > RowBufferSize && !FlushRows()) {
        return false;
    }
    if (FRowBuffer.size() < FRowUsed + length) {
        // A row bigger than one megabyte gets a buffer of its own size; a 3 MiB row resizes it to
        // 3 MiB.
        FRowBuffer.resize(std::max(RowBufferSize, FRowUsed + length));
    }
    char* out = FRowBuffer.data() + FRowUsed;
    for (const TZarvoData& cell : Cells) {
        cell.WriteHead(out);
        out += TZarvoData::HeadSize;
        const qint32 size = cell.PayloadSize();
        if (size > 0) {
            std::memcpy(out, cell.Value(), static_cast<std::size_t>(size));
            out += size;
        }
    }
    FRowUsed += length;
    if (FRowUsed >= RowBufferSize) {
        if (!FlushRows()) {
            return false;
        }
        // A single huge row does not keep its buffer.
        if (FRowBuffer.size() > RowBufferSize) {
            FRowBuffer.resize(RowBufferSize);
            FRowBuffer.shrink_to_fit();
        }
    }
    return true;
}

bool TDCResultWriter::AppendEntry(const TIndexData& Entry)
{
    constexpr std::size_t capacity = EntryBufferEntries * TIndexData::Size;
    // A full buffer is written before the next entry; FlushEntries then moves the first buffered
    // number on by 4096.
    if (FEntryUsed == capacity && !FlushEntries()) {
        return false;
    }
    if (FEntryBuffer.size() < capacity) {
        FEntryBuffer.resize(capacity);
    }
    Entry.Serialise(FEntryBuffer.data() + FEntryUsed);
    FEntryUsed += TIndexData::Size;
    return true;
}

bool TDCResultWriter::LinkBack(quint32 Number, TDCChain Chain, quint32 NewNumber)
{
    // Every kept copy of the entry changes alike, so that a later link-back
    // to the same entry starts from its current content.
    TIndexData* patched = nullptr;
    if (Number == 0) {
        FEntryZero.NextOf(Chain) = NewNumber;
        FEntryZero.ManualSelect = 0;
        patched = &FEntryZero;
    }
    for (int c = 0; c < 3; ++c) {
        if (FHasChainLast[c] && FChainLast[c].ID == Number) {
            FChainLast[c].NextOf(Chain) = NewNumber;
            FChainLast[c].ManualSelect = 0;
            patched = &FChainLast[c];
        }
    }
    if (patched == nullptr) {
        throw std::logic_error("link-back to an entry that is not kept");
    }
    // Entries from FBufferFirstEntry on are still buffered and patched in place. Earlier ones are
    // on disk and rewritten at their offset; entry 5000 after one flush sits at 192 + 56 x 5000 =
    // 280192.
    if (Number >= FBufferFirstEntry) {
        patched->Serialise(FEntryBuffer.data() + (Number - FBufferFirstEntry) * TIndexData::Size);
        return true;
    }
    char bytes[TIndexData::Size];
    patched->Serialise(bytes);
    if (!PWriteAll(FIndexFile.Get(), bytes, sizeof bytes, EntryOffset(Number))) {
        Fail(ErrorText(errno));
        return false;
    }
    return true;
}

bool TDCResultWriter::FlushRows()
{
    if (FRowUsed > 0 && !WriteAll(FRowFile.Get(), FRowBuffer.data(), FRowUsed)) {
        Fail(ErrorText(errno));
        return false;
    }
    FRowUsed = 0;
    return true;
}

bool TDCResultWriter::FlushEntries()
{
    if (FEntryUsed > 0 &&
        !PWriteAll(FIndexFile.Get(), FEntryBuffer.data(), FEntryUsed, EntryOffset(FBufferFirstEntry))) {
        Fail(ErrorText(errno));
        return false;
    }
    // The first buffered number moves past the entries written, so the next flush lands right
    // after them.
    FBufferFirstEntry += FEntryUsed / TIndexData::Size;
    FEntryUsed = 0;
    return true;
}

bool TDCResultWriter::Flush()
{
    // Rows before entries: an entry on disk never points past the row file.
    return FlushRows() && FlushEntries();
}

bool TDCResultWriter::CompleteTable(quint8 LoadType, const TDC_Result* Result)
{
    if (Result == nullptr) {
        Alert(esBad, QStringLiteral("Data Packet was lost"));
        return false;
    }
    if (!FIndexFile.IsOpen()) {
        Alert(esBad, QStringLiteral("Header data stream lost for %1").arg(FSrcTable));
        return false;
    }
    if (FFailed || !Flush()) {
        return false;
    }
    FHeader.LoadType = LoadType;
    for (int i = 0; i < 5; ++i) {
        FHeader.TotalRows[i] = FStored[i];
    }
    // Status 4 is left out: each different row also stores a 4, so its 3 alone counts it.
    if (FStored[StatusInSource] + FStored[StatusInTarget] + FStored[StatusDiffSource] > 0) {
        FHeader.Info[0] = InfoHasDifferences;
    } else {
        // Without differences, only a wide pair gets a state of its own; any other pair stays
        // incomplete.
        FHeader.Info[0] = FWideTable ? InfoWideNoDifferences : InfoIncomplete;
    }
    char bytes[TDataHeader::Size];
    FHeader.Serialise(bytes);
    if (!PWriteAll(FIndexFile.Get(), bytes, sizeof bytes, 0)) {
        Alert(esBad, QStringLiteral("Header data write failed for %1|Write error %2").arg(FSrcTable).arg(errno));
        FFailed = true;
        return false;
    }
    FCompleted = true;
    return true;
}

bool TDCResultWriter::Close()
{
    if (!FRowFile.IsOpen() && !FIndexFile.IsOpen()) {
        return true;
    }
    // A failed table skips the flush, because Fail already dropped its buffered bytes.
    bool ok = FFailed || Flush();
    // Both files are closed even when the first close fails, and each failure raises its own
    // alert.
    for (TUniqueFd* file : {&FRowFile, &FIndexFile}) {
        if (!file->Close()) {
            Alert(esBad, QStringLiteral("Data Stream could not be finalized. Please check system space.  - %1")
                             .arg(ErrorText(errno)));
            ok = false;
        }
    }
    // A closed writer writes no more rows until it creates files again:
    // its buffers are given back, not only emptied.
    decltype(FRowBuffer)().swap(FRowBuffer);
    decltype(FEntryBuffer)().swap(FEntryBuffer);
    FRowUsed = 0;
    FEntryUsed = 0;
    // FFailed is checked again because Flush may have set it.
    return ok && !FFailed;
}

void TDCResultWriter::Fail(const QString& Reason)
{
    // Only the first failure alerts; the rest of a failing table stays quiet.
    if (FFailed) {
        return;
    }
    FFailed = true;
    // Emptying the buffers keeps the bytes stored before the failure from being written later.
    FRowUsed = 0;
    FEntryUsed = 0;
    Alert(esBad, QStringLiteral("Data write failed for %1|%2").arg(FSrcTable, Reason));
}

void TDCResultWriter::Alert(TErrorState Level, const QString& Text)
{
    // Without an alert list, a failure is still kept in FFailed but reported nowhere.
    if (FAlerts != nullptr) {
        FAlerts->AddAlert(Level, QStringLiteral("Data Compare"), Text, -1, FSrcTable);
    }
}

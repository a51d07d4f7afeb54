/*
 * Reads a gzip-compressed tar payload from a byte range of a larger file, using libarchive with a
 * custom read callback. TRegion owns the file, the count of bytes still due and a running SHA-256
 * of every byte handed over; ReadRegion is the callback libarchive calls with it. The calls go
 * Open, ReadManifest, then NextEntry and ReadBlock repeatedly, then RegionSha256Hex.
 * RegionSha256Hex drains the rest of the region, so the digest covers all of it even where
 * libarchive stopped early.
 */
#include "installer/payload_reader.h"

#include "installer/file_digest.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>

namespace {

// The read size per callback; Buffer is never larger than this.
constexpr qint64 RegionChunk = 1 << 20;
// A manifest lists a few hundred files at most; anything far larger is not one.
constexpr la_int64_t MaxManifestSize = 16 << 20;

TPayloadEntry::TKind EntryKind(archive_entry* Entry)
{
    // A hard link is reported as such before its file type is looked at, whatever type its header
    // also carries.
    if (archive_entry_hardlink(Entry) != nullptr) {
        return TPayloadEntry::TKind::HardLink;
    }
    switch (archive_entry_filetype(Entry)) {
    case AE_IFREG:
        return TPayloadEntry::TKind::File;
    case AE_IFDIR:
        return TPayloadEntry::TKind::Folder;
    case AE_IFLNK:
        return TPayloadEntry::TKind::SymbolicLink;
    case AE_IFCHR:
    case AE_IFBLK:
        return TPayloadEntry::TKind::Device;
    case AE_IFIFO:
        return TPayloadEntry::TKind::Fifo;
    default:
        return TPayloadEntry::TKind::Other;
    }
}

QString EntryPath(archive_entry* Entry)
{
    // Prefers libarchive's UTF-8 name and falls back to the raw header bytes in the local
    // encoding. Gives an empty QString when neither exists.
    if (const char* utf8 = archive_entry_pathname_utf8(Entry)) {
        return QString::fromUtf8(utf8);
    }
    const char* raw = archive_entry_pathname(Entry);
    return raw ? QString::fromLocal8Bit(raw) : QString();
}

} // namespace

QString ArchiveErrorText(archive* Archive)
{
    const char* text = archive_error_string(Archive);
    return text ? QString::fromUtf8(text) : QStringLiteral("unknown archive error");
}

// The region of the file the archive reader is fed from, and the digest of
// what it was fed.
struct TPayloadReader::TRegion {
    QFile File;
    qint64 Left = 0;
    QByteArray Buffer;
    TSha256 Hash;
    bool Failed = false;

    // Reads up to RegionChunk bytes of what is left and returns 0 once the region is used up.
    // Every byte returned is hashed before libarchive sees it. Getting 0 bytes while some are
    // still due means the file is short; that sets Failed, which RegionSha256Hex refuses.
    qint64 ReadNext()
    {
        const qint64 read = Left > 0 ? File.read(Buffer.data(), std::min(Left, RegionChunk)) : 0;
        if (read < 0 || (read == 0 && Left > 0)) {
            Failed = true;
            return -1;
        }
        Left -= read;
        Hash.Add(QByteArrayView(Buffer.constData(), read));
        return read;
    }
};

namespace {

la_ssize_t ReadRegion(archive* Archive, void* Region, const void** Buffer)
{
    // Region is the TRegion pointer that was passed to archive_read_open. Returning 0 tells
    // libarchive the input has ended, and -1 reports an error with the text set here.
    auto* region = static_cast<TPayloadReader::TRegion*>(Region);
    const qint64 read = region->ReadNext();
    if (read < 0) {
        archive_set_error(Archive, EIO, "the file ends before its payload does");
        return -1;
    }
    *Buffer = region->Buffer.constData();
    return static_cast<la_ssize_t>(read);
}

} // namespace

TPayloadReader::TPayloadReader() = default;

TPayloadReader::~TPayloadReader()
{
    // archive_read_free also closes the archive. FRegion is freed afterwards by its unique_ptr.
    if (FArchive != nullptr) {
        archive_read_free(FArchive);
    }
}

bool TPayloadReader::Open(const QString& FileName, qint64 Offset, qint64 Size, QString& Error)
{
    // Each Open makes a fresh region, with Left counting the bytes still to hand out. A Size of 0
    // or less gives an empty buffer and an immediate end of input.
    FRegion = std::make_unique<TRegion>();
    FRegion->File.setFileName(FileName);
    FRegion->Left = Size;
    FRegion->Buffer.resize(static_cast<qsizetype>(std::clamp<qint64>(Size, 0, RegionChunk)));
    if (!FRegion->File.open(QIODevice::ReadOnly) || !FRegion->File.seek(Offset)) {
        Error = QStringLiteral("Cannot read %1: %2").arg(FileName, FRegion->File.errorString());
        return false;
    }
    FArchive = archive_read_new();
    archive_read_support_filter_gzip(FArchive);
    archive_read_support_format_tar(FArchive);
    if (archive_read_open(FArchive, FRegion.get(), nullptr, ReadRegion, nullptr) != ARCHIVE_OK) {
        Error = QStringLiteral("The payload is not an archive: %1").arg(ArchiveErrorText(FArchive));
        return false;
    }
    return true;
}

bool TPayloadReader::ReadManifest(TPayloadManifest& Manifest, QString& Error)
{
    archive_entry* entry = nullptr;
    if (archive_read_next_header(FArchive, &entry) != ARCHIVE_OK) {
        Error = QStringLiteral("The payload is not an archive: %1").arg(ArchiveErrorText(FArchive));
        return false;
    }
    const la_int64_t size = archive_entry_size(entry);
    // The manifest must be the first entry, a regular file with a stated size of at most
    // MaxManifestSize, which bounds the buffer allocated below.
    if (EntryPath(entry) != PayloadManifestName || EntryKind(entry) != TPayloadEntry::TKind::File ||
        !archive_entry_size_is_set(entry) || size < 0 || size > MaxManifestSize) {
        Error = QStringLiteral("The payload does not begin with its manifest.");
        return false;
    }
    QByteArray text(static_cast<qsizetype>(size), '\0');
    // A single archive_read_data call must return the whole manifest; anything shorter is treated
    // as failure.
    if (archive_read_data(FArchive, text.data(), static_cast<size_t>(text.size())) != text.size()) {
        Error = QStringLiteral("The payload's manifest cannot be read: %1").arg(ArchiveErrorText(FArchive));
        return false;
    }
    return ParsePayloadManifest(text, Manifest, Error);
}

TPayloadReader::TStep TPayloadReader::NextEntry(TPayloadEntry& Entry, QString& Error)
{
    archive_entry* entry = nullptr;
    const int result = archive_read_next_header(FArchive, &entry);
    if (result == ARCHIVE_EOF) {
        return TStep::End;
    }
    if (result != ARCHIVE_OK) {
        Error = QStringLiteral("The payload is damaged: %1").arg(ArchiveErrorText(FArchive));
        return TStep::Failed;
    }
    Entry.Path = EntryPath(entry);
    Entry.Kind = EntryKind(entry);
    Entry.Size = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : -1;
    // Restarts the offset count for the new entry; ReadBlock checks each block's offset against
    // it.
    FEntryRead = 0;
    return TStep::Entry;
}

bool TPayloadReader::ReadBlock(QByteArrayView& Block, QString& Error)
{
    const void* data = nullptr;
    size_t size = 0;
    la_int64_t offset = FEntryRead;
    int result = ARCHIVE_OK;
    // Skips empty blocks that stay at the expected offset. A non-empty block, or one at another
    // offset, ends the loop.
    do {
        result = archive_read_data_block(FArchive, &data, &size, &offset);
    } while (result == ARCHIVE_OK && size == 0 && offset == FEntryRead);
    if (result == ARCHIVE_EOF) {
        Block = QByteArrayView();
        return true;
    }
    // A block that does not follow the one before is a sparse file's hole;
    // the payload carries none.
    if (result != ARCHIVE_OK || offset != FEntryRead) {
        Error = QStringLiteral("The payload is damaged: %1")
                    .arg(result != ARCHIVE_OK ? ArchiveErrorText(FArchive) : QStringLiteral("a file with a hole"));
        return false;
    }
    // FEntryRead is now the offset where the next block must start: after blocks of 10 and 6 bytes
    // it is 16.
    FEntryRead += static_cast<qint64>(size);
    Block = QByteArrayView(static_cast<const char*>(data), static_cast<qsizetype>(size));
    return true;
}

bool TPayloadReader::RegionSha256Hex(QByteArray& Digest, QString& Error)
{
    // Continues where libarchive stopped: bytes it never asked for are read and hashed here, so
    // the digest is of the whole region.
    while (FRegion->Left > 0) {
        if (FRegion->ReadNext() < 0) {
            Error = QStringLiteral("Cannot read the payload: the file ends before it does.");
            return false;
        }
    }
    // Catches a short read that happened during extraction inside ReadRegion, even when this loop
    // found nothing left to read.
    if (FRegion->Failed) {
        Error = QStringLiteral("Cannot read the payload: the file ends before it does.");
        return false;
    }
    Digest = FRegion->Hash.HexResult();
    return true;
}

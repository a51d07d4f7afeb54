/*
 * Writes the payload as a gzip-compressed pax tar through libarchive into any QIODevice, and reads
 * its manifest back. The manifest comes first in the archive, followed by each staged file in
 * manifest order, each with the manifest's path, mode and size. Each file's real size is compared
 * with the manifest before its header and again while copying. Any difference stops the whole
 * payload with an error. Reading opens the payload's region of a file through TPayloadReader,
 * which returns the manifest.
 */
#include "installer/payload_archive.h"

#include "installer/payload_reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <memory>

namespace {

// Deleters for the unique_ptr types, so every return path frees the archive and the entry.
struct ArchiveFree {
    void operator()(archive* Archive) const { archive_free(Archive); }
};
struct ArchiveEntryFree {
    void operator()(archive_entry* Entry) const { archive_entry_free(Entry); }
};
using ArchivePtr = std::unique_ptr<archive, ArchiveFree>;
using ArchiveEntryPtr = std::unique_ptr<archive_entry, ArchiveEntryFree>;

// Files are copied in 1 MiB reads, which bounds the memory one read holds.
constexpr qint64 CopyChunk = 1 << 20;

// libarchive's write callback: Device is the QIODevice given to archive_write_open, and any short
// write returns -1 so libarchive reports an error.
la_ssize_t WriteToDevice(archive*, void* Device, const void* Buffer, size_t Length)
{
    auto* out = static_cast<QIODevice*>(Device);
    const qint64 written = out->write(static_cast<const char*>(Buffer), static_cast<qint64>(Length));
    return written == static_cast<qint64>(Length) ? static_cast<la_ssize_t>(written) : -1;
}

bool WriteEntryHeader(archive* Archive, const QString& Path, int Mode, qint64 Size, QString& Error)
{
    // The entry is freed as soon as its header is written.
    const ArchiveEntryPtr entry(archive_entry_new());
    archive_entry_set_pathname_utf8(entry.get(), Path.toUtf8().constData());
    archive_entry_set_filetype(entry.get(), AE_IFREG);
    archive_entry_set_perm(entry.get(), static_cast<mode_t>(Mode));
    archive_entry_set_size(entry.get(), Size);
    if (archive_write_header(Archive, entry.get()) != ARCHIVE_OK) {
        Error = QStringLiteral("Cannot write the payload entry %1: %2").arg(Path, ArchiveErrorText(Archive));
        return false;
    }
    return true;
}

bool WriteEntryData(archive* Archive, const QByteArray& Data, QString& Error)
{
    // archive_write_data returns the count it took; anything else than the full chunk is an error.
    if (archive_write_data(Archive, Data.constData(), static_cast<size_t>(Data.size())) != Data.size()) {
        Error = QStringLiteral("Cannot write the payload: %1").arg(ArchiveErrorText(Archive));
        return false;
    }
    return true;
}

bool WriteStageFile(archive* Archive, const QString& StageFolder, const TManifestEntry& Entry, QString& Error)
{
    QFile file(QDir(StageFolder).filePath(Entry.Path));
    if (!file.open(QIODevice::ReadOnly)) {
        Error = QStringLiteral("Cannot read %1: %2").arg(file.fileName(), file.errorString());
        return false;
    }
    // Checked before the header, because the header commits the archive to exactly Entry.Size
    // bytes of data.
    if (file.size() != Entry.Size) {
        Error = QStringLiteral("%1 changed while the payload was written.").arg(file.fileName());
        return false;
    }
    if (!WriteEntryHeader(Archive, Entry.Path, Entry.Mode, Entry.Size, Error)) {
        return false;
    }
    // A 2.5 MiB file is read as 1 MiB, 1 MiB and 0.5 MiB; an empty read while bytes are still due
    // means the file shrank.
    for (qint64 left = Entry.Size; left > 0;) {
        const QByteArray chunk = file.read(std::min(left, CopyChunk));
        if (chunk.isEmpty()) {
            Error = QStringLiteral("%1 changed while the payload was written.").arg(file.fileName());
            return false;
        }
        if (!WriteEntryData(Archive, chunk, Error)) {
            return false;
        }
        left -= chunk.size();
    }
    return true;
}

} // namespace

bool WritePayloadArchive(const QString& StageFolder, const TPayloadManifest& Manifest, QIODevice& Out,
                         QString& Error)
{
    const ArchivePtr writing(archive_write_new());
    // Pax restricted format with a gzip filter.
    archive_write_set_format_pax_restricted(writing.get());
    archive_write_add_filter_gzip(writing.get());
    // The payload ends where its compressed data ends, not padded to a tape block.
    archive_write_set_bytes_in_last_block(writing.get(), 1);
    // Out is the client data of the write callback; no open or close callback is needed.
    if (archive_write_open(writing.get(), &Out, nullptr, WriteToDevice, nullptr) != ARCHIVE_OK) {
        Error = QStringLiteral("Cannot write the payload: %1").arg(ArchiveErrorText(writing.get()));
        return false;
    }
    const QByteArray manifestText = FormatPayloadManifest(Manifest);
    // The manifest is written first, under PayloadManifestName with mode 0644.
    if (!WriteEntryHeader(writing.get(), PayloadManifestName, 0644, manifestText.size(), Error) ||
        !WriteEntryData(writing.get(), manifestText, Error)) {
        return false;
    }
    for (const TManifestEntry& entry : Manifest) {
        if (!WriteStageFile(writing.get(), StageFolder, entry, Error)) {
            return false;
        }
    }
    // Closing flushes the gzip stream and the end of the archive; without it the payload would be
    // incomplete.
    if (archive_write_close(writing.get()) != ARCHIVE_OK) {
        Error = QStringLiteral("Cannot write the payload: %1").arg(ArchiveErrorText(writing.get()));
        return false;
    }
    return true;
}

bool ReadPayloadManifest(const QString& FileName, qint64 Offset, qint64 Size, TPayloadManifest& Manifest,
                         QString& Error)
{
    TPayloadReader reader;
    // The manifest is read only after the payload region of FileName opened without error.
    return reader.Open(FileName, Offset, Size, Error) && reader.ReadManifest(Manifest, Error);
}

#include "installer/payload_archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <memory>

namespace {

struct ArchiveFree {
    void operator()(archive* Archive) const { archive_free(Archive); }
};
struct ArchiveEntryFree {
    void operator()(archive_entry* Entry) const { archive_entry_free(Entry); }
};
using ArchivePtr = std::unique_ptr<archive, ArchiveFree>;
using ArchiveEntryPtr = std::unique_ptr<archive_entry, ArchiveEntryFree>;

constexpr qint64 CopyChunk = 1 << 20;
// A manifest lists a few hundred files at most; anything far larger is not one.
constexpr la_int64_t MaxManifestSize = 16 << 20;

QString ArchiveErrorText(archive* Archive)
{
    const char* text = archive_error_string(Archive);
    return text ? QString::fromUtf8(text) : QStringLiteral("unknown archive error");
}

la_ssize_t WriteToDevice(archive*, void* Device, const void* Buffer, size_t Length)
{
    auto* out = static_cast<QIODevice*>(Device);
    const qint64 written = out->write(static_cast<const char*>(Buffer), static_cast<qint64>(Length));
    return written == static_cast<qint64>(Length) ? static_cast<la_ssize_t>(written) : -1;
}

bool WriteEntryHeader(archive* Archive, const QString& Path, int Mode, qint64 Size, QString& Error)
{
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
    if (file.size() != Entry.Size) {
        Error = QStringLiteral("%1 changed while the payload was written.").arg(file.fileName());
        return false;
    }
    if (!WriteEntryHeader(Archive, Entry.Path, Entry.Mode, Entry.Size, Error)) {
        return false;
    }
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

// Hands libarchive the bytes of one region of a file.
struct RegionReader {
    QFile File;
    qint64 Left = 0;
    QByteArray Buffer;
};

la_ssize_t ReadRegion(archive*, void* Reader, const void** Buffer)
{
    auto* reader = static_cast<RegionReader*>(Reader);
    reader->Buffer = reader->File.read(std::min(reader->Left, CopyChunk));
    reader->Left -= reader->Buffer.size();
    *Buffer = reader->Buffer.constData();
    return static_cast<la_ssize_t>(reader->Buffer.size());
}

ArchivePtr OpenPayloadReader(RegionReader& Reader, QString& Error)
{
    ArchivePtr reading(archive_read_new());
    archive_read_support_filter_gzip(reading.get());
    archive_read_support_format_tar(reading.get());
    if (archive_read_open(reading.get(), &Reader, nullptr, ReadRegion, nullptr) != ARCHIVE_OK) {
        Error = QStringLiteral("The payload is not an archive: %1").arg(ArchiveErrorText(reading.get()));
        return nullptr;
    }
    return reading;
}

bool ReadManifestEntry(archive* Reading, QByteArray& Text, QString& Error)
{
    archive_entry* entry = nullptr;
    if (archive_read_next_header(Reading, &entry) != ARCHIVE_OK) {
        Error = QStringLiteral("The payload is not an archive: %1").arg(ArchiveErrorText(Reading));
        return false;
    }
    const la_int64_t size = archive_entry_size(entry);
    const char* name = archive_entry_pathname_utf8(entry);
    if (!name || QString::fromUtf8(name) != PayloadManifestName || archive_entry_filetype(entry) != AE_IFREG ||
        size < 0 || size > MaxManifestSize) {
        Error = QStringLiteral("The payload does not begin with its manifest.");
        return false;
    }
    Text.resize(static_cast<qsizetype>(size));
    if (archive_read_data(Reading, Text.data(), Text.size()) != Text.size()) {
        Error = QStringLiteral("The payload's manifest cannot be read: %1").arg(ArchiveErrorText(Reading));
        return false;
    }
    return true;
}

} // namespace

bool WritePayloadArchive(const QString& StageFolder, const TPayloadManifest& Manifest, QIODevice& Out,
                         QString& Error)
{
    const ArchivePtr writing(archive_write_new());
    archive_write_set_format_pax_restricted(writing.get());
    archive_write_add_filter_gzip(writing.get());
    // The payload ends where its compressed data ends, not padded to a tape block.
    archive_write_set_bytes_in_last_block(writing.get(), 1);
    if (archive_write_open(writing.get(), &Out, nullptr, WriteToDevice, nullptr) != ARCHIVE_OK) {
        Error = QStringLiteral("Cannot write the payload: %1").arg(ArchiveErrorText(writing.get()));
        return false;
    }
    const QByteArray manifestText = FormatPayloadManifest(Manifest);
    if (!WriteEntryHeader(writing.get(), PayloadManifestName, 0644, manifestText.size(), Error) ||
        !WriteEntryData(writing.get(), manifestText, Error)) {
        return false;
    }
    for (const TManifestEntry& entry : Manifest) {
        if (!WriteStageFile(writing.get(), StageFolder, entry, Error)) {
            return false;
        }
    }
    if (archive_write_close(writing.get()) != ARCHIVE_OK) {
        Error = QStringLiteral("Cannot write the payload: %1").arg(ArchiveErrorText(writing.get()));
        return false;
    }
    return true;
}

bool ReadPayloadManifest(const QString& FileName, qint64 Offset, qint64 Size, TPayloadManifest& Manifest,
                         QString& Error)
{
    RegionReader reader;
    reader.File.setFileName(FileName);
    reader.Left = Size;
    if (!reader.File.open(QIODevice::ReadOnly) || !reader.File.seek(Offset)) {
        Error = QStringLiteral("Cannot read %1: %2").arg(FileName, reader.File.errorString());
        return false;
    }
    const ArchivePtr reading = OpenPayloadReader(reader, Error);
    QByteArray text;
    return reading && ReadManifestEntry(reading.get(), text, Error) && ParsePayloadManifest(text, Manifest, Error);
}

/*
 * Builds installer files for tests without the production writer. TPayloadBuilder collects items,
 * Payload streams a manifest entry and then every item into a gzip tar held in memory, and
 * InstallerBytes puts a fixed head before the payload and a trailer after it. AddFile both lists a
 * file in the manifest and queues it, while AddEntry only queues, so links, folders and fifos
 * reach the archive unlisted. SnapshotFolder describes every entry under a folder without
 * following links, so two snapshots can be compared.
 */
#include "installer/payload_builder.h"

#include "installer/payload_stage_fixture.h"
#include "installer/payload_trailer.h"

#include <QDirIterator>
#include <QFile>
#include <QMap>

#include <archive.h>
#include <archive_entry.h>

#include <sys/stat.h>

namespace {

const QByteArray BuilderHead = QByteArray("\x7f" "ELF installer head ") + QByteArray(500, 'h');

// The write callback given to archive_write_open: it appends each block to the QByteArray passed
// as client data and reports the whole length as taken.
la_ssize_t AppendToBytes(archive*, void* Bytes, const void* Buffer, size_t Length)
{
    static_cast<QByteArray*>(Bytes)->append(static_cast<const char*>(Buffer), static_cast<qsizetype>(Length));
    return static_cast<la_ssize_t>(Length);
}

void WriteItem(archive* Writing, const TPayloadItem& Item)
{
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname_utf8(entry, Item.Path.toUtf8().constData());
    // The permission is set for every kind, but a size is set only for regular files.
    archive_entry_set_perm(entry, static_cast<mode_t>(Item.Mode));
    switch (Item.Kind) {
    case TPayloadItem::TKind::File:
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_size(entry, Item.Content.size());
        break;
    case TPayloadItem::TKind::Folder:
        archive_entry_set_filetype(entry, AE_IFDIR);
        break;
    case TPayloadItem::TKind::SymbolicLink:
        archive_entry_set_filetype(entry, AE_IFLNK);
        archive_entry_set_symlink_utf8(entry, Item.LinkTarget.toUtf8().constData());
        break;
    // A hard link entry is typed as regular, with a link target and no data.
    case TPayloadItem::TKind::HardLink:
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_hardlink_utf8(entry, Item.LinkTarget.toUtf8().constData());
        break;
    case TPayloadItem::TKind::Fifo:
        archive_entry_set_filetype(entry, AE_IFIFO);
        break;
    }
    archive_write_header(Writing, entry);
    // Only File items carry data after their header.
    if (Item.Kind == TPayloadItem::TKind::File) {
        archive_write_data(Writing, Item.Content.constData(), static_cast<size_t>(Item.Content.size()));
    }
    archive_entry_free(entry);
}

QString DescribeEntry(const QString& Path)
{
    // lstat describes a link itself rather than its target.
    struct stat info {};
    const QByteArray name = QFile::encodeName(Path);
    // A missing path is described as "gone" rather than treated as an error.
    if (::lstat(name.constData(), &info) != 0) {
        return QStringLiteral("gone");
    }
    // The permission bits in octal, for example 0755 gives "755".
    const QString mode = QString::number(info.st_mode & 07777, 8);
    if (S_ISLNK(info.st_mode)) {
        return QStringLiteral("link -> ") + QFile::symLinkTarget(Path);
    }
    if (S_ISDIR(info.st_mode)) {
        return QStringLiteral("folder ") + mode;
    }
    // Anything that is neither a link nor a folder is described by its mode and the digest of its
    // content.
    return QStringLiteral("file %1 %2").arg(mode, QString::fromLatin1(Sha256Hex(ReadWholeFile(Path))));
}

} // namespace

TPayloadBuilder& TPayloadBuilder::AddFile(const QString& Path, const QByteArray& Content, int Mode)
{
    // The manifest records the size and digest of the given content; items added through AddEntry
    // get no manifest line.
    Manifest.append({Path, Mode, Content.size(), Sha256Hex(Content)});
    Items.append({Path, Content, Mode});
    return *this;
}

TPayloadBuilder& TPayloadBuilder::AddEntry(const TPayloadItem& Item)
{
    Items.append(Item);
    return *this;
}

QByteArray TPayloadBuilder::Payload() const
{
    QByteArray bytes;
    archive* writing = archive_write_new();
    archive_write_set_format_pax_restricted(writing);
    archive_write_add_filter_gzip(writing);
    // A last-block size of 1 stops libarchive padding the final block, so the payload ends where
    // the gzip stream ends.
    archive_write_set_bytes_in_last_block(writing, 1);
    // bytes is the client data that AppendToBytes appends to.
    archive_write_open(writing, &bytes, nullptr, AppendToBytes, nullptr);
    // The manifest entry always comes first, ahead of every queued item.
    WriteItem(writing, {PayloadManifestName, FormatPayloadManifest(Manifest)});
    for (const TPayloadItem& item : Items) {
        WriteItem(writing, item);
    }
    archive_write_close(writing);
    archive_write_free(writing);
    return bytes;
}

bool TPayloadBuilder::WriteInstaller(const QString& FileName) const
{
    return WriteWholeFile(FileName, InstallerBytes(Payload()));
}

QByteArray InstallerBytes(const QByteArray& Payload)
{
    // The trailer's offset is the head's length: a 20-byte prefix plus 500 bytes gives 520.
    return BuilderHead + Payload + FormatPayloadTrailer({BuilderHead.size(), Payload.size(), Sha256Hex(Payload)});
}

QMap<QString, QString> SnapshotFolder(const QString& Folder)
{
    QMap<QString, QString> snapshot;
    // The "." key describes the folder itself, and every other key is a path relative to it.
    snapshot.insert(QStringLiteral("."), DescribeEntry(Folder));
    QDirIterator it(Folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // mid(Folder.size() + 1) strips the folder and one slash, so Folder is expected without a
        // trailing slash.
        snapshot.insert(path.mid(Folder.size() + 1), DescribeEntry(path));
    }
    return snapshot;
}

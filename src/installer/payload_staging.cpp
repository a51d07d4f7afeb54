/*
 * Extracts the payload's files into a staging folder inside the application folder and checks each
 * one against its manifest entry as it is written. TStagingFolder makes and opens that folder, and
 * on destruction removes it with its flat contents unless it was kept. StagePayloadFiles walks the
 * archive entries in order. It accepts only folders that lie on a listed file's path and listed
 * regular files, each file once. TFileStager writes each file under a name built from its manifest
 * index and checks its size and digest before setting its mode. After the walk, every listed file
 * must have been staged.
 */
#include "installer/payload_staging.h"

#include "installer/file_digest.h"
#include "installer/installed_files.h"
#include "installer/payload_reader.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <cerrno>
#include <cstdlib>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Retries after EINTR and resumes from where a short write stopped. A write of 0 bytes counts as
// failure, so the loop cannot spin forever.
bool WriteAllTo(int Fd, QByteArrayView Bytes)
{
    const char* at = Bytes.data();
    for (qsizetype left = Bytes.size(); left > 0;) {
        const ssize_t written = ::write(Fd, at, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        at += written;
        left -= written;
    }
    return true;
}

TFileDescriptor CreateStagedFile(int Staging, const QString& Name)
{
    // O_EXCL refuses a name that already exists and O_NOFOLLOW refuses a symbolic link there. The
    // file starts at 0600 and gets its final mode only after it has been checked.
    return TFileDescriptor(::openat(Staging, SystemName(Name).constData(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
}

void RemoveFlatFolderContents(int Folder)
{
    // fdopendir takes over the descriptor it is given, so a duplicate is passed; Folder stays open
    // for unlinkat and for the caller.
    DIR* listing = ::fdopendir(::dup(Folder));
    if (listing == nullptr) {
        return;
    }
    while (const dirent* entry = ::readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..") {
            ::unlinkat(Folder, name.constData(), 0);
        }
    }
    ::closedir(listing);
}

// The folders that hold a listed file: the payload may name them too.
QSet<QString> ListedFolders(const TPayloadManifest& Manifest)
{
    QSet<QString> folders;
    for (const TManifestEntry& entry : Manifest) {
        for (const QString& folder : PayloadFoldersOf(entry.Path)) {
            folders.insert(folder);
        }
    }
    return folders;
}

QString KindRefusal(TPayloadEntry::TKind Kind)
{
    switch (Kind) {
    case TPayloadEntry::TKind::SymbolicLink:
        return QStringLiteral("is a symbolic link");
    case TPayloadEntry::TKind::HardLink:
        return QStringLiteral("is a hard link");
    case TPayloadEntry::TKind::Device:
        return QStringLiteral("is a device");
    case TPayloadEntry::TKind::Fifo:
        return QStringLiteral("is a FIFO");
    default:
        return QStringLiteral("is neither a file nor a folder");
    }
}

QString EntryRefusal(const QString& Path, const QString& Reason)
{
    return QStringLiteral("The payload entry \"%1\" %2; nothing was installed.").arg(Path, Reason);
}

// One payload file: its data into the staged file, checked against its
// manifest entry as it comes.
class TFileStager {
public:
    TFileStager(TPayloadReader& Reader, int Staging)
        : FReader(Reader)
        , FStaging(Staging)
    {
    }

    bool Stage(const TPayloadEntry& Entry, const TManifestEntry& Listed, qsizetype Index, QString& Error)
    {
        // The header's size is checked first, so an entry that claims more than the manifest is
        // refused before any data is read. A header without a size (-1) passes here and is caught
        // block by block below.
        if (Entry.Size > Listed.Size) {
            Error = EntryRefusal(Entry.Path, QStringLiteral("is larger than its manifest says"));
            return false;
        }
        // Named by Index rather than by path, so the staging folder stays flat and a payload path
        // never becomes a file name here: entry 3 is staged as "f3".
        const TFileDescriptor file = CreateStagedFile(FStaging, StagedFileName(Index));
        if (!file.IsOpen()) {
            Error = QStringLiteral("Cannot write into the staging folder: %1").arg(SystemErrorText(errno));
            return false;
        }
        TSha256 hash;
        qint64 written = 0;
        for (;;) {
            QByteArrayView block;
            if (!FReader.ReadBlock(block, Error)) {
                return false;
            }
            if (block.isEmpty()) {
                break;
            }
            // Compares the block against the room that is left instead of adding sizes, so no sum
            // can overflow. With Size 100 and 90 bytes written, an 11-byte block is refused.
            if (block.size() > Listed.Size - written) {
                Error = EntryRefusal(Entry.Path, QStringLiteral("is larger than its manifest says"));
                return false;
            }
            if (!WriteAllTo(file.Get(), block)) {
                Error = QStringLiteral("Cannot write \"%1\" into the staging folder: %2")
                            .arg(Entry.Path, SystemErrorText(errno));
                return false;
            }
            hash.Add(block);
            written += block.size();
        }
        // Only a file whose data ended exactly at its listed size gets its digest compared.
        return CheckWhole(Entry.Path, Listed, written, hash.HexResult(), file.Get(), Error);
    }

private:
    static bool CheckWhole(const QString& Path, const TManifestEntry& Listed, qint64 Written,
                           const QByteArray& Digest, int File, QString& Error)
    {
        if (Written != Listed.Size) {
            Error = EntryRefusal(Path, QStringLiteral("is shorter than its manifest says"));
            return false;
        }
        if (Digest != Listed.Sha256Hex) {
            Error = EntryRefusal(Path, QStringLiteral("does not match its digest in the manifest"));
            return false;
        }
        // The mode is set only after the size and digest checks passed, so a refused file never
        // carries its listed permissions.
        if (::fchmod(File, static_cast<mode_t>(InstalledMode(Listed.Mode))) != 0) {
            Error = QStringLiteral("Cannot set the mode of \"%1\": %2").arg(Path, SystemErrorText(errno));
            return false;
        }
        return true;
    }

    TPayloadReader& FReader;
    int FStaging;
};

} // namespace

TStagingFolder::TStagingFolder(int AppFolder, QString& Error)
    : FAppFolder(AppFolder)
{
    // Made through the open application folder, wherever its path leads now.
    QByteArray pattern = "/proc/self/fd/" + QByteArray::number(AppFolder) + "/.sqlqrx-install-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        Error = QStringLiteral("Cannot make a staging folder in the application folder: %1").arg(SystemErrorText(errno));
        return;
    }
    // Only the last component is kept; later calls reach the folder through FAppFolder and this
    // name.
    FName = QFile::decodeName(pattern.mid(pattern.lastIndexOf('/') + 1));
    // Opened again by name relative to AppFolder. On failure the empty folder is removed, and
    // because IsOpen stays false the destructor leaves it alone.
    FFolder = OpenFolderAt(AppFolder, FName);
    if (!FFolder.IsOpen()) {
        Error = QStringLiteral("Cannot open the staging folder: %1").arg(SystemErrorText(errno));
        ::unlinkat(FAppFolder, SystemName(FName).constData(), AT_REMOVEDIR);
    }
}

TStagingFolder::~TStagingFolder()
{
    // A folder that was never opened, or one that was kept, is left in place.
    if (FFolder.IsOpen() && !FKept) {
        RemoveFlatFolderContents(FFolder.Get());
        ::unlinkat(FAppFolder, SystemName(FName).constData(), AT_REMOVEDIR);
    }
}

QString StagedFileName(qsizetype Index)
{
    return QStringLiteral("f%1").arg(Index);
}

bool WriteStagedFile(int Staging, const QString& Name, const QByteArray& Bytes, int Mode, QString& Error)
{
    const TFileDescriptor file = CreateStagedFile(Staging, Name);
    if (!file.IsOpen() || !WriteAllTo(file.Get(), Bytes) ||
        ::fchmod(file.Get(), static_cast<mode_t>(Mode)) != 0) {
        Error = QStringLiteral("Cannot write \"%1\" into the staging folder: %2").arg(Name, SystemErrorText(errno));
        return false;
    }
    return true;
}

bool StagePayloadFiles(TPayloadReader& Reader, const TPayloadManifest& Manifest, int Staging, QString& Error)
{
    // Maps each listed path to its index, and that index also names its staged file.
    QHash<QString, qsizetype> indexOf;
    for (qsizetype i = 0; i < Manifest.size(); ++i) {
        indexOf.insert(Manifest[i].Path, i);
    }
    const QSet<QString> folders = ListedFolders(Manifest);
    QSet<QString> staged;
    TFileStager stager(Reader, Staging);
    for (;;) {
        TPayloadEntry entry;
        const TPayloadReader::TStep step = Reader.NextEntry(entry, Error);
        if (step == TPayloadReader::TStep::Failed) {
            return false;
        }
        if (step == TPayloadReader::TStep::End) {
            break;
        }
        // Tar writers end a folder's name with "/".
        if (entry.Kind == TPayloadEntry::TKind::Folder && entry.Path.endsWith(QLatin1Char('/'))) {
            entry.Path.chop(1);
        }
        if (!IsSafePayloadPath(entry.Path)) {
            Error = EntryRefusal(entry.Path, QStringLiteral("has a path that leaves the application folder"));
            return false;
        }
        // A folder entry is allowed only when a listed file lies under it, and nothing is staged
        // for it.
        if (entry.Kind == TPayloadEntry::TKind::Folder && folders.contains(entry.Path)) {
            continue;
        }
        if (entry.Kind == TPayloadEntry::TKind::Folder) {
            Error = EntryRefusal(entry.Path, QStringLiteral("is a folder that holds no file the manifest lists"));
            return false;
        }
        if (entry.Kind != TPayloadEntry::TKind::File) {
            Error = EntryRefusal(entry.Path, KindRefusal(entry.Kind));
            return false;
        }
        const auto listed = indexOf.constFind(entry.Path);
        if (listed == indexOf.constEnd()) {
            Error = EntryRefusal(entry.Path, QStringLiteral("is not in the payload's manifest"));
            return false;
        }
        // A repeated entry is refused here by name, before it would reach the O_EXCL create of its
        // "f<index>" file.
        if (staged.contains(entry.Path)) {
            Error = EntryRefusal(entry.Path, QStringLiteral("comes twice in the payload"));
            return false;
        }
        if (!stager.Stage(entry, Manifest[*listed], *listed, Error)) {
            return false;
        }
        staged.insert(entry.Path);
    }
    // Entries may arrive in any order, so a missing file can only be found once the archive has
    // ended.
    for (const TManifestEntry& listed : Manifest) {
        if (!staged.contains(listed.Path)) {
            Error = QStringLiteral("The payload lacks \"%1\", which its manifest lists; nothing was installed.")
                        .arg(listed.Path);
            return false;
        }
    }
    return true;
}

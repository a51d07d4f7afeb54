/*
 * Builds a manifest from a staged install folder on disk by walking it recursively. Each entry is
 * checked with lstat: folders are skipped, regular files get their permission bits, size and
 * digest, and anything else ends the scan with an error. The entries are sorted by path, so the
 * same tree always yields the same manifest.
 */
#include "installer/payload_stage.h"

#include "installer/file_digest.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

#include <sys/stat.h>

namespace {

// The entry's type and permission bits; a symbolic link is not followed.
bool StatEntry(const QString& Path, mode_t& Mode)
{
    struct stat info {};
    // lstat, not stat, so a symbolic link is seen as a link and refused by the caller instead of
    // being followed.
    if (::lstat(QFile::encodeName(Path).constData(), &info) != 0) {
        return false;
    }
    Mode = info.st_mode;
    return true;
}

bool AddStageFile(const QString& FullPath, const QString& Path, mode_t Mode, TPayloadManifest& Manifest,
                  QString& Error)
{
    // The manifest goes into the archive under PayloadManifestName, so a file with that name would
    // clash with it.
    if (!IsSafePayloadPath(Path) || Path == PayloadManifestName) {
        Error = QStringLiteral("The payload cannot carry a file named \"%1\".").arg(Path);
        return false;
    }
    TManifestEntry entry;
    entry.Path = Path;
    // 07777 keeps the setuid, setgid, sticky and rwx bits and drops the file type.
    entry.Mode = static_cast<int>(Mode & 07777);
    entry.Size = QFileInfo(FullPath).size();
    if (!FileSha256Hex(FullPath, entry.Sha256Hex, Error)) {
        return false;
    }
    Manifest.append(entry);
    return true;
}

} // namespace

bool ScanPayloadStage(const QString& StageFolder, TPayloadManifest& Manifest, QString& Error)
{
    // Paths below an absolute root, so that each is taken relative to it.
    const QDir stage(QFileInfo(StageFolder).absoluteFilePath());
    if (!stage.exists()) {
        Error = QStringLiteral("The staged install %1 does not exist.").arg(StageFolder);
        return false;
    }
    TPayloadManifest manifest;
    QDirIterator it(stage.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString fullPath = it.next();
        // The path is taken relative to the absolute root: "/s/bin/app" under "/s" gives
        // "bin/app".
        const QString path = stage.relativeFilePath(fullPath);
        mode_t mode = 0;
        if (!StatEntry(fullPath, mode)) {
            Error = QStringLiteral("Cannot read %1.").arg(fullPath);
            return false;
        }
        if (S_ISDIR(mode)) {
            continue;
        }
        if (!S_ISREG(mode)) {
            Error = QStringLiteral("The payload carries only files and folders; \"%1\" is neither.").arg(path);
            return false;
        }
        if (!AddStageFile(fullPath, path, mode, manifest, Error)) {
            return false;
        }
    }
    // A tree that is empty, or that holds only folders, is refused.
    if (manifest.isEmpty()) {
        Error = QStringLiteral("The staged install %1 holds no files.").arg(StageFolder);
        return false;
    }
    // QString's operator< compares UTF-16 code units, so the order does not depend on the locale.
    std::sort(manifest.begin(), manifest.end(),
              [](const TManifestEntry& a, const TManifestEntry& b) { return a.Path < b.Path; });
    Manifest = manifest;
    return true;
}

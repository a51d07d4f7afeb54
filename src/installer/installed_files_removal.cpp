/*
 * Uninstalls by reading the install's record and removing each listed file through descriptors
 * that never follow a link below the application folder. The folders left empty are then removed,
 * and last the record and the application folder itself. Failures are collected file by file. The
 * record stays whenever any file stays, so a later uninstall still knows which files are its own.
 */
#include "installer/installed_files_removal.h"

#include "installer/folder_descriptor.h"
#include "installer/installed_files.h"

#include <QDir>
#include <QSet>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The open folder Path below Root, each step taken without following a
// link; not open when a step is missing (Missing set) or is no folder.
TFileDescriptor OpenBelow(int Root, const QString& Path, bool& Missing)
{
    Missing = false;
    // The root is duplicated so the loop can replace folder without closing the caller's
    // descriptor.
    TFileDescriptor folder(::dup(Root));
    for (const QString& part : Path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        // Checking for a missing step before opening separates "gone" from "a link or file in the
        // way".
        if (EntryKindAt(folder.Get(), part) == TEntryKind::Missing) {
            Missing = true;
            return TFileDescriptor();
        }
        folder = OpenFolderAt(folder.Get(), part);
        if (!folder.IsOpen()) {
            // Returned closed with Missing false: a step is a link or file, or cannot be opened.
            return folder;
        }
    }
    return folder;
}

// Removes the listed file Path; false with Failure set when it stays.
bool RemoveListedFile(int AppFolder, const QString& Path, QString& Failure)
{
    bool missing = false;
    const TFileDescriptor folder = OpenBelow(AppFolder, PayloadFolderOf(Path), missing);
    // A missing folder means the file is already gone, which counts as removed.
    if (missing) {
        return true;
    }
    if (!folder.IsOpen()) {
        Failure = QStringLiteral("%1 was left: a folder on its way is a link or a file").arg(Path);
        return false;
    }
    const TEntryKind kind = EntryKindAt(folder.Get(), PayloadNameOf(Path));
    if (kind == TEntryKind::Missing) {
        return true;
    }
    if (kind != TEntryKind::File) {
        Failure = QStringLiteral("%1 was left: it is no longer a file").arg(Path);
        return false;
    }
    if (::unlinkat(folder.Get(), SystemName(PayloadNameOf(Path)).constData(), 0) != 0) {
        Failure = QStringLiteral("%1 cannot be removed: %2").arg(Path, SystemErrorText(errno));
        return false;
    }
    return true;
}

// The folders of the listed files, the deepest first; each that is empty
// now goes.
void RemoveEmptyFolders(int AppFolder, const TPayloadManifest& Installed)
{
    // The set merges folders that several files share; the sort then puts the deepest first, so a
    // folder emptied of its subfolders can go too.
    QSet<QString> unique;
    for (const TManifestEntry& entry : Installed) {
        for (const QString& folder : PayloadFoldersOf(entry.Path)) {
            unique.insert(folder);
        }
    }
    QStringList folders(unique.begin(), unique.end());
    std::sort(folders.begin(), folders.end(),
              [](const QString& a, const QString& b) { return a.count(QLatin1Char('/')) > b.count(QLatin1Char('/')); });
    for (const QString& path : folders) {
        bool missing = false;
        const TFileDescriptor parent = OpenBelow(AppFolder, PayloadFolderOf(path), missing);
        // A failed removal is ignored; it means the folder still holds something or its way is
        // blocked.
        if (parent.IsOpen()) {
            ::unlinkat(parent.Get(), SystemName(PayloadNameOf(path)).constData(), AT_REMOVEDIR);
        }
    }
}

} // namespace

bool RemoveInstalledFiles(const QString& Folder, QStringList& Failures)
{
    Failures.clear();
    // The application folder is opened by path without O_NOFOLLOW; only the steps below it are
    // taken link-free.
    const TFileDescriptor appFolder(::open(SystemName(Folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!appFolder.IsOpen()) {
        Failures.append(QStringLiteral("The application folder %1 cannot be opened: %2")
                            .arg(Folder, SystemErrorText(errno)));
        return false;
    }
    TPayloadManifest installed;
    QString error;
    // A record that cannot be read stops the uninstall before any file is touched.
    if (!ReadInstalledFiles(appFolder.Get(), installed, error)) {
        Failures.append(error);
        return false;
    }
    for (const TManifestEntry& entry : installed) {
        QString failure;
        if (!RemoveListedFile(appFolder.Get(), entry.Path, failure)) {
            Failures.append(failure);
        }
    }
    RemoveEmptyFolders(appFolder.Get(), installed);
    // The record is kept when any file stays, so the uninstall can be run again.
    if (!Failures.isEmpty()) {
        return false;
    }
    // An already missing record is not a failure.
    if (::unlinkat(appFolder.Get(), SystemName(InstalledFilesName).constData(), 0) != 0 && errno != ENOENT) {
        Failures.append(QStringLiteral("%1 cannot be removed: %2").arg(InstalledFilesName, SystemErrorText(errno)));
        return false;
    }
    // rmdir removes only an empty folder, and its result is ignored, so a folder that holds other
    // files stays.
    QDir().rmdir(Folder);
    return true;
}

/*
 * Checks the application folder against the payload's manifest and moves staged files into it
 * through descriptors. Each change is recorded as a TStep in FDone so that Undo can reverse it.
 * FolderOf opens folders one level at a time, or makes them during a commit, and caches them in
 * FFolders by relative path. FOurs decides which existing files may be replaced; it holds the
 * earlier record's files plus installed-files itself. Commit places every manifest file, sets
 * aside the earlier files the manifest drops, and places the record last, with set-aside files
 * going into the staging folder as "a<n>".
 */
#include "installer/install_target.h"

#include "installer/installed_files.h"
#include "installer/payload_staging.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

// One step of a commit, undone in reverse order on a failure.
struct TInstallTarget::TStep {
    // Each kind says how to reverse it: a made folder is removed, a set-aside file is renamed back
    // from staging, and a placed file is renamed back to staging under its staged name.
    enum class TKind { MadeFolder, SetAside, Placed };
    TKind Kind;
    QString Folder; // the path of the folder the step changed
    QString Name;   // the name in that folder
    QString Staged; // the name in the staging folder (SetAside, Placed)
};

namespace {

QString JoinPath(const QString& Folder, const QString& Name)
{
    // An empty Folder is the application folder itself, so a top-level name stays as it is.
    return Folder.isEmpty() ? Name : Folder + QLatin1Char('/') + Name;
}

bool RenameAt(int FromFolder, const QString& From, int ToFolder, const QString& To, unsigned Flags)
{
    // With RENAME_NOREPLACE, renameat2 fails with EEXIST rather than overwrite the target.
    return ::renameat2(FromFolder, SystemName(From).constData(), ToFolder, SystemName(To).constData(), Flags) == 0;
}

QString NotOursText(const QString& Path)
{
    return QStringLiteral("\"%1\" is already in the application folder and no earlier install of this program "
                          "wrote it; it is left as it is and nothing was installed.")
        .arg(Path);
}

QString NoFolderText(const QString& Path)
{
    return QStringLiteral("\"%1\" in the application folder is a link or a file where the install needs a folder; "
                          "the install does not write through it and nothing was installed.")
        .arg(Path);
}

} // namespace

TInstallTarget::TInstallTarget(int AppFolder, const TPayloadManifest& Manifest, const TPayloadManifest& Installed)
    : FAppFolder(AppFolder)
    , FManifest(Manifest)
    , FInstalled(Installed)
{
    for (const TManifestEntry& entry : Installed) {
        FOurs.insert(entry.Path);
    }
    // Adding the record's own name lets the earlier installed-files be replaced by the new one.
    FOurs.insert(InstalledFilesName);
}

TInstallTarget::~TInstallTarget() = default;

// The open folder Path (relative to the application folder), made when
// missing and Create is set; -1 when it is missing (Error empty) or cannot
// be opened or made (Error set).
int TInstallTarget::FolderOf(const QString& Path, bool Create, QString& Error)
{
    if (Path.isEmpty()) {
        return FAppFolder;
    }
    // Each level opened is cached, so later files in the same folder reuse its descriptor.
    if (const auto open = FFolders.find(Path); open != FFolders.end()) {
        return open->second.Get();
    }
    // For "a/b/c" this recurses to "a/b", then "a", then "" (the application folder), opening each
    // level from its parent.
    const int parent = FolderOf(PayloadFolderOf(Path), Create, Error);
    if (parent < 0) {
        return -1;
    }
    const QString name = PayloadNameOf(Path);
    const TEntryKind kind = EntryKindAt(parent, name);
    // A missing folder without Create gives -1 with Error untouched; CheckFile reads that as
    // nothing below it being in the way.
    if (kind == TEntryKind::Missing && !Create) {
        return -1;
    }
    if (kind == TEntryKind::Missing) {
        if (::mkdirat(parent, SystemName(name).constData(), 0755) != 0) {
            Error = QStringLiteral("Cannot make the folder \"%1\": %2").arg(Path, SystemErrorText(errno));
            return -1;
        }
        // The step is recorded before the folder is opened, so Undo removes the new folder even
        // when opening it fails.
        FDone.append({TStep::TKind::MadeFolder, PayloadFolderOf(Path), name, QString()});
    }
    // An existing link or file under this name fails to open here, which is reported as no folder.
    TFileDescriptor folder = OpenFolderAt(parent, name);
    if (!folder.IsOpen()) {
        Error = NoFolderText(Path);
        return -1;
    }
    return FFolders.emplace(Path, std::move(folder)).first->second.Get();
}

bool TInstallTarget::CheckFile(const QString& Path, QString& Error)
{
    const int folder = FolderOf(PayloadFolderOf(Path), false, Error);
    if (folder < 0) {
        // -1 with Error empty means a folder on the way is missing, so the file cannot be there;
        // -1 with Error set means a link or file blocks the way.
        return Error.isEmpty();
    }
    const TEntryKind kind = EntryKindAt(folder, PayloadNameOf(Path));
    // Only a regular file named in the earlier record may be replaced; a folder, a link or an
    // unrecorded file stops the install.
    if (kind == TEntryKind::Missing || (kind == TEntryKind::File && FOurs.contains(Path))) {
        return true;
    }
    Error = NotOursText(Path);
    return false;
}

bool TInstallTarget::Check(QString& Error)
{
    Error.clear();
    for (const TManifestEntry& entry : FManifest) {
        if (!CheckFile(entry.Path, Error)) {
            return false;
        }
    }
    return CheckFile(InstalledFilesName, Error);
}

bool TInstallTarget::SetAside(int Folder, const QString& FolderPath, const QString& Name, int Staging,
                              QString& Error)
{
    // FDone grows with every step, so two set-asides in one commit never share a name: after three
    // steps the name is "a3".
    const QString aside = QStringLiteral("a%1").arg(FDone.size());
    if (!RenameAt(Folder, Name, Staging, aside, RENAME_NOREPLACE)) {
        Error = QStringLiteral("Cannot replace \"%1\": %2").arg(JoinPath(FolderPath, Name), SystemErrorText(errno));
        return false;
    }
    FDone.append({TStep::TKind::SetAside, FolderPath, Name, aside});
    return true;
}

bool TInstallTarget::PlaceFile(const QString& Path, int Staging, const QString& Staged, QString& Error)
{
    const QString folderPath = PayloadFolderOf(Path);
    const QString name = PayloadNameOf(Path);
    const int folder = FolderOf(folderPath, true, Error);
    if (folder < 0) {
        return false;
    }
    const TEntryKind kind = EntryKindAt(folder, name);
    // errno still holds the fstatat failure here.
    if (kind == TEntryKind::Unreadable) {
        Error = QStringLiteral("Cannot install \"%1\": %2").arg(Path, SystemErrorText(errno));
        return false;
    }
    if (kind != TEntryKind::Missing) {
        if (kind != TEntryKind::File || !FOurs.contains(Path)) {
            Error = NotOursText(Path);
            return false;
        }
        // The old file moves into staging before the new one takes its name, so Undo can bring it
        // back.
        if (!SetAside(folder, folderPath, name, Staging, Error)) {
            return false;
        }
    }
    // Whatever appeared under the name since is not replaced.
    if (!RenameAt(Staging, Staged, folder, name, RENAME_NOREPLACE)) {
        // EEXIST means something took the name between the check above and this rename.
        Error = errno == EEXIST ? NotOursText(Path)
                                : QStringLiteral("Cannot install \"%1\": %2").arg(Path, SystemErrorText(errno));
        return false;
    }
    FDone.append({TStep::TKind::Placed, folderPath, name, Staged});
    return true;
}

bool TInstallTarget::SetAsideDropped(int Staging, QString& Error)
{
    QSet<QString> kept;
    for (const TManifestEntry& entry : FManifest) {
        kept.insert(entry.Path);
    }
    // Only files of the earlier record that the new manifest no longer lists are set aside.
    for (const TManifestEntry& entry : FInstalled) {
        if (kept.contains(entry.Path)) {
            continue;
        }
        // A dropped file that is gone, or is no longer a file, is left alone.
        const int folder = FolderOf(PayloadFolderOf(entry.Path), false, Error);
        // A link or file where a dropped file's folder should be is not a failure; the file is
        // skipped and the error cleared.
        if (folder < 0 && !Error.isEmpty()) {
            Error.clear();
            continue;
        }
        if (folder < 0 || EntryKindAt(folder, PayloadNameOf(entry.Path)) != TEntryKind::File) {
            continue;
        }
        if (!SetAside(folder, PayloadFolderOf(entry.Path), PayloadNameOf(entry.Path), Staging, Error)) {
            return false;
        }
        // The folder is noted so RemoveEmptiedFolders can try to remove it after the commit.
        FEmptied.append(PayloadFolderOf(entry.Path));
    }
    return true;
}

bool TInstallTarget::Commit(int Staging, const QString& InstalledRecord, QString& Error)
{
    // FDone is cleared so that Undo reverses only this commit's steps.
    FDone.clear();
    bool done = true;
    for (qsizetype i = 0; done && i < FManifest.size(); ++i) {
        done = PlaceFile(FManifest[i].Path, Staging, StagedFileName(i), Error);
    }
    // The record goes in only after every file is placed and every dropped file is set aside, and
    // a failure in either skips it.
    done = done && SetAsideDropped(Staging, Error) && PlaceFile(InstalledFilesName, Staging, InstalledRecord, Error);
    if (!done) {
        Undo(Staging);
    }
    return done;
}

void TInstallTarget::Undo(int Staging)
{
    while (!FDone.isEmpty()) {
        // Reverse order matters: a file placed in a made folder must leave before that folder can
        // be removed, and a set-aside file can only return once the new file has left its name.
        const TStep step = FDone.takeLast();
        QString ignored;
        const int folder = FolderOf(step.Folder, false, ignored);
        bool undone = folder >= 0;
        switch (step.Kind) {
        case TStep::TKind::Placed:
            undone = undone && RenameAt(folder, step.Name, Staging, step.Staged, RENAME_NOREPLACE);
            break;
        case TStep::TKind::SetAside:
            undone = undone && RenameAt(Staging, step.Staged, folder, step.Name, RENAME_NOREPLACE);
            break;
        case TStep::TKind::MadeFolder:
            // Dropping the cache entry closes its descriptor and keeps later lookups from
            // returning the removed folder.
            FFolders.erase(JoinPath(step.Folder, step.Name));
            undone = undone && ::unlinkat(folder, SystemName(step.Name).constData(), AT_REMOVEDIR) == 0;
            break;
        }
        // One step that cannot be undone keeps FUndoFailed true for good.
        FUndoFailed = FUndoFailed || !undone;
    }
}

void TInstallTarget::RemoveEmptiedFolders()
{
    // The deepest first, so that a folder emptied of its folders goes too;
    // one that still holds anything stays.
    QStringList folders;
    for (const QString& folder : FEmptied) {
        // Every emptied folder adds itself and all its ancestors: "x/y/z" adds "x/y/z", "x/y" and
        // "x".
        for (QString path = folder; !path.isEmpty(); path = PayloadFolderOf(path)) {
            folders.append(path);
        }
    }
    // Folders are sorted deepest first; removeDuplicates keeps the first copy of each, so this
    // order holds.
    std::sort(folders.begin(), folders.end(),
              [](const QString& a, const QString& b) { return a.count(QLatin1Char('/')) > b.count(QLatin1Char('/')); });
    folders.removeDuplicates();
    for (const QString& path : folders) {
        QString ignored;
        const int parent = FolderOf(PayloadFolderOf(path), false, ignored);
        // AT_REMOVEDIR removes only an empty folder; a folder that still holds anything makes the
        // call fail, and it stays.
        if (parent >= 0 && ::unlinkat(parent, SystemName(PayloadNameOf(path)).constData(), AT_REMOVEDIR) == 0) {
            FFolders.erase(path);
        }
    }
}

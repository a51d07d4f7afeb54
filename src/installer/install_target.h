#pragma once

#include "installer/folder_descriptor.h"
#include "installer/payload_manifest.h"

#include <QList>
#include <QSet>
#include <QString>

#include <map>

// The application folder's side of an install: what is in the way of the
// new files, and moving the staged files into place with a record of every
// step, so that a failure part-way puts the folder back as it was.
class TInstallTarget {
public:
    // AppFolder stays open while this lives; Manifest is the payload's,
    // Installed the earlier install's record (ReadInstalledFiles).
    TInstallTarget(int AppFolder, const TPayloadManifest& Manifest, const TPayloadManifest& Installed);
    ~TInstallTarget();
    TInstallTarget(const TInstallTarget&) = delete;
    TInstallTarget& operator=(const TInstallTarget&) = delete;

    // Before anything is written: every folder on the way to a new file is a
    // folder (not a link, not a file), and every file in the way is one the
    // earlier install wrote. False with Error naming the first that is not.
    bool Check(QString& Error);

    // Moves file number i of the manifest (StagedFileName(i) in Staging)
    // into place, sets aside the earlier install's files the manifest no
    // longer lists and, last, puts InstalledRecord (a staged file) in place
    // as "installed-files". On a failure every step taken is undone and
    // Error names the file. What was set aside stays in Staging.
    bool Commit(int Staging, const QString& InstalledRecord, QString& Error);
    // After a failed commit: whether a step could not be undone, so that the
    // staging folder holds an earlier file that must not be removed.
    bool UndoFailed() const { return FUndoFailed; }

    // After a commit: removes the folders the dropped files left empty.
    void RemoveEmptiedFolders();

private:
    struct TStep;

    int FolderOf(const QString& Path, bool Create, QString& Error);
    bool CheckFile(const QString& Path, QString& Error);
    bool PlaceFile(const QString& Path, int Staging, const QString& Staged, QString& Error);
    bool SetAside(int Folder, const QString& FolderPath, const QString& Name, int Staging, QString& Error);
    bool SetAsideDropped(int Staging, QString& Error);
    void Undo(int Staging);

    int FAppFolder;
    TPayloadManifest FManifest;
    TPayloadManifest FInstalled;
    QSet<QString> FOurs;                             // files an earlier install wrote
    std::map<QString, TFileDescriptor> FFolders;     // open folders by path; "" is the application folder
    QList<TStep> FDone;
    QStringList FEmptied;                            // folders of files set aside
    bool FUndoFailed = false;
};

#pragma once

#include "installer/folder_descriptor.h"
#include "installer/payload_manifest.h"

#include <QString>

class TPayloadReader;

// The staging folder of an install: a fresh private folder inside the
// application folder (so that moving a file from it into place is a rename
// on the same file system), flat, its files named by their place in the
// manifest. It is removed with everything in it when it goes.
class TStagingFolder {
public:
    // Makes the folder in the open folder AppFolder; IsOpen() tells whether
    // that worked, Error why not.
    TStagingFolder(int AppFolder, QString& Error);
    ~TStagingFolder();
    TStagingFolder(const TStagingFolder&) = delete;
    TStagingFolder& operator=(const TStagingFolder&) = delete;

    bool IsOpen() const { return FFolder.IsOpen(); }
    int Get() const { return FFolder.Get(); }
    QString Name() const { return FName; }
    // Leaves the folder and what it holds in place when it goes: it holds
    // files that could not be put back.
    void Keep() { FKept = true; }

private:
    int FAppFolder;
    QString FName;
    TFileDescriptor FFolder;
    bool FKept = false;
};

// The name in the staging folder of the manifest's file number Index.
QString StagedFileName(qsizetype Index);

// Writes a file Name into the staging folder Staging with Bytes and Mode.
bool WriteStagedFile(int Staging, const QString& Name, const QByteArray& Bytes, int Mode, QString& Error);

// Extracts every file of the payload that Reader stands after the manifest
// of, into Staging, each checked against Manifest: its path, its kind (a
// regular file, or a folder that holds a listed file), listed and met once,
// its size and digest; every listed file must come. The files get their
// installed modes. False with Error naming the entry at the first fault.
bool StagePayloadFiles(TPayloadReader& Reader, const TPayloadManifest& Manifest, int Staging, QString& Error);

#pragma once

#include "installer/payload_manifest.h"

#include <QString>

// What an install may put into the application folder, and its record there:
// "installed-files", the manifest of the files it installed, written last,
// which the next install and the uninstall read to know which files are
// theirs.

extern const QString InstalledFilesName;

// The mode a file is installed with: 0755 when the manifest gives it any
// execute bit, else 0644; never setuid, setgid or sticky.
int InstalledMode(int Mode);

// False with Error naming the file when Manifest cannot be installed as it
// is: no files, a name the install keeps for itself, a file that is also
// the folder of another, or sizes that the PayloadSize compressed bytes
// cannot hold.
bool CheckInstallManifest(const TPayloadManifest& Manifest, qint64 PayloadSize, QString& Error);

// The record of the earlier install in the application folder AppFolder (a
// descriptor); empty when there is none. False with Error set when it
// exists but cannot be read or is damaged: which files are ours is then
// unknown.
bool ReadInstalledFiles(int AppFolder, TPayloadManifest& Installed, QString& Error);

// The record of Manifest installed: its files with the modes they got.
QByteArray FormatInstalledFiles(const TPayloadManifest& Manifest);

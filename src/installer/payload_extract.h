#pragma once

#include <QString>

// The text when the application folder is gone or cannot be opened.
extern const QString ExtractFolderGoneText;

// Installs the program files that the installer file InstallerFile carries
// (its payload: the trailer, the manifest and the files) into the
// application folder Folder, and writes "installed-files" there last.
//
// Nothing is written before the payload's digest matched and its manifest
// passed its checks; the files are extracted into a staging folder inside
// Folder, each checked against the manifest, and only then moved into
// place, replacing the earlier install's files and removing those it no
// longer lists. A file that no earlier install wrote is never replaced, and
// no write follows a symbolic link. On any failure Folder is left as it was
// and Alert says why, naming the entry; true with Alert empty otherwise.
bool UnzipToFolder(const QString& InstallerFile, const QString& Folder, QString& Alert);

#pragma once

#include "installer/payload_manifest.h"

#include <QString>

// The manifest of a staged install (the folder that `cmake --install` of the
// program's files wrote): every regular file under StageFolder, sorted by
// path, with its mode, size and digest. False with Error naming the entry
// when the folder holds something the payload cannot carry (a symbolic link,
// a device or pipe, a name that is not a safe relative path or that clashes
// with the manifest's own) or holds no file at all.
bool ScanPayloadStage(const QString& StageFolder, TPayloadManifest& Manifest, QString& Error);

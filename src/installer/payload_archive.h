#pragma once

#include "installer/payload_manifest.h"

#include <QString>

class QIODevice;

// The payload is a gzip-compressed tar archive: the manifest first, then
// the files it lists, in its order, under their manifest paths.

// Writes the payload of the staged install StageFolder, whose files
// Manifest lists (ScanPayloadStage), to Out. False with Error set when a
// file cannot be read, changed size since it was listed, or Out fails.
bool WritePayloadArchive(const QString& StageFolder, const TPayloadManifest& Manifest, QIODevice& Out,
                         QString& Error);

// Reads the manifest of the payload that lies at Offset, Size bytes long, in
// the file FileName; reads no further than the manifest. False with Error
// set when the payload is no archive, does not begin with the manifest, or
// the manifest is not valid.
bool ReadPayloadManifest(const QString& FileName, qint64 Offset, qint64 Size, TPayloadManifest& Manifest,
                         QString& Error);

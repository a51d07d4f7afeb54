#pragma once

#include "installer/payload_manifest.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <memory>

struct archive;

// The last error libarchive left on Archive, for a message.
QString ArchiveErrorText(archive* Archive);

// One entry of the payload archive as its header gives it; nothing of it is
// checked yet.
struct TPayloadEntry {
    enum class TKind { File, Folder, SymbolicLink, HardLink, Device, Fifo, Other };

    QString Path;
    TKind Kind = TKind::Other;
    qint64 Size = 0; // -1 when the header gives none
};

// Reads the payload, a region of a file, entry by entry: its manifest first
// (the archive's first entry), then the files. Keeps the digest of every
// byte it hands the archive reader, so that what was extracted can be
// checked against the digest the trailer gives.
class TPayloadReader {
public:
    enum class TStep { Entry, End, Failed };

    TPayloadReader();
    ~TPayloadReader();
    TPayloadReader(const TPayloadReader&) = delete;
    TPayloadReader& operator=(const TPayloadReader&) = delete;

    // Reads Size bytes of FileName from Offset on as the payload.
    bool Open(const QString& FileName, qint64 Offset, qint64 Size, QString& Error);
    // The first entry, which must be the manifest, parsed.
    bool ReadManifest(TPayloadManifest& Manifest, QString& Error);
    // The header of the next entry.
    TStep NextEntry(TPayloadEntry& Entry, QString& Error);
    // The next piece of the current entry's data; Block is empty at its
    // end. False with Error set when the data is damaged or has a hole.
    bool ReadBlock(QByteArrayView& Block, QString& Error);
    // Reads the rest of the region and gives the digest of all its bytes.
    bool RegionSha256Hex(QByteArray& Digest, QString& Error);

    struct TRegion;

private:
    std::unique_ptr<TRegion> FRegion;
    archive* FArchive = nullptr;
    qint64 FEntryRead = 0; // data bytes of the current entry handed out
};

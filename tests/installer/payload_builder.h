#pragma once

#include "installer/payload_manifest.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

#include <utility>

// Builds installer files for the extraction tests with libarchive's writer
// directly: a payload of any entries (links, pipes, paths that climb out),
// after a manifest that need not match them, and a trailer.
struct TPayloadItem {
    enum class TKind { File, Folder, SymbolicLink, HardLink, Fifo };

    TPayloadItem(QString Path, QByteArray Content = {}, int Mode = 0644, TKind Kind = TKind::File,
                 QString LinkTarget = {})
        : Path(std::move(Path))
        , Content(std::move(Content))
        , Mode(Mode)
        , Kind(Kind)
        , LinkTarget(std::move(LinkTarget))
    {
    }

    QString Path;
    QByteArray Content;
    int Mode;
    TKind Kind;
    QString LinkTarget; // SymbolicLink, HardLink
};

class TPayloadBuilder {
public:
    // A file listed in the manifest and carried by the payload.
    TPayloadBuilder& AddFile(const QString& Path, const QByteArray& Content, int Mode = 0644);
    // An entry the manifest does not list.
    TPayloadBuilder& AddEntry(const TPayloadItem& Item);

    TPayloadManifest Manifest;
    QList<TPayloadItem> Items;

    // The gzip-compressed tar archive: the manifest, then the items in order.
    QByteArray Payload() const;
    // Head, Payload and its trailer, written to FileName.
    bool WriteInstaller(const QString& FileName) const;
};

// A head and Payload with a valid trailer over it, as an installer file's bytes.
QByteArray InstallerBytes(const QByteArray& Payload);

// What a folder holds, links not followed: each path below it with its kind,
// mode and content (a file's digest, a link's target). Two equal snapshots
// mean nothing in the folder changed.
QMap<QString, QString> SnapshotFolder(const QString& Folder);

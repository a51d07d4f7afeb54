#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The manifest is the payload archive's first entry: every file the payload
// carries, with what an extraction checks it against. Text, one file a line
// after a header line:
//   "SQLQRX-MANIFEST 1"
//   "<SHA-256, 64 lower-case hex> <mode, 4 octal digits> <size> <path>"
// The path is relative to the application folder, "/"-separated, and may
// hold blanks (it is the rest of the line).
struct TManifestEntry {
    QString Path;
    int Mode = 0; // permission bits, 0 to 07777
    qint64 Size = 0;
    QByteArray Sha256Hex;
};

using TPayloadManifest = QList<TManifestEntry>;

// The archive entry name of the manifest.
extern const QString PayloadManifestName;

QByteArray FormatPayloadManifest(const TPayloadManifest& Manifest);

// False with Error naming the line when Text is not a manifest or a path in
// it could leave the folder it is extracted into (absolute, "..", ".",
// empty parts) or is listed twice.
bool ParsePayloadManifest(const QByteArray& Text, TPayloadManifest& Manifest, QString& Error);

// True when Path is a relative "/"-separated path that stays inside the
// folder it is taken from: no empty, "." or ".." part, no backslash or line
// break.
bool IsSafePayloadPath(const QString& Path);

// The folders on the way to the file Path, the outermost first: "a" and
// "a/b" for "a/b/c".
QStringList PayloadFoldersOf(const QString& Path);

// The folder part of Path ("" at the top) and its last part.
QString PayloadFolderOf(const QString& Path);
QString PayloadNameOf(const QString& Path);

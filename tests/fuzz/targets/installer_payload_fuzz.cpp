// The installer file as a download or a damaged disk leaves it. The first
// byte picks what the rest is: 0, a whole installer file (its trailer, the
// payload's digest and manifest); 1, a payload, given a valid trailer so
// that the archive reader and the extraction into a fresh application
// folder run on it; 2, a manifest's text. Nothing may escape the
// application folder, a failed extraction must leave it empty, and a
// successful one must hold only the files its record lists.

#include "../fuzz_targets.h"

#include "installer/file_digest.h"
#include "installer/installed_files.h"
#include "installer/installer_file.h"
#include "installer/payload_archive.h"
#include "installer/payload_extract.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>

namespace {

QByteArray FuzzBytes(TFuzzBytes Data)
{
    return QByteArray(reinterpret_cast<const char*>(Data.data()), static_cast<qsizetype>(Data.size()));
}

void ReadInstallerFile(TFuzzBytes Data)
{
    const QString file = WriteFuzzFile(QStringLiteral("sqlqrx.run"), Data);
    TPayloadTrailer trailer;
    TPayloadManifest manifest;
    QString error;
    if (ReadInstallerTrailer(file, trailer, error)) {
        ReadPayloadManifest(file, trailer.Offset, trailer.Size, manifest, error);
    }
}

// The paths below Folder, links not followed; fails on anything but files
// and folders.
QStringList FilesBelow(const QString& Folder)
{
    QStringList files;
    QDirIterator it(Folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        if (entry.isSymLink() || (!entry.isFile() && !entry.isDir())) {
            throw EFuzzInvariant("the extraction left a link or a special file");
        }
        if (entry.isFile()) {
            files.append(QDir(Folder).relativeFilePath(entry.filePath()));
        }
    }
    return files;
}

void CheckInstalled(const QString& App)
{
    TPayloadManifest installed;
    QString error;
    QFile record(QDir(App).filePath(InstalledFilesName));
    if (!record.open(QIODevice::ReadOnly) || !ParsePayloadManifest(record.readAll(), installed, error)) {
        throw EFuzzInvariant("a successful extraction without its record");
    }
    QStringList listed = {InstalledFilesName};
    for (const TManifestEntry& entry : installed) {
        listed.append(entry.Path);
    }
    for (const QString& file : FilesBelow(App)) {
        if (!listed.contains(file)) {
            throw EFuzzInvariant("the extraction left a file its record does not list");
        }
    }
}

void ExtractPayload(TFuzzBytes Data)
{
    static const std::unique_ptr<QTemporaryDir> root = std::make_unique<QTemporaryDir>();
    const QDir scratch(root->path());
    const QString app = scratch.filePath(QStringLiteral("app"));
    QDir(app).removeRecursively();
    scratch.mkpath(QStringLiteral("app"));

    const QByteArray head = "head";
    const QByteArray payload = FuzzBytes(Data);
    QFile run(scratch.filePath(QStringLiteral("payload.run")));
    if (!run.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        run.write(head + payload + FormatPayloadTrailer({head.size(), payload.size(), Sha256HexOf(payload)})) < 0) {
        throw std::runtime_error("the fuzz input could not be written");
    }
    run.close();

    QString alert;
    const bool installed = UnzipToFolder(run.fileName(), app, alert);
    if (scratch.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden) !=
        QStringList({QStringLiteral("app"), QStringLiteral("payload.run")})) {
        throw EFuzzInvariant("the extraction wrote beside the application folder");
    }
    if (!installed && (alert.isEmpty() || !QDir(app).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))) {
        throw EFuzzInvariant("a failed extraction without a reason or with files left");
    }
    if (installed) {
        CheckInstalled(app);
    }
}

void ParseManifest(TFuzzBytes Data)
{
    TPayloadManifest manifest;
    QString error;
    if (!ParsePayloadManifest(FuzzBytes(Data), manifest, error)) {
        return;
    }
    TPayloadManifest again;
    for (const TManifestEntry& entry : manifest) {
        if (!IsSafePayloadPath(entry.Path)) {
            throw EFuzzInvariant("the manifest took an unsafe path");
        }
    }
    if (!ParsePayloadManifest(FormatPayloadManifest(manifest), again, error) || again.size() != manifest.size()) {
        throw EFuzzInvariant("a manifest that does not read back as written");
    }
}

} // namespace

void FuzzInstallerPayload(TFuzzBytes Data)
{
    switch (TakeChoice(Data, 3)) {
    case 0:
        ReadInstallerFile(Data);
        break;
    case 1:
        ExtractPayload(Data);
        break;
    default:
        ParseManifest(Data);
        break;
    }
}

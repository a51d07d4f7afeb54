/*
 * Sets the rules for what an install may put into the application folder, and reads and writes its
 * record there, "installed-files". CheckInstallManifest rejects a payload manifest before anything
 * is installed. ReadInstalledFiles loads the earlier record through the folder's descriptor
 * without following a link; a missing record means there was no earlier install.
 * FormatInstalledFiles writes the manifest with the modes its files actually get, which is the
 * form ReadInstalledFiles parses back.
 */
#include "installer/installed_files.h"

#include "installer/folder_descriptor.h"

#include <QSet>

#include <cerrno>
#include <limits>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The most bytes deflate makes of one compressed byte: a larger total is
// no payload's.
constexpr qint64 MaxInflation = 1032;
// 16 << 20 is 16 MiB; a longer record counts as damaged.
constexpr qsizetype MaxInstalledFilesSize = 16 << 20;

// The install's own names at the top of the folder: its record and the
// staging folders (TStagingFolder).
bool IsReservedName(const QString& Path)
{
    // Callers pass only the first part of a path, so any file below a reserved top-level name is
    // caught too.
    return Path == InstalledFilesName || Path.startsWith(QLatin1String(".sqlqrx-install-"));
}

// The first file of Manifest that is also the folder of another; empty
// when there is none.
QString FileUsedAsFolder(const TPayloadManifest& Manifest)
{
    QSet<QString> files;
    for (const TManifestEntry& entry : Manifest) {
        files.insert(entry.Path);
    }
    for (const TManifestEntry& entry : Manifest) {
        // For a manifest listing both "bin" and "bin/tool", "bin" is returned.
        for (const QString& folder : PayloadFoldersOf(entry.Path)) {
            if (files.contains(folder)) {
                return folder;
            }
        }
    }
    return QString();
}

bool ReadAll(int Fd, QByteArray& Bytes)
{
    char buffer[1 << 16];
    for (;;) {
        const ssize_t read = ::read(Fd, buffer, sizeof buffer);
        // A read interrupted by a signal is retried rather than treated as a failure.
        if (read < 0 && errno == EINTR) {
            continue;
        }
        // The cap is checked before appending, so text never grows past MaxInstalledFilesSize.
        if (read < 0 || Bytes.size() + read > MaxInstalledFilesSize) {
            return false;
        }
        if (read == 0) {
            return true;
        }
        Bytes.append(buffer, static_cast<qsizetype>(read));
    }
}

} // namespace

const QString InstalledFilesName = QStringLiteral("installed-files");

int InstalledMode(int Mode)
{
    // 0700 gives 0755 and 0600 gives 0644; because only these two values are returned, bits such
    // as setuid in 04755 are dropped.
    return (Mode & 0111) != 0 ? 0755 : 0644;
}

bool CheckInstallManifest(const TPayloadManifest& Manifest, qint64 PayloadSize, QString& Error)
{
    if (Manifest.isEmpty()) {
        Error = QStringLiteral("The payload carries no files.");
        return false;
    }
    // The limit is PayloadSize times 1032, clamped to the largest qint64 so the product cannot
    // overflow. For example, 1000 compressed bytes allow 1,032,000 bytes in total.
    const qint64 limit = PayloadSize > std::numeric_limits<qint64>::max() / MaxInflation
                             ? std::numeric_limits<qint64>::max()
                             : PayloadSize * MaxInflation;
    qint64 total = 0;
    for (const TManifestEntry& entry : Manifest) {
        if (IsReservedName(entry.Path.section(QLatin1Char('/'), 0, 0))) {
            Error = QStringLiteral("The payload's manifest lists \"%1\", a name the install keeps for itself.")
                        .arg(entry.Path);
            return false;
        }
        // Comparing against limit - total, instead of adding, keeps the running sum from
        // overflowing.
        if (entry.Size > limit - total) {
            Error = QStringLiteral("The payload's manifest lists \"%1\" with a size the payload cannot hold.")
                        .arg(entry.Path);
            return false;
        }
        total += entry.Size;
    }
    const QString clash = FileUsedAsFolder(Manifest);
    if (!clash.isEmpty()) {
        Error = QStringLiteral("The payload's manifest lists \"%1\" both as a file and as a folder.").arg(clash);
        return false;
    }
    return true;
}

bool ReadInstalledFiles(int AppFolder, TPayloadManifest& Installed, QString& Error)
{
    const TFileDescriptor file(
        ::openat(AppFolder, SystemName(InstalledFilesName).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    // errno is saved right after openat, before later calls can change it.
    const int openError = errno;
    // Only ENOENT means there is no record; a link (refused by O_NOFOLLOW) or any other open
    // failure counts as damage.
    if (!file.IsOpen() && openError == ENOENT) {
        Installed.clear();
        return true;
    }
    QByteArray text;
    QString reason = QStringLiteral("it cannot be read");
    if (!file.IsOpen() || !ReadAll(file.Get(), text) || !ParsePayloadManifest(text, Installed, reason)) {
        Error = QStringLiteral("The list of installed files \"%1\" in the application folder is damaged (%2), so "
                               "which files an earlier install wrote is unknown; nothing was changed.")
                    .arg(InstalledFilesName, file.IsOpen() ? reason : SystemErrorText(openError));
        return false;
    }
    return true;
}

QByteArray FormatInstalledFiles(const TPayloadManifest& Manifest)
{
    TPayloadManifest installed = Manifest;
    for (TManifestEntry& entry : installed) {
        entry.Mode = InstalledMode(entry.Mode);
    }
    return FormatPayloadManifest(installed);
}

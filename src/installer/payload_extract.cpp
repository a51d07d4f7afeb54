/*
 * Installs a payload carried at the end of an installer file into an application folder that is
 * opened once and then used only through its descriptor. UnzipToFolder opens that folder, locks it
 * and hands its descriptor to Install. Install runs a fixed order: read the trailer, open the
 * reader on the payload region, read and check the manifest and the earlier install's record,
 * check the target, stage every file, confirm the region's digest, write the new record, then
 * commit. The staging folder lives inside the application folder, and its destructor removes it
 * unless Keep was called.
 */
#include "installer/payload_extract.h"

#include "installer/folder_descriptor.h"
#include "installer/install_target.h"
#include "installer/installed_files.h"
#include "installer/installer_file.h"
#include "installer/payload_reader.h"
#include "installer/payload_staging.h"

#include <fcntl.h>
#include <sys/file.h>

namespace {

// The payload's manifest and the earlier install's record, checked against
// the folder before anything is written.
bool ReadAndCheckManifest(TPayloadReader& Reader, const TPayloadTrailer& Trailer, int AppFolder,
                          TPayloadManifest& Manifest, TPayloadManifest& Installed, QString& Alert)
{
    // The checks short-circuit in order: the manifest must parse before its sizes are checked
    // against the trailer's Size, and the installed record is read only for a payload that passed.
    return Reader.ReadManifest(Manifest, Alert) && CheckInstallManifest(Manifest, Trailer.Size, Alert) &&
           ReadInstalledFiles(AppFolder, Installed, Alert);
}

// The bytes extracted are the bytes whose digest was checked: the file did
// not change between the check and the extraction.
bool CheckPayloadUnchanged(TPayloadReader& Reader, const TPayloadTrailer& Trailer, QString& Alert)
{
    QByteArray digest;
    // RegionSha256Hex also reads whatever part of the region the archive reader left unread, so
    // the digest covers all Trailer.Size bytes and not just the bytes that were extracted.
    if (!Reader.RegionSha256Hex(digest, Alert)) {
        return false;
    }
    if (digest != Trailer.Sha256Hex) {
        Alert = QStringLiteral("The installer file changed while it was read; nothing was installed.");
        return false;
    }
    return true;
}

bool Install(const QString& InstallerFile, int AppFolder, QString& Alert)
{
    TPayloadTrailer trailer;
    TPayloadReader reader;
    TPayloadManifest manifest;
    TPayloadManifest installed;
    // Each step needs the one before it: the reader is opened at the trailer's Offset and Size,
    // and the manifest is the first entry of that region.
    if (!ReadInstallerTrailer(InstallerFile, trailer, Alert) ||
        !reader.Open(InstallerFile, trailer.Offset, trailer.Size, Alert) ||
        !ReadAndCheckManifest(reader, trailer, AppFolder, manifest, installed, Alert)) {
        return false;
    }
    TInstallTarget target(AppFolder, manifest, installed);
    if (!target.Check(Alert)) {
        return false;
    }
    // When any later step fails, the staging folder is removed by its destructor as the function
    // returns.
    TStagingFolder staging(AppFolder, Alert);
    // The digest is checked only after every file has been staged, so it covers the bytes actually
    // extracted. The record is written last, so it describes exactly the manifest that was staged.
    if (!staging.IsOpen() || !StagePayloadFiles(reader, manifest, staging.Get(), Alert) ||
        !CheckPayloadUnchanged(reader, trailer, Alert) ||
        !WriteStagedFile(staging.Get(), InstalledFilesName, FormatInstalledFiles(manifest), 0644, Alert)) {
        return false;
    }
    if (!target.Commit(staging.Get(), InstalledFilesName, Alert)) {
        // After a failed commit the staging folder may still hold files that could not be put
        // back, so it is kept instead of being removed.
        if (target.UndoFailed()) {
            staging.Keep();
            Alert += QStringLiteral(" Not every file could be put back; what was not is kept in the folder \"%1\".")
                         .arg(staging.Name());
        }
        return false;
    }
    target.RemoveEmptiedFolders();
    return true;
}

} // namespace

const QString ExtractFolderGoneText = QStringLiteral("Folder no longer exists or is not accessible for file extraction");

bool UnzipToFolder(const QString& InstallerFile, const QString& Folder, QString& Alert)
{
    Alert.clear();
    const TFileDescriptor appFolder(::open(SystemName(Folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // An empty Folder is refused with the same text as a folder that cannot be opened.
    if (Folder.isEmpty() || !appFolder.IsOpen()) {
        Alert = ExtractFolderGoneText;
        return false;
    }
    // Two installs into one folder at once would take each other's files
    // for their own.
    if (::flock(appFolder.Get(), LOCK_EX | LOCK_NB) != 0) {
        Alert = QStringLiteral("Another install into %1 is running.").arg(Folder);
        return false;
    }
    if (!Install(InstallerFile, appFolder.Get(), Alert)) {
        return false;
    }
    // Cleared again, so that success always returns with Alert empty.
    Alert.clear();
    return true;
}

/*
 * Builds the self-extracting installer file and checks an existing one. WriteInstallerFile writes
 * three parts into one QSaveFile: the head executable, then the payload archive, then a
 * fixed-length trailer. The payload passes through THashingWriter, which counts and hashes exactly
 * the bytes that reach the file, so the trailer can record the payload's offset, size and SHA-256
 * hex digest. ReadInstallerTrailer works backwards from the last PayloadTrailerLength bytes. It
 * checks that the payload fills exactly the gap between head and trailer, then recomputes the
 * digest of that region.
 */
#include "installer/installer_file.h"

#include "installer/file_digest.h"
#include "installer/payload_archive.h"
#include "installer/payload_stage.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Passes what is written on to Out and keeps the digest of it.
class THashingWriter : public QIODevice {
public:
    // Opens itself write-only at once, because QIODevice::write refuses a device that is not open.
    explicit THashingWriter(QIODevice& Out)
        : FOut(Out)
    {
        open(QIODevice::WriteOnly);
    }

    // The number of bytes Out accepted, which becomes the trailer's Size.
    qint64 Written() const { return FWritten; }
    QByteArray Sha256Hex() { return FHash.HexResult(); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    // Only the bytes Out reports as written are hashed and counted, so digest and size match what
    // actually reached the file; a negative result is passed back unchanged so the write is seen
    // to fail.
    qint64 writeData(const char* Data, qint64 Length) override
    {
        const qint64 written = FOut.write(Data, Length);
        if (written > 0) {
            FHash.Add(QByteArrayView(Data, written));
            FWritten += written;
        }
        return written;
    }

private:
    QIODevice& FOut;
    TSha256 FHash;
    qint64 FWritten = 0;
};

// Reads the whole head into memory; an empty head counts as a failure, as does a write that stores
// fewer bytes than were read.
bool CopyHead(const QString& HeadFile, QIODevice& Out, QString& Error)
{
    QFile head(HeadFile);
    if (!head.open(QIODevice::ReadOnly)) {
        Error = QStringLiteral("Cannot read %1: %2").arg(HeadFile, head.errorString());
        return false;
    }
    const QByteArray bytes = head.readAll();
    if (bytes.isEmpty() || Out.write(bytes) != bytes.size()) {
        Error = QStringLiteral("Cannot copy %1 into the installer file.").arg(HeadFile);
        return false;
    }
    return true;
}

bool WritePayloadAndTrailer(const QString& StageFolder, QIODevice& Out, QString& Error)
{
    TPayloadManifest manifest;
    if (!ScanPayloadStage(StageFolder, manifest, Error)) {
        return false;
    }
    TPayloadTrailer trailer;
    // The payload starts right after the head; a 5,000,000-byte head gives Offset 5000000.
    trailer.Offset = Out.pos();
    THashingWriter payload(Out);
    if (!WritePayloadArchive(StageFolder, manifest, payload, Error)) {
        return false;
    }
    trailer.Size = payload.Written();
    trailer.Sha256Hex = payload.Sha256Hex();
    // Written to Out directly, not through payload, so the trailer is neither hashed nor counted
    // in Size.
    if (Out.write(FormatPayloadTrailer(trailer)) != PayloadTrailerLength) {
        Error = QStringLiteral("Cannot write the payload trailer.");
        return false;
    }
    return true;
}

} // namespace

bool WriteInstallerFile(const QString& HeadFile, const QString& StageFolder, const QString& OutFile, QString& Error)
{
    // QSaveFile writes to a temporary file; OutFile is replaced only at commit.
    QSaveFile out(OutFile);
    if (!out.open(QIODevice::WriteOnly)) {
        Error = QStringLiteral("Cannot write %1: %2").arg(OutFile, out.errorString());
        return false;
    }
    if (!CopyHead(HeadFile, out, Error) || !WritePayloadAndTrailer(StageFolder, out, Error)) {
        // Discards the temporary file, so no partial installer ever appears as OutFile.
        out.cancelWriting();
        return false;
    }
    // Mode 0755, so the head runs when the file is executed.
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                       QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                       QFileDevice::ExeOther);
    if (!out.commit()) {
        Error = QStringLiteral("Cannot write %1: %2").arg(OutFile, out.errorString());
        return false;
    }
    return true;
}

bool ReadInstallerTrailer(const QString& FileName, TPayloadTrailer& Trailer, QString& Error)
{
    QFile file(FileName);
    const qint64 fileSize = file.size();
    if (!file.open(QIODevice::ReadOnly)) {
        Error = QStringLiteral("Cannot read %1: %2").arg(FileName, file.errorString());
        return false;
    }
    // This reason stands when the file is too short or the seek fails; ParsePayloadTrailer
    // replaces it when the trailer text is bad.
    QString reason = QStringLiteral("The file is shorter than a payload trailer.");
    if (fileSize < PayloadTrailerLength || !file.seek(fileSize - PayloadTrailerLength) ||
        !ParsePayloadTrailer(file.read(PayloadTrailerLength), Trailer, reason)) {
        Error = QStringLiteral("%1 carries no payload: %2").arg(FileName, reason);
        return false;
    }
    const qint64 trailerAt = fileSize - PayloadTrailerLength;
    // The payload must end exactly where the trailer begins: with a 1000-byte file and a 100-byte
    // trailer, trailerAt is 900, so Offset 400 requires Size 500.
    if (Trailer.Offset <= 0 || Trailer.Size <= 0 || Trailer.Offset > trailerAt ||
        Trailer.Size != trailerAt - Trailer.Offset) {
        Error = QStringLiteral("%1 is damaged: its payload does not lie where its trailer says.").arg(FileName);
        return false;
    }
    QByteArray digest;
    // The digest is computed by reading the file again, apart from the handle opened here.
    if (!FileRegionSha256Hex(FileName, Trailer.Offset, Trailer.Size, digest, Error)) {
        return false;
    }
    if (digest != Trailer.Sha256Hex) {
        Error = QStringLiteral("%1 is damaged: its payload's digest does not match.").arg(FileName);
        return false;
    }
    return true;
}

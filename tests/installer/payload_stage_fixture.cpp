/*
 * Stages a small install into a temporary folder, giving each file exact content and mode, and
 * keeps the list sorted by path; it also supplies helpers that hash, read and write whole files.
 */
#include "installer/payload_stage_fixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <sys/stat.h>

TPayloadStageFixture::TPayloadStageFixture()
{
    const QList<TStagedFile> files = {
        {"bin/sqlqrx", QByteArray("\x7f" "ELF stand-in program") + QByteArray(1, '\0') + "after a zero byte", 0755},
        {"share/applications/sqlqrx.desktop", "[Desktop Entry]\nName=SQL QRX\n", 0644},
        {"share/sqlqrx/empty marker", QByteArray(), 0644},
        {"share/sqlqrx/release notes.html", QByteArray(200000, 'x'), 0640},
    };
    // Every step is chained with &&, so staging stops at the first failure and the fixture then
    // reports that it is not valid.
    FValid = FStage.isValid() && FScratch.isValid();
    for (const TStagedFile& file : files) {
        FValid = FValid && AddFile(file);
    }
}

QString TPayloadStageFixture::ScratchPath(const QString& Name) const
{
    return QDir(FScratch.path()).filePath(Name);
}

bool TPayloadStageFixture::AddFile(const TStagedFile& File)
{
    const QString fullPath = QDir(FStage.path()).filePath(File.Path);
    // chmod sets the exact mode after writing, so the umask that applied when the file was created
    // has no effect.
    if (!QDir().mkpath(QFileInfo(fullPath).path()) || !WriteWholeFile(fullPath, File.Content) ||
        ::chmod(QFile::encodeName(fullPath).constData(), static_cast<mode_t>(File.Mode)) != 0) {
        return false;
    }
    FFiles.append(File);
    // Sorting again after each file keeps Files() in path order even when files are added later.
    std::sort(FFiles.begin(), FFiles.end(), [](const TStagedFile& a, const TStagedFile& b) { return a.Path < b.Path; });
    return true;
}

QByteArray Sha256Hex(const QByteArray& Bytes)
{
    return QCryptographicHash::hash(Bytes, QCryptographicHash::Sha256).toHex();
}

QByteArray ReadWholeFile(const QString& FileName)
{
    QFile file(FileName);
    // A missing or unreadable file reads as empty, which cannot be told apart from an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteWholeFile(const QString& FileName, const QByteArray& Bytes)
{
    QFile file(FileName);
    // A short write counts as a failure.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(Bytes) == Bytes.size();
}

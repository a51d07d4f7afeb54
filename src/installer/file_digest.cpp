#include "installer/file_digest.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

constexpr qint64 DigestChunk = 1 << 20;

} // namespace

bool FileRegionSha256Hex(const QString& FileName, qint64 Offset, qint64 Size, QByteArray& Digest, QString& Error)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(Offset)) {
        Error = QStringLiteral("Cannot read %1: %2").arg(FileName, file.errorString());
        return false;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (qint64 left = Size; left > 0;) {
        const QByteArray chunk = file.read(std::min(left, DigestChunk));
        if (chunk.isEmpty()) {
            Error = QStringLiteral("Cannot read %1: it ends early.").arg(FileName);
            return false;
        }
        hash.addData(chunk);
        left -= chunk.size();
    }
    Digest = hash.result().toHex();
    return true;
}

bool FileSha256Hex(const QString& FileName, QByteArray& Digest, QString& Error)
{
    return FileRegionSha256Hex(FileName, 0, QFileInfo(FileName).size(), Digest, Error);
}

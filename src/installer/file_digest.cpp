/*
 * Computes SHA-256 digests as lower-case hexadecimal, either of bytes in memory or of a region of
 * a file. The file is read in chunks of at most one mebibyte. TSha256 keeps the Crypto++ hash
 * behind a private state: Add feeds bytes, and HexResult finishes the digest and starts the hash
 * afresh.
 */
#include "installer/file_digest.h"

#include <QFile>
#include <QFileInfo>

#include <cryptopp/sha.h>

#include <algorithm>

namespace {

// 1 << 20 is 1048576 bytes per read, so a large region is never held in memory whole.
constexpr qint64 DigestChunk = 1 << 20;

} // namespace

struct TSha256::TState {
    CryptoPP::SHA256 Hash;
};

TSha256::TSha256()
    : FState(std::make_unique<TState>())
{
}

TSha256::~TSha256() = default;

void TSha256::Add(QByteArrayView Bytes)
{
    FState->Hash.Update(reinterpret_cast<const CryptoPP::byte*>(Bytes.data()), static_cast<size_t>(Bytes.size()));
}

QByteArray TSha256::HexResult()
{
    QByteArray digest(CryptoPP::SHA256::DIGESTSIZE, '\0');
    // Final writes the 32-byte digest and resets the hash; toHex turns it into 64 hexadecimal
    // digits.
    FState->Hash.Final(reinterpret_cast<CryptoPP::byte*>(digest.data()));
    return digest.toHex();
}

QByteArray Sha256HexOf(QByteArrayView Bytes)
{
    TSha256 hash;
    hash.Add(Bytes);
    return hash.HexResult();
}

bool FileRegionSha256Hex(const QString& FileName, qint64 Offset, qint64 Size, QByteArray& Digest, QString& Error)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(Offset)) {
        Error = QStringLiteral("Cannot read %1: %2").arg(FileName, file.errorString());
        return false;
    }
    TSha256 hash;
    // The buffer is never larger than the region: a 100-byte region gets a 100-byte buffer. A Size
    // of 0 skips the loop and gives the digest of no bytes.
    QByteArray chunk(static_cast<qsizetype>(std::min(Size, DigestChunk)), '\0');
    for (qint64 left = Size; left > 0;) {
        const qint64 read = file.read(chunk.data(), std::min(left, DigestChunk));
        // A read of 0 means the file ended before Size bytes; -1 is a read error. Both fail.
        if (read <= 0) {
            Error = QStringLiteral("Cannot read %1: it ends early.").arg(FileName);
            return false;
        }
        hash.Add(QByteArrayView(chunk.constData(), read));
        left -= read;
    }
    Digest = hash.HexResult();
    return true;
}

bool FileSha256Hex(const QString& FileName, QByteArray& Digest, QString& Error)
{
    return FileRegionSha256Hex(FileName, 0, QFileInfo(FileName).size(), Digest, Error);
}

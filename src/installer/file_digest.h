#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>

// SHA-256 that is fed piece by piece. The installer digests every byte it
// carries on writing and again on extracting, so this uses the processor's
// SHA instructions where it has them (Crypto++), several times as fast as
// QCryptographicHash; the result is the same digest.
class TSha256 {
public:
    TSha256();
    ~TSha256();
    TSha256(const TSha256&) = delete;
    TSha256& operator=(const TSha256&) = delete;

    void Add(QByteArrayView Bytes);
    // 64 lower-case hexadecimal digits (the form sha256sum writes) of what
    // was added; the digest starts afresh after it.
    QByteArray HexResult();

private:
    struct TState;
    std::unique_ptr<TState> FState;
};

// The digest, as TSha256::HexResult gives it, of Bytes.
QByteArray Sha256HexOf(QByteArrayView Bytes);

// SHA-256, as 64 lower-case hexadecimal digits, of Size bytes of the file
// FileName from Offset on. False with Error set when the file cannot be
// read or is shorter.
bool FileRegionSha256Hex(const QString& FileName, qint64 Offset, qint64 Size, QByteArray& Digest, QString& Error);

// The same over the whole file.
bool FileSha256Hex(const QString& FileName, QByteArray& Digest, QString& Error);

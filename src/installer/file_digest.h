#pragma once

#include <QByteArray>
#include <QString>

// SHA-256, as 64 lower-case hexadecimal digits (the form sha256sum writes),
// of Size bytes of the file FileName from Offset on. False with Error set
// when the file cannot be read or is shorter.
bool FileRegionSha256Hex(const QString& FileName, qint64 Offset, qint64 Size, QByteArray& Digest, QString& Error);

// The same over the whole file.
bool FileSha256Hex(const QString& FileName, QByteArray& Digest, QString& Error);

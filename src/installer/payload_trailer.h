#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The installer file is the configurator's executable, the payload (a tar
// archive of the program's files) and this trailer as its last bytes. The
// trailer is one line of fixed length, so that a reader finds it without
// knowing anything else of the file and a shell can read it with tail:
//   "SQLQRX-PAYLOAD-1 <offset, 20 digits> <size, 20 digits> <SHA-256, 64 lower-case hex>\n"
struct TPayloadTrailer {
    qint64 Offset = 0;    // where the payload begins in the file
    qint64 Size = 0;      // its length in bytes; it ends where the trailer begins
    QByteArray Sha256Hex; // its digest, 64 lower-case hexadecimal digits
};

inline constexpr qsizetype PayloadTrailerLength = 124;

QByteArray FormatPayloadTrailer(const TPayloadTrailer& Trailer);

// Reads a trailer from exactly PayloadTrailerLength bytes; false with Error
// set when they are not one.
bool ParsePayloadTrailer(QByteArrayView Bytes, TPayloadTrailer& Trailer, QString& Error);

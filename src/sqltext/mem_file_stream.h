#pragma once

#include "sqltext/stream.h"
#include "sqltext/text_encoding.h"

#include <QString>

#include <memory>

class QFile;

// A read-only file stream that finds out on opening how the text in the file
// is encoded, and stands behind any byte-order mark. Seeking to offset 0
// from the beginning returns there, behind the mark, too.
class TMemFileStream : public TStream {
public:
    // Throws EStreamError when the file cannot be opened, or when a file of
    // four bytes or more cannot deliver its first four.
    explicit TMemFileStream(const QString& AFileName);
    ~TMemFileStream() override;

    // Reads up to Count bytes; the rest of the Count bytes of Buffer is
    // zeroed.
    qint64 Read(void* Buffer, qint64 Count) override;
    qint64 Seek(qint64 Offset, TSeekOrigin Origin) override;
    // The file's current size.
    qint64 GetSize() const override;

    TTextEncoding Encoding() const { return FEncoding; }
    bool IsSingle() const { return FIsSingle; }
    void SetIsSingle(bool Value) { FIsSingle = Value; }
    // Bytes of the byte-order mark in front of the text: 0, 2 or 3.
    qint64 PreambleSize() const { return FPreambleSize; }

private:
    void DetectEncoding();

    std::unique_ptr<QFile> FS;
    TTextEncoding FEncoding = TTextEncoding::teNone;
    bool FIsSingle = true;
    qint64 FPreambleSize = 0;
};

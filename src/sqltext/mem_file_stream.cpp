/*
 * Reads a file through QFile, detecting its encoding from the first four bytes on opening.
 * DetectEncoding sets FEncoding, FIsSingle and FPreambleSize and leaves the file positioned after
 * any byte-order mark. Seek to offset 0 from the beginning also lands after the mark.
 */
#include "sqltext/mem_file_stream.h"

#include "core/text_routines.h"

#include <QFile>

#include <cstring>

namespace {

// What DetectTextEncoding answers.
constexpr int UnmarkedUtf16 = 0;
constexpr int SingleByte = 1;
constexpr int MarkedUtf16 = 2;
constexpr int MarkedUtf8 = 3;

constexpr qint64 HeadSize = 4;

} // namespace

TMemFileStream::TMemFileStream(const QString& AFileName) : FS(std::make_unique<QFile>(AFileName))
{
    if (!FS->open(QIODevice::ReadOnly)) {
        throw EStreamError(QStringLiteral("Cannot open file \"%1\". %2").arg(AFileName, FS->errorString()).toStdString());
    }
    DetectEncoding();
}

TMemFileStream::~TMemFileStream() = default;

void TMemFileStream::DetectEncoding()
{
    FS->seek(0);
    // Files shorter than four bytes keep the member defaults and stay at position 0.
    if (FS->size() < HeadSize) {
        return;
    }
    const QByteArray head = FS->read(HeadSize);
    if (head.size() < HeadSize) {
        throw EStreamError("Unable to read file stream.");
    }
    const int kind = DetectTextEncoding(head);
    switch (kind) {
    case SingleByte:
        FEncoding = TTextEncoding::teASCII;
        break;
    case MarkedUtf8:
        FEncoding = TTextEncoding::teUTF8;
        break;
    case UnmarkedUtf16:
    case MarkedUtf16:
    default:
        FEncoding = TTextEncoding::teUnicode;
        FIsSingle = false;
        break;
    }
    // The marked kinds' values equal their mark length: 2 bytes for UTF-16, 3 for UTF-8; unmarked
    // text starts at 0.
    FPreambleSize = kind >= MarkedUtf16 ? kind : 0;
    FS->seek(FPreambleSize);
}

qint64 TMemFileStream::Read(void* Buffer, qint64 Count)
{
    if (Count <= 0) {
        return 0;
    }
    const qint64 got = FS->read(static_cast<char*>(Buffer), Count);
    if (got < 0) {
        throw EStreamError(QStringLiteral("Cannot read file \"%1\". %2")
                               .arg(FS->fileName(), FS->errorString())
                               .toStdString());
    }
    // The rest of the buffer is zeroed after a short read, but the answer is still the count
    // actually read.
    std::memset(static_cast<char*>(Buffer) + got, 0, size_t(Count - got));
    return got;
}

qint64 TMemFileStream::Seek(qint64 Offset, TSeekOrigin Origin)
{
    qint64 target = Offset;
    switch (Origin) {
    case TSeekOrigin::soBeginning:
        // Only offset 0 skips the mark; any other offset counts from the real file start.
        target = Offset == 0 ? FPreambleSize : Offset;
        break;
    case TSeekOrigin::soCurrent:
        target = FS->pos() + Offset;
        break;
    case TSeekOrigin::soEnd:
        target = FS->size() + Offset;
        break;
    }
    // A negative target leaves the position unchanged.
    if (target >= 0) {
        FS->seek(target);
    }
    return FS->pos();
}

qint64 TMemFileStream::GetSize() const
{
    return FS->size();
}

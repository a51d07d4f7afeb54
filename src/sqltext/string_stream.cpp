#include "sqltext/string_stream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

// The text's characters and a U+0000 after them.
QByteArray TerminatedBytes(QStringView Text)
{
    const qsizetype size = Text.size() * qsizetype(sizeof(char16_t));
    QByteArray bytes(size + qsizetype(sizeof(char16_t)), Qt::Uninitialized);
    if (size > 0) {
        std::memcpy(bytes.data(), Text.utf16(), size_t(size));
    }
    bytes[size] = 0;
    bytes[size + 1] = 0;
    return bytes;
}

} // namespace

TStringStream::TStringStream(QStringView Text)
    : FBytes(TerminatedBytes(Text)), FData(FBytes.constData()), FSize(Text.size() * qsizetype(sizeof(char16_t))),
      FTerminated(true)
{
}

// utf16() ends the characters with a U+0000, copying them only when the
// text is held without one (a string over raw data).
TStringStream::TStringStream(const QString& Text)
    : FText(Text), FData(reinterpret_cast<const char*>(FText.utf16())),
      FSize(FText.size() * qsizetype(sizeof(char16_t))), FTerminated(true)
{
}

TStringStream::TStringStream(QByteArray Bytes)
    : FBytes(std::move(Bytes)), FData(FBytes.constData()), FSize(FBytes.size())
{
}

qint64 TStringStream::Read(void* Buffer, qint64 Count)
{
    const qint64 count = std::clamp<qint64>(FSize - FPosition, 0, std::max<qint64>(Count, 0));
    if (count > 0) {
        std::memcpy(Buffer, FData + FPosition, size_t(count));
        FPosition += count;
    }
    return count;
}

qint64 TStringStream::Seek(qint64 Offset, TSeekOrigin Origin)
{
    qint64 base = 0;
    switch (Origin) {
    case TSeekOrigin::soBeginning: base = 0; break;
    case TSeekOrigin::soCurrent: base = FPosition; break;
    case TSeekOrigin::soEnd: base = FSize; break;
    }
    if (base + Offset >= 0) {
        FPosition = base + Offset;
    }
    return FPosition;
}

const char16_t* TStringStream::TextInPlace(qsizetype& Chars) const
{
    // A stream that claims another size than it holds is read as it claims.
    if (!FTerminated || GetSize() != FSize || FPosition > FSize || FPosition % qint64(sizeof(char16_t)) != 0) {
        return nullptr;
    }
    const char* at = FData + FPosition;
    if (reinterpret_cast<std::uintptr_t>(at) % alignof(char16_t) != 0) {
        return nullptr;
    }
    Chars = qsizetype((FSize - FPosition) / qint64(sizeof(char16_t)));
    return reinterpret_cast<const char16_t*>(at);
}

#include "sqltext/string_stream.h"

#include <algorithm>
#include <cstring>
#include <utility>

TStringStream::TStringStream(QStringView Text)
    : FBytes(reinterpret_cast<const char*>(Text.utf16()), Text.size() * qsizetype(sizeof(char16_t)))
{
}

TStringStream::TStringStream(QByteArray Bytes) : FBytes(std::move(Bytes)) {}

qint64 TStringStream::Read(void* Buffer, qint64 Count)
{
    const qint64 count = std::clamp<qint64>(FBytes.size() - FPosition, 0, std::max<qint64>(Count, 0));
    if (count > 0) {
        std::memcpy(Buffer, FBytes.constData() + FPosition, size_t(count));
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
    case TSeekOrigin::soEnd: base = FBytes.size(); break;
    }
    if (base + Offset >= 0) {
        FPosition = base + Offset;
    }
    return FPosition;
}

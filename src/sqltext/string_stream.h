#pragma once

#include "sqltext/stream.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Bytes held in memory. Made from a text, it holds the text as UTF-16 in the
// machine's byte order without a byte-order mark, which is how the SQL text
// readers expect their source.
class TStringStream : public TStream {
public:
    explicit TStringStream(QStringView Text);
    // Shares the text's characters instead of copying them.
    explicit TStringStream(const QString& Text);
    explicit TStringStream(QByteArray Bytes);

    qint64 Read(void* Buffer, qint64 Count) override;
    qint64 Seek(qint64 Offset, TSeekOrigin Origin) override;
    qint64 GetSize() const override { return FSize; }

    QByteArrayView Bytes() const { return QByteArrayView(FData, FSize); }

    // nullptr when the stream does not hold its text as characters (made
    // from bytes, read up to an odd byte, or claiming another size).
    const char16_t* TextInPlace(qsizetype& Chars) const override;

private:
    // The shared text or the bytes held, which FData points into. Made from
    // a text, they end in a U+0000 that the stream's size leaves out.
    QString FText;
    QByteArray FBytes;
    const char* FData = nullptr;
    qint64 FSize = 0;
    bool FTerminated = false;
    qint64 FPosition = 0;
};

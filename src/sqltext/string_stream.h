#pragma once

#include "sqltext/stream.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

// Bytes held in memory. Made from a text, it holds the text as UTF-16 in the
// machine's byte order without a byte-order mark, which is how the SQL text
// readers expect their source.
class TStringStream : public TStream {
public:
    explicit TStringStream(QStringView Text);
    explicit TStringStream(QByteArray Bytes);

    qint64 Read(void* Buffer, qint64 Count) override;
    qint64 Seek(qint64 Offset, TSeekOrigin Origin) override;
    qint64 GetSize() const override { return FBytes.size(); }

    const QByteArray& Bytes() const { return FBytes; }

private:
    QByteArray FBytes;
    qint64 FPosition = 0;
};

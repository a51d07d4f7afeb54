#pragma once

#include <QByteArray>
#include <QString>

#include <ostream>

// Readable failure messages for Qt texts: UTF-8 with control characters and
// NUL shown as \x escapes.
inline void PrintTo(const QString& Text, std::ostream* os)
{
    *os << '"';
    for (const QChar c : Text) {
        if (c.unicode() < 0x20) {
            static constexpr char Hex[] = "0123456789ABCDEF";
            *os << "\\x" << Hex[c.unicode() >> 4] << Hex[c.unicode() & 15];
        } else {
            *os << QString(c).toStdString();
        }
    }
    *os << '"';
}

inline void PrintTo(const QByteArray& Bytes, std::ostream* os)
{
    *os << Bytes.toHex(' ').toStdString();
}

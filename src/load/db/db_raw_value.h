#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <cstring>

// The values of the texts a MariaDB server sends for its columns (its text
// protocol), read as the access layer hands them out. The usual text takes
// a quick way; any other takes the general one, with the same result.

namespace db_raw_value_detail {

// Up to MaxDigits decimal digits after an optional minus sign: the value,
// or false for any other text (which the general reading then tells).
template <typename T, int MaxDigits>
bool QuickInteger(const char* Text, qsizetype Length, T& Value)
{
    const bool Negative = Length > 0 && Text[0] == '-';
    const qsizetype First = Negative ? 1 : 0;
    if (Length - First < 1 || Length - First > MaxDigits)
        return false;
    T Magnitude = 0;
    for (qsizetype I = First; I < Length; ++I) {
        const unsigned Digit = static_cast<unsigned>(Text[I] - '0');
        if (Digit > 9)
            return false;
        Magnitude = Magnitude * 10 + static_cast<T>(Digit);
    }
    Value = Negative ? -Magnitude : Magnitude;
    return true;
}

} // namespace db_raw_value_detail

// An integer as QByteArray::toInt (toLongLong) reads the text: 0 for a text
// that is no integer or lies out of the type's range.
inline int RawInt32(const char* Text, qsizetype Length)
{
    // Nine digits never leave the range.
    if (int Value = 0; db_raw_value_detail::QuickInteger<int, 9>(Text, Length, Value))
        return Value;
    return QByteArray::fromRawData(Text, Length).toInt();
}

inline qint64 RawInt64(const char* Text, qsizetype Length)
{
    if (qint64 Value = 0; db_raw_value_detail::QuickInteger<qint64, 18>(Text, Length, Value))
        return Value;
    return QByteArray::fromRawData(Text, Length).toLongLong();
}

// No byte of the text has its top bit set: the bytes are ORed eight at a
// time, as texts are short and mostly ASCII.
inline bool RawIsAscii(const char* Text, qsizetype Length)
{
    quint64 Bits = 0;
    qsizetype i = 0;
    for (; i + 8 <= Length; i += 8) {
        quint64 Word;
        std::memcpy(&Word, Text + i, sizeof Word);
        Bits |= Word;
    }
    for (; i < Length; ++i)
        Bits |= static_cast<unsigned char>(Text[i]);
    return (Bits & 0x8080808080808080ULL) == 0;
}

// A text column's value, as QString::fromUtf8 reads it. ASCII, the usual
// text, reads the same as Latin-1, which Qt widens without decoding.
inline QString RawString(const char* Text, qsizetype Length)
{
    if (RawIsAscii(Text, Length))
        return QString::fromLatin1(Text, Length);
    return QString::fromUtf8(Text, Length);
}

// "YYYY-MM-DD"; an invalid date for a zero date or a text of another form.
QDate RawDate(const char* Text, qsizetype Length);
// "YYYY-MM-DD HH:MM:SS[.ffffff]" to the millisecond (further digits are
// cut off), as the server's wall clock held as UTC so that no
// daylight-saving gap moves it. An invalid value for a zero date or a text
// of another form.
QDateTime RawDateTime(const char* Text, qsizetype Length);

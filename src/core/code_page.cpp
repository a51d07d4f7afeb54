/*
 * Converts between Unicode and Windows-1252 with one UTF-16 unit per byte. A 32-entry table covers
 * 0x80..0x9F, and every other byte maps to the code point of the same value.
 */
#include "core/code_page.h"

#include <array>

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; the five bytes it
// leaves undefined map to the C1 control characters of the same value.
constexpr std::array<char16_t, 32> HighControlRange = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t DecodeByte(unsigned char Byte)
{
    if (Byte >= 0x80 && Byte <= 0x9F) {
        return HighControlRange[Byte - 0x80];
    }
    return Byte;
}

char EncodeChar(char16_t Char)
{
    // ASCII and 0xA0..0xFF map to themselves. Anything else is searched in the table: U+20AC gives
    // 0x80, and a character found nowhere becomes '?'.
    if (Char < 0x80 || (Char >= 0xA0 && Char <= 0xFF)) {
        return static_cast<char>(Char);
    }
    for (size_t i = 0; i < HighControlRange.size(); ++i) {
        if (HighControlRange[i] == Char) {
            return static_cast<char>(0x80 + i);
        }
    }
    return '?';
}

} // namespace

QString AnsiToUnicode(QByteArrayView Ansi)
{
    // Each byte yields exactly one character, so the string is sized up front and filled in place.
    QString result(Ansi.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < Ansi.size(); ++i) {
        result[i] = QChar(DecodeByte(static_cast<unsigned char>(Ansi[i])));
    }
    return result;
}

QByteArray UnicodeToAnsi(QStringView Text)
{
    QByteArray result(Text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < Text.size(); ++i) {
        result[i] = EncodeChar(Text[i].unicode());
    }
    return result;
}

qsizetype FindNonAnsiChar(QStringView Text)
{
    for (qsizetype i = 0; i < Text.size(); ++i) {
        // A '?' result marks a missing character only when the input was not itself a question
        // mark.
        if (EncodeChar(Text[i].unicode()) == '?' && Text[i] != u'?') {
            return i;
        }
    }
    return -1;
}

#pragma once

#include <QChar>

#include <array>
#include <cstdint>

// Character classes of the SQL tokenizer. Letters, digits, numbers and
// blanks follow the Unicode categories; the Latin-1 range is answered from a
// table because nearly every character of real SQL lies there.
namespace SqlCharClass {

enum : std::uint8_t {
    cfLetterDigit = 1,
    cfIdent = 2,
    cfNumber = 4,
    cfSpace = 8,
    cfHex = 16,
};

constexpr bool IsLatin1Letter(char16_t C)
{
    return (C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z') || C == 0xAA || C == 0xB5 || C == 0xBA
        || (C >= 0xC0 && C <= 0xFF && C != 0xD7 && C != 0xF7);
}

constexpr std::array<std::uint8_t, 256> MakeTable()
{
    std::array<std::uint8_t, 256> table{};
    for (char16_t c = 0; c < 256; ++c) {
        std::uint8_t flags = 0;
        const bool digit = c >= u'0' && c <= u'9';
        if (digit || IsLatin1Letter(c)) {
            flags |= cfLetterDigit | cfIdent;
        }
        if (c == u'#' || c == u'$' || c == u'@' || c == u'_') {
            flags |= cfIdent;
        }
        // Superscripts and vulgar fractions are numbers too.
        if (digit || c == 0xB2 || c == 0xB3 || c == 0xB9 || c == 0xBC || c == 0xBD || c == 0xBE) {
            flags |= cfNumber;
        }
        if ((c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0) {
            flags |= cfSpace;
        }
        if (digit || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f')) {
            flags |= cfHex;
        }
        table[c] = flags;
    }
    return table;
}

inline constexpr std::array<std::uint8_t, 256> Latin1Table = MakeTable();

inline bool IsLetterOrDigitAbove(char16_t C)
{
    return QChar::isLetter(C) || QChar::isDigit(C);
}

} // namespace SqlCharClass

constexpr bool IsAsciiDigit(char16_t C)
{
    return C >= u'0' && C <= u'9';
}

constexpr bool IsHexDigit(char16_t C)
{
    return C < 256 && (SqlCharClass::Latin1Table[C] & SqlCharClass::cfHex) != 0;
}

inline bool IsLetterOrDigit(char16_t C)
{
    return C < 256 ? (SqlCharClass::Latin1Table[C] & SqlCharClass::cfLetterDigit) != 0
                   : SqlCharClass::IsLetterOrDigitAbove(C);
}

// Letters and digits, and below U+0100 also "#", "$", "@" and "_".
inline bool IsIdentChar(char16_t C)
{
    return C < 256 ? (SqlCharClass::Latin1Table[C] & SqlCharClass::cfIdent) != 0
                   : SqlCharClass::IsLetterOrDigitAbove(C);
}

inline bool IsNumberChar(char16_t C)
{
    return C < 256 ? (SqlCharClass::Latin1Table[C] & SqlCharClass::cfNumber) != 0 : QChar::isNumber(C);
}

inline bool IsWhiteSpaceChar(char16_t C)
{
    return C < 256 ? (SqlCharClass::Latin1Table[C] & SqlCharClass::cfSpace) != 0 : QChar::isSpace(C);
}

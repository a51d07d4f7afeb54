/*
 * Converts bytes to and from 5-bit characters, lowest bit first. Encoding reads two bytes at a
 * time so that a character can straddle a byte boundary. Decoding ORs each character's value into
 * the two bytes it touches.
 */
#include "core/mime32.h"

#include <array>

namespace {

constexpr QStringView Alphabet = u"abcdefghijklnpqrstuwxyz123456789";
constexpr int BitsPerChar = 5;

int AlphabetIndex(QChar Char)
{
    return static_cast<int>(Alphabet.indexOf(Char));
}

} // namespace

QString Mime32Encode(QByteArrayView Bytes)
{
    const qsizetype bitCount = Bytes.size() * 8;
    QString result;
    result.reserve((bitCount + BitsPerChar - 1) / BitsPerChar);
    const auto byteAt = [&](qsizetype Index) -> unsigned {
        return Index < Bytes.size() ? static_cast<unsigned char>(Bytes[Index]) : 0u;
    };
    for (qsizetype offset = 0; offset < bitCount; offset += BitsPerChar) {
        // At offset 5, for example, the character takes bits 5 to 7 of byte 0 and bits 0 and 1 of
        // byte 1. Past the end, byteAt gives 0, which pads the last character.
        const unsigned pair = byteAt(offset / 8) | (byteAt(offset / 8 + 1) << 8);
        result += Alphabet[(pair >> (offset % 8)) & 31];
    }
    return result;
}

QByteArray Mime32Decode(QStringView Text)
{
    // The two extra bytes keep offset / 8 + 1 inside the array for the last character.
    QByteArray bits(Text.size() * BitsPerChar / 8 + 2, '\0');
    qsizetype offset = 0;
    for (const QChar c : Text) {
        const int index = AlphabetIndex(c);
        if (index < 0) {
            continue;
        }
        const unsigned shifted = static_cast<unsigned>(index) << (offset % 8);
        bits[offset / 8] = static_cast<char>(static_cast<unsigned char>(bits[offset / 8]) | (shifted & 0xFF));
        bits[offset / 8 + 1] = static_cast<char>(static_cast<unsigned char>(bits[offset / 8 + 1]) | (shifted >> 8));
        offset += BitsPerChar;
    }
    // Trailing bits that do not fill a byte are dropped: two characters give 10 bits, and so one
    // byte.
    bits.truncate(offset / 8);
    return bits;
}

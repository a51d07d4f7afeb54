/*
 * Converts between texts, byte arrays and upper-case hexadecimal digits. StringToHex and
 * BytesToHex share AppendByte for the digits and BreakAfter for the optional line continuation.
 * Reading is done two ways: HexValue, used by HexDigitToBits and HexPairToByte, counts a non-digit
 * as 0, while HexToBytes has its own digit reader that returns -1, so one bad character rejects
 * the whole text.
 */
#include "core/hex_routines.h"

#include <algorithm>

namespace {

constexpr char16_t HexDigits[] = u"0123456789ABCDEF";
constexpr int UnitsPerLine = 127;

const QString LineContinuation = QStringLiteral("\\\r\n");

int HexValue(QChar Digit)
{
    const char16_t c = Digit.unicode();
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'A' && c <= u'F') {
        return c - u'A' + 10;
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    return 0;
}

// The Index > 0 test keeps a break off the first unit, and Index + 1 < Count keeps one off the
// end. With Count 300, breaks follow indexes 127 and 254; with Count 128, index 127 is the last
// unit, so no break follows it.
bool BreakAfter(qsizetype Index, qsizetype Count, bool BreakLines)
{
    return BreakLines && Index > 0 && Index % UnitsPerLine == 0 && Index + 1 < Count;
}

void AppendByte(QString& Out, unsigned char Byte)
{
    Out += QChar(HexDigits[Byte >> 4]);
    Out += QChar(HexDigits[Byte & 15]);
}

} // namespace

QString HexDigitToBits(QChar Digit)
{
    const int value = HexValue(Digit);
    // 8 >> i tests bit 3 down to bit 0, so the string reads most significant bit first: 'A' (10)
    // gives "1010".
    QString bits(4, u'0');
    for (int i = 0; i < 4; ++i) {
        if (value & (8 >> i)) {
            bits[i] = u'1';
        }
    }
    return bits;
}

unsigned char HexPairToByte(QString& Text)
{
    const int high = Text.size() > 0 ? HexValue(Text[0]) : 0;
    const int low = Text.size() > 1 ? HexValue(Text[1]) : 0;
    // QString::remove stops at the end of the text, so a one-character Text is emptied and gives
    // that digit times 16.
    Text.remove(0, 2);
    return static_cast<unsigned char>(high * 16 + low);
}

QString StringToHex(QStringView Text, bool BreakLines)
{
    QString result;
    result.reserve(Text.size() * 2);
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const char16_t code = Text[i].unicode();
        // Codes above 255 take only the digits they need: 0x100 is "100".
        if (code > 0xFFF) {
            // As an example, 0x1234 gives "1234", 0x0A5 gives "A5" and 0x41 gives "41", since
            // AppendByte always writes two digits.
            result += QChar(HexDigits[code >> 12]);
        }
        if (code > 0xFF) {
            result += QChar(HexDigits[(code >> 8) & 15]);
        }
        AppendByte(result, static_cast<unsigned char>(code & 0xFF));
        if (BreakAfter(i, Text.size(), BreakLines)) {
            result += LineContinuation;
        }
    }
    return result;
}

QString BytesToHex(QByteArrayView Bytes, qsizetype Count, bool BreakLines)
{
    // A negative Count gives an empty result, and a Count past the end gives all the bytes.
    const qsizetype count = std::clamp<qsizetype>(Count, 0, Bytes.size());
    QString result;
    result.reserve(count * 2);
    for (qsizetype i = 0; i < count; ++i) {
        AppendByte(result, static_cast<unsigned char>(Bytes[i]));
        if (BreakAfter(i, count, BreakLines)) {
            result += LineContinuation;
        }
    }
    return result;
}

std::optional<QByteArray> HexToBytes(QStringView Text)
{
    // An odd length is rejected before anything is allocated.
    if (Text.size() % 2 != 0) {
        return std::nullopt;
    }
    const auto digit = [](QChar Ch) {
        const char16_t c = Ch.unicode();
        if (c >= u'0' && c <= u'9') {
            return int(c - u'0');
        }
        if (c >= u'A' && c <= u'F') {
            return int(c - u'A' + 10);
        }
        if (c >= u'a' && c <= u'f') {
            return int(c - u'a' + 10);
        }
        return -1;
    };
    // Uninitialized is enough here because the loop writes every byte unless it returns nothing.
    QByteArray bytes(Text.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const int high = digit(Text[2 * i]);
        const int low = digit(Text[2 * i + 1]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        bytes[i] = static_cast<char>(high * 16 + low);
    }
    return bytes;
}

QString AnsiToHex(QByteArrayView Ansi)
{
    // Writes all the bytes and never breaks lines.
    return BytesToHex(Ansi, Ansi.size(), false);
}

QByteArray FillAnsiString(qsizetype Count, char Char)
{
    // A negative Count gives an empty array.
    return QByteArray(std::max<qsizetype>(Count, 0), Char);
}

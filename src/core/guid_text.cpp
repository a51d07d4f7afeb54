/*
 * Parses GUID text into its sixteen bytes and compares GUID texts in the order SQL Server sorts
 * uniqueidentifier values. Both text forms reach the byte parser, which accepts optional braces
 * and hyphens anywhere among 32 hex digits. The comparison parses both sides and walks the bytes
 * in CompareOrder.
 */
#include "core/guid_text.h"

#include "core/hex_routines.h"

#include <QByteArray>
#include <QString>

#include <algorithm>

namespace {

constexpr qsizetype BracedLength = 38;
constexpr qsizetype DigitCount = 32;

// Byte of the GUID layout that each digit pair of the text fills.
constexpr std::array<int, 16> PairToByte = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};

// Byte ranges in the order SQL Server compares uniqueidentifier values.
struct TByteRange {
    int First;
    int Last;
};
// Bytes 10 to 15 decide first and bytes 0 to 3 last, each range from low index to high.
constexpr std::array<TByteRange, 5> CompareOrder = {{{10, 15}, {8, 9}, {6, 7}, {4, 5}, {0, 3}}};

bool IsHexDigit(char Char)
{
    return (Char >= '0' && Char <= '9') || (Char >= 'A' && Char <= 'F') || (Char >= 'a' && Char <= 'f');
}

} // namespace

bool GuidTextToBytes(QByteArrayView Text, TGuidBytes& Bytes)
{
    if (Text.size() < 2) {
        return false;
    }
    if (Text.front() == '{') {
        // 32 digits, 4 hyphens and 2 braces make 38.
        if (Text.size() != BracedLength) {
            return false;
        }
        Text = Text.sliced(1, Text.size() - 2);
    }
    QByteArray digits = Text.toByteArray();
    digits.replace("-", "");
    if (digits.size() != DigitCount || !std::all_of(digits.cbegin(), digits.cend(), IsHexDigit)) {
        return false;
    }
    QString rest = QString::fromLatin1(digits);
    for (const int target : PairToByte) {
        Bytes[target] = HexPairToByte(rest);
    }
    return true;
}

bool GuidTextToBytes(QStringView Text, TGuidBytes& Bytes)
{
    for (const QChar c : Text) {
        if (c.unicode() > 0x7F) {
            return false;
        }
    }
    return GuidTextToBytes(QByteArrayView(Text.toLatin1()), Bytes);
}

int CompareGuidText(QByteArrayView A, QByteArrayView B)
{
    TGuidBytes a{};
    TGuidBytes b{};
    const bool parsedA = GuidTextToBytes(A, a);
    const bool parsedB = GuidTextToBytes(B, b);
    // Text that does not parse sorts before any that does; two such texts compare bytewise, folded
    // to -1, 0 or 1.
    if (!parsedA || !parsedB) {
        if (parsedA != parsedB) {
            return parsedA ? 1 : -1;
        }
        const int order = A.toByteArray().compare(B.toByteArray());
        return (order > 0) - (order < 0);
    }
    for (const TByteRange range : CompareOrder) {
        for (int i = range.First; i <= range.Last; ++i) {
            if (a[i] != b[i]) {
                return a[i] < b[i] ? -1 : 1;
            }
        }
    }
    return 0;
}

int CompareGuidText(QStringView A, QStringView B)
{
    return CompareGuidText(QByteArrayView(A.toLatin1()), QByteArrayView(B.toLatin1()));
}

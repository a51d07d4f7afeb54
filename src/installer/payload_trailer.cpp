/*
 * Builds and checks the fixed-length trailer line. FormatPayloadTrailer joins the magic, two
 * zero-padded 20-digit numbers and the digest with single spaces and a closing newline.
 * ParsePayloadTrailer checks that same layout before it fills the struct, and each field must be
 * non-empty, of one character class and of its exact width.
 */
#include "installer/payload_trailer.h"

namespace {

const QByteArray TrailerMagic = QByteArrayLiteral("SQLQRX-PAYLOAD-1 ");
constexpr int TrailerNumberDigits = 20;
constexpr int TrailerDigestDigits = 64;

// Pads on the left to 20 digits, so 1234 becomes sixteen zeros then 1234; the largest qint64 has
// 19 digits, so any non-negative value fits.
QByteArray PaddedNumber(qint64 Value)
{
    return QByteArray::number(Value).rightJustified(TrailerNumberDigits, '0');
}

bool AllOf(QByteArrayView Bytes, bool (*Accept)(char))
{
    for (char c : Bytes) {
        if (!Accept(c)) {
            return false;
        }
    }
    // An empty field fails even though no character was rejected.
    return !Bytes.isEmpty();
}

bool IsDecimalDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsLowerHexDigit(char c)
{
    return IsDecimalDigit(c) || (c >= 'a' && c <= 'f');
}

// The number of a field of exactly TrailerNumberDigits digits; -1 when the
// field is not one or does not fit.
qint64 ReadTrailerNumber(QByteArrayView Field)
{
    if (Field.size() != TrailerNumberDigits || !AllOf(Field, IsDecimalDigit)) {
        return -1;
    }
    bool ok = false;
    // Twenty digits can exceed qint64 (twenty nines, say); toLongLong then reports failure and the
    // field reads as -1.
    const qint64 value = Field.toByteArray().toLongLong(&ok);
    return ok ? value : -1;
}

} // namespace

QByteArray FormatPayloadTrailer(const TPayloadTrailer& Trailer)
{
    return TrailerMagic + PaddedNumber(Trailer.Offset) + ' ' + PaddedNumber(Trailer.Size) + ' ' + Trailer.Sha256Hex +
           '\n';
}

bool ParsePayloadTrailer(QByteArrayView Bytes, TPayloadTrailer& Trailer, QString& Error)
{
    // With the 17-byte magic the size field starts at 38 and the digest at 59; the digest ends at
    // 122 and the newline sits at 123, 124 bytes in all.
    const qsizetype sizeAt = TrailerMagic.size() + TrailerNumberDigits + 1;
    const qsizetype digestAt = sizeAt + TrailerNumberDigits + 1;
    if (Bytes.size() != PayloadTrailerLength || !Bytes.startsWith(TrailerMagic) || Bytes[sizeAt - 1] != ' ' ||
        Bytes[digestAt - 1] != ' ' || Bytes.back() != '\n') {
        Error = QStringLiteral("The file ends without a payload trailer.");
        return false;
    }
    const qint64 offset = ReadTrailerNumber(Bytes.sliced(TrailerMagic.size(), TrailerNumberDigits));
    const qint64 size = ReadTrailerNumber(Bytes.sliced(sizeAt, TrailerNumberDigits));
    const QByteArrayView digest = Bytes.sliced(digestAt, TrailerDigestDigits);
    if (offset < 0 || size < 0) {
        Error = QStringLiteral("The payload trailer holds an offset or size that is not a number.");
        return false;
    }
    if (!AllOf(digest, IsLowerHexDigit)) {
        Error = QStringLiteral("The payload trailer holds no SHA-256 digest.");
        return false;
    }
    Trailer.Offset = offset;
    Trailer.Size = size;
    Trailer.Sha256Hex = digest.toByteArray();
    return true;
}

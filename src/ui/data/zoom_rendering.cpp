/*
 * Turns a zoomed value into the text forms the dialogs show: hexadecimal codes with optional line
 * breaks, the text behind a hexadecimal literal, size labels, split lines and the first differing
 * line. It also writes a value to a UTF-16 file. The public functions are independent of one
 * another, and the anonymous helpers supply the digit table, the digit counts and the kilobyte
 * format the size labels share.
 */
#include "ui/data/zoom_rendering.h"

#include <QByteArray>
#include <QSaveFile>

#include <algorithm>

namespace {

constexpr char16_t ZoomHexDigits[] = u"0123456789ABCDEF";
constexpr qsizetype ZoomKiloBytes = 1024;

int ZoomHexDigitValue(char16_t Digit)
{
    if (Digit >= u'0' && Digit <= u'9')
        return Digit - u'0';
    if (Digit >= u'A' && Digit <= u'F')
        return Digit - u'A' + 10;
    if (Digit >= u'a' && Digit <= u'f')
        return Digit - u'a' + 10;
    return -1;
}

int ZoomCodeDigits(char16_t Code)
{
    // Gives the digits one code needs: 0x41 takes 2, 0x3A9 takes 3 and 0x20AC takes 4.
    // ZoomWriteCode writes exactly this many, and ZoomHexRendering sizes its result with this
    // count.
    return Code > 0xFFF ? 4 : Code > 0xFF ? 3 : 2;
}

// Writes the code's digits at Out and returns the position after them.
char16_t* ZoomWriteCode(char16_t* Out, char16_t Code)
{
    if (Code > 0xFFF)
        *Out++ = ZoomHexDigits[Code >> 12];
    if (Code > 0xFF)
        *Out++ = ZoomHexDigits[(Code >> 8) & 15];
    *Out++ = ZoomHexDigits[(Code >> 4) & 15];
    *Out++ = ZoomHexDigits[Code & 15];
    return Out;
}

QString ZoomKiloText(qsizetype Length)
{
    // For example, 2048 gives "2.00k" and 1500 gives "1.46k".
    return QString::asprintf("%0.2fk", static_cast<double>(Length) / ZoomKiloBytes);
}

} // namespace

bool IsZoomHexLiteral(QStringView Value)
{
    // Only a lower-case "0x" prefix counts, so "0X41" is not taken as a literal.
    return Value.size() >= 3 && Value.startsWith(u"0x");
}

int ZoomFitChars(int TextWidth, int CharWidth)
{
    const int charWidth = CharWidth > 0 ? CharWidth : 8;
    return std::max(0, TextWidth) / charWidth;
}

QString ZoomHexRendering(QStringView Value, int PerLine, bool Wrap, QStringView LineBreak)
{
    const qsizetype perLine = std::max(1, PerLine);
    // The 1-based positions that are multiples of perLine number size/perLine. For example, "ABCD"
    // with PerLine 2 and an LF break gives "41" LF "4243" LF "44", which is 8 digits plus 2
    // breaks.
    const qsizetype breaks = Wrap ? Value.size() / perLine : 0;
    // The exact length first: a value may be megabytes long, and room for
    // four digits a code would double the memory of the usual bytes.
    qsizetype digits = 0;
    for (const QChar ch : Value)
        digits += ZoomCodeDigits(ch.unicode());
    QString result(digits + breaks * LineBreak.size(), Qt::Uninitialized);
    char16_t* const start = reinterpret_cast<char16_t*>(result.data());
    char16_t* out = start;
    for (qsizetype i = 0; i < Value.size(); ++i) {
        if (Wrap && (i + 1) % perLine == 0)
            out = std::copy(LineBreak.utf16(), LineBreak.utf16() + LineBreak.size(), out);
        out = ZoomWriteCode(out, Value[i].unicode());
    }
    Q_ASSERT(out - start == result.size());
    return result;
}

QString ZoomLiteralAsText(QStringView Literal, bool IsUtf8)
{
    const QStringView digits = Literal.startsWith(u"0x") ? Literal.mid(2) : Literal;
    // An odd trailing digit is dropped, so "0x414" yields one byte.
    QByteArray bytes(digits.size() / 2, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const int high = ZoomHexDigitValue(digits[2 * i].unicode());
        const int low = ZoomHexDigitValue(digits[2 * i + 1].unicode());
        // A bad pair ends decoding. For example, "0x41Z242" gives "A.." because the two bytes
        // after the first stay 0.
        if (high < 0 || low < 0)
            break;
        bytes[i] = static_cast<char>(high * 16 + low);
    }
    bytes.replace('\0', '.');
    return IsUtf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
}

QString ZoomSizeLabel(qsizetype Length)
{
    if (Length <= ZoomKiloBytes)
        return QStringLiteral("Source Size: %1 bytes").arg(Length);
    return QStringLiteral("Source Size: ") + ZoomKiloText(Length);
}

QString ZoomSizeLabel(qsizetype SourceLength, qsizetype TargetLength)
{
    // For example, 500 and 2000 give "0.49k" and "1.95k". Both values switch to kilobytes
    // together, even though 500 alone would show in bytes.
    if (SourceLength > ZoomKiloBytes || TargetLength > ZoomKiloBytes) {
        return QStringLiteral("Source Size: %1 Target Size: %2")
            .arg(ZoomKiloText(SourceLength), ZoomKiloText(TargetLength));
    }
    return QStringLiteral("Source Size: %1 bytes Target Size: %2 bytes").arg(SourceLength).arg(TargetLength);
}

QStringList ZoomSplitLines(const QString& Text)
{
    QStringList lines = Text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        // Only a CR just before the split LF is removed, so "a\r\nb\n" gives "a", "b" and a
        // trailing empty line.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return lines;
}

int ZoomFirstDiffLine(QStringView Source, QStringView Target)
{
    const qsizetype common = std::min(Source.size(), Target.size());
    int line = 1;
    // Counts the line feeds in the common prefix. For example, "a\nb" against "a\nc" passes one
    // line feed and returns 2, and two equal values return the number of their last line.
    for (qsizetype i = 0; i < common && Source[i] == Target[i]; ++i) {
        if (Source[i] == u'\n')
            ++line;
    }
    return line;
}

bool SaveZoomValue(const QString& FileName, const QString& Value)
{
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray bytes;
    bytes.reserve(2 + Value.size() * 2);
    // Writes the byte-order mark FF FE, then each UTF-16 unit low byte first. Surrogate pairs go
    // out as their two units.
    bytes.append('\xFF').append('\xFE');
    for (const QChar ch : Value) {
        const char16_t code = ch.unicode();
        bytes.append(static_cast<char>(code & 0xFF)).append(static_cast<char>(code >> 8));
    }
    // Returning before commit leaves any existing file untouched, because QSaveFile discards a
    // write that was never committed.
    if (file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

/*
 * Turns export text into the bytes of the chosen output format and gives the byte-order mark a new
 * file starts with. A caller maps the stored OutputFormat to an encoding with ExportEncodingOf,
 * writes ExportPreamble once at the start of a file, then passes each piece of text to
 * EncodeExportText; the calls share no state. ANSI output is checked before conversion and refused
 * with an error rather than altered, and UTF-7 is built here from big-endian UTF-16 code units put
 * into base 64.
 */
#include "project/options/export_encoding.h"

#include "core/code_page.h"

#include <QtEndian>

namespace {

// UTF-16 code units in the byte order asked for.
QByteArray Utf16Bytes(QStringView Text, bool BigEndian)
{
    // Two bytes per code unit; the loop writes every byte, so none keeps its uninitialized value.
    QByteArray bytes(Text.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const char16_t unit = Text[i].unicode();
        uchar* at = reinterpret_cast<uchar*>(bytes.data()) + i * 2;
        if (BigEndian) {
            qToBigEndian(unit, at);
        } else {
            qToLittleEndian(unit, at);
        }
    }
    return bytes;
}

// The character at At, both halves of a surrogate pair included.
QStringView CharacterAt(QStringView Text, qsizetype At)
{
    // A high surrogate at the end of the text, or one followed by anything but a low surrogate,
    // counts as one unit on its own.
    const bool pair = Text[At].isHighSurrogate() && At + 1 < Text.size() && Text[At + 1].isLowSurrogate();
    return Text.mid(At, pair ? 2 : 1);
}

QByteArray AnsiBytes(QStringView Text)
{
    const qsizetype lacking = FindNonAnsiChar(Text);
    if (lacking >= 0) {
        const QStringView character = CharacterAt(Text, lacking);
        // Example: é at index 4 gives code point 0xE9, the text "00E9" after padding and position
        // 5 in the message; a pair above U+FFFF gives five hex digits, since padding never cuts a
        // longer number.
        const char32_t codePoint = character.size() == 2 ? QChar::surrogateToUcs4(character[0], character[1])
                                                         : character[0].unicode();
        const QString code = QString::number(codePoint, 16).toUpper().rightJustified(4, u'0');
        throw EExportEncodingError(QStringLiteral("The character \"%1\" (U+%2) at position %3 cannot be written in "
                                                  "the ANSI format; choose a Unicode output format.")
                                       .arg(character, code)
                                       .arg(lacking + 1)
                                       .toStdString());
    }
    return UnicodeToAnsi(Text);
}

// The characters UTF-7 writes as they are: letters, digits, white space and
// the safe punctuation; everything else goes in a base-64 run.
bool IsDirectUtf7(char16_t Char)
{
    if ((Char >= u'A' && Char <= u'Z') || (Char >= u'a' && Char <= u'z') || (Char >= u'0' && Char <= u'9')) {
        return true;
    }
    return QStringView(u"'(),-./:? \t\r\n").contains(QChar(Char));
}

QByteArray Utf7Bytes(QStringView Text)
{
    QByteArray bytes;
    qsizetype i = 0;
    while (i < Text.size()) {
        const char16_t unit = Text[i].unicode();
        if (IsDirectUtf7(unit)) {
            bytes.append(static_cast<char>(unit));
            ++i;
        } else if (unit == u'+') {
            // A literal plus is written as "+-" so that it cannot open a base-64 run.
            bytes.append("+-");
            ++i;
        } else {
            qsizetype end = i;
            // The run stops at the next direct character or plus, so a plus that follows it still
            // goes through the branch above.
            while (end < Text.size() && !IsDirectUtf7(Text[end].unicode()) && Text[end] != u'+') {
                ++end;
            }
            bytes.append('+');
            // Example: "é" is 00 E9 in big-endian UTF-16 and "AOk" in base 64 without padding, so
            // the run becomes "+AOk-".
            bytes.append(Utf16Bytes(Text.mid(i, end - i), true).toBase64(QByteArray::OmitTrailingEquals));
            // The run is closed every time, even at the end of the text, so each call's output
            // stands alone.
            bytes.append('-');
            i = end;
        }
    }
    return bytes;
}

} // namespace

TExportEncoding ExportEncodingOf(int OutputFormat)
{
    switch (OutputFormat) {
    case 1:
        return TExportEncoding::Ansi;
    case 2:
        return TExportEncoding::Utf8;
    case 3:
        return TExportEncoding::Utf7;
    case 4:
        return TExportEncoding::Utf16BE;
    default:
        return TExportEncoding::Utf16LE;
    }
}

QByteArray ExportPreamble(TExportEncoding Encoding)
{
    switch (Encoding) {
    case TExportEncoding::Utf16LE:
        return QByteArray("\xFF\xFE", 2);
    case TExportEncoding::Utf16BE:
        return QByteArray("\xFE\xFF", 2);
    case TExportEncoding::Utf8:
        return QByteArray("\xEF\xBB\xBF", 3);
    case TExportEncoding::Ansi:
    case TExportEncoding::Utf7:
        break;
    }
    return {};
}

QByteArray EncodeExportText(QStringView Text, TExportEncoding Encoding)
{
    switch (Encoding) {
    case TExportEncoding::Ansi:
        return AnsiBytes(Text);
    case TExportEncoding::Utf8:
        return Text.toUtf8();
    case TExportEncoding::Utf7:
        return Utf7Bytes(Text);
    case TExportEncoding::Utf16BE:
        return Utf16Bytes(Text, true);
    case TExportEncoding::Utf16LE:
        break;
    }
    return Utf16Bytes(Text, false);
}

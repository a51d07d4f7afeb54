/*
 * Picks a decoder for a judged encoding. UTF-8 and UTF-16 little-endian go through Qt's
 * converters, and both single-byte kinds go to the system code page conversion.
 */
#include "sqltext/text_encoding.h"

#include "core/code_page.h"

#include <QStringDecoder>

bool IsSingleByteEncoding(TTextEncoding Encoding)
{
    return Encoding == TTextEncoding::teNone || Encoding == TTextEncoding::teASCII;
}

QString DecodeText(TTextEncoding Encoding, QByteArrayView Bytes)
{
    switch (Encoding) {
    case TTextEncoding::teUTF8:
        return QString::fromUtf8(Bytes);
    case TTextEncoding::teUnicode: {
        QStringDecoder decoder(QStringConverter::Utf16LE);
        return decoder.decode(Bytes);
    }
    case TTextEncoding::teNone:
    case TTextEncoding::teASCII:
        break;
    }
    // teNone and teASCII break out of the switch to reach this line, and so would any value the
    // switch does not name.
    return AnsiToUnicode(Bytes);
}

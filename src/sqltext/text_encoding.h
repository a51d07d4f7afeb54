#pragma once

#include <QByteArrayView>
#include <QString>

// The encoding of a text file as its readers judge it from the first bytes.
// teNone: too short to judge; read as single-byte text.
enum class TTextEncoding { teNone, teASCII, teUTF8, teUnicode };

// One byte per character (teNone and teASCII).
bool IsSingleByteEncoding(TTextEncoding Encoding);

// Decodes a whole block. Single-byte text is read in the system code page,
// so that no byte above 127 is lost; teUnicode is UTF-16 little-endian.
QString DecodeText(TTextEncoding Encoding, QByteArrayView Bytes);

#pragma once

#include <QByteArray>
#include <QString>

// How the data editor takes in a file, by its extension in lower case.
enum class TImportKind { ikXml, ikText, ikHex };
TImportKind ImportKindOf(const QString& FileName);

// A text file above this many bytes opens read-only in the editor's paged
// (virtual) mode instead of as text.
inline constexpr qint64 kImportVirtualBytes = 20000000;
// The running count of a hexadecimal literal's line: 1, growing by 2 per
// byte; the line ends when it reaches this.
inline constexpr int kHexLineWidth = 255;

// "0x" and two upper-case hexadecimal digits per byte, with LineBreak
// whenever the line's count reaches LineWidth.
QString HexLiteral(const QByteArray& Bytes, int LineWidth, const QString& LineBreak);

// Text with LineBreak between every ">" and a "<" that directly follows it.
QString XmlWithLineBreaks(const QString& Text, const QString& LineBreak);

// The whole file, as text decoded by its byte-order mark (UTF-8 without
// one) or AsHex as a hexadecimal literal. A file that cannot be read gives
// "Cannot load file", a line break and the reason.
QString LoadFileText(const QString& FileName, bool AsHex, int LineWidth, const QString& LineBreak);

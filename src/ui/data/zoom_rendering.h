#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// The renderings of the value zoom dialogs, without a window: the dialogs
// only measure their editors and pass the width in characters.

// Whether Value is a binary value written as a hexadecimal literal: at
// least 3 characters beginning with "0x".
bool IsZoomHexLiteral(QStringView Value);

// The characters that fit on one editor line: the text width in pixels
// (client width less gutter and other bars) over the character width, 8
// pixels when the editor reports none. Never negative.
int ZoomFitChars(int TextWidth, int CharWidth);

// Each character's code in upper-case hexadecimal, at least two digits
// (codes above FF take more). With Wrap, LineBreak goes before every
// character whose 1-based position is a multiple of PerLine (taken as at
// least 1), so the first line holds one character less than the others.
// Built in one pass into reserved room: values may be megabytes long.
QString ZoomHexRendering(QStringView Value, int PerLine, bool Wrap, QStringView LineBreak);

// The text a hexadecimal literal stands for: the digits after "0x" decoded
// pair by pair until the first pair that is not hexadecimal (the bytes not
// decoded stay 0); every 0 byte shows as ".", the others as the character
// of that code, or the bytes are read as UTF-8 when IsUtf8.
QString ZoomLiteralAsText(QStringView Literal, bool IsUtf8);

// "Source Size: ..." for one value of Length characters: in bytes up to
// 1024, else in kilobytes with two decimals.
QString ZoomSizeLabel(qsizetype Length);
// The same for a source and a target value; kilobytes for both when either
// is longer than 1024.
QString ZoomSizeLabel(qsizetype SourceLength, qsizetype TargetLength);

// The lines of Text, split at LF or CR LF.
QStringList ZoomSplitLines(const QString& Text);

// The 1-based line of the first character where the two values differ, or
// where the shorter one ends: the line feeds passed before it, plus one.
int ZoomFirstDiffLine(QStringView Source, QStringView Target);

// Writes Value to FileName in UTF-16 little-endian with a byte-order mark,
// replacing the file only once it is complete. False when it could not.
bool SaveZoomValue(const QString& FileName, const QString& Value);

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringView>

#include <optional>

// Hexadecimal forms of texts and binary values, as scripts write them. All
// digits are upper case. With BreakLines, a backslash and CR LF follow the
// unit at every index i > 0 that is a multiple of 127 when another unit
// follows: the SQL Server form of a long binary constant over several lines.

// "0000" to "1111" for 0-9 and A-F (a-f too); "0000" for anything else.
QString HexDigitToBits(QChar Digit);
// The byte of the first two characters of Text, which are then removed; a
// character that is not a hexadecimal digit counts as 0.
unsigned char HexPairToByte(QString& Text);
// Each character's code in as many digits as it needs, at least two.
QString StringToHex(QStringView Text, bool BreakLines);
// The first Count bytes (at most all of them), two digits each.
QString BytesToHex(QByteArrayView Bytes, qsizetype Count, bool BreakLines);
// The bytes of a text of digit pairs as BytesToHex writes it (without line
// breaks; a-f read too); nothing when a character is not a digit or the
// last pair is incomplete.
std::optional<QByteArray> HexToBytes(QStringView Text);
QString AnsiToHex(QByteArrayView Ansi);
QByteArray FillAnsiString(qsizetype Count, char Char);

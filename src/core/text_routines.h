#pragma once

#include "core/char_set.h"

#include <QByteArrayView>
#include <QLatin1StringView>
#include <QString>
#include <QStringList>
#include <QStringView>

// Small text routines shared by every subsystem. None keeps state (beyond a
// per-thread collator). Positions
// returned as "1-based" follow the stored formats that count from 1; every
// routine reads the whole text, NUL characters included.

// Text encoding of a file judged from its first bytes:
//   3  UTF-8 with its byte-order mark EF BB BF,
//   2  UTF-16 little-endian with its byte-order mark FF FE,
//   1  single-byte text (fewer than 4 bytes, or a non-zero fourth byte),
//   0  UTF-16 little-endian without a mark (the fourth byte is zero).
// A result of 2 or more is also the number of mark bytes to skip.
int DetectTextEncoding(QByteArrayView Head);

// Case, words and name parts. Case changes touch the letters A to Z only, so
// names keep their other characters exactly.
QString LowerCaseIf(QStringView Text, bool Lower);
// Equal ignoring case, every letter folded (keywords, type and option names).
bool SameText(QStringView A, QStringView B);
bool SameText(QStringView A, QLatin1StringView B);
// Equal as LowerCaseIf would make them (only A to Z fold), without making
// lower-case copies: name look-ups compare against many names.
bool SameTextAscii(QStringView A, QStringView B);
// Lower-cased, then the first character and each one after a blank upper.
QString ProperCase(QStringView Text);
// Word for Count items: "Property" gives "Properties", "Key" gives "Keys".
QString Pluralize(QStringView Word, int Count);
// The last two parts of a dotted name (a.b.c gives b.c); the whole name when
// it has fewer than two dots after its first character.
QString LastTwoNameParts(QStringView Name);
// The part after the last "." without the characters of Remove:
// LastNamePart("[dbo].[T1]", TCharSet(u"[]")) gives T1.
QString LastNamePart(QStringView Name, const TCharSet& Remove);
// 1-based position of the last occurrence of SubText in Text; 0 when none.
qsizetype LastPos(QStringView SubText, QStringView Text);
// Index of the first item starting with SubText, any letter case; -1 when none.
qsizetype IndexOfStartsText(QStringView SubText, const QStringList& Items);
// The text before the first "(" trimmed of blanks and control characters: a
// data type without its size. Text unchanged when it has no "(".
QString TextBeforeParenthesis(QStringView Text);
QString RemoveChars(QStringView Text, const TCharSet& Remove);
// The server level in the name of a SQL Server index class: TSQLIndex 2000,
// TSQL2019Index 2019, TSQLAZIndex 2006, TSQLAZ12Index 2014.
int IndexClassLevel(QStringView ClassName);
// The 0-based place of the digit Column among the digits of Order (one digit
// per column, such as 3012); Column itself when it is not there.
int ColumnOrderPosition(QStringView Order, int Column);

// Trimming and line breaks.
QString TrimBlanks(QStringView Text);              // code 32 only
QString TrimTrailingSemicolon(QStringView Text);   // trailing white space, then one ";"
QString TrimmedRight(QStringView Text);            // trailing white space (QChar::isSpace) only
QString NormalizeLineBreaks(QStringView Text);     // CR LF, lone CR and lone LF to CR LF
QString LineFeedsToCRLF(QStringView Text);         // lone LF to CR LF; lone CR stays
// Text with Insert put directly before its last line break (before the CR of
// a CR LF pair); Text + Insert when it has no line break.
QString InsertBeforeTrailingLineBreak(QStringView Insert, QStringView Text);

// Tests.
// Non-empty and made of "-", "." and digits only.
bool IsNumericText(QStringView Text);
// Non-empty, an optional "0x", then hexadecimal digits to the end or for at
// least the first Limit + 1 characters.
bool IsHexText(QStringView Text, int Limit);
// Text is one or more hexadecimal digits and nothing else, as the digits of
// a binary literal that stands bare in a statement must be.
bool IsHexDigits(QStringView Text);

// Orders names by one fixed collation (English, United States), whatever
// the machine's locale, so that every list sorts alike on every machine:
// negative, zero or positive. Case-insensitive unless Sensitivity says so.
int CompareNames(const QString& A, const QString& B, Qt::CaseSensitivity Sensitivity = Qt::CaseInsensitive);

#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>

// What a line comparison disregards: letter case, blanks outside quotes and
// brackets, and tabs.
struct TLineNormalisation {
    bool IgnoreCase = true;
    bool IgnoreSpaces = false;
    bool IgnoreTabs = false;
};

// Where a line's text stands: outside quotes, or inside '...', "..." or
// [...]; blanks inside count even when blanks are ignored.
enum TLineQuoteState { lqsOutside = 0, lqsSingle = 1, lqsDouble = 2, lqsBracket = 3 };

// Moves the quote state over one of ' " [ ]; other code units leave it
// alone.
void StepLineQuote(char16_t Code, int& State);
inline bool IsLineQuote(char16_t Code)
{
    return Code == u'"' || Code == u'\'' || Code == u'[' || Code == u']';
}

// The lower-case form of one code unit; most SQL is ASCII, whose letters
// need no table look-up.
inline char16_t LowerLineUnit(char16_t Code)
{
    if (Code < 0x80)
        return Code >= u'A' && Code <= u'Z' ? static_cast<char16_t>(Code + 32) : Code;
    return QChar(Code).toLower().unicode();
}

// The line as a comparison sees it: tabs and blanks dropped as the flags
// say (blanks inside '...', "..." and [...] always count), lower-cased with
// IgnoreCase. Out's room is reused.
void NormaliseTextLine(QStringView Value, const TLineNormalisation& Flags, QString& Out);

// A 64-bit hash of the normalised line, taken in the same pass that
// normalises it and without a copy of the line: equal normalised lines give
// equal values within one run of the program. Not stored anywhere.
quint64 NormalisedLineHash(QStringView Value, const TLineNormalisation& Flags);

// Whether the two lines are the very same text.
bool SameLineText(QStringView Left, QStringView Right);
// Whether the two lines' normalised texts are equal, without copies.
bool SameNormalisedLine(QStringView Left, QStringView Right, const TLineNormalisation& Flags);

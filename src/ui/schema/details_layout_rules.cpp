/*
 * Turns the details pane's search options, replace options and tab order into short byte strings
 * and back. Each check is one letter, "T" or "F". Reading treats a missing or other letter as
 * false, so "TF" read into five checks gives true and then four falses.
 */
#include "ui/schema/details_layout_rules.h"

#include "core/text_routines.h"

#include <QString>

namespace {

char Letter(bool Value)
{
    return Value ? 'T' : 'F';
}

bool LetterAt(const QByteArray& Text, int Index)
{
    return Index < Text.size() && Text.at(Index) == 'T';
}

// The replace options in their stored order (the prompt letter comes last).
constexpr std::array<TDFindOption, 5> kReplaceLetters{frMatchCase, frWholeWord, frUp, frRegEx, frPrompt};

} // namespace

QByteArray SearchOptionsText(const TDetailsSearchChecks& Checks)
{
    QByteArray text;
    for (bool check : Checks) {
        text.append(Letter(check));
    }
    return text;
}

TDetailsSearchChecks SearchOptionsFromText(const QByteArray& Text)
{
    TDetailsSearchChecks checks{};
    for (int i = 0; i < static_cast<int>(checks.size()); ++i) {
        checks[static_cast<size_t>(i)] = LetterAt(Text, i);
    }
    return checks;
}

QByteArray ReplaceOptionsText(TDFindOptions Options)
{
    QByteArray text;
    // Only the first four options are written; the loop stops before frPrompt, whose letter is
    // always "T".
    for (size_t i = 0; i + 1 < kReplaceLetters.size(); ++i) {
        text.append(Letter((Options & FindOptionBit(kReplaceLetters[i])) != 0));
    }
    text.append('T');
    return text;
}

TDFindOptions ReplaceOptionsFromText(const QByteArray& Text)
{
    TDFindOptions options = 0;
    // Reads all five letters, so the fifth letter of a stored text sets frPrompt.
    for (int i = 0; i < static_cast<int>(kReplaceLetters.size()); ++i) {
        if (LetterAt(Text, i)) {
            options |= FindOptionBit(kReplaceLetters[static_cast<size_t>(i)]);
        }
    }
    return options;
}

QByteArray TabOrderText(const QList<int>& PositionOfIdentifier)
{
    // Positions are joined in decimal with no separator: {2, 0, 1} gives "201".
    QByteArray text;
    for (int position : PositionOfIdentifier) {
        text.append(QByteArray::number(position));
    }
    return text;
}

int TabAtPosition(const QByteArray& Text, int Position)
{
    return ColumnOrderPosition(QString::fromLatin1(Text), Position);
}

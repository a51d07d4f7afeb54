#pragma once

#include <QString>
#include <QStringList>

// The row filter of one side as it is stored: trimmed, and without a
// leading WHERE keyword (any letter case) that the reader adds itself. The
// keyword counts only as a whole word, so "whereabouts = 1" stays whole.
QString StoredRowFilter(const QString& Typed);

// What the column-name completion of a filter editor offers at the caret.
struct TFilterCompletion {
    // The characters before the caret that a chosen entry replaces.
    int TypedLength = 0;
    // The texts to choose from; each replaces the typed characters.
    QStringList Offers;
};

// The completion at Caret (0-based) in Text over the column Names (without
// quotes). The token before the caret ends at a blank, except for blanks
// inside square brackets; its typed part follows the last of "()[]. " (or
// the open "[" the caret sits in). Offered are the names that start with
// the typed part, in any letter case, or every name when none does, so that
// after "t." or an unknown word every column can still be chosen.
TFilterCompletion FilterCompletionCandidates(const QString& Text, int Caret, const QStringList& Names);

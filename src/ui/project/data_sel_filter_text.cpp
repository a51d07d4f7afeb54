/*
 * Turns typed row-filter text into its stored form and works out which column names to offer for
 * completion at a caret. StoredRowFilter trims the text and drops a leading WHERE that stands as a
 * whole word. FilterCompletionCandidates first asks FilterTextTokenStart where the token before
 * the caret begins. It then narrows that to the typed part after the last token-ending character
 * or an open bracket, and keeps the names with that prefix in any letter case. Both bracket
 * helpers look back from the caret, so a bracketed name with blanks counts as one token.
 */
#include "ui/project/data_sel_filter_text.h"

#include <algorithm>

namespace {

constexpr QLatin1StringView FilterTextKeyword("where");

// These characters start the typed part of a token: in "t.na" the dot makes "na" the typed part.
bool FilterTextEndsToken(QChar Ch) { return QStringLiteral("()[]. ").contains(Ch); }

// Whether the caret sits after a "[" that no "]" has closed yet.
bool FilterTextInOpenBracket(const QString& Text, int Caret, int& Open)
{
    // Open is set even when false is returned. It is -1 when the caret is at 0 or no "[" comes
    // before it; searching from Caret - 1 lets a "[" right before the caret count.
    Open = Caret > 0 ? static_cast<int>(Text.lastIndexOf(u'[', Caret - 1)) : -1;
    if (Open < 0) {
        return false;
    }
    const auto close = Text.indexOf(u']', Open);
    // A "]" at or after the caret does not close the bracket for the caret: in "[a b]" with the
    // caret at 3, the "]" is found at 4, so the caret is inside.
    return close < 0 || close >= Caret;
}

// Where the token before the caret starts: stepping back over characters
// above the blank, taking blanks inside square brackets along.
int FilterTextTokenStart(const QString& Text, int Caret)
{
    int open = -1;
    // When the caret is inside an open bracket, the walk starts inside it and passes its blanks.
    bool inBracket = FilterTextInOpenBracket(Text, Caret, open);
    int pos = Caret - 1;
    for (; pos >= 0; --pos) {
        const QChar ch = Text.at(pos);
        if (inBracket) {
            // Inside a bracket, blanks are skipped until the opening "[" is passed. A "]" met
            // outside starts a bracket, since walking backwards meets it first.
            inBracket = ch != u'[';
        } else if (ch == u']') {
            inBracket = true;
        } else if (ch <= u' ') {
            break;
        }
    }
    // When the whole text up to the caret is one token, pos ends at -1 and the start is 0.
    return pos + 1;
}

} // namespace

QString StoredRowFilter(const QString& Typed)
{
    const QString filter = Typed.trimmed();
    if (!filter.startsWith(FilterTextKeyword, Qt::CaseInsensitive)) {
        return filter;
    }
    // "whereabouts = 1" filters on a column of that name: only the keyword
    // itself goes.
    const int after = static_cast<int>(FilterTextKeyword.size());
    if (filter.size() > after && !filter.at(after).isSpace() && filter.at(after) != u'(') {
        return filter;
    }
    // "WHERE (a=1)" gives "(a=1)", and "where" alone gives an empty filter.
    return filter.mid(after).trimmed();
}

TFilterCompletion FilterCompletionCandidates(const QString& Text, int Caret, const QStringList& Names)
{
    // Clamping keeps Text.at and mid in range for a negative caret or one past the text.
    Caret = std::clamp(Caret, 0, static_cast<int>(Text.size()));
    const int start = FilterTextTokenStart(Text, Caret);
    int open = -1;
    int typedStart = start;
    // The open bracket must lie inside this token. In "x [Order Da" with the caret at the end,
    // both start and open are 2, so the typed part is "Order Da", blank included.
    if (FilterTextInOpenBracket(Text, Caret, open) && open >= start) {
        typedStart = open + 1;
    } else {
        for (int pos = Caret - 1; pos >= start; --pos) {
            if (FilterTextEndsToken(Text.at(pos))) {
                typedStart = pos + 1;
                break;
            }
        }
    }
    const QString typed = Text.mid(typedStart, Caret - typedStart);
    TFilterCompletion completion;
    // TypedLength keeps the typed part's length even when the fallback offers every name, so a
    // chosen name still replaces those characters.
    completion.TypedLength = static_cast<int>(typed.size());
    for (const QString& name : Names) {
        if (name.startsWith(typed, Qt::CaseInsensitive)) {
            completion.Offers << name;
        }
    }
    if (completion.Offers.isEmpty()) {
        completion.Offers = Names;
    }
    return completion;
}

/*
 * Finds the next row matching a text search or an object kind in a list of result rows, with no
 * widget involved. CompareFindFeatures turns the search options into bits that a TCompareRowSearch
 * then reads. FindFrom starts where CompareSearchStart says and runs one way to the list's end.
 * FindCompareRowOfKind instead wraps round from the focused row.
 */
#include "ui/schema/compare_row_search.h"

int CompareFindFeatures(bool Forwards, bool DeepSearch, bool ShiftHeld, bool CaseSensitive, bool IgnoreOwners)
{
    int features = 0;
    if (!Forwards) {
        features |= cffBackwards;
    }
    // Holding Shift turns deep search off for that search.
    if (DeepSearch && !ShiftHeld) {
        features |= cffDeepSearch;
    }
    if (CaseSensitive) {
        features |= cffCaseSensitive;
    }
    if (IgnoreOwners) {
        features |= cffIgnoreOwners;
    }
    return features;
}

TCompareRowSearch::TCompareRowSearch(const QString& Value, int Features, bool RegEx, TDefinition Definition)
    : FFeatures(Features), FDefinition(std::move(Definition))
{
    const bool caseSensitive = (Features & cffCaseSensitive) != 0;
    // The plain text is lower-cased once here, so TextMatches only lowers the row text.
    FValue = caseSensitive ? Value : Value.toLower();
    if (RegEx) {
        FPattern = QRegularExpression(Value, caseSensitive ? QRegularExpression::NoPatternOption
                                                           : QRegularExpression::CaseInsensitiveOption);
        // A pattern that does not compile is looked for as it is written.
        FUsePattern = FPattern.isValid();
    }
}

bool TCompareRowSearch::TextMatches(const QString& Text) const
{
    if (FUsePattern) {
        return FPattern.match(Text).hasMatch();
    }
    // A plain search is a substring test; an empty value matches every text.
    return (FFeatures & cffCaseSensitive ? Text : Text.toLower()).contains(FValue);
}

bool TCompareRowSearch::Matches(const TResult& Row) const
{
    if (TextMatches(Row.SourceName) || TextMatches(Row.TargetName)) {
        return true;
    }
    if (!(FFeatures & cffIgnoreOwners) && (TextMatches(Row.SourceOwner) || TextMatches(Row.TargetOwner))) {
        return true;
    }
    // Definitions are searched on both sides, and only when deep search is on and a definition
    // source was given.
    return (FFeatures & cffDeepSearch) && FDefinition
           && (TextMatches(FDefinition(Row, true)) || TextMatches(FDefinition(Row, false)));
}

int TCompareRowSearch::FindFrom(const std::vector<TResult*>& Rows, int Start) const
{
    const bool backwards = (FFeatures & cffBackwards) != 0;
    const int count = static_cast<int>(Rows.size());
    // The loop does not wrap: forwards from focused 2 of 5 it checks 3 and 4, then returns -1.
    for (int i = CompareSearchStart(Start, count, backwards); i >= 0 && i < count; i += backwards ? -1 : 1) {
        if (Matches(*Rows[i])) {
            return i;
        }
    }
    return -1;
}

int CompareSearchStart(int Focused, int Count, bool Backwards)
{
    if (Count <= 0) {
        return -1;
    }
    if (Focused < 0 || Focused >= Count) {
        return Backwards ? Count - 1 : 0;
    }
    const int next = Focused + (Backwards ? -1 : 1);
    // Stepping past an end wraps once: forwards with focused 4 of 5, next is 5, so the search
    // starts at 0.
    if (next < 0 || next >= Count) {
        return Backwards ? Count - 1 : 0;
    }
    return next;
}

int FindCompareRowOfKind(const std::vector<TResult*>& Rows, int Focused, const QString& KindText,
                         const std::function<QString(TObjectType)>& KindOf)
{
    const int count = static_cast<int>(Rows.size());
    const int first = Focused >= 0 && Focused < count ? Focused : 0;
    // The modulo wraps from the end back to the top; with no rows the loop never runs, so there is
    // no division by zero.
    for (int step = 0; step < count; ++step) {
        const int i = (first + step) % count;
        if (KindOf(Rows[i]->TypeImgID) == KindText) {
            return i;
        }
    }
    return -1;
}

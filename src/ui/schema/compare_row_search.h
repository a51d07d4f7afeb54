#pragma once

#include "script/engine/make_script_engine.h"

#include <QRegularExpression>
#include <QString>

#include <functional>
#include <vector>

// The text search through the schema compare rows and the focus by object
// kind, without a widget. Rows are the visible result rows in view order.

// The bits of a search's features.
enum TCompareFindFeature {
    cffIgnoreOwners = 1,   // the owner names are not searched
    cffDeepSearch = 2,     // the definition texts are searched too
    cffCaseSensitive = 4,
    cffBackwards = 8
};

// The search's features from the search options and the button's keys.
int CompareFindFeatures(bool Forwards, bool DeepSearch, bool ShiftHeld, bool CaseSensitive, bool IgnoreOwners);

// One search for a text: whether a row's names (and with deep search its
// definitions) hold it. With RegEx the text is a pattern; one that does not
// compile is looked for as plain text.
class TCompareRowSearch {
public:
    using TDefinition = std::function<QString(const TResult& Row, bool SourceSide)>;

    TCompareRowSearch(const QString& Value, int Features, bool RegEx, TDefinition Definition = {});

    bool Matches(const TResult& Row) const;
    // The position in Rows of the first match from Start (the focused row's
    // position, -1 for none) in the search's direction; -1 when none.
    int FindFrom(const std::vector<TResult*>& Rows, int Start) const;

private:
    bool TextMatches(const QString& Text) const;

    QString FValue;
    int FFeatures = 0;
    bool FUsePattern = false;
    QRegularExpression FPattern;
    TDefinition FDefinition;
};

// Where a search starts: after the focused row (before it backwards), or
// after the first row when none is focused; when that leaves no row, the
// last row backwards and the first row forwards. -1 for no rows.
int CompareSearchStart(int Focused, int Count, bool Backwards);

// The position in Rows of the first row, from Focused (itself included; the
// first row when -1) to the end and then from the top, whose kind text is
// KindText; -1 when none.
int FindCompareRowOfKind(const std::vector<TResult*>& Rows, int Focused, const QString& KindText,
                         const std::function<QString(TObjectType)>& KindOf);

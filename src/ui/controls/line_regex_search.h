#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <memory>

// A regular expression in ECMAScript syntax, the syntax the editor's own
// search uses, matched against one line at a time, so no match can run past
// the end of its line.
class TLineRegExSearch {
public:
    TLineRegExSearch(const QString& Pattern, bool CaseSensitive);
    ~TLineRegExSearch();
    TLineRegExSearch(const TLineRegExSearch&) = delete;
    TLineRegExSearch& operator=(const TLineRegExSearch&) = delete;

    // False for a pattern that does not compile; it then matches nothing.
    bool IsValid() const { return FExpression != nullptr; }
    // Offsets and lengths (in UTF-16 units of LineText) of the matches, left
    // to right; empty matches are left out, as they select nothing.
    QList<QPair<int, int>> Matches(const QString& LineText) const;

private:
    struct TCompiled;
    std::unique_ptr<TCompiled> FExpression;
};

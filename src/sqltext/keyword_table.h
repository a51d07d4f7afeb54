#pragma once

#include <QString>
#include <QStringView>

#include <vector>

// The keyword table of a keyword-driven reader: each keyword names the
// handler that takes over at it. Handlers are named, not bound: the reader
// resolves each name on the running object's class, so a subclass that has
// a handler of the same name takes the keyword over.
//
// Entries are added in any order and then sorted; keywords compare ignoring
// case in the user's locale, and look-ups are binary searches. A keyword
// added twice keeps both entries; a look-up finds the one added last.
class TKeywordTable {
public:
    void Add(const QString& Keyword, const char* Handler);
    // Adds the entry at its sorted place (the table must be sorted).
    void Insert(const QString& Keyword, const char* Handler);
    void Sort();
    void Clear() { FEntries.clear(); }

    // The index of the keyword's entry, -1 when there is none.
    int IndexOf(const QString& Keyword) const;
    int Count() const { return int(FEntries.size()); }
    const QString& Keyword(int Index) const { return FEntries.at(size_t(Index)).Keyword; }
    const char* Handler(int Index) const { return FEntries.at(size_t(Index)).Handler; }

private:
    struct TEntry {
        QString Keyword;
        const char* Handler;
    };
    std::vector<TEntry> FEntries;
};

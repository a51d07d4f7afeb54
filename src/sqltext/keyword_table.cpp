#include "sqltext/keyword_table.h"

#include "model/locale_compare.h"

#include <algorithm>

namespace {

bool KeywordLess(const QString& A, const QString& B)
{
    return CompareTextLocale(A, B) < 0;
}

} // namespace

void TKeywordTable::Add(const QString& Keyword, const char* Handler)
{
    FEntries.push_back({Keyword, Handler});
}

void TKeywordTable::Insert(const QString& Keyword, const char* Handler)
{
    const auto place = std::upper_bound(FEntries.begin(), FEntries.end(), Keyword,
                                        [](const QString& Word, const TEntry& Entry) {
                                            return KeywordLess(Word, Entry.Keyword);
                                        });
    FEntries.insert(place, {Keyword, Handler});
}

void TKeywordTable::Sort()
{
    std::stable_sort(FEntries.begin(), FEntries.end(),
                     [](const TEntry& A, const TEntry& B) { return KeywordLess(A.Keyword, B.Keyword); });
}

int TKeywordTable::IndexOf(const QString& Keyword) const
{
    const auto after = std::upper_bound(FEntries.begin(), FEntries.end(), Keyword,
                                        [](const QString& Word, const TEntry& Entry) {
                                            return KeywordLess(Word, Entry.Keyword);
                                        });
    if (after == FEntries.begin() || KeywordLess((after - 1)->Keyword, Keyword)) {
        return -1;
    }
    return int(after - FEntries.begin()) - 1;
}

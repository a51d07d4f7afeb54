#pragma once

#include <QString>

#include <set>
#include <utility>

class TDC_Tables;
class TDCTable;

// The pairs that were selected with an index as their key before the data
// selection page reloads its schemas, so that the reload selects them
// again. A pair is known by its owner part and its name part, each the
// source's text or "source/target" when the two sides differ; the parts
// stay apart, so that owner "ab" with table "c" is never taken for owner
// "a" with table "bc".
class TDataSelMemory {
public:
    using TKey = std::pair<QString, QString>;

    static TKey KeyOf(const TDCTable& Pair);

    // Adds the selected pairs of Tables that have an IndexName; a pair with
    // a custom key is not remembered, as a reload rebuilds keys from the
    // schema.
    void Remember(const TDC_Tables& Tables);
    // Includes every remembered pair of Tables and selects those with an
    // IndexName; then forgets everything.
    void Restore(TDC_Tables& Tables);
    bool Empty() const { return FKeys.empty(); }
    void Clear() { FKeys.clear(); }
    bool Contains(const TDCTable& Pair) const { return FKeys.count(KeyOf(Pair)) > 0; }

private:
    std::set<TKey> FKeys;
};

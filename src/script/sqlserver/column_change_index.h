#pragma once

#include <QtGlobal>

#include <unordered_map>
#include <utility>
#include <vector>

class TBaseList;
class TBaseObject;
class TChangeItem;
class TPersistent;

// The pending column changes of an alter list filed by their source and
// their target table, so that writing one table's changes finds them
// without a pass over every table's. The index follows the list: entries
// appended are filed on the next update, and any other change of the list
// than the removals reported to it has it filed anew. It knows the list by
// its address: a list freed while filed must not be followed by another
// at the same address without a Reset through a change of the list.
class TColumnChangeIndex {
public:
    // Files the entries appended since the last update. With Sort, the
    // list is first put into script order (a stable sort) unless it stands
    // in it; only the entries not yet checked are checked.
    void Update(TBaseList& Alter, bool Sort);
    // The first change, in list order, whose source table is SourceTable
    // or whose target table is TargetTable (a null table matches nothing);
    // nullptr when none is left.
    TChangeItem* FirstOf(const TBaseObject* SourceTable, const TBaseObject* TargetTable);
    // The changes of Table as source or target table from First on, in
    // list order.
    std::vector<TChangeItem*> ChangesFrom(const TChangeItem& First, const TBaseObject* Table);
    // The caller took these changes, all filed, out of Alter.
    void Removed(const std::vector<TChangeItem*>& Changes, const TBaseList& Alter);

private:
    // A table's changes in list order; those before Next have all left.
    struct TRun {
        std::vector<std::pair<TChangeItem*, quint64>> Changes;
        size_t Next = 0;
    };
    void Reset(const TBaseList& Alter);
    void File(TPersistent* Entry);
    bool Pending(const std::pair<TChangeItem*, quint64>& Change) const;
    TChangeItem* Front(std::unordered_map<const TBaseObject*, TRun>& Runs, const TBaseObject* Table);
    void Collect(const TBaseObject* Table, const std::unordered_map<const TBaseObject*, TRun>& Runs,
                 quint64 From, std::vector<std::pair<TChangeItem*, quint64>>& Into) const;

    const TBaseList* FList = nullptr;
    quint64 FStamp = 0;
    // The list's entries filed, and those of them at its front known to
    // stand in script order (all filed changes ranked below FCheckedRank).
    int FFiled = 0;
    int FChecked = 0;
    quint64 FCheckedRank = 0;
    // Each pending change's rank: its place in the list, counted as it was
    // filed. A freed change whose address comes back is told apart by it.
    std::unordered_map<const TChangeItem*, quint64> FRanks;
    quint64 FNextRank = 0;
    std::unordered_map<const TBaseObject*, TRun> FBySource;
    std::unordered_map<const TBaseObject*, TRun> FByTarget;
};

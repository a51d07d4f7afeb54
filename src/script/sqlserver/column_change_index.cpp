// The pending column changes of an alter list filed by table.

#include "script/sqlserver/column_change_index.h"

#include "model/base_list.h"
#include "model/base_table.h"
#include "script/depender.h"
#include "script/oracle_mysql/change_item_order.h"

#include <algorithm>
#include <utility>

// Drops every filing and rank, so the loop in Update files the whole list again from entry 0, with
// ranks restarting at 0.
void TColumnChangeIndex::Reset(const TBaseList& Alter)
{
    FList = &Alter;
    FFiled = 0;
    FChecked = 0;
    FCheckedRank = 0;
    FNextRank = 0;
    FRanks.clear();
    FBySource.clear();
    FByTarget.clear();
}

void TColumnChangeIndex::Update(TBaseList& Alter, bool Sort)
{
    // Files anew from scratch when the list is another one, when its stamp moved because something
    // other than reported removals reshaped it, or when it is shorter than the count filed.
    if (&Alter != FList || Alter.ReshapeStamp() != FStamp || Alter.Count() < FFiled) {
        Reset(Alter);
    }
    bool checked = false;
    if (Sort) {
        // Removing changes from a list in order leaves it in order: only
        // the changes appended since the last check are checked.
        if (ColumnChangesInOrder(Alter, FChecked)) {
            checked = true;
        } else {
            // After the sort, the ranks no longer follow list order, so everything is filed anew.
            // checked stays false, which leaves FChecked at 0, and the next sorting update checks
            // the whole list.
            Alter.CustomSort(&CompareColumnChanges);
            Reset(Alter);
        }
    }
    // FFiled counts every entry passed, including entries that File skips because they are not
    // changes, so it stays a position in the list.
    for (; FFiled < Alter.Count(); ++FFiled) {
        File(Alter.Items(FFiled));
    }
    if (checked) {
        // Everything filed now counts as checked; a later removal below FCheckedRank lowers
        // FChecked to match.
        FChecked = Alter.Count();
        FCheckedRank = FNextRank;
    }
    FStamp = Alter.ReshapeStamp();
}

void TColumnChangeIndex::File(TPersistent* Entry)
{
    auto* change = dynamic_cast<TChangeItem*>(Entry);
    if (!change) {
        return;
    }
    // Ranks rise with each filing, so a lower rank always means an earlier place in the list,
    // within a run and across runs.
    const quint64 rank = FNextRank++;
    FRanks[change] = rank;
    if (change->SrcTable) {
        FBySource[change->SrcTable].Changes.emplace_back(change, rank);
    }
    if (change->TgtTable) {
        FByTarget[change->TgtTable].Changes.emplace_back(change, rank);
    }
}

bool TColumnChangeIndex::Pending(const std::pair<TChangeItem*, quint64>& Change) const
{
    const auto found = FRanks.find(Change.first);
    // A removed change is gone from FRanks, and a new change at a freed address has a new rank, so
    // in either case the old run entry fails this test.
    return found != FRanks.end() && found->second == Change.second;
}

TChangeItem* TColumnChangeIndex::Front(std::unordered_map<const TBaseObject*, TRun>& Runs, const TBaseObject* Table)
{
    const auto found = Table ? Runs.find(Table) : Runs.end();
    if (found == Runs.end()) {
        return nullptr;
    }
    TRun& run = found->second;
    // Passes over removed entries for good by advancing Next, so each stale entry is skipped at
    // most once across all calls.
    while (run.Next < run.Changes.size() && !Pending(run.Changes[run.Next])) {
        ++run.Next;
    }
    return run.Next < run.Changes.size() ? run.Changes[run.Next].first : nullptr;
}

TChangeItem* TColumnChangeIndex::FirstOf(const TBaseObject* SourceTable, const TBaseObject* TargetTable)
{
    TChangeItem* bySource = Front(FBySource, SourceTable);
    TChangeItem* byTarget = Front(FByTarget, TargetTable);
    if (!bySource || !byTarget) {
        return bySource ? bySource : byTarget;
    }
    // The lower rank is the earlier entry: rank 4 by source and rank 2 by target give the target's
    // change.
    return FRanks.at(bySource) <= FRanks.at(byTarget) ? bySource : byTarget;
}

void TColumnChangeIndex::Collect(const TBaseObject* Table, const std::unordered_map<const TBaseObject*, TRun>& Runs,
                                 quint64 From, std::vector<std::pair<TChangeItem*, quint64>>& Into) const
{
    const auto found = Runs.find(Table);
    if (found == Runs.end()) {
        return;
    }
    const TRun& run = found->second;
    for (size_t i = run.Next; i < run.Changes.size(); ++i) {
        // Const, so unlike Front it leaves Next where it is.
        if (run.Changes[i].second >= From && Pending(run.Changes[i])) {
            Into.push_back(run.Changes[i]);
        }
    }
}

std::vector<TChangeItem*> TColumnChangeIndex::ChangesFrom(const TChangeItem& First, const TBaseObject* Table)
{
    std::vector<std::pair<TChangeItem*, quint64>> ranked;
    const auto first = FRanks.find(&First);
    if (!Table || first == FRanks.end()) {
        return {};
    }
    Collect(Table, FBySource, first->second, ranked);
    Collect(Table, FByTarget, first->second, ranked);
    // A change of the table on both sides is filed twice.
    std::sort(ranked.begin(), ranked.end(), [](const auto& A, const auto& B) { return A.second < B.second; });
    // Ranks are unique per filing. After the sort, a change filed under Table as both source and
    // target (rank 5 twice, say) sits in two adjacent equal pairs, and unique keeps one of them.
    ranked.erase(std::unique(ranked.begin(), ranked.end()), ranked.end());
    std::vector<TChangeItem*> changes;
    changes.reserve(ranked.size());
    for (const auto& change : ranked) {
        changes.push_back(change.first);
    }
    return changes;
}

void TColumnChangeIndex::Removed(const std::vector<TChangeItem*>& Changes, const TBaseList& Alter)
{
    for (const TChangeItem* change : Changes) {
        const auto found = FRanks.find(change);
        if (found == FRanks.end()) {
            continue;
        }
        // A rank below FCheckedRank lies in the checked front of the list, so FChecked shrinks
        // along with it.
        if (found->second < FCheckedRank) {
            --FChecked;
        }
        // Lowered so that the count check in Update stays in step with the shorter list.
        --FFiled;
        FRanks.erase(found);
    }
    // Taking the list's current stamp keeps the next Update from filing everything anew for
    // removals it was already told of.
    FStamp = Alter.ReshapeStamp();
}

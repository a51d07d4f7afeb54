#pragma once

#include "project/layouts.h"
#include "script/engine/make_script_engine.h"

#include <memory>
#include <vector>

class TCompareResultGroup;
class TCompareResults;

// The rows of the schema compare grid, built from a comparison's results
// without any widget: group rows (none in the flat style) and one result
// row per compared object, with the totals the counters show. The builder
// owns its records; the results stay the project's. Rows are found by
// (group, row) through an index instead of a walk of the result list.
class TCompareRows {
public:
    TCompareRows() = default;
    TCompareRows(const TCompareRows&) = delete;
    TCompareRows& operator=(const TCompareRows&) = delete;

    // Frees both record lists and the index; the totals become 0.
    void Clear();

    // Builds the rows of Results in Style. Results whose source or target
    // is a system schema object are removed from their groups first: they
    // never become rows. False, with every list empty, when there are no
    // results.
    bool BuildResultRows(TCompareResults* Results, TGroupStyle Style);

    TGroupStyle Style() const { return FStyle; }
    const std::vector<std::unique_ptr<TResultGroup>>& GroupList() const { return FGroupList; }
    const std::vector<std::unique_ptr<TResult>>& ResultList() const { return FResultList; }

    // The rows at the top level: group rows, or result rows in the flat style.
    int RootCount() const;
    // The record of row Row under the group GroupID (-1: the flat list);
    // nullptr when there is none.
    TResult* FindResultRow(int GroupID, int Row) const;
    TResultGroup* Group(int GroupID) const;

    int Total = 0;
    int TotalSame = 0;
    int TotalDiff = 0;
    int TotalNIS = 0;
    int TotalNIT = 0;

private:
    void AddTotals(TCompareResultGroup& Group);
    // Appends the results of Source as rows of Group (-1 flat), numbered
    // from FirstID.
    void AddGroupResults(TCompareResultGroup& Source, TResultGroup* Group, int FirstID);
    TResult& AddRow(TCompareResult& Result, bool NotSupported, int GroupID, int ID);
    void BuildFlat(TCompareResults& Results);
    void BuildByObjectKind(TCompareResults& Results);
    void BuildByDifference(TCompareResults& Results);

    TGroupStyle FStyle = gsNone;
    std::vector<std::unique_ptr<TResultGroup>> FGroupList;
    std::vector<std::unique_ptr<TResult>> FResultList;
    // Per group (one list in the flat style), the rows in ID order.
    std::vector<std::vector<TResult*>> FRowIndex;
};

// Removes from every group the results that compare a system schema object
// of either side; they are freed.
void RemoveSystemSchemaResults(TCompareResults& Results);

// The name a row shows for an object name: without any double quote when
// it begins with one.
QString CompareRowName(const QString& Name);

// Whether a modified pair differs in being a temporal table on one side
// only (both SQL Server 2016 or later tables).
bool IsTemporalTableDifference(const TCompareResult& Result);

// The caption of a counter: " %d".
QString CompareCounterCaption(int Count);

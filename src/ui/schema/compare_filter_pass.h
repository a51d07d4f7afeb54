#pragma once

#include "project/filter_list.h"
#include "script/engine/make_script_engine.h"

#include <QString>

#include <functional>
#include <unordered_map>
#include <vector>

// What one filter pass over the compare rows did. Rows a cancelled pass did
// not reach are in neither count.
struct TCompareFilterCounts {
    int TotalFiltered = 0;      // rows the rules hid
    int TotalAfterFilter = 0;   // rows the rules left visible
    int Visited = 0;
    bool Cancelled = false;
};

// The filter list's pass over the schema compare rows, without a widget:
// the pre-select action, the source and target values of each row, the
// evaluation, the include, exclude or selection action and the post action.
// It changes each row's Visible and Selected and the result's selection;
// showing that in a grid is the caller's.
class TCompareFilterPass {
public:
    // The object kind's text as rules name it (plural), and a side's
    // definition text, asked only when a rule looks at data.
    using TKindText = std::function<QString(TObjectType)>;
    using TDefinition = std::function<QString(const TResult& Row, bool SourceSide)>;

    TCompareFilterPass(TFilterList& List, TKindText KindText, TDefinition Definition);

    // Filters Rows (result rows in tree order). Stop is asked before every
    // row; true ends the pass there, leaving the rest as they were. A rule
    // whose pattern does not compile throws EFilterListError before any row
    // changes visibility.
    TCompareFilterCounts Run(const std::vector<TResult*>& Rows, const std::function<bool()>& Stop = {});
    // One row; counts it in Counts.
    void FilterRow(TResult& Row, TCompareFilterCounts& Counts);

    // The values the rules test of both sides of Row; a one-sided row gets
    // its one side's values on both.
    void RowValues(const TResult& Row, TFilterCompareValues& Source, TFilterCompareValues& Target) const;

private:
    // AllValues false leaves out the values no rule of the list reads.
    void FillRowValues(const TResult& Row, TFilterCompareValues& Source, TFilterCompareValues& Target,
                       bool AllValues) const;
    void SideValues(const TResult& Row, bool SourceSide, bool AllValues, TFilterCompareValues& Values) const;
    // The kind's text, asked of the caller once per kind in a pass.
    const QString& KindText(TObjectType Kind) const;
    void PreSelect(TResult& Row) const;
    // The post action of the list on Row, when it may change its selection.
    void PostSelect(TResult& Row) const;
    // Checks every pattern once, so that a bad one stops the pass before it
    // hides or shows anything.
    void CheckPatterns() const;

    TFilterList& FList;
    TKindText FKindText;
    TDefinition FDefinition;
    bool FWantsData = false;
    bool FWantsName = false;
    mutable std::unordered_map<int, QString> FKindTexts;
};

// Selects or deselects Row and its result.
void SetCompareRowSelected(TResult& Row, bool Selected);

// The info bar's filter note; empty when there is nothing to say.
QString CompareFilterNote(const TFilterList& List, const TCompareFilterCounts& Counts, int Total);

#pragma once

#include <QString>

#include <functional>

class TCompareResult;
class TCompareResults;

// The selected results that the compare grid's filters hide: a script
// writes them all the same, so the user is asked before such a script is
// made. Drops are the target-only objects among them, which the script
// removes from the target.
struct THiddenSelection {
    int Rows = 0;
    int Drops = 0;
};

// Counts the selected results that differ (the ones a script takes up) and
// for which IsShown answers false; the groups of kinds the target does not
// support are never scripted and are left out.
THiddenSelection CountHiddenSelection(const TCompareResults& Results,
                                      const std::function<bool(const TCompareResult&)>& IsShown);

// The question put to the user before scripting rows that are hidden, with
// the counts; empty when no selected row is hidden.
QString HiddenSelectionQuestion(const THiddenSelection& Hidden);

#pragma once

#include "script/engine/make_script_engine.h"

#include <QColor>
#include <QString>

#include <vector>

class TCompareRows;
class TProjectListItem;

// The selection rules of the schema compare grid, without any widget: which
// rows an action reaches, what it does to one row, the memory of the
// objects the user deselected and the summary of the selection.
//
// Actions (the parameter of WantCheckResult and RowsOfAction): 0 toggles;
// odd actions select and even ones deselect. 0-2 act on the highlighted
// rows, 3-4 on every visible row, 5-6 on the visible rows of one group and
// 7-8 on every row, visible or not. Visible means not hidden by a filter,
// so the rows of a collapsed group are visible.
enum TCompareSelectAction {
    csaToggle, csaSelectHighlighted, csaDeselectHighlighted, csaSelectVisible, csaDeselectVisible,
    csaSelectGroup, csaDeselectGroup, csaSelectAll, csaDeselectAll
};

// Whether a row can be selected for scripting: anything but equal objects
// and objects whose columns differ in order only.
bool IsSelectableResult(const TResult& Row);

// The key of a row in the item's deselection memory: source name, source
// owner, target name and target owner, joined by a control character that
// no name holds, so that ("ab", "c") and ("a", "bc") stay apart.
QString UnselectedObjectKey(const TResult& Row);

// Applies Action to the cell Column of Row: column 3 of a table with
// mapped columns toggles its automatic mapping; column 4 of a selectable
// row changes the selection on the result, the row and, when Item is
// given, the item's deselection memory. True when anything changed.
bool WantCheckResult(TResult& Row, int Column, int Action, TProjectListItem* Item);

// The result rows Action reaches, in row order. Highlighted are the rows
// highlighted in the grid (actions 0-2); GroupID the group of actions 5
// and 6.
std::vector<TResult*> RowsOfAction(const TCompareRows& Rows, int Action, int GroupID,
                                   const std::vector<TResult*>& Highlighted);

// Deselects every selectable row whose key the item remembers as deselected.
void ReinstateUnSelected(const TCompareRows& Rows, TProjectListItem* Item);

// After a load builds the rows, their results take the rows' selection;
// after the rows are rebuilt for another grouping, the rows take their
// results' selection back. Rows of not-supported groups keep both as built.
void ApplyRowSelectionToResults(const TCompareRows& Rows);
void ApplyResultSelectionToRows(const TCompareRows& Rows);

// The selection summary of the info bar.
struct TSelectionSummary {
    QString Text;
    QColor Color;
    int Selected = 0;
};
TSelectionSummary SelectionSummary(const TCompareRows& Rows);

// The action of a click on the glyphs of the selection column's header at
// X (in the header's coordinates), whose column starts at ColumnLeft:
// select visible rows (all rows with Ctrl) or deselect them; -1 for a
// click beside both glyphs.
int HeaderGlyphAction(int X, int ColumnLeft, bool Ctrl);
// Where the Select and Deselect buttons click the header, from the
// column's left edge.
int HeaderGlyphOffset(bool Select);

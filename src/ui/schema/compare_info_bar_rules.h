#pragma once

// The rules of the schema compare tab's info bar: how high it stands and
// what its second row shows.

// What the bar has to show.
struct TCompareInfoBarState {
    bool HasRules = false;          // the filter list has rules
    bool NoticeShown = false;       // the on-completion notice
    bool RowsFiltered = false;      // the last filter pass hid rows
    bool SelectionAction = false;   // the filters change the selection instead
    bool Switched = false;          // the switched direction's row
    // The filter note says that a pass runs or why it failed rather than
    // counting rows: such a note is never hidden.
    bool NoteIsMessage = false;
};

// The designed heights: one row, one row with a line of text under it,
// and two rows of controls.
constexpr int CompareInfoBarOneRow = 25;
constexpr int CompareInfoBarTextRow = 38;
constexpr int CompareInfoBarTwoRows = 50;

struct TCompareInfoBarShape {
    int Height = CompareInfoBarOneRow;
    // The filter note and its icon, right-aligned in the second row.
    bool NoteShown = false;
    // The project label in the second row, from the expand button's left
    // edge, rather than beside the expand button.
    bool ProjectBelow = false;
};

TCompareInfoBarShape CompareInfoBarShape(const TCompareInfoBarState& State);

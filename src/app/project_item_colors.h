#pragma once

#include <QColor>

class TGroupColor;
class TProjectListItem;

// The fifteen colour sets of the project rows and group rows.
enum class TProjectFill {
    StdFill,
    StdFavFill,
    SelectFill,
    SelectedFill,
    HotFill,
    RunFill,
    ScriptFill,
    OnCompFill,
    RunDataFill,
    GenScriptFill,
    ErrorFill,
    AlertFill,
    GroupFill,
    GroupHotFill,
    GroupSelectFill,
};

// Writes the colours of one set into Group.
void LoadProjectFill(TProjectFill Fill, TGroupColor& Group);

// Where a row stands in the tree when it is painted.
struct TProjectRowState {
    bool Focused = false;
    bool Selected = false;
    bool Hot = false;
    bool LastRow = false;
};

// How a project row is coloured: the set, how many steps darker (positive)
// or lighter (negative), and the lines drawn over it.
struct TProjectRowColour {
    TProjectFill Fill = TProjectFill::StdFill;
    int DarkSteps = 0;
    bool ErrorFrame = false;
    bool LastRowLine = false;

    friend bool operator==(const TProjectRowColour&, const TProjectRowColour&) = default;
};

// The first that applies: a failure, a script being generated, a run, a
// script run, a plain row, then a focused or selected one; so a running row
// keeps the run colours when it is also selected.
TProjectRowColour SetProjectItemColor(const TProjectListItem& Item, const TProjectRowState& State);

// A group row: its own set, the focused and the hot row their own.
TProjectFill ProjectGroupFill(const TProjectRowState& State);

// The lines of the rows.
inline const QColor ProjectErrorFrameColour{248, 193, 126};
inline const QColor ProjectRowBottomEdgeColour{237, 245, 254};
inline const QColor ProjectRowBottomCentreColour{186, 217, 252};
inline const QColor ProjectLastRowLineColour{159, 203, 251};
inline const QColor ProjectGroupBottomLineColour{109, 175, 248};
inline const QColor ProjectPasswordBackColour{184, 226, 252};

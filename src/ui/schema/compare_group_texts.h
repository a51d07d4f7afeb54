#pragma once

#include "script/engine/make_script_engine.h"

#include <QColor>
#include <QString>

#include <vector>

// The texts and looks of a group row's header in the schema compare grid,
// without any widget.

// The selection part of a group's name from its result rows: empty when
// none of them differs, "No Objects" without rows.
QString GroupSelectionText(const std::vector<const TResult*>& Children);

// The group's name label: its total, name and selection text, and how many
// of its rows the filters hide.
QString GroupNameText(const TResultGroup& Group, int Hidden, const QString& SelectionText);

// The small image of a difference group (GroupID 0 not in target, 1
// different, 2 not in source, 3 same, 4 not supported); -1 for others.
int DifferenceGroupImage(int GroupID);
// The small image of the not-supported group and of its count.
inline constexpr int NotSupportedGroupImage = 23;
inline constexpr int NotSupportedCountImage = 9;

// Whether a group's rows can be selected from its header at all.
bool GroupHasSelectIcons(const TResultGroup& Group);

// How a group row is drawn: focused or selected, under the mouse, other.
enum class TGroupRowState { Focused, Hot, Plain };

// The colours of the header's two-band gradient for a row state.
struct TGroupPanelColors {
    QColor Start;
    QColor MidTo;
    QColor MidFrom;
    QColor End;
};
TGroupPanelColors GroupPanelColors(TGroupRowState State);

// One line of a group's clipboard copy: the source's display name, the
// status name and the target's display name (sides without an object are
// left out).
QString GroupClipboardLine(const TResult& Row);

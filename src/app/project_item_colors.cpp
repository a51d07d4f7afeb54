/*
 * Holds the colour sets for project and group rows and picks the set each row uses.
 * ProjectFillTable is indexed by TProjectFill, so its entries must keep the enum's order and
 * count, and LoadProjectFill copies one entry into a TGroupColor. SetProjectItemColor checks a
 * project row's status in a fixed priority and returns the set with its darkening steps and
 * overlay lines. ProjectGroupFill chooses a group row's set from focus and hover alone.
 */
#include "app/project_item_colors.h"

#include "project/project_list_item.h"
#include "ui/controls/group_color.h"

#include <array>

namespace {

// One gradient: the start colour, two middle stops, the end colour, the middle position, and the
// frame colour.
struct TProjectFillColours {
    QColor Start;
    QColor MidTo;
    QColor MidFrom;
    QColor End;
    int MidPosition;
    QColor Border;
};

// In the order of TProjectFill. The sets without a border of their own keep
// the frame colour a new set has.
const std::array<TProjectFillColours, 15>& ProjectFillTable()
{
    static const QColor white(255, 255, 255);
    // A default-constructed QColor is invalid, which LoadProjectFill reads as "leave the border
    // alone".
    static const QColor noBorder;
    static const std::array<TProjectFillColours, 15> table = {{
        {white, white, white, white, 0, white},
        {{248, 252, 235}, white, white, {248, 252, 235}, 0, white},
        {{177, 216, 254}, {103, 182, 211}, {103, 182, 211}, {177, 216, 254}, 0, noBorder},
        {{177, 216, 254}, {244, 250, 253}, {223, 238, 249}, {177, 216, 254}, 0, noBorder},
        {{242, 248, 253}, {242, 248, 253}, {242, 248, 253}, {242, 248, 253}, 0, noBorder},
        {{167, 227, 121}, {167, 227, 121}, {167, 227, 121}, {167, 227, 121}, 0, noBorder},
        {{251, 209, 123}, {252, 219, 152}, {252, 219, 152}, {252, 219, 152}, 0, noBorder},
        {{239, 254, 240}, {190, 250, 194}, {190, 250, 194}, {239, 254, 240}, 0, noBorder},
        {{181, 230, 29}, {167, 227, 121}, {167, 227, 121}, {181, 230, 29}, 0, noBorder},
        {{255, 238, 252}, {255, 249, 254}, {255, 249, 254}, {255, 238, 252}, 0, noBorder},
        {{251, 243, 174}, {241, 248, 254}, {235, 244, 254}, {251, 243, 174}, 0, noBorder},
        {{240, 251, 255}, {241, 248, 254}, {235, 244, 254}, {240, 251, 255}, 50, noBorder},
        {{223, 247, 255}, {223, 247, 255}, {223, 247, 255}, {159, 224, 255}, 0, noBorder},
        {{226, 238, 239}, {226, 238, 239}, {226, 238, 239}, {226, 238, 239}, 0, noBorder},
        {{184, 226, 252}, {184, 226, 252}, {184, 226, 252}, {184, 226, 252}, 0, noBorder},
    }};
    return table;
}

bool ProjectItemColourFailed(TItemStatus Status)
{
    // Relies on the failure statuses lying contiguously in TItemStatus, from psMissing to
    // psInternalFail.
    return Status >= psMissing && Status <= psInternalFail;
}

int ProjectRowStepCount(const TProjectRowState& State)
{
    // Hover and focus each add one step, so a hot, focused row counts 2.
    return (State.Hot ? 1 : 0) + (State.Focused ? 1 : 0);
}

} // namespace

void LoadProjectFill(TProjectFill Fill, TGroupColor& Group)
{
    // Fill is used as an index without a range check; the table's 15 entries match the 15 enum
    // values.
    const TProjectFillColours& colours = ProjectFillTable()[static_cast<size_t>(Fill)];
    Group.SetStartColor(colours.Start);
    Group.SetMidColorTo(colours.MidTo);
    Group.SetMidColorFrom(colours.MidFrom);
    Group.SetEndColor(colours.End);
    Group.SetMidPosition(colours.MidPosition);
    if (colours.Border.isValid()) {
        Group.SetBorder(colours.Border);
    }
}

TProjectRowColour SetProjectItemColor(const TProjectListItem& Item, const TProjectRowState& State)
{
    // A failure beats every other case, selection included, and ignores hover and focus.
    if (ProjectItemColourFailed(Item.ItemStatus) || ProjectItemColourFailed(Item.DataItemStatus)) {
        return {TProjectFill::ErrorFill, 0, true, false};
    }
    if (Item.GeneratingScript) {
        return {TProjectFill::GenScriptFill, ProjectRowStepCount(State), false, false};
    }
    if (Item.Running || Item.DataRunning) {
        // Running rows are lightened by the same count instead of darkened: a hot, focused running
        // row gets -2.
        return {TProjectFill::RunFill, -ProjectRowStepCount(State), false, false};
    }
    if (Item.Scripting || Item.DataScripting) {
        return {TProjectFill::ScriptFill, ProjectRowStepCount(State), false, false};
    }
    // Plain rows: hover has its own set; otherwise a favourite beats an on-completion action. Only
    // here can the last-row line be drawn.
    if (!State.Focused && !State.Selected) {
        if (State.Hot) {
            return {TProjectFill::HotFill, 0, false, false};
        }
        TProjectFill fill = TProjectFill::StdFill;
        if (Item.Favourite >= 1) {
            fill = TProjectFill::StdFavFill;
        } else if (Item.HasOnCompletion) {
            fill = TProjectFill::OnCompFill;
        }
        return {fill, 0, false, State.LastRow};
    }
    // Focus outranks selection, and hovering a focused or selected row lightens it one step.
    return {State.Focused ? TProjectFill::SelectedFill : TProjectFill::SelectFill, State.Hot ? -1 : 0, false, false};
}

TProjectFill ProjectGroupFill(const TProjectRowState& State)
{
    if (State.Focused) {
        return TProjectFill::GroupSelectFill;
    }
    return State.Hot ? TProjectFill::GroupHotFill : TProjectFill::GroupFill;
}

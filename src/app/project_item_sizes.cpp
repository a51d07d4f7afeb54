/*
 * Works out the pixel geometry of the project manager's rows and header: the zone widths for a
 * tree width, the history panel's height, and the header's separators, label centres and button
 * positions taken from those zones. It also gives each row its height from the item's two
 * statuses, and the label font for a screen density. SetProjectItemSizes produces the sizes that
 * ProjectHeaderPlacement turns into header positions. CalcNodeHeight picks one of the three fixed
 * row heights.
 */
#include "app/project_item_sizes.h"

#include "project/project_list_item.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int ProjectItemFirstButtons = 70;
constexpr int ProjectItemActionButtons = 85;
constexpr int ProjectItemLargestName = 300;

// The default rounding mode of the floating point unit rounds halves to even.
int ProjectItemRoundHalfEven(double Value)
{
    // std::nearbyint follows the current rounding mode, so halves go to even only while that mode
    // is left at its default: 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int>(std::nearbyint(Value));
}

// DataSide tells the data status from the other status. A finished load needs the error line only
// on the data side, and a finished data comparison only on the other side. None and need-password
// never need it, and every other status always does.
bool ProjectItemStatusNeedsErrorLine(TItemStatus Status, bool DataSide)
{
    switch (Status) {
    case psNone:
    case psNeedPass:
        return false;
    case psLoadDone:
        return DataSide;
    case psDataCompareDone:
        return !DataSide;
    default:
        return true;
    }
}

} // namespace

TProjItemSizes SetProjectItemSizes(int ClientWidth)
{
    TProjItemSizes sizes;
    sizes.FirstButtons = ProjectItemFirstButtons;
    sizes.ActionButtons = ProjectItemActionButtons;
    // The two button zones are fixed at 155 pixels together; only the width left over is shared
    // out.
    const int fixed = ProjectItemFirstButtons + ProjectItemActionButtons;
    const double rest = ClientWidth - fixed;
    // Example: a width of 555 leaves 400, so Project is min(100, 300) = 100 and Action is 80.
    sizes.Project = std::min(ProjectItemRoundHalfEven(rest * 0.25), ProjectItemLargestName);
    sizes.Action = ProjectItemRoundHalfEven(rest * 0.2);
    // Detail takes whatever remains, so the five zones always add up to ClientWidth exactly. With
    // 555 it gets 555 - 80 - 100 - 155 = 220.
    sizes.Detail = ClientWidth - sizes.Action - sizes.Project - fixed;
    return sizes;
}

int ProjectHistoryPanelHeight(int ClientHeight)
{
    constexpr int SmallestHistoryHeight = 300;
    // Example: 400 gives 280, which is raised to 300; 1000 gives 700.
    return std::max(ProjectItemRoundHalfEven(ClientHeight * 0.7), SmallestHistoryHeight);
}

TProjectHeaderPlacement ProjectHeaderPlacement(const TProjItemSizes& Sizes, const int (&ActionLefts)[3])
{
    constexpr int ProjectHeaderButtonGap = 4;
    TProjectHeaderPlacement placement;
    placement.Separators[0] = Sizes.FirstButtons;
    placement.Separators[1] = Sizes.FirstButtons + Sizes.Project;
    placement.Separators[2] = Sizes.FirstButtons + Sizes.Project + Sizes.Detail;
    placement.ProjectCentre = Sizes.FirstButtons + Sizes.Project / 2;
    placement.DetailCentre = Sizes.FirstButtons + Sizes.Project + Sizes.Detail / 2;
    for (int i = 0; i < 3; ++i) {
        // The header buttons sit 4 pixels left of the row's action images, whose lefts the caller
        // passes in.
        placement.ButtonLefts[i] = ActionLefts[i] - ProjectHeaderButtonGap;
    }
    return placement;
}

int CalcNodeHeight(const TProjectListItem* Item)
{
    // A null item stands for a group row.
    if (!Item) {
        return ProjectGroupRowHeight;
    }
    const bool alert = ProjectItemStatusNeedsErrorLine(Item->ItemStatus, false) ||
                       ProjectItemStatusNeedsErrorLine(Item->DataItemStatus, true);
    return alert ? ProjectRowAlertHeight : ProjectRowStdHeight;
}

TProjectItemFontLayout ConfigPageSize(int LogicalDpi)
{
    constexpr int StandardDpi = 120;
    // Only exactly 120 dpi gets 9 points. Lower densities get 11 points, and higher ones get 8
    // points with the name 5 pixels down.
    if (LogicalDpi == StandardDpi) {
        return {9, 3};
    }
    return LogicalDpi < StandardDpi ? TProjectItemFontLayout{11, 3} : TProjectItemFontLayout{8, 5};
}

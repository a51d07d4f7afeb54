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
    return static_cast<int>(std::nearbyint(Value));
}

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
    const int fixed = ProjectItemFirstButtons + ProjectItemActionButtons;
    const double rest = ClientWidth - fixed;
    sizes.Project = std::min(ProjectItemRoundHalfEven(rest * 0.25), ProjectItemLargestName);
    sizes.Action = ProjectItemRoundHalfEven(rest * 0.2);
    sizes.Detail = ClientWidth - sizes.Action - sizes.Project - fixed;
    return sizes;
}

int CalcNodeHeight(const TProjectListItem* Item)
{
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
    if (LogicalDpi == StandardDpi) {
        return {9, 3};
    }
    return LogicalDpi < StandardDpi ? TProjectItemFontLayout{11, 3} : TProjectItemFontLayout{8, 5};
}

#include "ui/schema/compare_tool_bar_rules.h"

#include <iterator>

namespace {

// One row of the width classes: how many of Alerts and Log are shown, the
// narrowest client width of the row, and its class. Rows of one count run
// from the widest down.
struct TCompareToolWidthRow {
    int Shown;
    int MinWidth;
    int WidthClass;
};

constexpr TCompareToolWidthRow kCompareToolWidthRows[] = {
    {2, 1000, 0}, {2, 980, 1}, {2, 976, 2}, {2, 880, 3}, {2, 0, 7},
    {1, 960, 0},  {1, 910, 4}, {1, 0, 6},
    {0, 886, 0},  {0, 0, 6},
};

} // namespace

bool CompareToolBarNarrow(bool AlertsShown, bool LogShown, int ClientWidth)
{
    if (AlertsShown && LogShown) {
        return ClientWidth < 1058;
    }
    if (AlertsShown || LogShown) {
        return ClientWidth < 1038;
    }
    return ClientWidth < 1008;
}

int CompareToolWidthClass(bool AlertsShown, bool LogShown, int ClientWidth)
{
    const int shown = (AlertsShown ? 1 : 0) + (LogShown ? 1 : 0);
    for (const TCompareToolWidthRow& row : kCompareToolWidthRows) {
        if (row.Shown == shown && ClientWidth >= row.MinWidth) {
            return row.WidthClass;
        }
    }
    // Only a negative width gets here: the narrowest class of its count.
    return shown == 2 ? 7 : 6;
}

TCompareToolModes CompareToolModes(bool Narrow, int WidthClass)
{
    TCompareToolModes modes;
    modes.DependLarge = !Narrow;
    modes.AllowDropLarge = !Narrow;
    modes.SingleLarge = WidthClass != 3 && WidthClass != 6 && WidthClass != 7;
    modes.AlertsLarge = WidthClass == 0 || WidthClass == 1;
    modes.LogLarge = WidthClass == 0;
    return modes;
}

int CompareDependImage(bool Down)
{
    return Down ? 59 : 30;
}

int CompareAllowDropImage(bool Down)
{
    return Down ? 57 : 58;
}

TCompareToolImages CompareSingleImages()
{
    return {62, 83};
}

TCompareToolImages CompareAlertsImages()
{
    return {6, 60};
}

TCompareToolImages CompareLogImages()
{
    return {22, 21};
}

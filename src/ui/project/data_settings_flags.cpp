/*
 * Maps the settings dialog's box states to selection flags. Each box sets its own flags, the
 * update mode then clears some of them, and the remove-check boxes derive flags 1 and 2.
 */
#include "ui/project/data_settings_flags.h"

TDataSettingsFlags DataSettingsFlags(const TDataSettingsBoxes& Boxes)
{
    TDataSettingsFlags flags;
    flags.Set(6, Boxes.AutoReload);
    flags.Set(7, Boxes.AutoNewTables);
    flags.Set(13, Boxes.NewlyDiscovered);
    flags.Set(14, Boxes.NewlyDiscovered);
    flags.Set(8, Boxes.AutoNewCols);
    flags.Set(9, Boxes.AutoCheckTables);
    flags.Set(10, Boxes.HideMapTables);
    flags.Set(15, Boxes.DesignTime);
    flags.Set(11, Boxes.StopOnErr);
    flags.Set(12, Boxes.IgnoreMissCol);
    // Mode 3 keeps every box as set. The mode is applied after the boxes, so it overrides them.
    if (Boxes.UpdateMode == 1) {
        flags.Set(15, false);
    } else if (Boxes.UpdateMode == 2) {
        for (const int n : {6, 7, 8, 9, 15, 14, 13}) {
            flags.Set(n, false);
        }
    }
    flags.Set(3, Boxes.RemoveCheckSource);
    flags.Set(5, Boxes.RemoveCheckDiff);
    flags.Set(4, Boxes.RemoveCheckTarget);
    const int removed = int(Boxes.RemoveCheckSource) + int(Boxes.RemoveCheckTarget) + int(Boxes.RemoveCheckDiff);
    flags.Set(1, removed == 0);
    flags.Set(2, removed == 3);
    return flags;
}

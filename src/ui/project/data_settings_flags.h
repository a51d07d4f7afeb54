#pragma once

#include <array>

// The states of the data compare settings dialog's boxes that decide the
// project's selection flags.
struct TDataSettingsBoxes {
    int UpdateMode = 1;   // 1 Automatic, 2 Manual, 3 Semi-Automatic
    bool AutoReload = false;
    bool AutoNewTables = false;
    bool AutoNewCols = false;
    bool AutoCheckTables = false;
    bool HideMapTables = false;
    bool StopOnErr = false;
    bool IgnoreMissCol = false;
    bool NewlyDiscovered = false;   // one box for flags 13 and 14
    bool DesignTime = false;
    bool RemoveCheckSource = false;
    bool RemoveCheckTarget = false;
    bool RemoveCheckDiff = false;
};

// The selection flags 1 to 15 that the boxes give; At(N) counts from 1.
class TDataSettingsFlags {
public:
    static constexpr int Count = 15;

    bool At(int N) const { return N >= 1 && N <= Count && FFlags[N - 1]; }
    void Set(int N, bool Value)
    {
        if (N >= 1 && N <= Count) {
            FFlags[N - 1] = Value;
        }
    }

private:
    std::array<bool, Count> FFlags{};
};

// The flags as the dialog saves them: each box's own flag, the automatic
// inclusion flags off in Manual mode and design-time updates off in
// Automatic mode, and the check-all / check-none flags derived from the
// three "Auto remove check" boxes.
TDataSettingsFlags DataSettingsFlags(const TDataSettingsBoxes& Boxes);

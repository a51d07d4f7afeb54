#pragma once

// The width rules of the schema compare tab's tool bar: when it is narrow,
// the width class that decides where Single, Log and Alerts go, and which
// buttons show their large look.

// True (narrow) below 1058 pixels with Alerts and Log shown, below 1038
// with one of them, below 1008 with neither.
bool CompareToolBarNarrow(bool AlertsShown, bool LogShown, int ClientWidth);
// The width class (0, 1, 2, 3, 4, 6 or 7) of the shown buttons and the
// window's client width.
int CompareToolWidthClass(bool AlertsShown, bool LogShown, int ClientWidth);

// Which buttons take the large look (image above the caption).
struct TCompareToolModes {
    bool DependLarge = true;
    bool AllowDropLarge = true;
    bool SingleLarge = true;
    bool AlertsLarge = true;
    bool LogLarge = true;
};
TCompareToolModes CompareToolModes(bool Narrow, int WidthClass);

// The images of a tool button in its two looks.
struct TCompareToolImages {
    int Large = -1;
    int Compact = -1;
};
// Depend and Allow Drop change their image with their state.
int CompareDependImage(bool Down);
int CompareAllowDropImage(bool Down);
TCompareToolImages CompareSingleImages();
TCompareToolImages CompareAlertsImages();
TCompareToolImages CompareLogImages();

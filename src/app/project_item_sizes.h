#pragma once

class TProjectListItem;

// The zone widths of a project row, in pixels, for one width of the tree:
// the check and type images, the project name, the connection details, the
// last run and the action images.
struct TProjItemSizes {
    int FirstButtons = 0;
    int Project = 0;
    int Detail = 0;
    int Action = 0;
    int ActionButtons = 0;
    int StdHeight = 0;
    int TotalHeight = 0;

    friend bool operator==(const TProjItemSizes&, const TProjItemSizes&) = default;
};

// The zones of a row ClientWidth pixels wide: fixed button zones, a quarter
// of the rest for the name (at most 300), a fifth for the last run and the
// remainder for the details; fractions round to the nearest integer, halves
// to even.
TProjItemSizes SetProjectItemSizes(int ClientWidth);

// The history panel's height for the project manager's client height:
// seven tenths, halves to even, at least 300.
int ProjectHistoryPanelHeight(int ClientHeight);

// Where the project manager's header puts its parts for the rows' zones:
// the zone separators, the centres of the "Project" and "Project Details"
// labels, and the left edges of the header's run, edit and delete buttons
// (4 pixels left of the row's images, whose left edges ActionLefts holds).
struct TProjectHeaderPlacement {
    int Separators[3] = {};
    int ProjectCentre = 0;
    int DetailCentre = 0;
    int ButtonLefts[3] = {};
};
TProjectHeaderPlacement ProjectHeaderPlacement(const TProjItemSizes& Sizes, const int (&ActionLefts)[3]);

// The heights of the rows: a group row, a plain project row and a project
// row with room for its error line.
inline constexpr int ProjectGroupRowHeight = 27;
inline constexpr int ProjectRowStdHeight = 54;
inline constexpr int ProjectRowAlertHeight = 84;

// A project row grows for its error line while either status reports more
// than a finished load, a wanted password or a finished data comparison;
// Item nullptr is a group row.
int CalcNodeHeight(const TProjectListItem* Item);

// The font of the row labels for the screen's pixel density, and where the
// project name sits for it.
struct TProjectItemFontLayout {
    int PointSize = 9;
    int ProjectTop = 3;
};
TProjectItemFontLayout ConfigPageSize(int LogicalDpi);

// The pixel height of the last-run font: from 13 (or the label height when
// smaller) down by one while WidthAt(height) exceeds LabelWidth, never
// below 10.
template <typename WidthAtPixels>
int FitLastRunFontPixels(int LabelWidth, int LabelHeight, WidthAtPixels&& WidthAt)
{
    constexpr int LargestPixels = 13;
    constexpr int SmallestPixels = 10;
    int pixels = LabelHeight < LargestPixels ? LabelHeight : LargestPixels;
    while (pixels > SmallestPixels && WidthAt(pixels) > LabelWidth) {
        --pixels;
    }
    return pixels < SmallestPixels ? SmallestPixels : pixels;
}

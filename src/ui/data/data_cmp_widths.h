#pragma once

#include <QString>

#include <vector>

// Column widths of a table pair's row view: the stored text form and the
// plan the grid applies, without a widget so that the rules read plainly.

// "35,37,60," read back: decimal numbers each followed by ","; blanks are
// ignored and reading stops at the first item that is not a number.
std::vector<int> ParseDataCmpColSizes(const QString& Text);
// Each width written as "%d,".
QString FormatDataCmpColSizes(const std::vector<int>& Widths);

// What the widths depend on. Vectors hold one item per grid column.
struct TDataCmpWidthInput {
    std::vector<bool> Hidden;
    std::vector<int> CaptionWidths;   // each caption's text width in the header font
    std::vector<int> Stored;          // the pair's stored widths of the layout
    int ClientWidth = 0;
    int ScrollBarWidth = 0;
    bool SideBySide = false;
    bool AutoFit = false;             // "Auto Fit Column Headings"
};

struct TDataCmpWidthPlan {
    // The width of each column; -1 leaves a column as it is.
    std::vector<int> Widths;
    // The last column takes what is left of the client width.
    bool AutoResize = false;
};

// Stored widths when their count matches the columns; otherwise fixed
// widths for the view's own columns and an even share of the client width
// for the data columns, never below 75 pixels, widened to their captions
// with auto fit.
TDataCmpWidthPlan PlanDataCmpWidths(const TDataCmpWidthInput& Input);

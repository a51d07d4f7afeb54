#pragma once

#include <QString>

#include <vector>

// One grid column of a table pair's rows, as the row view and the row
// exports lay them out.
struct THeadInfo {
    int OriginalPos = 0;       // the column's position in a row's text list
    bool IsIndex = false;      // a key column
    bool IsInternalGen = false;
    bool NotCompared = false;
    bool TgtCol = false;       // the target half of a side-by-side pair
    int SbsOriginalPos = 0;    // the value position in the stored row
    bool CompDiff = false;
    QString HintVal;           // "column: type"
    bool IsUTF = false;
};

// A header list: the captions of the grid's columns, each with its layout.
struct THeadEntry {
    QString Caption;
    THeadInfo Info;
};
using THeadInfoList = std::vector<THeadEntry>;

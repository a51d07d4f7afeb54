#pragma once

#include "script/engine/make_script_engine.h"

#include <QString>

#include <functional>

class TBaseTable;

// What the schema compare grid shows of a result row, without a widget:
// cell texts, images, hints, row heights and the order of the sort.

// The grid's columns.
enum TCompareColumn {
    ccType, ccSourceOwner, ccSourceName, ccState, ccSelect, ccTargetOwner, ccTargetName, ccColumnCount
};

// The sort items of the display panel's list: "Default" 0 to "Target
// Modified" 9.
enum TCompareSortItem {
    cmsDefault, cmsType, cmsSourceOwner, cmsSourceName, cmsDifferenceState, cmsSelected, cmsTargetOwner,
    cmsTargetName, cmsSourceModified, cmsTargetModified
};

// The object kind's name of a row, from the schemas' own conversion.
using TCompareKindText = std::function<QString(TObjectType)>;

// The date a row shows under a name: "\r\nModified: " and YYYY-MM-DD;
// empty for no date (0).
QString CompareModifiedLine(TDateTime Modified);

// The text of a result row's cell; columns 3 and 4 have none.
QString ResultCellText(const TResult& Row, int Column, bool ShowModDate, const TCompareKindText& KindText);

// The state image of column 3 and the mark beside it (-1 for none).
struct TCompareStateImages {
    int State = 0;
    int Mark = -1;
};
TCompareStateImages ResultStateImages(const TResult& Row, bool Switched);
// The selection image of column 4.
int ResultSelectImage(const TResult& Row);

// The hint of the state column and of the selection column.
QString ResultStateHint(const TResult& Row, bool Switched);
QString ResultSelectHint(const TResult& Row, bool DependOn);
// The hint of a table with mapped columns, its automatic mapping stopped
// or active.
QString AutoMapHint(const TBaseTable& Table, bool Stopped);
// The source table of a row whose columns are mapped; nullptr otherwise.
const TBaseTable* MappedSourceTable(const TResult& Row);

// The height of a result row and of a group row.
int ResultRowHeight(bool ShowModDate);
int GroupRowHeight();

// The column a sort item sorts ("Default" sorts the Type column).
int SortItemColumn(int SortItem);
// The layout's saved sort of an item and direction, and back.
int SavedSortValue(int SortItem, bool Descending);
int SavedSortItem(int Saved);
bool SavedSortDescending(int Saved);

// Orders two result rows on Column while ActiveSortItem is the active sort
// item: negative, 0 or positive.
int CompareResultRows(const TResult& A, const TResult& B, int Column, int ActiveSortItem, bool ShowModDate,
                      const TCompareKindText& KindText);

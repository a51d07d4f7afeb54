#pragma once

#include "datacompare/dc_head_info.h"

#include <QString>

class TDCColumn;
class TDCTable;

// The header lists of a table pair's row view, which the report pages and the
// row exports lay out their columns by. Captions, positions and hints come
// from the pair's column mapping; a null Table gives the view's own columns
// only.

// "Data Type: t", or "Data Type Src: s Tgt:t" when the two differ, followed
// by the two conversions for a column compared through conversions on both
// sides.
QString DataCmpColumnHint(const TDCColumn& Column);

// "Inc", "Side", "Status", the key columns in key order, then every other
// compared column in mapping order. OriginalPos counts the texts of a merged
// row (three leading texts); SbsOriginalPos the values of the stored row,
// where a column converted on both sides holds two.
void BuildStandardHeaderList(TDCTable* Table, THeadInfoList& HeadList);

// "Inc", "Status", then a source and a target entry per key column and per
// compared column, in the same order as the standard list.
void BuildSideBySideHeaderList(TDCTable* Table, THeadInfoList& HeadList);

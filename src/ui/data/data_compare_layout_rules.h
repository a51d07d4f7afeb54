#pragma once

// The pure rules of the data compare list's geometry: how its ten columns
// share the list's width, how a column the user resized is made room for,
// how high the list stands above the row view as the tab is resized, and
// the size of the bulk export dialog over the results.

#include <QSize>

#include <vector>

// The widths before any gap is shared: the type, identical, count and
// options columns fixed, the name columns a fifth and the owner columns a
// tenth of the client width less 20 on lists wider than 1220 pixels, else
// 15 % and 8 % (products truncated).
std::vector<int> DataCompareBaseWidths(int ClientWidth);
// The base widths with the gap shared by the two name columns, or the
// excess taken in quarters from the owner and name columns; the pixel or
// two that halving or quartering leaves goes to the target name, so the
// columns fill the list exactly.
std::vector<int> EvenDataCompareWidths(int ClientWidth);
// The widths after the user resized column Resized: a gap goes to the
// name columns, an excess comes from the owner and name columns (from the
// name columns alone while an owner column is under 100 pixels). The
// resized column itself keeps its width; its share goes to the others, and
// what the division leaves to the last of them.
std::vector<int> RebalanceDataCompareWidths(const std::vector<int>& Widths, int ClientWidth, int Resized);

// The list's height as the tab is resized. ResultsHeight: the results
// panel's height, InfoHeight: the info strip's; the splitter's position and
// the height beside it when the user last moved it (KnownHeight 0: never,
// which gives half).
int DataCompareListHeight(int ResultsHeight, int InfoHeight, int SplitterPos, int KnownHeight);

// The bulk export dialog's size over a results panel of Results: 800 x 570,
// or 81 % of the width and 90 % of the height on a panel too small for it.
QSize DataCompareBulkDialogSize(QSize Results);

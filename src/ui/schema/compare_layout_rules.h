#pragma once

// The pure rules of the schema compare tab's stored layout: the text forms
// of the column widths, positions and alignments, the even spread of the
// columns, and the heights the grid and the results panel take.

#include <QByteArray>
#include <QString>
#include <Qt>

#include <memory>
#include <optional>
#include <vector>

// "40,147,293," : each width followed by a comma, in column index order.
QByteArray CompareWidthsText(const std::vector<int>& Widths);
// One width per column: the texts between commas as integers, 10 for a text
// that is not a number, 0 for a missing one.
std::vector<int> ParseCompareWidths(const QByteArray& Text, int Columns);
// Whether stored widths still fit a grid: they add up exactly to its client
// width and at least one is positive.
bool CompareWidthsFit(const std::vector<int>& Widths, int ClientWidth);

// One position digit per column, in column index order.
QByteArray CompareOrderText(const std::vector<int>& Positions);
// The display position of each column, when Text has exactly one character
// per column; a character that is not a digit keeps the column's index.
// Positions that do not name each place once give the index order back, so
// a damaged text never hides or doubles a column.
std::optional<std::vector<int>> ParseCompareOrder(const QByteArray& Text, int Columns);

// "L", "C" or "R" per column; only the horizontal part counts.
QByteArray CompareAlignText(const std::vector<Qt::Alignment>& Alignments);
// The alignment the letter of Column in Text names; none when the text is
// too short or the letter is not L, C or R.
std::optional<Qt::Alignment> CompareColumnAlign(const QByteArray& Text, int Column);
// Left, centred, right, then left again.
Qt::Alignment NextCompareAlign(Qt::Alignment Current);

// The columns spread over a grid of client width ClientWidth: the Type
// column 40 up to 1024 pixels, else TypeWidth; the name columns 28 % and
// the owner columns 15 % of the width less 20; state and selection 40; the
// remainder shared by the name columns or the excess taken from the four
// text columns; a pixel or two the halving or quartering leaves over goes to
// the last name column, so that the columns fill the grid exactly.
std::vector<int> EvenCompareColumnWidths(int ClientWidth, int TypeWidth);

// The results panel's height: the stored one from 50 pixels up, else 70 %
// of the window's client height.
int CompareResultsPanelHeight(int TopHeight, int ClientHeight);
// Whether a stored grid height is used: above 30 and below 75 % of the main
// window's client height.
bool CompareSplitHeightUsable(int SplitHeight, int MainClientHeight);

// What the window remembers between resizes of its grid and details.
struct TCompareSplitMemory {
    int StoredSplitHeight = 0;     // the layout's grid height
    int LastKnownHeight = 0;       // the shared height at the last fit; 0: none yet
    int LastKnownSplitterPos = 0;  // the grid's height at that time
};
// The grid's height when the grid and the details share Available pixels.
// The first fit takes the stored height (80 % of Available when fewer than
// 51 pixels would remain below it); later ones keep the remembered ratio
// (one half without one), or 80 % when that leaves the grid under 51 pixels.
int CompareGridHeight(int Available, const TCompareSplitMemory& Memory);
// True when the next fit is the first one and has a stored height to use.
bool CompareGridFirstFit(const TCompareSplitMemory& Memory);

// The columns after the grid's client width changed: the difference goes to
// the owner and name columns (1, 2, 5 and 6) in proportion to their widths,
// so that the columns keep filling the grid; none goes below 0.
std::vector<int> SpringCompareColumns(const std::vector<int>& Widths, int ClientWidth);

// The detail display's tab order text: for each tab identifier in turn, the
// tab's position as a digit.
QString CompareTabsOrderText(const std::vector<int>& PositionOfTab);
// The tab identifier to place at each position 0 to Count - 1: the place of
// the position's digit in Order, or the position itself when the digit is
// absent.
std::vector<int> CompareTabsByPosition(const QString& Order, int Count);

class TCompareLayout;
class TProjectListItem;

// The compare layout the project list keeps for Item; without one (a project
// outside a list, or a list without its layout file) the tab's own record,
// made in Own the first time, so a tab always has a layout to read and write.
TCompareLayout* ProjectCompareLayout(const TProjectListItem& Item, std::unique_ptr<TCompareLayout>& Own);

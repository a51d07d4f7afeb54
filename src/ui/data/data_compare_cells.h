#pragma once

#include <QString>

class TDC_Result;

// What one cell of the list of compared table pairs shows: its text, its
// hint and the picture drawn before the text. Pictures of the count and
// type columns are indexes into the shared lists (plSmall, piObjList16),
// those of the options column into the list's own option pictures.
namespace DataCompareCells {

enum TListColumn {
    colType,
    colSrcOwner,
    colSrcName,
    colIdentical,
    colInSource,
    colDifferent,
    colInTarget,
    colTgtName,
    colTgtOwner,
    colOptions,
    ColumnCount
};

// The kinds of chosen rows a count column stands for, as the row view
// counts them: 1 only in the source, 2 only in the target, 3 different.
enum TRowKind { rkAll = 0, rkInSource = 1, rkInTarget = 2, rkDifferent = 3 };

QString ColumnCaption(int Column);
// The kind of a count column (4 to 6); -1 for the others.
int ColumnKind(int Column);
bool IsCountColumn(int Column);
bool IsNameColumn(int Column);

// A count column's numbers: the rows of the kind, how many are chosen and
// whether the kind as a whole is chosen.
struct TCountCell {
    qint64 Count = 0;
    qint64 Chosen = 0;
    bool Flag = false;
};
TCountCell CountCell(const TDC_Result& Result, int Column);
// 7 no rows, 54 partly chosen, 6 chosen, 5 not chosen.
int CountPicture(const TCountCell& Cell);
// The count, or "chosen (count)" when not every row is chosen.
QString CountText(const TCountCell& Cell);
QString CountHint(const TCountCell& Cell);

// The three script options of a pair, left to right: foreign keys,
// triggers, indexes and constraints; Option is 0, 1 or 2.
constexpr int OptionCount = 3;
constexpr int OptionLeft = 5;     // the first picture's distance from the cell's left edge
constexpr int OptionSpacing = 5;  // the gap between two pictures
constexpr int OptionTop = 2;
constexpr int OptionSize = 16;
bool OptionSet(const TDC_Result& Result, int Option);
void FlipOption(TDC_Result& Result, int Option);
// Pictures 0 to 5: even the option left alone, odd the option applied.
int OptionPicture(int Option, bool Set);
QString OptionHint(int Option, bool Set);
// The option whose picture holds X, counted from the cell's left edge; -1
// between and beside the pictures.
int OptionAt(int X);

// The picture of the type column in piObjList16: 1 for views, else 0.
int TypePicture(const TDC_Result& Result);
QString TypeHint(const TDC_Result& Result);

// The text of any column (empty for the type and options columns).
QString CellText(const TDC_Result& Result, int Column);
// The hint of a column other than the options column.
QString CellHint(const TDC_Result& Result, int Column);

// The order of two pairs by Column: names without regard to case, counts
// as numbers; the type and options columns compare equal.
int CompareByColumn(const TDC_Result& Left, const TDC_Result& Right, int Column);

} // namespace DataCompareCells

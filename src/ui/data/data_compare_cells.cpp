/*
 * Supplies the text, hint, picture index and sort order for each cell of the list of compared
 * table pairs, all read from one TDC_Result and a column number. CellText and CellHint dispatch by
 * column: name columns read a string field, Identical prints its bare number, and the three kinded
 * count columns go through CountCell into CountText or CountHint. The delegate and header call the
 * same helpers for pictures, so the painted picture and the text come from one TCountCell. The
 * script options map option numbers 0 to 2 onto bits of Result.Options through one table.
 */
#include "ui/data/data_compare_cells.h"

#include "project/dc_result.h"

#include <array>

namespace DataCompareCells {

namespace {

constexpr int DCCellPictureNoRows = 7;
constexpr int DCCellPicturePartlyChosen = 54;
constexpr int DCCellPictureChosen = 6;
constexpr int DCCellPictureNotChosen = 5;

// Option numbers index this table, so its order must stay foreign keys, triggers, indexes and
// constraints, matching OptionHint and the drawing order.
constexpr std::array<TDC_ScriptOption, OptionCount> DCCellOptionBits{dcsoNoFK, dcsoNoTrigger, dcsoNoIndexCon};

// Compares without subtracting, since a qint64 difference would not fit the int result.
int DCCellCompareCounts(qint64 Left, qint64 Right)
{
    return Left < Right ? -1 : Left > Right ? 1 : 0;
}

qint64 DCCellCountOf(const TDC_Result& Result, int Column)
{
    switch (Column) {
    case colIdentical: return Result.Identical;
    case colInSource: return Result.InSource;
    case colDifferent: return Result.Different;
    case colInTarget: return Result.InTarget;
    // colIdentical is a count column too, so it is sorted by its number.
    default: return 0;
    }
}

const QString& DCCellNameOf(const TDC_Result& Result, int Column)
{
    switch (Column) {
    case colSrcOwner: return Result.SrcOwner;
    case colSrcName: return Result.SrcName;
    case colTgtName: return Result.TgtName;
    // Any column not named above returns the target owner; callers in this file check IsNameColumn
    // first.
    default: return Result.TgtOwner;
    }
}

} // namespace

QString ColumnCaption(int Column)
{
    static const std::array<QString, ColumnCount> captions{
        QStringLiteral("Type"),      QStringLiteral("Source Owner"), QStringLiteral("Source Name"),
        QStringLiteral("Identical"), QStringLiteral("In Source"),    QStringLiteral("Different"),
        QStringLiteral("In Target"), QStringLiteral("Target Name"),  QStringLiteral("Target Owner"),
        QStringLiteral("Options")};
    // A column outside 0 to 9 gives an empty caption rather than indexing past the array.
    return Column >= 0 && Column < ColumnCount ? captions[static_cast<size_t>(Column)] : QString();
}

int ColumnKind(int Column)
{
    switch (Column) {
    case colInSource: return rkInSource;
    case colDifferent: return rkDifferent;
    case colInTarget: return rkInTarget;
    // colIdentical is a count column but has no kind, so it gets no picture and no chosen count.
    default: return -1;
    }
}

bool IsCountColumn(int Column)
{
    return Column >= colIdentical && Column <= colInTarget;
}

bool IsNameColumn(int Column)
{
    return Column == colSrcOwner || Column == colSrcName || Column == colTgtName || Column == colTgtOwner;
}

TCountCell CountCell(const TDC_Result& Result, int Column)
{
    switch (Column) {
    case colInSource: return {Result.InSource, Result.InSrcTotal, Result.InSourceSel()};
    case colDifferent: return {Result.Different, Result.DiffSelTotal, Result.DiffSel()};
    case colInTarget: return {Result.InTarget, Result.InTgtTotal, Result.InTargetSel()};
    // Any other column gives a zero cell, which CountPicture shows as no rows.
    default: return {};
    }
}

int CountPicture(const TCountCell& Cell)
{
    // No rows wins over everything: Count 0 gives 7 whatever Flag says.
    if (Cell.Count == 0) {
        return DCCellPictureNoRows;
    }
    // Count 10 with Chosen 3 gives 54. Chosen 0 or 10 falls through, so Flag alone picks 6 or 5.
    if (Cell.Chosen != 0 && Cell.Chosen != Cell.Count) {
        return DCCellPicturePartlyChosen;
    }
    return Cell.Flag ? DCCellPictureChosen : DCCellPictureNotChosen;
}

QString CountText(const TCountCell& Cell)
{
    // Chosen 3 of Count 10 reads "3 (10)", and 10 of 10 reads "10".
    return Cell.Chosen == Cell.Count ? QString::number(Cell.Count)
                                     : QStringLiteral("%1 (%2)").arg(Cell.Chosen).arg(Cell.Count);
}

QString CountHint(const TCountCell& Cell)
{
    return Cell.Chosen == Cell.Count ? QString::number(Cell.Count)
                                     : QStringLiteral("%1 out of possible %2").arg(Cell.Chosen).arg(Cell.Count);
}

bool OptionSet(const TDC_Result& Result, int Option)
{
    // An option outside 0 to 2 reads as unset instead of indexing past the table.
    return Option >= 0 && Option < OptionCount && Result.Options.testFlag(DCCellOptionBits[static_cast<size_t>(Option)]);
}

void FlipOption(TDC_Result& Result, int Option)
{
    if (Option >= 0 && Option < OptionCount) {
        const TDC_ScriptOption bit = DCCellOptionBits[static_cast<size_t>(Option)];
        // Only the option's own bit changes; the other script options are left as they were.
        Result.Options.setFlag(bit, !Result.Options.testFlag(bit));
    }
}

int OptionPicture(int Option, bool Set)
{
    // Option 1 set gives picture 3, and left alone gives 2.
    return Option * 2 + (Set ? 1 : 0);
}

QString OptionHint(int Option, bool Set)
{
    switch (Option) {
    case 0:
        return Set ? QStringLiteral("Foreign keys will be disabled prior to update\r\nClick to keep FKs")
                   : QStringLiteral("Foreign keys remain unchanged\r\nClick to disable FKs");
    case 1:
        return Set ? QStringLiteral("DML Triggers are disabled prior to update\r\nClick to keep Triggers active")
                   : QStringLiteral("DML Triggers remain unchanged\r\nClick to disable Triggers");
    case 2:
        return Set ? QStringLiteral("Drop/Recreate Indexes & Constraints where possible\r\nClick to leave all in place")
                   : QStringLiteral("Indexes & Constraints remain unchanged\r\nClick to drop/recreate all");
    default: return {};
    }
}

int OptionAt(int X)
{
    for (int option = 0; option < OptionCount; ++option) {
        // Each slot is 21 wide, so option 0 covers X 5 to 20, option 1 covers 26 to 41 and option
        // 2 covers 47 to 62; X 23 gives -1.
        const int left = OptionLeft + option * (OptionSize + OptionSpacing);
        if (X >= left && X < left + OptionSize) {
            return option;
        }
    }
    return -1;
}

// A pair with a view on either side is shown as a view, in its picture and
// its hint alike.
int TypePicture(const TDC_Result& Result)
{
    return Result.ObjectType > 0 ? 1 : 0;
}

QString TypeHint(const TDC_Result& Result)
{
    return Result.ObjectType > 0 ? QStringLiteral("View Object") : QStringLiteral("Table Object");
}

QString CellText(const TDC_Result& Result, int Column)
{
    if (IsNameColumn(Column)) {
        return DCCellNameOf(Result, Column);
    }
    if (Column == colIdentical) {
        return QString::number(Result.Identical);
    }
    // Kinds are 1 to 3, so this picks the three kinded count columns; type and options stay empty.
    if (ColumnKind(Column) > 0) {
        return CountText(CountCell(Result, Column));
    }
    return {};
}

QString CellHint(const TDC_Result& Result, int Column)
{
    if (Column == colType) {
        return TypeHint(Result);
    }
    if (ColumnKind(Column) > 0) {
        return CountHint(CountCell(Result, Column));
    }
    // Names and Identical have hints equal to their text.
    return CellText(Result, Column);
}

int CompareByColumn(const TDC_Result& Left, const TDC_Result& Right, int Column)
{
    if (IsNameColumn(Column)) {
        // The comparison is case-insensitive, so "dbo" and "DBO" compare equal and keep their
        // relative order to the sort.
        return QString::compare(DCCellNameOf(Left, Column), DCCellNameOf(Right, Column), Qt::CaseInsensitive);
    }
    if (IsCountColumn(Column)) {
        return DCCellCompareCounts(DCCellCountOf(Left, Column), DCCellCountOf(Right, Column));
    }
    return 0;
}

} // namespace DataCompareCells

/*
 * Holds the schema compare grid's row rules shared by the model, the delegate and sorting. These
 * include the cell texts with the optional modification line, the state and selection images, the
 * tooltips, the row heights, and the row comparison used by the model's sort. The saved sort
 * helpers pack a sort item and its direction into one signed int.
 */
#include "ui/schema/compare_row_texts.h"

#include "model/base_list.h"
#include "model/base_table.h"
#include "model/column.h"
#include "project/compare_results.h"

#include <QDate>

#include <cmath>
#include <cstdlib>

namespace {

// The image indexes of the small image list the grid paints from.
enum TCompareRowImage {
    criSelectable = 5, criSelected = 6, criNothingToSelect = 7, criDropCreate = 60, criAutoMapActive = 87,
    criAutoMapStopped = 89, criTemporal = 90, criSwitchedNotInTarget = 79
};

int CompareRowTexts(const QString& A, const QString& B)
{
    return A.compare(B, Qt::CaseInsensitive);
}

template <class T>
int CompareRowNumbers(T A, T B)
{
    // Only operator< is used, so two equal values, or two that are unordered, give 0.
    return A < B ? -1 : (B < A ? 1 : 0);
}

} // namespace

QString CompareModifiedLine(TDateTime Modified)
{
    // A zero value means no date, so the cell gets no second line.
    if (Modified.Value == 0) {
        return {};
    }
    // The integer part counts days from the epoch fixed here; floor drops the time of day, so 2.75
    // gives two days after it.
    const QDate day = QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(Modified.Value)));
    // The leading carriage return and line feed make the date the cell's second line.
    return QStringLiteral("\r\nModified: ") + day.toString(QStringLiteral("yyyy-MM-dd"));
}

QString ResultCellText(const TResult& Row, int Column, bool ShowModDate, const TCompareKindText& KindText)
{
    switch (Column) {
    case ccType: return KindText ? KindText(Row.TypeImgID) : QString();
    case ccSourceOwner: return Row.SourceOwner;
    case ccSourceName: return ShowModDate ? Row.SourceName + CompareModifiedLine(Row.SrcModified) : Row.SourceName;
    case ccTargetOwner: return Row.TargetOwner;
    case ccTargetName: return ShowModDate ? Row.TargetName + CompareModifiedLine(Row.TgtModified) : Row.TargetName;
    default: return {};
    }
}

const TBaseTable* MappedSourceTable(const TResult& Row)
{
    const auto* table = Row.CResult ? dynamic_cast<const TBaseTable*>(Row.CResult->Source()) : nullptr;
    // Only a table whose schema is mapped counts; any other source object gives nullptr.
    return table && table->IsSchemaMapped ? table : nullptr;
}

TCompareStateImages ResultStateImages(const TResult& Row, bool Switched)
{
    TCompareStateImages images;
    images.State = Row.StateImgID;
    // Later checks win: the temporal image overrides the switched image, and a forced drop/create
    // mark is chosen over the auto-map marks.
    if (Row.Status == osDeleted && Switched) {
        images.State = criSwitchedNotInTarget;
    }
    if (Row.Special == 1) {
        images.State = criTemporal;
    }
    if (Row.CResult && Row.CResult->ForceDropCreate) {
        images.Mark = criDropCreate;
    } else if (MappedSourceTable(Row)) {
        images.Mark = Row.CResult->StopAutoMap ? criAutoMapStopped : criAutoMapActive;
    }
    return images;
}

int ResultSelectImage(const TResult& Row)
{
    if (Row.Selected) {
        return criSelected;
    }
    // A row already selected shows as selected even when it is the same on both sides.
    if (Row.Status == osSame || Row.Status == osColOrderDiffers || Row.NotSupported) {
        return criNothingToSelect;
    }
    return criSelectable;
}

QString AutoMapHint(const TBaseTable& Table, bool Stopped)
{
    QString hint = Stopped ? QStringLiteral("Auto Map is Disabled\r\nTable contains auto mapped columns")
                           : QStringLiteral("Table contains auto mapped columns");
    for (int i = 0; i < Table.Columns()->Count(); ++i) {
        const auto* column = Table.Columns()->ItemAs<TColumn>(i);
        if (!column) {
            continue;
        }
        // A column to be recreated replaces the whole hint and ends the scan, so lines already
        // added for mapped columns are dropped.
        if (column->IsRecreate) {
            hint = Stopped ? QStringLiteral("Table will be recreated - Auto Map is Disabled\r\nSome data may not be copied.")
                           : QStringLiteral("Table will be recreated using mapped column(s)");
            break;
        }
        if (column->IsSchemaMapped) {
            if (!hint.isEmpty()) {
                hint += QStringLiteral("\r\n");
            }
            hint += QStringLiteral("%1 maps to %2").arg(column->ColName(), column->ReverseName);
        }
    }
    // Every hint ends with the action a click takes, which is the opposite of the current state.
    return hint + (Stopped ? QStringLiteral("\r\nClick to enable") : QStringLiteral("\r\nClick to disable"));
}

namespace {

QString CompareRowModifiedHint(const TResult& Row, bool Switched)
{
    // Order decides the text: temporal first, then switched, then auto-mapped table, then forced
    // drop/create.
    if (Row.Special == 1) {
        return QStringLiteral(
            "Temporal Table difference detected. The script may appear the same however the table will be changed.");
    }
    if (Switched) {
        return QStringLiteral("Object found in both - Source will be altered");
    }
    if (const TBaseTable* table = MappedSourceTable(Row)) {
        return AutoMapHint(*table, Row.CResult->StopAutoMap);
    }
    if (Row.CResult && Row.CResult->ForceDropCreate) {
        return QStringLiteral("Object found in both: This object will be Dropped and Recreated - Any data is copied to new table");
    }
    return QStringLiteral("Object found in both: it will be altered or drop/created");
}

} // namespace

QString ResultStateHint(const TResult& Row, bool Switched)
{
    switch (Row.Status) {
    case osSame: return QStringLiteral("Source and Target are the same");
    case osAdded:
        return Switched ? QStringLiteral("Object in Source and will be DROPPED")
                        : QStringLiteral("Object found in Target only - it will be dropped");
    case osDeleted:
        return Switched ? QStringLiteral("Object Not in Source - it will be Created in Source")
                        : QStringLiteral("Object found in Source only - it will be created");
    case osModified: return CompareRowModifiedHint(Row, Switched);
    case osColOrderDiffers:
        return QStringLiteral("Source and Target the same.\r\nHowever the order of columns is different\r\n"
                              "See Project options, Preserve Column order to change.");
    }
    // A status not listed above gets no tooltip.
    return {};
}

QString ResultSelectHint(const TResult& Row, bool DependOn)
{
    if (Row.Selected) {
        switch (Row.Status) {
        case osDeleted: return QStringLiteral("Generate script to deploy object changes");
        case osAdded: return QStringLiteral("Generate script to drop the object");
        default: return QStringLiteral("Generate script to change the object");
        }
    }
    // Unselected rows with nothing to deploy get no tooltip.
    if (Row.Status == osSame || Row.Status == osColOrderDiffers) {
        return {};
    }
    return DependOn ? QStringLiteral("Object deployment ignored")
                    : QStringLiteral("Object deployment ignored unless a dependent object");
}

int ResultRowHeight(bool ShowModDate)
{
    // The taller height leaves room for the date line.
    return ShowModDate ? 35 : 24;
}

int GroupRowHeight()
{
    return 24;
}

int SortItemColumn(int SortItem)
{
    static const int columns[] = {ccType, ccType, ccSourceOwner, ccSourceName, ccState,
                                  ccSelect, ccTargetOwner, ccTargetName, ccSourceName, ccTargetName};
    // Any item outside 0-9 falls back to the Type column.
    return SortItem >= 0 && SortItem < 10 ? columns[SortItem] : ccType;
}

int SavedSortValue(int SortItem, bool Descending)
{
    // The item is shifted by 1 so item 0 can still carry a sign: item 3 descending saves -4, and
    // SavedSortItem(-4) gives back 3.
    return Descending ? -(SortItem + 1) : SortItem + 1;
}

int SavedSortItem(int Saved)
{
    return std::abs(Saved) - 1;
}

bool SavedSortDescending(int Saved)
{
    return Saved < 0;
}

int CompareResultRows(const TResult& A, const TResult& B, int Column, int ActiveSortItem, bool ShowModDate,
                      const TCompareKindText& KindText)
{
    // Only when the active sort item asks for it do the name columns compare by modification time
    // instead of by text.
    if (Column == ccSourceName && ActiveSortItem == cmsSourceModified) {
        return CompareRowNumbers(A.SrcModified.Value, B.SrcModified.Value);
    }
    if (Column == ccTargetName && ActiveSortItem == cmsTargetModified) {
        return CompareRowNumbers(A.TgtModified.Value, B.TgtModified.Value);
    }
    if (Column == ccState) {
        // The state image number is compared as text, so 10 sorts before 9.
        return CompareRowTexts(QString::number(A.StateImgID), QString::number(B.StateImgID));
    }
    if (Column == ccSelect) {
        const auto yesNo = [](bool Selected) { return Selected ? QStringLiteral("Yes") : QStringLiteral("No"); };
        // Ascending puts unselected rows ("No") before selected ones ("Yes").
        return CompareRowTexts(yesNo(A.Selected), yesNo(B.Selected));
    }
    // Every other column compares its displayed cell text without case, so the date line counts
    // when it is shown.
    return CompareRowTexts(ResultCellText(A, Column, ShowModDate, KindText),
                           ResultCellText(B, Column, ShowModDate, KindText));
}

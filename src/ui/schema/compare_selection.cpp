/*
 * Applies selection actions to the rows of a TCompareRows and keeps three things in step: the
 * row's Selected flag, its result's selected state and the item's deselection memory. RowsOfAction
 * picks the rows an action reaches. WantCheckResult changes one row through SetRowSelected, and
 * ReinstateUnSelected replays the memory after the rows are rebuilt. SelectionSummary reads only
 * the rows' flags.
 */
#include "ui/schema/compare_selection.h"

#include "project/compare_results.h"
#include "project/project_list_item.h"
#include "ui/schema/compare_row_texts.h"
#include "ui/schema/compare_rows.h"

#include <algorithm>

namespace {

// Separates the parts of a deselection key; names never hold it.
constexpr QChar kUnselectedKeySeparator = QChar(0x1F);

// The summary's colours: dark grey when all or nothing is to do, black when
// the user chose part of the differences.
const QColor kSelectionSummaryGrey = QColor(0x68, 0x68, 0x68);
const QColor kSelectionSummaryBlack = QColor(Qt::black);

// Odd actions (1, 3, 5, 7) select. The toggle, 0, is even, and WantCheckResult handles it before
// ever asking this.
bool SelectionActionSelects(int Action)
{
    return Action % 2 == 1;
}

bool SelectionRowReached(const TResult& Row, int Action, int GroupID, const std::vector<TResult*>& Highlighted)
{
    switch (Action) {
    case csaToggle:
    case csaSelectHighlighted:
    case csaDeselectHighlighted:
        // A highlighted row must also be visible; this is a linear search of Highlighted for each
        // row.
        return Row.Visible && std::find(Highlighted.begin(), Highlighted.end(), &Row) != Highlighted.end();
    case csaSelectVisible:
    case csaDeselectVisible: return Row.Visible;
    case csaSelectGroup:
    case csaDeselectGroup: return Row.Visible && Row.GroupID == GroupID;
    case csaSelectAll:
    case csaDeselectAll: return true;
    default: return false;
    }
}

void SetRowSelected(TResult& Row, bool Selected, TProjectListItem* Item)
{
    // CResult must not be null; WantCheckResult checks this through IsSelectableResult before
    // calling.
    Row.CResult->SetSelected(Selected);
    Row.Selected = Selected;
    if (!Item) {
        return;
    }
    if (Selected) {
        Item->RemoveUnselected(UnselectedObjectKey(Row));
    } else {
        Item->AddUnSelected(UnselectedObjectKey(Row));
    }
}

} // namespace

bool IsSelectableResult(const TResult& Row)
{
    // A row without a result is never selectable.
    return Row.CResult && Row.CResult->Status != osSame && Row.CResult->Status != osColOrderDiffers;
}

QString UnselectedObjectKey(const TResult& Row)
{
    return Row.SourceName + kUnselectedKeySeparator + Row.SourceOwner + kUnselectedKeySeparator + Row.TargetName +
           kUnselectedKeySeparator + Row.TargetOwner;
}

bool WantCheckResult(TResult& Row, int Column, int Action, TProjectListItem* Item)
{
    // The State column toggles automatic mapping whatever the Action, and always reports a change.
    if (Column == ccState && MappedSourceTable(Row)) {
        Row.CResult->StopAutoMap = !Row.CResult->StopAutoMap;
        return true;
    }
    if (Column != ccSelect || !IsSelectableResult(Row) || Action < csaToggle || Action > csaDeselectAll) {
        return false;
    }
    // A toggle flips the result's state, not the row's flag.
    const bool selected = Action == csaToggle ? !Row.CResult->Selected() : SelectionActionSelects(Action);
    // A row whose flag disagrees with its result counts as changed even when it matches the new
    // value; row false and result true, then select, gives true.
    const bool changed = selected != Row.Selected || selected != Row.CResult->Selected();
    SetRowSelected(Row, selected, Item);
    return changed;
}

std::vector<TResult*> RowsOfAction(const TCompareRows& Rows, int Action, int GroupID,
                                   const std::vector<TResult*>& Highlighted)
{
    std::vector<TResult*> reached;
    for (const std::unique_ptr<TResult>& row : Rows.ResultList()) {
        if (SelectionRowReached(*row, Action, GroupID, Highlighted)) {
            reached.push_back(row.get());
        }
    }
    return reached;
}

// Rows are deselected whatever their visibility, since WantCheckResult does not check Visible.
// Rows that cannot be selected are left alone.
void ReinstateUnSelected(const TCompareRows& Rows, TProjectListItem* Item)
{
    if (!Item) {
        return;
    }
    for (const std::unique_ptr<TResult>& row : Rows.ResultList()) {
        if (Item->IsUnselected(UnselectedObjectKey(*row))) {
            WantCheckResult(*row, ccSelect, csaDeselectVisible, Item);
        }
    }
}

void ApplyRowSelectionToResults(const TCompareRows& Rows)
{
    for (const std::unique_ptr<TResult>& row : Rows.ResultList()) {
        // Rows with no result, not-supported rows and rows that cannot be selected are skipped, so
        // their results keep what they had.
        if (row->CResult && !row->NotSupported && IsSelectableResult(*row)) {
            row->CResult->SetSelected(row->Selected);
        }
    }
}

void ApplyResultSelectionToRows(const TCompareRows& Rows)
{
    for (const std::unique_ptr<TResult>& row : Rows.ResultList()) {
        if (row->CResult && !row->NotSupported && IsSelectableResult(*row)) {
            row->Selected = row->CResult->Selected();
        }
    }
}

// Every row counts. Differing means any status but osSame. The summary is black only when part or
// none of the differences are selected. With 10 rows, 4 differing and 2 selected, it reads "2
// Selected of 4" in black. No rows gives empty text in grey.
TSelectionSummary SelectionSummary(const TCompareRows& Rows)
{
    TSelectionSummary summary;
    summary.Color = kSelectionSummaryGrey;
    int rows = 0;
    int differing = 0;
    for (const std::unique_ptr<TResult>& row : Rows.ResultList()) {
        ++rows;
        // Column-order differences count as differing although they cannot
        // be selected.
        if (row->CResult && row->CResult->Status != osSame) {
            ++differing;
        }
        if (row->Selected) {
            ++summary.Selected;
        }
    }
    if (rows == 0) {
        return summary;
    }
    if (differing > 0 && differing == summary.Selected) {
        summary.Text = QStringLiteral("All %1 Selected").arg(differing);
    } else if (differing > 0 && summary.Selected == 0) {
        summary.Text = QStringLiteral("None Selected of %1").arg(differing);
        summary.Color = kSelectionSummaryBlack;
    } else if (differing > 0) {
        summary.Text = QStringLiteral("%1 Selected of %2").arg(summary.Selected).arg(differing);
        summary.Color = kSelectionSummaryBlack;
    } else {
        summary.Text = QStringLiteral("%1 Objects are Equal").arg(rows);
    }
    return summary;
}

int HeaderGlyphAction(int X, int ColumnLeft, bool Ctrl)
{
    const int offset = X - ColumnLeft;
    // The bounds are exclusive: offsets 5-16 select and 21-33 deselect. With the column at 100, a
    // click at 110 has offset 10 and selects.
    if (offset > 4 && offset < 17) {
        return Ctrl ? csaSelectAll : csaSelectVisible;
    }
    if (offset > 20 && offset < 34) {
        return Ctrl ? csaDeselectAll : csaDeselectVisible;
    }
    return -1;
}

int HeaderGlyphOffset(bool Select)
{
    // Both offsets fall inside their zones, so HeaderGlyphAction(ColumnLeft +
    // HeaderGlyphOffset(s), ColumnLeft, Ctrl) maps back to the matching action.
    return Select ? 6 : 26;
}

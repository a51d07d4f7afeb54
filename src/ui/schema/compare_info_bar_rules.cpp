#include "ui/schema/compare_info_bar_rules.h"

TCompareInfoBarShape CompareInfoBarShape(const TCompareInfoBarState& State)
{
    // Outside the on-completion steps the counters and the Filters button's
    // image tell that a filter is active, so the counting note stays hidden.
    const bool countNote =
        State.HasRules && State.NoticeShown && (State.RowsFiltered || State.SelectionAction);
    TCompareInfoBarShape shape;
    shape.NoteShown = countNote || State.NoteIsMessage;
    shape.ProjectBelow = countNote;
    if (State.Switched) {
        shape.Height = CompareInfoBarTwoRows;
    } else if (State.NoticeShown || shape.NoteShown) {
        shape.Height = CompareInfoBarTextRow;
    }
    return shape;
}

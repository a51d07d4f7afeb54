/*
 * Counts the selected results that differ and that the caller's IsShown test hides, then turns
 * those counts into the question asked before scripting. CountHiddenSelection's result feeds
 * HiddenSelectionQuestion, which gives an empty string when no row is hidden.
 */
#include "project/hidden_selection.h"

#include "project/compare_results.h"

THiddenSelection CountHiddenSelection(const TCompareResults& Results,
                                      const std::function<bool(const TCompareResult&)>& IsShown)
{
    THiddenSelection hidden;
    // The loop guard re-checks the group list on each pass; with no group list the loop runs zero
    // times and both counts stay 0.
    for (int g = 0; Results.ResultGroups() && g < Results.ResultGroups()->Count(); ++g) {
        const TCompareResultGroup* group = Results.Group(g);
        if (!group || group->NotSupportedGroup) {
            continue;
        }
        for (int r = 0; r < group->GetResultCount(); ++r) {
            const TCompareResult* result = group->Result(r);
            // IsShown is called last, only for non-null, selected results whose status is not
            // osSame.
            if (!result || !result->Selected() || result->Status == osSame || IsShown(*result)) {
                continue;
            }
            ++hidden.Rows;
            // Only osAdded results add to Drops, so Drops never exceeds Rows.
            hidden.Drops += result->Status == osAdded ? 1 : 0;
        }
    }
    return hidden;
}

QString HiddenSelectionQuestion(const THiddenSelection& Hidden)
{
    if (Hidden.Rows <= 0) {
        return {};
    }
    // For example, Rows 3 and Drops 1 give "3 selected objects are hidden by the filters and will
    // be scripted. 1 of them will be dropped from the target.", a blank line, and then the
    // question.
    const QString rows = Hidden.Rows == 1 ? QStringLiteral("1 selected object is")
                                          : QStringLiteral("%1 selected objects are").arg(Hidden.Rows);
    QString drops;
    if (Hidden.Drops > 0) {
        drops = Hidden.Drops == 1 ? QStringLiteral(" 1 of them will be dropped from the target.")
                                  : QStringLiteral(" %1 of them will be dropped from the target.").arg(Hidden.Drops);
    }
    return rows + QStringLiteral(" hidden by the filters and will be scripted.") + drops +
           QStringLiteral("\r\n\r\nScript the hidden objects as well?");
}

/*
 * Routes window messages to the schema compare form and drives the on-completion steps that run
 * after a compare. HandleCommandMessage first keeps only a known set of message codes. It then
 * drops any message whose LParam does not name this form's item, or that arrives while FPending is
 * set. The rest go to handlers for script tab closing, script completion, snapshots, reports and
 * the end of the run. The report and snapshot handlers take the item's next on-completion step and
 * then post WM_NEXT_ON_COMPLETION to the project manager so the following step can run.
 */
#include "ui/schema/schema_compare_form.h"

#include "project/oncompletion.h"
#include "project/project.h"
#include "project/project_list_item.h"
#include "project/snapshot_naming.h"
#include "project/window_messages.h"

#include <QLabel>
#include <QToolButton>

bool TfSchemaCompare::HandleCommandMessage(QEvent* Event, const TMessage& Message)
{
    // This first switch only decides whether the form handles the code at all. Unknown codes
    // return false so another handler can take them. WM_RUNNING_SCRIPT is finished here because it
    // names its item in WParam, not LParam.
    switch (Message.Msg) {
    case WM_SCRIPT_TAB_CLOSED:
    case WM_SCRIPT_DONE:
    case WM_PRINT_SCHEMA_TREE:
    case WM_PRINT_COMPARE_DETAILS:
    case WM_PRINT_EXEC_SUMMARY:
    case WM_SAVE_SNAPSHOT:
    case WM_SAVE_SNAPSHOT_QUIET:
    case WM_ON_COMPLETION_DONE: break;
    case WM_RUNNING_SCRIPT:
        // The text travels in the event; the first parameter names the item.
        if (const auto* text = dynamic_cast<const TTextMessageEvent*>(Event);
            text && IsOwnItem(Message.WParam) && !FPending) {
            ShowOnCompletionNotice(text->Text);
        }
        return true;
    default: return false;
    }
    // Messages for another item, or any that arrive while FPending is set, still count as handled,
    // so no other handler acts on them.
    if (!IsOwnItem(Message.LParam) || FPending) {
        return true;
    }
    switch (Message.Msg) {
    case WM_SCRIPT_TAB_CLOSED: ScriptTabClosed(); break;
    case WM_SCRIPT_DONE:
        // WParam carries the error count. For example, 1 gives "(1 error)" and 3 gives "(3
        // errors)".
        ShowOnCompletionNotice(QStringLiteral("Running On Completion - Execute done (%1 %2)")
                                   .arg(Message.WParam)
                                   .arg(Message.WParam == 1 ? QStringLiteral("error") : QStringLiteral("errors")));
        break;
    case WM_SAVE_SNAPSHOT: OnCompletionSnapshot(true); break;
    case WM_SAVE_SNAPSHOT_QUIET: OnCompletionSnapshot(false); break;
    case WM_ON_COMPLETION_DONE: OnCompletionDone(); break;
    // Only the three print codes reach the default, since every other code let through above has
    // its own case.
    default: OnCompletionReport(Message.Msg, Message.WParam); break;
    }
    return true;
}

void TfSchemaCompare::ShowOnCompletionNotice(const QString& Text)
{
    // The notice changes only while the project's on-completion list is active and the label is
    // showing. Without a project, the text stays as it was.
    const TOnCompletion* list = Project ? Project->OnCompletion() : nullptr;
    if (list && list->Active && !lOnCompNotice->isHidden()) {
        lOnCompNotice->setText(Text);
    }
}

void TfSchemaCompare::ScriptTabClosed()
{
    // An item the script did not update gets its sync and single-script buttons back, and NoSync
    // is cleared.
    if (!CurPMItem->Updated) {
        NoSync = false;
        bSync->setEnabled(true);
        bSingleScript->setEnabled(true);
    }
    // When SOC is socRun, it is reset to socNone and the refresh below is skipped for this close.
    if (CurPMItem->SOC == socRun) {
        CurPMItem->SOC = socNone;
        return;
    }
    // A refresh runs only after the script updated the item, while the application is neither
    // closing nor asked to close, and only if AutoRefresh or AsCmdDone is set.
    if (CurPMItem->Updated && !AppClosing.load() && !AppCloseRequested.load() &&
        (CurPMItem->AutoRefresh || CurPMItem->AsCmdDone)) {
        Refresh(false);
    }
}

void TfSchemaCompare::OnCompletionDone()
{
    LockForOmComp(true);
    SetInfoLayout();
    if (!CurPMItem->Updated) {
        NoSync = false;
        bSync->setEnabled(true);
        bSingleScript->setEnabled(true);
    }
}

void TfSchemaCompare::OnCompletionReport(quint32 Msg, qintptr WParam)
{
    // With no step left, nothing is printed and no next step is posted.
    const TCompleteItem* step = CurPMItem->NextOnCom();
    if (!step) {
        return;
    }
    // The print methods read IsOnCompletion while building, so it is set before printing and
    // cleared afterwards.
    IsOnCompletion = true;
    // An unattended report shows what the grid's filter shows, selected or not.
    PrintOptions = TComparePrintOptions{};
    bool built = false;
    switch (Msg) {
    // For the tree report, WParam 1 selects the target schema and any other value selects the
    // source.
    case WM_PRINT_SCHEMA_TREE: built = PrintSchemaTree(WParam == 1); break;
    case WM_PRINT_COMPARE_DETAILS: built = PrintSchemaCompare(nullptr); break;
    default: built = PrintSchemaExecSummary(); break;
    }
    // A built report opens its tab unless the step hides it. A failed one is logged only when the
    // builder left an error message.
    if (built && !step->HideTab) {
        PostToAllForms(MakeMessage(WM_OPEN_REPORT_TAB, 9, CurPMItem->ID));
    } else if (!built && !ReportError().isEmpty()) {
        LogFailedReport();
    }
    IsOnCompletion = false;
    // The next step is requested whether the report succeeded or not, so a failed report does not
    // stop the run.
    PostToProjectManager(MakeMessage(WM_NEXT_ON_COMPLETION, 0, CurPMItem->ID));
}

void TfSchemaCompare::OnCompletionSnapshot(bool Notify)
{
    // Without a pending step, nothing is saved or posted. An empty file name skips the save, but
    // the run still advances.
    if (const TCompleteItem* step = CurPMItem->NextOnCom()) {
        const QString fileName = OnCompletionSnapshotFileName(*step);
        if (!fileName.isEmpty()) {
            SaveSnapshot(false, fileName, Notify);
        }
        PostToProjectManager(MakeMessage(WM_NEXT_ON_COMPLETION, 0, CurPMItem->ID));
    }
}

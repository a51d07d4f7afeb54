// The messages of the data compare tab's script, report and On Completion
// steps, and of the main window's resize.

#include "ui/data/data_compare.h"

#include "project/dc_project.h"
#include "project/oncompletion.h"
#include "project/project_list_item.h"
#include "project/window_messages.h"
#include "ui/controls/msg_dialog.h"
#include "ui/data/base_print.h"

#include <QLabel>

// HandleRunMessage answers true for each message it recognizes, even one it then ignores, and
// false for any other, so the caller can pass that one on.
bool TfDataCompare::HandleRunMessage(const QEvent& Event, const TMessage& Message)
{
    // Three messages are acted on at once. The five below fall through to a check that LParam
    // names this tab's item and that no load is pending; a message for another item is still
    // answered true, without any action.
    switch (Message.Msg) {
    case WM_RUNNING_SCRIPT:
        // The text travels in the event; the first parameter names the item.
        if (const auto* text = dynamic_cast<const TTextMessageEvent*>(&Event);
            text && IsOwnItem(Message.WParam) && !FPending) {
            ShowOnCompletionText(text->Text);
        }
        return true;
    case WM_REPORT_THREAD_DONE: ReportThreadDone(); return true;
    case WM_MAIN_RESIZED: MainResized(); return true;
    case WM_SCRIPT_TAB_CLOSED:
    case WM_SCRIPT_DONE:
    case WM_PRINT_DATA_REPORT:
    case WM_ON_COMPLETION_DONE:
    case WM_PRINT_FILE_CLOSED: break;
    default: return false;
    }
    if (!IsOwnItem(Message.LParam) || FPending) {
        return true;
    }
    switch (Message.Msg) {
    case WM_SCRIPT_TAB_CLOSED: ScriptTabClosed(); break;
    case WM_SCRIPT_DONE: ScriptDone(Message.WParam); break;
    case WM_PRINT_DATA_REPORT: PrintData(); break;
    case WM_ON_COMPLETION_DONE: OnCompletionDone(); break;
    // Only WM_PRINT_FILE_CLOSED reaches here, since just the five messages let through by the
    // first switch arrive.
    default:
        if (FPrint) {
            FPrint->ClearPrintDataDetails();
        }
        break;
    }
    return true;
}

void TfDataCompare::ShowOnCompletionText(const QString& Text)
{
    const TOnCompletion* list = Project ? Project->OnCompletion() : nullptr;
    // The text appears only while the project's On Completion list is active and the label is
    // showing.
    if (list && list->Active && !lDoingOC->isHidden()) {
        lDoingOC->setText(Text);
    }
}

void TfDataCompare::ScriptDone(qintptr Errors)
{
    // Only counts above 1 take the plural: Errors 1 gives "(1 error)", Errors 3 gives "(3
    // errors)", and Errors 0 gives "(0 error)".
    ShowOnCompletionText(QStringLiteral("Running On Completion - Execute done (%1 %2)")
                             .arg(Errors)
                             .arg(Errors > 1 ? QStringLiteral("errors") : QStringLiteral("error")));
}

void TfDataCompare::OnCompletionDone()
{
    // Releasing the lock enables the buttons again and hides the On Completion label; the layout
    // is then rebuilt to match.
    LockForOmComp(true);
    SetInfoLayout();
}

void TfDataCompare::MainResized()
{
    // The dimmed background behind the dialog is captured again.
    if (QWidget* dialog = VisibleBulkDialog()) {
        RefreshDimMsg(pResults, PM, dialog);
    }
}

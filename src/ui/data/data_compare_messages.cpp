/*
 * Routes the program's window messages, delivered as Qt events, to the data compare tab. `event`
 * passes on only the message range and the main-resize message. `HandleMessage` lets the export
 * handler try first, then switches on the message number and sends anything left over to the run
 * handler. Status messages count only for the tab's own project item. `ProcessingMsg` picks among
 * the dimmer's wait text, the script progress label and the filter hint.
 */
#include "ui/data/data_compare.h"

#include "project/project_list_item.h"
#include "project/window_messages.h"
#include "ui/controls/dimmer.h"
#include "ui/data/data_compare_model.h"

#include <QLabel>

bool TfDataCompare::event(QEvent* Event)
{
    // The range includes WM_FIRST_MESSAGE but stops before WM_DIMMER_CLOSE. WM_MAIN_RESIZED is
    // added on its own.
    const bool message = (Event->type() >= QEvent::Type(WM_FIRST_MESSAGE) &&
                          Event->type() < QEvent::Type(WM_DIMMER_CLOSE)) ||
                         Event->type() == QEvent::Type(WM_MAIN_RESIZED);
    // Events that aren't messages, or that no handler takes, go on to QWidget::event.
    if (message && HandleMessage(*Event)) {
        return true;
    }
    return QWidget::event(Event);
}

bool TfDataCompare::IsOwnItem(qintptr ItemID) const
{
    // Status and tab messages for another project's item are ignored, and so are any that arrive
    // while the tab or the application is closing.
    return CurPMItem && CurPMItem->ID == ItemID && !FDestroying && !AppClosing.load();
}

bool TfDataCompare::HandleMessage(const QEvent& Event)
{
    const auto* message = dynamic_cast<const TWindowMessageEvent*>(&Event);
    if (!message) {
        return false;
    }
    const TMessage& m = message->Message;
    if (HandleExportMessage(m)) {
        return true;
    }
    switch (m.Msg) {
    case WM_PROJECT_STATUS:
        if (IsOwnItem(m.LParam)) {
            ProcessingMsg();
        }
        // Returns true even when the item isn't ours, so QWidget never sees these messages.
        return true;
    case WM_TAB_SELECTED:
        if (!AppClosing.load() && !FDestroying && !FPending && FModel->rowCount() > 0) {
            MakeFirstFocusNode(false);
        }
        return true;
    case WM_PROJECT_TAB_CLOSED:
        if (IsOwnItem(m.LParam) && m.WParam == ttDataScript) {
            lStatus->hide();
            lStatus->clear();
            lFilterHint->show();
        }
        return true;
    case WM_EDIT_FORM_CHANGED:
        // Any item's details may name this project's connections.
        SetTabCaption();
        return true;
    case WM_PROJECT_SAVED: return true;
    default: return HandleRunMessage(Event, m);
    }
}

void TfDataCompare::ProcessingMsg()
{
    // The order matters: the running compare's wait text wins over the script progress, and only
    // when neither applies is the label reset.
    if (CurPMItem->DataRunning && FDimForm) {
        FDimForm->UpdateWaitMsg(CurPMItem->UpdateMsg.isEmpty() ? QStringLiteral("Waiting for results..")
                                                               : CurPMItem->UpdateMsg);
        return;
    }
    if (CurPMItem->GeneratingScript && !CurPMItem->UpdateMsg.isEmpty()) {
        lStatus->setText(CurPMItem->UpdateMsg);
        lStatus->show();
        lFilterHint->hide();
        return;
    }
    // The layout is rebuilt only when scripting has just ended, not on every idle status message.
    const bool wasScripting = ScriptingActive;
    ScriptingActive = false;
    lStatus->hide();
    lFilterHint->show();
    if (wasScripting) {
        SetInfoLayout();
    }
}

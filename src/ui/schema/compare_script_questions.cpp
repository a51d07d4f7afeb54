/*
 * Two message-box helpers for a compare tab whose item has a script running.
 * RefusedWhileScriptRuns shows its notice only when Running and returns that same flag, so the
 * caller can bail out in one test. ConfirmCloseWhileScriptRuns asks Yes/No, and only Yes returns
 * true.
 */
#include "ui/schema/compare_script_questions.h"

#include "project/window_messages.h"
#include "ui/controls/msg_dialog.h"

bool RefusedWhileScriptRuns(bool Running, QWidget* Parent, QWidget* LockPanel)
{
    if (Running) {
        ShowMsgOK(QStringLiteral("RunScript1"), Parent, LockPanel, QStringLiteral("Script Running"),
                  QStringLiteral("A script is currently executing and refreshing the project at this time may not "
                                 "read all of the updated details. Either wait for the script to complete or "
                                 "terminate the active script"));
    }
    return Running;
}

bool ConfirmCloseWhileScriptRuns(QWidget* Parent, QWidget* LockPanel, qintptr ItemID, bool StopScript)
{
    const int answer = ShowMsg(QStringLiteral("CloseScript2"), Parent, LockPanel, QStringLiteral("Script Running"),
                               QStringLiteral("A script is currently executing and closing this tab will also "
                                              "terminate the script possibly leaving your database in an "
                                              "unexpected state. Are you sure you want to close now?"),
                               bttYesNo);
    // Any answer other than mrDlgYes returns false, and no stop message is sent.
    if (answer != mrDlgYes) {
        return false;
    }
    // While the program is closing, no stop broadcast is sent, even on Yes.
    if (StopScript && !AppClosing.load()) {
        // The item ID goes in the message's last parameter, so only that item's script is named.
        TMessage stop = MakeMessage(WM_STOP_SCRIPT, 0, ItemID);
        BroadcastMessage(stop, false);
    }
    return true;
}

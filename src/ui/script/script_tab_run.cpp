// Running the script: the warning first, the run on the display, its end,
// stopping it and closing the tab while it runs.

#include "ui/script/script_tab_form.h"

#include "core/completion_log.h"
#include "project/connection.h"
#include "project/oncompletion.h"
#include "project/project.h"
#include "project/system_settings.h"
#include "project/window_messages.h"
#include "script/engine/data_project_access.h"
#include "script/schema_script.h"
#include "ui/controls/msg_dialog.h"
#include "ui/data/remember_dialog.h"
#include "ui/data/std_data_display.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <exception>

namespace {

// The warning flags the two kinds of script ask about.
constexpr int ScriptRunSchemaWarningFlag = 2;
constexpr int ScriptRunDataWarningFlag = 5;
// How long a confirmed close waits for the stopped run to end.
constexpr int ScriptRunStopWaitMs = 1000;
// The project manager's request that closes the selected tab.
constexpr qintptr ScriptRunCloseSelectedTab = 3;

// The non-blocking close question is both shown and closed under this name, so the two calls must
// use the same text.
QString ScriptRunCloseQuestionName()
{
    return QStringLiteral("CloseScript1");
}

// The local time stamp written into the run log lines.
QString ScriptRunNow()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

} // namespace

// RunScript reads the flag and WarningAnswered writes it. Both go through this method, so an
// answer is saved under the same flag it was asked about.
int TfSvrSync::RunWarningFlag() const
{
    return FDataMode ? ScriptRunDataWarningFlag : ScriptRunSchemaWarningFlag;
}

// This is the run the user starts. It is ignored while a run, a warning or a pending state is
// active, or while the application closes. FRunIsStep is false, so a refusal does not advance the
// on-completion chain. A set warning flag skips the dialog; otherwise WarningAnswered continues.
void TfSvrSync::RunScript()
{
    if (!FCurPMItem || FRunning || FWarning || FPending || AppClosing.load()) {
        return;
    }
    TSystemSettings* settings = GlobalSystemSettings();
    const int flag = RunWarningFlag();
    FRunIsStep = false;
    if (settings && settings->GetWarningFlag(flag)) {
        StartScriptRun();
        return;
    }
    FWarning = new TfRemberDlg(this);
    FWarning->setObjectName(QStringLiteral("warndlg"));
    FWarning->Load(FDataMode ? TRememberMode::rmDataScript : TRememberMode::rmSchemaScript,
                   FCurPMItem->SwitchActive());
    FWarning->cbNoShow->setChecked(settings && settings->GetWarningFlag(flag));
    connect(FWarning, &QDialog::finished, this, &TfSvrSync::WarningAnswered);
    EnableCommands();
    // open() returns at once. The answer comes back through finished, and the commands were just
    // updated to reflect the open dialog.
    FWarning->open();
}

void TfSvrSync::WarningAnswered(int Result)
{
    // FWarning is cleared first, so RunScript can open a new warning. deleteLater is used because
    // this runs inside the dialog's own finished signal.
    TfRemberDlg* dialog = FWarning;
    FWarning = nullptr;
    if (!dialog) {
        return;
    }
    // The user's choice not to be warned again holds whatever the answer.
    if (TSystemSettings* settings = GlobalSystemSettings()) {
        settings->SetWarningFlag(RunWarningFlag(), dialog->cbNoShow->isChecked());
    }
    dialog->deleteLater();
    if (Result == QDialog::Accepted && FCurPMItem && !AppClosing.load()) {
        StartScriptRun();
    }
    EnableCommands();
}

void TfSvrSync::ReleaseWarning()
{
    if (!FWarning) {
        return;
    }
    // Disconnecting before delete ensures a dialog torn down with the tab can no longer reach
    // WarningAnswered.
    disconnect(FWarning, nullptr, this, nullptr);
    delete FWarning;
    FWarning = nullptr;
}

// Returns true only when the display reports that it is running after RunQuery. When the run is
// refused, the failure is counted and logged. For a step, the chain then moves on so it does not
// stall. Example: a step run where NotRunnableReason gives "X" adds one error, logs "X" and posts
// WM_NEXT_ON_COMPLETION.
bool TfSvrSync::StartScriptRun()
{
    const QString refusal = NotRunnableReason();
    if (!refusal.isEmpty() || !ChangedSide()) {
        CountFailedStep(refusal.isEmpty() ? QStringLiteral("Deployment Script could not be executed") : refusal);
        if (FRunIsStep) {
            NextOnCompletion();
        }
        return false;
    }
    FRunning = true;
    EnableCommands();
    // Data mode runs the script saved in FDataScriptFilename; schema mode runs the displayed text.
    // The Scripting or DataScripting flag set here is what TabCloseQuery checks.
    const bool fromFile = FDataMode;
    FSQLDetail->SetScriptFromFile(fromFile);
    if (fromFile) {
        FSQLDetail->SetScriptFilename(FDataScriptFilename);
        FCurPMItem->DataScripting = true;
    } else {
        FCurPMItem->Scripting = true;
    }
    // Lets the display itself advance the on-completion chain when the run ends, but only for a
    // step.
    FSQLDetail->SetNextStepAfterRun(FRunIsStep);
    TMessage runState = MakeMessage(WM_SCRIPT_STATE_CHANGED, 0, FCurPMItem->ID);
    BroadcastMessage(runState, false);
    QStringList lines;
    if (fromFile) {
        lines << QStringLiteral("Generating Deployment Script file for execution. Started at ") + ScriptRunNow()
              << QStringLiteral("Script filename: %1").arg(FDataScriptFilename);
    } else {
        lines << QStringLiteral("Starting Deployment Script execution at ") + ScriptRunNow();
        if (FScript) {
            lines += DroppedObjectLogLines(FScript->DroppedObjects());
        }
    }
    WriteRunLog(lines);
    try {
        FSQLDetail->RunQuery(FAsNewDB);
    } catch (const std::exception&) {
        // The display showed why; the run did not start.
    }
    // Any exception above also ends here. Every flag the start set is reset, and a step still
    // advances.
    if (!FSQLDetail->Running()) {
        // The runner said why it could not start; the step still ends.
        FRunning = false;
        FCurPMItem->Scripting = false;
        FCurPMItem->DataScripting = false;
        CountFailedStep(QStringLiteral("Deployment Script could not be started"));
        EnableCommands();
        if (FRunIsStep) {
            NextOnCompletion();
        }
        return false;
    }
    return true;
}

bool TfSvrSync::RunFromTmp()
{
    FRunIsStep = true;
    return StartScriptRun();
}

void TfSvrSync::ScriptDone(qintptr ItemID)
{
    // An end report is ignored if it belongs to another item or arrives when no run is active.
    // RunEnded releases a waiting WaitForRunEnd.
    if (!FCurPMItem || ItemID != FCurPMItem->ID || !FRunning) {
        return;
    }
    FRunning = false;
    FRunIsStep = true;
    EnableCommands();
    emit RunEnded();
}

bool TfSvrSync::event(QEvent* Event)
{
    // Only events whose type lies in the message range are cast to TWindowMessageEvent; all others
    // go to QWidget. A stop message for another item is consumed without effect.
    const auto type = static_cast<quint32>(Event->type());
    const auto* message = type >= WM_FIRST_MESSAGE && type < WM_DIMMER_CLOSE
                              ? dynamic_cast<TWindowMessageEvent*>(Event)
                              : nullptr;
    if (!message) {
        return QWidget::event(Event);
    }
    const bool ofItem = FCurPMItem && message->Message.LParam == FCurPMItem->ID;
    switch (message->Message.Msg) {
    case WM_STOP_SCRIPT:
        if (ofItem) {
            StopScripting();
        }
        return true;
    case WM_SCRIPT_DONE:
        ScriptDone(message->Message.LParam);
        return true;
    case WM_TAB_SELECTED:
        TabSelected();
        return true;
    default:
        return QWidget::event(Event);
    }
}

void TfSvrSync::TabSelected()
{
    // Needs the new-database mode or a running project. The display gets the selection as a posted
    // event, so it handles it after this returns.
    if ((!FAsNewDB && !(FCurPMItem && FCurPMItem->RunProject())) || AppClosing.load() || AppCloseRequested.load() ||
        !FSQLDetail) {
        return;
    }
    FSQLDetail->setVisible(true);
    QCoreApplication::postEvent(FSQLDetail, new TWindowMessageEvent(MakeMessage(WM_TAB_SELECTED, 0, 0)));
}

void TfSvrSync::StopScripting()
{
    if (FSQLDetail) {
        FSQLDetail->SetStop(true);
    }
}

// Returning true lets the tab close. During a run the question is asked without blocking and false
// is returned. On "yes", CloseScriptAnswered sets FConfirmCloseTab and asks the manager to close
// again. That second query then returns true at once. The QPointer keeps a late answer from
// reaching a destroyed tab.
bool TfSvrSync::TabCloseQuery()
{
    if (!FCurPMItem || FConfirmCloseTab) {
        return true;
    }
    if (FCurPMItem->Scripting || FCurPMItem->DataScripting) {
        QPointer<TfSvrSync> self(this);
        ShowMsgNonBlocking(ScriptRunCloseQuestionName(), this, nullptr, QStringLiteral("Script Running"),
                           QStringLiteral("A script is currently executing and closing this tab will terminate the "
                                          "script possibly leaving your database in an unexpected state. Are you "
                                          "sure you want to close now?"),
                           [self](QObject*, const QString&, int Result) {
                               if (self) {
                                   self->CloseScriptAnswered(Result);
                               }
                           },
                           bttYesNo, kDialogKindMessage, QString());
        return false;
    }
    // An unanswered warning goes with the tab.
    ReleaseWarning();
    return true;
}

void TfSvrSync::CloseScriptAnswered(int Result)
{
    CloseMsgNonBlocking(ScriptRunCloseQuestionName());
    // Only a "yes" proceeds, and only while the tab still has an item.
    if (Result != mrDlgYes || !FCurPMItem) {
        return;
    }
    FConfirmCloseTab = true;
    StopScripting();
    WaitForRunEnd();
    TMessage close = MakeMessage(WM_CLOSE_PROJECT_TABS, ScriptRunCloseSelectedTab, FCurPMItem->ID);
    SendToProjectManager(close);
}

void TfSvrSync::WaitForRunEnd()
{
    // The nested loop keeps handling events and returns on RunEnded or after 1000 ms, whichever
    // comes first. With no run active it returns at once.
    if (!FRunning) {
        return;
    }
    // The display reports the end through the event loop; a timer bounds
    // the wait so a hung statement cannot hold the window.
    QEventLoop loop;
    connect(this, &TfSvrSync::RunEnded, &loop, &QEventLoop::quit);
    QTimer::singleShot(ScriptRunStopWaitMs, &loop, &QEventLoop::quit);
    loop.exec();
}

void TfSvrSync::PerformOnCompletion()
{
    // FCurPMItem must be set here. The run variants do not call NextOnCompletion: the display
    // advances after the run, or StartScriptRun's failure path does. socNone leaves the chain
    // where it is.
    switch (FCurPMItem->SOC) {
    case socShow:
        NextOnCompletion();
        break;
    case socRun:
    case socHistoryRun:
        FRunIsStep = true;
        StartScriptRun();
        break;
    case socSave:
        SaveSchemaScript();
        NextOnCompletion();
        break;
    case socPrint:
        PrintSchemaScript();
        NextOnCompletion();
        break;
    case socNone:
        break;
    }
}

TOnCompletion* TfSvrSync::OnCompletion() const
{
    TBaseProject* project = FCurPMItem ? FCurPMItem->RunProject() : nullptr;
    return project ? project->OnCompletion() : nullptr;
}

bool TfSvrSync::RunLogActive() const
{
    const TOnCompletion* list = OnCompletion();
    // The log is written when the project's on-completion list exists and either its log is active
    // or the item asks for the default log.
    return list && (list->ActiveLog || FCurPMItem->DoDefaultLog);
}

void TfSvrSync::WriteRunLog(const QStringList& Lines) const
{
    TOnCompletion* list = OnCompletion();
    // An empty list opens no file. Writing stops at the first failed line. Only the last line is
    // written with the final flag true.
    if (Lines.isEmpty() || !RunLogActive() || !OpenLogFile(list->GetLogFilename(), true, true)) {
        return;
    }
    for (qsizetype i = 0; i < Lines.size(); ++i) {
        if (!WriteLogLine(Lines[i], i + 1 == Lines.size())) {
            return;
        }
    }
}

void TfSvrSync::NextOnCompletion() const
{
    // Posted rather than sent, so the next step starts after the current handler returns. WParam
    // is 1.
    PostToProjectManager(MakeMessage(WM_NEXT_ON_COMPLETION, 1, FCurPMItem->ID));
}

// Adds one to the data or the schema error counter, depending on the mode. It then logs the line,
// if the log is active.
void TfSvrSync::CountFailedStep(const QString& LogLine)
{
    if (TOnCompletion* list = OnCompletion()) {
        if (FDataMode) {
            ++list->FLastDErrorCount;
        } else {
            ++list->FLastErrorCount;
        }
    }
    WriteRunLog({LogLine});
}

/*
 * Runs the display's script and follows it to its end. RunQuery resets the error count, prepares
 * the TResultRows runner, locks the result panel and starts the query from the editor text or from
 * the script file. The runner reports back through callbacks. Row updates feed the error caption
 * and a batched list refresh. Executed statements move the caret and can ask the runner to stop
 * through the Status reference. Both the normal and the stopped ending pass through EndRun, which
 * unlocks the panel, clears the item's scripting flags, broadcasts messages and writes logs. A run
 * that never starts is undone by ReleaseUnstartedRun instead.
 */
#include "ui/data/std_data_display.h"

#include "core/completion_log.h"
#include "project/dc_project.h"
#include "project/oncompletion.h"
#include "project/options/data_script_options.h"
#include "project/options/options.h"
#include "project/options/script_options.h"
#include "project/project.h"
#include "project/project_files.h"
#include "project/project_list_item.h"
#include "project/system_settings.h"
#include "project/window_messages.h"
#include "ui/controls/clear_panel.h"
#include "ui/controls/sql_editor.h"
#include "ui/data/deployment_summary.h"
#include "ui/data/result_grid_model.h"
#include "ui/data/result_rows.h"
#include "ui/data/script_messages_model.h"
#include "ui/data/script_messages_view.h"

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QTableView>
#include <QToolButton>

#include <exception>

namespace {

constexpr int StdDataDisplayRunNoteMs = 10000;
// Errors after which a run is asked to stop.
constexpr int StdDataDisplayMaxErrors = 10000;
// How often the progress of an unattended run is reported.
constexpr int StdDataDisplayRowProgressStep = 200;
constexpr int StdDataDisplayTaskProgressStep = 20;

bool StdDataDisplayIsDataCompare(const TBaseProject* Project)
{
    return dynamic_cast<const TDataCompareProject*>(Project) != nullptr;
}

// The script options of a run project: its data script options for a data
// compare project, its schema script options otherwise.
const TBaseScriptOptions* StdDataDisplayScriptOptions(const TBaseProject* Project)
{
    // Returns null when there is no project or no options. Callers then keep their defaults: no
    // error stop value is set, and the log option reads as 0.
    const TOptions* Options = Project ? Project->Options() : nullptr;
    if (!Options)
        return nullptr;
    if (StdDataDisplayIsDataCompare(Project))
        return Options->GetDataScriptOptions();
    return Options->GetScriptOptions();
}

} // namespace

void TfStdDataDisplay::RunQuery(bool UseTempCon)
{
    // With neither editor text nor a script file there is nothing to run, and no state is changed.
    if (!FScriptFromFile && FDataSQL->text().isEmpty())
        return;
    FErrorCount = 0;
    FlErrCount->setText(QStringLiteral("Zero Errors"));
    FlErrCount->setVisible(true);
    // Painting is held off while the panel is set up and locked. It is turned back on before the
    // query starts, so progress can be drawn.
    setUpdatesEnabled(false);
    PrepareRunner();
    ShowSQLAndMore(1);
    FActiveDataRows->SetIsSyncStyle(FIsSyncStyle);
    FCreateDBMode = UseTempCon;
    // The callback is installed on each run, so it captures this run's UseTempCon. In
    // create-database runs every row update is handled as an executed statement.
    FActiveDataRows->OnRowUpdate = [this, UseTempCon](QObject* Sender, const QString& Msg, int RowsProcessed,
                                       TDataStatus& Status, void* PtrRowData) {
        if (UseTempCon)
            ScriptExecuted(Sender, RowsProcessed, Status);
        else
            ScriptRowUpdate(Msg, RowsProcessed, Status, PtrRowData);
    };
    FActiveDataRows->OnDataExecute = [this](QObject* Sender, const QString&, int RowsProcessed, TDataStatus& Status,
                                         void*) { ScriptExecuted(Sender, RowsProcessed, Status); };
    FRunning = true;
    LockResultPanel(true);
    FPB->setVisible(true);
    FPB->setEnabled(true);
    setUpdatesEnabled(true);
    try {
        if (FScriptFromFile)
            FActiveDataRows->ExecFileQuery(FScriptFilename);
        else
            FActiveDataRows->ExecQuery(FDataSQL->text(), UseTempCon);
    } catch (const std::exception& E) {
        // The message is shown as a note, and the exception then goes on to the caller.
        ShowNote(this, QString::fromUtf8(E.what()), QImage(), StdDataDisplayRunNoteMs);
        throw;
    }
    // A run that never started (no connection, no password: the runner
    // said why) must not leave the display locked.
    if (!FActiveDataRows->LoadStarted() && FRunning)
        ReleaseUnstartedRun();
}

void TfStdDataDisplay::ReleaseUnstartedRun()
{
    // Undoes what RunQuery set before starting, and clears the item's scripting flags with a state
    // broadcast as EndRun does. It writes no logs and sends no done message.
    FRunning = false;
    LockResultPanel(false);
    FPB->setVisible(false);
    FPB->setEnabled(false);
    if (!FCurPMItem)
        return;
    FCurPMItem->Scripting = false;
    FCurPMItem->DataScripting = false;
    TMessage State = MakeMessage(WM_SCRIPT_STATE_CHANGED, 0, FCurPMItem->ID);
    BroadcastMessage(State, false);
}

void TfStdDataDisplay::PrepareRunner()
{
    // The runner is made once per display and handed to the messages model and the grid, which
    // read its rows; later runs reuse it.
    if (!FActiveDataRows) {
        FActiveDataRows = std::make_unique<TResultRows>(FCurPMItem, this);
        FMessages->SetRows(FActiveDataRows.get());
        FGrid->SetRows(FActiveDataRows.get());
    }
    // The callbacks are set again on every run. Both stop flags are then cleared, so a Stop left
    // over from the last run does not end this one at once.
    FActiveDataRows->OnDone = [this](TResultRows*) { ScriptRunDone(); };
    FActiveDataRows->OnStopped = [this](TResultRows*) { ScriptStopped(); };
    FActiveDataRows->OnHeader = [this](TResultRows*) { ShowHeaderGrid(); };
    ErrorStopValueFromProject();
    FStop = false;
    FActiveDataRows->SetStopLoad(false);
}

void TfStdDataDisplay::ErrorStopValueFromProject()
{
    if (const TBaseScriptOptions* Script = StdDataDisplayScriptOptions(FCurPMItem ? FCurPMItem->RunProject() : nullptr))
        FActiveDataRows->SetErrorStopValue(Script->StopOnErrors);
}

void TfStdDataDisplay::SetStop(bool Value)
{
    FStop = Value;
    // The runner does not exist before the first run; until then FStop alone holds the value.
    if (FActiveDataRows)
        FActiveDataRows->SetStopLoad(Value);
}

void TfStdDataDisplay::LockResultPanel(bool Lock)
{
    // Only direct children are changed, and Qt disables their own children along with them. The
    // progress bar is skipped and keeps its state.
    for (QWidget* Control : FpBase->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (Control != FPB)
            Control->setEnabled(!Lock);
    }
}

void TfStdDataDisplay::ScriptRowUpdate(const QString& Msg, int RowsProcessed, TDataStatus& Status, void* PtrRowData)
{
    Q_UNUSED(Msg);
    Q_UNUSED(RowsProcessed);
    if (FDestroying)
        return;
    const auto* Row = static_cast<const TRowData*>(PtrRowData);
    if (Row && Row->Status == dsError) {
        // The caption and the count come from NextErrorCaption. Once FErrorCount passes
        // StdDataDisplayMaxErrors, the Status reference asks the runner to stop.
        FlErrCount->setText(NextErrorCaption(FlErrCount->text(), FErrorCount));
        if (FErrorCount > StdDataDisplayMaxErrors)
            Status = dsPleaseStop;
    }
    // A model and view update per row would cost many times the row itself:
    // the lists take the rows in batches.
    if (!FtimerRows->isActive())
        FtimerRows->start();
    const int Shown = FActiveDataRows->RowCount();
    // The rows arrive by blocking hand-overs, so the main loop runs between
    // them; the Stop command reaches the runner without pumping events here.
    if (Shown % StdDataDisplayRowProgressStep == 0 && ReportsProgress())
        PostProgressText(QStringLiteral("On Completion: Sent %1 script rows").arg(Shown));
}

void TfStdDataDisplay::ShowPendingRows()
{
    // Stopping the timer first means a call from EndRun leaves no batch to fire after the run.
    FtimerRows->stop();
    if (FDestroying)
        return;
    const int Before = FMessages->rowCount();
    FMessages->ShowNewRows();
    FGrid->ShowNewRows();
    // The list follows the run's end.
    if (FRunning && FMessages->rowCount() != Before)
        FvtResults->scrollToBottom();
}

void TfStdDataDisplay::ScriptExecuted(QObject* Sender, int RowsProcessed, TDataStatus& Status)
{
    // A stop request, application shutdown or teardown is passed back through Status. The rest of
    // the method still runs unless there is no item or the display is being destroyed.
    if (FStop || AppClosing || FDestroying)
        Status = dsPleaseStop;
    if (!FCurPMItem || FDestroying)
        return;
    if (FCreateDBMode)
        ReportCreateDB(Sender, Status);
    // In a command-line run a progress line is posted every 20 executed tasks, for example at
    // tasks 20 and 40.
    if (Status == dsExecute && CLIRun() && RowsProcessed % StdDataDisplayTaskProgressStep == 0)
        PostProgressText(QStringLiteral("On Completion: Completed task %1 Total").arg(RowsProcessed));
    const bool Quiet = FCurPMItem->ScriptDisplay == sdOnError || FCurPMItem->ScriptDisplay == sdNever;
    // The quiet display settings skip caret following only when the display has a parent widget.
    if (!(Quiet && parentWidget()))
        FollowExecution(RowsProcessed);
}

void TfStdDataDisplay::ReportCreateDB(QObject* Sender, TDataStatus Status)
{
    // Reports only when the item shows its script on error and a sender is given. An error sends
    // the first column of the runner's last row, passing the address of the local Text, which is
    // valid only while BroadcastMessage runs. A finished statement sends a zero parameter, and any
    // other status sends nothing.
    if (FCurPMItem->ScriptDisplay != sdOnError || !Sender)
        return;
    if (Status == dsError) {
        const int Count = FActiveDataRows->RowCount();
        const TRowData* Last = Count > 0 ? FActiveDataRows->Row(Count - 1) : nullptr;
        QString Text = Last && !Last->ColData.empty() ? Last->ColData.front().Text : QString();
        TMessage Done = MakeMessage(WM_CREATE_DB_DONE, reinterpret_cast<qintptr>(&Text), FCurPMItem->ID);
        BroadcastMessage(Done, false);
    } else if (Status == dsExecute) {
        TMessage Done = MakeMessage(WM_CREATE_DB_DONE, 0, FCurPMItem->ID);
        BroadcastMessage(Done, false);
    }
}

void TfStdDataDisplay::FollowExecution(int RowsProcessed)
{
    // The caret goes to the line where the executed statement ends.
    if (FDataSQL->VirtualMode()) {
        FDataSQL->GotoLineAndCenter(RowsProcessed + 1);
        return;
    }
    const int Line = qBound(0, RowsProcessed, qMax(0, FDataSQL->lines() - 1));
    FDataSQL->setCursorPosition(Line, 0);
    FDataSQL->ensureLineVisible(Line);
}

bool TfStdDataDisplay::ReportsProgress() const
{
    // Command-line runs always report; otherwise a report goes out only when the run project has
    // an active on-completion list.
    if (CLIRun())
        return true;
    const TBaseProject* Project = FCurPMItem ? FCurPMItem->RunProject() : nullptr;
    return Project && Project->OnCompletion() && Project->OnCompletion()->Active;
}

void TfStdDataDisplay::PostProgressText(const QString& Text)
{
    if (!FCurPMItem || AppClosing)
        return;
    PostTextToAllForms(WM_RUNNING_SCRIPT, FCurPMItem->ID, Text);
}

void TfStdDataDisplay::ScriptRunDone()
{
    EndRun(false);
}

void TfStdDataDisplay::ScriptStopped()
{
    if (FDestroying)
        return;
    // A row marking the stopped statement is added and shown before the shared ending runs.
    FActiveDataRows->AddStoppedStatement();
    FMessages->ShowNewRows();
    EndRun(true);
}

void TfStdDataDisplay::EndRun(bool Stopped)
{
    if (FDestroying)
        return;
    // FRunning is cleared before ShowPendingRows so that call does not scroll; the list is
    // scrolled to its end once, just after it.
    FRunning = false;
    ShowPendingRows();
    FvtResults->scrollToBottom();
    LockResultPanel(false);
    FPB->setVisible(false);
    FPB->setEnabled(false);
    FStop = false;
    if (FCurPMItem) {
        FCurPMItem->Scripting = false;
        FCurPMItem->DataScripting = false;
    }
    const int Errors = FActiveDataRows ? FActiveDataRows->TotalErrors() : 0;
    SendRunEndMessages();
    // The caption is plural unless the count is 1: 0 gives "0 Errors" and 1 gives "1 Error".
    FlErrCount->setText(QStringLiteral("%1 Error%2").arg(Errors).arg(Errors == 1 ? QString() : QStringLiteral("s")));
    FlErrCount->setVisible(true);
    if (!FCurPMItem)
        return;
    MarkItemUpdated(Errors);
    if (FCurPMItem->RunProject()) {
        WriteCompletionLog(Errors, Stopped);
        WriteDeploymentLog(Errors);
    }
    const TBaseProject* Project = FCurPMItem->RunProject();
    const bool OnCompletionActive = Project && Project->OnCompletion() && Project->OnCompletion()->Active;
    // An auto-run item closes its tabs when it finishes, unless its project has an active
    // on-completion list.
    if (IsAutoRunItem(FCurPMItem) && !OnCompletionActive) {
        TMessage CloseTab = MakeMessage(WM_CLOSE_PROJECT_TABS, 3, FCurPMItem->ID);
        SendToProjectManager(CloseTab);
    }
    if (FNextStepAfterRun)
        PostToProjectManager(MakeMessage(WM_NEXT_ON_COMPLETION, 1, FCurPMItem->ID));
}

void TfStdDataDisplay::SendRunEndMessages()
{
    if (!FCurPMItem)
        return;
    // The state change goes out first, then the done message carrying the runner's total error
    // count.
    TMessage State = MakeMessage(WM_SCRIPT_STATE_CHANGED, 0, FCurPMItem->ID);
    BroadcastMessage(State, false);
    TMessage Done = MakeMessage(WM_SCRIPT_DONE, FActiveDataRows ? FActiveDataRows->TotalErrors() : 0, FCurPMItem->ID);
    BroadcastMessage(Done, false);
}

void TfStdDataDisplay::MarkItemUpdated(int Errors)
{
    // Relies on the caller having checked FCurPMItem. A data compare project records the run in
    // DataUpdated and FLastDErrorCount, and any other project in Updated and FLastErrorCount.
    TBaseProject* Project = FCurPMItem->RunProject();
    const bool DataCompare = StdDataDisplayIsDataCompare(Project);
    if (DataCompare)
        FCurPMItem->DataUpdated = true;
    else
        FCurPMItem->Updated = true;
    if (TOnCompletion* List = Project ? Project->OnCompletion() : nullptr) {
        if (DataCompare)
            List->FLastDErrorCount = Errors;
        else
            List->FLastErrorCount = Errors;
    }
}

int TfStdDataDisplay::ScriptLogOption() const
{
    // Returns 0 when there are no script options. WriteDeploymentLog reads 1 as a text log and any
    // larger value as an HTML log.
    const TBaseScriptOptions* Script = StdDataDisplayScriptOptions(FCurPMItem ? FCurPMItem->RunProject() : nullptr);
    return Script ? Script->LogScriptErrors : 0;
}

QString TfStdDataDisplay::DeploymentLogName() const
{
    // Relies on FCurPMItem and its run project being set, as EndRun checks before
    // WriteDeploymentLog calls this. Single quotes are removed from the cleaned project name.
    QString Name = CleanFileName(FCurPMItem->RunProject()->ProjectName(), false, false);
    Name.remove(u'\'');
    Name += QStringLiteral("_zarvolog");
    const TSystemSettings* Settings = GlobalSystemSettings();
    const QString Folder = Settings ? Settings->CheckOutputFolder(FCurPMItem->ProjectPath(), Name,
                                          TSystemSettings::ProjectOutput)
                                    : FCurPMItem->ProjectPath();
    return Folder + Name;
}

QStringList TfStdDataDisplay::AllMessageTexts() const
{
    QStringList Texts;
    for (const TRowData* Row : FMessages->AllMessageRows())
        Texts << ScriptMessageText(*Row);
    return Texts;
}

void TfStdDataDisplay::WriteCompletionLog(int Errors, bool Stopped)
{
    TOnCompletion* List = FCurPMItem->RunProject()->OnCompletion();
    // Needs an on-completion list, together with either that list's log switched on or the item's
    // default log.
    if (!((List && List->ActiveLog) || FCurPMItem->DoDefaultLog) || !List)
        return;
    const QLocale Locale;
    // The time stamp uses the locale's short date format and long time format.
    const QString When = Locale.toString(QDateTime::currentDateTime(),
        Locale.dateFormat(QLocale::ShortFormat) + u' ' + Locale.timeFormat(QLocale::LongFormat));
    const int Logging = ScriptLogOption();
    QStringList Entries = DeploymentSummaryEntries(Errors, Logging, When, AllMessageTexts());
    if (Stopped)
        Entries.insert(1, QStringLiteral("The deployment script was stopped before its end"));
    // With error logging off and errors found, the list is switched to errors only through the
    // filter button.
    if (Logging == 0 && Errors > 0)
        FbErrFilter->setChecked(true);
    if (!OpenLogFile(List->GetLogFilename(), true, true))
        return;
    // Each entry is written as one log line, with the last one flagged as such; writing ends at
    // the first line that fails.
    for (qsizetype Index = 0; Index < Entries.size(); ++Index) {
        if (!WriteLogLine(Entries[Index], Index + 1 == Entries.size()))
            return;
    }
}

void TfStdDataDisplay::WriteDeploymentLog(int Errors)
{
    const int Logging = ScriptLogOption();
    // A log is written only when logging is on and the run had errors; 1 selects text, and any
    // other positive value selects HTML.
    if (Logging <= 0 || Errors <= 0)
        return;
    const TSaveStyle Style = Logging == 1 ? ssText : ssHTML;
    const QString Name = DeploymentLogName() + (Style == ssText ? QStringLiteral(".txt") : QStringLiteral(".html"));
    // The log holds every error, whatever the list shows at the moment.
    const bool Filtered = FMessages->OnlyErrors();
    FMessages->SetOnlyErrors(false);
    SaveGridToFile(Name, Style, true, true);
    FMessages->SetOnlyErrors(Filtered);
}

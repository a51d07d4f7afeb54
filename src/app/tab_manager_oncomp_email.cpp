/*
 * Sends the mail step of a project's on-completion list and hands control on to the next step.
 * SendOnCompEmail finds the item's pending step and skips the mail when the project has no list,
 * or when a mail-on-differences step meets a schema comparison without differences. Otherwise it
 * fills a TEmail with recipients, expanded subject, body and the attachments OnCompMailAttachments
 * accepts, and sends its address in a WM_SEND_EMAIL message to the project manager. The answer
 * decides whether the item stays marked as emailing or the failure is counted and logged. Once a
 * pending step is found, every path ends with a WM_NEXT_ON_COMPLETION post.
 */
#include "app/tab_manager.h"

#include "app/oncompletion_mail.h"
#include "core/completion_log.h"
#include "core/run_control.h"
#include "project/command_line_state.h"
#include "project/compare_results.h"
#include "project/oncompletion.h"
#include "project/project.h"
#include "project/server_system_settings.h"
#include "project/window_messages.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

// The run log as text; the log is written in UTF-16.
QString OnCompEmailLogText(const QString& FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly)) {
        return QString();
    }
    // The whole file is decoded in one pass; a file that cannot be opened gives an empty string.
    QStringDecoder decode(QStringDecoder::Utf16);
    return decode(file.readAll());
}

void OnCompEmailLog(TOnCompletion& List, const QStringList& Lines)
{
    // The log file is opened anew for each batch, and nothing is written when logging is off or
    // there are no lines.
    if (!List.ActiveLog || Lines.isEmpty() || !OpenLogFile(List.GetLogFilename(), true, true)) {
        return;
    }
    for (qsizetype i = 0; i < Lines.size(); ++i) {
        // Only the last line of the batch is written with the flag set.
        WriteLogLine(Lines[i], i + 1 == Lines.size());
    }
}

// A schema comparison that found no difference, for mail on differences only.
bool OnCompEmailNoDifferences(TBaseProject& Project)
{
    auto* compare = dynamic_cast<TSchemaCompareProject*>(&Project);
    const TCompareResults* results = compare ? compare->CompareResults() : nullptr;
    // A project that is not a schema comparison, or that has no results, counts as having
    // differences, so its mail still goes.
    return results && !results->HasDifference();
}

} // namespace

void TTabManager::SendOnCompEmail(int ProjectItemID)
{
    // Pending events run first, and the app may start closing during them, which the next check
    // catches.
    QCoreApplication::processEvents();
    if (AppClosing.load() || !MasterProjectList) {
        return;
    }
    TProjectListItem* item = MasterProjectList->FindByID(ProjectItemID);
    TCompleteItem* action = item ? item->NextOnCom() : nullptr;
    if (!action) {
        return;
    }
    TBaseProject* project = item->RunProject();
    TOnCompletion* list = project ? project->OnCompletion() : nullptr;
    // A mail-on-differences step is skipped only when the comparison reports no difference.
    const bool skip = !list || (action->EmailOnDiff && OnCompEmailNoDifferences(*project));
    const bool fromCommandLine = RunRequested.load() || CmdLineState().CmdAsHistory;
    // A step goes out when its RunState is 0, or on any command-line run whatever its RunState.
    if (!skip && (action->RunState == 0 || fromCommandLine)) {
        PostTextToAllForms(WM_RUNNING_SCRIPT, item->ID, QStringLiteral("On Completion: Sending Email"));
        TEmail email;
        email.ProjectItemID = item->ID;
        email.ToList = action->EmailTo;
        email.CCList = action->EmailCC;
        email.BCCList = action->EmailBCC;
        // The subject goes through CalcFileName, so it is expanded the same way the step's file
        // names are.
        email.Subject = action->CalcFileName(action->Subject, false, false);
        email.Body = action->Body;
        // Only action ID 7, with an active log file that exists, merges the log's text into the
        // body.
        if (action->GetActionID() == 7 && list->ActiveLog && QFileInfo::exists(list->GetLogFilename())) {
            email.Body = OnCompMailBody(action->Body, OnCompEmailLogText(list->GetLogFilename()));
        }
        const TOnCompAttachments attachments = OnCompMailAttachments(
            *list, *action, SystemSettings, QFileInfo(project->GetFullFileName()).path());
        email.Attachments = attachments.Attachments;
        email.UseHTML = true;
        QStringList lines;
        for (const QString& skipped : attachments.Skipped) {
            lines << QStringLiteral("Attachment skipped, not a file of this run or its output folders: %1").arg(skipped);
        }
        lines << QStringLiteral("Sending Email to: %1 ").arg(action->EmailTo);
        OnCompEmailLog(*list, lines);
        // Emailing keeps OnCompWaitIdle waiting; here it is cleared only when the send fails.
        item->Emailing = true;
        // email is a local, so the address carried in the message is valid only until this method
        // returns.
        TMessage send = MakeMessage(WM_SEND_EMAIL, item->ID, reinterpret_cast<qintptr>(&email));
        // The project manager hands the mail on and answers 1; without it
        // the step fails.
        SendToProjectManager(send);
        if (send.Result != 1) {
            item->Emailing = false;
            // The failure counts toward the error threshold that PerformOnComplete checks before
            // later steps.
            ++list->FLastErrorCount;
            OnCompEmailLog(*list, {QStringLiteral("Email not sent: no mail service took it")});
        }
    }
    PostToProjectManager(MakeMessage(WM_NEXT_ON_COMPLETION, 0, item->ID));
}

/*
 * Tracks one pending update check at a time and whether it runs in the background. Posts feedback
 * entries through the injected seams. Routes each reply by its action kind to a note, the feedback
 * hint, or the update handling, which may set the next check date.
 */
#include "app/master_web_replies.h"

#include "app/app_version.h"
#include "app/error_form.h"
#include "app/web/web_forms.h"
#include "core/date_time.h"
#include "project/system_settings.h"

#include <utility>

namespace {

const QString WebRepliesLatest = QStringLiteral("confirmed this is the latest version.");
const QString WebRepliesSite = QStringLiteral("https://www.sqlqrx.com");
const QString WebRepliesFeedbackHint = QStringLiteral("Provide us with feedback");

} // namespace

bool IsLatestVersionReply(const QString& Text)
{
    return Text.startsWith(WebRepliesLatest);
}

TMasterWebReplies::TMasterWebReplies(TSeams Seams)
    : FSeams(std::move(Seams))
{
}

bool TMasterWebReplies::StartUpdateCheck(bool Manual)
{
    // A second start while one is pending is refused, so only one check is ever outstanding.
    if (FCheckPending) {
        return false;
    }
    if (!FSeams.Post(watVerCheck, UpdateCheckFormLines(AppVersionText()), {})) {
        return false;
    }
    // The flags change only after the post started, so a failed start leaves nothing pending.
    FCheckPending = true;
    FRunningBackgroundCheck = !Manual;
    return true;
}

void TMasterWebReplies::SendFeedback(QList<TFeedbackData*> Entries)
{
    for (TFeedbackData* entry : Entries) {
        if (!entry || entry->Sent) {
            continue;
        }
        TWebProg progress = [this](TWebAccess*, qint64 Total, qint64 Current, bool&) { WebProgress(Total, Current); };
        // An entry whose post could not start stays unsent for the next send.
        if (FSeams.Post(watFeedback, FeedbackFormLines(*entry, AppVersionText()), std::move(progress))) {
            entry->Sent = true;
        }
    }
}

void TMasterWebReplies::WebProgress(qint64 Total, qint64 Current)
{
    // Shows progress only mid-upload: 512 of 2048 shows 25%. A finished or unknown total keeps the
    // hint as it is.
    if (Total > 0 && Current < Total) {
        const double percent = static_cast<double>(Current) / static_cast<double>(Total) * 100.0;
        FSeams.SetFeedbackHint(QStringLiteral("Sent %1% of feedback data").arg(percent, 0, 'f', 0));
    }
}

void TMasterWebReplies::WebReturned(qintptr Kind, const QString& Text)
{
    const bool failed = Kind < 0;
    // A failed feedback reply arrives as -watFeedback and is routed as watFeedback with failed
    // set.
    switch (failed ? -Kind : Kind) {
    case watVerCheck:
        UpdateReturned(failed, Text);
        break;
    case watFeedback:
        FSeams.ShowNote(failed ? QStringLiteral("Your feedback could not be sent.\n") + Text : Text, NoteMs);
        FSeams.SetFeedbackHint(WebRepliesFeedbackHint);
        break;
    default:
        break;
    }
}

// An automatic check that finds the latest version running says nothing and
// leaves the next check where the start set it.
void TMasterWebReplies::UpdateReturned(bool Failed, const QString& Text)
{
    // A reply that arrives with no check pending is dropped.
    if (!FCheckPending) {
        return;
    }
    if (Failed) {
        FSeams.ShowNote(QStringLiteral("Check for updates failed. Try visiting ") + WebRepliesSite, NoteMs);
    } else if (!FRunningBackgroundCheck || !IsLatestVersionReply(Text)) {
        if (FRunningBackgroundCheck && FSettings) {
            const QDateTime today(FSeams.Now().date(), QTime(0, 0));
            // 168 / 24 puts the next background check seven days after today's midnight.
            FSettings->NextCheck = DateTimeFrom(today.addDays(UpdateRecheckHours / 24));
        }
        FSeams.ShowNote(QStringLiteral("Just received the latest update info and \n") + BreakTagsToLines(Text),
                        NoteMs);
    }
    // Clearing both flags lets StartUpdateCheck run again.
    FCheckPending = false;
    FRunningBackgroundCheck = false;
}

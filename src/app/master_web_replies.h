#pragma once

#include "app/web/web_types.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class TSystemSettings;

// The main window's side of its web requests: the update check it starts,
// the feedback entries it posts, the upload progress on the Feedback
// button's hint, and the replies (WM_WEB_RETURNED) turned into notes and
// the next update check's time.
class TMasterWebReplies {
public:
    static constexpr int NoteMs = 10000;
    static constexpr int UpdateRecheckHours = 168;

    // Where the replies read the time, show notes and the button's hint, and
    // post forms (false when the post could not start); each is needed.
    struct TSeams {
        std::function<QDateTime()> Now;
        std::function<void(const QString& Text, int Milliseconds)> ShowNote;
        std::function<void(const QString& Text)> SetFeedbackHint;
        std::function<bool(TWebActionType Kind, const QStringList& Lines, TWebProg Progress)> Post;
    };

    explicit TMasterWebReplies(TSeams Seams);

    // The settings whose NextCheck the replies set (not owned; may be nullptr).
    void SetSettings(TSystemSettings* Settings) { FSettings = Settings; }

    // Starts an update check, Manual when the user asked for it; false when
    // one is pending already or the request could not start.
    bool StartUpdateCheck(bool Manual);
    // Posts each entry not yet sent and marks it sent once its post started.
    void SendFeedback(QList<TFeedbackData*> Entries);
    // Upload progress of a feedback post.
    void WebProgress(qint64 Total, qint64 Current);
    // A reply: Kind is the request's TWebActionType, negated on failure.
    void WebReturned(qintptr Kind, const QString& Text);

    bool CheckPending() const { return FCheckPending; }
    bool RunningBackgroundCheck() const { return FRunningBackgroundCheck; }

private:
    void UpdateReturned(bool Failed, const QString& Text);

    TSeams FSeams;
    TSystemSettings* FSettings = nullptr;
    bool FCheckPending = false;
    bool FRunningBackgroundCheck = false;
};

// The reply of an update check that says the running version is the latest.
bool IsLatestVersionReply(const QString& Text);

/*
 * Sends each mail through a TWebAccess of its own and answers the caller exactly once with a
 * WM_EMAIL_DONE text event. On success the word parameter is the item ID and the text is the
 * returned page; on failure the word parameter is -1 and the text is the error. The caller is held
 * through a guarded pointer, so a caller destroyed in the meantime gets no answer.
 */
#include "app/web/web_mail_sender.h"

#include "app/web/web_access.h"
#include "project/reg_details.h"
#include "project/server_system_settings.h"
#include "project/system_settings.h"
#include "project/window_messages.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

void WebMailSenderAnswer(const QPointer<QObject>& Caller, qintptr Outcome, const QString& Text)
{
    if (Caller) {
        QCoreApplication::postEvent(Caller.data(), new TTextMessageEvent(WM_EMAIL_DONE, Outcome, Text));
    }
}

void WebMailSenderSend(QObject* Caller, const TEmail& Email, const TSystemSettings* Settings)
{
    const QPointer<QObject> caller(Caller);
    if (!Settings) {
        WebMailSenderAnswer(caller, -1, QStringLiteral("The e-mail was not sent: there are no system settings."));
        return;
    }
    // Owned by the application until it has answered, so that a mail still
    // under way at exit is cancelled and waited for.
    auto* web = new TWebAccess(QCoreApplication::instance());
    web->ActionType = watSendEmail;
    // A negative item ID is sent as 0, so -1 stays the only failure value.
    const qintptr itemID = Email.ProjectItemID >= 0 ? Email.ProjectItemID : 0;
    web->OnWebCompleted = [caller, itemID](TWebAccess* Sender) {
        WebMailSenderAnswer(caller, Sender->HasError() ? -1 : itemID, Sender->ReturnedPage());
        // Deferred with deleteLater, so the front is not freed while it is still inside its own
        // completion call.
        Sender->deleteLater();
    };
    if (!web->SendEmail(Email, *Settings)) {
        delete web;
        WebMailSenderAnswer(caller, -1, QStringLiteral("The e-mail was not sent: the mail request could not start."));
    }
}

} // namespace

void InstallWebMailSender()
{
    InstallMailSender(WebMailSenderSend);
}

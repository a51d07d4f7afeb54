/*
 * Posts a form through a fresh TWebAccess parented to the application and answers the caller with
 * a posted event when the post completes. CancelWebForms finds those fronts among the
 * application's children by a marker property.
 */
#include "app/web/web_form_sender.h"

#include "app/web/web_access.h"
#include "app/web/web_forms.h"
#include "project/window_messages.h"

#include <QCoreApplication>
#include <QPointer>
#include <QVariant>

namespace {

// The marker lets CancelWebForms leave other TWebAccess children alone.
const char* const WebFormSenderMark = "sqlqrxWebForm";

} // namespace

bool PostWebForm(QObject* Caller, TWebActionType Kind, const QStringList& Lines, const TSystemSettings* Settings,
                 TWebProg Progress)
{
    // Owned by the application until it has answered, so that a post still
    // under way at exit is cancelled and waited for.
    auto* web = new TWebAccess(QCoreApplication::instance());
    web->setProperty(WebFormSenderMark, true);
    web->ActionType = Kind;
    if (Settings) {
        web->Proxy = WebProxyFrom(*Settings);
    }
    web->OnWebProgress = std::move(Progress);
    // The QPointer becomes null if the caller is destroyed first, and the answer is then dropped.
    const QPointer<QObject> caller(Caller);
    web->OnWebCompleted = [caller, Kind](TWebAccess* Sender) {
        if (caller) {
            // The sign carries the result: Kind 3 arrives as 3 on success and as -3 on failure.
            const qintptr kind = Sender->HasError() ? -static_cast<qintptr>(Kind) : static_cast<qintptr>(Kind);
            QCoreApplication::postEvent(caller.data(),
                                        new TTextMessageEvent(WM_WEB_RETURNED, kind, Sender->ReturnedPage()));
        }
        // deleteLater is used because this runs inside the front's own slot.
        Sender->deleteLater();
    };
    if (!web->SendToClientSQLZarvo(Lines)) {
        // The request never started, so no completion will come to free the front.
        delete web;
        return false;
    }
    return true;
}

void CancelWebForms()
{
    const QObjectList children = QCoreApplication::instance()->children();
    for (QObject* child : children) {
        if (auto* web = qobject_cast<TWebAccess*>(child); web && web->property(WebFormSenderMark).toBool()) {
            web->CancelRequest();
        }
    }
}

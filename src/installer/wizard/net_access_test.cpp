/*
 * Starts one asynchronous web check and turns its end into a window message. The worker is
 * parented to the window. The callback posts the result only while the QPointer still sees the
 * window, and the worker then deletes itself later.
 */
#include "installer/wizard/net_access_test.h"

#include "app/web/web_access.h"
#include "project/window_messages.h"

#include <QCoreApplication>
#include <QPointer>

#include <memory>

bool StartNetAccessTest(QObject* Window, const TWebServiceSettings& Service, const TWebProxy& Proxy)
{
    // Owned by the window once started, so that closing it mid-test stops
    // the worker.
    auto front = std::make_unique<TWebAccess>(Window);
    front->Service = Service;
    front->Proxy = Proxy;
    QPointer<QObject> target(Window);
    front->OnWebCompleted = [target](TWebAccess* Sender) {
        if (target) {
            const qintptr answered = Sender->DetectedZarvo() ? 1 : 0;
            QCoreApplication::postEvent(target, new TWindowMessageEvent(MakeMessage(WM_NET_TEST_RESULT, answered, 0)));
        }
        Sender->deleteLater();
    };
    if (!front->DetectSQLZarvo()) {
        return false;
    }
    // Ownership is let go only after the request started; when DetectSQLZarvo fails, the
    // unique_ptr deletes the worker here.
    static_cast<void>(front.release());
    return true;
}

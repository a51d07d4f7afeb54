#include "app/window_message_router.h"

#include <QApplication>
#include <QPointer>
#include <QThread>
#include <QWidget>

namespace {

bool OnMainThread()
{
    return QThread::currentThread() == qApp->thread();
}

// Runs Body on the main thread, where the window list may be read, and waits
// for it.
template <class Body>
void OnMainThreadAndWait(Body&& Run)
{
    if (OnMainThread()) {
        Run();
    } else {
        QMetaObject::invokeMethod(qApp, std::forward<Body>(Run), Qt::BlockingQueuedConnection);
    }
}

bool IsForm(const QWidget* Widget)
{
    const Qt::WindowType type = Widget->windowType();
    return type == Qt::Window || type == Qt::Dialog;
}

void Post(QWidget* Form, const TMessage& Message)
{
    QCoreApplication::postEvent(Form, new TWindowMessageEvent(Message));
}

// Delivers Message to Form and waits until it is handled; its answer goes
// back into Message.
void Send(QWidget* Form, TMessage& Message)
{
    TWindowMessageEvent event(Message);
    QCoreApplication::sendEvent(Form, &event);
    Message.Result = event.Message.Result;
}

template <class Match>
QWidget* FirstForm(Match&& Matches)
{
    for (QWidget* form : LiveForms()) {
        if (Matches(form->objectName())) {
            return form;
        }
    }
    return nullptr;
}

QWidget* ProjectManager()
{
    return FirstForm([](const QString& Name) { return Name == QLatin1String("fProjectManager"); });
}

QWidget* MainForm()
{
    return FirstForm([](const QString& Name) { return Name.contains(QLatin1String("Master")); });
}

} // namespace

QWidgetList LiveForms()
{
    QWidgetList forms;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (IsForm(widget)) {
            forms.append(widget);
        }
    }
    return forms;
}

int TWidgetMessageRouter::Broadcast(TMessage& Message, bool PostIt)
{
    const bool closing = AppClosing;
    int count = 0;
    OnMainThreadAndWait([&] {
        // The list is read again at every step: a window that a sent message
        // opens or closes shifts the walk.
        for (int i = 0;; ++i) {
            const QWidgetList forms = LiveForms();
            count = static_cast<int>(forms.size());
            if (i >= count) {
                break;
            }
            if (closing) {
                continue;
            }
            if (PostIt) {
                Post(forms[i], Message);
            } else {
                Send(forms[i], Message);
            }
        }
    });
    return count;
}

void TWidgetMessageRouter::SendToProjectManager(TMessage& Message)
{
    if (AppClosing) {
        return;
    }
    OnMainThreadAndWait([&] {
        if (QWidget* form = ProjectManager()) {
            Send(form, Message);
        }
    });
}

void TWidgetMessageRouter::PostToProjectManager(const TMessage& Message)
{
    if (AppClosing) {
        return;
    }
    OnMainThreadAndWait([&] {
        if (QWidget* form = ProjectManager()) {
            Post(form, Message);
        }
    });
}

void TWidgetMessageRouter::PostToMainForm(const TMessage& Message)
{
    if (AppClosing) {
        return;
    }
    OnMainThreadAndWait([&] {
        if (QWidget* form = MainForm()) {
            Post(form, Message);
        }
    });
}

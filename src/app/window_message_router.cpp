#include "app/window_message_router.h"

#include <QApplication>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace {

std::atomic<int> SendTimeoutMs{30000};

bool OnMainThread()
{
    return QThread::currentThread() == qApp->thread();
}

// The work that other threads hand to the main thread. Qt's event queue
// wakes the main thread, but the lock that orders its events lives in
// libQt6Core, which is not built with ThreadSanitizer, so a job carried in
// the event itself would be built on one thread and read and freed on
// another with no order ThreadSanitizer can see. The jobs travel through
// this standard-locked queue instead, and the event carries nothing.
std::mutex JobsLock;
std::deque<std::function<void()>> Jobs;

// Main thread: runs the oldest queued job, one per wake-up, so that jobs
// keep their order among the other events.
void RunQueuedJob()
{
    std::function<void()> job;
    {
        const std::lock_guard lock(JobsLock);
        if (Jobs.empty()) {
            return;
        }
        job = std::move(Jobs.front());
        Jobs.pop_front();
    }
    job();
}

// Runs Run later on the main thread, where the window list may be read; the
// caller never waits for it. The wake-up is posted under the lock: Qt builds
// its functor here and frees it on the main thread after RunQueuedJob took
// the lock, which orders the two.
void QueueOnMainThread(std::function<void()> Run)
{
    const std::lock_guard lock(JobsLock);
    Jobs.push_back(std::move(Run));
    QMetaObject::invokeMethod(qApp, [] { RunQueuedJob(); }, Qt::QueuedConnection);
}

bool IsForm(const QWidget* Widget)
{
    const Qt::WindowType type = Widget->windowType();
    return type == Qt::Window || type == Qt::Dialog;
}

// The forms registered as message targets; a destroyed form reads as null
// and is pruned on the next walk.
QList<QPointer<QWidget>>& RouterRegisteredForms()
{
    static QList<QPointer<QWidget>> forms;
    return forms;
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

// Main thread only. The walk goes over a snapshot of guarded pointers: a
// form that a sent message destroys is skipped, one it opens waits for the
// next broadcast.
int BroadcastHere(TMessage& Message, bool PostIt)
{
    QList<QPointer<QWidget>> snapshot;
    for (QWidget* form : LiveForms()) {
        snapshot.append(form);
    }
    if (AppClosing) {
        return static_cast<int>(snapshot.size());
    }
    for (const QPointer<QWidget>& form : std::as_const(snapshot)) {
        if (form.isNull() || AppClosing) {
            continue;
        }
        if (PostIt) {
            Post(form, Message);
        } else {
            Send(form, Message);
        }
    }
    return static_cast<int>(snapshot.size());
}

void SendToProjectManagerHere(TMessage& Message)
{
    if (QWidget* form = ProjectManager()) {
        Send(form, Message);
    }
}

// A send from a worker: the message travels in this shared block, so that
// an answer arriving after the worker gave up writes nowhere dangerous. The
// standard library's lock is one that ThreadSanitizer sees.
struct TPendingSend {
    std::mutex Lock;
    std::condition_variable Answered;
    bool Done = false;
    bool Abandoned = false;
    TMessage Message;
    int Count = 0;
};

// Runs Body on the main thread for a worker and waits for its answer, but
// never without bound: the main thread may itself be waiting for this
// worker. When the answer does not come in time, or the application closes
// meanwhile, the message is given up (Result 0) and, unless closing, a clear
// error is reported. Answers whether Body ran.
bool SendFromWorker(TMessage& Message, int& Count, std::function<int(TMessage&)> Body)
{
    auto pending = std::make_shared<TPendingSend>();
    pending->Message = Message;
    QueueOnMainThread([pending, Body] {
        TMessage message;
        {
            const std::lock_guard lock(pending->Lock);
            if (pending->Abandoned) {
                return;
            }
            message = pending->Message;
        }
        const int count = Body(message);
        const std::lock_guard lock(pending->Lock);
        pending->Message = message;
        pending->Count = count;
        pending->Done = true;
        pending->Answered.notify_all();
    });

    // Waits in short steps so that the closing flag is seen soon.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(SendTimeoutMs.load());
    std::unique_lock lock(pending->Lock);
    while (!pending->Done && !AppClosing && std::chrono::steady_clock::now() < deadline) {
        pending->Answered.wait_until(
            lock, std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(50)));
    }
    if (pending->Done) {
        Message = pending->Message;
        Count = pending->Count;
        return true;
    }
    pending->Abandoned = true;
    lock.unlock();
    Message.Result = 0;
    Count = 0;
    if (!AppClosing) {
        ReportErrorText(QStringLiteral("Window message %1 from a background thread was not answered within %2 ms "
                                       "and was given up; the main thread was busy or waiting for that thread.")
                            .arg(Message.Msg)
                            .arg(SendTimeoutMs.load()),
                        QString(), teReport);
    }
    return false;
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
    QList<QPointer<QWidget>>& registered = RouterRegisteredForms();
    registered.removeAll(QPointer<QWidget>());
    for (const QPointer<QWidget>& form : std::as_const(registered)) {
        if (!forms.contains(form.data())) {
            forms.append(form.data());
        }
    }
    return forms;
}

void RegisterForm(QWidget* Form)
{
    QList<QPointer<QWidget>>& registered = RouterRegisteredForms();
    if (Form && !registered.contains(Form)) {
        registered.append(Form);
    }
}

void UnregisterForm(QWidget* Form)
{
    RouterRegisteredForms().removeAll(Form);
}

void SetWorkerSendTimeout(int Milliseconds)
{
    SendTimeoutMs = Milliseconds;
}

int TWidgetMessageRouter::Broadcast(TMessage& Message, bool PostIt)
{
    if (OnMainThread()) {
        return BroadcastHere(Message, PostIt);
    }
    if (AppClosing) {
        return 0;
    }
    if (PostIt) {
        QueueOnMainThread([Message]() mutable { BroadcastHere(Message, true); });
        return 0;
    }
    int count = 0;
    SendFromWorker(Message, count, [](TMessage& Sent) { return BroadcastHere(Sent, false); });
    return count;
}

void TWidgetMessageRouter::SendToProjectManager(TMessage& Message)
{
    if (AppClosing) {
        return;
    }
    if (OnMainThread()) {
        SendToProjectManagerHere(Message);
        return;
    }
    int count = 0;
    SendFromWorker(Message, count, [](TMessage& Sent) {
        SendToProjectManagerHere(Sent);
        return 1;
    });
}

void TWidgetMessageRouter::PostToProjectManager(const TMessage& Message)
{
    if (AppClosing) {
        return;
    }
    const auto deliver = [Message] {
        if (QWidget* form = ProjectManager(); form && !AppClosing) {
            Post(form, Message);
        }
    };
    if (OnMainThread()) {
        deliver();
    } else {
        QueueOnMainThread(deliver);
    }
}

void TWidgetMessageRouter::PostToMainForm(const TMessage& Message)
{
    if (AppClosing) {
        return;
    }
    const auto deliver = [Message] {
        if (QWidget* form = MainForm(); form && !AppClosing) {
            Post(form, Message);
        }
    };
    if (OnMainThread()) {
        deliver();
    } else {
        QueueOnMainThread(deliver);
    }
}

int TWidgetMessageRouter::BroadcastText(quint32 Msg, qintptr WParam, const QString& Text)
{
    if (AppClosing) {
        return 0;
    }
    const auto deliver = [Msg, WParam, Text] {
        const QWidgetList forms = LiveForms();
        for (QWidget* form : forms) {
            if (AppClosing) {
                break;
            }
            QCoreApplication::postEvent(form, new TTextMessageEvent(Msg, WParam, Text));
        }
        return static_cast<int>(forms.size());
    };
    if (OnMainThread()) {
        return deliver();
    }
    QueueOnMainThread([deliver] { deliver(); });
    return 0;
}

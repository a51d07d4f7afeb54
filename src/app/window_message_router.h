#pragma once

#include "project/window_messages.h"

#include <QWidgetList>

// Delivers the numbered messages to the application's windows: the
// top-level windows and dialogs, in the application's order, then the
// registered forms (RegisterForm) wherever they are parented. The project
// manager is the window named "fProjectManager", the main window the first
// whose name contains "Master". Messages may be sent or posted from any
// thread; while the application closes they reach no window.
//
// From a worker, a post is queued for the main thread and never waits (a
// posted broadcast then answers 0: the windows are counted later, on the
// main thread). A send from a worker waits for the main thread's answer
// only up to a bound (SetWorkerSendTimeout): the main thread may be waiting
// for that very worker, and a send that cannot be answered is given up with
// an error report instead of hanging both threads.
class TWidgetMessageRouter : public TWindowMessageRouter {
public:
    int Broadcast(TMessage& Message, bool Post) override;
    void SendToProjectManager(TMessage& Message) override;
    void PostToProjectManager(const TMessage& Message) override;
    void PostToMainForm(const TMessage& Message) override;
    int BroadcastText(quint32 Msg, qintptr WParam, const QString& Text) override;
};

// The live windows a message can reach: the top-level windows and dialogs,
// then every registered form not among them (tab windows parented into the
// main window's base panel, hidden helper forms). Main thread only.
QWidgetList LiveForms();

// Makes Form a message target wherever it is parented; it leaves the list
// by itself when destroyed. Registering twice changes nothing. Main thread.
void RegisterForm(QWidget* Form);
void UnregisterForm(QWidget* Form);

// How long a worker's send waits for the main thread's answer.
void SetWorkerSendTimeout(int Milliseconds);

#pragma once

#include "project/window_messages.h"

#include <QWidgetList>

// Delivers the numbered messages to the application's windows: the
// top-level windows and dialogs, in the application's order. The project
// manager is the window named "fProjectManager", the main window the first
// whose name contains "Master". Messages may be sent or posted from any
// thread; the closing flag that silences them is the calling thread's.
class TWidgetMessageRouter : public TWindowMessageRouter {
public:
    int Broadcast(TMessage& Message, bool Post) override;
    void SendToProjectManager(TMessage& Message) override;
    void PostToProjectManager(const TMessage& Message) override;
    void PostToMainForm(const TMessage& Message) override;
};

// The live windows a message can reach.
QWidgetList LiveForms();

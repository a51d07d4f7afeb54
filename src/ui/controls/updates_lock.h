#pragma once

#include <QWidget>

// Holds a window's painting while a scope rebuilds what it shows, and gives
// it back as it was whichever way the scope ends.
class TUpdatesLock {
public:
    explicit TUpdatesLock(QWidget* Window)
        : FWindow(Window)
        , FWasEnabled(Window->updatesEnabled())
    {
        FWindow->setUpdatesEnabled(false);
    }
    ~TUpdatesLock() { FWindow->setUpdatesEnabled(FWasEnabled); }
    TUpdatesLock(const TUpdatesLock&) = delete;
    TUpdatesLock& operator=(const TUpdatesLock&) = delete;

private:
    QWidget* FWindow;
    bool FWasEnabled;
};

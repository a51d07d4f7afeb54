#pragma once

#include <QWidget>

#include <functional>

// Ends a window shown over a dimmer once: the first call runs Done, then
// closes the window (which deletes itself); later calls do nothing, so a
// second click never reports twice.
inline void CloseDimmedOnce(QWidget& Form, bool& Closed, const std::function<void()>& Done)
{
    if (Closed) {
        return;
    }
    Closed = true;
    if (Done) {
        Done();
    }
    Form.close();
}

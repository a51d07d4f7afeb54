#pragma once

#include <QObject>

#include <functional>

class QEvent;

// Hands the events of the objects it is installed on to a handler first;
// the handler answers whether it took the event. Owned by its parent.
class TEventHook : public QObject {
public:
    TEventHook(QObject* Parent, std::function<bool(QEvent*)> Handler)
        : QObject(Parent)
        , FHandler(std::move(Handler))
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* Event) override { return FHandler(Event); }

private:
    std::function<bool(QEvent*)> FHandler;
};

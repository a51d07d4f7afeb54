/*
 * Filters the events of a window and its widget children, spreading to each widget child added
 * later, and on a non-repeated key release of Ctrl+W or Ctrl+F4 runs the close callback and stops
 * the event.
 */
#include "ui/controls/tab_close_keys.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QWidget>

TTabCloseKeys::TTabCloseKeys(QWidget* Target, std::function<void()> Close)
    : QObject(Target)
    , FClose(std::move(Close))
{
    Watch(Target);
}

void TTabCloseKeys::Watch(QObject* Target)
{
    // Covers only the target and its direct widget children present now; later ones are reached
    // through ChildAdded.
    Target->installEventFilter(this);
    for (QObject* child : Target->children()) {
        if (child->isWidgetType()) {
            child->installEventFilter(this);
        }
    }
}

bool TTabCloseKeys::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::ChildAdded) {
        QObject* child = static_cast<QChildEvent*>(Event)->child();
        if (child->isWidgetType()) {
            Watch(child);
        }
        return false;
    }
    if (Event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(Event);
        if (key->modifiers().testFlag(Qt::ControlModifier) && (key->key() == Qt::Key_W || key->key() == Qt::Key_F4) &&
            !key->isAutoRepeat()) {
            if (FClose) {
                FClose();
            }
            return true;
        }
    }
    return QObject::eventFilter(Watched, Event);
}

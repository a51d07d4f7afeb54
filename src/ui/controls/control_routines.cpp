/*
 * Widget and property helpers for controls, sharing no state. IsKeyDown reads the live modifier
 * state through ModifierOf. CopyControlProperties walks Source's meta-object and lets CopyRuleOf
 * pick which property kinds pass. FindControlAtPoint descends the child tree and tests each
 * candidate with TakesMouseAt.
 */
#include "ui/controls/control_routines.h"

#include <QGuiApplication>
#include <QMetaProperty>
#include <QObject>
#include <QPalette>
#include <QPoint>
#include <QWidget>

namespace {

// Maps only the four modifier keys; every other key yields NoModifier, which IsKeyDown reads as
// not held.
Qt::KeyboardModifier ModifierOf(Qt::Key Key)
{
    switch (Key) {
    case Qt::Key_Shift: return Qt::ShiftModifier;
    case Qt::Key_Control: return Qt::ControlModifier;
    case Qt::Key_Alt: return Qt::AltModifier;
    case Qt::Key_Meta: return Qt::MetaModifier;
    default: return Qt::NoModifier;
    }
}

// CopyUnlessNamedName marks byte-array properties, which pass unless they are called "name".
enum class TCopyRule { Skip, Copy, CopyUnlessNamedName };

TCopyRule CopyRuleOf(const QMetaProperty& Property)
{
    // Checked before the type id because enum and flag properties report their own meta type
    // rather than Int.
    if (Property.isEnumType()) {
        return TCopyRule::Copy;
    }
    const QMetaType type = Property.metaType();
    if (type.flags().testFlag(QMetaType::PointerToQObject)) {
        return TCopyRule::Copy;
    }
    switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool:
    case QMetaType::QChar:
    case QMetaType::Char:
    case QMetaType::Double:
    case QMetaType::Float:
        return TCopyRule::Copy;
    case QMetaType::QByteArray:
        return TCopyRule::CopyUnlessNamedName;
    default:
        return TCopyRule::Skip;
    }
}

// True when the widget is visible, enabled, not marked transparent for the mouse, and has the
// screen point inside its own rectangle.
bool TakesMouseAt(const QWidget& Widget, const QPoint& ScreenPoint)
{
    return Widget.isVisible() && Widget.isEnabled() && !Widget.testAttribute(Qt::WA_TransparentForMouseEvents)
        && Widget.rect().contains(Widget.mapFromGlobal(ScreenPoint));
}

} // namespace

bool IsKeyDown(Qt::Key Key)
{
    const Qt::KeyboardModifier modifier = ModifierOf(Key);
    // queryKeyboardModifiers asks the platform for the current state instead of the state recorded
    // with the last input event.
    return modifier != Qt::NoModifier && QGuiApplication::queryKeyboardModifiers().testFlag(modifier);
}

bool CanFocusOnVisibleForm(const QWidget& Control)
{
    return Control.focusPolicy() != Qt::NoFocus && Control.isEnabled() && Control.isVisible()
        && Control.window()->isVisible();
}

void CopyControlProperties(const QObject& Source, QObject& Target)
{
    const QMetaObject* const source = Source.metaObject();
    const QMetaObject* const target = Target.metaObject();
    // propertyCount includes inherited properties, so QObject's objectName is visited too and
    // skipped as a QString.
    for (int i = 0; i < source->propertyCount(); ++i) {
        const QMetaProperty property = source->property(i);
        const int targetIndex = target->indexOfProperty(property.name());
        if (targetIndex < 0 || !target->property(targetIndex).isWritable()) {
            continue;
        }
        const TCopyRule rule = CopyRuleOf(property);
        if (rule == TCopyRule::Skip
            || (rule == TCopyRule::CopyUnlessNamedName && qstricmp(property.name(), "name") == 0)) {
            continue;
        }
        target->property(targetIndex).write(&Target, property.read(&Source));
    }
}

QWidget* FindControlAtPoint(const QPoint& ScreenPoint, QWidget* Parent)
{
    if (Parent == nullptr) {
        return nullptr;
    }
    const QObjectList& children = Parent->children();
    // Children are scanned last to first because later siblings are stacked above earlier ones, so
    // the topmost match wins.
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        QWidget* const child = qobject_cast<QWidget*>(*it);
        // A child shows only inside its own rectangle, so nothing of it can
        // be under a point outside that.
        if (child == nullptr || child->isWindow() || !child->rect().contains(child->mapFromGlobal(ScreenPoint))) {
            continue;
        }
        // A deeper match is preferred; the child itself is returned only when none of its
        // descendants takes the point.
        if (QWidget* const inner = FindControlAtPoint(ScreenPoint, child)) {
            return inner;
        }
        if (TakesMouseAt(*child, ScreenPoint)) {
            return child;
        }
    }
    return nullptr;
}

void PrepareDimmedForm(QWidget* Form)
{
    // setWindowFlags replaces the whole flag set instead of adding one hint.
    Form->setWindowFlags(Qt::FramelessWindowHint);
    Form->setAttribute(Qt::WA_DeleteOnClose);
    // Without auto-fill the white Window colour would not be painted behind the form's children.
    Form->setAutoFillBackground(true);
    QPalette palette = Form->palette();
    palette.setColor(QPalette::Window, Qt::white);
    Form->setPalette(palette);
}

/*
 * Reports a field's change through the callback only when its value on losing focus differs from
 * its value on gaining focus. WatchFields installs the filter once per field, and eventFilter
 * records the value at FocusIn and compares it at FocusOut. Rebase records the value again after
 * code sets the focused field.
 */
#include "ui/project/connect_change_watch.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QMetaProperty>
#include <QWidget>

namespace {

const char* const ChangeWatchedMark = "sqlqrxChangeWatched";

bool ChangeWatchIsField(const QWidget* Widget)
{
    if (qobject_cast<const QLineEdit*>(Widget)) {
        // The edit inside a combo or spin box reports through its owner.
        const QWidget* owner = Widget->parentWidget();
        return !qobject_cast<const QComboBox*>(owner) && !qobject_cast<const QAbstractSpinBox*>(owner);
    }
    return qobject_cast<const QComboBox*>(Widget) || qobject_cast<const QAbstractSpinBox*>(Widget)
        || qobject_cast<const QAbstractButton*>(Widget);
}

} // namespace

TConnectChangeWatch::TConnectChangeWatch(QObject* Parent, std::function<void()> OnChanged)
    : QObject(Parent)
    , FOnChanged(std::move(OnChanged))
{
}

void TConnectChangeWatch::WatchFields(QWidget* Root)
{
    if (Root == nullptr) {
        return;
    }
    for (QWidget* field : Root->findChildren<QWidget*>()) {
        // The dynamic property marks a field as watched, so calling WatchFields again after new
        // fields appear does not install the filter twice.
        if (ChangeWatchIsField(field) && !field->property(ChangeWatchedMark).toBool()) {
            field->setProperty(ChangeWatchedMark, true);
            field->installEventFilter(this);
        }
    }
}

QVariant TConnectChangeWatch::FieldValue(const QObject* Field)
{
    if (const auto* combo = qobject_cast<const QComboBox*>(Field)) {
        return combo->currentText();
    }
    const QMetaProperty user = Field->metaObject()->userProperty();
    // A field without a valid user property gives an invalid variant both times, so it never
    // reports a change.
    return user.isValid() ? user.read(Field) : QVariant();
}

void TConnectChangeWatch::Rebase()
{
    if (FFocused) {
        FValueAtFocus = FieldValue(FFocused);
    }
}

bool TConnectChangeWatch::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::FocusIn) {
        FFocused = Watched;
        FValueAtFocus = FieldValue(Watched);
    } else if (Event->type() == QEvent::FocusOut && Watched == FFocused) {
        const bool changed = FieldValue(Watched) != FValueAtFocus;
        FFocused = nullptr;
        if (changed && FOnChanged) {
            FOnChanged();
        }
    }
    // The filter only observes events, which still go on to the field.
    return QObject::eventFilter(Watched, Event);
}

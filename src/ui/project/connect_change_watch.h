#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>

class QWidget;

// Reports a real change of a field only: the value of an edit, combo, spin
// box or check box is remembered when the field takes the focus and
// compared when it loses it, so that typing and retyping the old value
// reports nothing. The value is the field's user property (the text of an
// edit, the current text of a combo, the value of a spin box, the check of
// a button).
class TConnectChangeWatch : public QObject {
    Q_OBJECT

public:
    TConnectChangeWatch(QObject* Parent, std::function<void()> OnChanged);

    // Watches every field under Root not yet watched; the inner edit of a
    // combo or spin box counts as its owner.
    void WatchFields(QWidget* Root);
    // Takes the focused field's present value as its remembered one, after
    // code changed it.
    void Rebase();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    static QVariant FieldValue(const QObject* Field);

    std::function<void()> FOnChanged;
    QPointer<QObject> FFocused;
    QVariant FValueAtFocus;
};

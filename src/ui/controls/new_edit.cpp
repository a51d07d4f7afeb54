/*
 * Puts image buttons at the ends of a QLineEdit, handles focus and keys for read-only edits, and
 * sets the background colour. Each TEditButton owns one QAction. While the button is visible the
 * action sits in the edit at its end, and the action's icon is rebuilt from the shared image list
 * each time an index or the list changes. A triggered action becomes Clicked, which TNewCustomEdit
 * passes on as LeftButtonClick or RightButtonClick.
 */
#include "ui/controls/new_edit.h"

#include "ui/controls/image_list.h"

#include <QAction>
#include <QFocusEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPixmap>

// The edit is the button's parent and the button is the action's parent, so both are freed with
// the edit.
TEditButton::TEditButton(QLineEdit& Edit, QLineEdit::ActionPosition Position)
    : QObject(&Edit)
    , FEdit(Edit)
    , FPosition(Position)
    , FAction(new QAction(this))
{
    connect(FAction, &QAction::triggered, this, &TEditButton::Clicked);
}

void TEditButton::SetImageIndex(int Value)
{
    FImageIndex = Value;
    UpdateIcon();
}

void TEditButton::SetDisabledImageIndex(int Value)
{
    FDisabledImageIndex = Value;
    UpdateIcon();
}

void TEditButton::SetHotImageIndex(int Value)
{
    FHotImageIndex = Value;
    UpdateIcon();
}

void TEditButton::SetPressedImageIndex(int Value)
{
    FPressedImageIndex = Value;
    UpdateIcon();
}

void TEditButton::SetVisible(bool Value)
{
    // Returning on an unchanged value keeps the action from being added twice or removed while
    // absent.
    if (FVisible == Value) {
        return;
    }
    FVisible = Value;
    if (Value) {
        FEdit.addAction(FAction, FPosition);
    } else {
        FEdit.removeAction(FAction);
    }
}

void TEditButton::SetImages(const TImageList* Value)
{
    FImages = Value;
    UpdateIcon();
}

void TEditButton::UpdateIcon()
{
    QIcon icon;
    if (FImages != nullptr) {
        // An index whose image comes back null adds nothing, and that mode is left to QIcon.
        const auto addMode = [&](int Index, QIcon::Mode Mode) {
            if (const QImage image = FImages->Image(Index); !image.isNull()) {
                icon.addPixmap(QPixmap::fromImage(image), Mode);
            }
        };
        addMode(FImageIndex, QIcon::Normal);
        addMode(FDisabledImageIndex, QIcon::Disabled);
        addMode(FHotImageIndex, QIcon::Active);
        addMode(FPressedImageIndex, QIcon::Selected);
    }
    // Without an image list, the empty icon clears the button.
    FAction->setIcon(icon);
}

TNewCustomEdit::TNewCustomEdit(QWidget* Parent)
    : QLineEdit(Parent)
    , FLeftButton(new TEditButton(*this, QLineEdit::LeadingPosition))
    , FRightButton(new TEditButton(*this, QLineEdit::TrailingPosition))
{
    connect(FLeftButton, &TEditButton::Clicked, this, &TNewCustomEdit::LeftButtonClick);
    connect(FRightButton, &TEditButton::Clicked, this, &TNewCustomEdit::RightButtonClick);
}

QColor TNewCustomEdit::Color() const
{
    return palette().color(QPalette::Active, QPalette::Base);
}

void TNewCustomEdit::SetColor(const QColor& Value)
{
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Value);
    setPalette(colours);
}

void TNewCustomEdit::SetEnabled(bool Value)
{
    SetColor(Value ? FNormalColor : FDisabledColor);
    setEnabled(Value);
}

void TNewCustomEdit::SetImages(TImageList* Value)
{
    FImages = Value;
    FLeftButton->SetImages(Value);
    FRightButton->SetImages(Value);
}

void TNewCustomEdit::SetAllImageIndex(int Index, bool IsRight)
{
    // One index for every mode makes the button look the same whether hot, pressed or disabled.
    TEditButton* button = IsRight ? FRightButton : FLeftButton;
    button->SetImageIndex(Index);
    button->SetDisabledImageIndex(Index);
    button->SetHotImageIndex(Index);
    button->SetPressedImageIndex(Index);
}

void TNewCustomEdit::focusInEvent(QFocusEvent* Event)
{
    if (!isReadOnly()) {
        QLineEdit::focusInEvent(Event);
        // Focus that returns from a popup, such as the context menu, keeps the current selection
        // instead of selecting all.
        if (Event->reason() != Qt::PopupFocusReason) {
            selectAll();
        }
        return;
    }
    // QLineEdit would select all on a tab; a read-only edit keeps what the
    // user selected and shows the arrow, as nothing can be typed.
    const int start = selectionStart();
    const int length = selectionLength();
    const int cursor = cursorPosition();
    QLineEdit::focusInEvent(Event);
    setCursorPosition(cursor);
    // selectionStart() is -1 when nothing was selected, so the edit ends with no selection.
    if (start >= 0) {
        setSelection(start, length);
    } else {
        deselect();
    }
    setCursor(Qt::ArrowCursor);
}

void TNewCustomEdit::keyPressEvent(QKeyEvent* Event)
{
    // The standard context menu already disables cut and paste when read-only.
    if (isReadOnly() && (Event->matches(QKeySequence::Cut) || Event->matches(QKeySequence::Paste))) {
        Event->accept();
        return;
    }
    QLineEdit::keyPressEvent(Event);
}

/*
 * Paints a combo box by hand over QComboBox's own behaviour. An editable combo is filled with its
 * base colour and has a separate button part at the right end that lights up under the mouse. A
 * drop-down list combo is filled with a gradient from StateGroup, then its arrow and its elided
 * text. Hover, focus and selection changes and edits to any colour group all call update, so the
 * next paint reads the current state. Mouse tracking keeps FMouseInside and FMousePosition current
 * for IsButtonHot.
 */
#include "ui/controls/new_combo.h"

#include "ui/controls/gradient_painting.h"

#include <QEnterEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace {

// Both ends of the gradient get the same colour, so the group paints as a flat fill.
void FillGroupOfNewCombo(TGroupColor& Group, const QColor& Color)
{
    Group.SetStartColor(Color);
    Group.SetEndColor(Color);
}

// A one-pixel outline inside Rect.
void FrameRectOfNewCombo(QPainter& Painter, const QRect& Rect, const QColor& Color)
{
    // Each edge is a one-pixel fillRect, and bottom() and right() are the last pixels inside Rect,
    // so the outline stays inside it.
    Painter.fillRect(QRect(Rect.left(), Rect.top(), Rect.width(), 1), Color);
    Painter.fillRect(QRect(Rect.left(), Rect.bottom(), Rect.width(), 1), Color);
    Painter.fillRect(QRect(Rect.left(), Rect.top(), 1, Rect.height()), Color);
    Painter.fillRect(QRect(Rect.right(), Rect.top(), 1, Rect.height()), Color);
}

}  // namespace

TNewZarvoCombo::TNewZarvoCombo(QWidget* Parent)
    : QComboBox(Parent)
    , FComboColor(std::make_unique<TGroupColor>())
    , FComboHotColor(std::make_unique<TGroupColor>())
    , FComboSelColor(std::make_unique<TGroupColor>())
    , FComboHotBtnColor(std::make_unique<TGroupColor>())
{
    // The normal and focused groups start as the same flat pale colour. The hot and hot-button
    // groups keep what a new TGroupColor holds until they are written.
    const QColor pale(223, 233, 245);
    FillGroupOfNewCombo(*FComboColor, pale);
    FillGroupOfNewCombo(*FComboSelColor, pale);
    // Editing a group in place through its getter repaints the combo just as its writer does.
    for (TGroupColor* group : {FComboColor.get(), FComboHotColor.get(), FComboSelColor.get(), FComboHotBtnColor.get()}) {
        connect(group, &TGroupColor::Changed, this, qOverload<>(&QWidget::update));
    }
    // Without tracking, move events would arrive only while a mouse button is held, and the button
    // part's hot state would not follow the mouse.
    setMouseTracking(true);
    connect(this, &QComboBox::currentIndexChanged, this, qOverload<>(&QWidget::update));
}

TNewZarvoCombo::~TNewZarvoCombo() = default;

void TNewZarvoCombo::SetComboColor(const TGroupColor* Value)
{
    FComboColor->Assign(Value);
    update();
}

void TNewZarvoCombo::SetComboHotColor(const TGroupColor* Value)
{
    FComboHotColor->Assign(Value);
    update();
}

void TNewZarvoCombo::SetComboSelColor(const TGroupColor* Value)
{
    FComboSelColor->Assign(Value);
    update();
}

void TNewZarvoCombo::SetComboHotBtnColor(const TGroupColor* Value)
{
    FComboHotBtnColor->Assign(Value);
    update();
}

void TNewZarvoCombo::SetShowBorder(bool Value)
{
    FShowBorder = Value;
    update();
}

void TNewZarvoCombo::SetBtnColor(const QColor& Value)
{
    FBtnColor = Value;
    update();
}

QColor TNewZarvoCombo::Color() const
{
    return palette().color(QPalette::Active, QPalette::Base);
}

void TNewZarvoCombo::SetColor(const QColor& Value)
{
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Value);
    setPalette(colours);
    update();
}

void TNewZarvoCombo::SetMargins(const QMargins& Value)
{
    FMargins = Value;
    update();
}

void TNewZarvoCombo::SetItemIndex(int Value)
{
    setCurrentIndex(Value);
    // repaint() paints before it returns, while the other writers' update() waits for the event
    // loop.
    repaint();
}

QRect TNewZarvoCombo::ButtonRect() const
{
    // For example, an extent of 16 on a combo 120 pixels wide gives a part from x = 104, 16 wide
    // and the full height.
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const QRect client = rect();
    return QRect(client.left() + client.width() - extent, client.top(), extent, client.height());
}

bool TNewZarvoCombo::IsButtonHot() const
{
    // Testing FMouseInside first means a position stored before the mouse left cannot keep the
    // button hot.
    return FMouseInside && ButtonRect().contains(FMousePosition);
}

const TGroupColor& TNewZarvoCombo::StateGroup() const
{
    // Hover wins over focus, so a focused combo under the mouse paints in the hot colours.
    if (FMouseInside) {
        return *FComboHotColor;
    }
    return hasFocus() ? *FComboSelColor : *FComboColor;
}

void TNewZarvoCombo::paintEvent(QPaintEvent* /*Event*/)
{
    QPainter painter(this);
    if (isEditable()) {
        PaintNormal(painter, rect());
    } else {
        PaintReadonly(painter, rect());
    }
}

void TNewZarvoCombo::PaintNormal(QPainter& Painter, const QRect& Rect)
{
    Painter.fillRect(Rect, Color());
    if (FShowBorder && FComboColor->Border().isValid()) {
        FrameRectOfNewCombo(Painter, Rect, StateGroup().Border());
    }
    PaintArrow(Painter, Rect);
}

void TNewZarvoCombo::PaintReadonly(QPainter& Painter, QRect Rect)
{
    const TGroupColor& group = StateGroup();
    if (FShowBorder && group.Border().isValid()) {
        FrameRectOfNewCombo(Painter, Rect, group.Border());
    }
    Rect.adjust(1, 1, -1, -1);
    // A MidPosition of zero or less means one plain gradient from StartColor to EndColor.
    if (group.MidPosition() <= 0) {
        FillGradient(Painter, Rect, group.StartColor(), group.EndColor());
    } else {
        DrawGroupGradient(Painter, Rect, group);
    }
    PaintArrow(Painter, Rect);
    PaintText(Painter, Rect);
}

void TNewZarvoCombo::PaintText(QPainter& Painter, const QRect& Body)
{
    QString text;
    QColor colour = palette().color(QPalette::WindowText);
    // With no current item the hint is drawn in grey. With no hint either, nothing is drawn.
    if (currentIndex() >= 0) {
        text = currentText();
    } else if (!placeholderText().isEmpty()) {
        text = placeholderText();
        colour = QColor(128, 128, 128);
    }
    if (text.isEmpty()) {
        return;
    }
    // For example, a Body from x = 1 to 118 with margins of 3 and a 16-wide button part gives an
    // area from x = 4 to 102, 99 pixels wide. Longer text is cut at the right with an ellipsis.
    const QRect area(QPoint(Body.left() + FMargins.left(), Body.top() + FMargins.top()),
                     QPoint(Body.right() - ButtonRect().width(), Body.bottom()));
    // The text takes the font's family and size only, never its style.
    QFont regular = font();
    regular.setWeight(QFont::Normal);
    regular.setItalic(false);
    regular.setUnderline(false);
    regular.setStrikeOut(false);
    Painter.setFont(regular);
    Painter.setPen(colour);
    const QString shown = QFontMetrics(regular).elidedText(text, Qt::ElideRight, area.width());
    Painter.save();
    Painter.setClipRect(area);
    Painter.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
    Painter.restore();
}

void TNewZarvoCombo::PaintArrow(QPainter& Painter, const QRect& /*Rect*/)
{
    const QRect button = ButtonRect().adjusted(0, 1, -1, -1);
    if (isEditable()) {
        if (IsButtonHot()) {
            DrawGroupGradient(Painter, button, *FComboHotBtnColor);
            // The cursor is set while painting: an arrow over the hot button part, and unset
            // elsewhere.
            setCursor(Qt::ArrowCursor);
            Painter.fillRect(QRect(button.left(), button.top(), 1, button.height()), FComboHotBtnColor->Border());
        } else {
            unsetCursor();
            DrawGroupGradient(Painter, button, *FComboColor);
        }
    }
    const QPoint origin(button.left() + (button.width() - 4) / 2, (button.height() - 2) / 2);
    DrawSizedArrow(Painter, origin, 3, Qt::DownArrow, FComboColor->Border());
}

void TNewZarvoCombo::enterEvent(QEnterEvent* Event)
{
    FMouseInside = true;
    FMousePosition = Event->position().toPoint();
    update();
    QComboBox::enterEvent(Event);
}

void TNewZarvoCombo::leaveEvent(QEvent* Event)
{
    FMouseInside = false;
    update();
    QComboBox::leaveEvent(Event);
}

void TNewZarvoCombo::mouseMoveEvent(QMouseEvent* Event)
{
    // Repaints only when the pointer crosses the edge of the button part, not on every move.
    const bool wasHot = IsButtonHot();
    FMousePosition = Event->position().toPoint();
    if (wasHot != IsButtonHot()) {
        update();
    }
    QComboBox::mouseMoveEvent(Event);
}

void TNewZarvoCombo::keyPressEvent(QKeyEvent* Event)
{
    // Ctrl+F4 would close the document window holding the combo.
    if (Event->key() == Qt::Key_F4 && (Event->modifiers() & Qt::ControlModifier)) {
        Event->accept();
        return;
    }
    QComboBox::keyPressEvent(Event);
}

void TNewZarvoCombo::focusInEvent(QFocusEvent* Event)
{
    QComboBox::focusInEvent(Event);
    // StateGroup switches between the focused and normal colours on the next paint.
    update();
}

void TNewZarvoCombo::focusOutEvent(QFocusEvent* Event)
{
    QComboBox::focusOutEvent(Event);
    update();
}

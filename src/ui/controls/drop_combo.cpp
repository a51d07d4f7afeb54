/*
 * A line edit with a drop-down button drawn over its right edge and an optional pop-up panel. Five
 * colour groups set the border, body and button gradients and repaint the combo when they change.
 * Enter, leave and mouse moves keep the hot state that picks among those groups. SetDropDownPanel
 * has to be called before the button or the Down key does anything: it creates the TDropDownPanel
 * pop-up once, and ShowPanel and HidePanel route through it. Read-only combos paint their whole
 * body as a gradient and draw the text themselves.
 */
#include "ui/controls/drop_combo.h"

#include "ui/controls/gradient_painting.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace {

// Flat fill for the normal and selected groups, set as both start and end colour.
const QColor DropComboPale(223, 233, 245);

std::unique_ptr<TGroupColor> MakeDropComboGroup(TZarvoDropCombo* Owner, bool Pale)
{
    auto group = std::make_unique<TGroupColor>();
    if (Pale) {
        group->SetStartColor(DropComboPale);
        group->SetEndColor(DropComboPale);
    }
    // The combo is the connection's context, so the link ends when the combo is destroyed.
    QObject::connect(group.get(), &TGroupColor::Changed, Owner, [Owner] { Owner->update(); });
    return group;
}

} // namespace

int DropComboTextTop(int ClientHeight, int TextHeight)
{
    // Vertical offset that centres a text line: client 24 and text 16 give 4, and text taller than
    // the client gives 0.
    return ClientHeight > TextHeight ? (ClientHeight - TextHeight) / 2 : 0;
}

TZarvoDropCombo::TZarvoDropCombo(QWidget* Parent)
    : QLineEdit(Parent)
    , FComboColor(MakeDropComboGroup(this, true))
    , FComboHotColor(MakeDropComboGroup(this, false))
    , FComboSelColor(MakeDropComboGroup(this, true))
    , FComboHotBtnColor(MakeDropComboGroup(this, false))
    , FComboBtnColor(MakeDropComboGroup(this, false))
{
    // The combo paints its own border and button part.
    setFrame(false);
    // Top alignment because the vertical placement comes from the top text margin computed in
    // UpdateTextMargins.
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setMouseTracking(true);
    setAutoFillBackground(true);
    const int thumb = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Tall enough for either font and for the button part: a scroll-bar extent of 16 gives at
    // least 19.
    setMinimumHeight(std::max({fontMetrics().height(), QFontMetrics(QApplication::font()).height(), thumb + 3}));
    UpdateTextMargins();
}

TZarvoDropCombo::~TZarvoDropCombo() = default;

void TZarvoDropCombo::SetReadOnly(bool Value)
{
    // Unchanged values return early, sparing the cursor change and the repaint.
    if (Value == isReadOnly()) {
        return;
    }
    setReadOnly(Value);
    // A read-only combo shows the arrow cursor over its whole body, since its text cannot be
    // edited.
    setCursor(Value ? Qt::ArrowCursor : Qt::IBeamCursor);
    update();
}

void TZarvoDropCombo::SetDropDownPanel(QWidget* Value)
{
    FDropDownPanel = Value;
    // The pop-up is created on the first call only; later calls just swap the panel it will show.
    if (!FPopup) {
        FPopup = std::make_unique<TDropDownPanel>();
    }
}

void TZarvoDropCombo::ShowPanel()
{
    if (FPopup) {
        FPopup->ShowPop(this, FDropDownPanel, SetFocusOnDrop);
    }
}

void TZarvoDropCombo::HidePanel()
{
    if (!FPopup) {
        return;
    }
    // OnClosed is raised here directly, besides in DoOnClose.
    FPopup->ClosePop(false, true);
    if (OnClosed) {
        OnClosed(this);
    }
}

void TZarvoDropCombo::DoOnDrop()
{
    // Showing tracks whether the pop-up is open; DoOnClose clears it.
    Showing = true;
    if (OnDropped) {
        OnDropped(this);
    }
}

void TZarvoDropCombo::DoOnClose(bool /*Selected*/)
{
    Showing = false;
    if (OnClosed) {
        OnClosed(this);
    }
}

QRect TZarvoDropCombo::ButtonRect() const
{
    const int thumb = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The button strip is one scroll-bar extent wide at the right edge, inset one pixel top and
    // bottom: width 120, height 22 and extent 16 give (104, 1) to (119, 21).
    return QRect(QPoint(width() - thumb, 1), QPoint(width() - 1, height() - 1));
}

void TZarvoDropCombo::UpdateTextMargins()
{
    const int thumb = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The line edit adds a margin of its own above the text.
    const int top = std::max(0, DropComboTextTop(height(), fontMetrics().height()) - 1);
    // The right margin keeps typed text clear of the button strip plus two pixels.
    setTextMargins(1, top, thumb + 2, 0);
}

void TZarvoDropCombo::resizeEvent(QResizeEvent* Event)
{
    QLineEdit::resizeEvent(Event);
    UpdateTextMargins();
}

void TZarvoDropCombo::changeEvent(QEvent* Event)
{
    QLineEdit::changeEvent(Event);
    if (Event->type() == QEvent::FontChange || Event->type() == QEvent::StyleChange) {
        // Font and style changes alter the text height and the scroll-bar extent that the margins
        // come from.
        UpdateTextMargins();
    }
}

void TZarvoDropCombo::enterEvent(QEnterEvent* Event)
{
    FMouseInside = true;
    update();
    QLineEdit::enterEvent(Event);
}

void TZarvoDropCombo::leaveEvent(QEvent* Event)
{
    FMouseInside = false;
    // Leaving clears the button highlight too, since the mouse can leave straight from the button.
    FButtonHot = false;
    update();
    QLineEdit::leaveEvent(Event);
}

void TZarvoDropCombo::UpdateButtonHot(const QPoint& Position)
{
    // Repaints and changes the cursor only when the state changes. For an editable combo the
    // cursor turns to an arrow over the button and back to the I-beam elsewhere.
    const bool hot = FMouseInside && ButtonRect().contains(Position);
    if (hot != FButtonHot) {
        FButtonHot = hot;
        if (!ReadOnly()) {
            setCursor(hot ? Qt::ArrowCursor : Qt::IBeamCursor);
        }
        update();
    }
}

void TZarvoDropCombo::mouseMoveEvent(QMouseEvent* Event)
{
    if (FDropDownPanel != nullptr) {
        // Hover tracking runs only when a panel is set; without one the combo acts as a plain line
        // edit.
        FMouseInside = rect().contains(Event->position().toPoint());
        UpdateButtonHot(Event->position().toPoint());
    }
    QLineEdit::mouseMoveEvent(Event);
}

void TZarvoDropCombo::mousePressEvent(QMouseEvent* Event)
{
    if (FDropDownPanel != nullptr) {
        FMouseInside = rect().contains(Event->position().toPoint());
        UpdateButtonHot(Event->position().toPoint());
    }
    QLineEdit::mousePressEvent(Event);
}

void TZarvoDropCombo::mouseDoubleClickEvent(QMouseEvent* Event)
{
    // A double click on the button is swallowed so the line edit does not select a word;
    // TakesButtonClick decides when that applies.
    if (FDropDownPanel != nullptr && TakesButtonClick()) {
        Event->accept();
        return;
    }
    QLineEdit::mouseDoubleClickEvent(Event);
}

void TZarvoDropCombo::mouseReleaseEvent(QMouseEvent* Event)
{
    // The base handler runs first, and the pop-up is toggled afterwards for the left button only.
    // An open pop-up closes; otherwise the pop-up opens when TakesButtonClick allows it.
    QLineEdit::mouseReleaseEvent(Event);
    if (Event->button() != Qt::LeftButton || FDropDownPanel == nullptr || !FPopup) {
        return;
    }
    if (FPopup->isVisible()) {
        HidePanel();
    } else if (TakesButtonClick()) {
        ShowPanel();
    }
}

void TZarvoDropCombo::keyPressEvent(QKeyEvent* Event)
{
    // Ctrl+A is handled before everything else and always selects the whole text.
    if (Event->key() == Qt::Key_A && Event->modifiers() == Qt::ControlModifier) {
        selectAll();
        return;
    }
    if (FDropDownPanel != nullptr) {
        // Down opens the panel and is not passed on, so the text cursor does not move.
        if (Event->key() == Qt::Key_Down) {
            ShowPanel();
            return;
        }
        const bool closingKey = Event->key() == Qt::Key_Escape || Event->key() == Qt::Key_Up;
        // Escape in the combo already closed the pop-up through its filter;
        // the key is still taken, but closing again would notify twice.
        if (closingKey && !FDropDownPanel->isHidden()) {
            if (FPopup && FPopup->isVisible()) {
                HidePanel();
            }
            return;
        }
    }
    QLineEdit::keyPressEvent(Event);
    // Accepting Return and Enter after the base handler keeps them from reaching the parent, such
    // as a dialog's default button.
    if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) {
        Event->accept();
    }
}

void TZarvoDropCombo::paintEvent(QPaintEvent* Event)
{
    QLineEdit::paintEvent(Event);
    QPainter painter(this);
    QRect body = rect();
    // Editable combos rely on the line edit's own painting and add only the border and the button
    // part.
    if (!ReadOnly()) {
        if (FShowBorder && FComboColor->Border().isValid()) {
            painter.setPen(FComboColor->Border());
            painter.drawRect(body.adjusted(0, 0, -1, -1));
        }
        PaintButtonPart(painter);
        return;
    }
    // Read-only combos paint their own body and text over the base output.
    PaintReadOnlyBody(painter, body);
}

void TZarvoDropCombo::PaintReadOnlyBody(QPainter& Painter, QRect Body) const
{
    // Hover outranks focus, which outranks the normal colours.
    const TGroupColor* group = FMouseInside ? FComboHotColor.get()
                               : hasFocus() ? FComboSelColor.get()
                                            : FComboColor.get();
    if (FShowBorder && group->Border().isValid()) {
        Painter.setPen(group->Border());
        Painter.drawRect(Body.adjusted(0, 0, -1, -1));
    }
    // The body is inset one pixel so the fill stays inside the border.
    Body.adjust(1, 1, -1, -1);
    // A MidPosition of zero or less means a plain two-colour gradient.
    if (group->MidPosition() <= 0) {
        FillGradient(Painter, Body, group->StartColor(), group->EndColor());
    } else {
        DrawGroupGradient(Painter, Body, *group);
    }
    PaintButtonPart(Painter);
    const int margin = textMargins().left();
    // The left text margin doubles as the top inset, and the right side stops at the button strip.
    const QRect textBox = Body.adjusted(margin, margin, -ButtonRect().width(), 0);
    Painter.setFont(QApplication::font());
    // Placeholder text shows in grey only when the text is empty.
    if (!text().isEmpty()) {
        Painter.setPen(palette().color(QPalette::Text));
        Painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter, text());
    } else if (!placeholderText().isEmpty()) {
        Painter.setPen(Qt::gray);
        Painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter, placeholderText());
    }
}

void TZarvoDropCombo::PaintButtonPart(QPainter& Painter) const
{
    // Inset so the button part stays inside the body; with a border it loses one more pixel at the
    // right and bottom.
    QRect part = ButtonRect().adjusted(0, 1, -1, -1);
    if (FShowBorder) {
        part.adjust(0, 0, -1, -1);
    }
    // The arrow uses the button group's start colour, and its end colour while hot.
    QColor arrow = FComboBtnColor->StartColor();
    // A read-only combo draws no button background here, so the body gradient shows through.
    if (!ReadOnly()) {
        if (FButtonHot) {
            DrawGroupGradient(Painter, part, *FComboHotBtnColor);
            Painter.setPen(FComboHotBtnColor->Border());
            Painter.drawLine(part.topLeft(), part.bottomLeft());
            arrow = FComboBtnColor->EndColor();
        } else {
            DrawGroupGradient(Painter, part, *FComboColor);
        }
    }
    // Centres the arrow within a fixed 4 x 2 allowance: a part 15 wide puts the origin 5 pixels
    // from its left edge.
    const QPoint origin(part.left() + (part.width() - 4) / 2, part.top() + (part.height() - 2) / 2);
    DrawSizedArrow(Painter, origin, 3, Qt::DownArrow, arrow);
}

/*
 * Draws a custom push button whose look comes from plain state and layout functions. NewButtonFace
 * picks which colour group to paint from the button's state, and NewButtonLayout places the image,
 * caption rectangle and drop arrow for a given size. TNewButton collects its fields and mouse
 * tracking into those inputs in paintEvent and sizeHint. Every setter stores its value and
 * requests a repaint, except the ones for AutoShowGray and OnDropdown. The mouse handlers keep
 * FMouseInside and FLeftButtonHeld current, and State() turns them into the hot and pressed looks.
 */
#include "ui/controls/new_button.h"

#include "ui/controls/button_text.h"
#include "ui/controls/gradient_painting.h"
#include "ui/controls/group_color.h"
#include "ui/controls/image_list.h"

#include <QAction>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

// The values for one TGroupColor, passed one by one to its setters in MakeGroupOfNewButton.
struct TGroupValuesOfNewButton {
    QColor Start;
    QColor MidTo;
    QColor MidFrom;
    QColor End;
    int MidPosition;
    QColor Border;
};

// The constructor uses these values for the normal, down and focus faces, so those faces look
// alike until a caller assigns other colours.
const TGroupValuesOfNewButton kBlueOfNewButton{QColor(200, 219, 238), QColor(201, 221, 246), QColor(192, 212, 237),
                                               QColor(220, 234, 250), 50, QColor(155, 185, 224)};
const TGroupValuesOfNewButton kHotOfNewButton{QColor(255, 253, 235), QColor(255, 236, 172), QColor(255, 218, 89),
                                              QColor(255, 233, 164), 50, QColor(219, 206, 153)};
// Used only for the grey face of a disabled button; all colours are equal, so the box is flat.
const TGroupValuesOfNewButton kGreyOfNewButton{QColor(224, 224, 224), QColor(224, 224, 224), QColor(224, 224, 224),
                                               QColor(224, 224, 224), 0, QColor(224, 224, 224)};

// Each call builds a separate group, so a change to one face's group never reaches another face.
std::unique_ptr<TGroupColor> MakeGroupOfNewButton(const TGroupValuesOfNewButton& Values)
{
    auto group = std::make_unique<TGroupColor>();
    group->SetStartColor(Values.Start);
    group->SetMidColorTo(Values.MidTo);
    group->SetMidColorFrom(Values.MidFrom);
    group->SetEndColor(Values.End);
    group->SetMidPosition(Values.MidPosition);
    group->SetBorder(Values.Border);
    return group;
}

// The caption's rectangle with exclusive right and bottom edges, as the
// layout arithmetic counts them.
struct TEdgesOfNewButton {
    int Left;
    int Top;
    int Right;
    int Bottom;

    void Move(int Dx, int Dy)
    {
        Left += Dx;
        Right += Dx;
        Top += Dy;
        Bottom += Dy;
    }

    // The edges are exclusive, so {2, 3, 50, 20} gives QRect(2, 3, 48, 17).
    QRect ToRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
};

// Shrinks the caption's edges to leave room for the image; a layout not named in the switch leaves
// them unchanged. For example, glyph left with a 16-wide image and spacing 4 moves Left from 0 to
// 24.
void MakeRoomForImageOfNewButton(TEdgesOfNewButton& Text, const TNewButtonLayoutInput& In)
{
    const int s = In.Spacing;
    switch (In.Layout) {
    case blGlyphLeft: Text.Left += In.ImageSize.width() + 2 * s; break;
    case blGlyphRight:
        Text.Left += s;
        Text.Right -= In.ImageSize.width() + 2 * s;
        break;
    case blGlyphTop: Text.Top += In.ImageSize.height() + s; break;
    case blGlyphBottom: Text.Top -= In.ImageSize.height() + s; break;
    }
}

// The image beside a caption and the caption's centring for that layout.
void PlaceImageBesideCaptionOfNewButton(TNewButtonLayout& Out, TEdgesOfNewButton& Text,
                                        const TNewButtonLayoutInput& In, const QPoint& ArrowOffset)
{
    const int w = In.Size.width();
    const int h = In.Size.height();
    const int s = In.Spacing;
    const int pw = In.ImageSize.width();
    const int ph = In.ImageSize.height();
    const int p = In.Pressed ? 1 : 0;
    switch (In.Layout) {
    case blGlyphLeft:
        // The image keeps the spacing from its edge and is centred on the other axis, one pixel
        // lower when pressed; h 24, image 16 high, spacing 4 gives (4, 4), or (4, 5) when pressed.
        Out.ImagePosition = QPoint(s, (h - ph) / 2 + p);
        Text.Move(0, (h - Text.Bottom) / 2);
        break;
    case blGlyphRight:
        Out.ImagePosition = QPoint(w - s - pw, (h - ph) / 2 + p);
        Text.Move(0, (h - Text.Bottom) / 2);
        break;
    case blGlyphTop:
        // Subtracting the arrow offset moves the image 3 pixels left when a right-side drop arrow
        // is shown.
        Out.ImagePosition = QPoint((w - pw) / 2 + p - ArrowOffset.x(), s);
        Text.Move((w - Text.Right) / 2, (h - Text.Bottom) / 2);
        break;
    case blGlyphBottom:
        Out.ImagePosition = QPoint((w - pw) / 2 + p, h - s - ph);
        Text.Move((w - Text.Right) / 2, (h - Text.Bottom) / 2);
        break;
    }
}

} // namespace

// A button held by code with Down looks pressed; a mouse press counts only while the pointer is
// still over the button.
bool NewButtonPressed(const TNewButtonState& State)
{
    return State.Down || (State.Highlight && State.Clicked);
}

// The checks run in order of precedence: a transparent button is never grey, and it shows no box
// at all unless hot or pressed. A press whose pointer has left the button has Clicked but not
// Highlight, so it is not pressed and not hot and still gets the Down face, just without the press
// offset in the layout.
TNewButtonFace NewButtonFace(const TNewButtonState& State)
{
    const bool pressed = NewButtonPressed(State);
    if (State.Transparent) {
        if (pressed) {
            return TNewButtonFace::Down;
        }
        return State.Highlight ? TNewButtonFace::Hot : TNewButtonFace::ParentShows;
    }
    if (State.AutoShowGray && !State.Enabled) {
        return TNewButtonFace::Grey;
    }
    if (State.Highlight && !pressed) {
        return TNewButtonFace::Hot;
    }
    if (State.Clicked || State.Down) {
        return TNewButtonFace::Down;
    }
    return State.Focused ? TNewButtonFace::Focus : TNewButtonFace::Normal;
}

// The caption rectangle starts as the whole button and is narrowed only when both an image and a
// caption are shown; an image counts only if both its sides are positive. Arrow origins for an 80
// by 24 button are (37, 16) below and (72, 9) at the right.
TNewButtonLayout NewButtonLayout(const TNewButtonLayoutInput& In)
{
    const int w = In.Size.width();
    const int h = In.Size.height();
    const int pw = In.ImageSize.width();
    const int ph = In.ImageSize.height();
    const bool hasImage = pw > 0 && ph > 0;
    TNewButtonLayout out;
    TEdgesOfNewButton text{0, 0, w, h};
    if (hasImage && In.HasCaption) {
        MakeRoomForImageOfNewButton(text, In);
    }
    QPoint arrowOffset;
    if (In.DropdownButton) {
        out.HasArrow = true;
        if (In.DropdownPosition == ddsDown) {
            out.ArrowOrigin = QPoint(w / 2 - 3, h - 8);
            arrowOffset = QPoint(0, 3);
        } else {
            out.ArrowOrigin = QPoint(w - 8, h / 2 - 3);
            arrowOffset = QPoint(3, 0);
        }
    }
    const int p = In.Pressed ? 1 : 0;
    // The press offset of one pixel moves the caption right and down; the image positions below
    // add the same offset.
    text.Move(p, p);
    if (!In.HasCaption) {
        out.HasImage = hasImage;
        // With no caption the image is centred and pulled away from the arrow; a 24 by 24 button
        // with a 16 by 16 image and a drop arrow below gets (4, 1).
        out.ImagePosition = QPoint((w - pw) / 2 + p - arrowOffset.x(), (h - ph) / 2 + p - arrowOffset.y());
    } else if (hasImage) {
        out.HasImage = true;
        PlaceImageBesideCaptionOfNewButton(out, text, In, arrowOffset);
    } else {
        // The text still spans the button, so with Right at w + 1 the term is (w - w - 1) / 2,
        // which truncates to 0; only the press offset stays, and PaintCaption centres vertically.
        text.Move((w - text.Right) / 2, (h - text.Bottom) / 2);
    }
    out.TextRect = text.ToRect();
    return out;
}

// The button owns all five colour groups.
TNewButton::TNewButton(QWidget* Parent)
    : QAbstractButton(Parent)
    , FButtonColor(MakeGroupOfNewButton(kBlueOfNewButton))
    , FButtonHotColor(MakeGroupOfNewButton(kHotOfNewButton))
    , FButtonDownColor(MakeGroupOfNewButton(kBlueOfNewButton))
    , FButtonFocusColor(MakeGroupOfNewButton(kBlueOfNewButton))
    , FGrayColor(MakeGroupOfNewButton(kGreyOfNewButton))
{
    // Only these four groups repaint the button when they change; a change to the grey group waits
    // for the next repaint.
    for (TGroupColor* group : {FButtonColor.get(), FButtonHotColor.get(), FButtonDownColor.get(),
                               FButtonFocusColor.get()}) {
        connect(group, &TGroupColor::Changed, this, qOverload<>(&QWidget::update));
    }
    // Not opaque: where the button paints nothing, its parent shows.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // Strong focus lets both Tab and a click give focus, which the Focused state and the focus
    // face depend on.
    setFocusPolicy(Qt::StrongFocus);
}

TNewButton::~TNewButton() = default;

// Shared by the setters of plain fields, so storing and repainting always happen together.
template <typename T>
void TNewButton::StoreAndRepaint(T& Field, const T& Value)
{
    Field = Value;
    update();
}

// The button's own group takes Value through Assign, and the pointer itself is not kept.
void TNewButton::SetButtonColor(const TGroupColor* Value)
{
    FButtonColor->Assign(Value);
    update();
}

void TNewButton::SetButtonHotColor(const TGroupColor* Value)
{
    FButtonHotColor->Assign(Value);
    update();
}

void TNewButton::SetButtonDownColor(const TGroupColor* Value)
{
    FButtonDownColor->Assign(Value);
    update();
}

void TNewButton::SetButtonFocusColor(const TGroupColor* Value)
{
    FButtonFocusColor->Assign(Value);
    update();
}

void TNewButton::SetShowFrame(bool Value) { StoreAndRepaint(FShowFrame, Value); }
void TNewButton::SetTransparent(bool Value) { StoreAndRepaint(FTransparent, Value); }
// No repaint here; the new value shows at the next paint.
void TNewButton::SetAutoShowGray(bool Value) { FAutoShowGray = Value; }
void TNewButton::SetImageIndex(int Value) { StoreAndRepaint(FImageIndex, Value); }
void TNewButton::SetShowCaption(bool Value) { StoreAndRepaint(FShowCaption, Value); }
void TNewButton::SetDropdownButton(bool Value) { StoreAndRepaint(FDropdownButton, Value); }
void TNewButton::SetDropdownPosition(TDropDownStyle Value) { StoreAndRepaint(FDropdownPosition, Value); }
void TNewButton::SetDroppedDown(bool Value) { StoreAndRepaint(FDroppedDown, Value); }
void TNewButton::SetDropdownSplit(bool Value) { StoreAndRepaint(FDropdownSplit, Value); }
void TNewButton::SetFocusStyle(TFocusStyle Value) { StoreAndRepaint(FFocusStyle, Value); }
void TNewButton::SetShortcutLetter(const QString& Value) { StoreAndRepaint(FShortcutLetter, Value); }
void TNewButton::SetTrimmer(TTrimmer Value) { StoreAndRepaint(FTrimmer, Value); }
// Only a callback, so nothing visible changes and no repaint is needed.
void TNewButton::SetOnDropdown(std::function<void()> Value) { FOnDropdown = std::move(Value); }
void TNewButton::SetDown(bool Value) { StoreAndRepaint(FDown, Value); }
void TNewButton::SetLayout(TButtonLayout Value) { StoreAndRepaint(FLayout, Value); }
void TNewButton::SetSpacing(int Value) { StoreAndRepaint(FSpacing, Value); }
void TNewButton::SetWordWrap(bool Value) { StoreAndRepaint(FWordWrap, Value); }
void TNewButton::SetShowAccelChar(bool Value) { StoreAndRepaint(FShowAccelChar, Value); }
void TNewButton::SetAutoGray(bool Value) { StoreAndRepaint(FAutoGray, Value); }
void TNewButton::SetGlyph(const QImage& Value) { StoreAndRepaint(FGlyph, Value); }

void TNewButton::SetImages(TImageList* Value)
{
    FImages = Value;
    update();
}

void TNewButton::SetDropdownMenu(QMenu* Value)
{
    FDropdownMenu = Value;
    update();
}

// Both directions of the old connections are cut first, so an action that was replaced no longer
// fires on clicks or changes the caption. The lambda uses the action as its context, so the link
// ends when the action is destroyed.
void TNewButton::SetAction(QAction* Value)
{
    if (FAction != nullptr) {
        disconnect(FAction, nullptr, this, nullptr);
        disconnect(this, nullptr, FAction, nullptr);
    }
    FAction = Value;
    if (Value != nullptr) {
        connect(this, &QAbstractButton::clicked, Value, [Value] { Value->trigger(); });
        connect(Value, &QAction::changed, this, &TNewButton::FollowAction);
        FollowAction();
    }
    update();
}

// Copies the action's text and enabled state, at attach time and again on each change of the
// action.
void TNewButton::FollowAction()
{
    if (FAction == nullptr) {
        return;
    }
    setText(FAction->text());
    setEnabled(FAction->isEnabled());
}

TNewButtonState TNewButton::State() const
{
    TNewButtonState state;
    state.Enabled = isEnabled();
    state.Highlight = FMouseInside;
    // A key press also sets QAbstractButton's down state, so Clicked covers keyboard presses as
    // well as mouse presses.
    state.Clicked = FLeftButtonHeld || isDown();
    state.Focused = hasFocus();
    state.Down = FDown;
    state.Transparent = FTransparent;
    state.AutoShowGray = FAutoShowGray;
    return state;
}

// The image list of the action's TActionList is tried first, then the button's own list; a list is
// used only if the index is in range. Otherwise the glyph is used, greyed when AutoGray is set and
// the button is disabled, and sized in device-independent pixels so high-DPI glyphs lay out at
// logical size. With no image, Size stays invalid and the layout treats it as absent.
TNewButton::TChosenImage TNewButton::ChooseImage() const
{
    TChosenImage chosen;
    const auto* actions = FAction != nullptr ? qobject_cast<const TActionList*>(FAction->parent()) : nullptr;
    for (const TImageList* list : {actions != nullptr ? actions->Images() : nullptr, FImages.data()}) {
        if (list != nullptr && FImageIndex >= 0 && FImageIndex < list->Count()) {
            chosen.List = list;
            chosen.Index = FImageIndex;
            chosen.Size = QSize(list->Width(), list->Height());
            return chosen;
        }
    }
    if (!FGlyph.isNull()) {
        chosen.Glyph = FAutoGray && !isEnabled() ? AverageGreyImage(FGlyph) : FGlyph;
        chosen.Size = FGlyph.deviceIndependentSize().toSize();
    }
    return chosen;
}

// ParentShows maps to null, which makes PaintBox draw nothing.
const TGroupColor* TNewButton::GroupOf(TNewButtonFace Face) const
{
    switch (Face) {
    case TNewButtonFace::ParentShows: return nullptr;
    case TNewButtonFace::Grey: return FGrayColor.get();
    case TNewButtonFace::Hot: return FButtonHotColor.get();
    case TNewButtonFace::Down: return FButtonDownColor.get();
    case TNewButtonFace::Focus: return FButtonFocusColor.get();
    case TNewButtonFace::Normal: return FButtonColor.get();
    }
    return nullptr;
}

void TNewButton::PaintBox(QImage& Canvas, const TNewButtonState& State) const
{
    const TGroupColor* group = GroupOf(NewButtonFace(State));
    if (group == nullptr) {
        return;
    }
    // A transparent button always frames the box it shows.
    const QColor frame = FTransparent || FShowFrame ? group->Border() : QColor();
    DrawGroupFrame(Canvas, rect(), group, frame);
}

// Top alignment is used because PaintCaption does its own vertical centring.
int TNewButton::TextFlags() const
{
    return Qt::AlignHCenter | Qt::AlignTop | (FWordWrap ? Qt::TextWordWrap : Qt::TextSingleLine)
        | (FShowAccelChar ? Qt::TextShowMnemonic : 0);
}

void TNewButton::PaintImage(QPainter& Painter, const TChosenImage& Image, const QPoint& Position) const
{
    if (Image.List != nullptr) {
        Image.List->Draw(Painter, Position, Image.Index, isEnabled());
    } else if (!Image.Glyph.isNull()) {
        Painter.drawImage(Position, Image.Glyph);
    }
}

// A single-line caption is cut to the rectangle's width with an ellipsis at the right.
void TNewButton::PaintCaption(QPainter& Painter, QRect TextRect) const
{
    const int flags = TextFlags();
    QString caption = text();
    const QFontMetrics metrics = Painter.fontMetrics();
    if (!FWordWrap) {
        caption = metrics.elidedText(caption, Qt::ElideRight, TextRect.width(),
                                     FShowAccelChar ? Qt::TextShowMnemonic : 0);
    }
    // Centred vertically in the room between the rectangle's top and the
    // button's bottom.
    const QRect measured = metrics.boundingRect(TextRect, flags, caption);
    // For example, a 24-high button, rectangle top 0 and text 14 high move the rectangle down by
    // 5.
    TextRect.translate(0, (height() - (TextRect.top() + measured.height())) / 2);
    DrawButtonText(Painter, TextRect, flags, caption, isEnabled(), palette().color(QPalette::ButtonText), palette());
}

// The button is painted into a transparent image at the screen's pixel ratio and drawn in one
// step, so empty areas let the parent show through.
void TNewButton::paintEvent(QPaintEvent* /*Event*/)
{
    const qreal ratio = devicePixelRatioF();
    QImage canvas(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(Qt::transparent);

    const TNewButtonState state = State();
    PaintBox(canvas, state);
    const TChosenImage image = ChooseImage();
    TNewButtonLayoutInput input;
    input.Size = size();
    input.Spacing = FSpacing;
    input.ImageSize = image.Size;
    input.HasCaption = FShowCaption && !text().isEmpty();
    input.Layout = FLayout;
    input.Pressed = NewButtonPressed(state);
    input.DropdownButton = FDropdownButton;
    input.DropdownPosition = FDropdownPosition;
    const TNewButtonLayout layout = NewButtonLayout(input);
    if (layout.HasArrow) {
        // The arrow is drawn directly on the canvas before the painter below opens on it.
        PaintDropArrow(canvas, layout.ArrowOrigin, isEnabled() ? QColor(Qt::black) : QColor(192, 192, 192),
                       FDropdownPosition);
    }
    {
        // The inner scope ends this painter, so its drawing is finished before the canvas is
        // copied to the widget.
        QPainter painter(&canvas);
        painter.setFont(font());
        if (layout.HasImage) {
            PaintImage(painter, image, layout.ImagePosition);
        }
        if (input.HasCaption) {
            PaintCaption(painter, layout.TextRect);
        }
    }
    QPainter(this).drawImage(0, 0, canvas);
}

// For example, a 16-wide image, spacing 4, a 40-wide caption with average character width 6 and a
// drop arrow at the right give 24 + 40 + 12 + 8 + 10 = 94. A 16-high font and image give a height
// of 24. The width is never less than the height, so an image-only button is at least square.
QSize TNewButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    const QSize image = ChooseImage().Size;
    int width = image.width() > 0 ? image.width() + 2 * FSpacing : 0;
    if (FShowCaption && !text().isEmpty()) {
        width += metrics.horizontalAdvance(text()) + 2 * metrics.averageCharWidth() + 2 * FSpacing;
    }
    if (FDropdownButton && FDropdownPosition == ddsRight) {
        width += 10;
    }
    const int height = std::max(metrics.height() + 8, image.height() + 2 * FSpacing + (FDropdownButton ? 4 : 0));
    return QSize(std::max(width, height), height);
}

// Layouts cannot shrink the button below the size its content needs.
QSize TNewButton::minimumSizeHint() const
{
    return sizeHint();
}

// Hover sets Highlight, which selects the hot face.
void TNewButton::enterEvent(QEnterEvent* Event)
{
    FMouseInside = true;
    update();
    QAbstractButton::enterEvent(Event);
}

void TNewButton::leaveEvent(QEvent* Event)
{
    FMouseInside = false;
    update();
    QAbstractButton::leaveEvent(Event);
}

// Only the left button counts as a press for the pressed look; other buttons go to the base class
// alone.
void TNewButton::mousePressEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::LeftButton) {
        FLeftButtonHeld = true;
        update();
    }
    QAbstractButton::mousePressEvent(Event);
}

void TNewButton::mouseMoveEvent(QMouseEvent* Event)
{
    // While the button is held the mouse is captured and no leave event
    // comes; whether it is over the button decides the pressed look.
    if (FLeftButtonHeld) {
        const bool inside = rect().contains(Event->position().toPoint());
        if (inside != FMouseInside) {
            FMouseInside = inside;
            update();
        }
    }
    QAbstractButton::mouseMoveEvent(Event);
}

// Releasing ends the press look even if the pointer is outside the button.
void TNewButton::mouseReleaseEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::LeftButton) {
        FLeftButtonHeld = false;
        update();
    }
    QAbstractButton::mouseReleaseEvent(Event);
}

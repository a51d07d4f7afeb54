/*
 * Lays out, paints and tracks the mouse for an image button. The free functions compute geometry:
 * GradButtonLayout places an image box and a caption box from the button size, spacing, image size
 * and the two alignments, and GradButtonTextPlace then fixes the caption rectangle from its
 * measured size. Each paint renders into an offscreen image: PaintFrame draws the gradient box,
 * then PaintContent builds the layout and draws the drop-down arrow, the image that ImageIndex
 * picks from InternalImages, and the caption. The mouse handlers keep the inside and down flags in
 * FMouseStates, which select the hot, pressed and grey looks; the setters defined here, except
 * SetAutoBrightScale, call update to repaint.
 */
#include "ui/controls/grad_button.h"

#include "ui/controls/button_text.h"
#include "ui/controls/gradient_painting.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace {

// Top of the image box. A caption aligned to the bottom puts the image Spacing below the top edge,
// a caption aligned to the top puts it Spacing above the bottom edge, and side or centre captions
// centre it vertically; height 40, image 16 and spacing 2 give 2, 22 or 12.
int LayoutTopOfGradButton(TTextAlign TextAlign, int Height, int ImageHeight, int Spacing)
{
    switch (TextAlign) {
    case ttaBottomRight:
    case ttaBottom:
    case ttaBottomLeft: return Spacing;
    case ttaTopLeft:
    case ttaTop:
    case ttaTopRight: return Height - ImageHeight - Spacing;
    case ttaLeft:
    case ttaRight:
    case ttaCenter: break;
    }
    return (Height - ImageHeight) / 2;
}

// Spacing from the left, centred, or Spacing from the right for tiaRight; width 100, image 16 and
// spacing 2 give 2, 42 or 82.
int ImageLeftOfGradButton(TIAlign ImageAlign, int Width, int ImageWidth, int Spacing)
{
    switch (ImageAlign) {
    case tiaLeft: return Spacing;
    case tiaCenter: return (Width - ImageWidth) / 2;
    case tiaRight: break;
    }
    return Width - ImageWidth - Spacing;
}

// The caption's left and right edge (exclusive) beside the image.
std::pair<int, int> TextEdgesOfGradButton(const TGradButtonLayoutInput& In, int ImageLeft)
{
    const int w = In.Size.width();
    const int s = In.Spacing;
    const int iw = std::max(0, In.ImageSize.width());
    // A left caption starts right of a left image, spans the width inside Spacing around a centred
    // image, or ends Spacing before a right image.
    if (In.TextAlign == ttaLeft) {
        switch (In.ImageAlign) {
        case tiaLeft: return {iw + 2 * s, w - (iw + 2 * s)};
        case tiaCenter: return {s, w - s};
        case tiaRight: return {s, ImageLeft - s};
        }
    }
    if (In.TextAlign == ttaRight) {
        switch (In.ImageAlign) {
        case tiaLeft: return {iw + 2 * s, w - s};
        case tiaCenter: return {ImageLeft + iw + s, w - s};
        case tiaRight: return {s, w - 2 * s - iw};
        }
    }
    // Any other alignment stacks the caption above, below or over the image, so it gets a span as
    // wide as the image and centred in the button: width 100 and image 16 give 42 and 58.
    const int left = (w - iw) / 2;
    return {left, w - left};
}

// Flattens Image onto the solid Behind colour so no alpha is left, and for a depth of 16 bits or
// fewer also converts the result to a 16-bit format.
QImage OpaqueOfGradButton(const QImage& Image, const QColor& Behind, int Depth)
{
    QImage opaque(Image.size(), QImage::Format_RGB32);
    opaque.fill(Behind);
    QPainter(&opaque).drawImage(0, 0, Image);
    return Depth <= 16 ? opaque.convertToFormat(QImage::Format_RGB16) : opaque;
}

constexpr int kLowColorDepthOfGradButton = 24;

} // namespace

TGradButtonLayout GradButtonLayout(const TGradButtonLayoutInput& In)
{
    const int s = In.Spacing;
    // An empty size (no image) counts as 0 x 0.
    const int iw = std::max(0, In.ImageSize.width());
    const int ih = std::max(0, In.ImageSize.height());
    TGradButtonLayout layout;
    layout.T0 = LayoutTopOfGradButton(In.TextAlign, In.Size.height(), ih, s);
    const int imageLeft = ImageLeftOfGradButton(In.ImageAlign, In.Size.width(), iw, s);
    auto [textLeft, textRight] = TextEdgesOfGradButton(In, imageLeft);
    // The text box keeps at least Spacing from the top and left, and both boxes end at textTop
    // plus the image height, so with no image the text box has zero height and GradButtonTextPlace
    // works from its top alone.
    const int textTop = std::max(layout.T0, s);
    textLeft = std::max(textLeft, s);
    const int bottom = textTop + ih;
    // Size 100x40, spacing 2, image 16x16, ttaCenter and tiaLeft give T0 12, image left 2 and
    // caption edges 42..58, so ImageBox is (2,12,16,16) and TextBox (42,12,16,16).
    layout.ImageBox = QRect(imageLeft, layout.T0, iw, bottom - layout.T0);
    layout.TextBox = QRect(textLeft, textTop, textRight - textLeft, bottom - textTop);
    return layout;
}

TGradButtonTextPlace GradButtonTextPlace(TTextAlign TextAlign, const QSize& ButtonSize, int Spacing,
                                         const QRect& TextBox, const QSize& Measured)
{
    const int w = ButtonSize.width();
    const int h = ButtonSize.height();
    const int tw = Measured.width();
    const int th = Measured.height();
    // Text box top 22 and height 16 with a caption 14 high and spacing 2 give above 6 and below
    // 40.
    const int above = TextBox.top() - th - Spacing;
    const int below = TextBox.top() + TextBox.height() + Spacing;
    const auto at = [&Measured](int X, int Y) { return TGradButtonTextPlace{QRect(QPoint(X, Y), Measured), Qt::AlignHCenter}; };
    // Captions above, below or centred keep exactly the measured size and are centred
    // horizontally; side captions fall through to keep the text box's horizontal span.
    switch (TextAlign) {
    case ttaTopLeft: return at(Spacing, above);
    case ttaTop: return at(w / 2 - tw / 2, above);
    case ttaTopRight: return at(w - tw - Spacing, above);
    case ttaBottomRight: return at(w - tw - Spacing, below);
    case ttaBottom: return at(w / 2 - tw / 2, below);
    case ttaBottomLeft: return at(Spacing, below);
    case ttaCenter: return at(w / 2 - tw / 2, h / 2 - th / 2);
    case ttaRight:
    case ttaLeft: break;
    }
    QRect beside = TextBox;
    // Moves only the top so a caption of the measured height starts at the button's vertical
    // centre minus half that height; the bottom stays where the text box ended, and the caption is
    // aligned left or right inside it.
    beside.setTop(h / 2 - th / 2);
    return {beside, TextAlign == ttaRight ? Qt::AlignRight : Qt::AlignLeft};
}

// The three colour groups and the image set are owned through unique_ptr; the hot-track font
// starts as the widget font and the hot-track colour as the palette's button text colour,
// replacing the blue default declared in the header.
TGradButton::TGradButton(QWidget* Parent)
    : QAbstractButton(Parent)
    , FButtonColor(std::make_unique<TGroupColor>())
    , FButtonHotColor(std::make_unique<TGroupColor>())
    , FButtonDownColor(std::make_unique<TGroupColor>())
    , FImages(std::make_unique<TButtonImages>())
    , FHotTrackFont(font())
    , FHotTrackFontColor(palette().color(QPalette::ButtonText))
{
    for (TGroupColor* group : {FButtonColor.get(), FButtonHotColor.get(), FButtonDownColor.get()}) {
        // qOverload<> picks the argument-free update, so any change in one of the colour groups
        // repaints the whole button.
        connect(group, &TGroupColor::Changed, this, qOverload<>(&QWidget::update));
    }
    // Images for a display of fewer than 24 bits are drawn without alpha;
    // without a screen the mode stays off.
    if (const QScreen* screen = QGuiApplication::primaryScreen(); screen != nullptr) {
        FLowColor = screen->depth() > 0 && screen->depth() < kLowColorDepthOfGradButton;
    }
    // Focus is taken by tabbing only, not by clicking.
    setFocusPolicy(Qt::TabFocus);
}

TGradButton::~TGradButton() = default;

// Assigns and repaints without comparing, so setting an equal value still schedules a paint.
template <typename T>
void TGradButton::StoreAndRepaint(T& Field, const T& Value)
{
    Field = Value;
    update();
}

// The owned group receives Value through Assign, so ButtonColor keeps returning the same object
// and its Changed connection stays in place.
void TGradButton::SetButtonColor(const TGroupColor* Value)
{
    FButtonColor->Assign(Value);
    update();
}

void TGradButton::SetButtonHotColor(const TGroupColor* Value)
{
    FButtonHotColor->Assign(Value);
    update();
}

void TGradButton::SetButtonDownColor(const TGroupColor* Value)
{
    FButtonDownColor->Assign(Value);
    update();
}

void TGradButton::SetAutoBrightScale(int Value)
{
    // Stored without update; no painting code here reads the scale.
    FAutoBrightScale = std::clamp(Value, -255, 255);
}

void TGradButton::SetShowFrame(bool Value) { StoreAndRepaint(FShowFrame, Value); }
void TGradButton::SetShowCaption(bool Value) { StoreAndRepaint(FShowCaption, Value); }
void TGradButton::SetShowImage(bool Value) { StoreAndRepaint(FShowImage, Value); }
void TGradButton::SetImageAlign(TIAlign Value) { StoreAndRepaint(FImageAlign, Value); }
void TGradButton::SetDropdownButton(bool Value) { StoreAndRepaint(FDropdownButton, Value); }
void TGradButton::SetDropdownPosition(TDropDownStyle Value) { StoreAndRepaint(FDropdownPosition, Value); }
void TGradButton::SetDroppedDown(bool Value) { StoreAndRepaint(FDroppedDown, Value); }
void TGradButton::SetDropdownSplit(bool Value) { StoreAndRepaint(FDropdownSplit, Value); }
void TGradButton::SetShortcutLetter(const QString& Value) { StoreAndRepaint(FShortcutLetter, Value); }
void TGradButton::SetTextAlign(TTextAlign Value) { StoreAndRepaint(FTextAlign, Value); }
void TGradButton::SetSpacing(int Value) { StoreAndRepaint(FSpacing, Value); }
void TGradButton::SetWordWrap(bool Value) { StoreAndRepaint(FWordWrap, Value); }
void TGradButton::SetHotTrack(bool Value) { StoreAndRepaint(FHotTrack, Value); }
void TGradButton::SetHotTrackFont(const QFont& Value) { StoreAndRepaint(FHotTrackFont, Value); }
void TGradButton::SetHotTrackFontColor(const QColor& Value) { StoreAndRepaint(FHotTrackFontColor, Value); }
void TGradButton::SetTransparent(bool Value) { StoreAndRepaint(FTransparent, Value); }
void TGradButton::SetAutoGray(bool Value) { StoreAndRepaint(FAutoGray, Value); }
void TGradButton::SetFrameStyle(TFrameStyle Value) { StoreAndRepaint(FFrameStyle, Value); }
void TGradButton::SetShowPressed(bool Value) { StoreAndRepaint(FShowPressed, Value); }
void TGradButton::SetPressOffset(int Value) { StoreAndRepaint(FPressOffset, Value); }
void TGradButton::SetBorderWidth(int Value) { StoreAndRepaint(FBorderWidth, Value); }
void TGradButton::SetGlyph(const QImage& Value) { StoreAndRepaint(FGlyph, Value); }
// At least one glyph, which InternalImages relies on when it divides the glyph width by the count.
void TGradButton::SetNumGlyphs(int Value) { StoreAndRepaint(FNumGlyphs, std::max(1, Value)); }
void TGradButton::SetFlat(bool Value) { StoreAndRepaint(FFlat, Value); }
void TGradButton::SetDown(bool Value) { StoreAndRepaint(FDown, Value); }
void TGradButton::SetKeepMouseLeavePressed(bool Value) { StoreAndRepaint(FKeepMouseLeavePressed, Value); }

// A caption 60 pixels wide and 13 high with a 16x16 active image gives 81 x 19.
void TGradButton::AdjustBounds()
{
    const QFontMetrics metrics(font());
    int width = metrics.horizontalAdvance(text());
    int height = metrics.height();
    if (const TImageList* active = FImages->ActiveImage; active != nullptr) {
        width += active->Width() + 5;
        height = std::max(height, active->Height() + 3);
    }
    resize(width, height);
}

// Side captions add the widths and four Spacings, centred captions overlap the image, and captions
// above or below stack the heights with three Spacings; image 16x16, caption 40x14 and spacing 2
// give 64x20 for left or right, 44x20 for centre and 44x36 above or below.
QSize TGradButton::sizeHint() const
{
    const QSize image = FShowImage ? InternalImageSize(InternalImages()) : QSize();
    const QFontMetrics metrics(font());
    const QSize caption = FShowCaption && !text().isEmpty() ? metrics.size(Qt::TextShowMnemonic, text()) : QSize();
    const int s = FSpacing;
    switch (FTextAlign) {
    case ttaLeft:
    case ttaRight:
        return QSize(image.width() + caption.width() + 4 * s, std::max(image.height(), caption.height()) + 2 * s);
    case ttaCenter:
        return QSize(std::max(image.width(), caption.width()) + 2 * s,
                     std::max(image.height(), caption.height()) + 2 * s);
    default:
        return QSize(std::max(image.width(), caption.width()) + 2 * s, image.height() + caption.height() + 3 * s);
    }
}

// With an active list there are always five images, in the order active, disabled, down, gray, hot
// that ImageIndex numbers 0 to 4; a state with no list or a null image reuses the active image.
std::vector<QImage> TGradButton::InternalImages() const
{
    std::vector<QImage> images;
    const TButtonImages& set = *FImages;
    if (set.ActiveImage != nullptr) {
        const QImage active = set.ActiveImage->Image(set.ActiveIndex);
        const auto slot = [&active](const TImageList* List, int Index) {
            const QImage own = List != nullptr ? List->Image(Index) : QImage();
            return own.isNull() ? active : own;
        };
        images = {active, slot(set.DisabledImage, set.DisabledIndex), slot(set.DownImage, set.DownIndex),
                  slot(set.GrayImage, set.GrayIndex), slot(set.HotImage, set.HotIndex)};
        return images;
    }
    if (FGlyph.isNull()) {
        return images;
    }
    // The glyph's parts side by side, then its grey and disabled images,
    // which are the first part (greyed on painting when disabled).
    const int partWidth = FGlyph.width() / FNumGlyphs;
    for (int i = 0; i < FNumGlyphs; ++i) {
        images.push_back(FGlyph.copy(i * partWidth, 0, partWidth, FGlyph.height()));
    }
    images.push_back(images.front());
    images.push_back(images.front());
    return images;
}

// With an active list the size comes from the list, not the image, so the box is reserved even
// when the image is null; a glyph gives the logical size of its first part.
QSize TGradButton::InternalImageSize(const std::vector<QImage>& Images) const
{
    if (Images.empty()) {
        return QSize();
    }
    if (const TImageList* active = FImages->ActiveImage; active != nullptr) {
        return QSize(active->Width(), active->Height());
    }
    return Images.front().deviceIndependentSize().toSize();
}

// Count is the size of the list from InternalImages. For an image set the order of checks is
// disabled, pressed, grey at rest (explorer style, AutoGray and no mouse flags), hot, else normal.
// For a glyph a 2, 3 or 4 part glyph picks its part, then AutoGray on a flat or explorer button
// that is neither under the mouse nor down picks the grey copy at Count - 2, and a single disabled
// glyph takes Count - 1. One glyph gives Count 3: idle index 1, disabled index 2.
int TGradButton::ImageIndex(int Count) const
{
    const bool disabled = !isEnabled();
    if (FImages->ActiveImage != nullptr) {
        if (disabled) {
            return 1;
        }
        // Pressed means the left button went down and the cursor is still inside or
        // KeepMouseLeavePressed holds, or Down is set.
        if ((MouseDown() && (FKeepMouseLeavePressed || MouseInside())) || FDown) {
            return 2;
        }
        if (FFrameStyle == fsExplorer && FAutoGray && FMouseStates == TMouseStates()) {
            return 3;
        }
        return HotTracked() ? 4 : 0;
    }
    int index = 0;
    if (FNumGlyphs == 2) {
        index = disabled ? 1 : 0;
    } else if (FNumGlyphs == 3 || FNumGlyphs == 4) {
        index = disabled ? 1 : ((MouseDown() && MouseInside()) || FDown ? 2 : 0);
    }
    if ((FFlat || FFrameStyle == fsExplorer) && FAutoGray && !MouseInside() && !FDown) {
        index = Count - 2;
    }
    if (disabled && FNumGlyphs == 1) {
        index = Count - 1;
    }
    // Keeps the result a valid index into the Count images.
    return std::clamp(index, 0, Count - 1);
}

// Hot or pressed states use the down or hot group with that group's border; at rest a transparent
// button passes no group, and the frame colour stays invalid unless ShowFrame is set.
void TGradButton::PaintFrame(QImage& Canvas) const
{
    const TGroupColor* group = nullptr;
    QColor frame;
    if (HotTracked() || Pressed()) {
        group = Pressed() ? FButtonDownColor.get() : FButtonHotColor.get();
        frame = group->Border();
    } else {
        group = FTransparent ? nullptr : FButtonColor.get();
        frame = FShowFrame ? FButtonColor->Border() : QColor();
    }
    DrawGroupFrame(Canvas, rect(), group, frame);
}

void TGradButton::PaintImage(QPainter& Painter, const QImage& Image, QRect Box) const
{
    // The same pressed test as ImageIndex uses for an image set; it shifts the image by
    // PressOffset on both axes.
    const bool pressed = (MouseDown() && (FKeepMouseLeavePressed || MouseInside())) || FDown;
    if (pressed && FShowPressed) {
        Box.translate(FPressOffset, FPressOffset);
    }
    // While the mouse is held over an opaque button, the area BorderWidth plus one pixel in from
    // each edge is filled with the button colour and then a dithered light pattern.
    if (MouseInside() && MouseDown() && !FTransparent) {
        const QRect inner = rect().adjusted(FBorderWidth + 1, FBorderWidth + 1, -(FBorderWidth + 1),
                                            -(FBorderWidth + 1));
        Painter.fillRect(inner, palette().color(QPalette::Button));
        Painter.fillRect(inner, QBrush(palette().color(QPalette::Light), Qt::Dense4Pattern));
    }
    QImage shown = isEnabled() ? Image : LuminanceGreyImage(Image);
    // Low-colour mode flattens the image onto the button colour; without a screen the depth taken
    // is 16, which also converts it to a 16-bit format.
    if (FLowColor) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        shown = OpaqueOfGradButton(shown, palette().color(QPalette::Button), screen != nullptr ? screen->depth() : 16);
    }
    Painter.drawImage(Box.topLeft(), shown);
}

void TGradButton::PaintCaption(QPainter& Painter, const QRect& Box) const
{
    Painter.setFont(HotTracked() ? FHotTrackFont : font());
    const int lines = FWordWrap ? Qt::TextWordWrap : Qt::TextSingleLine;
    // Measured against the whole button rect with the same wrap and mnemonic flags used for
    // drawing below.
    const QSize measured = Painter.fontMetrics().boundingRect(rect(), lines | Qt::TextShowMnemonic, text()).size();
    const TGradButtonTextPlace place = GradButtonTextPlace(FTextAlign, size(), FSpacing, Box, measured);
    QRect textRect = place.Rect;
    // The caption shifts whenever Pressed() holds, which counts a held mouse even outside the
    // button, unlike the image's test in PaintImage.
    if (Pressed() && FShowPressed) {
        textRect.translate(FPressOffset, FPressOffset);
    }
    // TextDontClip lets the caption draw in full even where its placed rectangle is smaller than
    // the text.
    const int flags = place.Horizontal | Qt::AlignTop | Qt::TextDontClip | Qt::TextShowMnemonic | lines;
    const QColor color = HotTracked() ? FHotTrackFontColor : palette().color(QPalette::ButtonText);
    DrawButtonText(Painter, textRect, flags, text(), isEnabled(), color, palette());
}

void TGradButton::PaintContent(QImage& Canvas) const
{
    const std::vector<QImage> images = InternalImages();
    TGradButtonLayoutInput input;
    input.Size = size();
    input.Spacing = FSpacing;
    input.ImageSize = FShowImage ? InternalImageSize(images) : QSize();
    input.TextAlign = FTextAlign;
    input.ImageAlign = FImageAlign;
    const TGradButtonLayout layout = GradButtonLayout(input);
    // The arrow sits 8 pixels above the bottom and centred for ddsDown, else 8 pixels from the
    // right and centred vertically; an 80x30 button gives (37, 22) or (72, 12).
    if (FDropdownButton) {
        const QPoint origin = FDropdownPosition == ddsDown ? QPoint(width() / 2 - 3, height() - 8)
                                                           : QPoint(width() - 8, height() / 2 - 3);
        PaintDropArrow(Canvas, origin, isEnabled() ? QColor(Qt::black) : QColor(192, 192, 192), FDropdownPosition);
    }
    QPainter painter(&Canvas);
    if (!images.empty() && FShowImage) {
        // The index is computed from the full list size so the grey and disabled copies at its end
        // can be chosen.
        PaintImage(painter, images[static_cast<std::size_t>(ImageIndex(static_cast<int>(images.size())))],
                   layout.ImageBox);
    }
    if (FShowCaption && !text().isEmpty()) {
        PaintCaption(painter, layout.TextBox);
    }
}

void TGradButton::paintEvent(QPaintEvent* /*Event*/)
{
    // Everything is drawn into a transparent offscreen image sized for the device pixel ratio,
    // frame first so content lies over it; at ratio 2 an 80x30 button uses a 160x60 canvas drawn
    // back at logical size.
    const qreal ratio = devicePixelRatioF();
    QImage canvas(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(Qt::transparent);
    PaintFrame(canvas);
    PaintContent(canvas);
    QPainter(this).drawImage(0, 0, canvas);
}

void TGradButton::enterEvent(QEnterEvent* Event)
{
    // Sets the inside flag and repaints for hot tracking before the base class sees the event.
    FMouseStates |= bsMouseInside;
    update();
    QAbstractButton::enterEvent(Event);
}

void TGradButton::leaveEvent(QEvent* Event)
{
    // Clears only the inside flag; a held button keeps its down flag.
    FMouseStates &= ~TMouseStates(bsMouseInside);
    update();
    QAbstractButton::leaveEvent(Event);
}

void TGradButton::mousePressEvent(QMouseEvent* Event)
{
    // Only the left button sets the down flag; every press still reaches the base class.
    if (Event->button() == Qt::LeftButton) {
        FMouseStates |= bsMouseDown;
        update();
    }
    QAbstractButton::mousePressEvent(Event);
}

void TGradButton::mouseMoveEvent(QMouseEvent* Event)
{
    // While the button is held the mouse is captured and no leave event comes.
    if (MouseDown()) {
        // While held, the inside flag follows the cursor, so the image loses its pressed look off
        // the button unless KeepMouseLeavePressed is set; a repaint happens only when the flag
        // changes.
        const bool inside = rect().contains(Event->position().toPoint());
        if (inside != MouseInside()) {
            FMouseStates.setFlag(bsMouseInside, inside);
            update();
        }
    }
    QAbstractButton::mouseMoveEvent(Event);
}

void TGradButton::mouseReleaseEvent(QMouseEvent* Event)
{
    if (Event->button() == Qt::LeftButton) {
        // Clears the down flag for the left button before the base class handles the release.
        FMouseStates &= ~TMouseStates(bsMouseDown);
        update();
    }
    QAbstractButton::mouseReleaseEvent(Event);
}

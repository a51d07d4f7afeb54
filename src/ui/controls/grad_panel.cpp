/*
 * Paints a QWidget panel in layers on each paint event: the group gradient, then the special
 * border, the base border, the group separators and the word-wrapped caption, each later layer
 * drawn over the earlier ones. The hot group replaces the normal one while the mouse is over an
 * enabled panel and ShowHot is set. Most setters store a value and call update(). The panel owns
 * its two group objects and its border object and copies into them through Assign, and their
 * Changed signals also repaint it. GradPanelCaptionRect is a free function fed a filled
 * TGradPanelCaptionInput, so the caption placement can be computed apart from the widget.
 */
#include "ui/controls/grad_panel.h"

#include "ui/controls/color_arithmetic.h"
#include "ui/controls/gradient_painting.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

// Only the vertical position varies with the alignment; the horizontal span is always the client
// width less the left and right padding.
QRect GradPanelCaptionRect(const TGradPanelCaptionInput& Input)
{
    const QRect& client = Input.Client;
    const int left = client.left() + Input.Padding.left();
    const int right = client.left() + client.width() - Input.Padding.right();
    const int height = Input.MeasuredHeight;
    int top = 0;
    switch (Input.VerticalAlignment) {
    case taAlignTop: top = client.top() + Input.CaptionPadding + Input.Padding.top(); break;
    case taAlignBottom: {
        // Example: client 0,0 200x50, padding 4 on every side, CaptionPadding 3, measured height
        // 16 and BottomLineRoom set give bottomRoom 4+3=7, bottom 50-3-7=40 and top 40-16=24.
        const int bottomRoom = Input.Padding.top() + (Input.BottomLineRoom ? 3 : 0);
        const int bottom = client.top() + client.height() - Input.CaptionPadding - bottomRoom;
        top = bottom - height;
        break;
    }
    // Centred: client height 50, measured height 16 and CaptionPadding 3 give a top of (50-16+3)/2
    // = 18, with the integer division truncating.
    case taVerticalCenter: top = (client.height() - height + Input.CaptionPadding) / 2; break;
    }
    // The rectangle is as high as the caption wherever it starts, so that the
    // clip never cuts the caption's last line.
    return QRect(left, top, right - left, height);
}

// Every colour of the normal group, its border included, starts as the palette's window colour, so
// a new panel paints flat in that colour until PanelColor is assigned; the hot group keeps what
// TGroupColor's own constructor gives it.
TGradPanel::TGradPanel(QWidget* Parent)
    : QWidget(Parent)
    , FPanelColor(std::make_unique<TGroupColor>())
    , FPanelHotColor(std::make_unique<TGroupColor>())
    , FSpecialBorder(std::make_unique<TSpecialBorder>())
{
    const QColor color = palette().color(QPalette::Window);
    FPanelColor->SetStartColor(color);
    FPanelColor->SetMidColorTo(color);
    FPanelColor->SetMidColorFrom(color);
    FPanelColor->SetEndColor(color);
    FPanelColor->SetBorder(color);
    // A change made through the objects that PanelColor, PanelHotColor or SpecialBorder return
    // repaints the panel; qOverload selects the no-argument update() from its overloads.
    connect(FPanelColor.get(), &TGroupColor::Changed, this, qOverload<>(&QWidget::update));
    connect(FPanelHotColor.get(), &TGroupColor::Changed, this, qOverload<>(&QWidget::update));
    connect(FSpecialBorder.get(), &TSpecialBorder::Changed, this, qOverload<>(&QWidget::update));
}

TGradPanel::~TGradPanel() = default;

void TGradPanel::SetPanelColor(const TGroupColor* Value)
{
    // Assign copies Value into the owned object, so the pointer that PanelColor() returns stays
    // the same.
    FPanelColor->Assign(Value);
}

void TGradPanel::SetPanelHotColor(const TGroupColor* Value)
{
    FPanelHotColor->Assign(Value);
}

void TGradPanel::SetSpecialBorder(const TSpecialBorder* Value)
{
    FSpecialBorder->Assign(Value);
    update();
}

void TGradPanel::SetDrawBaseBorder(bool Value)
{
    FDrawBaseBorder = Value;
    update();
}

void TGradPanel::SetCaption(const QString& Value)
{
    FCaption = Value;
    update();
}

void TGradPanel::SetShowCaption(bool Value)
{
    FShowCaption = Value;
    update();
}

void TGradPanel::SetAlignment(Qt::Alignment Value)
{
    // Only the horizontal bits are kept; PaintCaption adds Qt::AlignTop itself, and the vertical
    // place comes from VerticalAlignment.
    FAlignment = Value & Qt::AlignHorizontal_Mask;
    update();
}

void TGradPanel::SetVerticalAlignment(TVerticalAlignment Value)
{
    FVerticalAlignment = Value;
    update();
}

void TGradPanel::SetPadding(const QMargins& Value)
{
    // The padding lives in the contents margins, so Padding() reads them back and a layout set on
    // the panel keeps them.
    setContentsMargins(Value);
    update();
}

void TGradPanel::enterEvent(QEnterEvent* Event)
{
    QWidget::enterEvent(Event);
    // FMouseInside follows the mouse whether or not the panel is enabled, while FHot changes only
    // on an enabled panel and repaints only when the hot look is on.
    FMouseInside = true;
    if (isEnabled() && !FHot) {
        FHot = true;
        if (FShowHot) {
            update();
        }
    }
}

void TGradPanel::leaveEvent(QEvent* Event)
{
    QWidget::leaveEvent(Event);
    FMouseInside = false;
    // On a disabled panel FHot is left as it was, so a panel that went hot and was then disabled
    // is still hot after the mouse leaves.
    if (isEnabled() && FHot) {
        FHot = false;
        if (FShowHot) {
            update();
        }
    }
}

void TGradPanel::paintEvent(QPaintEvent* /*Event*/)
{
    QPainter painter(this);
    const QRect client = rect();
    // The hot look needs both the hover state and ShowHot; it picks the hot group for the gradient
    // here and the hot border colour in PaintSpecialBorder.
    const bool hotLook = FHot && FShowHot;
    DrawGroupGradient(painter, client, hotLook ? *FPanelHotColor : *FPanelColor);
    PaintSpecialBorder(painter, client);
    if (FDrawBaseBorder) {
        PaintBaseBorder(painter, client);
    }
    if (FDrawAsGroup) {
        PaintGroupSeparators(painter, client);
    }
    // Nothing is measured or drawn for an empty caption.
    if (FShowCaption && !FCaption.isEmpty()) {
        PaintCaption(painter, client);
    }
}

void TGradPanel::PaintSpecialBorder(QPainter& Painter, const QRect& Client) const
{
    const TSpecialBorder& border = *FSpecialBorder;
    // A full frame takes the place of the side and edge lines, and the early return skips them.
    if (border.All()) {
        const QColor frame = FHot && FShowHot ? FPanelHotColor->Border() : border.AllColor();
        Painter.fillRect(QRect(Client.left(), Client.top(), Client.width(), 1), frame);
        Painter.fillRect(QRect(Client.left(), Client.bottom(), Client.width(), 1), frame);
        Painter.fillRect(QRect(Client.left(), Client.top(), 1, Client.height()), frame);
        Painter.fillRect(QRect(Client.right(), Client.top(), 1, Client.height()), frame);
        return;
    }
    if (border.ShowSides()) {
        Painter.fillRect(QRect(Client.left(), Client.top(), 1, Client.height()), border.SidesColor());
        Painter.fillRect(QRect(Client.right(), Client.top(), 1, Client.height()), border.SidesColor());
    }
    // The top and bottom lines are drawn on the first and last pixel rows after the sides, so they
    // cover the end pixels of the side lines.
    PaintEdgeLine(Painter, Client, Client.top(), border.TopLine(), border.TopEdgeColor(), border.TopCenterColor());
    PaintEdgeLine(Painter, Client, Client.bottom(), border.BottomLine(), border.BottomEdgeColor(),
                  border.BottomCenterColor());
}

void TGradPanel::PaintEdgeLine(QPainter& Painter, const QRect& Client, int Row, TSpecialBorderStyle Style,
                               const QColor& Edge, const QColor& Center) const
{
    // sbsNormal draws one plain row in Edge and skips it when Edge is invalid; sbsGradient runs
    // from Edge to Center and back again.
    switch (Style) {
    case sbsNone: return;
    case sbsNormal:
        if (Edge.isValid()) {
            Painter.fillRect(QRect(Client.left(), Row, Client.width(), 1), Edge);
        }
        return;
    case sbsGradient: {
        // middle is half of the exclusive right edge: with left 0 and width 101 it is 50, so the
        // left run covers 50 pixels and the right run 51. FillGradient draws nothing for an
        // invalid colour.
        const int middle = (Client.left() + Client.width()) / 2;
        FillGradient(Painter, QRect(Client.left(), Row, middle - Client.left(), 1), Edge, Center, Qt::Horizontal);
        FillGradient(Painter, QRect(middle, Row, Client.left() + Client.width() - middle, 1), Center, Edge,
                     Qt::Horizontal);
        return;
    }
    }
}

void TGradPanel::PaintBaseBorder(QPainter& Painter, const QRect& Client) const
{
    // Nothing is drawn without a valid border colour in the normal group, even while the hot look
    // is showing.
    const QColor border = FPanelColor->Border();
    if (!border.isValid()) {
        return;
    }
    constexpr int kBaseBorderLift = 20;
    // The bottom row takes the border colour and the row above it a ColorAdjustLuma shift of 20,
    // which gives the two-line base.
    Painter.fillRect(QRect(Client.left(), Client.bottom(), Client.width(), 1), border);
    Painter.fillRect(QRect(Client.left(), Client.bottom() - 1, Client.width(), 1),
                     ColorAdjustLuma(border, kBaseBorderLift));
}

void TGradPanel::PaintGroupSeparators(QPainter& Painter, const QRect& Client) const
{
    const QColor border = FPanelColor->Border();
    if (!border.isValid()) {
        return;
    }
    // right and bottom are exclusive edges here, one past Client.right() and Client.bottom().
    const int left = Client.left();
    const int right = Client.left() + Client.width();
    const int top = Client.top();
    const int bottom = Client.top() + Client.height();
    // The lines leave 4 pixels at the top and bottom: a height of 40 from top 0 covers rows 4 to
    // 35. At a height of 8 or less the line height is zero or negative and fillRect draws nothing.
    const int lineHeight = bottom - 4 - (top + 4);
    if (FGroupPosition == gpLeft || FGroupPosition == gpBoth) {
        // The left line sits at column left+2, and the right one at right-2, which is
        // Client.right()-1.
        Painter.fillRect(QRect(left + 2, top + 4, 1, lineHeight), border);
    }
    if (FGroupPosition == gpRight || FGroupPosition == gpBoth) {
        Painter.fillRect(QRect(right - 2, top + 4, 1, lineHeight), border);
        // A lighter outline beside the line, running off the panel's right
        // edge, makes the separator a groove.
        constexpr int kGrooveLift = 50;
        const QColor light = ColorAdjustLuma(border, kGrooveLift);
        // The groove spans columns right-3 to right+2 and rows top+3 to bottom-5. Only its top,
        // bottom and left lines are drawn, and the part past the widget's edge is clipped away.
        const QRect groove(QPoint(right - 3, top + 3), QPoint(right + 2, bottom - 5));
        Painter.fillRect(QRect(groove.left(), groove.top(), groove.width(), 1), light);
        Painter.fillRect(QRect(groove.left(), groove.bottom(), groove.width(), 1), light);
        Painter.fillRect(QRect(groove.left(), groove.top(), 1, groove.height()), light);
    }
}

void TGradPanel::PaintCaption(QPainter& Painter, const QRect& Client) const
{
    // visualAlignment swaps left and right for a right-to-left layout; AlignTop matters because
    // the clip rectangle is exactly as high as the text.
    const int flags = Qt::TextExpandTabs | Qt::TextWordWrap | Qt::AlignTop
        | QStyle::visualAlignment(layoutDirection(), FAlignment);
    Painter.setFont(font());
    // The caption is measured word-wrapped across the full client width with the same flags that
    // drawText gets, so the measured height matches what is drawn.
    const QRect measured = Painter.fontMetrics().boundingRect(Client, flags, FCaption);
    TGradPanelCaptionInput input;
    input.Client = Client;
    input.MeasuredHeight = measured.height();
    input.Padding = contentsMargins();
    input.CaptionPadding = FCaptionPadding;
    input.VerticalAlignment = FVerticalAlignment;
    // Either bottom decoration moves a bottom-aligned caption up by 3 pixels.
    input.BottomLineRoom = FDrawBaseBorder || FSpecialBorder->BottomLine() != sbsNone;
    const QRect textRect = GradPanelCaptionRect(input);
    // save and restore keep the clip and the pen from staying on the painter after the caption is
    // drawn.
    Painter.save();
    Painter.setClipRect(textRect);
    Painter.setPen(palette().color(QPalette::WindowText));
    Painter.drawText(textRect, flags, FCaption);
    Painter.restore();
}

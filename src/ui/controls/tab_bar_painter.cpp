/*
 * A QTabBar that paints its own tabs: gradients from six TGroupColor groups, an optional close
 * image, icons from an image list, and an arrow showing where a dragged tab will land. Free
 * functions compute the tab size, close rectangle, divider position and highlight amount from
 * plain inputs, and the painter feeds them its fields and the TTabItemData kept in each tab's
 * data. Tabs are drawn FTabTopMargin pixels lower than QTabBar places them: DisplayRect adds the
 * margin, and mouse events are moved up by it before QTabBar sees them. The colour groups' Changed
 * signals and most setters go through Changed, which re-measures and repaints.
 */
#include "ui/controls/tab_bar_painter.h"

#include "ui/controls/color_arithmetic.h"
#include "ui/controls/gradient_painting.h"
#include "ui/controls/image_list.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

// Put in place of a group's mid position when the one given lies outside the accepted range.
constexpr int kMidPositionOutOfRangeOfTabBar = 50;

// With all four stops the same, the group's gradient paints as a flat colour.
void FillFourColoursOfTabBar(TGroupColor& Group, const QColor& Color)
{
    Group.SetStartColor(Color);
    Group.SetMidColorTo(Color);
    Group.SetMidColorFrom(Color);
    Group.SetEndColor(Color);
}

// The same event TabTopMargin pixels higher, where the base tab bar keeps
// its tabs.
QMouseEvent ShiftedMouseEventOfTabBar(const QMouseEvent& Event, int Dy)
{
    // Only the widget-relative position moves; the scene and global positions stay as they are.
    return QMouseEvent(Event.type(), Event.position() - QPointF(0, Dy), Event.scenePosition(),
                       Event.globalPosition(), Event.button(), Event.buttons(), Event.modifiers());
}

}  // namespace

QSize TabBarTabSize(const TTabSizeInput& Input)
{
    // Both branches use this height: the bar's height less the space above the tabs.
    const int height = Input.BarHeight - Input.TabTopMargin;
    if (Input.FixedTabSize > 0) {
        // A fixed size caps the width: with caption 100 and fixed size 50, the width is min(126,
        // 90) = 90.
        return QSize(std::min(Input.CaptionWidth + 26, Input.FixedTabSize + 40), height);
    }
    int width = Input.CaptionWidth + 18;
    if (Input.CloseButton) {
        width += 15;
    }
    if (Input.ImageWidth > 0) {
        width += Input.ImageWidth + 2;
    }
    // An explicit tab width replaces everything added above, but the no-close reduction below
    // still applies to it.
    if (Input.TabWidth > 0) {
        width = Input.TabWidth;
    }
    // For example, caption 60 with close button and a 16-pixel image gives 60 + 18 + 15 + 18 =
    // 111; tagged no-close, it gives 93.
    if (Input.CloseButton && Input.Tag == kTabTagNoClose) {
        width -= 18;
    }
    return QSize(width, height);
}

// The result grows with the distance of the border's luminance from 255; 30 or less gives 50. With
// luminance 155, d = 100, and 7.5 to the power ln 100, divided by 255, comes to about 42.
int TabBarHighlightAmount(const QColor& BaseBorder)
{
    const int d = 255 - ColorToHLS(BaseBorder).Luminance;
    if (d <= 30) {
        return 50;
    }
    return static_cast<int>(std::pow(7.5, std::log(static_cast<double>(d))) / 255);
}

// For a tab at left 100, width 80, top 0 and height 24, moving left gives (95, 15); moving right
// with a close button gives (160, 15).
QPoint TabBarMoveDividerOrigin(const QRect& TabRect, bool MovingLeft, bool ShowsCloseButton)
{
    const int bottom = TabRect.top() + TabRect.height();
    if (MovingLeft) {
        return QPoint(TabRect.left() - 5, bottom - 9);
    }
    const int right = TabRect.left() + TabRect.width();
    return QPoint(right - (ShowsCloseButton ? 15 : 0) - 5, bottom - 9);
}

QRect TabBarCloseRect(const QRect& TabRect)
{
    const int right = TabRect.left() + TabRect.width();
    // A 15 by 15 square ending 6 pixels inside the tab's exclusive right edge, 5 pixels below its
    // top: for left 100 and width 80, x runs from 160 to 174.
    return QRect(QPoint(right - 20, TabRect.top() + 5), QPoint(right - 5, TabRect.top() + 20) - QPoint(1, 1));
}

TJvTabBarZarvoPainter::TJvTabBarZarvoPainter(QWidget* Parent)
    : QTabBar(Parent)
    , FBackground(std::make_unique<TGroupColor>())
    , FTabColor(std::make_unique<TGroupColor>())
    , FTabHotColor(std::make_unique<TGroupColor>())
    , FTabSelectColor(std::make_unique<TGroupColor>())
    , FTabStateColor(std::make_unique<TGroupColor>())
    , FTabState2Color(std::make_unique<TGroupColor>())
    , FSelectedFont(font())
    , FDisabledFont(font())
{
    const QColor pale(223, 233, 245);
    FillFourColoursOfTabBar(*FBackground, pale);
    FBackground->SetMidPosition(kMidPositionOutOfRangeOfTabBar);
    // The four tab groups start white with one shared border colour; only the hot group has its
    // own fill and border.
    for (TGroupColor* group : {FTabColor.get(), FTabSelectColor.get(), FTabStateColor.get(), FTabState2Color.get()}) {
        FillFourColoursOfTabBar(*group, Qt::white);
        group->SetBorder(QColor(186, 201, 219));
    }
    FillFourColoursOfTabBar(*FTabHotColor, QColor(234, 240, 249));
    FTabHotColor->SetBorder(QColor(249, 185, 20));
    for (TGroupColor* group : {FBackground.get(), FTabColor.get(), FTabHotColor.get(), FTabSelectColor.get(),
                               FTabStateColor.get(), FTabState2Color.get()}) {
        // Editing any group in place thereby re-measures and repaints the bar.
        connect(group, &TGroupColor::Changed, this, &TJvTabBarZarvoPainter::Changed);
    }
    // Mouse tracking makes moves arrive without a pressed button, which the hot tab needs.
    setMouseTracking(true);
    // PaintBackground draws the base line itself.
    setDrawBase(false);
    setExpanding(false);
}

TJvTabBarZarvoPainter::~TJvTabBarZarvoPainter() = default;

void TJvTabBarZarvoPainter::Changed()
{
    // Re-measures the tabs as well as repainting them.
    updateGeometry();
    // Setting the icon size, even to its current value, has QTabBar lay its tabs out again, so the
    // new tab sizes are asked for.
    QTabBar::setIconSize(iconSize());
    update();
}

void TJvTabBarZarvoPainter::SetFixedTabSize(int Value)
{
    if (FFixedTabSize != Value) {
        FFixedTabSize = Value;
        Changed();
    }
}

void TJvTabBarZarvoPainter::SetCloseImage(const QPixmap& Value)
{
    // A null pixmap is ignored, and the previous image stays. Only a repaint follows, since tab
    // sizes depend on FCloseButton, not on the image.
    if (!Value.isNull()) {
        FCloseImage = Value;
        update();
    }
}

void TJvTabBarZarvoPainter::SetBackground(const TGroupColor* Value)
{
    FBackground->Assign(Value);
    // The background also rejects a mid position of 0, which the tab groups accept.
    if (FBackground->MidPosition() <= 0 || FBackground->MidPosition() > 100) {
        FBackground->SetMidPosition(kMidPositionOutOfRangeOfTabBar);
    }
}

void TJvTabBarZarvoPainter::AssignTabGroup(TGroupColor& Group, const TGroupColor* Value)
{
    Group.Assign(Value);
    // The range is checked on the group given, and only when one is given.
    if (Value != nullptr && (Value->MidPosition() < 0 || Value->MidPosition() > 100)) {
        Group.SetMidPosition(kMidPositionOutOfRangeOfTabBar);
    }
}

void TJvTabBarZarvoPainter::SetTabColor(const TGroupColor* Value)
{
    AssignTabGroup(*FTabColor, Value);
}

void TJvTabBarZarvoPainter::SetTabHotColor(const TGroupColor* Value)
{
    AssignTabGroup(*FTabHotColor, Value);
}

void TJvTabBarZarvoPainter::SetTabSelectColor(const TGroupColor* Value)
{
    AssignTabGroup(*FTabSelectColor, Value);
}

void TJvTabBarZarvoPainter::SetTabStateColor(const TGroupColor* Value)
{
    AssignTabGroup(*FTabStateColor, Value);
}

void TJvTabBarZarvoPainter::SetTabState2Color(const TGroupColor* Value)
{
    AssignTabGroup(*FTabState2Color, Value);
}

void TJvTabBarZarvoPainter::SetSelectedFont(const QFont& Value)
{
    FSelectedFont = Value;
    Changed();
}

void TJvTabBarZarvoPainter::SetDisabledFont(const QFont& Value)
{
    FDisabledFont = Value;
    Changed();
}

void TJvTabBarZarvoPainter::SetTabWidth(int Value)
{
    FTabWidth = Value;
    Changed();
}

void TJvTabBarZarvoPainter::SetCloseButton(bool Value)
{
    FCloseButton = Value;
    Changed();
}

void TJvTabBarZarvoPainter::SetImages(TImageList* Value)
{
    FImages = Value;
    Changed();
}

TTabItemData TJvTabBarZarvoPainter::ItemData(int Index) const
{
    const QVariant data = tabData(Index);
    // A tab without data, or with data of another type, reads as a default TTabItemData.
    return data.canConvert<TTabItemData>() ? data.value<TTabItemData>() : TTabItemData{};
}

void TJvTabBarZarvoPainter::SetTabItemData(int Index, const TTabItemData& Data)
{
    setTabData(Index, QVariant::fromValue(Data));
    Changed();
}

int TJvTabBarZarvoPainter::TabTag(int Index) const
{
    return ItemData(Index).Tag;
}

void TJvTabBarZarvoPainter::SetTabTag(int Index, int Tag)
{
    // Read, change and write back, so the image index stored with the tag stays.
    TTabItemData data = ItemData(Index);
    data.Tag = Tag;
    setTabData(Index, QVariant::fromValue(data));
    Changed();
}

int TJvTabBarZarvoPainter::TabImageIndex(int Index) const
{
    return ItemData(Index).ImageIndex;
}

void TJvTabBarZarvoPainter::SetTabImageIndex(int Index, int ImageIndex)
{
    TTabItemData data = ItemData(Index);
    data.ImageIndex = ImageIndex;
    setTabData(Index, QVariant::fromValue(data));
    Changed();
}

QRect TJvTabBarZarvoPainter::DisplayRect(int Index) const
{
    // QTabBar's rectangle, moved down by the top margin to where the tab is drawn.
    return tabRect(Index).translated(0, FTabTopMargin);
}

const QFont& TJvTabBarZarvoPainter::TabFont(int Index) const
{
    // A disabled tab takes the disabled font even when it is selected.
    if (!isTabEnabled(Index)) {
        return FDisabledFont;
    }
    return Index == currentIndex() ? FSelectedFont : font();
}

int TJvTabBarZarvoPainter::CalcTabWidth(int Index) const
{
    // The caption is measured in the tab's own font, so a bolder selected font widens the selected
    // tab.
    return QFontMetrics(TabFont(Index)).horizontalAdvance(tabText(Index));
}

bool TJvTabBarZarvoPainter::ShowsCloseButton(int Index) const
{
    // The close button shows only when the option is on, an image is set and the tab is not tagged
    // no-close.
    return FCloseButton && !FCloseImage.isNull() && TabTag(Index) != kTabTagNoClose;
}

QSize TJvTabBarZarvoPainter::tabSizeHint(int Index) const
{
    TTabSizeInput input;
    input.CaptionWidth = CalcTabWidth(Index);
    input.FixedTabSize = FFixedTabSize;
    input.TabWidth = FTabWidth;
    input.CloseButton = FCloseButton;
    const TTabItemData data = ItemData(Index);
    // Image space is counted only when the tab has an image index and an image list is set.
    if (data.ImageIndex != -1 && FImages != nullptr) {
        input.ImageWidth = FImages->Width();
    }
    input.Tag = data.Tag;
    input.BarHeight = height();
    input.TabTopMargin = FTabTopMargin;
    QSize size = TabBarTabSize(input);
    // At least 1 high, since the bar's height less the top margin can be zero or less.
    size.setHeight(std::max(size.height(), 1));
    return size;
}

QSize TJvTabBarZarvoPainter::minimumTabSizeHint(int Index) const
{
    // The minimum is the full hint, so QTabBar does not shrink tabs below their measured size.
    return tabSizeHint(Index);
}

void TJvTabBarZarvoPainter::paintEvent(QPaintEvent* /*Event*/)
{
    QPainter painter(this);
    PaintBackground(painter);
    for (int i = 0; i < count(); ++i) {
        if (i != currentIndex()) {
            PaintTab(painter, i);
        }
    }
    // The selected tab last, so that its open bottom lies over the base line.
    if (currentIndex() >= 0) {
        PaintTab(painter, currentIndex());
    }
    // The arrow shows only while the drop target differs from the dragged tab.
    if (FDropIndex >= 0 && FDropIndex != FDragIndex) {
        PaintMoveDivider(painter);
    }
}

void TJvTabBarZarvoPainter::PaintBackground(QPainter& Painter) const
{
    const QRect strip = rect();
    DrawGroupGradient(Painter, strip, *FBackground);
    // The base line takes the last row, where the unselected tabs draw theirs,
    // so that it runs on under them; its highlight, which would fall below the
    // strip, lies on the row above it between the tabs.
    Painter.fillRect(QRect(strip.left(), strip.bottom(), strip.width(), 1), FBaseBorder);
    // HighlightColor brightens the border by the amount TabBarHighlightAmount derives from it.
    Painter.fillRect(QRect(strip.left(), strip.bottom() - 1, strip.width(), 1),
                     HighlightColor(FBaseBorder, TabBarHighlightAmount(FBaseBorder)));
}

void TJvTabBarZarvoPainter::TabColors(int Index, TGroupColor& Group) const
{
    const int tag = TabTag(Index);
    const bool selected = Index == currentIndex();
    const bool hot = Index == FHotIndex;
    // State-tagged tabs use their own group whether or not they are hot; when unselected, their
    // start is lightened by 75, and their end by 75, or by only 10 while hot.
    if (tag == kTabTagState || tag == kTabTagState2) {
        Group.Assign(tag == kTabTagState ? FTabStateColor.get() : FTabState2Color.get());
        if (!selected) {
            Group.SetStartColor(LightenColor(Group.StartColor(), 75));
            Group.SetEndColor(LightenColor(Group.EndColor(), hot ? 10 : 75));
        }
        return;
    }
    if (selected && !hot) {
        Group.Assign(FTabSelectColor.get());
    } else if (hot) {
        Group.Assign(FTabHotColor.get());
    } else {
        Group.Assign(FTabColor.get());
    }
}

void TJvTabBarZarvoPainter::PaintTab(QPainter& Painter, int Index) const
{
    const QRect tab = DisplayRect(Index);
    const bool selected = Index == currentIndex();
    const bool hot = Index == FHotIndex;
    TGroupColor group;
    TabColors(Index, group);
    DrawGroupGradient(Painter, tab, group);
    // The rectangle's right edge is exclusive, the outline's right line is
    // drawn on it; the bottom edge stays open.
    const QColor outline = hot && selected ? FTabSelectColor->Border() : group.Border();
    const int right = tab.left() + tab.width();
    const int bottom = tab.top() + tab.height();
    Painter.fillRect(QRect(tab.left(), tab.top(), 1, tab.height()), outline);
    // The top line is one pixel wider than the tab, so it reaches the right line drawn at the
    // exclusive edge.
    Painter.fillRect(QRect(tab.left(), tab.top(), right - tab.left() + 1, 1), outline);
    Painter.fillRect(QRect(right, tab.top(), 1, tab.height()), outline);
    // The close image appears only on the hot or selected tab, matching the only tabs
    // mousePressEvent lets close.
    if ((hot || selected) && ShowsCloseButton(Index)) {
        Painter.drawPixmap(TabBarCloseRect(tab).topLeft(), FCloseImage);
    }
    // Unselected tabs draw the base line over their own bottom row; the selected tab leaves it out
    // and stays open into the bar.
    if (!selected) {
        Painter.fillRect(QRect(tab.left(), bottom - 1, tab.width(), 1), FBaseBorder);
    }
    QRect inner = tab.adjusted(1, 1, -1, -1);
    // Without a close button, the content starts 2 pixels further right.
    if (!FCloseButton || TabTag(Index) == kTabTagNoClose) {
        inner.setLeft(inner.left() + 2);
    }
    PaintTabContent(Painter, Index, inner);
}

void TJvTabBarZarvoPainter::PaintTabContent(QPainter& Painter, int Index, QRect Inner) const
{
    const int imageIndex = TabImageIndex(Index);
    if (imageIndex != -1 && FImages != nullptr) {
        Inner.setLeft(Inner.left() + 2);
        // The image is centred vertically in the inner rectangle, and the text starts 2 pixels
        // after it.
        const QPoint at(Inner.left(), Inner.top() + (Inner.height() - FImages->Height()) / 2);
        FImages->Draw(Painter, at, imageIndex, isTabEnabled(Index));
        Inner.setLeft(Inner.left() + FImages->Width() + 2);
    }
    Painter.setFont(TabFont(Index));
    Painter.setPen(palette().color(isTabEnabled(Index) ? QPalette::Active : QPalette::Disabled,
                                   QPalette::WindowText));
    const QRect text(QPoint(Inner.left() + 5, Inner.top() + 5), Inner.bottomRight());
    Painter.save();
    // The clip cuts a long caption at the tab's inner edge instead of letting it spill onto the
    // next tab.
    Painter.setClipRect(text);
    Painter.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, tabText(Index));
    Painter.restore();
}

void TJvTabBarZarvoPainter::PaintMoveDivider(QPainter& Painter) const
{
    // The arrow sits at the drop tab's left edge when the dragged tab comes from its right, and at
    // its right edge otherwise.
    const QPoint origin = TabBarMoveDividerOrigin(DisplayRect(FDropIndex), FDropIndex < FDragIndex,
                                                  ShowsCloseButton(FDropIndex));
    DrawSizedArrow(Painter, origin, 5, Qt::UpArrow, FMoveDividerColor);
}

void TJvTabBarZarvoPainter::SetHotIndex(int Value)
{
    if (FHotIndex != Value) {
        FHotIndex = Value;
        update();
    }
}

void TJvTabBarZarvoPainter::mousePressEvent(QMouseEvent* Event)
{
    const QPoint position = Event->position().toPoint();
    // tabAt works in QTabBar's coordinates, which lack the top margin.
    const int index = tabAt(position - QPoint(0, FTabTopMargin));
    // A click on the close image of the current or hot tab asks to close that tab, and is not
    // passed on, so the tab is not selected by it.
    if (Event->button() == Qt::LeftButton && index >= 0 && ShowsCloseButton(index) &&
        (index == currentIndex() || index == FHotIndex) && TabBarCloseRect(DisplayRect(index)).contains(position)) {
        emit tabCloseRequested(index);
        return;
    }
    if (Event->button() == Qt::LeftButton && FAllowTabMoving) {
        // The drag start is recorded even off any tab; an index of -1 then keeps the move handler
        // from dragging.
        FDragIndex = index;
        FDragStart = position;
    }
    QMouseEvent shifted = ShiftedMouseEventOfTabBar(*Event, FTabTopMargin);
    QTabBar::mousePressEvent(&shifted);
}

void TJvTabBarZarvoPainter::mouseMoveEvent(QMouseEvent* Event)
{
    const QPoint position = Event->position().toPoint();
    const int index = tabAt(position - QPoint(0, FTabTopMargin));
    SetHotIndex(index);
    // A drag begins once the mouse has moved the platform drag distance from the press, counted as
    // a Manhattan length, and continues regardless of distance once a drop tab has been set.
    const bool dragging = FDragIndex >= 0 && (Event->buttons() & Qt::LeftButton) &&
                          (FDropIndex >= 0 ||
                           (position - FDragStart).manhattanLength() >= QApplication::startDragDistance());
    // Over a gap between tabs, the last drop tab stays.
    if (dragging && index >= 0 && index != FDropIndex) {
        FDropIndex = index;
        update();
    }
    QMouseEvent shifted = ShiftedMouseEventOfTabBar(*Event, FTabTopMargin);
    QTabBar::mouseMoveEvent(&shifted);
}

void TJvTabBarZarvoPainter::mouseReleaseEvent(QMouseEvent* Event)
{
    const int from = FDragIndex;
    const int to = FDropIndex;
    // Cleared before QTabBar handles the release, so no drag state survives it.
    FDragIndex = -1;
    FDropIndex = -1;
    QMouseEvent shifted = ShiftedMouseEventOfTabBar(*Event, FTabTopMargin);
    QTabBar::mouseReleaseEvent(&shifted);
    // A drop target is only set while a drag index exists, so from is a valid tab here; dragging
    // tab 1 onto tab 3 calls moveTab(1, 3).
    if (to >= 0 && to != from) {
        moveTab(from, to);
    }
    // Repainting removes the divider arrow.
    update();
}

void TJvTabBarZarvoPainter::leaveEvent(QEvent* Event)
{
    // No tab stays highlighted once the mouse leaves the bar.
    SetHotIndex(-1);
    QTabBar::leaveEvent(Event);
}

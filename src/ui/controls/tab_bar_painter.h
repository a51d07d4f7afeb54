#pragma once

#include "ui/controls/group_color.h"

#include <QColor>
#include <QFont>
#include <QMetaType>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QTabBar>

#include <memory>

class TImageList;

// The tags a tab carries: 1 marks a tab without a close button, 20 and 21
// the two highlight states.
constexpr int kTabTagNoClose = 1;
constexpr int kTabTagState = 20;
constexpr int kTabTagState2 = 21;

// What the tab bar keeps of a tab besides its caption, as the tab's data.
// A tab bar knows its tabs by position only; TabID names a tab for as long
// as it lives, and Item is the owner's object behind it (not owned).
struct TTabItemData {
    int Tag = 0;
    int ImageIndex = -1;
    int TabID = -1;
    QPointer<QObject> Item;
};
Q_DECLARE_METATYPE(TTabItemData)

struct TTabSizeInput {
    int CaptionWidth = 0;
    int FixedTabSize = 0;
    int TabWidth = 0;
    bool CloseButton = false;
    // 0 when the tab shows no image.
    int ImageWidth = 0;
    int Tag = 0;
    int BarHeight = 0;
    int TabTopMargin = 0;
};

// The size a tab asks for: a fixed size caps the caption's width plus
// margins; otherwise the caption, close button and image add up, a tab
// width overrides the sum and a tab without close button is 18 narrower.
QSize TabBarTabSize(const TTabSizeInput& Input);

// The luminance lift of the second base line: 50 for a light colour, else
// 7.5 to the power ln(255 - luminance), over 255.
int TabBarHighlightAmount(const QColor& BaseBorder);

// The upper-left point of the drag mark over the tab a dragged tab would
// drop on, when it moves left or right.
QPoint TabBarMoveDividerOrigin(const QRect& TabRect, bool MovingLeft, bool ShowsCloseButton);

// The close rectangle, 15 x 15 pixels, 5 pixels in from the tab's top and
// right edges.
QRect TabBarCloseRect(const QRect& TabRect);

// A strip of gradient tabs over a gradient background with a two-line base,
// a close image on the hot or selected tab and two highlight states chosen
// by the tab's tag. Tabs are drawn TabTopMargin pixels below the top.
class TJvTabBarZarvoPainter : public QTabBar {
    Q_OBJECT
    Q_PROPERTY(int FixedTabSize READ FixedTabSize WRITE SetFixedTabSize)
    Q_PROPERTY(QPixmap CloseImage READ CloseImage WRITE SetCloseImage)
    Q_PROPERTY(TGroupColor* Background READ Background WRITE SetBackground)
    Q_PROPERTY(QColor BaseBorder READ BaseBorder WRITE SetBaseBorder)
    Q_PROPERTY(TGroupColor* TabColor READ TabColor WRITE SetTabColor)
    Q_PROPERTY(TGroupColor* TabHotColor READ TabHotColor WRITE SetTabHotColor)
    Q_PROPERTY(TGroupColor* TabSelectColor READ TabSelectColor WRITE SetTabSelectColor)
    Q_PROPERTY(TGroupColor* TabStateColor READ TabStateColor WRITE SetTabStateColor)
    Q_PROPERTY(TGroupColor* TabState2Color READ TabState2Color WRITE SetTabState2Color)
    Q_PROPERTY(int TabTopMargin READ TabTopMargin WRITE SetTabTopMargin)
    Q_PROPERTY(QFont SelectedFont READ SelectedFont WRITE SetSelectedFont)
    Q_PROPERTY(QFont DisabledFont READ DisabledFont WRITE SetDisabledFont)
    Q_PROPERTY(QColor MoveDividerColor READ MoveDividerColor WRITE SetMoveDividerColor)
    Q_PROPERTY(int TabWidth READ TabWidth WRITE SetTabWidth)
    Q_PROPERTY(bool CloseButton READ CloseButton WRITE SetCloseButton)
    Q_PROPERTY(bool AllowTabMoving READ AllowTabMoving WRITE SetAllowTabMoving)

public:
    explicit TJvTabBarZarvoPainter(QWidget* Parent = nullptr);
    ~TJvTabBarZarvoPainter() override;

    int FixedTabSize() const { return FFixedTabSize; }
    QPixmap CloseImage() const { return FCloseImage; }
    TGroupColor* Background() const { return FBackground.get(); }
    QColor BaseBorder() const { return FBaseBorder; }
    TGroupColor* TabColor() const { return FTabColor.get(); }
    TGroupColor* TabHotColor() const { return FTabHotColor.get(); }
    TGroupColor* TabSelectColor() const { return FTabSelectColor.get(); }
    TGroupColor* TabStateColor() const { return FTabStateColor.get(); }
    TGroupColor* TabState2Color() const { return FTabState2Color.get(); }
    int TabTopMargin() const { return FTabTopMargin; }
    QFont SelectedFont() const { return FSelectedFont; }
    QFont DisabledFont() const { return FDisabledFont; }
    QColor MoveDividerColor() const { return FMoveDividerColor; }
    int TabWidth() const { return FTabWidth; }
    bool CloseButton() const { return FCloseButton; }
    // Tabs can be dragged to another place; a mark shows where one would go.
    // The base bar's own moving stays off, as it draws the dragged tab in
    // the platform's style.
    bool AllowTabMoving() const { return FAllowTabMoving; }
    // The tab a drag under way would drop on, -1 when none.
    int DropIndex() const { return FDropIndex; }
    TImageList* Images() const { return FImages; }

    void SetFixedTabSize(int Value);
    void SetCloseImage(const QPixmap& Value);
    // Background takes 50 for a middle position of 0 or less or above 100;
    // the tab groups only for one outside 0..100.
    void SetBackground(const TGroupColor* Value);
    void SetBaseBorder(const QColor& Value) { FBaseBorder = Value; }
    void SetTabColor(const TGroupColor* Value);
    void SetTabHotColor(const TGroupColor* Value);
    void SetTabSelectColor(const TGroupColor* Value);
    void SetTabStateColor(const TGroupColor* Value);
    void SetTabState2Color(const TGroupColor* Value);
    void SetTabTopMargin(int Value) { FTabTopMargin = Value; }
    void SetSelectedFont(const QFont& Value);
    void SetDisabledFont(const QFont& Value);
    void SetMoveDividerColor(const QColor& Value) { FMoveDividerColor = Value; }
    void SetTabWidth(int Value);
    void SetCloseButton(bool Value);
    void SetAllowTabMoving(bool Value) { FAllowTabMoving = Value; }
    void SetImages(TImageList* Value);

    // The whole of what the bar keeps of the tab at Index.
    TTabItemData TabItemData(int Index) const { return ItemData(Index); }
    void SetTabItemData(int Index, const TTabItemData& Data);
    int TabTag(int Index) const;
    void SetTabTag(int Index, int Tag);
    int TabImageIndex(int Index) const;
    void SetTabImageIndex(int Index, int ImageIndex);

    // The tab under the mouse, -1 when none.
    int HotIndex() const { return FHotIndex; }
    // The tab's rectangle as painted, below the top margin.
    QRect DisplayRect(int Index) const;
    // The caption's width in the tab's font: the disabled, selected or
    // normal font.
    int CalcTabWidth(int Index) const;
    // The colours the tab is painted in, for its tag, selection and hot state.
    void TabColors(int Index, TGroupColor& Group) const;

protected:
    QSize tabSizeHint(int Index) const override;
    QSize minimumTabSizeHint(int Index) const override;
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void leaveEvent(QEvent* Event) override;

private:
    const QFont& TabFont(int Index) const;
    bool ShowsCloseButton(int Index) const;
    TTabItemData ItemData(int Index) const;
    void PaintBackground(QPainter& Painter) const;
    void PaintTab(QPainter& Painter, int Index) const;
    void PaintTabContent(QPainter& Painter, int Index, QRect Inner) const;
    void PaintMoveDivider(QPainter& Painter) const;
    void SetHotIndex(int Value);
    void AssignTabGroup(TGroupColor& Group, const TGroupColor* Value);
    void Changed();

    int FFixedTabSize = 0;
    QPixmap FCloseImage;
    std::unique_ptr<TGroupColor> FBackground;
    QColor FBaseBorder{186, 201, 219};
    std::unique_ptr<TGroupColor> FTabColor;
    std::unique_ptr<TGroupColor> FTabHotColor;
    std::unique_ptr<TGroupColor> FTabSelectColor;
    std::unique_ptr<TGroupColor> FTabStateColor;
    std::unique_ptr<TGroupColor> FTabState2Color;
    int FTabTopMargin = 7;
    QFont FSelectedFont;
    QFont FDisabledFont;
    QColor FMoveDividerColor{0, 0, 0};
    int FTabWidth = 0;
    bool FCloseButton = false;
    TImageList* FImages = nullptr;
    int FHotIndex = -1;
    bool FAllowTabMoving = false;
    // The tab pressed for a drag, where the press was, and the tab the drag
    // would drop it on (-1 while no drag is under way).
    int FDragIndex = -1;
    QPoint FDragStart;
    int FDropIndex = -1;
};

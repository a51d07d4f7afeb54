#pragma once

#include "ui/controls/control_enums.h"
#include "ui/controls/group_color.h"
#include "ui/controls/image_list.h"

#include <QAbstractButton>
#include <QAction>
#include <QImage>
#include <QMenu>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

// Which colour group a push button paints its box with.
enum class TNewButtonFace { ParentShows, Grey, Hot, Down, Focus, Normal };

struct TNewButtonState {
    bool Enabled = true;
    // The mouse is over the button.
    bool Highlight = false;
    // The left button (or the space key) is held on it, wherever the mouse.
    bool Clicked = false;
    bool Focused = false;
    bool Down = false;
    bool Transparent = false;
    bool AutoShowGray = true;
};

// Pressed: Down, or clicked with the mouse over the button.
bool NewButtonPressed(const TNewButtonState& State);
TNewButtonFace NewButtonFace(const TNewButtonState& State);

struct TNewButtonLayoutInput {
    QSize Size;
    int Spacing = 3;
    // (0, 0) without an image.
    QSize ImageSize;
    // The caption is not empty and shown.
    bool HasCaption = false;
    TButtonLayout Layout = blGlyphLeft;
    bool Pressed = false;
    bool DropdownButton = false;
    TDropDownStyle DropdownPosition = ddsDown;
};

struct TNewButtonLayout {
    bool HasImage = false;
    QPoint ImagePosition;
    // The caption's rectangle before the caption is centred in it vertically.
    QRect TextRect;
    bool HasArrow = false;
    QPoint ArrowOrigin;
};

// Where a push button puts its image, caption and drop-down arrow.
TNewButtonLayout NewButtonLayout(const TNewButtonLayoutInput& Input);

// The ordinary command button: a one- or two-band gradient box with softened
// corners in the colours of the button's state, an image from the action's
// image list, its own image list or its glyph, the caption and an optional
// drop-down arrow. It paints into an image and copies that once; where it
// paints nothing the parent shows through.
class TNewButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(TGroupColor* ButtonColor READ ButtonColor WRITE SetButtonColor)
    Q_PROPERTY(TGroupColor* ButtonHotColor READ ButtonHotColor WRITE SetButtonHotColor)
    Q_PROPERTY(TGroupColor* ButtonDownColor READ ButtonDownColor WRITE SetButtonDownColor)
    Q_PROPERTY(TGroupColor* ButtonFocusColor READ ButtonFocusColor WRITE SetButtonFocusColor)
    Q_PROPERTY(bool ShowFrame READ ShowFrame WRITE SetShowFrame)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(bool AutoShowGray READ AutoShowGray WRITE SetAutoShowGray)
    Q_PROPERTY(TImageList* Images READ Images WRITE SetImages)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(bool ShowCaption READ ShowCaption WRITE SetShowCaption)
    Q_PROPERTY(bool DropdownButton READ DropdownButton WRITE SetDropdownButton)
    Q_PROPERTY(TDropDownStyle DropdownPosition READ DropdownPosition WRITE SetDropdownPosition)
    Q_PROPERTY(bool DroppedDown READ DroppedDown WRITE SetDroppedDown)
    Q_PROPERTY(QMenu* DropdownMenu READ DropdownMenu WRITE SetDropdownMenu)
    Q_PROPERTY(bool DropdownSplit READ DropdownSplit WRITE SetDropdownSplit)
    Q_PROPERTY(TFocusStyle FocusStyle READ FocusStyle WRITE SetFocusStyle)
    Q_PROPERTY(QString ShortcutLetter READ ShortcutLetter WRITE SetShortcutLetter)
    Q_PROPERTY(TTrimmer Trimmer READ Trimmer WRITE SetTrimmer)
    Q_PROPERTY(bool Down READ Down WRITE SetDown)
    Q_PROPERTY(TButtonLayout Layout READ Layout WRITE SetLayout)
    Q_PROPERTY(int Spacing READ Spacing WRITE SetSpacing)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)
    Q_PROPERTY(bool ShowAccelChar READ ShowAccelChar WRITE SetShowAccelChar)
    Q_PROPERTY(bool AutoGray READ AutoGray WRITE SetAutoGray)
    Q_PROPERTY(QImage Glyph READ Glyph WRITE SetGlyph)
    Q_PROPERTY(QAction* Action READ Action WRITE SetAction)

public:
    explicit TNewButton(QWidget* Parent = nullptr);
    ~TNewButton() override;

    TGroupColor* ButtonColor() const { return FButtonColor.get(); }
    TGroupColor* ButtonHotColor() const { return FButtonHotColor.get(); }
    TGroupColor* ButtonDownColor() const { return FButtonDownColor.get(); }
    TGroupColor* ButtonFocusColor() const { return FButtonFocusColor.get(); }
    bool ShowFrame() const { return FShowFrame; }
    bool Transparent() const { return FTransparent; }
    bool AutoShowGray() const { return FAutoShowGray; }
    TImageList* Images() const { return FImages; }
    int ImageIndex() const { return FImageIndex; }
    bool ShowCaption() const { return FShowCaption; }
    bool DropdownButton() const { return FDropdownButton; }
    TDropDownStyle DropdownPosition() const { return FDropdownPosition; }
    bool DroppedDown() const { return FDroppedDown; }
    QMenu* DropdownMenu() const { return FDropdownMenu; }
    bool DropdownSplit() const { return FDropdownSplit; }
    TFocusStyle FocusStyle() const { return FFocusStyle; }
    QString ShortcutLetter() const { return FShortcutLetter; }
    TTrimmer Trimmer() const { return FTrimmer; }
    bool Down() const { return FDown; }
    TButtonLayout Layout() const { return FLayout; }
    int Spacing() const { return FSpacing; }
    bool WordWrap() const { return FWordWrap; }
    bool ShowAccelChar() const { return FShowAccelChar; }
    bool AutoGray() const { return FAutoGray; }
    QImage Glyph() const { return FGlyph; }
    QAction* Action() const { return FAction; }
    const std::function<void()>& OnDropdown() const { return FOnDropdown; }

    // The colour writers copy into the button's own groups.
    void SetButtonColor(const TGroupColor* Value);
    void SetButtonHotColor(const TGroupColor* Value);
    void SetButtonDownColor(const TGroupColor* Value);
    void SetButtonFocusColor(const TGroupColor* Value);
    void SetShowFrame(bool Value);
    void SetTransparent(bool Value);
    // Stored only: the next repaint shows it.
    void SetAutoShowGray(bool Value);
    void SetImages(TImageList* Value);
    void SetImageIndex(int Value);
    void SetShowCaption(bool Value);
    void SetDropdownButton(bool Value);
    void SetDropdownPosition(TDropDownStyle Value);
    void SetDroppedDown(bool Value);
    void SetDropdownMenu(QMenu* Value);
    void SetDropdownSplit(bool Value);
    void SetFocusStyle(TFocusStyle Value);
    void SetShortcutLetter(const QString& Value);
    void SetTrimmer(TTrimmer Value);
    void SetOnDropdown(std::function<void()> Value);
    void SetDown(bool Value);
    void SetLayout(TButtonLayout Value);
    void SetSpacing(int Value);
    void SetWordWrap(bool Value);
    void SetShowAccelChar(bool Value);
    void SetAutoGray(bool Value);
    void SetGlyph(const QImage& Value);
    // A click triggers the action; the caption and the enabled state follow it.
    void SetAction(QAction* Value);

    // What the painting reads of the mouse, keyboard and focus.
    TNewButtonState State() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    struct TChosenImage {
        const TImageList* List = nullptr;
        int Index = -1;
        QImage Glyph;
        QSize Size;
    };

    TChosenImage ChooseImage() const;
    const TGroupColor* GroupOf(TNewButtonFace Face) const;
    int TextFlags() const;
    void PaintBox(QImage& Canvas, const TNewButtonState& State) const;
    void PaintImage(QPainter& Painter, const TChosenImage& Image, const QPoint& Position) const;
    void PaintCaption(QPainter& Painter, QRect TextRect) const;
    void FollowAction();
    template <typename T>
    void StoreAndRepaint(T& Field, const T& Value);

    std::unique_ptr<TGroupColor> FButtonColor;
    std::unique_ptr<TGroupColor> FButtonHotColor;
    std::unique_ptr<TGroupColor> FButtonDownColor;
    std::unique_ptr<TGroupColor> FButtonFocusColor;
    std::unique_ptr<TGroupColor> FGrayColor;
    bool FShowFrame = false;
    bool FTransparent = false;
    bool FAutoShowGray = true;
    QPointer<TImageList> FImages;
    int FImageIndex = 0;
    bool FShowCaption = false;
    bool FDropdownButton = false;
    TDropDownStyle FDropdownPosition = ddsDown;
    bool FDroppedDown = false;
    QPointer<QMenu> FDropdownMenu;
    bool FDropdownSplit = false;
    TFocusStyle FFocusStyle = fsNone;
    QString FShortcutLetter;
    TTrimmer FTrimmer = trNone;
    std::function<void()> FOnDropdown;
    bool FDown = false;
    TButtonLayout FLayout = blGlyphLeft;
    int FSpacing = 3;
    bool FWordWrap = true;
    bool FShowAccelChar = true;
    bool FAutoGray = true;
    QImage FGlyph;
    QPointer<QAction> FAction;
    bool FMouseInside = false;
    bool FLeftButtonHeld = false;
};

/*
 * Declares the geometry inputs and results of the image button, its per-state image set and the
 * button widget itself. GradButtonLayout turns a TGradButtonLayoutInput into a TGradButtonLayout,
 * and GradButtonTextPlace turns its text box and the measured caption into a TGradButtonTextPlace;
 * the button fills these from its properties on each paint. TButtonImages holds guarded pointers
 * to image lists with one index per state and is owned by the button alongside its three colour
 * groups. Most properties are plain fields whose setters repaint; the auto-bright values,
 * drop-down menu, callback and the main and highlight flags are stored without repainting.
 */
#pragma once

#include "ui/controls/control_enums.h"
#include "ui/controls/group_color.h"
#include "ui/controls/image_list.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

struct TGradButtonLayoutInput {
    QSize Size;
    // Matches the button's own FSpacing default of 2.
    int Spacing = 2;
    // (0, 0) when the button shows no image.
    QSize ImageSize;
    TTextAlign TextAlign = ttaCenter;
    TIAlign ImageAlign = tiaLeft;
};

struct TGradButtonLayout {
    // The top the layout starts from.
    int T0 = 0;
    // ImageBox starts at T0; TextBox starts at T0 but no nearer the top than Spacing, and both end
    // at the same bottom.
    QRect ImageBox;
    QRect TextBox;
};

// The image and caption boxes of an image button.
TGradButtonLayout GradButtonLayout(const TGradButtonLayoutInput& Input);

struct TGradButtonTextPlace {
    QRect Rect;
    // AlignHCenter for captions above, below or centred, where Rect is exactly the measured size;
    // AlignLeft or AlignRight for side captions, where Rect spans the text box.
    Qt::Alignment Horizontal;
};

// Where the caption of the measured size goes for the text box, and how it
// is aligned in that rectangle.
TGradButtonTextPlace GradButtonTextPlace(TTextAlign TextAlign, const QSize& ButtonSize, int Spacing,
                                         const QRect& TextBox, const QSize& Measured);

// The image set of an image button: a list and an index for each state.
// A state without a list of its own shows the active image.
class TButtonImages : public QObject {
    Q_OBJECT
    Q_PROPERTY(TImageList* ActiveImage MEMBER ActiveImage)
    Q_PROPERTY(int ActiveIndex MEMBER ActiveIndex)
    Q_PROPERTY(TImageList* DisabledImage MEMBER DisabledImage)
    Q_PROPERTY(int DisabledIndex MEMBER DisabledIndex)
    Q_PROPERTY(TImageList* DownImage MEMBER DownImage)
    Q_PROPERTY(int DownIndex MEMBER DownIndex)
    Q_PROPERTY(TImageList* GrayImage MEMBER GrayImage)
    Q_PROPERTY(int GrayIndex MEMBER GrayIndex)
    Q_PROPERTY(TImageList* HotImage MEMBER HotImage)
    Q_PROPERTY(int HotIndex MEMBER HotIndex)

public:
    using QObject::QObject;

    // Each QPointer turns null when its list is destroyed, so a lost active list makes the button
    // use its glyph and a lost state list makes that state reuse the active image.
    QPointer<TImageList> ActiveImage;
    int ActiveIndex = -1;
    QPointer<TImageList> DisabledImage;
    int DisabledIndex = -1;
    QPointer<TImageList> DownImage;
    int DownIndex = -1;
    QPointer<TImageList> GrayImage;
    int GrayIndex = -1;
    QPointer<TImageList> HotImage;
    int HotIndex = -1;
};

// The image button of the button bars: a gradient box in the normal, hot
// or pressed colours (or nothing at all when transparent), an image from
// its image set or glyph, the caption around it and a drop-down arrow.
class TGradButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(TGroupColor* ButtonColor READ ButtonColor WRITE SetButtonColor)
    Q_PROPERTY(TGroupColor* ButtonHotColor READ ButtonHotColor WRITE SetButtonHotColor)
    Q_PROPERTY(TGroupColor* ButtonDownColor READ ButtonDownColor WRITE SetButtonDownColor)
    Q_PROPERTY(bool ShowFrame READ ShowFrame WRITE SetShowFrame)
    Q_PROPERTY(bool ShowCaption READ ShowCaption WRITE SetShowCaption)
    Q_PROPERTY(bool ShowImage READ ShowImage WRITE SetShowImage)
    Q_PROPERTY(TIAlign ImageAlign READ ImageAlign WRITE SetImageAlign)
    Q_PROPERTY(bool DropdownButton READ DropdownButton WRITE SetDropdownButton)
    Q_PROPERTY(TDropDownStyle DropdownPosition READ DropdownPosition WRITE SetDropdownPosition)
    Q_PROPERTY(bool AutoBright READ AutoBright WRITE SetAutoBright)
    Q_PROPERTY(int AutoBrightScale READ AutoBrightScale WRITE SetAutoBrightScale)
    Q_PROPERTY(bool DroppedDown READ DroppedDown WRITE SetDroppedDown)
    Q_PROPERTY(bool DropdownSplit READ DropdownSplit WRITE SetDropdownSplit)
    Q_PROPERTY(QMenu* DropdownMenu READ DropdownMenu WRITE SetDropdownMenu)
    Q_PROPERTY(QString ShortcutLetter READ ShortcutLetter WRITE SetShortcutLetter)
    Q_PROPERTY(bool IsMainButton READ IsMainButton WRITE SetIsMainButton)
    Q_PROPERTY(bool IsHighlight READ IsHighlight WRITE SetIsHighlight)
    Q_PROPERTY(TButtonImages* Images READ Images)
    Q_PROPERTY(TTextAlign TextAlign READ TextAlign WRITE SetTextAlign)
    Q_PROPERTY(int Spacing READ Spacing WRITE SetSpacing)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)
    Q_PROPERTY(bool HotTrack READ HotTrack WRITE SetHotTrack)
    Q_PROPERTY(QFont HotTrackFont READ HotTrackFont WRITE SetHotTrackFont)
    Q_PROPERTY(QColor HotTrackFontColor READ HotTrackFontColor WRITE SetHotTrackFontColor)
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(bool AutoGray READ AutoGray WRITE SetAutoGray)
    Q_PROPERTY(TFrameStyle FrameStyle READ FrameStyle WRITE SetFrameStyle)
    Q_PROPERTY(bool ShowPressed READ ShowPressed WRITE SetShowPressed)
    Q_PROPERTY(int PressOffset READ PressOffset WRITE SetPressOffset)
    Q_PROPERTY(int BorderWidth READ BorderWidth WRITE SetBorderWidth)
    Q_PROPERTY(QImage Glyph READ Glyph WRITE SetGlyph)
    Q_PROPERTY(int NumGlyphs READ NumGlyphs WRITE SetNumGlyphs)
    Q_PROPERTY(bool Flat READ Flat WRITE SetFlat)
    Q_PROPERTY(bool Down READ Down WRITE SetDown)
    Q_PROPERTY(bool KeepMouseLeavePressed READ KeepMouseLeavePressed WRITE SetKeepMouseLeavePressed)

public:
    // Of these styles only fsExplorer changes image choice in the shown code, by enabling the grey
    // image at rest.
    enum TFrameStyle { fsRegular, fsIndent, fsExplorer, fsNone, fsLight, fsDark, fsMono };
    Q_ENUM(TFrameStyle)

    enum TMouseState { bsMouseInside = 0x1, bsMouseDown = 0x2 };
    Q_DECLARE_FLAGS(TMouseStates, TMouseState)

    explicit TGradButton(QWidget* Parent = nullptr);
    ~TGradButton() override;

    // The colour getters return the owned groups, which live as long as the button.
    TGroupColor* ButtonColor() const { return FButtonColor.get(); }
    TGroupColor* ButtonHotColor() const { return FButtonHotColor.get(); }
    TGroupColor* ButtonDownColor() const { return FButtonDownColor.get(); }
    bool ShowFrame() const { return FShowFrame; }
    bool ShowCaption() const { return FShowCaption; }
    bool ShowImage() const { return FShowImage; }
    TIAlign ImageAlign() const { return FImageAlign; }
    bool DropdownButton() const { return FDropdownButton; }
    TDropDownStyle DropdownPosition() const { return FDropdownPosition; }
    bool AutoBright() const { return FAutoBright; }
    int AutoBrightScale() const { return FAutoBrightScale; }
    bool DroppedDown() const { return FDroppedDown; }
    bool DropdownSplit() const { return FDropdownSplit; }
    QMenu* DropdownMenu() const { return FDropdownMenu; }
    QString ShortcutLetter() const { return FShortcutLetter; }
    bool IsMainButton() const { return FIsMainButton; }
    bool IsHighlight() const { return FIsHighlight; }
    const std::function<void()>& OnDropdown() const { return FOnDropdown; }
    // The owned image set; its lists and indices are plain fields, so changing them does not call
    // update by itself.
    TButtonImages* Images() const { return FImages.get(); }
    TTextAlign TextAlign() const { return FTextAlign; }
    int Spacing() const { return FSpacing; }
    bool WordWrap() const { return FWordWrap; }
    bool HotTrack() const { return FHotTrack; }
    QFont HotTrackFont() const { return FHotTrackFont; }
    QColor HotTrackFontColor() const { return FHotTrackFontColor; }
    bool Transparent() const { return FTransparent; }
    bool AutoGray() const { return FAutoGray; }
    TFrameStyle FrameStyle() const { return FFrameStyle; }
    bool ShowPressed() const { return FShowPressed; }
    int PressOffset() const { return FPressOffset; }
    int BorderWidth() const { return FBorderWidth; }
    QImage Glyph() const { return FGlyph; }
    int NumGlyphs() const { return FNumGlyphs; }
    bool Flat() const { return FFlat; }
    bool Down() const { return FDown; }
    bool KeepMouseLeavePressed() const { return FKeepMouseLeavePressed; }
    TMouseStates MouseStates() const { return FMouseStates; }
    // The display had fewer than 24 bits per pixel when the button was made.
    bool LowColor() const { return FLowColor; }

    void SetButtonColor(const TGroupColor* Value);
    void SetButtonHotColor(const TGroupColor* Value);
    void SetButtonDownColor(const TGroupColor* Value);
    void SetShowFrame(bool Value);
    void SetShowCaption(bool Value);
    void SetShowImage(bool Value);
    void SetImageAlign(TIAlign Value);
    void SetDropdownButton(bool Value);
    void SetDropdownPosition(TDropDownStyle Value);
    // Stored without repaint, as are the menu, the main and highlight flags and the drop-down
    // callback set inline below.
    void SetAutoBright(bool Value) { FAutoBright = Value; }
    // Clamped to -255..255.
    void SetAutoBrightScale(int Value);
    void SetDroppedDown(bool Value);
    void SetDropdownSplit(bool Value);
    // Held by a QPointer, so DropdownMenu returns null after the menu is destroyed.
    void SetDropdownMenu(QMenu* Value) { FDropdownMenu = Value; }
    void SetShortcutLetter(const QString& Value);
    void SetIsMainButton(bool Value) { FIsMainButton = Value; }
    void SetIsHighlight(bool Value) { FIsHighlight = Value; }
    void SetOnDropdown(std::function<void()> Value) { FOnDropdown = std::move(Value); }
    void SetTextAlign(TTextAlign Value);
    void SetSpacing(int Value);
    void SetWordWrap(bool Value);
    void SetHotTrack(bool Value);
    void SetHotTrackFont(const QFont& Value);
    void SetHotTrackFontColor(const QColor& Value);
    void SetTransparent(bool Value);
    void SetAutoGray(bool Value);
    void SetFrameStyle(TFrameStyle Value);
    void SetShowPressed(bool Value);
    void SetPressOffset(int Value);
    void SetBorderWidth(int Value);
    void SetGlyph(const QImage& Value);
    void SetNumGlyphs(int Value);
    void SetFlat(bool Value);
    void SetDown(bool Value);
    void SetKeepMouseLeavePressed(bool Value);

    // Sizes the button to its caption, plus the active image and 5 pixels
    // beside it when the image set has an active list; left and top stay.
    virtual void AdjustBounds();

    // Unlike AdjustBounds, honours ShowImage and ShowCaption, a glyph, and the text alignment with
    // Spacing.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    // Pressed counts a held mouse anywhere or Down; HotTracked needs HotTrack and the cursor
    // inside.
    bool MouseInside() const { return FMouseStates.testFlag(bsMouseInside); }
    bool MouseDown() const { return FMouseStates.testFlag(bsMouseDown); }
    bool Pressed() const { return MouseDown() || FDown; }
    bool HotTracked() const { return MouseInside() && FHotTrack; }
    std::vector<QImage> InternalImages() const;
    int ImageIndex(int Count) const;
    QSize InternalImageSize(const std::vector<QImage>& Images) const;
    void PaintFrame(QImage& Canvas) const;
    void PaintContent(QImage& Canvas) const;
    void PaintImage(QPainter& Painter, const QImage& Image, QRect Box) const;
    void PaintCaption(QPainter& Painter, const QRect& Box) const;
    template <typename T>
    void StoreAndRepaint(T& Field, const T& Value);

    // Owned groups whose Changed signals repaint the button; the setters copy into them through
    // Assign instead of replacing them.
    std::unique_ptr<TGroupColor> FButtonColor;
    std::unique_ptr<TGroupColor> FButtonHotColor;
    std::unique_ptr<TGroupColor> FButtonDownColor;
    std::unique_ptr<TButtonImages> FImages;
    bool FShowFrame = false;
    bool FShowCaption = true;
    bool FShowImage = true;
    TIAlign FImageAlign = tiaLeft;
    bool FDropdownButton = false;
    TDropDownStyle FDropdownPosition = ddsDown;
    bool FAutoBright = false;
    int FAutoBrightScale = 0;
    bool FDroppedDown = false;
    bool FDropdownSplit = false;
    QPointer<QMenu> FDropdownMenu;
    QString FShortcutLetter;
    bool FIsMainButton = false;
    bool FIsHighlight = false;
    std::function<void()> FOnDropdown;
    TTextAlign FTextAlign = ttaCenter;
    int FSpacing = 2;
    bool FWordWrap = false;
    bool FHotTrack = false;
    // Initialised in the constructor from the widget font.
    QFont FHotTrackFont;
    // Replaced in the constructor by the palette's button text colour.
    QColor FHotTrackFontColor{0, 0, 255};
    // Transparent, flat, AutoGray and explorer style by default, so a new button with a glyph
    // shows its grey copy until the mouse is over it.
    bool FTransparent = true;
    bool FAutoGray = true;
    TFrameStyle FFrameStyle = fsExplorer;
    bool FShowPressed = true;
    int FPressOffset = 1;
    int FBorderWidth = 1;
    QImage FGlyph;
    // Never below 1, kept by SetNumGlyphs.
    int FNumGlyphs = 1;
    bool FFlat = true;
    bool FDown = false;
    bool FKeepMouseLeavePressed = false;
    // Changed only by the mouse handlers; no flags set means idle, which ImageIndex tests for the
    // grey image of an image set.
    TMouseStates FMouseStates;
    // Set once in the constructor from the primary screen's depth.
    bool FLowColor = false;
};

// Provides the flag operators for TMouseStates outside the class.
Q_DECLARE_OPERATORS_FOR_FLAGS(TGradButton::TMouseStates)

#pragma once

#include <QColor>
#include <QLineEdit>
#include <QObject>

class QAction;
class TImageList;

// An image button at one end of an edit: a QLineEdit action whose icon
// takes its normal, disabled, hot and pressed images from the edit's image
// list by index.
class TEditButton : public QObject {
    Q_OBJECT
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE SetImageIndex)
    Q_PROPERTY(int DisabledImageIndex READ DisabledImageIndex WRITE SetDisabledImageIndex)
    Q_PROPERTY(int HotImageIndex READ HotImageIndex WRITE SetHotImageIndex)
    Q_PROPERTY(int PressedImageIndex READ PressedImageIndex WRITE SetPressedImageIndex)
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)

public:
    TEditButton(QLineEdit& Edit, QLineEdit::ActionPosition Position);

    int ImageIndex() const { return FImageIndex; }
    int DisabledImageIndex() const { return FDisabledImageIndex; }
    int HotImageIndex() const { return FHotImageIndex; }
    int PressedImageIndex() const { return FPressedImageIndex; }
    bool Visible() const { return FVisible; }
    QAction* Action() const { return FAction; }

    void SetImageIndex(int Value);
    void SetDisabledImageIndex(int Value);
    void SetHotImageIndex(int Value);
    void SetPressedImageIndex(int Value);
    // A button shows only while Visible; hidden it takes no room in the edit.
    void SetVisible(bool Value);
    void SetImages(const TImageList* Value);

signals:
    void Clicked();

private:
    void UpdateIcon();

    QLineEdit& FEdit;
    QLineEdit::ActionPosition FPosition;
    QAction* FAction;
    const TImageList* FImages = nullptr;
    int FImageIndex = -1;
    int FDisabledImageIndex = -1;
    int FHotImageIndex = -1;
    int FPressedImageIndex = -1;
    bool FVisible = false;
};

// The single-line edit of the windows: its background follows the enabled
// state (NormalColor or DisabledColor, taken when Enabled is written), a
// read-only edit keeps its selection on focus and never cuts or pastes, and
// optional image buttons sit at either end.
class TNewCustomEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QColor NormalColor READ NormalColor WRITE SetNormalColor)
    Q_PROPERTY(QColor DisabledColor READ DisabledColor WRITE SetDisabledColor)
    Q_PROPERTY(QColor BorderColor READ BorderColor WRITE SetBorderColor)
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
    Q_PROPERTY(bool Enabled READ isEnabled WRITE SetEnabled)
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(int Position READ Position WRITE SetPosition)
    Q_PROPERTY(int MaxPosition READ MaxPosition WRITE SetMaxPosition)
    Q_PROPERTY(QColor ProgressColorFrom READ ProgressColorFrom WRITE SetProgressColorFrom)
    Q_PROPERTY(QColor ProgressColorTo READ ProgressColorTo WRITE SetProgressColorTo)
    Q_PROPERTY(TEditButton* LeftButton READ LeftButton)
    Q_PROPERTY(TEditButton* RightButton READ RightButton)

public:
    explicit TNewCustomEdit(QWidget* Parent = nullptr);

    QColor NormalColor() const { return FNormalColor; }
    QColor DisabledColor() const { return FDisabledColor; }
    QColor BorderColor() const { return FBorderColor; }
    // The background, the palette's base colour.
    QColor Color() const;
    bool Active() const { return FActive; }
    int Position() const { return FPosition; }
    int MaxPosition() const { return FMaxPosition; }
    QColor ProgressColorFrom() const { return FProgressColorFrom; }
    QColor ProgressColorTo() const { return FProgressColorTo; }
    TEditButton* LeftButton() const { return FLeftButton; }
    TEditButton* RightButton() const { return FRightButton; }
    TImageList* Images() const { return FImages; }

    // Stored only: the background takes them at the next enabled change.
    void SetNormalColor(const QColor& Value) { FNormalColor = Value; }
    void SetDisabledColor(const QColor& Value) { FDisabledColor = Value; }
    void SetBorderColor(const QColor& Value) { FBorderColor = Value; }
    void SetColor(const QColor& Value);
    // Takes NormalColor or DisabledColor as the background, then the state;
    // writing the state it already has still takes the colour.
    void SetEnabled(bool Value);
    void SetActive(bool Value) { FActive = Value; }
    void SetPosition(int Value) { FPosition = Value; }
    void SetMaxPosition(int Value) { FMaxPosition = Value; }
    void SetProgressColorFrom(const QColor& Value) { FProgressColorFrom = Value; }
    void SetProgressColorTo(const QColor& Value) { FProgressColorTo = Value; }
    void SetImages(TImageList* Value);

    // The four image indexes of the right (IsRight) or left button.
    void SetAllImageIndex(int Index, bool IsRight);

signals:
    void LeftButtonClick();
    void RightButtonClick();

protected:
    void focusInEvent(QFocusEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    QColor FNormalColor{0, 0, 0};
    QColor FDisabledColor{192, 192, 192};
    QColor FBorderColor{128, 128, 128};
    bool FActive = false;
    int FPosition = 0;
    int FMaxPosition = 0;
    QColor FProgressColorFrom{0, 0, 0};
    QColor FProgressColorTo{0, 0, 0};
    TImageList* FImages = nullptr;
    TEditButton* FLeftButton;
    TEditButton* FRightButton;
};

// The edit as the windows place it.
class TNewEdit : public TNewCustomEdit {
    Q_OBJECT

public:
    using TNewCustomEdit::TNewCustomEdit;
};

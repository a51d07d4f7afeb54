#pragma once

#include "ui/controls/group_color.h"

#include <QColor>
#include <QComboBox>
#include <QMargins>
#include <QPoint>

#include <memory>

// The owner-painted combo box of the windows: a drop-down list shows a
// gradient body in the colours of its state (hot, focused, normal), its
// text or its hint in grey and a small arrow; an editable one is filled with
// its Color and lights its button part under the mouse. Ctrl+F4 stops here.
class TNewZarvoCombo : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(TGroupColor* ComboColor READ ComboColor WRITE SetComboColor)
    Q_PROPERTY(TGroupColor* ComboHotColor READ ComboHotColor WRITE SetComboHotColor)
    Q_PROPERTY(TGroupColor* ComboSelColor READ ComboSelColor WRITE SetComboSelColor)
    Q_PROPERTY(TGroupColor* ComboHotBtnColor READ ComboHotBtnColor WRITE SetComboHotBtnColor)
    Q_PROPERTY(bool ShowBorder READ ShowBorder WRITE SetShowBorder)
    Q_PROPERTY(QColor BtnColor READ BtnColor WRITE SetBtnColor)
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
    Q_PROPERTY(QMargins Margins READ Margins WRITE SetMargins)
    Q_PROPERTY(int ItemIndex READ currentIndex WRITE SetItemIndex)
    Q_PROPERTY(bool IsButtonHot READ IsButtonHot)

public:
    explicit TNewZarvoCombo(QWidget* Parent = nullptr);
    ~TNewZarvoCombo() override;

    TGroupColor* ComboColor() const { return FComboColor.get(); }
    TGroupColor* ComboHotColor() const { return FComboHotColor.get(); }
    TGroupColor* ComboSelColor() const { return FComboSelColor.get(); }
    TGroupColor* ComboHotBtnColor() const { return FComboHotBtnColor.get(); }
    bool ShowBorder() const { return FShowBorder; }
    QColor BtnColor() const { return FBtnColor; }
    // The body of an editable combo, the palette's base colour.
    QColor Color() const;
    QMargins Margins() const { return FMargins; }
    // The mouse is over the button part of the combo.
    bool IsButtonHot() const;
    // The mouse is over the combo.
    bool MouseInside() const { return FMouseInside; }

    // The group writers copy into the combo's own groups.
    void SetComboColor(const TGroupColor* Value);
    void SetComboHotColor(const TGroupColor* Value);
    void SetComboSelColor(const TGroupColor* Value);
    void SetComboHotBtnColor(const TGroupColor* Value);
    void SetShowBorder(bool Value);
    void SetBtnColor(const QColor& Value);
    void SetColor(const QColor& Value);
    void SetMargins(const QMargins& Value);
    // The current item, shown at once.
    void SetItemIndex(int Value);

    // The part at the right end that holds the arrow, as wide as a scroll
    // bar.
    QRect ButtonRect() const;
    // The colours of the body in the combo's state.
    const TGroupColor& StateGroup() const;

    void PaintReadonly(QPainter& Painter, QRect Rect);
    void PaintNormal(QPainter& Painter, const QRect& Rect);
    void PaintArrow(QPainter& Painter, const QRect& Rect);

protected:
    void paintEvent(QPaintEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;

private:
    void PaintText(QPainter& Painter, const QRect& Body);

    std::unique_ptr<TGroupColor> FComboColor;
    std::unique_ptr<TGroupColor> FComboHotColor;
    std::unique_ptr<TGroupColor> FComboSelColor;
    std::unique_ptr<TGroupColor> FComboHotBtnColor;
    bool FShowBorder = true;
    QColor FBtnColor{0, 0, 0};
    QMargins FMargins{3, 3, 3, 3};
    bool FMouseInside = false;
    QPoint FMousePosition;
};

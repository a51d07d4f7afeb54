#pragma once

#include "ui/controls/drop_down_panel.h"
#include "ui/controls/group_color.h"

#include <QLineEdit>
#include <QPointer>

#include <memory>

// How far the text moves down so that a line of TextHeight sits in the
// middle of ClientHeight; 0 when it does not fit.
int DropComboTextTop(int ClientHeight, int TextHeight);

// An edit that looks like a combo box and drops any designed panel down in
// a pop-up of its own: the button part at the right opens it, and a
// read-only combo opens it on a click anywhere.
class TZarvoDropCombo : public QLineEdit, public TDropNotifiable {
    Q_OBJECT
    Q_PROPERTY(TGroupColor* ComboColor READ ComboColor)
    Q_PROPERTY(TGroupColor* ComboHotColor READ ComboHotColor)
    Q_PROPERTY(TGroupColor* ComboSelColor READ ComboSelColor)
    Q_PROPERTY(TGroupColor* ComboHotBtnColor READ ComboHotBtnColor)
    Q_PROPERTY(TGroupColor* ComboBtnColor READ ComboBtnColor)
    Q_PROPERTY(bool ShowBorder READ ShowBorder WRITE SetShowBorder)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)

public:
    explicit TZarvoDropCombo(QWidget* Parent = nullptr);
    ~TZarvoDropCombo() override;

    TGroupColor* ComboColor() const { return FComboColor.get(); }
    TGroupColor* ComboHotColor() const { return FComboHotColor.get(); }
    TGroupColor* ComboSelColor() const { return FComboSelColor.get(); }
    TGroupColor* ComboHotBtnColor() const { return FComboHotBtnColor.get(); }
    TGroupColor* ComboBtnColor() const { return FComboBtnColor.get(); }
    bool ShowBorder() const { return FShowBorder; }
    // Stored only: the next repaint shows it.
    void SetShowBorder(bool Value) { FShowBorder = Value; }
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool Value);

    QWidget* DropDownPanel() const { return FDropDownPanel; }
    void SetDropDownPanel(QWidget* Value);
    TDropDownPanel* Popup() const { return FPopup.get(); }

    QPointer<QWidget> FocusControl;
    bool SetFocusOnDrop = true;
    TDropNotifyEvent OnDropped;
    TDropNotifyEvent OnClosed;
    // From the pop-up's drop notification until its close notification.
    bool Showing = false;

    void ShowPanel();
    void HidePanel();

    // The button part in widget coordinates.
    QRect ButtonRect() const;
    bool ButtonHot() const { return FButtonHot; }

    void DoOnDrop() override;
    void DoOnClose(bool Selected) override;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    void UpdateTextMargins();
    void UpdateButtonHot(const QPoint& Position);
    void PaintReadOnlyBody(QPainter& Painter, QRect Body) const;
    void PaintButtonPart(QPainter& Painter) const;
    bool TakesButtonClick() const { return ReadOnly() || FButtonHot; }

    std::unique_ptr<TGroupColor> FComboColor;
    std::unique_ptr<TGroupColor> FComboHotColor;
    std::unique_ptr<TGroupColor> FComboSelColor;
    std::unique_ptr<TGroupColor> FComboHotBtnColor;
    std::unique_ptr<TGroupColor> FComboBtnColor;
    bool FShowBorder = false;
    bool FMouseInside = false;
    bool FButtonHot = false;
    QPointer<QWidget> FDropDownPanel;
    std::unique_ptr<TDropDownPanel> FPopup;
};

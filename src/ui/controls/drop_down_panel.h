#pragma once

#include "ui/controls/form_placement.h"

#include <QFrame>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <optional>

class QEvent;

// Sender and whether the pop-up closed because the user chose something.
using TPopCloseEvent = std::function<void(QObject* Sender, bool Selected)>;
using TDropNotifyEvent = std::function<void(QObject* Sender)>;

class TDropDownPanel;

// What a control that opens a pop-up learns of it; every step is optional.
class TDropNotifiable {
public:
    virtual ~TDropNotifiable() = default;
    virtual void DoOnBeforeDrop() {}
    // May change the size the pop-up is about to take.
    virtual void DoOnPanelSize(TDropDownPanel* /*Popup*/, int& /*XWidth*/, int& /*XHeight*/) {}
    virtual void DoOnDrop() {}
    virtual void DoOnClose(bool /*Selected*/) {}
};

// Where a pop-up of AWidth x AHeight goes. Without ControlRect (the
// opening control's bounds in screen coordinates) it opens at (X, Y),
// flipped to the other side of the point at the right or bottom edge of
// the monitor; with it, below the control (or beside it when IsVertical),
// moved to stay on the monitor nearest to the first point chosen. Monitor
// bounds, not work areas, count; nothing is clamped at the left or top.
QPoint CalcPopupPoint(const TMonitorList& List, int X, int Y, int AWidth, int AHeight,
                      const std::optional<QRect>& ControlRect, bool IsVertical);

// A content panel for a pop-up, with the notifications that content needs.
// The pop-up sets PopupControl and DropDownPanel when it shows the panel, so
// that the content can close its own pop-up.
class TZarvoDropPanel : public QFrame {
    Q_OBJECT

public:
    explicit TZarvoDropPanel(QWidget* Parent = nullptr);

    TDropNotifyEvent OnBeforeDrop;
    TDropNotifyEvent OnDrop;
    TPopCloseEvent OnClose;
    QPointer<QWidget> PopupControl;
    QPointer<TDropDownPanel> DropDownPanel;

    void DoOnBeforeDrop();
    void DoOnDrop();
    void DoOnClose(bool Selected);
};

// A frameless, top-most pop-up that shows a panel under or beside the
// control that opened it, without taking the activation. It closes itself
// on a press outside it, Escape, application deactivation or the focus
// leaving the opening control. Its filters (on the application and on the
// opening control) are its own and live only while it is open, so several
// pop-ups close in any order and a destroyed one leaves nothing behind.
class TDropDownPanel : public QWidget {
    Q_OBJECT

public:
    explicit TDropDownPanel(QWidget* Parent = nullptr);
    ~TDropDownPanel() override;
    TDropDownPanel(const TDropDownPanel&) = delete;
    TDropDownPanel& operator=(const TDropDownPanel&) = delete;

    QWidget* PopupControl() const { return FPopupControl; }
    QWidget* DisplayPanel() const { return FDisplayPanel; }
    bool FocusOnClose = true;
    TDropNotifyEvent OnBeforeDrop;
    TDropNotifyEvent OnDrop;
    TPopCloseEvent OnClose;

    virtual void ShowPop(int X, int Y, int AWidth, int AHeight, bool FocusPopup);
    virtual void ShowPop(QWidget* APopupControl, int AWidth, int AHeight, bool IsVertical, bool FocusPopup);
    virtual void ShowPop(QWidget* APopupControl, QWidget* ADisplayPanel, bool FocusPopup);
    virtual void ShowPop(int X, int Y, QWidget* ADisplayPanel, bool FocusPopup);
    virtual void ClosePop(bool Selected, bool FocusParentControl);

    // The placement rule on the application's monitors; Control without a
    // parent gives (0, 0).
    static QPoint CalcPopupPosition(int X, int Y, int AWidth, int AHeight, const QWidget* Control,
                                    bool IsVertical);

    bool HooksInstalled() const { return FHooksInstalled; }

protected:
    bool event(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

    virtual bool AppOnMessage(QObject* Watched, QEvent* Event);
    virtual void PopupControlWndProc(QEvent* Event);
    virtual void DoOnDrop();
    virtual void DoOnClose(bool Selected);

private:
    void DoBeforeDrop();
    // The pop-up itself takes no focus: its first focusable child does.
    void FocusFirstChild();
    void InstallHooks();
    void RemoveHooks();
    void AdoptPanel(QWidget* APopupControl, QWidget* ADisplayPanel);
    bool IsOwnWidget(const QWidget* Widget) const;
    bool IsPopupControlWidget(const QWidget* Widget) const;
    TDropNotifiable* ControlNotifiable() const;
    void PostClose();

    QPointer<QWidget> FPopupControl;
    QPointer<QWidget> FDisplayPanel;
    bool FHooksInstalled = false;
    QPointer<QWidget> FHookedControl;
};

#pragma once

#include "ui/controls/drop_down_panel.h"
#include "ui/controls/grad_button.h"
#include "ui/controls/new_button.h"

#include <QPointer>

#include <functional>
#include <memory>

// Sender (the pop-up) and the size it is about to take, which may change.
using TPanelSizeEvent = std::function<void(QObject* Sender, int& XWidth, int& XHeight)>;

// A large gradient toolbar button that drops a designed panel down in a
// pop-up of its own, created with the first panel it is given.
class TZarvoPanelButton : public TGradButton, public TDropNotifiable {
    Q_OBJECT

public:
    explicit TZarvoPanelButton(QWidget* Parent = nullptr);
    ~TZarvoPanelButton() override;

    QWidget* DropDownPanel() const { return FDropDownPanel; }
    void SetDropDownPanel(QWidget* Value);
    TDropDownPanel* Popup() const { return FPopup.get(); }

    QPointer<QWidget> FocusControl;
    bool SetFocusOnDrop = false;
    TDropNotifyEvent OnBeforeDrop;
    TDropNotifyEvent OnDropped;
    TDropNotifyEvent OnClosed;
    TPanelSizeEvent OnPanelSize;

    void ShowPanel();
    void HidePanel();
    bool IsPanelVislble() const;

    void DoOnBeforeDrop() override;
    void DoOnPanelSize(TDropDownPanel* Popup, int& XWidth, int& XHeight) override;
    void DoOnDrop() override;
    void DoOnClose(bool Selected) override;

protected:
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    QPointer<QWidget> FDropDownPanel;
    std::unique_ptr<TDropDownPanel> FPopup;
};

// A push button that drops a designed panel down in a pop-up of its own;
// its click handler runs before the panel opens or closes.
class TPanelNewButton : public TNewButton {
    Q_OBJECT

public:
    explicit TPanelNewButton(QWidget* Parent = nullptr);
    ~TPanelNewButton() override;

    QWidget* DropDownPanel() const { return FDropDownPanel; }
    void SetDropDownPanel(QWidget* Value);
    TDropDownPanel* Popup() const { return FPopup.get(); }

    bool SetFocusOnDrop = false;
    TDropNotifyEvent OnDropped;

    void ShowPanel();
    void HidePanel();

protected:
    bool event(QEvent* Event) override;

private:
    void TogglePanel();

    bool FClicked = false;
    QPointer<QWidget> FDropDownPanel;
    std::unique_ptr<TDropDownPanel> FPopup;
};

/*
 * Two buttons that each own a TDropDownPanel pop-up and show the panel they are given in it. The
 * pop-up is created on the first SetDropDownPanel call and kept from then on. TZarvoPanelButton
 * toggles the panel on a left-button release, after its base class has handled the release, and
 * forwards its TDropNotifiable overrides to the matching std::function handlers. TPanelNewButton
 * toggles only after an event during which its clicked signal fired, so the owner's click handlers
 * run before the panel opens or closes. Showing calls ShowPop and then OnDropped.
 */
#include "ui/controls/panel_buttons.h"

#include <QMouseEvent>

TZarvoPanelButton::TZarvoPanelButton(QWidget* Parent) : TGradButton(Parent)
{
    // The colours of a push button, in two bands.
    const TNewButton pushButton;
    ButtonColor()->Assign(pushButton.ButtonColor());
    ButtonDownColor()->Assign(pushButton.ButtonColor());
    ButtonHotColor()->Assign(pushButton.ButtonHotColor());
    // All three colour groups get the same mid position, 50, whatever the push button's groups
    // had.
    for (TGroupColor* group : {ButtonColor(), ButtonDownColor(), ButtonHotColor()}) {
        group->SetMidPosition(50);
    }
}

TZarvoPanelButton::~TZarvoPanelButton() = default;

void TZarvoPanelButton::SetDropDownPanel(QWidget* Value)
{
    FDropDownPanel = Value;
    // Only the first call creates the pop-up. Later calls swap the panel but keep the same pop-up,
    // and a null panel still creates one.
    if (!FPopup) {
        FPopup = std::make_unique<TDropDownPanel>();
    }
}

void TZarvoPanelButton::ShowPanel()
{
    // Before any SetDropDownPanel there is no pop-up: nothing is shown and OnDropped is not
    // called.
    if (!FPopup) {
        return;
    }
    FPopup->ShowPop(this, FDropDownPanel, SetFocusOnDrop);
    if (OnDropped) {
        OnDropped(this);
    }
}

void TZarvoPanelButton::HidePanel()
{
    if (!FPopup) {
        return;
    }
    // OnClosed follows only when a pop-up exists.
    FPopup->ClosePop(false, true);
    if (OnClosed) {
        OnClosed(this);
    }
}

bool TZarvoPanelButton::IsPanelVislble() const
{
    // False while no pop-up has been created.
    return FPopup && FPopup->isVisible();
}

void TZarvoPanelButton::DoOnBeforeDrop()
{
    if (OnBeforeDrop) {
        OnBeforeDrop(this);
    }
}

void TZarvoPanelButton::DoOnPanelSize(TDropDownPanel* Popup, int& XWidth, int& XHeight)
{
    if (OnPanelSize) {
        OnPanelSize(Popup, XWidth, XHeight);
    }
}

void TZarvoPanelButton::DoOnDrop()
{
    if (OnDropped) {
        OnDropped(this);
    }
}

void TZarvoPanelButton::DoOnClose(bool /*Selected*/)
{
    if (OnClosed) {
        OnClosed(this);
    }
}

void TZarvoPanelButton::mouseReleaseEvent(QMouseEvent* Event)
{
    TGradButton::mouseReleaseEvent(Event);
    // The base handling runs first. Only a left-button release toggles, and only with both a panel
    // and a pop-up; since the panel is held by QPointer, a destroyed panel reads as null here.
    if (Event->button() != Qt::LeftButton || FDropDownPanel == nullptr || !FPopup) {
        return;
    }
    if (FPopup->isVisible()) {
        HidePanel();
    } else {
        ShowPanel();
    }
}

TPanelNewButton::TPanelNewButton(QWidget* Parent) : TNewButton(Parent)
{
    // The clicked signal only raises a flag; event() acts on it once the whole event has been
    // dispatched.
    connect(this, &QAbstractButton::clicked, this, [this] { FClicked = true; });
}

TPanelNewButton::~TPanelNewButton() = default;

bool TPanelNewButton::event(QEvent* Event)
{
    // The owner's click handlers run inside the button's own handling, so
    // the panel toggles only after all of them.
    FClicked = false;
    // The clicked signal, and with it the owner's handlers, can fire inside this call.
    const bool handled = TNewButton::event(Event);
    if (FClicked) {
        // The flag is cleared before toggling, so it never outlives this event.
        FClicked = false;
        TogglePanel();
    }
    return handled;
}

void TPanelNewButton::SetDropDownPanel(QWidget* Value)
{
    FDropDownPanel = Value;
    if (!FPopup) {
        FPopup = std::make_unique<TDropDownPanel>();
    }
}

void TPanelNewButton::ShowPanel()
{
    if (!FPopup) {
        return;
    }
    FPopup->ShowPop(this, FDropDownPanel, SetFocusOnDrop);
    if (OnDropped) {
        OnDropped(this);
    }
}

void TPanelNewButton::HidePanel()
{
    // Unlike TZarvoPanelButton, hiding here notifies no handler.
    if (FPopup) {
        FPopup->ClosePop(false, true);
    }
}

void TPanelNewButton::TogglePanel()
{
    // Nothing toggles until both a panel and a pop-up exist.
    if (FDropDownPanel == nullptr || !FPopup) {
        return;
    }
    if (FPopup->isVisible()) {
        HidePanel();
    } else {
        ShowPanel();
    }
}

/*
 * Places, opens and closes a frameless pop-up that shows a content panel next to the control that
 * opened it. CalcPopupPoint does the geometry on a monitor list, and CalcPopupPosition feeds it
 * the control's screen rectangle. The ShowPop overloads all end in the X/Y/size form, which
 * installs the filters, sends the before-drop, size and drop notifications, and shows the pop-up.
 * While it is open, the application filter and the opening control's filter watch for presses
 * outside, Escape, deactivation and focus loss, and close it directly or through a posted
 * WM_DROP_CLOSE. ClosePop removes the filters before anything else.
 */
#include "ui/controls/drop_down_panel.h"

#include "project/window_messages.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// Monitor bounds with the exclusive right and bottom edges the rule uses.
struct TDropMonitorEdges {
    int Right = 0;
    int Bottom = 0;
};

// Finds the monitor nearest to Point and returns its exclusive right and bottom edges. For bounds
// (0, 0, 1920, 1080) that gives Right 1920 and Bottom 1080.
TDropMonitorEdges DropMonitorEdgesNear(const TMonitorList& List, const QPoint& Point)
{
    const int nearest = MonitorNearestPoint(List, Point);
    if (nearest < 0) {
        // With no monitors, the edges lie 2^24 pixels past the point, so none of the flip tests in
        // CalcPopupPoint can trigger.
        return {Point.x() + (1 << 24), Point.y() + (1 << 24)};
    }
    const QRect bounds = List[nearest].Bounds;
    return {bounds.x() + bounds.width(), bounds.y() + bounds.height()};
}

bool IsDropMousePress(QEvent::Type Type)
{
    return Type == QEvent::MouseButtonPress || Type == QEvent::MouseButtonDblClick;
}

bool IsDropNonClientPress(QEvent::Type Type)
{
    return Type == QEvent::NonClientAreaMouseButtonPress || Type == QEvent::NonClientAreaMouseButtonDblClick;
}

bool IsDropPanelEscapeKey(const QEvent* Event)
{
    return Event->type() == QEvent::KeyPress && static_cast<const QKeyEvent*>(Event)->key() == Qt::Key_Escape;
}

} // namespace

QPoint CalcPopupPoint(const TMonitorList& List, int X, int Y, int AWidth, int AHeight,
                      const std::optional<QRect>& ControlRect, bool IsVertical)
{
    if (!ControlRect) {
        QPoint point(X, Y);
        const TDropMonitorEdges edges = DropMonitorEdgesNear(List, point);
        // The free point flips to the other side. Opening 300 wide at X 1800 on a monitor ending
        // at 1920 gives 2100 > 1920, so X becomes 1500.
        if (X + AWidth > edges.Right) {
            point.setX(X - AWidth);
        }
        if (Y + AHeight > edges.Bottom) {
            point.setY(Y - AHeight);
        }
        return point;
    }
    const QRect& control = *ControlRect;
    const int controlRight = control.x() + control.width();
    const int controlBottom = control.y() + control.height();
    if (IsVertical) {
        QPoint point(controlRight, control.y());
        const TDropMonitorEdges edges = DropMonitorEdgesNear(List, point);
        if (point.x() + AWidth > edges.Right) {
            point.setX(control.x() - AWidth);
        }
        if (point.y() + AHeight > edges.Bottom) {
            // The pop-up moves up just far enough. If the monitor ends above the control's bottom,
            // the pop-up's bottom goes on the monitor edge; otherwise it lines up with the
            // control's bottom.
            point.setY(edges.Bottom < controlBottom ? edges.Bottom - AHeight : controlBottom - AHeight);
        }
        return point;
    }
    // Below the control: a control at (100, 200) sized 80x20 gives the point (100, 220). If a
    // 150-high pop-up there would pass Bottom 1080, for example with the control at y 1000, it
    // opens above at 1000 - 150 = 850.
    QPoint point(control.x(), controlBottom);
    const TDropMonitorEdges edges = DropMonitorEdgesNear(List, point);
    if (point.x() + AWidth > edges.Right) {
        // Right-aligned instead. It goes against the monitor edge when that edge cuts into the
        // control, and against the control's right edge otherwise.
        point.setX(edges.Right < controlRight ? edges.Right - AWidth : controlRight - AWidth);
    }
    if (point.y() + AHeight > edges.Bottom) {
        point.setY(control.y() - AHeight);
    }
    return point;
}

// The white window colour filled by the widget itself keeps the content opaque inside the pop-up.
TZarvoDropPanel::TZarvoDropPanel(QWidget* Parent) : QFrame(Parent)
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
}

void TZarvoDropPanel::DoOnBeforeDrop()
{
    if (OnBeforeDrop) {
        OnBeforeDrop(this);
    }
}

void TZarvoDropPanel::DoOnDrop()
{
    if (OnDrop) {
        OnDrop(this);
    }
}

void TZarvoDropPanel::DoOnClose(bool Selected)
{
    if (OnClose) {
        OnClose(this, Selected);
    }
}

TDropDownPanel::TDropDownPanel(QWidget* Parent)
    : QWidget(Parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    // Opening must leave the activation with the owning window.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    // The pop-up starts empty. Each ShowPop sets the real geometry.
    setGeometry(0, 0, 0, 0);
}

TDropDownPanel::~TDropDownPanel()
{
    // The application and the opening control must not keep filtering
    // through a pop-up that is gone.
    RemoveHooks();
}

QPoint TDropDownPanel::CalcPopupPosition(int X, int Y, int AWidth, int AHeight, const QWidget* Control,
                                         bool IsVertical)
{
    if (Control == nullptr) {
        return CalcPopupPoint(Monitors(), X, Y, AWidth, AHeight, std::nullopt, IsVertical);
    }
    // A top-level control has no parent to map its geometry through, so it gives (0, 0) instead of
    // a placement.
    if (Control->parentWidget() == nullptr) {
        return {0, 0};
    }
    const QWidget* parent = Control->parentWidget();
    const QRect geometry = Control->geometry();
    const QPoint topLeft = parent->mapToGlobal(geometry.topLeft());
    const QPoint bottomRight = parent->mapToGlobal(geometry.topLeft() + QPoint(geometry.width(), geometry.height()));
    // QRect(topLeft, bottomRight) is inclusive, so removing (1, 1) keeps the control's own width
    // and height. CalcPopupPoint then adds these back to get exclusive edges.
    return CalcPopupPoint(Monitors(), X, Y, AWidth, AHeight, QRect(topLeft, bottomRight - QPoint(1, 1)),
                          IsVertical);
}

// Order matters here. The filters go in first, then the before-drop notifications, then
// DoOnPanelSize, which can rewrite AWidth and AHeight through its references before the geometry
// is set.
void TDropDownPanel::ShowPop(int X, int Y, int AWidth, int AHeight, bool FocusPopup)
{
    // A second call while open does nothing, so the filters and notifications are never doubled.
    if (isVisible()) {
        return;
    }
    if (FPopupControl == nullptr) {
        // Without an opening control, the active window stands in for it. IsPopupControlWidget
        // gives a window no say over presses.
        FPopupControl = QApplication::activeWindow();
    }
    InstallHooks();
    DoBeforeDrop();
    if (TDropNotifiable* control = ControlNotifiable()) {
        control->DoOnPanelSize(this, AWidth, AHeight);
    }
    // The panel sits at (1, 1): a one-pixel strip shows on its left and top.
    setGeometry(X, Y, AWidth + 1, AHeight + 1);
    show();
    DoOnDrop();
    // A drop handler may already have closed the pop-up, and then no focus is moved.
    if (FocusPopup && isVisible()) {
        FocusFirstChild();
    }
}

// Walks the focus chain from the pop-up until it comes back round. The first descendant that is
// visible, enabled and takes Tab focus gets the focus. The pop-up was shown without activation, so
// its window is activated first.
void TDropDownPanel::FocusFirstChild()
{
    for (QWidget* widget = nextInFocusChain(); widget != nullptr && widget != this;
         widget = widget->nextInFocusChain()) {
        if (isAncestorOf(widget) && widget->isVisibleTo(this) && widget->isEnabled() &&
            (widget->focusPolicy() & Qt::TabFocus) != 0) {
            activateWindow();
            widget->setFocus(Qt::PopupFocusReason);
            return;
        }
    }
}

void TDropDownPanel::ShowPop(QWidget* APopupControl, int AWidth, int AHeight, bool IsVertical, bool FocusPopup)
{
    if (APopupControl == nullptr || APopupControl->parentWidget() == nullptr) {
        return;
    }
    FPopupControl = APopupControl;
    // The control path of CalcPopupPoint ignores X and Y, so zeros are passed.
    const QPoint point = CalcPopupPosition(0, 0, AWidth, AHeight, APopupControl, IsVertical);
    ShowPop(point.x(), point.y(), AWidth, AHeight, FocusPopup);
}

void TDropDownPanel::ShowPop(QWidget* APopupControl, QWidget* ADisplayPanel, bool FocusPopup)
{
    if (APopupControl == nullptr || APopupControl->parentWidget() == nullptr || ADisplayPanel == nullptr) {
        return;
    }
    FPopupControl = APopupControl;
    const QSize size = ADisplayPanel->size();
    AdoptPanel(APopupControl, ADisplayPanel);
    // A designed panel always opens below the control, sized to the panel.
    const QPoint point = CalcPopupPosition(0, 0, size.width(), size.height(), APopupControl, false);
    ShowPop(point.x(), point.y(), ADisplayPanel->width(), ADisplayPanel->height(), FocusPopup);
}

void TDropDownPanel::ShowPop(int X, int Y, QWidget* ADisplayPanel, bool FocusPopup)
{
    if (ADisplayPanel == nullptr) {
        return;
    }
    AdoptPanel(nullptr, ADisplayPanel);
    ShowPop(X, Y, ADisplayPanel->width(), ADisplayPanel->height(), FocusPopup);
}

// The panel is reparented into the pop-up at (1, 1), leaving the strip that the extra pixel of
// pop-up size makes room for. A TZarvoDropPanel also learns its control and pop-up so that it can
// close itself.
void TDropDownPanel::AdoptPanel(QWidget* APopupControl, QWidget* ADisplayPanel)
{
    FDisplayPanel = ADisplayPanel;
    if (auto* panel = qobject_cast<TZarvoDropPanel*>(ADisplayPanel)) {
        panel->PopupControl = APopupControl;
        panel->DropDownPanel = this;
    }
    ADisplayPanel->setParent(this);
    ADisplayPanel->move(1, 1);
    ADisplayPanel->setVisible(true);
}

void TDropDownPanel::ClosePop(bool Selected, bool FocusParentControl)
{
    if (!isVisible()) {
        return;
    }
    // The filters go first, so the focus change and hide below pass unwatched. The opening control
    // gets the focus back only if it can take it and FocusOnClose allows it.
    RemoveHooks();
    QWidget* control = FPopupControl;
    if (control != nullptr && FocusParentControl && FocusOnClose && control->focusPolicy() != Qt::NoFocus &&
        control->isEnabled() && control->isVisible()) {
        control->activateWindow();
        control->setFocus(Qt::OtherFocusReason);
    }
    hide();
    // DoOnClose runs while FPopupControl is still set, so the opening control is notified before
    // the reference is dropped.
    DoOnClose(Selected);
    FPopupControl = nullptr;
}

// Notification order is the pop-up's handler, then the content panel, then the opening control.
// DoOnDrop and DoOnClose keep the same order.
void TDropDownPanel::DoBeforeDrop()
{
    if (OnBeforeDrop) {
        OnBeforeDrop(this);
    }
    if (auto* panel = qobject_cast<TZarvoDropPanel*>(FDisplayPanel.data())) {
        panel->DoOnBeforeDrop();
    }
    if (TDropNotifiable* control = ControlNotifiable()) {
        control->DoOnBeforeDrop();
    }
}

void TDropDownPanel::DoOnDrop()
{
    if (OnDrop) {
        OnDrop(this);
    }
    if (auto* panel = qobject_cast<TZarvoDropPanel*>(FDisplayPanel.data())) {
        panel->DoOnDrop();
    }
    if (TDropNotifiable* control = ControlNotifiable()) {
        control->DoOnDrop();
    }
}

void TDropDownPanel::DoOnClose(bool Selected)
{
    if (OnClose) {
        OnClose(this, Selected);
    }
    if (auto* panel = qobject_cast<TZarvoDropPanel*>(FDisplayPanel.data())) {
        panel->DoOnClose(Selected);
    }
    if (TDropNotifiable* control = ControlNotifiable()) {
        control->DoOnClose(Selected);
    }
}

TDropNotifiable* TDropDownPanel::ControlNotifiable() const
{
    // Null when there is no opening control, when it was destroyed, or when it does not take drop
    // notifications.
    return dynamic_cast<TDropNotifiable*>(FPopupControl.data());
}

// The application-wide filter sees events for every object. The control's own filter is kept in
// FHookedControl, so RemoveHooks takes it off the same object even after FPopupControl changes.
void TDropDownPanel::InstallHooks()
{
    if (FHooksInstalled) {
        return;
    }
    qApp->installEventFilter(this);
    FHookedControl = FPopupControl;
    if (FHookedControl != nullptr) {
        FHookedControl->installEventFilter(this);
    }
    FHooksInstalled = true;
}

void TDropDownPanel::RemoveHooks()
{
    if (!FHooksInstalled) {
        return;
    }
    qApp->removeEventFilter(this);
    if (FHookedControl != nullptr) {
        FHookedControl->removeEventFilter(this);
    }
    FHookedControl = nullptr;
    FHooksInstalled = false;
}

bool TDropDownPanel::IsOwnWidget(const QWidget* Widget) const
{
    return Widget == this || isAncestorOf(Widget);
}

bool TDropDownPanel::IsPopupControlWidget(const QWidget* Widget) const
{
    const QWidget* control = FPopupControl;
    // A window that opened the pop-up gets no say over presses in it.
    if (control == nullptr || control->isWindow()) {
        return false;
    }
    return Widget == control || control->isAncestorOf(Widget);
}

// Closing is posted so that it runs after the current event is handled. Both message parameters
// are 0, which event() reads as not selected and no focus return.
void TDropDownPanel::PostClose()
{
    QApplication::postEvent(this, new TWindowMessageEvent(MakeMessage(WM_DROP_CLOSE, 0, 0)));
}

bool TDropDownPanel::eventFilter(QObject* Watched, QEvent* Event)
{
    // Events of the hooked control go to PopupControlWndProc and always pass on. Everything else
    // goes through the application-wide check.
    if (Watched == FHookedControl && Watched != qApp) {
        PopupControlWndProc(Event);
        return false;
    }
    return AppOnMessage(Watched, Event);
}

bool TDropDownPanel::AppOnMessage(QObject* Watched, QEvent* Event)
{
    // A hidden or disabled pop-up lets every event through untouched.
    if (!isVisible() || !isEnabled()) {
        return false;
    }
    const QEvent::Type type = Event->type();
    if (type == QEvent::ApplicationDeactivate) {
        PostClose();
        return false;
    }
    auto* target = qobject_cast<QWidget*>(Watched);
    if (target == nullptr) {
        return false;
    }
    if (IsDropNonClientPress(type)) {
        if (IsOwnWidget(target)) {
            return false;
        }
        // A title-bar or frame press outside the pop-up closes it and is swallowed.
        ClosePop(false, true);
        return true;
    }
    if (IsDropMousePress(type)) {
        // Presses are left alone while a widget grabs the mouse, or when they land in the pop-up
        // or the opening control. Any other press closes it, and the press is swallowed only when
        // FocusOnClose is set.
        if (QWidget::mouseGrabber() != nullptr || IsOwnWidget(target) || IsPopupControlWidget(target)) {
            return false;
        }
        const bool consume = FocusOnClose;
        ClosePop(false, true);
        return consume;
    }
    // A key in the pop-up's own widgets reaches it as a child key.
    if (IsDropPanelEscapeKey(Event) && IsOwnWidget(target) && target != this) {
        ClosePop(false, true);
    }
    return false;
}

void TDropDownPanel::PopupControlWndProc(QEvent* Event)
{
    if (!isVisible()) {
        return;
    }
    // Focus loss closes only through a posted message, so the focus change finishes first.
    if (Event->type() == QEvent::FocusOut) {
        // Focus moving inside the owning window closes the pop-up; the
        // owning window losing the activation (to the pop-up) does not.
        const auto reason = static_cast<QFocusEvent*>(Event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            PostClose();
        }
    } else if (IsDropPanelEscapeKey(Event)) {
        ClosePop(false, true);
    }
}

bool TDropDownPanel::event(QEvent* Event)
{
    const auto type = static_cast<quint32>(Event->type());
    // WM_DROP_CLOSE carries Selected in WParam and FocusParentControl in LParam; any non-zero
    // value counts as true.
    if (type == WM_DROP_CLOSE) {
        const TMessage& message = static_cast<TWindowMessageEvent*>(Event)->Message;
        ClosePop(message.WParam != 0, message.LParam != 0);
        return true;
    }
    if (type == WM_DROP_REPAINT) {
        update();
        return true;
    }
    // Escape sent to the pop-up itself closes it here, because the application filter skips the
    // pop-up as a target.
    if (IsDropPanelEscapeKey(Event)) {
        ClosePop(false, true);
        return true;
    }
    return QWidget::event(Event);
}

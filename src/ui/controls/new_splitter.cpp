/*
 * Paints and drives splitter bars. SplitterDotOrigins places a row of grip dots. TNewSplitter
 * fills the bar, adds a mirror gradient and lighter dots while hovered, and can move itself by
 * sending a mouse press, move and release to its own handlers. A resize asked for while no
 * visible, enabled pane lies on the bar's FAlign side is queued. The queue is replayed on
 * SetVisible while FAllowDelayedSize holds. TNewSplitterHost makes every handle a TNewSplitter.
 */
#include "ui/controls/new_splitter.h"

#include "ui/controls/gradient_painting.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kDotCountOfNewSplitter = 9;
constexpr int kDotPitchOfNewSplitter = 4;
constexpr int kDotSizeOfNewSplitter = 2;
// The length of the row of dots with its margins, centred on the bar.
constexpr int kDotRowOfNewSplitter = 34;

}  // namespace

// For example, alTop on a 200 × 4 bar gives y = -1 + 2 = 1 and x = (200 - 34) / 2 + 1 + 4i, which
// is 84 to 116 for the nine dots. Any other alignment gets no dots.
std::vector<QPoint> SplitterDotOrigins(TAlign Align, const QSize& ClientSize)
{
    std::vector<QPoint> dots;
    const bool across = Align == alTop || Align == alBottom;
    const bool down = Align == alLeft || Align == alRight;
    if (!across && !down) {
        return dots;
    }
    for (int i = 0; i < kDotCountOfNewSplitter; ++i) {
        if (across) {
            dots.emplace_back((ClientSize.width() - kDotRowOfNewSplitter) / 2 + 1 + kDotPitchOfNewSplitter * i,
                              -1 + ClientSize.height() / 2);
        } else {
            dots.emplace_back(-1 + ClientSize.width() / 2,
                              (ClientSize.height() - kDotRowOfNewSplitter) / 2 + 1 + kDotPitchOfNewSplitter * i);
        }
    }
    return dots;
}

// A vertical splitter stacks its panes, so its bar starts aligned to the pane above it. Otherwise
// it is aligned to the pane on its left.
TNewSplitter::TNewSplitter(Qt::Orientation Orientation, QSplitter* Parent)
    : QSplitterHandle(Orientation, Parent)
    , FAlign(Orientation == Qt::Vertical ? alTop : alLeft)
{
}

void TNewSplitter::SetColor(const QColor& Value)
{
    FColor = Value;
    update();
}

void TNewSplitter::SetAlign(TAlign Value)
{
    FAlign = Value;
    update();
}

void TNewSplitter::paintEvent(QPaintEvent* /*Event*/)
{
    QPainter painter(this);
    const QRect client = rect();
    if (FColor.isValid()) {
        painter.fillRect(client, FColor);
    }
    if (FMouseInside) {
        DrawMirrorGradient(painter, client, FColor, true, QColor(), FMirrorColorTo, FMirrorColorFrom, FColorTo);
    }
    const QColor dots = FMouseInside ? FDotsHighColor : FDotsColor;
    for (const QPoint& dot : SplitterDotOrigins(FAlign, client.size())) {
        painter.fillRect(QRect(dot, QSize(kDotSizeOfNewSplitter, kDotSizeOfNewSplitter)), dots);
    }
}

void TNewSplitter::enterEvent(QEnterEvent* Event)
{
    FMouseInside = true;
    update();
    QSplitterHandle::enterEvent(Event);
}

void TNewSplitter::leaveEvent(QEvent* Event)
{
    FMouseInside = false;
    update();
    QSplitterHandle::leaveEvent(Event);
}

void TNewSplitter::mouseDoubleClickEvent(QMouseEvent* Event)
{
    emit DoubleClicked();
    QSplitterHandle::mouseDoubleClickEvent(Event);
}

QWidget* TNewSplitter::PaneToResize() const
{
    // The probe is the first pixel just outside the bar on the FAlign side. pos() is in the
    // splitter's coordinates, which are the ones pane geometry uses.
    QPoint probe = pos();
    switch (FAlign) {
    case alTop: probe.ry() -= 1; break;
    case alBottom: probe.ry() += height(); break;
    case alLeft: probe.rx() -= 1; break;
    case alRight: probe.rx() += width(); break;
    case alNone: return nullptr;
    }
    // A pane squeezed to nothing still counts, one pixel wide towards the bar.
    const bool growsBack = FAlign == alTop || FAlign == alLeft;
    for (int i = 0; i < splitter()->count(); ++i) {
        QWidget* pane = splitter()->widget(i);
        if (pane->isHidden() || !pane->isEnabled()) {
            continue;
        }
        QRect bounds = pane->geometry();
        // For example, with alLeft, a pane at x = 50 with width 0 becomes x = 49, 1 wide, which
        // holds a probe at x = 49.
        if (bounds.width() == 0) {
            bounds = growsBack ? bounds.adjusted(-1, 0, 0, 0) : bounds.adjusted(0, 0, 1, 0);
        }
        if (bounds.height() == 0) {
            bounds = growsBack ? bounds.adjusted(0, -1, 0, 0) : bounds.adjusted(0, 0, 0, 1);
        }
        if (bounds.contains(probe)) {
            return pane;
        }
    }
    return nullptr;
}

void TNewSplitter::SendMouse(QEvent::Type Type, const QPoint& Position, Qt::MouseButton Button,
                             Qt::MouseButtons Held)
{
    // sendEvent runs the handle's own mouse handlers before it returns, so the three events act in
    // order.
    QMouseEvent event(Type, QPointF(Position), mapToGlobal(QPointF(Position)), Button, Held, Qt::NoModifier);
    QApplication::sendEvent(this, &event);
}

void TNewSplitter::ManualResize(int X, int Y)
{
    if (PaneToResize() == nullptr) {
        FDelayed.emplace_back(X, Y);
        return;
    }
    // The move from (X, 1) to (X, Y) is a drag on the handle, which QSplitterHandle applies as if
    // the user had dragged the bar.
    SendMouse(QEvent::MouseButtonPress, QPoint(X, 1), Qt::LeftButton, Qt::LeftButton);
    SendMouse(QEvent::MouseMove, QPoint(X, Y), Qt::NoButton, Qt::LeftButton);
    SendMouse(QEvent::MouseButtonRelease, QPoint(X, Y), Qt::LeftButton, Qt::NoButton);
    FLastManPosition = pos();
}

void TNewSplitter::SetVisible(bool Value)
{
    setVisible(Value);
    // The queue is replayed on every call, even when the visibility is unchanged.
    ReplayDelayedRequests();
}

void TNewSplitter::ReplayDelayedRequests()
{
    // Only the requests waiting now: one that fails again goes to the back
    // for a later replay.
    for (std::size_t waiting = FDelayed.size(); FAllowDelayedSize && waiting > 0; --waiting) {
        const QPoint request = FDelayed.front();
        FDelayed.pop_front();
        ManualResize(request.x(), request.y());
    }
}

TNewSplitterHost::TNewSplitterHost(Qt::Orientation Orientation, QWidget* Parent)
    : QSplitter(Orientation, Parent)
{
}

TNewSplitter* TNewSplitterHost::Bar(int Index) const
{
    return qobject_cast<TNewSplitter*>(handle(Index));
}

QSplitterHandle* TNewSplitterHost::createHandle()
{
    return new TNewSplitter(orientation(), this);
}

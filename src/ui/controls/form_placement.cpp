/*
 * Lists the monitors, finds the one nearest to a point or rectangle, and moves forms back onto a
 * monitor. The monitor list comes from an installable provider or else from Qt's screens.
 * PlaceRectOnMonitor does pure geometry on such a list, centring a rectangle on an owner or on a
 * chosen monitor's work area. PlaceFormOnMonitor adds the window frame, calls it, and applies the
 * result; SetFormPlacement writes restored bounds without losing a maximized or full-screen state.
 */
#include "ui/controls/form_placement.h"

#include <QApplication>
#include <QCursor>
#include <QMainWindow>
#include <QMargins>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

std::function<TMonitorList()>& MonitorProviderOfFormPlacement()
{
    // Empty until SetMonitorProvider installs one. An empty provider sends Monitors() back to Qt's
    // screens.
    static std::function<TMonitorList()> provider;
    return provider;
}

// The squared distance from Point to the nearest pixel of Rect; 0 inside.
long long DistanceToRectOfFormPlacement(const QRect& Rect, const QPoint& Point)
{
    // For Rect (0, 0, 100, 100), right() is 99, so the point (105, 50) gives dx 6, dy 0 and a
    // result of 36.
    const long long dx = Point.x() < Rect.left() ? Rect.left() - Point.x()
                         : Point.x() > Rect.right() ? Point.x() - Rect.right() : 0;
    const long long dy = Point.y() < Rect.top() ? Rect.top() - Point.y()
                         : Point.y() > Rect.bottom() ? Point.y() - Rect.bottom() : 0;
    return dx * dx + dy * dy;
}

// The bounds of the form's owner, or of the main window for a form without
// one, on the screen.
std::optional<QRect> OwnerBoundsOfFormPlacement(const QWidget& Form)
{
    // The parent's top-left is mapped to the screen and given the parent's size. A form without a
    // parent uses the first main window among the top-level widgets, other than itself.
    if (const QWidget* owner = Form.parentWidget(); owner != nullptr) {
        return QRect(owner->mapToGlobal(QPoint(0, 0)), owner->size());
    }
    for (const QWidget* candidate : QApplication::topLevelWidgets()) {
        if (candidate != &Form && qobject_cast<const QMainWindow*>(candidate) != nullptr) {
            return candidate->geometry();
        }
    }
    return std::nullopt;
}

// One axis of the placement: centred in the reference span when it fits,
// else overhanging it evenly but not before the monitor's start.
void CentreOnAxisOfFormPlacement(int& Start, int Size, int RefStart, int RefSize, int MonitorStart)
{
    // A 400 span in a 1000 reference from 0 starts at 300. A 1200 span in a 1000 reference from
    // 100 starts at 100 - 100 = 0, then at no less than MonitorStart.
    if (Size < RefSize) {
        Start = RefStart + (RefSize - Size) / 2;
    } else {
        Start = std::max(MonitorStart, RefStart - (Size - RefSize) / 2);
    }
}

}  // namespace

TMonitorList Monitors()
{
    if (const auto& provider = MonitorProviderOfFormPlacement(); provider) {
        return provider();
    }
    TMonitorList list;
    for (const QScreen* screen : QGuiApplication::screens()) {
        list.push_back({screen->geometry(), screen->availableGeometry()});
    }
    return list;
}

void SetMonitorProvider(std::function<TMonitorList()> Provider)
{
    MonitorProviderOfFormPlacement() = std::move(Provider);
}

int MonitorNearestPoint(const TMonitorList& List, const QPoint& Point)
{
    int nearest = -1;
    long long best = std::numeric_limits<long long>::max();
    // Returns -1 for an empty list. A point inside a monitor scores 0, and ties keep the earlier
    // monitor.
    for (int i = 0; i < static_cast<int>(List.size()); ++i) {
        const long long distance = DistanceToRectOfFormPlacement(List[i].Bounds, Point);
        if (distance < best) {
            best = distance;
            nearest = i;
        }
    }
    return nearest;
}

int MonitorNearestRect(const TMonitorList& List, const QRect& Rect)
{
    long long bestArea = 0;
    int best = -1;
    // The monitor with the largest overlap wins. With no overlap at all, the monitor nearest to
    // the rectangle's centre is used.
    for (int i = 0; i < static_cast<int>(List.size()); ++i) {
        const QRect shared = List[i].Bounds.intersected(Rect);
        const long long area = static_cast<long long>(shared.width()) * shared.height();
        if (area > bestArea) {
            bestArea = area;
            best = i;
        }
    }
    return best >= 0 ? best : MonitorNearestPoint(List, Rect.center());
}

TFormPlacement PlaceRectOnMonitor(const TMonitorList& List, const QRect& Form, bool Flag, int MonitorIndex,
                                  const std::optional<QRect>& Owner)
{
    TFormPlacement result{Form, Flag, false, false};
    const int count = static_cast<int>(List.size());
    int monitor = -1;
    QRect reference;
    // A MonitorIndex of -1 with an owner centres on the owner's monitor. A valid index centres on
    // that monitor's work area. Any other value leaves no monitor and falls back to the first one.
    if (MonitorIndex == -1 && Owner) {
        monitor = MonitorNearestRect(List, *Owner);
        reference = *Owner;
    } else if (MonitorIndex >= 0 && MonitorIndex < count) {
        monitor = MonitorIndex;
        reference = List[monitor].WorkArea;
    }

    int left = Form.left();
    int top = Form.top();
    int width = Form.width();
    int height = Form.height();
    if (monitor < 0) {
        // With no monitors, the rectangle is returned unchanged and Flag is cleared.
        if (count == 0) {
            result.Flag = false;
            return result;
        }
        const QRect first = List[0].Bounds;
        left = first.left();
        top = first.top();
        if (first.left() + first.width() < left + width) {
            width = first.width() - left;
        }
        if (first.top() + first.height() < top + height) {
            height = first.height() - top;
        }
        result.Bounds = QRect(left, top, width, height);
        result.Changed = result.Bounds != Form;
        return result;
    }

    const QRect m = List[monitor].Bounds;
    // Flag pushes the left edge two pixels off the monitor, so the check below fails and the form
    // is always re-placed.
    if (Flag) {
        left = m.left() - 2;
    }
    // A top-left corner already on the monitor leaves the form where it is.
    if (left >= m.left() && top >= m.top() && left <= m.left() + m.width() && top <= m.top() + m.height()) {
        result.Flag = false;
        return result;
    }
    CentreOnAxisOfFormPlacement(left, width, reference.left(), reference.width(), m.left());
    if (m.width() < width) {
        width = m.width();
    }
    // Still past the monitor's right edge after centring, the form moves to the monitor's left
    // edge, 5 pixels narrower than the monitor.
    if (m.left() + m.width() < left + width) {
        left = m.left();
        width = m.width() - 5;
    }
    CentreOnAxisOfFormPlacement(top, height, reference.top(), reference.height(), m.top());
    if (m.height() < height) {
        height = m.height();
    }
    if (m.top() + m.height() < top + height) {
        top = m.top();
        height = m.height();
    }
    result.Bounds = QRect(left, top, width, height);
    result.Flag = false;
    result.Changed = true;
    result.Placed = true;
    return result;
}

void PlaceFormOnMonitor(QWidget& Form, bool& Flag, int MonitorIndex)
{
    // The placement works on the outer bounds, frame and title bar included,
    // so that those stay on the monitor too.
    const QRect client = Form.isMaximized() || Form.isFullScreen() ? Form.normalGeometry() : Form.geometry();
    // The margins between the client geometry and the frame geometry, added before placing and
    // removed afterwards.
    const QMargins frame(Form.geometry().left() - Form.frameGeometry().left(),
                         Form.geometry().top() - Form.frameGeometry().top(),
                         Form.frameGeometry().right() - Form.geometry().right(),
                         Form.frameGeometry().bottom() - Form.geometry().bottom());
    const TFormPlacement placement =
        PlaceRectOnMonitor(Monitors(), client + frame, Flag, MonitorIndex, OwnerBoundsOfFormPlacement(Form));
    Flag = placement.Flag;
    if (!placement.Changed) {
        return;
    }
    // A centred placement keeps the window state through SetFormPlacement. The first-monitor
    // fallback sets the geometry directly.
    if (placement.Placed) {
        SetFormPlacement(Form, placement.Bounds - frame);
    } else {
        Form.setGeometry(placement.Bounds - frame);
    }
}

int GetCursorMonitor()
{
    return MonitorNearestPoint(Monitors(), QCursor::pos());
}

void SetFormPlacement(QWidget& Form, const QRect& NormalRect)
{
    // A form without a native window yet is left alone.
    if (Form.windowHandle() == nullptr) {
        return;
    }
    const Qt::WindowStates states = Form.windowState();
    const Qt::WindowStates enlarged = states & (Qt::WindowMaximized | Qt::WindowFullScreen);
    if (enlarged) {
        // The restored bounds can only be written to a window in its normal
        // state; it goes back to its state at once.
        Form.setWindowState(states & ~enlarged);
    }
    Form.setGeometry(NormalRect);
    if (enlarged) {
        Form.setWindowState(states);
    }
}

#pragma once

#include <QPoint>
#include <QRect>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

// One monitor: its whole area and the part that windows may cover.
struct TMonitorInfo {
    QRect Bounds;
    QRect WorkArea;
};

using TMonitorList = std::vector<TMonitorInfo>;

// The monitors in the system's order: the screens of the application, or
// the list that a test put in their place.
TMonitorList Monitors();

// Puts Provider in place of the application's screens until it is reset
// with an empty function; tests use it to have several monitors.
void SetMonitorProvider(std::function<TMonitorList()> Provider);

// The index of the monitor that holds Point, or else the one closest to it;
// -1 for an empty list.
int MonitorNearestPoint(const TMonitorList& List, const QPoint& Point);
// The index of the monitor that shares most of Rect, or else the one
// closest to its centre; -1 for an empty list.
int MonitorNearestRect(const TMonitorList& List, const QRect& Rect);

// Where PlaceFormOnMonitor puts a form with the bounds Form. Owner holds the
// bounds of the form's owner (or the main window) for MonitorIndex -1.
// Flag asks for centring even on the right monitor; it is cleared when the
// form was handled on a monitor. Placed tells whether the result goes in as
// the form's normal bounds (a monitor was found and the form moved) rather
// than as its plain position.
struct TFormPlacement {
    QRect Bounds;
    bool Flag = false;
    bool Changed = false;
    bool Placed = false;
};

TFormPlacement PlaceRectOnMonitor(const TMonitorList& List, const QRect& Form, bool Flag, int MonitorIndex,
                                  const std::optional<QRect>& Owner);

// Places a top-level window on the monitor MonitorIndex (-1: the owner's
// monitor, or the main window's), centred in its work area when it does not
// lie on it or when Flag asks for it, and kept inside the monitor with its
// frame.
void PlaceFormOnMonitor(QWidget& Form, bool& Flag, int MonitorIndex);

// The number of the monitor nearest to the mouse cursor.
int GetCursorMonitor();

// Writes NormalRect as the window's restored bounds (without the frame); a
// maximised or full screen window keeps its state. Nothing for a widget
// without a native window yet.
void SetFormPlacement(QWidget& Form, const QRect& NormalRect);

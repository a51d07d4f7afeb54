#pragma once

#include "ui/controls/control_enums.h"

#include <QColor>
#include <QEvent>
#include <QPoint>
#include <QSize>
#include <QSplitter>
#include <QSplitterHandle>

#include <deque>
#include <vector>

// The top-left corners of the nine 2 x 2 grip dots of a bar of ClientSize
// attached to Align: a row across the middle of a top or bottom bar, a
// column down a left or right one, none otherwise.
std::vector<QPoint> SplitterDotOrigins(TAlign Align, const QSize& ClientSize);

// The bar between two stacked panes: it lights up with a band gradient
// while the mouse is over it and shows nine grip dots. ManualResize moves it
// as a drag by the mouse would, and keeps requests that find no pane to
// resize for when the bar is made visible again.
class TNewSplitter : public QSplitterHandle {
    Q_OBJECT
    Q_PROPERTY(QColor Color READ Color WRITE SetColor)
    Q_PROPERTY(QColor ColorTo READ ColorTo WRITE SetColorTo)
    Q_PROPERTY(QColor MirrorColorFrom READ MirrorColorFrom WRITE SetMirrorColorFrom)
    Q_PROPERTY(QColor MirrorColorTo READ MirrorColorTo WRITE SetMirrorColorTo)
    Q_PROPERTY(QColor DotsColor READ DotsColor WRITE SetDotsColor)
    Q_PROPERTY(QColor DotsHighColor READ DotsHighColor WRITE SetDotsHighColor)
    Q_PROPERTY(QColor ColorFrom READ ColorFrom WRITE SetColorFrom)
    Q_PROPERTY(bool AllowDelayedSize READ AllowDelayedSize WRITE SetAllowDelayedSize)
    Q_PROPERTY(TAlign Align READ Align WRITE SetAlign)
    Q_PROPERTY(bool Visible READ isVisible WRITE SetVisible)

public:
    TNewSplitter(Qt::Orientation Orientation, QSplitter* Parent);

    QColor Color() const { return FColor; }
    QColor ColorTo() const { return FColorTo; }
    QColor MirrorColorFrom() const { return FMirrorColorFrom; }
    QColor MirrorColorTo() const { return FMirrorColorTo; }
    QColor DotsColor() const { return FDotsColor; }
    QColor DotsHighColor() const { return FDotsHighColor; }
    QColor ColorFrom() const { return FColorFrom; }
    bool AllowDelayedSize() const { return FAllowDelayedSize; }
    // The side of the bar where its pane lies: above a horizontal bar and
    // left of a vertical one unless set otherwise.
    TAlign Align() const { return FAlign; }
    bool MouseInside() const { return FMouseInside; }
    // The bar's position after the last ManualResize that found its pane.
    QPoint LastManPosition() const { return FLastManPosition; }
    // The requests waiting for the bar to become visible, oldest first.
    const std::deque<QPoint>& DelayedRequests() const { return FDelayed; }

    void SetColor(const QColor& Value);
    void SetColorTo(const QColor& Value) { FColorTo = Value; }
    void SetMirrorColorFrom(const QColor& Value) { FMirrorColorFrom = Value; }
    void SetMirrorColorTo(const QColor& Value) { FMirrorColorTo = Value; }
    void SetDotsColor(const QColor& Value) { FDotsColor = Value; }
    void SetDotsHighColor(const QColor& Value) { FDotsHighColor = Value; }
    void SetColorFrom(const QColor& Value) { FColorFrom = Value; }
    void SetAllowDelayedSize(bool Value) { FAllowDelayedSize = Value; }
    void SetAlign(TAlign Value);
    // Shows or hides the bar, then replays the delayed requests when
    // AllowDelayedSize is set.
    void SetVisible(bool Value);

    // A press at (X, 1), a move to (X, Y) and a release there, in the bar's
    // coordinates, when a visible and enabled pane lies just beyond the
    // bar's aligned side; otherwise the request waits in the queue.
    virtual void ManualResize(int X, int Y);

signals:
    void DoubleClicked();

protected:
    void paintEvent(QPaintEvent* Event) override;
    void enterEvent(QEnterEvent* Event) override;
    void leaveEvent(QEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;

private:
    // The pane a drag of the bar resizes, found as the point just outside
    // its aligned side.
    QWidget* PaneToResize() const;
    void SendMouse(QEvent::Type Type, const QPoint& Position, Qt::MouseButton Button, Qt::MouseButtons Held);
    void ReplayDelayedRequests();

    QColor FColor{0, 0, 0};
    QColor FColorTo{0, 0, 0};
    QColor FMirrorColorFrom{0, 0, 0};
    QColor FMirrorColorTo{0, 0, 0};
    QColor FDotsColor{0, 0, 0};
    QColor FDotsHighColor{0, 0, 0};
    QColor FColorFrom{0, 0, 0};
    bool FAllowDelayedSize = false;
    TAlign FAlign;
    bool FMouseInside = false;
    QPoint FLastManPosition;
    std::deque<QPoint> FDelayed;
};

// A splitter whose bars are TNewSplitter.
class TNewSplitterHost : public QSplitter {
    Q_OBJECT

public:
    explicit TNewSplitterHost(Qt::Orientation Orientation, QWidget* Parent = nullptr);

    // The bar before the pane at Index (none for the first pane).
    TNewSplitter* Bar(int Index) const;

protected:
    QSplitterHandle* createHandle() override;
};

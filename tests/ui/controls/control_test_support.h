#pragma once

#include "ui/controls/form_placement.h"
#include "ui/controls/msg_dialog.h"
#include "ui/controls/new_button.h"

#include <QApplication>
#include <QColor>
#include <QEnterEvent>
#include <QEvent>
#include <QImage>
#include <QMouseEvent>
#include <QObject>
#include <QPixmap>
#include <QRect>
#include <QTimer>
#include <QWidget>

#include <functional>

#include <gtest/gtest.h>

// The smallest rectangle of Area holding every pixel of Image that differs
// from Background; empty when none does.
inline QRect InkBounds(const QImage& Image, const QRect& Area, const QColor& Background)
{
    QRect ink;
    const QRect area = Area.intersected(Image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (Image.pixelColor(x, y).rgb() != Background.rgb()) {
                ink |= QRect(x, y, 1, 1);
            }
        }
    }
    return ink;
}

// The colour of one pixel without its alpha channel, for comparisons.
inline QRgb RgbAt(const QImage& Image, int X, int Y)
{
    return Image.pixelColor(X, Y).rgb();
}

inline QImage FilledImage(int Width, int Height, const QColor& Color)
{
    QImage image(Width, Height, QImage::Format_ARGB32);
    image.fill(Color);
    return image;
}

// Counts the emissions of one signal while it lives.
class TSignalCounter {
public:
    template <typename Sender, typename Signal>
    TSignalCounter(Sender* Source, Signal Which)
    {
        QObject::connect(Source, Which, &FContext, [this] { ++FCount; });
    }

    int count() const { return FCount; }

private:
    QObject FContext;
    int FCount = 0;
};

// Counts the paint events a widget receives.
class TPaintCounter : public QObject {
public:
    explicit TPaintCounter(QWidget& Watched)
    {
        Watched.installEventFilter(this);
    }

    int count() const { return FCount; }
    void reset() { FCount = 0; }

protected:
    bool eventFilter(QObject* /*Watched*/, QEvent* Event) override
    {
        if (Event->type() == QEvent::Paint) {
            ++FCount;
        }
        return false;
    }

private:
    int FCount = 0;
};

// Runs the event loop until the posted events, repaints included, are done.
inline void SettleEvents()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}

// Whether writing a property of a shown control makes it paint: a table
// case names the writer and whether the control should repaint for it.
template <typename Control>
struct TWriterCase {
    const char* Name;
    std::function<void(Control&)> Write;
    bool Repaints;
};

template <typename Control>
bool RepaintsAfterWrite(const TWriterCase<Control>& Case, QSize Size)
{
    QWidget window;
    auto* control = new Control(&window);
    control->resize(Size);
    window.show();
    SettleEvents();
    TPaintCounter paints(*control);
    Case.Write(*control);
    SettleEvents();
    return paints.count() > 0;
}

inline QImage GrabbedImage(QWidget& Widget)
{
    return Widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

inline void SendEnter(QWidget& Widget)
{
    const QPointF inside(1, 1);
    QEnterEvent enter(inside, Widget.mapToGlobal(inside), Widget.mapToGlobal(inside));
    QApplication::sendEvent(&Widget, &enter);
}

inline void SendLeave(QWidget& Widget)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&Widget, &leave);
}

inline void SendMouse(QWidget& Widget, QEvent::Type Type, const QPoint& Position,
                      Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
{
    const Qt::MouseButtons held = Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButton button = Type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(Type, QPointF(Position), Widget.mapToGlobal(QPointF(Position)), button, held, Modifiers);
    QApplication::sendEvent(&Widget, &event);
}

// Monitors of a test in place of the platform's screens while it lives.
class TFakeMonitors {
public:
    explicit TFakeMonitors(TMonitorList List)
    {
        SetMonitorProvider([List] { return List; });
    }
    ~TFakeMonitors() { SetMonitorProvider({}); }
    TFakeMonitors(const TFakeMonitors&) = delete;
    TFakeMonitors& operator=(const TFakeMonitors&) = delete;
};

// Waits, from inside the dialog's own loop, for the newest dialog over
// Area to show, then hands it to Act.
inline void WhenDialogShows(QWidget* Area, std::function<void(TfMsgDialog*)> Act)
{
    QTimer::singleShot(5, Area, [Area, Act] {
        const auto dialogs = Area->findChildren<TfMsgDialog*>();
        TfMsgDialog* shown = nullptr;
        for (TfMsgDialog* dialog : dialogs) {
            if (dialog->isVisible() && !dialog->Closing() && !dialog->HaveResult) {
                shown = dialog;
            }
        }
        if (shown == nullptr) {
            WhenDialogShows(Area, Act);
            return;
        }
        Act(shown);
    });
}

inline void ClickButtonCaptioned(TfMsgDialog* Dialog, const QString& Caption)
{
    for (TNewButton* button : Dialog->findChildren<TNewButton*>()) {
        if (button->isVisible() && button->text() == Caption) {
            button->click();
            return;
        }
    }
    ADD_FAILURE() << "no button " << Caption.toStdString();
}

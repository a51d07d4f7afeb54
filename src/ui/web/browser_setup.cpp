/*
 * Builds the parts every browser window shares: quiet page settings, focus-free bar buttons and
 * the loading bar. TLoadingBar pairs a QTimer with a QElapsedTimer. ShowWait(false) restarts the
 * clock, sets the bar to 1 and starts the timer; ShowWait(true) hides the bar and stops the timer.
 * Each tick derives the position from the elapsed time through LoadingBarPosition rather than
 * counting ticks. A long redraw interval therefore skips steps instead of slowing the bar.
 */
#include "ui/web/browser_setup.h"

#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <algorithm>

void ConfigureQuietBrowser(QWebEngineView* View, QWebEngineSettings* Settings)
{
    Settings->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    Settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    Settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    Settings->setAttribute(QWebEngineSettings::JavascriptCanPaste, false);
    Settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    Settings->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
    View->setContextMenuPolicy(Qt::NoContextMenu);
}

// Any StepMs of 0 or less, or a Maximum of 1 or less, gives 1. Negative times count as 0. Example:
// 2150 ms at 100 ms per step with Maximum 20 gives 21 steps, 21 % 20 = 1, so the position is 2.
int LoadingBarPosition(qint64 ElapsedMs, int StepMs, int Maximum)
{
    if (StepMs <= 0 || Maximum <= 1) {
        return 1;
    }
    return 1 + static_cast<int>(std::max<qint64>(ElapsedMs, 0) / StepMs % Maximum);
}

TLoadingBar::TLoadingBar(QProgressBar* Bar, int StepMs)
    : QObject(Bar)
    , FBar(Bar)
    , FTimer(new QTimer(this))
    , FStepMs(StepMs)
{
    // The timer never fires faster than RedrawMs. With StepMs 100, each 500 ms redraw moves the
    // bar five steps.
    FTimer->setInterval(std::max(StepMs, RedrawMs));
    connect(FTimer, &QTimer::timeout, this, &TLoadingBar::Tick);
}

void TLoadingBar::ShowWait(bool Done)
{
    if (Done) {
        FBar->setEnabled(false);
        FBar->hide();
        FTimer->stop();
        return;
    }
    FRunning.start();
    FBar->setValue(1);
    FBar->show();
    FBar->setEnabled(true);
    FTimer->start();
}

void TLoadingBar::Tick()
{
    FBar->setValue(LoadingBarPosition(FRunning.elapsed(), FStepMs, FBar->maximum()));
}

QPushButton* BrowserBarButton(QWidget* Parent, const char* Name, const QString& Caption, const QString& Hint)
{
    auto* button = new QPushButton(Caption, Parent);
    button->setObjectName(QString::fromLatin1(Name));
    button->setToolTip(Hint);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

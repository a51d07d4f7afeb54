#pragma once

#include <QElapsedTimer>
#include <QObject>

class QProgressBar;
class QPushButton;
class QString;
class QWidget;
class QTimer;
class QWebEngineSettings;
class QWebEngineView;

// The settings every embedded browser of the program starts with: pages
// run their scripts but open no windows, reach neither the clipboard nor
// plug-ins, keep no local storage and show no context menu.
void ConfigureQuietBrowser(QWebEngineView* View, QWebEngineSettings* Settings);

// A command button of a browser window's bar: named, with its hint, and
// taking no focus from the page.
QPushButton* BrowserBarButton(QWidget* Parent, const char* Name, const QString& Caption, const QString& Hint);

// The position of a loading bar of maximum Maximum after ElapsedMs of
// loading: 1 at the start, one step per StepMs, back to 1 after Maximum.
int LoadingBarPosition(qint64 ElapsedMs, int StepMs, int Maximum);

// The thin loading bar of a browser window: while a page loads it runs from
// 1 to its maximum and starts again, one step per StepMs; hidden otherwise.
// It is redrawn at most every RedrawMs, several steps at a time: a redraw
// in a window that holds a browser recomposes the whole window, and at a
// redraw every 10 ms that took a processor's share from the page loading.
class TLoadingBar : public QObject {
    Q_OBJECT

public:
    static constexpr int RedrawMs = 500;

    TLoadingBar(QProgressBar* Bar, int StepMs);

    // Shows and runs the bar (Done false), or stops and hides it.
    void ShowWait(bool Done);

private:
    void Tick();

    QProgressBar* FBar;
    QTimer* FTimer;
    QElapsedTimer FRunning;
    int FStepMs;
};

#pragma once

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

// The thin loading bar of a browser window: while a page loads it runs from
// 1 to its maximum and starts again, one step a tick; hidden otherwise.
class TLoadingBar : public QObject {
    Q_OBJECT

public:
    TLoadingBar(QProgressBar* Bar, int TickMs);

    // Shows and runs the bar (Done false), or stops and hides it.
    void ShowWait(bool Done);

private:
    void Tick();

    QProgressBar* FBar;
    QTimer* FTimer;
};

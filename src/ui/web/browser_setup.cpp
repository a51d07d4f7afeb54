#include "ui/web/browser_setup.h"

#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWebEngineSettings>
#include <QWebEngineView>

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

TLoadingBar::TLoadingBar(QProgressBar* Bar, int TickMs)
    : QObject(Bar)
    , FBar(Bar)
    , FTimer(new QTimer(this))
{
    FTimer->setInterval(TickMs);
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
    FBar->setValue(1);
    FBar->show();
    FBar->setEnabled(true);
    FTimer->start();
}

void TLoadingBar::Tick()
{
    FBar->setValue(FBar->value() >= FBar->maximum() ? 1 : FBar->value() + 1);
}

QPushButton* BrowserBarButton(QWidget* Parent, const char* Name, const QString& Caption, const QString& Hint)
{
    auto* button = new QPushButton(Caption, Parent);
    button->setObjectName(QString::fromLatin1(Name));
    button->setToolTip(Hint);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

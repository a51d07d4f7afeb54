/*
 * Hosts the help window: a bar with Back, Home, Refresh and a loading bar above a stacked body,
 * where a "Loading help..." label waits until the web view exists. The view is created lazily by
 * SetupChrome on the first tab selection or OpenAddress. SetupChrome applies the proxy, stacks and
 * wires the view, and loads the home page or the custom page that Load stored, so Load must come
 * first. A failed setup is remembered and never retried. Loading status drives the loading bar,
 * notes and PageLoaded. Login requests go to AskCredentials or the proxy settings, and downloads
 * go to AskDownloadPath.
 */
#include "ui/web/help_form.h"

#include "app/help_credentials_dialog.h"
#include "project/system_settings.h"
#include "project/window_messages.h"
#include "ui/controls/clear_panel.h"
#include "ui/controls/tab_close_keys.h"
#include "ui/web/browser_setup.h"

#include <QAuthenticator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

const QString HelpSite = QStringLiteral("https://www.sqlqrx.com/help/");
const QString HelpSSLAssistResource = QStringLiteral(":/documents/SSLASSIST.html");
constexpr int HelpAbortedCode = -3;
constexpr int HelpTimerMs = 100;
constexpr int HelpBarMax = 20;

// The host part of "host" or "host:port" ("[::1]:8080" keeps "::1").
QString HelpHostOnly(const QString& HostAndPort)
{
    // The scheme prefix lets QUrl split host from port. Example: "proxy:8080" gives "proxy". Input
    // that does not parse to a host comes back trimmed but unchanged.
    const QUrl parsed(QStringLiteral("http://") + HostAndPort.trimmed());
    return parsed.isValid() && !parsed.host().isEmpty() ? parsed.host() : HostAndPort.trimmed();
}

// The application's HTTP proxy from the settings, which the browser's
// network stack follows; nothing changes while the proxy is off.
void HelpApplyProxy(const TSystemSettings* Settings)
{
    if (!Settings || !Settings->HTTP_Proxy_Active || Settings->HTTP_Proxy.trimmed().isEmpty()) {
        return;
    }
    // With the system configuration off, the browser follows the application proxy set next.
    QNetworkProxyFactory::setUseSystemConfiguration(false);
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy,
                                                     HelpHostOnly(Settings->HTTP_Proxy),
                                                     static_cast<quint16>(Settings->HTTP_Port)));
}

} // namespace

QUrl HelpHomePage()
{
    return QUrl(HelpSite);
}

QUrl HelpSnapshotPage()
{
    return QUrl(HelpSite + QStringLiteral("snap.html"));
}

// Returns false while the proxy is off or empty. Otherwise it compares the hosts with their ports
// removed, ignoring case. Example: "Proxy:3128" against the setting "proxy:8080" gives true,
// because the port is not compared.
bool IsConfiguredProxyHost(const QString& ProxyHost, const TSystemSettings* Settings)
{
    if (!Settings || !Settings->HTTP_Proxy_Active || Settings->HTTP_Proxy.trimmed().isEmpty()) {
        return false;
    }
    return HelpHostOnly(ProxyHost).compare(HelpHostOnly(Settings->HTTP_Proxy), Qt::CaseInsensitive) == 0;
}

TfHelp::TfHelp(QWidget* Parent)
    : QWidget(Parent)
{
    setObjectName(QStringLiteral("fHelp"));
    setWindowTitle(QStringLiteral("Help"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    PM = new QWidget(this);
    PM->setObjectName(QStringLiteral("PM"));
    PM->setAutoFillBackground(true);
    QPalette palette = PM->palette();
    palette.setColor(QPalette::Window, QColor(232, 240, 250));
    PM->setPalette(palette);
    auto* bar = new QHBoxLayout(PM);
    bar->setContentsMargins(6, 4, 6, 4);
    bRefresh = BrowserBarButton(PM, "bRefresh", QStringLiteral("&Refresh"), QStringLiteral("Refresh the page"));
    bBack = BrowserBarButton(PM, "bBack", QStringLiteral("&Back"), QStringLiteral("Go back"));
    bHome = BrowserBarButton(PM, "bHome", QStringLiteral("&Home"), QStringLiteral("Go to Home page"));
    PB = new QProgressBar(PM);
    PB->setObjectName(QStringLiteral("PB"));
    PB->setRange(0, HelpBarMax);
    PB->setTextVisible(false);
    PB->setMaximumWidth(160);
    PB->setMaximumHeight(12);
    bar->addWidget(bBack);
    bar->addWidget(bHome);
    bar->addWidget(bRefresh);
    bar->addSpacing(12);
    bar->addWidget(PB);
    bar->addStretch();
    layout->addWidget(PM);

    auto* body = new QWidget(this);
    auto* stack = new QStackedLayout(body);
    stack->setStackingMode(QStackedLayout::StackAll);
    lLoading = new QLabel(QStringLiteral("Loading help..."), body);
    lLoading->setObjectName(QStringLiteral("lLoading"));
    lLoading->setAlignment(Qt::AlignCenter);
    stack->addWidget(lLoading);
    layout->addWidget(body, 1);

    FLoadingBar = new TLoadingBar(PB, HelpTimerMs);
    connect(bBack, &QPushButton::clicked, this, &TfHelp::bBackClick);
    connect(bHome, &QPushButton::clicked, this, &TfHelp::bHomeClick);
    connect(bRefresh, &QPushButton::clicked, this, &TfHelp::bRefreshClick);
    // The loading bar starts hidden; LoadingChanged shows it when a page starts loading.
    ShowWait(true);

    // LoadingChanged and DownloadRequested raise their notes through ShowNoteSink. The three
    // callbacks below default to dialogs shown on this window.
    ShowNoteSink = [this](const QString& Text, int Milliseconds) { ShowNote(this, Text, QImage(), Milliseconds); };
    AskCredentials = [this](const QUrl& Url, const QString& Realm, QString& User, QString& Password) {
        return AskHelpCredentials(this, Url, Realm, User, Password);
    };
    AskDownloadPath = [this](const QString& Suggested) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Save Download"), Suggested);
    };
    FCloseKeys = new TTabCloseKeys(this, [] { PostToProjectManager(MakeMessage(WM_CLOSE_PROJECT_TABS, 3, 0)); });
}

// The view is stopped here, before Qt deletes it along with the other children.
TfHelp::~TfHelp()
{
    // The page stops before the window's children go.
    if (HV) {
        HV->stop();
    }
}

// Only stores the item and ID. The ID takes effect when SetupChrome runs, or when Back has no
// history left.
void TfHelp::Load(TProjectListItem* AProjectItem, int HelpID)
{
    FProjectItem = AProjectItem;
    FCustomHelpID = HelpID;
}

QWidget* TfHelp::Browser() const
{
    return HV;
}

QString TfHelp::PageTitle() const
{
    return HV ? HV->title() : QString();
}

QUrl TfHelp::PageUrl() const
{
    return HV ? HV->url() : QUrl();
}

bool TfHelp::event(QEvent* Event)
{
    // The tab-selection message is matched by event type alone, with no item check.
    if (static_cast<quint32>(Event->type()) == WM_TAB_SELECTED) {
        PMSelected();
        return true;
    }
    return QWidget::event(Event);
}

void TfHelp::PMSelected()
{
    if (AppClosing.load()) {
        return;
    }
    // Focus moves to the page only once the view exists and is enabled.
    if (SetupChrome() && HV->isEnabled()) {
        HV->setFocus();
    }
}

// Returns true when a view exists. Once a setup has failed, every later call returns false without
// trying again.
bool TfHelp::SetupChrome()
{
    if (HV) {
        return true;
    }
    if (FSetupFailed) {
        return false;
    }
    try {
        HelpApplyProxy(FSettings);
        HV = new QWebEngineView(lLoading->parentWidget());
        HV->setObjectName(QStringLiteral("HV"));
        // The stack uses StackAll, so the label stays underneath. Making the view current puts it
        // on top.
        static_cast<QStackedLayout*>(lLoading->parentWidget()->layout())->addWidget(HV);
        static_cast<QStackedLayout*>(lLoading->parentWidget()->layout())->setCurrentWidget(HV);
        ConfigureBrowser();
        // An ID of zero or less means no custom page, so the home page loads.
        if (FCustomHelpID <= 0) {
            HV->load(HelpHomePage());
        } else {
            CustomHelp();
        }
        return true;
    } catch (const std::exception&) {
        delete HV;
        HV = nullptr;
        FSetupFailed = true;
        lLoading->setText(QStringLiteral("Failed to configure Chrome Browser. Check for DLLs"));
        return false;
    }
}

// Pages may run their scripts but not open windows, reach the clipboard or
// keep data of their own.
void TfHelp::ConfigureBrowser()
{
    ConfigureQuietBrowser(HV, HV->settings());
    QWebEnginePage* page = HV->page();
    connect(page, &QWebEnginePage::loadingChanged, this, &TfHelp::LoadingChanged);
    connect(page, &QWebEnginePage::authenticationRequired, this, &TfHelp::SiteCredentials);
    connect(page, &QWebEnginePage::proxyAuthenticationRequired, this, &TfHelp::ProxyCredentials);
    connect(page->profile(), &QWebEngineProfile::downloadRequested, this, &TfHelp::DownloadRequested);
    FCloseKeys->Watch(HV);
}

void TfHelp::CustomHelp()
{
    if (!HV) {
        return;
    }
    // The SSL page is read from a resource and shown as HTML. If the resource does not open, the
    // view keeps its current page.
    if (FCustomHelpID == HelpSSLAssist) {
        QFile page(HelpSSLAssistResource);
        if (page.open(QIODevice::ReadOnly)) {
            DisplayString(QString::fromUtf8(page.readAll()));
        }
    } else if (FCustomHelpID == HelpSnapshots) {
        HV->load(HelpSnapshotPage());
    } else {
        HV->load(HelpHomePage());
    }
}

void TfHelp::DisplayString(const QString& Text)
{
    if (HV) {
        // Shown HTML gets about:blank as its base URL.
        HV->setHtml(Text, QUrl(QStringLiteral("about:blank")));
    }
}

void TfHelp::OpenAddress(const QUrl& Address)
{
    if (SetupChrome()) {
        HV->load(Address);
    }
}

void TfHelp::ShowWait(bool Done)
{
    FLoadingBar->ShowWait(Done);
}

void TfHelp::LoadingChanged(const QWebEngineLoadingInfo& Info)
{
    // A started load shows the bar. A failed load shows a note, with an aborted-specific text for
    // error code -3 and the error string appended. Every other status hides the bar, and
    // PageLoaded reports true only for success.
    switch (Info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        ShowWait(false);
        return;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        ShowNoteSink((Info.errorCode() == HelpAbortedCode ? QStringLiteral("Page load has been aborted.")
                                                           : QStringLiteral("Cannot load page at this time.")) +
                         QLatin1Char('\n') + Info.errorString(),
                     NoteMs);
        ShowWait(true);
        emit PageLoaded(false);
        return;
    default:
        ShowWait(true);
        emit PageLoaded(Info.status() == QWebEngineLoadingInfo::LoadSucceededStatus);
        return;
    }
}

void TfHelp::bBackClick()
{
    if (!HV) {
        return;
    }
    // With no history left, Back reloads the start page that CustomHelp chooses.
    if (HV->history()->canGoBack()) {
        HV->back();
    } else {
        CustomHelp();
    }
}

void TfHelp::bHomeClick()
{
    if (HV) {
        HV->load(HelpHomePage());
    }
}

void TfHelp::bRefreshClick()
{
    if (HV) {
        HV->reload();
    }
}

// A web site asking for a login gets what the user types, never the
// proxy's credentials.
void TfHelp::SiteCredentials(const QUrl& Url, QAuthenticator* Authenticator)
{
    QString user;
    QString password;
    if (AskCredentials && AskCredentials(Url, Authenticator->realm(), user, password)) {
        Authenticator->setUser(user);
        Authenticator->setPassword(password);
        return;
    }
    *Authenticator = QAuthenticator();
}

// Only the proxy the settings configure gets the settings' proxy user and
// password; any other proxy is treated like a web site.
void TfHelp::ProxyCredentials(const QUrl& Url, QAuthenticator* Authenticator, const QString& ProxyHost)
{
    // When the host matches, the settings' user and password are handed over without asking.
    if (IsConfiguredProxyHost(ProxyHost, FSettings)) {
        Authenticator->setUser(FSettings->HTTP_User);
        Authenticator->setPassword(FSettings->HTTP_Password);
        return;
    }
    SiteCredentials(Url, Authenticator);
}

void TfHelp::DownloadRequested(QWebEngineDownloadRequest* Download)
{
    // Download requests come from the shared profile. Requests from pages other than this view's
    // are left for others to handle.
    if (!HV || Download->page() != HV->page()) {
        return;
    }
    const QString suggested = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation) +
                              QLatin1Char('/') + Download->downloadFileName();
    const QString chosen = AskDownloadPath ? AskDownloadPath(suggested) : QString();
    // An empty choice cancels the download.
    if (chosen.isEmpty()) {
        Download->cancel();
        return;
    }
    const QFileInfo target(chosen);
    // The chosen path is split into directory and file name, and both are set before accept.
    Download->setDownloadDirectory(target.absolutePath());
    Download->setDownloadFileName(target.fileName());
    // Only a completed download raises a note; a cancelled or interrupted one stays silent.
    connect(Download, &QWebEngineDownloadRequest::isFinishedChanged, this, [this, Download] {
        if (Download->state() == QWebEngineDownloadRequest::DownloadCompleted) {
            ShowNoteSink(QStringLiteral("Download of %1 is complete.")
                             .arg(Download->downloadDirectory() + QLatin1Char('/') + Download->downloadFileName()),
                         NoteMs);
        }
    });
    Download->accept();
}

#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>

class QAuthenticator;
class QLabel;
class QProgressBar;
class QPushButton;
class TLoadingBar;
class QWebEngineDownloadRequest;
class QWebEngineLoadingInfo;
class QWebEngineView;
class TProjectListItem;
class TSystemSettings;
class TTabCloseKeys;

// A help tab: the help web site, or one of the help pages built into the
// program, in an embedded browser with Back, Home and Refresh. The browser
// is made when the tab is first selected, so that several help tabs never
// start several browsers at once.
class TfHelp : public QWidget {
    Q_OBJECT

public:
    // Help numbers: 0 or less the help site's home page, 1 the built-in
    // page on SSL/TLS connections to MySQL, 9996 the snapshot page; any
    // other the home page.
    static constexpr int HelpSSLAssist = 1;
    static constexpr int HelpSnapshots = 9996;
    static constexpr int NoteMs = 10000;

    explicit TfHelp(QWidget* Parent = nullptr);
    ~TfHelp() override;

    // Keeps the help number; called right after the window is made.
    void Load(TProjectListItem* AProjectItem, int HelpID);
    // The settings whose proxy the browser uses (not owned; may be nullptr).
    void SetSettings(TSystemSettings* Settings) { FSettings = Settings; }

    // WM_TAB_SELECTED: the browser on first use, then the focus.
    void PMSelected();
    // Makes the browser once and loads the tab's start page; false when it
    // could not be made.
    bool SetupChrome();
    // The tab's start page (the help number's page).
    void CustomHelp();
    // Shows Text as the page, without a history entry.
    void DisplayString(const QString& Text);
    void ShowWait(bool Done);
    void OpenAddress(const QUrl& Address);

    void bBackClick();
    void bHomeClick();
    void bRefreshClick();

    int CustomHelpID() const { return FCustomHelpID; }
    TProjectListItem* ProjectItem() const { return FProjectItem; }
    QWidget* Browser() const;
    // The page's title and address, empty without a browser.
    QString PageTitle() const;
    QUrl PageUrl() const;
    QLabel* LoadingLabel() const { return lLoading; }
    QProgressBar* ProgressBar() const { return PB; }

    // Shows a note on the window; replaceable for tests.
    std::function<void(const QString& Text, int Milliseconds)> ShowNoteSink;
    // Asks the user for the credentials a web site wants; false cancels.
    // A dialog unless replaced.
    std::function<bool(const QUrl& Url, const QString& Realm, QString& User, QString& Password)> AskCredentials;
    // Picks where a download goes (the suggested full path); empty cancels.
    // The save dialog unless replaced.
    std::function<QString(const QString& Suggested)> AskDownloadPath;

signals:
    // A page finished loading (Ok false when it failed).
    void PageLoaded(bool Ok);

protected:
    bool event(QEvent* Event) override;

private:
    void ConfigureBrowser();
    void LoadingChanged(const QWebEngineLoadingInfo& Info);
    void SiteCredentials(const QUrl& Url, QAuthenticator* Authenticator);
    void ProxyCredentials(const QUrl& Url, QAuthenticator* Authenticator, const QString& ProxyHost);
    void DownloadRequested(QWebEngineDownloadRequest* Download);

    QWebEngineView* HV = nullptr;
    TSystemSettings* FSettings = nullptr;
    TProjectListItem* FProjectItem = nullptr;
    int FCustomHelpID = 0;
    bool FSetupFailed = false;
    QLabel* lLoading = nullptr;
    QWidget* PM = nullptr;
    QPushButton* bRefresh = nullptr;
    QPushButton* bBack = nullptr;
    QPushButton* bHome = nullptr;
    QProgressBar* PB = nullptr;
    TLoadingBar* FLoadingBar = nullptr;
    TTabCloseKeys* FCloseKeys = nullptr;
};

// The help site's home page and the address of a help number's page on it
// (the built-in page has none).
QUrl HelpHomePage();
QUrl HelpSnapshotPage();

// Whether ProxyHost (a host name, with or without a port) is the HTTP proxy
// the settings configure and turn on: only that proxy is given the
// settings' proxy user and password.
bool IsConfiguredProxyHost(const QString& ProxyHost, const TSystemSettings* Settings);

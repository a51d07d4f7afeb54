#pragma once

#include <QString>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineUrlRequestInterceptor>

class QWebEngineProfile;

// Whether Url names a file inside Folder (or Folder itself), after every
// "..", link and relative part is resolved. The templates of a report run
// their scripts from a folder the user may write to; a page may read its
// own folder, nothing else.
bool ReportFolderHolds(const QString& Folder, const QUrl& Url);

// Whether a page of the report folder Folder may load Url at all: a file of
// the folder, or an address that reaches nothing ("about:", "data:",
// "blob:"). Everything else, any network address included, is refused.
bool ReportAddressAllowed(const QString& Folder, const QUrl& Url);

// Refuses every request of a report page that ReportAddressAllowed refuses,
// pictures, scripts, frames and the page's own fetches alike, before it
// leaves the browser.
class TReportRequestGuard : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT

public:
    explicit TReportRequestGuard(QObject* Parent = nullptr);

    void SetFolder(const QString& Folder) { FFolder = Folder; }
    QString Folder() const { return FFolder; }
    void interceptRequest(QWebEngineUrlRequestInfo& Info) override;

private:
    QString FFolder;
};

// The page of a report tab: it follows links only to the files of its
// report folder, opens no windows and asks for nothing.
class TReportPage : public QWebEnginePage {
    Q_OBJECT

public:
    TReportPage(QWebEngineProfile* Profile, QObject* Parent);

    // The folder whose files the page may show; empty allows no file.
    void SetFolder(const QString& Folder);
    QString Folder() const { return FGuard->Folder(); }

signals:
    // A navigation the page refused, for the tests and the log.
    void NavigationRefused(const QUrl& Url);

protected:
    bool acceptNavigationRequest(const QUrl& Url, NavigationType Type, bool IsMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType Type) override;

private:
    TReportRequestGuard* FGuard = nullptr;
};

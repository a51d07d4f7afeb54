/*
 * Keeps a report browser inside one folder. The same check, ReportAddressAllowed, runs on each
 * request the interceptor sees and on each navigation. About, data and blob addresses always pass;
 * anything else must be a local file under the folder. New windows are never made.
 */
#include "ui/web/report_page.h"

#include <QDir>
#include <QFileInfo>
#include <QWebEngineUrlRequestInfo>

namespace {

// The path with links resolved as far as it exists, then cleaned, so that
// neither ".." nor a link inside the folder leads out of it.
QString ReportResolvedPath(const QString& Path)
{
    const QFileInfo info(Path);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty()) {
        return canonical;
    }
    // A file that does not exist yet: its folder decides.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    // Example: the missing file /r/../etc/f cleans to /etc/f, which ReportFolderHolds then rejects
    // for folder /r.
    return QDir::cleanPath((folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName());
}

} // namespace

bool ReportFolderHolds(const QString& Folder, const QUrl& Url)
{
    if (Folder.isEmpty() || !Url.isLocalFile()) {
        return false;
    }
    const QString folder = ReportResolvedPath(Folder);
    const QString path = ReportResolvedPath(Url.toLocalFile());
    // The added slash keeps a sibling such as /r2/a from passing for folder /r; the folder itself
    // passes too.
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

bool ReportAddressAllowed(const QString& Folder, const QUrl& Url)
{
    const QString scheme = Url.scheme().toLower();
    if (scheme == QLatin1String("about") || scheme == QLatin1String("data") || scheme == QLatin1String("blob")) {
        return true;
    }
    return ReportFolderHolds(Folder, Url);
}

TReportRequestGuard::TReportRequestGuard(QObject* Parent)
    : QWebEngineUrlRequestInterceptor(Parent)
{
}

void TReportRequestGuard::interceptRequest(QWebEngineUrlRequestInfo& Info)
{
    if (!ReportAddressAllowed(FFolder, Info.requestUrl())) {
        // Blocking here also covers scripts, images and frames, which acceptNavigationRequest does
        // not see.
        Info.block(true);
    }
}

TReportPage::TReportPage(QWebEngineProfile* Profile, QObject* Parent)
    : QWebEnginePage(Profile, Parent)
    , FGuard(new TReportRequestGuard(this))
{
    setUrlRequestInterceptor(FGuard);
}

void TReportPage::SetFolder(const QString& Folder)
{
    FGuard->SetFolder(Folder);
}

bool TReportPage::acceptNavigationRequest(const QUrl& Url, NavigationType /*Type*/, bool /*IsMainFrame*/)
{
    if (ReportAddressAllowed(Folder(), Url)) {
        return true;
    }
    // A refused address is announced before the navigation is dropped.
    emit NavigationRefused(Url);
    return false;
}

QWebEnginePage* TReportPage::createWindow(WebWindowType /*Type*/)
{
    return nullptr;
}

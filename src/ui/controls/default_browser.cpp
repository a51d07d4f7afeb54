#include "ui/controls/default_browser.h"

#include <QDesktopServices>
#include <QUrl>

bool OpenInDefaultBrowser(const QString& Address)
{
    const QUrl url = QUrl::fromUserInput(Address.trimmed());
    // Only web addresses: a file or another scheme would start whatever
    // program the desktop has for it.
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
        return false;
    }
    return QDesktopServices::openUrl(url);
}

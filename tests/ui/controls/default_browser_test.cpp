/*
 * Tests OpenInDefaultBrowser by sending http, https, file and ftp URLs through QDesktopServices to
 * an in-process handler that records them, so nothing is launched. SetUp registers the handler for
 * each scheme, and TearDown removes it so later tests get the platform's handlers back.
 */
#include "ui/controls/default_browser.h"

#include <QDesktopServices>
#include <QObject>
#include <QUrl>

#include <gtest/gtest.h>

namespace default_browser_test {

// Stands in for the desktop's browser: keeps the addresses it was given.
class BrowserStandIn : public QObject {
    Q_OBJECT

public:
    QList<QUrl> Opened;

public slots:
    // QDesktopServices calls this by the slot name given to setUrlHandler, so it has to stay a
    // slot with this signature.
    void Open(const QUrl& Url) { Opened << Url; }
};

class DefaultBrowserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* scheme : {"http", "https", "file", "ftp"}) {
            QDesktopServices::setUrlHandler(QLatin1String(scheme), &Browser, "Open");
        }
    }
    void TearDown() override
    {
        for (const char* scheme : {"http", "https", "file", "ftp"}) {
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
        }
    }
    BrowserStandIn Browser;
};

TEST_F(DefaultBrowserTest, OpensWebAddressesInTheBrowser)
{
    // Surrounding spaces are trimmed before opening, and an address without a scheme is still
    // opened with the given host.
    EXPECT_TRUE(OpenInDefaultBrowser(QStringLiteral(" https://www.example.org/help?page=2 ")));
    EXPECT_TRUE(OpenInDefaultBrowser(QStringLiteral("www.example.org")));
    ASSERT_EQ(Browser.Opened.size(), 2);
    EXPECT_EQ(Browser.Opened[0], QUrl(QStringLiteral("https://www.example.org/help?page=2")));
    EXPECT_EQ(Browser.Opened[1].host(), QStringLiteral("www.example.org"));
}

// Anything but a web address would start whatever program the desktop
// keeps for it.
TEST_F(DefaultBrowserTest, RefusesWhatIsNoWebAddress)
{
    // File and ftp handlers are registered too, so an address passed on to QDesktopServices would
    // be recorded; the empty list afterwards shows each one was refused before that.
    for (const char* address : {"", "file:///etc/passwd", "/etc/passwd", "ftp://example.org/x", "javascript:alert(1)"}) {
        EXPECT_FALSE(OpenInDefaultBrowser(QLatin1String(address))) << address;
    }
    EXPECT_TRUE(Browser.Opened.isEmpty());
}

} // namespace default_browser_test

#include "default_browser_test.moc"

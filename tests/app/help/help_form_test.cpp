/*
 * Tests TfHelp, the help tab built on a web view. The browser is made at the first tab selection
 * and loads the built-in page, and Back with no history loads that page again. Control+W and
 * Control+F4 post a close request to the project manager. Login requests get the configured user
 * and password only when the configured proxy asks. Loopback HTTP peers answer as the proxy and as
 * a web site, THelpRouter keeps what is posted to the project manager, and the fixture counts page
 * loads to wait on.
 */
#include "ui/web/help_form.h"

#include "app/web/loopback_peers.h"
#include "project/system_settings.h"
#include "project/window_messages.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace help_form_test {

using namespace web_test_peers;

// The title of the built-in SSL page, checked after each load of it.
const QString HelpSSLTitle = QStringLiteral("SSL/TLS connections to MySQL");

// Records what the help window tells the project manager.
class THelpRouter : public TWindowMessageRouter {
public:
    // Only posts to the project manager are kept; the other routes do nothing.
    int Broadcast(TMessage&, bool) override { return 0; }
    void SendToProjectManager(TMessage&) override {}
    void PostToProjectManager(const TMessage& Message) override { ToProjectManager.push_back(Message); }
    void PostToMainForm(const TMessage&) override {}

    std::vector<TMessage> ToProjectManager;
};

// A complete HTTP 200 reply whose title and body are the given text, with a Content-Length equal
// to the body's size and a closed connection.
QByteArray HelpPage(const QByteArray& Title)
{
    const QByteArray body = "<html><head><title>" + Title + "</title></head><body>" + Title + "</body></html>";
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// A Basic challenge under the given status and header name, such as 401 with WWW-Authenticate or
// 407 with Proxy-Authenticate.
QByteArray HelpChallenge(const QByteArray& Status, const QByteArray& Header)
{
    const QByteArray body = "no";
    return "HTTP/1.1 " + Status + "\r\n" + Header + ": Basic realm=\"help\"\r\nContent-Type: text/html\r\n" +
           "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

bool HelpHasHeader(const QByteArray& Request, const QByteArray& Name)
{
    // Both texts are lowercased and a CRLF must precede the name. So header case does not matter,
    // the request line never matches, and "Authorization" does not match inside
    // "Proxy-Authorization".
    return Request.toLower().contains("\r\n" + Name.toLower() + ":");
}

// The proxy the settings name, one for the whole process: the browser's
// network stack keeps the proxy it first read.
THttpPeer& HelpProxy()
{
    // Made on the first call and never deleted, so every test's settings name the same port.
    static THttpPeer* const proxy = new THttpPeer(TPeerTls::None, QSslCertificate(), QSslKey());
    return *proxy;
}

// The help window in a shown host; the settings name a proxy on the
// loopback (which a test may answer for) with its own user and password.
class HelpFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Installed before the form exists and removed in TearDown.
        SetWindowMessageRouter(&Router);
        // The shared proxy keeps state between tests, so its log and handler are cleared.
        Proxy.Requests.clear();
        Proxy.Respond = nullptr;
        Settings.HTTP_Proxy_Active = true;
        Settings.HTTP_Proxy = QStringLiteral("127.0.0.1");
        Settings.HTTP_Port = Proxy.Port();
        Settings.HTTP_User = QStringLiteral("helpuser");
        Settings.HTTP_Password = QStringLiteral("helppass");
        Host.resize(800, 600);
        auto* layout = new QVBoxLayout(&Host);
        // Parented to Host, so it is deleted with the host.
        Form = new TfHelp(&Host);
        layout->addWidget(Form);
        Form->SetSettings(&Settings);
        Form->ShowNoteSink = [this](const QString& Text, int) { Notes << Text; };
        // Each prompt's address is recorded, and the prompt is declined.
        Form->AskCredentials = [this](const QUrl& Url, const QString&, QString&, QString&) {
            Asked << Url;
            return false;
        };
        // Each finished load adds its success flag; the tests wait on the number of entries.
        QObject::connect(Form, &TfHelp::PageLoaded, &Host, [this](bool Ok) { Loads << Ok; });
        Host.show();
    }

    void TearDown() override { SetWindowMessageRouter(nullptr); }

    void Select()
    {
        // Sends WM_TAB_SELECTED with wParam 1 straight to the form, as a tab selection would.
        TWindowMessageEvent selected(MakeMessage(WM_TAB_SELECTED, 1, 0));
        QCoreApplication::sendEvent(Form, &selected);
    }

    bool WaitLoads(int Count)
    {
        // One WaitUntil may return before the loads arrive, so it is tried up to six times.
        for (int round = 0; round < 6 && Loads.size() < Count; ++round) {
            WaitUntil([&] { return Loads.size() >= Count; });
        }
        return Loads.size() >= Count;
    }

    THelpRouter Router;
    THttpPeer& Proxy = HelpProxy();
    TSystemSettings Settings;
    QWidget Host;
    TfHelp* Form = nullptr;
    QStringList Notes;
    QList<QUrl> Asked;
    QList<bool> Loads;
};

TEST_F(HelpFormTest, BuiltInPageLoadsAtTheFirstSelectionAndTheBrowserIsMadeOnce)
{
    // Load only names the page; nothing is made until the tab is selected.
    Form->Load(nullptr, TfHelp::HelpSSLAssist);
    EXPECT_EQ(Form->Browser(), nullptr) << "no browser before the tab is selected";
    Select();
    QWidget* browser = Form->Browser();
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(WaitLoads(1));
    EXPECT_TRUE(Loads.first());
    EXPECT_EQ(Form->PageTitle(), HelpSSLTitle);
    Select();
    EXPECT_EQ(Form->Browser(), browser);
    int views = 0;
    // Web views are counted by class name; a second selection must not add one.
    for (const QWidget* child : Form->findChildren<QWidget*>()) {
        views += QByteArray(child->metaObject()->className()) == "QWebEngineView";
    }
    EXPECT_EQ(views, 1);
    EXPECT_TRUE(Notes.isEmpty()) << Notes.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(Proxy.Requests.isEmpty()) << "a built-in page needs no network";
}

TEST_F(HelpFormTest, BackWithAnEmptyHistoryShowsTheStartPageAgain)
{
    Form->Load(nullptr, TfHelp::HelpSSLAssist);
    Select();
    ASSERT_TRUE(WaitLoads(1));
    Form->bBackClick();
    // The start page is loaded again, so it counts as a second load.
    ASSERT_TRUE(WaitLoads(2)) << "Back loaded nothing";
    EXPECT_TRUE(Loads.last());
    EXPECT_EQ(Form->PageTitle(), HelpSSLTitle);
}

TEST_F(HelpFormTest, ControlWAndControlF4CloseTheSelectedTab)
{
    Form->Load(nullptr, TfHelp::HelpSSLAssist);
    Select();
    ASSERT_TRUE(WaitLoads(1));
    // Keys go to the browser's focus proxy when it has one, since that is the widget that receives
    // typed keys.
    QWidget* target = Form->Browser()->focusProxy() ? Form->Browser()->focusProxy() : Form->Browser();
    const struct {
        int Key;
        Qt::KeyboardModifiers Modifiers;
        bool Closes;
    } cases[] = {{Qt::Key_W, Qt::ControlModifier, true},
                 {Qt::Key_F4, Qt::ControlModifier, true},
                 {Qt::Key_W, Qt::NoModifier, false},
                 {Qt::Key_F4, Qt::NoModifier, false}};
    for (const auto& item : cases) {
        Router.ToProjectManager.clear();
        QKeyEvent press(QEvent::KeyPress, item.Key, item.Modifiers);
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, item.Key, item.Modifiers);
        QCoreApplication::sendEvent(target, &release);
        if (item.Closes) {
            ASSERT_EQ(Router.ToProjectManager.size(), 1u) << item.Key;
            EXPECT_EQ(Router.ToProjectManager[0].Msg, WM_CLOSE_PROJECT_TABS);
            // Each closing key posts exactly one WM_CLOSE_PROJECT_TABS, with wParam 3.
            EXPECT_EQ(Router.ToProjectManager[0].WParam, 3);
        } else {
            EXPECT_TRUE(Router.ToProjectManager.empty()) << item.Key;
        }
    }
    QKeyEvent reset(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &reset);
}

// A web site asking for a login must never be handed the proxy's user and
// password; the user is asked instead.
TEST_F(HelpFormTest, SiteAskingForALoginGetsNoProxyCredentials)
{
    THttpPeer site(TPeerTls::None, QSslCertificate(), QSslKey());
    // Every request to the site gets a 401 challenge.
    site.Respond = [](const QByteArray&) { return HelpChallenge("401 Unauthorized", "WWW-Authenticate"); };
    Form->Load(nullptr, TfHelp::HelpSSLAssist);
    Select();
    ASSERT_TRUE(WaitLoads(1));
    Form->OpenAddress(QUrl(QStringLiteral("http://127.0.0.1:%1/secret.html").arg(site.Port())));
    ASSERT_TRUE(WaitLoads(2));
    ASSERT_FALSE(site.Requests.isEmpty());
    // No request to the site may carry an Authorization header or the Base64 of the proxy's user
    // and password.
    for (const QByteArray& request : std::as_const(site.Requests)) {
        EXPECT_FALSE(HelpHasHeader(request, "Authorization")) << request.toStdString();
        EXPECT_FALSE(request.contains(QByteArray("helpuser:helppass").toBase64()));
    }
    // The user is asked once, for the site's own port.
    ASSERT_EQ(Asked.size(), 1);
    EXPECT_EQ(Asked[0].port(), site.Port());
}

TEST_F(HelpFormTest, ConfiguredProxyGetsItsCredentials)
{
    // The proxy answers 407 until a request carries Proxy-Authorization, so a page needs at least
    // two requests.
    Proxy.Respond = [](const QByteArray& Request) {
        return HelpHasHeader(Request, "Proxy-Authorization")
                   ? HelpPage("Through the proxy")
                   : HelpChallenge("407 Proxy Authentication Required", "Proxy-Authenticate");
    };
    Form->Load(nullptr, TfHelp::HelpSSLAssist);
    Select();
    ASSERT_TRUE(WaitLoads(1));
    // The address is fetched through the configured proxy, which answers for any host.
    Form->OpenAddress(QUrl(QStringLiteral("http://help.sqlqrx.test/page.html")));
    ASSERT_TRUE(WaitLoads(2));
    EXPECT_EQ(Form->PageTitle(), QStringLiteral("Through the proxy"));
    ASSERT_GE(Proxy.Requests.size(), 2);
    EXPECT_TRUE(Proxy.Requests.last().contains("Proxy-Authorization: Basic " +
                                               QByteArray("helpuser:helppass").toBase64()))
        << Proxy.Requests.last().toStdString();
    EXPECT_TRUE(Asked.isEmpty());
}

TEST(HelpProxyHostTest, OnlyTheConfiguredActiveProxyIsRecognised)
{
    TSystemSettings settings;
    settings.HTTP_Proxy = QStringLiteral("Proxy.Example.com");
    settings.HTTP_Proxy_Active = true;
    const struct {
        const char* Host;
        bool Recognised;
    } cases[] = {{"proxy.example.com", true}, {"PROXY.EXAMPLE.COM:3128", true}, {"example.com", false},
                 {"proxy.example.com.evil.test", false}, {"", false}};
    for (const auto& item : cases) {
        EXPECT_EQ(IsConfiguredProxyHost(QString::fromLatin1(item.Host), &settings), item.Recognised) << item.Host;
    }
    // An inactive proxy or missing settings never match.
    settings.HTTP_Proxy_Active = false;
    EXPECT_FALSE(IsConfiguredProxyHost(QStringLiteral("proxy.example.com"), &settings));
    EXPECT_FALSE(IsConfiguredProxyHost(QStringLiteral("proxy.example.com"), nullptr));
}

// The help tab with its built-in page as a picture in SQLQRX_RENDER_DIR
// (/tmp by default); run with --gtest_also_run_disabled_tests.
TEST_F(HelpFormTest, DISABLED_RenderBuiltInPage)
{
    Form->Load(nullptr, TfHelp::HelpSSLAssist);
    Select();
    ASSERT_TRUE(WaitLoads(1));
    // The condition is never true, so WaitUntil waits its full time and the page can paint before
    // the grab.
    WaitUntil([] { return false; });
    const QString folder = qEnvironmentVariable("SQLQRX_RENDER_DIR", QStringLiteral("/tmp"));
    EXPECT_TRUE(Host.grab().save(folder + QStringLiteral("/help_window.png")));
}

} // namespace help_form_test

/*
 * Tests the web access front against loopback HTTPS peers. The cases cover detecting the service
 * site, posting form fields, failures, the one-request rule, cancelling, and requests through a
 * proxy. Each test points Front's service at a peer's host and port, starts one request, and runs
 * the event loop until OnWebCompleted has counted exactly one completion. A message handler
 * captures every log line during the test, and both the log lines and the returned page are
 * checked never to contain the proxy password.
 */
#include "app/web/loopback_peers.h"
#include "app/web/web_access.h"
#include "app/web/web_http.h"

#include <QTcpServer>
#include <QtGlobal>

#include <gtest/gtest.h>

namespace web_access_test {

using namespace web_test_peers;

// A distinctive password that TearDown and WaitForCompletion search for in the log lines and the
// returned page.
const QString ProxyPassword = QStringLiteral("pr0xy-Secret");

class WebAccessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Stops the test, showing openssl's error, if the certificates could not be made.
        ASSERT_TRUE(TestCertificates().Error.isEmpty()) << TestCertificates().Error.toStdString();
        // The front checks server certificates against the test CA, so only peers that CA signed
        // can pass verification.
        Front.Service.CAFile = TestCertificates().CAFile;
        Front.Service.ConnectTimeoutSeconds = 5;
        Front.Service.RequestTimeoutSeconds = 10;
        Front.Service.FeedbackWebPage = QStringLiteral("service/feedback");
        Front.OnWebCompleted = [this](TWebAccess*) { ++Completions; };
        // The previous handler is kept so TearDown can restore it. The static list is cleared
        // because it outlives each test.
        PreviousHandler = qInstallMessageHandler(&WebAccessTest::CaptureMessage);
        Logged().clear();
    }
    void TearDown() override
    {
        qInstallMessageHandler(PreviousHandler);
        // Every captured log line is checked for the proxy password.
        for (const QString& line : Logged()) {
            EXPECT_FALSE(line.contains(ProxyPassword)) << line.toStdString();
        }
    }

    void WaitForCompletion()
    {
        // Fails the test if no completion arrives in time. WaitUntil's final pass over queued
        // events lets a second completion arrive before the count is checked.
        ASSERT_TRUE(WaitUntil([this] { return Completions > 0; }));
        EXPECT_EQ(Completions, 1);
        EXPECT_FALSE(Front.ReturnedPage().contains(ProxyPassword));
    }

    // Static because the message handler is a plain function with no access to the fixture.
    static QStringList& Logged()
    {
        static QStringList lines;
        return lines;
    }
    static void CaptureMessage(QtMsgType, const QMessageLogContext&, const QString& Text) { Logged() << Text; }

    TWebAccess Front;
    int Completions = 0;
    QtMessageHandler PreviousHandler = nullptr;
};

enum class DetectPeer { Trusted, SelfSigned, OtherHost, Refused };

struct DetectCase {
    const char* Name;
    DetectPeer Peer;
    bool Detected;
};

class WebDetectTest : public WebAccessTest, public ::testing::WithParamInterface<DetectCase> {};

// Only a server whose whole chain the trusted authorities vouch for, under
// the name asked for, counts as reached.
TEST_P(WebDetectTest, DetectsOnlyAVerifiedServer)
{
    const TTestCertificates& certs = TestCertificates();
    const DetectPeer kind = GetParam().Peer;
    // The peer speaks TLS at once, with the certificate and key chosen by the case. Trusted and
    // Refused both use the CA-signed server pair, but in the Refused case the front never connects
    // to this peer.
    THttpPeer peer(TPeerTls::Implicit,
                   kind == DetectPeer::SelfSigned  ? certs.SelfSignedCert
                   : kind == DetectPeer::OtherHost ? certs.OtherHostCert
                                                   : certs.ServerCert,
                   kind == DetectPeer::SelfSigned  ? certs.SelfSignedKey
                   : kind == DetectPeer::OtherHost ? certs.OtherHostKey
                                                   : certs.ServerKey);
    // The Refused case points at a port where nothing listens instead of at the peer.
    Front.Service.WebSite =
        kind == DetectPeer::Refused ? QStringLiteral("127.0.0.1:%1").arg(RefusingPort()) : peer.HostAndPort();
    ASSERT_TRUE(Front.DetectSQLZarvo());
    WaitForCompletion();
    EXPECT_EQ(Front.DetectedZarvo(), GetParam().Detected);
    // A detected server must get exactly one HEAD request to the root. In every other case the
    // test expects no request to reach the peer.
    if (GetParam().Detected) {
        ASSERT_EQ(peer.Requests.size(), 1);
        EXPECT_TRUE(peer.Requests[0].startsWith("HEAD / HTTP/1.1\r\n"));
    } else {
        EXPECT_TRUE(peer.Requests.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Servers, WebDetectTest,
                         ::testing::Values(DetectCase{"Trusted", DetectPeer::Trusted, true},
                                           DetectCase{"SelfSigned", DetectPeer::SelfSigned, false},
                                           DetectCase{"OtherHost", DetectPeer::OtherHost, false},
                                           DetectCase{"Refused", DetectPeer::Refused, false}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(WebAccessTest, PostCarriesTheFieldsAndBringsTheReplyBack)
{
    const TTestCertificates& certs = TestCertificates();
    THttpPeer peer(TPeerTls::Implicit, certs.ServerCert, certs.ServerKey);
    Front.Service.WebSite = peer.HostAndPort();
    // The first value holds spaces, an ampersand and an equals sign, so the posted body must show
    // "a & b = c" as "a%20%26%20b%20%3D%20c", joined to the next field by &.
    ASSERT_TRUE(Front.SendToClientSQLZarvo({QStringLiteral("Comment=a & b = c"), QStringLiteral("Type=3")}));
    WaitForCompletion();

    EXPECT_FALSE(Front.HasError()) << Front.ReturnedPage().toStdString();
    EXPECT_EQ(Front.ReturnedPage(), QStringLiteral("thank you"));
    ASSERT_EQ(peer.Requests.size(), 1);
    EXPECT_TRUE(peer.Requests[0].startsWith("POST /service/feedback HTTP/1.1\r\n"));
    EXPECT_TRUE(peer.Requests[0].endsWith("\r\n\r\nComment=a%20%26%20b%20%3D%20c&Type=3"));
}

struct PostFailureCase {
    const char* Name;
    bool Refused;
    bool SelfSigned;
    const char* Status;
};

class WebPostFailureTest : public WebAccessTest, public ::testing::WithParamInterface<PostFailureCase> {};

// A refused connection, an unverified server and an error status all end
// once, as a failure with the connection text.
TEST_P(WebPostFailureTest, FinishesOnceWithTheConnectionText)
{
    const TTestCertificates& certs = TestCertificates();
    // The SelfSigned case serves a certificate the test CA did not sign; the other cases use the
    // CA-signed pair.
    THttpPeer peer(TPeerTls::Implicit, GetParam().SelfSigned ? certs.SelfSignedCert : certs.ServerCert,
                   GetParam().SelfSigned ? certs.SelfSignedKey : certs.ServerKey);
    peer.Status = GetParam().Status;
    Front.Service.WebSite =
        GetParam().Refused ? QStringLiteral("127.0.0.1:%1").arg(RefusingPort()) : peer.HostAndPort();
    ASSERT_TRUE(Front.SendToClientSQLZarvo({QStringLiteral("Comment=x")}));
    WaitForCompletion();

    EXPECT_TRUE(Front.HasError());
    // The expected text is built by WebPostFailureText with an empty second argument. The page
    // must start with it and carry more text after it.
    const QString connectionText = WebPostFailureText(Front.Service.WebSite, QString());
    EXPECT_TRUE(Front.ReturnedPage().startsWith(connectionText)) << Front.ReturnedPage().toStdString();
    EXPECT_GT(Front.ReturnedPage().size(), connectionText.size());
}

INSTANTIATE_TEST_SUITE_P(Failures, WebPostFailureTest,
                         ::testing::Values(PostFailureCase{"Refused", true, false, "200 OK"},
                                           PostFailureCase{"SelfSigned", false, true, "200 OK"},
                                           PostFailureCase{"ServerError", false, false, "500 Internal Server Error"}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(WebAccessTest, AFrontRunsOneRequestOnly)
{
    const TTestCertificates& certs = TestCertificates();
    THttpPeer peer(TPeerTls::Implicit, certs.ServerCert, certs.ServerKey);
    Front.Service.WebSite = peer.HostAndPort();
    ASSERT_TRUE(Front.DetectSQLZarvo());
    WaitForCompletion();
    // After one completed request the front refuses both kinds of request, and nothing further
    // reaches the peer.
    EXPECT_TRUE(Front.Finished());
    EXPECT_FALSE(Front.SendToClientSQLZarvo({QStringLiteral("Comment=again")}));
    EXPECT_FALSE(Front.DetectSQLZarvo());
    // An always-true condition only lets queued events run, so a stray second completion would
    // still be counted.
    EXPECT_TRUE(WaitUntil([] { return true; }));
    EXPECT_EQ(Completions, 1);
    EXPECT_EQ(peer.Requests.size(), 1);
}

// A server that takes the connection and never answers: only the cancel
// ends the request.
TEST_F(WebAccessTest, CancelEndsARequestTheServerNeverAnswers)
{
    // A plain TCP server that accepts the connection but never answers or performs a TLS
    // handshake.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    Front.Service.WebSite = QStringLiteral("127.0.0.1:%1").arg(silent.serverPort());
    // With a 600 s timeout, the request cannot end by timing out before the cancel is issued.
    Front.Service.RequestTimeoutSeconds = 600;
    ASSERT_TRUE(Front.SendToClientSQLZarvo({QStringLiteral("Comment=x")}));
    // The cancel comes only after the connection has reached the server, so it ends a request
    // already in progress.
    ASSERT_TRUE(WaitUntil([&] { return silent.hasPendingConnections(); }));
    Front.CancelRequest();
    WaitForCompletion();
    EXPECT_TRUE(Front.HasError());
}

struct ProxyCase {
    const char* Name;
    int AuthType;
    const char* Expected;   // the proxy authorization header's start, or empty for none
};

class WebProxyTest : public WebAccessTest, public ::testing::WithParamInterface<ProxyCase> {};

TEST_P(WebProxyTest, TheProxySeesTheRequestAndItsAuthentication)
{
    // The proxy is plain HTTP and refuses with 403, so the request ends in an error after the
    // proxy has recorded it.
    THttpPeer proxy(TPeerTls::None, QSslCertificate(), QSslKey());
    proxy.Status = "403 Forbidden";
    // The target uses a .invalid host, and the proxy must receive a CONNECT naming that host and
    // port.
    Front.Service.WebSite = QStringLiteral("service.invalid:8443");
    Front.Proxy.UseProxy = true;
    Front.Proxy.Server = QStringLiteral("127.0.0.1");
    Front.Proxy.Port = proxy.Port();
    Front.Proxy.User = QStringLiteral("walker");
    Front.Proxy.Password = ProxyPassword;
    Front.Proxy.AuthType = GetParam().AuthType;
    ASSERT_TRUE(Front.SendToClientSQLZarvo({QStringLiteral("Comment=x")}));
    WaitForCompletion();

    EXPECT_TRUE(Front.HasError());
    ASSERT_FALSE(proxy.Requests.isEmpty());
    EXPECT_TRUE(proxy.Requests[0].startsWith("CONNECT service.invalid:8443 HTTP/1.1\r\n"));
    // An empty expectation means no Proxy-Authorization header may be sent; otherwise the header
    // must begin with the given text.
    const QByteArray expected = GetParam().Expected;
    if (expected.isEmpty()) {
        EXPECT_FALSE(proxy.Requests[0].contains("Proxy-Authorization:"));
    } else {
        EXPECT_TRUE(proxy.Requests[0].contains("Proxy-Authorization: " + expected));
    }
}

// Each case passes its AuthType to the front as it stands and pairs it with the header start the
// proxy must receive, compared exactly as written.
INSTANTIATE_TEST_SUITE_P(
    AuthKinds, WebProxyTest,
    ::testing::Values(ProxyCase{"None", 0, ""},
                      ProxyCase{"Basic", 1, "Basic d2Fsa2VyOnByMHh5LVNlY3JldA=="},
                      ProxyCase{"Ntlm", 3, "NTLM TlRMTVNTUAAB"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace web_access_test

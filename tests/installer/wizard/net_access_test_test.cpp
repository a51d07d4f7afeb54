/*
 * Runs the page's Verify Net Access check against local peers from loopback_peers. The peers are
 * an HTTPS stub signed by the test CA, by no CA or for another host, a port that refuses, and a
 * plain peer acting as proxy. The fixture points NetService at the test CA and at the peer. Each
 * check is read twice, from the lTest label and from the WParam of the WM_NET_TEST_RESULT message,
 * which is 1 on success and 0 on failure in the cases here.
 */
#include "installer/wizard/net_access_test.h"

#include "app/web/loopback_peers.h"
#include "core/qstring_printer.h"
#include "installer/wizard/wizard_fixture.h"
#include "project/window_messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace net_access_test_test {

using namespace web_test_peers;

// Counts the net test's answers that reach the window.
class TNetResultCounter : public QObject {
public:
    bool eventFilter(QObject* /*Watched*/, QEvent* Event) override
    {
        // Returning false lets the message go on to the form, so counting does not change what the
        // form does.
        if (Event->type() == static_cast<QEvent::Type>(WM_NET_TEST_RESULT)) {
            Answers << static_cast<TWindowMessageEvent*>(Event)->Message.WParam;
        }
        return false;
    }
    QList<qintptr> Answers;
};

class TNetAccessTest : public TWizardFixture {
protected:
    void SetUp() override
    {
        TWizardFixture::SetUp();
        ASSERT_EQ(TestCertificates().Error, "");
        // The filter is installed and NetService set up before Open, so the first check already
        // uses the test CA and the bounded timeouts and no answer is missed.
        Form->installEventFilter(&Counter);
        Form->NetService.CAFile = TestCertificates().CAFile;
        Form->NetService.ConnectTimeoutSeconds = 5;
        Form->NetService.RequestTimeoutSeconds = 10;
        Open();
        GoTo(TfMain::pgConfig);
    }
    // Clicks "Verify Net Access" and waits for the answer.
    void Verify()
    {
        // While the check runs the label reads Checking... and is disabled; its re-enabling marks
        // the end.
        Form->lTestClick();
        EXPECT_EQ(Form->lTest->text(), "Checking...");
        EXPECT_FALSE(Form->lTest->isEnabled());
        ASSERT_TRUE(WaitUntil([this] { return Form->lTest->isEnabled(); }));
        EXPECT_FALSE(Form->aniWait->isVisible());
    }

    TNetResultCounter Counter;
};

struct StubCase {
    const char* Name;
    bool SignedForThisHost;
    bool SignedByTheCA;
    const char* Answer;
    qintptr Parameter;
};

class TNetAccessStubTest : public TNetAccessTest, public ::testing::WithParamInterface<StubCase> {};

TEST_P(TNetAccessStubTest, AnswersThroughTheNetTestMessage)
{
    const StubCase& c = GetParam();
    const TTestCertificates& certs = TestCertificates();
    // A self-signed certificate when the case is not CA-signed; otherwise the server's own
    // certificate or one issued for another host.
    const QSslCertificate cert = !c.SignedByTheCA ? certs.SelfSignedCert
                                 : c.SignedForThisHost ? certs.ServerCert
                                                       : certs.OtherHostCert;
    const QSslKey key = !c.SignedByTheCA ? certs.SelfSignedKey
                        : c.SignedForThisHost ? certs.ServerKey
                                              : certs.OtherHostKey;
    THttpPeer stub(TPeerTls::Implicit, cert, key);
    Form->NetService.WebSite = stub.HostAndPort();
    Verify();
    EXPECT_EQ(Form->lTest->text(), c.Answer);
    // Each check sends exactly one message, with 1 only for the certificate that the CA signed for
    // this host.
    EXPECT_EQ(Counter.Answers, QList<qintptr>{c.Parameter});
}

INSTANTIATE_TEST_SUITE_P(Certificates, TNetAccessStubTest,
                         ::testing::Values(StubCase{"SignedByTheCA", true, true, "Connect - OK", 1},
                                           StubCase{"NotSignedByTheCA", true, false, "Connect Failed", 0},
                                           StubCase{"SignedForAnotherHost", false, true, "Connect Failed", 0}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(TNetAccessTest, NothingListeningFails)
{
    // Nothing listens on RefusingPort, so the connection fails and one message with 0 is sent.
    Form->NetService.WebSite = QStringLiteral("127.0.0.1:%1").arg(RefusingPort());
    Verify();
    EXPECT_EQ(Form->lTest->text(), "Connect Failed");
    EXPECT_EQ(Counter.Answers, QList<qintptr>{0});
}

// The test goes through the proxy the page shows, with its credentials,
// and its failure names neither.
TEST_F(TNetAccessTest, GoesThroughTheProxyOfThePageAndKeepsItsPasswordOut)
{
    THttpPeer proxy(TPeerTls::None, QSslCertificate(), QSslKey());
    proxy.Status = "403 Forbidden";
    // Names under .invalid never resolve, so the request can get anywhere only through the proxy,
    // which answers 403.
    Form->NetService.WebSite = QStringLiteral("service.invalid:8443");
    Form->cbProxy->setChecked(true);
    Form->eProxyServer->setText("127.0.0.1");
    Form->ePort->setText(QString::number(proxy.Port()));
    Form->eUserName->setText("walker");
    Form->ePassword->setText("pr0xy-Secret");
    // Auth index 1 sends Basic credentials, seen in the Proxy-Authorization header of the CONNECT
    // request.
    Form->cbAuth->setCurrentIndex(1);
    Verify();
    EXPECT_EQ(Form->lTest->text(), "Connect Failed");
    ASSERT_FALSE(proxy.Requests.isEmpty());
    EXPECT_TRUE(proxy.Requests[0].startsWith("CONNECT service.invalid:8443 HTTP/1.1\r\n"));
    EXPECT_TRUE(proxy.Requests[0].contains("Proxy-Authorization: Basic "));
}

TEST_F(TNetAccessTest, AnUntickedProxyBoxGoesDirect)
{
    THttpPeer proxy(TPeerTls::None, QSslCertificate(), QSslKey());
    THttpPeer stub(TPeerTls::Implicit, TestCertificates().ServerCert, TestCertificates().ServerKey);
    // The settings change after the Open in SetUp, so the page's proxy box stays unticked, the
    // check goes direct, and the proxy peer is never asked.
    Engine->Settings().HTTP_Proxy_Active = true;
    Engine->Settings().HTTP_Proxy = "127.0.0.1";
    Engine->Settings().HTTP_Port = proxy.Port();
    Form->NetService.WebSite = stub.HostAndPort();
    Verify();
    EXPECT_EQ(Form->lTest->text(), "Connect - OK");
    EXPECT_TRUE(proxy.Requests.isEmpty());
}

} // namespace net_access_test_test

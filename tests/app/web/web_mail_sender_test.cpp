/*
 * Checks that the installed web mail sender carries a TRegDetails::SendEmail call through to a
 * loopback SMTP peer and reports back to the caller exactly once. SetUp saves the web service
 * defaults, replaces them with ones that trust the test certificate authority, and installs the
 * sender. TearDown uninstalls the sender and restores the saved defaults, so later suites start
 * from the original settings.
 */
#include "app/web/loopback_peers.h"
#include "app/web/web_mail.h"
#include "app/web/web_mail_sender.h"
#include "project/reg_details.h"
#include "project/server_system_settings.h"
#include "project/system_settings.h"

#include <gtest/gtest.h>

namespace web_mail_sender_test {

using namespace web_test_peers;

class WebMailSenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TestCertificates().Error.isEmpty()) << TestCertificates().Error.toStdString();
        Defaults = WebServiceDefaults();
        TWebServiceSettings trusting = Defaults;
        trusting.CAFile = TestCertificates().CAFile;
        trusting.ConnectTimeoutSeconds = 5;
        trusting.RequestTimeoutSeconds = 10;
        SetWebServiceDefaults(trusting);
        InstallWebMailSender();
        Settings.Email_Host = QStringLiteral("127.0.0.1");
        Settings.Email_User = QStringLiteral("mailer");
        Settings.Email_password = QStringLiteral("pw");
        Settings.Email_Sender = QStringLiteral("runs@example.org");
        // Mode 2 needs STARTTLS, which the peer in the first test offers.
        Settings.Email_TLS = 2;
        Mail.ToList = QStringLiteral("ops@example.org");
        Mail.Subject = QStringLiteral("Run");
        Mail.ProjectItemID = 7;
    }
    void TearDown() override
    {
        InstallMailSender(nullptr);
        SetWebServiceDefaults(Defaults);
    }

    TWebServiceSettings Defaults;
    TSystemSettings Settings;
    TEmail Mail;
    TMailDoneCatcher Caller;
};

TEST_F(WebMailSenderTest, SendEmailGoesOutAndAnswersTheCallerOnceWithTheItem)
{
    const TTestCertificates& certs = TestCertificates();
    TSmtpPeer peer(TPeerTls::StartTls, certs.ServerCert, certs.ServerKey);
    Settings.Email_Port = peer.Port();
    // The peer picks its own port, so the settings can take it only after the peer exists.
    TRegDetails().SendEmail(&Caller, Mail, &Settings);
    ASSERT_TRUE(WaitUntil([&] { return !Caller.Outcomes.isEmpty(); }));

    EXPECT_EQ(Caller.Outcomes, QList<qintptr>({7}));
    EXPECT_TRUE(peer.MessageDone);
    EXPECT_TRUE(peer.AuthEncrypted);
}

TEST_F(WebMailSenderTest, AFailedMailAnswersMinusOneWithItsText)
{
    // Only the sender is blanked and no peer is started: the failure is answered as item -1 with
    // the not-configured text instead of the item's ID.
    Settings.Email_Sender.clear();
    TRegDetails().SendEmail(&Caller, Mail, &Settings);
    ASSERT_TRUE(WaitUntil([&] { return !Caller.Outcomes.isEmpty(); }));

    EXPECT_EQ(Caller.Outcomes, QList<qintptr>({-1}));
    EXPECT_EQ(Caller.Texts, QStringList({WebMailNotConfiguredText}));
}

} // namespace web_mail_sender_test

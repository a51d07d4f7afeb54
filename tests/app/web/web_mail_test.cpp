/*
 * Drives TWebAccess::SendEmail against loopback SMTP peers and checks both what reaches the peer
 * and what the front reports. The WebMailTest fixture builds one mail with two To recipients, a
 * Cc, a Bcc, an HTML body and two attachments, one present and one missing. Send then points the
 * settings at the peer, sends, and waits for the single completion. Parameterised suites cover
 * each TLS mode that succeeds, each refused TLS or certificate case and each blank required
 * setting. The last test checks how MailAttachmentFiles splits an attachment list.
 */
#include "app/web/loopback_peers.h"
#include "app/web/web_access.h"
#include "app/web/web_mail.h"
#include "project/server_system_settings.h"
#include "project/system_settings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace web_mail_test {

using namespace web_test_peers;

// Distinctive enough that finding it in the returned page would show the password leaked into the
// front's answer.
const QString MailPassword = QStringLiteral("s3cret-Mail-pw");

class WebMailTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TestCertificates().Error.isEmpty()) << TestCertificates().Error.toStdString();
        ASSERT_TRUE(Files.isValid());
        Settings.Email_Host = QStringLiteral("127.0.0.1");
        Settings.Email_User = QStringLiteral("mailer");
        Settings.Email_password = MailPassword;
        Settings.Email_Sender = QStringLiteral("Runs <runs@example.org>");
        // Separated by a semicolon; the test expects both addresses as separate RCPT TO commands
        // and joined by a comma in the To header.
        Mail.ToList = QStringLiteral("ops@example.org; dba@example.org");
        Mail.CCList = QStringLiteral("lead@example.org");
        // The Bcc address must get a RCPT TO but never appear in the message text.
        Mail.BCCList = QStringLiteral("audit@example.org");
        Mail.Subject = QStringLiteral("Nightly compare");
        Mail.Body = QStringLiteral("<p>done</p>");
        Mail.ProjectItemID = 42;
        const QString present = Files.filePath(QStringLiteral("report.txt"));
        QFile file(present);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("attached report contents");
        // The first path is quoted and the second names a file never written, so only report.txt
        // should be attached.
        Mail.Attachments = QStringLiteral("\"%1\";%2").arg(present, Files.filePath(QStringLiteral("missing.txt")));
    }

    // Sends the mail through a front to Peer and waits for its one answer.
    void Send(TSmtpPeer* Peer, int Tls)
    {
        // A null peer means there is no server at all: the port from RefusingPort turns the
        // connection away.
        Settings.Email_Port = Peer ? Peer->Port() : RefusingPort();
        Settings.Email_TLS = Tls;
        Front.Service.CAFile = TestCertificates().CAFile;
        Front.Service.ConnectTimeoutSeconds = 5;
        Front.Service.RequestTimeoutSeconds = 10;
        // Counting completions rather than setting a flag lets the check below catch a second
        // answer.
        Front.OnWebCompleted = [this](TWebAccess*) { ++Completions; };
        ASSERT_TRUE(Front.SendEmail(Mail, Settings));
        ASSERT_TRUE(WaitUntil([this] { return Completions > 0; }));
        EXPECT_EQ(Completions, 1);
        // Whatever the outcome, failure text included, the login password must not come back in
        // the page.
        EXPECT_FALSE(Front.ReturnedPage().contains(MailPassword));
    }

    // True if the peer saw any AUTH command or received any authentication data, so the refused
    // cases can show that no credentials left.
    static bool LoginSent(const TSmtpPeer& Peer)
    {
        for (const QString& command : Peer.Commands) {
            if (command.startsWith(QStringLiteral("AUTH"), Qt::CaseInsensitive)) {
                return true;
            }
        }
        return !Peer.AuthData.isEmpty();
    }

    QTemporaryDir Files;
    TSystemSettings Settings;
    TEmail Mail;
    TWebAccess Front;
    int Completions = 0;
};

struct MailTlsCase {
    const char* Name;
    int Tls;
    TPeerTls PeerTls;
};

class WebMailTlsTest : public WebMailTest, public ::testing::WithParamInterface<MailTlsCase> {};

TEST_P(WebMailTlsTest, DeliversSenderRecipientsSubjectAndTheExistingAttachment)
{
    const TTestCertificates& certs = TestCertificates();
    TSmtpPeer peer(GetParam().PeerTls, certs.ServerCert, certs.ServerKey);
    Send(&peer, GetParam().Tls);

    EXPECT_FALSE(Front.HasError()) << Front.ReturnedPage().toStdString();
    // On success the returned page is the mail's ProjectItemID, 42.
    EXPECT_EQ(Front.ReturnedPage(), QStringLiteral("42"));
    ASSERT_TRUE(WaitUntil([&] { return peer.MessageDone; }));
    EXPECT_TRUE(peer.Commands.contains(QStringLiteral("MAIL FROM:<runs@example.org>")));
    for (const char* rcpt : {"ops@example.org", "dba@example.org", "lead@example.org", "audit@example.org"}) {
        EXPECT_TRUE(peer.Commands.contains(QStringLiteral("RCPT TO:<%1>").arg(QLatin1String(rcpt)))) << rcpt;
    }
    // SASL PLAIN form: an empty authorisation identity, a NUL, the user, a NUL, then the
    // password's UTF-8 bytes.
    EXPECT_EQ(peer.AuthData, QByteArray("\0mailer\0", 8) + MailPassword.toUtf8());
    // Mode 0 sends in the clear; every other mode in this suite logs in over TLS.
    EXPECT_EQ(peer.AuthEncrypted, GetParam().Tls != 0);
    const QByteArray& message = peer.Message;
    EXPECT_TRUE(message.contains("Subject: Nightly compare\r\n"));
    EXPECT_TRUE(message.contains("From: Runs <runs@example.org>\r\n"));
    EXPECT_TRUE(message.contains("To: ops@example.org, dba@example.org\r\n"));
    EXPECT_TRUE(message.contains("Cc: lead@example.org\r\n"));
    EXPECT_FALSE(message.contains("audit@example.org"));
    EXPECT_TRUE(message.contains("text/html"));
    EXPECT_TRUE(message.contains("filename=\"report.txt\""));
    EXPECT_TRUE(message.contains(QByteArray("attached report contents").toBase64()));
    EXPECT_FALSE(message.contains("missing.txt"));
}

// Mode 1 maps to implicit TLS and modes 2 and 3 to STARTTLS; each peer is built to offer the
// matching kind.
INSTANTIATE_TEST_SUITE_P(TlsModes, WebMailTlsTest,
                         ::testing::Values(MailTlsCase{"None", 0, TPeerTls::None},
                                           MailTlsCase{"Implicit", 1, TPeerTls::Implicit},
                                           MailTlsCase{"Required", 2, TPeerTls::StartTls},
                                           MailTlsCase{"Explicit", 3, TPeerTls::StartTls}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

struct MailRefusedCase {
    const char* Name;
    int Tls;
    TPeerTls PeerTls;
    bool SelfSigned;
};

class WebMailRefusedTest : public WebMailTest, public ::testing::WithParamInterface<MailRefusedCase> {};

// A TLS mode the peer cannot meet, or a certificate no authority vouches
// for, fails the mail before any login leaves.
TEST_P(WebMailRefusedTest, FailsWithoutSendingTheLogin)
{
    const TTestCertificates& certs = TestCertificates();
    TSmtpPeer peer(GetParam().PeerTls, GetParam().SelfSigned ? certs.SelfSignedCert : certs.ServerCert,
                   GetParam().SelfSigned ? certs.SelfSignedKey : certs.ServerKey);
    Send(&peer, GetParam().Tls);

    EXPECT_TRUE(Front.HasError());
    EXPECT_FALSE(Front.ReturnedPage().isEmpty());
    EXPECT_FALSE(LoginSent(peer));
    EXPECT_FALSE(peer.MessageDone);
}

// Modes 2 and 3 meet a peer with no STARTTLS, mode 7 is not a known mode, and the last two peers
// present a self-signed certificate the test authority does not cover.
INSTANTIATE_TEST_SUITE_P(Refusals, WebMailRefusedTest,
                         ::testing::Values(MailRefusedCase{"RequiredWithoutStartTls", 2, TPeerTls::None, false},
                                           MailRefusedCase{"ExplicitWithoutStartTls", 3, TPeerTls::None, false},
                                           MailRefusedCase{"UnknownMode", 7, TPeerTls::None, false},
                                           MailRefusedCase{"ImplicitSelfSigned", 1, TPeerTls::Implicit, true},
                                           MailRefusedCase{"StartTlsSelfSigned", 2, TPeerTls::StartTls, true}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

struct MailBlankCase {
    const char* Name;
    // Pointer to the QString setting that the case blanks, so one test body serves Host, User and
    // Sender.
    QString TSystemSettings::*Field;
};

class WebMailBlankSettingTest : public WebMailTest, public ::testing::WithParamInterface<MailBlankCase> {};

TEST_P(WebMailBlankSettingTest, AnswersTheConfigurationTextAndSendsNothing)
{
    const TTestCertificates& certs = TestCertificates();
    TSmtpPeer peer(TPeerTls::None, certs.ServerCert, certs.ServerKey);
    // Whitespace only, so the case also checks that blanks are trimmed before the setting counts
    // as given.
    Settings.*(GetParam().Field) = QStringLiteral("  ");
    Send(&peer, 0);

    EXPECT_TRUE(Front.HasError());
    EXPECT_EQ(Front.ReturnedPage(), WebMailNotConfiguredText);
    // The configuration is rejected before any SMTP command is sent.
    EXPECT_TRUE(peer.Commands.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Settings, WebMailBlankSettingTest,
                         ::testing::Values(MailBlankCase{"Host", &TSystemSettings::Email_Host},
                                           MailBlankCase{"User", &TSystemSettings::Email_User},
                                           MailBlankCase{"Sender", &TSystemSettings::Email_Sender}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(WebMailTest, UnreachableServerFailsOnceWithItsReason)
{
    Send(nullptr, 0);
    EXPECT_TRUE(Front.HasError());
    // The page holds the failure reason rather than the item ID.
    EXPECT_NE(Front.ReturnedPage(), QStringLiteral("42"));
}

TEST_F(WebMailTest, AHeaderLineBreakInTheSubjectStartsNoHeader)
{
    const TTestCertificates& certs = TestCertificates();
    TSmtpPeer peer(TPeerTls::None, certs.ServerCert, certs.ServerKey);
    // A CR LF inside the subject would otherwise begin a Bcc header and add a hidden recipient.
    Mail.Subject = QStringLiteral("Report\r\nBcc: intruder@example.org");
    Send(&peer, 0);
    ASSERT_TRUE(WaitUntil([&] { return peer.MessageDone; }));
    EXPECT_FALSE(peer.Message.contains("\r\nBcc:"));
    EXPECT_FALSE(peer.Commands.contains(QStringLiteral("RCPT TO:<intruder@example.org>")));
}

class MailAttachmentFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Folder.isValid());
        // The second name holds a comma, a semicolon and quotes, each of which acts as a separator
        // or as quoting in the attachment list.
        for (const char* name : {"a.txt", "b, with; \"odd\".txt", "c.txt"}) {
            QFile file(Folder.filePath(QLatin1String(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    QString Path(const char* Name) const { return Folder.filePath(QLatin1String(Name)); }
    QTemporaryDir Folder;
};

TEST_F(MailAttachmentFilesTest, SplitsAtSemicolonsAndCommasOutsideQuotesAndSkipsMissingFiles)
{
    const QString odd = Path("b, with; \"odd\".txt");
    // Traced: the padded a.txt path is trimmed. The quoted odd path has its doubled quotes turned
    // back into single ones and keeps its comma and semicolon. gone.txt is dropped as missing,
    // c.txt follows a comma, and the trailing empty entries yield nothing.
    const QString text = QStringLiteral(" %1 ;\"%2\",%3,%4;;")
                             .arg(Path("a.txt"), QString(odd).replace(QStringLiteral("\""), QStringLiteral("\"\"")),
                                  Path("gone.txt"), Path("c.txt"));
    EXPECT_EQ(MailAttachmentFiles(text), QStringList({Path("a.txt"), odd, Path("c.txt")}));
    EXPECT_TRUE(MailAttachmentFiles(QString()).isEmpty());
    // A directory path is not an attachable file, so nothing is returned.
    EXPECT_TRUE(MailAttachmentFiles(Folder.path()).isEmpty());
}

} // namespace web_mail_test

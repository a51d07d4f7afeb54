/*
 * Tests how an on-completion mail step picks its attachments, fills its body with the run log and
 * is handed on. OnCompMailTest builds a tab run of one MySQL project. Its active on-completion
 * list has a log file, and a mail step is set as the item's next step; TMailRouter stands in for
 * the project manager. OnCompMailAttachments is checked against files written into the output
 * folders or into a folder outside them. SendOnCompEmail is checked through the message the router
 * receives, and one test passes that mail on to a local SMTP peer over STARTTLS.
 */
#include "app/oncompletion_mail.h"
#include "app/tab_manager.h"
#include "app/web/loopback_peers.h"
#include "app/web/web_mail_sender.h"
#include "app/web/web_types.h"

#include "project/oncompletion.h"
#include "project/project.h"
#include "project/reg_details.h"
#include "project/server_system_settings.h"
#include "project/system_settings.h"
#include "tab_run_fixture.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace oncompletion_mail_test {
namespace {

// Makes the parent folders first, since output and log folders do not exist yet. An ASSERT here
// leaves only this helper, so a failed open lets the test go on without the file.
void MailTestWrite(const QString& FileName, const QByteArray& Text = QByteArrayLiteral("x"))
{
    QDir().mkpath(QFileInfo(FileName).path());
    QFile file(FileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Text);
}

// The project manager's part: takes the mail and answers that it did.
class TMailRouter : public tab_run_fixture::TRecordingRouter {
public:
    // Copies the TEmail that LParam points to while the message is handled and takes WParam as the
    // item's ID. It answers with Answer, where zero plays a manager that did not take the mail,
    // and the base still records every message.
    void SendToProjectManager(TMessage& Message) override
    {
        if (Message.Msg == WM_SEND_EMAIL) {
            Mail.emplace();
            Mail->Assign(reinterpret_cast<const TEmail*>(Message.LParam));
            Mail->ProjectItemID = static_cast<int>(Message.WParam);
            Message.Result = Answer;
        }
        TRecordingRouter::SendToProjectManager(Message);
    }
    std::optional<TEmail> Mail;
    qintptr Answer = 1;
};

class OnCompMailTest : public tab_run_fixture::TabRunTest {
protected:
    void SetUp() override
    {
        TabRunTest::SetUp();
        SetWindowMessageRouter(&Mails);
        Item = &AddItem(QStringLiteral("Mailer"));
        std::unique_ptr<TSchemaCompareProject> project = MySqlProject(Item->ProjectName);
        project->SetFullFileName(Item->ProjectFilename);
        List = project->OnCompletion();
        List->Active = true;
        List->LogFileName = Home.Path() + QStringLiteral("logs/run-log.txt");
        PrepareRun(*Item, std::move(project));
        Action = List->Add();
        Action->ActionID = 6;
        Action->EmailTo = QStringLiteral("ops@example.org");
        Item->SetNextOnCom(Action);
    }

    QString ProjectFolder() const { return QFileInfo(Item->ProjectFilename).path(); }
    QString OutputFolder(int Kind) const { return Settings.CheckOutputFolder(ProjectFolder(), QString(), Kind); }

    TMailRouter Mails;
    QTemporaryDir Outside;
    TProjectListItem* Item = nullptr;
    TOnCompletion* List = nullptr;
    TCompleteItem* Action = nullptr;
};

struct TAttachCase {
    const char* Name;
    const char* Entries;
    bool ActiveLog;
    // Files made before the mail (in the output folder of kind 2, or with
    // a leading "/" in a folder outside the project's), and what is
    // attached and skipped (file names only). "@OUT@" is that outside
    // folder.
    const char* Made;
    const char* Attached;
    const char* Skipped;
};

class OnCompAttachTable : public OnCompMailTest, public ::testing::WithParamInterface<TAttachCase> {};

// Only file names are compared, since the paths lie in temporary folders; skipped entries are
// joined with commas to reuse this split.
QStringList MailTestNames(const QString& Files)
{
    QStringList names;
    for (const QString& file : Files.split(u',', Qt::SkipEmptyParts)) {
        names << QFileInfo(file).fileName();
    }
    return names;
}

TEST_P(OnCompAttachTable, AttachesOnlyFilesOfTheRun)
{
    const TAttachCase& c = GetParam();
    List->ActiveLog = c.ActiveLog;
    // The log exists in every case, so the first row shows that ActiveLog alone keeps {0} out.
    MailTestWrite(List->GetLogFilename());
    for (const QString& made : QString::fromUtf8(c.Made).split(u',', Qt::SkipEmptyParts)) {
        // A leading "/" stays as the separator after the outside folder's path.
        MailTestWrite(made.startsWith(u'/') ? Outside.path() + made : OutputFolder(TSystemSettings::ProjectOutput) + made);
    }
    Action->AttachmentList = QString::fromUtf8(c.Entries).replace(QStringLiteral("@OUT@"), Outside.path());

    const TOnCompAttachments found = OnCompMailAttachments(*List, *Action, &Settings, ProjectFolder());

    EXPECT_EQ(MailTestNames(found.Attachments), QString::fromUtf8(c.Attached).split(u',', Qt::SkipEmptyParts));
    EXPECT_EQ(MailTestNames(found.Skipped.join(u',')), QString::fromUtf8(c.Skipped).split(u',', Qt::SkipEmptyParts));
}

// Quotes around {0} are dropped, and a bare name finds summary.xml. Entries like a{, b{} and c{9}
// are neither attached nor skipped. An existing file outside the output folders is skipped.
INSTANTIATE_TEST_SUITE_P(
    Entries, OnCompAttachTable,
    ::testing::Values(TAttachCase{"LogWithoutActiveLog", "{0}", false, "", "", ""},
                      TAttachCase{"LogOfTheRun", "\"{0}\"", true, "", "run-log.txt", ""},
                      TAttachCase{"MissingFileFoundAsXml", "summary", false, "summary.xml", "summary.xml", ""},
                      TAttachCase{"PlainFileInTheOutputFolder", "notes.csv", false, "notes.csv", "notes.csv", ""},
                      TAttachCase{"BrokenNumbersDropTheEntry", "a{,b{},c{9}", false, "", "", ""},
                      TAttachCase{"OutsideTheOutputFolders", "@OUT@/elsewhere/secret.txt", false, "/elsewhere/secret.txt",
                                  "", "secret.txt"}),
    [](const ::testing::TestParamInfo<TAttachCase>& Info) { return std::string(Info.param.Name); });

// A report action's file lies in the report folder for its item, named with SCSum before the item
// name; a script action's file is its FActualFileName. Attachments keep the order of the entries.
TEST_F(OnCompMailTest, AnActionsFileIsFoundByItsNumberWithTheReportPrefix)
{
    TCompleteItem* report = List->Add();
    report->ActionID = 3;
    report->PrintAction = paCompSchema;
    report->OCID = 41;
    report->ItemName = QStringLiteral("summary");
    TCompleteItem* saved = List->Add();
    saved->ActionID = 1;
    saved->OCID = 42;
    saved->FActualFileName = OutputFolder(TSystemSettings::ScriptOutput) + QStringLiteral("deploy.sql");
    MailTestWrite(saved->FActualFileName);
    MailTestWrite(Settings.CheckOutputFolder(ProjectFolder(), QStringLiteral("summary"), TSystemSettings::ReportOutput) +
                  QStringLiteral("SCSumsummary.html"));
    Action->AttachmentList = QStringLiteral("Report{41},Script{42}");

    const TOnCompAttachments found = OnCompMailAttachments(*List, *Action, &Settings, ProjectFolder());

    EXPECT_EQ(MailTestNames(found.Attachments), (QStringList{QStringLiteral("SCSumsummary.html"),
                                                             QStringLiteral("deploy.sql")}));
}

TEST(OnCompMailBodyTest, TheLogGoesIntoTheBodyHtmlEncoded)
{
    // The placeholder is replaced by the log with <, & and the double quote turned into entities.
    EXPECT_EQ(OnCompMailBody(QStringLiteral("Run:<WILL INSERT LOG HERE>."), QStringLiteral("a<b & \"c\"")),
              QStringLiteral("Run:a&lt;b &amp; &quot;c&quot;."));
}

TEST_F(OnCompMailTest, TheMailGoesToTheSenderWithTheLogEncoded)
{
    Action->ActionID = 7;
    // The placeholder here is lower case, and the SMTP test below shows it still replaced, so case
    // does not matter.
    Action->Body = QStringLiteral("<p>Log:</p><will insert log here>");
    Action->Subject = QStringLiteral("Nightly run");
    List->ActiveLog = true;
    MailTestWrite(List->GetLogFilename(), QStringLiteral("<script>alert(1)</script>").toUtf8());

    Tabs->SendOnCompEmail(Item->ID);

    ASSERT_TRUE(Mails.Mail.has_value());
    EXPECT_EQ(Mails.Mail->ToList, QStringLiteral("ops@example.org"));
    EXPECT_EQ(Mails.Mail->Subject, QStringLiteral("Nightly run"));
    EXPECT_TRUE(Mails.Mail->UseHTML);
    EXPECT_FALSE(Mails.Mail->Body.contains(QStringLiteral("<script>")));
    EXPECT_TRUE(Mails.Mail->Body.startsWith(QStringLiteral("<p>Log:</p>")));
    // A taken mail leaves the item Emailing with no error counted.
    EXPECT_TRUE(Item->Emailing);
    EXPECT_EQ(List->FLastErrorCount, 0);
    EXPECT_EQ(Mails.CountOf(WM_RUNNING_SCRIPT), 1);
}

// The mail as the project manager hands it on, through the web front, to
// an SMTP server on this machine.
TEST_F(OnCompMailTest, TheMailReachesTheServerWithTheLogAndTheAttachment)
{
    using namespace web_test_peers;
    const TTestCertificates& certs = TestCertificates();
    ASSERT_TRUE(certs.Error.isEmpty()) << certs.Error.toStdString();
    TSmtpPeer peer(TPeerTls::StartTls, certs.ServerCert, certs.ServerKey);
    const TWebServiceSettings defaults = WebServiceDefaults();
    TWebServiceSettings trusting = defaults;
    trusting.CAFile = certs.CAFile;
    // Trusting the test CA lets the STARTTLS handshake with the peer's certificate succeed.
    SetWebServiceDefaults(trusting);
    InstallWebMailSender();
    Settings.Email_Host = QStringLiteral("127.0.0.1");
    Settings.Email_Port = peer.Port();
    Settings.Email_User = QStringLiteral("mailer");
    Settings.Email_password = QStringLiteral("pw");
    Settings.Email_TLS = 2;
    Settings.Email_Sender = QStringLiteral("runs@example.org");
    Action->ActionID = 7;
    Action->Body = QStringLiteral("<p>Log:</p><will insert log here>");
    Action->AttachmentList = QStringLiteral("notes.csv");
    List->ActiveLog = true;
    MailTestWrite(OutputFolder(TSystemSettings::ProjectOutput) + QStringLiteral("notes.csv"), "id,name");
    QStringEncoder utf16(QStringEncoder::Utf16, QStringEncoder::Flag::WriteBom);
    // The log is UTF-16 with a byte order mark, yet the peer must receive its text HTML-encoded
    // after <p>Log:</p>.
    MailTestWrite(List->GetLogFilename(), utf16(QStringLiteral("<b>step & done</b>")));

    Tabs->SendOnCompEmail(Item->ID);
    ASSERT_TRUE(Mails.Mail.has_value());
    TMailDoneCatcher caller;
    // The router only captured the mail; TRegDetails hands it to the installed web sender, and the
    // outcome is the item ID the router took from WParam.
    TRegDetails().SendEmail(&caller, *Mails.Mail, &Settings);
    const bool answered = WaitUntil([&] { return !caller.Outcomes.isEmpty(); });
    // Both global changes are undone before the first ASSERT, since a failing ASSERT returns at
    // once and would leave them for later tests.
    InstallMailSender(nullptr);
    SetWebServiceDefaults(defaults);

    ASSERT_TRUE(answered);
    EXPECT_EQ(caller.Outcomes, QList<qintptr>({Item->ID})) << caller.Texts.join(u'\n').toStdString();
    EXPECT_TRUE(peer.Commands.contains(QStringLiteral("RCPT TO:<ops@example.org>")));
    EXPECT_TRUE(peer.Message.contains("<p>Log:</p>&lt;b&gt;step &amp; done&lt;/b&gt;"));
    // The attachment travels under its file name with its content base64-encoded.
    EXPECT_TRUE(peer.Message.contains("filename=\"notes.csv\""));
    EXPECT_TRUE(peer.Message.contains(QByteArray("id,name").toBase64()));
}

TEST_F(OnCompMailTest, AMailNobodyTookIsAnErrorAndTheListGoesOn)
{
    // A refused mail clears Emailing and counts one error, and the last message asks the manager
    // for the next on-completion step.
    Mails.Answer = 0;
    Tabs->SendOnCompEmail(Item->ID);
    EXPECT_FALSE(Item->Emailing);
    EXPECT_EQ(List->FLastErrorCount, 1);
    ASSERT_FALSE(Mails.ToProjectManager.empty());
    EXPECT_EQ(Mails.ToProjectManager.back().Msg, static_cast<quint32>(WM_NEXT_ON_COMPLETION));
}

} // namespace
} // namespace oncompletion_mail_test

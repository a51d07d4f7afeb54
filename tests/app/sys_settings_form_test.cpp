/*
 * Drives the system settings dialog without showing it and checks what it stores and what it tells
 * the other windows. The fixture points a fresh TSystemSettings at folders inside a temporary
 * directory and builds a form in a fixed order: SetSysSettings, then Load. The tests then type
 * into the edits, call the click handlers directly and replace the folder browser and the
 * found-settings question with lambdas. TSettingsRouter, installed for the whole test, records
 * each broadcast and each post to the project manager. The mail tests also install a web mail
 * sender that trusts test certificates and talk to a local SMTP peer.
 */
#include "app/sys_settings_form.h"

#include "app/web/loopback_peers.h"
#include "app/web/web_mail_sender.h"
#include "app/web/web_types.h"
#include "project/reg_details.h"
#include "project/server_system_settings.h"
#include "project/system_settings.h"
#include "project/temp_home.h"
#include "project/window_messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace sys_settings_form_test {

using namespace web_test_peers;

// Records what the window tells the other windows.
class TSettingsRouter : public TWindowMessageRouter {
public:
    // Registers this object as the process's window message router for its lifetime; the
    // destructor clears the registration so no later message reaches a destroyed object.
    TSettingsRouter() { SetWindowMessageRouter(this); }
    ~TSettingsRouter() override { SetWindowMessageRouter(nullptr); }
    // Copying is removed because the registration points at this one instance, and a copy's
    // destructor would clear it early.
    TSettingsRouter(const TSettingsRouter&) = delete;
    TSettingsRouter& operator=(const TSettingsRouter&) = delete;

    // Keeps a copy of every broadcast in order and reports one receiver; the second argument is
    // ignored.
    int Broadcast(TMessage& Message, bool) override
    {
        Sent.push_back(Message);
        return 1;
    }
    // Sends to the project manager and posts to the main form are dropped; only posts to the
    // project manager are kept, in ToProjectManager.
    void SendToProjectManager(TMessage&) override {}
    void PostToProjectManager(const TMessage& Message) override { ToProjectManager.push_back(Message); }
    void PostToMainForm(const TMessage&) override {}

    // The codes of the save messages sent.
    std::vector<qintptr> SaveCodes() const
    {
        std::vector<qintptr> codes;
        for (const TMessage& message : Sent) {
            if (message.Msg == WM_SAVE_SYSTEM_SETTINGS) {
                codes.push_back(message.WParam);
            }
        }
        return codes;
    }

    std::vector<TMessage> Sent;
    std::vector<TMessage> ToProjectManager;
};

class SysSettingsFormTest : public ::testing::Test {
protected:
    // Each folder is created on disk before the form loads, so it starts with folders that exist.
    // A failed mkpath is a fatal failure in SetUp, and the test body then does not run.
    void SetUp() override
    {
        Settings.SetMainForm(&MainForm);
        Settings.ProjectFolder = Folder(QStringLiteral("proj/"));
        Settings.Reportfolder = Folder(QStringLiteral("proj/Reports/"));
        Settings.Tempfolder = Folder(QStringLiteral("tmp/"));
        Settings.Scriptfolder = Folder(QStringLiteral("proj/Script/"));
        for (const QString& folder : {Settings.ProjectFolder, Settings.Reportfolder, Settings.Tempfolder,
                                      Settings.Scriptfolder}) {
            ASSERT_TRUE(QDir().mkpath(folder));
        }
        Form = new TfSysSettings();
        Form->SetSysSettings(&Settings);
        Form->Load(&RegDetail);
    }
    // Form is a QPointer, so after a save that deleted the window this deletes null, which does
    // nothing.
    void TearDown() override { delete Form.data(); }

    // Dir.path() has no trailing slash, so one is added: Folder("tmp/") gives "<dir>/tmp/".
    QString Folder(const QString& Name) const { return Dir.path() + u'/' + Name; }

    // Types Text into the project folder edit and leaves it.
    void TypeProjectFolder(const QString& Text)
    {
        Form->FolderEnter(Form->eDataFolder);
        Form->eDataFolder->setText(Text);
        Form->FolderExit(Form->eDataFolder);
    }

    TTempHome Home;
    QTemporaryDir Dir;
    QObject MainForm;
    TSystemSettings Settings;
    TRegDetails RegDetail;
    // Constructed with the fixture, so it is registered before SetUp builds the form, and it is
    // still registered when TearDown deletes it.
    TSettingsRouter Router;
    // Goes null by itself when the form deletes itself after a save.
    QPointer<TfSysSettings> Form;
};

TEST_F(SysSettingsFormTest, ATypedProjectFolderProposesItsFoldersAndRevertBringsThemBack)
{
    // Typed without a trailing slash; the edit gets one appended, and the other three folders are
    // proposed under the new folder. Temp is proposed as "Temp/" even though the stored temp
    // folder was "tmp/".
    TypeProjectFolder(Folder(QStringLiteral("moved")));

    EXPECT_EQ(Form->eDataFolder->text(), Folder(QStringLiteral("moved/")));
    EXPECT_EQ(Form->eReportFolder->text(), Folder(QStringLiteral("moved/Reports/")));
    EXPECT_EQ(Form->eTempLocation->text(), Folder(QStringLiteral("moved/Temp/")));
    EXPECT_EQ(Form->eScriptFolder->text(), Folder(QStringLiteral("moved/Script/")));
    // Indices 1 to 3 are the revert buttons for the report, temp and script folders, in that
    // order. Each click restores the stored value.
    for (int folder = 1; folder < 4; ++folder) {
        EXPECT_TRUE(Form->bRevert[folder]->isVisibleTo(Form));
        Form->RevertClick(folder);
    }
    EXPECT_EQ(Form->eReportFolder->text(), Settings.Reportfolder);
    EXPECT_EQ(Form->eTempLocation->text(), Settings.Tempfolder);
    EXPECT_EQ(Form->eScriptFolder->text(), Settings.Scriptfolder);
}

TEST_F(SysSettingsFormTest, TheSameProjectFolderInOtherLettersProposesNothing)
{
    // A project folder that differs only in letter case counts as the same folder, so nothing is
    // proposed and no revert button shows.
    TypeProjectFolder(Settings.ProjectFolder.toUpper());

    EXPECT_EQ(Form->eReportFolder->text(), Settings.Reportfolder);
    EXPECT_FALSE(Form->bRevert[1]->isVisibleTo(Form));
    EXPECT_FALSE(Form->ChangedProjectFolder());
}

TEST_F(SysSettingsFormTest, ATypedAndABrowsedNewFolderBothSaveAsAChangedProjectFolder)
{
    // Each pass builds its own form over the shared Settings. The browsed pass therefore starts
    // from the folder that the typed pass saved.
    for (const bool browsed : {false, true}) {
        SCOPED_TRACE(browsed ? "browsed" : "typed");
        Router.Sent.clear();
        const QString chosen = Folder(browsed ? QStringLiteral("browsed") : QStringLiteral("typed"));
        auto* form = new TfSysSettings();
        QPointer<TfSysSettings> guard(form);
        form->SetSysSettings(&Settings);
        form->Load(&RegDetail);
        if (browsed) {
            // Replaces the folder dialog; it checks the title it is given and returns the chosen
            // path without a trailing slash.
            form->BrowseForFolder = [&](const QString& Title, const QString&) {
                EXPECT_EQ(Title, QStringLiteral("Set Primary Project Folder"));
                return chosen;
            };
            form->BrowseClick(0);
        } else {
            form->FolderEnter(form->eDataFolder);
            form->eDataFolder->setText(chosen);
            form->FolderExit(form->eDataFolder);
        }
        form->bSaveClick();
        // The form calls deleteLater on save; processing DeferredDelete events runs that deletion
        // now, so the guard can be checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        EXPECT_TRUE(guard.isNull()) << "the window deletes itself after a save";
        // Deletes the form only if it did not delete itself; otherwise the guard is null and
        // nothing happens.
        delete guard.data();
        EXPECT_EQ(Router.SaveCodes(), std::vector<qintptr>{2});
        EXPECT_EQ(Settings.ProjectFolder, chosen + u'/');
        EXPECT_EQ(Settings.Reportfolder, chosen + QStringLiteral("/Reports/"));
        // A save to a new project folder creates its Temp folder on disk.
        EXPECT_TRUE(QDir(chosen + QStringLiteral("/Temp")).exists());
    }
}

// A settings file already in the typed folder is offered. Accepting it takes its values, but the
// report folder edited on the form wins over the found one.
TEST_F(SysSettingsFormTest, FoundSettingsAreLoadedButTheEditedFoldersStay)
{
    const QString other = Folder(QStringLiteral("other/"));
    ASSERT_TRUE(QDir().mkpath(other));
    {
        TSystemSettings existing;
        existing.SetMainForm(&MainForm);
        existing.ProjectFolder = other;
        existing.Email_Host = QStringLiteral("found.example.org");
        ASSERT_TRUE(existing.Save()) << existing.InternalErrors().toStdString();
    }
    TypeProjectFolder(other);
    ASSERT_TRUE(Form->RefreshPM());
    const QString reports = Folder(QStringLiteral("my reports/"));
    Form->eReportFolder->setText(reports);
    int asked = 0;
    // Returns true only on the first call, so a second ask would be refused; the check of asked
    // then proves there was just one.
    Form->AskUseFoundSettings = [&] { return ++asked == 1; };

    Form->bSaveClick();

    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Router.SaveCodes(), std::vector<qintptr>{1});
    EXPECT_EQ(Settings.Email_Host, QStringLiteral("found.example.org"));
    EXPECT_EQ(Settings.ProjectFolder, other);
    EXPECT_EQ(Settings.Reportfolder, reports);
    EXPECT_EQ(Settings.Tempfolder, Folder(QStringLiteral("other/Temp/")));
    EXPECT_TRUE(QDir(reports).exists());
}

TEST_F(SysSettingsFormTest, AnUnreadableFoundSettingsFileChangesNothing)
{
    const QString other = Folder(QStringLiteral("broken/"));
    ASSERT_TRUE(QDir().mkpath(other));
    // other ends with '/', so the file lands directly inside the new folder under the settings
    // file's own name.
    QFile file(other + Settings.SystemSettingsFilename);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<not a settings file");
    file.close();
    const QString before = Settings.ProjectFolder;
    TypeProjectFolder(other);
    Form->AskUseFoundSettings = [] { return true; };

    Form->bSaveClick();

    // The failed read keeps the window open, sends no save message, leaves the stored project
    // folder alone and explains itself in LastNote.
    ASSERT_FALSE(Form.isNull()) << "the window stays open";
    EXPECT_TRUE(Router.SaveCodes().empty());
    EXPECT_EQ(Settings.ProjectFolder, before);
    EXPECT_TRUE(Form->LastNote().startsWith(QStringLiteral("The settings file in "))) << Form->LastNote().toStdString();
}

TEST_F(SysSettingsFormTest, AnEmptyReportFolderFailsTheSaveWithItsNote)
{
    const QString before = Settings.Reportfolder;
    // AllowDelete is flipped as well, so the test can show that a failed save stores no field at
    // all, not just the report folder.
    Form->eReportFolder->clear();
    Form->cbAllowDelete->setChecked(!Settings.AllowDelete);

    Form->bSaveClick();

    ASSERT_FALSE(Form.isNull());
    // The two spaces stand around the empty path in the note.
    EXPECT_EQ(Form->LastNote(),
              QStringLiteral("Your reports path  cannot be created (and does not appear to exist). Save failed"));
    EXPECT_TRUE(Router.SaveCodes().empty());
    EXPECT_EQ(Settings.Reportfolder, before);
    EXPECT_NE(Settings.AllowDelete, Form->cbAllowDelete->isChecked()) << "nothing is stored by a failed save";
}

TEST_F(SysSettingsFormTest, OnlyAChangedGroupSortRuleTellsTheProjectManager)
{
    // The unchanged pass runs first, so Settings still holds the original sort rule when the
    // changed pass flips it.
    for (const bool change : {false, true}) {
        SCOPED_TRACE(change ? "changed" : "unchanged");
        Router.ToProjectManager.clear();
        Router.Sent.clear();
        auto* form = new TfSysSettings();
        QPointer<TfSysSettings> guard(form);
        form->SetSysSettings(&Settings);
        form->Load(&RegDetail);
        if (change) {
            form->cbPGSort->setChecked(!Settings.PGIgnoreCaseSort);
        }
        form->bSaveClick();
        // The form is deleted directly here, without waiting for its deferred deletion.
        delete guard.data();

        // Both passes keep the project folder, so both send save code 0; only the changed pass
        // posts WM_GROUP_SORT_CHANGED.
        EXPECT_EQ(Router.SaveCodes(), std::vector<qintptr>{0});
        ASSERT_EQ(Router.ToProjectManager.size(), change ? 1u : 0u);
        if (change) {
            EXPECT_EQ(Router.ToProjectManager.front().Msg, WM_GROUP_SORT_CHANGED);
        }
    }
}

TEST_F(SysSettingsFormTest, MySQLOptionsAndTheLoginPasswordRoundTripWithThePasswordNeverInClear)
{
    const QString password = QStringLiteral("Gen-Login-pw-9341");
    Form->cbMySQLExt->setChecked(true);
    Form->cbMySQLEmbed->setChecked(true);
    Form->eLoginPassword->setText(password);
    // An unparsable connection timeout is read back later as 30, while "45" is kept as typed.
    Form->eConTimeOut->setText(QStringLiteral("not a number"));
    Form->eCmdTimeOut->setText(QStringLiteral("45"));
    Form->bSaveClick();
    // bSaveClick only fills Settings here; Save writes the file that the checks below read.
    ASSERT_TRUE(Settings.Save()) << Settings.InternalErrors().toStdString();

    QFile file(Settings.ProjectFolder + Settings.SystemSettingsFilename);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Searches the raw bytes for the password's UTF-8 form, so any clear copy anywhere in the file
    // fails the test.
    EXPECT_FALSE(file.readAll().contains(password.toUtf8()));
    TSystemSettings reread;
    reread.SetMainForm(&MainForm);
    reread.ProjectFolder = Settings.ProjectFolder;
    // A second settings object loaded from the same folder proves the values round-trip through
    // the file, not through memory.
    ASSERT_TRUE(reread.Load());
    EXPECT_TRUE(reread.MySQLSettings()->UseExternalDLL);
    EXPECT_TRUE(reread.MySQLSettings()->EmbeddedMySQL);
    EXPECT_EQ(reread.GeneratedLoginPassword, password);
    EXPECT_EQ(reread.ConnectionTimeOut, 30);
    EXPECT_EQ(reread.CommandTimeout, 45);
}

TEST_F(SysSettingsFormTest, ATestAddressWithoutAtIsRefusedBeforeAnythingIsSent)
{
    Form->eHost->setText(QStringLiteral("127.0.0.1"));
    Form->eSender->setText(QStringLiteral("runs@example.org"));
    // "nobody" has no '@'; the form refuses it with a note in lWaitDe and leaves the button
    // enabled, which shows no send began.
    Form->eSendTo->setText(QStringLiteral("nobody"));
    Form->bTestEmailClick();

    EXPECT_EQ(Form->lWaitDe->text(), QStringLiteral("Invalid Test Email Address "));
    EXPECT_TRUE(Form->bTestEmail->isEnabled());
}

// Renders the four pages for a look; run by hand with
// --gtest_also_run_disabled_tests.
TEST_F(SysSettingsFormTest, DISABLED_RenderToPng)
{
    // Images go to the folder named by SQLQRX_RENDER_DIR, or to /tmp when it is unset.
    const QString folder = qEnvironmentVariable("SQLQRX_RENDER_DIR", QStringLiteral("/tmp"));
    Form->Load(&RegDetail, 1000);
    Form->show();
    for (int page = 0; page < Form->pcPages->count(); ++page) {
        Form->pcPages->setCurrentIndex(page);
        EXPECT_TRUE(Form->grab().save(folder + QStringLiteral("/sys_settings_%1.png").arg(page)));
    }
    // Loads again with the other value and captures page 1 once more as the short image.
    Form->Load(&RegDetail, 800);
    Form->pcPages->setCurrentIndex(1);
    EXPECT_TRUE(Form->grab().save(folder + QStringLiteral("/sys_settings_short.png")));
}

class SysSettingsMailTest : public SysSettingsFormTest {
protected:
    // The service defaults are saved first so TearDown can restore them. The trusting copy adds
    // the test CA and short timeouts. Both it and the mail sender are in place before the base
    // SetUp builds the form.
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
        SysSettingsFormTest::SetUp();
    }
    // Runs in reverse order: the form goes first, then the mail sender is removed and the saved
    // defaults come back.
    void TearDown() override
    {
        SysSettingsFormTest::TearDown();
        InstallMailSender(nullptr);
        SetWebServiceDefaults(Defaults);
    }

    TWebServiceSettings Defaults;
};

TEST_F(SysSettingsMailTest, ATestMailReachesThePeerAndCancelLeavesTheSettingsAsTheyWere)
{
    const TTestCertificates& certs = TestCertificates();
    // The peer offers StartTls with the test server certificate and key, and it listens on its own
    // port, which is copied into sePort.
    TSmtpPeer peer(TPeerTls::StartTls, certs.ServerCert, certs.ServerKey);
    Form->eHost->setText(QStringLiteral("127.0.0.1"));
    Form->sePort->setValue(peer.Port());
    Form->eUser->setText(QStringLiteral("mailer"));
    Form->eEmailPass->setText(QStringLiteral("pw"));
    Form->cbTLS->setCurrentIndex(2);
    Form->eSender->setText(QStringLiteral("runs@example.org"));
    Form->eSendTo->setText(QStringLiteral("ops@example.org"));

    Form->bTestEmailClick();
    // The button is disabled while a send is under way. The wait ends as soon as lWaitDe leaves
    // the "Attempting" text, whether the send worked or not.
    EXPECT_FALSE(Form->bTestEmail->isEnabled());
    ASSERT_TRUE(WaitUntil([&] { return Form->lWaitDe->text() != QStringLiteral("Attempting to send Test Email"); }));

    EXPECT_EQ(Form->lWaitDe->text(), QStringLiteral("Mail sent"));
    EXPECT_TRUE(peer.MessageDone);
    EXPECT_TRUE(peer.Message.contains("Test Email from SQL Zarvo"));
    EXPECT_TRUE(Form->bTestEmail->isEnabled());
    // Closing without saving leaves the stored mail settings empty and sends no save message, even
    // after a successful test mail.
    Form->bCloseClick();
    EXPECT_TRUE(Settings.Email_Host.isEmpty());
    EXPECT_TRUE(Settings.Email_Sender.isEmpty());
    EXPECT_TRUE(Router.SaveCodes().empty());
}

TEST_F(SysSettingsMailTest, AFailedTestMailShowsTheFailureText)
{
    Form->eHost->setText(QStringLiteral("127.0.0.1"));
    // Nothing listens on RefusingPort, so the send fails. The re-enabled button marks the end of
    // the attempt, and lWaitDe then holds some text other than "Mail sent".
    Form->sePort->setValue(RefusingPort());
    Form->eSender->setText(QStringLiteral("runs@example.org"));
    Form->eSendTo->setText(QStringLiteral("ops@example.org"));

    Form->bTestEmailClick();
    ASSERT_TRUE(WaitUntil([&] { return Form->bTestEmail->isEnabled(); }));

    EXPECT_NE(Form->lWaitDe->text(), QStringLiteral("Mail sent"));
    EXPECT_FALSE(Form->lWaitDe->text().isEmpty());
}

} // namespace sys_settings_form_test

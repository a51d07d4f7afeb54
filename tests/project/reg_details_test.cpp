/*
 * Tests for TRegDetails: which folders it reports with and without stored user settings, how saved
 * settings read back, how folder values are normalised to one trailing slash, and how mail goes
 * out through an installed sender. TTempHome supplies a throwaway home, and the expected
 * Documents/ and .local/share/ paths are built from it. OpenUserStore gives the QSettings store
 * that LoadFolderDetails reads. The mail tests catch the TWindowMessageEvent that SendEmail posts
 * to a QObject, delivering it with sendPostedEvents.
 */
#include "project/reg_details.h"

#include "project/server_system_settings.h"
#include "project/system_folders.h"
#include "project/temp_home.h"
#include "project/user_store.h"
#include "project/window_messages.h"

#include <QCoreApplication>
#include <QObject>
#include <QSettings>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace reg_details_test {

namespace {

class RegDetailsTest : public ::testing::Test {
protected:
    QString Documents() const { return FHome.Path() + QStringLiteral("Documents/"); }
    QString LocalData() const { return FHome.Path() + QStringLiteral(".local/share/"); }

    TTempHome FHome;
    // Declared after FHome, so it is built after the temporary home exists and destroyed before it
    // goes.
    TRegDetails FDetails;
};

TEST_F(RegDetailsTest, WithoutARecordTheProjectFolderIsInTheDocuments)
{
    // Only the folder part of AppName is used, with a trailing slash added.
    FDetails.AppName = QStringLiteral("/opt/SQL Zarvo V6/sqlqrx");
    ASSERT_TRUE(FDetails.LoadFolderDetails());
    // With nothing stored, NoRegEntry is set and every folder comes from the home: the project,
    // report and script folders under Documents, the temporary folder under the local data folder.
    EXPECT_TRUE(FDetails.NoRegEntry);
    EXPECT_EQ(FDetails.MyDocFolder, Documents());
    EXPECT_EQ(FDetails.UserAppData, LocalData());
    EXPECT_EQ(FDetails.ZarvoProjectFolder(), Documents() + QStringLiteral("SQL QRX/"));
    EXPECT_EQ(FDetails.ZarvoAppFolder(), QStringLiteral("/opt/SQL Zarvo V6/"));
    EXPECT_EQ(FDetails.ZarvoTmpDataFolder(), LocalData() + QStringLiteral("SQL QRX/Temp/"));
    EXPECT_EQ(FDetails.ZarvoReportFolder(), Documents() + QStringLiteral("SQL QRX/Reports/"));
    EXPECT_EQ(FDetails.ZarvoScriptFolder(), Documents() + QStringLiteral("SQL QRX/Script/"));
}

TEST_F(RegDetailsTest, RecordedFoldersReadBackWithATrailingDelimiter)
{
    // As the installer leaves them: without trailing delimiters.
    const std::unique_ptr<QSettings> store = OpenUserStore();
    // Values are written straight to the store, bypassing TRegDetails, to show that reading adds
    // the slash.
    store->setValue(QStringLiteral("App Location"), QStringLiteral("/srv/app"));
    store->setValue(QStringLiteral("Project Folder"), QStringLiteral("/srv/projects"));
    store->sync();

    ASSERT_TRUE(FDetails.LoadFolderDetails());
    EXPECT_FALSE(FDetails.NoRegEntry);
    EXPECT_EQ(FDetails.ZarvoAppFolder(), QStringLiteral("/srv/app/"));
    EXPECT_EQ(FDetails.ZarvoProjectFolder(), QStringLiteral("/srv/projects/"));
    // The temporary data never follows the store; the report and script
    // folders follow the project folder.
    EXPECT_EQ(FDetails.ZarvoTmpDataFolder(), LocalData() + QStringLiteral("SQL QRX/Temp/"));
    EXPECT_EQ(FDetails.ZarvoReportFolder(), QStringLiteral("/srv/projects/Reports/"));
    EXPECT_EQ(FDetails.ZarvoScriptFolder(), QStringLiteral("/srv/projects/Script/"));
}

TEST_F(RegDetailsTest, SaveStdRegInfoRoundTripsAndKeepsLongFoldersWhole)
{
    // The folder is 306 characters long; reading it back must not truncate it.
    const QString longFolder = QStringLiteral("/data/") + QString(300, u'x');
    FDetails.SetZarvoAppFolder(QStringLiteral("/opt/zarvo"));
    FDetails.SetZarvoProjectFolder(longFolder);
    ASSERT_TRUE(FDetails.SaveStdRegInfo());

    TRegDetails reread;
    reread.StdRegInfo.ProxyServer = QStringLiteral("proxy.example");
    reread.LoadStdRegInfo();
    EXPECT_FALSE(reread.NoRegEntry);
    EXPECT_EQ(reread.ZarvoAppFolder(), QStringLiteral("/opt/zarvo/"));
    EXPECT_EQ(reread.ZarvoProjectFolder(), longFolder + u'/');
    // 6 for "/data/", plus 300, plus the added slash, gives 307.
    EXPECT_EQ(reread.ZarvoProjectFolder().size(), 307);
    // The reset leaves the proxy server alone and clears the rest.
    EXPECT_EQ(reread.StdRegInfo.ProxyServer, QStringLiteral("proxy.example"));
    // These are the defaults that LoadStdRegInfo resets to before reading, not values that were
    // saved.
    EXPECT_TRUE(reread.StdRegInfo.CheckForUpdates);
    EXPECT_EQ(reread.StdRegInfo.DefaultProjectType, 1);
    EXPECT_TRUE(reread.StdRegInfo.TmpDataFolder.isEmpty());
}

struct FolderPropertyCase {
    const char* Name;
    QString Written;
    QString Read;
};

class RegDetailsFolderPropertyTest : public ::testing::TestWithParam<FolderPropertyCase> {};

// The report folder goes through its setter, while the script folder is written straight into
// StdRegInfo. Both getters must give the same normalised result.
TEST_P(RegDetailsFolderPropertyTest, ReadsWithOneTrailingDelimiterOrEmpty)
{
    TRegDetails details;
    details.SetZarvoReportFolder(GetParam().Written);
    EXPECT_EQ(details.ZarvoReportFolder(), GetParam().Read);
    details.StdRegInfo.ScriptFolder = GetParam().Written;
    EXPECT_EQ(details.ZarvoScriptFolder(), GetParam().Read);
}

INSTANTIATE_TEST_SUITE_P(
    Values, RegDetailsFolderPropertyTest,
    ::testing::Values(FolderPropertyCase{"Plain", "/a/b", "/a/b/"}, FolderPropertyCase{"Delimited", "/a/b/", "/a/b/"},
                      FolderPropertyCase{"Empty", "", ""}, FolderPropertyCase{"Blank", "   ", ""},
                      FolderPropertyCase{"Long", QString(300, u'y'), QString(300, u'y') + u'/'}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Collects the messages a window would get.
class MailReplyCatcher : public QObject {
public:
    // Only TWindowMessageEvent is taken and marked handled by returning true; any other event goes
    // to QObject.
    bool event(QEvent* Event) override
    {
        if (auto* message = dynamic_cast<TWindowMessageEvent*>(Event)) {
            Msg = message->Message.Msg;
            WParam = message->Message.WParam;
            // An LParam of 0 or -1 carries no text. Any other value is read as the address of a
            // QString and copied.
            if (message->Message.LParam != 0 && message->Message.LParam != -1) {
                Text = *reinterpret_cast<const QString*>(message->Message.LParam);
            }
            return true;
        }
        return QObject::event(Event);
    }

    quint32 Msg = 0;
    qintptr WParam = 0;
    // An optional, so that no text at all can be told apart from empty text.
    std::optional<QString> Text;
};

TEST(RegDetailsMailTest, WithoutARealSenderEveryMailFails)
{
    // Removing the sender makes SendEmail answer with a failure message instead of sending.
    InstallMailSender(nullptr);
    TRegDetails details;
    MailReplyCatcher caller;
    TEmail mail;
    mail.ToList = QStringLiteral("dba@example.com");
    details.SendEmail(&caller, mail, nullptr);
    // Delivers the posted message now, so its fields can be checked without an event loop.
    QCoreApplication::sendPostedEvents(&caller);

    EXPECT_EQ(caller.Msg, quint32(WM_EMAIL_DONE));
    // A negative WParam marks the failure, and the text that comes with it must not be empty.
    EXPECT_LT(caller.WParam, 0);
    ASSERT_TRUE(caller.Text.has_value());
    EXPECT_FALSE(caller.Text->isEmpty());
}

TEST(RegDetailsMailTest, TheInstalledSenderGetsTheMail)
{
    QString sentTo;
    InstallMailSender([&sentTo](QObject*, const TEmail& Email, const TSystemSettings*) { sentTo = Email.ToList; });
    TRegDetails details;
    MailReplyCatcher caller;
    TEmail mail;
    mail.ToList = QStringLiteral("dba@example.com");
    details.SendEmail(&caller, mail, nullptr);
    // The sender is removed before the check so that it cannot outlive sentTo. The check runs
    // without processing events, so the sender must have run inside SendEmail.
    InstallMailSender(nullptr);
    EXPECT_EQ(sentTo, QStringLiteral("dba@example.com"));
}

} // namespace

}  // namespace reg_details_test

/*
 * Exercises TfMain page by page through TWizardFixture. It covers when Next, Back and Uninstall
 * show and enable, and what the configuration page loads from the engine's settings. It also
 * covers how the project folder's Browse suggests the report, temp and script folders and how each
 * Revert undoes that, then the proxy fields, the wait while the program runs, dragging by the
 * caption band, uninstalling and opening links. Open and GoTo bring the form to a page. The
 * fixture's shell answers folder choices from Choices and questions from ConfirmAnswer, and it
 * records moves, notes and opened addresses.
 */
#include "installer/wizard/main_form.h"

#include "app/web/loopback_peers.h"
#include "core/qstring_printer.h"
#include "installer/wizard/wizard_fixture.h"
#include "project/system_settings.h"
#include "ui/controls/new_button.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>

#include <gtest/gtest.h>

namespace main_form_test {

using TPageFlowTest = TWizardFixture;

TEST_F(TPageFlowTest, NextFollowsTheLicenceAndTheApplicationFolder)
{
    Open();
    EXPECT_EQ(Form->PageIndex(), TfMain::pgReleaseNotes);
    EXPECT_FALSE(Form->bPrev->isVisible());
    EXPECT_TRUE(Form->bUninstall->isVisible());
    // On the first page Next is enabled at once, Back is hidden and Uninstall is offered.
    ASSERT_TRUE(Form->bAction->isEnabled());

    Form->bAction->click();
    EXPECT_EQ(Form->PageIndex(), TfMain::pgLicense);
    EXPECT_TRUE(Form->bPrev->isVisible());
    EXPECT_FALSE(Form->bUninstall->isVisible());
    // The licence page enables Next only while the agreement box is ticked, checked here in both
    // directions.
    EXPECT_FALSE(Form->bAction->isEnabled());
    Form->cbLicAgree->setChecked(true);
    EXPECT_TRUE(Form->bAction->isEnabled());
    Form->cbLicAgree->setChecked(false);
    EXPECT_FALSE(Form->bAction->isEnabled());

    Form->bPrev->click();
    EXPECT_EQ(Form->PageIndex(), TfMain::pgReleaseNotes);
    EXPECT_TRUE(Form->bUninstall->isVisible());
    EXPECT_FALSE(Form->bPrev->isVisible());

    GoTo(TfMain::pgAppFolder);
    // /opt/sqlqrx/ is the application folder the fixture starts the form with.
    EXPECT_EQ(Form->eAppFolder->text(), "/opt/sqlqrx/");
    Form->eAppFolder->clear();
    EXPECT_FALSE(Form->bAction->isEnabled());
    Form->eAppFolder->setText("/elsewhere/");
    EXPECT_TRUE(Form->bAction->isEnabled());
    Form->bAction->click();
    EXPECT_EQ(Form->PageIndex(), TfMain::pgDataFolder);
    EXPECT_TRUE(Form->bPrev->isVisible());
    // An application folder of blanks only disables Next even while the data folder page is shown.
    Form->eAppFolder->setText("  ");
    EXPECT_FALSE(Form->bAction->isEnabled());
}

TEST_F(TPageFlowTest, TheConfigurationPageInstallsAndShowsTheSettings)
{
    Engine->Settings().HTTP_Proxy_Active = true;
    Engine->Settings().HTTP_Proxy = "proxy.example";
    Engine->Settings().HTTP_Port = 3128;
    Engine->Settings().HTTP_User = "ann";
    Engine->Settings().HTTP_Password = "s3cret";
    Engine->Settings().HTTP_Proxy_Type = 2;
    Open();
    GoTo(TfMain::pgConfig);
    // The configuration page is the last before the finish, so its action button reads Install,
    // and going back restores Next.
    EXPECT_EQ(Form->bAction->text(), "&Install");
    EXPECT_EQ(Form->lCurrentType->text(), "Current set to Data Compare");
    EXPECT_EQ(Form->cbProjectType->currentIndex(), 2);
    EXPECT_TRUE(Form->cbProxy->isChecked());
    EXPECT_EQ(Form->eProxyServer->text(), "proxy.example");
    EXPECT_EQ(Form->ePort->text(), "3128");
    EXPECT_EQ(Form->ePassword->text(), "s3cret");
    EXPECT_EQ(Form->ePassword->echoMode(), QLineEdit::Password);
    // HTTP_Proxy_Type 2 selects the box entry Digest, and the password shows only masked.
    EXPECT_EQ(Form->cbAuth->currentText(), "Digest");
    Form->bPrev->click();
    EXPECT_EQ(Form->bAction->text(), "&Next");
}

struct ProjectTypeCase {
    int Type;
    const char* Text;
    int Index;
};

class TProjectTypeTest : public TWizardFixture, public ::testing::WithParamInterface<ProjectTypeCase> {};

TEST_P(TProjectTypeTest, NamesTheCurrentType)
{
    Engine->Settings().DefaultProjectType = GetParam().Type;
    Open();
    EXPECT_EQ(Form->lCurrentType->text(), GetParam().Text);
    EXPECT_EQ(Form->cbProjectType->currentIndex(), GetParam().Index);
}

// Types 3 and 4 get a name but no entry of their own in the box, which falls back to index 0, as
// it does for an out-of-range type such as -7, named Not Defined.
INSTANTIATE_TEST_SUITE_P(Types, TProjectTypeTest,
                         ::testing::Values(ProjectTypeCase{0, "Current set to Not Defined", 0},
                                           ProjectTypeCase{1, "Current set to Schema Compare", 1},
                                           ProjectTypeCase{3, "Current set to Schema View", 0},
                                           ProjectTypeCase{4, "Current set to Schema View", 0},
                                           ProjectTypeCase{-7, "Current set to Not Defined", 0}));

TEST_F(TPageFlowTest, AFailedStartUpShowsTheProblemInPlaceOfTheReleaseNotes)
{
    // Start-up fails at stage 37; the form must stay unloaded with Next disabled and put the
    // error, the alert and the stage number in the release-notes box.
    Engine->StartUpOk = false;
    Engine->FailedStage = 37;
    Engine->ErrorText = "The settings are unreadable";
    Engine->AlertText = "Check the project folder";
    Form->show();
    EXPECT_FALSE(Form->HasLoaded());
    EXPECT_FALSE(Form->bAction->isEnabled());
    const QString text = Form->mRelNotes->toPlainText();
    EXPECT_TRUE(text.startsWith("There was  problem reading from Registry and configuring SQL Zarvo.")) << text.toStdString();
    EXPECT_TRUE(text.contains("The settings are unreadable\nCheck the project folder\nError Code: 37")) << text.toStdString();
}

TEST_F(TPageFlowTest, ReleaseNotesAndLicenceComeFromTheProgram)
{
    Open();
    EXPECT_TRUE(Form->mRelNotes->toPlainText().contains("SQL QRX")) << Form->mRelNotes->toPlainText().toStdString();
    EXPECT_TRUE(Form->mLicense->toPlainText().contains("licence agreement")) << Form->mLicense->toPlainText().toStdString();
    EXPECT_TRUE(Form->mLicense->isReadOnly());
}

struct InstallKindCase {
    const char* Name;
    bool Packaged;
};

class TAppFolderKindTest : public TWizardFixture, public ::testing::WithParamInterface<InstallKindCase> {};

TEST_P(TAppFolderKindTest, APackageInstallKeepsItsFolder)
{
    // A packaged install keeps its folder, with the edit read-only and Browse hidden.
    Engine->IsPackaged = GetParam().Packaged;
    Open();
    GoTo(TfMain::pgAppFolder);
    EXPECT_EQ(Form->eAppFolder->isReadOnly(), GetParam().Packaged);
    EXPECT_EQ(Form->bBrowseAppFolder->isVisible(), !GetParam().Packaged);
    if (!GetParam().Packaged) {
        // The chosen folder comes back with a trailing slash added.
        Shell->Choices << "/chosen/app";
        Form->bBrowseAppFolder->click();
        EXPECT_EQ(Form->eAppFolder->text(), "/chosen/app/");
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, TAppFolderKindTest,
                         ::testing::Values(InstallKindCase{"InstallerFile", false}, InstallKindCase{"Package", true}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// The project folder's Browse suggests the other data folders.
class TDataFolderTest : public TWizardFixture {
protected:
    void SetUp() override
    {
        // The base SetUp runs first, before Open uses the fixture.
        TWizardFixture::SetUp();
        ASSERT_TRUE(Projects.isValid());
        Open();
        GoTo(TfMain::pgDataFolder);
    }
    // The folder that Browse answers with; Projects is a fresh temporary folder, so nothing is
    // under it yet.
    QString NewProject() const { return Projects.path() + "/Work/"; }

    QTemporaryDir Projects;
};

struct SuggestionCase {
    const char* Name;
    bool EditsEmpty;
    bool PlainFoldersExist;
    const char* Report;
    const char* Temp;
    const char* Script;
};

class TSuggestionTest : public TDataFolderTest, public ::testing::WithParamInterface<SuggestionCase> {};

TEST_P(TSuggestionTest, FillsTheOtherFoldersUnderTheNewProjectFolder)
{
    const SuggestionCase& c = GetParam();
    // With the edits empty and plain Reports, Temp and Script folders already there, the
    // suggestion switches to SQL QRX/Reports/, Temp/SQLQRX/ and SQL QRX/Script/; in the other
    // three cases it uses the plain names.
    if (c.PlainFoldersExist) {
        for (const char* plain : {"Reports", "Temp", "Script"}) {
            ASSERT_TRUE(QDir().mkpath(NewProject() + plain));
        }
    }
    if (c.EditsEmpty) {
        Form->eReportFolder->clear();
        Form->eTempFolder->clear();
        Form->eScriptFolder->clear();
    }
    // Given without the trailing slash that the edit is expected to show.
    Shell->Choices << Projects.path() + "/Work";
    Form->bBrowseDataFolder->click();
    // The shell records each dialog title, so this shows the project-folder dialog was the only
    // one opened.
    EXPECT_EQ(Shell->ChooseTitles, QStringList{"Set Primary Project Folder"});
    EXPECT_EQ(Form->eDataFolder->text(), NewProject());
    EXPECT_EQ(Form->eReportFolder->text(), NewProject() + c.Report);
    EXPECT_EQ(Form->eTempFolder->text(), NewProject() + c.Temp);
    EXPECT_EQ(Form->eScriptFolder->text(), NewProject() + c.Script);
    // Every suggested folder gets its Revert button shown.
    for (TNewButton* revert : {Form->bRevertRep, Form->bRevertScript, Form->bRevertTemp}) {
        EXPECT_TRUE(revert->isVisible());
    }
}

// FoldersKeptEarlierChoice shows that, with the edits still filled, existing plain folders do not
// switch the suggestion.
INSTANTIATE_TEST_SUITE_P(
    Folders, TSuggestionTest,
    ::testing::Values(SuggestionCase{"NoFolders", false, false, "Reports/", "Temp/", "Script/"},
                      SuggestionCase{"FoldersKeptEarlierChoice", false, true, "Reports/", "Temp/", "Script/"},
                      SuggestionCase{"EmptyEditsNoFolders", true, false, "Reports/", "Temp/", "Script/"},
                      SuggestionCase{"EmptyEditsFoldersInUse", true, true, "SQL QRX/Reports/", "Temp/SQLQRX/",
                                     "SQL QRX/Script/"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(TDataFolderTest, EachRevertRestoresItsFolderAndHidesItself)
{
    Shell->Choices << NewProject();
    Form->bBrowseDataFolder->click();
    const struct {
        TNewButton* Revert;
        QLineEdit* Edit;
        // Earlier holds the folders the fixture starts with, which each Revert must put back.
        const char* Earlier;
    } reverts[] = {{Form->bRevertRep, Form->eReportFolder, "/data/SQL QRX/Reports/"},
                   {Form->bRevertScript, Form->eScriptFolder, "/data/SQL QRX/Script/"},
                   {Form->bRevertTemp, Form->eTempFolder, "/cache/SQL QRX/Temp/"}};
    for (const auto& r : reverts) {
        r.Revert->click();
        EXPECT_EQ(r.Edit->text(), r.Earlier);
        EXPECT_FALSE(r.Revert->isVisible());
    }
}

TEST_F(TDataFolderTest, BrowsingAFolderHidesItsRevert)
{
    Shell->Choices << NewProject() << "/picked/reports";
    Form->bBrowseDataFolder->click();
    // The second choice answers the report folder's Browse; choosing that folder by hand hides
    // only its own Revert.
    Form->bBrowseReportFolder->click();
    EXPECT_EQ(Form->eReportFolder->text(), "/picked/reports/");
    EXPECT_FALSE(Form->bRevertRep->isVisible());
    EXPECT_TRUE(Form->bRevertScript->isVisible());
}

TEST_F(TDataFolderTest, TheSameProjectFolderOrNoneChangesNothing)
{
    // The current project folder without its slash compares equal, and an empty answer stands for
    // a cancelled dialog; neither changes a folder or shows a Revert.
    for (const QString& answer : {QString("/data/SQL QRX"), QString()}) {
        Shell->Choices = QStringList{answer};
        Form->bBrowseDataFolder->click();
        EXPECT_EQ(Form->eDataFolder->text(), "/data/SQL QRX/");
        EXPECT_EQ(Form->eReportFolder->text(), "/data/SQL QRX/Reports/");
        EXPECT_FALSE(Form->bRevertRep->isVisible());
    }
}

TEST_F(TDataFolderTest, UseDefaultRefillsAllFiveFolders)
{
    Form->eDataFolder->setText("/typed/");
    Form->eScriptFolder->setText("/typed/s/");
    // Use Default overwrites typed values in all five edits, the application folder included.
    Form->bDefault->click();
    EXPECT_EQ(Form->eAppFolder->text(), "/default/app/");
    EXPECT_EQ(Form->eDataFolder->text(), "/default/project/");
    EXPECT_EQ(Form->eReportFolder->text(), "/default/project/Reports/");
    EXPECT_EQ(Form->eScriptFolder->text(), "/default/project/Script/");
    EXPECT_EQ(Form->eTempFolder->text(), "/default/temp/");
}

using TProxyFieldsTest = TWizardFixture;

TEST_F(TProxyFieldsTest, AreEnabledExactlyWhileTheBoxIsTicked)
{
    Open();
    GoTo(TfMain::pgConfig);
    // There are ten proxy controls in ProxyControls; the loop ticks false, true, false so that
    // both switching directions are checked.
    ASSERT_EQ(Form->ProxyControls.size(), 10);
    for (const bool ticked : {false, true, false}) {
        Form->cbProxy->setChecked(ticked);
        for (QWidget* control : Form->ProxyControls) {
            EXPECT_EQ(control->isEnabled(), ticked) << control->metaObject()->className();
        }
    }
}

TEST_F(TProxyFieldsTest, LeavingAFieldCopiesItIntoTheSettings)
{
    Engine->Settings().HTTP_Port = 8080;
    Engine->Settings().HTTP_Password = "old";
    Open();
    GoTo(TfMain::pgConfig);
    Form->cbProxy->setChecked(true);
    Form->eProxyServer->setText("proxy.example");
    Form->eUserName->setText("ann");
    Form->cbAuth->setCurrentIndex(3);
    Form->ePort->setText("abc");
    // Leaving the user name copies every proxy field into the settings except a port that is not a
    // number, which keeps 8080.
    Form->eUserNameExit();
    const TSystemSettings& settings = Engine->Settings();
    EXPECT_EQ(settings.HTTP_Proxy, "proxy.example");
    EXPECT_EQ(settings.HTTP_User, "ann");
    EXPECT_EQ(settings.HTTP_Proxy_Type, 3);
    EXPECT_EQ(settings.HTTP_Port, 8080);
    EXPECT_EQ(settings.HTTP_Password, "old");

    // A valid port and a new password are copied on the next exit.
    Form->ePort->setText("3128");
    Form->ePassword->setText("s3cret");
    Form->eUserNameExit();
    EXPECT_EQ(settings.HTTP_Port, 3128);
    EXPECT_EQ(settings.HTTP_Password, "s3cret");
}

using TRunningProgramTest = TWizardFixture;

TEST_F(TRunningProgramTest, InstallWaitsUntilTheProgramEnds)
{
    // While the engine reports the program running, Install stays disabled and a one-second timer
    // polls again.
    Engine->Running = true;
    Open();
    GoTo(TfMain::pgConfig);
    EXPECT_FALSE(Form->bAction->isEnabled());
    EXPECT_TRUE(Form->lConfigWarning->isVisible());
    EXPECT_EQ(Form->lConfigWarning->text(),
              "SQL QRX is currently running. Please close the application before proceeding");
    ASSERT_TRUE(Form->RunTimer()->isActive());
    EXPECT_EQ(Form->RunTimer()->interval(), 1000);

    // A shorter interval lets three polls pass quickly; counting timeouts shows the timer keeps
    // firing while Install stays off.
    Form->RunTimer()->setInterval(5);
    int seen = 0;
    QObject::connect(Form->RunTimer(), &QTimer::timeout, [&seen] { ++seen; });
    ASSERT_TRUE(web_test_peers::WaitUntil([&seen] { return seen >= 3; }));
    EXPECT_FALSE(Form->bAction->isEnabled());

    // Once the program ends, one poll enables Install, stops the timer and hides the warning.
    Engine->Running = false;
    ASSERT_TRUE(web_test_peers::WaitUntil([this] { return Form->bAction->isEnabled(); }));
    EXPECT_FALSE(Form->RunTimer()->isActive());
    EXPECT_FALSE(Form->lConfigWarning->isVisible());
    EXPECT_EQ(Form->bAction->text(), "&Install");
}

using TWindowMoveTest = TWizardFixture;

TEST_F(TWindowMoveTest, OnlyTheTopBandMovesTheWindow)
{
    Open();
    const struct {
        int Y;
        int Moves;
    } presses[] = {{0, 1}, {TfMain::CaptionBandHeight - 1, 2}, {TfMain::CaptionBandHeight, 2}, {300, 2}};
    for (const auto& press : presses) {
        // x stays at 200 so that only the height decides.
        const QPointF at(200, press.Y);
        QMouseEvent event(QEvent::MouseButtonPress, at, Form->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(Form.get(), &event);
        EXPECT_EQ(Shell->Moves, press.Moves) << "at y " << press.Y;
    }
}

using TUninstallTest = TWizardFixture;

TEST_F(TUninstallTest, RunsOnlyAfterConfirmationAndReportsHonestly)
{
    Open();
    // A declined question must not call Uninstall on the engine.
    Shell->ConfirmAnswer = false;
    Form->bUninstall->click();
    EXPECT_EQ(Shell->Questions, QStringList{"Completely uninstall SQL QRX from your computer ?"});
    EXPECT_FALSE(Engine->Calls.contains("Uninstall"));

    Shell->ConfirmAnswer = true;
    // A failing uninstall is reported as the program running with nothing removed, and the window
    // stays open.
    Engine->Failing << "Uninstall";
    Form->bUninstall->click();
    EXPECT_EQ(Shell->Notes, QStringList{"SQL QRX is running: nothing was removed"});
    EXPECT_TRUE(Form->isVisible());

    Engine->Failing.clear();
    // Success closes the window and leaves the wait animation hidden.
    Form->bUninstall->click();
    EXPECT_EQ(Shell->Notes.last(), "SQL QRX has been uninstalled");
    EXPECT_FALSE(Form->isVisible());
    EXPECT_FALSE(Form->aniWait->isVisible());
}

TEST_F(TUninstallTest, WebButtonAndDocumentLinksOpenTheBrowser)
{
    Open();
    Form->bWeb->click();
    EXPECT_EQ(Shell->Opened, QStringList{Form->WebAddress});
    // A link clicked in the licence goes to the shell's browser.
    emit Form->mLicense->anchorClicked(QUrl("https://example.com/terms"));
    EXPECT_EQ(Shell->Opened.last(), "https://example.com/terms");
}

// Saves each page as it shows, for a look at the window: set SQLQRX_GRAB_DIR.
TEST_F(TPageFlowTest, RendersEachPageForALook)
{
    const QByteArray folder = qgetenv("SQLQRX_GRAB_DIR");
    if (folder.isEmpty()) {
        GTEST_SKIP() << "set SQLQRX_GRAB_DIR to look at the pages";
    }
    Open();
    // The loop relies on the page numbers from pgReleaseNotes to pgFinish being consecutive; the
    // finish page is reached through RunFinish so that its rows are filled.
    for (int page = TfMain::pgReleaseNotes; page <= TfMain::pgFinish; ++page) {
        if (page == TfMain::pgFinish) {
            RunFinish();
        } else if (page > TfMain::pgReleaseNotes) {
            GoTo(page);
        }
        // Each page is saved as wizard_page_<number>.png in the folder named by the variable.
        Form->grab().save(QStringLiteral("%1/wizard_page_%2.png").arg(QString::fromLocal8Bit(folder)).arg(page));
    }
}

} // namespace main_form_test

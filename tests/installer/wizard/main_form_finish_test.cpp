/*
 * Drives the finish page of TfMain through TWizardFixture. Its engine records each install step it
 * is asked for in Calls and fails or throws on the names put in Failing or Throwing, and its shell
 * records what is started. RunFinish runs the steps, and the tests then read the per-step rows,
 * the result label, the run-on-quit box and what Quit starts. A failed step marks its row and lets
 * the later steps run, while a thrown one ends the work and counts the install as not done.
 */
#include "installer/wizard/main_form.h"

#include "core/qstring_printer.h"
#include "installer/wizard/finish_row.h"
#include "installer/wizard/wizard_fixture.h"
#include "project/system_settings.h"
#include "ui/controls/new_button.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace main_form_finish_test {

using TFinishTest = TWizardFixture;

TEST_F(TFinishTest, ASuccessfulRunFillsEveryRowAndOffersToStartTheProgram)
{
    Open();
    GoTo(TfMain::pgConfig);
    // Index 1 of the project-type box is expected back as DefaultProjectType 1 once Save has run.
    Form->cbProjectType->setCurrentIndex(1);
    Form->cbAutoUpdate->setChecked(false);
    RunFinish();
    const QStringList rows = {"App Folder created and Application installed", "Project Folder created",
                              "Report Folder created", "Temp Folder created", "Settings saved"};
    for (int row = 0; row < rows.size(); ++row) {
        EXPECT_TRUE(RowShown(TfMain::TRow(row)));
        EXPECT_EQ(Form->FinishRows[row]->Kind(), TFinishRow::Done) << row;
        EXPECT_EQ(RowText(TfMain::TRow(row)), rows[row]);
    }
    // The first recorded call is not a finish step, so mid(1) starts at App Folder; eight steps
    // fill five rows, with the script folder sharing the report row.
    EXPECT_EQ(Engine->Calls.mid(1), QStringList({"App Folder", "Extract", "Project Folder", "Report Folder",
                                                 "Script Folder", "Temp Folder", "Save", "Record"}));
    EXPECT_EQ(Engine->Settings().DefaultProjectType, 1);
    EXPECT_FALSE(Engine->Settings().AutoUpdateCheck);
    EXPECT_TRUE(Form->InstalledOK());
    EXPECT_EQ(Form->lResult->text(), "SQL QRX has been installed and configured.");
    EXPECT_TRUE(Form->cbRunOnQuit->isVisible());
    EXPECT_TRUE(Form->cbRunOnQuit->isChecked());
    EXPECT_FALSE(Form->bAction->isVisible());
    EXPECT_FALSE(Form->bPrev->isVisible());
    EXPECT_TRUE(Form->bCancel->isEnabled());
    EXPECT_FALSE(Form->aniWait->isVisible());

    // After a finished run bCancel acts as the quit button; with the box ticked it starts
    // Engine->Program and closes the window.
    Form->bCancel->click();
    EXPECT_EQ(Shell->Started, QStringList{Engine->Program});
    EXPECT_FALSE(Form->isVisible());
}

TEST_F(TFinishTest, QuitStartsNothingWhenTheBoxIsCleared)
{
    Open();
    RunFinish();
    Form->cbRunOnQuit->setChecked(false);
    Form->bCancel->click();
    EXPECT_TRUE(Shell->Started.isEmpty());
    EXPECT_FALSE(Form->isVisible());
}

TEST_F(TFinishTest, TheWindowStaysLiveAndQuitWaitsWhileTheStepsPause)
{
    // A 50 ms pause between steps leaves time to see the page mid-run, when only the first row is
    // shown yet and Cancel is disabled.
    Form->FinishPauseMs = 50;
    Open();
    GoTo(TfMain::pgFinish);
    EXPECT_TRUE(Form->Finishing());
    EXPECT_FALSE(Form->bCancel->isEnabled());
    EXPECT_TRUE(Form->aniWait->isVisible());
    EXPECT_FALSE(Form->cbRunOnQuit->isVisible());
    EXPECT_TRUE(RowShown(TfMain::rowExecutable));
    EXPECT_FALSE(RowShown(TfMain::rowProject));
    // The click on the disabled button is ignored, so the window stays open.
    Form->bCancel->click();
    EXPECT_TRUE(Form->isVisible());
    // The run-on-quit box appears only once the steps have ended.
    ASSERT_TRUE(web_test_peers::WaitUntil([this] { return !Form->Finishing(); }));
    EXPECT_TRUE(Form->cbRunOnQuit->isVisible());
}

struct FailingStepCase {
    const char* Name;
    const char* Failing;
    TfMain::TRow Row;
    const char* RowText;
    // False only where the program file itself was not written, so there is nothing to offer to
    // start.
    bool ProgramInstalled;
};

class TFailingStepTest : public TWizardFixture, public ::testing::WithParamInterface<FailingStepCase> {};

TEST_P(TFailingStepTest, ShowsTheFailureInItsRowAndGoesOn)
{
    const FailingStepCase& c = GetParam();
    // Only the named step fails; the install still counts as done with an issue, and Calls ending
    // at Record shows that the later steps ran.
    Engine->Failing << c.Failing;
    Open();
    RunFinish();
    EXPECT_EQ(Form->FinishRows[c.Row]->Kind(), TFinishRow::Failed);
    EXPECT_EQ(RowText(c.Row), c.RowText);
    EXPECT_TRUE(Form->HadIssue());
    EXPECT_TRUE(Form->InstalledOK());
    EXPECT_EQ(Form->lResult->text(), "Installed although check folder locations due to problems.");
    EXPECT_EQ(Form->cbRunOnQuit->isVisible(), c.ProgramInstalled);
    // The steps after the failing one ran.
    EXPECT_EQ(Engine->Calls.last(), "Record");
}

// The script folder has no row of its own, so its failure shows in the report row; Save and Record
// both report in the settings row.
INSTANTIATE_TEST_SUITE_P(
    Steps, TFailingStepTest,
    ::testing::Values(
        FailingStepCase{"Extract", "Extract", TfMain::rowExecutable,
                        "Cannot save the application to the target folder /opt/sqlqrx/.", false},
        FailingStepCase{"Project", "Project Folder", TfMain::rowProject,
                        "Cannot create the Project Folder \"/data/SQL QRX/\"", true},
        FailingStepCase{"Report", "Report Folder", TfMain::rowReport,
                        "Cannot create the Report Folder \"/data/SQL QRX/Reports/\"", true},
        FailingStepCase{"ScriptInTheReportRow", "Script Folder", TfMain::rowReport,
                        "Cannot create the Script Folder \"/data/SQL QRX/Script/\"", true},
        FailingStepCase{"Temp", "Temp Folder", TfMain::rowTemp,
                        "Cannot create the Temp Folder \"/cache/SQL QRX/Temp/\"", true},
        FailingStepCase{"Save", "Save", TfMain::rowSettings, "Cannot save System Settings, check the project path",
                        true},
        FailingStepCase{"Record", "Record", TfMain::rowSettings, "Failed to save system settings", true}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(TFinishTest, AFailedApplicationFolderStillTriesTheRecordedOne)
{
    Engine->Failing << "App Folder";
    Open();
    GoTo(TfMain::pgAppFolder);
    Form->eAppFolder->setText("/no/such/place/");
    // With App Folder failing, the extract still runs into the folder the engine recorded,
    // /opt/sqlqrx/, so the row is Warned rather than Failed.
    RunFinish();
    EXPECT_EQ(Engine->Calls.mid(1, 2), QStringList({"App Folder", "Extract"}));
    EXPECT_EQ(RowText(TfMain::rowExecutable), "Cannot create the App Folder \"/no/such/place/\"\n"
                                              "The application was installed in /opt/sqlqrx/");
    EXPECT_EQ(Form->FinishRows[TfMain::rowExecutable]->Kind(), TFinishRow::Warned);
    EXPECT_TRUE(Form->HadIssue());
    EXPECT_EQ(Form->lResult->text(), "Installed although check folder locations due to problems.");
}

TEST_F(TFinishTest, AnEngineWarningStaysInTheApplicationRow)
{
    // An engine warning is added on a second line below the row's success text.
    Engine->WarningText = "Folder and executable installed - No link created";
    Open();
    RunFinish();
    EXPECT_EQ(RowText(TfMain::rowExecutable),
              "App Folder created and Application installed\nFolder and executable installed - No link created");
}

struct ThrowCase {
    const char* Name;
    const char* Throwing;
    TfMain::TRow Row;
};

class TFinishExceptionTest : public TWizardFixture, public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(TFinishExceptionTest, EndsTheWorkWithItsReasonInTheRowAndTheResult)
{
    const ThrowCase& c = GetParam();
    // The engine throws with the message "<step> broke: disk on fire", and that reason must reach
    // both the row and the result label.
    Engine->Throwing << c.Throwing;
    Open();
    RunFinish();
    const QString reason = QString(c.Throwing) + " broke: disk on fire";
    EXPECT_EQ(Form->FinishRows[c.Row]->Kind(), TFinishRow::Failed);
    EXPECT_EQ(RowText(c.Row), reason);
    EXPECT_FALSE(Form->InstalledOK());
    EXPECT_EQ(Form->lResult->text(), "SQL QRX has NOT been installed.\n" + reason);
    EXPECT_FALSE(Form->cbRunOnQuit->isVisible());
    EXPECT_TRUE(Form->bCancel->isEnabled());
    EXPECT_FALSE(Form->aniWait->isVisible());
    // The throwing step is the last call, so nothing after it ran.
    EXPECT_EQ(Engine->Calls.last(), c.Throwing);
    Form->bCancel->click();
    EXPECT_TRUE(Shell->Started.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Steps, TFinishExceptionTest,
                         ::testing::Values(ThrowCase{"Extract", "Extract", TfMain::rowExecutable},
                                           ThrowCase{"Script", "Script Folder", TfMain::rowReport},
                                           ThrowCase{"Save", "Save", TfMain::rowSettings}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(TFinishTest, AnInvalidProxyPortIsReportedAndTheEarlierPortKept)
{
    Engine->Settings().HTTP_Port = 8080;
    Open();
    GoTo(TfMain::pgConfig);
    Form->cbProxy->setChecked(true);
    Form->eProxyServer->setText("proxy.example");
    Form->ePassword->setText("s3cret");
    // A port that is not a number leaves the settings row Warned and keeps the earlier 8080 in the
    // saved settings.
    Form->ePort->setText("abc");
    RunFinish();
    EXPECT_EQ(RowText(TfMain::rowSettings), "Failed to configure proxy (Invalid Port)");
    EXPECT_EQ(Form->FinishRows[TfMain::rowSettings]->Kind(), TFinishRow::Warned);
    EXPECT_EQ(Engine->SavedPort, 8080);
    EXPECT_TRUE(Engine->Settings().HTTP_Proxy_Active);
    EXPECT_EQ(Form->lResult->text(), "Installed although check folder locations due to problems.");
    // The password is saved (the save enciphers it) and never shown.
    EXPECT_EQ(Engine->SavedPassword, "s3cret");
    for (const TFinishRow* row : Form->FinishRows) {
        EXPECT_FALSE(row->Text().contains("s3cret"));
    }
    EXPECT_FALSE(Form->lResult->text().contains("s3cret"));
}

TEST_F(TFinishTest, AValidProxyIsSaved)
{
    Open();
    GoTo(TfMain::pgConfig);
    Form->cbProxy->setChecked(true);
    // Blanks around the port are trimmed before it is read as 3128.
    Form->ePort->setText(" 3128 ");
    RunFinish();
    EXPECT_EQ(RowText(TfMain::rowSettings), "Settings saved");
    EXPECT_EQ(Engine->SavedPort, 3128);
}

} // namespace main_form_finish_test

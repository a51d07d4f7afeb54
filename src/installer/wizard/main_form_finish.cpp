// The wizard's finish work: the install through the engine with a status
// row per step, a pause between the steps so that the rows appear one after
// the other while the window stays live, and the result.
#include "installer/wizard/finish_row.h"
#include "installer/wizard/main_form.h"
#include "installer/wizard/status_images.h"
#include "installer/wizard/wizard_engine.h"

#include "project/system_settings.h"
#include "ui/controls/new_button.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTimer>

#include <exception>

namespace {

// The steps, each followed by a pause but the last.
enum TFinishStep { fsProgram, fsProjectFolder, fsDataFolders, fsSettings, fsCount };

} // namespace

void TfMain::BeginFinish()
{
    PageList->setCurrentIndex(pgFinish);
    iResult->hide();
    lResult->hide();
    repaint();
    bPrev->hide();
    bAction->hide();
    bCancel->setEnabled(false);
    StartWait();
}

void TfMain::SaveConfigData()
{
    for (TFinishRow* row : FinishRows) {
        row->Clear();
    }
    repaint();
    FHadIssue = false;
    FInstalledOK = false;
    FProgramInstalled = false;
    FFailure.clear();
    FFinishing = true;
    RunFinishStep(fsProgram);
}

void TfMain::RunFinishStep(int Step)
{
    try {
        switch (Step) {
        case fsProgram: InstallProgramStep(); break;
        case fsProjectFolder: ProjectFolderStep(); break;
        case fsDataFolders: DataFoldersStep(); break;
        case fsSettings: SettingsStep(); break;
        default: break;
        }
    } catch (const std::exception& error) {
        FailFinish(QString::fromUtf8(error.what()));
        return;
    }
    if (Step + 1 < fsCount) {
        QTimer::singleShot(FinishPauseMs, this, [this, Step] { RunFinishStep(Step + 1); });
    } else {
        EndFinish();
    }
}

void TfMain::InstallProgramStep()
{
    SetFinishRow(rowExecutable, TFinishRow::InProgress, QStringLiteral("Extracting the application"));
    // The install goes on into the folder recorded before; the row keeps
    // saying that the chosen one failed.
    QString folderFailure;
    if (!MC->SetFolder(eAppFolder->text(), QStringLiteral("App Folder"))) {
        folderFailure = MC->Alert();
        SetFinishRow(rowExecutable, TFinishRow::Failed, folderFailure);
    }
    const QString appFolder = MC->Settings().AppFolder;
    if (!MC->ExtractProgramFile(appFolder)) {
        SetFinishRow(rowExecutable, TFinishRow::Failed, folderFailure.isEmpty() ? MC->Alert() : folderFailure + QLatin1Char('\n') + MC->Alert());
        return;
    }
    FProgramInstalled = true;
    QString done = folderFailure.isEmpty() ? QStringLiteral("App Folder created and Application installed")
                                           : folderFailure + QStringLiteral("\nThe application was installed in ") + appFolder;
    // What the install could not do besides (the menu entry, the browser
    // runtime) stays in the row.
    if (!MC->Warning().isEmpty()) {
        done += QLatin1Char('\n') + MC->Warning();
    }
    SetFinishRow(rowExecutable, folderFailure.isEmpty() ? TFinishRow::Done : TFinishRow::Warned, done);
}

void TfMain::ProjectFolderStep()
{
    FolderStep(rowProject, eDataFolder, QStringLiteral("Project Folder"));
}

void TfMain::DataFoldersStep()
{
    FolderStep(rowReport, eReportFolder, QStringLiteral("Report Folder"));
    // The script folder has no row of its own: its failure shows in the
    // report row.
    FCurrentRow = rowReport;
    if (!MC->SetFolder(eScriptFolder->text(), QStringLiteral("Script Folder"))) {
        SetFinishRow(rowReport, TFinishRow::Failed, MC->Alert());
    }
    FolderStep(rowTemp, eTempFolder, QStringLiteral("Temp Folder"));
}

void TfMain::FolderStep(TRow Row, QLineEdit* Edit, const QString& FolderName)
{
    FCurrentRow = Row;
    const bool made = MC->SetFolder(Edit->text(), FolderName);
    SetFinishRow(Row, made ? TFinishRow::Done : TFinishRow::Failed, MC->Alert());
}

void TfMain::SettingsStep()
{
    FCurrentRow = rowSettings;
    TSystemSettings& settings = MC->Settings();
    if (cbProjectType->currentIndex() > 0) {
        settings.DefaultProjectType = cbProjectType->currentIndex();
    }
    settings.AutoUpdateCheck = cbAutoUpdate->isChecked();
    settings.HTTP_Proxy_Active = cbProxy->isChecked();
    const bool proxyFailed = cbProxy->isChecked() && !SetProxyData();
    if (proxyFailed) {
        SetFinishRow(rowSettings, TFinishRow::Warned,
                     QStringLiteral("Failed to configure proxy") + QStringLiteral(" (Invalid Port)"));
    }
    if (!MC->SaveSettings()) {
        SetFinishRow(rowSettings, TFinishRow::Failed, QStringLiteral("Cannot save System Settings, check the project path"));
    } else if (proxyFailed) {
        // The rest is saved; the proxy's failure stays in the row, as an issue.
        FHadIssue = true;
    } else {
        SetFinishRow(rowSettings, TFinishRow::Done, QStringLiteral("Settings saved"));
    }
    if (!MC->SaveFolderRecord()) {
        SetFinishRow(rowSettings, TFinishRow::Failed, QStringLiteral("Failed to save system settings"));
    }
    FInstalledOK = true;
}

// An exception ends the work: its text goes into the row of the step it
// broke and into the result, never silently.
void TfMain::FailFinish(const QString& Reason)
{
    FFailure = Reason;
    SetFinishRow(FCurrentRow, TFinishRow::Failed, Reason);
    FInstalledOK = false;
    EndFinish();
}

void TfMain::EndFinish()
{
    FFinishing = false;
    if (FInstalledOK) {
        lResult->setText(FHadIssue ? QStringLiteral("Installed although check folder locations due to problems.")
                                   : QStringLiteral("SQL QRX has been installed and configured."));
        // There is nothing to start when the program's files failed.
        cbRunOnQuit->setVisible(FProgramInstalled);
        cbRunOnQuit->setChecked(FProgramInstalled);
    } else {
        lResult->setText(FFailure.isEmpty() ? QStringLiteral("SQL QRX has NOT been installed.")
                                            : QStringLiteral("SQL QRX has NOT been installed.\n") + FFailure);
        cbRunOnQuit->hide();
        cbRunOnQuit->setChecked(false);
    }
    iResult->setPixmap(StatusImage(TStatusImage::Info));
    iResult->show();
    lResult->show();
    bPrev->hide();
    bAction->hide();
    bCancel->setEnabled(true);
    StopWait();
    PageList->setCurrentIndex(pgFinish);
}

void TfMain::SetFinishRow(TRow Row, int Kind, const QString& Text)
{
    FCurrentRow = Row;
    if (Kind == TFinishRow::Failed) {
        FHadIssue = true;
    }
    FinishRows[Row]->SetState(static_cast<TFinishRow::TKind>(Kind), Text);
}

/*
 * Implements the fake wizard engine and shell that the wizard's tests drive. Every engine step
 * that can fail first goes through Step, which logs its name in Calls and throws when the name is
 * in Throwing. The callers then check Failing to choose between the failed and the successful
 * outcome. A successful step sets AlertText and may update the in-memory settings or the Saved
 * fields. The shell answers from the queued Choices and from ConfirmAnswer, and logs everything
 * the window asks of it for the test to check.
 */
#include "installer/wizard/wizard_fakes.h"

#include <stdexcept>

// These start values differ from those SetDefaultFolders writes, so a test can tell whether the
// defaults were applied.
TFakeWizardEngine::TFakeWizardEngine()
{
    FSettings.AppFolder = QStringLiteral("/opt/sqlqrx/");
    FSettings.ProjectFolder = QStringLiteral("/data/SQL QRX/");
    FSettings.Reportfolder = QStringLiteral("/data/SQL QRX/Reports/");
    FSettings.Scriptfolder = QStringLiteral("/data/SQL QRX/Script/");
    FSettings.Tempfolder = QStringLiteral("/cache/SQL QRX/Temp/");
    FSettings.DefaultProjectType = 2;
    FSettings.AutoUpdateCheck = true;
}

// The name is logged before the throw, so a throwing step still shows in Calls. The callers check
// Failing only after this call, so a name in both sets throws.
void TFakeWizardEngine::Step(const QString& Name)
{
    Calls << Name;
    if (Throwing.contains(Name)) {
        // With Name "Save" the message reads "Save broke: disk on fire".
        throw std::runtime_error(QStringLiteral("%1 broke: disk on fire").arg(Name).toStdString());
    }
}

void TFakeWizardEngine::StartUp()
{
    // This is logged directly rather than through Step, so StartUp can neither throw nor fail
    // here. Its outcome comes only from StartUpOk.
    Calls << QStringLiteral("StartUp");
}

bool TFakeWizardEngine::SetFolder(const QString& Value, const QString& FolderName)
{
    Step(FolderName);
    if (Failing.contains(FolderName)) {
        // With FolderName "App Folder" and Value "/x/" the alert reads: Cannot create the App
        // Folder "/x/".
        AlertText = QStringLiteral("Cannot create the %1 \"%2\"").arg(FolderName, Value);
        return false;
    }
    AlertText = QStringLiteral("%1 created").arg(FolderName);
    // Only the app folder is kept. Other folder names succeed and leave the settings unchanged.
    if (FolderName == QLatin1String("App Folder")) {
        FSettings.AppFolder = Value;
    }
    return true;
}

void TFakeWizardEngine::SetDefaultFolders()
{
    Calls << QStringLiteral("SetDefaultFolders");
    FSettings.AppFolder = QStringLiteral("/default/app/");
    FSettings.ProjectFolder = QStringLiteral("/default/project/");
    FSettings.Reportfolder = QStringLiteral("/default/project/Reports/");
    FSettings.Scriptfolder = QStringLiteral("/default/project/Script/");
    FSettings.Tempfolder = QStringLiteral("/default/temp/");
}

bool TFakeWizardEngine::ExtractProgramFile(const QString& Value)
{
    Step(QStringLiteral("Extract"));
    if (Failing.contains(QStringLiteral("Extract"))) {
        AlertText = QStringLiteral("Cannot save the application to the target folder %1.").arg(Value);
        return false;
    }
    // Cleared on success, so an earlier step's alert does not linger.
    AlertText.clear();
    return true;
}

bool TFakeWizardEngine::Uninstall()
{
    Step(QStringLiteral("Uninstall"));
    const bool ok = !Failing.contains(QStringLiteral("Uninstall"));
    // The alert is set on both outcomes, unlike SaveSettings and SaveFolderRecord, which never
    // touch it.
    AlertText = ok ? QStringLiteral("SQL QRX has been uninstalled") : QStringLiteral("SQL QRX is running: nothing was removed");
    return ok;
}

bool TFakeWizardEngine::SaveSettings()
{
    Step(QStringLiteral("Save"));
    if (Failing.contains(QStringLiteral("Save"))) {
        // A failed save leaves SavedPort and SavedPassword as they were: -1 and empty if no save
        // has succeeded.
        return false;
    }
    SavedPort = FSettings.HTTP_Port;
    SavedPassword = FSettings.HTTP_Password;
    return true;
}

bool TFakeWizardEngine::SaveFolderRecord()
{
    Step(QStringLiteral("Record"));
    return !Failing.contains(QStringLiteral("Record"));
}

QString TFakeWizardShell::ChooseFolder(QWidget* /*Parent*/, const QString& Title, const QString& /*Start*/)
{
    ChooseTitles << Title;
    // Each call takes the next queued answer. Once the queue is empty, every call returns a null
    // QString.
    return Choices.isEmpty() ? QString() : Choices.takeFirst();
}

bool TFakeWizardShell::Confirm(QWidget* /*Parent*/, const QString& Text)
{
    Questions << Text;
    // Every question gets the same answer, and the text is logged either way.
    return ConfirmAnswer;
}

void TFakeWizardShell::Inform(QWidget* /*Parent*/, const QString& Text)
{
    Notes << Text;
}

bool TFakeWizardShell::StartProgram(const QString& Filename)
{
    Started << Filename;
    return true;
}

bool TFakeWizardShell::OpenAddress(const QString& Address)
{
    Opened << Address;
    return true;
}

bool TFakeWizardShell::StartWindowMove(QWidget* /*Window*/)
{
    // Only the count is kept; the window pointer is ignored.
    ++Moves;
    return true;
}

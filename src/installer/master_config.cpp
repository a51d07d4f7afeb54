/*
 * Drives the per-user install, its folders and its removal through one TMasterConfig. The
 * constructor records the installer file and the share folder. StartUp must run next: it creates
 * the settings object and resolves the folders through the folder store, then loads the settings
 * or fills in defaults. Every later operation dereferences FSystemSettings, which exists only
 * after StartUp. Packaged decides whether the program files are unpacked from InstallerFile's
 * payload or only checked in the Debian package. Exceptions from the store and the settings are
 * caught in here; callers see booleans and the Alert and Warning texts.
 */
#include "installer/master_config.h"

#include "core/install_layout.h"
#include "installer/app_link.h"
#include "installer/installed_files.h"
#include "installer/installed_files_removal.h"
#include "installer/payload_extract.h"
#include "installer/running_program.h"
#include "project/completion_file_name.h"
#include "project/reg_details.h"
#include "project/system_folders.h"
#include "project/system_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStringList>

#include <exception>
#include <stdexcept>
#include <utility>

const QString MasterConfigProgramName = QStringLiteral("sqlqrx");

QString InstalledProgramOf(const QString& AppFolder)
{
    // For example, the application folder "/opt/x/" gives "/opt/x/bin/sqlqrx".
    return WithTrailingDelimiter(AppFolder) + QStringLiteral("bin/") + MasterConfigProgramName;
}

const QString StartUpObjectsError = QStringLiteral(
    "The installer cannot create its system objects: system resources such as memory may be depleted. "
    "Restart the computer and run the install again; if it fails again, write to support@sqlqrx.com.");

namespace {

const QString StartUpLoadError = QStringLiteral(
    "Installer Error!\nThe configuration could not be loaded from the user's settings. "
    "Please contact support@sqlqrx.com.");

// A per-user install from the installer file goes here unless the user's
// record names another folder.
QString DefaultUserAppFolder()
{
    // For example, the home folder /home/user gives /home/user/.local/opt/sqlqrx/.
    return WithTrailingDelimiter(QDir::homePath()) + QStringLiteral(".local/opt/sqlqrx/");
}

} // namespace

TMasterConfig::TMasterConfig(QObject* AForm)
    : OwnerForm(AForm)
    , FFolderStore(std::make_unique<TRegDetails>())
{
    // With no application object, InstallerFile and ShareFolder stay empty and Packaged is false
    // until they are set.
    if (QCoreApplication::instance()) {
        InstallerFile = QCoreApplication::applicationFilePath();
        ShareFolder = InstallShareFolder();
    }
}

TMasterConfig::~TMasterConfig() = default;

bool TMasterConfig::Packaged() const
{
    // An empty share folder never counts as a package install.
    return !ShareFolder.isEmpty() && InstallHasMarker(ShareFolder, InstallPackagedMarker);
}

QString TMasterConfig::AppFolder() const
{
    return FSystemSettings ? FSystemSettings->AppFolder : QString();
}

void TMasterConfig::Say(const QString& Line) const
{
    if (Console) {
        Console(Line);
    }
}

void TMasterConfig::StartUp()
{
    // DontProceed records the last stage reached; StartUp returns early on an error or a caught
    // exception, and every stage below StageReady is at or below StageStopped, so Ready() stays
    // false.
    DontProceed = StageStartUp;
    if (!FFolderStore) {
        try {
            FFolderStore = std::make_unique<TRegDetails>();
        } catch (const std::exception&) {
            Error = StartUpObjectsError;
            return;
        }
    }
    try {
        DontProceed = StageFolderStore;
        Alert.clear();
        APP_PROGNAME = MasterConfigProgramName;
        FSystemSettings = std::make_unique<TSystemSettings>();
        DontProceed = StageSettings;
        FSystemSettings->SetMainForm(OwnerForm);
        DontProceed = StageMainForm;
        FFolderStore->SysSettings = FSystemSettings.get();
        // May throw; the catch below turns any exception into StartUpLoadError.
        LoadStartUpFolders();
        DontProceed = StageFolderDetails;
        FSystemSettings->AppFolder = FFolderStore->ZarvoAppFolder();
        FSystemSettings->ProjectFolder = FFolderStore->ZarvoProjectFolder();
        DontProceed = StageLoadSettings;
        // After a successful Load the application folder is taken from the store again, so the
        // store's package or recorded location wins over the one saved in the settings file.
        if (FSystemSettings->Load()) {
            FSystemSettings->AppFolder = FFolderStore->ZarvoAppFolder();
        } else {
            // A failed Load falls back to the store's folders, project type 1 and automatic update
            // checks.
            FSystemSettings->ProjectFolder = FFolderStore->ZarvoProjectFolder();
            FSystemSettings->Tempfolder = FFolderStore->ZarvoTmpDataFolder();
            FSystemSettings->Scriptfolder = FFolderStore->ZarvoScriptFolder();
            FSystemSettings->Reportfolder = FFolderStore->ZarvoReportFolder();
            FSystemSettings->DefaultProjectType = 1;
            FSystemSettings->AutoUpdateCheck = true;
        }
        // Alert carries the settings' internal errors even when StartUp reaches StageReady.
        Alert = FSystemSettings->InternalErrors();
        // ExecFilename follows the application folder just resolved.
        ExecFilename = InstalledProgramOf(AppFolder());
    } catch (const std::exception&) {
        Alert = StartUpLoadError;
        return;
    }
    DontProceed = StageReady;
}

// The store's folders, its application folder being the package's prefix
// for a package install and the user's own folder when none is recorded
// (the store's default is the running program's, which for zarvoconfig
// is wherever the installer file was put).
void TMasterConfig::LoadStartUpFolders()
{
    if (!FFolderStore->LoadFolderDetails()) {
        // Throwing lets StartUp and SetDefaultFolders each report this failure in their own way.
        throw std::runtime_error("the user's folders are unknown");
    }
    if (Packaged()) {
        // For example, ShareFolder "/usr/share/sqlqrx/" plus "../.." cleans to "/usr".
        FFolderStore->SetZarvoAppFolder(QDir::cleanPath(ShareFolder + QStringLiteral("../..")));
    } else if (LoadRegisteredFolders().AppLocation.isEmpty()) {
        FFolderStore->SetZarvoAppFolder(DefaultUserAppFolder());
    }
}

bool TMasterConfig::SetFolder(const QString& Value, const QString& FolderName)
{
    // A value of only whitespace is rejected; Alert quotes the value as it was given.
    const QString trimmed = Value.trimmed();
    if (trimmed.isEmpty()) {
        Alert = QStringLiteral("\"%1\" is an invalid folder name").arg(Value);
        return false;
    }
    // For example, " /tmp/x " becomes "/tmp/x/".
    const QString folder = WithTrailingDelimiter(trimmed);
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir()) {
        Alert = QStringLiteral("Cannot create the %1 \"%2\"").arg(FolderName, Value);
        return false;
    }
    // Only the application and project folders also go to the folder store; the report, script and
    // temp folders live only in the settings.
    if (FolderName == QLatin1String("App Folder")) {
        FSystemSettings->AppFolder = folder;
        FFolderStore->SetZarvoAppFolder(folder);
        Alert = QStringLiteral("App Folder created and Application installed");
    } else if (FolderName == QLatin1String("Project Folder")) {
        FSystemSettings->ProjectFolder = folder;
        FFolderStore->SetZarvoProjectFolder(folder);
        Alert = QStringLiteral("Project folder created");
    } else if (FolderName == QLatin1String("Report Folder")) {
        FSystemSettings->Reportfolder = folder;
        Alert = QStringLiteral("Report folder created");
    } else if (FolderName == QLatin1String("Script Folder")) {
        FSystemSettings->Scriptfolder = folder;
        Alert = QStringLiteral("Script folder created");
    } else if (FolderName == QLatin1String("Temp Folder")) {
        FSystemSettings->Tempfolder = folder;
        Alert = QStringLiteral("Temp folder created");
    } else {
        Alert = QStringLiteral("\"%1\" is no folder of the install").arg(FolderName);
        return false;
    }
    return true;
}

void TMasterConfig::SetDefaultFolders()
{
    // Clearing all five store entries first makes LoadStartUpFolders resolve them again.
    FFolderStore->SetZarvoAppFolder(QString());
    FFolderStore->SetZarvoProjectFolder(QString());
    FFolderStore->SetZarvoTmpDataFolder(QString());
    FFolderStore->SetZarvoScriptFolder(QString());
    FFolderStore->SetZarvoReportFolder(QString());
    try {
        LoadStartUpFolders();
    } catch (const std::exception& e) {
        // A failure only sets Alert; the settings still copy whatever the store now holds.
        Alert = QString::fromUtf8(e.what());
    }
    FSystemSettings->AppFolder = FFolderStore->ZarvoAppFolder();
    FSystemSettings->ProjectFolder = FFolderStore->ZarvoProjectFolder();
    FSystemSettings->Tempfolder = FFolderStore->ZarvoTmpDataFolder();
    FSystemSettings->Scriptfolder = FFolderStore->ZarvoScriptFolder();
    FSystemSettings->Reportfolder = FFolderStore->ZarvoReportFolder();
}

bool TMasterConfig::CheckPackagedProgram(const QString& Value)
{
    const QFileInfo program(ExecFilename);
    // In a package install nothing is unpacked, so the program ExtractProgramFile named must
    // already be there and executable.
    if (program.isFile() && program.isExecutable()) {
        return true;
    }
    Alert = QStringLiteral("Cannot save the application to the target folder %1.\n"
                           "The Debian package's program %2 is missing or not executable: reinstall the package.")
                .arg(Value, ExecFilename);
    return false;
}

bool TMasterConfig::ExtractProgramFile(const QString& Value)
{
    // Set first, so that the package check, the menu entry and later running checks use the
    // program in the target folder.
    ExecFilename = InstalledProgramOf(Value);
    Warning.clear();
    if (Packaged()) {
        if (!CheckPackagedProgram(Value)) {
            return false;
        }
    } else {
        QString reason;
        // Unpacks the payload carried by the installer file into Value.
        if (!UnzipToFolder(InstallerFile, Value, reason)) {
            Alert = QStringLiteral("Cannot save the application to the target folder %1.\n%2").arg(Value, reason);
            return false;
        }
        // The package brings its own menu entry.
        if (!CreateAppLink(ExecFilename)) {
            AddWarning(QStringLiteral("Folder and executable installed - No link created"));
        }
    }
    // The marker is looked for in the share folder of the installed bin folder; when present, the
    // settings are told to reset the reports.
    if (InstallHasMarker(InstallShareFolderOf(Value + QStringLiteral("bin")), InstallUpdateReportsMarker)) {
        FSystemSettings->SetResetReports(true);
    }
    CheckBrowserRuntime();
    // CreateAppLink may have left an error in Alert; it is cleared because a failed link is
    // already reported as a Warning.
    Alert.clear();
    return true;
}

bool TMasterConfig::CreateAppLink(const QString& AFilename)
{
    QString error;
    if (WriteAppLink(AppLinkFileName(), AFilename, LinkDesc, error)) {
        return true;
    }
    Alert = error;
    return false;
}

// The report and help pages need QtWebEngine; without it the program still
// runs, so its absence is only a warning. The library is looked for where
// the loader finds this Qt's libraries (and LD_LIBRARY_PATH), not loaded:
// loading it would run its start-up code in this program.
void TMasterConfig::CheckBrowserRuntime()
{
    // LD_LIBRARY_PATH is searched first with empty entries skipped, then Qt's own library folder;
    // the first folder holding the file ends the check without a warning.
    QStringList folders = qEnvironmentVariable("LD_LIBRARY_PATH").split(u':', Qt::SkipEmptyParts);
    folders << QLibraryInfo::path(QLibraryInfo::LibrariesPath);
    for (const QString& folder : folders) {
        if (QFileInfo(QDir(folder).filePath(BrowserRuntimeLibrary)).isFile()) {
            return;
        }
    }
    AddWarning(QStringLiteral("The browser runtime (QtWebEngine) is not installed: the report and help pages need it. "
                              "Install the Debian packages libqt6webenginecore6 and libqt6webenginewidgets6."));
}

void TMasterConfig::AddWarning(const QString& Text)
{
    // Warnings are joined with newlines and never start with one.
    Warning += (Warning.isEmpty() ? QString() : QStringLiteral("\n")) + Text;
}

bool TMasterConfig::SilentInstall()
{
    // Captured once for the messages; SetFolder rewrites the setting with its trailing "/", which
    // is why ExtractProgramFile reads AppFolder() again.
    const QString appFolder = AppFolder();
    Say(QStringLiteral("Checking App folder %1...").arg(appFolder));
    if (!SetFolder(appFolder, QStringLiteral("App Folder"))) {
        Say(Alert);
        return false;
    }
    Say(QStringLiteral("Extracting App to %1").arg(appFolder));
    if (!ExtractProgramFile(AppFolder())) {
        Say(Alert);
        Say(QStringLiteral("Failed Extracting App to %1").arg(appFolder));
        return false;
    }
    if (!Warning.isEmpty()) {
        Say(Warning);
    }
    Say(QStringLiteral("Checking other folders..."));
    // The values are copied before the loop; SetFolder then rewrites each setting with its trimmed
    // form and trailing "/".
    const std::pair<QString, QString> folders[] = {
        {FSystemSettings->ProjectFolder, QStringLiteral("Project Folder")},
        {FSystemSettings->Reportfolder, QStringLiteral("Report Folder")},
        {FSystemSettings->Scriptfolder, QStringLiteral("Script Folder")},
        {FSystemSettings->Tempfolder, QStringLiteral("Temp Folder")},
    };
    for (const auto& [folder, name] : folders) {
        // Stops at the first failure; folders already created stay.
        if (!SetFolder(folder, name)) {
            Say(Alert);
            Say(QStringLiteral("Failed creating %1").arg(folder));
            return false;
        }
    }
    Say(QStringLiteral("Saving settings..."));
    // InternalErrors is text: if it is 40 characters long before Save and 90 after, only the last
    // 50 are printed.
    const qsizetype knownErrors = FSystemSettings->InternalErrors().size();
    if (!FSystemSettings->Save()) {
        Say(FSystemSettings->InternalErrors().mid(knownErrors).trimmed());
        Say(QStringLiteral("Failed saving settings"));
        return false;
    }
    // The settings file is written before the folder record, so a failure here leaves the settings
    // file already saved.
    if (!FFolderStore->SaveStdRegInfo()) {
        Say(QStringLiteral("Failed saving settings"));
        return false;
    }
    Say(QStringLiteral("Process done!"));
    return true;
}

bool TMasterConfig::IsZarvoRunning() const
{
    return IsProgramRunning(ExecFilename);
}

QString TMasterConfig::KeptDataText() const
{
    QStringList kept;
    const QString folders[] = {FSystemSettings->ProjectFolder, FSystemSettings->Reportfolder,
                               FSystemSettings->Scriptfolder, FSystemSettings->Tempfolder};
    for (const QString& folder : folders) {
        // A folder is listed only when it exists, and only once when several settings name the
        // same folder.
        if (!folder.isEmpty() && QFileInfo(folder).isDir() && !kept.contains(folder)) {
            kept << QStringLiteral("  ") + folder;
        }
    }
    // The settings file and the folder record are always named, since uninstalling never touches
    // them.
    kept << QStringLiteral("  the settings file %1")
                .arg(WithTrailingDelimiter(FSystemSettings->ProjectFolder) + FSystemSettings->SystemSettingsFilename)
         << QStringLiteral("  the folder record of the user's settings");
    return QStringLiteral("Kept, with your data:\n") + kept.join(QLatin1Char('\n'));
}

bool TMasterConfig::FinishUninstall()
{
    if (Packaged()) {
        Alert = QStringLiteral("SQL QRX is installed by the Debian package: remove it with apt");
        return false;
    }
    const QString appFolder = AppFolder();
    // Recomputed from the current application folder, so the running check targets the program
    // that would be removed.
    ExecFilename = InstalledProgramOf(appFolder);
    // Without the installed-files record in the folder, nothing is touched.
    if (!QFileInfo(QDir(appFolder).filePath(InstalledFilesName)).isFile()) {
        Alert = QStringLiteral("SQL QRX is not installed in %1: nothing was removed").arg(appFolder);
        return false;
    }
    if (IsZarvoRunning()) {
        Alert = QStringLiteral("SQL QRX is running (%1): close it and uninstall again; nothing was removed")
                    .arg(ExecFilename);
        return false;
    }
    QStringList failures;
    // The menu entry is removed even when some files could not be, and both kinds of failure end
    // up in one Alert.
    const bool removed = RemoveInstalledFiles(appFolder, failures);
    const QString link = AppLinkFileName();
    if (QFileInfo::exists(link) && !QFile::remove(link)) {
        failures << QStringLiteral("The menu entry %1 cannot be removed").arg(link);
    }
    if (!removed || !failures.isEmpty()) {
        Alert = QStringLiteral("SQL QRX could not be uninstalled completely; these stay:\n  ") +
                failures.join(QStringLiteral("\n  "));
        return false;
    }
    Alert = QStringLiteral("SQL QRX has been uninstalled\n") + KeptDataText();
    return true;
}

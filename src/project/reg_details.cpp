/*
 * Works out the application's folders from platform locations and the user store, and routes
 * outgoing mail. LoadFolderDetails gathers the data and documents locations, reads the recorded
 * folders through LoadStdRegInfo, and derives the app, project, temporary, report and script
 * folders, using defaults where nothing is recorded. Mail goes through a process-wide sender that
 * InstallMailSender replaces. Until then every send is refused with a completion event posted to
 * the caller.
 */
#include "project/reg_details.h"

#include "core/run_control.h"
#include "core/trace_checkpoints.h"
#include "project/completion_file_name.h"
#include "project/system_folders.h"
#include "project/window_messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QSettings>
#include <QStandardPaths>

namespace {

const QString RegDetailsAppFolderName = QStringLiteral("SQL Zarvo V6/");
const QString RegDetailsDataFolderName = QStringLiteral("SQL QRX/");

// Until a real sender is installed, every mail fails at once, so that no
// mail is ever reported as sent.
void RefuseMailWithoutSender(QObject* Caller, const TEmail& /*Email*/, const TSystemSettings* /*Settings*/)
{
    if (Caller) {
        // The caller learns of the failure through its event queue, as it would when a real send
        // finishes, not through a return value.
        QCoreApplication::postEvent(
            Caller, new TTextMessageEvent(WM_EMAIL_DONE, -1,
                                          QStringLiteral("The e-mail was not sent: no mail service is available.")));
    }
}

TMailSender& InstalledMailSender()
{
    // A function-local static, so the refusing sender is in place on first use whether or not
    // InstallMailSender has run.
    static TMailSender sender = RefuseMailWithoutSender;
    return sender;
}

// Folder, with a trailing "/", or empty when it is blank.
QString RegDetailsFolder(const QString& Folder)
{
    return Folder.trimmed().isEmpty() ? QString() : WithTrailingDelimiter(Folder);
}

} // namespace

void InstallMailSender(TMailSender Sender)
{
    // An empty sender puts the refusing one back, so there is always a sender to call.
    InstalledMailSender() = Sender ? std::move(Sender) : TMailSender(RefuseMailWithoutSender);
}

// applicationFilePath needs a QCoreApplication, so without one AppName stays empty and
// ProgramFilesFolder returns nothing.
TRegDetails::TRegDetails()
    : AppName(QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString())
{
}

QString TRegDetails::ReadFolder(const QString& Value)
{
    // Trims before adding the slash, so "  /x  " reads as "/x/", while WrittenFolder keeps the
    // blanks.
    return RegDetailsFolder(Value.trimmed());
}

QString TRegDetails::WrittenFolder(const QString& Value)
{
    return RegDetailsFolder(Value);
}

QString TRegDetails::ProgramFilesFolder() const
{
    if (AppName.isEmpty()) {
        return QString();
    }
    const QString appDir = QFileInfo(AppName).absolutePath();
    // The parent of the executable's folder: "/opt/app/bin/prog" gives "/opt/app/".
    return WithTrailingDelimiter(QFileInfo(appDir).absolutePath());
}

void TRegDetails::LoadSpecialFolders()
{
    const QStringList shared = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    // The last shared location is taken only when there are at least two; with just one,
    // MachineAppData stays empty.
    MachineAppData = shared.size() > 1 ? RegDetailsFolder(shared.last()) : QString();
    UserAppData = RegDetailsFolder(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    MyDocFolder = DocumentsFolder();
}

bool TRegDetails::LoadFolderDetails()
{
    LogCheckpoint(cpLoadFolderDetails);
    LoadSpecialFolders();
    // Fails before the store is read when either user folder is unknown.
    if (UserAppData.isEmpty() || MyDocFolder.isEmpty()) {
        return false;
    }
    LoadStdRegInfo();
    if (StdRegInfo.AppFolder.trimmed().isEmpty()) {
        const QString programFiles = ProgramFilesFolder();
        SetZarvoAppFolder(programFiles.isEmpty() ? QString() : programFiles + RegDetailsAppFolderName);
    } else {
        SetZarvoAppFolder(StdRegInfo.AppFolder);
    }
    SetZarvoProjectFolder(StdRegInfo.ProjectFolder.trimmed().isEmpty() ? MyDocFolder + RegDetailsDataFolderName
                                                                       : StdRegInfo.ProjectFolder);
    // The temporary data stays with the user's local data whatever the
    // store records.
    SetZarvoTmpDataFolder(UserAppData + RegDetailsDataFolderName + QStringLiteral("Temp/"));
    // The report and script folders sit under the project folder, so they must be set after it.
    SetZarvoReportFolder(ZarvoProjectFolder() + QStringLiteral("Reports/"));
    SetZarvoScriptFolder(ZarvoProjectFolder() + QStringLiteral("Script/"));
    return true;
}

void TRegDetails::LoadStdRegInfo()
{
    LogCheckpoint(cpLoadStdRegInfo);
    // The proxy server survives the reset, while every other field is replaced from the store.
    const QString proxyServer = StdRegInfo.ProxyServer;
    StdRegInfo = TV6RegData();
    StdRegInfo.ProxyServer = proxyServer;

    const std::unique_ptr<QSettings> store = OpenUserStore();
    const TRegisteredFolders folders = LoadRegisteredFolders(*store);
    StdRegInfo.AppFolder = folders.AppLocation;
    StdRegInfo.ProjectFolder = folders.ProjectFolder;
    // Set when the store records no folders.
    NoRegEntry = !folders.Recorded;
    Secrets = LoadStoredSecrets(*store);
}

bool TRegDetails::SaveStdRegInfo()
{
    LogCheckpoint(cpSaveStdRegInfo);
    // Only the two folders are written back; the proxy server and secrets are not.
    return SaveRegisteredFolders(TRegisteredFolders{StdRegInfo.AppFolder, StdRegInfo.ProjectFolder});
}

void TRegDetails::SendEmail(QObject* ACaller, const TEmail& Email, const TSystemSettings* SystemSettings)
{
    LogCheckpoint(cpSendEmail);
    FCaller = ACaller;
    InstalledMailSender()(ACaller, Email, SystemSettings);
}

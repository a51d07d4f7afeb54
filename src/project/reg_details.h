#pragma once

#include "project/user_store.h"

#include <QString>

#include <functional>

class QObject;
class TEmail;
class TSystemSettings;

// The folders and proxy settings recorded for the user, as LoadStdRegInfo
// leaves them. Folders are kept whole, however long.
struct TV6RegData {
    QString AppFolder;
    QString ProjectFolder;
    QString TmpDataFolder;
    QString ReportFolder;
    QString ScriptFolder;
    bool CheckForUpdates = true;
    bool UseProxy = false;
    QString ProxyServer;
    QString UserName;
    QString Password;
    int ProxyPort = 0;
    int DefaultProjectType = 1;
};

// Hands a mail to whatever sends it. The sender answers Caller with
// WM_EMAIL_DONE: a negative first parameter and the error text on failure.
using TMailSender = std::function<void(QObject* Caller, const TEmail& Email, const TSystemSettings* Settings)>;

// Installs the sender SendEmail uses; an empty one brings back the one
// present at start, which sends nothing and answers every mail with a
// failure. Installed on the main thread at start-up.
void InstallMailSender(TMailSender Sender);

// Where the application and its data live: the application, project,
// temporary data, report and script folders, worked out from the folders
// recorded in the per-user store (user_store.h), the user's special folders
// and the installation prefix. Also the application's way to send a mail.
// Main thread only.
class TRegDetails {
public:
    TRegDetails();

    // Works out the five folders. False only when the user's documents or
    // local data folder is unknown.
    bool LoadFolderDetails();
    // Resets StdRegInfo and reads the recorded folders and the secrets from
    // the user's store; NoRegEntry tells whether the store held no folder.
    void LoadStdRegInfo();
    // Records AppFolder and ProjectFolder in the user's store (owner-only);
    // false when the store cannot be written.
    bool SaveStdRegInfo();

    // Each read gives the value with a trailing "/", or an empty text for a
    // blank one; each write stores the value with a trailing "/" (a blank
    // value stays empty rather than naming the root folder).
    QString ZarvoAppFolder() const { return ReadFolder(StdRegInfo.AppFolder); }
    void SetZarvoAppFolder(const QString& Value) { StdRegInfo.AppFolder = WrittenFolder(Value); }
    QString ZarvoProjectFolder() const { return ReadFolder(StdRegInfo.ProjectFolder); }
    void SetZarvoProjectFolder(const QString& Value) { StdRegInfo.ProjectFolder = WrittenFolder(Value); }
    QString ZarvoTmpDataFolder() const { return ReadFolder(StdRegInfo.TmpDataFolder); }
    void SetZarvoTmpDataFolder(const QString& Value) { StdRegInfo.TmpDataFolder = WrittenFolder(Value); }
    QString ZarvoReportFolder() const { return ReadFolder(StdRegInfo.ReportFolder); }
    void SetZarvoReportFolder(const QString& Value) { StdRegInfo.ReportFolder = WrittenFolder(Value); }
    QString ZarvoScriptFolder() const { return ReadFolder(StdRegInfo.ScriptFolder); }
    void SetZarvoScriptFolder(const QString& Value) { StdRegInfo.ScriptFolder = WrittenFolder(Value); }

    // The folder installations go under: the parent of the folder that
    // holds AppName, with a trailing "/"; empty when AppName is empty.
    QString ProgramFilesFolder() const;

    // Hands Email to the installed mail sender; the outcome reaches ACaller
    // as WM_EMAIL_DONE.
    void SendEmail(QObject* ACaller, const TEmail& Email, const TSystemSettings* SystemSettings);

    TV6RegData StdRegInfo;
    // The secrets recorded for the user; empty ones leave the built-in
    // secrets in force. Never logged or shown.
    TStoredSecrets Secrets;
    // The system's shared data folder, the user's local data folder and
    // documents folder, each with a trailing "/" when known.
    QString MachineAppData;
    QString UserAppData;
    QString MyDocFolder;
    TSystemSettings* SysSettings = nullptr;   // not owned
    // The executable's full path; the running program's by default.
    QString AppName;
    QObject* GenericHandle = nullptr;   // the main window; not owned
    // Set when the last LoadStdRegInfo found no folder recorded.
    bool NoRegEntry = false;

private:
    static QString ReadFolder(const QString& Value);
    static QString WrittenFolder(const QString& Value);
    void LoadSpecialFolders();

    QObject* FCaller = nullptr;   // the window of the last mail; not owned
};

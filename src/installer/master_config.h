#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class TRegDetails;
class TSystemSettings;

// The engine of zarvoconfig: prepares the first settings and the folders of
// the current user, installs the program files from the payload of the
// installer file (or checks those of the Debian package), writes the menu
// entry, and removes an install again. Operations answer booleans and leave
// their text in Error, Alert or Warning; nothing raises to the caller. It
// runs as the user and never asks for privileges.
class TMasterConfig {
public:
    // Stage codes of StartUp (DontProceed); anything at or below
    // StageStopped means StartUp stopped.
    static constexpr int StageCreated = 20;
    static constexpr int StageStartUp = 22;
    static constexpr int StageFolderStore = 23;
    static constexpr int StageSettings = 24;
    static constexpr int StageMainForm = 25;
    static constexpr int StageFolderDetails = 26;
    static constexpr int StageLoadSettings = 37;
    static constexpr int StageStopped = 54;
    static constexpr int StageReady = 55;

    // The window that drives the engine, or nullptr on the command line.
    explicit TMasterConfig(QObject* AForm = nullptr);
    ~TMasterConfig();
    TMasterConfig(const TMasterConfig&) = delete;
    TMasterConfig& operator=(const TMasterConfig&) = delete;

    // Prepares the settings and the five folders; the result is in
    // DontProceed, Error and Alert.
    void StartUp();
    bool Ready() const { return DontProceed > StageStopped; }

    // Trims Value, appends "/", creates the folder with its parents and
    // records it as FolderName ("App Folder", "Project Folder", "Report
    // Folder", "Script Folder", "Temp Folder"). Alert says what happened.
    bool SetFolder(const QString& Value, const QString& FolderName);
    // The five folders as recorded for the user, defaults for the rest.
    void SetDefaultFolders();

    // Installs the program files into the application folder Value (with
    // its trailing "/") from the installer file, or checks the package's
    // program; then the menu entry (a Warning when it fails), the report
    // refresh flag when the marker is there, and the browser runtime check
    // (a Warning when missing).
    bool ExtractProgramFile(const QString& Value);
    // The per-user menu entry for the program AFilename.
    bool CreateAppLink(const QString& AFilename);

    // The whole install without a window, each step a line to Console.
    bool SilentInstall();
    void Uninstall() { FinishUninstall(); }
    // Removes the installed program files and the menu entry; refused for a
    // package install and while the program runs. The data folders, the
    // settings file and the folder record stay and Alert names them.
    bool FinishUninstall();
    // True while a process runs the installed program (ExecFilename).
    bool IsZarvoRunning() const;

    // The program's files come from the Debian package (its marker is in
    // the share folder of zarvoconfig).
    bool Packaged() const;

    TSystemSettings* SystemSettings() const { return FSystemSettings.get(); }
    TRegDetails* FolderStore() const { return FFolderStore.get(); }
    // The application folder of the settings, with its trailing "/".
    QString AppFolder() const;

    QString APP_PROGNAME;
    int DontProceed = StageCreated;
    QString Error;
    QString Alert;
    QString Warning;
    QString LinkName;
    QString LinkDesc = QStringLiteral("SQL Server + Oracle + MySQL Compare and View tool");
    QObject* OwnerForm = nullptr;
    QString ExecFilename;

    // Where the engine looks; the running zarvoconfig's by default, set by
    // the tests.
    QString InstallerFile;   // the file carrying the payload
    QString ShareFolder;     // share/sqlqrx/ beside zarvoconfig, with "/"
    QString BrowserRuntimeLibrary = QStringLiteral("libQt6WebEngineCore.so.6");   // a file name
    // Receives each console line; none by default.
    std::function<void(const QString&)> Console;

private:
    void LoadStartUpFolders();
    void Say(const QString& Line) const;
    bool CheckPackagedProgram(const QString& Value);
    void CheckBrowserRuntime();
    void AddWarning(const QString& Text);
    QString KeptDataText() const;

    std::unique_ptr<TRegDetails> FFolderStore;
    std::unique_ptr<TSystemSettings> FSystemSettings;
};

// The program's file name and where it lies under the application folder.
extern const QString MasterConfigProgramName;
QString InstalledProgramOf(const QString& AppFolder);

// The start-up error when the engine's own objects cannot be made.
extern const QString StartUpObjectsError;

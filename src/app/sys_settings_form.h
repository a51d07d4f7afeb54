#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TRegDetails;
class TSystemSettings;

// The "System Preferences" window: the application's folders, the global
// project settings, the mail server with a test mail, and the proxy. The
// controls hold the edits; the shared settings take them only when Save
// succeeds, so Cancel, even after a test mail, leaves them as they were.
// Saving tells every window with WM_SAVE_SYSTEM_SETTINGS: 0 saved, 1 the
// settings file found in the new project folder was loaded, 2 the project
// folder changed. The window deletes itself when it closes.
class TfSysSettings : public QWidget {
    Q_OBJECT

public:
    explicit TfSysSettings(QWidget* Parent = nullptr);
    ~TfSysSettings() override;

    // The settings being edited (not owned).
    TSystemSettings* SysSettings() const { return FSysSettings; }
    void SetSysSettings(TSystemSettings* Value) { FSysSettings = Value; }
    // Keeps the folder and mail object (not owned) and fills every control.
    // ClientHeight is the main window's client height, which decides
    // whether the title picture shows.
    void Load(TRegDetails* ARegDetail, int ClientHeight = 0);

    // The chosen project folder holds a settings file.
    bool RefreshPM() const { return FRefreshPM; }
    bool ChangedProjectFolder() const { return FChangedProjectFolder; }
    // The last note a failed save showed.
    const QString& LastNote() const { return FLastNote; }

    // Answers the "Found Settings" question; true for OK. Replaceable so
    // that the question can be answered without a dialog.
    std::function<bool()> AskUseFoundSettings;
    // Picks a folder for a "Browse" button: (title, start folder) -> the
    // folder, or empty when cancelled. Replaceable like the question.
    std::function<QString(const QString& Title, const QString& Start)> BrowseForFolder;
    // Called once as the window closes: true after a save.
    std::function<void(bool Saved)> OnClosed;

    // Save and Cancel, as their buttons do.
    void bSaveClick();
    void bCloseClick();
    void bTestEmailClick();
    void bResetWarnsClick();
    // Browse and Revert of the folders: 0 project, 1 report, 2 temp, 3 script.
    void BrowseClick(int Folder);
    void RevertClick(int Folder);
    // What entering and leaving a folder edit does.
    void FolderEnter(QLineEdit* Edit);
    void FolderExit(QLineEdit* Edit);

    QTabWidget* pcPages = nullptr;
    // The title, large on a tall screen and hidden on a short one.
    QLabel* lTitlePicture = nullptr;
    QWidget* pTitle = nullptr;
    // Folders
    QLineEdit* eDataFolder = nullptr;
    QLineEdit* eReportFolder = nullptr;
    QLineEdit* eTempLocation = nullptr;
    QLineEdit* eScriptFolder = nullptr;
    QPushButton* bBrowse[4] = {};
    QPushButton* bRevert[4] = {};
    // General
    QComboBox* cbDefaultProjectType = nullptr;
    QCheckBox* cbUpdates = nullptr;
    QCheckBox* cbSavePass = nullptr;
    QCheckBox* cbAutoRefresh = nullptr;
    QCheckBox* cbTabs = nullptr;
    QSpinBox* eTabs = nullptr;
    QComboBox* cbTabStyle = nullptr;
    QLineEdit* eConTimeOut = nullptr;
    QLineEdit* eCmdTimeOut = nullptr;
    QCheckBox* cbAutoChkMap = nullptr;
    QCheckBox* cbHideTrans = nullptr;
    QCheckBox* cbAutoSave = nullptr;
    QCheckBox* cbPersistFilter = nullptr;
    QCheckBox* cbServerSide = nullptr;
    QCheckBox* cbPSTextFilter = nullptr;
    QCheckBox* cbAutoRunTab = nullptr;
    QCheckBox* cbAllowMove = nullptr;
    QCheckBox* cbTab = nullptr;
    QCheckBox* cbXact = nullptr;
    QCheckBox* cbSingleXAct = nullptr;
    QCheckBox* cbNoExec = nullptr;
    QCheckBox* cbAllowDelete = nullptr;
    QCheckBox* cbFormatFile = nullptr;
    QCheckBox* cbPGSort = nullptr;
    QCheckBox* cbKeepSwitch = nullptr;
    QWidget* pMySQL = nullptr;
    QCheckBox* cbMySQLExt = nullptr;
    QCheckBox* cbMySQLEmbed = nullptr;
    QLineEdit* eLoginPassword = nullptr;
    QPushButton* bResetWarns = nullptr;
    // Email
    QLineEdit* eHost = nullptr;
    QSpinBox* sePort = nullptr;
    QLineEdit* eUser = nullptr;
    QLineEdit* eEmailPass = nullptr;
    QComboBox* cbTLS = nullptr;
    QLineEdit* eSender = nullptr;
    QLineEdit* eSendTo = nullptr;
    QPushButton* bTestEmail = nullptr;
    QLabel* lWaitDe = nullptr;
    QProgressBar* gWaitEm = nullptr;
    // Proxy
    QCheckBox* cbProxy = nullptr;
    QLineEdit* eProxyServer = nullptr;
    QLineEdit* ePort = nullptr;
    QLineEdit* eUserName = nullptr;
    QLineEdit* ePassword = nullptr;
    QComboBox* cbAuth = nullptr;
    QPushButton* bSave = nullptr;
    QPushButton* bClose = nullptr;

protected:
    bool event(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QWidget* BuildFoldersPage();
    QWidget* BuildGeneralPage();
    QWidget* BuildEmailPage();
    QWidget* BuildProxyPage();
    QWidget* BuildButtons();
    QCheckBox* AddCheck(QWidget* Page, const QString& Caption);

    void LoadControls();
    void LoadGeneral();
    void LoadMailAndProxy();
    void ProxyChanged();
    // Writes the controls into Target in the order the Part of the save
    // needs; the group sort message goes out only when Target is the shared
    // settings and its rule changed.
    void Store(TSystemSettings& Target, bool Shared);
    void StoreGeneral(TSystemSettings& Target, bool Shared);
    void StoreMailAndProxy(TSystemSettings& Target);
    void WriteProjectFolderToStore(const QString& Folder);

    void ProposeFolders(const QString& ProjectFolder);
    void KeepRevertTexts();
    bool RunFolderCheck();
    void SaveWithFoundSettings();
    void Finish(bool Saved, int Code);
    void EmailDone(qintptr Outcome, const QString& Text);
    QLineEdit* FolderEdit(int Folder) const;

    TRegDetails* RegDetail = nullptr;
    TSystemSettings* FSysSettings = nullptr;
    // The copy a test mail goes out with.
    std::unique_ptr<TSystemSettings> FMailSettings;
    bool FRefreshPM = false;
    bool FChangedProjectFolder = false;
    bool FClosed = false;
    int FClientHeight = 0;
    QString OrgProjFolder;
    QString OrgReportFolder;
    QString OrgTempFolder;
    QString OrgScriptFolder;
    QString FLastNote;
};

// Folder edits whose text names no existing folder are painted this colour.
QColor SysMissingFolderColor();

#pragma once

#include "app/web/web_types.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMovie;
class QStackedWidget;
class QTextBrowser;
class QTimer;
class TFinishRow;
class TNewButton;
class TWizardEngine;
class TWizardShell;

// The window of zarvoconfig without a switch: a borderless wizard of six
// pages (release notes, licence, application folder, data folders, default
// settings, finish) that installs through the engine /S uses and shows a
// status row per step. It also uninstalls, tests internet access through
// the proxy settings and starts the installed program on quit.
class TfMain : public QWidget {
    Q_OBJECT

public:
    enum TPage { pgReleaseNotes, pgLicense, pgAppFolder, pgDataFolder, pgConfig, pgFinish };
    enum TRow { rowExecutable, rowProject, rowReport, rowTemp, rowSettings };
    static constexpr int CaptionBandHeight = 16;
    static constexpr int ClientWidth = 647;
    static constexpr int ClientHeight = 661;

    TfMain(std::unique_ptr<TWizardEngine> Engine, std::unique_ptr<TWizardShell> Shell, QWidget* Parent = nullptr);
    ~TfMain() override;

    // The first activation: starts the engine up and fills the pages.
    void FormActivate();
    void MakePage(int PageID);
    int PageIndex() const;

    void bActionClick();
    void bPrevClick();
    void bCancelClick();
    void bUninstallClick();
    void bWebClick();
    void cbLicAgreeClick();
    void eAppFolderChange();
    void bBrowseAppFolderClick();
    void bBrowseDataFolderClick();
    void bBrowseReportFolderClick();
    void bBrowseScriptClick();
    void bBrowseTempFolderClick();
    void bRevertRepClick();
    void bRevertScriptClick();
    void bRevertTempClick();
    void bDefaultClick();
    void cbProxyClick();
    void eUserNameExit();
    void lTestClick();
    void RunTimerTimer();
    void TestZarvoConnect(bool Answered);
    // False when the port is not a whole number (the port is kept) or the
    // proxy could not be set otherwise.
    bool SetProxyData();

    TWizardEngine& Engine() const { return *MC; }
    bool HasLoaded() const { return FHasLoaded; }
    bool InstalledOK() const { return FInstalledOK; }
    bool HadIssue() const { return FHadIssue; }
    // The finish work runs from its start until its end (or its failure).
    bool Finishing() const { return FFinishing; }
    QTimer* RunTimer() const { return FRunTimer; }

    // The pause between the finish steps, so that the rows appear one after
    // the other; the tests make it 0.
    int FinishPauseMs = 1000;
    // The site the net access test connects to, and how far it trusts.
    TWebServiceSettings NetService;
    // The maker's web site.
    QString WebAddress = QStringLiteral("https://www.sqlqrx.com");

    QStackedWidget* PageList = nullptr;
    QLabel* lWelcome = nullptr;
    QTextBrowser* mRelNotes = nullptr;
    QTextBrowser* mLicense = nullptr;
    QCheckBox* cbLicAgree = nullptr;
    QLabel* lAppExplain = nullptr;
    QLineEdit* eAppFolder = nullptr;
    TNewButton* bBrowseAppFolder = nullptr;
    QLabel* lAppWarning = nullptr;
    QLineEdit* eDataFolder = nullptr;
    QLineEdit* eReportFolder = nullptr;
    QLineEdit* eScriptFolder = nullptr;
    QLineEdit* eTempFolder = nullptr;
    TNewButton* bBrowseDataFolder = nullptr;
    TNewButton* bBrowseReportFolder = nullptr;
    TNewButton* bBrowseScript = nullptr;
    TNewButton* bBrowseTempFolder = nullptr;
    TNewButton* bRevertRep = nullptr;
    TNewButton* bRevertScript = nullptr;
    TNewButton* bRevertTemp = nullptr;
    TNewButton* bDefault = nullptr;
    QComboBox* cbProjectType = nullptr;
    QLabel* lCurrentType = nullptr;
    QCheckBox* cbAutoUpdate = nullptr;
    QCheckBox* cbProxy = nullptr;
    QLineEdit* eProxyServer = nullptr;
    QLineEdit* eUserName = nullptr;
    QLineEdit* ePassword = nullptr;
    QLineEdit* ePort = nullptr;
    QComboBox* cbAuth = nullptr;
    QList<QWidget*> ProxyControls;   // the proxy labels, edits and combo
    QLabel* lConfigWarning = nullptr;
    QLabel* lTest = nullptr;
    std::array<TFinishRow*, 5> FinishRows{};
    QLabel* iResult = nullptr;
    QLabel* lResult = nullptr;
    QCheckBox* cbRunOnQuit = nullptr;
    TNewButton* bWeb = nullptr;
    TNewButton* bUninstall = nullptr;
    TNewButton* bPrev = nullptr;
    TNewButton* bAction = nullptr;
    TNewButton* bCancel = nullptr;
    QLabel* aniWait = nullptr;

protected:
    bool event(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;

private:
    // Building the window (main_form_pages.cpp).
    void BuildWindow();
    QWidget* BuildReleaseNotesPage();
    QWidget* BuildLicensePage();
    QWidget* BuildAppFolderPage();
    QWidget* BuildDataFolderPage();
    QWidget* BuildConfigPage();
    QWidget* BuildFinishPage();
    QWidget* BuildButtonBar();
    void ConnectHandlers();

    // Filling the pages after the start-up.
    void FillFromSettings();
    void FillFolderEdits();
    void ShowCurrentProjectType();
    void ShowStartUpFailure();
    void LoadDocuments();

    void BrowseInto(QLineEdit* Edit, TNewButton* Revert);
    void SuggestDataFolders(const QString& Project);
    void StartWait();
    void StopWait();

    // The finish work (main_form_finish.cpp): BeginFinish, then the steps
    // one after another with a pause between, then EndFinish.
    void BeginFinish();
    void SaveConfigData();
    void RunFinishStep(int Step);
    void InstallProgramStep();
    void ProjectFolderStep();
    void DataFoldersStep();
    void SettingsStep();
    void FolderStep(TRow Row, QLineEdit* Edit, const QString& FolderName);
    void FailFinish(const QString& Reason);
    void EndFinish();
    void SetFinishRow(TRow Row, int Kind, const QString& Text);

    std::unique_ptr<TWizardEngine> MC;
    std::unique_ptr<TWizardShell> FShell;
    QTimer* FRunTimer = nullptr;
    QMovie* FWaitMovie = nullptr;
    bool FHasLoaded = false;
    bool FInstalledOK = false;
    bool FHadIssue = false;
    bool FFinishing = false;
    bool FProgramInstalled = false;
    TRow FCurrentRow = rowExecutable;
    QString FFailure;
    QString OrgReportFolder;
    QString OrgTempFolder;
    QString OrgScriptFolder;
};

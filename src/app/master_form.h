#pragma once

#include "app/master_error_handler.h"
#include "app/master_tab_history.h"
#include "app/master_web_replies.h"
#include "project/system_settings.h"

#include <QList>
#include <QMainWindow>

#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QTabBar;
class QTimer;
class QToolButton;
class TGlobalSaveList;
class TJvTabBarZarvoPainter;
class TRegDetails;
class TShellTabManager;
class TfError;
class TfGeneral;

// The default bounds of the main window on a monitor whose work area is
// WorkArea: 90 % of its width and height, centred in it. Width and height
// go in the Right and Bottom places.
TWindowBounds DefaultWindowBounds(const QRect& WorkArea);

// The main window. It is built and configured by the program's start and
// then starts itself through a chain of posted messages: its first
// activation, WM_APP_STARTUP (the project folder and the start-up
// questions), WM_START_PROJECT_MANAGER (the project manager tab) and
// WM_SHOW_ALERTS (the alerts, then the command-line run or the last active
// project). A quiet run never shows it; the program posts WM_APP_STARTUP
// itself.
class QKeyEvent;

class TfMaster : public QMainWindow {
    Q_OBJECT

public:
    explicit TfMaster(QWidget* Parent = nullptr);
    ~TfMaster() override;

    // Works out the application folders, hands the user's secrets to the
    // routines that use them (before any file is read), gives the settings
    // their project folder and the default bounds on the monitor nearest
    // to this window. Settings is not owned and must outlive the window.
    void BaseConfig(TSystemSettings* Settings);
    // Links the window and the tab manager both ways (not owned).
    void SetTabManager(TShellTabManager* Manager);
    // Puts the window where the settings say: maximised, or at the stored
    // bounds on the stored monitor.
    void ApplyStoredPlacement();

    // Sets the colour-depth warning flag the first time the desktop has 23
    // bits per pixel or fewer, showing a note when WithMessage; true only
    // then.
    bool CheckLowRes(bool WithMessage);

    TRegDetails* RegDetails() const { return FRegDetails.get(); }
    TShellTabManager* TabManager() const { return FTabManager; }
    TSystemSettings* Settings() const { return FSettings; }
    QWidget* BasePanel() const { return FBasePanel; }
    QLabel* BaseLabel() const { return FBaseLabel; }
    QTabBar* TabBar() const;
    QToolButton* OptionsButton() const { return FOptionsButton; }
    QToolButton* HelpButton() const { return FHelpButton; }
    QToolButton* FeedbackButton() const { return FFeedbackButton; }
    QMenu* AppOptions() const { return FAppOptions; }
    bool FirstActivation() const { return FFirstActivation; }

    // Asks the tabs from the right-most leftwards to close, at most 100
    // times; answers the first tab that refused (selected), or -1.
    int CloseAllTabs();
    // Asks each work tab once to close; true when one stayed open.
    bool CloseWorkTabs();
    // Whether the tab at Index may close now; a refusing tab is shown to
    // the user through the project manager.
    bool TabCloseQuery(int Index);
    // Releases a tab the query let close.
    void TabClosed(int Index);
    // Selects the next (or previous) tab of a Ctrl+Tab run.
    void CycleTabs(bool Forward);
    // WM_SAVE_SYSTEM_SETTINGS: 99 stores the project manager's state; any
    // other stores the placement and settings, and 1 and 2 (the project
    // folder changed) re-read the project list, 1 after asking.
    void SaveSystemSettings(int Which);
    // Opens the preferences window over the client area.
    void ShowPreferences();
    // The about window, the release notes and the error window, each over
    // the dimmed client area with the tab bar locked until it closes.
    void ShowAbout();
    void ShowReleaseNotes();
    void ShowErrorWindow(const QString& Text);
    // The error window's close: the report goes out when the user agreed to
    // reports or asked to be contacted.
    void ErrorDone(TfError* Form);
    // Drops the feedback panel down from the Feedback button.
    void FeedbackClick();
    // Starts an update check the user asked for.
    void CheckForUpdatesClick();
    TfGeneral* General() const { return FGeneral; }
    TMasterWebReplies& WebReplies() { return *FWebReplies; }

    // The error handling of the window: an error escaped from a handler,
    // and one message of text.
    void HandleError(const std::exception& E);
    TMasterErrorHandler::TErrorOutcome GenericError(const QString& Message);
    TMasterErrorHandler& ErrorHandler() { return FErrorHandler; }

    // One tick of the tab switch's debounce timer.
    void TabListTick();
    QTimer* TabListTimer() const { return FTabListTimer; }
    const QList<int>& InternalTabList() const { return FInternalTabList; }
    const TMasterTabHistory& TabHistory() const { return FTabHistory; }
    int ActiveTabChanges() const { return FActiveTabChanges; }

    // Seams for the windows of the program that are not built yet, and for
    // tests: the error window, the hidden error report, the end of the
    // program, the notes and the questions of the window.
    static void SetErrorSeams(TMasterErrorHandler::TSeams Seams);
    static void SetNoteSink(std::function<void(const QString& Text, int Milliseconds)> Sink);
    static void SetQuestionSink(std::function<bool(const QString& Text)> Sink);

    // Where the window reads the desktop's colour depth and the keyboard's
    // modifiers; an empty function brings back the application's own.
    static void SetColorDepthReader(std::function<int()> Reader);
    static void SetModifierReader(std::function<Qt::KeyboardModifiers()> Reader);

protected:
    bool event(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    void BuildLayout();
    void PostToSelf(quint32 Msg);
    void FormActivate();
    void SZStartUp();
    void EnsureProjectFolder();
    void AskStartupQuestions();
    bool AskStartupQuestion(const QString& Text);
    void StartProjectMgr();
    void ShowAlerts();
    void ShowStartupAlerts();
    void HandleErrors();
    void StoreBounds();
    void BuildAppOptions();
    bool HandleKeyDown(const QKeyEvent& Key);
    void HandleKeyUp(const QKeyEvent& Key);
    void SendToTabWindow(int Index, quint32 Msg);
    void TabSelected(int Index);
    void TabSwitch();
    void CloseRequestedTab(int Index);
    bool CloseFormWork(QCloseEvent* Event);
    void FormClose();
    void ReleaseWorkTabWindows();
    void ShowMasterNote(const QString& Text, int Milliseconds);
    bool AskMaster(const QString& Text);
    void OptionsClick();
    void HelpClick();
    void MoveToDefaultScreen();
    TMasterErrorHandler::TSeams MakeErrorSeams();
    TMasterWebReplies::TSeams MakeWebSeams();
    bool PostErrorReport(const QString& Text, const QString& Email, bool AllowContact);
    void ShowOverBase(QWidget* Form);
    void CloseOverBase(QWidget* Form);

    TSystemSettings* FSettings = nullptr;
    TShellTabManager* FTabManager = nullptr;
    std::unique_ptr<TRegDetails> FRegDetails;
    TJvTabBarZarvoPainter* FTabBar = nullptr;
    QToolButton* FOptionsButton = nullptr;
    QToolButton* FHelpButton = nullptr;
    QToolButton* FFeedbackButton = nullptr;
    QMenu* FAppOptions = nullptr;
    std::unique_ptr<TGlobalSaveList> FSaveList;
    TMasterErrorHandler FErrorHandler;
    std::unique_ptr<TMasterWebReplies> FWebReplies;
    TfGeneral* FGeneral = nullptr;
    QTimer* FTabListTimer = nullptr;
    QList<int> FInternalTabList;
    TMasterTabHistory FTabHistory;
    int FLastSelTab = -1;
    int FActiveTabChanges = 0;
    int FFinalTabToDelete = -1;
    int FLastKey = 0;
    bool FTabSelActive = true;
    bool FTabSelecting = false;
    bool FNoSelect = false;
    bool FForceTabChange = false;
    bool FLockTabHistory = false;
    bool FTabListLocked = false;
    bool FTriedShutDown = false;
    bool FCtrlDown = false;
    bool FDestroying = false;
    QWidget* FBasePanel = nullptr;
    QLabel* FBaseLabel = nullptr;
    bool FFirstActivation = true;
    bool FProjectMgrStarted = false;
};

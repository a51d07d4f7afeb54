#pragma once

#include "project/system_settings.h"

#include <QMainWindow>

#include <functional>
#include <memory>

class QLabel;
class QTabBar;
class QToolButton;
class TRegDetails;
class TShellTabManager;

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
    QTabBar* TabBar() const { return FTabBar; }
    QToolButton* OptionsButton() const { return FOptionsButton; }
    QToolButton* HelpButton() const { return FHelpButton; }
    bool FirstActivation() const { return FFirstActivation; }

    // Where the window reads the desktop's colour depth and the keyboard's
    // modifiers; an empty function brings back the application's own.
    static void SetColorDepthReader(std::function<int()> Reader);
    static void SetModifierReader(std::function<Qt::KeyboardModifiers()> Reader);

protected:
    bool event(QEvent* Event) override;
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

    TSystemSettings* FSettings = nullptr;
    TShellTabManager* FTabManager = nullptr;
    std::unique_ptr<TRegDetails> FRegDetails;
    QTabBar* FTabBar = nullptr;
    QToolButton* FOptionsButton = nullptr;
    QToolButton* FHelpButton = nullptr;
    QWidget* FBasePanel = nullptr;
    QLabel* FBaseLabel = nullptr;
    bool FFirstActivation = true;
    bool FProjectMgrStarted = false;
};

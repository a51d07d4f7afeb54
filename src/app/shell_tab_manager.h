#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QTabBar;
class QWidget;
class TSystemSettings;

// The kinds of start-up alert.
enum TAlertType { atStartup, atLoadProject };

// What the main window's start-up needs of the tab manager and, through
// it, of the project manager tab. The program creates one before the
// main window is configured and links the two.
class TShellTabManager {
public:
    virtual ~TShellTabManager() = default;

    // The run's settings (not owned); they become the process-wide ones.
    virtual void SetSettings(TSystemSettings* Settings) = 0;
    // The main window's tab bar, kept by the manager (not owned).
    virtual void SetTabBar(QTabBar* TabBar) = 0;

    virtual void AddAlert(const QString& Text, TAlertType Type) = 0;
    // Every alert text, in the order added.
    virtual QStringList Alerts() const = 0;

    // Creates the project manager tab inside BasePanel with the main
    // window's actions, and shows it.
    virtual void CreateProjectManager(QWidget* BasePanel, const QList<QAction*>& Actions) = 0;
    virtual bool ProjectManagerExists() const = 0;
    virtual bool ProjectListEmpty() const = 0;
    // Runs the projects the command line named (or the checked ones); the
    // run ends with FinishCommandLineRun (command_line_run.h).
    virtual void StartCommandLineRun() = 0;
    virtual void OpenNewProject() = 0;
    virtual void SelectLastActiveProject() = 0;

    // The work tabs of the main window's bar, by position (0 is the project
    // manager). The defaults are those of a bar whose tabs hold no work.

    // Asks a visible tab whether it may close now; false keeps it open.
    virtual bool RequestCloseTab(int /*Index*/) { return true; }
    // What runs on the tab and would be cut off by closing it, as a short
    // phrase for the user; empty when nothing runs.
    virtual QString RunningWork(int /*Index*/) const { return {}; }
    // The bar the tabs live on (not owned), or null.
    virtual QTabBar* TabBarOf() const { return nullptr; }
    // Releases the tab's window and removes the tab from the bar.
    virtual void CloseTab(int Index);
    // Shows the window of tab ToIndex in place of FromIndex's (-1: none).
    virtual void UpdateTabDetail(int /*FromIndex*/, int /*ToIndex*/) {}
    // The window shown for the tab, or null.
    virtual QWidget* TabWindow(int /*Index*/) const { return nullptr; }
    virtual bool IsSchemaCompareTab(int /*Index*/) const { return false; }
    // Lets the project manager store its layout, history and project list.
    virtual void SaveProjectManagerState() {}
    // Empties the project list and loads the one of the settings' project
    // folder; RepointProjects moves every project there.
    virtual void ReloadProjectList() {}
    virtual void RepointProjects() {}
    // How the bar closes the tab at a position: the window's close query
    // and, when it lets go, the tab's release; true when it closed.
    virtual void SetTabCloser(std::function<bool(int Index)> /*Closer*/) {}
    // WM_CLEAR_ERROR_TAB: closes the tabs a failed run disabled.
    virtual void ClearActiveKill() {}
};

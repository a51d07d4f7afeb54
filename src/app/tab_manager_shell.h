#pragma once

#include "app/shell_tab_manager.h"
#include "app/tab_manager.h"

#include <functional>
#include <memory>

class TfProjectManager;

// The windows that carry the browser engine live in a library above this
// one, which neither this library nor its tests link: the program adds
// their registrations before it makes its first shell, and every shell made
// afterwards runs them once its own windows are registered (so the report
// tab's window replaces its stand-in).
using TShellRegistration = std::function<void(TTabManager& Manager)>;
void AddShellRegistration(TShellRegistration Registration);

// The tab manager as the main window sees it: the window speaks of bar
// positions, the manager of TabIDs. The first tab is the project manager
// window (TfProjectManager), made with the tab manager's first tab.
class TTabManagerShell : public TShellTabManager {
public:
    // A manager of the program's own when Manager is nullptr.
    explicit TTabManagerShell(std::unique_ptr<TTabManager> Manager = nullptr);
    ~TTabManagerShell() override;

    TTabManager& Manager() const { return *FManager; }

    void SetSettings(TSystemSettings* Settings) override;
    void SetTabBar(QTabBar* TabBar) override;
    void AddAlert(const QString& Text, TAlertType Type) override;
    QStringList Alerts() const override;
    void CreateProjectManager(QWidget* BasePanel, const QList<QAction*>& Actions) override;
    bool ProjectManagerExists() const override;
    bool ProjectListEmpty() const override;
    void StartCommandLineRun() override;
    void OpenNewProject() override;
    void SelectLastActiveProject() override;
    bool RequestCloseTab(int Index) override;
    QString RunningWork(int Index) const override;
    QTabBar* TabBarOf() const override;
    void CloseTab(int Index) override;
    void UpdateTabDetail(int FromIndex, int ToIndex) override;
    QWidget* TabWindow(int Index) const override;
    bool IsSchemaCompareTab(int Index) const override;
    void SetTabCloser(std::function<bool(int Index)> Closer) override;
    void ClearActiveKill() override;
    void SaveProjectManagerState() override;
    void RepointProjects() override;

    // The window of the first tab; nullptr before it is made.
    TfProjectManager* ProjectManager() const;

private:
    std::unique_ptr<TTabManager> FManager;
};

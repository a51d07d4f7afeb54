#pragma once

#include "app/shell_tab_manager.h"

#include <QPointer>

// The project manager's panel until the project manager is built: a
// caption and a line saying no project is listed.
QWidget* MakeProjectManagerPlaceholder(QWidget* Parent);
// Ends a command-line run whose projects cannot be found yet, naming each.
void EndCommandLineRunWithoutProjects();

// The tab manager of a program whose project manager is not built yet: it
// keeps the alerts, shows an empty project manager panel, and ends a
// command-line run at once with nothing found to run.
class TStubTabManager : public TShellTabManager {
public:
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
    QTabBar* TabBarOf() const override;
    QWidget* TabWindow(int Index) const override;

private:
    QStringList FAlerts;
    QPointer<QWidget> FProjectManager;
    QPointer<QTabBar> FTabBar;
};

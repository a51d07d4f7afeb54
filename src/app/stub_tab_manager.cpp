/*
 * Implements a minimal tab manager. Settings become the global ones, alerts collect in a list
 * whatever their type, and the project manager is a placeholder panel. A command-line run ends at
 * once, with each named project reported on stderr. QPointer fields let a deleted bar or panel
 * read as null.
 */
#include "app/stub_tab_manager.h"

#include "app/command_line_run.h"
#include "core/run_control.h"
#include "project/command_line_state.h"
#include "project/system_settings.h"

#include <QLabel>
#include <QTabBar>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

void TStubTabManager::SetSettings(TSystemSettings* Settings)
{
    SetGlobalSystemSettings(Settings);
}

void TStubTabManager::SetTabBar(QTabBar* TabBar)
{
    FTabBar = TabBar;
}

void TStubTabManager::AddAlert(const QString& Text, TAlertType /*Type*/)
{
    FAlerts << Text;
}

QStringList TStubTabManager::Alerts() const
{
    return FAlerts;
}

QWidget* MakeProjectManagerPlaceholder(QWidget* Parent)
{
    auto* panel = new QWidget(Parent);
    panel->setObjectName(QStringLiteral("pProjectManager"));
    auto* layout = new QVBoxLayout(panel);
    auto* caption = new QLabel(QStringLiteral("Project Manager"), panel);
    QFont font = caption->font();
    font.setPointSize(font.pointSize() + 4);
    caption->setFont(font);
    layout->addWidget(caption);
    layout->addWidget(new QLabel(QStringLiteral("No projects are listed yet."), panel));
    layout->addStretch();
    return panel;
}

void EndCommandLineRunWithoutProjects()
{
    // No project list is kept yet, so no project named can be found.
    for (const QString& project : CmdLineState().CmdProjects) {
        const QString line = QStringLiteral("Project not found: %1\n").arg(project);
        // toLocal8Bit encodes the line for the console's local code page before it goes to stderr.
        std::fputs(line.toLocal8Bit().constData(), stderr);
    }
    // The run ends here, after the missing projects have been reported.
    FinishCommandLineRun();
}

void TStubTabManager::CreateProjectManager(QWidget* BasePanel, const QList<QAction*>& /*Actions*/)
{
    QWidget* panel = MakeProjectManagerPlaceholder(BasePanel);
    // The panel is added to BasePanel's layout only if it has one; otherwise it only takes
    // BasePanel as parent, with no layout placing it.
    if (BasePanel->layout()) {
        BasePanel->layout()->addWidget(panel);
    }
    panel->show();
    FProjectManager = panel;
    // The Projects tab is added only to an empty bar, so a bar that already has tabs keeps them as
    // they are.
    if (FTabBar && FTabBar->count() == 0) {
        FTabBar->addTab(QStringLiteral("Projects"));
    }
}

bool TStubTabManager::ProjectManagerExists() const
{
    // The QPointer turns null once the panel is deleted, so this becomes false on its own.
    return !FProjectManager.isNull();
}

bool TStubTabManager::ProjectListEmpty() const
{
    // No project list is kept, so the answer is always true.
    return true;
}

void TStubTabManager::StartCommandLineRun()
{
    EndCommandLineRunWithoutProjects();
}

void TStubTabManager::OpenNewProject() {}

void TStubTabManager::SelectLastActiveProject() {}

QTabBar* TStubTabManager::TabBarOf() const
{
    return FTabBar;
}

QWidget* TStubTabManager::TabWindow(int Index) const
{
    // Only position 0, the project manager, has a window: the placeholder panel while it lives.
    return Index == 0 ? FProjectManager.data() : nullptr;
}

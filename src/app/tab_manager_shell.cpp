#include "app/tab_manager_shell.h"

#include "app/edit_project_tab.h"
#include "app/project_manager_form.h"
#include "app/data_compare_tab.h"
#include "app/schema_compare_tab.h"
#include "app/schema_view_tab.h"
#include "app/script_tab.h"
#include "app/tab_item.h"
#include "app/tab_manager.h"
#include "app/tab_stand_ins.h"
#include "ui/controls/tab_bar_painter.h"

#include "project/project_files.h"
#include "project/project_list.h"
#include "project/system_settings.h"
#include "project/window_messages.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTabBar>
#include <QWidget>

#include <vector>

namespace {

const QString ShellNoProjectFolderNote = QStringLiteral(
    "It looks like your settings are corrupt or undefined. That or your project folder has been deleted. SQL Zarvo "
    "will not work without a project folder so please reinstall or try click the above System Options and "
    "Preferences.");
constexpr int ShellNoProjectFolderNoteMs = 20000;

// The project list file of the settings' project folder.
QString ShellProjectListFile()
{
    const TSystemSettings* settings = GlobalSystemSettings();
    // The list file name is appended to the folder with no separator added. Without settings the
    // result is empty.
    return settings ? settings->ProjectFolder + settings->ProjectListFilename : QString();
}

std::vector<TShellRegistration>& ShellRegistrations()
{
    // A function-local static keeps registrations made before any shell exists, and every shell
    // made later runs them.
    static std::vector<TShellRegistration> registrations;
    return registrations;
}

} // namespace

void AddShellRegistration(TShellRegistration Registration)
{
    // Registrations run in the order they were added, after the shell's own.
    ShellRegistrations().push_back(std::move(Registration));
}

TTabManagerShell::TTabManagerShell(std::unique_ptr<TTabManager> Manager)
    : FManager(Manager ? std::move(Manager) : std::make_unique<TTabManager>())
{
    // Generator for the project manager tab. If creation fails, the error is reported and the
    // application quits.
    FManager->RegisterTabGenerator(ttProjectMgr, [](TBaseTabManager& Tabs, TTabItem& Item, TProjectListItem*,
                                                    const TProjectElements&, int) {
        TfProjectManager* form = nullptr;
        try {
            form = new TfProjectManager(&Tabs, Tabs.BasePanel);
        } catch (const std::runtime_error& error) {
            // Nothing works without the project manager.
            ReportError(QStringLiteral("The project manager create process failed. Try rebooting your computer"),
                        &error, teReport);
            // The quit is queued, so it runs once control returns to the event loop rather than
            // inside tab creation.
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
            return;
        }
        Item.Form = form;
        Tabs.MasterProjectList = &form->ProjectList();
        Tabs.SetCaption(QStringLiteral("Project Manager"),
                        QStringLiteral("Showing SQL Zarvo Projects (Quick switch with Alt+0)"), &Item);
        const TSystemSettings* settings = GlobalSystemSettings();
        // Missing settings or a missing project folder only shows a note; creation of the tab
        // continues.
        if (!settings || !QFileInfo(settings->ProjectFolder).isDir()) {
            Tabs.ShowTabNote(ShellNoProjectFolderNote, ShellNoProjectFolderNoteMs);
        }
        // Without its file the list still gets its default group.
        try {
            form->LoadList(ShellProjectListFile());
        } catch (const std::runtime_error& error) {
            // A list that fails to load becomes a startup alert instead of stopping the tab.
            Tabs.AddAlert(QString::fromUtf8(error.what()), atStartup);
        }
    });
    // The windows that exist replace their stand-ins.
    RegisterStandInTabs(*FManager);
    RegisterSchemaCompareTab(*FManager);
    RegisterDataCompareTab(*FManager);
    RegisterSchemaViewTab(*FManager);
    RegisterScriptTab(*FManager);
    RegisterEditProjectTab(*FManager);
    for (const TShellRegistration& registration : ShellRegistrations()) {
        registration(*FManager);
    }
    // These callbacks look up the project manager each time they run, so they do nothing while tab
    // 0 holds no such window.
    FManager->StartSaveTimer = [this] {
        if (TfProjectManager* form = ProjectManager()) {
            form->SaveTimer.start();
        }
    };
    FManager->RunListProject = [this](TProjectListItem& Item) {
        if (TfProjectManager* form = ProjectManager()) {
            form->RunProject(QModelIndex(), &Item, false, false);
        }
    };
    FManager->CloseMainWindow = [this] {
        if (FManager->BasePanel) {
            FManager->BasePanel->window()->close();
        }
    };
    FManager->DeleteNewProjectItem = [this](int ProjectID) {
        TfProjectManager* form = ProjectManager();
        // An ID that is not in the list deletes nothing.
        if (const TProjectListItem* item = form ? form->ProjectList().FindByID(ProjectID) : nullptr) {
            form->DeleteProjectItem(item->Index());
        }
    };
}

TfProjectManager* TTabManagerShell::ProjectManager() const
{
    const TTabItem* item = FManager->GetTab(0);
    // qobject_cast gives nullptr when tab 0 has no form or its form is of another class.
    return item ? qobject_cast<TfProjectManager*>(item->Form.data()) : nullptr;
}

TTabManagerShell::~TTabManagerShell() = default;

void TTabManagerShell::SetSettings(TSystemSettings* Settings)
{
    FManager->SetSystemSettings(Settings);
}

void TTabManagerShell::SetTabBar(QTabBar* TabBar)
{
    FManager->SetMaster(qobject_cast<TJvTabBarZarvoPainter*>(TabBar));
}

void TTabManagerShell::AddAlert(const QString& Text, TAlertType Type)
{
    FManager->AddAlert(Text, Type);
}

QStringList TTabManagerShell::Alerts() const
{
    QStringList texts;
    // Only the alert texts are returned; their types are dropped.
    for (const auto& alert : std::as_const(FManager->AlertList)) {
        texts << alert.first;
    }
    return texts;
}

void TTabManagerShell::CreateProjectManager(QWidget* BasePanel, const QList<QAction*>& /*Actions*/)
{
    FManager->BasePanel = BasePanel;
    FManager->MasterActionMan = BasePanel ? BasePanel->window() : nullptr;
    // An empty bar gets a blank first tab, so the project manager can take index 0.
    if (FManager->Master && FManager->Master->count() == 0) {
        FManager->Master->addTab(QString());
    }
    FManager->CreateProjectManager(BasePanel);
    if (FManager->GetTab(0)) {
        FManager->UpdateTabDetail(-1, 0);
    }
}

bool TTabManagerShell::ProjectManagerExists() const
{
    const TTabItem* item = FManager->GetTab(0);
    return item && item->Form;
}

bool TTabManagerShell::ProjectListEmpty() const
{
    const TfProjectManager* form = ProjectManager();
    return !form || form->ProjectList().Count() == 0;
}

void TTabManagerShell::StartCommandLineRun()
{
    if (TfProjectManager* form = ProjectManager()) {
        form->GoCmdLine();
    }
}

void TTabManagerShell::OpenNewProject()
{
    if (TfProjectManager* form = ProjectManager()) {
        form->NewProject();
    }
}

void TTabManagerShell::SelectLastActiveProject()
{
    if (TfProjectManager* form = ProjectManager()) {
        form->LocateLastActive();
    }
}

void TTabManagerShell::SaveProjectManagerState()
{
    if (TfProjectManager* form = ProjectManager()) {
        // CloseQuery runs first, then the log is written if settings ask for it, and then the
        // project state is saved.
        form->CloseQuery();
        const TSystemSettings* settings = GlobalSystemSettings();
        if (settings && settings->SaveProjLog) {
            form->WriteProjectLog();
        }
        form->SaveProjectStuff(false, true);
    }
}

void TTabManagerShell::RepointProjects()
{
    if (TfProjectManager* form = ProjectManager()) {
        form->ChangePathforProjectList();
    }
}

bool TTabManagerShell::RequestCloseTab(int Index)
{
    return FManager->RequestCloseTab(FManager->TabIDAt(Index));
}

QString TTabManagerShell::RunningWork(int Index) const
{
    const TTabItem* item = FManager->TabItemAt(Index);
    const TProjectListItem* project = item ? item->ProjectItem : nullptr;
    if (!project) {
        return {};
    }
    // Checked in order, so an item doing several kinds of work reports scripting first, then
    // generation, then comparison.
    if (project->Scripting || project->DataScripting) {
        return QStringLiteral("A script");
    }
    if (project->GeneratingScript) {
        return QStringLiteral("A script generation");
    }
    if (project->Running || project->DataRunning) {
        return QStringLiteral("A comparison");
    }
    return {};
}

QTabBar* TTabManagerShell::TabBarOf() const
{
    return FManager->Master;
}

void TTabManagerShell::CloseTab(int Index)
{
    const int tabID = FManager->TabIDAt(Index);
    // A bar index with no tab ID is closed by the base class; any other goes through the manager's
    // TabClosed.
    if (tabID < 0) {
        TShellTabManager::CloseTab(Index);
        return;
    }
    FManager->TabClosed(tabID);
}

void TTabManagerShell::UpdateTabDetail(int FromIndex, int ToIndex)
{
    FManager->UpdateTabDetail(FManager->TabIDAt(FromIndex), FManager->TabIDAt(ToIndex));
}

QWidget* TTabManagerShell::TabWindow(int Index) const
{
    const TTabItem* item = FManager->TabItemAt(Index);
    return item ? item->Form.data() : nullptr;
}

bool TTabManagerShell::IsSchemaCompareTab(int Index) const
{
    const TTabItem* item = FManager->TabItemAt(Index);
    return item && item->TabType == ttSchemaCompare;
}

void TTabManagerShell::SetTabCloser(std::function<bool(int Index)> Closer)
{
    FManager->SetBarCloser(std::move(Closer));
}

void TTabManagerShell::ClearActiveKill()
{
    FManager->ClearActiveKill();
}

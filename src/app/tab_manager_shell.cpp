#include "app/tab_manager_shell.h"

#include "app/stub_tab_manager.h"
#include "app/tab_item.h"
#include "app/tab_manager.h"
#include "ui/controls/tab_bar_painter.h"

#include <QTabBar>
#include <QWidget>

TTabManagerShell::TTabManagerShell(std::unique_ptr<TTabManager> Manager)
    : FManager(Manager ? std::move(Manager) : std::make_unique<TTabManager>())
{
    FManager->RegisterTabGenerator(ttProjectMgr, [](TBaseTabManager& Tabs, TTabItem& Item, TProjectListItem*,
                                                    const TProjectElements&, int) {
        Item.Form = MakeProjectManagerPlaceholder(Tabs.BasePanel);
        Tabs.SetCaption(QStringLiteral("Project Manager"),
                        QStringLiteral("Showing SQL Zarvo Projects (Quick switch with Alt+0)"), &Item);
    });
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
    for (const auto& alert : std::as_const(FManager->AlertList)) {
        texts << alert.first;
    }
    return texts;
}

void TTabManagerShell::CreateProjectManager(QWidget* BasePanel, const QList<QAction*>& /*Actions*/)
{
    FManager->BasePanel = BasePanel;
    FManager->MasterActionMan = BasePanel ? BasePanel->window() : nullptr;
    if (FManager->Master && FManager->Master->count() == 0) {
        FManager->Master->addTab(QString());
    }
    TTabItem* item = nullptr;
    FManager->NewTab(ttProjectMgr, nullptr, TProjectElements{}, item, 0);
    if (item) {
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
    return true;
}

void TTabManagerShell::StartCommandLineRun()
{
    EndCommandLineRunWithoutProjects();
}

void TTabManagerShell::OpenNewProject() {}

void TTabManagerShell::SelectLastActiveProject() {}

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

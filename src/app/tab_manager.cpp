/*
 * Builds, watches and closes the tabs for TTabManager. GenTab hands each kind except help to its
 * registered generator. Closing runs in a fixed order: the Closing flag is set, all windows are
 * told, the project's edit, run or script work ends, the window closes and pending events run.
 * After that, a never-saved item is discarded once its window is destroyed, and the tab item is
 * freed. Run work is stopped through the shared ControlUnit.
 */
#include "app/tab_manager.h"

#include "app/run/control_unit.h"
#include "app/tab_item.h"
#include "project/project.h"
#include "project/save_queue.h"
#include "project/system_settings.h"
#include "project/window_messages.h"
#include "ui/controls/tab_bar_painter.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

bool TabMgrIsEditKind(TTabType Kind)
{
    return Kind == ttProjectEdit || Kind == ttProjectDup || Kind == ttProjectImport;
}

bool TabMgrIsRunKind(TTabType Kind)
{
    return Kind == ttSchemaCompare || Kind == ttSchemaView || Kind == ttDataCompare;
}

// ttNewDB belongs to no group here, so closing a new-database tab ends no project work.
bool TabMgrIsScriptKind(TTabType Kind)
{
    return Kind == ttScript || Kind == ttDataScript || Kind == ttSingleScript;
}

bool TabMgrIsOutputKind(TTabType Kind)
{
    return TabMgrIsScriptKind(Kind) || Kind == ttPrint;
}

void TabMgrSendToAll(quint32 Msg, qintptr WParam, qintptr LParam)
{
    TMessage message = MakeMessage(Msg, WParam, LParam);
    BroadcastMessage(message, false);
}

} // namespace

TTabManager::~TTabManager()
{
    // Workers that report to this manager hand nothing more back.
    ControlUnit->ForgetCaller(this);
}

void TTabManager::RegisterTabGenerator(TTabType TabType, TTabGenerator Generator)
{
    FGenerators[TabType] = std::move(Generator);
}

// The base runs first for every kind. A kind with no generator, or an empty one, gets nothing
// more.
void TTabManager::GenTab(TTabType TabType, TTabItem* TabItem, TProjectListItem* ProjectItem,
                         const TProjectElements& ProjElements, int Other)
{
    TBaseTabManager::GenTab(TabType, TabItem, ProjectItem, ProjElements, Other);
    if (TabType == ttHelp) {
        return;
    }
    if (const auto found = FGenerators.find(TabType); found != FGenerators.end() && found->second) {
        found->second(*this, *TabItem, ProjectItem, ProjElements, Other);
    }
}

TTabItem* TTabManager::FindInUnseen(const TProjectListItem* AProjectItem, bool DataScriptOnly) const
{
    for (const std::unique_ptr<TTabItem>& item : UnseenTabItems) {
        if (item->ProjectItem == AProjectItem && (!DataScriptOnly || item->TabType == ttDataScript)) {
            return item.get();
        }
    }
    return nullptr;
}

void TTabManager::ChangeTabState(TProjectListItem* ProjectItem, bool Active, TTabType TabType)
{
    TBaseTabManager::ChangeTabState(ProjectItem, Active, TabType);
    // Only an activation acts further, and only while the application is not closing and a bar
    // exists.
    if (!Active || AppClosing || QCoreApplication::closingDown() || !Master) {
        return;
    }
    try {
        const int tabID = FindTab(ProjectItem, TabType);
        int index = -1;
        // A tab tagged TabTagFixed keeps its tag and is never selected here.
        if (!FindTabItem(tabID, index) || !TabItemAt(index) || Master->TabTag(index) == TabTagFixed) {
            return;
        }
        if (TabMgrIsScriptKind(TabType)) {
            Master->SetTabTag(index, TabTagScriptRunning);
            Master->update();
        }
        if (SystemSettings && SystemSettings->AutoJumpToRun && TabMgrIsRunKind(TabType)) {
            SelectTab(tabID);
        }
    } catch (const std::runtime_error&) {
        // As above: the run goes on without the tab's state.
    }
}

// Scans from the last tab to the first, so the rightmost fitting tab of the same item wins.
// Closing an output tab accepts any kind except edit and print; closing any other tab accepts only
// non-output tabs. For example, closing a script tab beside [edit P, schema compare P] selects the
// schema compare tab. With no match, or no item, it falls back to SelectPrevious.
void TTabManager::SelectAssociate(int TabID)
{
    try {
        int own = -1;
        const TTabItem* closing = FindTabItem(TabID, own) ? TabItemAt(own) : nullptr;
        if (closing && closing->ProjectItem) {
            const bool output = TabMgrIsOutputKind(closing->TabType);
            for (int index = Master->count() - 1; index >= 0; --index) {
                const TTabItem* item = TabItemAt(index);
                if (!item || index == own || item->ProjectItem != closing->ProjectItem) {
                    continue;
                }
                const bool fits = output ? item->TabType != ttProjectEdit && item->TabType != ttPrint
                                         : !TabMgrIsOutputKind(item->TabType);
                if (fits) {
                    SelectTab(item->TabID);
                    return;
                }
            }
        }
        SelectPrevious(TabID);
    } catch (const std::runtime_error& error) {
        ReportErrorSilent(QStringLiteral("Select Associate"), &error, teReport);
    }
}

bool TTabManager::CloseAssociate(int TabID)
{
    try {
        const TTabItem* item = GetTab(TabID);
        if (!item || !TabMgrIsRunKind(item->TabType)) {
            return false;
        }
        TProjectListItem* projectItem = item->ProjectItem;
        // Each pass closes the first unseen tab of the item still found.
        while (TTabItem* unseen = FindInUnseen(projectItem, false)) {
            CloseUnseen(unseen);
        }
        CloseAllRunning(projectItem, true, false);
        return true;
    } catch (const std::runtime_error& error) {
        ReportErrorSilent(QStringLiteral("Close Associate"), &error, teReport);
        return false;
    }
}

// The closed tab's window refers to its item until the window is freed,
// later: the item goes after it.
void TTabManager::DiscardNewProjectItem(int ProjectID, QWidget* Window)
{
    if (!Window) {
        DeleteNewProjectItem(ProjectID);
        return;
    }
    // Because this is the connection's context, Qt drops the connection if the manager goes first.
    // The callback is checked again because it may have been cleared by then.
    connect(Window, &QObject::destroyed, this, [this, ProjectID] {
        if (DeleteNewProjectItem) {
            DeleteNewProjectItem(ProjectID);
        }
    });
}

bool TTabManager::InternalCloseTab(int TabID, bool /*UpdateActiveTab*/, bool EndRun)
{
    try {
        TTabItem* tabItem = GetTab(TabID);
        if (!tabItem || tabItem->Closing) {
            return false;
        }
        // Set before any callback runs, so a re-entrant close of the same tab returns false.
        tabItem->Closing = true;
        const TTabType kind = tabItem->TabType;
        TProjectListItem* projectItem = tabItem->ProjectItem;
        if (projectItem) {
            TabMgrSendToAll(WM_PROJECT_TAB_CLOSED, int(kind), projectItem->ID);
            if (TabMgrIsEditKind(kind)) {
                EndEditProject(*projectItem);
            } else if (TabMgrIsRunKind(kind)) {
                EndRunProject(*projectItem, kind, EndRun);
            } else if (TabMgrIsScriptKind(kind)) {
                EndScript(*projectItem);
            }
        }
        // The callbacks run while the workers stopped may have closed it.
        const QPointer<QWidget> window = GetTab(TabID) == tabItem ? tabItem->Form : nullptr;
        if (GetTab(TabID) == tabItem) {
            CloseTabWindow(*tabItem);
        }
        QCoreApplication::processEvents();
        // Only kinds whose value lies from ttProjectEdit to ttDataCompare, and items still IsNew,
        // are discarded. A null window deletes the item at once.
        if (projectItem && kind >= ttProjectEdit && kind <= ttDataCompare && projectItem->IsNew &&
            DeleteNewProjectItem) {
            DiscardNewProjectItem(projectItem->ID, window);
        }
        FreeTabItem(TabID);
        return true;
    } catch (const std::runtime_error& error) {
        ReportError(QStringLiteral("Tab internal close"), &error, teReport);
        return false;
    }
}

// An edit project whose save still waits in the queue is freed by the
// queue once written; the project manager's save timer starts that save.
void TTabManager::EndEditProject(TProjectListItem& Item)
{
    if (!Item.EditProject()) {
        return;
    }
    // The edit project is always taken from the item. At the end, reset frees whatever the pointer
    // still holds.
    std::unique_ptr<TBaseProject> project = Item.TakeEditProject();
    TGlobalSaveList* queue = GlobalSaveList();
    if (queue && queue->QueuedSaveCount(project.get()) > 0 && queue->FreeProjectAfterSave(project)) {
        if (!AppClosing && StartSaveTimer) {
            StartSaveTimer();
        }
    }
    project.reset();
}

void TTabManager::EndRunProject(TProjectListItem& Item, TTabType Kind, bool EndRun)
{
    // Only with EndRun and a run project does the kind's running flag clear: DataRunning for a
    // data compare, Running otherwise. RunStyle and the variables reset either way.
    if (Item.RunProject() && EndRun) {
        // A large project's objects are freed off the main thread.
        ControlUnit->KillRunProject(Item.TakeRunProject());
        ControlUnit->StopThreadforProject(Item.ID, true);
        if (Kind == ttDataCompare) {
            Item.DataRunning = false;
        } else {
            Item.Running = false;
        }
        TabMgrSendToAll(WM_PROJECT_STATUS, 0, Item.ID);
    }
    Item.RunStyle = rsNormal;
    Item.ResetVariables();
}

void TTabManager::EndScript(TProjectListItem& Item)
{
    // A scripting run project stops its workers and clears both script flags. Otherwise only a
    // script still being generated is stopped.
    if (Item.RunProject() && (Item.Scripting || Item.DataScripting)) {
        ControlUnit->StopThreadforProject(Item.ID, true);
        Item.Scripting = false;
        Item.DataScripting = false;
    } else if (Item.GeneratingScript) {
        ControlUnit->StopThreadforProject(Item.ID, true);
        Item.GeneratingScript = false;
    }
}

/*
 * Closes the tabs of the bar and releases what stands behind them. CloseTab finds the tab's bar
 * position and hands it to the bar closer, or without one to DefaultBarClose, which asks
 * RequestCloseTab and then runs TabClosed. TabClosed selects the tab that takes over, closes
 * associated tabs, frees the window and tab item through InternalCloseTab and removes the bar tab.
 * KillTab disables tabs and queues them in ActiveKillTabs until ClearActiveKill closes them, while
 * CloseAll and CloseAllRunning ask each matching tab once through CloseEachOnce. Tabs built out of
 * sight are released through CloseUnseen.
 */
#include "app/base_tab_manager.h"

#include "app/tab_item.h"
#include "project/window_messages.h"
#include "ui/controls/tab_bar_painter.h"

#include <QCoreApplication>

#include <set>

namespace {

bool CloseTabIsScripting(const TProjectListItem* Item)
{
    // A null item counts as not scripting.
    return Item && (Item->Scripting || Item->DataScripting);
}

} // namespace

void TBaseTabManager::KillTab(TProjectListItem* ProjectItem, TTabType TabType)
{
    const int found = FindTab(ProjectItem, TabType);
    int index = -1;
    // FindTab gives -1 when the item has no such tab; the lookup then fails and nothing changes.
    if (!FindTabItem(found, index)) {
        return;
    }
    Master->setTabEnabled(index, false);
    // A tab killed twice is queued once, so ClearActiveKill asks it to close only once.
    if (!ActiveKillTabs.contains(found)) {
        ActiveKillTabs.append(found);
    }
    // A disabled tab cannot stay selected; the project manager's tab, TabID 0, takes over.
    if (Master->currentIndex() == index) {
        SelectTab(0);
    }
    QCoreApplication::processEvents();
}

void TBaseTabManager::ClearActiveKill()
{
    // The list is copied and cleared first because each close runs TabClosed, which removes its
    // TabID from ActiveKillTabs while the loop would still be walking it.
    const QList<int> killed = ActiveKillTabs;
    ActiveKillTabs.clear();
    for (const int tabID : killed) {
        try {
            CloseTab(tabID);
        } catch (const std::runtime_error&) {
            // A killed tab that fails to close stays disabled on the bar.
        }
    }
}

bool TBaseTabManager::CloseTab(int TabID)
{
    try {
        int index = -1;
        if (!FindTabItem(TabID, index)) {
            return false;
        }
        // The bar closer takes the bar position, the default close the TabID.
        const bool closed = FBarCloser ? FBarCloser(index) : DefaultBarClose(TabID);
        // The captions are refitted after every attempt, including a refused one.
        ResizeTabs();
        return closed;
    } catch (const std::runtime_error& error) {
        ReportErrorSilent(QStringLiteral("Tab Close"), &error, teReport);
        return false;
    }
}

// The close of a bar without a main window: the project manager's tab
// stays, a visible tab is asked, and one that may go is released.
bool TBaseTabManager::DefaultBarClose(int TabID)
{
    int index = -1;
    // TabID 0, the project manager's tab, never closes here.
    if (TabID == 0 || !FindTabItem(TabID, index)) {
        return false;
    }
    // A tab hidden on the bar is released without being asked.
    if (Master->isTabVisible(index) && !RequestCloseTab(TabID)) {
        return false;
    }
    TabClosed(TabID);
    return true;
}

bool TBaseTabManager::RequestCloseTab(int TabID)
{
    try {
        int index = -1;
        TTabItem* item = FindTabItem(TabID, index) ? TabItemAt(index) : nullptr;
        // With no item or no window there is nothing to ask, so the close goes ahead.
        if (!item || !item->Form) {
            return true;
        }
        // A script that still runs is shown rather than cut off.
        if (item->TabType == ttScript && CloseTabIsScripting(item->ProjectItem) && Master->currentIndex() != index) {
            SelectTab(TabID);
            return false;
        }
        // Only a TTabWindow has a close query; any other window may always go.
        if (auto* window = dynamic_cast<TTabWindow*>(item->Form.data())) {
            return window->TabCloseQuery();
        }
        return true;
    } catch (const std::runtime_error&) {
        // An error while asking counts as consent.
        return true;
    }
}

void TBaseTabManager::TabClosed(int TabID)
{
    // Dropped from the kill queue first, so ClearActiveKill never closes a TabID that has already
    // been released.
    ActiveKillTabs.removeAll(TabID);
    try {
        // The takeover tab is selected while this tab's item still exists; the associated tabs
        // close before this one is released.
        SelectAssociate(TabID);
        QCoreApplication::processEvents();
        CloseAssociate(TabID);
        InternalCloseTab(TabID, true, true);
    } catch (const std::runtime_error&) {
        // The tab leaves the bar whatever its release did.
    }
    // FreeTabItem cleared only the bar item's pointer, so the bar tab is still found by its TabID;
    // its position is looked up afresh after the steps above.
    if (int index = -1; FindTabItem(TabID, index)) {
        Master->removeTab(index);
    }
}

void TBaseTabManager::CloseTabWindow(TTabItem& TabItem)
{
    QWidget* window = TabItem.Form;
    // The item drops its window before the window goes, so it never points at one awaiting
    // deletion.
    TabItem.Form = nullptr;
    if (!window) {
        return;
    }
    // Freed later: the close may come from one of the window's own handlers.
    window->hide();
    window->deleteLater();
}

void TBaseTabManager::FreeTabItem(int TabID)
{
    int index = -1;
    if (FindTabItem(TabID, index)) {
        TTabItemData data = Master->TabItemData(index);
        // The bar item keeps its TabID but not the pointer, because the item is erased next while
        // the bar tab stays until TabClosed removes it.
        data.Item = nullptr;
        Master->SetTabItemData(index, data);
    }
    FTabItems.erase(TabID);
}

bool TBaseTabManager::InternalCloseTab(int TabID, bool /*UpdateActiveTab*/, bool /*EndRun*/)
{
    try {
        TTabItem* item = GetTab(TabID);
        if (!item) {
            return false;
        }
        // Marked as closing, so GotoAssociate and UpdateTabDetail pass over it.
        item->Closing = true;
        CloseTabWindow(*item);
        FreeTabItem(TabID);
        return true;
    } catch (const std::runtime_error& error) {
        ReportError(QStringLiteral("Tab internal close"), &error, teReport);
        return false;
    }
}

bool TBaseTabManager::CloseEachOnce(const std::function<std::vector<int>()>& Finder)
{
    // Finder is run again after every close, since a close can move or remove other tabs; the
    // asked set keeps a tab that stays on the bar from being tried again. Example: [5, 7] gives 5,
    // then [7] gives 7, then [] returns true.
    std::set<int> asked;
    for (;;) {
        int next = -1;
        for (const int tabID : Finder()) {
            if (!asked.count(tabID)) {
                next = tabID;
                break;
            }
        }
        if (next < 0) {
            return true;
        }
        asked.insert(next);
        if (!CloseTab(next)) {
            // The refusing tab is selected unless it already is.
            if (int index = -1; FindTabItem(next, index) && Master->currentIndex() != index) {
                SelectTab(next);
            }
            return false;
        }
    }
}

bool TBaseTabManager::CloseAll(TProjectListItem* ProjectItem)
{
    try {
        return CloseEachOnce([this, ProjectItem] { return FindTabs(ProjectItem, ttNA, true, false, false); });
    } catch (const std::runtime_error& error) {
        ReportErrorSilent(QStringLiteral("Tab Close All"), &error, teReport);
        return false;
    }
}

bool TBaseTabManager::CloseAllRunning(TProjectListItem* ProjectItem, bool NotSelf, bool ScriptOnly)
{
    // With the app closing, no item, no bar or no selected tab, there is nothing to close and it
    // counts as success.
    if (AppClosing || !ProjectItem || !Master || Master->currentIndex() < 0) {
        return true;
    }
    try {
        return CloseEachOnce([this, ProjectItem, NotSelf, ScriptOnly] {
            if (!ScriptOnly) {
                // NotSelf chooses which run flag is set: AnyRunType when false, OtherRunType when
                // true.
                return FindTabs(ProjectItem, ttNA, false, !NotSelf, NotSelf);
            }
            // Data-script tabs come first, then script tabs.
            std::vector<int> scripts = FindTabs(ProjectItem, ttDataScript, false, false, false);
            const std::vector<int> others = FindTabs(ProjectItem, ttScript, false, false, false);
            scripts.insert(scripts.end(), others.begin(), others.end());
            return scripts;
        });
    } catch (const std::runtime_error& error) {
        ReportErrorSilent(QStringLiteral("Tab Close All Running"), &error, teReport);
        return false;
    }
}

bool TBaseTabManager::CloseAssociate(int /*TabID*/)
{
    return false;
}

void TBaseTabManager::SelectAssociate(int TabID)
{
    SelectPrevious(TabID);
}

void TBaseTabManager::SelectPrevious(int TabID)
{
    try {
        int index = -1;
        if (!FindTabItem(TabID, index)) {
            return;
        }
        // Only a left neighbour past position 0 that belongs to another project item takes over;
        // otherwise the project manager's tab does. Example: [PM, A, B], closing B at 2 selects A;
        // closing A at 1 selects PM.
        if (index >= 2) {
            const TTabItem* own = TabItemAt(index);
            const TTabItem* left = TabItemAt(index - 1);
            if (left && own && left->ProjectItem != own->ProjectItem) {
                SelectTab(left->TabID);
                return;
            }
        }
        SelectTab(0);
    } catch (const std::runtime_error& error) {
        ReportErrorSilent(QStringLiteral("Select Previous"), &error, teReport);
    }
}

void TBaseTabManager::GotoAssociate(int TabID, TTabType TabType)
{
    int index = -1;
    const TTabItem* own = FindTabItem(TabID, index) ? TabItemAt(index) : nullptr;
    if (!own) {
        return;
    }
    // The scan runs leftward from the tab's own position to 0, picking the nearest open tab of
    // TabType of the same project item; if none is found the selection stays.
    for (int position = index; position >= 0; --position) {
        const TTabItem* item = TabItemAt(position);
        if (item && !item->Closing && item->ProjectItem == own->ProjectItem && item != own &&
            item->TabType == TabType) {
            SelectTab(item->TabID);
            return;
        }
    }
}

void TBaseTabManager::CloseUnseen(TTabItem* TabItem)
{
    const auto found = std::find_if(UnseenTabItems.begin(), UnseenTabItems.end(),
                                    [TabItem](const std::unique_ptr<TTabItem>& Item) { return Item.get() == TabItem; });
    if (found == UnseenTabItems.end()) {
        return;
    }
    // The window is sent away before the erase frees the item.
    CloseTabWindow(**found);
    UnseenTabItems.erase(found);
}

void TBaseTabManager::ClearUnseen()
{
    while (!UnseenTabItems.empty()) {
        // Each call erases the last element, so the vector shrinks by one per pass.
        CloseUnseen(UnseenTabItems.back().get());
    }
}

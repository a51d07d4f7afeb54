/*
 * Gives the default CloseTab. It defers deletion of the tab's window, then removes the tab only
 * when Index lies inside the bar.
 */
#include "app/shell_tab_manager.h"

#include <QTabBar>
#include <QWidget>

void TShellTabManager::CloseTab(int Index)
{
    if (QWidget* window = TabWindow(Index)) {
        // deleteLater waits until control returns to the event loop, so code still running in the
        // window is not cut off.
        window->deleteLater();
    }
    if (QTabBar* bar = TabBarOf(); bar && Index >= 0 && Index < bar->count()) {
        bar->removeTab(Index);
    }
}

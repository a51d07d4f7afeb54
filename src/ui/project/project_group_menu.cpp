/*
 * Passes the menu's current action count and first caption to Groups.MenuEntries, then appends one
 * action per returned entry. Each action takes its image index as data(), is checkable and checked
 * only when the entry is checked, and calls OC with itself when triggered, provided OC is set.
 */
#include "ui/project/project_group_menu.h"

#include "project/project_groups.h"

#include <QAction>
#include <QMenu>

void MenuListSet(const TProjectGroups& Groups, QMenu* MainMenu, int ActiveID, const TGroupMenuClick& OC)
{
    if (!MainMenu) {
        return;
    }
    const QList<QAction*> current = MainMenu->actions();
    const QString firstCaption = current.isEmpty() ? QString() : current.first()->text();
    for (const TGroupMenuEntry& entry : Groups.MenuEntries(static_cast<int>(current.size()), firstCaption, ActiveID)) {
        QAction* item = MainMenu->addAction(entry.Caption);
        item->setData(entry.ImageIndex);
        item->setCheckable(entry.Checked);
        item->setChecked(entry.Checked);
        if (OC) {
            QObject::connect(item, &QAction::triggered, MainMenu, [OC, item]() { OC(item); });
        }
    }
}

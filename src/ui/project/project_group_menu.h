#pragma once

#include <functional>

class QAction;
class QMenu;
class TProjectGroups;

// Called with the clicked group's action; its data() is the GroupID.
using TGroupMenuClick = std::function<void(QAction* Item)>;

// Appends one item per group to MainMenu: caption GroupName, GroupID as
// image index (the action's data), a check mark on the group ActiveID, and
// OC as click handler. Nothing when MainMenu is nullptr, there are no groups,
// or the menu already shows them (as many items as groups, the first caption
// the first group's name). Existing items stay; the caller empties the menu
// when it wants a fresh one.
void MenuListSet(const TProjectGroups& Groups, QMenu* MainMenu, int ActiveID, const TGroupMenuClick& OC);

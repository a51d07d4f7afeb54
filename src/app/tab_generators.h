#pragma once

#include "app/tab_manager.h"

#include <functional>

class QWidget;

// Makes the window of a tab in Parent: a QWidget that implements TTabView
// (the editor kinds: TProjectEditView); nullptr when it cannot be made.
using TTabViewMaker = std::function<QWidget*(QWidget* Parent)>;

// The window generator of a project tab of Kind, whose window Maker makes:
// it loads the window as the kind needs, places the tab beside its
// related tab and gives it its caption, or keeps it out of sight, or marks
// the tab failed. Registering it with the tab manager is all a window needs:
//   Tabs.RegisterTabGenerator(ttSchemaCompare, TabViewGenerator(ttSchemaCompare, Maker));
TTabGenerator TabViewGenerator(TTabType Kind, TTabViewMaker Maker);

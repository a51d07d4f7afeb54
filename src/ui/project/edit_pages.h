#pragma once

#include "ui/project/edit_page.h"

// The program's pages of the project editor's tabs: the page of Tab
// parented to Parent, or nullptr for a tab whose page the program does not
// have yet (the tab then stays empty).
TProjectEditPage* MakeProgramEditPage(TEditTabId Tab, QWidget* Parent);

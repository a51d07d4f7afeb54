#pragma once

#include "ui/project/edit_page.h"

// The program's own page of a tab of the project editor, parented to
// Parent; nullptr for a tab whose page the program does not have yet.
TProjectEditPage* MakeEditPage(TEditTabId Tab, QWidget* Parent);

#pragma once

class TTabManager;

// Registers the windows of the script tabs (a whole script and one block
// per object) with the tab manager.
void RegisterScriptTab(TTabManager& Manager);

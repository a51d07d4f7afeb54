#pragma once

class TTabManager;

// Registers the window generator of project editor tabs: a TfEditProject
// for the tab's project item.
void RegisterEditProjectTab(TTabManager& Manager);

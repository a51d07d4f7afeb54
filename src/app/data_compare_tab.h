#pragma once

class TTabManager;

// Registers the window generator of data compare tabs: a TfDataCompare
// for the tab's project item, waiting for its results.
void RegisterDataCompareTab(TTabManager& Manager);

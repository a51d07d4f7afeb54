#pragma once

class TTabManager;

// Registers the window generator of schema compare tabs: a TfSchemaCompare
// for the tab's project item, waiting for its results.
void RegisterSchemaCompareTab(TTabManager& Manager);

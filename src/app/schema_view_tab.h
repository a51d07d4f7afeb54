#pragma once

class TTabManager;

// Registers the window generator of schema view tabs: a TfSchemaView for
// the tab's project item, waiting for its schema.
void RegisterSchemaViewTab(TTabManager& Manager);

/*
 * Lets the tab host drive the form: it stores the tab id and item, forwards pending and load
 * requests, and maps a sync-on-completion code to DoSync.
 */
#include "ui/schema/schema_compare_form.h"

#include "project/project.h"
#include "project/project_list_item.h"

void TfSchemaCompare::SetTabContext(int TabID, TProjectListItem* Item)
{
    FTabID = TabID;
    CurPMItem = Item;
}

void TfSchemaCompare::Pending(TProjectListItem* Item)
{
    // Only the first Pending sets the page size and project; each later call is passed on as a
    // refresh.
    const bool refresh = FPendedOnce;
    FPendedOnce = true;
    CurPMItem = Item;
    if (!refresh) {
        ConfigPageSize();
        Project = Item ? dynamic_cast<TSchemaCompareProject*>(Item->RunProject()) : nullptr;
    }
    Pending(refresh);
}

void TfSchemaCompare::Load(TProjectListItem* Item, const TTabViewLoad& /*How*/)
{
    if (Item) {
        CurPMItem = Item;
    }
    Load();
}

bool TfSchemaCompare::SyncOnCompletion(int How)
{
    DoSync(static_cast<TSyncOnComp>(How));
    return true;
}

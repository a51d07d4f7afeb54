#include "app/schema_compare_tab.h"

#include "app/tab_item.h"
#include "app/tab_manager.h"
#include "project/project.h"
#include "ui/schema/schema_compare_form.h"

void RegisterSchemaCompareTab(TTabManager& Manager)
{
    Manager.RegisterTabGenerator(ttSchemaCompare, [](TBaseTabManager& Tabs, TTabItem& Item,
                                                     TProjectListItem* ProjectItem, const TProjectElements&, int) {
        auto* form = new TfSchemaCompare(Tabs.BasePanel);
        form->CurPMItem = ProjectItem;
        form->Project = ProjectItem ? dynamic_cast<TSchemaCompareProject*>(ProjectItem->RunProject()) : nullptr;
        form->ConfigPageSize();
        form->Pending(false);
        Item.Form = form;
        Tabs.SetCaption(form->TabCaption(), form->TabHint(), &Item);
    });
}

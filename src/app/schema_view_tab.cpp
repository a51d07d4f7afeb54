/*
 * Registers the schema view tab type's window generator, which builds a new TfSchemaView under the
 * parent widget it is given.
 */
#include "app/schema_view_tab.h"

#include "app/tab_generators.h"
#include "ui/schema/schema_view.h"

void RegisterSchemaViewTab(TTabManager& Manager)
{
    Manager.RegisterTabGenerator(ttSchemaView, TabViewGenerator(ttSchemaView, [](QWidget* Parent) -> QWidget* {
                                     return new TfSchemaView(Parent);
                                 }));
}

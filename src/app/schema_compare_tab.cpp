/*
 * Registers the schema compare tab type's window generator, which builds a new TfSchemaCompare
 * under the parent widget it is given.
 */
#include "app/schema_compare_tab.h"

#include "app/tab_generators.h"
#include "ui/schema/schema_compare_form.h"

void RegisterSchemaCompareTab(TTabManager& Manager)
{
    Manager.RegisterTabGenerator(ttSchemaCompare, TabViewGenerator(ttSchemaCompare, [](QWidget* Parent) -> QWidget* {
                                     return new TfSchemaCompare(Parent);
                                 }));
}

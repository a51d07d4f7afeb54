/*
 * Creates the page of the schema filter or map and filter tab; every other tab id gets nullptr.
 */
#include "ui/project/edit_pages.h"

#include "ui/project/map_and_filter.h"
#include "ui/project/schema_filter.h"

TProjectEditPage* MakeProgramEditPage(TEditTabId Tab, QWidget* Parent)
{
    switch (Tab) {
    case etSchemaFilter:
        return new TfSchemaFilter(Parent);
    case etMapAndFilter:
        return new TfMapAndFilter(Parent);
    default:
        return nullptr;
    }
}

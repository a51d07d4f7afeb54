#include "ui/project/edit_pages.h"

#include "ui/project/mapping.h"
#include "ui/project/schema_filter.h"

TProjectEditPage* MakeProgramEditPage(TEditTabId Tab, QWidget* Parent)
{
    switch (Tab) {
    case etSchemaFilter:
        return new TfSchemaFilter(Parent);
    case etMapAndFilter:
        // The mapping editor stands alone on the tab until the load filter
        // joins it.
        return new TfMapping(Parent);
    default:
        return nullptr;
    }
}

/*
 * Maps each editor tab id to a new page object of its kind, parented to Parent. etConnection and
 * any id without a case give nullptr, which leaves that tab empty.
 */
#include "ui/project/edit_page_factory.h"

#include "ui/project/data_selection.h"
#include "ui/project/map_and_filter.h"
#include "ui/project/oncompletion_page.h"
#include "ui/project/project_options.h"
#include "ui/project/schema_filter.h"

TProjectEditPage* MakeEditPage(TEditTabId Tab, QWidget* Parent)
{
    switch (Tab) {
    case etSchemaFilter:
        return new TfSchemaFilter(Parent);
    case etMapAndFilter:
        return new TfMapAndFilter(Parent);
    case etProjectOptions:
        return new TfProjectOptions(Parent);
    case etOnCompletion:
        return new TfOnCompletion(Parent);
    case etTableSelection:
        return new TfDataSelection(Parent);
    default:
        return nullptr;
    }
}

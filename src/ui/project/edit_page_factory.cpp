#include "ui/project/edit_page_factory.h"

#include "ui/project/oncompletion_page.h"
#include "ui/project/project_options.h"

TProjectEditPage* MakeEditPage(TEditTabId Tab, QWidget* Parent)
{
    switch (Tab) {
    case etProjectOptions:
        return new TfProjectOptions(Parent);
    case etOnCompletion:
        return new TfOnCompletion(Parent);
    default:
        return nullptr;
    }
}

#include "ui/project/edit_page_factory.h"

#include "ui/project/project_options.h"

TProjectEditPage* MakeEditPage(TEditTabId Tab, QWidget* Parent)
{
    switch (Tab) {
    case etProjectOptions:
        return new TfProjectOptions(Parent);
    default:
        return nullptr;
    }
}

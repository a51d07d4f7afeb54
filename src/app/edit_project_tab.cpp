#include "app/edit_project_tab.h"

#include "app/tab_generators.h"
#include "ui/project/edit_project.h"
#include "ui/project/oncompletion_page.h"

namespace {

// The pages the program has so far; the other tabs stay empty.
TProjectEditPage* MakeEditProjectPage(TEditTabId Tab, QWidget* Parent)
{
    return Tab == etOnCompletion ? new TfOnCompletion(Parent) : nullptr;
}

} // namespace

void RegisterEditProjectTab(TTabManager& Manager)
{
    Manager.RegisterTabGenerator(ttProjectEdit, TabViewGenerator(ttProjectEdit, [](QWidget* Parent) -> QWidget* {
                                     auto* editor = new TfEditProject(Parent);
                                     editor->SetPageFactory(MakeEditProjectPage);
                                     return editor;
                                 }));
}

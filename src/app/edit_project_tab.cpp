#include "app/edit_project_tab.h"

#include "app/tab_generators.h"
#include "ui/project/edit_pages.h"
#include "ui/project/edit_project.h"

void RegisterEditProjectTab(TTabManager& Manager)
{
    Manager.RegisterTabGenerator(ttProjectEdit, TabViewGenerator(ttProjectEdit, [](QWidget* Parent) -> QWidget* {
                                     auto* editor = new TfEditProject(Parent);
                                     editor->SetPageFactory(MakeProgramEditPage);
                                     return editor;
                                 }));
}

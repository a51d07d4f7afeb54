/*
 * Hooks a help window maker and a print tab generator into each tab manager built through the
 * shell registrations.
 */
#include "ui/web/web_tabs.h"

#include "app/tab_generators.h"
#include "app/tab_manager_shell.h"
#include "project/system_settings.h"
#include "ui/web/help_form.h"
#include "ui/web/print_form.h"

void RegisterWebTabs()
{
    AddShellRegistration([](TTabManager& Manager) {
        Manager.HelpWindowMaker = [](QWidget* Parent, TProjectListItem* ProjectItem, int HelpNumber) {
            auto* form = new TfHelp(Parent);
            // The help form gets the global settings before Load is called with the project item
            // and help number.
            form->SetSettings(GlobalSystemSettings());
            form->Load(ProjectItem, HelpNumber);
            return form;
        };
        // TabViewGenerator wraps this maker for ttPrint, and each print form gets the same global
        // settings.
        Manager.RegisterTabGenerator(ttPrint, TabViewGenerator(ttPrint, [](QWidget* Parent) -> QWidget* {
                                         auto* form = new TfPrint(Parent);
                                         form->SetSettings(GlobalSystemSettings());
                                         return form;
                                     }));
    });
}

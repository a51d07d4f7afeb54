#include "app/script_tab.h"

#include "app/tab_item.h"
#include "app/tab_manager.h"
#include "ui/script/script_tab_form.h"

namespace {

void GenerateScriptTab(TBaseTabManager& Tabs, TTabItem& Item, TProjectListItem* ProjectItem, bool AsSingleScript)
{
    if (!ProjectItem) {
        Tabs.TabFailed = true;
        return;
    }
    ProjectItem->AsSingleScript = AsSingleScript;
    // A step that saves, runs or prints the script shows no tab.
    Tabs.CancelTabShow = ProjectItem->ScriptDisplay == sdNever;
    auto* form = new TfSvrSync(Tabs.BasePanel);
    Item.Form = form;
    form->Load(ProjectItem);
    Tabs.SetCaption(form->windowTitle(), QStringLiteral("Synchronisation script of %1").arg(ProjectItem->ProjectName),
                    &Item);
}

} // namespace

void RegisterScriptTab(TTabManager& Manager)
{
    Manager.RegisterTabGenerator(ttScript, [](TBaseTabManager& Tabs, TTabItem& Item, TProjectListItem* ProjectItem,
                                              const TProjectElements&, int) {
        GenerateScriptTab(Tabs, Item, ProjectItem, false);
    });
    Manager.RegisterTabGenerator(ttSingleScript, [](TBaseTabManager& Tabs, TTabItem& Item,
                                                    TProjectListItem* ProjectItem, const TProjectElements&, int) {
        GenerateScriptTab(Tabs, Item, ProjectItem, true);
    });
}

/*
 * Registers one generator for each of ttScript, ttSingleScript, ttDataScript and ttNewDB, and
 * every one of them builds the same TfSvrSync window.
 */
#include "app/script_tab.h"

#include "app/tab_generators.h"
#include "ui/script/script_tab_form.h"

void RegisterScriptTab(TTabManager& Manager)
{
    for (const TTabType kind : {ttScript, ttSingleScript, ttDataScript, ttNewDB}) {
        Manager.RegisterTabGenerator(kind, TabViewGenerator(kind, [](QWidget* Parent) -> QWidget* {
                                         return new TfSvrSync(Parent);
                                     }));
    }
}

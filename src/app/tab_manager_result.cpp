/*
 * CompareRunSchemas compares a loaded schema compare project's two schemas, updates the item's run
 * flags and alert, and either refreshes the tab state or kills the tab and posts failure.
 * ShowRunResult loads the finished item into its tab view, selects that tab unless another tab
 * holds the user, sounds completion, and starts the on-completion list for the run styles that
 * have one. SwitchActiveProject swaps a comparison's sides and compares again with conversion
 * allowed. Each path checks for closing after the compare and leaves the item alone if so.
 */
#include "app/tab_manager.h"

#include "app/tab_item.h"
#include "compare/compare_engine.h"
#include "core/date_time.h"
#include "core/run_control.h"
#include "model/schema.h"
#include "project/oncompletion.h"
#include "project/options/options.h"
#include "project/project.h"
#include "project/window_messages.h"
#include "ui/controls/tab_bar_painter.h"
#include "ui/controls/tab_view.h"

#include <QApplication>
#include <QTimer>

// What the manager does with a finished run: the comparison on the main
// thread, the result shown in the item's tab, the completion signal.

namespace {

// The beep, its length and the pause after it, before the second beep.
constexpr int TabResultSecondBeepMs = 500;
constexpr int TabResultAzureLevel = 2006;
constexpr int TabResultAzure12Level = 2013;

bool TabResultClosing()
{
    // Either the app's own flag or Qt's closingDown counts as closing.
    return AppClosing.load() || QCoreApplication::closingDown();
}

void TabResultPostFailed(const TProjectListItem& Item)
{
    PostToAllForms(MakeMessage(WM_RUN_FAILED, 0, Item.ID));
    // Every failed run also asks the forms to clear the error tab.
    PostToAllForms(MakeMessage(WM_CLEAR_ERROR_TAB, 0, 0));
}

bool TabResultHasLevel(const TSchemaCompareProject& Project, int Level)
{
    // Either side's schema at the level is enough.
    return (Project.SourceSchema() && Project.SourceSchema()->SchemaLevel() == Level) ||
           (Project.TargetSchema() && Project.TargetSchema()->SchemaLevel() == Level);
}

// Compares the project's schemas; false with the reason in Error.
bool TabResultCompare(TSchemaCompareProject& Project, bool AllowConversion, QString& Error)
{
    // Each call builds its own engine; AllowConversion only clears the stop-convert setting, and a
    // thrown error's text becomes Error.
    try {
        TCompareEngine engine(&Project);
        if (AllowConversion) {
            engine.SetStopConvert(false);
        }
        if (engine.CompareSchemas()) {
            return true;
        }
        Error = engine.ErrorMsg();
    } catch (const std::exception& error) {
        Error = QString::fromUtf8(error.what());
    }
    return false;
}

} // namespace

bool TTabManager::CompareRunSchemas(TProjectListItem& Item, TSchemaCompareProject& Project)
{
    Item.Loading = false;
    Item.Comparing = true;
    // The status is posted before the compare, which runs on the calling thread, so views can show
    // the item as comparing.
    PostToAllForms(MakeMessage(WM_PROJECT_STATUS, 0, Item.ID));
    if (TOptions* options = Project.Options()) {
        // AzureActive is set when either schema reports the first level constant, and
        // Azure12Active for the second.
        options->AzureActive = TabResultHasLevel(Project, TabResultAzureLevel);
        options->Azure12Active = TabResultHasLevel(Project, TabResultAzure12Level);
    }
    QString error;
    const bool compared = TabResultCompare(Project, false, error);
    // When closing, the item keeps Comparing set and nothing is posted.
    if (TabResultClosing()) {
        return false;
    }
    // The run is over either way; the status message below reports it so.
    Item.Comparing = false;
    Item.Running = false;
    Item.LastRun = DateTimeNow();
    if (compared) {
        ChangeTabState(&Item, false, ttSchemaCompare);
        Item.SetAlertMsg(QStringLiteral("Schema Compare Complete"));
        PostToAllForms(MakeMessage(WM_PROJECT_STATUS, 0, Item.ID));
    } else {
        Item.SetAlertMsg(QStringLiteral("Schema Compare failed: ") + error);
        Item.CloseSchemaTab = true;
        Item.ItemStatus = psLoadFailed;
        if (TOnCompletion* onCompletion = Project.OnCompletion()) {
            // FLastCompFail makes PerformTabAction count one failure when it decides whether to
            // run the next project.
            onCompletion->FLastCompFail = true;
        }
        KillTab(&Item, ttSchemaCompare);
        TabResultPostFailed(Item);
    }
    return compared;
}

void TTabManager::ShowRunResult(TProjectListItem* Item)
{
    if (!Item || TabResultClosing()) {
        return;
    }
    const int tabID = FindTab(Item, Item->TabType());
    if (tabID < 0) {
        // Nothing shows this run any more.
        FreeRunProject(*Item);
        return;
    }
    TTabItem* tabItem = GetTab(tabID);
    if (!tabItem) {
        // A tab ID with no tab item falls back to selecting tab 0.
        SelectTab(0);
        return;
    }
    tabItem->Pending = false;
    if (auto* view = dynamic_cast<TTabView*>(tabItem->Form.data())) {
        view->SetTabContext(tabID, Item);
        view->Load(Item, TTabViewLoad{});
    }
    // The load may have closed the tab.
    if (GetTab(tabID) == tabItem && tabItem->Form) {
        int index = -1;
        if (auto* view = dynamic_cast<TTabView*>(tabItem->Form.data()); view && FindTabItem(tabID, index)) {
            SetCaption(view->ViewCaption(), view->ViewHint(), tabItem);
        }
        const TTabItem* selected = Master ? TabItemAt(Master->currentIndex()) : nullptr;
        // The finished tab is selected only when no tab is selected, tab 0 is, or this item's
        // project edit tab is, so a user on another tab stays there.
        if (!selected || selected->TabID == 0 ||
            (selected->ProjectItem == Item && selected->TabType == ttProjectEdit)) {
            SelectTab(tabID);
        }
        ResizeTabs();
    }
    const TBaseProject* project = Item->RunProject();
    // Only sodALL and sodCompare sound on completion.
    if (project && (project->SoundOnDone == sodALL || project->SoundOnDone == sodCompare)) {
        SoundCompletion();
    }
    // Refresh-schema runs start their list only once the command-line pass is done; other
    // non-normal styles never start it here.
    if (Item->RunStyle == rsNormal || (Item->RunStyle == rsRefreshSchema && Item->AsCmdDone)) {
        StartOnCompletion(*Item);
    }
}

// Two beeps a pause apart; the pause is a timer, so the main thread goes on.
void TTabManager::SoundCompletion()
{
    const auto beep = [this] {
        if (Beep) {
            Beep();
        } else {
            QApplication::beep();
        }
    };
    beep();
    // The context object drops the second beep if this manager is destroyed within the 500 ms.
    QTimer::singleShot(TabResultSecondBeepMs, this, beep);
}

void TTabManager::StartOnCompletion(TProjectListItem& Item)
{
    // With no tab, the null view makes the pointer overload return at once.
    const TTabItem* tabItem = GetTab(FindTab(&Item, Item.TabType()));
    StartOnCompletion(&Item, tabItem ? tabItem->Form.data() : nullptr);
}

void TTabManager::SwitchActiveProject(TProjectListItem* Item)
{
    // A scripting item is not switched.
    if (!Item || Item->Scripting) {
        return;
    }
    auto* project = dynamic_cast<TSchemaCompareProject*>(Item->RunProject());
    if (!project) {
        return;
    }
    try {
        project->Switch();
        QString error;
        const bool compared = TabResultCompare(*project, true, error);
        if (TabResultClosing()) {
            return;
        }
        Item->Comparing = false;
        if (!compared) {
            Item->SetAlertMsg(QStringLiteral("Schema switch failed: ") + error);
            Item->CloseSchemaTab = true;
            Item->ItemStatus = psLoadFailed;
            KillTab(Item, ttSchemaCompare);
            TabResultPostFailed(*Item);
            return;
        }
        // The view shows the switched results.
        const TTabItem* tabItem = GetTab(FindTab(Item, ttSchemaCompare));
        if (auto* view = tabItem ? dynamic_cast<TTabView*>(tabItem->Form.data()) : nullptr) {
            // Only a TTabView in the schema compare tab is told of the switch; the switch itself
            // stands without one.
            view->DoneSwitch(Item);
        }
    } catch (const std::exception& error) {
        ReportError(QStringLiteral("Switch Active Project"), &error, teReport);
    }
}

/*
 * Builds the generator the tab manager calls to make a tab's window. The closure from
 * TabViewGenerator picks one TabGen routine by kind. Each routine makes the window through
 * TabGenMakeView, which hands it to TabItem.Form, then loads it, points Manager.AlignWithTab at
 * the related tab and sets the caption. The routines report back only through the manager's flags:
 * CancelTabShow keeps the tab out of sight and TabFailed marks it failed. Each routine catches its
 * own std::runtime_error, reports it with teReport and sets TabFailed.
 */
#include "app/tab_generators.h"

#include "app/project_manager_form.h"
#include "app/tab_item.h"
#include "project/project.h"
#include "project/project_files.h"
#include "project/project_list.h"
#include "project/system_settings.h"
#include "ui/controls/tab_bar_painter.h"
#include "ui/controls/tab_view.h"

#include <QApplication>
#include <QWidget>

#include <memory>
#include <stdexcept>

namespace {

// How long the note about the missing report window stays up; passed to ShowTabNote.
constexpr int TabGenNoteMs = 10000;

// Why a window could not be made; the generator turns it into its report.
class ETabGenFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Fills the %1 of the failure messages. It is 0 when the manager has no bar.
int TabGenTabCount(const TBaseTabManager& Manager)
{
    return Manager.Master ? Manager.Master->count() : 0;
}

// The window of Maker with its buttons standardised, hidden until its tab
// is selected.
template <class View>
View* TabGenMakeView(TBaseTabManager& Manager, TTabItem& TabItem, const TTabViewMaker& Maker)
{
    // If the cast fails, the unique_ptr frees the window as the throw leaves. A null Maker or a
    // null window ends in the same throw.
    std::unique_ptr<QWidget> window(Maker ? Maker(Manager.BasePanel) : nullptr);
    auto* view = dynamic_cast<View*>(window.get());
    if (!view) {
        throw ETabGenFailure("the tab's window could not be made");
    }
    window->hide();
    // The base panel owns it from here on.
    TabItem.Form = window.release();
    if (TGradPanel* buttons = view->ButtonPanel()) {
        Manager.StandardiseButtons(buttons);
    }
    return view;
}

// The window of the tab with ID 0. It is nullptr when there is no such tab, its window is gone, or
// the window is not a TfProjectManager.
TfProjectManager* TabGenProjectManager(const TBaseTabManager& Manager)
{
    const TTabItem* item = Manager.GetTab(0);
    return item ? qobject_cast<TfProjectManager*>(item->Form.data()) : nullptr;
}

// The project type a new project takes from the settings.
int TabGenDefaultProjectType(const TBaseTabManager& Manager)
{
    const int setting = Manager.SystemSettings ? Manager.SystemSettings->DefaultProjectType : 0;
    // Setting 2 gives type 1 and setting 3 gives type 2. Every other value, and a manager without
    // settings, gives 0.
    return setting == 2 ? 1 : setting == 3 ? 2 : 0;
}

// Leaves the item with no run dates, neither running flag set, and marked unsaved.
void TabGenClearRunDates(TProjectListItem& Item)
{
    Item.LastRun = TDateTime{};
    Item.SetLastSaved(TDateTime{});
    Item.StartedRun = TDateTime{};
    Item.Running = false;
    Item.DataRunning = false;
    Item.SetSaved(false);
}

// ProjectItem may be null: the editor gets it as it is and the tab has no hint.
void TabGenEdit(TBaseTabManager& Manager, TTabItem& TabItem, TProjectListItem* ProjectItem,
                const TProjectElements& ProjElements, const TTabViewMaker& Maker)
{
    try {
        auto* editor = TabGenMakeView<TProjectEditView>(Manager, TabItem, Maker);
        editor->ConfigPageSize();
        editor->SetProjectElements(ProjElements.PG, ProjElements.SL);
        editor->Load(ProjectItem, TTabViewLoad{TabGenDefaultProjectType(Manager), true, false, 0});
        Manager.SetCaption(editor->ViewCaption(), ProjectItem ? EditTabHint(*ProjectItem) : QString(), &TabItem);
    } catch (const std::runtime_error& error) {
        Manager.TabFailed = true;
        ReportError(QStringLiteral("Failed to create a new edit project tab"), &error, teReport);
    }
}

// The copy is added to MasterProjectList and filled from the original before the editor sees both.
// DuplicateProject therefore works on a listed item with an untitled name and no run state. From
// there on the tab belongs to the copy, not the original.
void TabGenDuplicate(TBaseTabManager& Manager, TTabItem& TabItem, TProjectListItem* ProjectItem,
                     const TProjectElements& ProjElements, const TTabViewMaker& Maker)
{
    try {
        if (!ProjectItem || !Manager.MasterProjectList) {
            throw ETabGenFailure("there is no project to duplicate");
        }
        auto* editor = TabGenMakeView<TProjectEditView>(Manager, TabItem, Maker);
        editor->ConfigPageSize();
        editor->SetProjectElements(ProjElements.PG, ProjElements.SL);
        TProjectListItem* copy = Manager.MasterProjectList->Add();
        copy->Assign(ProjectItem);
        copy->SetUntitledName();
        copy->IsDup = true;
        TabGenClearRunDates(*copy);
        editor->DuplicateProject(ProjectItem, copy);
        TabItem.ProjectItem = copy;
        Manager.SetCaption(editor->ViewCaption(), QStringLiteral("Creating duplicate of ") + ProjectItem->ProjectName,
                           &TabItem);
        if (TfProjectManager* projectManager = TabGenProjectManager(Manager)) {
            projectManager->RefreshProjectList();
            projectManager->FocusNode(copy);
        }
        // From here the tab's kind is ttProjectEdit, not ttProjectDup. Save(1) runs last, once the
        // tab and the list know the copy.
        TabItem.TabType = ttProjectEdit;
        editor->Save(1);
    } catch (const std::runtime_error& error) {
        Manager.TabFailed = true;
        ReportError(QStringLiteral("Failed to create a new edit project tab"), &error, teReport);
    }
}

// Unlike a duplicate, the given item itself is imported. Its IsDup flag and run state are cleared
// before ImportProject reads into it.
void TabGenImport(TBaseTabManager& Manager, TTabItem& TabItem, TProjectListItem* ProjectItem,
                  const TProjectElements& ProjElements, const TTabViewMaker& Maker)
{
    try {
        if (!ProjectItem) {
            throw ETabGenFailure("there is no project to import");
        }
        auto* editor = TabGenMakeView<TProjectEditView>(Manager, TabItem, Maker);
        editor->ConfigPageSize();
        editor->SetProjectElements(ProjElements.PG, ProjElements.SL);
        ProjectItem->IsDup = false;
        TabGenClearRunDates(*ProjectItem);
        if (!editor->ImportProject(ProjectItem)) {
            // The item goes with the abandoned import, so nothing may keep
            // pointing at it: the tab is dropped, not kept out of sight. The
            // file being imported is the user's and stays where it is.
            TabItem.ProjectItem = nullptr;
            Manager.CancelTabShow = true;
            Manager.TabFailed = true;
            if (Manager.MasterProjectList) {
                // Index() is read while the item is still listed. After RemoveEntry, ProjectItem
                // is not touched again.
                Manager.MasterProjectList->RemoveEntry(ProjectItem->Index());
            }
            if (TfProjectManager* projectManager = TabGenProjectManager(Manager)) {
                projectManager->RefreshProjectList();
            }
            return;
        }
        TabItem.ProjectItem = ProjectItem;
        Manager.SetCaption(editor->ViewCaption(), QStringLiteral("Importing ") + ProjectItem->ProjectName, &TabItem);
        if (TfProjectManager* projectManager = TabGenProjectManager(Manager)) {
            projectManager->FocusNode(ProjectItem);
        }
    } catch (const std::runtime_error& error) {
        Manager.TabFailed = true;
        ReportError(QStringLiteral("Failed to create a new edit project tab"), &error, teReport);
    }
}

// Only the three run kinds reach this, so the default case stands for ttDataCompare.
QString TabGenRunViewFailure(TTabType Kind)
{
    switch (Kind) {
    case ttSchemaCompare: return QStringLiteral("Failed to create a new scompare tab - tabs active %1");
    case ttSchemaView: return QStringLiteral("Failed to create a new view tab - tabs active %1");
    default: return QStringLiteral("Failed to create a new dcompare tab - tabs active %1");
    }
}

// The window is only put in its pending state; the run's result arrives later. A null ProjectItem
// is passed to Pending as it is.
void TabGenRunView(TTabType Kind, TBaseTabManager& Manager, TTabItem& TabItem, TProjectListItem* ProjectItem,
                   const TTabViewMaker& Maker)
{
    try {
        auto* view = TabGenMakeView<TTabView>(Manager, TabItem, Maker);
        view->Pending(ProjectItem);
        Manager.SetCaption(view->ViewCaption(), QStringLiteral("Processing..."), &TabItem);
        TabItem.Pending = true;
    } catch (const std::runtime_error& error) {
        Manager.TabFailed = true;
        ReportError(TabGenRunViewFailure(Kind).arg(TabGenTabCount(Manager)), &error, teReport);
    }
}

void TabGenScript(TTabType Kind, TBaseTabManager& Manager, TTabItem& TabItem, TProjectListItem* ProjectItem,
                  const TTabViewMaker& Maker)
{
    // Without an item nothing is made, and neither TabFailed nor CancelTabShow is set.
    if (!ProjectItem) {
        return;
    }
    try {
        auto* view = TabGenMakeView<TTabView>(Manager, TabItem, Maker);
        view->ConfigPageSize();
        // A new-database script sits beside the item's edit tab. The other script kinds need a
        // schema compare run project and sit beside its schema compare tab.
        const bool newDatabase = Kind == ttNewDB;
        if (newDatabase) {
            Manager.AlignWithTab = Manager.FindTab(ProjectItem, ttProjectEdit);
        } else {
            const TBaseProject* project = ProjectItem->RunProject();
            if (!project || project->GetProjectType() != ptSchemaCompare) {
                throw ETabGenFailure(
                    "internal error - cannot show a script tab for a project that is not a schema compare");
            }
            Manager.AlignWithTab = Manager.FindTab(ProjectItem, ttSchemaCompare);
        }
        ProjectItem->AsSingleScript = Kind == ttSingleScript;
        view->Load(ProjectItem, TTabViewLoad{0, false, newDatabase, 0});
        bool visible = true;
        // Only a new-database script with display sdOnError or sdNever is run at once. With
        // sdNever the tab stays hidden whatever RunFromTmp returns. With sdOnError it shows only
        // when RunFromTmp returns true. Every other case shows the tab.
        if (newDatabase && (ProjectItem->ScriptDisplay == sdOnError || ProjectItem->ScriptDisplay == sdNever)) {
            const bool ran = view->RunFromTmp();
            visible = ProjectItem->ScriptDisplay != sdNever && (ProjectItem->ScriptDisplay != sdOnError || ran);
        }
        if (visible) {
            Manager.SetCaption(view->ViewCaption(), QString(), &TabItem);
        } else {
            Manager.CancelTabShow = true;
        }
    } catch (const std::runtime_error& error) {
        Manager.TabFailed = true;
        ReportError(QStringLiteral("Failed to create a new script tab - tabs active %1").arg(TabGenTabCount(Manager)),
                    &error, teReport);
    }
}

void TabGenPrint(TBaseTabManager& Manager, TTabItem& TabItem, TProjectListItem* ProjectItem,
                 const TTabViewMaker& Maker)
{
    // The cursor is restored after both catch blocks, so each caught failure restores it too.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        auto* view = TabGenMakeView<TTabView>(Manager, TabItem, Maker);
        // With no item, the report type stays as it was and no tab is chosen to align with.
        if (ProjectItem) {
            TabItem.ReportType = ProjectItem->PrintType;
            Manager.AlignWithTab = Manager.FindTab(ProjectItem, ProjectItem->TabType());
        }
        view->Load(ProjectItem, TTabViewLoad{});
        Manager.SetCaption(view->ViewCaption(), QString(), &TabItem);
    } catch (const ETabGenFailure&) {
        // Without the browser runtime there is no report window to make.
        Manager.ShowTabNote(
            QStringLiteral("Please ensure the Chrome DLLs are in the executable folder. Reports cannot be displayed."),
            TabGenNoteMs);
        // Here ETabGenFailure can only come from TabGenMakeView, so the tab is both hidden and
        // failed. This catch stays above the std::runtime_error one, which would otherwise take
        // ETabGenFailure as well.
        Manager.CancelTabShow = true;
        Manager.TabFailed = true;
    } catch (const std::runtime_error& error) {
        Manager.TabFailed = true;
        ReportError(QStringLiteral("Failed to create a new report tab"), &error, teReport);
    }
    QApplication::restoreOverrideCursor();
}

void TabGenDataScript(TBaseTabManager& Manager, TTabItem& TabItem, TProjectListItem* ProjectItem,
                      const TTabViewMaker& Maker)
{
    try {
        auto* view = TabGenMakeView<TTabView>(Manager, TabItem, Maker);
        view->ConfigPageSize();
        Manager.AlignWithTab = Manager.FindTab(ProjectItem, ttDataCompare);
        view->Pending(ProjectItem);
        // With sdNever the tab stays hidden. Any other display, or a null item, shows the fixed
        // caption.
        if (ProjectItem && ProjectItem->ScriptDisplay == sdNever) {
            Manager.CancelTabShow = true;
        } else {
            Manager.SetCaption(QStringLiteral("Data Script"), QStringLiteral("Generating Script file"), &TabItem);
        }
    } catch (const std::runtime_error& error) {
        Manager.TabFailed = true;
        ReportError(
            QStringLiteral("Failed to create a new datascript tab - tabs active %1").arg(TabGenTabCount(Manager)),
            &error, teReport);
    }
}

} // namespace

// Kind and Maker are captured by value and Other is ignored. A kind with no routine here only sets
// TabFailed.
TTabGenerator TabViewGenerator(TTabType Kind, TTabViewMaker Maker)
{
    return [Kind, Maker = std::move(Maker)](TBaseTabManager& Manager, TTabItem& TabItem,
                                            TProjectListItem* ProjectItem, const TProjectElements& ProjElements,
                                            int /*Other*/) {
        switch (Kind) {
        case ttProjectEdit: TabGenEdit(Manager, TabItem, ProjectItem, ProjElements, Maker); break;
        case ttProjectDup: TabGenDuplicate(Manager, TabItem, ProjectItem, ProjElements, Maker); break;
        case ttProjectImport: TabGenImport(Manager, TabItem, ProjectItem, ProjElements, Maker); break;
        case ttSchemaCompare: case ttSchemaView: case ttDataCompare:
            TabGenRunView(Kind, Manager, TabItem, ProjectItem, Maker);
            break;
        case ttScript: case ttSingleScript: case ttNewDB:
            TabGenScript(Kind, Manager, TabItem, ProjectItem, Maker);
            break;
        case ttPrint: TabGenPrint(Manager, TabItem, ProjectItem, Maker); break;
        case ttDataScript: TabGenDataScript(Manager, TabItem, ProjectItem, Maker); break;
        default: Manager.TabFailed = true; break;
        }
    };
}

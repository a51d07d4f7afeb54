/*
 * Opens tabs for commands and keeps their captions, images and the project manager's tab in order.
 * Command first jumps to a tab that already serves the item, then checks the tab limit, then
 * dispatches by tab type under a busy cursor: editor tabs to CommandNewTab, runs to RunProjectItem
 * or RunProjectDirect, scripts and prints to CommandScriptTab, and data scripts to
 * CommandDataScript. NewTab wraps the base manager's, gives each view its tab ID and records
 * failure in TabFailed, which the callers read before selecting the new tab. Tab 0 is the project
 * manager.
 */
#include "app/tab_manager.h"

#include "app/run/control_unit.h"
#include "app/tab_item.h"
#include "core/date_time.h"
#include "project/project.h"
#include "project/project_files.h"
#include "project/project_list.h"
#include "project/project_list_item.h"
#include "project/system_settings.h"
#include "ui/controls/tab_bar_painter.h"
#include "ui/controls/tab_view.h"

#include <QApplication>
#include <QLocale>

#include <array>
#include <utility>

namespace {

// How long a tab note stays shown, in milliseconds.
constexpr int TabCmdNoteMs = 10000;
// Five minutes in seconds: after one limit note, further refusals within this time show nothing.
constexpr qint64 TabCmdQuietSecs = 5 * 60;

// The tab bar's image of each kind of tab; the others have none.
constexpr std::array<std::pair<TTabType, int>, 13> TabCmdImages{{
    {ttProjectMgr, 39},
    {ttProjectEdit, 15},
    {ttProjectDup, 15},
    {ttSchemaCompare, 34},
    {ttSchemaView, 36},
    {ttDataCompare, 40},
    {ttScript, 41},
    {ttSingleScript, 41},
    {ttNewDB, 41},
    {ttDataScript, 41},
    {ttPrint, 52},
    {ttHelp, 53},
    {ttProjectImport, -1},
}};

// The busy cursor for as long as a command runs.
class TTabCmdBusyCursor {
public:
    // The override is set when the object is made and restored when it goes, so any way out of
    // Command, an exception included, restores the cursor.
    TTabCmdBusyCursor() { QApplication::setOverrideCursor(Qt::BusyCursor); }
    ~TTabCmdBusyCursor() { QApplication::restoreOverrideCursor(); }
    // Copies are barred so each object sets and restores the override exactly once.
    TTabCmdBusyCursor(const TTabCmdBusyCursor&) = delete;
    TTabCmdBusyCursor& operator=(const TTabCmdBusyCursor&) = delete;
};

bool TabCmdHidesScript(const TProjectListItem* ProjectItem)
{
    // True for items whose script is shown only on error or never; their script tabs are made but
    // not selected.
    return ProjectItem && (ProjectItem->ScriptDisplay == sdOnError || ProjectItem->ScriptDisplay == sdNever);
}

} // namespace

// The editor's hint: when the project was last saved. English month names
// whatever the user's locale, as every other date the program writes.
QString EditTabHint(const TProjectListItem& Item)
{
    // A stored time of zero means the project was never saved.
    if (Item.LastSaved().Value == 0) {
        return QStringLiteral("Project never saved");
    }
    // The format gives day, three-letter month and year, then 12-hour time with am or pm.
    return QStringLiteral("Project Last Changed ") +
           QLocale::c().toString(QDateTimeFrom(Item.LastSaved()), QStringLiteral("dd-MMM-yyyy hh:mm ap"));
}

int TTabManager::GetImgIndex(TTabType TabType) const
{
    // A linear search of the table; a type with no entry, like ttProjectImport, gives -1.
    for (const auto& [kind, image] : TabCmdImages) {
        if (kind == TabType) {
            return image;
        }
    }
    return -1;
}

bool TTabManager::TabLimitAllows()
{
    // With MaxTabs at 10, ten open tabs still pass and the request is refused only once eleven are
    // open; without a tab bar or settings nothing is refused.
    if (!Master || !SystemSettings || Master->count() <= SystemSettings->MaxTabs) {
        return true;
    }
    const QDateTime now = Now();
    // Quiet only when the limit was hit before and the last note is under 300 seconds old.
    const bool quiet = SystemSettings->HitMaxTabs &&
                       QDateTimeFrom(SystemSettings->LastMaxTabs).secsTo(now) < TabCmdQuietSecs;
    if (!quiet) {
        ShowTabNote(QStringLiteral("You have reached the limit of Tabs that can be open at one time."), TabCmdNoteMs);
        // The quiet period runs from the note the user saw.
        SystemSettings->LastMaxTabs = DateTimeFrom(now);
    }
    // Set on every refusal, whether the note was shown or not.
    SystemSettings->HitMaxTabs = true;
    return false;
}

bool TTabManager::Command(TTabType Cmd, TProjectListItem* ProjectItem, TBaseProject* Project,
                          const TProjectElements& ProjElements)
{
    // A tab that already serves this item and command is reused, before any limit check.
    if (JumpTab(ProjectItem, Cmd)) {
        return true;
    }
    if (!TabLimitAllows()) {
        return false;
    }
    const TTabCmdBusyCursor busy;
    switch (Cmd) {
    case ttProjectMgr: case ttProjectEdit: case ttProjectDup: case ttProjectImport:
        CommandNewTab(Cmd, ProjectItem, Project, ProjElements);
        break;
    case ttSchemaCompare: case ttSchemaView: case ttDataCompare: case ttNA:
        // A run from a listed item resets its script-on-completion to none and always shows the
        // script.
        if (ProjectItem) {
            ProjectItem->SOC = socNone;
            ProjectItem->ScriptDisplay = sdAlways;
            RunProjectItem(Cmd, ProjectItem);
        } else {
            RunProjectDirect(Cmd, Project);
        }
        break;
    case ttScript: case ttPrint: case ttNewDB: case ttSingleScript:
        CommandScriptTab(Cmd, ProjectItem, ProjElements);
        break;
    case ttHelp: {
        // A help command carries its topic number where others carry a project.
        TTabItem* item = nullptr;
        // The project pointer is turned back into the int topic number.
        NewTab(ttHelp, ProjectItem, ProjElements, item, static_cast<int>(reinterpret_cast<qintptr>(Project)));
        ResizeTabs();
        if (item && !TabFailed && !CancelTabShow) {
            SelectTab(item->TabID);
        }
        break;
    }
    case ttDataScript:
        CommandDataScript(ProjectItem, ProjElements);
        break;
    default:
        break;
    }
    return true;
}

void TTabManager::CommandNewTab(TTabType Cmd, TProjectListItem* ProjectItem, TBaseProject* Project,
                                const TProjectElements& ProjElements)
{
    // A project run from the command line opens no tab.
    if (Project && Project->FRunAsCmdLine) {
        return;
    }
    // There is one project manager window.
    if (IsPM(Cmd) && GetTab(0)) {
        SelectTab(0);
        return;
    }
    TTabItem* item = nullptr;
    const int index = NewTab(Cmd, ProjectItem, ProjElements, item, 0);
    ResizeTabs();
    // The project manager's tab is the bar's first, selected from the start:
    // selecting it again would run the main window's switch twice.
    if (item && !TabFailed && !CancelTabShow && !(IsPM(Cmd) && Master && Master->currentIndex() == index)) {
        SelectTab(item->TabID);
    }
}

void TTabManager::CommandScriptTab(TTabType Cmd, TProjectListItem* ProjectItem, const TProjectElements& ProjElements)
{
    TTabItem* item = nullptr;
    NewTab(Cmd, ProjectItem, ProjElements, item, 0);
    ResizeTabs();
    // No tab or a failed one: nothing is selected.
    if (TabFailed || !item) {
        return;
    }
    // For a hidden script the project manager stays in front, unless showing tabs is cancelled.
    if (TabCmdHidesScript(ProjectItem)) {
        if (!CancelTabShow) {
            SelectTab(0);
        }
        return;
    }
    SelectTab(item->TabID);
}

void TTabManager::CommandDataScript(TProjectListItem* ProjectItem, const TProjectElements& ProjElements)
{
    if (!ProjectItem) {
        return;
    }
    // An item whose next step is on-completion, with a script file and a show, run or save choice,
    // reloads its unseen script tab rather than opening another.
    const bool onCompletion = ProjectItem->NextOnCom() && !ProjectItem->ScriptFilename.isEmpty() &&
                              (ProjectItem->SOC == socShow || ProjectItem->SOC == socRun ||
                               ProjectItem->SOC == socSave);
    if (onCompletion) {
        if (const TTabItem* unseen = FindInUnseen(ProjectItem, true); unseen && unseen->Form) {
            if (auto* view = dynamic_cast<TTabView*>(unseen->Form.data())) {
                view->Load(ProjectItem, TTabViewLoad{});
            }
            return;
        }
    }
    TTabItem* item = nullptr;
    NewTab(ttDataScript, ProjectItem, ProjElements, item, 0);
    if (TabFailed) {
        return;
    }
    // Set before the command so GenDataScriptProcess accepts the result, and cleared again if the
    // command did not start.
    ProjectItem->GeneratingScript = true;
    // Lets pending events be handled before the worker starts.
    QCoreApplication::processEvents();
    // The worker reports through GenDataScriptProcess and LoadScriptMessage, named here.
    const bool started = ControlUnit->Command(
        taGenDataScript, ProjectItem,
        {MakeEventRec(etiGenDataScript, QStringLiteral("GenDataScriptProcess")),
         MakeEventRec(etiLoadMessage, QStringLiteral("LoadScriptMessage"))},
        nullptr, this, static_cast<TBaseProject*>(nullptr));
    if (!started) {
        ProjectItem->GeneratingScript = false;
    }
    if (TabCmdHidesScript(ProjectItem) && CancelTabShow) {
        return;
    }
    ResizeTabs();
}

int TTabManager::NewTab(TTabType TabType, TProjectListItem* ProjectItem, const TProjectElements& ProjElements,
                        TTabItem*& TabItem, int InsertPos)
{
    try {
        // Only a runtime_error is caught; it is reported, TabFailed is set for the caller and
        // index 0 is returned.
        const int index = TBaseTabManager::NewTab(TabType, ProjectItem, ProjElements, TabItem, InsertPos);
        // A tab learns its identifier once it is on the bar.
        if (TabItem) {
            if (auto* view = dynamic_cast<TTabView*>(TabItem->Form.data())) {
                view->SetTabContext(TabItem->TabID, TabItem->ProjectItem);
            }
        }
        return index;
    } catch (const std::runtime_error& error) {
        ReportError(QStringLiteral("Failed to create a new tab"), &error, teReport);
        TabFailed = true;
        return 0;
    }
}

bool TTabManager::RefreshTab(TTabType TabType, TProjectListItem* ProjectItem)
{
    if (!ProjectItem) {
        return false;
    }
    try {
        // The tab is found by the item's own tab type, not the TabType given, which is unused.
        TTabItem* item = GetTab(FindTab(ProjectItem, ProjectItem->TabType()));
        if (!item) {
            return false;
        }
        // The view shows the item as pending, and the tab is flagged; false only when there is no
        // item or no tab.
        if (auto* view = dynamic_cast<TTabView*>(item->Form.data())) {
            view->Pending(ProjectItem);
        }
        item->Pending = true;
        Q_UNUSED(TabType);
        return true;
    } catch (const std::runtime_error&) {
        // The run goes on: its result still reaches the tab.
        return true;
    }
}

void TTabManager::DoEditFormChanged(int PID, bool /*Saved*/)
{
    // The edit tab's caption and hint are rebuilt from the item's current name and saved time; the
    // Saved flag is unused.
    TProjectListItem* projectItem = ItemByID(PID);
    if (!projectItem) {
        return;
    }
    const int tabID = FindTab(projectItem, ttProjectEdit);
    TTabItem* item = GetTab(tabID);
    if (!item) {
        return;
    }
    SetCaption(QStringLiteral("Edit ") + projectItem->ProjectName, EditTabHint(*projectItem), item);
    UpdateCaption(tabID);
    if (Master) {
        Master->update();
    }
}

void TTabManager::CreateProjectManager(QWidget* PMParent)
{
    // The parent is stored before Command opens the project manager, so the new tab has it.
    BasePanel = PMParent;
    try {
        Command(ttProjectMgr, nullptr, nullptr, TProjectElements{});
    } catch (const std::runtime_error& error) {
        ReportError(QString::fromUtf8(error.what()), &error, teReport);
    }
}

void TTabManager::ShowProjectManager()
{
    try {
        // Tab 0 must exist and hold its form; otherwise the program reports it will close.
        const TTabItem* item = GetTab(0);
        if (!item || !item->Form) {
            ReportErrorText(QStringLiteral("The project manager no longer exists. SQL Zarvo will close."), QString(),
                            teReport);
            return;
        }
        if (!Master) {
            ReportErrorText(QStringLiteral("The project master has not been defined"), QString(), teReport);
            return;
        }
        SelectTab(0);
    } catch (const std::runtime_error& error) {
        ReportError(QStringLiteral("ShowProjectManager"), &error, teReport);
    }
}

TProjectListItem* TTabManager::ItemByID(int ProjectItemID) const
{
    // Null when there is no master list or no item with this ID.
    return MasterProjectList ? MasterProjectList->FindByID(ProjectItemID) : nullptr;
}

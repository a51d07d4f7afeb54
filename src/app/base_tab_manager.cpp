/*
 * Keeps the tab bar and the tab items in step. Each bar position carries a tab ID and an item
 * pointer, FTabItems owns the items by ID, and lookups turn an ID into a position by scanning the
 * bar. NewTab builds an item and lets GenTab make its window; only help tabs are made here. The
 * item is then parked in UnseenTabItems, closed, or placed on the bar under a fresh ID, and the
 * project manager always takes position 0 and ID 0. The run methods here answer false or do
 * nothing. Alerts collect until ShowAlerts shows them as one note.
 */
#include "app/base_tab_manager.h"

#include "app/run/control_unit.h"
#include "app/tab_captions.h"
#include "app/tab_item.h"
#include "core/sqlqrx_error.h"
#include "project/system_settings.h"
#include "project/window_messages.h"
#include "ui/controls/clear_panel.h"
#include "ui/controls/tab_bar_painter.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>

namespace {

// Note display times in milliseconds: 10 s for ordinary notes and 15 s for the alert summary.
constexpr int BaseTabNoteMs = 10000;
constexpr int BaseTabAlertNoteMs = 15000;
// Indexes into the tab bar's image list; every other tab type gets -1 from GetImgIndex.
constexpr int BaseTabImgProjectMgr = 39;
constexpr int BaseTabImgHelp = 53;

// The types matched when FindTabs is asked for any type: editing, comparing, viewing, script and
// report tabs, but not data scripts, help or the project manager.
bool BaseTabIsAnyType(TTabType Kind)
{
    switch (Kind) {
    case ttProjectEdit: case ttSchemaCompare: case ttSchemaView: case ttDataCompare: case ttScript: case ttPrint:
    case ttSingleScript: return true;
    default: return false;
    }
}

// Unlike the any-run set, this includes ttDataScript but leaves out the comparisons and the schema
// view.
bool BaseTabIsOtherRunType(TTabType Kind)
{
    return Kind == ttScript || Kind == ttPrint || Kind == ttDataScript || Kind == ttSingleScript;
}

bool BaseTabIsAnyRunType(TTabType Kind)
{
    switch (Kind) {
    case ttSchemaCompare: case ttSchemaView: case ttDataCompare: case ttScript: case ttPrint: case ttSingleScript:
        return true;
    default: return false;
    }
}

// Whether JumpTab may select an existing tab of Cmd for the item's run.
bool BaseTabMayJump(const TProjectListItem* ProjectItem, TTabType Cmd)
{
    // Without a project item, only a help tab may be jumped to.
    if (!ProjectItem) {
        return Cmd == ttHelp;
    }
    switch (Cmd) {
    case ttProjectDup: return false;
    // Comparison and view tabs are reused only in the normal run style, script tabs only when SOC
    // is socNone or socHistoryRun, and a duplicate never reuses a tab.
    case ttSchemaCompare: case ttSchemaView: case ttDataCompare: return ProjectItem->RunStyle == rsNormal;
    case ttScript: case ttDataScript: case ttSingleScript:
        return ProjectItem->SOC == socNone || ProjectItem->SOC == socHistoryRun;
    default: return true;
    }
}

} // namespace

// The manager takes no QObject parent; the control unit receives Owner and the worker factory.
TBaseTabManager::TBaseTabManager(QObject* Owner, std::shared_ptr<TWorkerFactory> Factory)
    : QObject(nullptr)
    , ControlUnit(std::make_unique<TControlUnit>(Owner, std::move(Factory)))
{
}

TBaseTabManager::~TBaseTabManager()
{
    // Parked and placed items are dropped before the workers are told to stop.
    ClearUnseen();
    FTabItems.clear();
    AlertList.clear();
    // The workers are told to stop before the run control that lists them goes.
    ControlUnit->GoShutDown();
    ControlUnit.reset();
}

void TBaseTabManager::ShowTabNote(const QString& Text, int Milliseconds)
{
    // When a note sink is set, it takes every note in place of the base panel.
    if (FNoteSink) {
        FNoteSink(Text, Milliseconds);
        return;
    }
    ShowNote(BasePanel, Text, QImage(), Milliseconds);
}

// The run's work is the commands' and callbacks' managers; the base keeps
// the slots so that they can take them over.
void TBaseTabManager::ResetRunState(TProjectListItem* /*ProjectItem*/, bool /*EndRun*/) {}

bool TBaseTabManager::RunProjectItem(TTabType /*Cmd*/, TProjectListItem* /*ProjectItem*/)
{
    return false;
}

void TBaseTabManager::RunProjectDirect(TTabType /*Cmd*/, TBaseProject* /*Project*/) {}

bool TBaseTabManager::RefreshTab(TTabType /*TabType*/, TProjectListItem* /*ProjectItem*/)
{
    return false;
}

void TBaseTabManager::CreateProjectManager(QWidget* /*PMParent*/) {}

void TBaseTabManager::ShowProjectManager() {}

bool TBaseTabManager::Command(TTabType /*Cmd*/, TProjectListItem* /*ProjectItem*/, TBaseProject* /*Project*/,
                              const TProjectElements& /*ProjElements*/)
{
    return false;
}

void TBaseTabManager::PerformOnComplete(TProjectListItem* /*ProjectItem*/, TCompleteItem* /*Next*/,
                                        int /*FromTabType*/)
{
}

bool TBaseTabManager::IsPM(TTabType TabType) const
{
    return TabType == ttProjectMgr;
}

int TBaseTabManager::GetImgIndex(TTabType TabType) const
{
    switch (TabType) {
    case ttProjectMgr: return BaseTabImgProjectMgr;
    case ttHelp: return BaseTabImgHelp;
    default: return -1;
    }
}

void TBaseTabManager::ChangeTabState(TProjectListItem* ProjectItem, bool Active, TTabType TabType)
{
    // Nothing happens while the application closes, when there is no bar, when the item has no tab
    // of TabType, or on the fixed project manager tab; otherwise the tag switches between running
    // and idle and the bar repaints.
    if (AppClosing || QCoreApplication::closingDown() || !Master) {
        return;
    }
    try {
        int index = -1;
        if (!FindTabItem(FindTab(ProjectItem, TabType), index) || !TabItemAt(index) ||
            Master->TabTag(index) == TabTagFixed) {
            return;
        }
        Master->SetTabTag(index, Active ? TabTagRunning : TabTagIdle);
        Master->update();
    } catch (const std::runtime_error&) {
        // A tab that cannot show its state still runs.
    }
}

void TBaseTabManager::SetMaster(TJvTabBarZarvoPainter* Bar)
{
    Master = Bar;
}

int TBaseTabManager::TabIDAt(int Index) const
{
    // An out-of-range position answers -1, the same value that means "not found" elsewhere.
    if (!Master || Index < 0 || Index >= Master->count()) {
        return -1;
    }
    return Master->TabItemData(Index).TabID;
}

TTabItem* TBaseTabManager::TabItemAt(int Index) const
{
    if (!Master || Index < 0 || Index >= Master->count()) {
        return nullptr;
    }
    return qobject_cast<TTabItem*>(Master->TabItemData(Index).Item.data());
}

// Scans the bar positions in order; a negative TabID never matches, and Index stays -1 on failure.
// Example: with IDs 0, 3 and 5 at positions 0 to 2, TabID 5 gives Index 2.
bool TBaseTabManager::FindTabItem(int TabID, int& Index) const
{
    Index = -1;
    if (!Master || TabID < 0) {
        return false;
    }
    for (int position = 0; position < Master->count(); ++position) {
        if (TabIDAt(position) == TabID) {
            Index = position;
            return true;
        }
    }
    return false;
}

TTabItem* TBaseTabManager::GetTab(int TabID) const
{
    int index = -1;
    return FindTabItem(TabID, index) ? TabItemAt(index) : nullptr;
}

// Copies the position's data, replaces the item and ID, and writes it back, keeping its other
// fields; needs a bar and a valid Index.
void TBaseTabManager::SetBarItem(int Index, TTabItem* Item, int TabID)
{
    TTabItemData data = Master->TabItemData(Index);
    data.Item = Item;
    data.TabID = TabID;
    Master->SetTabItemData(Index, data);
}

std::vector<int> TBaseTabManager::FindTabs(TProjectListItem* ProjectItem, TTabType Cmd, bool AnyType,
                                           bool AnyRunType, bool OtherRunType) const
{
    std::vector<int> found;
    if (!Master) {
        return found;
    }
    // Help tabs are found whatever the project item or visibility.
    if (Cmd == ttHelp) {
        for (int index = 0; index < Master->count(); ++index) {
            if (const TTabItem* item = TabItemAt(index); item && item->TabType == ttHelp) {
                found.push_back(item->TabID);
            }
        }
        return found;
    }
    // Hidden tabs and tabs of other items never match, and a bar of fewer than two positions
    // answers empty at once.
    if (!ProjectItem || Master->count() < 2) {
        return found;
    }
    for (int index = 0; index < Master->count(); ++index) {
        const TTabItem* item = TabItemAt(index);
        if (!item || !Master->isTabVisible(index) || item->ProjectItem != ProjectItem) {
            continue;
        }
        const TTabType kind = item->TabType;
        // Example: Cmd ttScript with AnyRunType also finds a ttSchemaCompare tab of the same item,
        // while AnyType alone would not find a ttDataScript tab.
        const bool matches = kind == Cmd || (AnyType && BaseTabIsAnyType(kind)) ||
                             (OtherRunType && BaseTabIsOtherRunType(kind)) ||
                             (AnyRunType && BaseTabIsAnyRunType(kind));
        if (!matches) {
            continue;
        }
        // A report tab of another report kind is not the one asked for.
        if (kind == ttPrint && !AnyRunType && !OtherRunType && item->ReportType != ProjectItem->PrintType) {
            continue;
        }
        found.push_back(item->TabID);
    }
    return found;
}

// Answers the first match in bar order, or -1 when nothing matches or the search throws.
int TBaseTabManager::FindTab(TProjectListItem* ProjectItem, TTabType Cmd, bool AnyType, bool AnyRunType,
                             bool OtherRunType) const
{
    try {
        const std::vector<int> found = FindTabs(ProjectItem, Cmd, AnyType, AnyRunType, OtherRunType);
        return found.empty() ? -1 : found.front();
    } catch (const std::runtime_error&) {
        return -1;
    }
}

// False when the item's state forbids reusing a tab of Cmd or when no such tab exists.
bool TBaseTabManager::JumpTab(TProjectListItem* ProjectItem, TTabType Cmd)
{
    if (!BaseTabMayJump(ProjectItem, Cmd)) {
        return false;
    }
    const int found = FindTab(ProjectItem, Cmd);
    return found >= 0 && SelectTab(found);
}

bool TBaseTabManager::SelectTab(int TabID)
{
    try {
        int index = -1;
        if (!FindTabItem(TabID, index)) {
            return false;
        }
        if (Master->currentIndex() == index) {
            // The bar tells nobody of a selection that changes nothing; the
            // switch to the tab's window runs all the same.
            emit Master->currentChanged(index);
            return true;
        }
        Master->setCurrentIndex(index);
        return true;
    } catch (const std::runtime_error& error) {
        ReportErrorSilent(QStringLiteral("Select Tab"), &error, teReport);
        return false;
    }
}

int TBaseTabManager::NewTab(TTabType TabType, TProjectListItem* ProjectItem, const TProjectElements& ProjElements,
                            TTabItem*& TabItem, int InsertPos)
{
    // The flags are reset first because GenTab and its overrides set them. The answer is the bar
    // position, or 0 when the tab was parked, closed or failed; 0 is also the project manager's
    // position.
    CancelTabShow = false;
    TabFailed = false;
    AlignWithTab = -1;
    TabItem = nullptr;
    auto made = std::make_unique<TTabItem>(TabType);
    made->ProjectItem = ProjectItem;
    try {
        // A generation error is reported and not rethrown; the item then goes on with whatever
        // Form it has.
        GenTab(TabType, made.get(), ProjectItem, ProjElements, InsertPos);
    } catch (const std::runtime_error& error) {
        ReportError(QStringLiteral("Failed to create base level new tab - Cannot generate %1").arg(int(TabType)),
                    &error, teReport);
    }
    if (CancelTabShow || TabFailed) {
        // A tab kept out of sight keeps its window for later; a failed one
        // has nothing worth keeping.
        if (CancelTabShow && !TabFailed && made->Form) {
            TabItem = made.get();
            UnseenTabItems.push_back(std::move(made));
        } else if (made->Form) {
            CloseTabWindow(*made);
        }
        return 0;
    }
    try {
        return PlaceNewTab(std::move(made), TabItem);
    } catch (const std::runtime_error& error) {
        ReportError(QStringLiteral("Failed to create base level new tab"), &error, teReport);
        TabFailed = true;
        TabItem = nullptr;
        return 0;
    }
}

int TBaseTabManager::PlaceNewTab(std::unique_ptr<TTabItem> Made, TTabItem*& TabItem)
{
    // The project manager reuses position 0, which must already exist; an empty bar is treated as
    // fatal and queues a quit.
    if (!Master) {
        TabFailed = true;
        return 0;
    }
    int index = -1;
    const bool projectManager = IsPM(Made->TabType);
    if (projectManager) {
        if (Master->count() == 0) {
            ReportErrorText(QStringLiteral("Zero tabs in main tab list - not even pm"), QString(), teReport);
            TabFailed = true;
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
            return 0;
        }
        index = 0;
    } else {
        index = Master->addTab(QString());
    }
    // Without a window, the position just added is removed again; the project manager's position 0
    // stays.
    if (!Made->Form) {
        if (!projectManager) {
            Master->removeTab(index);
        }
        TabFailed = true;
        ReportErrorText(QStringLiteral("Cannot create a new tab - form failure"), QString(), teReport);
        return 0;
    }
    // Only other tabs take IDs from FNextTabID, which only grows, so no ID is handed out twice.
    const int tabID = projectManager ? 0 : FNextTabID++;
    Made->TabID = tabID;
    // Example: if AlignWithTab sits at position 2 and the new tab was added at 5, it moves to 3,
    // right after it; a tab already at 3 stays.
    if (int alignIndex = -1; AlignWithTab >= 0 && FindTabItem(AlignWithTab, alignIndex) && alignIndex + 1 < index) {
        Master->moveTab(index, alignIndex + 1);
        index = alignIndex + 1;
    }
    TabItem = Made.get();
    SetBarItem(index, TabItem, tabID);
    Master->SetTabImageIndex(index, GetImgIndex(Made->TabType));
    if (projectManager) {
        // The project manager's tab never closes and never shows a run.
        Master->SetTabTag(index, TabTagFixed);
    }
    // FTabItems takes ownership after the bar holds the pointer, and UpdateCaption then copies the
    // caption and hint onto the bar.
    FTabItems[tabID] = std::move(Made);
    UpdateCaption(tabID);
    return index;
}

void TBaseTabManager::GenTab(TTabType TabType, TTabItem* TabItem, TProjectListItem* ProjectItem,
                             const TProjectElements& /*ProjElements*/, int Other)
{
    if (TabType == ttHelp) {
        OpenHelpTab(TabItem, ProjectItem, Other);
    }
}

void TBaseTabManager::OpenHelpTab(TTabItem* TabItem, TProjectListItem* ProjectItem, int HelpNumber)
{
    // A wait cursor shows while the window is made. With no maker or no base panel the tab is
    // marked both hidden and failed, so NewTab drops it after the note.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QWidget* window = HelpWindowMaker && BasePanel ? HelpWindowMaker(BasePanel, ProjectItem, HelpNumber) : nullptr;
    QApplication::restoreOverrideCursor();
    if (!window) {
        ShowTabNote(QStringLiteral("Please ensure the Chrome DLLs are in the executable folder. Help cannot be "
                                   "displayed."),
                    BaseTabNoteMs);
        CancelTabShow = true;
        TabFailed = true;
        return;
    }
    PlaceInBasePanel(window);
    TabItem->Form = window;
    TabItem->ProjectItem = ProjectItem;
    SetCaption(QStringLiteral("Help"), QStringLiteral("Display help"), TabItem);
}

void TBaseTabManager::ResizeTabs()
{
    if (!Master || Master->count() == 0) {
        return;
    }
    // Hidden tabs count as zero width. Each position TabsToShorten picks is shortened from the
    // item's full caption, so repeated resizes start from the full text.
    std::vector<int> widths;
    for (int index = 0; index < Master->count(); ++index) {
        widths.push_back(Master->isTabVisible(index) ? Master->tabRect(index).width() : 0);
    }
    for (const int index : TabsToShorten(widths, Master->width())) {
        const TTabItem* item = TabItemAt(index);
        Master->setTabText(index, ShortenedTabCaption(item ? item->TabCaption : Master->tabText(index)));
    }
}

void TBaseTabManager::SetCaption(const QString& NewCaption, const QString& NewHint, TTabItem* TabItem)
{
    if (TabItem) {
        TabItem->TabCaption = NewCaption;
        TabItem->TabHint = NewHint;
    }
    // The manager's own Caption and Hint are set even when TabItem is null.
    Caption = NewCaption;
    Hint = NewHint;
}

void TBaseTabManager::UpdateCaption(int TabID)
{
    int index = -1;
    if (!FindTabItem(TabID, index)) {
        return;
    }
    if (const TTabItem* item = TabItemAt(index)) {
        Master->setTabText(index, item->TabCaption);
        Master->setTabToolTip(index, item->TabHint);
    }
}

void TBaseTabManager::AddAlert(const QString& Msg, TAlertType AlertType)
{
    // Each alert keeps its type, but ShowAlerts joins every stored alert whatever type it is asked
    // for.
    AlertList.append(qMakePair(Msg, AlertType));
}

void TBaseTabManager::ResetAlerts()
{
    AlertList.clear();
}

void TBaseTabManager::ShowAlerts(TAlertType /*AlertType*/)
{
    // Showing does not clear the list; ResetAlerts does.
    if (AlertList.isEmpty()) {
        return;
    }
    QStringList texts;
    for (const auto& alert : std::as_const(AlertList)) {
        texts << alert.first;
    }
    // The note turns the two characters backslash and n into a line break.
    ShowTabNote(texts.join(QStringLiteral("\\n")), BaseTabAlertNoteMs);
}

void TBaseTabManager::ResumeDataCompare(TProjectListItem* /*ProjectItem*/, const TBreakTables& Tables)
{
    // The tables to skip are stored before the run thread is restarted.
    SkipList = Tables;
    ControlUnit->RestartThread();
}

void TBaseTabManager::SetSystemSettings(TSystemSettings* Settings)
{
    // Sets both the manager's pointer and the global one.
    SystemSettings = Settings;
    SetGlobalSystemSettings(Settings);
}

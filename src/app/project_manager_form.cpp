/*
 * The project manager form owns the project list, groups, servers, XML store and history, and
 * shows them through a TProjectTreeModel in a QTreeView. LoadList goes through LoadFileContents
 * and ApplyStoredSettings, then SetDisplayWithGroups builds the tree. Filter buttons and the
 * search box write to the list's settings and then to the model, whose FilterApplied signal leads
 * to ApplyHiddenRows hiding rows and updating the header count. A 500 ms timer repaints running
 * rows, and a 5 s timer starts at most one background save. FLoadingSettings mutes the control
 * handlers while stored settings are pushed into the controls.
 */
#include "app/project_manager_form.h"

#include "app/base_tab_manager.h"
#include "app/project_drop_panels.h"
#include "app/project_item_form.h"
#include "app/project_tree_model.h"
#include "app/window_message_router.h"
#include "core/sqlqrx_error.h"
#include "project/history_list.h"
#include "project/layouts.h"
#include "project/project_groups.h"
#include "project/project_list.h"
#include "project/save_queue.h"
#include "project/server_list.h"
#include "project/system_settings.h"
#include "project/window_messages.h"
#include "project/xml_project_list.h"
#include "ui/controls/clear_panel.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTextStream>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int ProjectManagerRunTimerMs = 500;
constexpr int ProjectManagerSaveTimerMs = 5000;
constexpr int ProjectManagerNoteMs = 10000;
constexpr int ProjectManagerNameWidth = 320;
// Room above and below the text of a plain row.
constexpr int ProjectManagerRowPadding = 8;

} // namespace

TfProjectManager::TfProjectManager(TBaseTabManager* TabMgr, QWidget* Parent)
    : QWidget(Parent),
      FTabMgr(TabMgr),
      FProjectList(std::make_unique<TProjectList>()),
      FProjectGroups(std::make_unique<TProjectGroups>()),
      FServerList(std::make_unique<TServerList>()),
      FXMLProjectList(std::make_unique<TXMLProjectList>()),
      FHistoryList(std::make_unique<THistoryList>())
{
    setObjectName(QStringLiteral("fProjectManager"));
    if (const TSystemSettings* settings = GlobalSystemSettings()) {
        // Case sensitivity is set before any group is loaded, so the groups sort under the setting
        // from the start.
        FProjectGroups->CaseSensitive = !settings->PGIgnoreCaseSort;
    }
    // The model holds raw pointers to the lists created above, so the lists must outlive it. It is
    // created before BuildControls, which attaches it to the tree.
    FModel = new TProjectTreeModel(FProjectList.get(), FProjectGroups.get(), this);
    BuildControls();
    ConnectSkipList();
    // The timers are only configured here; they start elsewhere.
    Runtimer.setInterval(ProjectManagerRunTimerMs);
    SaveTimer.setInterval(ProjectManagerSaveTimerMs);
    connect(&Runtimer, &QTimer::timeout, this, &TfProjectManager::RunTimerTick);
    connect(&SaveTimer, &QTimer::timeout, this, &TfProjectManager::SaveTimerStep);
    RegisterForm(this);
}

TfProjectManager::~TfProjectManager()
{
    // The timers stop first, so that no tick reaches a tree that is being torn down.
    Runtimer.stop();
    SaveTimer.stop();
    // The tree and an open row editor go while the lists they show live.
    FItemPainter->CancelEditing();
    // The tree is deleted in the body because the unique_ptr lists are destroyed only after the
    // destructor body has run.
    delete vEd;
    vEd = nullptr;
    // Freeing the saver waits for its save thread.
    ProjectSaver.reset();
}

void TfProjectManager::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The drop panels must exist before the tool panel: BuildDropPanels sets the filter button
    // pointers that the handlers and ApplyStoredSettings use.
    BuildCommandActions();
    BuildDropPanels();
    FToolPanel = BuildToolPanel();
    FHeaderPanel = BuildHeaderPanel();
    layout->addWidget(FToolPanel);
    layout->addWidget(FHeaderPanel);

    vEd = new QTreeView(this);
    vEd->setObjectName(QStringLiteral("vEd"));
    vEd->setModel(FModel);
    vEd->setHeaderHidden(true);
    vEd->setSelectionMode(QAbstractItemView::ExtendedSelection);
    vEd->setSelectionBehavior(QAbstractItemView::SelectRows);
    vEd->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Rows differ in height: group rows, plain project rows, and project rows with an error line.
    vEd->setUniformRowHeights(false);
    vEd->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vEd->header()->setStretchLastSection(true);
    vEd->setColumnWidth(0, ProjectManagerNameWidth);
    // The stretch factor 1 gives the tree all the height that the two panels leave.
    layout->addWidget(vEd, 1);
    BuildItemPainter();

    connect(FModel, &TProjectTreeModel::FilterApplied, this, &TfProjectManager::ApplyHiddenRows);
    // While the checked-only filter is on, a change to a row's data, such as its checkbox, can
    // change which rows pass, so the filters run again.
    connect(FModel, &QAbstractItemModel::dataChanged, this, [this] {
        if (FProjectList->ProjectSettings()->AllChecked()) {
            FilterProjectListByStyle();
        }
    });
    // The groups remember their expansion, so that it survives rebuilds and
    // is saved with them.
    connect(vEd, &QTreeView::expanded, this, [this](const QModelIndex& Index) {
        if (TProjectGroup* group = FModel->GroupAt(Index)) {
            group->Expanded = true;
        }
    });
    connect(vEd, &QTreeView::collapsed, this, [this](const QModelIndex& Index) {
        if (TProjectGroup* group = FModel->GroupAt(Index)) {
            group->Expanded = false;
        }
    });
    connect(vEd, &QTreeView::doubleClicked, this, [this](const QModelIndex& Index) {
        // A double-click on a group row does nothing. Ctrl with a double-click edits a project,
        // and a plain double-click runs it.
        if (!FModel->ItemAt(Index)) {
            return;
        }
        if (QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier)) {
            EditProject(Index);
        } else {
            RunProject(Index, nullptr, false, false);
        }
    });
    // Row heights are set after the tree exists, because they depend on the tree's font metrics.
    ApplyCaptionRowHeight();
    BuildPopMenu();
    // The tree is watched for resize, move and keys, and the search box for keys.
    vEd->installEventFilter(this);
    bFind->installEventFilter(this);
}

bool TfProjectManager::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Watched == vEd && (Event->type() == QEvent::Resize || Event->type() == QEvent::Move)) {
        CheckTreeBounds();
    }
    if (Event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(Event);
        // A key counts as handled only when its handler returns true; every other event goes on to
        // QWidget.
        if ((Watched == vEd && TreeKeyPressed(key)) || (Watched == bFind && SearchKeyPressed(key))) {
            return true;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}

// Only a real change of the bounds lays the rows out again: a tree event
// that leaves them alone costs nothing.
void TfProjectManager::CheckTreeBounds()
{
    const QRect bounds = vEd->geometry();
    // Comparing with LastBoundsRect filters out the many resize and move events that leave the
    // geometry unchanged.
    if (bounds == LastBoundsRect) {
        return;
    }
    LastBoundsRect = bounds;
    emit TreeBoundsChanged(bounds);
}

// The project rows grow with the screen's caption font, leaving room for
// the lines of their details; a font larger than the sizes they know keeps
// them as tall as the tree's own text needs, as the group rows are.
void TfProjectManager::ApplyCaptionRowHeight()
{
    const int captionPixels = QFontInfo(QFontDatabase::systemFont(QFontDatabase::TitleFont)).pixelSize();
    // A text row is never shorter than the model's group row height.
    const int textRow = std::max(FModel->GroupRowHeight(), vEd->fontMetrics().height() + ProjectManagerRowPadding);
    FModel->SetRowHeights(textRow, ProjectTreeDefaultRowHeight(captionPixels, textRow));
}

QWidget* TfProjectManager::BuildToolPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PM"));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(6, 4, 6, 4);
    AddCommandButtons(row, panel);
    row->addStretch();
    bFind = new QLineEdit(panel);
    bFind->setObjectName(QStringLiteral("bFind"));
    bFind->setPlaceholderText(QStringLiteral("Search (/s sources, /t targets)"));
    bFind->setMinimumWidth(220);
    row->addWidget(bFind);
    BuildSearchButton();
    connect(bFind, &QLineEdit::textChanged, this, &TfProjectManager::SetTextFilter);
    return panel;
}

void TfProjectManager::BuildDropPanels()
{
    FDropPanels = new TfProjectDropPanels(this);
    bHideCompare = FDropPanels->bHideCompare;
    bHideSchemaView = FDropPanels->bHideSchemaView;
    bHideData = FDropPanels->bHideData;
    bShowChecked = FDropPanels->bShowChecked;
    bHideGroups = FDropPanels->bHideGroups;
    for (QToolButton* button : {bHideCompare, bHideSchemaView, bHideData, bShowChecked, bHideGroups}) {
        connect(button, &QToolButton::toggled, this, &TfProjectManager::FilterButtonToggled);
    }
}

void TfProjectManager::ToggleDropPanel(TProjectDropKind Kind)
{
    // The enum's value indexes this array, so the kinds must run 0, 1, 2 in the order filter,
    // sort, history.
    const char* buttons[] = {"bFilter", "bSort", "bHistory"};
    auto* button = findChild<QToolButton*>(QString::fromLatin1(buttons[static_cast<int>(Kind)]));
    FDropPanels->Toggle(Kind, button);
}

void TfProjectManager::FilterButtonToggled()
{
    // ApplyStoredSettings sets the checks with FLoadingSettings raised; those toggles must not
    // write the settings back or refilter.
    if (FLoadingSettings) {
        return;
    }
    TProjectListSettings& settings = *FProjectList->ProjectSettings();
    settings.SetCompareFilter(bHideCompare->isChecked());
    settings.SetSchemaViewFilter(bHideSchemaView->isChecked());
    settings.SetDataFilter(bHideData->isChecked());
    settings.SetAllChecked(bShowChecked->isChecked());
    // The change is measured before SetGroupsOn stores the new value. A groups toggle rebuilds the
    // tree, while any other toggle only refilters.
    const bool groupsChanged = settings.GroupsOn() != bHideGroups->isChecked();
    settings.SetGroupsOn(bHideGroups->isChecked());
    if (groupsChanged) {
        SetDisplayWithGroups(false);
    } else {
        FilterProjectListByStyle();
    }
    PostToProjectManager(MakeMessage(WM_LIST_SETTINGS_CHANGED, 0, 0));
}

void TfProjectManager::LoadList(const QString& FileName)
{
    if (FileName.isEmpty()) {
        // An empty name throws before any state is touched.
        throw ESqlqrxError(QStringLiteral("The project list file name was not defined."));
    }
    ProjectListFilename = FileName;
    FXMLProjectList->SetFilename(FileName);
    if (QFileInfo::exists(FileName)) {
        LoadFileContents();
    } else {
        // With no list file, the list starts with a single default group of ID 0. AskDeleteGroup
        // never offers to delete that group while it is empty.
        TProjectGroup* group = FProjectGroups->Add();
        group->GroupID = 0;
        group->GroupName = QStringLiteral("(Default)");
        group->Description = QStringLiteral("Default project group");
        group->Active = true;
    }
    // Initial true is passed on as SortGroups, so the first build sorts the groups.
    SetDisplayWithGroups(true);
}

void TfProjectManager::LoadFileContents()
{
    // Groups and servers load before the projects, and the stored settings are applied only after
    // the whole list and history are loaded.
    FXMLProjectList->LoadGroups(FProjectGroups.get());
    FXMLProjectList->LoadServers(FServerList.get());
    FXMLProjectList->LoadList(FProjectList.get());
    if (const TSystemSettings* settings = GlobalSystemSettings()) {
        const QString layoutFile = settings->ProjectFolder + settings->SysCfgFilename;
        if (QFileInfo::exists(layoutFile)) {
            FProjectList->SysLayout()->Load(layoutFile);
        }
    }
    LoadHistory();
    ApplyStoredSettings();
    // Active groups are set only after the projects are loaded.
    FProjectList->SetActiveGroups(FProjectGroups.get());
}

void TfProjectManager::ApplyStoredSettings()
{
    TProjectListSettings& settings = *FProjectList->ProjectSettings();
    FLoadingSettings = true;
    bHideCompare->setChecked(settings.CompareFilter());
    bHideSchemaView->setChecked(settings.SchemaViewFilter());
    bHideData->setChecked(settings.DataFilter());
    bShowChecked->setChecked(settings.AllChecked());
    bHideGroups->setChecked(settings.GroupsOn());
    // Like the checks, pressing the sort button and setting the search text happen under
    // FLoadingSettings, so their handlers return early.
    FDropPanels->PressSortButton(settings.SortValue);
    bFind->setText(settings.TextFilter);
    FFindShowsClear = !settings.TextFilter.isEmpty();
    ShowFindButtonState();
    FLoadingSettings = false;
    // The text filter reaches the model after the flag drops, because SetTextFilter ignored the
    // text change made above.
    FModel->SetTextFilter(settings.TextFilter);
}

void TfProjectManager::SetDisplayWithGroups(bool Initial)
{
    const bool groupsOn = FProjectList->ProjectSettings()->GroupsOn();
    FModel->SetGroupsWanted(groupsOn);
    bHideGroups->setText(groupsOn ? QStringLiteral("Project Groups ON") : QStringLiteral("Project Groups OFF"));
    bHideGroups->setToolTip(groupsOn ? QStringLiteral("Click to display projects ignoring project grouping")
                                     : QStringLiteral("Click to display projects using project grouping"));
    RebuildTree(Initial);
}

void TfProjectManager::RebuildTree(bool SortGroups)
{
    // Updates stay off across the rebuild and the expansion, so the tree paints once.
    vEd->setUpdatesEnabled(false);
    FModel->Rebuild(SortGroups);
    // The group rows draw their own expansion images.
    vEd->setRootIsDecorated(false);
    // A rebuilt model loses the tree's expansion; it is restored from the groups' Expanded flags,
    // which the expanded and collapsed handlers keep current.
    ApplyExpansion();
    vEd->setUpdatesEnabled(true);
}

void TfProjectManager::ApplyExpansion()
{
    if (!FModel->DisplayWithGroups()) {
        return;
    }
    for (int r = 0; r < FModel->rowCount(); ++r) {
        const QModelIndex groupRow = FModel->index(r, 0);
        const TProjectGroup* group = FModel->GroupAt(groupRow);
        // Any top-level row that is not a group is collapsed.
        vEd->setExpanded(groupRow, group && group->Expanded);
    }
}

void TfProjectManager::FilterProjectListByStyle()
{
    FModel->ApplyFilters();
}

void TfProjectManager::SetTextFilter(const QString& FilterText)
{
    if (FLoadingSettings) {
        return;
    }
    FProjectList->ProjectSettings()->TextFilter = FilterText;
    FModel->SetTextFilter(FilterText);
    FFindShowsClear = !FilterText.isEmpty();
    ShowFindButtonState();
}

// Every filter and count inside one update of the tree, so it repaints once.
void TfProjectManager::ApplyHiddenRows()
{
    // The previous state is restored rather than forcing updates on, so a call made during
    // RebuildTree's disabled window does not repaint early.
    const bool wasEnabled = vEd->updatesEnabled();
    vEd->setUpdatesEnabled(false);
    for (const QModelIndex& row : FModel->ProjectRows()) {
        vEd->setRowHidden(row.row(), row.parent(), FModel->IsRowHidden(row));
    }
    ApplyExpansion();
    lDetail->setText(FModel->HeaderCaption());
    vEd->setUpdatesEnabled(wasEnabled);
}

QString TfProjectManager::HeaderCaption() const
{
    // The header caption is read back from the label that ApplyHiddenRows last filled.
    return lDetail->text();
}

bool TfProjectManager::DisplayWithGroups() const
{
    return FModel->DisplayWithGroups();
}

TProjectListItem* TfProjectManager::FocusedItem() const
{
    return FModel->ItemAt(vEd->currentIndex());
}

void TfProjectManager::FocusNode(TProjectListItem* Item)
{
    // The rebuild comes first, so a project that was just added or moved to another group has a
    // row to select.
    RebuildTree(false);
    const QModelIndex node = FModel->IndexOfItem(Item);
    if (!node.isValid()) {
        return;
    }
    vEd->setCurrentIndex(node);
    vEd->scrollTo(node);
}

void TfProjectManager::LocateLastActive()
{
    const int lastActive = FProjectList->ProjectSettings()->LastActive;
    // Only a shown row can take the focus; when the last active project is filtered out, the focus
    // stays where it is.
    for (const QModelIndex& row : FModel->ProjectRows()) {
        const TProjectListItem* item = FModel->ItemAt(row);
        if (!FModel->IsRowHidden(row) && item && item->ID == lastActive) {
            vEd->setCurrentIndex(row);
            vEd->scrollTo(row);
            return;
        }
    }
}

void TfProjectManager::RefreshProjectList()
{
    // The focused project is kept as a pointer across the rebuild and found again by it, because
    // the old index is invalid afterwards.
    TProjectListItem* focused = FocusedItem();
    RebuildTree(false);
    const QModelIndex node = FModel->IndexOfItem(focused);
    if (node.isValid()) {
        vEd->setCurrentIndex(node);
        vEd->scrollTo(node);
    }
}

void TfProjectManager::UpdateVisibleRows(TProjectListItem* Item)
{
    const QModelIndex node = FModel->IndexOfItem(Item);
    if (node.isValid()) {
        // The row repaints, and the painter's size hint signal makes the tree ask for the row's
        // height again.
        emit FModel->dataChanged(node, node);
        // A status may change the row's height.
        emit FItemPainter->sizeHintChanged(node);
    }
}

void TfProjectManager::RunTimerTick()
{
    // The timer stops once nothing runs, but this tick still repaints, so the final state is
    // drawn.
    if (FProjectList->RunningCount() == 0) {
        Runtimer.stop();
    }
    FItemPainter->AdvanceMarquee();
    vEd->viewport()->update();
}

bool TfProjectManager::SaveProjectStuff(bool NoList, bool NoRefresh)
{
    bool saved = true;
    try {
        if (const TSystemSettings* settings = GlobalSystemSettings()) {
            if (QDir(settings->ProjectFolder).exists()) {
                FProjectList->SysLayout()->Save(settings->ProjectFolder + settings->SysCfgFilename);
            }
        }
        SaveHistory();
        // NoList passes a null project list to the XML save; the groups and servers are still
        // written.
        saved = FXMLProjectList->Save(NoList ? nullptr : FProjectList.get(), FProjectGroups.get(),
                                      FServerList.get());
        if (!saved) {
            // A failed write is raised as an error, so that the note below reports it as well.
            throw ESqlqrxError(QStringLiteral("The project list file %1 cannot be written.").arg(ProjectListFilename));
        }
    } catch (const std::runtime_error& error) {
        saved = false;
        // No note appears while the application is closing; the result is still false.
        if (!AppClosing.load()) {
            ShowNote(this,
                     QStringLiteral("Cannot save project details at this time.\r\nThe error is %1")
                         .arg(QString::fromUtf8(error.what())),
                     QImage(), ProjectManagerNoteMs);
        }
    }
    // The tree is rebuilt unless NoRefresh, even when the save failed.
    if (!NoRefresh) {
        RebuildTree(false);
    }
    return saved;
}

void TfProjectManager::SaveProjectSettings()
{
    // The settings save skips the rebuild and refilters the existing tree instead.
    SaveProjectStuff(false, true);
    FilterProjectListByStyle();
}

void TfProjectManager::ChangePathforProjectList()
{
    const TSystemSettings* settings = GlobalSystemSettings();
    if (!settings) {
        return;
    }
    const QString folder = QDir::cleanPath(settings->ProjectFolder);
    for (int i = 0; i < FProjectList->Count(); ++i) {
        TProjectListItem* item = FProjectList->GetItem(i);
        // Only projects whose cleaned path differs, ignoring case, from the settings' folder are
        // moved to it.
        if (QDir::cleanPath(item->ProjectPath()).compare(folder, Qt::CaseInsensitive) != 0) {
            item->ChangeProjectPath(settings->ProjectFolder);
        }
    }
}

void TfProjectManager::SaveTimerStep()
{
    // Stopping the timer makes each timeout start at most one save.
    SaveTimer.stop();
    // One save at a time: the running one takes what was queued meanwhile
    // on its next start.
    if (ProjectSaver) {
        return;
    }
    ProjectSaver = std::make_unique<TProjectSaver>();
    QPointer<TfProjectManager> self(this);
    // The finished callback does not touch the form directly. It posts a WM_SAVER_FINISHED event,
    // and the QPointer skips the post once the form is gone.
    ProjectSaver->FOnFinished = [self] {
        if (self) {
            QCoreApplication::postEvent(self, new TWindowMessageEvent(MakeMessage(WM_SAVER_FINISHED, 0, 0)));
        }
    };
    ProjectSaver->SaveAll();
}

bool TfProjectManager::CloseQuery()
{
    // Closing starts a save if none is running, then waits for whichever save is running. Closing
    // is always allowed.
    SaveTimerStep();
    if (ProjectSaver) {
        ProjectSaver->Wait();
    }
    return true;
}

QString TfProjectManager::WriteProjectLog() const
{
    const TSystemSettings* settings = GlobalSystemSettings();
    if (!settings) {
        return {};
    }
    // The log goes into the project folder, named with the current time down to the second.
    const QString fileName =
        QStringLiteral("%1PLog%2.log")
            .arg(settings->ProjectFolder, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")));
    QFile file(fileName);
    // A file that cannot be opened gives an empty name, as missing settings do.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        return {};
    }
    QTextStream out(&file);
    // Projects are written in the tree's order, hidden rows included, with group rows skipped.
    for (const QModelIndex& row : FModel->ProjectRows()) {
        if (const TProjectListItem* item = FModel->ItemAt(row)) {
            // Each arg fills the lowest remaining marker: the ID fills %1, the name and file fill
            // %2 and %3, and the group ID fills %4.
            out << QStringLiteral("%1) Name: %2, Filename: %3, Group ID: %4\n")
                       .arg(item->ID)
                       .arg(item->ProjectName, item->ProjectFilename)
                       .arg(item->ProjectGroupID);
        }
    }
    return fileName;
}

#pragma once

#include "app/data_skip_dialog.h"
#include "app/project_item_row.h"
#include "datacompare/dc_engine.h"
#include "project/project_list_item.h"

#include <QModelIndex>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <QKeySequence>

#include <functional>
#include <memory>
#include <set>

class QKeyEvent;
class QFrame;
class QLabel;
class QAction;
class QHBoxLayout;
class QLineEdit;
class QToolButton;
class QTreeView;
class TBaseProject;
class TBaseTabManager;
class THistoryList;
class TProjectGroup;
class TProjectGroups;
class TProjectList;
class TProjectSaver;
class TProjectTreeModel;
class TfProjectItem;
class TServerList;
class TXMLProjectList;
class QMenu;
class TfProjectDropPanels;

// What a group action does to each of its projects.
enum TActionType { atRun, atEdit, atDelete };
// The drop panels of the tool buttons.
enum class TProjectDropKind { Filter, Sort, History };

// The project manager, the window of the main window's first tab: the
// projects as a tree of groups or as a flat list, filtered and sorted as the
// list's display settings say. It owns the project list, the groups and the
// remembered servers, loads them once and writes them back after changes.
// It decides what to run (the user's choice, the command line, requests of
// other windows) and hands every run to the tab manager; it continues the
// runs' on-completion steps and starts the background saver of queued
// projects. Main thread only.
class TfProjectManager : public QWidget {
    Q_OBJECT

public:
    explicit TfProjectManager(TBaseTabManager* TabMgr, QWidget* Parent = nullptr);
    ~TfProjectManager() override;

    // Reads the groups, servers and projects of FileName; a missing file
    // gives the one default group. Throws when FileName is empty.
    void LoadList(const QString& FileName);
    // Applies the grouping setting and rebuilds the tree.
    void SetDisplayWithGroups(bool Initial);
    void RebuildTree(bool SortGroups);
    // The type and check filters, then the text filter; updates the header.
    void FilterProjectListByStyle();
    // The search box's text filter ("/s" sources only, "/t" targets only).
    void SetTextFilter(const QString& FilterText);
    void RefreshProjectList();
    // A new untitled project in the project editor; with groups shown it
    // joins the focused row's group.
    int NewProject();
    // The project of Node (the focused row without one) in its editor;
    // false when Node is no project row.
    bool EditProject(const QModelIndex& Node);
    // The project editor makes a copy of Node's project (the focused row's
    // without one).
    int DupProject(const QModelIndex& Node);
    // Removes Node's project (the focused row's) from the list after closing
    // its tabs; an active one is refused, a new one only has its tabs
    // closed. Ask puts the question first; DoRefresh rebuilds the tree.
    void DeleteProject(const QModelIndex& Node, bool DoRefresh, bool Ask);
    // Removes the list entry at Index (an unsaved new one) and refreshes.
    void DeleteProjectItem(int Index);
    // Runs, edits or deletes every checked project (GroupID -1) or every
    // project of the group, in tree order, skipping running ones.
    void GroupAction(TActionType ActionType, int GroupID);
    // Checks or unchecks the visible project rows of the group (-1: all).
    void MarkProjectListItems(int GroupID, bool Selected);
    // Expands all groups, or collapses them when all were expanded.
    void ExpandCollapseAll();
    // The search box's text as the filter; without Forced a shown filter is
    // cleared instead, so the same button searches and clears.
    void SetFilterValue(const QString& Text, bool Forced = false);
    // The first project of the other compare type with the same source and
    // target as the focused one; nullptr when none.
    TProjectListItem* MatchingProject() const;
    // Runs MatchingProject.
    void FindAndRun();
    // Moves the focused project into the group and saves the list.
    void ChangeGroup(int GroupID);

    // Imports each file by its extension (".rqx", ".szp", ".ozp", ".xml");
    // others are skipped.
    void ImportFiles(const QStringList& FileNames);
    // A current project file into the list and the editor; false after a note.
    bool ImportProject(const QString& FileName);
    // A version-5 project file, as SuggestType or as the user chooses.
    bool ImportV5Project(const QString& FileName, TProjectType SuggestType);
    // The project files of a version-5 project list; always false.
    bool ImportV5ProjectList(const QString& FileName);
    // Writes a copy of the focused project to FileName; the list is unchanged.
    bool ExportProject(const QString& FileName);
    // The file dialogs of import and export.
    void ChooseImportFiles();
    void ChooseExportFile();

    // Runs the listed project ID from the history panel.
    void RunHistory(int ProjectItemID, bool AutoDep);
    // Shows or hides the drop panels of the filter, sort and history buttons.
    TfProjectDropPanels* DropPanels() const { return FDropPanels; }
    // Fills the context menu's captions for the focused row and returns it.
    QMenu* PreparePopMenu();
    // Opens the drop panel of Kind under its button, or closes it when open.
    void ToggleDropPanel(TProjectDropKind Kind);
    // Stores the sort order (0 run date recent first, 1 oldest first, 2 name,
    // 3 name descending) and rebuilds the tree.
    void ApplySortValue(int SortValue);
    bool WasFullExpand = false;
    void FocusNode(TProjectListItem* Item);
    void LocateLastActive();
    void UpdateVisibleRows(TProjectListItem* Item);
    // Copies a loaded project's name, file, type and connections into Item.
    void UpdateProItem(TProjectListItem& Item, const TBaseProject& Project);

    // Runs Item, else the node's item, else the focused row's; with
    // AllSelected every selected row. The tab manager's answer for the last.
    bool RunProject(const QModelIndex& Node, TProjectListItem* Item, bool AllSelected, bool AsHistory);
    // Runs the projects the command line named, or the checked ones.
    void GoCmdLine();
    // The step after an on-completion action (WM_NEXT_ON_COMPLETION).
    void NextOnCompletion(qintptr FromTabType, qintptr ItemID);

    // A row's control was clicked; the row is the tree's focused one.
    void ProjectRowClicked(TProjectRowControl Control, const QModelIndex& Node);

    // A paused data comparison of Item offers the tables it still has: the
    // skip dialog shows them over the dimmed tool panel, and its answer
    // resumes the comparison.
    void ShowSkipList(TProjectListItem& Item, const TBreakTables& Tables);
    // The open skip dialog; nullptr when none is.
    TfDataSkip* SkipDialog() const { return FSkipDialog; }

    // Writes the layout, and the list file (with NoList, the projects as
    // last saved); false after reporting a failure.
    bool SaveProjectStuff(bool NoList, bool NoRefresh);
    void SaveProjectSettings();
    void ChangePathforProjectList();
    // One tick of the background saver's timer.
    void SaveTimerStep();
    // What the main window's close query asks: queued projects are saved.
    bool CloseQuery();
    // The project log of the settings' project folder; its file name.
    QString WriteProjectLog() const;

    // The run history: an entry per project run, with its last use and
    // how often it ran; kept in the settings' history file.
    THistoryList& HistoryList() const;
    void AddHistory(const TProjectListItem& Item);
    void UpdateHistoryFreq(const TProjectListItem& Item);
    // Drops the entries of projects no longer listed.
    void CheckHistory();
    void LoadHistory();
    void SaveHistory();

    TProjectList& ProjectList() const { return *FProjectList; }
    TProjectGroups& ProjectGroups() const { return *FProjectGroups; }
    TServerList& ServerList() const { return *FServerList; }
    TProjectTreeModel& TreeModel() const { return *FModel; }
    QTreeView* Tree() const { return vEd; }
    // The painter of the rows, which also answers their clicks and hints.
    TfProjectItem* ItemPainter() const { return FItemPainter; }
    QString HeaderCaption() const;
    bool DisplayWithGroups() const;
    bool SaverRunning() const { return ProjectSaver != nullptr; }
    const std::multiset<int>& CommandLineRunIDs() const { return FCmdRunIDs; }
    TBaseTabManager* TabMgr() const { return FTabMgr; }

    QString ProjectListFilename;
    bool WantedToRun = false;
    QTimer Runtimer;
    QTimer SaveTimer;
    // How a quiet run ends once nothing is left to run; the command-line
    // run's end by default. Tests record the call instead.
    std::function<void()> EndQuietRun;
    // How long a quiet run waits for its projects to become idle.
    int IdleWaitMSecs = 120000;

    // The tree's bounds when the rows last took its size; empty until the
    // tree is first laid out.
    QRect LastBoundsRect;

signals:
    // The tree took new bounds; the rows lay themselves out for its width.
    void TreeBoundsChanged(const QRect& Bounds);

protected:
    bool event(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void BuildControls();
    void BuildItemPainter();
    void PasswordEditEnded(bool RunWanted);
    void ProjectRowAction(TProjectRowControl Control, TProjectListItem& Item);
    void GroupRowAction(TProjectRowControl Control, const QModelIndex& Node, TProjectGroup& Group);
    void ToggleFavourite(TProjectListItem& Item);
    void ClearItemAlert(TProjectListItem& Item);
    void RenameGroup(TProjectGroup& Group);
    void SkipListDone(int ItemID, bool OK);
    void ConnectSkipList();
    void ApplyCaptionRowHeight();
    void CheckTreeBounds();
    QWidget* BuildToolPanel();
    QWidget* BuildHeaderPanel();
    void ApplyHiddenRows();
    void ApplyExpansion();
    void FilterButtonToggled();
    void LoadFileContents();
    void ApplyStoredSettings();
    TProjectListItem* FocusedItem() const;
    void RunTimerTick();
    void HandleMessage(quint32 Msg, qintptr WParam, qintptr LParam);
    void HandleProjectStatus(TProjectListItem* Item);
    // A script run of Item started or ended: its tab and row show it.
    void ScriptStateChanged(TProjectListItem* Item);
    void HandleRunFailed(TProjectListItem* Item);
    // An on-completion mail goes to the mail sender; its end (failed: one
    // more error of the item's run) clears the item's Emailing.
    bool HandOverMail(int ItemID, qintptr Email);
    void MailDone(qintptr WParam);
    QList<int> FMailItemIDs;
    // A command-line item that failed leaves the run; the run goes on.
    void FailCommandLineItem(TProjectListItem* Item);
    // What the run reports of a failed item, taken while the item exists.
    struct TCmdLineFailure {
        int ID = -1;
        const void* Item = nullptr;
        QString ProjectName;
        QString Reason;
    };
    static TCmdLineFailure CmdLineFailureOf(const TProjectListItem& Item);
    void FailCommandLineRun(const TCmdLineFailure& Failure);
    void OnCompletionDone(TProjectListItem& Item);
    // Ends a command-line run once its list is empty.
    void EndCommandLineRunIfDone();
    bool WaitUntilRunIdle();
    bool StartCommandLineFile(const QString& FileName);
    void ApplyCommandLineConnections(TProjectListItem& Item, TBaseProject& Project);
    bool SendCommand(TTabType Cmd, TProjectListItem* Item);
    bool FocusRowForPassword(TProjectListItem* Item);
    void RunFromCommandLine(TProjectListItem& Item, const QModelIndex& Node, bool ByName);
    void ReportUnmatched(const QStringList& Entries) const;
    void FocusFirstRow();
    void CloseProjectTabs(TProjectListItem& Item, qintptr How);
    void EditProject(TProjectListItem& Item);
    // The next row's project or group, to focus after a deletion.
    void FocusAfterDelete(int NextItemID, int NextGroupID);
    QModelIndex GroupNode(int GroupID) const;
    void DeleteEmptyGroup(int GroupID);
    bool AskDeleteProject(const TProjectListItem& Item);
    bool AskDeleteGroup(int GroupID, const QModelIndex& GroupNode);
    void DeleteProjectFromList(TProjectListItem& Item);
    bool IsV5ImportTypeChosen(bool HasData, TProjectType& Chosen);
    TProjectType AskV5ListType(int Count);
    void AddV5ImportItem(const QString& FileName, TProjectType Type);
    void BuildPopMenu();
    void BuildDropPanels();
    void ShowFindButtonState();
    void BuildCommandActions();
    bool TreeKeyPressed(QKeyEvent* Event);
    bool SearchKeyPressed(QKeyEvent* Event);
    void ToggleSpaceCheck();
    void MoveToSiblingNode(bool Down);
    void MenuDeleteProject();
    void MenuMarkFavourite();
    void FillChangeGroupMenu(const TProjectListItem& Item);
    bool CommandsBlocked() const;
    QAction* AddCommand(const char* Name, const QString& Caption, const QString& Hint, const QKeySequence& Shortcut,
                        const std::function<void()>& Run);
    void AddCommandButtons(QHBoxLayout* Row, QWidget* Panel);
    // Places the header's labels and buttons over the rows' zones.
    void PlaceHeader();
    struct THeaderParts {
        QLabel* Project = nullptr;
        QFrame* Separators[3] = {};
        QToolButton* Check = nullptr;
        QToolButton* UnCheck = nullptr;
        QToolButton* Expand = nullptr;
        QToolButton* Run = nullptr;
        QToolButton* Edit = nullptr;
        QToolButton* Delete = nullptr;
        QToolButton* Sort = nullptr;
    } FHeader;
    void BuildSearchButton();
    void UpdateFindAndRun(const TProjectListItem* Item);
    struct TCommandActions {
        QAction* NewProject = nullptr;
        QAction* Duplicate = nullptr;
        QAction* Import = nullptr;
        QAction* Export = nullptr;
        QAction* RunProject = nullptr;
        QAction* EditProject = nullptr;
        QAction* Filter = nullptr;
        QAction* Sort = nullptr;
        QAction* History = nullptr;
        QAction* FindAndRun = nullptr;
    } FActions;
    // The context menu's items whose captions follow the focused row.
    struct TPopMenuItems {
        QAction* RunProject = nullptr;
        QAction* EditProject = nullptr;
        QAction* DeleteProject = nullptr;
        QAction* MarkFav = nullptr;
        QAction* Group = nullptr;
        QAction* ShowView = nullptr;
        QAction* ShowCompare = nullptr;
        QAction* ShowData = nullptr;
        QAction* ShowChecked = nullptr;
    } FMenu;
    QAction* FFindButton = nullptr;
    // The search box's right button clears the filter (else it searches).
    bool FFindShowsClear = false;
    QMenu* popMenu = nullptr;
    QMenu* mChangeGroup = nullptr;
    TfProjectDropPanels* FDropPanels = nullptr;
    void JumpToTab(TProjectListItem& Item, qintptr Value);

    TBaseTabManager* FTabMgr;
    std::unique_ptr<TProjectList> FProjectList;
    std::unique_ptr<TProjectGroups> FProjectGroups;
    std::unique_ptr<TServerList> FServerList;
    std::unique_ptr<TXMLProjectList> FXMLProjectList;
    std::unique_ptr<THistoryList> FHistoryList;
    std::unique_ptr<TProjectSaver> ProjectSaver;
    TProjectTreeModel* FModel = nullptr;
    QTreeView* vEd = nullptr;
    TfProjectItem* FItemPainter = nullptr;
    QWidget* FToolPanel = nullptr;
    QWidget* FHeaderPanel = nullptr;
    // The list the skip dialog edits, until its answer is handed on.
    std::unique_ptr<TBreakTables> SkipList;
    QPointer<TfDataSkip> FSkipDialog;
    QLineEdit* bFind = nullptr;
    QLabel* lDetail = nullptr;
    QToolButton* bHideCompare = nullptr;
    QToolButton* bHideSchemaView = nullptr;
    QToolButton* bHideData = nullptr;
    QToolButton* bShowChecked = nullptr;
    QToolButton* bHideGroups = nullptr;
    bool FLoadingSettings = false;
    // The IDs of the command-line run's items still running, once per start:
    // a project named and given by path runs twice.
    std::multiset<int> FCmdRunIDs;
    // Takes one start of ID off the run; false when it had none.
    bool TakeCmdRunID(int ID);
    bool FStartingCmdLine = false;
};

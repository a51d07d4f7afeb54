#pragma once

#include "project/layouts.h"
#include "project/project_list_item.h"
#include "project/window_messages.h"
#include "sqltext/model_enums.h"
#include "ui/controls/dimmer.h"
#include "ui/controls/tab_view.h"
#include "ui/schema/compare_info_bar_rules.h"
#include "ui/schema/compare_rows.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPainter;
class QStyleOptionViewItem;
class QLineEdit;
class QProgressBar;
class QSplitter;
class QToolButton;
class QTreeView;
class TBaseObject;
class TBasePrint;
class TCompareResultsDelegate;
class TCompareResultsModel;
class TFilterList;
class TProjectListItem;
class TSchemaCompareProject;
class TScriptManager;
class TfCompareDisplay;
class TfCompareItem;

// What the Print panel's options ask of a report.
struct TComparePrintOptions {
    bool IgnoreFilters = false;
    bool IgnoreChecked = true;
};

// The tab that shows the outcome of one schema comparison: the grid of
// result rows (flat, or grouped by object kind or by kind of difference),
// the counters per kind of difference, the info bar naming both sides and
// a details panel under the grid. The tab manager calls Pending while the
// schemas load and compare and Load when the results are ready. The window
// owns its row records and script managers; the results are the project's.
class TfSchemaCompare : public QWidget, public TTabView, public TTabWindow {
    Q_OBJECT

public:
    explicit TfSchemaCompare(QWidget* Parent = nullptr);
    ~TfSchemaCompare() override;

    // The project whose results are shown (nullptr while a refresh waits)
    // and its entry in the project list; not owned.
    TSchemaCompareProject* Project = nullptr;
    TProjectListItem* CurPMItem = nullptr;
    TCompareLayout* CompareLayout = nullptr;
    TFilterList* CompareFilter = nullptr;

    // Fonts for the screen's pixel density.
    void ConfigPageSize() override;
    // Waits for results: the grid and its tools are hidden under an overlay;
    // a refresh also forgets the rows and the project.
    void Pending(bool AsRefresh);
    // Shows the current project item's results; throws "No project item"
    // without one.
    void Load();
    // "SC: ..." from the settings' tab naming; "SC" when that fails.
    QString TabCaption() const { return FTabCaption; }
    QString TabHint() const { return FTabHint; }
    void SetTabCaption();
    // Whether the tab may close now; asks while the item's script runs.
    bool TabCloseQuery() override;

    // The tab manager's calls. The first Pending waits for the first run's
    // results, a later one for a refresh's; Load shows the item's results.
    void SetTabContext(int TabID, TProjectListItem* Item) override;
    void Pending(TProjectListItem* Item) override;
    void Load(TProjectListItem* Item, const TTabViewLoad& How) override;
    QString ViewCaption() const override { return TabCaption(); }
    QString ViewHint() const override { return TabHint(); }
    int TabID() const { return FTabID; }

    // 0, 1, 2: the group styles; 20 the default layout, 21 and 22 the
    // version-6 and version-5 looks. The rows are rebuilt.
    void ChangeGroupStyle(int NewStyle);
    // 0 expands every group row, 1 collapses them, 2 toggles each.
    void ExpandContract(int Style);
    // Sorts by a header column (FromClick) or a sort item of the display
    // panel; the layout keeps the sort.
    void GoSort(int HitCol, bool Desc, bool FromClick);
    // Focuses the first visible result row unless the focused row is
    // visible and Force is false.
    void MakeFirstFocusNode(bool Force);
    // The definition text of one side of a result.
    QString ObjectDefinition(const TResult& Row, bool SourceSide);
    void DisplayCompare(const QString& DefSource, const QString& DefTarget, const TResult* CR);

    // The counters' captions and the direction button's state.
    void SetStatus(int Modified, int Same, int NotInTarget, int NotInSource);
    void SetInfoLayout();

    // Layout persistence (schema_compare_layout.cpp). SaveLayout writes the
    // columns, the panel heights and the detail tab order into the layout,
    // with CheckAuto only while "Auto Save Layout Changes" is ticked;
    // SetLayout applies the layout to the window; SetEvenColumns spreads
    // the columns over the grid and saves by the auto-save rule.
    void SaveLayout(bool CheckAuto);
    void SetLayout();
    void SetEvenColumns();
    // A right click on a column's header: left, centred, right, left again.
    void CycleColumnAlignment(int Column);
    Qt::Alignment ColumnAlignment(int Column) const;
    QSplitter* Splitter() const { return MainSplit; }

    // The tool bar for the window's width (schema_compare_tool_bar.cpp).
    // ChgToolState: narrow; ChgOtherToolState: the width class.
    bool ChgToolState() const;
    int ChgOtherToolState() const;
    void UpdateToolButtons();
    void SetStatusLayoutSizes();
    // The info bar (schema_compare_info_bar.cpp): its height, its second
    // row and the room of its labels.
    void SetInfoLayoutSizes();

    const TCompareRows& Rows() const { return FRows; }
    TCompareResultsModel* Model() const { return FModel; }
    QTreeView* Grid() const { return vtResults; }
    TfDimmer* DimForm() const { return FDimForm; }
    bool IsPending() const { return FPending; }
    bool WaitingRefresh() const { return FWaitingRefresh; }
    int ActiveSortItem() const { return ActiveSortCol; }
    bool SortDescending() const { return ActiveSortDir == 1; }
    // The texts the detail display was last given.
    QString ShownSourceDefinition() const { return FShownSource; }
    QString ShownTargetDefinition() const { return FShownTarget; }
    // Header clicks: Ctrl sorts, a plain click does nothing.
    void HeaderClicked(int Column, Qt::KeyboardModifiers Modifiers);

    // The tab's commands (schema_compare_commands.cpp). DoSync asks for the
    // script (socNone from the Script button, the others as on-completion
    // steps); GenSync sends the request; SingleScript scripts the focused
    // object alone.
    void DoSync(TSyncOnComp OnComp);
    void GenSync(TSyncOnComp OnComp);
    void SingleScript();
    // Locks the commands while on-completion steps run; DoRelease unlocks.
    void LockForOmComp(bool DoRelease);
    // Reloads and compares both schemas again; ByUser closes the item's
    // other run tabs first.
    void Refresh(bool ByUser);
    void EditProject();
    // The reports (schema_compare_reports.cpp); each answers whether it
    // was built. A report of the grid prints the rows it shows, or only
    // Node's when given.
    bool PrintSchemaCompare(const TResult* Node);
    bool PrintSchemaCompareSummary(const TResult* Node);
    bool PrintSchemaExecSummary();
    bool PrintSchemaTree(bool UseTarget);
    // Why the last report was not built; empty when it was, or when there
    // was nothing to report.
    QString ReportError() const;
    // Makes the report builder of a server type; CreateServerPrint unless
    // replaced.
    std::function<std::unique_ptr<TBasePrint>(TLoadType)> MakePrint;
    // Saves one side's schema as a snapshot file; an empty FileName asks for
    // one. Answers whether a file was written.
    bool SaveSnapshot(bool TargetSide, const QString& FileName, bool Notify);
    // The on-completion run log's lines after a load, and when there is
    // nothing to script.
    void GenerateLog();
    void GenerateNoScriptLog();
    // Saves the comparison's log lines to a text file the user names.
    void SaveCompareLog();
    // Asks for the file to save to (title, filter "Name|*.ext", proposed
    // name); empty when cancelled. A file dialog unless replaced.
    std::function<QString(const QString&, const QString&, const QString&)> AskSaveFileName;
    bool OnCompletionLocked() const { return DispOnComp; }
    TComparePrintOptions PrintOptions;

    // The group headers and the Display, Print and Filters panels
    // (schema_compare_item.cpp); made by the first load, gone with a
    // refresh.
    TfCompareItem* CompareItem() const { return fCompareItemFrm; }
    // Puts the focused group's rows (from the focused row) on the clipboard,
    // one "Source: ... Target: ..." line each.
    void CopyGroupItemsToClip();
    int ResultsPanelHeight() const;
    QToolButton* bPrint = nullptr;
    bool ScriptRequested() const { return NoSync; }
    TfCompareDisplay* CompareDisplay() const { return FDisplay; }

    // Controls, named as the tests and the neighbouring parts find them.
    QLabel* pResultsCaption = nullptr;
    QLabel* pDetails = nullptr;
    QLabel* iSource = nullptr;
    QLabel* iTarget = nullptr;
    QLabel* lSource = nullptr;
    QLabel* lTarget = nullptr;
    QLabel* lProject = nullptr;
    QLabel* lSelected = nullptr;
    QToolButton* iSum = nullptr;
    QToolButton* iAdded = nullptr;
    QToolButton* iDiff = nullptr;
    QToolButton* iDelete = nullptr;
    QToolButton* bSync = nullptr;
    QToolButton* bSingleScript = nullptr;
    QToolButton* bRefresh = nullptr;
    QToolButton* bDisplayOptions = nullptr;
    QToolButton* bFilter = nullptr;
    QToolButton* bApplyFilter = nullptr;
    QToolButton* bAlerts = nullptr;
    QToolButton* bLog = nullptr;
    QToolButton* bRegEx = nullptr;
    QToolButton* bIgnoreDep = nullptr;
    QToolButton* bExpandContract = nullptr;
    QLineEdit* eFind = nullptr;
    QToolButton* bSnapshot = nullptr;
    QToolButton* bEditProject = nullptr;
    QLabel* lOnCompNotice = nullptr;

    // Selection for scripting, dependent drops and the direction switch
    // (schema_compare_selection.cpp, schema_compare_switch.cpp).
    void WantCheckRow(TResult* Node, int Column, int Action);
    void CheckSelectedRows(int Action, int GroupID = -1);
    void ReinstateUnSelected();
    void DisplayTotalChecked();
    int TotalSelected() const { return CurrentTotalSelected; }
    // A click on the selection column's header at X (header coordinates).
    void SelectHeaderClicked(int X, Qt::KeyboardModifiers Modifiers);
    void CellClicked(const QModelIndex& Index);
    void SelectButtonClicked(bool Select);
    void DependClicked();
    void AllowDropsClicked();
    // Asks the project manager to switch the item's sides; FromButton also
    // closes the item's other run tabs first.
    void bDirectionClick(bool FromButton = true);
    void DoneSwitch();
    void DoneSwitch(TProjectListItem* Item) override;
    // An on-completion script step: shows, saves or deploys the script.
    bool SyncOnCompletion(int How) override;
    void SetSwitchDisplay();
    // The switched row: its direction button, both sides and the warning.
    void ShowSwitchedRow(bool Visible);
    int DirectionImage() const { return FDirImage; }
    int SwitchedDirectionImage() const { return FSDirImage; }
    QToolButton* bCheck = nullptr;
    QToolButton* bUnCheck = nullptr;
    QToolButton* bAllowDrops = nullptr;
    QToolButton* bDirection = nullptr;
    QToolButton* bSDirection = nullptr;
    QLabel* iSSource = nullptr;
    QLabel* iSTarget = nullptr;
    QLabel* lSSource = nullptr;
    QLabel* lSTarget = nullptr;
    QLabel* lWarnSwitch = nullptr;
    QLabel* ISWarn = nullptr;

    // Filtering and search (schema_compare_filtering.cpp). ApplyFilter runs
    // the filter list over every row; PostApplyFilter asks for a pass that
    // shows its progress and can be cancelled.
    void ApplyFilter();
    // The load's pass: the unselected objects reinstated and the filter
    // applied under a busy cursor, the note saying so meanwhile.
    void PrepareAndApplyFilter();
    void PostApplyFilter();
    // Searches the visible rows for the search box's text from the focused
    // row; ShiftHeld searches names only.
    void FindNext(bool Forwards, bool ShiftHeld = false);
    // FindFeatures as TCompareFindFeature bits; true when a row was focused.
    bool FindText(const QString& FindValue, int FindFeatures);
    // Focuses the first visible row whose kind (singular) is KindText.
    void FocusObjectType(const QString& KindText);
    // The search box's text as a filter rule of its own (ShiftHeld: object
    // names only, else data with deep search); an empty box removes it.
    void ApplyAsFilter(bool ShiftHeld = false);
    // The search box's clear button: the first click restores the applied
    // text, the next removes the rule.
    void ClearTextFilter();
    void SetFilterImg();
    int FilterImage() const { return FFilterImage; }
    int TotalFiltered() const { return FTotalFiltered; }
    int TotalAfterFilter() const { return FTotalAfterFilter; }
    bool IsFiltering() const { return Filtering; }
    // A visible pass returns to the event loop after FilterChunkRows rows or
    // FilterChunkMs milliseconds, whichever comes first.
    int FilterChunkRows = 4096;
    int FilterChunkMs = 15;
    QToolButton* bFindNext = nullptr;
    QToolButton* bFindPrevious = nullptr;
    QToolButton* bFindOptions = nullptr;
    QAction* FindIgnoreOwners = nullptr;
    QAction* FindDeepSearch = nullptr;
    QAction* FindCaseSensitive = nullptr;
    QLabel* lFiltered = nullptr;
    QLabel* iFilter = nullptr;
    QToolButton* bAddFilter = nullptr;
    QAction* aClearFilter = nullptr;
    QProgressBar* pbFilter = nullptr;

protected:
    bool event(QEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    // The window's resize: the panels, the bars and the grid's height.
    void FormResize();
    void SplitterMoved();
    // The grid's client width changed by Change pixels.
    void SpringColumns(int Change);
    void BuildLayoutControls();
    // The height the grid and the details share, and the grid's part of it.
    int SharedHeight() const;
    void SetGridHeight(int Height);
    std::vector<int> ColumnWidths() const;
    void ApplyColumnWidths(const std::vector<int>& Widths);
    void SettleGeometry();
    // Puts the tool bar's and the info bar's controls into their places
    // once every part of the window has made its own.
    void ArrangeToolBar();
    void ArrangeInfoBar();
    // What the info bar shows now, for its height and second row.
    TCompareInfoBarState InfoBarState() const;
    // The second row's controls and the bar's height; on every change.
    void ArrangeInfoRows();
    // Both halves of each row the same width, so that the direction
    // buttons stand in the middle, and the labels fitted to their halves.
    void ArrangeInfoColumns();
    void SetToolButtonMode(QToolButton* Button, bool Large, int LargeImage, int CompactImage);
    void ArrangeToolClusters(bool Narrow, int WidthClass);
    // A narrow bar shows the find buttons as symbols (their hints keep the
    // words), so that the search box keeps room to type in.
    void SetFindRowCompact(bool Compact);
    // Filters and Cancel as wide as the wider of them.
    void FitFilterCell();
    // Nested layouts rather than panels, so that moving a button between
    // them never gives it a new parent (which would hide it for a while).
    QGridLayout* FDependCluster = nullptr;
    QGridLayout* FSingleCluster = nullptr;
    QHBoxLayout* FBeforeDisplay = nullptr;
    QGridLayout* FInfoGrid = nullptr;      // the first row
    QGridLayout* FInfoGridBelow = nullptr; // the second row
    QHBoxLayout* FInfoTopLeft = nullptr;
    QHBoxLayout* FInfoBelowLeft = nullptr;
    QWidget* grVline = nullptr;

    void BuildControls();
    QWidget* BuildToolBar();
    QWidget* BuildInfoBar();
    void ShowWaitState(const QString& Message);
    void ShowResultControls(bool Visible);
    void PrepareFilters();
    void PrepareAlerts();
    void MakeScriptManagers();
    void ApplyProjectLayout();
    void BuildResultRows();
    void PlanModifiedTables();
    void ApplySavedSort();
    void FinishLoad();
    void DisposeRows();
    // True, after telling the user why, while a script of the item runs: a
    // new run now would read half-updated details.
    bool RefusedWhileScriptRuns();
    // Asks for a new run of the item by Request; CloseRunningTabs first
    // closes the item's other running tabs.
    void RequestNewRun(quint32 Request, bool CloseRunningTabs);
    void CloseTab();
    void FocusChanged();
    void FocusTick();
    void ShowNodeCompare(const QModelIndex& Index);
    void ProjectStatus(int ItemID);
    bool Blocked() const;
    // Command parts (schema_compare_commands*.cpp).
    void BuildCommandControls();
    bool HandleCommandMessage(QEvent* Event, const TMessage& Message);
    bool IsOwnItem(qintptr ItemID) const;
    bool HasSelectedRows() const;
    bool ConfirmHiddenSelection();
    void NothingToScript(bool ShowTheNote);
    void ScriptTabClosed();
    void OnCompletionDone();
    void OnCompletionReport(quint32 Msg, qintptr WParam);
    void OnCompletionSnapshot(bool Notify);
    void ShowOnCompletionNotice(const QString& Text);
    // The builder of one report, loaded with the item, or nullptr when the
    // tab cannot report now.
    TBasePrint* StartReport(int PrintType);
    // The grid's result rows as the builder's keys: Node's alone, or every
    // row the grid shows.
    QStringList ReportGridKeys(const TResult* Node) const;
    std::unique_ptr<TBasePrint> FPrint;
    // An unattended report that failed counts as an error of the run, with
    // its reason in the run log.
    void LogFailedReport();
    // Gives the detail display no result before the rows, results or script
    // managers it points into go.
    void ReleaseDisplay();
    void FinishLoadCommands();
    TfCompareDisplay* FDisplay = nullptr;
    bool FDisplayReady = false;
    QString SideLabel(bool SourceSide) const;
    void BuildSelectionControls();
    void BuildCompareItemControls();
    void MakeCompareItem();
    void DropCompareItem();
    bool GroupRowEvent(QEvent* Event);
    bool PaintGroupRow(QPainter& Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index);
    void CounterClicked(QToolButton* Counter);
    TfCompareItem* fCompareItemFrm = nullptr;
    // Gone with the window's own part: the grid outlives it while closing.
    QObject* FGroupRowFilter = nullptr;
    void BuildSwitchControls();
    void SetDirectionState(bool Differences);
    void SetDirectionImage(QToolButton* Button, int& Shown, int Image);
    bool SelectionBlocked() const;
    void BuildFilterControls();
    // The result rows shown, in view order.
    std::vector<QModelIndex> ResultIndexes() const;
    // The visible result rows and the focused one's position (-1: none).
    int VisibleRowsAndFocus(std::vector<QModelIndex>& Indexes, std::vector<TResult*>& Rows) const;
    // False when the pass was cancelled, stopped or refused.
    bool RunFilterPass(bool Visible);
    void RunVisibleFilterPass();
    void EndVisibleFilterPass();
    void ShowFilterNote();
    // The Filters panel closed, or something did what closing it does: a
    // changed filter is applied again.
    void FiltersPanelClosed();
    void ShowRemoteFilterText();
    void FocusResultIndex(const QModelIndex& Index);

    TCompareRows FRows;
    TCompareResultsModel* FModel = nullptr;
    TCompareResultsDelegate* FDelegate = nullptr;
    QTreeView* vtResults = nullptr;
    QWidget* pResults = nullptr;
    QWidget* PM = nullptr;
    QWidget* gpInfo = nullptr;
    QSplitter* MainSplit = nullptr;
    QPointer<TfDimmer> FDimForm;
    std::unique_ptr<TScriptManager> SMSource;
    std::unique_ptr<TScriptManager> SMTarget;
    std::unique_ptr<TCompareLayout> FOwnLayout;   // the layout when the list has none
    QTimer FocusTimer;
    QString FTabCaption = QStringLiteral("SC");
    QString FTabHint;
    QString FProjectCaption;   // the project label's whole text
    QString FShownSource;
    QString FShownTarget;

    int Total = 0;
    int TotalSame = 0;
    int TotalDiff = 0;
    int TotalNIS = 0;
    int TotalNIT = 0;
    int FTotalFiltered = 0;
    int FTotalAfterFilter = 0;
    int FFilterImage = 0;
    // Counts the rebuilds of the rows, so that a pass that let events in
    // notices that its rows are gone.
    int FRowsGeneration = 0;
    QString FFilterNote;
    // The note says that a pass runs or why one failed, not how many rows
    // it hid.
    bool FFilterNoteIsMessage = false;
    bool CancelFilter = false;
    int CurrentTotalSelected = 0;
    int ActiveSortCol = 0;
    int ActiveSortDir = 0;
    int FCurDirIndex = 2;
    int FDirImage = 2;
    int FSDirImage = 81;
    int FSessionColZeroSize = 0;
    int FLastKnownWidth = 0;
    int FLastKnownFormHeight = 0;
    int FLastKnownSplitterPos = 0;
    bool FUpdatingLayout = false;
    bool FApplyingOrder = false;   // the stored column order is being applied
    bool FSpringing = false;
    bool FPending = false;
    bool FPendedOnce = false;
    int FTabID = -1;
    bool FWaitingRefresh = false;
    bool FSaveLayoutOff = true;
    bool NoSync = false;
    bool IsOnCompletion = false;
    bool DispOnComp = false;
    bool GrayOwners = false;
    bool Filtering = false;
    bool FActiveSearch = false;
    bool ChangingFocus = false;
    bool ReFocus = false;
    bool ShowLockEscalation = false;
    bool FDestroying = false;
    bool FClosed = false;
    bool FCompareItemMade = false;
};

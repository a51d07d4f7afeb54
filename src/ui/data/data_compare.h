#pragma once

#include "project/project_list_item.h"
#include "sqltext/model_enums.h"
#include "ui/controls/dimmer.h"
#include "ui/controls/tab_view.h"
#include "ui/data/data_cmp.h"

#include <QModelIndex>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QSplitter;
class QTabBar;
class QTimer;
class QToolButton;
class QTreeView;
class QVBoxLayout;
class QHBoxLayout;
class TCompareLayout;
class TDropDownPanel;
class TfAlerts;
class TDC_Result;
class TDataCompareDelegate;
class TDataCompareHeader;
class TDataCompareModel;
class TDataCompareProject;
class TBasePrint;
class TFilterList;
class TDataExportNames;
class TfBulkDataExport;
class TfDCItem;
class TZarvoPanelButton;
class TFilterItem;
class TProjectListItem;
struct TMessage;

// The result tab of a data comparison: the list of compared table pairs
// with their counts of identical rows, rows only in the source, different
// rows and rows only in the target, what of each goes into the data script
// and the script options per pair; the count filters, the find box, the
// info strip naming both sides, and the row view of the focused pair below
// the list. The tab manager calls Pending while the comparison runs and
// Load when the results are in; everything else arrives as window messages.
class TfDataCompare : public QWidget, public TTabView, public TTabWindow {
    Q_OBJECT

public:
    explicit TfDataCompare(QWidget* Parent = nullptr);
    ~TfDataCompare() override;

    // The compared project and its entry in the project list; not owned.
    TDataCompareProject* Project = nullptr;
    TProjectListItem* CurPMItem = nullptr;
    // The item's layout record and its data filter list, whose item 0 keeps
    // the count filters; not owned.
    TCompareLayout* CompareLayout = nullptr;
    TFilterList* CompareFilter = nullptr;

    // The tab manager's calls.
    void SetTabContext(int TabID, TProjectListItem* Item) override;
    void Pending(TProjectListItem* Item) override;
    void Load(TProjectListItem* Item, const TTabViewLoad& How) override;
    QString ViewCaption() const override { return FTabCaption; }
    QString ViewHint() const override { return FTabHint; }
    int TabID() const { return FTabID; }

    // Waits for results under a dimmer; a refresh also empties the list and
    // closes the row view.
    void Pending(bool AsRefresh);
    // Shows the item's results; throws "No project item" without one.
    void Load();
    bool IsPending() const { return FPending; }

    // The result of a row of the list; nullptr for none.
    TDC_Result* CurrentResult(const QModelIndex& Node) const;

    // Numbers of pairs with rows only in the source, different rows, rows
    // only in the target and none of these; the row totals over all pairs.
    int NumInSrc = 0;
    int NumDiff = 0;
    int NumInTgt = 0;
    int NumSame = 0;
    qint64 TotInSrc = 0;
    qint64 TotDiff = 0;
    qint64 TotInTgt = 0;
    qint64 TotSame = 0;
    qint64 TotTot = 0;
    qint64 TotalDiffs = 0;
    int Total = 0;
    // The count buttons' captions and hints; all eight -1 only places them.
    void SetStatus(int NumNotDiff, int NumDiffPairs, int NumNIS, int NumNIT, qint64 TotalDiff, qint64 AllDiffs,
                   qint64 TotalNIS, qint64 TotalNIT);

    // The count filters: a click on a count button keeps its state in item
    // 0 of CompareFilter and applies the filter.
    void CountButtonClicked(QToolButton* Button);
    void ApplyFilter();
    int TotalFiltered() const { return FTotalFiltered; }
    int TotalAfterFilter() const { return FTotalAfterFilter; }
    void SetInfoLayout();
    void SetTabCaption();

    // Choosing rows for the script. ToggleCell flips the choice of a count
    // column (4 to 6) or, in the options column, the option whose picture
    // lies at X (from the cell's left edge); read-only while scripting.
    bool ScriptingActive = false;
    void ToggleCell(const QModelIndex& Node, int Column, int X = 0);
    // A click on a cell of a count or options column: every selected row.
    void CellClicked(const QModelIndex& Node, int X);
    // Space: the count columns of every selected visible row.
    void CheckSelectedRows();
    // Kind 0 every kind, 1 only in the source, 2 only in the target, 3 (and
    // 4) different rows.
    void SelectAllOfKind(int AType, bool Value);
    // The header: the choose-all and choose-none pictures of the count
    // columns, else sorting.
    void HeaderReleased(int Column, int X);
    // Where the read-only note goes; a toast over the tab unless replaced.
    std::function<void(const QString& Text)> OnNote;

    // The focused pair's rows. The focus timer coalesces quick moves.
    void DisplayCompare(const QModelIndex& Node);
    void MakeFirstFocusNode(bool Force);
    // The row view's selection counts changed: repaint the focused row.
    void RecalTabs();
    TfDataCmp* CD() const { return FCD; }
    QTimer* FocusTimer() const { return FFocusTimer; }

    // Finding by name. Previous steps towards earlier rows; Clear empties
    // the box.
    void DoFind(bool Previous, bool Clear);
    // FindFeatures: TFindFeature bits; true when a pair was focused.
    bool FindText(const QString& FindValue, int FindFeatures);

    TDataCompareModel* Model() const { return FModel; }
    QTreeView* vtResults = nullptr;
    TDataCompareHeader* Header() const { return FHeader; }
    TfDimmer* DimForm() const { return FDimForm; }

    // Controls, named as the neighbouring parts and the tests find them.
    QWidget* PM = nullptr;
    QHBoxLayout* PMCommands = nullptr;   // the command buttons' place at the bar's left
    QWidget* pResults = nullptr;
    QWidget* gpInfo = nullptr;
    QSplitter* MainSplit = nullptr;
    QWidget* pDetails = nullptr;
    QTabBar* tabRecords = nullptr;
    QToolButton* bEditProject = nullptr;
    QToolButton* bAlerts = nullptr;
    QLineEdit* bFind = nullptr;
    QAction* bFindClear = nullptr;
    QMenu* popFind = nullptr;
    QAction* miIgnoreSchemaName = nullptr;
    QAction* miCaseSensitive = nullptr;
    QToolButton* bNext = nullptr;
    QToolButton* bPrevious = nullptr;
    QToolButton* bSelectAll = nullptr;
    QToolButton* bDeselectAll = nullptr;
    QToolButton* iAdded = nullptr;
    QToolButton* iDiff = nullptr;
    QToolButton* iDelete = nullptr;
    QToolButton* iSum = nullptr;
    QLabel* lFilterHint = nullptr;
    QLabel* lStatus = nullptr;
    QLabel* lProject = nullptr;
    QLabel* iSource = nullptr;
    QLabel* lSource = nullptr;
    QToolButton* bDirection = nullptr;
    QLabel* lTarget = nullptr;
    QLabel* iTarget = nullptr;
    QLabel* iFilter = nullptr;
    QLabel* lFilter = nullptr;
    QLabel* lDoingOC = nullptr;

    bool fCaseSensitive = false;
    bool fIgnoreOwner = false;

    // The data script, refresh and the On Completion lock
    // (data_compare_sync.cpp). DoSync asks for the script: socNone from
    // "Script", the others as On Completion steps; the request goes out once
    // the row view's index writer has written every selection.
    void DoSync(TSyncOnComp OnComp);
    bool SyncOnCompletion(int How) override;
    bool SyncWaiting() const { return FSyncWaiting; }
    // The item's script tab closed (11059).
    void ScriptTabClosed();
    // ByUser also closes the item's running tabs first.
    void Refresh(bool ByUser);
    void EditProject();
    void LockForOmComp(bool DoRelease);
    // Asks while the item's data script runs; No keeps the tab.
    bool TabCloseQuery() override;
    QToolButton* bSync = nullptr;
    QToolButton* bRefresh = nullptr;
    bool NoSync = false;
    bool WhenSyncAutoRun = false;
    bool DispOnComp = false;
    bool IsOnCompletion = false;

    // Reports through the report writer of the target's server type
    // (data_compare_reports.cpp); each answers whether a report was made.
    bool PrintDataCompareSummary();
    bool PrintDataCompare();
    TBasePrint* Print() const { return FPrint.get(); }
    // Makes the report writer of a server type; CreateServerPrint unless
    // replaced. A writer that cannot be made leaves the tab without reports.
    std::function<std::unique_ptr<TBasePrint>(TLoadType)> MakePrint;
    // The result summary in the project's On Completion log, and the lines
    // of a script request with nothing to script (data_compare_log.cpp).
    void GenerateLog(bool ForceAppend = false);
    void GenerateNoScriptLog();

    // The list's geometry and its layout record (data_compare_layout.cpp).
    void SetEvenColumns();
    void SaveLayout();
    void SetLayout();
    int LastKnownFormHeight() const { return FLastKnownFormHeight; }
    int LastKnownSplitterPos() const { return FLastKnownSpliiterPos; }
    // ---- Row exports, the bulk export and its On Completion step
    // (data_compare_export.cpp, data_compare_bulk.cpp).
    // The rows of kind AType (0 all, 1 in source, 2 in target, 3 different,
    // 5 all not equal) of the pair at Node into a CSV (OutputStyle other
    // than 2) or HTML file in Location, standard or side by side (kinds 1
    // and 2 stay standard); the rows written. With WithAlert a note says
    // how it went.
    qint64 ExportData(const QModelIndex& Node, int AType, const QString& Location, int OutputStyle, bool WithAlert,
                      bool OnlyChecked);
    qint64 ExportDataSideBySide(const QModelIndex& Node, int AType, const QString& Location, int OutputStyle,
                                bool WithAlert, bool OnlyChecked);
    // The export request (WM_EXPORT_DATA): kind 4 opens the bulk dialog,
    // the others export the focused pair into a folder the user chooses.
    void ExportRequest(int AType);
    // The bulk dialog's end: 0 starts its walk, 1 closes it.
    void BulkExportResult(QObject* FormSender, const QString& DlgName, int ModalResult);
    // The On Completion bulk export (WM_BULK_EXPORT_ON_COMPLETION); the
    // next step is requested whatever becomes of it.
    void BulkDataByOnComp();
    bool BulkWalkRunning() const { return FBulkWalk != nullptr; }
    TfDCItem* DCItem() const { return FDCItem; }
    TfBulkDataExport* BulkDialog() const;
    TZarvoPanelButton* bPrint = nullptr;
    TZarvoPanelButton* bExport = nullptr;
    // Chooses the folder of a single export, starting at StartFolder; empty
    // when cancelled. A folder dialog unless replaced.
    std::function<QString(const QString& StartFolder)> AskExportFolder;

protected:
    bool event(QEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    // Building the window (data_compare.cpp).
    void BuildControls();
    QWidget* BuildToolBar();
    QWidget* BuildFindBox();
    QWidget* BuildInfoStrip();
    QWidget* BuildDetails();
    QToolButton* MakeCountButton(const QString& Name, int Picture, const QString& Hint);
    void WireList();

    // Loading (data_compare_load.cpp).
    void ShowResultControls(bool Visible);
    void RestoreCountButtons();
    void ComputeTotals();
    void SortResults();
    void TakeLayout();
    void ApplyInitialSelection();
    void CloseDimmer();
    void ShowWait(const QString& Text);
    void PlaceCountButtons();

    // Filtering (data_compare_filter.cpp).
    TFilterItem* CountFilterItem(bool Create);
    bool PairFiltered(const TDC_Result& Result, const TFilterItem& Filter) const;
    int FocusedRow() const;
    bool RowVisible(int Row) const;
    void FocusRow(int Row, bool ClearSelection);

    // Choosing and showing (data_compare_select.cpp).
    bool RefusedWhileScripting();
    void FocusMoved();
    void FocusTimerFired();
    void CloseRowView();
    void ShowCellHint(const QPoint& Position);

    // The alerts of the target's load (data_compare_alerts.cpp).
    void PrepareAlerts();
    void ShowAlerts();

    // Exports (data_compare_export.cpp, data_compare_bulk.cpp).
    struct TBulkWalk;
    void BuildExportControls();
    bool HandleExportMessage(const TMessage& Message);
    qint64 WritePair(const QModelIndex& Node, int AType, const QString& Location, int OutputStyle, bool WithAlert,
                     bool OnlyChecked, bool SideBySide);
    bool ShowPairForExport(const QModelIndex& Node);
    void OpenBulkDialog();
    void StartBulkWalk(std::shared_ptr<TBulkWalk> Walk);
    void BulkWalkStep();
    void EndBulkWalk(const QString& Failure, bool Cancelled);
    void WriteBulkLog(const QString& Line);

    // Messages (data_compare_messages.cpp).
    bool HandleMessage(const QEvent& Event);
    bool IsOwnItem(qintptr ItemID) const;
    void ProcessingMsg();

    // Script, reports, log and layout (data_compare_sync.cpp,
    // data_compare_reports.cpp, data_compare_log.cpp, data_compare_layout.cpp).
    void WireSyncControls();
    void FinishSync();
    void SelectionWriterIdle();
    bool HandleRunMessage(const QEvent& Event, const TMessage& Message);
    void ScriptDone(qintptr Errors);
    void ShowOnCompletionText(const QString& Text);
    void OnCompletionDone();
    void PrintData();
    void ReportThreadDone();
    void MainResized();
    void FinishLoadRun();
    void MakePrintWriter();
    void ResetSyncButton();
    void WireLayout();
    void ColumnResized(int Column);
    void FormResize();
    void RememberSplitter();
    std::vector<int> ColumnWidths() const;
    void ApplyColumnWidths(const std::vector<int>& Widths);
    QWidget* VisibleBulkDialog() const;
    std::unique_ptr<TBasePrint> FPrint;
    QPointer<TfDimmer> FPrintDimmer;
    QMetaObject::Connection FSyncIdle;
    QMetaObject::Connection FSyncWriterGone;
    TSyncOnComp FSyncMode = socNone;
    bool FSyncAutoRun = false;
    bool FSyncWaiting = false;
    bool FChangingColSize = false;
    bool FSpreadWhenShown = false;
    int FLastKnownFormHeight = 0;
    int FLastKnownSpliiterPos = 0;
    TfDCItem* FDCItem = nullptr;
    QPointer<TfBulkDataExport> FBulkDialog;
    // Shared: the tab's other files need not know the walk.
    std::shared_ptr<TBulkWalk> FBulkWalk;
    // The file names given during a bulk walk, so that no pair's file
    // replaces another's.
    std::shared_ptr<TDataExportNames> FBulkNames;
    QString FBulkFolder;

    TfAlerts* fAlerts = nullptr;
    std::unique_ptr<TDropDownPanel> FAlertsPopup;
    TDataCompareModel* FModel = nullptr;
    TDataCompareDelegate* FDelegate = nullptr;
    TDataCompareHeader* FHeader = nullptr;
    QVBoxLayout* FDetailsLayout = nullptr;
    QPointer<TfDimmer> FDimForm;
    // The layout used when the project list keeps none for the item.
    std::unique_ptr<TCompareLayout> FOwnLayout;
    QPointer<TfDataCmp> FCD;
    QTimer* FFocusTimer = nullptr;
    QString FTabCaption = QStringLiteral("DC");
    QString FTabHint = QStringLiteral("Comparing data of two databases");
    int FTabID = -1;
    int FTotalFiltered = 0;
    int FTotalAfterFilter = 0;
    bool FPending = false;
    bool FPendedOnce = false;
    bool FDestroying = false;
    bool WaitingforShow = false;
    bool ChangingFocus = false;
    bool Refocus = false;
    int LastCheckCol = 0;
};

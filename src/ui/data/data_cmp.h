#pragma once

#include "project/compare_result_enums.h"
#include "ui/data/data_cmp_model.h"

#include <QColor>
#include <QPointer>
#include <QRegularExpression>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAction;
class QActionGroup;
class QLineEdit;
class QMenu;
class QTimer;
class QToolButton;
class TCompareLayout;
class TDCTable;
class TDC_Result;
class TDataCmpDelegate;
class TDataCmpGrid;
class TDataCompareProject;
class TIndexer;
class TfZoomData;

// "Data Compare Results": the rows of one compared table pair in the
// standard ("above - below") layout or side by side, with the tool bar that
// switches the layout, hides equal columns and identical rows, and the
// layout options. The rows are read from the pair's result files only as
// they are painted; selection changes go to the index writer, which lives
// from the first load until the view closes.
class TfDataCmp : public QWidget {
    Q_OBJECT

public:
    explicit TfDataCmp(QWidget* Parent = nullptr);
    ~TfDataCmp() override;

    // Set by the owner before Load.
    void SetProject(TDataCompareProject* Value) { FModel->Project = Value; }
    void SetCurrentResult(TDC_Result* Value) { FModel->CurrentResult = Value; }
    TDC_Result* CurrentResult() const { return FModel->CurrentResult; }
    void SetCurPageIndex(int Value) { FModel->CurPageIndex = Value; }
    int CurPageIndex() const { return FModel->CurPageIndex; }
    void SetStoreIdenticalData(bool Value) { FModel->StoreIdenticalData = Value; }
    void SetStoreDiffData(bool Value) { FModel->StoreDiffData = Value; }
    void SetStoreInSourceData(bool Value) { FModel->StoreInSourceData = Value; }
    void SetStoreInTargetData(bool Value) { FModel->StoreInTargetData = Value; }
    // The tab's layout record: font size and display flags 1 to 3.
    TCompareLayout* CompareLayout = nullptr;
    // The tab's results panel and top panel, for notes and dialogs.
    QWidget* MsgForm = nullptr;
    QWidget* LckPanel = nullptr;
    // Message sink; without one a message box shows the text.
    std::function<void(const QString& Text, bool IsError)> OnMsg;
    // Set by the data compare tab: true while it generates a data script,
    // when the selections must not change.
    std::function<bool()> ScriptingActive;
    // Raised when selection counts change, so that the tab shows them;
    // RefreshTabsOnly is true while a single check raises it.
    std::function<void(const QString& Tab1, const QString& Tab2, const QString& Tab3, const QString& Tab4)>
        OnRecalcTabs;
    bool RefreshTabsOnly = false;
    // Raised with the two values before a zoom dialog opens.
    std::function<void(const QString& Src, const QString& Trg)> OnZoom;

    enum THighlightMode { hmNone, hmFind, hmDiff };

    // Row selection. A click on Row's check box: the selected rows when Row
    // is one of them, else Row alone (with the other half of a difference).
    void CheckClicked(int Row);
    // A whole kind (0 every kind, 1 only in the source, 2 only in the
    // target, 3 different) chosen or not, from the data compare tab.
    void ChangeSelection(int AType, bool Selected);
    // "Select" and "Deselect": the page's kind.
    void SelectPage(bool Selected);
    // The kind of the rows a page shows.
    static int PageKind(int Page);

    // Difference navigation: the next or previous row that is not
    // identical, or the next one differing in Column (Ctrl+click on a
    // column header).
    void GoNextDiff();
    void GoPrevDiff();
    void NextDiffInColumn(int Column);
    // Marks Row for Duration ms, with the found cell Col of a find.
    void HighlightRow(int Row, THighlightMode HMode, int Duration, int Col);
    void EndHighlight();
    THighlightMode CurrentHMode() const { return FCurrentHMode; }
    int CurrentHNode() const { return FCurrentHNode; }
    int CurrentHColumn() const { return FCurrentHColumn; }
    QColor CurrentHBColor() const { return FCurrentHBColor; }
    QTimer* ActiveTimer() const { return FActiveTimer; }

    // Search and filter. "Find next", "Find Previous" and Enter in the find
    // box.
    void FindClicked(bool Backwards);
    // Walks the rows from the focused one in slices from the event loop, so
    // that the clear button can stop it.
    void RunSearch(bool Backwards);
    bool SearchRunning() const;
    // SearchText as a regular expression found in Text; a pattern that does
    // not compile matches nothing.
    bool CompareData(const QString& SearchText, const QString& Text) const;
    void RunFilter();
    void ClearFilter();
    bool FilterActive() const;
    // The find box's clear button: stops a search, clears a filter.
    void ClearButtonClicked();
    QAction* ClearButton() const { return FClearAction; }
    // "Search" and "Filter" from the menu (ByUser) or from the layout.
    void SetSearchMode(bool ByUser);
    void SetFilterMode(bool ByUser);
    // The find box is marked after a search that found nothing, until
    // SearchTimer fires.
    bool FindBoxMarked() const { return FFindBoxMarked; }
    void SearchTimerTimer();

    // The value zoom of the focused cell.
    void ZoomData();
    void DlgSubsResult(QObject* Sender, const QString& AName, int AModalResult);
    TfZoomData* Zoom() const;

    // Opens the current result's files and shows page CurPageIndex; empty
    // LoadError when it succeeded.
    void Load();
    QString LoadError() const { return FLoadError; }
    // Shows page Index (0, 1, 2, 3 or 9; nothing for others).
    void RefreshView(int Index);
    // Rebuilds the current layout with Style; the filter of the row search
    // rebuilds through here too.
    void GoPrimaryFilter(TCalcStyle Style);
    void CloseData();
    TDataCmpModel::TViewMode ViewMode() const { return FModel->ViewMode(); }
    // Switches between the standard and the side-by-side layout.
    void ChangeView();

    // Column widths of the current layout: the stored ones when their count
    // matches, otherwise defaults and shares of the client width.
    void SetColW();
    void LoadColSize();
    QString GetColSizes() const;
    void SaveColSizes();

    // "Display only different columns" down or up.
    void SetDiffColumnsOnly(bool Down);
    // The identical rows hidden (page 9) or shown again (page 0).
    void SetNoEqualsButton(int Page);
    void ToggleNoEquals();
    void Msg(const QString& Text, bool IsError);

    // The layout options: applied from CompareLayout on each load, kept in
    // it after each change.
    void ApplyLayout();
    void SaveLayout();
    void ChangeFontSize(int Delta);
    void RevertFontSize();
    void SetAutoFit(bool Checked);
    bool AutoFit() const;
    bool FilterMode() const;
    bool CaseSensitive() const;
    int GridFontSize() const;

    TDataCmpModel* Model() const { return FModel; }
    TDataCmpGrid* VET() const { return FGrid; }
    TDataCmpDelegate* Delegate() const { return FDelegate; }
    // The background index writer; null before the first load and after
    // the view closed.
    TIndexer* Indexer() const { return FIndexer.get(); }

    QToolButton* bSelect = nullptr;
    QToolButton* bDeselect = nullptr;
    QToolButton* bNextDiff = nullptr;
    QToolButton* bPrevDiff = nullptr;
    QToolButton* bChangeView = nullptr;
    QToolButton* bDiffCol = nullptr;
    QToolButton* bNoEquals = nullptr;
    QToolButton* bAlert = nullptr;
    QLineEdit* bFind = nullptr;
    QToolButton* bFindDown = nullptr;
    QToolButton* bPrev = nullptr;
    QToolButton* bOptions = nullptr;
    QMenu* Pop = nullptr;
    QMenu* popOptions = nullptr;
    QTimer* SearchTimer = nullptr;
    QAction* miSearch = nullptr;
    QAction* miFilter = nullptr;
    QAction* miCaseSensitive = nullptr;
    QAction* miZoomData = nullptr;
    QAction* miAutoFit = nullptr;

    // The picture bNoEquals shows: 17 hides the identical rows, 14 shows
    // them again.
    int NoEqualsPicture() const { return FNoEqualsPicture; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    void CreateToolBar();
    void CreateFindBox();
    void CreateOptionsMenu();
    void WatchCtrlD();
    // Columns, hidden rows, widths and the layout button after a rebuild.
    void AfterRebuild();
    void ApplyColumnVisibility();
    // Hides the side-by-side target halves and the rows a filter rejects.
    void ApplyRowVisibility();
    void SetChangeViewButton();
    void SetColumnHidden(int Column, bool Hidden);
    int ColumnWidth(int Column) const;
    TDCTable* CurrentTable() const;
    void ShowAlertNote();
    void TerminateIndexer();
    void WireSelection();
    void WireNavigation();
    void WireZoom();
    void WireSearch();
    void SelectionWriteFailed(const QString& Filename, qint64 Count);
    bool Scripting() const;

    // Selection steps.
    bool RowChecked(int Row);
    void SetRowChecked(int Row, bool Checked);
    void CheckItem(int Status, bool Selected);
    void SaveIndex(int Row, bool Selected);
    void CheckOtherNode(int Row, bool BothWays);
    void CheckSelectedRows();
    void RecalcTabs(bool TabsOnly);

    // Navigation steps.
    bool RowVisible(int Row) const;
    int FocusedRow() const;
    void FocusFoundRow(int Row);
    int RowStatus(int Row);
    bool ColumnDiffersAt(int Row, int Column);

    // Search steps.
    void SearchSlice();
    int RowMatch(int Row);
    void StopSearch();
    void MarkFindBox();
    void ShowClearButton(bool Show);

    // Zoom steps.
    bool ZoomValues(QString& Source, QString& Target, bool& SrcIsUTF, bool& TgtIsUTF);
    QString ZoomColumnValue(int Row, int Column);
    void ShowZoom();
    // Runs a handler; a run-time error is kept in the error log and the
    // view stays as it was.
    void Guard(const QString& Where, const std::function<void()>& Handler);

    TDataCmpModel* FModel = nullptr;
    TDataCmpGrid* FGrid = nullptr;
    TDataCmpDelegate* FDelegate = nullptr;
    std::unique_ptr<TIndexer> FIndexer;
    QString FLoadError;
    bool FHasDifferences = false;
    int FNoEqualsPicture = 17;
    // Stored widths of the current layout.
    std::vector<int> ColSzList;
    // Widths of hidden columns, which the header does not report.
    std::map<int, int> FHiddenWidths;

    THighlightMode FCurrentHMode = hmNone;
    int FCurrentHNode = -1;
    int FCurrentHColumn = -1;
    QColor FCurrentHBColor;
    QColor FCurrentHotColor;
    QTimer* FActiveTimer = nullptr;

    QAction* FClearAction = nullptr;
    QTimer* FSliceTimer = nullptr;
    QRegularExpression FSearchExpression;
    int FSearchRow = -1;    // the next row a running search reads
    int FSearchStep = 1;
    bool FFindBoxMarked = false;
    // A zoom on a column outside the row list.
    bool FZoomColumnValid = true;

    QPointer<TfZoomData> FZoom;
};

#pragma once

#include "project/compare_result_enums.h"
#include "ui/data/data_cmp_model.h"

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
    void HideTargetHalves();
    void SetChangeViewButton();
    void SetColumnHidden(int Column, bool Hidden);
    int ColumnWidth(int Column) const;
    TDCTable* CurrentTable() const;
    void ShowAlertNote();
    void TerminateIndexer();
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
};

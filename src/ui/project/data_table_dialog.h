#pragma once

#include "project/map_list.h"
#include "ui/controls/dlg_event.h"
#include "ui/project/data_tables_model.h"

#include <QModelIndexList>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QAction;
class QBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeView;
class TDataCompareProject;
class TDC_DataMapper;
class TDC_Tables;
class TDCTable;
class TNewEdit;
class TNewZarvoCombo;
class TUnmappedTablesModel;

// What the table mapping dialog and its simple form, the table list, share:
// the pair list with its include boxes, filter and new-objects choices, the
// two one-sided lists, the wait display while the schemas load, "Done" with
// the inclusion adjustment, sorting and the placement over the host. Both
// work on the project's lists in place through the table mapper.
class TDataTableDialog : public QWidget {
    Q_OBJECT

public:
    ~TDataTableDialog() override;

    TDataCompareProject* Project = nullptr;
    // The page that opened the dialog; not owned.
    QWidget* DataSel = nullptr;
    bool Filled = false;
    bool ShowAni = false;
    TDlgEvent OnResult;

    TDC_Tables* MappedTables() const;
    TDC_DataMapper* Mapper() const { return FMapper.get(); }
    // Drops the mapper, whose script managers point into the data schemas,
    // before those are freed; the next Load makes a new one.
    void ResetMapper();

    // Hides the lists and shows the wait display.
    void PreLoad();
    // Shows the project's lists once both data schemas are loaded, else the
    // failure text; FocusedPair is not used.
    void Load(int FocusedPair = 0);
    void ShowMapped();
    void ShowUnmapped();
    // State 0 toggles the include mark of the selected rows, 1 includes and
    // 2 excludes them.
    void ChangeSelect(int State);
    void ConfigSelectOptions();
    // A click at X on the check image: its left part includes, its right
    // part excludes the selected rows when two or more are, else every
    // visible row.
    void CheckImageClick(int X);
    void ApplyFilter();
    // A click on the header of Column; Alt returns to the stored order.
    void HeaderClick(int Column, Qt::KeyboardModifiers Modifiers);
    // "Done": raises "Internal error - not dlg event" without OnResult.
    void bCloseClick();
    void FormResize();

    QTreeView* vtMap() const { return FMapView; }
    TDataTablesModel* MapModel() const { return FMapModel; }
    QTreeView* lbSrc() const { return FSrcView; }
    QTreeView* lbTgt() const { return FTgtView; }
    TUnmappedTablesModel* SrcModel() const { return FSrcModel; }
    TUnmappedTablesModel* TgtModel() const { return FTgtModel; }
    QLabel* lCheckTables() const { return FCheckTables; }
    QLabel* iCheckNoCheck() const { return FCheckImage; }
    QLabel* lLoad() const { return FLoadLabel; }
    QProgressBar* gWait() const { return FWait; }
    TNewEdit* eFilter() const { return FFilter; }
    QAction* CaseSensitiveAction() const { return FCaseSensitive; }
    TNewZarvoCombo* cbOptions() const { return FOptions; }
    QPushButton* bDone() const { return FDone; }
    // The header column the list is sorted by, -1 for the stored order.
    int SortColumn() const { return FSortColumn; }
    bool SortAscending() const { return FSortAscending; }

protected:
    struct TDialogTexts {
        QString Title;
        QString SrcCaption;
        QString TgtCaption;
    };

    TDataTableDialog(std::vector<TPairColumn> Columns, const QStringList& Captions, const TDialogTexts& Texts,
                     QWidget* Parent);

    // Builds the parts the subclass adds; called once by the subclass's
    // constructor after its own set-up.
    void FinishLayout();
    // Labels and controls of the header panel's left end.
    QBoxLayout* HeaderLayout() const { return FHeaderLayout; }
    // Under the one-sided lists; the mapping dialog puts its buttons here.
    QBoxLayout* ButtonLayout() const { return FButtonLayout; }
    QWidget* UnmapPanel() const { return FUnmapPanel; }

    virtual void AfterLoad() {}
    virtual std::optional<TMapSortStyle> SortStyle(TPairColumn Kind) const = 0;
    // The widths of the pair list's columns for a viewport of Width.
    virtual void SizeColumns(int Width) = 0;
    virtual void LayoutButtons() {}
    // The include column: its caption or its picture, whichever is wider.
    int IncludeColumnWidth() const;

    // Rows of the pair list that are selected, as their tables.
    std::vector<TDCTable*> SelectedPairs() const;
    void SetIncluded(const std::vector<TDCTable*>& Tables, bool Include);
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    QWidget* CreateTitleBar(const QString& Title);
    QWidget* CreateHeaderPanel();
    QWidget* CreateUnmapPanel(const TDialogTexts& Texts);
    void ShowLists(bool Show);
    void ShowCellError(const QString& Msg);
    void OptionChosen(int Index);
    bool AutoCheck() const;
    void AdjustInclusion();
    void DoneClicked();

    std::unique_ptr<TDC_DataMapper> FMapper;
    TDataTablesModel* FMapModel = nullptr;
    TUnmappedTablesModel* FSrcModel = nullptr;
    TUnmappedTablesModel* FTgtModel = nullptr;
    QTreeView* FMapView = nullptr;
    QTreeView* FSrcView = nullptr;
    QTreeView* FTgtView = nullptr;
    QWidget* FHeader = nullptr;
    QBoxLayout* FHeaderLayout = nullptr;
    QBoxLayout* FButtonLayout = nullptr;
    QWidget* FUnmapPanel = nullptr;
    QLabel* FCheckImage = nullptr;
    QLabel* FCheckTables = nullptr;
    TNewEdit* FFilter = nullptr;
    QAction* FCaseSensitive = nullptr;
    TNewZarvoCombo* FOptions = nullptr;
    QPushButton* FDone = nullptr;
    QWidget* FWaitPanel = nullptr;
    QProgressBar* FWait = nullptr;
    QLabel* FLoadLabel = nullptr;
    int FSortColumn = -1;
    bool FSortAscending = true;
    bool FResizing = false;
};

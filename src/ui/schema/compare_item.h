#pragma once

#include "ui/schema/compare_group_texts.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QModelIndex;
class QPainter;
class QPushButton;
class QToolButton;
class QTreeView;
class TBaseProject;
class TCompareLayout;
class TDropDownPanel;
class TFilterList;
class TProjectListItem;
class TZarvoDropPanel;
class TfDPCntr;
class TfSchemaCompare;

// The reports the Print panel asks the tab for.
enum class TCompareReport { ExecSummary, CompareSummary, CompareDetails, CurrentObject, SourceSchema, TargetSchema };

// The helper window of a schema compare tab, never shown itself: the header
// painted into each group row of the grid (and answering clicks and hints
// on it), and the Display, Print and Filters panels the tab drops down
// under its tool buttons. The tab owns it; it owns its panels and pop-ups.
class TfCompareItem : public QWidget {
    Q_OBJECT

public:
    TfCompareItem(TfSchemaCompare* Owner, TBaseProject* Project, TFilterList* Filter, TProjectListItem* Item);
    ~TfCompareItem() override;

    TBaseProject* FProject = nullptr;
    TfSchemaCompare* SchemaCompare = nullptr;
    TFilterList* CompareFilter = nullptr;
    TProjectListItem* CurPMItem = nullptr;
    TfDPCntr* fFilterTree = nullptr;
    bool FFilterChanged = false;
    bool PauseGroupChange = false;
    Qt::KeyboardModifiers LastClickShift;

    // ---- the group header (compare_item.cpp)
    QWidget* gpGroup = nullptr;
    QLabel* lGroupName = nullptr;
    QLabel* iGroupDown = nullptr;
    QLabel* iGroupUp = nullptr;
    QLabel* iGroupCheck = nullptr;
    QLabel* iGroupUnCheck = nullptr;
    QLabel* iGroupObject = nullptr;
    QToolButton* iAdded = nullptr;
    QToolButton* iDiff = nullptr;
    QToolButton* iDelete = nullptr;
    QToolButton* iSum = nullptr;

    // Fills the header for the group row Node of VTree; nothing for another
    // row.
    void SetGroupPanel(const TResultGroup* Item, const QTreeView* VTree, const QModelIndex& Node);
    // A click at PT (viewport coordinates) on the focused group row.
    void DoClick(QTreeView* VTree, const QPoint& PT, Qt::KeyboardModifiers Shift);
    // The hint of the header control at PT on the group row Node.
    QString GetHintText(const QTreeView* VTree, const QPoint& PT, const QModelIndex& Node);
    // The header takes the grid row's width.
    void DoResize(const QRect& NewRect);
    // Paints the filled header into Rect in the look of State.
    void PaintGroupPanel(QPainter& Painter, const QRect& Rect, TGroupRowState State);

    // ---- the Display panel (compare_item_display.cpp)
    TZarvoDropPanel* pDisplay = nullptr;
    QComboBox* cbGroup = nullptr;
    QComboBox* cbSort = nullptr;
    QCheckBox* cbDesc = nullptr;
    QCheckBox* cbSaveSort = nullptr;
    QCheckBox* cbShowModDate = nullptr;
    QCheckBox* cbAutoSave = nullptr;
    QPushButton* bSaveLayout = nullptr;
    QPushButton* bMakeDefault = nullptr;
    QPushButton* bRevert = nullptr;
    QPushButton* bNewStyle = nullptr;
    QPushButton* bV5Style = nullptr;
    QToolButton* bHelp = nullptr;
    // Shows the layout CL of a group style 0-2 without firing the controls.
    void SetDisplayGroup(int CurrentStyle, const TCompareLayout* CL);
    // Saves the tab's layout; CheckAuto saves only with auto save on.
    std::function<void(bool CheckAuto)> SaveLayout;

    // ---- the Print panel (compare_item_print.cpp)
    TZarvoDropPanel* dpPrint = nullptr;
    QCheckBox* cbIgnoreFilters = nullptr;
    QCheckBox* cbOnlyChecked = nullptr;
    QPushButton* bExecSummary = nullptr;
    QPushButton* bCompareSummary = nullptr;
    QPushButton* bCompareDetails = nullptr;
    QPushButton* bCurrentObject = nullptr;
    QPushButton* bSourceSchema = nullptr;
    QPushButton* bTargetSchema = nullptr;
    // Builds a report of the tab (Node: the row of the current object
    // report); answers whether it was built. The tab's report operations
    // unless replaced.
    std::function<bool(TCompareReport Report, const TResult* Node)> RunReport;
    void PrintReport(TCompareReport Report);

    // ---- the Filters panel (compare_item_filters.cpp)
    TZarvoDropPanel* pSettings = nullptr;
    QWidget* pTextFilter = nullptr;
    QWidget* pBaseSettings = nullptr;
    QWidget* pFilter = nullptr;
    QWidget* pFilterResults = nullptr;
    QWidget* pOwner = nullptr;
    QToolButton* bSame = nullptr;
    QToolButton* bNotInSource = nullptr;
    QToolButton* bDifferent = nullptr;
    QToolButton* bNotInTarget = nullptr;
    QComboBox* cbPreFilter = nullptr;
    QComboBox* cbPostFilter = nullptr;
    QComboBox* cbFilterAction = nullptr;
    QCheckBox* cbPersist = nullptr;
    QPushButton* bClearAll = nullptr;
    QPushButton* bLoadFilter = nullptr;
    QPushButton* bSaveFilter = nullptr;
    QToolButton* bCase = nullptr;
    QToolButton* bHelpFilter = nullptr;
    // The file dialogs of import and export (proposed name in, chosen name
    // out, empty when cancelled); file dialogs unless replaced.
    std::function<QString()> AskImportFileName;
    std::function<QString(const QString& Proposed)> AskExportFileName;
    // What the tab does when the Filters panel closes (the filter is
    // applied again when it changed).
    std::function<void()> OnFiltersClosed;
    // The file the export dialog last chose, folder included.
    QString ExportFileName() const { return FExportFileName; }

    void InitFilterMgr();
    void DisplayFilterMgr();
    void SetFilterHeader();
    void ResizeSettings();
    // The handler of the four result-kind buttons; the tab's counters call
    // it with the button they stand for.
    void SetResultFilter(QObject* Sender);
    void SetRemoteTextFilter(const QString& FilterValue, int FilterType, bool CaseSensitive, int OperType);
    QString GetRemoteFilter() const;
    void RemoteClearAll();
    void SetRegExState(bool Active);
    bool GetFilterChanged() const;
    void pSettingsDrop();
    void pSettingsClose();
    void ImportFilter();
    void ExportFilter();
    void ClearAllFilters();

    // ---- the pop-ups the tab's buttons open
    void ShowPanel(QWidget* Button, TZarvoDropPanel* Panel);
    TDropDownPanel* PopupOf(const TZarvoDropPanel* Panel) const;

private:
    void BuildGroupPanel();
    void LayoutGroupCounts(bool NotSupportedGroup);
    void SetGroupImage(const TResultGroup& Group);
    QWidget* GroupControlAt(const QPoint& PT) const;
    void GroupControlClicked(QWidget* Control, QTreeView* VTree);
    void ToggleGroupRow(QTreeView* VTree, bool Expanding);

    void BuildDisplayPanel();
    void DisplaySortChanged();
    void MakeLayoutDefault();

    void BuildPrintPanel();

    void BuildFiltersPanel();
    QWidget* BuildFilterHeader();
    void ToggleResultButton(QToolButton* Button);
    void MirrorResultButtons();
    void ReleaseResultButtons();
    void StoreResultRule();
    void ShowFilterNote(const QString& Text);
    void CaseClicked();
    void SelectActionChosen(QComboBox* Box, bool PreFilter);

    QString FExportFileName;
    std::vector<std::unique_ptr<TDropDownPanel>> FPopups;
};

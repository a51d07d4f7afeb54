#pragma once

#include "sqltext/model_enums.h"
#include "ui/controls/dimmer.h"
#include "ui/controls/tab_view.h"

#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QSplitter;
class QStackedWidget;
class QTabBar;
class QToolButton;
class TBaseList;
class TBaseObject;
class TBasePrint;
class TBaseProject;
class TBaseSchema;
class TBaseTable;
class TBasicObject;
class TComplexDependAnalysis;
class TDropDownPanel;
class TFilterList;
class TProjectListItem;
class TViewLayout;
class TZarvoDropPanel;
class TfAlerts;
class TfDPCntr;
class TfSInfoItem;
class TfSchemaDetails;
class TfSchemaTree;

// Posted by the schema view to itself: first 0 applies the filter rules to
// the tree; a text message with first 1 finds the object its text names.
inline constexpr quint32 WM_APPLY_VIEW_FILTER = 35073;

// The kinds of tab on the view's tab bar, as their tags.
enum TSchemaViewTab : int { svtQuery = 0, svtDetails = 1, svtText = 2 };

// Makes the report builder of a schema's server family for the Print
// command; nullptr when that family has none.
using TSchemaReportMaker = std::function<std::unique_ptr<TBasePrint>(TLoadType Family)>;

// The tab of a schema view project: one loaded schema (a live database, a
// snapshot, a backup or a folder) as an object tree on the left with the
// filter summary under it, and on the right a tab bar whose first tab is
// the details pane of the selected object, followed by query and text
// tabs. The tab manager calls Pending while the schema loads and Load when
// it is stored on the project. The schema is the project's; the view never
// frees it.
class TfSchemaView : public QWidget, public TTabView, public TTabWindow {
    Q_OBJECT

public:
    explicit TfSchemaView(QWidget* Parent = nullptr);
    ~TfSchemaView() override;

    // Set by the tab manager; not owned.
    TProjectListItem* CurPMItem = nullptr;
    TBaseProject* Project = nullptr;
    // The schema shown, set by Load; the project's.
    TBaseSchema* Schema = nullptr;
    TFilterList* SchemaFilter = nullptr;
    TViewLayout* ViewLayout = nullptr;
    QStringList GroupList;
    TBaseList* ObjectList = nullptr;

    // The report builder of a family; CreateServerPrint unless replaced.
    TSchemaReportMaker ReportMaker;
    // Asks for a snapshot file name (proposed name); empty when cancelled.
    // A file dialog unless replaced.
    std::function<QString(const QString& Proposed)> AskSnapshotFileName;

    // ---- the tab manager's calls
    void SetTabContext(int TabID, TProjectListItem* Item) override;
    void Pending(TProjectListItem* Item) override;
    void Load(TProjectListItem* Item, const TTabViewLoad& How) override;
    QString ViewCaption() const override { return FCaption; }
    QString ViewHint() const override { return FHint; }
    bool TabCloseQuery() override;

    void Pending(bool AsRefresh);
    void Load();
    bool IsPending() const { return FPending; }
    bool InLoad() const { return FInLoad; }
    bool DoingRefresh() const { return FDoingRefresh; }
    void UpdateCaption();

    // ---- tabs
    void NewQry(const QString& Text);
    void NewTxtPanel(const QString& Title, const QString& Text);
    void UpdateTxtPanel(int Tag, const QString& Title, const QString& Text);
    // The pane of tab Index (nullptr for the details tab or none).
    TfSchemaDetails* TabPane(int Index) const;
    int TabTag(int Index) const;
    void CloseTab(int Index);

    // ---- tree and details
    void NodeSelected(QObject* Sender, const QString& ItemName, TBaseObject* ItemObject, const QModelIndex& Node);
    void ShowGroupLevel(const QString& ItemName);
    void BuildObjectDisplay(const QString& ObjectName, const QString& ItemFilter);
    QString GetParentText(const QModelIndex& Node) const;
    TBasicObject* GetDropObject(const QModelIndex& Node) const;
    QString CalcDropNodeText(const QModelIndex& Node) const;

    // ---- commands
    // Applies the filter rules to the tree and shows the summary line.
    void ApplyFilterPass();
    // The find box: as a filter (ShiftHeld: object names only), the clear
    // button and the search.
    void ApplyAsFilter(bool ShiftHeld);
    void ClearFindFilter();
    bool Search(bool ShiftHeld);
    // The filter panel closed: the rules are applied again once events run.
    void bFilterClosed();
    void SnapshotClicked();
    bool SaveSnapshot(const QString& FileName, bool Notify);
    bool PrintSchemaTree(bool AsOnComp);
    bool PrintSchemaItem();
    // Ctrl+P and the print panel's buttons: the report and its tab.
    void PrintClicked(bool CurrentObject);
    // Reloads the schema; ByUser closes the item's other running tabs first.
    void Refresh(bool ByUser);
    void SaveLayout();
    void LockForOmComp(bool DoRelease);
    void GenerateLog();
    void ExpandContractClicked();
    void RegExClicked();

    // ---- the Actions menu (schema_view_actions.cpp)
    // The dependency list of the focused object in the text tab "Dependency".
    void GenerateDependsList();
    // The refresh script of the views and functions that select "*".
    void GenerateStarViewList();
    // The replication scripts of a SQL Server publisher, in two query tabs.
    void GenerateArticles();
    // The JSON layout, or the Laravel migration, of the table the details
    // pane shows, in a new query tab.
    void MakeJsonTable();
    void MakeLaravelTable();
    // The dependency analysis of the loaded schema, made by the first
    // dependency list and kept until a refresh or close.
    std::unique_ptr<TComplexDependAnalysis> CDA;

    // ---- controls, named as the tests and the later parts find them
    TfSchemaTree* SchemaTree() const { return ASchemaTree; }
    TfSchemaDetails* Details() const { return ASchemaDetails; }
    // The group panel: filter and print drop panels and the group list.
    TfSInfoItem* InfoItem() const { return SInfoItem; }
    TfDimmer* DimForm() const { return FDimForm; }
    QTabBar* TabBar = nullptr;
    QWidget* PM = nullptr;
    QWidget* pBase = nullptr;
    QWidget* pLeft = nullptr;
    QWidget* pTree = nullptr;
    QLabel* lNoObjects = nullptr;
    QLabel* pFilter = nullptr;
    QWidget* pSchemaInfo = nullptr;
    QLabel* lSelectObject = nullptr;
    QStackedWidget* pPanes = nullptr;
    QSplitter* Splitter = nullptr;
    QToolButton* bSnapshot = nullptr;
    QToolButton* bNewQuery = nullptr;
    QToolButton* bRunQuery = nullptr;
    QToolButton* bRefresh = nullptr;
    QToolButton* bPrint = nullptr;
    QWidget* lBarSplit = nullptr;
    QToolButton* bActions = nullptr;
    QToolButton* bAlerts = nullptr;
    QToolButton* bFilter = nullptr;
    QToolButton* bRegEx = nullptr;
    QLineEdit* eFind = nullptr;
    QAction* aClearFind = nullptr;
    QToolButton* bAddFilter = nullptr;
    QToolButton* bSearch = nullptr;
    QProgressBar* pbFilter = nullptr;
    QWidget* gpInfo = nullptr;
    QToolButton* bExpandContract = nullptr;
    QLabel* iSource = nullptr;
    QLabel* lSource = nullptr;
    QLabel* lDoingOC = nullptr;
    QMenu* popFilter = nullptr;
    QAction* mIgnoreSchema = nullptr;
    QAction* mDeepSearch = nullptr;
    QAction* mCase = nullptr;
    QMenu* popActions = nullptr;
    QAction* mReplicationScript = nullptr;
    QAction* mShowDepends = nullptr;
    QAction* mRefreshStarViews = nullptr;
    QAction* mLaravelMigration = nullptr;
    QAction* aNewQry = nullptr;
    QAction* aRunQuery = nullptr;
    QAction* aRefreshSchema = nullptr;
    QAction* aPrintSchema = nullptr;
    QAction* aNextSearch = nullptr;
    int FilterImage() const { return FFilterImage; }
    int SourceImage() const { return FSourceImage; }

protected:
    bool event(QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    // Construction (schema_view_form.cpp).
    void BuildControls();
    QWidget* BuildToolBar();
    QWidget* BuildStatusBar();
    void BuildActions();
    void BuildFindBox();
    bool Guarded() const;
    bool IsOwnItem(qintptr ItemID) const;
    bool HandleMessage(quint32 Msg, qintptr WParam, qintptr LParam);
    void ProjectStatusMsg();
    void PMSelected();
    void ShowFilter();
    void ShowPrintPanel();
    // Load steps (schema_view_load.cpp).
    void LoadTree();
    void LoadDetails();
    void ShowSource();
    void ShowAlerts();
    void MakeFilterPanels();
    void TakeViewLayout();
    void PlaceSnapshotButtons();
    void ShowWait(const QString& Message);
    void DismantleForRefresh();
    // Tabs (schema_view_tabs.cpp).
    TfSchemaDetails* MakePane();
    void TabBarTabSelected(int Index, bool ByUser);
    void DetailsTabDoubleClicked();
    void ShowRunQuery(bool Visible);
    void SaveQueryTabs();
    void RestoreQueryTabs();
    void CloseAllQueryTabs();
    void SelectFirstTab(bool ByUser);
    // Commands (schema_view_commands.cpp, schema_view_outputs.cpp).
    void ApplyFilterMsg(bool Find, const QString& Text);
    QString FilterSummary() const;
    bool ConfirmRefreshWhileLoading();
    std::unique_ptr<TBasePrint> MakeReport();
    void OnCompPrintMsg();
    void OnCompSnapshotMsg();
    void WriteOnCompLog(const QStringList& Lines, bool Append);
    // Actions (schema_view_actions.cpp).
    bool HasFocusedObjectOrSays();
    const TBaseTable* ShownTableOrSays();

    TfSchemaTree* ASchemaTree = nullptr;
    TfSchemaDetails* ASchemaDetails = nullptr;
    TfSInfoItem* SInfoItem = nullptr;
    // The group panel's filter manager.
    TfDPCntr* FFilterPanels = nullptr;
    TZarvoDropPanel* pSettings = nullptr;
    std::unique_ptr<TDropDownPanel> FFilterPopup;
    std::unique_ptr<TDropDownPanel> FAlertsPopup;
    std::unique_ptr<TDropDownPanel> FPrintPopup;
    // The tree node the details tab shows; invalid after a group node.
    QPersistentModelIndex FDetailsNode;
    QWidget* pGroupInfo = nullptr;
    TfAlerts* fAlerts = nullptr;
    QPointer<TfDimmer> FDimForm;
    std::vector<QStringList> QueryList;
    std::unique_ptr<TViewLayout> FOwnLayout;
    QString FCaption = QStringLiteral("SV");
    QString FHint = QStringLiteral("Display Schema");
    QString FSnapshotFileName;
    QString FFindText;
    int FTabID = -1;
    int FFilterImage = 14;
    int FSourceImage = 2;
    bool FPending = true;
    bool FPendedOnce = false;
    bool FInLoad = false;
    bool FQuietTabSelect = false;
    bool FDoingRefresh = false;
    bool fSearchActive = false;
    bool FDestroying = false;
    bool FClosed = false;
};

#pragma once

#include "ui/controls/sql_editor.h"
#include "ui/schema/compare_display_rows.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QStackedWidget;
class QTabBar;
class QTableView;
class QTimer;
class QToolButton;
class TCompareGridModel;
class TCompareLayout;
class TCompareResult;
class TCompareStatusColumn;
class TOptions;
class TSchema;
class TScriptManager;
class TZarvoCmpPanel;

// The server type of the source schema, in the schema types' order.
enum TTabsMode { tmoSQLSvr, tmoOracle, tmoMySQL };

// What the display needs of the compare tab that owns it.
struct TCompareDisplayOwner {
    // The tab's layout, which keeps the display options; may be nullptr.
    TCompareLayout* Layout = nullptr;
    // Whether the comparison direction is switched (source shown as target).
    std::function<bool()> DirectionSwitched;
    // Saves the layout by the tab's own rule, after the user moves a tab.
    std::function<void()> SaveLayout;
};

// The detail area of a schema compare tab: one compared object pair, its
// two definitions side by side and, for tables, the table's parts in two
// aligned grids. Tabs are known by their identifier, never their position,
// as the user may move them.
class TfCompareDisplay : public QWidget {
    Q_OBJECT

public:
    enum TTabId { tabSQL, tabColumns, tabIndexes, tabForeignKeys, tabConstraints, tabTriggers, tabProperties,
                  tabPermissions, tabCount };
    static constexpr int WM_SHOW_EXT_TEXT = 11095;

    explicit TfCompareDisplay(QWidget* Parent = nullptr);
    ~TfCompareDisplay() override;

    void Initialise(TSchema* SourceSchema, TSchema* TargetSchema, TOptions* AOptions, TScriptManager* SrcScriptMgr,
                    TScriptManager* TgtScriptMgr);
    void SetOwner(TCompareDisplayOwner Owner) { FOwner = std::move(Owner); }
    void SetTabsMode(TTabsMode Value) { FTabsMode = Value; }
    // Shows one result: DefinitionA is the source object's text, DefinitionB
    // the target's (empty for a missing side). aCR is not owned.
    void Load(const QString& DefinitionA, const QString& DefinitionB, const TCompareResult* aCR);
    void AddSearchTerm(const QString& Value, THighlightOperator HOper, bool IgnoreCase);
    // Index of the tab with identifier Id in the tab bar, -1 when none.
    int GetTabItem(int Id) const;
    // The tab order as the layout keeps it: each tab's position, by
    // identifier.
    QString CurrentTabsOrder() const;
    // Applies the owner's layout: the tab order and the extended information
    // panel.
    void SetLayout();
    void DoAResize();

    // The matches of Pattern in LineText as 0-based character offsets and
    // lengths, for the editors' regular-expression highlights.
    static TSQLEditor::TRegExMatches HighlightRegEx(const QString& LineText, const QString& Pattern);

    const TCompareTabTotals& Totals() const { return FTotals; }
    TLocalCompareState CompareState() const { return FCompareState; }
    TGridDisplayMode CurrentDisplayMode() const { return FCurrentDisplayMode; }
    int LastTabSelected() const { return FLastTabSelected; }
    int CurrentPage() const;
    bool FUseNameOrder = false;
    bool FIgnoreCase = false;

    // The parts a host or test reaches.
    QTabBar* TabBar() const { return FTabBar; }
    TZarvoCmpPanel* defCompare() const { return FPanel; }
    QTableView* gridColumnsSrc() const { return FGridSrc; }
    QTableView* gridColumnsTgt() const { return FGridTgt; }
    TCompareStatusColumn* pCenterCol() const { return FCenterCol; }
    QLabel* lSourceTitle() const { return FSourceTitle; }
    QLabel* lTargetTitle() const { return FTargetTitle; }
    QLineEdit* eFind() const { return FFind; }
    QLineEdit* eExtSource() const { return FExtSource; }
    QLineEdit* eExtTarget() const { return FExtTarget; }
    QWidget* pFind() const { return FFindBar; }
    QWidget* pExtendInfo() const { return FExtendInfo; }
    QWidget* pTitle() const { return FTitle; }
    QMenu* popOptions() const { return FOptionsMenu; }
    QTimer* SrchTimer() const { return FSearchTimer; }

    // Find bar commands.
    void FindInBoth(const QString& Text, bool Forwards, bool Init);
    void bDownClick();
    void bUpClick();
    void ShowFindBar();
    // Line Row (0-based) of each editor in the extended text strip.
    void ShowExtText(int Row);

protected:
    void customEvent(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void CreateTabBar();
    QWidget* CreateSqlPage();
    QWidget* CreateTitleStrip();
    QWidget* CreateExtendStrip();
    QWidget* CreateFindBar();
    QWidget* CreateGridPage();
    void CreateOptionsMenu();
    void SetUpPanel();
    QAction* AddOption(const QString& Caption, bool Checkable, void (TfCompareDisplay::*Handler)());

    void ApplyTabs();
    void ApplyTabsOrder();
    void SaveTabsOrder();
    void ApplyTitles();
    void ApplyLayoutOptions();
    void TabBarTabSelected(int Index);
    void ShowDefinitions(const QString& Left, const QString& Right);
    void SetGridMode(TGridDisplayMode Mode);
    void ResizeCols();
    void SetPopOptions();
    void PostShowExtText();
    void UpdateCursorPos(TSQLEditor* Sender);
    void DoCommandProcessed(TSQLEditor* Sender);
    QString TabCaption(int Id) const;
    QString TriggerText(const TBasicObject* Object, TScriptManager* Scripts) const;
    TCompareLayout* Layout() const { return FOwner.Layout; }

    // Option handlers.
    void mFindClick();
    void mShowLineNumbersClick();
    void mShowDiffsOnlyClick();
    void mShowGraphicOverviewClick();
    void mShowExtendedTextClick();
    void mShowTitleClick();
    void mAllowMouseExtendedClick();
    void mIncreaseFontSizeClick();
    void mDecreaseFontSizeClick();
    void mResetFontSizeClick();
    void ShowWhitespace1Click();
    void mKeepHighClick();
    void SetGridFontSize(int Size);

    TCompareDisplayOwner FOwner;
    TOptions* FOptions = nullptr;
    TScriptManager* SourceScriptManager = nullptr;
    TScriptManager* TargetScriptManager = nullptr;
    const TCompareResult* CR = nullptr;
    QString MasterDefSrc;
    QString MasterDefTgt;
    QString BulkFind;
    TCompareTabTotals FTotals{};
    TTabsMode FTabsMode = tmoSQLSvr;
    TLocalCompareState FCompareState = lcsBoth;
    TGridDisplayMode FCurrentDisplayMode = gdmNA;
    int FLastTabSelected = 0;
    int LastRow = -1;
    bool InitFind = true;
    bool FShowMouseOverExtText = true;
    bool ShowingExtText = false;
    bool FExtTextPosted = false;
    bool FRestoringTabs = false;

    QTabBar* FTabBar = nullptr;
    QToolButton* FOptionsButton = nullptr;
    QStackedWidget* FPages = nullptr;
    QWidget* FTitle = nullptr;
    QLabel* FSourceTitle = nullptr;
    QLabel* FTargetTitle = nullptr;
    QWidget* FExtendInfo = nullptr;
    QLineEdit* FExtSource = nullptr;
    QLineEdit* FExtTarget = nullptr;
    TZarvoCmpPanel* FPanel = nullptr;
    QWidget* FFindBar = nullptr;
    QLineEdit* FFind = nullptr;
    QCheckBox* FCaseSensitive = nullptr;
    QCheckBox* FWholeWords = nullptr;
    QCheckBox* FUseRegEx = nullptr;
    QTimer* FSearchTimer = nullptr;
    QTableView* FGridSrc = nullptr;
    QTableView* FGridTgt = nullptr;
    TCompareGridModel* FModelSrc = nullptr;
    TCompareGridModel* FModelTgt = nullptr;
    TCompareStatusColumn* FCenterCol = nullptr;
    QMenu* FOptionsMenu = nullptr;
    QList<QAction*> FSqlOnlyActions;
    QAction* FLineNumbersAction = nullptr;
    QAction* FDiffsOnlyAction = nullptr;
    QAction* FGraphAction = nullptr;
    QAction* FExtTextAction = nullptr;
    QAction* FTitleAction = nullptr;
    QAction* FMouseExtAction = nullptr;
    QAction* FSpecialCharsAction = nullptr;
    QAction* FKeepHighAction = nullptr;
};

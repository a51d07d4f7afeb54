#pragma once

#include "ui/controls/msg_dialog.h"
#include "ui/schema/details_grid_texts.h"

#include <QSet>
#include <QWidget>

#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QSplitter;
class QStackedWidget;
class QTabBar;
class QTableView;
class QTextEdit;
class QTimer;
class QToolButton;
class QTreeView;
class TBaseObject;
class TBaseSchema;
class TBasicObject;
class TDetailsDataBrowser;
class TDetailsGridModel;
class TEditorBookmarks;
class TLineRegExSearch;
class QKeyEvent;
class TFilterList;
class TGeneralDefinition;
class TInfoProp;
class TOptions;
class TProjectListItem;
class TPropsList;
class TPropsListModel;
class TSchema;
class TScriptManager;
class TSQLEditor;
class TViewLayout;
struct TStepData;

// The details pane of the schema view. In object mode it shows the object
// selected in the tree: its definition, for tables its parts in the object
// grid with a property panel, and for tables and views of a live database
// the data query. Each query tab of the view holds a pane in query mode (a
// free SQL editor) and each text tab one in text mode. The tabs carry fixed
// identifiers; the user may reorder them and the order is stored.
class TfSchemaDetails : public QWidget {
    Q_OBJECT

public:
    // The tab identifiers.
    enum TDetailTab : int {
        dtSQL = 0, dtColumns, dtIndexes, dtForeignKeys, dtConstraints, dtTriggers, dtFullText, dtData
    };
    static constexpr int kTabCount = 8;
    // The pages of PageList.
    enum TDetailPage : int { dpSQL = 0, dpData = 1, dpColumns = 2 };
    // The tab sets of ShowTabs.
    enum TTabKind : int { tkTable = 1, tkViewOrFileTable = 2, tkOther = 3 };

    explicit TfSchemaDetails(QWidget* Parent = nullptr);
    ~TfSchemaDetails() override;

    // Set by the view after creation; not owned.
    TProjectListItem* CurPMItem = nullptr;
    TViewLayout* ViewLayout = nullptr;
    TFilterList* SchemaFilter = nullptr;
    QWidget* InfoParent = nullptr;
    // Set when the view refreshes: the pane then shows nothing new.
    bool DoingRefresh = false;
    int LastActiveTab = 0;
    // The "Include Header" choice of the result grid.
    bool IncHead = false;

    // Prepares the pane for Schema's server family: the describing script
    // manager and the editors. A second call does nothing. Throws
    // ESqlqrxError for a schema of another family.
    void SetScriptMgr(TSchema* Schema, TOptions* Options);
    TScriptManager* ScriptManager() const { return FScriptManager.get(); }
    TBaseSchema* MasterSchema() const { return FMasterSchema; }

    // Object mode: shows Object (nothing changes while DoingRefresh).
    virtual void SetObject(TBasicObject* Object);
    TBaseObject* Details() const { return FDetails; }
    TGeneralDefinition* Definition() const { return FDefinition; }
    // The object shown, as the view hands objects over.
    TBasicObject* ShownObject() const;
    // Query (AsTextOnly false) or text mode with Text in the data editor.
    virtual void SetQuery(const QString& Text, bool AsTextOnly);
    // The data editor's text, for a query tab kept across a refresh.
    virtual QString QueryText() const;

    // The tab sets of a table, a view or file table, and other objects.
    void ShowTabs(int Kind);
    // Shows the page of the tab with identifier Id; also the tab bar's
    // selection event.
    void TabBarTabSelected(int Id);
    // The identifier of the selected tab, -1 for none.
    int CurrentTabId() const;
    // The position of the tab with identifier Id.
    int TabPosition(int Id) const;
    bool IsTabShown(int Id) const;
    // The editor the editor commands work on: the data editor without tab
    // bar or on the Data tab, the definition on the SQL tab, else none.
    TSQLEditor* GetWhatSQL() const;

    // The object grid for Mode over the shown table.
    void SetGrid(TGridDisplayMode Mode);
    TGridDisplayMode CurrentDisplayMode() const { return FCurrentDisplayMode; }
    // Fills the property panel for the grid row Row.
    void GridFocusChanged(int Row);
    void ShowHideProps(bool Hide);
    // Focuses the next row of the grid holding Text (flags of
    // TDetailsGridSearchFlag); false when none does or the grid page is not
    // shown.
    bool SearchGrid(const QString& Text, int Flags);
    TPropsList* PropList() const { return FPropList.get(); }
    TInfoProp* PropInfo() const { return FPropInfo.get(); }
    TDFindOptions ReplaceOptions() const { return FReplaceOptions; }

    // The stored layout: applied by SetObject and SetQuery, written back on
    // close, when a tab moves and by the view.
    void SetLayout();
    virtual void SaveLayout();
    virtual void SetSQLViewLayout();

    // Hooks of the data browser and the editor tools.
    // Runs the data editor's query (F6 in both editors).
    virtual void RunQuery();
    virtual bool AnyActiveDataRows() const;
    virtual bool AnyFailedDataRows() const;
    virtual void StopAllData();
    virtual void SetFilterHighlight();
    virtual void SetSearchHighlight(const QString& Text, bool AsRegEx, bool CaseSensitive);
    // Closes a dialog the pane opened over itself.
    virtual void DlgSubsResult();
    // The data editor's text run whole, or its next batch, on the source
    // database, or on the target of a schema compare project when UseTarget.
    void ExecQuery(bool UseTarget);
    void StepQuery(TStepData* StepInfo, bool UseTarget);
    // The Data page's rows, commands and data sets.
    TDetailsDataBrowser* DataBrowser() const { return FDataBrowser; }
    // The search panel for a read-only view (1) or an editable one (0); in
    // query and text mode it sits on the top bar.
    virtual void SetSearchPanel(int SearchType, bool ForceTop = false);
    int SearchType() const { return FSearchType; }

    // The editor tools of the SQL editors.
    // Finds eFind's text in the editor of the selected tab, or on the grid
    // page in the object grid; wraps round with "Wrap Search".
    void FindText(bool Backwards);
    // The search edit's not-found state, which ends after 5 seconds.
    void ShowSearchFound(bool Found);
    // The replace dialog for the selected tab; refused while one is open
    // for that tab (for the pane when the tab bar is hidden).
    void ReplaceClick();
    void ReplaceNext(bool Skip);
    bool IsReplaceActiveForTab() const;
    bool SearchHighlightActive() const { return FSearchHighlightActive; }
    void ClearEditorHighlights();
    // Offsets and lengths, in characters of Subject, of the matches of
    // Pattern; those found before a failure when matching fails.
    QList<QPair<int, int>> RegExMatches(const QString& Subject, const QString& Pattern);
    // The menu's "Paste": a quoted string constant goes in as the text it
    // holds, anything else as it is.
    void PasteText();
    // The text size of both editors: Step points more or fewer, 0 the default.
    void ChangeTextSize(int Step);
    // Into the data editor: an XML or text file as text (one too large as a
    // read-only paged view), any other file as a hexadecimal literal.
    void ImportFile(const QString& FileName);
    // The editor of the selected tab as UTF-16 text, or under exactly
    // ".rtf" as rich text; a name without folder goes to the script folder.
    // Asks for the name when none is given. False when nothing was saved.
    bool SaveScript(const QString& FileName = QString());
    // Mode 1: the selection (else the whole text) of the editor of the
    // selected tab as RTF in the lexer's colours.
    QByteArray PrepExporter(int Mode) const;
    void SetAutoCompleteData(const QString& InsertItems, const QString& Items);
    // The display names of the schema's tables and then its views.
    QString GetAutoCompList() const;
    // Opens the completion proposal at the caret of Editor.
    void ShowCompletion(TSQLEditor* Editor);
    // The entries the open proposal offers.
    QStringList CompletionEntries() const { return FCompShown; }
    QMenu* popTextActions = nullptr;
    QTimer* tMsgTimer = nullptr;

    // The window's parts, named as the window names them.
    QWidget* pActions = nullptr;
    QLabel* lSearchMsg = nullptr;
    QLabel* lRO = nullptr;
    QLabel* lLoading = nullptr;
    QLineEdit* eFind = nullptr;
    QToolButton* bNext = nullptr;
    QToolButton* bPrev = nullptr;
    QToolButton* bReplace = nullptr;
    QToolButton* bSQLAction = nullptr;
    QTabBar* TabBar = nullptr;
    QStackedWidget* PageList = nullptr;
    QWidget* pSQL = nullptr;
    QWidget* pData = nullptr;
    QWidget* pColumns = nullptr;
    TSQLEditor* SQLText = nullptr;
    QSplitter* Split = nullptr;
    TSQLEditor* DataSQL = nullptr;
    QWidget* pResults = nullptr;
    QLabel* lNoResults = nullptr;
    QTextEdit* mMsg = nullptr;
    QTableView* vtData = nullptr;
    QWidget* pBase = nullptr;
    QLineEdit* eRows = nullptr;
    QToolButton* bApplyLimit = nullptr;
    QToolButton* bCancel = nullptr;
    QToolButton* bRefresh = nullptr;
    QToolButton* bActions = nullptr;
    QProgressBar* PB = nullptr;
    QLabel* LNumRows = nullptr;
    QSplitter* Splitter = nullptr;
    QTableView* Grid = nullptr;
    QTreeView* vtProps = nullptr;
    TSQLEditor* seTrigger = nullptr;
    QMenu* popSearch = nullptr;
    // The search option checks, in their stored order.
    QAction* mCaseSensitive = nullptr;
    QAction* mWholeWords = nullptr;
    QAction* mWrapSearch = nullptr;
    QAction* mAllowRegEx = nullptr;
    QAction* mKeepFilterHighlight = nullptr;
    QAction* mShowSpecialChars = nullptr;
    QAction* mAppendClip = nullptr;
    // Starts the data load of the Data tab a moment after it is selected,
    // so that walking the tree does not load every object it passes.
    QTimer* FocusTimer = nullptr;

signals:
    // The Data tab asks for its rows (FocusTimer ran out).
    void DataLoadDue();

protected:
    bool event(QEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    // The data browser lays out the Data page as the stored layout says.
    friend class TDetailsDataBrowser;

    // The grid's share of the page when the property panel first shows.
    static constexpr double kGridShare = 0.66;

    void BuildWindow();
    QWidget* BuildActionsBar();
    QWidget* BuildSQLPage();
    QWidget* BuildDataPage();
    QWidget* BuildResultsBar();
    QWidget* BuildColumnsPage();
    void BuildTabBar();
    void BuildSearchMenu();
    void ConfigureEditors();
    void ConnectSignals();

    void MakeScriptManager(TSchema* Schema, TOptions* Options);
    void ApplyDisplayOptions(TOptions* Options);
    void ShowDefinition(TGeneralDefinition* ADefinition);
    void ShowBaseObject(TBaseObject* Object);
    void SetTable();
    void SetOtherNonTable();
    // Drops the shown data set and hides the result area.
    void ForgetActiveData();
    // Re-applies the selected tab.
    void ReselectTab();
    // Selects the tab Id when it is shown and enabled, running its page.
    void SelectTab(int Id);
    bool SourceIsLive() const;
    bool SchemaLacksFullText() const;
    QString Describe(TBasicObject* Object) const;
    void FillTriggerEditor(int Row);
    int TabIndexOf(int Id) const;

    void ApplyTabOrder(const QByteArray& Text);
    void ApplyRowLimiter(bool Active);
    void ApplyDataSplit(int Height);
    void ApplyGridSplit(int Height);
    void SetGridHeight(int Height);
    int GridHeight() const;
    void RefreshRequested(qintptr ProjectItemID);

    // The editor tools.
    void BuildEditorTools();
    void BuildTextActions();
    void BuildEditorOptionsMenu();
    void BuildBookmarkMenus();
    void AddEditorKeys(TSQLEditor* Editor);
    bool EditorKey(TSQLEditor* Editor, QKeyEvent* Event);
    void PopupTextActions(const QPoint& GlobalPos);
    void UpdateTextActions();
    void ApplyEditorOption(int Option, bool Checked);
    void ImportFileClick();
    void PartialLoadDone();
    void LoadTextFile(const QString& FileName);
    QString AskSaveName() const;
    QString DialogName(const QString& Prefix) const;
    int ReplaceTabKey() const;
    void CompletionCharAdded(TSQLEditor* Editor, int Character);
    void CompletionChosen(TSQLEditor* Editor, const QString& Entry);
    void OfferCompletion(TSQLEditor* Editor, const QStringList& Entries, int TypedLength);
    QString FFindText;
    QString FReplaceText;
    bool FLastSearchWasReplace = false;
    // The running replace changes the next occurrence only (the dialog's
    // "Replace"), else every one.
    bool FReplaceOnce = false;
    bool FReplaceActiveForTab = false;
    QSet<int> FReplaceOpenTabs;
    QString FActiveReplaceDlg;
    bool FSearchHighlightActive = false;
    bool FRegExIgnoreCase = false;
    std::unique_ptr<TLineRegExSearch> FRegEx;
    QString FRegExPattern;
    QString FCompData;
    QStringList FCompInsert;
    QStringList FCompItems;
    QStringList FCompShown;
    int FCompTyped = 0;
    bool FCompletionOff = false;
    bool FDestroying = false;
    std::unique_ptr<TEditorBookmarks> FSQLTextMarks;
    std::unique_ptr<TEditorBookmarks> FDataSQLMarks;
    QList<QAction*> FEditingActions;

    std::unique_ptr<TScriptManager> FScriptManager;
    TBaseSchema* FMasterSchema = nullptr;
    TOptions* FOptions = nullptr;
    TBaseObject* FDetails = nullptr;
    TGeneralDefinition* FDefinition = nullptr;
    std::unique_ptr<TPropsList> FPropList;
    std::unique_ptr<TInfoProp> FPropInfo;
    TDetailsDataBrowser* FDataBrowser = nullptr;
    TDetailsGridModel* FGridModel = nullptr;
    TPropsListModel* FPropsModel = nullptr;
    TGridDisplayMode FCurrentDisplayMode = gdmNA;
    bool DataFound = false;
    int LastGridHeight = 0;
    TDFindOptions FReplaceOptions = 0;
    int FSearchType = 0;
    bool FQueryMode = false;
    // Set while the pane itself changes the tab bar, whose selection
    // events then run nothing.
    bool FTabsUpdating = false;
};

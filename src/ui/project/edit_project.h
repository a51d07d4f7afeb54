#pragma once

#include "project/project_enums.h"
#include "project/window_messages.h"
#include "ui/controls/tab_view.h"
#include "ui/project/data_source.h"
#include "ui/project/edit_page.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QShortcut;
class QStackedWidget;
class QTabBar;
class QTimer;
class QToolButton;
class TBaseProject;
class TfNewDatabase;

// The project editor tab: the project's header (name, type, group, sound),
// a row of page tabs found by their fixed id, the connection panels of both
// sides and the pages. The editor edits the project its list item holds as
// EditProject, writes the header and the connections into it, updates the
// item and saves the project.
class TfEditProject : public QWidget, public TProjectEditView, public TTabWindow {
    Q_OBJECT

public:
    explicit TfEditProject(QWidget* Parent = nullptr);
    ~TfEditProject() override;

    // Loads or creates the item's project (Item nullptr: the item being
    // edited, with a project of Type) and builds the pages; true when the
    // editor shows the item.
    bool Load(TProjectListItem* Item, TProjectType Type, bool Init);
    // Validates, stores and writes (or queues) the project; false without
    // item or project, and when the project file could not be written.
    bool Save(bool WithRun);
    // Copies both panels into the project (Full: snapshot sides too) and
    // aligns the schema filters with the map list.
    void SetConnection(bool Full);
    // The name check of the name field; true when the name is good and stored.
    bool CheckProjectName();
    // Selects the tab of Tab when the rules of leaving the current tab allow.
    bool SelectTab(TEditTabId Tab);

    // Run: saves the project and, unless it is scripting, running or
    // lacking a password, asks the project manager to run it; true when
    // the run was asked for.
    bool RunProject();
    // Copies the source's details into the target (Copy).
    void CopySource();
    // Exchanges the two sides (Swap).
    void SwapSides();
    // A panel replaced its working connection (a type change).
    void ConnectTypeChanged(QObject* Sender);
    // Starts the connection test of a side (its Test button).
    void TestConnection(TDSMode Side);
    // Ends the running connection test, the source's first, as failed
    // (Escape).
    void CancelConnectionTest();
    bool TestRunning(TDSMode Side) const { return Side == dsmSource ? RunningTestSrc : RunningTestTgt; }
    // Asks for a new group's name and adds the group (the group button).
    void AddGroup();
    // Writes the data compare line of a data compare project.
    void UpdateDCInfo();
    // Lays the editor out for its size and the active page.
    void ConfigMainPosition();

    // TTabView and TProjectEditView, as the tab manager calls them.
    void ConfigPageSize() override {}
    void SetTabContext(int TabID, TProjectListItem* Item) override;
    void Pending(TProjectListItem* /*Item*/) override {}
    void Load(TProjectListItem* Item, const TTabViewLoad& How) override;
    QString ViewCaption() const override { return FCaption; }
    void SetProjectElements(TProjectGroups* Groups, TServerList* Servers) override;
    void DuplicateProject(TProjectListItem* OldItem, TProjectListItem* NewItem) override;
    bool ImportProject(TProjectListItem* Item) override;
    void Save(int Flag) override { Save(Flag != 0); }
    bool TabCloseQuery() override;

    TBaseProject* Project() const { return FProject; }
    TProjectType ProjectType() const { return FProjectType; }
    TProjectListItem* CurPMItem() const { return FItem; }
    quint32 TabID() const { return FTabID; }
    QString Title() const { return FTitle; }
    TfDataSource* Source() const { return FSource; }
    TfDataSource* Target() const { return FTarget; }
    bool MapRefreshForced() const { return ForceMapRefresh; }
    // The create-database dialog while the editor shows it.
    TfNewDatabase* NewDatabase() const { return fNewDatabase; }

    // The fixed ids of the visible tabs in their order.
    std::vector<TEditTabId> VisibleTabs() const;
    TEditTabId CurrentTab() const;
    // Whether the tab carries the "active" marker.
    bool TabMarked(TEditTabId Tab) const { return FMarked[Tab]; }
    // The page of a tab, nullptr before it was made.
    TProjectEditPage* Page(TEditTabId Tab) const { return FPages[Tab]; }

    QLineEdit* NameEdit() const { return eProjectName; }
    QComboBox* TypeCombo() const { return cbProjectType; }
    QComboBox* GroupCombo() const { return cbProjectGroup; }
    QPushButton* TestButton(TDSMode Side) const { return Side == dsmSource ? bSourceTest : bTargetTest; }
    QWidget* ProjectPanel() const { return pProject; }
    QFrame* Header() const { return pHeader; }
    // The header's name, type, group and sound labels.
    std::array<QLabel*, 4> HeaderLabels() const { return {lNameLabel, lTypeLabel, lGroupLabel, lSoundLabel}; }
    QLabel* DCInfoLabel() const { return lDCInfo; }
    QString NameError() const;
    QString RunError() const;
    bool RunErrorShown() const;
    void SwitchOffAutoSave();

    // Makes the pages; the program's own unless set.
    void SetPageFactory(TEditPageFactory Value) { FPageFactory = std::move(Value); }
    // Makes the connection frames of both panels; the program's own unless set.
    void SetFrameFactory(TConnectFormFactory Value) { FFrameFactory = std::move(Value); }
    // Asks the user a question of the dialog Name with OK and Cancel or Yes
    // and No; answers the dialog's modal result. The tests put an answer here.
    std::function<int(const QString& Name, const QString& Title, const QString& Msg, bool YesNo)> AskUser;
    // Tells the user a message of the dialog Name with an OK button.
    std::function<void(const QString& Name, const QString& Title, const QString& Msg)> TellUser;
    // Asks the user for a text in the input dialog Name; empty when cancelled.
    std::function<QString(const QString& Name, const QString& Title, const QString& Caption)> AskText;

protected:
    bool event(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    void CreateHeader();
    void CreateShortcuts();
    void CreateButtonRows();
    void CreateTabs();
    void CreateConnectionPage();
    void FillTypeCombo();
    void FillSoundCombo();
    void FillGroupCombo();
    void Recolour();
    void ShowNameError(const QString& Text);
    void ShowEditorNote(const QString& Text);
    bool IsItemMessage(const QEvent* Event) const;

    // Load, step by step.
    bool ConfirmTypeChange(TProjectType Type, bool Init);
    void TakeProject(TProjectType Type);
    void NewProjectOfType(TProjectType Type);
    bool LoadItemFile();
    void LoadPanels();
    TfDataSource* MakePanel(TDSMode Mode);
    void LoadPages();
    void cbProjectTypeChange(int Index);

    // Save, step by step.
    void TakeHeaderIntoProject();
    void UpdateItemFromProject();
    // Writes the project now (AtOnce, or when the settings say so) or queues it.
    bool WriteProject(bool AtOnce);

    void AlignSchemaFilters();
    void StoreSide(TfDataSource* Panel, bool Full);

    // Tabs.
    void ArrangeTabs();
    void RefreshMarkers();
    int TabIndex(TEditTabId Tab) const;
    bool MayLeave(TEditTabId From, TEditTabId To);
    void TabSelected(TEditTabId Tab);
    TProjectEditPage* EnsurePage(TEditTabId Tab);
    // Hands the panels' working connections to the page.
    void PassConnections(TProjectEditPage* Page) const;
    void ProjectTabsChanged(int Index);

    void ShowStatus(int Code);
    void WriteTitle();

    // Actions, step by step.
    bool RunRefused();
    void SwapPanels();
    void AdoptPanelConnections();
    void TestConnectDone(int Side);
    void ShowNewDatabase();
    void DlgSubsResult(QObject* Sender, const QString& Name, int ModalResult);
    void CreateDatabaseDone(qintptr ErrorText);
    TfDataSource* Panel(TDSMode Side) const { return Side == dsmSource ? FSource : FTarget; }

    // Duplicate and import, step by step.
    bool ImportV5File(TProjectListItem* Item, std::unique_ptr<TBaseProject>& Project);
    bool ImportProjectFile(TProjectListItem* Item, std::unique_ptr<TBaseProject>& Project);
    void ShowImportError(const QString& FileName);

    // Layout, step by step.
    void PlaceHeader();
    void PlacePanels();
    void UpdateButtonRows();

    TBaseProject* FProject = nullptr;
    TProjectType FProjectType = ptSchemaCompare;
    quint32 FTabID = 0;
    TConnectType DefaultConnect = TConnectType::ctSQLServer;
    bool ChangingProject = false;
    bool FShownOnComAlert = false;
    bool FStopAutoSave = false;
    bool FEdited = false;
    bool FSelectingTab = false;
    bool ForceMapRefresh = false;
    bool RunningTestSrc = false;
    bool RunningTestTgt = false;
    QPointer<TfNewDatabase> fNewDatabase;
    TEditTabId FCurrentTab = etConnection;
    TProjectListItem* FItem = nullptr;
    TProjectGroups* GroupList = nullptr;
    TServerList* ServerList = nullptr;
    TfDataSource* FSource = nullptr;
    TfDataSource* FTarget = nullptr;
    std::array<TProjectEditPage*, etTabCount> FPages{};
    std::array<QWidget*, etTabCount> FPageHosts{};
    std::array<bool, etTabCount> FMarked{};
    TEditPageFactory FPageFactory;
    TConnectFormFactory FFrameFactory;
    QString FCaption = QStringLiteral("Edit Project");
    QString FTitle;

    QWidget* pProject = nullptr;
    QFrame* pHeader = nullptr;
    QLabel* lNameLabel = nullptr;
    QLabel* lTypeLabel = nullptr;
    QLabel* lGroupLabel = nullptr;
    QLabel* lSoundLabel = nullptr;
    QLineEdit* eProjectName = nullptr;
    QComboBox* cbProjectType = nullptr;
    QComboBox* cbProjectGroup = nullptr;
    QToolButton* bGroupAdd = nullptr;
    QComboBox* cbPlay = nullptr;
    QLabel* lAutoSave = nullptr;
    QLabel* lRunError = nullptr;
    QLabel* lNameError = nullptr;
    QLabel* lTitle = nullptr;
    QPushButton* bSave = nullptr;
    QPushButton* bRun = nullptr;
    QTabBar* ProjectTabs = nullptr;
    QStackedWidget* pPages = nullptr;
    QWidget* pProjectDetails = nullptr;
    QWidget* pPanels = nullptr;
    // Each side's column: its panel over its button row.
    std::array<QWidget*, 2> pSides{};
    std::array<QWidget*, 2> pButtonRows{};
    QLabel* lDCInfo = nullptr;
    QShortcut* EscapeShortcut = nullptr;
    QPushButton* bCopy = nullptr;
    QPushButton* bSwap = nullptr;
    QPushButton* bSourceTest = nullptr;
    QPushButton* bTargetTest = nullptr;
    QTimer* ErrTimer = nullptr;
};

#pragma once

#include "project/project_enums.h"
#include "project/window_messages.h"
#include "ui/controls/tab_view.h"
#include "ui/project/data_source.h"
#include "ui/project/edit_page.h"

#include <QString>
#include <QWidget>

#include <array>
#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QTimer;
class QToolButton;
class TBaseProject;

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

    // The fixed ids of the visible tabs in their order.
    std::vector<TEditTabId> VisibleTabs() const;
    TEditTabId CurrentTab() const;
    // Whether the tab carries the "active" marker.
    bool TabMarked(TEditTabId Tab) const { return FMarked[Tab]; }
    // The page of a tab, nullptr before it was made.
    TProjectEditPage* Page(TEditTabId Tab) const { return FPages[Tab]; }

    QLineEdit* NameEdit() const { return eProjectName; }
    QComboBox* TypeCombo() const { return cbProjectType; }
    QString NameError() const;
    QString RunError() const;
    bool RunErrorShown() const;
    void SwitchOffAutoSave();

    // Makes the pages; none unless set.
    void SetPageFactory(TEditPageFactory Value) { FPageFactory = std::move(Value); }
    // Makes the connection frames of both panels; the program's own unless set.
    void SetFrameFactory(TConnectFormFactory Value) { FFrameFactory = std::move(Value); }
    // Asks the user a question of the dialog Name with OK and Cancel or Yes
    // and No; answers the dialog's modal result. The tests put an answer here.
    std::function<int(const QString& Name, const QString& Title, const QString& Msg, bool YesNo)> AskUser;

protected:
    bool event(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void CreateHeader();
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

    TBaseProject* FProject = nullptr;
    TProjectType FProjectType = ptSchemaCompare;
    quint32 FTabID = 0;
    TConnectType DefaultConnect = TConnectType::ctSQLServer;
    bool ChangingProject = false;
    bool FShownOnComAlert = false;
    bool FStopAutoSave = false;
    bool FEdited = false;
    bool FSelectingTab = false;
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

    QFrame* pHeader = nullptr;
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
    QPushButton* bCopy = nullptr;
    QPushButton* bSwap = nullptr;
    QPushButton* bSourceTest = nullptr;
    QPushButton* bTargetTest = nullptr;
    QTimer* ErrTimer = nullptr;
};

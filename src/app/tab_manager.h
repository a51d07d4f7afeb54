#pragma once

#include "app/base_tab_manager.h"
#include "datacompare/dc_engine.h"
#include "project/window_messages.h"

#include <QDateTime>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>

class TPersistent;
class TCompleteItem;
class TOnCompletion;
class TTabItem;
class TSchema;
class TSchemaCompareProject;

// Builds the window of a new tab of one kind into TabItem (its Form, caption
// and hint), or sets the manager's CancelTabShow (out of sight) or TabFailed.
using TTabGenerator = std::function<void(TBaseTabManager& Manager, TTabItem& TabItem,
                                         TProjectListItem* ProjectItem, const TProjectElements& ProjElements,
                                         int Other)>;

// The editor tab's hint: when the item's project was last saved.
QString EditTabHint(const TProjectListItem& Item);

// The application's tab manager: the tabs of projects and their runs. It
// receives the run control's callbacks, so it tells the run control to
// forget it before it goes.
class TTabManager : public TBaseTabManager {
    Q_OBJECT

public:
    using TBaseTabManager::TBaseTabManager;
    ~TTabManager() override;

    // Selects a fitting tab, builds a new one, or starts a run. False only
    // when the tab limit refused it.
    bool Command(TTabType Cmd, TProjectListItem* ProjectItem, TBaseProject* Project,
                 const TProjectElements& ProjElements) override;
    // Loads and checks the item's project, opens its tab pending and hands
    // the run to the run control; true once the run control took it. Every
    // failure leaves an alert on the item and posts its status.
    bool RunProjectItem(TTabType Cmd, TProjectListItem* ProjectItem) override;
    // A run needs a project list item to report through: refused with an
    // error report.
    void RunProjectDirect(TTabType Cmd, TBaseProject* Project) override;
    void ResetRunState(TProjectListItem* ProjectItem, bool EndRun) override;
    // Switches the item's own result tab back to pending; false without one.
    bool RefreshTab(TTabType TabType, TProjectListItem* ProjectItem) override;
    int NewTab(TTabType TabType, TProjectListItem* ProjectItem, const TProjectElements& ProjElements,
               TTabItem*& TabItem, int InsertPos) override;
    int GetImgIndex(TTabType TabType) const override;
    void CreateProjectManager(QWidget* PMParent) override;
    void ShowProjectManager() override;
    // The caption and hint of the item's editor tab after a change or save.
    void DoEditFormChanged(int PID, bool Saved);

    // The run control's callbacks, found by name and called on the main
    // thread while the worker waits. What arrives with rsOK (a schema, data
    // results, a table map) is this manager's from then on; an alert list
    // (esPassingAlerts) and a data script's notes stay the worker's.
    Q_INVOKABLE void LoadSchemaProcess(int ProjectItemID, TPersistent* NewItem, TConnectSide Side,
                                       TRunStatus Status, const QString& Msg, TErrorState ErrorState);
    Q_INVOKABLE void LoadMessage(int ProjectItemID, TConnectSide Side, TRunStatus Status, const QString& Msg,
                                 int CurPos, int Total);
    Q_INVOKABLE void LoadDataProcess(int ProjectItemID, TPersistent* NewItem, TPersistent* TableMap,
                                     TPersistent* NewSchema, TConnectSide Side, TRunStatus Status,
                                     const QString& Msg, TErrorState ErrorState);
    // A data comparison's progress and pause hand-shake: Msg, Status and
    // Tables are answered back to the worker.
    Q_INVOKABLE void DCMsgEvent(QString& Msg, int CurRec, int TotalRec, TDataStatus& Status, int RowsProcessed,
                                int ProjectItemID, TBreakTables& Tables);
    Q_INVOKABLE void GenDataScriptProcess(int ProjectItemID, TPersistent* NewItem, TConnectSide Side,
                                          TRunStatus Status, const QString& Msg, TErrorState ErrorState);
    Q_INVOKABLE void LoadScriptMessage(int ProjectItemID, TConnectSide Side, TRunStatus Status, const QString& Msg,
                                       int CurPos, int Total);

    // Loads the finished run into the item's tab, gives the completion
    // signal and starts the on-completion steps.
    void ShowRunResult(TProjectListItem* Item);
    // Exchanges source and target of the item's compared project and
    // compares again.
    void SwitchActiveProject(TProjectListItem* Item);
    // The start of the item's on-completion steps once its result shows in
    // its tab's window.
    virtual void StartOnCompletion(TProjectListItem& Item);

    // One beep of the completion signal (QApplication::beep when unset).
    std::function<void()> Beep;
    // Shows the tables a paused data comparison still has to compare.
    std::function<void(TProjectListItem& Item, const TBreakTables& Tables)> ShowSkipList;

    // On-completion steps (tab_manager_oncompletion*.cpp). Start posts the
    // first 11075 once a run's result is shown; each step ends with 11075.
    void StartOnCompletion(TProjectListItem* ProjectItem, QObject* View);
    void PerformOnComplete(TProjectListItem* ProjectItem, TCompleteItem* Next, int FromTabType) override;
    void RunNextProject(TProjectListItem& ProjectItem, TCompleteItem& Next, bool Run);
    void ExecOnCompScript(TProjectListItem* ProjectItem, TCompleteItem* Next);
    void SendOnCompEmail(int ProjectItemID);
    Q_INVOKABLE void LoadData(void* Data, const QString& ErrorMsg, TDataStatus& Status, int RowsProcessed);
    // Milliseconds on a monotonic clock, the script wait's tick, and the
    // longest any on-completion wait may last before it fails the step.
    std::function<qint64()> OnCompClock;
    int OnCompTickMSecs = 1000;
    int OnCompWaitMaxMSecs = 300000;
    // How a further project is run (the project manager's run), and how the
    // main window is closed by an end-all step.
    std::function<void(TProjectListItem& Item)> RunListProject;
    std::function<void()> CloseMainWindow;

    // The time the tab limit's quiet period is measured by.
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };
    // A schema run (data run) was stopped before its result was shown.
    bool CancelRun = false;
    bool DataCancelRun = false;

    void SelectAssociate(int TabID) override;
    // Also tag 21 for a running script, and with the settings'
    // AutoJumpToRun a running compare or view tab is selected.
    void ChangeTabState(TProjectListItem* ProjectItem, bool Active, TTabType TabType) override;
    // Also ends what the tab's project had going: 11106 to all windows, the
    // edit project freed or left to its queued save, the run project freed
    // on a worker and its workers stopped, a script's workers stopped.
    bool InternalCloseTab(int TabID, bool UpdateActiveTab, bool EndRun) override;
    void DiscardNewProjectItem(int ProjectID, QWidget* Window);
    // A run tab takes its item's unseen tabs and output tabs with it.
    bool CloseAssociate(int TabID) override;
    // Help as the base; every other kind from its registered generator.
    void GenTab(TTabType TabType, TTabItem* TabItem, TProjectListItem* ProjectItem,
                const TProjectElements& ProjElements, int Other) override;

    // The first unseen tab item of the item (a data script tab only, when
    // asked), or nullptr.
    TTabItem* FindInUnseen(const TProjectListItem* AProjectItem, bool DataScriptOnly) const;

    // The window generator of a tab kind; a later one replaces it.
    void RegisterTabGenerator(TTabType TabType, TTabGenerator Generator);

    // What a closing tab asks of the project manager: start its save timer
    // (a project was left to the save queue), and delete an item that was
    // never saved, by its ID.
    std::function<void()> StartSaveTimer;
    std::function<void(int ProjectID)> DeleteNewProjectItem;

private:
    // The tab limit: false (with the note, unless given within the quiet
    // period) when no further tab may open.
    bool TabLimitAllows();
    void CommandNewTab(TTabType Cmd, TProjectListItem* ProjectItem, TBaseProject* Project,
                       const TProjectElements& ProjElements);
    void CommandScriptTab(TTabType Cmd, TProjectListItem* ProjectItem, const TProjectElements& ProjElements);
    void CommandDataScript(TProjectListItem* ProjectItem, const TProjectElements& ProjElements);
    // The run routine's steps; each false stops the run.
    bool RunCloseEarlierRun(TProjectListItem& Item);
    bool RunLoadProject(TProjectListItem& Item);
    bool RunCheckSource(TProjectListItem& Item);
    bool RunCheckTarget(TProjectListItem& Item);
    bool RunOpenTab(TProjectListItem& Item, bool& Refreshed);
    bool RunHandOver(TProjectListItem& Item, bool Refreshed);
    // A failed run step: the alert, both item statuses, the status code.
    void RunFails(TProjectListItem& Item, const QString& Alert, TItemStatus Status, int Code);
    void FreeRunProject(TProjectListItem& Item);
    void RequestProjectEdit(TProjectListItem& Item);
    TProjectListItem* ItemByID(int ProjectItemID) const;
    // The callbacks' steps.
    void SchemaRunLost(TProjectListItem& Item);
    void SchemaSideFailed(TProjectListItem& Item, TConnectSide Side, const QString& Text);
    void SchemaSideUndefined(TProjectListItem& Item, TConnectSide Side);
    void StoreLoadedSchema(TProjectListItem& Item, TConnectSide Side, std::unique_ptr<TSchema> Schema);
    bool CompareRunSchemas(TProjectListItem& Item, TSchemaCompareProject& Project);
    void DataRunFails(TProjectListItem& Item, const QString& Alert);
    void ShowDataScript(TProjectListItem& Item, const TPersistent* Notes, const QString& FileName);
    void SoundCompletion();

    void EndEditProject(TProjectListItem& Item);
    void EndRunProject(TProjectListItem& Item, TTabType Kind, bool EndRun);
    void EndScript(TProjectListItem& Item);

    std::map<TTabType, TTabGenerator> FGenerators;
    // The script step's wait: its item, when it began, and its ticking.
    void OnCompScriptTick();
    void EndOnCompScript(TProjectListItem* Item, const QString& FailLine);
    // The table of tab-type actions: step texts, view calls and messages.
    void PerformTabAction(TProjectListItem& Item, TCompleteItem& Next, TTabItem& Tab, TOnCompletion& List);
    int FScriptItemID = -1;
    qint64 FScriptWaitStart = 0;
    int FScriptWaitSecs = 0;
    int FScriptWorkerGoneTicks = 0;
    QTimer* FScriptTimer = nullptr;
};

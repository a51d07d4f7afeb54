#pragma once

#include "app/shell_tab_manager.h"
#include "datacompare/dc_engine.h"
#include "project/project_list.h"
#include "project/project_list_item.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QWidget;
class TBaseProject;
class TCompleteItem;
class TControlUnit;
class TGradPanel;
class TJvTabBarZarvoPainter;
class TSystemSettings;
class TTabItem;
class TWorkerFactory;

// The tab bar's run states, kept in each tab's tag: idle, running, a script
// running, and a fixed tab whose state never changes.
constexpr int TabTagIdle = 0;
constexpr int TabTagFixed = 1;
constexpr int TabTagRunning = 20;
constexpr int TabTagScriptRunning = 21;

// The tabs of the main window's bar and the windows behind them. Every tab
// has a TTabItem, which this manager owns, and a TabID that names it for as
// long as it lives (the bar itself knows positions only); the project
// manager's tab is the bar's first, TabID 0. A tab may be built out of
// sight: its item then waits in UnseenTabItems and the bar has no tab for
// it. Only the selected tab's window is visible, parented into BasePanel,
// and only its keyboard shortcuts are live.
//
// The manager owns the run control. Every operation runs on the main thread
// and catches its own errors, reporting them with a short text.
class TBaseTabManager : public QObject {
    Q_OBJECT

public:
    // Factory goes to the run control (the real workers when nullptr).
    explicit TBaseTabManager(QObject* Owner = nullptr, std::shared_ptr<TWorkerFactory> Factory = nullptr);
    // Closes the unseen tabs, frees the tab items and alerts, and frees the
    // run control last, once its workers were told to stop.
    ~TBaseTabManager() override;
    TBaseTabManager(const TBaseTabManager&) = delete;
    TBaseTabManager& operator=(const TBaseTabManager&) = delete;

    // The virtual operations, in the order later managers rely on.
    virtual void OpenHelpTab(TTabItem* TabItem, TProjectListItem* ProjectItem, int HelpNumber);
    virtual void ResetRunState(TProjectListItem* ProjectItem, bool EndRun);
    virtual bool RunProjectItem(TTabType Cmd, TProjectListItem* ProjectItem);
    virtual void RunProjectDirect(TTabType Cmd, TBaseProject* Project);
    // Selects the tab that takes over from TabID, which is about to close.
    virtual void SelectAssociate(int TabID);
    // Shows the item's tab of TabType as running (Active) or idle.
    virtual void ChangeTabState(TProjectListItem* ProjectItem, bool Active, TTabType TabType);
    virtual bool RefreshTab(TTabType TabType, TProjectListItem* ProjectItem);
    // Asks the bar to close the tab: its close query, then its release.
    virtual bool CloseTab(int TabID);
    // Releases a tab that has closed: its window and its tab item.
    virtual bool InternalCloseTab(int TabID, bool UpdateActiveTab, bool EndRun);
    virtual bool CloseAllRunning(TProjectListItem* ProjectItem, bool NotSelf, bool ScriptOnly);
    virtual bool CloseAssociate(int TabID);
    // The button bar of a tab window: the sizes and colours of every tab.
    virtual void StandardiseButtons(TGradPanel* PM);
    virtual bool IsPM(TTabType TabType) const;
    virtual int GetImgIndex(TTabType TabType) const;
    // Builds the window of a new tab (the base: help tabs only).
    virtual void GenTab(TTabType TabType, TTabItem* TabItem, TProjectListItem* ProjectItem,
                        const TProjectElements& ProjElements, int Other);
    // A new tab of TabType; the bar position, 0 when none was added
    // (TabFailed set, or built out of sight).
    virtual int NewTab(TTabType TabType, TProjectListItem* ProjectItem, const TProjectElements& ProjElements,
                       TTabItem*& TabItem, int InsertPos);
    virtual void CreateProjectManager(QWidget* PMParent);
    virtual void ShowProjectManager();
    virtual bool Command(TTabType Cmd, TProjectListItem* ProjectItem, TBaseProject* Project,
                         const TProjectElements& ProjElements);
    virtual void PerformOnComplete(TProjectListItem* ProjectItem, TCompleteItem* Next, int FromTabType);

    // The first tab from the left of the item that matches Cmd, or with the
    // flags one of the kinds each names; its TabID, or -1.
    int FindTab(TProjectListItem* ProjectItem, TTabType Cmd, bool AnyType = false, bool AnyRunType = false,
                bool OtherRunType = false) const;
    // Index is the bar position of the tab TabID; false when there is none.
    bool FindTabItem(int TabID, int& Index) const;
    TTabItem* GetTab(int TabID) const;
    // Selects the item's tab of Cmd when one exists and the run allows it.
    bool JumpTab(TProjectListItem* ProjectItem, TTabType Cmd);
    // Selects the tab; selecting the selected tab runs the switch again.
    bool SelectTab(int TabID);
    void SelectPrevious(int TabID);
    void GotoAssociate(int TabID, TTabType TabType);
    void SendFocusMsgToActive();
    // Disables the item's tab of TabType and keeps it for ClearActiveKill;
    // it is still found meanwhile.
    void KillTab(TProjectListItem* ProjectItem, TTabType TabType);
    void ClearActiveKill();
    bool RequestCloseTab(int TabID);
    // Asks each tab of the item once to close; false when one refused (it
    // is then selected) or on an error.
    bool CloseAll(TProjectListItem* ProjectItem);
    void CloseUnseen(TTabItem* TabItem);
    void ClearUnseen();
    // Shortens the widest captions when the tabs fill the bar.
    void ResizeTabs();
    void SetCaption(const QString& NewCaption, const QString& NewHint, TTabItem* TabItem);
    void UpdateCaption(int TabID);
    // Shows the window of NewTabID in place of OldTabID's.
    void UpdateTabDetail(int OldTabID, int NewTabID);
    // The live keyboard shortcuts leave From and go to To (either may be
    // nullptr).
    void SwapTabActions(QWidget* From, QWidget* To);
    void AddAlert(const QString& Msg, TAlertType AlertType);
    void ResetAlerts();
    // Every alert text in one note.
    void ShowAlerts(TAlertType AlertType);
    // The paused data comparison goes on without the tables Tables names
    // (each with its new state), which the next pause question answers.
    void ResumeDataCompare(TProjectListItem* ProjectItem, const TBreakTables& Tables);
    void SetSystemSettings(TSystemSettings* Settings);

    // What the bar runs once a tab's close query let it go: the associated
    // tab takes over, the associated tabs close, the tab is released and
    // leaves the bar.
    void TabClosed(int TabID);

    // The main window's bar (not owned).
    void SetMaster(TJvTabBarZarvoPainter* Bar);
    int TabIDAt(int Index) const;
    TTabItem* TabItemAt(int Index) const;

    // How the bar closes a tab: the main window's close query and closed
    // events for the bar position; false when the tab stays. Without one,
    // the manager asks the tab itself and releases it.
    void SetBarCloser(std::function<bool(int Index)> Closer) { FBarCloser = std::move(Closer); }
    // Where notes go (text, milliseconds); the base panel's note otherwise.
    void SetNoteSink(std::function<void(const QString& Text, int Milliseconds)> Sink) { FNoteSink = std::move(Sink); }
    // Makes the help window of a help tab (parent, item, help number);
    // nullptr or no maker: the browser is missing and no tab is shown.
    std::function<QWidget*(QWidget* Parent, TProjectListItem* ProjectItem, int HelpNumber)> HelpWindowMaker;

    std::unique_ptr<TControlUnit> ControlUnit;
    // Set by a window generator: build the tab out of sight.
    bool CancelTabShow = false;
    QList<QPair<QString, TAlertType>> AlertList;
    QString Caption;
    QString Hint;
    QPointer<QWidget> BasePanel;
    // The tab a new tab is placed after; -1 at the end.
    int AlignWithTab = -1;
    std::vector<std::unique_ptr<TTabItem>> UnseenTabItems;
    QList<int> ActiveKillTabs;
    QPointer<TJvTabBarZarvoPainter> Master;
    bool CurrentlyUpdatingTab = false;
    // The window whose shortcuts are those of the visible tab (the main
    // window); without one the tab windows keep their own.
    QPointer<QWidget> MasterActionMan;
    TSystemSettings* SystemSettings = nullptr;
    TProjectList* MasterProjectList = nullptr;
    bool TabFailed = false;
    // The answer of the next pause question, until it is given.
    std::optional<TBreakTables> SkipList;
    bool ExecLogging = false;
    bool RunningScript = false;
    bool RunHasError = false;
    // The running on-completion script ends at its first failed statement.
    bool StopScriptAtFirstError = false;

    // A note over the base panel for Milliseconds.
    void ShowTabNote(const QString& Text, int Milliseconds);

protected:
    // Hides and frees the tab's window, without asking it.
    void CloseTabWindow(TTabItem& TabItem);
    // Frees the tab item of TabID and clears its bar item's data.
    void FreeTabItem(int TabID);
    // Parents a tab window into the base panel, filling it.
    void PlaceInBasePanel(QWidget* Window);
    // Closes the tabs that Finder names, each asked once; false when one
    // refused (it is left selected).
    bool CloseEachOnce(const std::function<std::vector<int>()>& Finder);
    // Every matching tab of FindTab, from left to right.
    std::vector<int> FindTabs(TProjectListItem* ProjectItem, TTabType Cmd, bool AnyType, bool AnyRunType,
                              bool OtherRunType) const;

private:
    // Puts a built tab on the bar; its position.
    int PlaceNewTab(std::unique_ptr<TTabItem> Made, TTabItem*& TabItem);
    bool DefaultBarClose(int TabID);
    void SetBarItem(int Index, TTabItem* Item, int TabID);

    std::map<int, std::unique_ptr<TTabItem>> FTabItems;
    int FNextTabID = 1;
    std::function<bool(int)> FBarCloser;
    std::function<void(const QString&, int)> FNoteSink;
};

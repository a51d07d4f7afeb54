#pragma once

#include "app/base_tab_manager.h"

#include <functional>
#include <map>

// Builds the window of a new tab of one kind into TabItem (its Form, caption
// and hint), or sets the manager's CancelTabShow (out of sight) or TabFailed.
using TTabGenerator = std::function<void(TBaseTabManager& Manager, TTabItem& TabItem,
                                         TProjectListItem* ProjectItem, const TProjectElements& ProjElements,
                                         int Other)>;

// The application's tab manager: the tabs of projects and their runs. It
// receives the run control's callbacks, so it tells the run control to
// forget it before it goes.
class TTabManager : public TBaseTabManager {
    Q_OBJECT

public:
    using TBaseTabManager::TBaseTabManager;
    ~TTabManager() override;

    void SelectAssociate(int TabID) override;
    // Also tag 21 for a running script, and with the settings'
    // AutoJumpToRun a running compare or view tab is selected.
    void ChangeTabState(TProjectListItem* ProjectItem, bool Active, TTabType TabType) override;
    // Also ends what the tab's project had going: 11106 to all windows, the
    // edit project freed or left to its queued save, the run project freed
    // on a worker and its workers stopped, a script's workers stopped.
    bool InternalCloseTab(int TabID, bool UpdateActiveTab, bool EndRun) override;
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
    // never saved.
    std::function<void()> StartSaveTimer;
    std::function<void(TProjectListItem& ProjectItem)> DeleteNewProjectItem;

private:
    void EndEditProject(TProjectListItem& Item);
    void EndRunProject(TProjectListItem& Item, TTabType Kind, bool EndRun);
    void EndScript(TProjectListItem& Item);

    std::map<TTabType, TTabGenerator> FGenerators;
};

/*
 * Keeps the project manager's history list in step with the project list. AddHistory creates or
 * refreshes the entry keyed by a project's ID and stamps its last-used time, and UpdateHistoryFreq
 * counts uses of an entry that already exists. LoadHistory reads the stored list and then drops
 * entries whose project is gone. RunHistory runs a project picked from the history panel.
 */
#include "app/project_manager_form.h"

#include "app/project_drop_panels.h"
#include "core/date_time.h"
#include "project/history_list.h"
#include "project/project_list.h"
#include "project/system_settings.h"

#include <QDir>

THistoryList& TfProjectManager::HistoryList() const
{
    return *FHistoryList;
}

void TfProjectManager::AddHistory(const TProjectListItem& Item)
{
    THistoryItem* entry = FHistoryList->FindByID(Item.ID);
    if (!entry) {
        entry = FHistoryList->Add();
        entry->PID = Item.ID;
    }
    entry->HistoryName = Item.ProjectName;
    entry->ProjectType = static_cast<int>(Item.ProjectType);
    entry->ProjectDesc = Item.SourceAndTarget();
    entry->LastUsed = DateTimeNow();
}

void TfProjectManager::UpdateHistoryFreq(const TProjectListItem& Item)
{
    if (THistoryItem* entry = FHistoryList->FindByID(Item.ID)) {
        ++entry->Frequency;
    }
}

void TfProjectManager::CheckHistory()
{
    // Walks backwards so that Delete(i) does not shift the rows still to be checked.
    for (int i = FHistoryList->Count() - 1; i >= 0; --i) {
        if (!FProjectList->FindByID(FHistoryList->GetItem(i)->PID)) {
            FHistoryList->Delete(i);
        }
    }
}

void TfProjectManager::LoadHistory()
{
    if (TSystemSettings* settings = GlobalSystemSettings()) {
        settings->LoadProjectHistory(FHistoryList.get(), QString());
    }
    CheckHistory();
}

void TfProjectManager::SaveHistory()
{
    TSystemSettings* settings = GlobalSystemSettings();
    // Nothing is saved when the settings' project folder does not exist.
    if (settings && QDir(settings->ProjectFolder).exists()) {
        settings->SaveProjectHistory(FHistoryList.get(), QString());
    }
}

void TfProjectManager::RunHistory(int ProjectItemID, bool AutoDep)
{
    FDropPanels->Close(TProjectDropKind::History);
    TProjectListItem* item = FProjectList->FindByID(ProjectItemID);
    if (!item) {
        return;
    }
    // The row of the run is the focused one, which a wanted password asks on.
    FocusNode(item);
    item->AsHistory = AutoDep;
    RunProject(QModelIndex(), item, false, true);
}

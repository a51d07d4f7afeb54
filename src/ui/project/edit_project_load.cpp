/*
 * Loads a project into the editor and builds what shows it. Load runs its steps in order:
 * ConfirmTypeChange, TakeProject (which reuses the item's project, makes a new one, or reads the
 * file), the combos, LoadPanels, SetConnection, ArrangeTabs and LoadPages. It then clears the edit
 * flags and selects the connection tab. The item owns the project, and FProject only points at the
 * item's EditProject; a replaced project is passed to the global save list, which frees it after
 * saving. A change in the type combo reloads the editor with ChangingProject set, so the typed
 * name is kept.
 */
#include "ui/project/edit_project.h"

#include "project/connection.h"
#include "project/project.h"
#include "project/project_files.h"
#include "project/project_list_item.h"
#include "project/save_queue.h"
#include "project/system_settings.h"
#include "project/window_messages.h"
#include "ui/controls/msg_dialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <stdexcept>

bool TfEditProject::Load(TProjectListItem* Item, TProjectType Type, bool Init)
{
    if (AppClosing.load()) {
        return false;
    }
    // A null Item reuses the item already shown; with neither, Load fails.
    if (Item) {
        FItem = Item;
    }
    if (!FItem) {
        return false;
    }
    if (!ConfirmTypeChange(Type, Init)) {
        return false;
    }
    TakeProject(Type);
    // Only an empty file path is filled from the settings.
    if (const TSystemSettings* settings = GlobalSystemSettings(); settings && FProject->FilePath().isEmpty()) {
        FProject->SetFilePath(settings->ProjectFolder);
    }
    FillGroupCombo();
    FillSoundCombo();
    // During a type change the name field and the caption keep what the user typed.
    if (!ChangingProject) {
        eProjectName->setText(FProject->ProjectName());
        FCaption = QStringLiteral("Edit ") + FProject->ProjectName();
    }
    // The map page, if it was already made, is pointed at the new project before the panels and
    // pages reload.
    if (TProjectEditPage* map = FPages[etMapAndFilter]) {
        map->UpdateProject(FProject);
    }
    LoadPanels();
    SetConnection(true);
    ArrangeTabs();
    LoadPages();
    const TSystemSettings* settings = GlobalSystemSettings();
    lAutoSave->setVisible(settings && settings->AutoSaveProject);
    lAutoSave->setText(QStringLiteral("Auto Save Active"));
    // The flags are reset after the loading steps, so changes those steps made do not count as
    // edits.
    FStopAutoSave = false;
    FEdited = false;
    WriteTitle();
    SelectTab(etConnection);
    ShowNameError(QString());
    return true;
}

bool TfEditProject::ConfirmTypeChange(TProjectType Type, bool Init)
{
    // No question is asked when FItem->RunProject() is false, when Init is set, or when the type
    // stays the same.
    if (!FItem->RunProject() || Init || Type == FItem->ProjectType) {
        return true;
    }
    if (FItem->Running || FItem->DataRunning) {
        ShowEditorNote(QStringLiteral("This project is currently running and all active tabs associated with ths "
                                      "project must be closed before the project type can be changed. Try again "
                                      "when the project has finished running."));
        return false;
    }
    const int answer = AskUser(QStringLiteral("ChangeProj"), QStringLiteral("Active Project Change"),
                               QStringLiteral("This project is active in a tab and the tab must be closed before the "
                                              "project type can be changed.\r\n\r\nClose the active tab now?"),
                               false);
    // Any answer other than OK cancels the type change.
    if (answer != mrDlgOK) {
        return false;
    }
    TMessage message = MakeMessage(WM_CLOSE_PROJECT_TABS, 1, FItem->ID);
    SendToProjectManager(message);
    return true;
}

void TfEditProject::TakeProject(TProjectType Type)
{
    // A duplicate or an import hands its project over on the item; a new
    // item keeps the project it holds while the type stays.
    const TBaseProject* held = FItem->EditProject();
    // The cases are: a held duplicate, or a held new project of the same type, is reused; a new
    // item, or a type change, gets a fresh project; otherwise the file is read, and a failed read
    // gives a note and a fresh project.
    if (held && (FItem->IsDup || (FItem->IsNew && held->GetProjectType() == Type))) {
        FProject = FItem->EditProject();
        FProjectType = FProject->GetProjectType();
    } else if (FItem->IsNew || Type != FItem->ProjectType) {
        NewProjectOfType(Type);
    } else if (!LoadItemFile()) {
        ShowEditorNote(QStringLiteral("The project %1 failed to load. A new project has been created.")
                           .arg(FItem->ProjectName));
        NewProjectOfType(Type);
    }
    // The item takes the type actually taken, which for a reused project comes from the project
    // rather than from Type.
    FItem->ProjectType = FProjectType;
    // The blocker keeps setCurrentIndex from firing cbProjectTypeChange and so re-entering Load.
    const QSignalBlocker blocker(cbProjectType);
    cbProjectType->setCurrentIndex(cbProjectType->findData(int(FProjectType)));
    Recolour();
}

void TfEditProject::NewProjectOfType(TProjectType Type)
{
    std::unique_ptr<TBaseProject> detached;
    // Only a held project of another type is detached. Assign copies its settings into the new
    // project, and the old one goes to the save list to be freed after a pending save; without a
    // save list it is freed at the end of this scope.
    if (FItem->EditProject() && FItem->EditProject()->GetProjectType() != Type) {
        detached = FItem->TakeEditProject();
    }
    std::unique_ptr<TBaseProject> project;
    if (CreateProjectOfType(nullptr, Type, project) != ProjectOpened || !project) {
        throw std::runtime_error("project failed to create in new project edit");
    }
    if (detached) {
        project->Assign(detached.get());
        if (TGlobalSaveList* queue = GlobalSaveList()) {
            queue->FreeProjectAfterSave(detached);
        }
    }
    // These run after Assign, so the item's group and name and the settings' folder override
    // whatever was copied.
    project->SetGroupID(FItem->ProjectGroupID);
    if (const TSystemSettings* settings = GlobalSystemSettings()) {
        project->SetFilePath(settings->ProjectFolder);
        project->AutoRefreshAfterCompare = settings->AutoRefreshAfterCompare;
    }
    project->SetProjectName(FItem->ProjectName);
    project->SetProjectType(Type);
    DefaultConnect = TConnectType::ctSQLServer;
    // The item takes ownership; FProject only borrows it.
    FItem->SetEditProject(std::move(project));
    FProject = FItem->EditProject();
    FProjectType = Type;
}

bool TfEditProject::LoadItemFile()
{
    // The lambda records the status and the alert and answers false, so each check ends in one
    // line.
    const auto fail = [this](TItemStatus Status, const QString& Alert) {
        FItem->ItemStatus = Status;
        FItem->SetAlertMsg(Alert);
        return false;
    };
    if (FItem->IsNew) {
        return fail(psMissing, QStringLiteral("Cannot load a new project"));
    }
    if (FItem->ProjectFilename.trimmed().isEmpty()) {
        return fail(psMissing, QStringLiteral("Cannot load a project without a name"));
    }
    const TSystemSettings* settings = GlobalSystemSettings();
    const QString missing = QStringLiteral("The project file %1 no longer exists").arg(FItem->ProjectFilename);
    if (!FItem->TestProjectFileName(settings ? settings->ProjectFolder : QString())) {
        return fail(psMissing, missing);
    }
    std::unique_ptr<TBaseProject> project;
    const int result = OpenProjectFile(nullptr, FItem->ProjectFilename, FItem->ProjectType, project);
    // A missing file is kept apart from other failures: psMissing versus psLoadFailed.
    if (result == ProjectFileMissing) {
        return fail(psMissing, missing);
    }
    if (result != ProjectOpened || !project) {
        return fail(psLoadFailed, QStringLiteral("The project file %1 failed to load.").arg(FItem->ProjectFilename));
    }
    // The item's type is forced onto the project, and an empty project name is filled from the
    // item.
    project->SetProjectType(FItem->ProjectType);
    if (project->ProjectName().isEmpty()) {
        project->SetProjectName(FItem->ProjectName);
    }
    // The previous project goes to the save list to be freed after saving; without a save list it
    // is freed here.
    std::unique_ptr<TBaseProject> previous = FItem->TakeEditProject();
    if (previous && GlobalSaveList()) {
        GlobalSaveList()->FreeProjectAfterSave(previous);
    }
    FItem->SetEditProject(std::move(project));
    FProject = FItem->EditProject();
    FProjectType = FItem->ProjectType;
    FItem->ItemStatus = psNone;
    FItem->DataItemStatus = psNone;
    // The status message is broadcast only after both statuses have been reset to psNone.
    TMessage status = MakeMessage(WM_PROJECT_STATUS, 0, FItem->ID);
    BroadcastMessage(status, true);
    return true;
}

TfDataSource* TfEditProject::MakePanel(TDSMode Mode)
{
    auto* panel = new TfDataSource(pSides[Mode == dsmSource ? 0 : 1]);
    panel->setObjectName(Mode == dsmSource ? QStringLiteral("Source") : QStringLiteral("Target"));
    if (FFrameFactory) {
        panel->SetFrameFactory(FFrameFactory);
    }
    // Any page may hold the panel's old connection, so each page that exists gets the panels' new
    // working connections before ConnectTypeChanged runs.
    panel->OnConnectChanged = [this](QObject* Sender) {
        // The panel replaced its working connection: no page may keep the old one.
        for (TProjectEditPage* page : FPages) {
            if (page) {
                PassConnections(page);
            }
        }
        if (TProjectEditPage* map = FPages[etMapAndFilter]) {
            map->UpdateProject(FProject);
        }
        ConnectTypeChanged(Sender);
    };
    // pSides[0] is the source column and pSides[1] the target; index 0 puts the panel above the
    // button row.
    static_cast<QVBoxLayout*>(pSides[Mode == dsmSource ? 0 : 1]->layout())->insertWidget(0, panel);
    return panel;
}

void TfEditProject::LoadPanels()
{
    if (!FSource) {
        FSource = MakePanel(dsmSource);
    }
    TBaseConnection* source = FProject->SourceConnection();
    FSource->SetProject(FProject);
    FSource->SetProjectListItem(FItem);
    FSource->SetOriginalConnect(source);
    FSource->SetServerList(ServerList);
    // The panel opens with the stored connection's type, or with DefaultConnect when there is
    // none.
    FSource->Load(dsmSource, source ? source->ConnectType() : DefaultConnect);

    auto* compare = dynamic_cast<TSchemaCompareProject*>(FProject);
    const bool hasTarget = compare && FProject->GetIsCompareProject();
    if (hasTarget) {
        if (!FTarget) {
            FTarget = MakePanel(dsmTarget);
        }
        TBaseConnection* target = compare->TargetConnection();
        FTarget->SetProject(FProject);
        FTarget->SetProjectListItem(FItem);
        FTarget->SetOriginalConnect(target);
        FTarget->SetServerList(ServerList);
        // The target falls back to the source's type, then to DefaultConnect.
        FTarget->Load(dsmTarget, target ? target->ConnectType() : source ? source->ConnectType() : DefaultConnect);
    } else if (FTarget) {
        // When the project has one side, the target panel is cleared and hidden, and its deletion
        // is deferred to the event loop.
        FTarget->ClearConnection();
        FTarget->deleteLater();
        FTarget->hide();
        FTarget = nullptr;
    }
    // Copy, Swap and the target's Test button only make sense with two sides.
    for (QPushButton* button : {bCopy, bSwap, bTargetTest}) {
        button->setVisible(hasTarget);
    }
    UpdateDCInfo();
    PlacePanels();
}

void TfEditProject::LoadPages()
{
    // Only tabs that ArrangeTabs made visible get a page; EnsurePage makes a page on first use.
    for (const TEditTabId tab : {etMapAndFilter, etSchemaFilter, etProjectOptions, etOnCompletion, etTableSelection}) {
        if (TabIndex(tab) < 0) {
            continue;
        }
        try {
            if (TProjectEditPage* page = EnsurePage(tab)) {
                PassConnections(page);
                page->Load(FProject, FItem);
            }
        } catch (const std::exception&) {
            // A page that cannot load stays empty; the editor goes on.
        }
    }
}

void TfEditProject::cbProjectTypeChange(int Index)
{
    // Each combo entry keeps its project type as an int in its item data.
    const auto type = TProjectType(cbProjectType->itemData(Index).toInt());
    // With no item, or the same type, only the colours are refreshed.
    if (!FItem || type == FProjectType) {
        Recolour();
        return;
    }
    // ChangingProject stays set only during this Load, so the typed name survives the reload.
    ChangingProject = true;
    const bool loaded = Load(nullptr, type, false);
    ChangingProject = false;
    if (!loaded) {
        // After a refused or failed reload the combo goes back to the current type, with signals
        // blocked so this handler does not run again.
        const QSignalBlocker blocker(cbProjectType);
        cbProjectType->setCurrentIndex(cbProjectType->findData(int(FProjectType)));
    } else {
        FEdited = true;
    }
    Recolour();
}

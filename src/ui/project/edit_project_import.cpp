/*
 * Duplicates a project into a new list item, and imports a project file, either in the V5 format
 * through conversion or as a normal project file. Each path builds a TBaseProject, ties it to the
 * item with FProjectID and SetEditProject, and then calls Load on the item with Init set, so no
 * type-change question is asked. A duplicate whose file cannot be read falls back to a fresh
 * project of the same type that keeps only the new name. An import is rejected when the project
 * lacks a source connection, or lacks a target while being a compare project; an accepted import
 * is also saved at once.
 */
#include "ui/project/edit_project.h"

#include "project/project.h"
#include "project/project_files.h"
#include "project/project_groups.h"
#include "project/project_list_item.h"
#include "project/system_settings.h"
#include "project/v5_project.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace {

// A name for an imported project that neither another list entry nor a
// file in Folder has, so that saving it never writes over another project.
QString EditImportFreeName(const TProjectListItem& Item, const QString& Name, const QString& Folder,
                           const QString& Extension)
{
    // The candidate file is Folder joined with Name and Extension.
    const QString file = QDir(Folder).filePath(Name + Extension);
    // The name is kept only when the list allows it and no such file exists. Otherwise
    // CreateDupName derives another name, and if that comes back empty the original name is used
    // after all.
    if (Item.AllowProjectName(Name) && !QFileInfo::exists(file)) {
        return Name;
    }
    const QString copy = TProjectListItem::CreateDupName(Name, file);
    return copy.isEmpty() ? Name : copy;
}

// Whether the project file FileName holds a target connection.
bool EditImportFileNamesTarget(const QString& FileName)
{
    // The whole file is read as UTF-8 text and searched for the tag; a file that cannot be opened
    // counts as having no target.
    QFile file(FileName);
    return file.open(QIODevice::ReadOnly) &&
           QString::fromUtf8(file.readAll()).contains(QStringLiteral("<TargetConnection"));
}

} // namespace

void TfEditProject::DuplicateProject(TProjectListItem* OldItem, TProjectListItem* NewItem)
{
    if (!NewItem) {
        return;
    }
    // The type comes from the old item when there is one, and from the new item otherwise.
    const TProjectType type = OldItem ? OldItem->ProjectType : NewItem->ProjectType;
    std::unique_ptr<TBaseProject> project;
    int status = ProjectLoadFailed;
    try {
        if (OldItem) {
            // Without OldItem the status stays ProjectLoadFailed, which sends the duplicate down
            // the fallback path.
            status = OpenProjectFile(nullptr, OldItem->ProjectFilename, type, project);
        }
    } catch (const std::exception&) {
        status = ProjectLoadFailed;
    }
    // The read status is stored on the new item even when the read failed.
    NewItem->ItemStatus = TItemStatus(status);
    if (status != ProjectOpened || !project) {
        NewItem->SetAlertMsg(QStringLiteral("Cannot load the project, duplicated the basic details only"));
        // Whatever a failed read left in the project is dropped: only the
        // new entry's name is kept.
        project.reset();
        // If the project cannot be created, the exception goes to the caller, so a duplicate
        // always ends with a project or a throw.
        if (CreateProjectOfType(nullptr, type, project) != ProjectOpened || !project) {
            throw std::runtime_error("project failed to create in new project edit");
        }
        project->SetProjectName(NewItem->ProjectName);
    } else {
        NewItem->IsNew = true;
        const TSystemSettings* settings = GlobalSystemSettings();
        // With RevertPathToStd the copy moves to the configured project folder before it is named,
        // so the duplicate name is checked against a file in that folder.
        if (OldItem->RevertPathToStd && settings) {
            project->SetFilePath(settings->ProjectFolder);
        }
        // When CreateDupName answers empty, the name the file was loaded with is kept.
        const QString name = TProjectListItem::CreateDupName(OldItem->ProjectName, project->GetFullFileName());
        if (!name.isEmpty()) {
            project->SetProjectName(name);
            NewItem->ProjectName = name;
        }
        NewItem->ProjectFilename = project->GetFullFileName();
    }
    project->FProjectID = NewItem->ID;
    NewItem->SetEditProject(std::move(project));
    // Init is true, so Load keeps the project just handed to the item without asking about a type
    // change.
    Load(NewItem, NewItem->ProjectType, true);
}

bool TfEditProject::ImportProject(TProjectListItem* Item)
{
    if (!Item) {
        return false;
    }
    const QString fileName = Item->ProjectFilename;
    std::unique_ptr<TBaseProject> project;
    if (!(Item->IsV5Import ? ImportV5File(Item, project) : ImportProjectFile(Item, project))) {
        return false;
    }
    auto* compare = dynamic_cast<TSchemaCompareProject*>(project.get());
    // A compare project that is not a TSchemaCompareProject has no way to give a target here, so
    // it counts as missing one.
    const bool targetMissing = project->GetIsCompareProject() && !(compare && compare->TargetConnection());
    if (!project->SourceConnection() || targetMissing) {
        ShowImportError(fileName);
        return false;
    }
    Item->IsNew = true;
    // The item's own name wins; the file's name is used only when the item's name is empty.
    if (Item->ProjectName.isEmpty()) {
        Item->ProjectName = project->ProjectName();
    }
    project->SetProjectName(Item->ProjectName);
    project->FProjectID = Item->ID;
    // A group id that the group list does not know is reset to 0; with no group list the id is
    // kept as read.
    if (GroupList && GroupList->IDPosInList(project->GroupID()) < 0) {
        project->SetGroupID(0);
    }
    Item->ProjectGroupID = project->GroupID();
    Item->SetEditProject(std::move(project));
    // FItem and FProject must point at the imported project before UpdateItemFromProject reads
    // from it; Load then builds the editor, and Save writes the project.
    FItem = Item;
    FProject = Item->EditProject();
    UpdateItemFromProject();
    Load(Item, Item->ProjectType, true);
    Save(true);
    return true;
}

bool TfEditProject::ImportV5File(TProjectListItem* Item, std::unique_ptr<TBaseProject>& Project)
{
    const QString fileName = Item->ProjectFilename;
    TXML_V5_Project reader;
    // A file the V5 reader cannot load gets a note naming the file.
    if (!reader.LoadFile(fileName)) {
        ShowEditorNote(QStringLiteral("Cannot load ") + fileName +
                       QStringLiteral(" - is this a valid SQL Zarvo project?"));
        return false;
    }
    try {
        // A conversion that does not report V5Converted, or that gives no project, gets a general
        // note; an exception instead gets the import error that names the file.
        if (reader.ConvertToV6(Project, Item->ProjectType) != TXML_V5_Project::V5Converted || !Project) {
            Project.reset();
            ShowEditorNote(QStringLiteral("The selected project could not be imported."));
            return false;
        }
    } catch (const std::exception&) {
        Project.reset();
        ShowImportError(fileName);
        return false;
    }
    // The folder and the auto-refresh option come from the settings; without settings the
    // converted values are kept.
    if (const TSystemSettings* settings = GlobalSystemSettings()) {
        Project->SetFilePath(settings->ProjectFolder);
        Project->AutoRefreshAfterCompare = settings->AutoRefreshAfterCompare;
    }
    // The name is chosen after the path is set, so the free-name check looks in the folder the
    // project will be saved to.
    Project->SetProjectName(
        EditImportFreeName(*Item, Project->ProjectName(), Project->FilePath(), Project->GetFileExt()));
    Item->ProjectName = Project->ProjectName();
    Item->ItemStatus = psNone;
    return true;
}

bool TfEditProject::ImportProjectFile(TProjectListItem* Item, std::unique_ptr<TBaseProject>& Project)
{
    int status = ProjectLoadFailed;
    try {
        // Both a throw and a status other than ProjectOpened end in the import error, and Project
        // is left empty.
        status = OpenProjectFile(nullptr, Item->ProjectFilename, Item->ProjectType, Project);
    } catch (const std::exception&) {
        status = ProjectLoadFailed;
    }
    if (status != ProjectOpened || !Project) {
        Project.reset();
        ShowImportError(Item->ProjectFilename);
        return false;
    }
    // Reading gives a compare project an empty target of the default class
    // when its file names none: the file itself tells whether it has one.
    if (Project->GetIsCompareProject() && !EditImportFileNamesTarget(Item->ProjectFilename)) {
        Project.reset();
        ShowImportError(Item->ProjectFilename);
        return false;
    }
    return true;
}

void TfEditProject::ShowImportError(const QString& FileName)
{
    ShowEditorNote(QStringLiteral("An error occured during the import of %1. This file may be corrupt or is not "
                                  "supported.")
                       .arg(FileName));
}

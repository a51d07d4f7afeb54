/*
 * Saves the project being edited. It takes the panels' connection values, the header fields and
 * each open page into the project, copies the result into the project list item, posts messages to
 * the other windows, and writes the file either at once or through the global save queue. Save
 * sets the order: connections first, then the name check, header, schema filters, pages, item,
 * messages and the write. SetConnection stores both sides, aligns the schema filters, rebuilds the
 * options, and pushes the load options' timeouts and encryption into the connections. A failed
 * write leaves the editor edited and the item marked unsaved.
 */
#include "ui/project/edit_project.h"

#include "core/date_time.h"
#include "project/connection.h"
#include "project/map_list.h"
#include "project/oncompletion.h"
#include "project/options/data_script_options.h"
#include "project/options/load_options.h"
#include "project/options/options.h"
#include "project/project.h"
#include "project/project_list_item.h"
#include "project/save_queue.h"
#include "project/schema_include_list.h"
#include "project/system_settings.h"
#include "project/window_messages.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>

namespace {

// How many numbered suffixes are tried for a duplicate name: "_1" up to "_20".
constexpr int EditProjectNameVariants = 20;

} // namespace

// Returns true only when the trimmed name in the field was accepted as typed; it also returns
// false after it adjusted the name, and the caller reads false as "not taken as typed".
bool TfEditProject::CheckProjectName()
{
    if (!FProject || !FItem) {
        return false;
    }
    const QString name = eProjectName->text().trimmed();
    if (name.isEmpty()) {
        // An empty field is refilled with the project's name, or with the item's name when the
        // project has none.
        eProjectName->setText(FProject->ProjectName().isEmpty() ? FItem->ProjectName : FProject->ProjectName());
        ShowNameError(QStringLiteral("The project name must contain some Alphanumeric characters"));
        return false;
    }
    // The project's own current name is never tested, so it cannot collide with itself. For
    // example, if "Orders" is taken, "Orders_1", "Orders_2" and so on are tried, and the first one
    // allowed goes into both the field and the project.
    if (name != FProject->ProjectName() && !FItem->AllowProjectName(name)) {
        for (int number = 1; number <= EditProjectNameVariants; ++number) {
            const QString variant = QStringLiteral("%1_%2").arg(name).arg(number);
            if (FItem->AllowProjectName(variant)) {
                eProjectName->setText(variant);
                FProject->SetProjectName(variant);
                ShowNameError(QStringLiteral("Duplicate names are not allowed - name was adjusted"));
                return false;
            }
        }
        // All 20 variants are taken: the field is reset and the project keeps its old name.
        eProjectName->setText(FProject->ProjectName());
        ShowNameError(QStringLiteral("Duplicate names are not allowed - name not stored"));
        return false;
    }
    if (name != FProject->ProjectName()) {
        FProject->SetProjectName(name);
    }
    // An empty text clears any earlier name error.
    ShowNameError(QString());
    return true;
}

// Returns false when there is no item or project, or when the write fails; WithRun forces an
// immediate write instead of the queue.
bool TfEditProject::Save(bool WithRun)
{
    if (!FItem || !FProject) {
        return false;
    }
    SetConnection(true);
    const QString field = eProjectName->text().trimmed();
    // The check runs only when the field differs from the stored name; after a rejection the note
    // names whatever the project now holds, whether adjusted or old.
    if (field != FProject->ProjectName() && !CheckProjectName()) {
        ShowEditorNote(QStringLiteral("Your project name already exists. Now using %1").arg(FProject->ProjectName()));
    }
    FCaption = QStringLiteral("Edit ") + FProject->ProjectName();
    // An empty file name from the project is taken to mean the name gave no usable file name, so
    // the list item's name is restored.
    if (FProject->Filename().isEmpty()) {
        FProject->SetProjectName(FItem->ProjectName);
        ShowEditorNote(QStringLiteral("Your project name is not a valid filename, please change the name"));
    }
    // A renamed project is written at once: its new file name must exist
    // before the list refers to it.
    const bool renamed = FProject->ProjectNameChanged() || FProject->ProjectName() != FItem->ProjectName;
    // Read before TakeHeaderIntoProject and UpdateItemFromProject can change it, so a group change
    // is still seen.
    const int oldGroup = FItem->ProjectGroupID;
    TakeHeaderIntoProject();
    AlignSchemaFilters();
    // Only pages created so far get Saving, since EnsurePage builds them on first selection; empty
    // slots are skipped.
    for (TProjectEditPage* page : FPages) {
        if (page) {
            page->Saving();
        }
    }
    UpdateItemFromProject();
    // WM_PROJECT_SAVED is posted only when the group changed, while WM_EDIT_FORM_CHANGED is posted
    // on every save; both carry the item's ID.
    if (oldGroup != FItem->ProjectGroupID) {
        PostToAllForms(MakeMessage(WM_PROJECT_SAVED, 0, FItem->ID));
    }
    PostToAllForms(MakeMessage(WM_EDIT_FORM_CHANGED, 0, FItem->ID));
    if (!WriteProject(WithRun || renamed)) {
        return false;
    }
    // The time stamp and the saved flag are set only after a write that succeeded or was queued.
    FItem->SetLastSaved(DateTimeNow());
    FItem->SetSaved(true);
    FEdited = false;
    return true;
}

void TfEditProject::TakeHeaderIntoProject()
{
    // Without a selection the group is 0; otherwise the group ID comes from the item's data, not
    // from its index.
    const int group = cbProjectGroup->currentIndex() >= 0 ? cbProjectGroup->currentData().toInt() : 0;
    FProject->SetGroupID(group);
    if (cbPlay->currentIndex() >= 0) {
        // The combo index is cast to the enum, so the combo's entries must stay in the enum's
        // order.
        FProject->SoundOnDone = TSoundOnDone(cbPlay->currentIndex());
    }
}

bool TfEditProject::WriteProject(bool AtOnce)
{
    const TSystemSettings* settings = GlobalSystemSettings();
    TGlobalSaveList* queue = GlobalSaveList();
    // The file is written now when the caller asks, when autosave is stopped for this editor, when
    // there are no settings or queue, or when autosave is off; only otherwise is the save queued.
    const bool atOnce = AtOnce || FStopAutoSave || !settings || !settings->AutoSaveProject || !queue;
    if (!atOnce) {
        // A failed queued save is reported by the queue itself.
        queue->QueueProjectSave(FProject, 1, false);
        return true;
    }
    if (FProject->SaveProject()) {
        return true;
    }
    // The edits stay in the editor and the item stays unsaved, so that
    // neither closing the tab nor a run takes the old file for the new one.
    QString reason = FProject->ProcessError();
    if (reason.isEmpty()) {
        const QFileInfo file(FProject->GetFullFileName());
        // With no error text from the project, the cause is judged from the folder: if the folder
        // exists, the file or folder is not writable; otherwise the folder is missing.
        reason = QFileInfo(file.path()).isDir() ? QStringLiteral("The file or its folder cannot be written.")
                                                : QStringLiteral("The folder %1 does not exist.").arg(file.path());
    }
    ShowEditorNote(QStringLiteral("The project could not be saved to %1\r\n%2")
                       .arg(FProject->GetFullFileName(), reason));
    FItem->SetSaved(false);
    return false;
}

// Copies into the list item what the project list shows. Source fields change only when there is a
// source connection; target fields only for a compare project with a target; AutoDeleteDS only for
// a data compare with data script options.
void TfEditProject::UpdateItemFromProject()
{
    FItem->ProjectName = FProject->ProjectName();
    FItem->ProjectFilename = FProject->GetFullFileName();
    FItem->ProjectGroupID = FProject->GroupID();
    FItem->ProjectType = FProject->GetProjectType();
    TBaseConnection* source = FProject->SourceConnection();
    if (source) {
        FItem->SetAskSrcPassword(source->GetNeedsPassword());
        FItem->SourcePassword = source->Password;
        FItem->Source = source->DisplayName();
        FItem->SourceType = source->ConnectType();
    }
    FItem->HasOnCompletion = FProject->OnCompletion() && FProject->OnCompletion()->Active;
    auto* compare = dynamic_cast<TSchemaCompareProject*>(FProject);
    if (compare && FProject->GetIsCompareProject()) {
        if (TBaseConnection* target = compare->TargetConnection()) {
            FItem->SetAskTgtPassword(target->GetNeedsPassword());
            FItem->TargetPassword = target->Password;
            FItem->Target = target->DisplayName();
            FItem->TargetType = target->ConnectType();
        }
        if (FProjectType == ptDataCompare && FProject->Options()) {
            if (const TBaseDataScriptOptions* options = FProject->Options()->GetDataScriptOptions()) {
                FItem->AutoDeleteDS = options->Default_AutoDelete;
            }
        }
    }
}

// With Full false a snapshot side is skipped. Pending edits are first taken into the panel's
// working connection, which is then copied into the project's connection for the panel's side.
void TfEditProject::StoreSide(TfDataSource* Panel, bool Full)
{
    if (!Panel) {
        return;
    }
    if (Panel->ActiveUpdate) {
        Panel->ActiveUpdate();
    }
    TBaseConnection* working = Panel->DSConnect();
    if (!working || (!Full && Panel->ConnectType() == TConnectType::ctSnapshot)) {
        return;
    }
    if (Panel->DataSourceMode() == dsmSource) {
        // A different class, or no connection, makes SetSourceType replace the project's
        // connection with one of the panel's class before Assign; this replacement is why
        // AdoptPanelConnections must follow a store across types.
        if (FProject->SourceType() != working->ClassName() || !FProject->SourceConnection()) {
            FProject->SetSourceType(working->ClassName());
        }
        FProject->SourceConnection()->Assign(working);
        return;
    }
    // A target side is stored only for a compare project.
    if (auto* compare = dynamic_cast<TSchemaCompareProject*>(FProject)) {
        if (compare->TargetType() != working->ClassName() || !compare->TargetConnection()) {
            compare->SetTargetType(working->ClassName());
        }
        compare->TargetConnection()->Assign(working);
    }
}

void TfEditProject::SetConnection(bool Full)
{
    if (!FProject) {
        return;
    }
    StoreSide(FSource, Full);
    StoreSide(FTarget, Full);
    AlignSchemaFilters();
    FProject->CreateOptions();
    // The options page shows rows of the option set, which may just have been replaced.
    if (TProjectEditPage* options = FPages[etProjectOptions]) {
        options->UpdateProject(FProject);
    }
    // Without options or load options, the connections keep their own timeouts.
    const TBaseLoadOptions* load = FProject->Options() ? FProject->Options()->LoadOptions() : nullptr;
    if (!load) {
        return;
    }
    auto* compare = dynamic_cast<TSchemaCompareProject*>(FProject);
    // Both sides get the same timeouts and encryption; a target is present only for a compare
    // project.
    for (TBaseConnection* connection :
         {FProject->SourceConnection(), compare ? compare->TargetConnection() : nullptr}) {
        if (connection) {
            connection->ConnectionTimeOut = load->ConnectionTimeout;
            connection->CommandTimeout = load->CommandTimeout;
            connection->Encrypt = load->EncryptedConnection;
        }
    }
}

// Settles the project's schema include lists first, then copies them into the panels' working
// connections, so the panels hold the same filter.
void TfEditProject::AlignSchemaFilters()
{
    TBaseConnection* source = FProject->SourceConnection();
    auto* compare = dynamic_cast<TSchemaCompareProject*>(FProject);
    TBaseConnection* target = compare ? compare->TargetConnection() : nullptr;
    if (auto* view = dynamic_cast<TSchemaViewProject*>(FProject)) {
        // A schema view with its filter off clears the include list; with the filter on, the list
        // is left as it is.
        if (!view->SchemaFilterActive && source) {
            source->SetSchemaToInclude(QString());
        }
    } else if (TMapList* map = FProject->MapList()) {
        // The map supplies the schema names only when it is active and set to act as a filter;
        // otherwise both lists are set empty, and an inactive map is also emptied.
        const bool asFilter = map->Active() && map->ApplyAsFilter;
        if (!map->Active()) {
            map->Clear();
        }
        // Written name by name, so that a schema whose name holds a comma
        // or a quote is included whole.
        if (source) {
            SetSchemaToIncludeNames(*source, asFilter ? map->SchemaMapNames(msSource) : QStringList());
        }
        if (target) {
            SetSchemaToIncludeNames(*target, asFilter ? map->SchemaMapNames(msTarget) : QStringList());
        }
    }
    // The panels' working connections follow the project's lists, and a side without a panel or
    // connection is skipped.
    if (FSource && FSource->DSConnect() && source) {
        FSource->DSConnect()->SetSchemaToInclude(source->GetSchemaToInclude());
    }
    if (FTarget && FTarget->DSConnect() && target) {
        FTarget->DSConnect()->SetSchemaToInclude(target->GetSchemaToInclude());
    }
}
